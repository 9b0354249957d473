// Easing curves and tweens: the curve values, a tween's updates frame by frame, its end,
// its optional arguments, and the setters run by script index.
#include "kit/KitGameFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), image_angle("image_angle"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale");
const Var obj("obj"), startValue("startValue"), endValue("endValue"), duration("duration"),
    ease("ease"), script("script"), alpha("alpha"), beta("beta"), step("step");

// The variables the setters write, for telling which one each setter changed.
const Var watched[] = {Var("x_vel"),       Var("y_vel"),       Var("x"),      Var("y"),
                       Var("image_xscale"), Var("xscale"),      Var("image_yscale"),
                       Var("yscale"),      Var("image_alpha"), Var("radius"), Var("image_angle"),
                       Var("angle"),       Var("imageangle"),  Var("offsetY"), Var("extra_angle")};

using Tween = KitGame;

// The sin and cos built-ins: the argument and the result rounded to 32-bit floats, a result
// below 0.00001 exactly 0.
double Trig32(double value) {
    const float f = static_cast<float>(value);
    return std::fabs(f) < 0.00001f ? 0.0 : static_cast<double>(f);
}
double Sin32(double radians) {
    return Trig32(std::sin(static_cast<double>(static_cast<float>(radians))));
}
double Cos32(double radians) {
    return Trig32(std::cos(static_cast<double>(static_cast<float>(radians))));
}

TEST_F(Tween, InterpolateGivesEachCurveAtT) {
    struct Case {
        const char* curve;
        double a, b, t, alpha, beta, expected;
    };
    constexpr double P = 3.14159265358979;
    const Case cases[] = {
        {"linear", 10, 20, 0.25, 1, 1, 12.5},
        {"linear", 10, 20, 1, 1, 1, 20},
        {"quadratic", 0, 100, 0.5, 1, 1, 25},
        {"squareroot", 0, 100, 0.25, 1, 1, 50},
        {"cubic", 0, 8, 0.5, 1, 1, 1},
        {"cuberoot", 0, 8, 0.125, 1, 1, 8 * std::pow(0.125, 0.333333333333333)},
        {"exponential", 0, 1, 0.5, -1, 1,
         1 / (std::exp(-1.0) - 1) * std::exp(-0.5) + 0 - 1 / (std::exp(-1.0) - 1)},
        {"exponential", 3, 7, 0, 2, 1, 3},
        {"elastic", 0, 10, 0.3, -2, 3,
         10 / (std::exp(-2.0) - 1) * Cos32(3 * 0.3 * 2 * P) * std::exp(-2 * 0.3) + 0 -
             10 / (std::exp(-2.0) - 1)},
        {"sin", 5, 2, 0.125, 1, 1, 5 + 2 * Sin32(1 * 0.125 * 2 * P)},
        {"sin", 5, 2, 0.5, 1, 1, 5}, // the single-precision sine of P snaps to 0
        {"cos", 5, 2, 0.25, 2, 1, 5 + 2 * Cos32(2 * 0.25 * 2 * P)},
        {"easeInOutCubic", 0, 100, 0.25, 1, 1, 6.25},
        {"easeInOutCubic", 0, 100, 0.5, 1, 1, 50},
        {"easeInOutCubic", 0, 100, 0.75, 1, 1, 93.75},
        {"easeInBack", 0, 100, 0.1, 1, 1, 100 * 0.1 * 0.1 * (0.1 * 2.70158 - 1.70158)},
        {"easeInBack", 0, 100, 1, 1, 1, 100},
        {"Linear", 10, 20, 0.5, 1, 1, 0},
        {"", 10, 20, 0.5, 1, 1, 0},
        {"easeinback", 10, 20, 0.5, 1, 1, 0},
    };
    std::vector<double> got;
    double notString = -1, expZero = 0, elasticZero = 0;
    AddObject("oProbe", [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases)
            got.push_back(Call(vtl_Script_interpolate, self, other, c.curve, c.a, c.b, c.t, c.alpha, c.beta).Real());
        notString = Call(vtl_Script_interpolate, self, other, 3, 10, 20, 0.5, 1, 1).Real();
        expZero = Call(vtl_Script_interpolate, self, other, "exponential", 0, 1, 0.5, 0, 1).Real();
        // (at a t whose cosine is positive: infinity minus infinity)
        elasticZero = Call(vtl_Script_interpolate, self, other, "elastic", 0, 1, 0.1, 0, 1).Real();
    });
    Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
    ASSERT_TRUE(Boot());
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_DOUBLE_EQ(got[i], cases[i].expected) << cases[i].curve << " at " << cases[i].t;
    // The exact doubles of the left-to-right formulas with the game's own constants.
    EXPECT_EQ(got[5], 8 * std::pow(0.125, 0.333333333333333));
    EXPECT_NE(got[5], 4.0);
    EXPECT_EQ(got[9], 5 + 2 * Sin32(1 * 0.125 * 2 * P));
    EXPECT_NE(got[9], 5 + 2 * std::sin(1 * 0.125 * 2 * P)) << "the sine of the built-in";
    EXPECT_EQ(got[10], 5.0);
    EXPECT_NEAR(got[6], 0.6225, 1e-4);
    EXPECT_NEAR(got[15], -1.4, 0.05);
    EXPECT_EQ(notString, 0);
    EXPECT_TRUE(std::isnan(expZero));
    EXPECT_TRUE(std::isnan(elasticZero));
}

