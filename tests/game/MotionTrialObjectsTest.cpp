// The objects that try out motion models: the swinging block (its undamped swing, standing on
// it, the carry offsets), the pendulum pair (its set-up, where the bob comes to rest, the debug
// push, a second bob) and the ball to kick (the kick, bounces off walls and ground, the
// squash, the trail, the palette by lighting, leaving the room, never dying, its draw).
#include "BuiltinRecorder.h"
#include "DrawRecorder.h"
#include "HazardGame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// The `swing` handle reads and writes the instance variable called "angle", so a search for that
// name in the tests leads here.
const Var point_x("point_x"), point_y("point_y"), radius("radius"), angle_speed("angle_speed"),
    move_x("move_x"), move_y("move_y"), collide("collide"), swing("angle");
const Var o("o"), g("g"), fr("fr"), m("m"), l("l"), grav("grav"), fric("fric"), mass("mass"),
    speed("speed");
const Var my_shader("my_shader"), current_pal("current_pal"), speed_gravity("speed_gravity"),
    step2("step2"), myson("myson"), y_meeting("y_meeting"), can_die("can_die"),
    shake_max("shake_max"), mytarget("mytarget"), sprite("sprite"), frame("frame"),
    depthh("depthh"), clr("clr");

// 77 is the character code of capital M, which is also the key code the keyboard reports for that
// key.
constexpr int32_t vk_m = 77;
// The swing's arm hangs straight down at angle 0: the kit's own sin and cos of angle + this.
constexpr double kQuarterTurn = 1.5707963267949;

// Shared fixture for the block, the pendulum and the ball. SetUp leaves the game unstarted: a test
// first places what the room should hold, then calls Start, then makes the trial object. Tests
// that loop over cases call Restart at the top of each case.
class MotionTrials : public HazardGame {
  protected:
    // The base set-up has to run first, because the object table edited at the end belongs to the
    // game it prepares. Restart also calls this in the middle of a test, so the recorded script
    // calls are emptied here to keep one case's tweens out of the next.
    void SetUp() override {
        HazardGame::SetUp();
        WatchScript("createTween", vtl_Script_createTween);
        ScriptCalls().clear();
        // The lighting controller only carries the palette row a test gives it.
        game.objects[static_cast<size_t>(oLightingController)].events.clear();
    }
    // Gives a fresh game within one test. The room and the enemy and player lists are emptied
    // before SetUp fills them again, so anything a case places or adds beforehand is lost: Place,
    // Wall, Floor and AddAttackBox belong after this call and before Start.
    void Restart() {
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
    }
    // True while the game still runs and neither its main text nor its debug text contains
    // "ERROR". It looks at the state at the time of the call, so tests ask it after their last
    // step.
    bool Clean() const {
        return h.Running() && h.MainText().find("ERROR") == std::string::npos &&
               h.DebugText().find("ERROR") == std::string::npos;
    }
    // Throws when the room holds no instance at all, so it is usable only after a successful
    // Start.
    CInstance* Maker() const { return h.Instances().at(0); }
};

// ---- The swinging block -------------------------------------------------------------------

