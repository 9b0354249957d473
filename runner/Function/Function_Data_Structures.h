// The ds_* built-ins of every container kind and the JSON built-ins.
#pragma once

#include "Code/Code_Function.h"
#include <string>

// Registers the 128 ds_* built-ins in their fixed order (flag 1).
void InitDSFunctions();
// Binds ds_grid_set and ds_grid_get to their checked (on) or unchecked routines; called
// only by Runner_SetCheckedMode, which stores the same flag in Runner_CheckedMode first.
void DS_SetGridChecking(bool on);

// json_encode(map) and json_decode(text): registered by the file group (flag 0).
void F_JsonEncode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JsonDecode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The 80 lower-case hex digits that bind secure map files to the machine with this
// identifier (the identifier with three salt digits inserted, hashed, interleaved with the
// hash of the digits).
std::string DS_SecureKeyOf(const char* identifier);
