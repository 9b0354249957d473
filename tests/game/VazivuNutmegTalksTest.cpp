// Vazivu's three appearances and Nutmeg's talks: the group each flag state queues, the
// coughs, the independent groups of the cell, and Nutmeg's hop away from her side.
#include "TalkGame.h"

using namespace vtl;

namespace {

class VazivuNutmeg : public TalkGame {
  protected:
    void SetUp() override {
        TalkGame::SetUp();
        NumberedKeys("vazivu01_dia", 13);
        NumberedKeys("vazivu02_dia", 16);
        NumberedKeys("vazivu03_dia", 2);
        NumberedKeys("nutmeg_dia", 13);
    }

    // The knight coughs: shake, cough sound, cough sprite on `knight`, a short wait and the
    // coughing line without a voice.
    std::vector<std::string> Cough(int32_t knight) const {
        return {Run(shakeScreen, {5}), Run(playSound, {sndVazivu}),
                Run(setObjectSprite, {static_cast<double>(knight), sCough}), Wait(3),
                Voice(sndNothing), Line("vazivu01_dia01", 32)};
    }
    std::string Monster() const { return Voice(sndDialogVoiceMonster); }
};

// The first appearance by flag 1: the long introduction with two coughs, the coughing talk,
// the four lines, and nothing at all for a value outside them (the empty dialogue ends at the
// manager's next step).
TEST_F(VazivuNutmeg, TheLonelyKnightTellsMoreOnEachTalk) {
    StartWith(100);
    // What each value of flag 1 queues (the lines name the speaker: built once it exists).
    const auto expected = [this](double flag) {
        std::vector<std::string> want;
        if (flag == 0) {
            want = {Run(playerHop), Monster(), Wait(60)};
            Add(want, Cough(vazivu_npc_1));
            Add(want, {Monster(), Line("vazivu01_dia02", 32)});
            Add(want, Swap(sDudoTalk));
            Add(want, {Wait(60), Line("vazivu01_dia03", 32), Line("vazivu01_dia04", 32)});
            Add(want, Cough(vazivu_npc_1));
            Add(want, {Monster(), Line("vazivu01_dia05", 32), Line("vazivu01_dia06", 32),
                       Line("vazivu01_dia07", 32), Line("vazivu01_dia08", 32), Back(),
                       Run(setEvent, {1, 1})});
        } else if (flag == 1) {
            want = {Run(playerHop), Wait(100), Monster()};
            Add(want, Swap(sDudoTalk));
            Add(want, {Line("vazivu01_dia09", 32)});
            Add(want, Cough(vazivu_npc_1));
            Add(want, {Back(), Run(setEvent, {1, 2})});
        } else {
            want = {Run(playerHop), Monster(), Wait(100)};
            Add(want, Swap(sDudoTalk));
            Add(want, {Line("vazivu01_dia10", 32), Line("vazivu01_dia11", 32),
                       Line("vazivu01_dia12", 32), Line("vazivu01_dia13", 32), Back()});
        }
        return want;
    };
    for (double flag : {0.0, 1.0, 2.0}) {
        SCOPED_TRACE(flag);
        event[1] = flag;
        const std::vector<std::string> got = Talk(vtl_Script_lonelyknight_1);
        EXPECT_EQ(got, expected(flag));
        EXPECT_EQ(event[1].Real(), flag);
        Forget();
    }

    event[1] = 3;
    EXPECT_TRUE(Talk(vtl_Script_lonelyknight_1).empty());
    EXPECT_EQ(talking(speaker).Real(), 0) << "begun all the same";
    EXPECT_EQ(dialog(global).Real(), 1);
    Idle();
    EXPECT_EQ(dialog(global).Real(), 0) << "the empty dialogue ends at the manager's next step";
    Forget();

    EXPECT_TRUE(Talk(vtl_Script_lonelyknight_1, 0.5).empty());
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(talking(speaker).Real(), 0.5);
}

// The cell's three groups are tested one after another: with flag 81 at 1 and the cell shut
// the short talk and the shut cell's lines both come, in that order; the long talk comes once
// the cell is open while flag 81 is 0; flag 82 at 2 with 81 at 0 queues none.
TEST_F(VazivuNutmeg, VazivuInTheCellQueuesEveryGroupWhoseTestHolds) {
    StartWith(100);
    const auto talk = [this](double flag81, double flag82) {
        event[81] = flag81;
        event[82] = flag82;
        return Talk(vtl_Script_vazivu_2);
    };
    const auto shortTalk = [this] {
        return std::vector<std::string>{Run(playerHop), Wait(50), Monster(),
                                        Line("vazivu02_dia14", 32), Wait(15),
                                        Line("vazivu02_dia15", 32), Wait(15),
                                        Line("vazivu02_dia16", 32)};
    };
    const auto shutCell = [this] {
        return std::vector<std::string>{Wait(50), Monster(), Line("vazivu02_dia01", 32), Wait(15),
                                        Line("vazivu02_dia02", 32)};
    };

    std::vector<std::string> got = talk(1, 0);
    std::vector<std::string> want = shortTalk();
    Add(want, shutCell());
    EXPECT_EQ(got, want);
    Forget();

    got = talk(0, 0);
    EXPECT_EQ(got, shutCell());
    Forget();
    got = talk(1, 1);
    EXPECT_EQ(got, shortTalk());
    Forget();

    got = talk(0, 1);
    want = {Run(playerHop), Wait(50), Monster(), Line("vazivu02_dia03", 32), Wait(15),
            Line("vazivu02_dia04", 32)};
    Add(want, Cough(vazivu_npc_2));
    Add(want, {Monster(), Wait(70), Line("vazivu02_dia05", 32), Wait(15), Line("vazivu02_dia06", 32),
               Wait(30), Line("vazivu02_dia07", 32), Wait(15), Line("vazivu02_dia08", 32), Wait(15),
               Line("vazivu02_dia09", 32), Wait(15), Line("vazivu02_dia10", 32)});
    Add(want, Cough(vazivu_npc_2));
    Add(want, {Monster(), Line("vazivu02_dia11", 32), Wait(15), Line("vazivu02_dia12", 32), Wait(15),
               Line("vazivu02_dia13", 32), Run(setEvent, {81, 1})});
    EXPECT_EQ(got, want);
    Forget();

    EXPECT_TRUE(talk(0, 2).empty());
    EXPECT_EQ(dialog(global).Real(), 1);
}

// The third appearance: the first line until flag 149 is set, played through, then the
// second; the flag is set by the conversation itself.
TEST_F(VazivuNutmeg, VazivusThirdAppearanceChangesItsLineOnceHeard) {
    StartWith(100);
    for (const char* key : {"vazivu03_dia01", "vazivu03_dia02"}) {
        SCOPED_TRACE(key);
        const std::vector<std::string> got = Talk(vtl_Script_vazivu_3);
        EXPECT_EQ(got, (std::vector<std::string>{Run(playerHop), Wait(50), Monster(), Line(key, 32),
                                                 Run(setEvent, {149, 1}), Wait(15)}));
        PlayThrough();
        EXPECT_EQ(event[149].Real(), 1);
        Forget();
    }
}

// Nutmeg's three talks by flag 115; the hop sends the player away from Nutmeg's side (right
// at her very x), none without a player; "nutmeg_dia12" stands 16 pixels lower than her other
// lines.
TEST_F(VazivuNutmeg, NutmegTalksByFlagAndTheHopLeavesHerSide) {
    StartWith(150);
    const auto N = [this](const char* key) { return Line(key, 32); };
    const auto low = [this] { return Line("nutmeg_dia12", 48); };
    const auto opening = [this](const std::vector<std::string>& hop) {
        std::vector<std::string> out = hop;
        Add(out, {Voice(sndDialogVoiceGirl3), Wait(75)});
        return out;
    };

    struct Case {
        const char* name;
        double playerX; // below 0: no player
        double flag;
    };
    const Case cases[] = {{"left of her, first talk", 150, 0},
                          {"at her x, second talk", 200, 1},
                          {"right of her, later", 260, 2},
                          {"no player, first talk", -1, 0},
                          {"no player, later", -1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.playerX >= 0) {
            x(player) = c.playerX;
        } else if (player) {
            instance_destroy(player, player);
            player = nullptr;
            Idle();
        }
        event[115] = c.flag;
        const std::vector<std::string> got = Talk(vtl_Script_nutmeg_1);
        std::vector<std::string> hop;
        if (c.playerX >= 0) hop = {Run(c.playerX < kX ? playerHopLeft : playerHop)};
        std::vector<std::string> want = opening(hop);
        if (c.flag == 0) {
            Add(want, {N("nutmeg_dia01"), Wait(45), N("nutmeg_dia02"), Wait(25), Run(setEvent, {115, 1})});
        } else if (c.flag == 1) {
            Add(want, {N("nutmeg_dia03"), Wait(15)});
            Add(want, Swap(sDudoTalk));
            Add(want, {Wait(125), N("nutmeg_dia04"), Wait(15), N("nutmeg_dia05"), Wait(15),
                       N("nutmeg_dia06"), Wait(15), N("nutmeg_dia07"), Wait(125), N("nutmeg_dia08"),
                       Wait(15), N("nutmeg_dia09"), Wait(15), N("nutmeg_dia10"), Wait(15),
                       N("nutmeg_dia11"), Wait(15), low(), Wait(15), Back(), Run(setEvent, {115, 2})});
        } else {
            Add(want, {N("nutmeg_dia13"), Wait(25), low(), Wait(25)});
        }
        EXPECT_EQ(got, want);
        Forget();
    }
    event[115] = 3;
    EXPECT_TRUE(Talk(vtl_Script_nutmeg_1).empty()) << "no group, no hop";
}

} // namespace