TEST_F(MotionTrials, TheBlockSwingsBetweenPlusAndMinusOneRadianEvery134StepsForever) {
    // The block is made with its pivot at the given point, not its hanging position: x and y move
    // onto the arc in the first step, 20 pixels from the pivot. Angle 1 with no angular speed
    // means it is released from rest at its widest, which makes 1 radian the amplitude checked at
    // the end.
    ASSERT_TRUE(Start());
    CInstance* block = Make(oSwingingPlatform, 200, 100);
    ASSERT_NE(block, nullptr);
    EXPECT_DOUBLE_EQ(point_x(block).Real(), 200);
    EXPECT_DOUBLE_EQ(point_y(block).Real(), 100);
    EXPECT_DOUBLE_EQ(radius(block).Real(), 20);
    EXPECT_DOUBLE_EQ(swing(block).Real(), 1);
    EXPECT_DOUBLE_EQ(angle_speed(block).Real(), 0);
    EXPECT_EQ(mask_index(block).Int(), sprite101);

    h.Step();
    // Out at 1 radian toward smaller x: x = 200 - 20 sin 1, y = 100 + 20 cos 1.
    EXPECT_NEAR(x(block).Real(), 200 - 20 * std::sin(1.0), 1e-3);
    EXPECT_NEAR(y(block).Real(), 100 + 20 * std::cos(1.0), 1e-3);

    // Entry 0 is the angle after step 1, so an index into this list is one less than the step
    // number.
    std::vector<double> angles = {swing(block).Real()};
    for (int n = 2; n <= 10200; ++n) {
        h.Step();
        angles.push_back(swing(block).Real());
    }
    // A peak is at least as high as the angle before it and strictly higher than the one after, so
    // two equal angles at the top count once, at the later one. The first and last entries lack a
    // neighbour and are not considered.
    std::vector<int> peaks;
    for (size_t n = 1; n + 1 < angles.size(); ++n)
        if (angles[n] >= angles[n - 1] && angles[n] > angles[n + 1]) peaks.push_back(int(n));
    // 10200 steps hold 76 full swings of 134. The bound also makes sure the loop below has gaps to
    // compare and that a second-to-last peak exists.
    ASSERT_GT(peaks.size(), 70u);
    for (size_t i = 1; i < peaks.size(); ++i)
        ASSERT_EQ(peaks[i] - peaks[i - 1], 134) << "swing " << i;
    // The last swing, past step 10 000, as wide as the first.
    const auto last = angles.begin() + peaks[peaks.size() - 2];
    // The second-to-last peak is used because a whole swing must follow it: the loop above proved
    // the next peak lies exactly 134 entries on, so the range ends inside the list. It takes in
    // the peak and the trough, hence both extremes.
    const auto [low, high] = std::minmax_element(last, last + 134);
    EXPECT_NEAR(*high, 1, 1e-3);
    EXPECT_NEAR(*low, -1, 1e-3);
    EXPECT_GT(peaks[peaks.size() - 2], 10000);
    EXPECT_TRUE(Clean());
}

