// Small image files made in memory for the decoder and texture tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A PNG chunk with its length and CRC.
Bytes PngChunk(const char* type, const Bytes& data);

// A non-interlaced PNG: `rows` holds the packed samples of each row, top first (no filter
// bytes); `extra` chunks (PLTE, tRNS...) go between IHDR and IDAT.
struct PngImage {
    uint32_t width = 1, height = 1;
    uint8_t depth = 8;
    uint8_t colourType = 2; // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    std::vector<Bytes> rows;
    std::vector<Bytes> extra;
};
Bytes MakePng(const PngImage& layout);
// An 8-bit RGBA PNG from pixels given as bytes red, green, blue, alpha.
Bytes MakeRgbaPng(uint32_t width, uint32_t height, const Bytes& rgba);

// A baseline JPEG at quality 100 without chroma subsampling; components 1 (grey) or 3
// (RGB), samples packed row after row.
Bytes MakeJpeg(int width, int height, int components, const Bytes& samples);

// A GIF89a: a logical screen with an optional global map, then one image at (left, top)
// of its own size with an optional local map and an optional graphics-control block.
struct GifImage {
    int screenWidth = 1, screenHeight = 1;
    std::vector<uint32_t> globalMap; // 0x00RRGGBB entries; a power of two in count
    int left = 0, top = 0, width = 1, height = 1;
    std::vector<uint32_t> localMap;
    bool control = false;
    uint8_t controlFlags = 0;
    uint8_t transparentIndex = 0;
    Bytes indices; // width * height
    bool interlace = false;
};
Bytes MakeGif(const GifImage& layout);

// An uncompressed 8-bit alpha DDS of width x height.
Bytes MakeAlphaDds(uint32_t width, uint32_t height, const Bytes& alpha);
