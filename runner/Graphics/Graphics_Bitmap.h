// Images in system memory.
//
// TBitmap is the exchange format: decoders hand their pixels over in it, the screen and
// surface readers fill it and the PNG writer reads it. It keeps a bitmap block, the
// memory image of a BMP file from its byte 2 on (no "BM" magic):
//
//   offset  size  field
//        0     4  total size (not maintained)
//        4     4  reserved
//        8     4  offset of the pixels from the block start: 52
//       12     4  header size: 40
//       16     4  width
//       20     4  height
//       24     2  planes: 1
//       26     2  bits per pixel
//       28     4  compression: 0
//       32    20  further header fields, zero
//       52        pixels, rows top to bottom, `pitch` bytes each, no padding
//
// CBitmap32 is the working image of resources made at run time: width x height words
// 0xAARRGGBB (bytes blue, green, red, alpha in memory), rows top to bottom. Colours given
// to it are game colours 0x00BBGGRR.
#pragma once

#include <cstddef>
#include <cstdint>

// Pixel formats of a TBitmap; the pitch (bytes per row) follows from format and width.
enum : int32_t {
    kBitmapFormat1 = 1,  // 1 bit per pixel, pitch width / 8
    kBitmapFormat4 = 2,  // 4 bits, pitch width / 2
    kBitmapFormat8 = 3,  // 8 bits, pitch width
    kBitmapFormat15 = 4, // 15 bits, pitch width * 2
    kBitmapFormat16 = 5, // 16 bits, pitch width * 2
    kBitmapFormat24 = 6, // 24 bits, pitch width * 3
    kBitmapFormat32 = 7, // 32 bits (default), pitch width * 4
};

constexpr uint32_t kBitmapHeaderSize = 52; // bytes in front of the pixels of a block

// Bits per pixel of a format, and the format of a bit count (7 for any unknown count).
int32_t Bitmap_FormatBits(int32_t format);
int32_t Bitmap_FormatOfBits(int32_t bits);
// Writes the header of a block for a width x height image of `bits` bits per pixel.
void Bitmap_WriteHeader(uint8_t* block, int32_t width, int32_t height, int32_t bits);

// The bitmap interface, operations in slot order.
class IBitmap {
  public:
    virtual ~IBitmap() = default;
    // Reads a BMP file (with its "BM" magic) of `size` bytes; false when it is not one
    // this class reads (uncompressed, 24 or 32 bits), leaving the bitmap as it was.
    virtual bool LoadFromStream(const uint8_t* data, size_t size) = 0;
    virtual void SetWidth(int32_t width) = 0;
    virtual int32_t GetWidth() const = 0;
    virtual void SetHeight(int32_t height) = 0;
    virtual int32_t GetHeight() const = 0;
    virtual void SetFormat(int32_t format) = 0;
    virtual int32_t GetFormat() const = 0;
    // The pixel address; the block is made on first use (zeroed). `rowAddress` receives
    // the address of `row` and `pitch` the bytes per row (either may be null).
    virtual uint8_t* Lock(int32_t row, uint8_t** rowAddress, int32_t* pitch) = 0;
    virtual void Unlock(uint8_t* pixels) = 0;
    virtual void CopyFrom(const IBitmap& other) = 0;
    virtual void FreePixels() = 0;
    virtual int32_t Reserved() const = 0;
    // Takes over a tracked block of `size` bytes in the layout above: format 32 bits.
    virtual void Attach(uint8_t* block, size_t size) = 0;
};

class TBitmap final : public IBitmap {
  public:
    TBitmap() = default;
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    bool LoadFromStream(const uint8_t* data, size_t size) override;
    void SetWidth(int32_t width) override;
    int32_t GetWidth() const override { return m_width; }
    void SetHeight(int32_t height) override;
    int32_t GetHeight() const override { return m_height; }
    void SetFormat(int32_t format) override;
    int32_t GetFormat() const override { return m_format; }
    uint8_t* Lock(int32_t row, uint8_t** rowAddress, int32_t* pitch) override;
    void Unlock(uint8_t* pixels) override {}
    void CopyFrom(const IBitmap& other) override;
    void FreePixels() override;
    int32_t Reserved() const override { return 0; }
    void Attach(uint8_t* block, size_t size) override;

    // Read-only views for the readers of a filled bitmap (null before the first lock).
    const uint8_t* Block() const { return m_block; }
    size_t BlockSize() const { return m_blockSize; }
    const uint8_t* Pixels() const { return m_pixels; }
    int32_t Pitch() const { return m_pitch; }

  private:
    void UpdatePitch();

    uint8_t* m_block = nullptr; // tracked memory, owned
    uint8_t* m_pixels = nullptr;
    size_t m_blockSize = 0;
    int32_t m_format = kBitmapFormat32;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_pitch = 0;
};

// An empty 32-bit bitmap of size 0 x 0 with no block.
TBitmap* TBitmap_Create();

// A rectangle of pixel coordinates, edges included.
struct BitmapRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class CBitmap32 {
  public:
    CBitmap32() = default;
    CBitmap32(const CBitmap32& other);
    // The rectangle (x, y, width, height) of `source`; invalid unless it lies inside.
    CBitmap32(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height);
    // width x height (each at least 1) of the opaque game colour `colour`.
    CBitmap32(int32_t width, int32_t height, uint32_t colour);
    // A gradient from colour1 to colour2: kind 0 horizontal, 1 vertical, 2 rectangle,
    // 3 ellipse, 4 double horizontal, 5 double vertical; other kinds are black.
    CBitmap32(int32_t width, int32_t height, uint32_t colour1, uint32_t colour2, int32_t kind);
    // From a decoded image: keepAlpha takes the alpha of a 32-bit bitmap as it is, else the
    // image is made opaque; removeBackground keys out the bottom-left pixel's colour,
    // smooth then softens the cut edges.
    CBitmap32(const TBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha);
    virtual ~CBitmap32();
    CBitmap32& operator=(const CBitmap32&) = delete;

    // New bitmaps (the caller deletes them), invalid when the TBitmap cannot be read:
    // WithAlpha reads 32-bit bitmaps only; Opaque reads 24- and 32-bit ones.
    static CBitmap32* FromBitmapWithAlpha(const TBitmap* bitmap, bool removeBackground,
                                          bool smooth);
    static CBitmap32* FromBitmapOpaque(const TBitmap* bitmap, bool removeBackground, bool smooth);

    void Assign(const CBitmap32& other);
    void RemoveBackground();
    void BleedColour();
    void SmoothEdges();
    // Alpha := min(alpha, the grey level of the other's pixel) over the common rectangle.
    void SetAlphaFromBitmap(const CBitmap32& other);
    // Nearest-neighbour resize to width x height (each at least 1).
    void Stretch(int32_t width, int32_t height);
    // The rectangle of pixels whose alpha is not 0 (see the source for the empty cases).
    BitmapRect GetBoundingBox() const;
    // A new 32-bit TBitmap of bytes red, green, blue, alpha (for the PNG writer); null when
    // invalid. The caller deletes it.
    TBitmap* ToTBitmap() const;

    bool IsValid() const { return m_valid; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    uint32_t* GetData() const { return m_pixels; }
    size_t GetByteSize() const { return m_byteSize; }

  private:
    void Reset();
    void Allocate(int32_t width, int32_t height);
    void TakeOver(CBitmap32* other);
    void PostProcess(bool removeBackground, bool smooth);

    bool m_valid = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    size_t m_byteSize = 0;
    uint32_t* m_pixels = nullptr; // tracked memory
    bool m_owned = true;
};
