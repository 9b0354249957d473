// The things knocked off in a fight: the arrow a shield turns away (its spin, fall and fade)
// and the lantern a lantern wanderer drops (its burst where it lands, its fade when it does
// not, and its glow). The puffs, fires and glow are counted here, not run.
#include "EffectGame.h"
#include "SoundRecorder.h"

#include <cmath>
#include <map>
#include <vector>

using namespace vtl;

namespace {

const Var sonny("sonny"), a("a"), parent("parent"), step("step"), spin("spin"),
    mask_index("mask_index"), world_gravity("world_gravity"),
    world_gravity_max("world_gravity_max");

constexpr int32_t kFloorTop = 320;

class KnockedOff : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        for (int32_t counted : {oFxB, oFire, oLampSmall}) {
            qfpack::Object& o = game.objects[static_cast<size_t>(counted)];
            o.events.clear();
            o.parent = -1;
        }
    }
    void Begin() {
        ASSERT_TRUE(Start());
        world_gravity(global) = 0.15;
        world_gravity_max(global) = 5.5;
    }
    // A floor of solid blocks across the room, its top at kFloorTop.
    void Floor() {
        Place(oSolid, 0, kFloorTop);
        room.instances.back().xscale = static_cast<float>(room.width) / 16;
    }
    CInstance* Find(const Value& made) const { return h.Find(made.Int()); }
    // A blocked arrow as its creators make it: the arrow's sprite, thrown up and on.
    static Value Knock(CInstance* self, CInstance* other, double at_x, double side) {
        const Value arrow = instance_create(self, other, at_x, 200, oReflectedArrow);
        sprite_index(arrow) = sSealProjectile;
        y_vel(arrow) = -3;
        x_vel(arrow) = 2 * side;
        return arrow;
    }
    // The next frames until `made` is gone; the number of frames, 0 past `limit`.
    int32_t FramesUntilGone(const Value& made, int32_t limit) {
        for (int32_t n = 1; n <= limit; ++n) {
            h.Step();
            if (Find(made) == nullptr) return n;
        }
        return 0;
    }
};

TEST_F(KnockedOff, AnArrowSpinsTheWayItFliesFallsAndGoesInItsEightiethStep) {
    Value left, right;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        h.QueueRandom({5});
        left = Knock(self, other, 100, -1);
        h.QueueRandom({10});
        right = Knock(self, other, 400, 1);
    });
    Begin();
    h.Step(); // made
    CInstance* l = Find(left);
    CInstance* r = Find(right);
    ASSERT_NE(l, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(spin(l).Real(), 20);
    EXPECT_DOUBLE_EQ(spin(r).Real(), 25);
    EXPECT_EQ(sprite_index(l).Int(), sSealProjectile) << "the blocked arrow's, not its own";

    h.Step();
    EXPECT_DOUBLE_EQ(image_angle(l).Real(), 20) << "counter-clockwise, going left";
    EXPECT_DOUBLE_EQ(image_angle(r).Real(), -25) << "clockwise, going right";
    EXPECT_DOUBLE_EQ(x(l).Real(), 98) << "whole pixels, nothing in the way";
    EXPECT_DOUBLE_EQ(y(l).Real(), 197);
    EXPECT_DOUBLE_EQ(y_vel(l).Real(), -3 + 0.15) << "under the world's gravity";

    h.Step(59);
    EXPECT_DOUBLE_EQ(step(l).Real(), 60);
    EXPECT_DOUBLE_EQ(image_alpha(l).Real(), 1);
    h.Step();
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(l).Real()), 0.95f);
    h.Step(18);
    ASSERT_NE(Find(left), nullptr) << "its 79th step";
    h.Step();
    EXPECT_EQ(Find(left), nullptr);
    EXPECT_EQ(Find(right), nullptr);
}

