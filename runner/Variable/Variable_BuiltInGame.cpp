// The first part of the global group: the running script's arguments, the special values,
// the current room's index and order, score, lives and health, the game's identity and
// folders, and the room's instances.
#include "Variable/Variable_BuiltIn.h"
#include "Variable/Variable_BuiltInRoutines.h"

#include "Code/Code_Array.h"
#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "IO/IO_Roots.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"
#include "Run/Run_Command.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"
#include "Runner/Runner_GameData.h"
#include "Code/VM_Exec.h"
#include "Support/Support_File.h"

#include <cstring>

namespace {

constexpr int32_t kArgumentSlots = 16;
constexpr int32_t kEventNoMoreLives = 6;
constexpr int32_t kEventNoMoreHealth = 9;

// ---- Arguments of the running script --------------------------------------------------------

BUILTIN_GETTER(GetArgumentRelative) {
    Builtin_SetReal(out, argument_relative ? 1 : 0);
    return true;
}

// argument[i]: an index that names no given argument is fatal.
BUILTIN_GETTER(GetArgument) {
    RValue_Release(*out);
    if (index < 0 || index >= VM_ArgCount) {
        Runtime_Error("illegal access of argument, argument is not provided to script");
        return true;
    }
    RValue_Assign(out, &VM_ArgValues[index]);
    return true;
}
// An index outside 0..15 (or none) writes argument 0; beyond the count nothing is written.
BUILTIN_SETTER(SetArgument) {
    int32_t slot = Builtin_Slot(index, kArgumentSlots);
    if (slot < VM_ArgCount) Array_WriteElement(&VM_ArgValues[slot], value, NO_INDEX);
    return true;
}

// argument0 .. argument15: argument N, or its element; undefined beyond the count.
template <int32_t N> BUILTIN_GETTER(GetArgumentN) {
    RValue_Release(*out);
    if (VM_ArgCount <= N) return true;
    return Array_ReadElement(out, &VM_ArgValues[N], index);
}
template <int32_t N> BUILTIN_SETTER(SetArgumentN) {
    if (N < VM_ArgCount) Array_WriteElement(&VM_ArgValues[N], value, index);
    return true;
}

BUILTIN_GETTER(GetArgumentCount) {
    RValue_Release(*out);
    Builtin_SetReal(out, VM_ArgCount);
    return true;
}

// ---- Special values -------------------------------------------------------------------------

// 1 when the header's debugger-disabled bit is clear.
BUILTIN_GETTER(GetDebugMode) {
    RValue_Release(*out);
    Builtin_SetReal(out, (Game_Header.flagByte & 1) == 0 ? 1 : 0);
    return true;
}

template <uint32_t Kind, int64_t Payload> BUILTIN_GETTER(GetSpecial) {
    RValue_Release(*out);
    *out = RValue_OfKind(Kind, Payload);
    return true;
}

template <int32_t Value> BUILTIN_GETTER(GetConstant) {
    Builtin_SetReal(out, Value);
    return true;
}

// ---- The current room's index and the room order -----------------------------------------

BUILTIN_GETTER(GetRoom) {
    Builtin_SetReal(out, Run_RoomIndex);
    return true;
}
BUILTIN_SETTER(SetRoom) {
    Command_RoomGoto(Builtin_I(value));
    return true;
}

BUILTIN_GETTER(GetRoomFirst) {
    Builtin_SetReal(out, Room_First());
    return true;
}
BUILTIN_GETTER(GetRoomLast) {
    Builtin_SetReal(out, Room_Last());
    return true;
}

BUILTIN_GETTER(GetTransitionKind) {
    Builtin_SetReal(out, Transition_Kind);
    return true;
}
// Transitions are not carried out: the kind is stored, reported and put back to 0.
BUILTIN_SETTER(SetTransitionKind) {
    Transition_Kind = Builtin_I(value);
    Console_Main->Output("BUG: Room transitions don't function well - setting to 0 - look at "
                         "Variable_BuiltIn SV_TransitionKind() .\n");
    Transition_Kind = 0;
    return true;
}
BUILTIN_SETTER(SetIgnored) {
    return true;
}

// ---- Score, lives and health ------------------------------------------------------------------

BUILTIN_GETTER(GetScore) {
    Builtin_SetReal(out, Run_Score);
    return true;
}
BUILTIN_SETTER(SetScore) {
    Run_Score = Builtin_I(value);
    return true;
}

BUILTIN_GETTER(GetLives) {
    Builtin_SetReal(out, Run_Lives);
    return true;
}
// Running out of lives runs the no-more-lives event of every instance at once.
BUILTIN_SETTER(SetLives) {
    int32_t before = Run_Lives;
    Run_Lives = Builtin_I(value);
    if (before > 0 && Run_Lives <= 0) PerformEventAll(EVENT_OTHER, kEventNoMoreLives);
    return true;
}

BUILTIN_GETTER(GetHealth) {
    Builtin_SetReal(out, Run_Health);
    return true;
}
BUILTIN_SETTER(SetHealth) {
    double before = Run_Health;
    Run_Health = value->val;
    if (before > 0 && Run_Health <= 0) PerformEventAll(EVENT_OTHER, kEventNoMoreHealth);
    return true;
}

// ---- The game's identity and folders -------------------------------------------------------

BUILTIN_GETTER(GetGameId) {
    Builtin_SetReal(out, Game_Header.gameId);
    return true;
}
BUILTIN_GETTER(GetGameGuid) {
    Builtin_SetText(out, "");
    return true;
}
// Empty when the game data names none.
BUILTIN_GETTER(GetGameDisplayName) {
    Builtin_SetText(out, Game_Header.displayName);
    return true;
}
BUILTIN_GETTER(GetGameProjectName) {
    Builtin_SetText(out, Game_Header.gameName);
    return true;
}
BUILTIN_GETTER(GetGameSaveId) {
    Builtin_SetText(out, Runner_GetSavePrefix());
    return true;
}
BUILTIN_GETTER(GetWorkingDirectory) {
    Builtin_SetText(out, Runner_GetWorkingDirectory());
    return true;
}
BUILTIN_GETTER(GetTempDirectory) {
    Builtin_SetText(out, TempDirectory_Get());
    return true;
}
// The running program's folder without a trailing separator.
BUILTIN_GETTER(GetProgramDirectory) {
    char* folder = File_GetDirectory(Runner_GetExecutablePath());
    size_t length = folder != nullptr ? std::strlen(folder) : 0;
    if (length > 0 && (folder[length - 1] == '/' || folder[length - 1] == '\\'))
        folder[length - 1] = 0;
    Builtin_SetText(out, folder);
    MemoryManager::Free(folder);
    return true;
}

// ---- The room's instances ---------------------------------------------------------------------

BUILTIN_GETTER(GetInstanceCount) {
    Builtin_SetReal(out, Run_Room != nullptr ? Run_Room->active.count : 0);
    return true;
}
// Instance number i of the active list in list order; -4 (noone) past its end.
BUILTIN_GETTER(GetInstanceId) {
    int32_t id = -4;
    if (Run_Room != nullptr && index >= 0 && index < Run_Room->active.count) {
        CInstance* instance = Run_Room->active.first;
        for (int32_t i = 0; i < index && instance != nullptr; ++i)
            instance = instance->next;
        if (instance != nullptr) id = instance->id;
    }
    Builtin_SetReal(out, id);
    return true;
}

// Registration order from argument_relative to instance_id: {name, getter, setter}.
const BuiltinVariableDef kScriptGameVariables[] = {
    {"argument_relative", GetArgumentRelative, nullptr},
    {"argument", GetArgument, SetArgument},
    {"argument0", GetArgumentN<0>, SetArgumentN<0>},
    {"argument1", GetArgumentN<1>, SetArgumentN<1>},
    {"argument2", GetArgumentN<2>, SetArgumentN<2>},
    {"argument3", GetArgumentN<3>, SetArgumentN<3>},
    {"argument4", GetArgumentN<4>, SetArgumentN<4>},
    {"argument5", GetArgumentN<5>, SetArgumentN<5>},
    {"argument6", GetArgumentN<6>, SetArgumentN<6>},
    {"argument7", GetArgumentN<7>, SetArgumentN<7>},
    {"argument8", GetArgumentN<8>, SetArgumentN<8>},
    {"argument9", GetArgumentN<9>, SetArgumentN<9>},
    {"argument10", GetArgumentN<10>, SetArgumentN<10>},
    {"argument11", GetArgumentN<11>, SetArgumentN<11>},
    {"argument12", GetArgumentN<12>, SetArgumentN<12>},
    {"argument13", GetArgumentN<13>, SetArgumentN<13>},
    {"argument14", GetArgumentN<14>, SetArgumentN<14>},
    {"argument15", GetArgumentN<15>, SetArgumentN<15>},
    {"argument_count", GetArgumentCount, nullptr},
    {"debug_mode", GetDebugMode, nullptr},
    {"pointer_invalid", GetSpecial<VALUE_PTR, -1>, nullptr},
    {"pointer_null", GetSpecial<VALUE_PTR, 0>, nullptr},
    {"undefined", GetSpecial<VALUE_UNDEFINED, 0>, nullptr},
    {"null", GetSpecial<VALUE_NULL, 0>, nullptr},
    {"room", GetRoom, SetRoom},
    {"room_first", GetRoomFirst, nullptr},
    {"room_last", GetRoomLast, nullptr},
    {"transition_kind", GetTransitionKind, SetTransitionKind},
    {"transition_steps", GetConstant<0>, SetIgnored},
    {"score", GetScore, SetScore},
    {"lives", GetLives, SetLives},
    {"health", GetHealth, SetHealth},
    {"game_id", GetGameId, nullptr},
    {"game_guid", GetGameGuid, nullptr},
    {"game_display_name", GetGameDisplayName, nullptr},
    {"game_project_name", GetGameProjectName, nullptr},
    {"game_save_id", GetGameSaveId, nullptr},
    {"working_directory", GetWorkingDirectory, nullptr},
    {"temp_directory", GetTempDirectory, nullptr},
    {"program_directory", GetProgramDirectory, nullptr},
    {"instance_count", GetInstanceCount, nullptr},
    {"instance_id", GetInstanceId, nullptr},
};

} // namespace

BuiltinVariableSpan BuiltinVariables_ScriptGameSpan() {
    return MakeSpan(kScriptGameVariables);
}
