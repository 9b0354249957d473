// Eri's talks: the two halves of the first meeting, the replay of its end, and the two later
// Eris who tell their story once; played through, a story's own flag changes nothing of the
// talk it is set in.
#include "TalkScriptGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var item_owl_badge("item_owl_badge");

class EriConversations : public TalkScriptGame {
  protected:
    // The opening of a talk with a later Eri (`eri` her object).
    Entries Opening(int32_t eri) const {
        return {Run(playerHop), Voice(sndDialogVoiceGirl2), Wait(75),
                Run(setObjectSprite, {static_cast<double>(eri), sEriHandOnHip}), Wait(100)};
    }
    Entries MeetingEnd() const {
        return Said(16, {{"eri01_dia07", 20}, {"eri01_dia08", 20}, {"eri01_dia09", 20}, {"eri01_dia10", 20}});
    }
    Entries Eri2Story() const {
        return Cat({Opening(oEri2NPC), Said(16, {{"eri02_dia01", 20}, {"eri02_dia02", 20}, {"eri02_dia03", 20}}),
                    Swap(sDudoTalk), {Wait(100)}, Said(16, {{"eri02_dia04", 20}, {"eri02_dia05", 20}}),
                    {Run(setObjectSprite, {oEri2NPC, sEriSad}), Wait(80), Line("eri02_dia06", 16), Wait(20),
                     Run(setEvent, {131, 1}), Question("eri02_dia07", 16), Run(questionEri2, {Id()})}});
    }
    Entries Eri3Story() const {
        return Cat({Opening(oEri3NPC), {Line("eri03_dia01", 16), Wait(20)}, Swap(sDudoTalk),
                    {Wait(160), Run(setObjectSprite, {oEri3NPC, sEriSad}), Wait(100)},
                    Said(16, {{"eri03_dia02", 25}, {"eri03_dia09", 50}}),
                    {Run(setObjectSprite, {oEri3NPC, sEriIdle})}});
    }
};

// The meeting's two halves (no request needed) and the replay of its end.
TEST_F(EriConversations, TheMeetingAndItsReplay) {
    Open();
    Speaker(oEri_NPC_Decoy);
    EXPECT_EQ(Talk(vtl_Script_eri_1, 0),
              Cat({{Voice(sndDialogVoiceGirl2), Wait(75)},
                   Said(16, {{"eri01_dia01", 10}, {"eri01_dia02", 25}, {"eri01_dia03", 85}}),
                   {Run(fireEvent, {oEri_Cutscene1_Controller, 0})}}));
    EXPECT_EQ(dialog(global).Real(), 1);
    Forget();
    EXPECT_EQ(Talk(vtl_Script_eri_2, 0),
              Cat({{Voice(sndDialogVoiceGirl2), Wait(75)},
                   Said(16, {{"eri01_dia04", 50}, {"eri01_dia05", 20}}), Swap(sDudoTalk),
                   {Wait(100), Run(setObjectSprite, {oEri_NPC_Decoy, sEriFromShock}), Wait(60),
                    Run(setObjectSprite, {oEri_NPC_Decoy, sEriHandOnHip}), Wait(100),
                    Line("eri01_dia06", 16), Wait(50)},
                   MeetingEnd(), {Back(), Run(fireEvent, {oEri_Cutscene1_Controller, 1})}}));
    Forget();
    Speaker(oEri1NPC);
    EXPECT_EQ(Talk(vtl_Script_eri_3),
              Cat({{Run(playerHop), Voice(sndDialogVoiceGirl2), Wait(75)}, MeetingEnd()}));
}

