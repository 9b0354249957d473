// Easing curves, and tweens: a tween object moves one value of an instance along a curve
// and hands every step's value to a setter script, which writes it where it belongs.
#include "vtl.h"

#include <cstring>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_alpha("image_alpha"), image_angle("image_angle");
const Var x_vel("x_vel"), y_vel("y_vel"), xscale("xscale"), yscale("yscale"), radius("radius"),
    angle("angle"), imageangle("imageangle"), offsetY("offsetY"), extra_angle("extra_angle");
const Var obj("obj"), startValue("startValue"), endValue("endValue"), duration("duration"),
    ease("ease"), script("script"), alpha("alpha"), beta("beta");

// The curves' own constants, exactly as the game has always written them.
constexpr double kPi = 3.14159265358979;
constexpr double kCubeRoot = 0.333333333333333;
constexpr double kBackScale = 2.70158; // overshoot 1.70158 plus one
constexpr double kBack = 1.70158;

// The curves' sine and cosine are the built-ins (single precision, as every script's).
Value Sin(const Value& radians) {
    return sin(radians);
}
Value Cos(const Value& radians) {
    return cos(radians);
}

// One curve: its name and its value at t between a and b.
using Curve = Value (*)(const Value& a, const Value& b, const Value& t, const Value& alpha,
                        const Value& beta);

// The exponential curves' scale, so that they run from a at 0 to b at 1.
Value ExpScale(const Value& a, const Value& b, const Value& alpha) {
    return (b - a) / (exp(alpha) - 1);
}

struct NamedCurve {
    const char* name;
    Curve value;
};

// Searched in this order; the first equal name decides.
const NamedCurve kCurves[] = {
    {"linear", [](const Value& a, const Value& b, const Value& t, const Value&, const Value&) {
         return (b - a) * t + a;
     }},
    {"quadratic", [](const Value& a, const Value& b, const Value& t, const Value&, const Value&) {
         return (b - a) * t * t + a;
     }},
    {"squareroot", [](const Value& a, const Value& b, const Value& t, const Value&, const Value&) {
         return (b - a) * power(t, 0.5) + a;
     }},
    {"cubic", [](const Value& a, const Value& b, const Value& t, const Value&, const Value&) {
         return (b - a) * t * t * t + a;
     }},
    {"cuberoot", [](const Value& a, const Value& b, const Value& t, const Value&, const Value&) {
         return (b - a) * power(t, kCubeRoot) + a;
     }},
    {"exponential",
     [](const Value& a, const Value& b, const Value& t, const Value& alpha, const Value&) {
         const Value k = ExpScale(a, b, alpha);
         return k * exp(alpha * t) + a - k;
     }},
    {"elastic",
     [](const Value& a, const Value& b, const Value& t, const Value& alpha, const Value& beta) {
         const Value k = ExpScale(a, b, alpha);
         return k * Cos(beta * t * 2 * kPi) * exp(alpha * t) + a - k;
     }},
    {"sin", [](const Value& a, const Value& b, const Value& t, const Value& alpha, const Value&) {
         return a + b * Sin(alpha * t * 2 * kPi);
     }},
    {"cos", [](const Value& a, const Value& b, const Value& t, const Value& alpha, const Value&) {
         return a + b * Cos(alpha * t * 2 * kPi);
     }},
    {"easeInOutCubic",
     [](const Value& a, const Value& b, const Value& t, const Value&, const Value&) {
         const Value u = t / 0.5;
         if (u < 1) return (b - a) / 2 * u * u * u + a;
         const Value w = u - 2;
         return (b - a) / 2 * (w * w * w + 2) + a;
     }},
    {"easeInBack", [](const Value& a, const Value& b, const Value& t, const Value&, const Value&) {
         return (b - a) * t * t * (t * kBackScale - kBack) + a;
     }},
};

// What each setter writes; every setter is (value, fraction) with the target as self.
struct Setter {
    int32_t script;
    const Var& variable;
};

const Setter kSetters[] = {
    {tweenXvel, x_vel},
    {tweenYvel, y_vel},
    {tweenX, x},
    {tweenY, y},
    {tweenScaleX, image_xscale},
    {tweenScaleX2, xscale},
    {tweenScaleY, image_yscale},
    {tweenScaleY2, yscale},
    {tweenAlpha, image_alpha},
    {tweenRadius, radius},
    {tweenAngle, image_angle},
    {tweenAngle2, angle},
    {tweenBoneAngle, imageangle},
    {tweenBoob, offsetY},
    {tweenGrass, extra_angle},
    {tweenRudodozAngle, image_angle},
};

