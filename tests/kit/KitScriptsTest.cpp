// The game's first scripts through the harness: movement helpers, screen shake and tests,
// and equipment, each run by a probe object in a test room of the game's own data.
#include "KitGameFixture.h"
#include "game/PlayerFrameEvents.h"

#include <algorithm>

using namespace vtl;

namespace {

// A Var is a name that is read or written through what it is applied to: an instance, an object
// index such as `oPlayer`, or `global`. These live at file scope and outlast each test's game, so
// every game load binds them again.
const Var x("x"), y("y"), facing("facing"), x_vel("x_vel"), y_vel("y_vel"), x_previous("x_previous"),
    y_previous("y_previous"), speed_accl("speed_accl"), speed_decl("speed_decl"),
    speed_run("speed_run"), speed_jump("speed_jump"), speed_slope("speed_slope"),
    speed_water_run("speed_water_run"), speed_water_jump("speed_water_jump"),
    platform_ignore("platform_ignore"), grounded("grounded"), y_bounce("y_bounce");
const Var sys_screen_shake("sys_screen_shake"), sys_screen_shake_x("sys_screen_shake_x"),
    sys_screen_shake_y("sys_screen_shake_y"), screenshake_settings("screenshake_settings");
const Var sys_equip("sys_equip"), curse("curse"), view_xview("view_xview");

using KitScripts = KitGame;

TEST_F(KitScripts, ApproachMovesTowardTheTargetWithoutPassingIt) {
    struct Case {
        double value, target, amount, expected;
    };
    // The third case would reach 5.4 by adding the whole amount, so 5 shows the clamp. The fifth
    // starts 1e-11 above the target, far more than EXPECT_DOUBLE_EQ tolerates, so the script must
    // land on 5 itself. In the last a negative amount moves away from the target: 0 + -1 gives -1,
    // with no clamp to 10.
    const Case cases[] = {
        {3, 5, 0.5, 3.5}, {5, 3, 0.5, 4.5}, {4.9, 5, 0.5, 5}, {5, 5, 1, 5},
        {5.00000000001, 5, 1, 5}, {0, 10, -1, -1},
    };
    std::vector<double> got;
    // The calls run in the create event, so Boot alone fills `got` and no Step is needed.
    AddObject("oProbe", [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases)
            got.push_back(Call(vtl_Script_approach, self, other, c.value, c.target, c.amount).Real());
    });
    // The last index is the probe's only until Boot, which appends the fixture's defaults object
    // to the same list.
    Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
    ASSERT_TRUE(Boot());
    // Without this check a probe that never ran would leave the loop below empty and the test
    // would pass.
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_DOUBLE_EQ(got[i], cases[i].expected) << "case " << i;
}

TEST_F(KitScripts, InitPhysicsGivesTheActorDefaultsAndSetMotionTheVelocities) {
    // Kept so that the instance's variables can be read after Boot; the harness still holds the
    // game then.
    CInstance* actor = nullptr;
    Value down_x, down_y;
    int32_t probe = AddObject("oProbe", [&](CInstance* self, CInstance* other) {
        actor = self;
        Call(vtl_Script_initPhysics, self, other);
        Call(vtl_Script_setMotion, self, other, 0, 2);
        // Both velocities are copied out here because the next setMotion call overwrites them on
        // the same instance.
        down_x = x_vel(self);
        down_y = y_vel(self);
        Call(vtl_Script_setMotion, self, other, 90, 2);
    });
    Place(probe, 100, 200);
    ASSERT_TRUE(Boot());
    ASSERT_NE(actor, nullptr);
    EXPECT_DOUBLE_EQ(x_previous(actor).Real(), 100);
    EXPECT_DOUBLE_EQ(y_previous(actor).Real(), 200);
    EXPECT_DOUBLE_EQ(facing(actor).Real(), 1);
    EXPECT_DOUBLE_EQ(speed_accl(actor).Real(), 0.2);
    EXPECT_DOUBLE_EQ(speed_decl(actor).Real(), 0.15);
    EXPECT_DOUBLE_EQ(speed_run(actor).Real(), 2);
    EXPECT_DOUBLE_EQ(speed_jump(actor).Real(), 3);
    EXPECT_DOUBLE_EQ(speed_slope(actor).Real(), 0.65);
    EXPECT_DOUBLE_EQ(speed_water_run(actor).Real(), 1);
    EXPECT_DOUBLE_EQ(speed_water_jump(actor).Real(), 1.85);
    EXPECT_DOUBLE_EQ(grounded(actor).Real(), 0);
    EXPECT_DOUBLE_EQ(y_bounce(actor).Real(), 0);
    EXPECT_DOUBLE_EQ(platform_ignore(actor).Real(), 0);
    // Direction 0 is straight down; at 90 the cosine falls below 0.00001 and becomes 0.
    EXPECT_DOUBLE_EQ(down_x.Real(), 0);
    EXPECT_DOUBLE_EQ(down_y.Real(), 2);
    EXPECT_DOUBLE_EQ(x_vel(actor).Real(), 2);
    // The comparison with 0 allows no rounding residue: 2 * cos(90 degrees) in doubles is about
    // 1.2e-16, which would fail without the script's cut to 0.
    EXPECT_DOUBLE_EQ(y_vel(actor).Real(), 0);
}

