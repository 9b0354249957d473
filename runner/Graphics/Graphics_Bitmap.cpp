/*
 * Holds images in system memory in two forms and converts between them: TBitmap keeps a header and
 * tightly packed rows in one block, CBitmap32 keeps an array of 32-bit words. Pixels enter a
 * TBitmap from a BMP file, from an attached block, or through Lock after its size and format are
 * set. The FromBitmap functions turn it into a CBitmap32, whose methods then key out the
 * background, change alpha, resize or measure in place, and ToTBitmap converts back. Pixel memory
 * comes from MemoryManager and belongs to one object at a time. A failed conversion gives a
 * CBitmap32 with m_valid false, which the editing methods leave alone.
 */
#include "Graphics/Graphics_Bitmap.h"

#include "Base/Common.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Stores the low byte first, one byte at a time, so the result depends neither on the host's byte
// order nor on the alignment of p.
void WriteU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Rows carry no padding, unlike those of a BMP file. An unknown format counts as four bytes per
// pixel, in step with Bitmap_FormatBits, which reports 32 bits for it.
int32_t PitchOf(int32_t format, int32_t width) {
    switch (format) {
    case kBitmapFormat1:
        return width / 8;
    case kBitmapFormat4:
        return width / 2;
    case kBitmapFormat8:
        return width;
    case kBitmapFormat15:
    case kBitmapFormat16:
        return width * 2;
    case kBitmapFormat24:
        return width * 3;
    default:
        return width * 4;
    }
}

// Game colour 0x00BBGGRR to an opaque pixel word 0xFFRRGGBB.
uint32_t OpaquePixel(uint32_t colour) {
    // Red and blue change places: 0x00112233 gives r 0x33, g 0x22, b 0x11 and so the pixel word
    // 0xFF332211.
    uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

uint8_t Alpha(uint32_t pixel) {
    return static_cast<uint8_t>(pixel >> 24);
}

// One colour byte from c1 towards c2 at t, rounded to nearest with ties to even.
uint32_t LerpByte(uint32_t a, uint32_t b, double t) {
    // nearbyint follows the current rounding mode, which is ties-to-even by default: from 0 to 5
    // at 0.5 the value 2.5 becomes 2, while from 0 to 255 the value 127.5 becomes 128. The clamp
    // keeps the cast to an unsigned value in range.
    double v = std::nearbyint(static_cast<double>(a) * (1.0 - t) + static_cast<double>(b) * t);
    return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0));
}

// The game colour between c1 and c2 at t, as an opaque pixel word.
uint32_t LerpPixel(uint32_t c1, uint32_t c2, double t) {
    // Each channel is blended on its own, still in game order; the swap to pixel order happens
    // once, in OpaquePixel.
    uint32_t colour = LerpByte(c1 & 0xFF, c2 & 0xFF, t) |
                      LerpByte((c1 >> 8) & 0xFF, (c2 >> 8) & 0xFF, t) << 8 |
                      LerpByte((c1 >> 16) & 0xFF, (c2 >> 16) & 0xFF, t) << 16;
    return OpaquePixel(colour);
}

} // namespace

// ---- Formats and blocks -------------------------------------------------------------------

int32_t Bitmap_FormatBits(int32_t format) {
    // Formats start at 1, so entry 0 is just a filler that keeps the format usable as an index.
    static const int32_t kBits[] = {32, 1, 4, 8, 15, 16, 24, 32};
    return format >= 1 && format <= 7 ? kBits[format] : 32;
}

// Inverse of Bitmap_FormatBits for formats 1 to 7; CopyFrom relies on this to recover the format
// from a block's header.
int32_t Bitmap_FormatOfBits(int32_t bits) {
    switch (bits) {
    case 1:
        return kBitmapFormat1;
    case 4:
        return kBitmapFormat4;
    case 8:
        return kBitmapFormat8;
    case 15:
        return kBitmapFormat15;
    case 16:
        return kBitmapFormat16;
    case 24:
        return kBitmapFormat24;
    default:
        return kBitmapFormat32;
    }
}

