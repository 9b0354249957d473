// The player's running and braking over the input and the player's state: on the ground, in
// the air, in water, crouching, rolling, landing, attacking and in a bow pose.
#include "PlayerGame.h"

#include <vector>

using namespace vtl;

namespace {

// Boots a game with a single player and runs it through a table of states and held keys, calling
// the movement code once per row. Each row writes its starting values straight into that instance,
// so the loop must reset whatever an earlier row could leave behind. Speed, facing, the move flag
// and the bow timer are then compared with the row's expectations.
const Var x_vel("x_vel"), y_vel("y_vel"), facing("facing"), move("move"), cat("cat"), roll("roll"),
    land("land"), crouch("crouch"), underwater("underwater"), grounded("grounded"),
    attack("attack"), bow_attack("bow_attack"), useladder("useladder"), usingladder("usingladder");

// Rows fill this by position and leave off the tail, so {0, -1} means at rest, facing left, on the
// ground and otherwise idle. Inserting or reordering a field silently shifts the values in the
// table.
struct State {
    double x_vel = 0, facing = 1, grounded = 1, underwater = 0, crouch = 0, roll = 0, land = 0,
           attack = 0, bow_attack = 0;
};
struct MoveCase {
    const char* what;
    State state;
    std::vector<int32_t> keys;
    double x_vel, move, facing, bow_attack;
};

using PlayerMove = PlayerGame;
constexpr int32_t L = PlayerGame::kLeft, R = PlayerGame::kRight;

// From speed 1 without a direction, one call leaves 0.85 when standing, 0.7 when crouching and
// 0.925 when rolling. Running adds 0.2, capped at 2, so 1.9 becomes 2; in water it adds 0.1 up to
// 1, but a speed of -2 only eases to -1.9.
TEST_F(PlayerMove, RunsBrakesAndTurnsByInputAndState) {
    // State fields: x_vel, facing, grounded, underwater, crouch, roll, land, attack, bow_attack.
    const MoveCase cases[] = {
        {"right from rest", {0, -1}, {R}, 0.2, 1, 1, 0},
        {"left from rest", {0, 1}, {L}, -0.2, 1, -1, 0},
        {"right at full speed", {2, 1}, {R}, 2, 1, 1, 0},
        {"right near full speed", {1.9, 1}, {R}, 2, 1, 1, 0},
        {"right in the air", {0.5, 1, 0}, {R}, 0.7, 1, 1, 0},
        {"right in water", {0, -1, 1, 1}, {R}, 0.1, 1, 1, 0},
        {"right in water near its top speed", {0.95, 1, 1, 1}, {R}, 1, 1, 1, 0},
        {"left in water above its top speed", {-2, -1, 1, 1}, {L}, -1.9, 1, -1, 0},
        {"left and right", {1, 1}, {L, R}, 0.85, 0, 1, 0},
        {"left and right moving left", {-1, -1}, {L, R}, -0.85, 0, -1, 0},
        {"no direction", {1, 1}, {}, 0.85, 0, 1, 0},
        {"crouching, no direction", {1, 1, 1, 0, 1}, {}, 0.7, 0, 1, 0},
        {"crouching, right", {1, -1, 1, 0, 1}, {R}, 0.85, 0, 1, 0},
        {"crouching, left and right", {-1, -1, 1, 0, 1}, {L, R}, -0.7, 0, -1, 0},
        {"rolling, right", {1, -1, 1, 0, 0, 20}, {R}, 0.925, 0, -1, 0},
        {"rolling, no direction", {-1, -1, 1, 0, 0, 20}, {}, -0.925, 0, -1, 0},
        {"hard landing, right", {1, -1, 1, 0, 0, 0, 6}, {R}, 0.85, 0, -1, 0},
        {"attacking, left", {0, 1, 1, 0, 0, 0, 0, 10}, {L}, -0.2, 1, 1, 0},
        {"bow pose on the ground, left", {0, 1, 1, 0, 0, 0, 0, 0, 20}, {L}, -0.2, 1, -1, 0},
        {"bow pose in the air, left", {0, 1, 0, 0, 0, 0, 0, 0, 20}, {L}, -0.2, 1, 1, 20},
    };
    ASSERT_TRUE(BootWithPlayer(320, 200));
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        useladder(player) = 0;
        usingladder(player) = 0;
        cat(player) = 0;
        move(player) = 0;
        y_vel(player) = 0;
        x_vel(player) = c.state.x_vel;
        facing(player) = c.state.facing;
        grounded(player) = c.state.grounded;
        underwater(player) = c.state.underwater;
        crouch(player) = c.state.crouch;
        roll(player) = c.state.roll;
        land(player) = c.state.land;
        attack(player) = c.state.attack;
        bow_attack(player) = c.state.bow_attack;
        Keys(c.keys);
        const Value result = Move();
        // Only the speed needs a tolerance, being a sum of decimal fractions; the other values are
        // whole numbers and compare exactly.
        EXPECT_NEAR(x_vel(player).Real(), c.x_vel, 1e-9);
        EXPECT_EQ(move(player).Real(), c.move);
        EXPECT_EQ(facing(player).Real(), c.facing);
        EXPECT_EQ(bow_attack(player).Real(), c.bow_attack);
        EXPECT_EQ(y_vel(player).Real(), 0);
        EXPECT_EQ(useladder(player).Real(), 0);
        // The return value is checked for the rolling rows alone.
        if (c.state.roll > 0) {
            EXPECT_EQ(result.Real(), 0);
        }
    }
}

} // namespace
