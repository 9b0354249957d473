// The startled crow and bat: the startle distance, the crow's caw and hop, both take-offs, the
// fade and the end, the crow facing the player and pausing on its pecks, both staying perched
// without a player, and their added draws.
#include "EffectGame.h"
#include "support/CaseNames.h"

#include <vector>

using namespace vtl;

namespace {

const Var flag("flag"), step("step"), random_dir("random_dir"), freeze_sprite("freeze_sprite"),
    frozen_frame("frozen_frame"), rng("rng"), sys_debug("sys_debug");

class StartledFliers : public EffectGame {
  protected:
    // The player's origin at (px, py).
    void PlayerAt(double px, double py) {
        PlaceWith(oPlayer, 0, 0, [px, py](CInstance* self, CInstance*) {
            x(self) = px;
            y(self) = py;
        });
    }
    // A flier at (200, 100) that chose `side`.
    void FlierAt(int32_t object, const char* side) {
        PlaceWith(object, 200, 100,
                  [side](CInstance* self, CInstance*) { random_dir(self) = side; });
    }
};

struct DistanceCase {
    const char* what;
    int32_t object;
    double dx;
    bool startled;
};

class StartleDistances : public StartledFliers,
                         public ::testing::WithParamInterface<DistanceCase> {};

// clang-format off
const DistanceCase kDistances[] = {
    {"CrowNear", oZovizCrow, 99.9, true},
    {"CrowAtHundred", oZovizCrow, 100, false},
    {"BatNear", oSilkBat, -99.9, true},
    {"BatAtHundred", oSilkBat, -100, false},
};
// clang-format on

// The player's origin nearer than 100 pixels startles it; at exactly 100 it stays perched.
TEST_P(StartleDistances, OnlyAPlayerNearerThanAHundredStartlesIt) {
    const DistanceCase& c = GetParam();
    FlierAt(c.object, "right");
    // The bat hangs 3 pixels higher than it was placed.
    PlayerAt(200 + c.dx, c.object == oSilkBat ? 97 : 100);
    ASSERT_TRUE(Start());
    h.Step(3);
    CInstance* flier = Of(c.object).at(0);
    EXPECT_EQ(flag(flier).Real(), c.startled ? 1 : 0);
    EXPECT_EQ(step(flier).Real(), c.startled ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartleDistances, ::testing::ValuesIn(kDistances), NameByWhat());

// Startled, the crow caws and hops on its 5th step, takes off the other way on its 100th at 2
// sideways and 1 up, fades from its 121st and is gone on its 161st; moving away undoes nothing.
TEST_F(StartledFliers, AStartledCrowHopsTakesOffFadesAndGoes) {
    FlierAt(oZovizCrow, "left");
    PlayerAt(150, 100);
    ASSERT_TRUE(Start());
    CInstance* crow = Of(oZovizCrow).at(0);
    const double crow_id = id(crow).Real();
    EXPECT_EQ(sprite_index(crow).Real(), sCrow3);
    h.Step(4);
    EXPECT_EQ(Played(sndCrow), 0u);
    EXPECT_EQ(image_xscale(crow).Real(), -1) << "facing the player, on its left";
    EXPECT_EQ(sprite_index(crow).Real(), sCrow2);
    x(oPlayer) = 1000; // far away: the flight goes on
    h.Step();
    EXPECT_EQ(Played(sndCrow), 1u);
    EXPECT_FLOAT_EQ(vspeed(crow).Real(), -0.15);
    EXPECT_FLOAT_EQ(hspeed(crow).Real(), -0.15);
    h.Step(94);
    EXPECT_FLOAT_EQ(hspeed(crow).Real(), -0.15);
    EXPECT_EQ(image_xscale(crow).Real(), 1) << "faces the player until it flies";
    const double before = x(crow).Real();
    h.Step();
    EXPECT_EQ(step(crow).Real(), 100);
    EXPECT_EQ(vspeed(crow).Real(), -1);
    EXPECT_EQ(hspeed(crow).Real(), 2);
    EXPECT_EQ(image_xscale(crow).Real(), 1);
    EXPECT_FLOAT_EQ(x(crow).Real(), before + 2);
    h.Step(20);
    EXPECT_EQ(image_alpha(crow).Real(), 1);
    h.Step();
    EXPECT_FLOAT_EQ(image_alpha(crow).Real(), 0.975);
    h.Step(39);
    ASSERT_TRUE(Exists(crow_id)) << "step 160";
    h.Step();
    EXPECT_FALSE(Exists(crow_id)) << "step 161";
    EXPECT_EQ(Played(sndCrow), 1u);
}

// The bat takes off on its 15th step, rising at 1.2 and drifting 0.15 away from its side, and
// goes on its 161st.
TEST_F(StartledFliers, AStartledBatTakesOffOnItsFifteenthStep) {
    FlierAt(oSilkBat, "right");
    PlayerAt(200, 150);
    ASSERT_TRUE(Start());
    CInstance* bat = Of(oSilkBat).at(0);
    const double bat_id = id(bat).Real();
    EXPECT_EQ(y(bat).Real(), 97);
    h.Step(14);
    EXPECT_EQ(sprite_index(bat).Real(), sSilkBatFly);
    EXPECT_EQ(vspeed(bat).Real(), 0);
    h.Step();
    EXPECT_FLOAT_EQ(vspeed(bat).Real(), -1.2);
    EXPECT_FLOAT_EQ(hspeed(bat).Real(), -0.15);
    EXPECT_EQ(image_xscale(bat).Real(), 1);
    h.Step(145);
    ASSERT_TRUE(Exists(bat_id));
    h.Step();
    EXPECT_FALSE(Exists(bat_id));
    EXPECT_EQ(Played(sndCrow), 0u);
}

// Without a player both stay perched; the crow keeps its facing.
TEST_F(StartledFliers, WithoutAPlayerBothStayPerched) {
    FlierAt(oZovizCrow, "right");
    PlaceWith(oSilkBat, 300, 100, [](CInstance*, CInstance*) {});
    ASSERT_TRUE(Start());
    h.Step(200);
    ASSERT_EQ(Count(oZovizCrow), 1u);
    ASSERT_EQ(Count(oSilkBat), 1u);
    for (int32_t object : {oZovizCrow, oSilkBat}) {
        CInstance* flier = Of(object)[0];
        EXPECT_EQ(flag(flier).Real(), 0);
        EXPECT_EQ(step(flier).Real(), 0);
        EXPECT_EQ(image_alpha(flier).Real(), 1);
        EXPECT_EQ(hspeed(flier).Real(), 0);
        EXPECT_EQ(vspeed(flier).Real(), 0);
    }
    EXPECT_EQ(image_xscale(Of(oZovizCrow)[0]).Real(), 1);
    EXPECT_EQ(sprite_index(Of(oZovizCrow)[0]).Real(), sCrow3);
    EXPECT_EQ(sprite_index(Of(oSilkBat)[0]).Real(), sSilkBatIdle);
}

// A player straight above or below the crow (at its x) is on its left.
TEST_F(StartledFliers, ACrowFacesLeftWhenThePlayerStandsAtItsX) {
    FlierAt(oZovizCrow, "right");
    PlayerAt(200, 250);
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* crow = Of(oZovizCrow).at(0);
    EXPECT_EQ(image_xscale(crow).Real(), -1);
    EXPECT_EQ(flag(crow).Real(), 0);
}

// A peck frame (whose next whole frame is 1, 4 or 8) is held, and its hold rolled again, every
// step until the roll gives 0; then the pecking moves on at 0.3 frames a step (the animation
// advances before the step) and may be caught again while it is in the range.
TEST_F(StartledFliers, ACrowPausesOnAPeckUntilItsRollGivesNothing) {
    FlierAt(oZovizCrow, "right");
    ASSERT_TRUE(Start());
    h.Step(); // from now on it animates at 0.3
    CInstance* crow = Of(oZovizCrow).at(0);
    image_index(crow) = 3.2;
    freeze_sprite(crow) = 0;
    h.QueueRandom({5, 7, 0, 0});
    const double frames[] = {3.5, 3.5, 3.5, 3.8, 4.1, 4.4};
    for (double frame : frames) {
        h.Step();
        EXPECT_NEAR(image_index(crow).Real(), frame, 1e-5);
    }
    EXPECT_EQ(freeze_sprite(crow).Real(), 0);
    EXPECT_FLOAT_EQ(frozen_frame(crow).Real(), 3.8);
}

// At the end of its pecking the crow rolls 1 to 3: on from the perched loop at frame 11, a
// long still pose there, or the whole pecking again.
TEST_F(StartledFliers, ACrowsPeckingEndsInOneOfThreeWays) {
    FlierAt(oZovizCrow, "right");
    ASSERT_TRUE(Start());
    struct Case {
        double draw;
        double rng, frame, freeze;
    };
    const Case cases[] = {{0.5, 1, 11, 0}, {1.5, 2, 11, 120}, {2.5, 3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rng);
        CInstance* crow = Of(oZovizCrow).at(0);
        freeze_sprite(crow) = 0;
        image_index(crow) = 13.9;
        h.QueueRandom({c.draw});
        vtl_Object_oZovizCrow_Other_7(crow, crow);
        EXPECT_EQ(rng(crow).Real(), c.rng);
        EXPECT_EQ(image_index(crow).Real(), c.frame);
        EXPECT_EQ(freeze_sprite(crow).Real(), c.freeze);
    }
    // The still pose holds frame 11 for 120 steps.
    CInstance* crow = Of(oZovizCrow).at(0);
    image_index(crow) = 11;
    freeze_sprite(crow) = 120;
    frozen_frame(crow) = 11;
    for (int32_t s = 1; s <= 120; ++s) {
        h.Step();
        ASSERT_EQ(image_index(Of(oZovizCrow).at(0)).Real(), 11) << s;
    }
    h.Step();
    EXPECT_NEAR(image_index(Of(oZovizCrow).at(0)).Real(), 11.3, 1e-5);
}

// The crow draws twice added at its alpha less 0.1 (and its last roll while debugging), the
// bat once added at its alpha less 0.5; both leave normal blending behind.
TEST_F(StartledFliers, TheCrowGlowsTwiceAndTheBatOnceFainter) {
    FlierAt(oZovizCrow, "right");
    PlaceWith(oSilkBat, 300, 100, [](CInstance*, CInstance*) {});
    ASSERT_TRUE(Start());
    h.Step();
    const std::vector<DrawCall> crow = SpritesOf(id(Of(oZovizCrow)[0]).Real());
    ASSERT_EQ(crow.size(), 2u);
    for (const DrawCall& c : crow) {
        EXPECT_EQ(c.blend, 1);
        EXPECT_FLOAT_EQ(c.args.at(8), 0.9);
        EXPECT_EQ(c.args.at(6), 0);
        EXPECT_EQ(c.args.at(7), 16777215);
    }
    const std::vector<DrawCall> bat = SpritesOf(id(Of(oSilkBat)[0]).Real());
    ASSERT_EQ(bat.size(), 1u);
    EXPECT_EQ(bat[0].blend, 1);
    EXPECT_FLOAT_EQ(bat[0].args.at(8), 0.5);
    EXPECT_EQ(BlendInForce(), 0);
}

} // namespace
