// What the texture drawing reads of the draw state (the current drawing colour and alpha
// of the primitive layer), declared here with its least form until that module exists.
#pragma once

#include <cstdint>

// The current drawing alpha as a byte 0..255 (255 at start-up).
extern uint32_t DrawAlpha;

// The current drawing alpha, DrawAlpha / 255.
float Draw_GetAlpha();
