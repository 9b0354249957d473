// Small number helpers: leading zeros before a number's text, sign-aware rounding, and a
// direction of motion that turns toward a target by a limited amount per step.
#include "vtl.h"

#include <cmath>

using namespace vtl;

namespace {

const Var direction("direction");

// string(n) with zeros in front up to `width` characters (before a minus sign too); longer
// text is left whole.
Value PadZeros(const Value& n, int32_t width) {
    const Value text = string(n);
    const Value zeros = max(0, width - string_length(text));
    return string_repeat("0", zeros) + text;
}

// Comparisons of reals with the runtime's tolerance: a is greater than b by more than it.
bool Above(double a, double b, double e) {
    return a - b > e;
}

} // namespace

RValue* vtl_Script_padZeroes1(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(PadZeros(s.Arg(0), 1));
}

RValue* vtl_Script_padZeroes2(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(PadZeros(s.Arg(0), 2));
}

RValue* vtl_Script_padZeros(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(PadZeros(s.Arg(0), 3));
}

RValue* vtl_Script_padZeroes4(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(PadZeros(s.Arg(0), 4));
}

// signZero(v): 1, -1, or 0 within the tolerance of 0.
RValue* vtl_Script_signZero(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    const double v = s.Arg(0).Real(), e = math_get_epsilon().Real();
    if (v > e) return s.Return(1);
    if (v < -e) return s.Return(-1);
    return s.Return(0);
}

// aceil(v): rounds away from zero; 0 within the tolerance of 0.
RValue* vtl_Script_aceil(CInstance* self, CInstance* other, RValue* result, int argc,
                         RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value v = s.Arg(0);
    const double e = math_get_epsilon().Real();
    if (v.Real() > e) return s.Return(ceil(v));
    if (v.Real() < -e) return s.Return(floor(v));
    return s.Return(0);
}

// TurnTowards(target, turn): turns direction by at most `turn` degrees along the shorter
// arc, snapping to the target once within `turn` of it (across 0/360 where the arc crosses
// it). The runner folds direction back into 0 to 360.
RValue* vtl_Script_TurnTowards(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value target = s.Arg(0), turn = s.Arg(1);
    const double t = target.Real(), step = turn.Real(), d = direction(self).Real();
    const double e = math_get_epsilon().Real();
    if (Above(std::fabs(t - d), 180, e)) {
        if (Above(t, 180, e)) {
            if (Above(std::fabs(t - 360 - d), step, e)) direction(self) -= turn;
            else direction(self) = target;
        } else {
            if (Above(std::fabs(t + 360 - d), step, e)) direction(self) += turn;
            else direction(self) = target;
        }
    } else if (Above(std::fabs(t - d), step, e)) {
        if (Above(t, d, e)) direction(self) += turn;
        else direction(self) -= turn;
    } else {
        direction(self) = target;
    }
    return s.Return();
}