// The block must have room for the whole header. The clearing comes first because the fields not
// written below, among them the compression and the high bytes of the 16-bit fields, have to read
// as zero.
void Bitmap_WriteHeader(uint8_t* block, int32_t width, int32_t height, int32_t bits) {
    std::memset(block, 0, kBitmapHeaderSize);
    WriteU32(block + 8, kBitmapHeaderSize);
    WriteU32(block + 12, 40);
    WriteU32(block + 16, static_cast<uint32_t>(width));
    WriteU32(block + 20, static_cast<uint32_t>(height));
    block[24] = 1;
    block[26] = static_cast<uint8_t>(bits);
}

// ---- TBitmap ------------------------------------------------------------------------------

TBitmap* TBitmap_Create() {
    return new TBitmap();
}

TBitmap::~TBitmap() {
    FreePixels();
}

// m_pitch is derived from format and width, so whatever changes either of them has to call this
// before rows are addressed again.
void TBitmap::UpdatePitch() {
    m_pitch = PitchOf(m_format, m_width);
}

// The setters change the description and leave an existing block as it is. Set width, height and
// format before the first Lock, or call FreePixels so that the next Lock makes a block of the new
// size.
void TBitmap::SetWidth(int32_t width) {
    m_width = width;
    UpdatePitch();
}

void TBitmap::SetHeight(int32_t height) {
    m_height = height;
    UpdatePitch();
}

void TBitmap::SetFormat(int32_t format) {
    m_format = format;
    UpdatePitch();
}

// The first call fixes the block's size from the current fields: 10 x 4 at 32 bits has pitch 40
// and takes 160 + 52 = 212 bytes. A negative or zero dimension gives a block with a header and no
// pixels. Later calls return the same memory until FreePixels.
uint8_t* TBitmap::Lock(int32_t row, uint8_t** rowAddress, int32_t* pitch) {
    if (m_block == nullptr) {
        UpdatePitch();
        size_t rows = m_height > 0 ? static_cast<size_t>(m_height) : 0;
        size_t bytes = m_pitch > 0 ? static_cast<size_t>(m_pitch) * rows : 0;
        m_blockSize = bytes + kBitmapHeaderSize;
        m_block =
            static_cast<uint8_t*>(MemoryManager::Alloc(m_blockSize, __FILE__, __LINE__, true));
        Bitmap_WriteHeader(m_block, m_width, m_height, Bitmap_FormatBits(m_format));
        m_pixels = m_block + kBitmapHeaderSize;
    }
    // The caller keeps row between 0 and height - 1. The offset is computed in ptrdiff_t so that a
    // large image does not overflow 32 bits.
    if (rowAddress != nullptr) *rowAddress = m_pixels + static_cast<ptrdiff_t>(row) * m_pitch;
    if (pitch != nullptr) *pitch = m_pitch;
    return m_pixels;
}

// The cast requires base to be a TBitmap, and it must be a different object, because this one's
// pixels are freed before the source is read. A source without a block passes on its width and
// height and no pixels.
void TBitmap::CopyFrom(const IBitmap& base) {
    const TBitmap& other = static_cast<const TBitmap&>(base);
    FreePixels();
    m_width = other.m_width;
    m_height = other.m_height;
    if (other.m_block == nullptr) return;
    m_blockSize = other.m_blockSize;
    m_block = static_cast<uint8_t*>(MemoryManager::Alloc(m_blockSize, __FILE__, __LINE__, false));
    std::memcpy(m_block, other.m_block, m_blockSize);
    // The pixel address and format come from the copied header rather than from the other object's
    // fields, so they describe the block itself. Bytes 26 and 27 holding 32 and 0 give format 7.
    m_pixels = m_block + Bytes_ReadU32(m_block + 8);
    m_format = Bitmap_FormatOfBits(m_block[26] | m_block[27] << 8);
    UpdatePitch();
}

