// The collision searches, the place_ and position_ tests and the geometry built-ins of the
// game group. Coordinates are read as 32-bit floats, object targets as 32-bit integers,
// prec and notme as flags.
#include "Function/Function_Game_Routines.h"

#include "Code/Code_Target.h"
#include "Object/Object_Instance.h"
#include "Run/Run_Collision.h"

#include <array>
#include <cmath>

namespace GameRoutines {

namespace {

// The id that stands for no instance in the results of the searches.
constexpr int32_t kNoone = -4;

// Turns the pointer a search returns into the id a script works with, so a null pointer becomes -4
// and never reaches the script as 0.
void SetInstance(RValue& result, const CInstance* instance) {
    SetReal(result, instance != nullptr ? instance->id : kNoone);
}

void SetFlag(RValue& result, bool flag) {
    SetReal(result, flag ? 1 : 0);
}

// -1 and -2 as the ids of self and other when they are there; any other target as it is.
int32_t SelfOtherAsId(int32_t target, const CInstance* self, const CInstance* other) {
    // A missing instance leaves the target alone: with self at id 100012 a target of -1 becomes
    // 100012, but with no self it stays -1.
    if (target == TARGET_SELF && self != nullptr) return self->id;
    if (target == TARGET_OTHER && other != nullptr) return other->id;
    return target;
}

// The first N arguments as 32-bit floats, read in order (a type error names the first
// wrong one).
template <size_t N> std::array<float, N> Floats(RValue* args) {
    // N is fixed at compile time and is not compared with argc here, so each caller must first
    // have checked that at least N arguments came.
    std::array<float, N> values{};
    for (size_t i = 0; i < N; ++i)
        values[i] = Arg_GetFloat(args, static_cast<int>(i));
    return values;
}

// Object target, prec and notme of a search, read in order after `first` coordinates.
struct SearchArgs {
    int32_t target;
    bool prec;
    bool notme;
};
// `first` is also the number of coordinates before the target: 2 for a point, 3 for a circle, 4
// for a rectangle, ellipse or line. Callers must have checked for first + 3 arguments, hence their
// limits of 5, 6 and 7.
SearchArgs ReadSearch(RValue* args, int first) {
    SearchArgs s{};
    s.target = Arg_GetInt32(args, first);
    s.prec = Arg_GetBool(args, first + 1);
    s.notme = Arg_GetBool(args, first + 2);
    return s;
}

// Whether a coordinate lies within 0.001 of a multiple of a positive snap (not tested for a
// snap of 0 or less).
bool Snapped(double value, double snap) {
    // Testing snap <= 0 first also keeps the division away from zero. With a snap of 32, 64.0005
    // rounds to 2 steps, or 64, and is off by 0.0005, so it counts as snapped; 65 is off by 1 and
    // does not.
    return snap <= 0 || std::fabs(value - std::nearbyint(value / snap) * snap) < 0.001;
}

} // namespace

// ---- Place tests -----------------------------------------------------------------------------

GAME_ROUTINE(F_PlaceFree) {
    // The place tests are made for the running instance, so without self the result is left as the
    // caller prepared it.
    if (argc < 2 || self == nullptr) return;
    const auto p = Floats<2>(args);
    SetFlag(result, Collision_PlaceFree(self, p[0], p[1]));
}

GAME_ROUTINE(F_PlaceEmpty) {
    if (argc < 2 || self == nullptr) return;
    const auto p = Floats<2>(args);
    SetFlag(result, Collision_PlaceEmpty(self, p[0], p[1]));
}

GAME_ROUTINE(F_PlaceMeeting) {
    if (argc < 3 || self == nullptr) return;
    const auto p = Floats<2>(args);
    // The target is resolved here because Collision_PlaceMeeting is given self but not other, and
    // so could not tell which instance -2 means.
    const int32_t target = SelfOtherAsId(Arg_GetInt32(args, 2), self, other);
    SetFlag(result, Collision_PlaceMeeting(self, target, p[0], p[1]));
}

GAME_ROUTINE(F_PlaceSnapped) {
    if (argc < 2 || self == nullptr) return;
    // Both snaps are read as doubles before either axis is tested. The && below stops at the first
    // failing axis, so reading vsnap inside it would skip the conversion whenever x is not
    // snapped.
    const double hsnap = Arg_GetReal(args, 0);
    const double vsnap = Arg_GetReal(args, 1);
    SetFlag(result, Snapped(self->x, hsnap) && Snapped(self->y, vsnap));
}

// ---- Collision searches ----------------------------------------------------------------------

GAME_ROUTINE(F_CollisionPoint) {
    // Unlike the place tests, the searches do not require self; it is merely handed on.
    if (argc < 5) return;
    const auto p = Floats<2>(args);
    const SearchArgs s = ReadSearch(args, 2);
    SetInstance(result, Collision_Point(self, p[0], p[1], s.target, s.prec, s.notme));
}

GAME_ROUTINE(F_CollisionRectangle) {
    if (argc < 7) return;
    const auto r = Floats<4>(args);
    const SearchArgs s = ReadSearch(args, 4);
    SetInstance(result,
                Collision_Rectangle(self, r[0], r[1], r[2], r[3], s.target, s.prec, s.notme));
}

GAME_ROUTINE(F_CollisionCircle) {
    if (argc < 6) return;
    const auto c = Floats<3>(args);
    const SearchArgs s = ReadSearch(args, 3);
    // A circle is searched as the ellipse filling its bounding box: centre 100, 50 with radius 10
    // becomes the corners 90, 40 and 110, 60.
    const float x = c[0], y = c[1], r = c[2];
    SetInstance(result,
                Collision_Ellipse(self, x - r, y - r, x + r, y + r, s.target, s.prec, s.notme));
}

GAME_ROUTINE(F_CollisionEllipse) {
    if (argc < 7) return;
    const auto r = Floats<4>(args);
    const SearchArgs s = ReadSearch(args, 4);
    SetInstance(result, Collision_Ellipse(self, r[0], r[1], r[2], r[3], s.target, s.prec, s.notme));
}

GAME_ROUTINE(F_CollisionLine) {
    if (argc < 7) return;
    const auto l = Floats<4>(args);
    const SearchArgs s = ReadSearch(args, 4);
    SetInstance(result, Collision_Line(self, l[0], l[1], l[2], l[3], s.target, s.prec, s.notme));
}

GAME_ROUTINE(F_InstancePosition) {
    if (argc < 3) return;
    const auto p = Floats<2>(args);
    // The target goes on exactly as read; SelfOtherAsId is not applied here, nor in
    // F_InstancePlace.
    SetInstance(result, Collision_InstancePosition(p[0], p[1], Arg_GetInt32(args, 2)));
}

GAME_ROUTINE(F_InstancePlace) {
    if (argc < 3 || self == nullptr) return;
    const auto p = Floats<2>(args);
    SetInstance(result, Collision_InstancePlace(self, p[0], p[1], Arg_GetInt32(args, 2)));
}

GAME_ROUTINE(F_PositionEmpty) {
    if (argc < 2) return;
    const auto p = Floats<2>(args);
    // Empty is defined as the opposite of meeting anything, so this shares its test with
    // F_PositionMeeting and only fixes the target to TARGET_ALL.
    SetFlag(result, !Collision_PositionMeeting(p[0], p[1], TARGET_ALL));
}

GAME_ROUTINE(F_PositionMeeting) {
    if (argc < 3) return;
    const auto p = Floats<2>(args);
    const int32_t target = SelfOtherAsId(Arg_GetInt32(args, 2), self, other);
    SetFlag(result, Collision_PositionMeeting(p[0], p[1], target));
}

// ---- Geometry --------------------------------------------------------------------------------

GAME_ROUTINE(F_PointInRectangle) {
    if (argc < 6) return;
    const auto a = Floats<6>(args);
    // The point comes first and the shape after it, passed on in script order.
    SetFlag(result, Geometry_PointInRectangle(a[0], a[1], a[2], a[3], a[4], a[5]));
}

GAME_ROUTINE(F_PointInTriangle) {
    if (argc < 8) return;
    const auto a = Floats<8>(args);
    SetFlag(result, Geometry_PointInTriangle(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]));
}

GAME_ROUTINE(F_PointInCircle) {
    if (argc < 5) return;
    const auto a = Floats<5>(args);
    SetFlag(result, Geometry_PointInCircle(a[0], a[1], a[2], a[3], a[4]));
}

GAME_ROUTINE(F_RectangleInRectangle) {
    if (argc < 8) return;
    const auto a = Floats<8>(args);
    // SetReal and not SetFlag: the rectangle tests hand on the returned number itself, so a value
    // other than 1 or 0 would survive. The two routines below do the same.
    SetReal(result, Geometry_RectangleInRectangle(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]));
}

GAME_ROUTINE(F_RectangleInTriangle) {
    if (argc < 10) return;
    const auto a = Floats<10>(args);
    SetReal(result, Geometry_RectangleInTriangle(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7],
                                                 a[8], a[9]));
}

GAME_ROUTINE(F_RectangleInCircle) {
    if (argc < 7) return;
    const auto a = Floats<7>(args);
    SetReal(result, Geometry_RectangleInCircle(a[0], a[1], a[2], a[3], a[4], a[5], a[6]));
}

} // namespace GameRoutines
