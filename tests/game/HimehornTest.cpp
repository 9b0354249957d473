// The Himehorn: hit points refilled every step, no contact damage, the flinch, and the line
// fifty steps after a blow: which one (and whether it turns), a later blow that closes it and
// starts over, an early blow that changes nothing, and a line skipped for another box.
#include "CritterRoom.h"

using namespace vtl;

namespace {

const Var step2("step2"), mask_index("mask_index"), player_collide("player_collide");

constexpr int32_t kHornX = 300, kHornY = 184;

class Himehorn : public CritterRoom {
  protected:
    CInstance* Open(int32_t px = kHornX - 100) {
        Floor();
        Place(oHimehorn, kHornX, kHornY);
        Place(oPlayer, px, 200);
        if (!StartAt()) return nullptr;
        return One(oHimehorn);
    }
    // Steps `n` times, with `roll` as the first draw of step `rollAt` (the Himehorn draws only
    // when a line is due); the lines said in those steps with the step each came in.
    std::vector<std::pair<int, LocalBox>> Run(int n, double roll = 1, int rollAt = 0) {
        std::vector<std::pair<int, LocalBox>> said;
        for (int i = 1; i <= n; ++i) {
            if (i == rollAt) h.QueueRandom({roll});
            h.Step();
            for (const LocalBox& line : NewLines())
                said.push_back({i, line});
        }
        return said;
    }
};

TEST_F(Himehorn, ItCannotBeWornDownAndDoesNoContactDamage) {
    CInstance* horn = Open();
    ASSERT_NE(horn, nullptr);
    EXPECT_DOUBLE_EQ(dmg(horn).Real(), 0);
    EXPECT_DOUBLE_EQ(player_collide(horn).Real(), 1);
    EXPECT_DOUBLE_EQ(mask_index(horn).Real(), sHimemask);
    EXPECT_DOUBLE_EQ(sprite_index(horn).Real(), sHimehorn);
    for (double blow : {1.0, 500.0, 9998.0}) {
        Strike(horn, blow);
        h.Step();
        EXPECT_EQ(Count(oHimehorn), 1u);
        EXPECT_DOUBLE_EQ(hp(horn).Real(), 9999);
        EXPECT_DOUBLE_EQ(sprite_index(horn).Real(), sHimehornHurt);
        EXPECT_DOUBLE_EQ(knockback_x(horn).Real(), 0);
        EXPECT_DOUBLE_EQ(dmg(horn).Real(), 0);
    }
    h.Step(60);
    EXPECT_DOUBLE_EQ(sprite_index(horn).Real(), sHimehorn);
}

// ceil(random(2)) of 1 gives the first line and a turn toward the player; 2 the second one
// without turning.
TEST_F(Himehorn, FiftyStepsAfterABlowItSaysOneOfTwoLines) {
    struct Case {
        double roll;
        const char* line;
        double facing;
    };
    const Case cases[] = {{0.4, "<himehorn_dia01>", -1},
                          {1, "<himehorn_dia01>", -1},
                          {1.2, "<himehorn_dia02>", 1},
                          {2, "<himehorn_dia02>", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        Restart();
        CInstance* horn = Open();
        ASSERT_NE(horn, nullptr);
        h.Step(5);
        ASSERT_TRUE(Run(40).empty()) << "nothing before a blow";
        Strike(horn);
        const auto said = Run(50, c.roll, 50);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].first, 50);
        EXPECT_EQ(said[0].second.text, c.line);
        EXPECT_DOUBLE_EQ(said[0].second.speaker, id(horn).Real());
        EXPECT_DOUBLE_EQ(said[0].second.timer, 200);
        EXPECT_DOUBLE_EQ(said[0].second.diffY, 48);
        EXPECT_DOUBLE_EQ(facing(horn).Real(), c.facing);
        // Nothing more without another blow.
        EXPECT_TRUE(Run(200).empty());
    }
}

TEST_F(Himehorn, ALaterBlowClosesTheLineAndANewOneFollows) {
    CInstance* horn = Open();
    ASSERT_NE(horn, nullptr);
    Strike(horn);
    ASSERT_EQ(Run(60).size(), 1u);
    ASSERT_EQ(Count(oDialog), 1u);
    Strike(horn);
    h.Step();
    EXPECT_EQ(Count(oDialog), 0u) << "closed at once";
    EXPECT_DOUBLE_EQ(step2(horn).Real(), 1);
    const auto said = Run(49);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].first, 49); // 50 steps after the blow
}

TEST_F(Himehorn, ABlowInTheFirstFiftyStepsChangesNothingButThePose) {
    CInstance* horn = Open();
    ASSERT_NE(horn, nullptr);
    Strike(horn);
    ASSERT_TRUE(Run(47).empty());
    ASSERT_DOUBLE_EQ(sprite_index(horn).Real(), sHimehorn);
    Strike(horn);
    h.Step();
    EXPECT_DOUBLE_EQ(sprite_index(horn).Real(), sHimehornHurt);
    EXPECT_DOUBLE_EQ(step2(horn).Real(), 48);
    const auto said = Run(20);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].first, 2); // still 50 steps after the first blow
}

TEST_F(Himehorn, ALineDueWhileAnotherBoxShowsIsSkippedForGood) {
    OtherBox();
    CInstance* horn = Open();
    ASSERT_NE(horn, nullptr);
    Strike(horn);
    EXPECT_TRUE(Run(300).empty());
    EXPECT_EQ(Count(oDialog), 1u);
}

} // namespace