TEST_F(KnockedOff, ALanternThatLandsBurstsIntoPuffsAndFiresAndIsGoneWithItsGlow) {
    // Four lanterns, far enough apart to tell their fires apart.
    const double at[] = {80, 240, 400, 560};
    std::vector<Value> lanterns;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const double at_x : at)
            lanterns.push_back(instance_create(self, other, at_x, kFloorTop - 40, oBakmanLamp));
    });
    Floor();
    Begin();
    h.Step(); // made
    ASSERT_EQ(Count(oLampSmall), 4u);
    for (const Value& lantern : lanterns) {
        CInstance* lamp = Find(lantern);
        EXPECT_EQ(mask_index(lamp).Int(), sNothing) << "rising, it collides with nothing";
        EXPECT_LT(y_vel(lamp).Real(), -3 + 1e-9);
        EXPECT_GE(y_vel(lamp).Real(), -3.5);
        EXPECT_LE(std::abs(x_vel(lamp).Real()), 0.35);
        EXPECT_EQ(parent(h.Find(a(lamp).Int())).Real(), id(lamp).Real());
    }
    SoundsPlayed().clear();
    h.Step(79);
    EXPECT_EQ(Count(oBakmanLamp), 0u);
    EXPECT_EQ(Count(oLampSmall), 0u) << "the glows go with them";
    EXPECT_EQ(Count(oFxB), 4u * 25);
    EXPECT_EQ(Played(sndDuvaPearl), 4u);

    // The fires of each lantern: two to five, on the 16-pixel grid, all at one height
    // 24 pixels above where it landed, which the puffs surround.
    std::map<size_t, std::vector<CInstance*>> fires;
    for (CInstance* fire : Of(oFire)) {
        size_t nearest = 0;
        for (size_t n = 1; n < std::size(at); ++n)
            if (std::abs(x(fire).Real() - at[n]) < std::abs(x(fire).Real() - at[nearest]))
                nearest = n;
        fires[nearest].push_back(fire);
    }
    ASSERT_EQ(fires.size(), std::size(at));
    for (const auto& [n, theirs] : fires) {
        SCOPED_TRACE(n);
        EXPECT_GE(theirs.size(), 2u);
        EXPECT_LE(theirs.size(), 5u);
        const double landed = y(theirs[0]).Real() + 24;
        EXPECT_LT(landed, kFloorTop);
        EXPECT_GT(landed, kFloorTop - 24);
        for (CInstance* fire : theirs) {
            EXPECT_EQ(std::fmod(x(fire).Real(), 16), 0);
            // Drift, scatter and the grid: within 16 + 32 + 16 of where it started.
            EXPECT_LT(std::abs(x(fire).Real() - at[n]), 65);
            EXPECT_EQ(y(fire).Real() + 24, landed);
        }
        size_t around = 0;
        for (CInstance* puff : Of(oFxB))
            around +=
                std::abs(x(puff).Real() - at[n]) < 49 && std::abs(y(puff).Real() - landed) <= 32;
        EXPECT_EQ(around, 25u);
    }
}

TEST_F(KnockedOff, ALanternThatNeverLandsFadesAndLeavesItsGlowBehind) {
    Value lantern;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        lantern = instance_create(self, other, 200, 100, oBakmanLamp);
    });
    Begin();
    h.Step(); // made
    CInstance* lamp = Find(lantern);
    ASSERT_NE(lamp, nullptr);
    const int32_t glow = sonny(lamp).Int();
    double last_x = 0, last_y = 0;
    for (int32_t n = 1; n <= 60; ++n) {
        h.Step();
        EXPECT_EQ(mask_index(lamp).Int(), y_vel(lamp) > 0 ? sprite_index(lamp).Int() : sNothing)
            << "its mask from the top of its arc";
        EXPECT_DOUBLE_EQ(image_angle(lamp).Real(), 5.0 * n);
    }
    EXPECT_DOUBLE_EQ(image_alpha(lamp).Real(), 1);
    h.Step();
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(lamp).Real()), 0.95f);
    for (int32_t n = 62; n < 80; ++n) {
        h.Step();
        ASSERT_NE(Find(lantern), nullptr) << n;
        EXPECT_EQ(x(h.Find(glow)).Real(), x(lamp).Real()) << "the glow follows it";
        EXPECT_EQ(y(h.Find(glow)).Real(), y(lamp).Real());
        last_x = x(lamp).Real();
        last_y = y(lamp).Real();
    }
    h.Step();
    EXPECT_EQ(Find(lantern), nullptr) << "gone in its 80th step";
    ASSERT_NE(h.Find(glow), nullptr) << "only a landing takes the glow";
    EXPECT_EQ(x(h.Find(glow)).Real(), last_x);
    EXPECT_EQ(y(h.Find(glow)).Real(), last_y);
    EXPECT_EQ(Count(oFxB), 0u);
    EXPECT_EQ(Count(oFire), 0u);
    EXPECT_EQ(FramesUntilGone(Value(id(Of(parent_lightsource).at(0))), 20), 9)
        << "its light fades on its own";
}

TEST_F(KnockedOff, ARisingLanternPassesThroughACeiling) {
    Value lantern;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        lantern = instance_create(self, other, 200, 100, oBakmanLamp);
    });
    // A block just above its top (84): anything with a mask would stop at once.
    Place(oSolid, 192, 67);
    Begin();
    h.Step(); // made
    CInstance* lamp = Find(lantern);
    ASSERT_NE(lamp, nullptr);
    h.Step(15);
    ASSERT_LT(y_vel(lamp).Real(), 0) << "still rising";
    EXPECT_LT(y(lamp).Real() - 16, 67) << "its top is past the block's top";
}

} // namespace