// Width, height, format and pitch survive, so a later Lock makes a fresh block of the same shape.
void TBitmap::FreePixels() {
    MemoryManager::Free(m_block);
    m_block = nullptr;
    m_pixels = nullptr;
    m_blockSize = 0;
}

// Ownership passes to this object, which later releases the block through MemoryManager, so it
// must come from there. The caller vouches that the header is complete and that the pixels it
// describes fit in size. It must not be the block already held, since that one is freed first.
void TBitmap::Attach(uint8_t* block, size_t size) {
    FreePixels();
    m_block = block;
    m_blockSize = size;
    m_pixels = block + Bytes_ReadU32(block + 8);
    m_width = static_cast<int32_t>(Bytes_ReadU32(block + 16));
    m_height = static_cast<int32_t>(Bytes_ReadU32(block + 20));
    m_format = kBitmapFormat32;
    m_pitch = m_width * 4;
}

// A BMP file of 24 or 32 bits, uncompressed, rows bottom-up (positive height) or top-down
// (negative height), each padded to 4 bytes; kept at its own depth, rows top first.
bool TBitmap::LoadFromStream(const uint8_t* data, size_t size) {
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so the fixed offsets read
    // below lie inside the data.
    if (data == nullptr || size < 54 || data[0] != 'B' || data[1] != 'M') return false;
    uint32_t offset = Bytes_ReadU32(data + 10);
    int32_t width = static_cast<int32_t>(Bytes_ReadU32(data + 18));
    int32_t height = static_cast<int32_t>(Bytes_ReadU32(data + 22));
    int32_t bits = data[28] | data[29] << 8;
    uint32_t compression = Bytes_ReadU32(data + 30);
    // The height is bounded on both sides before it is negated below, so the negation cannot
    // overflow. A width above 0 also keeps the stride from being zero in the later division.
    if ((bits != 24 && bits != 32) || compression != 0 || width <= 0 || height == 0 ||
        width > 65535 || height < -65535 || height > 65535)
        return false;
    bool bottomUp = height > 0;
    if (!bottomUp) height = -height;
    size_t rowBytes = static_cast<size_t>(width) * (bits / 8);
    // Rounds up to a multiple of 4: five pixels at 24 bits take 15 bytes and occupy 16 in the
    // file.
    size_t stride = (rowBytes + 3) & ~static_cast<size_t>(3);
    // Testing offset first keeps the subtraction from wrapping, and dividing instead of
    // multiplying avoids an overflow. The last row must be present with its padding too.
    if (offset > size || (size - offset) / stride < static_cast<size_t>(height)) return false;

    size_t blockSize = kBitmapHeaderSize + rowBytes * height;
    auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(blockSize, __FILE__, __LINE__, false));
    Bitmap_WriteHeader(block, width, height, bits);
    for (int32_t row = 0; row < height; ++row) {
        // In a bottom-up file of height 3, row 0 of the block comes from file row 2. The copy
        // drops the padding, which matches the pitch UpdatePitch computes.
        int32_t source = bottomUp ? height - 1 - row : row;
        std::memcpy(block + kBitmapHeaderSize + rowBytes * row, data + offset + stride * source,
                    rowBytes);
    }
    // The old pixels go only now, when nothing can be rejected any more; each earlier return of
    // false leaves the bitmap untouched.
    FreePixels();
    m_block = block;
    m_blockSize = blockSize;
    m_pixels = block + kBitmapHeaderSize;
    m_width = width;
    m_height = height;
    m_format = Bitmap_FormatOfBits(bits);
    UpdatePitch();
    return true;
}

// ---- CBitmap32 ----------------------------------------------------------------------------

CBitmap32::~CBitmap32() {
    Reset();
}

// Returns to the state of a default-constructed object. m_owned goes back to true so that the next
// buffer allocated is freed by this object.
void CBitmap32::Reset() {
    if (m_owned) MemoryManager::Free(m_pixels);
    m_pixels = nullptr;
    m_valid = false;
    m_width = m_height = 0;
    m_byteSize = 0;
    m_owned = true;
}