// The body every setter shares: writes the value into its variable of self.
void Write(int32_t setter, CInstance* self, const Value& value) {
    for (const Setter& row : kSetters)
        if (row.script == setter) row.variable(self) = value;
}

RValue* RunSetter(int32_t setter, const char* name, CInstance* self, RValue* result, int argc,
                  RValue** argv) {
    Script s(name, result, argc, argv);
    Write(setter, self, s.Arg(0));
    return s.Return();
}

} // namespace

// interpolate(curve, a, b, t, alpha, beta): the value of the named curve at t; 0 for an
// unknown name or a curve that is not a string.
RValue* vtl_Script_interpolate(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value curve = s.Arg(0), a = s.Arg(1), b = s.Arg(2), t = s.Arg(3), alpha = s.Arg(4),
                beta = s.Arg(5);
    if (curve.IsString()) {
        for (const NamedCurve& named : kCurves)
            if (std::strcmp(curve.Text(), named.name) == 0)
                return s.Return(named.value(a, b, t, alpha, beta));
    }
    return s.Return(0);
}

// createTween(start, end, duration, ease, setter [, alpha [, beta [, target]]]): starts a
// tween of self (or of the target) through the setter script's index.
RValue* vtl_Script_createTween(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value tween = instance_create(self, other, 0, 0, oTween);
    obj(tween) = id(self);
    startValue(tween) = s.Arg(0);
    endValue(tween) = s.Arg(1);
    duration(tween) = s.Arg(2);
    ease(tween) = s.Arg(3);
    script(tween) = s.Arg(4);
    if (s.Count() > 5) alpha(tween) = s.Arg(5);
    if (s.Count() > 6) beta(tween) = s.Arg(6);
    if (s.Count() > 7) obj(tween) = s.Arg(7);
    return s.Return();
}

RValue* vtl_Script_tweenXvel(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RunSetter(tweenXvel, __func__, self, result, argc, argv);
}
RValue* vtl_Script_tweenYvel(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RunSetter(tweenYvel, __func__, self, result, argc, argv);
}
RValue* vtl_Script_tweenX(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RunSetter(tweenX, __func__, self, result, argc, argv);
}
RValue* vtl_Script_tweenY(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RunSetter(tweenY, __func__, self, result, argc, argv);
}
RValue* vtl_Script_tweenScaleX(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RunSetter(tweenScaleX, __func__, self, result, argc, argv);
}
RValue* vtl_Script_tweenScaleX2(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RunSetter(tweenScaleX2, __func__, self, result, argc, argv);
}
RValue* vtl_Script_tweenScaleY(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RunSetter(tweenScaleY, __func__, self, result, argc, argv);
}
RValue* vtl_Script_tweenScaleY2(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RunSetter(tweenScaleY2, __func__, self, result, argc, argv);
}
RValue* vtl_Script_tweenAlpha(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RunSetter(tweenAlpha, __func__, self, result, argc, argv);
}
RValue* vtl_Script_tweenRadius(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RunSetter(tweenRadius, __func__, self, result, argc, argv);
}
RValue* vtl_Script_tweenAngle(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RunSetter(tweenAngle, __func__, self, result, argc, argv);
}
RValue* vtl_Script_tweenAngle2(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RunSetter(tweenAngle2, __func__, self, result, argc, argv);
}
RValue* vtl_Script_tweenBoneAngle(CInstance* self, CInstance*, RValue* result, int argc,
                                  RValue** argv) {
    return RunSetter(tweenBoneAngle, __func__, self, result, argc, argv);
}
RValue* vtl_Script_tweenBoob(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RunSetter(tweenBoob, __func__, self, result, argc, argv);
}
RValue* vtl_Script_tweenGrass(CInstance* self, CInstance*, RValue* result, int argc, RValue** argv) {
    return RunSetter(tweenGrass, __func__, self, result, argc, argv);
}

// tweenRudodozAngle(value, fraction): follows the curve, and on the tween's last step starts
// a second tween that brings the angle back to 0.
RValue* vtl_Script_tweenRudodozAngle(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    Write(tweenRudodozAngle, self, s.Arg(0));
    if (s.Arg(1) == 1)
        Call(vtl_Script_createTween, self, other, image_angle(self), 0, 20, "quadratic", tweenAngle);
    return s.Return();
}
