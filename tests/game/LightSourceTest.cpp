// The light sources: following an instance's box centre after it moved, fading in place
// once it is gone, taking up an object again, and the three discs that the darkness layer
// of a room cuts around each light.
#include "BuiltinRecorder.h"
#include "EffectGame.h"

#include <vector>

using namespace vtl;

namespace {

const Var parent("parent"), view_xview("view_xview"), view_yview("view_yview");

// The strengths of a light from 1 as the runner keeps them after each fading end step.
std::vector<double> Strengths(int32_t steps) {
    std::vector<double> strengths;
    float strength = 1;
    for (int32_t i = 0; i < steps; ++i) {
        strength = static_cast<float>(static_cast<double>(strength) - 0.1);
        strengths.push_back(strength);
    }
    return strengths;
}

class LightSources : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        // A lit thing: a 20 x 10 box from its origin, so at (x, y) its box centre is
        // (x + 9.5, y + 4.5).
        lit = AddObject("oLitTest", nullptr, nullptr, AddSprite("sLitTest", 20, 10, 0, 0));
    }
    // A light made as its creators make one: at (0, 0), then told what to follow.
    static Value Light(CInstance* self, CInstance* other, const Value& followed) {
        const Value light = instance_create(self, other, 0, 0, parent_lightsource);
        parent(light) = followed;
        return light;
    }
    CInstance* Find(const Value& made) const { return h.Find(made.Int()); }

    int32_t lit = -1;
};

TEST_F(LightSources, ALightSitsOnItsInstanceAndFadesInPlaceTenStepsAfterIt) {
    Value thing, light;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        thing = instance_create(self, other, 100, 50, lit);
        light = Light(self, other, id(Find(thing)));
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* l = Find(light);
    ASSERT_NE(l, nullptr);
    EXPECT_DOUBLE_EQ(x(l).Real(), 109.5) << "its first end step puts it on the box centre";
    EXPECT_DOUBLE_EQ(y(l).Real(), 54.5);
    EXPECT_DOUBLE_EQ(image_alpha(l).Real(), 1);

    hspeed(Find(thing)) = 3;
    h.Step();
    EXPECT_DOUBLE_EQ(x(l).Real(), 112.5) << "placed after the instance moved";

    CInstance* t = Find(thing);
    instance_destroy(t, t);
    const std::vector<double> strengths = Strengths(10);
    for (size_t n = 0; n < 9; ++n) {
        h.Step();
        ASSERT_NE(Find(light), nullptr) << "after " << n + 1 << " steps";
        EXPECT_DOUBLE_EQ(image_alpha(l).Real(), strengths[n]) << n + 1;
        EXPECT_DOUBLE_EQ(x(l).Real(), 112.5) << "it stays where it was last placed";
        EXPECT_DOUBLE_EQ(y(l).Real(), 54.5);
    }
    // Another instance of the object does not bring an instance's light back.
    MakeIn(Stage::Step,
           [&](CInstance* self, CInstance* other) { instance_create(self, other, 200, 200, lit); });
    h.Step();
    EXPECT_EQ(Find(light), nullptr) << "gone in its tenth fading step";
}

TEST_F(LightSources, ALightOnAnObjectTakesItUpAgainWhenAnInstanceAppears) {
    Value light;
    MakeIn(Stage::Step,
           [&](CInstance* self, CInstance* other) { light = Light(self, other, lit); });
    ASSERT_TRUE(Start());
    h.Step(3);
    CInstance* l = Find(light);
    ASSERT_NE(l, nullptr);
    EXPECT_DOUBLE_EQ(image_alpha(l).Real(), Strengths(3)[2]) << "nothing to follow yet";
    EXPECT_DOUBLE_EQ(x(l).Real(), 0);

    Value first, second;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        first = instance_create(self, other, 40, 30, lit);
        second = instance_create(self, other, 300, 30, lit);
    });
    h.Step();
    EXPECT_DOUBLE_EQ(x(l).Real(), 49.5) << "the object's first instance";
    EXPECT_DOUBLE_EQ(y(l).Real(), 34.5);
    EXPECT_DOUBLE_EQ(image_alpha(l).Real(), Strengths(3)[2]) << "at the strength it has left";

    CInstance* f = Find(first);
    instance_destroy(f, f);
    h.Step();
    EXPECT_DOUBLE_EQ(x(l).Real(), 309.5) << "on to the next instance";
    EXPECT_DOUBLE_EQ(image_alpha(l).Real(), Strengths(3)[2]);
}

