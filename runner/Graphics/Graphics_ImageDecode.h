// Decoding of image files held in memory (PNG over libpng, JPEG over libjpeg, GIF over
// giflib, and the DDS images of the runner's own picture table) into 32-bit pixels:
// bytes blue, green, red, alpha (the word 0xAARRGGBB), rows top to bottom, no padding.
//
// The data come from outside (files, downloads): every read is bounded by the data size,
// and a damaged or truncated image fails (null result, width and height -1 where stated)
// without ending the process. Images of more than kImageMaxSide pixels on a side or
// kImageMaxPixels pixels in all are refused before any pixel memory is taken.
#pragma once

#include <cstddef>
#include <cstdint>

class TBitmap;

constexpr int32_t kImageMaxSide = 16384;
constexpr int64_t kImageMaxPixels = int64_t{1} << 26;

// ---- PNG -------------------------------------------------------------------------------
// One reader is held between PNG_LoadImage and PNG_ReleaseReader: while it is held,
// PNG_LoadImage returns the held image again (the data given are not looked at) and
// PNG_GetSize returns the held size and releases it. Callers take the pixels over and
// release the reader before their next PNG operation.

// Decodes a PNG; the pixels belong to the reader. Null with width and height -1 on failure
// ("Not a PNG" for a wrong signature, then "ReadPNG :: a PNG error occured"). Palette
// images take their tRNS entries as alpha; grey and truecolour tRNS keys are not applied.
// 16-bit samples are scaled to 8 bits and low-depth grey is expanded.
uint8_t* PNG_LoadImage(const uint8_t* data, size_t size, int32_t* width, int32_t* height);
// Frees the held reader and its pixels; nothing when none is held.
void PNG_ReleaseReader();
// The size of a PNG without decoding its pixels; false with -1, -1 on failure.
bool PNG_GetSize(const uint8_t* data, size_t size, int32_t* width, int32_t* height);

// ---- JPEG and GIF ----------------------------------------------------------------------
// Both return tracked memory that the caller frees (MemoryManager::Free), or null.

// Grey, RGB and four-component JPEGs (the fourth taken as alpha). Library messages go to
// standard error; a fatal library error returns null and leaves width and height as set
// so far (untouched when the header could not be read).
uint8_t* JPEG_DecodeImage(const uint8_t* data, size_t size, int32_t* width, int32_t* height);
// The first image of a GIF on its logical screen: placed at its descriptor's offset with
// its own size (clipped to the screen), coloured from its local map or the global map;
// pixels it does not cover stay 0 (transparent black). The graphics-control block before
// it names the transparent index (alpha 0, the entry's colour kept). Null when the data
// cannot be read, no colour map applies, or a pixel's index lies outside the map.
uint8_t* GIF_DecodeImage(const uint8_t* data, size_t size, int32_t* width, int32_t* height);

// ---- DDS -------------------------------------------------------------------------------
// Level 0 of an uncompressed DDS image: 8-bit alpha (white pixels), 8-bit luminance,
// or 32-bit colour with or without alpha. Tracked memory the caller frees, or null.
uint8_t* DDS_DecodeImage(const uint8_t* data, size_t size, int32_t* width, int32_t* height);

// ---- The device's image loader -----------------------------------------------------------
// What texture creation from an encoded image uses: PNG or DDS by their first bytes. Does
// not touch the held PNG reader. The result is tracked memory the caller frees, or null.
uint8_t* ImageLoader_Decode(const uint8_t* data, size_t size, int32_t* width, int32_t* height);
// The size of a PNG or DDS image without decoding it; false when it cannot be read.
bool ImageLoader_GetInfo(const uint8_t* data, size_t size, int32_t* width, int32_t* height);
// The bytes of `data` that make up its image: a PNG's signature and chunks through its
// IEND chunk; `size` for anything else, or for a PNG whose chunks run past `size` or that
// has no IEND (a decoder reads no further than that, so images with the same bytes up to
// there decode alike whatever follows them).
size_t ImageLoader_EncodedLength(const uint8_t* data, size_t size);

// ---- Loaders of decoded files -----------------------------------------------------------

// Hands out the images of a decoded file one by one.
class IBitmapLoader {
  public:
    virtual ~IBitmapLoader() = default;
    // True when the file held several images of its own (each a frame).
    virtual bool IsAnimated() const = 0;
    virtual int32_t GetImageCount() const = 0;
    // A new 32-bit bitmap that the caller deletes; null for an index out of range.
    virtual TBitmap* GetImage(int32_t index) const = 0;
};

// One decoded image kept as a bitmap block (52-byte header, then the pixels).
class BitmapLoader final : public IBitmapLoader {
  public:
    BitmapLoader(uint8_t* block, size_t size) : m_block(block), m_size(size) {}
    ~BitmapLoader() override;
    BitmapLoader(const BitmapLoader&) = delete;
    BitmapLoader& operator=(const BitmapLoader&) = delete;

    bool IsAnimated() const override { return false; }
    int32_t GetImageCount() const override { return m_count; }
    TBitmap* GetImage(int32_t index) const override;

  private:
    uint8_t* m_block; // tracked memory, owned
    size_t m_size;
    int32_t m_count = 1;
};

// A loader over a copy of width x height pixels; the caller keeps its own pixels.
BitmapLoader* BitmapLoader_Create(const uint8_t* pixels, int32_t width, int32_t height);
