// The short talks that open or close a scene: the tea offer, Verazuva's farewell, Zidivu's
// introduction, and Deva's and Rudodoz's lines with their shaking and the user event each
// hands its scene back with.
#include "TalkScriptGame.h"

#include <functional>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// The cases share the conversation helpers of TalkScriptGame; one test compares the queue a script
// builds, the other plays queues through and compares what happened.
class SceneLines : public TalkScriptGame {};

TEST_F(SceneLines, EachQueuesItsLinesAndHandsBackLast) {
    Open(120);
    struct Case {
        const char* name;
        int32_t object;
        ScriptFunction script;
        double talk; // the two talks on request are asked
        // Called inside the loop, after Speaker has run for the row, so a list can use a value
        // such as Id() that belongs to that row's speaker.
        std::function<Entries()> want;
    };
    const Case cases[] = {
        {"tea: a question 112 below, no hop", oTeaNPC, vtl_Script_hibiscoTea, 1,
         [&] {
             // The one row that does not end in a user event: its last entry runs questionLeaf
             // with Id().
             return Entries{Voice(sndDialogVoiceSystem), Wait(25), Question("sys_dia46", 112), Wait(25),
                            Run(questionLeaf, {Id()})};
         }},
        {"Verazuva", oVerazuvaNPC, vtl_Script_verazuva_npc, 1,
         [&] {
             // Two user events frame this talk: 1 before the first line and 0 after the last.
             return Cat({{Voice(sndDialogVoiceGirl3), Wait(110), Run(fireEvent, {oVerazuvaNPC, 1})},
                         Said(0, {{"verazuva_dia01", 25}, {"verazuva_dia02", 25}, {"verazuva_dia03", 25},
                                  {"verazuva_dia04", 0}}),
                         {Run(fireEvent, {oVerazuvaNPC, 0})}});
         }},
        {"Zidivu: a pause before her voice", oZidivuIntroDecoy, vtl_Script_zidivu_intro_npc, 0,
         [&] {
             return Cat({{Wait(50), Voice(sndDialogVoiceGirl3), Wait(75)},
                         Said(0, {{"zidivu_dia01", 25}, {"zidivu_dia02", 120}, {"zidivu_dia03", 10},
                                  {"zidivu_dia04", 0}}),
                         {Run(fireEvent, {oZidivuIntroDecoy, 0})}});
         }},
        {"Deva: the last three lines shake", deva_intro_cutscene_controller, vtl_Script_deva_1, 0,
         [&] {
             // Style() comes after the first line, and only the lines behind it carry the final 1.
             // The closing event goes to oBossDeva, not to the controller object that speaks.
             return Entries{Voice(sndDialogVoiceMonster), Wait(75), LineAt("deva01_dia01", 8, 32),
                            Wait(50), Style(), LineAt("deva01_dia02", 8, 32, 1), Wait(10),
                            LineAt("deva01_dia03", 8, 32, 1), Wait(10), LineAt("deva01_dia04", 8, 32, 1),
                            Run(fireEvent, {oBossDeva, 0})};
         }},
        {"Rudodoz, first encounter", oRudodoz, vtl_Script_deva_2, 0,
         [&] {
             // Both Rudodoz talks hand back to the same object, so the event number tells them
             // apart: 2 here, 3 for the second encounter.
             return Cat({{Voice(sndDialogVoiceGirl3), Wait(50)},
                         Said(40, {{"deva01_dia05", 20}, {"deva01_dia06", 0}}),
                         {Run(fireEvent, {oRudodoz, 2})}});
         }},
        {"Rudodoz, second encounter: both lines shake", oRudodoz, vtl_Script_deva_3, 0,
         [&] {
             return Entries{Voice(sndDialogVoiceGirl3), Style(), Wait(50), Line("deva02_dia01", 40, 1),
                            Wait(20), Line("deva02_dia02", 40, 1), Wait(5), Run(fireEvent, {oRudodoz, 3})};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Speaker(c.object);
        EXPECT_EQ(Talk(c.script, c.talk), c.want());
        EXPECT_EQ(dialog(global).Real(), 1);
        EXPECT_EQ(sys_dialog_shake(global).Real(), 0) << "begin puts the shake back";
        // One game, opened before the loop, serves all six rows, so each row clears up its talk
        // and speaker before the next begins.
        Forget();
        instance_destroy(speaker, speaker);
    }
}

// Deva's lines played through: her fight starts (her user event 0) once the last line has
// closed; the next conversation's lines do not shake.
TEST_F(SceneLines, DevasLinesStartHerFightAfterTheLast) {
    // The handler counts the boxes still shown and active at the moment the event fires. Its entry
    // follows the event's own in Played(), so "lines open: 0" at the end shows that the last line
    // had closed first.
    Character(oBossDeva, {{0, [](CInstance* self, CInstance* other) {
                               int open = 0;
                               for (With w(self, other, oDialog); w.Next();)
                                   if (hide(self) == 0 && active(self) == 1) ++open;
                               Played().push_back("lines open: " + std::to_string(open));
                           }}});
    // No handler is needed here: the event is still listed as "oRudodoz event 2".
    Character(oRudodoz, {{2, nullptr}});
    // The boss is placed separately because the speaker is another object; Rudodoz is both speaker
    // and receiver.
    Place(oBossDeva, 400, 150);
    Open(120);
    Speaker(deva_intro_cutscene_controller);
    Talk(vtl_Script_deva_1);
    Play(kConfirm);
    EXPECT_EQ(Played(), (Entries{"line deva01_dia01", "line deva01_dia02", "line deva01_dia03",
                                 "line deva01_dia04", "oBossDeva event 0", "lines open: 0"}));
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(sys_dialog_shake(global).Real(), 0);

    instance_destroy(speaker, speaker);
    Speaker(oRudodoz);
    const Entries next = Talk(vtl_Script_deva_2);
    // Entry 0 is the voice and entry 1 the wait, so index 2 is the first line, expected without
    // the shake argument.
    EXPECT_EQ(next[2], Line("deva01_dia05", 40)) << "not shaking";
    // Drops the entries of Deva's talk, so the last comparison sees this conversation alone.
    Played().clear();
    Play(kConfirm);
    EXPECT_EQ(Played(), (Entries{"line deva01_dia05", "line deva01_dia06", "oRudodoz event 2"}));
}

} // namespace