// The later Eris by their flags (and the owl badge for the third).
TEST_F(EriConversations, TheLaterErisTellTheirStoryUntilTheirFlagIsSet) {
    Open();
    struct Case {
        const char* name;
        int32_t eri;
        ScriptFunction script;
        int32_t flag;
        double value;
        bool badge;
        std::function<Entries()> want;
    };
    const Case cases[] = {
        {"second Eri, untold", oEri2NPC, vtl_Script_eri_4, 131, 0, false, [&] { return Eri2Story(); }},
        {"second Eri, told", oEri2NPC, vtl_Script_eri_4, 131, 1, false,
         [&] { return Cat({Opening(oEri2NPC), {Line("eri02_dia10", 16), Wait(25)}}); }},
        {"second Eri, flag at 0.5", oEri2NPC, vtl_Script_eri_4, 131, 0.5, false,
         [&] { return Cat({Opening(oEri2NPC), {Line("eri02_dia10", 16), Wait(25)}}); }},
        {"third Eri, untold, badge", oEri3NPC, vtl_Script_eri_5, 132, 0, true,
         [&] {
             return Cat({Eri3Story(), {Line("eri03_dia03", 16), Wait(25), Question("eri03_dia04", 16),
                                       Run(questionEri3, {Id()})}});
         }},
        {"third Eri, untold, no badge", oEri3NPC, vtl_Script_eri_5, 132, 0, false,
         [&] { return Cat({Eri3Story(), {Back()}}); }},
        {"third Eri, told", oEri3NPC, vtl_Script_eri_5, 132, 1, true,
         [&] { return Cat({Opening(oEri3NPC), {Line("eri03_dia08", 16), Wait(25)}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Speaker(c.eri);
        event[c.flag] = c.value;
        Call(vtl_Script_inventoryClear, manager, manager);
        if (c.badge) Call(vtl_Script_inventoryAdd, manager, manager, item_owl_badge(global), 0);
        EXPECT_EQ(Talk(c.script), c.want());
        EXPECT_EQ(talking(speaker).Real(), 0);
        EXPECT_EQ(event[c.flag].Real(), c.value) << "set only when the dialogue gets there";
        Forget();
        instance_destroy(speaker, speaker);
    }
}

// The second Eri's story played through: her flag is set before the question, yet the talk
// goes on to the question and its answer; the next talk is the reminder alone.
TEST_F(EriConversations, TheSecondEriTellsHerStoryOnce) {
    Open(120);
    Speaker(oEri2NPC);
    Talk(vtl_Script_eri_4);
    Play(kConfirm);
    EXPECT_EQ(Played(), (Entries{"line eri02_dia01", "line eri02_dia02", "line eri02_dia03",
                                 "line eri02_dia04", "line eri02_dia05", "line eri02_dia06",
                                 "question eri02_dia07", "line eri02_dia08", "line eri02_dia10"}));
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(event[131].Real(), 1);
    EXPECT_EQ(sprite_index(speaker).Real(), sEriIdle);

    Played().clear();
    EXPECT_EQ(Talk(vtl_Script_eri_4), Cat({Opening(oEri2NPC), {Line("eri02_dia10", 16), Wait(25)}}));
    Play(kConfirm);
    EXPECT_EQ(Played(), Entries{"line eri02_dia10"});
}

// Without the owl badge the third Eri asks nothing: the heroine's decoy turns back and the
// flag stays 0, so the next talk is the story again.
TEST_F(EriConversations, TheThirdEriWithoutTheBadgeAsksNothing) {
    Open(120);
    Speaker(oEri3NPC);
    const Entries first = Talk(vtl_Script_eri_5);
    Play(kConfirm);
    EXPECT_EQ(Played(), (Entries{"line eri03_dia01", "line eri03_dia02", "line eri03_dia09"}));
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(event[132].Real(), 0);
    const std::vector<CInstance*> decoys = h.Instances(oPlayerDecoy);
    ASSERT_EQ(decoys.size(), 1u);
    EXPECT_EQ(sprite_index(decoys[0]).Real(), sDudoTalkBack);
    EXPECT_EQ(first.back(), Back());
    EXPECT_EQ(Talk(vtl_Script_eri_5), first);
}

} // namespace