// The calls of one lightness step, in order, reduced to what the discs are made of.
struct Disc {
    double alpha, x, y, radius;
};

TEST_F(LightSources, TheDarknessCutsThreeDiscsPerLightAtItsStrength) {
    Value thing, light;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        view_xview(self)[0] = 60;
        view_yview(self)[0] = 20;
        thing = instance_create(self, other, 100, 50, lit);
        light = Light(self, other, id(Find(thing)));
    });
    Place(oDarknessFogFX, 0, 0);
    ASSERT_TRUE(Start());
    h.Step(2);
    ASSERT_EQ(Count(oDarknessFogFX), 1u);
    CInstance* t = Find(thing);
    instance_destroy(t, t);

    // The discs the overlay's step cut in the frame after the light's `fades`-th fading step.
    auto discs = [&](int32_t fades) {
        h.Step(fades);
        WatchBuiltins({"draw_set_blend_mode", "draw_set_colour", "draw_set_alpha", "draw_circle",
                       "surface_set_target", "surface_reset_target"});
        h.Step();
        std::vector<Disc> cut;
        double alpha = -1, blend = -1, colour = -1;
        bool onSurface = false;
        for (const BuiltinCall& call : BuiltinCalls()) {
            if (call.name == "surface_set_target") onSurface = true;
            if (call.name == "surface_reset_target") onSurface = false;
            if (call.name == "draw_set_blend_mode") blend = call.args[0];
            if (call.name == "draw_set_colour") colour = call.args[0];
            if (call.name == "draw_set_alpha") alpha = call.args[0];
            if (call.name != "draw_circle") continue;
            EXPECT_TRUE(onSurface);
            EXPECT_EQ(blend, 3) << "subtractive";
            EXPECT_EQ(colour, 0) << "black";
            EXPECT_LT(call.args.at(3), 0.5) << "filled";
            cut.push_back({alpha, call.args[0], call.args[1], call.args[2]});
        }
        return cut;
    };

    const std::vector<Disc> strong = discs(3);
    const double s = Strengths(3)[2]; // 0.7 in single precision
    ASSERT_EQ(strong.size(), 3u);
    const double radii[] = {40, 45, 48};
    const double alphas[] = {s, s - 0.25, s - 0.5};
    for (size_t n = 0; n < 3; ++n) {
        EXPECT_DOUBLE_EQ(strong[n].radius, radii[n]);
        EXPECT_NEAR(strong[n].alpha, alphas[n], 1e-6);
        EXPECT_DOUBLE_EQ(strong[n].x, 109.5 - 60) << "relative to the view";
        EXPECT_DOUBLE_EQ(strong[n].y, 54.5 - 20);
    }
    EXPECT_NEAR(strong[0].alpha, 0.7, 1e-6);
    EXPECT_NEAR(strong[1].alpha, 0.45, 1e-6);
    EXPECT_NEAR(strong[2].alpha, 0.2, 1e-6);

    // Two steps later its strength is 0.4 (the fourth fading step came with the frame above):
    // the outer ring's alpha is below 0, which the draw alpha takes as 0.
    const std::vector<Disc> weak = discs(2);
    ASSERT_EQ(weak.size(), 3u);
    EXPECT_NEAR(weak[0].alpha, 0.4, 1e-6);
    EXPECT_NEAR(weak[1].alpha, 0.15, 1e-6);
    EXPECT_LE(weak[2].alpha, 0);
}

TEST_F(LightSources, WithoutADarknessLightsStillFollowAndFadeButNothingDrawsThem) {
    Value thing, light;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        thing = instance_create(self, other, 10, 10, lit);
        light = Light(self, other, id(Find(thing)));
    });
    ASSERT_TRUE(Start());
    WatchBuiltins({"draw_circle"});
    h.Step();
    EXPECT_DOUBLE_EQ(x(Find(light)).Real(), 19.5);
    CInstance* t = Find(thing);
    instance_destroy(t, t);
    h.Step(10);
    EXPECT_EQ(Find(light), nullptr);
    EXPECT_TRUE(CallsTo("draw_circle").empty());
}

} // namespace
