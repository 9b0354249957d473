// Pixels between the device and memory, and PNG files: reading a rectangle of the current
// render target (the back buffer, or the surface on top of the surface-target stack),
// reading, writing and copying rectangles of device textures, and writing pixel buffers
// as 8-bit RGBA PNG files into the save area.
//
// Pixel buffer: width x height 32-bit pixels, rows top first without padding, each pixel
// the bytes blue, green, red, alpha (the word 0xAARRGGBB), from the tracked allocator;
// the caller frees it. Main thread only.
#pragma once

#include <cstdint>

struct TextureRecord;

// The rectangle (x, y, *width, *height) of the current render target over an area of
// areaWidth x areaHeight pixels: x and y below 0 become 0, the size is cut to the area and
// then to the target, and the size read is written back. Null when nothing is left or
// nothing can be read.
uint32_t* Graphics_ReadBackBuffer(int32_t areaWidth, int32_t areaHeight, int32_t x, int32_t y,
                                  int32_t* width, int32_t* height);

// A new buffer of w x h pixels holding the texture's rectangle (x, y, w, h); x and y below
// 0 become 0 and pixels outside the texture stay 0. Null without a device or texture, for
// an empty size, or when the rectangle lies wholly outside the texture.
uint32_t* Texture_ReadPixels(TextureRecord* record, int32_t x, int32_t y, int32_t w, int32_t h);
uint32_t* Texture_GetPixels(TextureRecord* record, int32_t x, int32_t y, int32_t w, int32_t h);
// Writes the buffer's w x h pixels into the texture at (x, y), cut to the texture.
void Texture_WritePixels(const uint32_t* pixels, TextureRecord* record, int32_t x, int32_t y,
                         int32_t w, int32_t h);
// Copies the source rectangle (xs, ys, w, h) to (x, y) of the destination, both cut so that
// only what lies inside both textures is copied (negative offsets move the start).
void Texture_CopyRect(TextureRecord* dest, int32_t x, int32_t y, TextureRecord* source,
                      int32_t xs, int32_t ys, int32_t w, int32_t h);
// Sets the device viewport (depth 0..1); nothing without a device.
void GR_D3D_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);

// Bytes 0 and 2 of every pixel change places (B, G, R, A <-> R, G, B, A).
void Bitmap_SwapRedBlue(uint32_t* pixels, int32_t width, int32_t height);
// Byte 3 (alpha) of every pixel becomes 255.
void Bitmap_SetOpaque(uint32_t* pixels, int32_t width, int32_t height);
// Writes pixels in R, G, B, A byte order as an 8-bit RGBA PNG at the save path of `name`,
// making missing folders; true on success. Names outside the save area are refused there.
bool write_png_file(const char* name, const uint32_t* pixels, int32_t width, int32_t height);

// The pixel at (x, y) of the current render target as 0xAABBGGRR; 0 when nothing can be
// read (outside the target, no device).
uint32_t Screen_GetPixel(int32_t x, int32_t y);
