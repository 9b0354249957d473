// The runner's own pictures, independent of any game: the particle shapes, the debug
// overlay's picture and the start-up splash picture, kept in one block:
//
//   offset  size  field
//        0     4  count n
//   4 + 8i     4  size in bytes of image i
//   8 + 8i     4  offset of image i from the block start
//
// followed by the images, each a complete image file (DDS or PNG). This runner's table:
// 0 a DDS 64 x 64 (unused), 1..14 the particle shapes in shape order (DDS 64 x 64),
// 15 the debug overlay's picture (DDS 256 x 128), 16 the splash picture (PNG 1024 x 1024).
#pragma once

#include <cstddef>
#include <cstdint>

struct TextureRecord;

constexpr int32_t kRunnerImageCount = 17;

// The block of this runner's pictures, made on first use and kept for the run.
uint8_t* RunnerImages_Block();
// Remembers `block` and sums the sizes of its images.
void RunnerImages_Init(uint8_t* block);
// Takes this runner's own table (start-up, before the window) without making the block:
// each image is made when first asked for, with the bytes the block would hold, and kept.
void RunnerImages_InitOwn();
// The total size of the registered images in bytes, and their count.
size_t RunnerImages_TotalSize();
int32_t RunnerImages_Count();
// A device texture record of image `index`; for an index at or past the count the same
// call is made with no data (see Texture_CreateNative for what empty data gives).
TextureRecord* RunnerImages_CreateTexture(int32_t index);
