// The intro's conversations: what the narration and the guide's talks queue, in order, where
// their lines stand, and what their entries take at the moment they are queued (the save
// slot, the balloon's place).
#include "DialogueGame.h"
#include "QueuedEntries.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var id("id"), x("x"), y("y");

class IntroConversations : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        for (int n = 1; n <= 6; ++n)
            Sentences()["intro_a" + std::to_string(n)] = "Once " + std::to_string(n);
        for (int n = 1; n <= 7; ++n)
            Sentences()["intro_npc_dia" + std::to_string(n)] = "Guide " + std::to_string(n);
        speakerObject = AddObject("oSpeakerForTest", nullptr);
    }

    // Runs `script` once with a speaker at (kX, kY) asked to talk (`talk`) as the caller.
    std::vector<std::string> Queue(ScriptFunction script, double talk = 0) {
        speaker = h.Find(instance_create(manager, manager, kX, kY, speakerObject).Int());
        talking(speaker) = talk;
        Call(script, speaker, speaker);
        return queued::Entries(game, manager);
    }

    std::string Run(int32_t script, const std::vector<double>& args = {}) const {
        return queued::Run(game, script, args);
    }
    std::string Voice(int32_t sound) const { return queued::Voice(game, sound); }
    std::string Line(int n, const char* who, double dx, double dy) const {
        return queued::Line(std::string(who) + " " + std::to_string(n), kX + dx, kY + dy,
                            id(speaker).Real());
    }

    static constexpr double kX = 200, kY = 150;
    int32_t speakerObject = -1;
    CInstance* speaker = nullptr;
};

// The narration: five pictures (no fifth), each narrated and covered by a black fade 30
// steps before the next; the fourth has two lines; the last entries hide the scene for 150
// steps. Nothing runs before the dialogue gets there.
TEST_F(IntroConversations, TheNarrationShowsItsPicturesInOrderUnderFades) {
    Start();
    const std::vector<std::string> got = Queue(vtl_Script_intro_1);
    const std::string fade = Run(instanceCreate, {0, 0, oFadeinFx});
    const std::vector<std::string> want = {
        Voice(sndDialogVoiceSystem), queued::Wait(75),
        Run(ChangeIntroSprite, {1}), queued::Wait(75), Line(1, "Once", 0, 0), queued::Wait(75),
        fade, queued::Wait(30),
        Run(ChangeIntroSprite, {2}), queued::Wait(75), Line(2, "Once", 0, 8), queued::Wait(75),
        fade, queued::Wait(30),
        Run(ChangeIntroSprite, {3}), queued::Wait(75), Line(3, "Once", 0, 24), queued::Wait(75),
        fade, queued::Wait(30),
        Run(ChangeIntroSprite, {4}), queued::Wait(75), Line(4, "Once", 0, 8), queued::Wait(75),
        Line(5, "Once", 0, 40), fade, queued::Wait(30),
        Run(ChangeIntroSprite, {6}), queued::Wait(75), Line(6, "Once", 0, 8), queued::Wait(75),
        fade, queued::Wait(30),
        Run(ChangeIntroSprite, {0}), Run(setObjectSprite, {oIntroCutscene, sNothing}),
        Run(setObjectVisible, {oIntroCutscene, 0}), queued::Wait(150),
        Run(setObjectVisible, {oIntroCutscene, 1})};
    EXPECT_EQ(got, want);
    EXPECT_EQ(dialog(global).Real(), 1) << "the narration has begun";
    EXPECT_TRUE(h.Instances(oFadeinFx).empty()) << "no fade before its entry is reached";
}

// The guide's first talk: seven lines 8 right of and 8 above it, the balloon over it, then
// the save into the running slot, its music, the end of the scene and the decoy turning
// back. The slot and the balloon's place are those of the moment it was queued.
TEST_F(IntroConversations, TheGuidesFirstTalkSavesIntoTheSlotItWasQueuedIn) {
    Start();
    event[250] = 3;
    const std::vector<std::string> got = Queue(vtl_Script_intro_2);
    event[250] = 5;
    x(speaker) = 10;
    y(speaker) = 20;
    const std::vector<std::string> want = {
        Voice(sndDialogVoiceMonster), queued::Wait(50),
        Line(1, "Guide", 8, -8), queued::Wait(50), Line(2, "Guide", 8, -8), queued::Wait(50),
        Line(3, "Guide", 8, -8), queued::Wait(50), Line(4, "Guide", 8, -8), queued::Wait(20),
        Run(instanceCreate, {kX + 8, kY - 40, oLeafBalloonFx}), queued::Wait(100),
        Line(5, "Guide", 8, -8), queued::Wait(20), Line(6, "Guide", 8, -8), queued::Wait(20),
        Line(7, "Guide", 8, -8),
        Run(saveGame, {3}), Run(fireEvent, {intro_npc, 0}),
        Run(setObjectSprite, {oIntroCutscene, sprite57}),
        Run(setObjectSprite, {oPlayerDecoy, sDudoTalkBack})};
    EXPECT_EQ(queued::Entries(game, manager), got) << "nothing changed by what came after";
    EXPECT_EQ(got, want);
    EXPECT_EQ(dialog(global).Real(), 1);
}

// Talked to again, the guide sends the heroine hopping back and repeats two lines; asked
// nothing (talking 0 or exactly 0.5), it queues nothing and the request stays.
TEST_F(IntroConversations, TheGuidesReminderPlaysOnlyOnRequest) {
    Start();
    const std::vector<std::string> got = Queue(vtl_Script_intro_npc_dialogue, 1);
    EXPECT_EQ(got, (std::vector<std::string>{
                       Run(playerHopLeft), Voice(sndDialogVoiceMonster), queued::Wait(75),
                       Line(2, "Guide", 8, -8), queued::Wait(30), Line(7, "Guide", 8, -8),
                       queued::Wait(15)}));
    EXPECT_EQ(talking(speaker).Real(), 0) << "the request is answered";
    EXPECT_EQ(dialog(global).Real(), 1);
    Call(vtl_Script_dialogTerminate, manager, manager);
    h.Step();

    for (double talk : {0.0, 0.5}) {
        SCOPED_TRACE(talk);
        EXPECT_TRUE(Queue(vtl_Script_intro_npc_dialogue, talk).empty());
        EXPECT_EQ(talking(speaker).Real(), talk);
        EXPECT_EQ(dialog(global).Real(), 0);
    }
}

} // namespace
