// The dark burst's flight and shrinking, Rodori's motes drifting the way she faces, and the
// elevator glow that fades in, rides above its elevator and fades out.
#include "EffectGame.h"
#include "ScriptRecorder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var spd("spd"), burst_dir("burst_dir"), type("type"), step("step"), parent("parent"),
    obj("obj"), endValue("endValue"), duration("duration"), ease("ease"), script("script");

constexpr double kWhite = 16777215;

class DarkBurstsAndGlows : public EffectGame {
  protected:
    // The objects the effects follow stand still and draw nothing of their own.
    void Still(std::initializer_list<int32_t> objects) {
        for (int32_t object : objects) {
            game.objects[static_cast<size_t>(object)].events.clear();
            game.objects[static_cast<size_t>(object)].parent = -1;
            game.objects[static_cast<size_t>(object)].visible = false;
        }
    }
};
using K = DrawCall::Kind;

// It flies along its random direction at 1, 0.95, ... until it stops after 20 steps, shrinks
// by 0.015 a step toward its corner and goes in its 67th step; the runner draws it.
TEST_F(DarkBurstsAndGlows, ADarkBurstFliesSlowsShrinksAndGoesInItsSixtySeventhStep) {
    ASSERT_TRUE(Start());
    int32_t burst = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        h.QueueRandom({120});
        burst = instance_create(self, other, 200, 200, oFxDarkExplosion).Int();
        CInstance* b = h.Find(burst);
        EXPECT_EQ(burst_dir(b).Real(), 120);
        EXPECT_EQ(spd(b).Real(), 1);
        EXPECT_FLOAT_EQ(static_cast<float>(image_speed(b).Real()), 0.2f);
    });
    h.Step();
    double covered = 0;
    int32_t removedIn = 0;
    const double rad = 120 * std::numbers::pi / 180;
    for (int32_t s = 1; s <= 70; ++s) {
        h.Step();
        CInstance* b = h.Find(burst);
        if (b == nullptr) {
            removedIn = s;
            break;
        }
        SCOPED_TRACE("step " + std::to_string(s));
        if (s <= 20) covered += 1 - 0.05 * (s - 1);
        EXPECT_NEAR(x(b).Real(), 200 + covered * std::cos(rad), 2e-3);
        EXPECT_NEAR(y(b).Real(), 200 - covered * std::sin(rad), 2e-3);
        EXPECT_NEAR(image_xscale(b).Real(), 1 - 0.015 * s, 1e-5);
        EXPECT_EQ(image_yscale(b).Real(), image_xscale(b).Real());
        EXPECT_TRUE(SpritesOf(burst).empty());
    }
    EXPECT_EQ(removedIn, 67);
    EXPECT_NEAR(covered, 10.5, 1e-9);
}

// A death mote is scattered around its point (x drawn before y, each added then taken away),
// then its frame; a buff mote is not scattered. Each drifts 0.15 a step the way its source
// faces and rises 0.3, both slowing by 0.005 a step; without a source it stays. Each fades by
// 0.02 and goes in its 51st step; drawn added and smoothed.
TEST_F(DarkBurstsAndGlows, RodoriMotesDriftTheWayTheirSourceFacesAndFade) {
    Still({NPC_Rodori_Death, oRodoriBoss});
    ASSERT_TRUE(Start());
    struct Case {
        const char* what;
        int32_t object, source; // source -1: none in the room
        double facing;
        std::vector<double> draws;
        double x, y, type, hspeed;
    };
    const Case cases[] = {
        {"a death mote with no figure", oFxRodoriDeath, -1, 1, {0, 0, 0, 0, 2.5}, 100, 100, 3, 0},
        {"a death mote, Rodori facing left",
         oFxRodoriDeath,
         NPC_Rodori_Death,
         -1,
         {10, 4, 3, 9, 3.5},
         106,
         94,
         4,
         -0.15},
        {"a buff mote, Rodori facing right",
         oFxRodoriBuff,
         oRodoriBoss,
         1,
         {0.5},
         100,
         100,
         1,
         0.15},
    };
    std::vector<int32_t> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            if (c.source >= 0) {
                const Value rodori = instance_create(self, other, 300, 300, c.source);
                image_xscale(rodori) = c.facing;
            }
            h.QueueRandom(c.draws);
            const Value mote = instance_create(self, other, 100, 100, c.object);
            made.push_back(mote.Int());
            SCOPED_TRACE(c.what);
            EXPECT_EQ(x(mote).Real(), c.x);
            EXPECT_EQ(y(mote).Real(), c.y);
            EXPECT_EQ(type(mote).Real(), c.type);
            EXPECT_FLOAT_EQ(static_cast<float>(hspeed(mote).Real()), static_cast<float>(c.hspeed));
            EXPECT_FLOAT_EQ(static_cast<float>(vspeed(mote).Real()), c.source >= 0 ? -0.3f : 0.0f);
        }
    });
    h.Step();
    std::vector<int32_t> removedIn(made.size(), 0);
    for (int32_t s = 1; s <= 55; ++s) {
        h.Step();
        for (size_t i = 0; i < made.size(); ++i) {
            if (removedIn[i] != 0) continue;
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.what) + ", step " + std::to_string(s));
            CInstance* mote = h.Find(made[i]);
            if (mote == nullptr) {
                removedIn[i] = s;
                continue;
            }
            const double hNow = c.hspeed > 0 ? std::max(0.0, c.hspeed - 0.005 * s)
                                             : std::min(0.0, c.hspeed + 0.005 * s);
            EXPECT_NEAR(hspeed(mote).Real(), hNow, 1e-6);
            const double v0 = c.source >= 0 ? -0.3 : 0;
            EXPECT_NEAR(vspeed(mote).Real(), std::min(0.0, v0 + 0.005 * s), 1e-6);
            if (c.source < 0) {
                EXPECT_EQ(x(mote).Real(), c.x);
                EXPECT_EQ(y(mote).Real(), c.y);
            }
            // The frame is the mote's type; the runner shows frame 4 of four as the first.
            EXPECT_EQ(image_index(mote).Real(), c.type);
            EXPECT_NEAR(image_alpha(mote).Real(), 1 - 0.02 * s, 1e-5);
            const std::vector<DrawCall> calls = CallsIn(made[i], DrawCalls().back().frame);
            std::vector<K> kinds;
            for (const DrawCall& call : calls)
                kinds.push_back(call.kind);
            ASSERT_EQ(kinds, (std::vector<K>{K::Interpolation, K::Blend, K::Sprite, K::Blend,
                                             K::Interpolation}));
            EXPECT_EQ(calls[2].blend, 1);
            EXPECT_TRUE(calls[2].interpolation);
            EXPECT_EQ(calls[2].args, (std::vector<double>{sRodoriDeathFX, image_index(mote).Real(),
                                                          x(mote).Real(), y(mote).Real(), 1, 1, 0,
                                                          kWhite, image_alpha(mote).Real()}));
        }
    }
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(removedIn[i], 51) << cases[i].what;
    EXPECT_FALSE(InterpolationInForce());
    EXPECT_EQ(BlendInForce(), 0);
}