// Sizes must not be negative. Zero is allowed and yields a valid image without pixels, so loops
// and copies have to cope with a count of 0.
void CBitmap32::Allocate(int32_t width, int32_t height) {
    Reset();
    m_width = width;
    m_height = height;
    m_byteSize = static_cast<size_t>(width) * height * 4;
    m_pixels = static_cast<uint32_t*>(MemoryManager::Alloc(m_byteSize, __FILE__, __LINE__, true));
    m_valid = true;
}

// Moves the buffer without copying and then deletes other, which must therefore have been made
// with new and must not be this object.
void CBitmap32::TakeOver(CBitmap32* other) {
    Reset();
    m_valid = other->m_valid;
    m_width = other->m_width;
    m_height = other->m_height;
    m_byteSize = other->m_byteSize;
    m_pixels = other->m_pixels;
    m_owned = other->m_owned;
    // Clearing the pointer first keeps Reset from freeing the buffer that now belongs to this
    // object.
    other->m_pixels = nullptr;
    other->Reset();
    delete other;
}

CBitmap32::CBitmap32(const CBitmap32& other) {
    Assign(other);
}

CBitmap32::CBitmap32(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height) {
    // Comparing with the space left of x, instead of adding x and width, cannot overflow: in a
    // source 10 wide, x = 7 allows a width up to 3. A rejected rectangle leaves the members at
    // their defaults, so the image is invalid.
    if (!source.m_valid || x < 0 || y < 0 || width < 0 || height < 0 ||
        width > source.m_width - x || height > source.m_height - y)
        return;
    Allocate(width, height);
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(m_pixels + static_cast<size_t>(row) * width,
                    source.m_pixels + static_cast<size_t>(y + row) * source.m_width + x,
                    static_cast<size_t>(width) * 4);
}

CBitmap32::CBitmap32(int32_t width, int32_t height, uint32_t colour) {
    Allocate(std::max(width, 1), std::max(height, 1));
    std::fill(m_pixels, m_pixels + static_cast<size_t>(m_width) * m_height, OpaquePixel(colour));
}

// The gradient loops run over the given size; the image is at least 1 x 1 and black
// (opaque) where no loop reaches.
CBitmap32::CBitmap32(int32_t w, int32_t h, uint32_t c1, uint32_t c2, int32_t kind) {
    Allocate(std::max(w, 1), std::max(h, 1));
    std::fill(m_pixels, m_pixels + static_cast<size_t>(m_width) * m_height, 0xFF000000u);
    auto at = [&](int32_t column, int32_t row) -> uint32_t& {
        return m_pixels[static_cast<size_t>(row) * m_width + column];
    };
    // Half the shorter side is the number of steps from the border to the middle; kinds 2 and 3
    // scale their blend by it.
    double half = std::min(w, h) * 0.5;
    switch (kind) {
    case 0:
        for (int32_t i = 0; i < w; ++i) {
            // The blend starts at c1 and stops one step short of c2: for w = 4 it is 0, 0.25, 0.5,
            // 0.75.
            uint32_t p = LerpPixel(c1, c2, static_cast<double>(i) / w);
            for (int32_t row = 0; row < h; ++row)
                at(i, row) = p;
        }
        break;
    case 1:
        for (int32_t i = 0; i < h; ++i) {
            uint32_t p = LerpPixel(c1, c2, static_cast<double>(i) / h);
            for (int32_t column = 0; column < w; ++column)
                at(column, i) = p;
        }
        break;
    case 2:
        for (int32_t i = 0; i < h; ++i)
            for (int32_t j = 0; j < w; ++j) {
                // Distance to the nearest edge, 0 on the border. In an 8 x 8 image it runs from 0
                // to 3 and half is 4, so the middle reaches 0.75 of the way to c2.
                int32_t d = std::min(std::min(i, h - 1 - i), std::min(j, w - 1 - j));
                at(j, i) = LerpPixel(c1, c2, d / half);
            }
        break;
    case 3: {
        uint32_t first = OpaquePixel(c1);
        for (int32_t i = 0; i < h; ++i)
            for (int32_t j = 0; j < w; ++j)
                at(j, i) = first;
        // Paints ever smaller ellipses over each other, outermost first, so the order matters:
        // each inner one overwrites the middle of the one before. Stopping below half keeps both
        // radii above zero for the divisions; with a shorter side of 5 the last i is 2 and that
        // radius is 0.5.
        for (int32_t i = 0; i < half; ++i) {
            uint32_t p = LerpPixel(c1, c2, i / half);
            double rx = (w - 2 * i) * 0.5, ry = (h - 2 * i) * 0.5;
            for (int32_t v = i; v < h - i; ++v)
                for (int32_t j = i; j < w - i; ++j) {
                    double dx = j - w * 0.5, dy = v - h * 0.5;
                    if (dx * dx / (rx * rx) + dy * dy / (ry * ry) <= 1.0) at(j, v) = p;
                }
        }
        break;
    }
    case 4:
        for (int32_t j = 0; j < w; ++j) {
            // Rises to the middle column and falls again: for w = 5 the blend is 0, 0.4, 0.8, 0.4,
            // 0.
            uint32_t p = LerpPixel(c1, c2, std::min(j, w - 1 - j) / (w * 0.5));
            for (int32_t row = 0; row < h; ++row)
                at(j, row) = p;
        }
        break;
    case 5:
        for (int32_t i = 0; i < h; ++i) {
            uint32_t p = LerpPixel(c1, c2, std::min(i, h - 1 - i) / (h * 0.5));
            for (int32_t column = 0; column < w; ++column)
                at(column, i) = p;
        }
        break;
    default:
        break;
    }
}

