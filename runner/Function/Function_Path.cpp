/*
 * Connects the path_* and timeline_* built-ins to the path and timeline lists. Routines that read
 * arguments first test argc and return with the result untouched if too few were given; they then
 * turn argument 0 into a path or timeline and call one operation on it. Queries give a fixed value
 * when there is no such object, setters quietly do nothing, and a few operations on the lists
 * report an error. Two tables pair the names with the routines, and the two Init functions at the
 * end hand them to the built-in registry. No state is kept here.
 */
#include "Function/Function_Path.h"

#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Path/Path_Main.h"
#include "Timeline/Timeline_Main.h"

namespace {

// Expands to the function header only; the braces that follow are the body. The parameters must
// match TRoutine, since the tables below store these functions as such. No routine here reads self
// or other.
#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

void ReportPath(const char* message) {
    // Callers carry on after this returns, so those with a failure result set it afterwards. The
    // timeline routines use it too.
    RuntimeError_Report(message, false);
}

// The path of argument 0, or null when it names none.
CPath* PathArg(RValue* args) {
    // Reads argument 0 without looking at argc, so callers must have made sure that at least one
    // argument was given.
    return Path_Data(Arg_GetInt32(args, 0));
}

// ---- Path queries -----------------------------------------------------------------------

QF_ROUTINE(F_PathName) {
    if (argc < 1) return;
    // The index is passed on without an existence test, so the text for an unknown index is
    // whatever Path_GetName gives.
    String_AssignValue(&result, Path_GetName(Arg_GetInt32(args, 0)));
}

QF_ROUTINE(F_PathExists) {
    if (argc < 1) return;
    SetReal(result, Path_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

// A reader of one value of a path: the value, or `missing` for no path.
template <typename Read> void ReadPath(RValue& result, RValue* args, double missing, Read read) {
    CPath* path = PathArg(args);
    // The reader runs only on a path that exists, so the lambdas need no null test of their own.
    // The cast lets them return int or float alike; a float widens exactly, so a stored 0.1f shows
    // up as about 0.100000001.
    SetReal(result, path != nullptr ? static_cast<double>(read(path)) : missing);
}

QF_ROUTINE(F_PathGetLength) {
    if (argc < 1) return;
    ReadPath(result, args, -1, [](CPath* p) { return p->GetLength(); });
}

QF_ROUTINE(F_PathGetTime) {
    if (argc < 2) return;
    double position = Arg_GetReal(args, 1);
    // The product is formed in double, because position is one, and only then narrowed to float. A
    // time length of 200 at position 0.25 gives 50. Position is not clamped here, so 1.5 gives
    // 300.
    ReadPath(result, args, -1,
             [&](CPath* p) { return static_cast<float>(p->GetTimeLength() * position); });
}

QF_ROUTINE(F_PathGetKind) {
    if (argc < 1) return;
    ReadPath(result, args, -1, [](CPath* p) { return p->GetKind(); });
}

QF_ROUTINE(F_PathGetClosed) {
    if (argc < 1) return;
    // The fallback is 0 rather than -1, so a path that does not exist reads the same as an open
    // one; path_exists tells them apart.
    ReadPath(result, args, 0, [](CPath* p) { return p->IsClosed() ? 1 : 0; });
}

QF_ROUTINE(F_PathGetPrecision) {
    if (argc < 1) return;
    ReadPath(result, args, -1, [](CPath* p) { return p->GetPrecision(); });
}

QF_ROUTINE(F_PathGetNumber) {
    if (argc < 1) return;
    ReadPath(result, args, -1, [](CPath* p) { return p->GetPointCount(); });
}

QF_ROUTINE(F_PathGetPointX) {
    if (argc < 2) return;
    int32_t n = Arg_GetInt32(args, 1);
    // Capturing n by reference is fine because ReadPath calls the reader before it returns. A
    // coordinate can itself be -1, so that result alone does not prove the path is absent.
    ReadPath(result, args, -1, [&](CPath* p) { return p->GetPoint(n).x; });
}

QF_ROUTINE(F_PathGetPointY) {
    if (argc < 2) return;
    int32_t n = Arg_GetInt32(args, 1);
    ReadPath(result, args, -1, [&](CPath* p) { return p->GetPoint(n).y; });
}

QF_ROUTINE(F_PathGetPointSpeed) {
    if (argc < 2) return;
    int32_t n = Arg_GetInt32(args, 1);
    ReadPath(result, args, -1, [&](CPath* p) { return p->GetPoint(n).speed; });
}

QF_ROUTINE(F_PathGetX) {
    if (argc < 2) return;
    // The position is narrowed to float before the lookup, unlike in F_PathGetTime, which
    // multiplies in double first.
    float t = Arg_GetFloat(args, 1);
    ReadPath(result, args, -1, [&](CPath* p) { return p->GetX(t); });
}

QF_ROUTINE(F_PathGetY) {
    if (argc < 2) return;
    float t = Arg_GetFloat(args, 1);
    ReadPath(result, args, -1, [&](CPath* p) { return p->GetY(t); });
}

QF_ROUTINE(F_PathGetSpeed) {
    if (argc < 2) return;
    float t = Arg_GetFloat(args, 1);
    ReadPath(result, args, -1, [&](CPath* p) { return p->GetSpeed(t); });
}

// ---- Path settings and the list ---------------------------------------------------------

QF_ROUTINE(F_PathSetKind) {
    if (argc < 2) return;
    // The setters share this pattern: the new value is read only once the path is found, an
    // unknown path gives no error, and the result is not written in either case.
    if (CPath* path = PathArg(args)) path->SetKind(Arg_GetInt32(args, 1));
}

QF_ROUTINE(F_PathSetClosed) {
    if (argc < 2) return;
    if (CPath* path = PathArg(args)) path->SetClosed(Arg_GetBool(args, 1));
}

QF_ROUTINE(F_PathSetPrecision) {
    if (argc < 2) return;
    if (CPath* path = PathArg(args)) path->SetPrecision(Arg_GetInt32(args, 1));
}

QF_ROUTINE(F_PathAdd) {
    SetReal(result, Path_Add());
}

QF_ROUTINE(F_PathDuplicate) {
    if (argc < 1) return;
    int32_t index = Arg_GetInt32(args, 0);
    // Tested up front so that an unknown index gives a message and the result 0 instead of
    // reaching Path_Duplicate.
    if (!Path_Exists(index)) {
        ReportPath("Trying to duplicate non-existing path.");
        SetReal(result, 0);
        return;
    }
    SetReal(result, Path_Duplicate(index));
}

QF_ROUTINE(F_PathAssign) {
    if (argc < 2) return;
    // Success or failure shows only through the error report; the result is left alone both ways.
    if (!Path_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)))
        ReportPath("Error assigning a path.");
}

QF_ROUTINE(F_PathAppend) {
    if (argc < 2) return;
    CPath* path = PathArg(args);
    if (path == nullptr) {
        ReportPath("Appending to non-existing path.");
        ReportPath("Appending a non-existing path.");
        return;
    }
    path->Append(Path_Data(Arg_GetInt32(args, 1)));
}

QF_ROUTINE(F_PathDelete) {
    if (argc < 1) return;
    int32_t index = Arg_GetInt32(args, 0);
    if (!Path_Exists(index)) {
        ReportPath("Trying to delete non-existing path.");
        SetReal(result, 0);
        return;
    }
    // Passing the existence test is not enough for a 1: the return value of Path_Delete decides.
    SetReal(result, Path_Delete(index) ? 1 : 0);
}

// ---- Path points and transformations ----------------------------------------------------

QF_ROUTINE(F_PathAddPoint) {
    if (argc < 4) return;
    if (CPath* path = PathArg(args))
        path->AddPoint(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
}

QF_ROUTINE(F_PathInsertPoint) {
    if (argc < 5) return;
    if (CPath* path = PathArg(args))
        path->InsertPoint(Arg_GetInt32(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                          Arg_GetFloat(args, 4));
}

QF_ROUTINE(F_PathChangePoint) {
    if (argc < 5) return;
    if (CPath* path = PathArg(args))
        path->ChangePoint(Arg_GetInt32(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                          Arg_GetFloat(args, 4));
}

QF_ROUTINE(F_PathDeletePoint) {
    if (argc < 2) return;
    if (CPath* path = PathArg(args)) path->DeletePoint(Arg_GetInt32(args, 1));
}

QF_ROUTINE(F_PathClearPoints) {
    if (argc < 1) return;
    if (CPath* path = PathArg(args)) path->Clear();
}

QF_ROUTINE(F_PathReverse) {
    if (argc < 1) return;
    if (CPath* path = PathArg(args)) path->Reverse();
}

QF_ROUTINE(F_PathMirror) {
    if (argc < 1) return;
    if (CPath* path = PathArg(args)) path->Mirror();
}

QF_ROUTINE(F_PathFlip) {
    if (argc < 1) return;
    if (CPath* path = PathArg(args)) path->Flip();
}

QF_ROUTINE(F_PathRotate) {
    if (argc < 2) return;
    if (CPath* path = PathArg(args)) path->Rotate(Arg_GetFloat(args, 1));
}

QF_ROUTINE(F_PathRescale) {
    if (argc < 3) return;
    if (CPath* path = PathArg(args)) path->Rescale(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

QF_ROUTINE(F_PathShift) {
    if (argc < 3) return;
    if (CPath* path = PathArg(args)) path->Shift(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

// ---- Timelines --------------------------------------------------------------------------

QF_ROUTINE(F_TimelineName) {
    if (argc < 1) return;
    String_AssignValue(&result, TimeLine_GetName(Arg_GetInt32(args, 0)));
}

QF_ROUTINE(F_TimelineExists) {
    if (argc < 1) return;
    SetReal(result, TimeLine_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

QF_ROUTINE(F_TimelineAdd) {
    SetReal(result, TimeLine_Add());
}

QF_ROUTINE(F_TimelineDelete) {
    if (argc < 1) return;
    int32_t index = Arg_GetInt32(args, 0);
    if (!TimeLine_Exists(index)) {
        ReportPath("Trying to delete non-existing timeline.");
        SetReal(result, 0);
        return;
    }
    TimeLine_Delete(index);
    // Unlike path_delete, the result is 1 whenever the timeline existed, as no outcome is taken
    // from TimeLine_Delete.
    SetReal(result, 1);
}

QF_ROUTINE(F_TimelineMomentClear) {
    if (argc < 2) return;
    if (CTimeLine* timeline = TimeLine_Data(Arg_GetInt32(args, 0)))
        timeline->DeleteMoment(Arg_GetInt32(args, 1));
}

QF_ROUTINE(F_TimelineClear) {
    if (argc < 1) return;
    if (CTimeLine* timeline = TimeLine_Data(Arg_GetInt32(args, 0))) timeline->Clear();
}

QF_ROUTINE(F_TimelineMomentAdd) {
    // Only prints; the arguments are ignored, no timeline changes and the result stays as it was.
    Console_Main->Output("timeline_moment_add :: deprecated function\n");
}

// A moment already at that time keeps its action: a moment holds one.
QF_ROUTINE(F_TimelineMomentAddScript) {
    if (argc < 3) return;
    CTimeLine* timeline = TimeLine_Data(Arg_GetInt32(args, 0));
    if (timeline == nullptr) return;
    int32_t time = Arg_GetInt32(args, 1);
    int32_t script = Arg_GetInt32(args, 2);
    // FindMoment gives -1 when nothing sits at that time. With a moment at 30 already present,
    // adding script 8 at 30 changes nothing, while adding it at 31 inserts a new moment.
    if (timeline->FindMoment(time) == -1) timeline->InsertMoment(time, script);
}

QF_ROUTINE(F_TimelineSize) {
    if (argc < 1) return;
    CTimeLine* timeline = TimeLine_Data(Arg_GetInt32(args, 0));
    // -1 marks an unknown timeline, which keeps it distinct from a count of 0.
    SetReal(result, timeline != nullptr ? timeline->GetCount() : -1);
}

QF_ROUTINE(F_TimelineMaxMoment) {
    if (argc < 1) return;
    CTimeLine* timeline = TimeLine_Data(Arg_GetInt32(args, 0));
    // Takes the last entry as the latest one, which relies on the timeline keeping its moments in
    // ascending time order. With three moments, index 2 is read.
    SetReal(result, timeline != nullptr ? timeline->GetTime(timeline->GetCount() - 1) : -1);
}

#undef QF_ROUTINE

// Row type shared by the path and timeline tables. Two names may point at one routine, as
// path_name and path_get_name do.
struct PathBuiltin {
    const char* name;
    TRoutine routine;
    // Must agree with the argc test inside the routine: path_insert_point registers 5 and returns
    // early below 5. Change both together.
    int argCount;
};

// The path built-ins: {name, routine, registered argument count}, in registration order.
const PathBuiltin kPathBuiltins[] = {
    {"path_name", F_PathName, 1},
    {"path_exists", F_PathExists, 1},
    {"path_get_name", F_PathName, 1},
    {"path_get_length", F_PathGetLength, 1},
    {"path_get_time", F_PathGetTime, 2},
    {"path_get_kind", F_PathGetKind, 1},
    {"path_get_closed", F_PathGetClosed, 1},
    {"path_get_precision", F_PathGetPrecision, 1},
    {"path_get_number", F_PathGetNumber, 1},
    {"path_get_point_x", F_PathGetPointX, 2},
    {"path_get_point_y", F_PathGetPointY, 2},
    {"path_get_point_speed", F_PathGetPointSpeed, 2},
    {"path_get_x", F_PathGetX, 2},
    {"path_get_y", F_PathGetY, 2},
    {"path_get_speed", F_PathGetSpeed, 2},
    {"path_set_kind", F_PathSetKind, 2},
    {"path_set_closed", F_PathSetClosed, 2},
    {"path_set_precision", F_PathSetPrecision, 2},
    {"path_add", F_PathAdd, 0},
    {"path_duplicate", F_PathDuplicate, 1},
    {"path_assign", F_PathAssign, 2},
    {"path_append", F_PathAppend, 2},
    {"path_delete", F_PathDelete, 1},
    {"path_add_point", F_PathAddPoint, 4},
    {"path_insert_point", F_PathInsertPoint, 5},
    {"path_change_point", F_PathChangePoint, 5},
    {"path_delete_point", F_PathDeletePoint, 2},
    {"path_clear_points", F_PathClearPoints, 1},
    {"path_reverse", F_PathReverse, 1},
    {"path_mirror", F_PathMirror, 1},
    {"path_flip", F_PathFlip, 1},
    {"path_rotate", F_PathRotate, 2},
    {"path_rescale", F_PathRescale, 3},
    {"path_shift", F_PathShift, 3},
};

// The timeline built-ins: {name, routine, registered argument count}, in registration order.
const PathBuiltin kTimelineBuiltins[] = {
    {"timeline_name", F_TimelineName, 1},
    {"timeline_exists", F_TimelineExists, 1},
    {"timeline_get_name", F_TimelineName, 1},
    {"timeline_add", F_TimelineAdd, 0},
    {"timeline_delete", F_TimelineDelete, 1},
    {"timeline_moment_clear", F_TimelineMomentClear, 2},
    {"timeline_clear", F_TimelineClear, 1},
    {"timeline_moment_add", F_TimelineMomentAdd, 3},
    {"timeline_moment_add_script", F_TimelineMomentAddScript, 3},
    {"timeline_size", F_TimelineSize, 1},
    {"timeline_max_moment", F_TimelineMaxMoment, 1},
};

// The array is taken by reference so that its length N is deduced; adding a row to either table
// needs no count to be updated. Rows are registered in table order.
template <size_t N> void RegisterPathTable(const PathBuiltin (&builtins)[N]) {
    for (const PathBuiltin& builtin : builtins)
        Function_Add(builtin.name, builtin.routine, builtin.argCount, false);
}

} // namespace

// Independent of InitTimelineFunctions: each registers its own table, so the order of the two
// groups is set by whoever calls them.
void InitPathFunctions() {
    RegisterPathTable(kPathBuiltins);
}

void InitTimelineFunctions() {
    RegisterPathTable(kTimelineBuiltins);
}
