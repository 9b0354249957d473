// Verazuva's falling arrows, made on their own as her patterns make them (`y_vel` and
// `imageangle` 170 set right after): their start values, the fall without gravity turned to
// its flight, the trail streaks, the drawing, the hit on the player, and their end at a solid
// (the large one's burst, the stuck arrow holding that solid) or outside the room.
#include "ZidivuAttackGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

constexpr double kWhite = 16777215;

class VerazuvaArrows : public ZidivuAttackGame {
  protected:
    // An arrow of `object` at (px, py) given `fall` and the angle 170, as a pattern shoots it.
    CInstance* Shoot(int32_t object, double px, double py, double fall) {
        CInstance* arrow = Make(object, px, py);
        y_vel(arrow) = fall;
        imageangle(arrow) = 170;
        return arrow;
    }
};

struct Kind {
    const char* name;
    int32_t object;
    int32_t sprite;
    int32_t mask;
    double dmg;
    double spd;
    double fall;
    bool bursts;
};

const Kind kKinds[] = {
    {"oMagArrow", oMagArrow, sCenteredArrow, sEnemyArrowMask, 9, 14, 7, false},
    {"oMagArrow2", oMagArrow2, sBigCenteredArrow, sBigCenteredArrowMask, 14, 20, 14, true},
};

// Each kind starts with its picture, mask, damage and trail speed, untouchable, at rest and
// facing 1; then falls straight down at its creator's speed without gravity, the mask turned
// to the creator's 170 in its first step and to the flight's 270 from the second, the launch
// sound once, and a pair of trail streaks 16 pixels above it in steps 6, 11, 16 ...
TEST_F(VerazuvaArrows, EachKindFallsStraightTurnedToItsFlightLeavingStreakPairs) {
    ASSERT_TRUE(Begin());
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        SoundsPlayed().clear();
        CInstance* arrow = Make(k.object, 300, 40);
        EXPECT_EQ(sprite_index(arrow).Int(), k.sprite);
        EXPECT_EQ(mask_index(arrow).Int(), k.mask);
        EXPECT_DOUBLE_EQ(dmg(arrow).Real(), k.dmg);
        EXPECT_DOUBLE_EQ(spd(arrow).Real(), k.spd);
        EXPECT_DOUBLE_EQ(my_shader(arrow).Real(), 3);
        EXPECT_DOUBLE_EQ(current_pal(arrow).Real(), 0);
        EXPECT_DOUBLE_EQ(step(arrow).Real(), 0);
        EXPECT_DOUBLE_EQ(can_ignore_dmg(arrow).Real(), 1);
        EXPECT_DOUBLE_EQ(can_recv_dmg(arrow).Real(), 0);
        EXPECT_DOUBLE_EQ(x_vel(arrow).Real(), 0);
        EXPECT_DOUBLE_EQ(y_vel(arrow).Real(), 0);
        EXPECT_DOUBLE_EQ(facing(arrow).Real(), 1);
        EXPECT_DOUBLE_EQ(image_angle(arrow).Real(), 0);
        y_vel(arrow) = k.fall;
        imageangle(arrow) = 170;
        const double arrowId = id(arrow).Real();
        std::vector<int> streakSteps;
        for (int s = 1; s <= 16; ++s) {
            const size_t streaks = Count(arrowfx);
            h.Step();
            ASSERT_TRUE(Exists(arrowId)) << s;
            EXPECT_DOUBLE_EQ(y(arrow).Real(), 40 + k.fall * s) << s;
            EXPECT_DOUBLE_EQ(x(arrow).Real(), 300);
            EXPECT_DOUBLE_EQ(y_vel(arrow).Real(), k.fall);
            EXPECT_DOUBLE_EQ(image_angle(arrow).Real(), s == 1 ? 170 : 270) << s;
            EXPECT_DOUBLE_EQ(imageangle(arrow).Real(), 270);
            EXPECT_DOUBLE_EQ(step(arrow).Real(), s);
            if (Count(arrowfx) == streaks) continue;
            streakSteps.push_back(s);
            const std::vector<CInstance*> all = Of(arrowfx);
            ASSERT_EQ(all.size(), streaks + 2);
            for (size_t n = streaks; n < all.size(); ++n) {
                EXPECT_DOUBLE_EQ(xstart(all[n]).Real(), 300);
                EXPECT_DOUBLE_EQ(ystart(all[n]).Real(), 40 + k.fall * (s - 1) - 16);
                EXPECT_DOUBLE_EQ(father(all[n]).Real(), arrowId);
                EXPECT_DOUBLE_EQ(image_angle(all[n]).Real(), 270);
            }
        }
        EXPECT_EQ(streakSteps, (std::vector<int>{6, 11, 16}));
        EXPECT_EQ(Played(sndArrow2), 1u);
        instance_destroy(arrow, arrow);
        for (CInstance* streak : Of(arrowfx))
            instance_destroy(streak, streak);
        h.Step();
    }
}

