// The shield imp: which hits its shield blocks and which reach its hit points, the block
// sound's pause, the falling arrow, the throw cycle and when it is skipped, the room where an
// unhurt one never throws, its patrol band and the ledge it will not walk off.
#include "ImpGame.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var xstart("xstart"), ystart("ystart"), step("step"), canatk("canatk"), attacked("attacked"),
    canbeep("canbeep"), originalx("originalx"), max_length("max_length"),
    actionTimer("actionTimer"), randomizer("randomizer"), override_hit("override_hit"),
    parent("parent"), alarm("alarm"), image_speed("image_speed");

constexpr int32_t kFloor = 200;
constexpr int32_t kImpX = 120, kImpY = kFloor - 16; // its mask hangs 16 pixels below it

class ShieldImps : public ImpGame {
  protected:
    void SetUp() override {
        ImpGame::SetUp();
        PlaceScaled(oSolid, 0, kFloor, 40, 1);
    }
    CInstance* Imp() const { return Of(oImpShield).at(0); }
    // Boots with the test room at the index of `roomIndex` among the game's rooms (emptied).
    bool StartIn(int32_t roomIndex) {
        LeaveOutPlayerFrame(game);
        LeaveOutBoxEvents();
        bool ok = false;
        game.rooms = RunnerHarness::GameManifest(&ok).rooms;
        for (qfpack::Room& r : game.rooms) {
            r.creationCode = -1;
            r.instances.clear();
        }
        qfpack::Room played = room;
        WithDefaults(played);
        game.rooms[static_cast<size_t>(roomIndex)] = played;
        game.header.roomOrder = {roomIndex};
        return ok && h.BootGame(game);
    }
    // After the first turn: the imp faces `side`, stands, and neither turns nor throws soon.
    void Settle(CInstance* imp, double side) {
        h.Step(); // alarm 2: the first turn
        facing(imp) = side;
        image_xscale(imp) = side;
        step(imp) = 85;
        actionTimer(imp) = 50;
        x_vel(imp) = 0;
    }
    // Steps until the imp's `step` reaches `value`; the frame count, 0 past the limit.
    int StepUntil(CInstance* imp, double value, int limit = 400) {
        for (int frame = 1; frame <= limit; ++frame) {
            h.Step();
            if (step(imp).Real() == value) return frame;
        }
        return 0;
    }
};

struct HitCase {
    const char* what;
    int32_t object;              // the player's box or the arrow
    double side;                 // the box's x against the imp's: 1 right, -1 left
    double impFacing, boxFacing; // which way each points
    double pierce, kind;         // the box's phase and type
    const char* state;           // "free", "hurt" or "throwing"
    bool damaged;                // the hit reaches the hit points
    bool blocked;                // the shield takes it: sound, box used
    double push;                 // the imp's x_vel after (0: none)
    const char* printed;         // the debug line, "" for none
};

class ShieldHits : public ShieldImps, public ::testing::WithParamInterface<HitCase> {};

// clang-format off
const HitCase kHits[] = {
    // what                                      object             side imp box  ph type state       dmgd   blockd push   printed
    {"a frontal blow on the right",              oPlayerDamage,     1,   1,  -1,  0, 0,   "free",     false, true,  -0.75, ""},
    {"a frontal blow on the left",               oPlayerDamage,     -1,  -1, 1,   0, 0,   "free",     false, true,  0.75,  ""},
    {"a frontal blow of another kind",           oPlayerDamage,     1,   1,  -1,  0, 2,   "free",     false, true,  0,     ""},
    {"a frontal arrow",                          oPlayerProjectile, -1,  -1, 1,   0, 3,   "free",     false, true,  0,     ""},
    {"a blow in the back from the left",         oPlayerDamage,     -1,  1,  1,   0, 0,   "free",     true,  false, 0,     "MY FACING: 1#OTHER FACING: 1\n"},
    {"a blow in the back from the right",        oPlayerDamage,     1,   -1, -1,  0, 0,   "free",     true,  false, 0,     "MY FACING: -1#OTHER FACING: -1\n"},
    {"a box behind pointing away",               oPlayerDamage,     -1,  1,  -1,  0, 0,   "free",     false, false, 0,     ""},
    {"a piercing blow in front",                 oPlayerDamage,     1,   1,  -1,  1, 0,   "free",     true,  false, 0,     "MY FACING: 1#OTHER FACING: -1\n"},
    {"a piercing arrow in front on the left",    oPlayerProjectile, -1,  -1, 1,   1, 3,   "free",     true,  false, 0,     "MY FACING: -1#OTHER FACING: 1\n"},
    {"a frontal blow while hurt",                oPlayerDamage,     1,   1,  -1,  0, 0,   "hurt",     true,  false, 0,     "Hit 3\n"},
    {"a frontal blow while throwing",            oPlayerDamage,     -1,  -1, 1,   0, 0,   "throwing", true,  false, 0,     "Hit 3\n"},
};
// clang-format on

