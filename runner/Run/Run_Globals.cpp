#include "Run/Run_Globals.h"

#include "Code/Code_ErrorContext.h"
#include "Code/Code_Variable.h"
#include "Function/Function_Dialog.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Object/Object_Lists.h"
#include "Object/Object_ScriptBase.h"
#include "Room/Room_Class.h"
#include "Room/Room_Layer.h"
#include "Room/Room_Table.h"
#include "Support/Support_Random.h"
#include "Variable/Variable_External.h"

#include <cstdlib>

// Defined here so that every program using instances links the initialisation below.
PtrList Instance_ChangedObjectList;
PtrList Instance_DepthChangedList;
PtrList Instance_ActivationChangedList;
PtrList Room_Carry;

namespace {

bool g_initialised = false;

// One global of the list: its initial state and the clean-up registered for it at exit.
struct GlobalEntry {
    void (*init)();
    void (*atExit)();
};

void InitNothing() {}

void FreeGlobalVarFlags() {
    BuiltinVariables_FreeAll();
}

void FreeRoomArray() {
    RoomArray_SetLength(&RoomArray, 0);
}

void FreeCarry() {
    RoomCarry_Clear();
    PtrList_Free(&Room_Carry);
}

void FreeExternalFunctions() {
    DLLFunctionArray_SetLength(0);
}

void FreeRoomResources() {
    RoomArray_SetLength(&Room_Table, 0);
    PointerList_SetTextLength(&Room_Names, 0);
    RoomOrder_SetLength(0);
}

void SeedRandom() {
    Random_SetSeed(0);
}

void InstallErrorHooks() {
    ErrorContext_Hooks.objectName = Object_GetName;
}

// In the order of initialisation; the exit clean-ups run in reverse. The surface table,
// the render state, audio, the texture stages, the 3-D state and the physics tables join
// this list with their modules.
const GlobalEntry kGlobals[] = {
    {InitNothing, FreeGlobalVarFlags},                 // global-variable flags
    {InstanceHash_Init, InstanceHash_Shutdown},        // instance-id table
    {ObjectTable_Init, ObjectTable_Shutdown},          // script objects
    {InitNothing, FreeRoomArray},                      // running rooms
    {InstancePending_Init, InstancePending_Shutdown},  // pending lists
    {[] { PtrList_Init(&Room_Carry, 1); }, FreeCarry}, // carried instances
    {SeedRandom, nullptr},                             // random generator
    {InitNothing, FreeRoomResources},                  // rooms, names, order
    {InstallErrorHooks, nullptr},                      // object names in error reports
    {InitNothing, FreeExternalFunctions},              // external functions
    {HighscoreSettings_Reset, HighscoreSettings_Free}, // the high-score texts
    {InitNothing, Layer_Shutdown},                     // room layers, their pools, tiles
};

struct StaticInit {
    StaticInit() { Run_InitGlobals(); }
} g_staticInit;

} // namespace

void Run_InitGlobals() {
    if (g_initialised) return;
    g_initialised = true;
    for (const GlobalEntry& entry : kGlobals) {
        entry.init();
        if (entry.atExit != nullptr) std::atexit(entry.atExit);
    }
}

void RoomCarry_Clear() {
    for (int32_t i = 0; i < Room_Carry.count; ++i)
        delete static_cast<CInstance*>(Room_Carry.items[i]);
    Room_Carry.count = 0;
}
