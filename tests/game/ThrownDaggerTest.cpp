// The thrown dagger: what a strike by each of the player's attacks does to it (and when a
// strike does nothing), the arrow that strikes it through its own reaction, the player it
// touches, the wall it sticks in, the room's edge and its lifetime.
#include "DrawRecorder.h"
#include "ImpGame.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var image_speed("image_speed"), depth("depth"), angle("angle"), flag("flag"), wall("wall"),
    override_hit("override_hit"), flying_direction("flying_direction"), alarm("alarm");

class Daggers : public ImpGame {
  protected:
    void SetUp() override {
        ImpGame::SetUp();
        WatchScript("createLeafsEffect", vtl_Script_createLeafsEffect);
    }
    // The daggers placed, in placing order.
    CInstance* Dagger(size_t n = 0) const { return Of(oImpDagger).at(n); }
    // Sets a placed dagger going as a thrower does after its create event.
    static void Throw(CInstance* dagger, double speed) {
        x_vel(dagger) = speed;
        image_xscale(dagger) = speed > 0 ? -1 : 1;
        y_vel(dagger) = 0;
    }
    CInstance* Box(int32_t object, double atX, double atY, int32_t sprite, double kind,
                   double side) {
        CInstance* box = ImpGame::Box(object, atX, atY, sprite, kind, side);
        hp(box) = 1;
        return box;
    }
};

struct StrikeCase {
    const char* what;
    int32_t object; // oPlayerDamage or the arrow oPlayerProjectile
    int32_t sprite; // the striker's sprite
    double kind;    // its type (3: an arrow)
    double side;    // its facing and x scale
    double speed;   // the dagger's x_vel before
    bool knocked;   // the strike knocks the dagger back
    int32_t spark;  // the spark's sprite (when knocked)
    bool leaves;    // a leaf burst
};

class DaggerStrikes : public Daggers, public ::testing::WithParamInterface<StrikeCase> {};

// clang-format off
const StrikeCase kStrikes[] = {
    // what                                   object             sprite           kind side  speed  knocked spark       leaves
    {"a finishing swing",                     oPlayerDamage,     sLeafMask3,      0,  -1,   4.5,   true,  sHitLarge,  true},
    {"a first swing",                         oPlayerDamage,     sLeafMask1,      0,  1,    -4.5,  true,  sHitSmall,  true},
    {"an air swing",                          oPlayerDamage,     sLeafAirMask,    0,  1,    5,     true,  sHitAir,    true},
    {"another melee box keeps the spark",     oPlayerDamage,     sLeafMask2,      0,  -1,   4.5,   true,  sHitMedium, true},
    {"an arrow",                              oPlayerProjectile, sSealProjectile, 3,  1,    -4.5,  true,  sHitMedium, false},
    {"a dagger lying still",                  oPlayerDamage,     sLeafMask3,      0,  1,    0,     false, -1,         false},
    {"a dagger within the tolerance of still",oPlayerDamage,     sLeafMask3,      0,  1,    1e-11, false, -1,         false},
};
// clang-format on

