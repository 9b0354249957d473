/*
 * Draws the runner's pictures in code and hands them out as textures. A shape function gives an
 * alpha for each point, ShapeImage samples it into a DDS, and the splash is packed as a PNG
 * through zlib. The images come either from one packed block, which RunnerImages_Init registers,
 * or from a table filled image by image after RunnerImages_InitOwn. One of those two has to run
 * first: until then the count and total are zero and RunnerImages_CreateTexture passes on empty
 * data. Both modes share the globals below, and the later init call wins.
 */
#include "Graphics/Graphics_BuiltinImages.h"

#include "Base/Common.h"
#include "Graphics/Graphics_Texture.h"
#include "Platform/MemoryManager.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Borrowed, not copied: RunnerImages_CreateTexture reads image bytes through it later, so the
// block must outlive its registration.
uint8_t* g_block = nullptr;
// Image bytes alone, without the block's count and table. In own mode it stays 0 until
// RunnerImages_TotalSize fills it.
size_t g_totalSize = 0;
int32_t g_imageCount = 0;
// RunnerImages_InitOwn: the table is this runner's own, its images made one by one when
// first asked for (the splash picture alone takes a large share of the start-up to make).
bool g_own = false;
// Set once the own sizes have been added up, so that a second RunnerImages_TotalSize call does not
// add them again.
bool g_ownSized = false;
// Null marks an image not made yet. Entries survive another init call, which is harmless because
// the same index gives the same bytes each time.
uint8_t* g_ownImages[kRunnerImageCount] = {};
uint32_t g_ownSizes[kRunnerImageCount] = {};

