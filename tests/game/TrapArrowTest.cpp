// The trap arrow: hidden in the frame its trap shoots it, then drawn turned to its flight
// through the arrow palettes, its launch sound, its trail pairs, the player and the enemies it
// flies through, the wall it breaks in and the room's edge.
#include "BareObjects.h"
#include "DrawRecorder.h"
#include "LevelHazardGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Builds a small room around one trap, runs it frame by frame and compares the arrow's state,
// draws, script calls and sounds with worked-out values. Traps and other objects are placed before
// Start, while instance variables are set after it, once the instances exist. The first step only
// makes the arrow, so after n steps it has moved n - 1 times; the expected positions rest on this.
// Tests that go through several cases rebuild the whole game for each one, since the fixture's own
// SetUp runs just once per test.
const Var current_pal("current_pal");

// 0xFFFFFF, the blend colour that leaves a sprite's own colours unchanged.
constexpr double kWhite = 16777215;

class TrapArrows : public LevelHazardGame {
  protected:
    void SetUp() override {
        LevelHazardGame::SetUp();
        // Recording starts here, after the base class has set up the game; CallsOf("pal_swap_set")
        // reads what it gathers.
        WatchScript("pal_swap_set", vtl_Script_pal_swap_set);
    }
    // The sprite draws the arrow asked for (its picture or its mask), in order.
    std::vector<DrawCall> DrawsOf(double arrowId) const {
        // Filtering by the drawing instance keeps out sprites drawn by the trap or the player in
        // the same frame.
        std::vector<DrawCall> own;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == arrowId) own.push_back(call);
        return own;
    }
};

struct Shot {
    const char* trap;
    // Pixels moved per step. y grows downward, so a vy of 12 flies down.
    double vx, vy;
    double given; // the angle the trap gives
    // Follows from the velocity alone, counted anticlockwise from the right: (0, 12) gives 270
    // even where the trap gives 170.
    double drawn; // the angle of flight
};

class TrapShots : public TrapArrows, public ::testing::WithParamInterface<Shot> {};

// clang-format off
const Shot kShots[] = {
    {"left",              -12, 0,   180, 180},
    {"ten down",          0,   12,  170, 270},
    {"three left",        -12, 0,   0,   180},
    {"down",              0,   12,  270, 270},
    {"up",                0,   -12, 90,  90},
    {"right",             12,  0,   90,  0},
};
// clang-format on

TEST_P(TrapShots, AnArrowIsHiddenInItsTrapsFrameThenDrawnTurnedToItsFlight) {
    const Shot& c = GetParam();
    Place(AddTrap(c.vx, c.vy, c.given), 320, 240);
    ASSERT_TRUE(Start());
    RecordDraws();
    h.Step();
    ASSERT_EQ(arrows.size(), 1u);
    CInstance* arrow = Arrow();
    EXPECT_TRUE(DrawsOf(arrows[0]).empty());
    EXPECT_EQ(Played(sndArrow2), 0u);
    // The arrow exists but has not yet taken a step of its own, hence no draw, sound or palette
    // call so far.
    EXPECT_EQ(step(arrow).Real(), 0);
    EXPECT_EQ(CallsOf("pal_swap_set").size(), 0u);

    // Drops the first frame's records, so that the draws counted below belong to the second frame
    // alone.
    DrawCalls().clear();
    h.Step();
    const std::vector<DrawCall> draws = DrawsOf(arrows[0]);
    ASSERT_EQ(draws.size(), 1u);
    // In the order of draw_sprite_ext: sprite, frame, x, y, the two scales, angle, colour, alpha.
    // For "left" that is x 320 - 12 = 308, y 240 and angle 180.
    EXPECT_EQ(draws[0].args, (std::vector<double>{sCenteredArrow, 0, 320 + c.vx, 240 + c.vy, 1, 1,
                                                  c.drawn, kWhite, 1}));
    EXPECT_EQ(Played(sndArrow2), 1u);
    // The mask turned with the trap's angle in this step, and with the flight's from the next.
    EXPECT_EQ(image_angle(arrow).Real(), c.given);
    EXPECT_EQ(mask_index(arrow).Int(), sEnemyArrowMask);
    // Three more steps make four moves: "right" ends at x 320 + 48 = 368. The sound count must
    // still be one.
    h.Step(3);
    EXPECT_EQ(image_angle(arrow).Real(), c.drawn);
    EXPECT_EQ(Played(sndArrow2), 1u);
    EXPECT_EQ(x(arrow).Real(), 320 + 4 * c.vx);
    EXPECT_EQ(y(arrow).Real(), 240 + 4 * c.vy);
}

