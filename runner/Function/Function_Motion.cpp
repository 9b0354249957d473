#include "Function/Function_Motion.h"
#include "Function/Function_Args.h"

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Motion/Motion_Main.h"
#include "Object/Object_Instance.h"
#include "Path/Path_Main.h"
#include "Run/Run_Collision.h"

#include <cmath>
#include <limits>

namespace {

using namespace function_args;

#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

constexpr int32_t kAll = -3; // the room's instances as a target
constexpr char kMissingPath[] = "Trying to assign to a non-existing path.";

// A real argument read as a 32-bit float, truncated to an integer (saturating).
int32_t TruncatedFloat(RValue* args, int i) {
    const double t = std::trunc(static_cast<double>(Arg_GetFloat(args, i)));
    if (t <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (t >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(t);
}

// ---- Moves ---------------------------------------------------------------------------------

QF_ROUTINE(F_MoveRandom) {
    if (argc < 2 || self == nullptr) return;
    Motion_Random(self, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

QF_ROUTINE(F_MoveSnap) {
    if (argc < 2 || self == nullptr) return;
    Motion_Snap(self, static_cast<float>(Arg_GetInt32(args, 0)),
                static_cast<float>(Arg_GetInt32(args, 1)));
}

QF_ROUTINE(F_MoveTowardsPoint) {
    if (argc < 3 || self == nullptr) return;
    Motion_TowardsPoint(self, F(args, 0), F(args, 1), F(args, 2));
}

QF_ROUTINE(F_MoveContact) {
    if (argc < 1 || self == nullptr) return;
    const float direction = F(args, 0);
    if (Collision_PlaceFree(self, self->x, self->y))
        Motion_Contact(self, direction, -1, false);
    else
        Motion_Outside(self, direction, -1, false);
}

QF_ROUTINE(F_MoveContactSolid) {
    if (argc < 2 || self == nullptr) return;
    Motion_Contact(self, F(args, 0), F(args, 1), false);
}

QF_ROUTINE(F_MoveContactAll) {
    if (argc < 2 || self == nullptr) return;
    Motion_Contact(self, F(args, 0), F(args, 1), true);
}

QF_ROUTINE(F_MoveOutsideSolid) {
    if (argc < 2 || self == nullptr) return;
    Motion_Outside(self, F(args, 0), F(args, 1), false);
}

QF_ROUTINE(F_MoveOutsideAll) {
    if (argc < 2 || self == nullptr) return;
    Motion_Outside(self, F(args, 0), F(args, 1), true);
}

// move_bounce and move_bounce_solid.
QF_ROUTINE(F_MoveBounceSolid) {
    if (argc < 1 || self == nullptr) return;
    Motion_Bounce(self, Arg_GetBool(args, 0), false);
}

QF_ROUTINE(F_MoveBounceAll) {
    if (argc < 1 || self == nullptr) return;
    Motion_Bounce(self, Arg_GetBool(args, 0), true);
}

QF_ROUTINE(F_MoveWrap) {
    if (argc < 3 || self == nullptr) return;
    Motion_WrapMargin(self, Arg_GetBool(args, 0), Arg_GetBool(args, 1), F(args, 2));
}

QF_ROUTINE(F_MotionSet) {
    if (argc < 2 || self == nullptr) return;
    Motion_Set(self, F(args, 0), F(args, 1));
}

QF_ROUTINE(F_MotionAdd) {
    if (argc < 2 || self == nullptr) return;
    self->AddMotion(F(args, 0), F(args, 1));
}

QF_ROUTINE(F_DistanceToPoint) {
    if (argc < 2 || self == nullptr) return;
    SetReal(result, Motion_DistanceToPoint(self, Arg_GetReal(args, 0), Arg_GetReal(args, 1)));
}

QF_ROUTINE(F_DistanceToObject) {
    if (argc < 1 || self == nullptr) return;
    SetReal(result, Motion_DistanceToObject(self, other, Arg_GetInt32(args, 0)));
}

// ---- Following paths -----------------------------------------------------------------------

QF_ROUTINE(F_PathStart) {
    if (argc < 4 || self == nullptr) return;
    const int32_t path = Arg_GetInt32(args, 0);
    const float speed = F(args, 1);
    const int32_t endAction = TruncatedFloat(args, 2);
    const bool absolute = Arg_GetBool(args, 3);
    self->StartPath(path, speed, 1, 0, !absolute, endAction);
}

QF_ROUTINE(F_PathEnd) {
    if (self == nullptr) return;
    self->StartPath(-1, 0, 1, 0, false, 0);
}

// ---- Motion planning -----------------------------------------------------------------------

QF_ROUTINE(F_LinearStep) {
    if (argc < 4 || self == nullptr) return;
    SetReal(result,
            Motion_LinearStep(self, F(args, 0), F(args, 1), F(args, 2), kAll, Arg_GetBool(args, 3))
                ? 1
                : 0);
}

QF_ROUTINE(F_LinearStepObject) {
    if (argc < 4 || self == nullptr) return;
    SetReal(result,
            Motion_LinearStep(self, F(args, 0), F(args, 1), F(args, 2), Arg_GetInt32(args, 3), true)
                ? 1
                : 0);
}

QF_ROUTINE(F_PotentialStep) {
    if (argc < 4 || self == nullptr) return;
    SetReal(result, Motion_PotentialStep(self, F(args, 0), F(args, 1), F(args, 2), kAll,
                                         Arg_GetBool(args, 3))
                        ? 1
                        : 0);
}

QF_ROUTINE(F_PotentialStepObject) {
    if (argc < 4 || self == nullptr) return;
    SetReal(result, Motion_PotentialStep(self, F(args, 0), F(args, 1), F(args, 2),
                                         Arg_GetInt32(args, 3), true)
                        ? 1
                        : 0);
}

QF_ROUTINE(F_PotentialSettings) {
    if (argc < 4) return;
    Motion_PotentialSettings(F(args, 0), F(args, 1), F(args, 2), Arg_GetBool(args, 3));
}

// The path of argument 0, or null after reporting that it names none.
CPath* PathOrReport(RValue* args) {
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Path_Exists(index)) {
        RuntimeError_Report(kMissingPath, false);
        return nullptr;
    }
    return Path_Data(index);
}

// The two path builders' argument lists: (path, xg, yg, stepsize, [factor,] checkall | obj).
QF_ROUTINE(F_LinearPath) {
    if (argc < 5 || self == nullptr) return;
    CPath* path = PathOrReport(args);
    if (path == nullptr) return;
    SetReal(result, Motion_LinearPath(self, path, F(args, 1), F(args, 2), F(args, 3), kAll,
                                      Arg_GetBool(args, 4))
                        ? 1
                        : 0);
}

QF_ROUTINE(F_LinearPathObject) {
    if (argc < 5 || self == nullptr) return;
    CPath* path = PathOrReport(args);
    if (path == nullptr) return;
    SetReal(result, Motion_LinearPath(self, path, F(args, 1), F(args, 2), F(args, 3),
                                      Arg_GetInt32(args, 4), true)
                        ? 1
                        : 0);
}

QF_ROUTINE(F_PotentialPath) {
    if (argc < 6 || self == nullptr) return;
    CPath* path = PathOrReport(args);
    if (path == nullptr) return;
    SetReal(result, Motion_PotentialPath(self, path, F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                         kAll, Arg_GetBool(args, 5))
                        ? 1
                        : 0);
}

QF_ROUTINE(F_PotentialPathObject) {
    if (argc < 6 || self == nullptr) return;
    CPath* path = PathOrReport(args);
    if (path == nullptr) return;
    SetReal(result, Motion_PotentialPath(self, path, F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                         Arg_GetInt32(args, 5), true)
                        ? 1
                        : 0);
}

#undef QF_ROUTINE

struct MotionBuiltin {
    const char* name;
    TRoutine routine;
    int argCount;
    bool flag; // the registration flag
};

// The motion built-ins after the place tests: {name, routine, registered argument count,
// registration flag}, in registration order; the mp_grid_ built-ins follow them.
const MotionBuiltin kMotionBuiltins[] = {
    {"move_snap", F_MoveSnap, 2, false},
    {"move_towards_point", F_MoveTowardsPoint, 3, false},
    {"move_contact", F_MoveContact, 1, false},
    {"move_contact_solid", F_MoveContactSolid, 2, false},
    {"move_contact_all", F_MoveContactAll, 2, false},
    {"move_outside_solid", F_MoveOutsideSolid, 2, false},
    {"move_outside_all", F_MoveOutsideAll, 2, false},
    {"move_bounce", F_MoveBounceSolid, 1, false},
    {"move_bounce_solid", F_MoveBounceSolid, 1, false},
    {"move_bounce_all", F_MoveBounceAll, 1, false},
    {"move_wrap", F_MoveWrap, 3, false},
    {"motion_set", F_MotionSet, 2, false},
    {"motion_add", F_MotionAdd, 2, false},
    {"distance_to_point", F_DistanceToPoint, 2, false},
    {"distance_to_object", F_DistanceToObject, 1, false},
    {"path_start", F_PathStart, 4, false},
    {"path_end", F_PathEnd, 0, false},
    {"mp_linear_step", F_LinearStep, 4, false},
    {"mp_linear_path", F_LinearPath, 5, true},
    {"mp_linear_step_object", F_LinearStepObject, 4, false},
    {"mp_linear_path_object", F_LinearPathObject, 5, true},
    {"mp_potential_settings", F_PotentialSettings, 4, false},
    {"mp_potential_step", F_PotentialStep, 4, false},
    {"mp_potential_path", F_PotentialPath, 6, true},
    {"mp_potential_step_object", F_PotentialStepObject, 4, false},
    {"mp_potential_path_object", F_PotentialPathObject, 6, true},
};

} // namespace

void InitMotionFunctions_Random() {
    Function_Add("move_random", F_MoveRandom, 2, false);
}

void InitMotionFunctions() {
    for (const MotionBuiltin& builtin : kMotionBuiltins)
        Function_Add(builtin.name, builtin.routine, builtin.argCount, builtin.flag);
    InitMotionGridFunctions();
}