// Little-endian, as the DDS header and the block's table need: 0x01020304 goes out as 04 03 02 01.
void PutU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Big-endian, as PNG stores its numbers.
void PutU32BE(Bytes& out, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// ---- Pictures ------------------------------------------------------------------------------
// Alpha maps of 64 x 64 (white where drawn); coordinates relative to the centre, in units
// of the half size (r = 1 at the edge's middle).

constexpr int kShapeSize = 64;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
// 1 inside distance d <= edge, fading to 0 over one pixel (1/32 of the half size).
float Inside(float d, float edge) {
    // Gives 0.5 exactly on the edge, 1 from 1/64 inside it and 0 from 1/64 outside.
    return Clamp01((edge - d) * 32.0f + 0.5f);
}

// A small deterministic noise in 0..1 from a cell position.
float Noise(int x, int y, uint32_t seed) {
    // The cell numbers are made unsigned first, so negative cells and overflowing products wrap in
    // a defined way.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Smooth value noise over cells of `cell` pixels.
float SmoothNoise(float px, float py, float cell, uint32_t seed) {
    float gx = px / cell, gy = py / cell;
    // Floor, not truncation: -0.5 belongs to cell -1, which keeps the fractions below in 0..1 for
    // negative positions too.
    int x0 = static_cast<int>(std::floor(gx)), y0 = static_cast<int>(std::floor(gy));
    float fx = gx - x0, fy = gy - y0;
    // Eases the blend so that its slope is zero at both cell borders, which hides the grid: 0.25
    // becomes 0.0625 * 2.5 = 0.15625.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = Noise(x0, y0, seed), b = Noise(x0 + 1, y0, seed);
    float c = Noise(x0, y0 + 1, seed), d = Noise(x0 + 1, y0 + 1, seed);
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

// Hard-edged. Pixel centres lie at odd multiples of 1/64, so three on each side of the centre fall
// below 0.1 and a 6 x 6 block is drawn.
float ShapePixel(float x, float y) {
    return std::max(std::fabs(x), std::fabs(y)) < 0.1f ? 1 : 0;
}
float ShapeDisk(float x, float y) {
    return Inside(std::hypot(x, y), 0.9f);
}
float ShapeSquare(float x, float y) {
    return Inside(std::max(std::fabs(x), std::fabs(y)), 0.9f);
}
// The second factor fades the ends, from full at |x| = 0.75 to nothing at 1.
float ShapeLine(float x, float y) {
    return Inside(std::fabs(y), 0.12f) * Clamp01((1.0f - std::fabs(x)) * 4.0f);
}
float ShapeStar(float x, float y) {
    float r = std::hypot(x, y), a = std::atan2(y, x) + 3.14159265f / 2;
    // Five periods per turn; spike is 1 at a tip and 0 midway between tips, so the radius runs
    // from 0.9 down to 0.35. Adding 10 keeps the fmod argument positive, since a can be as low as
    // -pi/2.
    float spike = std::fabs(std::fmod(a * 5.0f / (2 * 3.14159265f) + 10.0f, 1.0f) - 0.5f) * 2;
    return Inside(r, 0.35f + 0.55f * spike * spike);
}
float ShapeCircle(float x, float y) {
    return Inside(std::fabs(std::hypot(x, y) - 0.85f), 0.06f);
}
float ShapeRing(float x, float y) {
    // Distance from the ring's middle radius in units of its softness. The glow does not quite end
    // at r = 1: d = 1.75 gives exp(-3.06), an alpha byte of about 12.
    float d = (std::hypot(x, y) - 0.65f) / 0.2f;
    return std::exp(-d * d);
}
float ShapeSphere(float x, float y) {
    return Clamp01(1.0f - std::hypot(x, y));
}
float ShapeFlare(float x, float y) {
    float r = std::hypot(x, y);
    // The smaller of |x| and |y| is near zero along either axis, which makes a cross of rays; the
    // second factor ends them at r = 1.
    float rays = Clamp01(1.0f - std::min(std::fabs(x), std::fabs(y)) * 12.0f) * Clamp01(1.0f - r);
    return Clamp01(std::exp(-r * 6.0f) + rays);
}
float ShapeSpark(float x, float y) {
    float ax = std::fabs(x), ay = std::fabs(y);
    // The product term keeps the area close to the axes, the sum term cuts it to a diamond, and
    // together they leave a four-pointed star.
    return Clamp01(Clamp01(1.0f - ax * ay * 40.0f) * Clamp01(1.0f - (ax + ay)));
}
float ShapeExplosion(float x, float y) {
    float r = std::hypot(x, y), a = std::atan2(y, x);
    // The noise is sampled along a circle instead of by the angle itself, so the ragged edge joins
    // up where atan2 jumps from pi to -pi.
    float edge = 0.6f + 0.3f * SmoothNoise(std::cos(a) * 8 + 8, std::sin(a) * 8 + 8, 2.0f, 3);
    return Clamp01((edge - r) * 4.0f);
}
float ShapeCloud(float x, float y) {
    const float centres[4][3] = {
        {-0.3f, 0.1f, 0.45f}, {0.25f, 0.15f, 0.5f}, {0.0f, -0.25f, 0.45f}, {0.1f, 0.35f, 0.35f}};
    float a = 0;
    for (const auto& c : centres)
        a = std::max(a, Clamp01(1.0f - std::hypot(x - c[0], y - c[1]) / c[2]));
    // The factor flattens each puff's middle: it is fully opaque out to a third of its radius.
    // Each row of the table is centre x, centre y and radius.
    return Clamp01(a * 1.5f);
}
float ShapeSmoke(float x, float y) {
    // Turns the coordinates back into pixels, so a noise cell spans 10 pixels.
    float n = SmoothNoise((x + 1) * 32, (y + 1) * 32, 10.0f, 7);
    return Clamp01((1.0f - std::hypot(x, y)) * (0.4f + 0.8f * n));
}
float ShapeSnow(float x, float y) {
    float r = std::hypot(x, y), a = 0;
    for (int arm = 0; arm < 3; ++arm) {
        float t = arm * 3.14159265f / 3, c = std::cos(t), s = std::sin(t);
        // Distance from the point to a line through the centre at angle t. Three such lines, 60
        // degrees apart, make six arms.
        a = std::max(a, Inside(std::fabs(-x * s + y * c), 0.05f));
    }
    return a * Inside(r, 0.9f);
}

// The particle shapes in shape order: pixel, disk, square, line, star, circle, ring,
// sphere, flare, spark, explosion, cloud, smoke, snow.
using ShapeFn = float (*)(float x, float y);
// The order fixes the image numbers, as MakeImage takes image i from entry i - 1.
const ShapeFn kShapes[] = {ShapePixel,     ShapeDisk,  ShapeSquare, ShapeLine,  ShapeStar,
                           ShapeCircle,    ShapeRing,  ShapeSphere, ShapeFlare, ShapeSpark,
                           ShapeExplosion, ShapeCloud, ShapeSmoke,  ShapeSnow};

// The result is 4 + 124 header bytes followed by one byte per pixel, so a 64 x 64 shape takes 4224
// bytes. `alpha` must hold width * height bytes, row by row without padding.
Bytes Dds(int32_t width, int32_t height, const Bytes& alpha) {
    Bytes out = {'D', 'D', 'S', ' '};
    uint32_t header[31] = {};
    header[0] = 124;
    header[1] = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000; // caps, height, width, pitch, pixel format
    header[2] = static_cast<uint32_t>(height);
    header[3] = static_cast<uint32_t>(width);
    // Bytes per row, equal to the width because a pixel is one byte.
    header[4] = static_cast<uint32_t>(width);
    header[18] = 32;   // pixel format size
    header[19] = 0x2;  // alpha only
    header[21] = 8;    // bits per pixel
    header[25] = 0xFF; // alpha mask
    // Surface caps: a texture.
    header[26] = 0x1000;
    for (uint32_t word : header)
        PutU32(out, word);
    out.insert(out.end(), alpha.begin(), alpha.end());
    return out;
}

Bytes ShapeImage(ShapeFn shape) {
    Bytes alpha(kShapeSize * kShapeSize);
    for (int y = 0; y < kShapeSize; ++y)
        for (int x = 0; x < kShapeSize; ++x) {
            // Samples at pixel centres, so the picture is symmetrical: x = 0 gives -31.5 / 32 and
            // x = 63 gives 31.5 / 32.
            float fx = (x + 0.5f - kShapeSize / 2) / (kShapeSize / 2);
            float fy = (y + 0.5f - kShapeSize / 2) / (kShapeSize / 2);
            alpha[y * kShapeSize + x] =
                static_cast<uint8_t>(std::lround(Clamp01(shape(fx, fy)) * 255));
        }
    return Dds(kShapeSize, kShapeSize, alpha);
}

// The overlay's picture: a panel with a soft border.
Bytes OverlayImage() {
    const int w = 256, h = 128;
    Bytes alpha(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance in pixels to the nearest border: 0 and 1 are opaque, 2 to 5 get 160, and
            // the inside gets 96.
            int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            alpha[y * w + x] = static_cast<uint8_t>(edge < 2 ? 255 : edge < 6 ? 160 : 96);
        }
    return Dds(w, h, alpha);
}

void PngChunk(Bytes& out, const char* type, const Bytes& data) {
    PutU32BE(out, static_cast<uint32_t>(data.size()));
    // The length counts the data alone, while the CRC covers type and data, so the start is taken
    // after the length word. `type` must have four characters.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32BE(out, static_cast<uint32_t>(crc));
}

// The splash picture: a dark gradient with a ring emblem, as an RGB PNG.
Bytes SplashImage() {
    const int size = 1024;
    Bytes raw;
    // Each row is a filter byte and three bytes per pixel, 3073 in all.
    raw.reserve(static_cast<size_t>(size) * (size * 3 + 1));
    for (int y = 0; y < size; ++y) {
        // Filter type 0: the row's bytes are stored as they are.
        raw.push_back(0);
        for (int x = 0; x < size; ++x) {
            float fx = (x - size / 2 + 0.5f) / (size / 2), fy = (y - size / 2 + 0.5f) / (size / 2);
            // Inside fades over 1/32 of the half size, which is 16 pixels at this size. With so
            // small an edge the ring peaks at 0.00125 * 32 + 0.5 = 0.54.
            float ring = Inside(std::fabs(std::hypot(fx, fy) - 0.35f), 0.02f / 16);
            float shade = 24 + 40 * (1.0f - static_cast<float>(y) / size);
            // No clamp is needed: shade is at most 64, so even a ring of 1 gives no more than 64 *
            // 0.8 + 170 = 221.
            raw.push_back(static_cast<uint8_t>(shade * 0.6f + ring * 180));
            raw.push_back(static_cast<uint8_t>(shade * 0.8f + ring * 170));
            raw.push_back(static_cast<uint8_t>(shade + ring * 120));
        }
    }
    // The worst-case size serves as the buffer's capacity; compress2 replaces it with the length
    // really written, to which the buffer is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    PutU32BE(header, size);
    PutU32BE(header, size);
    // Bit depth 8, colour type 2 (RGB), then the standard compression and filter methods and no
    // interlacing.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    PngChunk(out, "IHDR", header);
    PngChunk(out, "IDAT", packed);
    PngChunk(out, "IEND", {});
    return out;
}

// Image `index` (0 .. kRunnerImageCount - 1) of this runner's table, as the block holds it.
Bytes MakeImage(int32_t index) {
    // The three images besides the shapes are number 0, the overlay and the splash. Adding a shape
    // without raising the count stops the build here.
    static_assert(std::size(kShapes) + 3 == kRunnerImageCount);
    if (index == 0) return ShapeImage(ShapeSphere);
    if (index <= static_cast<int32_t>(std::size(kShapes))) return ShapeImage(kShapes[index - 1]);
    if (index == kRunnerImageCount - 2) return OverlayImage();
    return SplashImage();
}

// The own table's image `index`, made on first use and kept for the run (a texture made
// on demand reads it again later).
uint8_t* OwnImage(int32_t index) {
    // The index is not checked here; callers keep it in 0 .. kRunnerImageCount - 1.
    if (g_ownImages[index] == nullptr) {
        Bytes image = MakeImage(index);
        g_ownImages[index] =
            static_cast<uint8_t*>(MemoryManager::Alloc(image.size(), __FILE__, __LINE__, false));
        std::memcpy(g_ownImages[index], image.data(), image.size());
        g_ownSizes[index] = static_cast<uint32_t>(image.size());
    }
    return g_ownImages[index];
}

} // namespace

uint8_t* RunnerImages_Block() {
    static uint8_t* block = nullptr;
    if (block != nullptr) return block;
    std::vector<Bytes> images;
    for (int32_t i = 0; i < kRunnerImageCount; ++i)
        images.push_back(MakeImage(i));
    Bytes out;
    PutU32(out, static_cast<uint32_t>(images.size()));
    // The first image follows the count and the table: with 17 images it starts at 4 + 8 * 17 =
    // 140, and the second at 140 + 4224 = 4364.
    size_t offset = 4 + 8 * images.size();
    for (const Bytes& image : images) {
        PutU32(out, static_cast<uint32_t>(image.size()));
        PutU32(out, static_cast<uint32_t>(offset));
        offset += image.size();
    }
    for (const Bytes& image : images)
        out.insert(out.end(), image.begin(), image.end());
    block = static_cast<uint8_t*>(MemoryManager::Alloc(out.size(), __FILE__, __LINE__, false));
    std::memcpy(block, out.data(), out.size());
    return block;
}

void RunnerImages_Init(uint8_t* block) {
    g_own = false;
    g_block = block;
    // A null block gives a count of 0, so the loop below reads nothing.
    g_imageCount = block != nullptr ? static_cast<int32_t>(Bytes_ReadU32(block)) : 0;
    g_totalSize = 0;
    for (int32_t i = 0; i < g_imageCount; ++i)
        g_totalSize += Bytes_ReadU32(block + 4 + 8 * i);
}

void RunnerImages_InitOwn() {
    g_own = true;
    g_block = nullptr;
    g_imageCount = kRunnerImageCount;
    // The total is left for RunnerImages_TotalSize, because sizes are unknown until the images
    // exist.
    g_totalSize = 0;
    g_ownSized = false;
}

size_t RunnerImages_TotalSize() {
    if (g_own && !g_ownSized) {
        for (int32_t i = 0; i < kRunnerImageCount; ++i) {
            // Must come before the size is read, since making the image sets it. The first call in
            // own mode therefore makes whatever is still missing, the splash included.
            OwnImage(i);
            g_totalSize += g_ownSizes[i];
        }
        g_ownSized = true;
    }
    return g_totalSize;
}
int32_t RunnerImages_Count() {
    return g_imageCount;
}

TextureRecord* RunnerImages_CreateTexture(int32_t index) {
    TextureImageInfo info;
    if (g_own && index >= 0 && index < kRunnerImageCount) {
        uint8_t* image = OwnImage(index);
        return Texture_CreateNative(image, g_ownSizes[index], &info, kTextureFormatARGB);
    }
    // In own mode g_block is null, so an index outside the table also ends here.
    if (g_block == nullptr || index < 0 || index >= g_imageCount)
        return Texture_CreateNative(nullptr, 0, &info, kTextureFormatARGB);
    uint32_t size = Bytes_ReadU32(g_block + 4 + 8 * index);
    uint32_t offset = Bytes_ReadU32(g_block + 8 + 8 * index);
    return Texture_CreateNative(g_block + offset, size, &info, kTextureFormatARGB);
}
