// The answers to the characters' questions: what each appends for the first and the second
// answer, as the asking character, and nothing once that character is gone; a question
// closed with cancel takes the second answer.
#include "TalkScriptGame.h"

#include <functional>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Built at namespace scope, so the name is bound before a test body opens a room.
const Var player_money("player_money");

class QuestionAnswers : public TalkScriptGame {};

// The cases share one room and one asking character, so money and flag 10 stay as an earlier case
// left them. A case whose branch depends on either sets it through `before`.
TEST_F(QuestionAnswers, EachAnswerAppendsItsBranchAsTheAskingCharacter) {
    // Her x matters to the choir case, whose system line is expected at 120.
    Open(120); // the heroine at x 120
    Speaker();
    struct Case {
        const char* name;
        ScriptFunction script;
        double answer;
        // Left empty when the branch depends on neither money nor flags.
        std::function<void()> before; // flags and money at the moment the answer runs
        // A function rather than a finished list, so the entries are built when the case is
        // reached.
        std::function<Entries()> want;
    };
    // The inner lambda copies `amount`, because the parameter no longer exists when the loop runs
    // the setter.
    const auto money = [](double amount) { return [amount] { player_money(global) = amount; }; };
    const auto met = [](double flag) { return [flag] { event[10] = flag; }; };
    // `metLine` is true just for flag 10 at 1. The case with 2 expects the shorter story, so the
    // script has to compare with 1 and not merely test for a set flag.
    const auto rovaStory = [this](bool metLine) {
        Entries story = Cat({{Line("rova02_dia04", 32), Wait(25),
                              Run(setObjectSprite, {rova_npc_2, sRovaHandOnHip2}), Wait(70)},
                             Said(32, {{"rova02_dia05", 25}, {"rova02_dia06", 25}, {"rova02_dia07", 25}}),
                             {Run(setObjectSprite, {rova_npc_2, sRovaToIdle}), Wait(25),
                              Line("rova02_dia08", 32)}});
        // The optional part brings its own leading wait, so the spacing holds either way: dia08,
        // wait 25, dia09, wait 25, dia10 with it, and dia08, wait 25, dia10 without it.
        if (metLine) story = Cat({story, {Wait(25), Line("rova02_dia09", 32)}});
        return Cat({story, {Wait(25)},
                    Said(32, {{"rova02_dia10", 25}, {"rova02_dia11", 25}, {"rova02_dia18", 25}}),
                    {Run(setEvent, {85, 1})}});
    };
    // Both answers share the whole sequence and differ in the reply line alone, dia08 or dia09.
    const auto eri2 = [this](const char* reply) {
        return Cat({{Wait(25), Run(setObjectSprite, {oEri2NPC, sEriIdle}), Wait(25)},
                    Said(16, {{reply, 25}, {"eri02_dia10", 25}}), {Back()}});
    };
    const Case cases[] = {
        {"badge, first", vtl_Script_questionBadge, 0, nullptr,
         [&] {
             return Entries{queued::Line("Here you go!", kX, kY, Id()), Run(debugGiveAllItems),
                            Run(setEvent, {0, 1})};
         }},
        {"badge, second", vtl_Script_questionBadge, 1, nullptr,
         [&] { return Entries{queued::Line("Okay.", kX, kY, Id())}; }},
        {"indulgence with exactly 15", vtl_Script_questionIndulgence, 0, money(15),
         [&] {
             // 15 and 14 pin the limit from both sides: exactly 15 is enough. The nun's event 0
             // belongs to the paid branch, while oPlayerDecoy's event 0 ends the talk in the other
             // two cases as well.
             return Entries{Line("church_dia04", 32), Run(fireEvent, {oPlayerDecoy, 0}),
                            Run(fireEvent, {oNunNPC_1, 0})};
         }},
        {"indulgence with 14", vtl_Script_questionIndulgence, 0, money(14),
         [&] { return Entries{Line("church_dia05", 32), Run(fireEvent, {oPlayerDecoy, 0})}; }},
        {"indulgence refused with money", vtl_Script_questionIndulgence, 1, money(100),
         [&] { return Entries{Line("church_dia06", 32), Run(fireEvent, {oPlayerDecoy, 0})}; }},
        {"imp, first", vtl_Script_questionImp, 0, nullptr,
         [&] {
             return Entries{Wait(25), Voice(sndDialogVoiceSystem), Line("impnpc_dia05", 16), Wait(25),
                            Voice(sndDialogVoiceGirl3), Line("impnpc_dia06", 16), Wait(25),
                            Line("impnpc_dia07", 16), Wait(25), Voice(sndDialogVoiceSystem),
                            Emoji("impnpc_dia08", 10, 16), Wait(25), Run(fireEvent, {oImpNPC, 0}),
                            Run(setEvent, {80, 1})};
         }},
        {"imp, second", vtl_Script_questionImp, 1, nullptr,
         [&] { return Entries{Wait(25), Line("impnpc_dia09", 16)}; }},
        {"leaf, first: flag 96 before the trade", vtl_Script_questionLeaf, 0, nullptr,
         [&] {
             // The flag must be queued ahead of oTeaNPC's event 0, so that it is already 1 when
             // that event runs. The played-through tea test below checks this from inside the
             // event.
             return Entries{Run(setEvent, {96, 1}), Run(fireEvent, {oTeaNPC, 0}), Wait(25),
                            Voice(sndDialogVoiceSystem), Emoji("sys_dia47", 43, 112), Wait(25),
                            Line("sys_dia58", 112), Run(fireEvent, {oTeaNPC, 1}), Wait(25)};
         }},
        {"leaf, second", vtl_Script_questionLeaf, 1, nullptr, [] { return Entries{}; }},
        {"choir, first: the system's line at the heroine's x", vtl_Script_questionChoir, 0, nullptr,
         [&] {
             // Spelled out with queued::Line because the x is the heroine's. The reply after it
             // goes back to the Line helper.
             return Entries{Wait(25), Voice(sndDialogVoiceSystem),
                            queued::Line("choir_dia10", 120, kY + 16, Id()), Wait(25),
                            Voice(sndDialogVoiceGirl3), Line("choir_dia11", 32),
                            Run(fireEvent, {oChoir_npc, 0})};
         }},
        {"choir, second", vtl_Script_questionChoir, 1, nullptr, [] { return Entries{}; }},
        {"eri2, first", vtl_Script_questionEri2, 0, nullptr, [&] { return eri2("eri02_dia08"); }},
        {"eri2, second", vtl_Script_questionEri2, 1, nullptr, [&] { return eri2("eri02_dia09"); }},
        {"eri3, first", vtl_Script_questionEri3, 0, nullptr,
         [&] {
             return Entries{Run(setEvent, {132, 1}), Wait(25), Line("eri03_dia05", 16), Wait(25),
                            Run(fireEvent, {oEri3NPC, 0}), Voice(sndDialogVoiceSystem),
                            Emoji("eri03_dia07", 39, 16), Wait(25), Voice(sndDialogVoiceGirl2),
                            Line("eri03_dia08", 16), Wait(25), Back()};
         }},
        {"eri3, second", vtl_Script_questionEri3, 1, nullptr,
         [&] { return Entries{Wait(25), Line("eri03_dia06", 16), Wait(25), Back()}; }},
        {"rova2, first, met", vtl_Script_questionRova2, 0, met(1), [&] { return rovaStory(true); }},
        {"rova2, first, flag 10 at 2", vtl_Script_questionRova2, 0, met(2),
         [&] { return rovaStory(false); }},
        {"rova2, first, not met", vtl_Script_questionRova2, 0, met(0), [&] { return rovaStory(false); }},
        {"rova2, second", vtl_Script_questionRova2, 1, met(1),
         [&] { return Entries{Line("rova02_dia03", 32)}; }},
        {"rova3, first", vtl_Script_questionRova3, 0, nullptr,
         [&] { return Entries{Wait(25), Run(fireEvent, {rova_npc_3, 0}), Run(setEvent, {104, 1})}; }},
        {"rova3, second", vtl_Script_questionRova3, 1, nullptr,
         [&] {
             // Both answers set flag 104, but in opposite order: here before event 1 is fired, in
             // the first answer after event 0.
             return Entries{Line("rova03_dia05", 32), Run(setEvent, {104, 1}),
                            Run(fireEvent, {rova_npc_3, 1})};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calling an empty std::function throws, so cases without a setter are skipped here.
        if (c.before) c.before();
        // Whole lists are compared, so an extra, missing or swapped entry fails the case.
        EXPECT_EQ(Answer(c.script, c.answer), c.want());
        EXPECT_EQ(dialog(global).Real(), 0) << "the running conversation goes on; none begins";
        // Keeps this case's entries out of the next comparison.
        Forget();
    }
}

// 0 within the runner's tolerance is the first answer; anything else the second.
TEST_F(QuestionAnswers, OnlyZeroIsTheFirstAnswer) {
    Open();
    Speaker();
    // The tolerance lies between two of these values: 1e-11 still counts as 0, 1e-9 no longer
    // does. 2 and -1 show that the second answer is not tied to the value 1.
    const struct {
        double answer;
        const char* reply;
    } cases[] = {{0, "Here you go!"}, {1e-11, "Here you go!"}, {1, "Okay."}, {2, "Okay."},
                 {-1, "Okay."},       {1e-9, "Okay."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const Entries got = Answer(vtl_Script_questionBadge, c.answer);
        // front() on an empty vector is undefined, so the test stops here instead.
        ASSERT_FALSE(got.empty());
        // The first entry is enough to tell the branches apart; the first answer queues two script
        // runs after it.
        EXPECT_EQ(got.front(), queued::Line(c.reply, kX, kY, Id()));
        Forget();
    }
}

// Without a heroine in the room the choir's system line stands at the choir character's own x
// instead of ending the game.
TEST_F(QuestionAnswers, TheChoirsSystemLineWithoutAHeroine) {
    Open();
    Speaker();
    const Entries got = Answer(vtl_Script_questionChoir, 0);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[2], Line("choir_dia10", 16));
}

// The asking character gone: nothing, whatever the answer.
TEST_F(QuestionAnswers, NothingWithoutTheAskingCharacter) {
    Open(120);
    Speaker();
    // Read while the character still exists; the scripts are then called with this stale id.
    const double gone = Id();
    instance_destroy(speaker, speaker);
    const ScriptFunction scripts[] = {
        vtl_Script_questionBadge, vtl_Script_questionIndulgence, vtl_Script_questionImp,
        vtl_Script_questionLeaf,  vtl_Script_questionChoir,      vtl_Script_questionEri2,
        vtl_Script_questionEri3,  vtl_Script_questionRova2,      vtl_Script_questionRova3};
    // Enough for the indulgence, so lack of money cannot be what keeps its first answer from being
    // granted.
    player_money(global) = 100;
    for (ScriptFunction script : scripts) {
        for (double answer : {0.0, 1.0}) {
            sys_dialog_answer(global) = answer;
            Call(script, manager, manager, gone);
            // The second answers of leaf and choir add nothing even with the character present, so
            // for those two it is answer 0 that shows the difference.
            EXPECT_TRUE(queued::Entries(game, manager).empty()) << answer;
        }
    }
}

// The tea offer played through: cancel takes the second answer, which adds nothing, so the
// conversation ends with the question; confirm sets flag 96 before the trade.
TEST_F(QuestionAnswers, TheTeaOfferAnsweredWithCancelOrConfirm) {
    // The handler records flag 96 at the moment event 0 runs, which a check after the conversation
    // could not show.
    Character(oTeaNPC, {{0, [](CInstance*, CInstance*) {
                             Played().push_back("flag 96 is " + queued::Number(event[96].Real()));
                         }},
                        {1, nullptr}});
    Open(120);
    Speaker(oTeaNPC);
    Talk(vtl_Script_hibiscoTea);
    Play(kCancel);
    EXPECT_EQ(Played(), Entries{"question sys_dia46"});
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(sys_dialog_answer(global).Real(), 1);
    // Still 0 after cancel, so the 1 found at the end comes from the confirmed offer.
    EXPECT_EQ(event[96].Real(), 0);

    // The record accumulates, so it is emptied before the second conversation.
    Played().clear();
    Talk(vtl_Script_hibiscoTea);
    Play(kConfirm);
    // Waits, voices and the setEvent call leave no mark in this record, and the emoji line appears
    // as a plain line. The flag's place in the order therefore shows only through the handler's
    // own entry.
    EXPECT_EQ(Played(), (Entries{"question sys_dia46", "oTeaNPC event 0", "flag 96 is 1",
                                 "line sys_dia47", "line sys_dia58", "oTeaNPC event 1"}));
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(event[96].Real(), 1);
}

} // namespace
