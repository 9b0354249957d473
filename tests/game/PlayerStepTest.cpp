// The player's collision step: enemies that block it, the room's vertical limits and the
// water exit while climbing.
#include "ActorGame.h"

using namespace vtl;

namespace {

// Runs the player's collision step on test actors inside a small room, with several independent
// setups side by side in one boot. Create callbacks give each actor its case's values and record
// it, step callbacks call the physics scripts, and the checks read the actors back after a fixed
// number of steps. Actors are matched to cases by creation order, so placement must follow the
// order of the table.
const Var x("x"), y("y"), x_vel("x_vel"), y_vel("y_vel"), x_meeting("x_meeting"),
    y_meeting("y_meeting"), roll("roll"), cat("cat"), player_collide("player_collide"),
    player_hp("player_hp"), underwater("underwater"), id("id"), parent("parent");

using PlayerStep = ActorGame;

// The limits lie outside the room's 0 to 480: 496 is 16 below the bottom, 488 is 8 below it with
// cat set, and 544 is 64 below it with no health left. At the top, health makes no difference to
// the stop at 16.
TEST_F(PlayerStep, TheRoomHoldsTheLivingPlayerAtItsTopAndBottom) {
    struct Case {
        double y, y_vel, cat, hp, stop;
    };
    // room_height is 480.
    const Case cases[] = {
        {470, 5, 0, 3, 496}, {470, 5, 1, 3, 488}, {470, 5, 0, 0, 544},
        {40, -5, 0, 3, 16},  {40, -5, 1, 3, 8},   {40, -5, 0, 0, 16},
    };
    std::vector<CInstance*> actors;
    int32_t object = AddActor(
        [&](CInstance* self, CInstance*) {
            // The index is read before push_back, so the first actor created takes case 0.
            const Case& c = cases[actors.size()];
            y_vel(self) = c.y_vel;
            cat(self) = c.cat;
            roll(self) = 0;
            actors.push_back(self);
        },
        [&](CInstance* self, CInstance* other) {
            // Health is a global shared by all the actors, so each one must set its own case's
            // value right before its physics runs.
            for (size_t i = 0; i < actors.size(); ++i)
                if (actors[i] == self) player_hp(global) = cases[i].hp;
            Call(vtl_Script_stepPhysicsPlayer, self, other);
        });
    for (size_t i = 0; i < std::size(cases); ++i)
        Place(object, 40 + 80 * static_cast<int32_t>(i), static_cast<int32_t>(cases[i].y));
    ASSERT_TRUE(Boot());
    // The longest way is from 470 to 544 at 5 pixels a step, which takes 15 steps; the remaining
    // ones show that the actor stays at its limit.
    h.Step(25);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(y(actors[i]).Real(), cases[i].stop);
        // Being held at a limit does not count as a vertical collision, and the speed is kept as
        // well.
        EXPECT_DOUBLE_EQ(y_meeting(actors[i]).Real(), 0);
        EXPECT_DOUBLE_EQ(y_vel(actors[i]).Real(), cases[i].y_vel);
    }
}