INSTANTIATE_TEST_SUITE_P(Traps, TrapShots, ::testing::ValuesIn(kShots),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                             std::string name;
                             // googletest allows no spaces in a test name, so "ten down" becomes
                             // "tendown".
                             for (const char* at = info.param.trap; *at; ++at)
                                 if (*at != ' ') name += *at;
                             return name;
                         });

TEST_F(TrapArrows, TheArrowTakesTheArrowPalettesInTheLightingControllersRow) {
    struct Case {
        bool controller;
        double row;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.controller ? "lighting controller of type 1" : "no lighting controller");
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        if (c.controller) Place(oLightingController, 0, 0);
        Place(AddTrap(12, 0, 0), 100, 100);
        ASSERT_TRUE(Start());
        // Set after Start, because the controller has no instance before it, and ahead of the
        // first step, so the arrow already finds type 1 when it is made.
        if (c.controller) type(h.Instances(oLightingController).at(0)) = 1;
        // Removes calls recorded during the start, so the single call expected below can only come
        // from the two steps.
        ScriptCalls().clear();
        // One step for the trap to shoot and one for the arrow's first draw, which sets the
        // palette once.
        h.Step(2);
        EXPECT_EQ(current_pal(Arrow()).Real(), c.row);
        const std::vector<ScriptCall> sets = CallsOf("pal_swap_set");
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].self, arrows[0]);
        EXPECT_EQ(sets[0].args, (std::vector<double>{3, arrow_palettes, c.row, 1}));
    }
}

TEST_F(TrapArrows, InDebugModeTheMaskIsDrawnOverTheArrowEvenBeforeItsFirstStep) {
    Place(AddTrap(0, -12, 90), 200, 300);
    ASSERT_TRUE(Start());
    sys_debug(global) = 1;
    RecordDraws();
    h.Step();
    std::vector<DrawCall> draws = DrawsOf(arrows.at(0));
    // A single draw: the mask at the starting point, while the arrow's own picture is still
    // hidden.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args,
              (std::vector<double>{sEnemyArrowMask, 0, 200, 300, 1, 1, 90, kWhite, 1}));
    DrawCalls().clear();
    h.Step();
    draws = DrawsOf(arrows.at(0));
    // Order matters here: the picture comes first and the mask on top of it, both after one move
    // up from 300 to 288.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].args[0], sCenteredArrow);
    EXPECT_EQ(draws[1].args,
              (std::vector<double>{sEnemyArrowMask, 0, 200, 288, 1, 1, 90, kWhite, 1}));
}