CBitmap32::CBitmap32(const TBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha) {
    // Both functions return an object even on failure, an invalid one, so TakeOver can read and
    // delete it without a null test.
    TakeOver(keepAlpha ? FromBitmapWithAlpha(bitmap, removeBackground, smooth)
                       : FromBitmapOpaque(bitmap, removeBackground, smooth));
}

CBitmap32* CBitmap32::FromBitmapWithAlpha(const TBitmap* bitmap, bool removeBackground,
                                          bool smooth) {
    auto* result = new CBitmap32();
    if (bitmap == nullptr || bitmap->GetFormat() != kBitmapFormat32 ||
        bitmap->Pixels() == nullptr || bitmap->GetWidth() < 0 || bitmap->GetHeight() < 0)
        return result;
    int32_t width = bitmap->GetWidth(), height = bitmap->GetHeight();
    result->Allocate(width, height);
    // Goes row by row because the source advances by its own pitch. The bytes are taken unchanged:
    // blue, green, red, alpha in memory read as 0xAARRGGBB on a little-endian machine.
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(result->m_pixels + static_cast<size_t>(row) * width,
                    bitmap->Pixels() + static_cast<size_t>(row) * bitmap->Pitch(),
                    static_cast<size_t>(width) * 4);
    result->PostProcess(removeBackground, smooth);
    return result;
}

// 24- and 32-bit images become opaque pixels from their first three bytes; other formats
// are not read (no decoder or reader makes them) and give an invalid bitmap.
CBitmap32* CBitmap32::FromBitmapOpaque(const TBitmap* bitmap, bool removeBackground, bool smooth) {
    auto* result = new CBitmap32();
    if (bitmap == nullptr || bitmap->Pixels() == nullptr || bitmap->GetWidth() < 0 ||
        bitmap->GetHeight() < 0)
        return result;
    int32_t format = bitmap->GetFormat();
    if (format != kBitmapFormat24 && format != kBitmapFormat32) return result;
    // The fourth byte of a 32-bit pixel is stepped over, so its alpha has no influence on the
    // result.
    int32_t step = format == kBitmapFormat24 ? 3 : 4;
    int32_t width = bitmap->GetWidth(), height = bitmap->GetHeight();
    result->Allocate(width, height);
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* p = bitmap->Pixels() + static_cast<size_t>(row) * bitmap->Pitch();
        uint32_t* out = result->m_pixels + static_cast<size_t>(row) * width;
        for (int32_t column = 0; column < width; ++column, p += step)
            out[column] = 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 |
                          static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
    result->PostProcess(removeBackground, smooth);
    return result;
}

