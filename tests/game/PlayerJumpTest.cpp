// The player's jump input: ground jump with its grace steps, the drop through a one-way
// platform, the double jump and its leaves, the ladder jump, the swim stroke, what blocks a
// jump, and the shorter rise when the input is let go early.
#include "PlayerGame.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

// Each handle is applied to an instance, as in y_vel(player), to read or set that instance's
// variable.
const Var x("x"), y("y"), y_vel("y_vel"), item("item"), land("land"), roll("roll"),
    roll_control("roll_control"), useladder("useladder"), usingladder("usingladder"),
    underwater("underwater"), grounded("grounded"), jump_buffer("jump_buffer"), jump("jump"),
    djump("djump"), swim("swim"), platform_ignore("platform_ignore");

constexpr int32_t J = PlayerGame::kJump, D = PlayerGame::kDown;

// The defaults describe a player standing still on the ground with nothing in progress, so a case
// sets only the fields it is about.
struct JumpState {
    double grounded = 1, jump_buffer = 0, djump = 0, jump = 0, underwater = 0, swim = 0,
           useladder = 0, usingladder = 0, roll = 0, item = 0, land = 0, y_vel = 0;
};

// The room: solid ground at y 300 and a one-way platform from x 200 to 263 with its top at
// y 200.
class PlayerJump : public PlayerGame {
  protected:
    // Has to run before BootWithPlayer, so that the room's contents and the emptied leaf events
    // are in place when the game starts.
    void SetUp() override {
        PlayerGame::SetUp();
        // The jump leaves are markers of where they were made (their own events draw random
        // numbers and draw through the palette system).
        game.objects[static_cast<size_t>(jump_leaf)].events.clear();
        // Cells are 16 pixels wide: 40 of them make ground from x 0 to 639.
        PlaceAt(oSolid, 0, 300, 40, 1);
        PlaceAt(oPlatform, 200, 200, 4, 1);
    }
    // All cases of a test share one player, so every variable a case may have changed is written
    // again here. Call it after the key step and directly before Jump(), since a game step in
    // between could alter these values.
    void Put(double at_x, double at_y, const JumpState& s) {
        x(player) = at_x;
        y(player) = at_y;
        grounded(player) = s.grounded;
        jump_buffer(player) = s.jump_buffer;
        djump(player) = s.djump;
        jump(player) = s.jump;
        underwater(player) = s.underwater;
        swim(player) = s.swim;
        useladder(player) = s.useladder;
        usingladder(player) = s.usingladder;
        roll(player) = s.roll;
        // The two roll cases lie on either side of this value: at roll 15 a press jumps and clears
        // the roll, at 16 it does nothing and the roll stays.
        roll_control(player) = 15;
        item(player) = s.item;
        land(player) = s.land;
        y_vel(player) = s.y_vel;
        platform_ignore(player) = 0;
        // Cleared last, so that later sound checks see just what Jump() itself plays.
        SoundsPlayed().clear();
    }
    std::vector<std::pair<double, double>> Leaves() {
        std::vector<std::pair<double, double>> at;
        for (CInstance* leaf : h.Instances(jump_leaf))
            at.emplace_back(x(leaf).Real(), y(leaf).Real());
        // Sorted by x, then y, so that comparisons don't depend on the order in which the
        // instances are listed.
        std::sort(at.begin(), at.end());
        return at;
    }
};