// Five free steps end at 110. The enemy at 120 covers columns 112 .. 127, so the player stops at
// 104, where its mask ends at 111. The enemy at 110 covers 102 .. 117 and overlaps the player from
// the start, which lets it walk on.
TEST_F(PlayerStep, AStandingEnemyBlocksTheWalkingPlayerTouchingIt) {
    struct Case {
        const char* what;
        double roll, player_collide;
        int32_t enemy_x;
        double x, x_meeting;
    };
    // The player starts at x 100 (mask 92 .. 107) and walks 2 pixels a step for 5 steps.
    const Case cases[] = {
        {"blocking enemy", 0, 1, 120, 104, 1},
        {"rolling player", 1, 1, 120, 110, 0},
        {"enemy that does not block", 0, 0, 120, 110, 0},
        {"enemy already overlapping", 0, 1, 110, 110, 0},
    };
    const int32_t sprite = AddSprite("sEnemyTest", 16, 16, 8, 16);
    std::vector<CInstance*> enemies;
    const int32_t enemy = AddObject(
        "oEnemyTest",
        [&](CInstance* self, CInstance* other) {
            event_inherited(self, other); // the enemy parent's values first, as every enemy does
            // Set after the inherited event so that the parent's create code cannot overwrite the
            // case's value.
            player_collide(self) = cases[enemies.size()].player_collide;
            enemies.push_back(self);
        },
        nullptr, sprite);
    // The parent link makes this object count as an enemy and gives event_inherited something to
    // run, so it has to be in place before the boot.
    game.objects[static_cast<size_t>(enemy)].parent = oEnemy;
    std::vector<CInstance*> actors;
    const int32_t player = AddActor(
        [&](CInstance* self, CInstance*) {
            x_vel(self) = 2;
            roll(self) = cases[actors.size()].roll;
            cat(self) = 0;
            actors.push_back(self);
        },
        [&](CInstance* self, CInstance* other) {
            player_hp(global) = 3;
            Call(vtl_Script_stepPhysicsPlayer, self, other);
            Call(vtl_Script_stepGravity, self, other);
        });
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A separate floor every 80 pixels keeps each pair of player and enemy away from the
        // others.
        const int32_t floor = 100 + 80 * static_cast<int32_t>(i);
        Row(oSolid, 0, 640, floor);
        Place(enemy, cases[i].enemy_x, floor);
        Place(player, 100, floor);
    }
    ASSERT_TRUE(Boot());
    h.Step(5);
    ASSERT_EQ(actors.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_DOUBLE_EQ(x(actors[i]).Real(), cases[i].x);
        EXPECT_DOUBLE_EQ(x_meeting(actors[i]).Real(), cases[i].x_meeting);
    }
}

TEST_F(PlayerStep, ClimbingOutOfTheWaterSplashesWithoutAVerticalMove) {
    // Each actor stands in shallow water whose surface is its lowest row and climbs a
    // one-pixel rise out of it while drifting up too slowly to move vertically. Only the
    // player's step notices that it left the water.
    std::vector<CInstance*> actors;
    int32_t object = AddActor(
        [&](CInstance* self, CInstance*) {
            x_vel(self) = 1;
            y_vel(self) = -0.5;
            underwater(self) = 1;
            roll(self) = 0;
            cat(self) = 0;
            actors.push_back(self);
        },
        [&](CInstance* self, CInstance* other) {
            player_hp(global) = 3;
            // The first actor takes the player's step and the second the general one, in identical
            // surroundings, so any difference between them comes from the script.
            if (self == actors[0]) Call(vtl_Script_stepPhysicsPlayer, self, other);
            else Call(vtl_Script_stepPhysics, self, other);
        });
    for (int32_t floor : {200, 300}) {
        Row(oSolid, 0, 640, floor);
        // Moving from 100 to 101 brings the mask's right edge to column 108, onto this block,
        // which lifts the actor by one pixel. Its lowest row is then just above the water's top
        // row.
        Place(oSolid, 108, floor - 1);
        Place(oWater, 84, floor - 1); // columns 84 .. 99 from the actor's lowest row down
        Place(object, 100, floor);
    }
    ASSERT_TRUE(Boot());
    h.Step();
    ASSERT_EQ(actors.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(x(actors[i]).Real(), 101);
        EXPECT_DOUBLE_EQ(y(actors[i]).Real(), 199 + 100 * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(y_vel(actors[i]).Real(), -0.5);
    }
    EXPECT_DOUBLE_EQ(underwater(actors[0]).Real(), 0);
    // The general step leaves the flag set although this actor has climbed out just the same.
    EXPECT_DOUBLE_EQ(underwater(actors[1]).Real(), 1);
    std::vector<CInstance*> splashes = h.Instances(oFxSplashAlt);
    // Exactly one splash for two actors, tied by its parent to the first, shows that the second
    // made none.
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_DOUBLE_EQ(y(splashes[0]).Real(), 199);
    EXPECT_DOUBLE_EQ(parent(splashes[0]).Real(), id(actors[0]).Real());
}

} // namespace