TEST_F(TrapArrows, TrailStreaksComeInPairsOnStepsSixElevenSixteenAboveTheArrow) {
    // Flying left with a trap angle of 0: the streaks take the flight's angle. They only mark
    // where and how the arrow made them here (their own course is the streak's).
    MakeBare(game, arrowfx);
    Place(AddTrap(-12, 0, 0), 620, 200);
    ASSERT_TRUE(Start());
    h.Step(); // the trap's frame
    const double arrowId = arrows.at(0);
    std::vector<double> pairsAt;
    size_t seen = 0;
    for (int own = 1; own <= 21; ++own) {
        // Read before the step, because the streaks are placed ahead of the move. In step 6 that
        // is 620 - 5 * 12 = 560.
        const double before = x(Arrow()).Real();
        h.Step();
        const std::vector<CInstance*> streaks = Of(arrowfx);
        ASSERT_EQ(streaks.size() % 2, 0u) << "step " << own;
        if (streaks.size() == seen) continue;
        // The bare streaks stay in the room, so the total grows by two with each pair and never
        // falls.
        ASSERT_EQ(streaks.size(), seen + 2) << "step " << own;
        pairsAt.push_back(own);
        for (CInstance* streak : streaks) {
            EXPECT_EQ(father(streak).Real(), arrowId);
            EXPECT_EQ(image_angle(streak).Real(), 180);
        }
        // The new pair stands where the arrow was before this step's move, 16 pixels up.
        size_t atPlace = 0;
        // Older pairs do not match: five steps lie between pairs, so they stand 60 pixels apart,
        // the first at x 560 and the second at 500.
        for (CInstance* streak : streaks)
            if (x(streak).Real() == before && y(streak).Real() == 184) ++atPlace;
        EXPECT_EQ(atPlace, 2u) << "step " << own;
        seen = streaks.size();
    }
    EXPECT_EQ(pairsAt, (std::vector<double>{6, 11, 16, 21}));
}

TEST_F(TrapArrows, AnArrowHurtsThePlayerByNineAndFliesOnARollingPlayerIsSpared) {
    for (const double rolling : {0.0, 47.0}) {
        SCOPED_TRACE(rolling > 0 ? "rolling" : "standing");
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        Place(oPlayer, 200, 216);
        Place(AddTrap(12, 0, 0), 100, 200);
        ASSERT_TRUE(Start());
        PlayerOpen();
        roll(players.at(0)) = rolling;
        const double before = player_hp(global).Real();
        h.Step(20);
        // Exactly nine over the whole flight, so a second hit while the arrow passes through the
        // player would fail.
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), rolling > 0 ? before : before - 9);
        ASSERT_TRUE(Exists(arrows.at(0)));
        // Twenty steps give 19 moves, to x 328, well past the player at 200.
        EXPECT_EQ(x(Arrow()).Real(), 100 + 19 * 12);
        EXPECT_EQ(x_vel(Arrow()).Real(), 12);
        EXPECT_EQ(Count(oFxProjectile), 0u);
    }
}

TEST_F(TrapArrows, AnArrowHitsAnEnemyOnItsWayAndFliesOnPastIt) {
    const int32_t enemy = AddEnemy();
    Place(enemy, 200, 208);
    Place(AddTrap(12, 0, 0), 100, 200);
    ASSERT_TRUE(Start());
    CInstance* foe = enemies.at(0);
    // Taken while the enemy lives; after its death the pointer can no longer be asked for the id.
    const double foeId = id(foe).Real();
    h.Step(30);
    // Printed once, so the arrow may damage the enemy in only one step of its passage.
    EXPECT_EQ(Printed("Enemy receiving damage: 9\n"), 1u);
    EXPECT_FALSE(Exists(foeId)) << "five hit points do not stand nine damage";
    ASSERT_TRUE(Exists(arrows.at(0)));
    EXPECT_GT(x(Arrow()).Real(), 300);
    EXPECT_EQ(x_vel(Arrow()).Real(), 12);
    EXPECT_EQ(Count(oFxProjectile), 0u);
    EXPECT_EQ(Count(oFxRicochet), 0u);
}