TEST_F(KitScripts, IsUnderwaterTestsTheMaskAgainstWater) {
    std::vector<double> got;
    int32_t probe = AddObject(
        "oProbe", nullptr,
        [&](CInstance* self, CInstance* other) { got.push_back(Call(vtl_Script_isUnderwater, self, other).Real()); },
        AddSprite("sKitProbe", 16, 32, 8, 32));
    Place(probe, 100, 100);  // its mask covers 92..107 x 68..99
    Place(probe, 300, 300);
    // Overlaps the first probe in 95..107 x 90..99 and lies far from the second.
    Place(oWater, 95, 90);   // covers 95..110 x 90..105
    ASSERT_TRUE(Boot());
    h.Step();
    ASSERT_EQ(got.size(), 2u);
    // Each probe pushes one answer in the same step, and the sum holds whichever of them runs
    // first.
    EXPECT_EQ(got[0] + got[1], 1.0); // exactly one of the two probes is in the water
}

TEST_F(KitScripts, ShakeScreenKeepsTheStrongerShake) {
    std::vector<std::vector<double>> seen;
    // Each row holds the shake, then its x and y amplitudes, in the order the expectations below
    // list them.
    auto snapshot = [&] {
        seen.push_back({sys_screen_shake(global).Real(), sys_screen_shake_x(global).Real(),
                        sys_screen_shake_y(global).Real()});
    };
    AddObject("oProbe", [&](CInstance* self, CInstance* other) {
        sys_screen_shake(global) = 0;
        sys_screen_shake_x(global) = 0;
        sys_screen_shake_y(global) = 0;
        screenshake_settings(global) = 0;
        Call(vtl_Script_shakeScreen, self, other, 10);
        Call(vtl_Script_shakeScreenVert, self, other, 10);
        snapshot(); // setting off: nothing
        screenshake_settings(global) = 1;
        Call(vtl_Script_shakeScreen, self, other, 20);
        Call(vtl_Script_shakeScreen, self, other, 10);
        snapshot(); // the weaker shake does not cut the stronger short
        // Only the vertical amplitude rises to 30; the shake and the horizontal amplitude stay at
        // 20.
        Call(vtl_Script_shakeScreenVert, self, other, 30);
        snapshot();
        // Lowered by hand to stand for a shake that has nearly run out. The next call's 5 beats
        // this 4 and replaces both amplitudes, although they are still 20 and 30: strength is
        // judged by the remaining shake, not by the amplitudes.
        sys_screen_shake(global) = 4;
        Call(vtl_Script_shakeScreen, self, other, 5);
        snapshot(); // a new shake sets the vertical amplitude back
    });
    Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
    ASSERT_TRUE(Boot());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(seen[1], (std::vector<double>{20, 20, 20}));
    EXPECT_EQ(seen[2], (std::vector<double>{20, 20, 30}));
    EXPECT_EQ(seen[3], (std::vector<double>{5, 5, 5}));
}

TEST_F(KitScripts, IsOffScreenCountsTheViewEdgeAsOnScreen) {
    // The probe's sprite is 16 wide with its origin at x 8: bbox_right = x + 7.
    std::vector<double> got;
    int32_t probe = AddObject(
        "oProbe", nullptr,
        [&](CInstance* self, CInstance* other) { got.push_back(Call(vtl_Script_isOffScreen, self, other).Real()); },
        AddSprite("sKitProbe", 16, 32, 8, 32));
    Place(probe, -7, 100); // bbox_right 0 = view_xview: on screen
    Place(probe, -8, 100); // one pixel further left: off screen
    Place(probe, 160, 120);
    ASSERT_TRUE(Boot());
    h.Step();
    ASSERT_EQ(got.size(), 3u);
    // Sorting makes the result independent of the order in which the three probes step.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<double>{0, 0, 1}));
}

TEST_F(KitScripts, IsEquippedAnswersFalseWhileThePlayerIsCursed) {
    constexpr double kItem = 17;
    std::vector<double> got;
    // The probe's creation gives the form flag the player's creation reads, as the
    // controller's start-up does.
    const auto form = [](CInstance*, CInstance*) { event[118] = 0; };
    int32_t probe = AddObject("oProbe", form, [&](CInstance* self, CInstance* other) {
        // Every slot is emptied first, so `kItem` can be found only in slot 3 and `kItem + 1` in
        // none.
        for (int slot = 0; slot < 5; ++slot)
            sys_equip(global)[slot] = -1;
        sys_equip(global)[3] = kItem;
        curse(oPlayer) = 0;
        got.push_back(Call(vtl_Script_isEquipped, self, other, kItem).Real());
        got.push_back(Call(vtl_Script_isEquipped, self, other, kItem + 1).Real());
        curse(oPlayer) = 30; // every player
        got.push_back(Call(vtl_Script_isEquipped, self, other, kItem).Real());
        // Still cursed, yet the override variant finds the item: the curse blocks only the plain
        // check.
        got.push_back(Call(vtl_Script_isEquippedOverride, self, other, kItem).Real());
        curse(oPlayer) = 0;
    });
    // The probe goes before the player because creation events run in placement order, and the
    // player's reads the flag that the probe's sets.
    Place(probe, 0, 0);
    Place(oPlayer, 50, 50);
    // This changes the manifest, so it has to come before Boot hands `game` to the harness.
    LeaveOutPlayerFrame(game); // the player only stands there
    ASSERT_TRUE(Boot());
    h.Step();
    EXPECT_EQ(got, (std::vector<double>{1, 0, 0, 1}));
}

// With no player in the room there is no curse to read, and the script must still find item 4 in
// slot 0 and answer 1.
TEST_F(KitScripts, IsEquippedWithoutAPlayerAnswersFromTheSlots) {
    std::vector<double> got;
    AddObject("oProbe", [&](CInstance* self, CInstance* other) {
        sys_equip(global)[0] = 4;
        got.push_back(Call(vtl_Script_isEquipped, self, other, 4).Real());
    });
    Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
    ASSERT_TRUE(Boot());
    EXPECT_EQ(got, (std::vector<double>{1}));
}

} // namespace