// In the rows on top the player's lowest mask row is 119, touching the block's top at 120 without
// overlapping it; at y 130 that row is 129, already inside. In the blocked row the player's right
// edge is 216 + 6 = 222, and a carry of 3 would put it at 225, into the solid that begins at 224.
TEST_F(MotionTrials, StandingOnTheBlockGroundsThePlayerAndOnlyTheCarryOffsetsMoveIt) {
    // The block held still at the bottom of its swing: at (200, 120), its box 200 .. 231 and
    // 120 .. 151. The player's mask covers x - 7 .. x + 6 and y - 29 .. y - 1.
    struct Case {
        const char* what;
        double px, py, move_x, move_y;
        bool blocker; // a solid block at (224, 96), just right of the player on top
        double grounded, px_after, py_after;
    };
    const Case cases[] = {
        {"on top", 216, 120, 0, 0, false, 1, 216, 120},
        {"on top, carried across", 216, 120, 3, 0, false, 1, 219, 120},
        {"on top, carried down", 216, 120, 0, 2, false, 1, 216, 122},
        {"on top, the carry blocked", 216, 120, 3, 0, true, 0, 216, 120},
        {"inside the block", 216, 130, 0, 0, false, 0, 216, 130},
        {"beside it", 150, 140, 0, 0, false, 0, 150, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        // The player starts far from the block, so the step that settles the block cannot touch
        // it. Its real position is written after that step.
        Place(oPlayer, 20, 20);
        if (c.blocker) Place(oSolid, 224, 96);
        ASSERT_TRUE(Start());
        CInstance* block = Make(oSwingingPlatform, 200, 100);
        ASSERT_NE(block, nullptr);
        // Angle 0 with no angular speed is the rest position, so the block stays at 200, 100 + 20
        // = 120 instead of swinging away between the two steps.
        swing(block) = 0;
        h.Step();
        ASSERT_DOUBLE_EQ(x(block).Real(), 200);
        ASSERT_DOUBLE_EQ(y(block).Real(), 120);
        // The offsets are set after the settling step so that they act in just one step, and the
        // expected positions shift by them once.
        move_x(block) = c.move_x;
        move_y(block) = c.move_y;
        CInstance* player = Of(oPlayer).at(0);
        x(player) = c.px;
        y(player) = c.py;
        // Cleared so that a 1 after the step must come from that step.
        grounded(player) = 0;
        h.Step();
        EXPECT_DOUBLE_EQ(grounded(player).Real(), c.grounded);
        EXPECT_DOUBLE_EQ(x(player).Real(), c.px_after);
        EXPECT_DOUBLE_EQ(y(player).Real(), c.py_after);
        // This holds in the blocked row as well: the block goes on to x 203 while the player stays
        // at 216 and loses its footing.
        EXPECT_DOUBLE_EQ(x(block).Real(), 200 + c.move_x) << "the block takes the offsets too";
        EXPECT_DOUBLE_EQ(y(block).Real(), 120 + c.move_y);
        // The block's `collide` is checked in the rows where the player stands on top, and should
        // be 1 just where the solid stops the carry. The rows inside and beside the block make no
        // claim about it.
        if (c.grounded == 1 || c.blocker) {
            EXPECT_DOUBLE_EQ(collide(block).Real(), c.blocker);
        }
    }
}

// Set down on top of the block before each step, the player is grounded in every step while
// the block swings on under it; nothing moves the player.
TEST_F(MotionTrials, APlayerOnTheSwingingBlockIsGroundedEveryStepAndNeverCarried) {
    Place(oPlayer, 20, 20);
    ASSERT_TRUE(Start());
    CInstance* block = Make(oSwingingPlatform, 200, 100);
    ASSERT_NE(block, nullptr);
    CInstance* player = Of(oPlayer).at(0);
    // 140 steps cover more than one full swing of 134, so the player is tried at each phase, with
    // the block rising as well as sinking.
    for (int n = 1; n <= 140; ++n) {
        // Where the block's next step puts it, reckoned as it reckons.
        const Value a = swing(block) + kQuarterTurn;
        // The kit's own sin, cos and Value arithmetic are used instead of std:: so that rounding
        // matches the block's. The player is set exactly on the block's top, and a small
        // difference in y could leave it above or inside.
        const double next_x = (point_x(block) + radius(block) * vtl::cos(a)).Real();
        const double next_y = (point_y(block) + radius(block) * vtl::sin(a)).Real();
        // 16 is half of the block's 32 pixel width, which keeps the player's 14 pixel mask well
        // within both edges.
        x(player) = next_x + 16;
        y(player) = next_y;
        grounded(player) = 0;
        h.Step();
        ASSERT_DOUBLE_EQ(grounded(player).Real(), 1) << "step " << n;
        ASSERT_FLOAT_EQ(static_cast<float>(x(player).Real()), static_cast<float>(next_x + 16));
        ASSERT_FLOAT_EQ(static_cast<float>(x(block).Real()), static_cast<float>(next_x));
    }
}

// The first step, before recording starts, takes the block from its pivot onto the arc. Draws are
// then filtered by the drawing instance, so sprites of other objects do not disturb the count of
// two.
TEST_F(MotionTrials, TheBlockDrawsItsSpriteTurnedWithTheSwingAndItsMaskInBlue) {
    ASSERT_TRUE(Start());
    CInstance* block = Make(oSwingingPlatform, 200, 100);
    ASSERT_NE(block, nullptr);
    h.Step();
    RecordDraws();
    h.Step();
    std::vector<DrawCall> own;
    for (const DrawCall& call : DrawCalls())
        if (call.kind == DrawCall::Kind::Sprite && call.self == id(block).Real())
            own.push_back(call);
    ASSERT_EQ(own.size(), 2u);
    // The game turns sprites in degrees, counter-clockwise, while the swing is in radians with the
    // opposite sign: an angle of 1 should be drawn at about -57.3.
    const double turn = -swing(block).Real() * 180 / 3.14159265358979;
    for (const DrawCall& call : own) {
        EXPECT_EQ(call.args[0], sprite101) << "the mask is the sprite";
        EXPECT_EQ(call.args[1], 0);
        EXPECT_FLOAT_EQ(static_cast<float>(call.args[2]), static_cast<float>(x(block).Real()));
        EXPECT_NEAR(call.args[6], turn, 1e-9);
    }
    // Colours are stored with blue in the high byte: 16777215 is white, leaving the sprite
    // untinted, and 255 * 65536 is pure blue for the mask drawn over it.
    EXPECT_EQ(own[0].args[7], 16777215);
    EXPECT_EQ(own[1].args[7], 255 * 65536);
}

// ---- The pendulum --------------------------------------------------------------------------

TEST_F(MotionTrials, TheAnchorSetsTheConstantsAndHangsOneBobOnItself) {
    // The anchor writes the constants to globals and its bob carries gravity and friction of the
    // same values. The bob's own mass of 0.2 is separate from the global mass of 1, and its chain
    // length is 0, so its resting place is at the anchor.
    ASSERT_TRUE(Start());
    CInstance* anchor = Make(oPendulumBoss, 100, 100);
    ASSERT_NE(anchor, nullptr);
    EXPECT_DOUBLE_EQ(mass(global).Real(), 1);
    EXPECT_DOUBLE_EQ(grav(global).Real(), 0.5);
    EXPECT_DOUBLE_EQ(fric(global).Real(), 0.02);
    ASSERT_EQ(Count(oPendulum), 1u);
    CInstance* bob = Of(oPendulum).at(0);
    EXPECT_DOUBLE_EQ(o(bob).Real(), id(anchor).Real());
    EXPECT_DOUBLE_EQ(l(bob).Real(), 0);
    EXPECT_DOUBLE_EQ(g(bob).Real(), 0.5);
    EXPECT_DOUBLE_EQ(fr(bob).Real(), 0.02);
    EXPECT_DOUBLE_EQ(m(bob).Real(), 0.2);
}

// Each step the chain puts the bob back on the anchor and the motion carries it down again:
// it settles 2.25 / 1.1 pixels below the anchor, where it is drawn, on the end of its chain.
TEST_F(MotionTrials, ABobOnItsAnchorRestsAbout2Point05PixelsBelowIt) {
    ASSERT_TRUE(Start());
    ASSERT_NE(Make(oPendulumBoss, 100, 100), nullptr);
    CInstance* bob = Of(oPendulum).at(0);
    // 40 steps let the bob settle. Watching draw_line starts only afterwards, so the single step
    // that follows accounts for the one line expected.
    h.Step(40);
    WatchBuiltins({"draw_line"});
    h.Step();
    EXPECT_NEAR(y(bob).Real() - 100, 2.25 / 1.1, 1e-4);
    EXPECT_NEAR(x(bob).Real(), 100, 1e-9);
    const std::vector<BuiltinCall> lines = CallsTo("draw_line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].args[0], 100);
    EXPECT_EQ(lines[0].args[1], 100);
    EXPECT_FLOAT_EQ(static_cast<float>(lines[0].args[3]), static_cast<float>(y(bob).Real()));
    EXPECT_TRUE(Clean());
}

// The player stands level with the anchor in each row, so only the side changes: x 40 is to the
// left, a direction of 180 degrees, and x 200 is to the right, a direction of 0. With 0 the push
// has no strength even though key and debug mode are both on. Only x is compared, since the bob
// sinks in y without any push.
TEST_F(MotionTrials, TheDebugPushNeedsTheKeyAndDebugModeAndAnAngle) {
    struct Case {
        const char* what;
        bool key;
        double debug, player_x, player_y;
        bool pushed;
    };
    const Case cases[] = {
        {"M held in debug mode", true, 1, 40, 100, true},
        {"M held, debug mode off", true, 0, 40, 100, false},
        {"debug mode without M", false, 1, 40, 100, false},
        {"player straight to the right: no strength", true, 1, 200, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Place(oPlayer, static_cast<int32_t>(c.player_x), static_cast<int32_t>(c.player_y));
        ASSERT_TRUE(Start());
        ASSERT_NE(Make(oPendulumBoss, 100, 100), nullptr);
        CInstance* bob = Of(oPendulum).at(0);
        sys_debug(global) = c.debug;
        if (c.key) h.KeyDown(vk_m);
        h.Step();
        if (c.pushed)
            EXPECT_LT(x(bob).Real(), 99) << "pushed toward the player";
        else
            EXPECT_NEAR(x(bob).Real(), 100, 1e-6);
        EXPECT_TRUE(Clean());
    }
}

// A bob gets its pendulum values from the anchor that makes it, so one made directly has none, and
// `m` is not even a number. It must then neither move nor draw: 30 steps yield 30 chain lines, one
// per step from the anchor's bob.
TEST_F(MotionTrials, ASecondBobHangsOnNothingAndStaysStill) {
    ASSERT_TRUE(Start());
    ASSERT_NE(Make(oPendulumBoss, 100, 100), nullptr);
    CInstance* second = Make(oPendulum, 300, 50);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(m(second).Get().IsReal()) << "no pendulum values";
    WatchBuiltins({"draw_line"});
    h.Step(30);
    EXPECT_DOUBLE_EQ(x(second).Real(), 300);
    EXPECT_DOUBLE_EQ(y(second).Real(), 50);
    EXPECT_DOUBLE_EQ(speed(second).Real(), 0);
    EXPECT_EQ(CallsTo("draw_line").size(), 30u) << "only the first bob's chain";
    EXPECT_TRUE(Clean());
}

// ---- The ball ------------------------------------------------------------------------------

class Soccerball : public MotionTrials {
  protected:
    // The ball made now at (at_x, at_y) with the velocities given.
    CInstance* Ball(double at_x, double at_y, double xv = 0, double yv = 0) {
        // The velocities are written after creation, so they replace whatever the ball's creation
        // set. Null is passed on when the ball could not be made, and the callers assert on it.
        CInstance* ball = Make(otestSoccerball, at_x, at_y);
        if (ball) {
            x_vel(ball) = xv;
            y_vel(ball) = yv;
        }
        return ball;
    }
};

TEST_F(Soccerball, ItStartsAsAHarmlessEnemyThatHitsCannotWearDown) {
    ASSERT_TRUE(Start());
    CInstance* ball = Ball(300, 100);
    ASSERT_NE(ball, nullptr);
    EXPECT_DOUBLE_EQ(my_shader(ball).Real(), 3);
    EXPECT_DOUBLE_EQ(current_pal(ball).Real(), 0);
    EXPECT_DOUBLE_EQ(knockback_x(ball).Real(), 3);
    EXPECT_DOUBLE_EQ(knockback_y(ball).Real(), 3);
    EXPECT_EQ(sprite_index(ball).Int(), sAssassinBomb);
    EXPECT_DOUBLE_EQ(xscale(ball).Real(), 1);
    EXPECT_DOUBLE_EQ(yscale(ball).Real(), 1);
    // A hit takes off 1 point, as the strike test shows, so this amount cannot run out in play.
    EXPECT_DOUBLE_EQ(hp(ball).Real(), 9999999);
    EXPECT_DOUBLE_EQ(speed_gravity(ball).Real(), 0.4);
    EXPECT_DOUBLE_EQ(shake_max(ball).Real(), 0);
    EXPECT_DOUBLE_EQ(dmg(ball).Real(), 0);
    EXPECT_DOUBLE_EQ(step2(ball).Real(), 0);
    EXPECT_DOUBLE_EQ(can_die(ball).Real(), 1) << "the parent's";
}

TEST_F(Soccerball, AStrikeKicksItUpAndTheWayTheStrikerFaces) {
    for (double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        Restart();
        const int32_t box = AddAttackBox();
        ASSERT_TRUE(Start());
        CInstance* ball = Ball(300, 100);
        ASSERT_NE(ball, nullptr);
        CInstance* strike = Make(box, 300, 108);
        ASSERT_NE(strike, nullptr);
        facing(strike) = side;
        h.Step();
        EXPECT_DOUBLE_EQ(x_vel(ball).Real(), 3 * side);
        EXPECT_DOUBLE_EQ(y_vel(ball).Real(), -3);
        EXPECT_DOUBLE_EQ(hp(ball).Real(), 9999999 - 1);
        // The strike is removed before the ball flies on, so the next three steps show free motion
        // and not another hit.
        instance_destroy(strike, strike);
        const double was = x(ball).Real();
        h.Step(3);
        EXPECT_EQ(x(ball).Real() > was, side > 0) << "off it goes";
        EXPECT_TRUE(Clean());
    }
}

// Each component becomes (draw - speed) / 1.1. For the wall on the right that is (0.25 - 2) / 1.1,
// about -1.59; for the left one (-0.5 + 1.5) / 1.1, about 0.91. The draws are smaller than the
// sideways speeds in all three rows, so the direction is sure to flip.
TEST_F(Soccerball, AnyContactReversesBothComponentsAndStartsASquash) {
    struct Case {
        const char* what;
        double at_x, at_y, xv, yv;
        bool wall;     // else the ground
        double r1, r2; // the two draws of the bounce: x's, then y's
    };
    const Case cases[] = {
        {"a wall on the right", 380, 60, 2, 0, true, 0.25, 0},
        {"a wall on the left", 120, 60, -1.5, 0, true, -0.5, 0},
        {"the ground while moving across", 300, 360, 1, 1, false, 0.4, 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Wall(96, 0, 480);
        Wall(400, 0, 480);
        Floor(96, 416, 400);
        ASSERT_TRUE(Start());
        CInstance* ball = Ball(c.at_x, c.at_y, c.xv, c.yv);
        ASSERT_NE(ball, nullptr);
        int n = 0;
        // Contact and bounce fall in different steps: the step that sets a meeting flag keeps the
        // speed, and the next one reverses it. The loop stops between the two, and the cap of 200
        // keeps a ball that never arrives from hanging the test.
        while (n < 200 && !(x_meeting(ball) == 1 || y_meeting(ball) == 1)) {
            h.Step();
            ++n;
        }
        ASSERT_LT(n, 200);
        EXPECT_EQ(x_meeting(ball) == 1, c.wall);
        // The vertical speed is read here rather than taken from the table, because gravity has
        // been adding to it on the way.
        const double vx = x_vel(ball).Real(), vy = y_vel(ball).Real();
        ASSERT_EQ(vx, c.xv) << "the block leaves the speed as it was";
        ScriptCalls().clear();
        // Queued only now, right before the bounce, so that no earlier step can use up the draws.
        // The order matters: the first goes to x, the second to y.
        h.QueueRandom({c.r1, c.r2});
        h.Step();
        EXPECT_NEAR(x_vel(ball).Real(), (c.r1 - vx) / 1.1, 1e-12);
        // Gravity adds its 0.09 after the bounce.
        EXPECT_NEAR(y_vel(ball).Real(), (c.r2 - vy) / 1.1 + 0.15 * 0.6, 1e-12);
        EXPECT_LT(x_vel(ball).Real() * vx, 0) << "sideways motion reverses";
        const std::vector<ScriptCall> tweens = CallsOf("createTween");
        ASSERT_EQ(tweens.size(), 1u);
        EXPECT_EQ(tweens[0].args, (std::vector<double>{1, 0.5, 1, 0, tweenScaleY2}));
        EXPECT_DOUBLE_EQ(tweens[0].self, id(ball).Real());
    }
}

TEST_F(Soccerball, TheSquashFlattensItToHalfThenItRecoversByAFiftiethEachStep) {
    Wall(96, 0, 480);
    Wall(400, 0, 480);
    ASSERT_TRUE(Start());
    CInstance* ball = Ball(380, 40, 2, 0);
    ASSERT_NE(ball, nullptr);
    int n = 0;
    while (n < 30 && !(x_meeting(ball) == 1)) {
        h.Step();
        ++n;
    }
    ASSERT_LT(n, 30) << "at the wall";
    std::vector<double> seen;
    // 16 steps reach past the recovery: 0.55 in the second step and 0.05 more in each later one
    // give 1.0 in the eleventh, and the last five show that it stops there.
    for (int k = 0; k < 16; ++k) {
        h.Step();
        seen.push_back(yscale(ball).Real());
    }
    // The step after the contact bounces and starts the tween; in the next one the tween
    // writes 0.5 and the ball's own step adds its first 0.05.
    const std::vector<double> expected = {1,   0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85,
                                          0.9, 0.95, 1.0, 1.0,  1.0, 1.0,  1.0, 1.0};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t k = 0; k < seen.size(); ++k)
        EXPECT_NEAR(seen[k], expected[k], 1e-9) << "step " << k + 1 << " after the contact";
    EXPECT_DOUBLE_EQ(xscale(ball).Real(), 1);
}

TEST_F(Soccerball, ItLeavesAHalfSizeTintedAfterImageEveryFiveSteps) {
    ASSERT_TRUE(Start());
    CInstance* ball = Ball(300, 100, 1, 0);
    ASSERT_NE(ball, nullptr);
    // Indexed by step number, with entry 0 unused. Copies appear in steps 1, 6 and 11, so the
    // first step already leaves one.
    const size_t copiesAfter[] = {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3};
    for (int32_t n = 1; n <= 11; ++n) {
        h.Step();
        EXPECT_EQ(Count(oTrailFx), copiesAfter[n]) << "step " << n;
    }
    std::vector<double> ids;
    for (CInstance* copy : Of(oTrailFx)) {
        ids.push_back(id(copy).Real());
        EXPECT_DOUBLE_EQ(mytarget(copy).Real(), id(ball).Real());
        EXPECT_EQ(sprite(copy).Int(), sAssassinBomb);
        EXPECT_DOUBLE_EQ(xscale(copy).Real(), 0.5);
        EXPECT_DOUBLE_EQ(yscale(copy).Real(), 0.5);
        EXPECT_DOUBLE_EQ(depthh(copy).Real(), 2);
        // Red is the low byte, so this tint is red 181, green 74, blue 74.
        EXPECT_DOUBLE_EQ(clr(copy).Real(), 181 + 74 * 256 + 74 * 65536);
    }
    // Instance ids grow with each creation, so the largest belongs to the newest copy, the one the
    // ball should be holding.
    EXPECT_DOUBLE_EQ(myson(ball).Real(), *std::max_element(ids.begin(), ids.end()));
}

// The ball may be up to 8 pixels beyond an edge: x 648 stays and 649 goes. At the top the fall
// counts: -7.9 becomes -7.81, within the margin, while -8.5 becomes -8.41 and is still outside it.
TEST_F(Soccerball, ItNeverDiesAndLeavesOnlyBeyondAnEdgeOfTheRoom) {
    struct Case {
        const char* what;
        double at_x, at_y;
        bool stays;
    };
    // The room is 640 x 480; the ball falls 0.09 pixels in its first step.
    const Case cases[] = {
        {"inside, out of hit points", 300, 100, true}, {"8 past the right", 648, 100, true},
        {"9 past the right", 649, 100, false},         {"9 past the left", -9, 100, false},
        {"just inside the top", 300, -7.9, true},      {"past the top", 300, -8.5, false},
        {"9 past the bottom", 300, 489, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        ASSERT_TRUE(Start());
        CInstance* ball = Ball(c.at_x, c.at_y);
        ASSERT_NE(ball, nullptr);
        // Set in each row, so the balls that stay show that having no hit points does not remove
        // them.
        hp(ball) = -5;
        h.Step(2);
        EXPECT_EQ(Live(otestSoccerball), c.stays ? 1u : 0u);
        EXPECT_TRUE(Clean());
    }
}

// The row is not the lighting type itself: type 1 gives row 1, type 0 gives row 2, and row 0 is
// what remains without a controller. The type written here survives the step because SetUp
// stripped the controller of its events.
TEST_F(Soccerball, TheLightingPicksItsPaletteRow) {
    struct Case {
        const char* what;
        bool controller;
        double type, row;
    };
    const Case cases[] = {{"no lighting", false, 0, 0}, {"night", true, 1, 1}, {"day", true, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        ASSERT_TRUE(Start());
        if (c.controller) {
            CInstance* lighting = Make(oLightingController, 0, 0);
            ASSERT_NE(lighting, nullptr);
            type(lighting) = c.type;
        }
        CInstance* ball = Ball(300, 100);
        ASSERT_NE(ball, nullptr);
        h.Step();
        EXPECT_DOUBLE_EQ(current_pal(ball).Real(), c.row);
    }
}

TEST_F(Soccerball, ItDrawsTwiceAdditivelyThroughThePaletteAndItsSpeedInDebugMode) {
    for (double debug : {0.0, 1.0}) {
        SCOPED_TRACE(debug);
        Restart();
        ASSERT_TRUE(Start());
        sys_debug(global) = debug;
        CInstance* ball = Ball(300, 100, 1.5, 0);
        ASSERT_NE(ball, nullptr);
        h.Step();
        // A y scale other than 1 tells the two scale arguments apart. The ball's step adds its
        // 0.05 of recovery before drawing, so 0.7 is drawn as 0.75.
        yscale(ball) = 0.7;
        RecordDraws();
        WatchBuiltins({"draw_text"});
        h.Step();
        std::vector<DrawCall> own;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(ball).Real())
                own.push_back(call);
        ASSERT_EQ(own.size(), 2u);
        for (const DrawCall& call : own) {
            EXPECT_EQ(call.args[0], sAssassinBomb);
            EXPECT_DOUBLE_EQ(call.args[2], x(ball).Real()) << "no jitter";
            EXPECT_DOUBLE_EQ(call.args[3], y(ball).Real());
            EXPECT_DOUBLE_EQ(call.args[4], 1);
            EXPECT_NEAR(call.args[5], 0.75, 1e-9) << "its own y scale";
            EXPECT_FLOAT_EQ(static_cast<float>(call.args[8]), 0.9f);
            // Blend mode 1 is additive and 0 is normal. The checks after the loop make sure the
            // ball puts back both the blend mode and the shader, which would otherwise affect
            // whatever is drawn next.
            EXPECT_EQ(call.blend, 1);
            EXPECT_TRUE(call.shader) << "palette row 0 is applied too";
        }
        EXPECT_EQ(BlendInForce(), 0);
        EXPECT_FALSE(ShaderInForce());
        size_t speeds = 0;
        // Debug mode may print other texts too, so the ball's is recognised by its place, 32
        // pixels above the ball's origin.
        for (const BuiltinCall& call : CallsTo("draw_text"))
            if (call.args[0] == x(ball).Real() && call.args[1] == y(ball).Real() - 32) {
                ++speeds;
                EXPECT_DOUBLE_EQ(call.args[2], 1.5);
            }
        EXPECT_EQ(speeds, debug == 1 ? 1u : 0u);
    }
}

// The player's mask spans x 293 to 306 and y 79 to 107, so the ball's origin at (300, 100) lies
// inside it. In three steps the ball falls only about half a pixel, so the contact lasts
// throughout.
TEST_F(Soccerball, TouchingItHurtsNoOne) {
    Place(oPlayer, 300, 108);
    ASSERT_TRUE(Start());
    ReadyForPlayerHits();
    CInstance* ball = Ball(300, 100);
    ASSERT_NE(ball, nullptr);
    const double life = player_hp(global).Real();
    h.Step(3);
    EXPECT_DOUBLE_EQ(player_hp(global).Real(), life);
    EXPECT_TRUE(Clean());
}

} // namespace
