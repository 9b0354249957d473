// The saved layout of one value, shared by saved globals, instances and variable lists.
//
// s32 kind word; then for kind word 0 an f64, for 1 a NUL-terminated text (a null text is
// saved as the one-character text "\x04"), for 2 an s32 row count and per row an s32 length
// followed by each element in this same layout (an array value without a record saves a
// row count of 0). Every other kind word saves nothing more.
#pragma once

#include "Code/Code_Value.h"

class IBuffer;

// Appends the value to the buffer (saved games use a grow buffer with alignment 1).
void Value_Serialise(const RValue* value, IBuffer* buffer);
// Releases the value, then reads one saved value into it; a kind word that carries no
// payload leaves the payload as the release left it (0). Damaged row counts are cut to what
// the bytes left in the buffer could hold.
void Value_Deserialise(RValue* value, IBuffer* buffer);
