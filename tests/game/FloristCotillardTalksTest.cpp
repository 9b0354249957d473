// The florist's bug rewards and Cotillard's meeting: the blocks each flag state queues, in
// order, and the florist's rewards played through.
#include "TalkGame.h"

#include <algorithm>

using namespace vtl;

namespace {

class FloristCotillard : public TalkGame {
  protected:
    void SetUp() override {
        TalkGame::SetUp();
        NumberedKeys("florist_dia", 13);
        NumberedKeys("cotti_dia", 20);
        KeysAsTexts({"sys_dia12", "sys_dia28", "sys_dia29", "sys_dia30"});
        // The coins stay where they are made and the characters stand still, so that only
        // the conversation acts.
        for (int32_t object : {oMoney, oFloristNPC, oCotillardNPC}) MakeBare(game, object);
    }

    std::string F(const char* key) const { return Line(key, 48); }
    std::string C(const char* key) const { return Line(key, 32, 16); }
    void SetFlags(int32_t first, int32_t last, double value) {
        for (int32_t flag = first; flag <= last; ++flag) event[flag] = value;
    }

    std::vector<std::string> FloristOpening() const {
        return {Run(playerHop), Voice(sndDialogVoiceGirl1), Wait(75)};
    }
    std::vector<std::string> Introduction() const {
        return {F("florist_dia01"), Wait(25), F("florist_dia02"), Wait(50), F("florist_dia03"),
                Wait(25), F("florist_dia04"), Wait(25), F("florist_dia05"), Wait(25),
                F("florist_dia06"), Wait(25), Run(setEvent, {119, 1})};
    }
    // The reward for `bugs` bugs.
    std::vector<std::string> Reward(int bugs) const {
        const std::string girl = Voice(sndDialogVoiceGirl1), system = Voice(sndDialogVoiceSystem);
        const auto message = [&](const char* key, double frame) {
            return Emoji(key, frame, kX, kY + 48);
        };
        switch (bugs) {
        case 1:
            return {F("florist_dia07"), Wait(25), Run(instanceCreatePlayerPositionRepeat, {oMoney, 10}),
                    Wait(25), Run(setEvent, {120, 1})};
        case 5:
            return {girl, F("florist_dia10"), Wait(25),
                    Run(instanceCreatePlayerPositionRepeat, {oMoney, 200}), Wait(25),
                    Run(setEvent, {121, 1})};
        case 10:
            return {girl, F("florist_dia10"), Wait(25), system, message("sys_dia28", 4),
                    Run(fireEvent, {oFloristNPC, 0}), Run(setEvent, {122, 1})};
        case 15:
            return {girl, F("florist_dia10"), Wait(25), system, message("sys_dia29", 25),
                    Run(inventoryGive, {25}), Run(setEvent, {123, 1})};
        default:
            return {girl, F("florist_dia10"), Wait(25), system, message("sys_dia30", 14),
                    Run(fireEvent, {oFloristNPC, 1}), Run(setEvent, {124, 1})};
        }
    }
    std::vector<std::string> Closing(bool allBugs) const {
        if (allBugs)
            return {Voice(sndDialogVoiceGirl1), F("florist_dia11"), Wait(25), F("florist_dia12"),
                    Wait(25), F("florist_dia13"), Wait(25)};
        return {Voice(sndDialogVoiceGirl1), F("florist_dia08"), Wait(25), F("florist_dia09"), Wait(25)};
    }
};

// With 12 bugs: the first talk only introduces her and sets flag 119 when played; the second
// hands out the 1-, 5- and 10-bug rewards in that order (10 coins, then 200, at the player)
// and closes with "florist_dia08" and "florist_dia09".
TEST_F(FloristCotillard, TheFloristIntroducesHerselfThenRewardsTheBugs) {
    StartWith(120);
    event[60] = 12;
    std::vector<std::string> got = Talk(vtl_Script_florist_npc, 1, oFloristNPC);
    std::vector<std::string> want = FloristOpening();
    Add(want, Introduction());
    EXPECT_EQ(got, want);
    EXPECT_EQ(event[119].Real(), 0);
    PlayThrough();
    EXPECT_EQ(event[119].Real(), 1);
    EXPECT_TRUE(h.Instances(oMoney).empty());
    Forget();

    got = Talk(vtl_Script_florist_npc, 1, oFloristNPC);
    want = FloristOpening();
    for (int bugs : {1, 5, 10}) Add(want, Reward(bugs));
    Add(want, Closing(false));
    EXPECT_EQ(got, want);

    // The coins when each reward's flag is set: 10 for the first, 200 more for the second.
    size_t coinsAtFirst = 0, coinsAtSecond = 0;
    for (int i = 0; i < 4000 && dialog(global) == 1; ++i) {
        if (i % 2 == 0) Tap(kConfirm);
        else Idle();
        if (event[120] == 1 && coinsAtFirst == 0) coinsAtFirst = h.Instances(oMoney).size();
        if (event[121] == 1 && coinsAtSecond == 0) coinsAtSecond = h.Instances(oMoney).size();
    }
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(coinsAtFirst, 10u);
    EXPECT_EQ(coinsAtSecond, 210u);
    for (int32_t flag : {120, 121, 122}) EXPECT_EQ(event[flag].Real(), 1) << flag;
    for (int32_t flag : {123, 124}) EXPECT_EQ(event[flag].Real(), 0) << flag;
    const std::vector<CInstance*> coins = h.Instances(oMoney);
    ASSERT_FALSE(coins.empty());
    EXPECT_EQ(x(coins.back()).Real(), x(player).Real());
    EXPECT_EQ(y(coins.back()).Real(), y(player).Real());
}

// The florist's talk by bug count and the flags given: every reward reached and not yet given,
// and the closing for fewer than 20 bugs or for exactly 20; none above 20; the introduction
// again without a bug, whatever flag 119 holds.
TEST_F(FloristCotillard, TheFloristsTalkFollowsTheBugCount) {
    StartWith(120);
    struct Case {
        const char* name;
        double bugs;
        double introduced;
        double given; // flags 120 to 124
        std::vector<int> rewards;
        int closing; // 0 none, 1 below 20, 2 all bugs
        bool introduction;
    };
    const Case cases[] = {
        {"20 bugs, every reward given", 20, 1, 1, {}, 2, false},
        {"21 bugs, every reward given", 21, 1, 1, {}, 0, false},
        {"20 bugs, none given", 20, 1, 0, {1, 5, 10, 15, 20}, 2, false},
        {"4 bugs, none given", 4, 1, 0, {1}, 1, false},
        {"15 bugs, all given", 15, 1, 1, {}, 1, false},
        {"no bug, introduced", 0, 1, 0, {}, 0, true},
        {"3 bugs, not introduced", 3, 0, 0, {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        event[60] = c.bugs;
        event[119] = c.introduced;
        SetFlags(120, 124, c.given);
        const std::vector<std::string> got = Talk(vtl_Script_florist_npc, 1, oFloristNPC);
        std::vector<std::string> want = FloristOpening();
        if (c.introduction) Add(want, Introduction());
        for (int bugs : c.rewards) Add(want, Reward(bugs));
        if (c.closing) Add(want, Closing(c.closing == 2));
        EXPECT_EQ(got, want);
        Forget();
    }
}

// Cotillard by flags 179, 38, 37 and 190 and the player's form: the cat remark first, the
// late lines, the repeat lines, and the first meeting ending with the church key whose message
// stands beside the player.
TEST_F(FloristCotillard, CotillardsTalkFollowsTheStory) {
    StartWith(100);
    const auto catRemark = [this] {
        return std::vector<std::string>{Wait(75), C("cotti_dia20"), Wait(25), Run(setEvent, {190, 1})};
    };
    const auto late = [this] {
        return std::vector<std::string>{Wait(75), C("cotti_dia14"), Wait(25), C("cotti_dia15"),
                                        Wait(25), C("cotti_dia16"), Wait(25), C("cotti_dia17"),
                                        Wait(25), C("cotti_dia18"), Wait(25), C("cotti_dia19")};
    };
    const auto repeat = [this] {
        return std::vector<std::string>{Wait(75), C("cotti_dia13"), Wait(25), C("cotti_dia09"),
                                        Wait(25), C("cotti_dia10")};
    };
    const auto meeting = [this](bool headBobs) {
        std::vector<std::string> out = {Wait(75), C("cotti_dia01"), Wait(20)};
        Add(out, Swap(sDudoTalk));
        Add(out, {Wait(100), C("cotti_dia02"), Wait(100)});
        if (headBobs)
            Add(out, {Run(setObjectSprite, {oCotillardNPC, sCotHeadBob}), C("cotti_dia03"), Wait(50),
                      Run(setObjectSprite, {oCotillardNPC, sCotHeadBobBack}), Wait(25),
                      C("cotti_dia04"), Wait(25)});
        Add(out, {C("cotti_dia05"), Wait(10), C("cotti_dia06"), Wait(25), C("cotti_dia07"), Wait(25),
                  Run(setObjectSprite, {oCotillardNPC, sCotEyes}), C("cotti_dia08"), Wait(25),
                  C("cotti_dia09"), Wait(25), C("cotti_dia10"), Wait(25),
                  Run(setObjectSprite, {oCotillardNPC, sCotEyesBack}), C("cotti_dia11"), Wait(25),
                  Voice(sndDialogVoiceSystem),
                  Emoji("sys_dia12", 27, x(player).Real() - 32, y(player).Real()),
                  Run(inventoryGive, {27}), Run(setEvent, {38, 1}), Voice(sndDialogVoiceGirl2),
                  Wait(25), C("cotti_dia12"), Wait(25), Back(), Wait(25)});
        return out;
    };

    struct Case {
        const char* name;
        double late, met, headBobs, remarked, cat;
        double playerX;
    };
    const Case cases[] = {
        {"late story before the meeting", 1, 0, 0, 0, 0, 100},
        {"first meeting in cat form", 0, 0, 0, 0, 1, 100},
        {"first meeting with the head bobs, player further right", 0, 0, 1, 0, 0, 260},
        {"met, cat form already remarked", 0, 1, 0, 1, 1, 100},
        {"met, late story, in cat form", 1, 1, 0, 0, 1, 100},
        {"met", 0, 1, 0, 0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        event[179] = c.late;
        event[38] = c.met;
        event[37] = c.headBobs;
        event[190] = c.remarked;
        cat(player) = c.cat;
        x(player) = c.playerX;
        const std::vector<std::string> got = Talk(vtl_Script_cotillard_npc, 1, oCotillardNPC);
        std::vector<std::string> want = {Run(playerHopLeft), Voice(sndDialogVoiceGirl2)};
        if (c.cat == 1 && c.remarked == 0) Add(want, catRemark());
        if (c.late == 1) Add(want, late());
        if (c.met == 1 && c.late == 0) Add(want, repeat());
        if (c.met == 0) Add(want, meeting(c.headBobs == 1));
        EXPECT_EQ(got, want);
        Forget();
    }
}

// Without a player (no talk trigger would ask then, but the script may still run) the key's
// message stands where Cotillard's lines do, and no cat remark is made.
TEST_F(FloristCotillard, CotillardsKeyMessageWithoutAPlayerStandsByHerLines) {
    StartWith(-1);
    const std::vector<std::string> got = Talk(vtl_Script_cotillard_npc, 1, oCotillardNPC);
    ASSERT_GT(got.size(), 2u);
    EXPECT_EQ(got[2], Wait(75));
    EXPECT_EQ(got[3], C("cotti_dia01"));
    const std::string key = Emoji("sys_dia12", 27, kX + 16, kY + 32);
    EXPECT_NE(std::find(got.begin(), got.end(), key), got.end()) << key;
}

} // namespace
