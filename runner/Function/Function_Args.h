// The argument readers the drawing and motion built-ins share, and the size of the room
// they draw across. Kept out of each file's own helpers so that files built together in
// one batch never define them twice.
#pragma once

#include "Code/Code_Function.h"
#include "Room/Room_Class.h"

#include <cstdint>

namespace function_args {

// Coordinates, sizes, amounts, u, v and alphas.
inline float F(RValue* args, int i) {
    return Arg_GetFloat(args, i);
}
// Kinds, precisions and directions.
inline int32_t I(RValue* args, int i) {
    return Arg_GetInt32(args, i);
}
// Colours.
inline uint32_t C(RValue* args, int i) {
    return static_cast<uint32_t>(Arg_GetInt32(args, i));
}
// Flags read as booleans (true above 0.5).
inline bool B(RValue* args, int i) {
    return Arg_GetBool(args, i);
}
// The current room's size; 0 with no room.
inline float RoomWidth() {
    return Run_Room != nullptr ? static_cast<float>(Run_Room->width) : 0.0f;
}
inline float RoomHeight() {
    return Run_Room != nullptr ? static_cast<float>(Run_Room->height) : 0.0f;
}

} // namespace function_args
