// Extension packages of the game data (functions of the libraries an EXTN chunk lists), in
// the least form the function registry and the external-function table need: no package
// is loaded in this build, so no name is found and no index names a function.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

// The index of the first extension function of that exact name, -1 when none (always).
int Extension_FindFunction(const char* name);
// Calls extension function `index` with contiguous arguments into `result`; false when the
// index names no extension function (always).
bool Extension_Call(int32_t index, int argc, RValue* args, RValue* result);
