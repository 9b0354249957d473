// Rudodoz's moves, all played by tweens that these scripts start and leave to run: her dive
// (480 pixels down, after a short lift), her rise back to where the dive began, her slide to
// a new place with a lean into the move, and the two jiggles of her chest, the small one of
// a hit and the larger one of her entrances. The tweens write the caller's own variables.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), diveY("diveY");

// The dive and the rise: 480 pixels over 60 steps.
constexpr double kDiveDepth = 480, kDiveSteps = 60;
constexpr double kRiseShape = -5; // fast at first, 92 % of the way at half time
// The slide: 60 steps; the lean to 10 degrees over its first 40 (a half cosine from 5 - 5 to
// 5 + 5), after which the angle tween's setter brings it back to 0 in the remaining 20.
constexpr double kSlideSteps = 60, kLeanSteps = 40, kLeanHalf = 5, kLeanPeriods = 0.5;

// One jiggle: the squash of the chest, its lift in pixels and the decay of the swing (two
// swings over 60 steps either way).
struct Jiggle {
    double squash, lift, decay;
};
constexpr Jiggle kHitJiggle = {0.9, -2.5, -6.5};
constexpr Jiggle kBigJiggle = {0.9, -3.5, -4};
constexpr double kJiggleSteps = 60, kJiggleSwings = 2;

void StartJiggle(CInstance* self, CInstance* other, const Jiggle& j) {
    Call(vtl_Script_createTween, self, other, j.squash, 1, kJiggleSteps, "elastic", tweenScaleY,
         j.decay, kJiggleSwings);
    Call(vtl_Script_createTween, self, other, j.lift, 0, kJiggleSteps, "elastic", tweenBoob,
         j.decay, kJiggleSwings);
}

} // namespace

// rudodoz_dive(): notes where the dive starts, then drops 480 pixels on a back-easing curve.
RValue* vtl_Script_rudodoz_dive(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    diveY(self) = y(self);
    Call(vtl_Script_createTween, self, other, y(self), y(self) + kDiveDepth, kDiveSteps,
         "easeInBack", tweenY);
    return s.Return();
}

// rudodoz_rise(): back up to the start of the last dive.
RValue* vtl_Script_rudodoz_rise(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    Call(vtl_Script_createTween, self, other, y(self), diveY(self), kDiveSteps, "exponential",
         tweenY, kRiseShape);
    return s.Return();
}

// rudodoz_move(x, y): slides to (x, y), leaning toward the way she goes (d is 1 when the
// target lies to her left, -1 to her right, 0 at her own x).
RValue* vtl_Script_rudodoz_move(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value toX = s.Arg(0), toY = s.Arg(1);
    const Value d = sign(x(self) - toX);
    Call(vtl_Script_createTween, self, other, x(self), toX, kSlideSteps, "easeInOutCubic", tweenX);
    Call(vtl_Script_createTween, self, other, y(self), toY, kSlideSteps, "easeInOutCubic", tweenY);
    Call(vtl_Script_createTween, self, other, d * kLeanHalf, d * -kLeanHalf, kLeanSteps, "cos",
         tweenRudodozAngle, kLeanPeriods);
    return s.Return();
}

// rudodoz_jiggle(): the chest's jiggle of a hit (run as the chest).
RValue* vtl_Script_rudodoz_jiggle(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    StartJiggle(self, other, kHitJiggle);
    return s.Return();
}

// rudodoz_jiggle2(): the chest's larger, longer jiggle (run as the chest).
RValue* vtl_Script_rudodoz_jiggle2(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    StartJiggle(self, other, kBigJiggle);
    return s.Return();
}
