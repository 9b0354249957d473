// Services of modules that are not part of the runtime core, in the least form that the
// built-in registry, variable access, code execution and constants need: the game options,
// the interpreter's current-argument and scope globals and the target-read flag. Each moves to
// its own module when that module is written.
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

// The interpreter's globals (VM_ArgCount, VM_ArgValues, VM_ScopeHead) live with the
// interpreter.
#include "Code/VM_Exec.h"
