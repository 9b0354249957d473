// Rova's talks: the first meeting and its reminder with the heroine hopping away from her
// side, her later talk by her count of long talks and her story flag, its question part as
// the cat companion starts it, and the talk at the grave.
#include "TalkScriptGame.h"

#include <functional>
#include <string>
#include <vector>

using namespace vtl;

namespace {

class RovaConversations : public TalkScriptGame {
  protected:
    Entries Opening(const Entries& hop) const {
        return Cat({hop, {Voice(sndDialogVoiceGirl3), Wait(75)}});
    }
    Entries Meeting(const Entries& hop) const {
        return Cat({Opening(hop), {Line("rova01_dia01", 32), Wait(25),
                                   Run(setObjectSprite, {rova_npc_1, sRovaPoint}), Wait(40)},
                    Said(32, {{"rova01_dia02", 20}, {"rova01_dia03", 25}}),
                    {Run(setObjectSprite, {rova_npc_1, sRovaHandOnHip}), Wait(70), Line("rova01_dia04", 32),
                     Wait(25), Run(setObjectSprite, {rova_npc_1, sRovaToIdle})},
                    Swap(sDudoTalk),
                    {Wait(100), Line("rova01_dia05", 32), Wait(30), Line("rova01_dia06", 48), Wait(25)},
                    Said(32, {{"rova01_dia07", 25}, {"rova01_dia08", 25}, {"rova01_dia09", 25},
                              {"rova01_dia10", 25}, {"rova01_dia11", 0}}),
                    {Run(setEvent, {10, 1}), Back()}});
    }
    Entries Reminder(const Entries& hop) const {
        return Cat({Opening(hop), Said(32, {{"rova01_dia12", 15}, {"rova01_dia13", 25}, {"rova01_dia14", 0}})});
    }
    Entries Question2() const {
        return Cat({Said(32, {{"rova02_dia01", 25}, {"rova02_dia16", 25}, {"rova02_dia17", 25}}),
                    {Question("rova02_dia02", 32), Run(questionRova2, {Id()})}});
    }
    Entries LongTalk() const {
        return Cat({Said(32, {{"rova02_dia12", 25}, {"rova02_dia13", 25}, {"rova02_dia10", 25},
                              {"rova02_dia11", 25}, {"rova02_dia18", 25}}),
                    {Run(fireEvent, {rova_npc_2, 0})}});
    }
    Entries Grave(const Entries& hop, bool met) const {
        Entries out = Opening(hop);
        if (met) out = Cat({out, {Line("rova03_dia01", 32), Wait(25)}});
        return Cat({out, {Line("rova03_dia02", 32), Wait(25), Question("rova03_dia03", 32),
                          Run(questionRova3, {Id()}), Wait(25)}});
    }
    // Puts the heroine at x (or removes her for a negative x).
    void HeroineAt(double at) {
        if (at >= 0) {
            x(player) = at;
        } else if (!h.Instances(oPlayer).empty()) {
            instance_destroy(player, player);
        }
    }
};

// The first Rova: her meeting while flag 10 is 0, the reminder at 1, an empty talk at any
// other value; the heroine hops left only from Rova's left, and not at all when absent.
TEST_F(RovaConversations, TheFirstMeetingAndTheReminder) {
    Open(120);
    Speaker(rova_npc_1);
    const Entries left = {Run(playerHopLeft)}, right = {Run(playerHop)}, none = {};
    struct Case {
        const char* name;
        double heroineX; // < 0: no heroine (kept out from then on)
        double flag10;
        std::function<Entries()> want;
    };
    const Case cases[] = {
        {"left of her, first meeting", 120, 0, [&] { return Meeting(left); }},
        {"at her x, first meeting", kX, 0, [&] { return Meeting(right); }},
        {"right of her, reminder", 260, 1, [&] { return Reminder(right); }},
        {"just left of her, reminder", kX - 0.5, 1, [&] { return Reminder(left); }},
        {"flag 10 at 2: nothing", 120, 2, [] { return Entries{}; }},
        {"no heroine, reminder", -1, 1, [&] { return Reminder(none); }},
        {"no heroine, first meeting", -1, 0, [&] { return Meeting(none); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroineAt(c.heroineX);
        event[10] = c.flag10;
        EXPECT_EQ(Talk(vtl_Script_rova_1), c.want());
        EXPECT_EQ(dialog(global).Real(), 1) << "begun in every case";
        EXPECT_EQ(talking(speaker).Real(), 0);
        EXPECT_EQ(event[10].Real(), c.flag10);
        Forget();
    }
}

// An empty first talk (flag 10 at 2) still begins, and the manager ends it in its next step.
TEST_F(RovaConversations, AnEmptyTalkEndsAtTheManagersNextStep) {
    Open(120);
    Speaker(rova_npc_1);
    event[10] = 2;
    EXPECT_TRUE(Talk(vtl_Script_rova_1).empty());
    EXPECT_EQ(dialog(global).Real(), 1);
    EXPECT_EQ(talking(speaker).Real(), 0);
    Idle();
    EXPECT_EQ(dialog(global).Real(), 0);
}

// The later Rova: the short answer from two long talks on, else the long talk (flag 85 at
// 1) or the question (flag 85 at 0); the heroine always hops to the right.
TEST_F(RovaConversations, TheLaterRovaByHerCountAndHerStoryFlag) {
    Open(260);
    Speaker(rova_npc_2);
    const Entries opening = {Run(playerHop), Voice(sndDialogVoiceGirl3), Wait(75)};
    struct Case {
        const char* name;
        double dating;
        double flag85;
        double heroineX;
        std::function<Entries()> want;
    };
    const auto shortAnswer = [&] {
        return Cat({opening, {Wait(25), Run(setObjectSprite, {rova_npc_2, sRovaCute}), Wait(25),
                              Line("rova02_dia14", 32), Wait(25),
                              Run(setObjectSprite, {rova_npc_2, sRovaIdle}), Wait(25)}});
    };
    const Case cases[] = {
        {"dating exactly 2", 2, 1, 260, shortAnswer},
        {"dating 5, story untold", 5, 0, 260, shortAnswer},
        {"dating 1.9, story told: the long talk", 1.9, 1, 260, [&] { return Cat({opening, LongTalk()}); }},
        {"dating 1.9, story untold: the question", 1.9, 0, 260, [&] { return Cat({opening, Question2()}); }},
        {"heroine on her left still hops right", 0, 0, 120, [&] { return Cat({opening, Question2()}); }},
        {"story flag at 2: the opening alone", 1, 2, 260, [&] { return opening; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dating(speaker) = c.dating;
        event[85] = c.flag85;
        HeroineAt(c.heroineX);
        EXPECT_EQ(Talk(vtl_Script_rova_22), c.want());
        EXPECT_EQ(dating(speaker).Real(), c.dating);
        Forget();
    }
}

// The long talk played through raises her count when its last entry is reached: twice held,
// then the short answer.
TEST_F(RovaConversations, TheLongTalkCountsItselfWhenPlayed) {
    Character(rova_npc_2, {{0, [](CInstance* self, CInstance*) { dating(self) = dating(self).Real() + 1; }}});
    Open(260);
    Speaker(rova_npc_2);
    dating(speaker) = 0.9;
    event[85] = 1;
    Talk(vtl_Script_rova_22);
    EXPECT_EQ(dating(speaker).Real(), 0.9);
    Play(kConfirm);
    EXPECT_EQ(Played(), (Entries{"line rova02_dia12", "line rova02_dia13", "line rova02_dia10",
                                 "line rova02_dia11", "line rova02_dia18", "rova_npc_2 event 0"}));
    EXPECT_DOUBLE_EQ(dating(speaker).Real(), 1.9);

    Played().clear();
    Talk(vtl_Script_rova_22);
    Play(kConfirm);
    EXPECT_EQ(Played().back(), "rova_npc_2 event 0");
    EXPECT_DOUBLE_EQ(dating(speaker).Real(), 2.9);
    const Entries third = Talk(vtl_Script_rova_22);
    ASSERT_GE(third.size(), 5u);
    EXPECT_EQ(third[4], Run(setObjectSprite, {rova_npc_2, sRovaCute}));
}

// Her question as the cat companion starts it: no request, no hop; once her story is told
// only the voice and the wait.
TEST_F(RovaConversations, TheCompanionsQuestion) {
    Open(120);
    Speaker(rova_npc_2);
    for (double flag85 : {0.0, 1.0, 2.0}) {
        SCOPED_TRACE(flag85);
        event[85] = flag85;
        const Entries opening = {Voice(sndDialogVoiceGirl3), Wait(100)};
        EXPECT_EQ(Talk(vtl_Script_rova_2, 0), flag85 == 0 ? Cat({opening, Question2()}) : opening);
        EXPECT_EQ(dialog(global).Real(), 1);
        Forget();
    }
}

// At the grave: the greeting only once they have met (flag 10 exactly 1); her answer script
// runs before the last wait.
TEST_F(RovaConversations, TheTalkAtTheGrave) {
    Open(120);
    Speaker(rova_npc_3);
    const struct {
        const char* name;
        double heroineX;
        double flag10;
        bool left;
        bool met;
    } cases[] = {
        {"met, heroine left", 120, 1, true, true},
        {"not met, heroine right", 300, 0, false, false},
        {"flag 10 at 2, heroine at her x", kX, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeroineAt(c.heroineX);
        event[10] = c.flag10;
        EXPECT_EQ(Talk(vtl_Script_rova_3), Grave({Run(c.left ? playerHopLeft : playerHop)}, c.met));
        Forget();
    }
    HeroineAt(-1);
    event[10] = 1;
    EXPECT_EQ(Talk(vtl_Script_rova_3), Grave({}, true)) << "no heroine, no hop";
}

} // namespace