// Not drawn before its first own step, except for its mask in debug mode; afterwards its
// picture through the arrow palettes (row 0 forced), pointing along its flight.
TEST_F(VerazuvaArrows, AnArrowIsDrawnFromItsFirstStepThroughTheArrowPalettes) {
    ASSERT_TRUE(Begin());
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        CInstance* arrow = Shoot(k.object, 300, 100, k.fall);
        const double arrowId = id(arrow).Real();
        RecordDraws();
        ScriptCalls().clear();
        sys_debug(global) = 0;
        if (k.object == oMagArrow)
            vtl_Object_oMagArrow_Draw_0(arrow, arrow);
        else
            vtl_Object_oMagArrow2_Draw_0(arrow, arrow);
        EXPECT_TRUE(SpritesOf(arrowId).empty());
        sys_debug(global) = 1;
        if (k.object == oMagArrow)
            vtl_Object_oMagArrow_Draw_0(arrow, arrow);
        else
            vtl_Object_oMagArrow2_Draw_0(arrow, arrow);
        std::vector<DrawCall> draws = SpritesOf(arrowId);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].args[0], k.mask);
        EXPECT_TRUE(CallsOf("pal_swap_set").empty());
        sys_debug(global) = 0;

        DrawCalls().clear();
        h.Step(2);
        draws = SpritesOf(arrowId);
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[1].args, (std::vector<double>{static_cast<double>(k.sprite), 0, 300,
                                                      100 + 2 * k.fall, 1, 1, 270, kWhite, 1}));
        const std::vector<ScriptCall> swaps = CallsOf("pal_swap_set");
        ASSERT_EQ(swaps.size(), 2u);
        EXPECT_EQ(swaps[0].args,
                  (std::vector<double>{3, static_cast<double>(arrow_palettes), 0, 1}));
        instance_destroy(arrow, arrow);
        h.Step();
    }
}

// At the floor the large arrow bursts (a shake of 10, four puffs flung at 6 a step in 30, 75,
// 150 and 105 degrees from 4 pixels up and left of it, an explosion); the small one only
// clinks. Either leaves a stuck arrow of its picture with the small mask, pointing down and
// holding the floor, and a ricochet where it stopped, and is gone.
TEST_F(VerazuvaArrows, AtASolidAnArrowLeavesAStuckArrowHoldingItAndARicochet) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        StartOver();
        ASSERT_TRUE(Begin());
        CInstance* floor = Of(oSolid).at(0);
        CInstance* arrow = Shoot(k.object, 300, 300, k.fall);
        const double arrowId = id(arrow).Real();
        int steps = 0;
        while (Exists(arrowId) && steps < 40) {
            ScriptCalls().clear();
            SoundsPlayed().clear();
            h.Step();
            ++steps;
        }
        ASSERT_FALSE(Exists(arrowId));
        const std::vector<CInstance*> stuck = Of(oFxProjectile);
        ASSERT_EQ(stuck.size(), 1u);
        const double sx = x(stuck[0]).Real(), sy = y(stuck[0]).Real();
        EXPECT_DOUBLE_EQ(sx, 300);
        EXPECT_GT(sy, 300);
        EXPECT_LT(sy, kFloorTop); // stopped by its mask, ahead of its point
        EXPECT_EQ(sprite_index(stuck[0]).Int(), k.sprite);
        EXPECT_EQ(mask_index(stuck[0]).Int(), sEnemyArrowMask);
        EXPECT_DOUBLE_EQ(imageangle(stuck[0]).Real(), 270);
        EXPECT_DOUBLE_EQ(wall(stuck[0]).Real(), id(floor).Real());
        const std::vector<CInstance*> sparks = Of(oFxRicochet);
        ASSERT_EQ(sparks.size(), 1u);
        EXPECT_DOUBLE_EQ(x(sparks[0]).Real(), sx);
        EXPECT_DOUBLE_EQ(y(sparks[0]).Real(), sy);

        const std::vector<CInstance*> puffs = Of(oFxB);
        if (!k.bursts) {
            EXPECT_TRUE(puffs.empty());
            EXPECT_TRUE(Shakes().empty());
            EXPECT_EQ(Played(sndProjectileWall), 1u);
            EXPECT_EQ(Played(sndExplosion), 0u);
            continue;
        }
        EXPECT_EQ(Shakes(), (std::vector<double>{10}));
        EXPECT_EQ(Played(sndExplosion), 1u);
        EXPECT_EQ(Played(sndProjectileWall), 0u);
        ASSERT_EQ(puffs.size(), 4u);
        const double dirs[] = {30, 75, 150, 105};
        for (size_t n = 0; n < puffs.size(); ++n) {
            EXPECT_DOUBLE_EQ(xstart(puffs[n]).Real(), sx - 4);
            EXPECT_DOUBLE_EQ(ystart(puffs[n]).Real(), sy - 4);
            EXPECT_DOUBLE_EQ(dir(puffs[n]).Real(), dirs[n]);
            EXPECT_DOUBLE_EQ(direction(puffs[n]).Real(), dirs[n]);
            EXPECT_DOUBLE_EQ(speed(puffs[n]).Real(), 6);
        }
    }
}

