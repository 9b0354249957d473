// Services of other modules that the game commands and built-ins call, in the least form
// they need while those modules are being written elsewhere. Every declaration carries the
// name and arguments its owning module gives it; this header and its source are dropped
// when the owners' modules are joined, and the commands then include theirs.
#pragma once

#include <cstdint>

// ---- Images (the sprite and image module) ------------------------------------------------

// Swaps the first and third byte of each 32-bit pixel (blue-green-red-alpha to
// red-green-blue-alpha and back).
void Bitmap_SwapRedBlue(uint8_t* pixels, int32_t width, int32_t height);
// Writes width x height red-green-blue-alpha pixels (rows top first) as a PNG file at the
// save path of `name`; false when it cannot be encoded or written.
bool write_png_file(const char* name, const uint8_t* pixels, int32_t width, int32_t height);
