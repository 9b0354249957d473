// Services of modules that are not part of the runtime core, in the least form that the
// built-in registry, variable access, code execution and constants need: the game options,
// the interpreter's current-argument and scope globals, the target-read flag and extension
// functions. Each moves to its own module when that module is written.
#pragma once

#include "Code/Code_Target.h" // Target_NotFound
#include "Code/Code_Value.h"
#include "Run/Run_Command.h" // Error_ShowMessage

#include <cstdint>

class QFObjectBase;

// The constants the game's options chunk declares: names and value texts in declaration
// order (empty when it declares none).
struct GameOptionsConstantList {
    int32_t count;
    const char* const* names;
    const char* const* values;
};
extern GameOptionsConstantList GameOptions_Constants;
// The script object model is on (game-data header info flag 0x8000; clear by default).
extern bool Object_ModelOn;

// The running script's arguments: their count and the first of them (contiguous values),
// saved and restored around every script call.
extern int32_t VM_ArgCount;
extern RValue* VM_ArgValues;
// Head of the chain of variable scopes (the global object at start-up).
extern QFObjectBase* VM_ScopeHead;


// The index of the first extension function of that exact name, -1 when none. No
// extension package is loaded in this build, so every name gives -1.
int Extension_FindFunction(const char* name);
// Calls extension function id - 500000 with contiguous arguments; false when the id names
// no extension function (always, while none is loaded).
bool Extension_CallById(int32_t id, int argc, RValue* args, RValue* result);