// The glow fades in to 0.5 through a tween over 30 steps, rides 24 pixels above its elevator
// at the x where it was made, fades by 0.01 from its 121st end step and goes in its 171st.
// Without an instance of its elevator (or with no elevator named) it keeps its y.
TEST_F(DarkBurstsAndGlows, TheElevatorGlowRidesAboveItsElevatorAndFadesInAndOut) {
    Still({oCastleElevator, oGardenElevator});
    ASSERT_TRUE(Start());
    int32_t riding = -1, lost = -1, unnamed = -1, elevator = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        elevator = instance_create(self, other, 96, 300, oCastleElevator).Int();
        const Value glow = instance_create(self, other, 100, 280, oFxMagicElevator);
        riding = glow.Int();
        EXPECT_EQ(image_alpha(glow).Real(), 0);
        EXPECT_EQ(step(glow).Real(), 0);
        parent(glow) = oCastleElevator;
        const Value alone = instance_create(self, other, 200, 280, oFxMagicElevator);
        lost = alone.Int();
        parent(alone) = oGardenElevator;
        unnamed = instance_create(self, other, 300, 280, oFxMagicElevator).Int();
    });
    h.Step();
    // The tween that fades it in.
    bool tweened = false;
    for (CInstance* tween : Of(oTween)) {
        if (obj(tween).Real() != riding) continue;
        tweened = true;
        EXPECT_EQ(endValue(tween).Real(), 0.5);
        EXPECT_EQ(duration(tween).Real(), 30);
        EXPECT_STREQ(ease(tween).Get().Text(), "exponential");
        EXPECT_EQ(script(tween).Real(), tweenAlpha);
    }
    EXPECT_TRUE(tweened);

    // Made in a step, its first end step came in the same frame.
    EXPECT_EQ(step(h.Find(riding)).Real(), 1);
    EXPECT_EQ(y(h.Find(riding)).Real(), 276);
    int32_t removedIn = 0;
    float fading = 0.5f;
    double lastAlpha = image_alpha(h.Find(riding)).Real();
    for (int32_t own = 2; own <= 180; ++own) {
        CInstance* lift = h.Find(elevator);
        y(lift) = 302 - own; // the elevator rises a pixel a step
        h.Step();
        CInstance* glow = h.Find(riding);
        if (glow == nullptr) {
            removedIn = own;
            break;
        }
        SCOPED_TRACE("end step " + std::to_string(own));
        EXPECT_EQ(step(glow).Real(), own);
        EXPECT_EQ(x(glow).Real(), 100);
        EXPECT_EQ(y(glow).Real(), 302 - own - 24);
        const double a = image_alpha(glow).Real();
        if (own <= 30) {
            EXPECT_GT(a, lastAlpha);
        }
        if (own >= 31 && own <= 120) {
            EXPECT_FLOAT_EQ(static_cast<float>(a), 0.5f);
        }
        if (own > 120) {
            fading = static_cast<float>(static_cast<double>(fading) - 0.01);
            EXPECT_FLOAT_EQ(static_cast<float>(a), fading);
        }
        lastAlpha = a;
        for (const int32_t still : {lost, unnamed}) {
            CInstance* other = h.Find(still);
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(y(other).Real(), 280);
        }
        const std::vector<DrawCall> calls = CallsIn(riding, DrawCalls().back().frame);
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[1].blend, 1);
        EXPECT_EQ(calls[1].args, (std::vector<double>{sFxMagicElevator, 0, 100, y(glow).Real(), 1,
                                                      1, 0, kWhite, a}));
    }
    EXPECT_EQ(removedIn, 171);
    EXPECT_EQ(FirstBelowZero(0.5, -0.01) + 120, 171);
}

} // namespace