TEST_F(Tween, LinearTweenUpdatesOnTheTwentyFollowingFramesThenEnds) {
    CInstance* mover = nullptr;
    int frame = 0;
    AddObject("oProbe", nullptr, [&](CInstance* self, CInstance* other) {
        mover = self;
        if (++frame == 1) {
            x(self) = 0;
            Call(vtl_Script_createTween, self, other, 0, 10, 20, "linear", tweenX);
        }
    });
    Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step(); // the tween is made during the step stage: no update yet
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(x(mover).Real(), 0);
    ASSERT_EQ(h.Instances(oTween).size(), 1u);
    for (int k = 1; k <= 20; ++k) {
        h.Step();
        EXPECT_DOUBLE_EQ(x(mover).Real(), 0.5 * k) << "update " << k;
        EXPECT_EQ(h.Instances(oTween).size(), k < 20 ? 1u : 0u) << "update " << k;
    }
    h.Step();
    EXPECT_DOUBLE_EQ(x(mover).Real(), 10);
}

TEST_F(Tween, ATweenWhoseTargetIsDestroyedStillEndsOnTime) {
    int frame = 0;
    double xAtDestruction = -1;
    int32_t targetId = -1;
    int destroyedAt = 0;
    const int32_t target = AddObject("oTarget", nullptr);
    const int32_t probe = AddObject("oProbe", nullptr, [&](CInstance* self, CInstance* other) {
        ++frame;
        if (frame == 1) {
            targetId = instance_create(self, other, 40, 40, target).Int();
            x(self) = 0;
            // start, end, duration, ease, setter, alpha, beta, target
            Call(vtl_Script_createTween, self, other, 0, 10, 20, "linear", tweenX, 1, 1, targetId);
        }
        // The target goes as soon as the probe sees the tween's 10th update (5).
        if (frame > 1 && destroyedAt == 0) {
            for (With w(self, other, targetId); w.Next();) {
                if (x(self) < 5) continue;
                xAtDestruction = x(self).Real();
                instance_destroy(self, other);
                destroyedAt = frame;
            }
        }
    });
    Place(probe, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step(12);
    ASSERT_NE(destroyedAt, 0);
    EXPECT_DOUBLE_EQ(xAtDestruction, 5);
    EXPECT_TRUE(h.Instances(target).empty());
    h.Step(20 - frame); // up to the 19th update, the last ones running on nothing
    EXPECT_EQ(h.Instances(oTween).size(), 1u);
    h.Step();
    EXPECT_TRUE(h.Instances(oTween).empty());
    // The caller was never the target.
    ASSERT_EQ(h.Instances(probe).size(), 1u);
    EXPECT_EQ(x(h.Instances(probe)[0]).Real(), 0);
}

TEST_F(Tween, OptionalArgumentsSetOnlyWhatTheyAreGiven) {
    struct Fields {
        std::string ease;
        double obj, start, end, duration, script, alpha, beta, step;
    };
    std::vector<Fields> made;
    int32_t caller = -1, other_id = -1;
    const int32_t target = AddObject("oTarget", nullptr);
    AddObject("oProbe", [&](CInstance* self, CInstance* other) {
        caller = id(self).Int();
        other_id = instance_create(self, other, 0, 0, target).Int();
        Call(vtl_Script_createTween, self, other, 1, 2, 30, "cubic", tweenY);
        Call(vtl_Script_createTween, self, other, 1, 2, 30, "cubic", tweenY, -3);
        Call(vtl_Script_createTween, self, other, 1, 2, 30, "cubic", tweenY, -3, 4);
        Call(vtl_Script_createTween, self, other, 1, 2, 30, "cubic", tweenY, -3, 4, other_id);
        for (With w(self, other, oTween); w.Next();)
            made.push_back({ease(self).Get().Text(), obj(self).Real(), startValue(self).Real(),
                            endValue(self).Real(), duration(self).Real(), script(self).Real(),
                            alpha(self).Real(), beta(self).Real(), step(self).Real()});
    });
    Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
    ASSERT_TRUE(Boot());
    ASSERT_EQ(made.size(), 4u);
    const double c = caller, o = other_id;
    std::vector<std::vector<double>> want = {{c, 1, 1}, {c, -3, 1}, {c, -3, 4}, {o, -3, 4}}, have;
    for (const Fields& f : made) {
        have.push_back({f.obj, f.alpha, f.beta});
        EXPECT_EQ(f.ease, "cubic");
        EXPECT_EQ(f.start, 1);
        EXPECT_EQ(f.end, 2);
        EXPECT_EQ(f.duration, 30);
        EXPECT_EQ(f.script, tweenY);
        EXPECT_EQ(f.step, 0);
    }
    std::sort(want.begin(), want.end());
    std::sort(have.begin(), have.end());
    EXPECT_EQ(have, want);
}

TEST_F(Tween, AnEightArgumentTweenMovesTheGivenInstanceOnly) {
    int frame = 0;
    const int32_t target = AddObject("oTarget", nullptr);
    const int32_t probe = AddObject("oProbe", nullptr, [&](CInstance* self, CInstance* other) {
        if (++frame != 1) return;
        const Value made = instance_create(self, other, 0, 0, target);
        image_alpha(made) = 1;
        Call(vtl_Script_createTween, self, other, 1, 0, 4, "linear", tweenAlpha, 1, 1, made);
    });
    Place(probe, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step(3);
    ASSERT_EQ(h.Instances(target).size(), 1u);
    EXPECT_DOUBLE_EQ(image_alpha(h.Instances(target)[0]).Real(), 0.5);
    EXPECT_DOUBLE_EQ(image_alpha(h.Instances(probe)[0]).Real(), 1);
    h.Step(2);
    EXPECT_DOUBLE_EQ(image_alpha(h.Instances(target)[0]).Real(), 0);
    EXPECT_TRUE(h.Instances(oTween).empty());
}

TEST_F(Tween, ADurationOfOneCallsTheSetterOnceWithFractionOne) {
    // The angle setter that chains starts its return tween only at fraction 1, so the chain
    // shows both the single call and its fraction.
    int frame = 0;
    std::vector<double> angles;
    std::vector<size_t> tweens;
    const int32_t probe = AddObject("oProbe", nullptr, [&](CInstance* self, CInstance* other) {
        if (++frame == 1) {
            image_angle(self) = 0;
            Call(vtl_Script_createTween, self, other, 0, 40, 1, "linear", tweenRudodozAngle);
        }
    });
    Place(probe, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step();
    CInstance* mover = h.Instances(probe)[0];
    for (int k = 0; k < 22; ++k) {
        h.Step();
        angles.push_back(image_angle(mover).Real());
        tweens.push_back(h.Instances(oTween).size());
    }
    EXPECT_EQ(angles[0], 40);
    EXPECT_EQ(tweens[0], 1u); // the first is gone, the return tween has started
    // The return tween: 20 "quadratic" steps from 40 to 0 through the plain angle setter.
    for (int k = 1; k <= 20; ++k)
        EXPECT_FLOAT_EQ(angles[k], (0 - 40.0) * (k / 20.0) * (k / 20.0) + 40) << "return step " << k;
    EXPECT_EQ(tweens[20], 0u);
    EXPECT_EQ(angles[21], 0);
    EXPECT_EQ(tweens[21], 0u); // it did not chain again
}

TEST_F(Tween, TheChainingSetterWaitsForTheLastStep) {
    int frame = 0;
    std::vector<size_t> tweens;
    const int32_t probe = AddObject("oProbe", nullptr, [&](CInstance* self, CInstance* other) {
        if (++frame == 1) Call(vtl_Script_createTween, self, other, 10, 30, 3, "linear", tweenRudodozAngle);
    });
    Place(probe, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step();
    for (int k = 0; k < 3; ++k) {
        h.Step();
        tweens.push_back(h.Instances(oTween).size());
    }
    EXPECT_EQ(tweens, (std::vector<size_t>{1, 1, 1})); // the third is the return tween
    EXPECT_DOUBLE_EQ(image_angle(h.Instances(probe)[0]).Real(), 30);
}

TEST_F(Tween, ATweenWithoutASetterCountsAndEnds) {
    int frame = 0;
    const int32_t probe = AddObject("oProbe", nullptr, [&](CInstance* self, CInstance* other) {
        if (++frame == 1) {
            x(self) = 7;
            Call(vtl_Script_createTween, self, other, 0, 10, 3, "linear", 0);
        }
    });
    Place(probe, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step(3);
    EXPECT_EQ(h.Instances(oTween).size(), 1u);
    h.Step();
    EXPECT_TRUE(h.Instances(oTween).empty());
    EXPECT_EQ(x(h.Instances(probe)[0]).Real(), 7);
}

TEST_F(Tween, TwoTweensOnOneValueEachWriteAndTheLaterWins) {
    int frame = 0;
    std::vector<double> xs;
    const int32_t probe = AddObject("oProbe", nullptr, [&](CInstance* self, CInstance* other) {
        if (++frame == 1) {
            Call(vtl_Script_createTween, self, other, 0, 10, 2, "linear", tweenX);
            Call(vtl_Script_createTween, self, other, 100, 200, 4, "linear", tweenX);
        }
    });
    Place(probe, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step();
    for (int k = 0; k < 5; ++k) {
        h.Step();
        xs.push_back(x(h.Instances(probe)[0]).Real());
    }
    EXPECT_EQ(xs, (std::vector<double>{125, 150, 175, 200, 200}));
}

TEST_F(Tween, EverySetterWritesItsOwnVariableByScriptIndex) {
    struct Case {
        int32_t setter;
        const char* variable;
    };
    const Case cases[] = {
        {tweenXvel, "x_vel"},         {tweenYvel, "y_vel"},         {tweenX, "x"},
        {tweenY, "y"},                {tweenScaleX, "image_xscale"}, {tweenScaleX2, "xscale"},
        {tweenScaleY, "image_yscale"}, {tweenScaleY2, "yscale"},    {tweenAlpha, "image_alpha"},
        {tweenRadius, "radius"},      {tweenAngle, "image_angle"},  {tweenAngle2, "angle"},
        {tweenBoneAngle, "imageangle"}, {tweenBoob, "offsetY"},     {tweenGrass, "extra_angle"},
        {tweenRudodozAngle, "image_angle"},
    };
    // For every setter: which watched variables it changed.
    std::vector<std::vector<std::string>> changed;
    AddObject("oProbe", [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            for (const Var& v : watched) v(self) = 0.25;
            script_execute(self, other, c.setter, 0.75, 0.5);
            std::vector<std::string> names;
            for (const Var& v : watched)
                if (v(self).Real() != 0.25) names.push_back(v.Name());
            changed.push_back(names);
        }
    });
    Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
    ASSERT_TRUE(Boot());
    ASSERT_EQ(changed.size(), std::size(cases));
    for (size_t i = 0; i < changed.size(); ++i)
        EXPECT_EQ(changed[i], std::vector<std::string>{cases[i].variable}) << "setter " << cases[i].setter;
}

} // namespace