// The background must go first, since SmoothEdges works from the transparent pixels this creates.
// Without removeBackground, smooth has no effect.
void CBitmap32::PostProcess(bool removeBackground, bool smooth) {
    if (!removeBackground) return;
    RemoveBackground();
    if (smooth) SmoothEdges();
}

void CBitmap32::Assign(const CBitmap32& other) {
    // Reset would free the very pixels about to be copied.
    if (&other == this) return;
    Reset();
    // An invalid source still passes on its size, while this image stays invalid and has no
    // pixels.
    if (!other.m_valid) {
        m_width = other.m_width;
        m_height = other.m_height;
        return;
    }
    Allocate(other.m_width, other.m_height);
    if (m_byteSize != 0) std::memcpy(m_pixels, other.m_pixels, m_byteSize);
}

void CBitmap32::RemoveBackground() {
    if (!m_valid || m_width < 1 || m_height < 1) return;
    // Rows run top first, so the bottom-left pixel starts the last row. Alpha is masked off here
    // and in the comparison, so pixels match by colour alone; a match of 0xFF00FF00 becomes
    // 0x0000FF00.
    uint32_t key = m_pixels[static_cast<size_t>(m_height - 1) * m_width] & 0xFFFFFF;
    size_t count = static_cast<size_t>(m_width) * m_height;
    for (size_t i = 0; i < count; ++i)
        if ((m_pixels[i] & 0xFFFFFF) == key) m_pixels[i] &= 0xFFFFFF;
    BleedColour();
}

// Transparent pixels take the colour of an opaque neighbour (left, right, above, below
// in that order) so that filtered sampling blends edges towards the image's colours.
void CBitmap32::BleedColour() {
    if (!m_valid) return;
    for (int32_t y = 0; y < m_height; ++y)
        for (int32_t x = 0; x < m_width; ++x) {
            uint32_t& p = m_pixels[static_cast<size_t>(y) * m_width + x];
            if (Alpha(p) != 0) continue;
            const int32_t kDx[] = {-1, 1, 0, 0}, kDy[] = {0, 0, -1, 1};
            for (int k = 0; k < 4; ++k) {
                int32_t nx = x + kDx[k], ny = y + kDy[k];
                if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height) continue;
                uint32_t n = m_pixels[static_cast<size_t>(ny) * m_width + nx];
                if (Alpha(n) == 0) continue;
                // Alpha stays 0, so a filled pixel is not taken as a source by those visited
                // later, and colour spreads by one pixel at most.
                p = (p & 0xFF000000u) | (n & 0xFFFFFF);
                break;
            }
        }
}

// Every transparent pixel takes 32 of alpha from each neighbour that has at least 32;
// changes are seen by the pixels visited later.
void CBitmap32::SmoothEdges() {
    if (!m_valid) return;
    for (int32_t y = 0; y < m_height; ++y)
        for (int32_t x = 0; x < m_width; ++x) {
            if (Alpha(m_pixels[static_cast<size_t>(y) * m_width + x]) != 0) continue;
            // The window is cut off at the image borders. It includes the transparent pixel
            // itself, which the test for 32 leaves alone.
            for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, m_height - 1); ++ny)
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, m_width - 1); ++nx) {
                    uint32_t& n = m_pixels[static_cast<size_t>(ny) * m_width + nx];
                    // The threshold keeps the subtraction from borrowing below zero. Starting at
                    // 255, a pixel can lose 32 seven times and ends at 31; one that starts at 64
                    // can reach 0 and then counts as transparent itself when visited later.
                    if (Alpha(n) >= 32) n -= 32u << 24;
                }
        }
}