// More than 8 pixels outside the room an arrow only leaves its ricochet. One that leaves the
// room in the step it would reach a solid leaves one ricochet too, however its move ends (an
// instance already removed meets nothing, so it makes no stuck arrow there).
TEST_F(VerazuvaArrows, OutsideTheRoomAnArrowLeavesOnlyOneRicochet) {
    for (const bool solidBelow : {false, true}) {
        SCOPED_TRACE(solidBelow ? "a solid right below" : "nothing below");
        StartOver();
        if (solidBelow) Solid(0, 520, 40, 1); // below the room, whose bottom is at 480
        ASSERT_TRUE(Begin());
        // Between the floor (400) and the room's bottom: out in its second step, in which its
        // fall would take it into the solid below.
        CInstance* arrow = Shoot(oMagArrow2, 300, 480, 14);
        const double arrowId = id(arrow).Real();
        h.Step();
        ASSERT_TRUE(Exists(arrowId));
        ASSERT_DOUBLE_EQ(y(arrow).Real(), 494);
        h.Step();
        EXPECT_FALSE(Exists(arrowId));
        EXPECT_EQ(Count(oFxRicochet), 1u);
        if (!solidBelow) {
            EXPECT_EQ(Count(oFxProjectile), 0u);
            EXPECT_EQ(Count(oFxB), 0u);
        }
        h.Step();
        EXPECT_EQ(Count(oFxRicochet), 1u);
    }
}

// An arrow that touches the player hurts by its damage and falls on through; a rolling player
// is not hurt.
TEST_F(VerazuvaArrows, AnArrowHurtsThePlayerAndFallsOnThrough) {
    struct Case {
        const Kind* kind;
        double roll;
        double loss;
    };
    const Case cases[] = {
        {&kKinds[0], 0, 9},
        {&kKinds[1], 0, 14},
        {&kKinds[1], 21, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind->name) + " roll " + std::to_string(c.roll));
        StartOver();
        Place(oPlayer, 300, 250); // standing in the air, well above the floor
        ASSERT_TRUE(Begin());
        PlayerReady();
        roll(Player()) = c.roll;
        CInstance* arrow = Shoot(c.kind->object, 300, 100, c.kind->fall);
        const double arrowId = id(arrow).Real();
        const double before = player_hp(global).Real();
        int touchedAt = 0;
        for (int s = 1; s <= 30 && touchedAt == 0; ++s) {
            ScriptCalls().clear();
            h.Step();
            if (!CallsOf("playerHit").empty()) touchedAt = s;
        }
        ASSERT_GT(touchedAt, 0);
        EXPECT_EQ(HitsBy(arrowId), 1u);
        EXPECT_DOUBLE_EQ(before - player_hp(global).Real(), c.loss);
        h.Step();
        ASSERT_TRUE(Exists(arrowId));
        EXPECT_DOUBLE_EQ(y(arrow).Real(), 100 + c.kind->fall * (touchedAt + 1));
    }
}

} // namespace
