// The short talks of the city, the church, the fish girl, the red skull and the developers'
// room: each one's hop, voice, first wait, offset and lines; the nun's question, the shaking
// last lines, and no talk without a request.
#include "TalkGame.h"

#include <cctype>
#include <string>

using namespace vtl;

namespace {

class NpcTalks : public TalkGame {
  protected:
    void SetUp() override {
        TalkGame::SetUp();
        NumberedKeys("citynpc01_dia", 3);
        NumberedKeys("church_dia", 13);
        NumberedKeys("fishgirl_dia", 3);
        NumberedKeys("dev_dia", 13);
        KeysAsTexts({"sys_dia45"});
    }

    // The opening every talk shares: its hop (none when -1), its voice and its first wait.
    std::vector<std::string> Opening(int32_t hop, int32_t voice, double wait) const {
        std::vector<std::string> out;
        if (hop >= 0) out.push_back(Run(hop));
        Add(out, {Voice(voice), Wait(wait)});
        return out;
    }
};

// The talks made only of lines and waits. A number in `says` is a wait, anything else a key.
TEST_F(NpcTalks, EachTalkQueuesItsOpeningAndLinesAtItsOffset) {
    struct Row {
        const char* name;
        ScriptFunction script;
        int32_t hop;
        int32_t voice;
        double wait;
        double rise;
        std::vector<std::string> says;
    };
    const Row rows[] = {
        {"city_npc_2", vtl_Script_city_npc_2, playerHop, sndDialogVoiceGirl3, 75, 48, {"citynpc01_dia01"}},
        {"city_npc_3", vtl_Script_city_npc_3, playerHop, sndDialogVoiceGirl2, 75, 32,
         {"citynpc01_dia02", "15", "citynpc01_dia03"}},
        {"church_npc_2", vtl_Script_church_npc_2, playerHop, sndDialogVoiceGirl2, 75, 32,
         {"church_dia12", "25", "church_dia13"}},
        {"church_npc_3", vtl_Script_church_npc_3, playerHop, sndDialogVoiceGirl2, 75, 32,
         {"church_dia09", "25", "church_dia10", "25", "church_dia11"}},
        {"church_npc_4", vtl_Script_church_npc_4, playerHop, sndDialogVoiceGirl2, 75, 32, {"church_dia08"}},
        {"skull_dialogue", vtl_Script_skull_dialogue, -1, sndDialogVoiceSystem, 10, 32, {"sys_dia45"}},
        {"dev_npc_1", vtl_Script_dev_npc_1, -1, sndDialogVoiceSystem, 75, 32,
         {"dev_dia01", "25", "dev_dia02", "25", "dev_dia03"}},
        {"dev_npc_2", vtl_Script_dev_npc_2, playerHop, sndDialogVoiceMonster, 75, -32,
         {"dev_dia04", "25", "dev_dia05"}},
        {"dev_npc_3", vtl_Script_dev_npc_3, playerHopLeft, sndDialogVoiceBoy1, 75, 16,
         {"dev_dia06", "25", "dev_dia07", "25", "dev_dia08"}},
        {"dev_npc_4", vtl_Script_dev_npc_4, playerHopLeft, sndDialogVoiceBoy1, 75, 16,
         {"dev_dia09", "25", "dev_dia10"}},
        {"dev_npc_6", vtl_Script_dev_npc_6, playerHop, sndDialogVoiceMonster, 75, 32, {"dev_dia13"}},
    };
    StartWith(100);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::vector<std::string> got = Talk(r.script);
        std::vector<std::string> want = Opening(r.hop, r.voice, r.wait);
        for (const std::string& say : r.says)
            want.push_back(isdigit(static_cast<unsigned char>(say[0])) ? Wait(std::stod(say))
                                                                       : Line(say, r.rise));
        EXPECT_EQ(got, want);
        EXPECT_EQ(talking(speaker).Real(), 0);
        Forget();
    }
}

// The first nun nods through the heroine's decoy, turns it back before her question and
// leaves the answer to the indulgence script, told her id.
TEST_F(NpcTalks, TheFirstNunAsksAndHandsTheAnswerOn) {
    StartWith(100);
    const std::vector<std::string> got = Talk(vtl_Script_church_npc_1);
    std::vector<std::string> want = Opening(playerHop, sndDialogVoiceGirl2, 75);
    Add(want, {Line("church_dia01", 32), Wait(25)});
    Add(want, Swap(sDudoHeadBob));
    Add(want, {Wait(110), Line("church_dia02", 32), Wait(15),
               Run(setObjectSprite, {oPlayerDecoy, sDudoHeadBobBack}), Wait(40),
               Question("church_dia03", 32), Run(questionIndulgence, {Speaker()})});
    EXPECT_EQ(got, want);
}

// Only the line after a style change shakes; the developer's last line comes with a screen
// shake; the amplitude is back at 0 once the talk has begun.
TEST_F(NpcTalks, TheLastLinesShakeAndTheNextTalkDoesNot) {
    StartWith(100);
    std::vector<std::string> got = Talk(vtl_Script_dev_npc_5);
    std::vector<std::string> want = Opening(playerHop, sndDialogVoiceBoy1, 75);
    for (int n = 0; n < 3; ++n) Add(want, {Line("dev_dia11", 32), Wait(25)});
    Add(want, {queued::Style(), Run(shakeScreen, {30}), queued::Shaking(Line("dev_dia12", 32), 2)});
    EXPECT_EQ(got, want);
    EXPECT_EQ(sys_dialog_shake(global).Real(), 0);
    Forget();

    got = Talk(vtl_Script_fish_npc);
    want = Opening(-1, sndDialogVoiceGirl1, 50);
    Add(want, {Line("fishgirl_dia01", 32), Wait(20), Line("fishgirl_dia02", 32), Wait(20),
               queued::Style(), queued::Shaking(Line("fishgirl_dia03", 32), 1)});
    EXPECT_EQ(got, want);
    EXPECT_EQ(sys_dialog_shake(global).Real(), 0);
    Forget();

    got = Talk(vtl_Script_church_npc_4);
    EXPECT_EQ(got.back(), Line("church_dia08", 32)) << "no shake carried over";
}

// Not asked (talking 0 or exactly 0.5): no talk queues anything or begins.
TEST_F(NpcTalks, NoTalkWithoutARequest) {
    const ScriptFunction scripts[] = {
        vtl_Script_city_npc_2,  vtl_Script_city_npc_3,  vtl_Script_church_npc_1,
        vtl_Script_church_npc_2, vtl_Script_church_npc_3, vtl_Script_church_npc_4,
        vtl_Script_fish_npc,    vtl_Script_skull_dialogue, vtl_Script_dev_npc_1,
        vtl_Script_dev_npc_2,   vtl_Script_dev_npc_3,   vtl_Script_dev_npc_4,
        vtl_Script_dev_npc_5,   vtl_Script_dev_npc_6};
    StartWith(100);
    int n = 0;
    for (ScriptFunction script : scripts) {
        for (double idle : {0.0, 0.5}) {
            SCOPED_TRACE("talk " + std::to_string(n) + " talking " + std::to_string(idle));
            EXPECT_TRUE(Talk(script, idle).empty());
            EXPECT_EQ(talking(speaker).Real(), idle);
            EXPECT_EQ(dialog(global).Real(), 0);
            Forget();
        }
        ++n;
    }
}

} // namespace