void CBitmap32::SetAlphaFromBitmap(const CBitmap32& other) {
    if (!m_valid || !other.m_valid) return;
    int32_t width = std::min(m_width, other.m_width), height = std::min(m_height, other.m_height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint32_t o = other.m_pixels[static_cast<size_t>(y) * other.m_width + x];
            // The plain mean of the three channels, at most 255, so it fits the alpha byte: pure
            // red gives 85. The other image's own alpha is ignored.
            uint32_t a = (((o >> 16) & 0xFF) + ((o >> 8) & 0xFF) + (o & 0xFF)) / 3;
            uint32_t& p = m_pixels[static_cast<size_t>(y) * m_width + x];
            if (a < Alpha(p)) p = (p & 0xFFFFFF) | a << 24;
        }
}

// Sizes below 1 would leave no image to sample from: they change nothing.
void CBitmap32::Stretch(int32_t width, int32_t height) {
    if (!m_valid || (width == m_width && height == m_height) || width < 1 || height < 1) return;
    size_t bytes = static_cast<size_t>(width) * height * 4;
    auto* pixels = static_cast<uint32_t*>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, true));
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j) {
            // Rounds down, so the source index stays below the old width: stretching 2 columns to
            // 4 reads 0, 0, 1, 1. The 64-bit product keeps large sizes from overflowing.
            int64_t sx = static_cast<int64_t>(m_width) * j / width;
            int64_t sy = static_cast<int64_t>(m_height) * i / height;
            pixels[static_cast<size_t>(i) * width + j] = m_pixels[sy * m_width + sx];
        }
    // The old buffer is the source of the loop above, so it can be released only after it.
    if (m_owned) MemoryManager::Free(m_pixels);
    m_pixels = pixels;
    m_owned = true;
    m_width = width;
    m_height = height;
    m_byteSize = bytes;
}

// All 0 for an invalid or empty image; a fully transparent one keeps the start values
// (width - 1, height - 1, 0, 0).
BitmapRect CBitmap32::GetBoundingBox() const {
    BitmapRect r;
    if (!m_valid || m_width < 1 || m_height < 1) return r;
    // Left and top start at their largest values, right and bottom at 0, so the first visible
    // pixel sets all four: a lone one at (3, 2) gives 3, 2, 3, 2.
    r.left = m_width - 1;
    r.top = m_height - 1;
    for (int32_t y = 0; y < m_height; ++y)
        for (int32_t x = 0; x < m_width; ++x) {
            if (Alpha(m_pixels[static_cast<size_t>(y) * m_width + x]) == 0) continue;
            r.left = std::min(r.left, x);
            r.top = std::min(r.top, y);
            r.right = std::max(r.right, x);
            r.bottom = std::max(r.bottom, y);
        }
    return r;
}

TBitmap* CBitmap32::ToTBitmap() const {
    if (!m_valid) return nullptr;
    TBitmap* bitmap = TBitmap_Create();
    bitmap->SetFormat(kBitmapFormat32);
    bitmap->SetWidth(m_width);
    bitmap->SetHeight(m_height);
    // Lock sizes the block from the fields, so format, width and height have to be set before it.
    // At 32 bits rows follow each other without gaps, which lets one pointer run through the whole
    // image.
    uint8_t* out = bitmap->Lock(0, nullptr, nullptr);
    size_t count = static_cast<size_t>(m_width) * m_height;
    for (size_t i = 0; i < count; ++i, out += 4) {
        uint32_t p = m_pixels[i];
        // Red goes first here, while FromBitmapOpaque and FromBitmapWithAlpha expect blue first,
        // so feeding this result back to them would swap the two. The word 0x80112233 becomes the
        // bytes 11 22 33 80.
        out[0] = static_cast<uint8_t>(p >> 16);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p);
        out[3] = static_cast<uint8_t>(p >> 24);
    }
    return bitmap;
}