TEST_F(TrapArrows, AnArrowStoppedByAWallLeavesAStuckArrowHoldingThatWallASparkAndTheWallSound) {
    struct Case {
        const char* what;
        double vx, vy, given;
        int32_t wallX, wallY; // a block of 2 x 2 cells
        double angle;         // of the stuck arrow
    };
    const Case cases[] = {
        {"right into a wall", 12, 0, 0, 240, 184, 0},
        {"down into a floor", 0, 12, 170, 92, 300, 270},
        {"up into a ceiling", 0, -12, 90, 92, 20, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        PlaceScaled(oSolid, c.wallX, c.wallY, 2, 2);
        Place(AddTrap(c.vx, c.vy, c.given), 100, 200);
        ASSERT_TRUE(Start());
        h.Step();
        const double arrowId = arrows.at(0);
        CInstance* solid = Of(oSolid).at(0);
        int frames = 0;
        double lastX = 0, lastY = 0;
        // The limit ends the loop if the arrow never breaks. Twenty moves cover 240 pixels, more
        // than the gap to the wall in each case.
        while (Exists(arrowId) && frames < 20) {
            // Saved before each step, so once the arrow is gone these hold its last position in
            // flight.
            lastX = x(Arrow()).Real();
            lastY = y(Arrow()).Real();
            h.Step();
            ++frames;
            if (Exists(arrowId)) {
                ASSERT_EQ(Count(oFxProjectile), 0u);
                ASSERT_EQ(Count(oFxRicochet), 0u);
                ASSERT_EQ(Played(sndProjectileWall), 0u);
            }
        }
        ASSERT_FALSE(Exists(arrowId));
        ASSERT_EQ(Count(oFxProjectile), 1u);
        CInstance* stuck = Of(oFxProjectile)[0];
        EXPECT_EQ(wall(stuck).Real(), id(solid).Real());
        EXPECT_EQ(sprite_index(stuck).Int(), sCenteredArrow);
        EXPECT_EQ(mask_index(stuck).Int(), sEnemyArrowMask);
        // This is the stuck arrow's own variable imageangle, not the built-in image_angle. The
        // floor case expects the flight's 270, not the trap's 170.
        EXPECT_EQ(imageangle(stuck).Real(), c.angle);
        // It stops short of the wall, no further than one step's flight on.
        EXPECT_LE(std::abs(x(stuck).Real() - lastX) + std::abs(y(stuck).Real() - lastY), 12);
        // The coordinate across the flight must not shift: x stays 100 when flying up or down, y
        // stays 200 when flying right.
        EXPECT_EQ(c.vx == 0 ? x(stuck).Real() : y(stuck).Real(), c.vx == 0 ? 100 : 200);
        ASSERT_EQ(Count(oFxRicochet), 1u);
        EXPECT_EQ(x(Of(oFxRicochet)[0]).Real(), x(stuck).Real());
        EXPECT_EQ(y(Of(oFxRicochet)[0]).Real(), y(stuck).Real());
        EXPECT_EQ(Played(sndProjectileWall), 1u);
    }
}

TEST_F(TrapArrows, AnArrowLeavingTheRoomIsRemovedWithASparkWhereItVanished) {
    // Left from x 30: -6 after three steps, -18 after four; in the fifth it lies more than 8
    // pixels out and is removed before that step's move.
    Place(AddTrap(-12, 0, 180), 30, 200);
    ASSERT_TRUE(Start());
    h.Step(5);
    const double arrowId = arrows.at(0);
    ASSERT_TRUE(Exists(arrowId));
    EXPECT_EQ(x(Arrow()).Real(), -18);
    EXPECT_EQ(Count(oFxRicochet), 0u);
    h.Step();
    EXPECT_FALSE(Exists(arrowId));
    ASSERT_EQ(Count(oFxRicochet), 1u);
    // Still -18 and not -30, which shows that the removal came before the move.
    EXPECT_EQ(x(Of(oFxRicochet)[0]).Real(), -18);
    EXPECT_EQ(y(Of(oFxRicochet)[0]).Real(), 200);
    // Leaving the room does not count as hitting a wall: there is a spark, but no stuck arrow and
    // no wall sound.
    EXPECT_EQ(Count(oFxProjectile), 0u);
    EXPECT_EQ(Played(sndProjectileWall), 0u);
}

} // namespace