TEST_P(ShieldHits, TheShieldBlocksFrontalHitsAndTheRestReachTheHitPoints) {
    const HitCase& c = GetParam();
    Place(oImpShield, kImpX, kImpY);
    Place(oPlayer, 400, 100);
    ASSERT_TRUE(Start());
    PlayerOpen();
    CInstance* imp = Imp();
    Settle(imp, c.impFacing);
    const std::string state = c.state;
    if (state == "hurt") hurt(imp) = 10;
    if (state == "throwing") {
        sprite_index(imp) = sImpShieldThrow;
        canatk(imp) = 0;
        attacked(imp) = 1;
    }
    CInstance* box = Box(c.object, kImpX + 8 + 12 * c.side, kImpY + 8, sLeafMask1, c.kind,
                         c.boxFacing, c.pierce);
    SoundsPlayed().clear();
    h.Step();
    EXPECT_EQ(hp(imp).Real(), c.damaged ? 3 : 4);
    EXPECT_EQ(Played(sndNoDamage), c.blocked ? 1u : 0u);
    // A piercing arrow is never used up: it remembers the imp instead.
    const bool used = (c.blocked || c.damaged) && !(c.kind == 3 && c.pierce == 1);
    EXPECT_EQ(hp(box).Real(), used ? 99 : 100);
    EXPECT_EQ(x_vel(imp).Real(), c.push);
    if (c.printed[0] != '\0') {
        EXPECT_EQ(Printed(c.printed), 1u);
    }
    EXPECT_EQ(Printed("MY FACING") + Printed("Hit 3"), c.printed[0] != '\0' ? 1u : 0u);
    const std::vector<CInstance*> arrows = Of(oReflectedArrow);
    if (c.blocked && c.object == oPlayerProjectile) {
        ASSERT_EQ(arrows.size(), 1u);
        EXPECT_EQ(x(arrows[0]).Real(), x(box).Real());
        EXPECT_EQ(y(arrows[0]).Real(), y(box).Real());
        EXPECT_EQ(sprite_index(arrows[0]).Int(), sLeafMask1);
        EXPECT_EQ(y_vel(arrows[0]).Real(), -3);
        EXPECT_EQ(x_vel(arrows[0]).Real(), 2 * c.boxFacing);
    } else {
        EXPECT_TRUE(arrows.empty());
    }
    if (c.blocked) {
        EXPECT_EQ(sprite_index(imp).Int(), sImpShieldWalk) << "the guard pose";
        EXPECT_EQ(image_speed(imp).Real(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Hits, ShieldHits, ::testing::ValuesIn(kHits),
                         [](const ::testing::TestParamInfo<HitCase>& info) {
                             std::string name;
                             for (const char* at = info.param.what; *at; ++at)
                                 if (std::isalnum(static_cast<unsigned char>(*at))) name += *at;
                             return name;
                         });

TEST_F(ShieldImps, NothingHitsTheImpWhileThereIsNoPlayer) {
    Place(oImpShield, kImpX, kImpY);
    ASSERT_TRUE(Start());
    CInstance* imp = Imp();
    Settle(imp, 1);
    CInstance* box = Box(oPlayerDamage, kImpX + 20, kImpY + 8, sLeafMask1, 0, -1, 1);
    h.Step();
    EXPECT_EQ(hp(imp).Real(), 4);
    EXPECT_EQ(hp(box).Real(), 100);
}

TEST_F(ShieldImps, AHeldBlowSoundsEveryFifteenStepsAndIsUsedEveryStep) {
    Place(oImpShield, kImpX, kImpY);
    Place(oPlayer, 400, 100);
    ASSERT_TRUE(Start());
    PlayerOpen();
    CInstance* imp = Imp();
    Settle(imp, 1);
    CInstance* box = Box(oPlayerDamage, kImpX + 20, kImpY + 8, sLeafMask1, 0, -1);
    SoundsPlayed().clear();
    std::vector<int> beeps;
    for (int frame = 1; frame <= 40; ++frame) {
        step(imp) = 85;
        const size_t before = Played(sndNoDamage);
        h.Step();
        if (Played(sndNoDamage) > before) beeps.push_back(frame);
    }
    EXPECT_EQ(beeps, (std::vector<int>{1, 16, 31}));
    EXPECT_EQ(hp(box).Real(), 60);
    EXPECT_EQ(hp(imp).Real(), 4);
}

TEST_F(ShieldImps, ACycleTurnsToThePlayerThrowsAtStep115AndStartsOverAfter110Steps) {
    Place(oImpShield, kImpX, kImpY);
    Place(oPlayer, 250, kFloor); // level with the imp, to its right
    ASSERT_TRUE(Start());
    PlayerOpen();
    CInstance* imp = Imp();
    EXPECT_EQ(facing(imp).Real(), -1);
    h.Step();
    EXPECT_EQ(facing(imp).Real(), 1) << "turned by alarm 2 at once";
    ASSERT_GT(StepUntil(imp, 114), 0);
    EXPECT_EQ(canatk(imp).Real(), 1);
    h.Step();
    EXPECT_EQ(sprite_index(imp).Int(), sImpShieldThrow);
    EXPECT_EQ(canatk(imp).Real(), 0);
    EXPECT_EQ(x_vel(imp).Real(), 0);
    // The dagger at frame 3 of the throw (0.2 a step), 8 pixels up, flying right at 5.
    int releasedAfter = 0;
    double impX = 0;
    for (int frame = 1; frame <= 20 && releasedAfter == 0; ++frame) {
        impX = x(imp).Real();
        h.Step();
        if (Count(oImpDagger) > 0) releasedAfter = frame;
    }
    EXPECT_EQ(releasedAfter, 15);
    ASSERT_EQ(Count(oImpDagger), 1u);
    CInstance* dagger = Of(oImpDagger)[0];
    EXPECT_EQ(parent(dagger).Real(), id(imp).Real());
    EXPECT_EQ(x_vel(dagger).Real(), 5);
    EXPECT_EQ(image_xscale(dagger).Real(), -1);
    EXPECT_EQ(xstart(dagger).Real(), impX + 4);
    EXPECT_EQ(ystart(dagger).Real(), kImpY) << "made level with the imp";
    EXPECT_EQ(y(dagger).Real(), kImpY - 8) << "then raised by 8";
    EXPECT_EQ(Played(sndThrow), 1u);
    EXPECT_EQ(attacked(imp).Real(), 1);
    EXPECT_EQ(alarm(imp)[2].Real(), 110);
    // The throw animation's end: a 30-step stand, then patrolling again.
    for (int frame = 0; frame < 20 && canatk(imp).Real() == 0; ++frame)
        h.Step();
    EXPECT_EQ(canatk(imp).Real(), 1);
    EXPECT_EQ(sprite_index(imp).Int(), sImpShieldWalk);
    EXPECT_EQ(attacked(imp).Real(), 0);
    // Alarm 2 starts the next cycle (its step counts 1 in the same frame), which throws again.
    ASSERT_GT(StepUntil(imp, 1, 120), 0);
    ASSERT_GT(StepUntil(imp, 116), 0);
    EXPECT_EQ(sprite_index(imp).Int(), sImpShieldThrow);
}

TEST_F(ShieldImps, TheThrowIsSkippedOffScreenOrBelowAPlayerHighAbove) {
    const struct {
        const char* what;
        int32_t impX, playerY; // the player stands at x 250
        bool throws;
    } cases[] = {
        {"the player 48 pixels higher", kImpX, kImpY - 48, true},
        {"the player 49 pixels higher", kImpX, kImpY - 49, false},
        {"the player below", kImpX, kImpY + 60, true},
        {"the imp off screen", 400, kImpY, false},
    };
    for (const auto& c : cases)
        Place(oImpShield, c.impX, kImpY);
    Place(oPlayer, 250, kFloor);
    ASSERT_TRUE(Start());
    PlayerOpen();
    const std::vector<CInstance*> imps = Of(oImpShield);
    h.Step();
    for (size_t n = 0; n < imps.size(); ++n) {
        SCOPED_TRACE(cases[n].what);
        CInstance* imp = imps[n];
        y(players[0]) = cases[n].playerY;
        step(imp) = 114;
        x(imp) = cases[n].impX;
        originalx(imp) = cases[n].impX;
        h.Step();
        if (cases[n].throws) {
            EXPECT_EQ(sprite_index(imp).Int(), sImpShieldThrow);
            EXPECT_EQ(step(imp).Real(), 115);
        } else {
            EXPECT_NE(sprite_index(imp).Int(), sImpShieldThrow);
            EXPECT_EQ(step(imp).Real(), 0);
        }
        // Out of the way of the next case.
        step(imp) = -1000;
    }
}

TEST_F(ShieldImps, AnUnhurtImpInTheForestRoomOnlyPatrolsUntilItIsHurt) {
    Place(oImpShield, kImpX, kImpY);
    Place(oPlayer, 250, kFloor);
    ASSERT_TRUE(StartIn(rmForest06));
    PlayerOpen();
    CInstance* imp = Imp();
    h.Step(400);
    EXPECT_EQ(Played(sndThrow), 0u);
    EXPECT_EQ(step(imp).Real(), 80);
    hp(imp) = 3;
    h.Step(60);
    EXPECT_EQ(Played(sndThrow), 1u);
}

// The band is kept at each step before the step's move: a move can carry the imp a pixel or
// two past it, and the next step puts it back on the edge, turned round.
TEST_F(ShieldImps, ThePatrolNeverLeavesItsBandOfTwentyFourPixelsEachWay) {
    Place(oImpShield, kImpX, kImpY);
    ASSERT_TRUE(Start());
    // The patrol turns at random: a seed of its own keeps the walk the same whatever the
    // tests before it drew.
    h.SetSeed(1);
    CInstance* imp = Imp();
    EXPECT_EQ(originalx(imp).Real(), kImpX);
    EXPECT_EQ(max_length(imp).Real(), 24);
    double low = kImpX, high = kImpX;
    int overshoots = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        h.Step();
        const double at = x(imp).Real();
        ASSERT_LE(std::abs(at - kImpX), 26) << "frame " << frame;
        if (std::abs(at - kImpX) > 24) {
            ++overshoots;
            h.Step();
            ++frame;
            ASSERT_LE(std::abs(x(imp).Real() - kImpX), 24) << "back at frame " << frame;
        }
        low = std::min(low, at);
        high = std::max(high, at);
    }
    EXPECT_GT(overshoots, 0) << "it does reach the edges";
    EXPECT_LT(low, kImpX - 10) << "it does walk about";
    EXPECT_GT(high, kImpX + 10);
}

TEST_F(ShieldImps, APatrolStepStopsAtALedge) {
    const struct {
        const char* what;
        double randomizer, x_vel; // the action decided, the speed it leaves
    } cases[] = {
        {"a step right over the edge", 2, 0},
        {"a step left along the floor", 1, -1},
    };
    // A floor from x 0 to 127; the imp stands with its mask's left edge at 120, on it.
    room.instances.pop_back();
    PlaceScaled(oSolid, 0, kFloor, 8, 1);
    Place(oImpShield, 120, kImpY);
    ASSERT_TRUE(Start());
    CInstance* imp = Imp();
    actionTimer(imp) = 1000;
    h.Step(30); // settled on the floor
    const double standX = 120 - (bbox_left(imp).Real() - x(imp).Real());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        x(imp) = standX;
        originalx(imp) = standX;
        x_vel(imp) = 0;
        randomizer(imp) = c.randomizer;
        actionTimer(imp) = 1;
        h.Step();
        ASSERT_EQ(bbox_bottom(imp).Real(), kFloor - 1) << "standing on the floor";
        EXPECT_EQ(x_vel(imp).Real(), c.x_vel);
        if (c.x_vel == 0) {
            EXPECT_EQ(image_speed(imp).Real(), 0);
        }
    }
}

TEST_F(ShieldImps, ItStartsGuardingWithItsOwnValues) {
    Place(oImpShield, kImpX, kImpY);
    ASSERT_TRUE(Start());
    CInstance* imp = Imp();
    const struct {
        const Var* var;
        double value;
    } values[] = {
        {&override_hit, 1},  {&knockback_x, 0}, {&knockback_y, 0}, {&steps_hurt, 45},
        {&steps_freeze, 20}, {&maxhp, 4},       {&hp, 4},          {&dmg, 5},
        {&money_min, 1},     {&money_max, 4},   {&facing, -1},     {&canatk, 1},
        {&attacked, 0},      {&canbeep, 1},     {&max_length, 24},
    };
    for (const auto& v : values)
        EXPECT_DOUBLE_EQ((*v.var)(imp).Real(), v.value) << v.var->Name();
    EXPECT_EQ(mask_index(imp).Int(), sPrinceMask);
    EXPECT_EQ(alarm(imp)[2].Real(), 1);
    visible(imp) = 0;
    alarm(imp)[1] = 1;
    h.Step();
    EXPECT_EQ(visible(imp).Real(), 1);
}

} // namespace
