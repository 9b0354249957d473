// The texture and uv built-ins: the texture handle behind a sprite frame, a background or
// a font with the texture coordinates of its page area, texture queries and the texture
// sampling switches.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

// Makes `result` a new one-row array (owned by the result) of `count` reals, passed as
// doubles after the count in order. The result's old content is released first.
void Value_MakeRealArray(RValue& result, int32_t count, ...);

// Registration: the texture group (sprite_get_uvs ... texture_set_priority), and
// shader_enable_corner_id, which stands apart between the background and tile groups.
void InitTextureFunctions();
void InitTextureFunctions_CornerId();