TEST_F(PlayerJump, APressJumpsByTheFirstCaseThatApplies) {
    struct Case {
        const char* what;
        JumpState state;
        std::vector<int32_t> keys;
        bool onPlatform;
        // 0 means no room change; with 1, down and jump on the platform give a normal jump instead
        // of the drop.
        double trans_to;
        // Afterwards.
        double y_vel, dy, jump, djump, swim, roll, useladder, platform_ignore;
        std::vector<double> sounds;
        bool leaves;
    };
    const std::vector<double> kJumpSound = {sndJump}, kQuiet = {};
    JumpState ground;
    JumpState ledge;
    ledge.grounded = 0;
    // Not grounded, but with grace steps left: the press must still count as a ground jump, at
    // full speed and without using up the double jump.
    ledge.jump_buffer = 2;
    JumpState air;
    air.grounded = 0;
    JumpState airUsed = air;
    airUsed.djump = 1;
    // A speed other than zero, so that an ignored press shows as 0.4 left unchanged.
    airUsed.y_vel = 0.4;
    JumpState ladder = air;
    ladder.useladder = 1;
    // Starts as used up and is expected to be 0 afterwards: jumping off a ladder gives the double
    // jump back.
    ladder.djump = 1;
    JumpState entering = air;
    entering.usingladder = 12;
    JumpState water = air;
    water.underwater = 1;
    JumpState rollLate = ground, rollEarly = ground, itemUse = ground, landing = ground;
    rollLate.roll = 15;
    rollEarly.roll = 16;
    itemUse.item = 5;
    landing.land = 3;
    // After the keys come onPlatform and trans_to, then the expected values in the order of the
    // struct. Three rising speeds tell the jumps apart: -3.5 from the ground, -2.5 in the air or
    // off a ladder, -1.85 in water.
    const Case cases[] = {
        {"on the ground", ground, {J}, false, 0, -3.5, 0, 1, 0, 0, 0, 0, 0, kJumpSound, false},
        {"just off a ledge", ledge, {J}, false, 0, -3.5, 0, 1, 0, 0, 0, 0, 0, kJumpSound, false},
        {"in the air", air, {J}, false, 0, -2.5, 0, 1, 1, 0, 0, 0, 0, kJumpSound, true},
        {"in the air, double jump used",
         airUsed,
         {J},
         false,
         0,
         0.4,
         0,
         0,
         1,
         0,
         0,
         0,
         0,
         kQuiet,
         false},
        {"on a ladder", ladder, {J}, false, 0, -2.5, 0, 1, 0, 0, 0, 0, 0, kQuiet, false},
        {"stepping onto a ladder",
         entering,
         {J},
         false,
         0,
         -2.5,
         0,
         1,
         0,
         0,
         0,
         0,
         0,
         kQuiet,
         false},
        {"in water", water, {J}, false, 0, -1.85, 0, 0, 0, 1, 0, 0, 0, kQuiet, false},
        {"down on a one-way platform",
         ground,
         {D, J},
         true,
         0,
         0,
         1,
         0,
         0,
         0,
         0,
         0,
         10,
         kQuiet,
         false},
        {"down on solid ground",
         ground,
         {D, J},
         false,
         0,
         -3.5,
         0,
         1,
         0,
         0,
         0,
         0,
         0,
         kJumpSound,
         false},
        {"down on a platform in a room change",
         ground,
         {D, J},
         true,
         1,
         -3.5,
         0,
         1,
         0,
         0,
         0,
         0,
         0,
         kJumpSound,
         false},
        {"late in a roll", rollLate, {J}, false, 0, -3.5, 0, 1, 0, 0, 0, 0, 0, kJumpSound, false},
        {"early in a roll", rollEarly, {J}, false, 0, 0, 0, 0, 0, 0, 16, 0, 0, kQuiet, false},
        {"using an item", itemUse, {J}, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, kQuiet, false},
        {"landing hard", landing, {J}, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, kQuiet, false},
    };
    ASSERT_TRUE(BootWithPlayer(100, 300));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Press(c.keys);
        // At x 216 the mask covers 209 to 222, wholly within the platform's 200 to 263.
        const double at_x = c.onPlatform ? 216 : 100, at_y = c.onPlatform ? 200 : 300;
        Put(at_x, at_y, c.state);
        trans_to(global) = c.trans_to;
        // Leaves of earlier cases may still be in the room, so only the difference counts.
        const size_t leavesBefore = Leaves().size();
        Jump();
        EXPECT_DOUBLE_EQ(y_vel(player).Real(), c.y_vel);
        EXPECT_EQ(y(player).Real(), at_y + c.dy);
        EXPECT_EQ(jump(player).Real(), c.jump);
        EXPECT_EQ(djump(player).Real(), c.djump);
        EXPECT_EQ(swim(player).Real(), c.swim);
        EXPECT_EQ(roll(player).Real(), c.roll);
        EXPECT_EQ(useladder(player).Real(), c.useladder);
        // Holds for every case, including the one that starts with usingladder at 12.
        EXPECT_EQ(usingladder(player).Real(), 0);
        EXPECT_EQ(platform_ignore(player).Real(), c.platform_ignore);
        EXPECT_EQ(SoundsPlayed(), c.sounds);
        const size_t leaves = Leaves().size() - leavesBefore;
        if (c.leaves) {
            // The count is random here; the next test fixes it by queuing the draws.
            EXPECT_GE(leaves, 5u);
            EXPECT_LE(leaves, 8u);
        } else {
            EXPECT_EQ(leaves, 0u);
        }
        // A ground jump must use up the grace steps, 2 of them in the ledge case, or another press
        // could jump from the ground again.
        if (c.y_vel == -3.5) {
            EXPECT_EQ(jump_buffer(player).Real(), 0);
        }
    }
}