TEST_P(DaggerStrikes, AStrikeKnocksAFlyingDaggerBackAtHalfSpeed) {
    const StrikeCase& c = GetParam();
    Place(oImpDagger, 200, 200);
    ASSERT_TRUE(Start());
    CInstance* dagger = Dagger();
    Throw(dagger, c.speed);
    // The box waits where the dagger is after its first step's move: whole pixels, the
    // ceiling of what the step has gathered.
    const double movedTo = 200 + std::ceil(c.speed);
    Box(c.object, movedTo, 200, c.sprite, c.kind, c.side);
    h.Step();
    ASSERT_DOUBLE_EQ(x(dagger).Real(), movedTo);
    EXPECT_EQ(Printed("dagger rebounce\n"), c.knocked ? 1u : 0u);
    EXPECT_EQ(Played(sndReflect), c.knocked ? 1u : 0u);
    const std::vector<CInstance*> sparks = Of(oFxHit);
    const std::vector<ScriptCall> bursts = CallsOf("createLeafsEffect");
    if (!c.knocked) {
        EXPECT_TRUE(sparks.empty());
        EXPECT_TRUE(bursts.empty());
        EXPECT_EQ(x_vel(dagger).Real(), c.speed);
        EXPECT_EQ(y_vel(dagger).Real(), 0);
        EXPECT_EQ(dmg(dagger).Real(), 7);
        EXPECT_EQ(flag(dagger).Real(), 1);
        EXPECT_EQ(mask_index(dagger).Int(), -1) << "the sprite stays its mask";
        EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 0);
        return;
    }
    EXPECT_DOUBLE_EQ(x_vel(dagger).Real(), c.speed * -0.5);
    EXPECT_DOUBLE_EQ(y_vel(dagger).Real(), -3.5);
    EXPECT_EQ(mask_index(dagger).Int(), sNothing);
    EXPECT_EQ(dmg(dagger).Real(), 0);
    EXPECT_EQ(flag(dagger).Real(), 0);
    EXPECT_EQ(depth(dagger).Real(), -1);
    EXPECT_STREQ(flying_direction(dagger).Get().Text(), c.speed > 0 ? "right" : "left");
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 15);
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_EQ(sprite_index(sparks[0]).Int(), c.spark);
    EXPECT_EQ(facing(sparks[0]).Real(), c.side);
    EXPECT_EQ(x(sparks[0]).Real(), movedTo);
    EXPECT_EQ(y(sparks[0]).Real(), 184);
    EXPECT_NEAR(image_speed(sparks[0]).Real(), 0.45, 1e-6);
    if (c.leaves) {
        ASSERT_EQ(bursts.size(), 1u);
        EXPECT_EQ(bursts[0].args, (std::vector<double>{c.side, movedTo, 200}));
    } else {
        EXPECT_TRUE(bursts.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Strikers, DaggerStrikes, ::testing::ValuesIn(kStrikes),
                         [](const ::testing::TestParamInfo<StrikeCase>& info) {
                             std::string name;
                             for (const char* at = info.param.what; *at; ++at)
                                 if (std::isalnum(static_cast<unsigned char>(*at))) name += *at;
                             return name;
                         });

TEST_F(Daggers, AKnockedBackDaggerSpinsFallsAndIsStruckNoMore) {
    Place(oImpDagger, 200, 200);
    ASSERT_TRUE(Start());
    CInstance* dagger = Dagger();
    Throw(dagger, 4.5);
    CInstance* box = Box(oPlayerDamage, 204, 200, sLeafMask3, 0, -1);
    h.Step();
    ASSERT_EQ(flag(dagger).Real(), 0);
    // The box stays: its overlap no longer reaches the dagger, nor does a second strike run
    // straight at it.
    vtl_Object_oImpDagger_Collision_4(dagger, box);
    h.Step();
    EXPECT_EQ(Printed("dagger rebounce\n"), 1u);
    EXPECT_EQ(Count(oFxHit), 1u);
    EXPECT_EQ(CallsOf("createLeafsEffect").size(), 1u);
    // Away at half speed, rising, turned 25 degrees a step, pulled down by gravity; its side
    // bookkeeping never slows it.
    EXPECT_DOUBLE_EQ(x_vel(dagger).Real(), -2.25);
    EXPECT_DOUBLE_EQ(angle(dagger).Real(), 25);
    EXPECT_NEAR(y_vel(dagger).Real(), -3.35, 1e-9);
    h.Step(9);
    EXPECT_DOUBLE_EQ(x_vel(dagger).Real(), -2.25);
    EXPECT_DOUBLE_EQ(angle(dagger).Real(), 250);
    EXPECT_NEAR(y_vel(dagger).Real(), -2.0, 1e-9);
    EXPECT_LT(y(dagger).Real(), 200);
}

TEST_F(Daggers, TheArrowStrikesADaggerThroughTheDaggersOwnReaction) {
    ownBoxes = true;
    // The arrow draws in its palettes.
    const int32_t palettes =
        AddObject("oDaggerTestPalettes", [](CInstance* self, CInstance* other) {
            StartPalettes(self, other, {arrow_palettes});
        });
    Place(palettes, 0, 0);
    Place(oPlayerProjectile, 100, 200);
    Place(oImpDagger, 160, 200);
    ASSERT_TRUE(Start());
    CInstance* dagger = Dagger();
    EXPECT_EQ(override_hit(dagger).Real(), 1);
    Throw(dagger, -4.5);
    CInstance* arrow = Of(oPlayerProjectile).at(0);
    ASSERT_EQ(type(arrow).Real(), 3);
    for (int frame = 0; frame < 10 && flag(dagger).Real() == 1; ++frame)
        h.Step();
    EXPECT_EQ(Printed("dagger rebounce\n"), 1u);
    EXPECT_DOUBLE_EQ(x_vel(dagger).Real(), 2.25);
    EXPECT_EQ(dmg(dagger).Real(), 0);
    ASSERT_EQ(Count(oFxHit), 1u);
    EXPECT_EQ(sprite_index(Of(oFxHit)[0]).Int(), sHitMedium);
    EXPECT_EQ(facing(Of(oFxHit)[0]).Real(), 1);
    EXPECT_TRUE(CallsOf("createLeafsEffect").empty());
}

TEST_F(Daggers, AFlyingDaggerHurtsThePlayerAndFliesOnAKnockedBackOnePassesThrough) {
    Place(oPlayer, 300, 208);
    Place(oImpDagger, 280, 200);
    Place(oImpDagger, 330, 200);
    ASSERT_TRUE(Start());
    PlayerOpen();
    CInstance* flying = Dagger(0);
    CInstance* knocked = Dagger(1);
    Throw(flying, 4.5);
    Throw(knocked, -4.5);
    x_vel(knocked) = -2.25;
    dmg(knocked) = 0;
    flag(knocked) = 0;
    mask_index(knocked) = sNothing;
    double before = player_hp(global).Real();
    for (int frame = 0; frame < 6; ++frame) {
        h.Step();
        if (player_hp(global).Real() < before) break;
    }
    EXPECT_DOUBLE_EQ(player_hp(global).Real(), before - 7);
    EXPECT_EQ(Count(oImpDagger), 2u);
    // It flies on at its speed.
    EXPECT_DOUBLE_EQ(x_vel(flying).Real(), 4.5);
    // The knocked-back one over the player does nothing, even run straight at it.
    before = player_hp(global).Real();
    PlayerOpen();
    x(knocked) = 300;
    y(knocked) = 200;
    x(flying) = 600;
    h.Step();
    vtl_Object_oImpDagger_Collision_0(knocked, players.at(0));
    EXPECT_DOUBLE_EQ(player_hp(global).Real(), before);
}

TEST_F(Daggers, ADaggerMeetingAWallBecomesAStuckDaggerThatFollowsThatWall) {
    PlaceScaled(oSolid, 260, 180, 2, 4);
    Place(oImpDagger, 240, 200);
    ASSERT_TRUE(Start());
    CInstance* dagger = Dagger();
    Throw(dagger, 4.5);
    const int32_t daggerId = id(dagger).Int();
    CInstance* solid = Of(oSolid).at(0);
    int frames = 0;
    while (h.Find(daggerId) != nullptr && frames < 20) {
        h.Step();
        ++frames;
        if (h.Find(daggerId) != nullptr) {
            EXPECT_EQ(Count(oFxDagger), 0u);
        }
    }
    ASSERT_EQ(h.Find(daggerId), nullptr);
    ASSERT_EQ(Count(oFxDagger), 1u);
    CInstance* stuck = Of(oFxDagger)[0];
    EXPECT_EQ(wall(stuck).Real(), id(solid).Real());
    EXPECT_EQ(image_xscale(stuck).Real(), -1);
    EXPECT_EQ(Played(sndProjectileWall), 1u);
}

TEST_F(Daggers, ADaggerThrownInsideAWallSticksAtOnceAndOneBesideNoWallKnowsNone) {
    PlaceScaled(oSolid, 96, 192, 1, 1);
    Place(oImpDagger, 104, 200);
    ASSERT_TRUE(Start());
    Throw(Dagger(), -4.5);
    h.Step();
    EXPECT_EQ(Count(oImpDagger), 0u);
    ASSERT_EQ(Count(oFxDagger), 1u);
    EXPECT_EQ(wall(Of(oFxDagger)[0]).Real(), id(Of(oSolid).at(0)).Real());
    EXPECT_EQ(image_xscale(Of(oFxDagger)[0]).Real(), 1);
}

// The room is 640 x 480; the dagger lies still so that only the edge test acts.
TEST_F(Daggers, ADaggerMoreThanEightPixelsOutsideTheRoomIsRemoved) {
    struct Edge {
        int32_t x, y;
        bool stays;
    };
    const Edge edges[] = {
        {648, 200, true}, {649, 200, false}, {-8, 200, true}, {-9, 200, false},
        {300, 488, true}, {300, 489, false}, {300, -8, true}, {300, -9, false},
    };
    for (const Edge& edge : edges)
        Place(oImpDagger, edge.x, edge.y);
    ASSERT_TRUE(Start());
    std::vector<int32_t> ids;
    for (CInstance* dagger : Of(oImpDagger))
        ids.push_back(id(dagger).Int());
    h.Step();
    for (size_t n = 0; n < ids.size(); ++n) {
        SCOPED_TRACE(std::to_string(edges[n].x) + ", " + std::to_string(edges[n].y));
        EXPECT_EQ(h.Find(ids[n]) != nullptr, edges[n].stays);
    }
}

TEST_F(Daggers, EveryDaggerIsGoneThreeHundredStepsAfterItWasThrown) {
    Place(oImpDagger, 300, 100);
    Place(oImpDagger, 300, 100);
    ASSERT_TRUE(Start());
    CInstance* flying = Dagger(0);
    CInstance* knocked = Dagger(1);
    EXPECT_EQ(alarm(flying)[0].Real(), 300);
    Throw(flying, 0.01);
    Throw(knocked, 0.01);
    Box(oPlayerDamage, 300, 100, sLeafMask1, 0, 1);
    h.Step(); // both struck: the box meets both
    ASSERT_EQ(flag(knocked).Real(), 0);
    ASSERT_EQ(flag(flying).Real(), 0);
    // Held up so that the edge never removes it.
    for (int frame = 2; frame < 300; ++frame) {
        y_vel(knocked) = 0;
        y(knocked) = 100;
        y_vel(flying) = 0;
        y(flying) = 100;
        h.Step();
    }
    EXPECT_EQ(Count(oImpDagger), 2u);
    h.Step();
    EXPECT_EQ(Count(oImpDagger), 0u);
}

TEST_F(Daggers, TheDaggerIsDrawnTurnedByItsAngleAndShakesOnlyInTheHitStop) {
    Place(oImpDagger, 300, 100);
    ASSERT_TRUE(Start());
    CInstance* dagger = Dagger();
    RecordDraws();
    angle(dagger) = 50;
    image_xscale(dagger) = -1;
    h.Step();
    const auto ownDraws = [&] {
        std::vector<DrawCall> own;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(dagger).Real())
                own.push_back(call);
        return own;
    };
    std::vector<DrawCall> calls = ownDraws();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<double>{sprite104, 0, 300, 100, -1, 1, 50, 16777215, 1}));
    freeze(dagger) = 30;
    shake_max(dagger) = 16;
    for (int n = 0; n < 30; ++n) {
        DrawCalls().clear();
        freeze(dagger) = 30;
        h.Step();
        calls = ownDraws();
        ASSERT_EQ(calls.size(), 1u);
        for (const double offset : {calls[0].args[2] - 300, calls[0].args[3] - 100}) {
            EXPECT_GE(offset, -8);
            EXPECT_LE(offset, 7);
        }
    }
}

} // namespace
