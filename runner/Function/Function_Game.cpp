/*
 * Script-facing wrappers that check the argument count, convert the arguments with the Arg_Get
 * readers and hand the work to the instance, room, save and timing calls. An early return leaves
 * result untouched, so the script then sees whatever the caller had prepared there. Two tables
 * pair the script names with these wrappers and with the collision, place and geometry routines
 * defined in Function_Game_Collision.cpp. InitGameFunctions weaves the tables between the motion
 * module's two registration calls, because the group keeps one fixed order.
 */
#include "Function/Function_Game.h"

#include "Code/Code_ErrorContext.h"
#include "Code/Code_Target.h"
#include "Function/Function_Game_Routines.h"
#include "Function/Function_Motion.h"
#include "Object/Object_Instance.h"
#include "Room/Room_SaveGame.h"
#include "Room/Room_Table.h"
#include "Run/Run_Command.h"
#include "Run/Run_Timing.h"

#include <cmath>

namespace GameRoutines {

namespace {

// What transition_define and transition_exists yield: this runner has no transitions.
constexpr double kNoTransition = -1;

// The microseconds of a sleep of `ms` milliseconds (0 for NaN and below, capped far beyond
// any wait the frame timing allows).
int64_t SleepMicroseconds(double ms) {
    // The product stays in double, so fractions of a millisecond count: 16.5 gives 16500, while
    // 0.0004 gives 0.4, which the cast below cuts to 0.
    const double us = ms * 1000.0;
    // The negated test is deliberate in form: NaN fails us > 0 and so returns 0, whereas us <= 0
    // would let NaN through to the cast.
    if (!(us > 0)) return 0;
    // The limit is tested before the cast because converting a double outside the int64_t range is
    // undefined. Infinity also ends at 1e15 this way.
    return us < 1e15 ? static_cast<int64_t>(us) : static_cast<int64_t>(1e15);
}

// ---- Instances -----------------------------------------------------------------------------

GAME_ROUTINE(F_InstanceFind) {
    // The count is tested before any read, since args is indexed directly and holds only what the
    // script passed. The other wrappers that read arguments follow the same pattern.
    if (argc < 2) return;
    const int32_t target = Arg_GetInt32(args, 0);
    SetReal(result, Command_InstanceFind(target, Arg_GetInt32(args, 1)));
}

GAME_ROUTINE(F_InstanceExists) {
    if (argc < 1) return;
    SetReal(result, Target_Exists(self, other, Arg_GetInt32(args, 0)) ? 1 : 0);
}

GAME_ROUTINE(F_InstanceNumber) {
    if (argc < 1) return;
    // The return value is passed on as a number and not reduced to 1 or 0 as in F_InstanceExists,
    // because instance_number yields a count.
    SetReal(result, Target_IsActive(self, other, Arg_GetInt32(args, 0)));
}

GAME_ROUTINE(F_InstanceNearest) {
    if (argc < 3) return;
    // Each coordinate gets its own statement because C++ leaves the evaluation order of call
    // arguments open. Written inside the call, y could be converted before x. With at most one
    // read left in the call, the arguments are converted left to right here and in the wrappers
    // below.
    const float x = Arg_GetFloat(args, 0);
    const float y = Arg_GetFloat(args, 1);
    SetReal(result, Command_InstanceNearest(x, y, Arg_GetInt32(args, 2)));
}

GAME_ROUTINE(F_InstanceFurthest) {
    if (argc < 3) return;
    const float x = Arg_GetFloat(args, 0);
    const float y = Arg_GetFloat(args, 1);
    SetReal(result, Command_InstanceFurthest(x, y, Arg_GetInt32(args, 2)));
}

GAME_ROUTINE(F_InstanceCreate) {
    if (argc < 3) return;
    const float x = Arg_GetFloat(args, 0);
    const float y = Arg_GetFloat(args, 1);
    SetReal(result, Instance_CreateAt(x, y, Arg_GetInt32(args, 2)));
}

GAME_ROUTINE(F_InstanceCopy) {
    // The running instance is the one being copied, so without self there is nothing to do.
    if (argc < 1 || self == nullptr) return;
    CInstance* copy = Command_InstanceCopy(self, Arg_GetBool(args, 0));
    // When no copy comes back, result keeps the caller's value; no -4 is written here.
    if (copy != nullptr) SetReal(result, copy->id);
}

GAME_ROUTINE(F_InstanceChange) {
    if (argc < 2 || self == nullptr) return;
    const int32_t object = Arg_GetInt32(args, 0);
    Command_ChangeInstance(self, object, Arg_GetBool(args, 1));
}

GAME_ROUTINE(F_InstanceDestroy) {
    Command_DestroyInstance(self);
}

GAME_ROUTINE(F_InstanceSprite) {
    if (argc < 1 || self == nullptr) return;
    Command_SetSprite(self, Arg_GetInt32(args, 0));
}

GAME_ROUTINE(F_PositionDestroy) {
    if (argc < 2) return;
    const float x = Arg_GetFloat(args, 0);
    Instance_PositionDestroy(x, Arg_GetFloat(args, 1));
}

GAME_ROUTINE(F_PositionChange) {
    if (argc < 4) return;
    const float x = Arg_GetFloat(args, 0);
    const float y = Arg_GetFloat(args, 1);
    // The object index is read before the flag, so the last read can stay in the call without
    // changing the order.
    const int32_t object = Arg_GetInt32(args, 2);
    Instance_PositionChange(x, y, object, Arg_GetBool(args, 3));
}

// ---- Activation ----------------------------------------------------------------------------

GAME_ROUTINE(F_DeactivateAll) {
    if (argc < 1) return;
    Command_DeactivateAll(self, Arg_GetBool(args, 0));
}

GAME_ROUTINE(F_DeactivateObject) {
    if (argc < 1) return;
    Command_DeactivateObject(self, other, Arg_GetInt32(args, 0));
}

GAME_ROUTINE(F_DeactivateRegion) {
    if (argc < 6) return;
    const float left = Arg_GetFloat(args, 0);
    const float top = Arg_GetFloat(args, 1);
    const float width = Arg_GetFloat(args, 2);
    const float height = Arg_GetFloat(args, 3);
    const bool inside = Arg_GetBool(args, 4);
    // The region travels as a left-top corner plus a width and height, not as two corners. self
    // goes along with the last flag, which F_ActivateRegion has no counterpart for.
    Command_DeactivateRegion(self, left, top, width, height, inside, Arg_GetBool(args, 5));
}

GAME_ROUTINE(F_ActivateAll) {
    Command_ActivateAll();
}

GAME_ROUTINE(F_ActivateObject) {
    if (argc < 1) return;
    Command_ActivateObject(self, other, Arg_GetInt32(args, 0));
}

GAME_ROUTINE(F_ActivateRegion) {
    if (argc < 5) return;
    const float left = Arg_GetFloat(args, 0);
    const float top = Arg_GetFloat(args, 1);
    const float width = Arg_GetFloat(args, 2);
    const float height = Arg_GetFloat(args, 3);
    Command_ActivateRegion(left, top, width, height, Arg_GetBool(args, 4));
}

// ---- Rooms and the game ----------------------------------------------------------------------

GAME_ROUTINE(F_RoomGoto) {
    if (argc < 1) return;
    Command_RoomGoto(Arg_GetInt32(args, 0));
}

GAME_ROUTINE(F_RoomGotoPrevious) {
    Command_RoomGotoPrevious();
}

GAME_ROUTINE(F_RoomGotoNext) {
    Command_RoomGotoNext();
}

GAME_ROUTINE(F_RoomPrevious) {
    if (argc < 1) return;
    const int32_t room = Arg_GetInt32(args, 0);
    // The conditional binds looser than ||, so both tests together choose -1. Existence is tested
    // first, and Room_Previous runs only for an existing room that is not the first. If
    // Room_First() is 4, then asking for the room before 4 yields -1.
    SetReal(result, !Room_Exists(room) || room == Room_First() ? -1 : Room_Previous(room));
}

GAME_ROUTINE(F_RoomNext) {
    if (argc < 1) return;
    const int32_t room = Arg_GetInt32(args, 0);
    // Mirror of F_RoomPrevious at the other end: an unknown room or the last one yields -1, and
    // Room_Next is not called for either.
    SetReal(result, !Room_Exists(room) || room == Room_Last() ? -1 : Room_Next(room));
}

GAME_ROUTINE(F_RoomRestart) {
    Command_RoomRestart();
}

GAME_ROUTINE(F_GameEnd) {
    Command_GameEnd();
}

GAME_ROUTINE(F_GameRestart) {
    // The routine only stores a request in New_Room and returns normally to its caller; no restart
    // work is done inside this call.
    New_Room = -200;
}

GAME_ROUTINE(F_GameLoad) {
    if (argc < 1) return;
    Game_LoadFromFile(Arg_GetString(args, 0));
}

GAME_ROUTINE(F_GameSave) {
    if (argc < 1) return;
    Game_SaveToFile(Arg_GetString(args, 0));
}

GAME_ROUTINE(F_GameSaveBuffer) {
    if (argc < 1) return;
    Game_SaveToBuffer(Arg_GetInt32(args, 0));
}

GAME_ROUTINE(F_GameLoadBuffer) {
    if (argc < 1) return;
    Game_QueueLoadFromBuffer(Arg_GetInt32(args, 0));
}

GAME_ROUTINE(F_TransitionDefine) {
    // The arguments are not read, so no count check is needed; the answer is the same constant for
    // whatever the script passes.
    SetReal(result, kNoTransition);
}

GAME_ROUTINE(F_TransitionExists) {
    SetReal(result, kNoTransition);
}

GAME_ROUTINE(F_Sleep) {
    if (argc < 1) return;
    // Read as a double and not as a 32-bit float, then turned into whole microseconds: sleep(1.5)
    // asks for 1500.
    Timing_Sleep(SleepMicroseconds(Arg_GetReal(args, 0)));
}

// One registration: {name, routine, argument count, flag}.
struct GameBuiltin {
    const char* name;
    TRoutine routine;
    // The count given to Function_Add. Routines that read arguments test argc against the same
    // number, so a change here has to be made in the routine as well.
    int argCount;
    // Handed unchanged to Function_Add as its last argument.
    bool flag;
};

// The place tests, registered between move_random and move_snap.
const GameBuiltin kPlaceBuiltins[] = {
    {"place_free", F_PlaceFree, 2, false},
    {"place_empty", F_PlaceEmpty, 2, false},
    {"place_meeting", F_PlaceMeeting, 3, false},
    {"place_snapped", F_PlaceSnapped, 2, false},
};

// Everything after mp_grid_to_ds_grid, in registration order. The flag is 1 for the
// transitions and the six geometry tests.
const GameBuiltin kGameBuiltins[] = {
    {"collision_point", F_CollisionPoint, 5, false},
    {"collision_rectangle", F_CollisionRectangle, 7, false},
    {"collision_circle", F_CollisionCircle, 6, false},
    {"collision_ellipse", F_CollisionEllipse, 7, false},
    {"collision_line", F_CollisionLine, 7, false},
    {"instance_find", F_InstanceFind, 2, false},
    {"instance_exists", F_InstanceExists, 1, false},
    {"instance_number", F_InstanceNumber, 1, false},
    {"instance_position", F_InstancePosition, 3, false},
    {"instance_nearest", F_InstanceNearest, 3, false},
    {"instance_furthest", F_InstanceFurthest, 3, false},
    {"instance_place", F_InstancePlace, 3, false},
    {"instance_create", F_InstanceCreate, 3, false},
    {"instance_copy", F_InstanceCopy, 1, false},
    {"instance_change", F_InstanceChange, 2, false},
    {"instance_destroy", F_InstanceDestroy, 0, false},
    {"instance_sprite", F_InstanceSprite, 1, false},
    {"position_empty", F_PositionEmpty, 2, false},
    {"position_meeting", F_PositionMeeting, 3, false},
    {"position_destroy", F_PositionDestroy, 2, false},
    {"position_change", F_PositionChange, 4, false},
    {"instance_deactivate_all", F_DeactivateAll, 1, false},
    {"instance_deactivate_object", F_DeactivateObject, 1, false},
    {"instance_deactivate_region", F_DeactivateRegion, 6, false},
    {"instance_activate_all", F_ActivateAll, 0, false},
    {"instance_activate_object", F_ActivateObject, 1, false},
    {"instance_activate_region", F_ActivateRegion, 5, false},
    {"room_goto", F_RoomGoto, 1, false},
    {"room_goto_previous", F_RoomGotoPrevious, 0, false},
    {"room_goto_next", F_RoomGotoNext, 0, false},
    {"room_previous", F_RoomPrevious, 1, false},
    {"room_next", F_RoomNext, 1, false},
    {"room_restart", F_RoomRestart, 0, false},
    {"game_end", F_GameEnd, 0, false},
    {"game_restart", F_GameRestart, 0, false},
    {"game_load", F_GameLoad, 1, false},
    {"game_save", F_GameSave, 1, false},
    {"game_save_buffer", F_GameSaveBuffer, 1, false},
    {"game_load_buffer", F_GameLoadBuffer, 1, false},
    {"transition_define", F_TransitionDefine, 2, true},
    {"transition_exists", F_TransitionExists, 1, true},
    {"sleep", F_Sleep, 1, false},
    {"point_in_rectangle", F_PointInRectangle, 6, true},
    {"point_in_triangle", F_PointInTriangle, 8, true},
    {"point_in_circle", F_PointInCircle, 5, true},
    {"rectangle_in_rectangle", F_RectangleInRectangle, 8, true},
    {"rectangle_in_triangle", F_RectangleInTriangle, 10, true},
    {"rectangle_in_circle", F_RectangleInCircle, 7, true},
};

// Taking the array by reference lets the compiler deduce N, so a new row needs no separate count.
// Rows are added from top to bottom, which makes their position in the table the registration
// order.
template <size_t N> void RegisterGameTable(const GameBuiltin (&builtins)[N]) {
    for (const GameBuiltin& builtin : builtins)
        Function_Add(builtin.name, builtin.routine, builtin.argCount, builtin.flag);
}

} // namespace

} // namespace GameRoutines

// The four calls must keep this sequence. The two tables hold 4 and 48 rows, so of the group's 91
// built-ins 39 are left to the two motion calls.
void InitGameFunctions() {
    using namespace GameRoutines;
    InitMotionFunctions_Random();
    // The place tests have a table of their own because they fall between the two motion calls;
    // merged into kGameBuiltins they would be registered after the whole motion group.
    RegisterGameTable(kPlaceBuiltins);
    InitMotionFunctions();
    RegisterGameTable(kGameBuiltins);
}