TEST_F(PlayerJump, TheDoubleJumpScattersItsLeavesInDrawOrderAndComesOnce) {
    ASSERT_TRUE(BootWithPlayer(100, 300));
    JumpState air;
    air.grounded = 0;
    Press({J});
    Put(100, 150, air);
    // The count (3.5: 8 leaves), then for each leaf: below, above, right, left.
    std::vector<double> draws = {3.5};
    std::vector<std::pair<double, double>> expected;
    for (int leaf = 0; leaf < 8; ++leaf) {
        // The four draws follow different formulas, so a changed draw order moves the leaves. Leaf
        // 2 draws 2, 4, 7 and 1 and lands at (100 + 7 - 1, 150 + 2 - 4) = (106, 148). As x grows
        // by 3 per leaf, the list is already in the order Leaves() returns.
        const double below = leaf, above = 2 * leaf, right = 3 * leaf + 1, left = 1;
        draws.insert(draws.end(), {below, above, right, left});
        expected.emplace_back(100 + right - left, 150 + below - above);
    }
    // Queued after the key steps, so that none of their draws can take a value meant for the
    // leaves.
    h.QueueRandom(draws);
    Jump();
    EXPECT_EQ(Leaves(), expected);

    // The third press in the air does nothing.
    Press({J});
    SoundsPlayed().clear();
    // Nothing here sets djump again, so the refusal rests on what the first Jump() left. The -1
    // differs from the -2.5 of a double jump, which would show.
    y_vel(player) = -1;
    Jump();
    EXPECT_EQ(y_vel(player).Real(), -1);
    EXPECT_TRUE(SoundsPlayed().empty());
    EXPECT_EQ(Leaves().size(), 8u);
}

TEST_F(PlayerJump, LettingGoEarlyHalvesARisingJumpOrStrokeOnce) {
    struct Case {
        const char* what;
        double grounded, y_vel, jump, underwater, swim;
        double y_vel_after, jump_after, swim_after;
    };
    // Halving clears the flag it acted on, so a second release changes nothing: -3 becomes -1.5
    // and jump 0, and the next case stays at -1.5. With both flags set in water just the jump is
    // cut, from -2 to -1, and swim stays 1.
    const Case cases[] = {
        {"rising jump", 0, -3, 1, 0, 0, -1.5, 0, 0},
        {"rising, already cut short", 0, -1.5, 0, 0, 0, -1.5, 0, 0},
        {"falling", 0, 1, 1, 0, 0, 1, 1, 0},
        {"on the ground", 1, -3, 1, 0, 0, -3, 1, 0},
        {"rising stroke", 0, -1.85, 0, 1, 1, -0.925, 0, 0},
        {"sinking stroke", 0, 0.5, 0, 1, 1, 0.5, 0, 1},
        {"rising jump in water", 0, -2, 1, 1, 1, -1, 0, 1},
    };
    ASSERT_TRUE(BootWithPlayer(100, 300));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Down for one step and up in the next, so that Jump() runs in the very step of the
        // release.
        Keys({J});
        Keys({});
        JumpState s;
        s.grounded = c.grounded;
        s.y_vel = c.y_vel;
        s.jump = c.jump;
        s.underwater = c.underwater;
        s.swim = c.swim;
        Put(100, 150, s);
        Jump();
        EXPECT_DOUBLE_EQ(y_vel(player).Real(), c.y_vel_after);
        EXPECT_EQ(jump(player).Real(), c.jump_after);
        EXPECT_EQ(swim(player).Real(), c.swim_after);
        EXPECT_TRUE(SoundsPlayed().empty());
    }
}

} // namespace
