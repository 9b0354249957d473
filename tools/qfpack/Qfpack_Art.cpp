#include "Qfpack_Art.h"

#include "Base/ContentDigest.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace qfpack {
namespace {

// Whether pixel (x, y) of a w x h image lies inside the shape that fills it.
bool InShape(ArtShape shape, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (shape == ArtShape::Rectangle) return true;
    const double rx = w / 2.0, ry = h / 2.0;
    const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
    if (shape == ArtShape::Ellipse) return dx * dx + dy * dy <= 1.0;
    // A triangle standing on its base, its point at the top's middle.
    if (shape == ArtShape::Triangle) return std::fabs(dx) <= (y + 1.0) / h;
    return std::fabs(dx) + std::fabs(dy) <= 1.0;
}

// A box {left, top, right, bottom} clamped to a w x h image; empty when right < left.
std::array<int32_t, 4> Clamp(std::array<int32_t, 4> box, int32_t w, int32_t h) {
    box[0] = std::max(box[0], 0);
    box[1] = std::max(box[1], 0);
    box[2] = std::min(box[2], w - 1);
    box[3] = std::min(box[3], h - 1);
    return box;
}

// Where a sprite frame's shape lies: its frame box, else the whole frame.
std::array<int32_t, 4> FrameBox(const Sprite& sprite, int32_t frame) {
    const int32_t w = std::max(sprite.width, 0), h = std::max(sprite.height, 0);
    if (frame >= 0 && static_cast<size_t>(frame) < sprite.frameBoxes.size())
        return Clamp(sprite.frameBoxes[static_cast<size_t>(frame)], w, h);
    return {0, 0, w - 1, h - 1};
}

// Whether pixel (x, y) lies inside the shape that fills `box`.
bool InBoxShape(ArtShape shape, const std::array<int32_t, 4>& box, int32_t x, int32_t y) {
    if (x < box[0] || x > box[2] || y < box[1] || y > box[3]) return false;
    return InShape(shape, x - box[0], y - box[1], box[2] - box[0] + 1, box[3] - box[1] + 1);
}

// A w x h image with the shape that fills `box` in one colour, transparent elsewhere.
ArtImage Flat(int32_t w, int32_t h, ArtShape shape, const std::array<int32_t, 4>& box,
              uint32_t colour) {
    ArtImage image;
    image.width = std::max(w, 0);
    image.height = std::max(h, 0);
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    const std::array<int32_t, 4> b = Clamp(box, image.width, image.height);
    for (int32_t y = b[1]; y <= b[3]; ++y)
        for (int32_t x = b[0]; x <= b[2]; ++x) {
            if (!InBoxShape(shape, b, x, y)) continue;
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            p[0] = static_cast<uint8_t>(colour);
            p[1] = static_cast<uint8_t>(colour >> 8);
            p[2] = static_cast<uint8_t>(colour >> 16);
            p[3] = 255;
        }
    return image;
}

ArtImage Flat(int32_t w, int32_t h, ArtShape shape, uint32_t colour) {
    return Flat(w, h, shape, {0, 0, w - 1, h - 1}, colour);
}

uint8_t* PixelAt(ArtImage& image, int32_t x, int32_t y) {
    return &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
}

bool Opaque(const ArtImage& image, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < image.width && y < image.height &&
           image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] != 0;
}

// Recolours an opaque pixel (alpha kept): darker, or the given colour.
void Darken(ArtImage& image, int32_t x, int32_t y) {
    uint8_t* p = PixelAt(image, x, y);
    for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(p[i] * 2 / 5);
}
void Paint(ArtImage& image, int32_t x, int32_t y, uint8_t value) {
    uint8_t* p = PixelAt(image, x, y);
    p[0] = p[1] = p[2] = value;
}

// The outline: every opaque pixel next to a transparent one or the image's edge, by pixel.
std::vector<uint8_t> Edges(const ArtImage& image) {
    std::vector<uint8_t> edge(static_cast<size_t>(image.width) * image.height, 0);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            edge[static_cast<size_t>(y) * image.width + x] =
                Opaque(image, x, y) && (!Opaque(image, x - 1, y) || !Opaque(image, x + 1, y) ||
                                        !Opaque(image, x, y - 1) || !Opaque(image, x, y + 1));
    return edge;
}

// Darkens every opaque pixel on the outline.
void Outline(ArtImage& image) {
    const std::vector<uint8_t> edge = Edges(image);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (edge[static_cast<size_t>(y) * image.width + x]) Darken(image, x, y);
}

// Digits of three by five pixels, rows top first, the first column in bit 2.
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Capital letters of three by five pixels, as the digits.
constexpr uint8_t kLetters[26][5] = {
    {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7},
    {7, 4, 6, 4, 4}, {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2},
    {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7}, {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2},
    {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5}, {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2},
    {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5}, {5, 5, 2, 2, 2},
    {7, 1, 2, 4, 7}};

// The rows of a character of the small font (digits and capitals; a small letter is drawn
// as its capital); null for any other.
const uint8_t* SmallGlyph(char c) {
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
    return nullptr;
}

// Black on light colours, white on dark ones.
uint8_t InkOn(uint32_t colour) {
    const int r = colour & 0xFF, g = colour >> 8 & 0xFF, b = colour >> 16 & 0xFF;
    return (r * 299 + g * 587 + b * 114) / 1000 > 110 ? 0 : 255;
}

// `text` in the small font at `scale` from (left, top), on opaque pixels only.
void DrawSmall(ArtImage& image, const std::string& text, int32_t left, int32_t top, int32_t scale,
               uint8_t ink) {
    for (size_t d = 0; d < text.size(); ++d) {
        const uint8_t* rows = SmallGlyph(text[d]);
        if (rows == nullptr) continue;
        for (int32_t row = 0; row < 5; ++row)
            for (int32_t col = 0; col < 3; ++col) {
                if (!(rows[row] >> (2 - col) & 1)) continue;
                for (int32_t sy = 0; sy < scale; ++sy)
                    for (int32_t sx = 0; sx < scale; ++sx) {
                        const int32_t x = left + (4 * static_cast<int32_t>(d) + col) * scale + sx;
                        const int32_t y = top + row * scale + sy;
                        if (Opaque(image, x, y)) Paint(image, x, y, ink);
                    }
            }
    }
}

// A number in the middle of `box`, on opaque pixels only, black on light colours and white
// on dark ones; nothing when it does not fit inside the box with a pixel to spare.
void DrawNumber(ArtImage& image, const std::array<int32_t, 4>& box, int32_t number,
                uint32_t colour) {
    const std::string digits = std::to_string(number);
    const int32_t n = static_cast<int32_t>(digits.size());
    const int32_t bw = box[2] - box[0] + 1, bh = box[3] - box[1] + 1;
    int32_t scale = std::max(1, std::min(bw, bh) / 12);
    while (scale > 0 && ((4 * n - 1) * scale > bw - 2 || 5 * scale > bh - 2)) --scale;
    if (scale == 0) return;
    const int32_t left = box[0] + (bw - (4 * n - 1) * scale) / 2;
    const int32_t top = box[1] + (bh - 5 * scale) / 2;
    DrawSmall(image, digits, left, top, scale, InkOn(colour));
}

// The opaque columns [first, last] that rows top to top + 4 of the image all share between
// `left` and `right`; last < first when there are none. The shapes are convex, so each
// row's opaque pixels are one run.
std::pair<int32_t, int32_t> SharedRun(const ArtImage& image, int32_t left, int32_t right,
                                      int32_t top) {
    int32_t first = left, last = right;
    for (int32_t y = top; y < top + 5; ++y) {
        int32_t a = left;
        while (a <= right && !Opaque(image, a, y))
            ++a;
        int32_t b = right;
        while (b >= a && !Opaque(image, b, y))
            --b;
        first = std::max(first, a);
        last = std::min(last, b);
    }
    return {first, last};
}

// Placeholder art's writing inside `box`: the caption's words one line each (a word cut to
// the letters that fit across the shape with a pixel to spare, a line only where three fit)
// and the frame number under them, the block centred in the box, or in its lower part for a
// triangle, whose top is narrow. Without room for a caption line the number alone.
void DrawWriting(ArtImage& image, const std::array<int32_t, 4>& box, ArtShape shape,
                 const std::string& caption, int32_t frame, uint32_t colour) {
    std::vector<std::string> words;
    for (size_t start = 0; start < caption.size();) {
        size_t end = caption.find(' ', start);
        if (end == std::string::npos) end = caption.size();
        if (end > start) words.push_back(caption.substr(start, end - start));
        start = end + 1;
    }
    const int32_t bh = box[3] - box[1] + 1;
    // As many lines as fit above the number with a pixel around.
    const int32_t most = std::max(0, (bh - 2 - 5) / 6);
    const int32_t lines = std::min(static_cast<int32_t>(words.size()), most);
    const int32_t height = lines * 6 + 5;
    const int32_t top = box[1] + (bh - height) * (shape == ArtShape::Triangle ? 3 : 1) /
                                     (shape == ArtShape::Triangle ? 4 : 2);
    int32_t drawn = 0;
    for (int32_t i = 0; i < lines; ++i) {
        const auto [first, last] = SharedRun(image, box[0], box[2], top + 6 * i);
        const int32_t fit = (last - first) / 4;
        if (fit < 3) continue;
        const std::string word = words[static_cast<size_t>(i)].substr(0, static_cast<size_t>(fit));
        const int32_t width = 4 * static_cast<int32_t>(word.size()) - 1;
        DrawSmall(image, word, first + (last - first + 1 - width) / 2, top + 6 * i, 1,
                  InkOn(colour));
        ++drawn;
    }
    if (drawn == 0) {
        DrawNumber(image, box, frame, colour);
        return;
    }
    const std::string digits = std::to_string(frame);
    const int32_t y = top + 6 * lines;
    const auto [first, last] = SharedRun(image, box[0], box[2], y);
    const int32_t width = 4 * static_cast<int32_t>(digits.size()) - 1;
    if (last - first + 1 >= width + 2)
        DrawSmall(image, digits, first + (last - first + 1 - width) / 2, y, 1, InkOn(colour));
}

// Whether pixel (x, y) of a sprite frame's art is drawn (the shape in its frame box).
bool SpriteSolid(const Sprite& sprite, const std::array<int32_t, 4>& box, int32_t x, int32_t y) {
    return InBoxShape(sprite.shape, box, x, y);
}

// Packs one mask of width x height solid flags into bit rows.
std::vector<uint8_t> PackBits(const std::vector<bool>& solid, int32_t w, int32_t h) {
    const size_t row = (static_cast<size_t>(w) + 7) / 8;
    std::vector<uint8_t> bits(row * static_cast<size_t>(h), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (solid[static_cast<size_t>(y) * w + x])
                bits[row * y + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return bits;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32(out, static_cast<uint32_t>(crc));
}

// Colour number n of a palette sprite's art: an odd multiplier and a right xorshift are
// each one-to-one on 24 bits, so different numbers give different colours, and neighbours
// come out far apart.
uint32_t PaletteColour(uint32_t n) {
    uint32_t v = (n * 0x9E3779u + 0x3C6EF3u) & 0xFFFFFFu;
    v ^= v >> 12;
    v = (v * 0x2C1B3u) & 0xFFFFFFu;
    return v ^ v >> 11;
}

// A palette sprite's frame: pixel (x, y) of frame f is colour number (f × height + y) ×
// width + x, counted on from the sprite's own colour.
ArtImage PaletteFrame(const Sprite& sprite, int32_t frame) {
    ArtImage image;
    image.width = std::max(sprite.width, 0);
    image.height = std::max(sprite.height, 0);
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    const uint32_t first = sprite.colours.empty() ? 0 : sprite.colours[0];
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t n =
                (static_cast<uint32_t>(frame) * image.height + y) * image.width + x + first;
            const uint32_t colour = PaletteColour(n);
            uint8_t* p = PixelAt(image, x, y);
            p[0] = static_cast<uint8_t>(colour);
            p[1] = static_cast<uint8_t>(colour >> 8);
            p[2] = static_cast<uint8_t>(colour >> 16);
            p[3] = 255;
        }
    return image;
}

// A drawn frame: each character of the frame's rows that the sprite's key names is an
// opaque pixel of that colour; the rest stays transparent.
ArtImage PixelFrame(const Sprite& sprite, int32_t frame) {
    ArtImage image;
    image.width = std::max(sprite.width, 0);
    image.height = std::max(sprite.height, 0);
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    if (frame < 0 || static_cast<size_t>(frame) >= sprite.pixels.size()) return image;
    const std::vector<std::string>& rows = sprite.pixels[static_cast<size_t>(frame)];
    for (int32_t y = 0; y < image.height && static_cast<size_t>(y) < rows.size(); ++y)
        for (int32_t x = 0; x < image.width && static_cast<size_t>(x) < rows[y].size(); ++x)
            for (const auto& [key, colour] : sprite.pixelColours)
                if (rows[y][x] == key) {
                    uint8_t* p = PixelAt(image, x, y);
                    p[0] = static_cast<uint8_t>(colour);
                    p[1] = static_cast<uint8_t>(colour >> 8);
                    p[2] = static_cast<uint8_t>(colour >> 16);
                    p[3] = 255;
                }
    return image;
}

} // namespace

ArtImage Art_SpriteFrame(const Sprite& sprite, int32_t frame) {
    if (sprite.palette) return PaletteFrame(sprite, frame);
    if (!sprite.pixels.empty()) return PixelFrame(sprite, frame);
    const uint32_t colour =
        sprite.colours.empty() ? 0xFFFFFFu
                               : sprite.colours[static_cast<size_t>(frame) % sprite.colours.size()];
    const std::array<int32_t, 4> box = FrameBox(sprite, frame);
    ArtImage image = Flat(sprite.width, sprite.height, sprite.shape, box, colour);
    const std::vector<uint8_t> edge = Edges(image);
    if (sprite.label) {
        Outline(image);
        if (!sprite.caption.empty()) DrawWriting(image, box, sprite.shape, sprite.caption, frame, colour);
    }
    if (sprite.fillAlpha < 255)
        for (size_t i = 0; i < edge.size(); ++i)
            if (!(sprite.label && edge[i]) && image.rgba[i * 4 + 3] != 0)
                image.rgba[i * 4 + 3] = static_cast<uint8_t>(sprite.fillAlpha);
    return image;
}

namespace {

// What a program keeps of one kind of art it makes: by resource name, the art last made and
// the resource it was made from. A resource of the same name whose fields differ (a test's
// own version of it) has its art made again.
template <typename Resource, typename Art> class KeptByName {
public:
    template <typename Same, typename Make>
    std::shared_ptr<const Art> Get(const Resource& resource, Same same, Make make) {
        const std::lock_guard<std::mutex> lock(m_guard);
        Entry& kept = m_kept[resource.name];
        if (kept.art == nullptr || !same(kept.resource, resource)) {
            kept.art = std::make_shared<const Art>(make(resource));
            kept.resource = resource;
        }
        return kept.art;
    }

private:
    struct Entry {
        Resource resource;
        std::shared_ptr<const Art> art;
    };
    std::mutex m_guard;
    std::map<std::string, Entry> m_kept;
};

// Whether two sprites' frames have the same art: the fields Art_SpriteFrame and
// Art_SpritePageImage read (a field they come to read belongs here too).
bool SameFrameArt(const Sprite& a, const Sprite& b) {
    return a.width == b.width && a.height == b.height && a.shape == b.shape &&
           a.colours == b.colours && a.frameBoxes == b.frameBoxes && a.label == b.label &&
           a.caption == b.caption && a.fillAlpha == b.fillAlpha && a.palette == b.palette && a.pixels == b.pixels &&
           a.pixelColours == b.pixelColours && a.frameColumns == b.frameColumns;
}

ArtImage MakePageImage(const Sprite& sprite, int32_t frame);

} // namespace

// Drawing the frames is the rest of the time a game's art takes to write: a program that
// writes many games of the same sprites draws each frame once, kept by sprite name with
// the art it was drawn from.
namespace {

// The frames drawn of each sprite, by name, with the sprite they were drawn from (by frame
// number; a frame not drawn yet is null).
struct DrawnFrames {
    Sprite art;
    std::vector<std::shared_ptr<const ArtImage>> frames;
};
std::mutex g_drawnGuard;
std::map<std::string, DrawnFrames> g_drawn;

// The frames kept for `sprite`, emptied first when they were drawn from other art. The
// caller holds the guard.
DrawnFrames& DrawnFor(const Sprite& sprite) {
    DrawnFrames& kept = g_drawn[sprite.name];
    if (!SameFrameArt(kept.art, sprite)) {
        kept.art = sprite;
        kept.frames.clear();
    }
    return kept;
}

// Frame `frame` of the kept frames, drawn now if it is not yet, marked as `sprite` is.
std::shared_ptr<const ArtImage> KeptFrame(DrawnFrames& kept, const Sprite& sprite, int32_t frame) {
    if (static_cast<size_t>(frame) >= kept.frames.size())
        kept.frames.resize(static_cast<size_t>(frame) + 1);
    std::shared_ptr<const ArtImage>& image = kept.frames[static_cast<size_t>(frame)];
    if (image == nullptr) {
        auto made = std::make_shared<ArtImage>(MakePageImage(sprite, frame));
        made->ownPage = sprite.ownPage;
        image = std::move(made);
    } else if (image->ownPage != sprite.ownPage) {
        auto marked = std::make_shared<ArtImage>(*image);
        marked->ownPage = sprite.ownPage;
        image = std::move(marked);
    }
    return image;
}

} // namespace

// Drawing the frames is the rest of the time a game's art takes to write: a program that
// writes many games of the same sprites draws each frame once, kept by sprite name with
// the art it was drawn from.
std::shared_ptr<const ArtImage> Art_KeptSpritePageImage(const Sprite& sprite, int32_t frame) {
    if (frame < 0) { // no frame of the sprite: nothing worth keeping
        auto made = std::make_shared<ArtImage>(MakePageImage(sprite, frame));
        made->ownPage = sprite.ownPage;
        return made;
    }
    const std::lock_guard<std::mutex> lock(g_drawnGuard);
    return KeptFrame(DrawnFor(sprite), sprite, frame);
}

std::vector<std::shared_ptr<const ArtImage>> Art_KeptSpritePageImages(const Sprite& sprite) {
    std::vector<std::shared_ptr<const ArtImage>> images;
    images.reserve(static_cast<size_t>(std::max(sprite.frames, 0)));
    const std::lock_guard<std::mutex> lock(g_drawnGuard);
    DrawnFrames& kept = DrawnFor(sprite);
    for (int32_t f = 0; f < sprite.frames; ++f) images.push_back(KeptFrame(kept, sprite, f));
    return images;
}

ArtImage Art_SpritePageImage(const Sprite& sprite, int32_t frame) {
    ArtImage image = *Art_KeptSpritePageImage(sprite, frame);
    image.ownPage = false;
    return image;
}

namespace {

ArtImage MakePageImage(const Sprite& sprite, int32_t frame) {
    ArtImage whole = Art_SpriteFrame(sprite, frame);
    if (frame < 0 || static_cast<size_t>(frame) >= sprite.frameColumns.size()) return whole;
    const std::array<int32_t, 2>& span = sprite.frameColumns[static_cast<size_t>(frame)];
    const int32_t left = std::clamp(span[0], 0, whole.width);
    const int32_t right = std::clamp(span[1], left, whole.width);
    ArtImage trimmed;
    trimmed.width = right - left;
    trimmed.height = whole.height;
    trimmed.targetX = left;
    trimmed.boundingWidth = whole.width;
    trimmed.boundingHeight = whole.height;
    trimmed.rgba.resize(static_cast<size_t>(trimmed.width) * trimmed.height * 4);
    for (int32_t y = 0; y < trimmed.height; ++y)
        std::copy_n(PixelAt(whole, left, y), static_cast<size_t>(trimmed.width) * 4,
                    PixelAt(trimmed, 0, y));
    return trimmed;
}

} // namespace

namespace {

// A backdrop's far hills: below a ridge that rolls twice across the image (so that the image
// tiles side by side), the colour a little lighter.
void DrawHills(ArtImage& image) {
    constexpr double kTurn = 6.283185307179586;
    for (int32_t x = 0; x < image.width; ++x) {
        const double across = image.width > 0 ? static_cast<double>(x) / image.width : 0;
        const double ridge = image.height * (0.6 + 0.08 * std::sin(kTurn * 2 * across) +
                                             0.04 * std::sin(kTurn * 5 * across));
        for (int32_t y = std::max(0, static_cast<int32_t>(ridge)); y < image.height; ++y) {
            if (!Opaque(image, x, y)) continue;
            uint8_t* p = PixelAt(image, x, y);
            for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(std::min(255, p[i] * 5 / 4 + 6));
        }
    }
}

} // namespace

ArtImage Art_Background(const Background& background) {
    ArtImage image = Flat(background.width, background.height, background.shape, background.colour);
    if (background.grid == 0 && !background.label) DrawHills(image);
    if (background.grid > 0) {
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                if ((x % background.grid == 0 || y % background.grid == 0) && Opaque(image, x, y))
                    Darken(image, x, y);
    }
    if (background.label) Outline(image);
    return image;
}

std::shared_ptr<const ArtImage> Art_KeptBackground(const Background& background) {
    static KeptByName<Background, ArtImage> kept;
    return kept.Get(background, std::equal_to<Background>(), Art_Background);
}

ArtImage Art_SpriteFontSheet(const Sprite& sprite) {
    ArtImage sheet;
    const int32_t w = std::max(sprite.width, 0), h = std::max(sprite.height, 0);
    const int32_t frames = std::max(sprite.frames, 0);
    sheet.width = std::max(1, std::min(frames, 16) * w);
    sheet.height = std::max(1, (frames + 15) / 16 * h);
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
    for (int32_t f = 0; f < frames; ++f) {
        const ArtImage frame = Art_SpriteFrame(sprite, f);
        const int32_t x0 = f % 16 * w, y0 = f / 16 * h;
        for (int32_t y = 0; y < h; ++y)
            std::copy_n(&frame.rgba[static_cast<size_t>(y) * w * 4], static_cast<size_t>(w) * 4,
                        PixelAt(sheet, x0, y0 + y));
    }
    return sheet;
}

namespace {

// 0x00BBGGRR of a hue (0 to 6, a sixth of a turn each), saturation and value (0 to 1).
uint32_t HsvColour(double hue, double saturation, double value) {
    const int sector = static_cast<int>(hue);
    const double f = hue - sector;
    const double p = value * (1 - saturation), q = value * (1 - saturation * f),
                 t = value * (1 - saturation * (1 - f));
    double r = value, g = t, b = p;
    switch (sector) {
    case 1: r = q, g = value, b = p; break;
    case 2: r = p, g = value, b = t; break;
    case 3: r = p, g = q, b = value; break;
    case 4: r = t, g = p, b = value; break;
    case 5: r = value, g = p, b = q; break;
    default: break;
    }
    auto byte = [](double c) { return static_cast<uint32_t>(std::lround(c * 255.0)) & 0xFFu; };
    return byte(r) | byte(g) << 8 | byte(b) << 16;
}

} // namespace

uint32_t Art_DistinctColour(uint32_t n) {
    // Hues a golden-ratio turn apart, in three bands of saturation and brightness.
    return HsvColour(std::fmod(n * 0.6180339887498949, 1.0) * 6.0,
                     0.55 + 0.15 * static_cast<double>(n % 3),
                     0.95 - 0.12 * static_cast<double>(n / 3 % 3));
}

uint32_t Art_BackdropColour(uint32_t n) {
    // Hues a golden-ratio turn apart, greyed and dark, in three bands of brightness.
    return HsvColour(std::fmod(n * 0.6180339887498949, 1.0) * 6.0, 0.35,
                     0.22 + 0.06 * static_cast<double>(n % 3));
}

ArtImage Art_FontSheet(const Font& font) {
    ArtImage sheet;
    sheet.width = sheet.height = 1;
    for (const FontGlyph& g : font.glyphs) {
        sheet.width = std::max(sheet.width, g.x + std::max<int32_t>(g.width, 0));
        sheet.height = std::max(sheet.height, g.y + std::max<int32_t>(g.height, 0));
    }
    if (!font.sheetInk.empty()) {
        sheet.width = std::max(font.sheetWidth, 1);
        sheet.height = std::max(font.sheetHeight, 1);
        sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
        const size_t n =
            std::min(font.sheetInk.size(), static_cast<size_t>(sheet.width) * sheet.height);
        for (size_t i = 0; i < n; ++i) {
            if (font.sheetInk[i] == 0) continue;
            std::fill_n(&sheet.rgba[i * 4], 3, 255);
            sheet.rgba[i * 4 + 3] = font.sheetInk[i];
        }
        return sheet;
    }
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
    for (const FontGlyph& g : font.glyphs) {
        if (g.character == ' ' || g.x < 0 || g.y < 0) continue;
        for (int32_t y = g.y; y < g.y + g.height; ++y)
            for (int32_t x = g.x; x < g.x + g.width; ++x)
                std::fill_n(&sheet.rgba[(static_cast<size_t>(y) * sheet.width + x) * 4], 4, 255);
    }
    return sheet;
}

std::vector<FontGlyph> Font::BoxGlyphs(int32_t first, int32_t last, int16_t width,
                                       int16_t height) {
    std::vector<FontGlyph> glyphs;
    for (int32_t c = std::max(first, 0); c <= last && c <= 0xFFFF; ++c) {
        const int32_t i = static_cast<int32_t>(glyphs.size());
        FontGlyph g;
        g.character = static_cast<uint16_t>(c);
        g.x = static_cast<int16_t>(i % 16 * width);
        g.y = static_cast<int16_t>(i / 16 * height);
        g.width = width;
        g.height = height;
        g.shift = width;
        glyphs.push_back(g);
    }
    return glyphs;
}

std::vector<int32_t> Art_SpriteBBox(const Sprite& sprite) {
    if (sprite.bbox.size() == 4) return sprite.bbox;
    int32_t left = sprite.width, top = sprite.height, right = -1, bottom = -1;
    // Frames without boxes of their own all draw the same shape: one look covers them.
    const int32_t looks = sprite.frameBoxes.empty() ? std::min(sprite.frames, 1) : sprite.frames;
    for (int32_t f = 0; f < looks; ++f) {
        const std::array<int32_t, 4> box = FrameBox(sprite, f);
        for (int32_t y = box[1]; y <= box[3]; ++y)
            for (int32_t x = box[0]; x <= box[2]; ++x)
                if (SpriteSolid(sprite, box, x, y)) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
    }
    if (right < 0) return {0, 0, std::max(sprite.width - 1, 0), std::max(sprite.height - 1, 0)};
    return {left, top, right, bottom};
}

std::vector<std::vector<uint8_t>> Art_SpriteMasks(const Sprite& sprite) {
    const int32_t w = std::max(sprite.width, 0), h = std::max(sprite.height, 0);
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<std::vector<uint8_t>> out;
    if (!sprite.masks.empty()) {
        for (const std::vector<std::string>& rows : sprite.masks) {
            std::vector<bool> solid(n, false);
            for (int32_t y = 0; y < h && y < static_cast<int32_t>(rows.size()); ++y)
                for (int32_t x = 0; x < w && x < static_cast<int32_t>(rows[y].size()); ++x)
                    solid[static_cast<size_t>(y) * w + x] = rows[y][x] == '#';
            out.push_back(PackBits(solid, w, h));
        }
        return out;
    }
    auto boxMask = [&](const std::vector<int32_t>& box) {
        std::vector<bool> solid(n, false);
        for (int32_t y = std::max(box[1], 0); y <= box[3] && y < h; ++y)
            for (int32_t x = std::max(box[0], 0); x <= box[2] && x < w; ++x)
                solid[static_cast<size_t>(y) * w + x] = true;
        return PackBits(solid, w, h);
    };
    if (!sprite.precise) {
        // With separate masks and frame boxes each frame's mask is its own box.
        if (sprite.separateMasks && !sprite.frameBoxes.empty()) {
            for (int32_t f = 0; f < sprite.frames; ++f) {
                const std::array<int32_t, 4> box = FrameBox(sprite, f);
                out.push_back(boxMask({box[0], box[1], box[2], box[3]}));
            }
            return out;
        }
        out.push_back(boxMask(Art_SpriteBBox(sprite)));
        return out;
    }
    std::vector<bool> shared(n, false);
    for (int32_t f = 0; f < sprite.frames; ++f) {
        const std::array<int32_t, 4> box = FrameBox(sprite, f);
        std::vector<bool> solid(n, false);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                solid[static_cast<size_t>(y) * w + x] = SpriteSolid(sprite, box, x, y);
        if (sprite.separateMasks) {
            out.push_back(PackBits(solid, w, h));
        } else {
            for (size_t i = 0; i < n; ++i)
                shared[i] = shared[i] || solid[i];
        }
    }
    if (!sprite.separateMasks) out.push_back(PackBits(shared, w, h));
    return out;
}

namespace {

// Whether two sprites have the same masks and bounding box: the fields Art_SpriteBBox and
// Art_SpriteMasks read (a field they come to read belongs here too).
bool SameMaskArt(const Sprite& a, const Sprite& b) {
    return a.width == b.width && a.height == b.height && a.frames == b.frames &&
           a.bbox == b.bbox && a.precise == b.precise && a.shape == b.shape &&
           a.separateMasks == b.separateMasks && a.masks == b.masks &&
           a.frameBoxes == b.frameBoxes;
}

} // namespace

std::shared_ptr<const SpriteMaskArt> Art_KeptSpriteMasks(const Sprite& sprite) {
    static KeptByName<Sprite, SpriteMaskArt> kept;
    return kept.Get(sprite, SameMaskArt, [](const Sprite& s) {
        return SpriteMaskArt{Art_SpriteBBox(s), Art_SpriteMasks(s)};
    });
}

namespace {

// Shelf packing: the images by decreasing height, left to right in rows; a row that does
// not fit starts a new page. Each page is as large as what it holds.
TexturePages PackPages(const std::vector<std::shared_ptr<const ArtImage>>& images,
                       int32_t pageSize) {
    TexturePages result;
    result.places.resize(images.size());
    std::vector<size_t> order(images.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return images[a]->height > images[b]->height; });
    struct Page {
        int32_t width = 0, height = 0;
    };
    std::vector<Page> pages;
    int32_t rowX = 0, rowY = 0, rowHeight = 0;
    for (size_t i : order) {
        const ArtImage& image = *images[i];
        const int32_t w = std::max(image.width, 1), h = std::max(image.height, 1);
        if (w > pageSize || h > pageSize || image.ownPage) {
            if (!pages.empty() && pages.back().width == 0) pages.pop_back();
            pages.push_back(Page{w, h});
            result.places[i] = PagePlace{static_cast<int32_t>(pages.size()) - 1, 0, 0,
                                         image.width, image.height};
            rowX = rowY = rowHeight = 0;
            pages.push_back(Page{});
            continue;
        }
        if (pages.empty()) pages.push_back(Page{});
        if (rowX + w > pageSize) {
            rowX = 0;
            rowY += rowHeight;
            rowHeight = 0;
        }
        if (rowY + h > pageSize) {
            pages.push_back(Page{});
            rowX = rowY = rowHeight = 0;
        }
        Page& page = pages.back();
        result.places[i] = PagePlace{static_cast<int32_t>(pages.size()) - 1, rowX, rowY,
                                     image.width, image.height};
        page.width = std::max(page.width, rowX + w);
        page.height = std::max(page.height, rowY + h);
        rowX += w;
        rowHeight = std::max(rowHeight, h);
    }
    if (!pages.empty() && pages.back().width == 0) pages.pop_back();

    std::vector<ArtImage> sheets(pages.size());
    for (size_t p = 0; p < pages.size(); ++p) {
        sheets[p].width = pages[p].width;
        sheets[p].height = pages[p].height;
        sheets[p].rgba.assign(static_cast<size_t>(pages[p].width) * pages[p].height * 4, 0);
    }
    for (size_t i = 0; i < images.size(); ++i) {
        const PagePlace& at = result.places[i];
        ArtImage& sheet = sheets[static_cast<size_t>(at.page)];
        for (int32_t y = 0; y < images[i]->height; ++y)
            std::copy_n(&images[i]->rgba[static_cast<size_t>(y) * images[i]->width * 4],
                        static_cast<size_t>(images[i]->width) * 4,
                        &sheet.rgba[(static_cast<size_t>(at.y + y) * sheet.width + at.x) * 4]);
    }
    // Placeholder pages are flat colours: a fast zlib level packs them nearly as small, and
    // the pages are encoded side by side.
    result.pngs.resize(sheets.size());
    std::atomic<size_t> next{0};
    auto encode = [&] {
        for (size_t p = next++; p < sheets.size(); p = next++) result.pngs[p] = Art_EncodePng(sheets[p], 1);
    };
    const size_t workers = std::min<size_t>(sheets.size(), 3);
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i) threads.emplace_back(encode);
    encode();
    for (std::thread& t : threads) t.join();
    return result;
}

// ---- Pages kept in files ----

std::mutex g_pageFolderGuard;
std::string g_pageFolder;
constexpr size_t kPageFilesKept = 24; // the newest sets (a file read counts as new again)
constexpr char kPageFileMagic[8] = {'Q', 'F', 'P', 'A', 'G', 'E', 'S', '1'};

// A set of images and its page size are named by a digest of every field that packing
// reads, pixels eight bytes at a time.
ContentDigest DigestImages(const std::vector<std::shared_ptr<const ArtImage>>& images,
                           int32_t pageSize) {
    ContentDigest digest;
    digest.Mix(static_cast<uint64_t>(static_cast<uint32_t>(pageSize)));
    digest.Mix(images.size());
    for (const auto& kept : images) {
        const ArtImage& image = *kept;
        for (int32_t v : {image.width, image.height, image.targetX, image.targetY,
                          image.boundingWidth, image.boundingHeight, image.ownPage ? 1 : 0})
            digest.Mix(static_cast<uint64_t>(static_cast<uint32_t>(v)));
        digest.MixBytes(image.rgba.data(), image.rgba.size());
    }
    return digest;
}

void PutWord(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The file: magic, the digest, the page size, the image and page counts, five words per
// place, then each page's size and PNG file.
std::vector<uint8_t> PageFile(const ContentDigest& digest, int32_t pageSize,
                              const TexturePages& pages) {
    std::vector<uint8_t> out(kPageFileMagic, kPageFileMagic + 8);
    PutWord(out, digest.a, 8);
    PutWord(out, digest.b, 8);
    PutWord(out, static_cast<uint32_t>(pageSize), 4);
    PutWord(out, pages.places.size(), 4);
    PutWord(out, pages.pngs.size(), 4);
    for (const PagePlace& p : pages.places)
        for (int32_t v : {p.page, p.x, p.y, p.width, p.height})
            PutWord(out, static_cast<uint32_t>(v), 4);
    for (const std::vector<uint8_t>& png : pages.pngs) {
        PutWord(out, png.size(), 4);
        out.insert(out.end(), png.begin(), png.end());
    }
    return out;
}

// The pages of a file written by PageFile for this digest, page size and number of images;
// false for anything else (no file, another set, a file cut short or damaged).
bool ReadPageFile(const std::vector<uint8_t>& file, const ContentDigest& digest, int32_t pageSize,
                  size_t imageCount, TexturePages& pages) {
    size_t at = 0;
    auto word = [&](int bytes, uint64_t& v) {
        if (file.size() - at < static_cast<size_t>(bytes)) return false;
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t{file[at + static_cast<size_t>(i)]} << (8 * i);
        at += static_cast<size_t>(bytes);
        return true;
    };
    if (file.size() < 8 || std::memcmp(file.data(), kPageFileMagic, 8) != 0) return false;
    at = 8;
    uint64_t a = 0, b = 0, size = 0, places = 0, count = 0;
    if (!word(8, a) || !word(8, b) || !word(4, size) || !word(4, places) || !word(4, count))
        return false;
    if (a != digest.a || b != digest.b || size != static_cast<uint32_t>(pageSize) ||
        places != imageCount)
        return false;
    TexturePages read;
    read.places.resize(places);
    for (PagePlace& p : read.places) {
        uint64_t v[5];
        for (uint64_t& x : v)
            if (!word(4, x)) return false;
        p = PagePlace{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]),
                      static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3]),
                      static_cast<int32_t>(v[4])};
        if (p.page < 0 || static_cast<uint64_t>(p.page) >= count) return false;
    }
    read.pngs.resize(count);
    for (std::vector<uint8_t>& png : read.pngs) {
        uint64_t length = 0;
        if (!word(4, length) || file.size() - at < length || length < 8 || file[at] != 0x89 ||
            file[at + 1] != 'P')
            return false;
        png.assign(file.begin() + static_cast<long>(at),
                   file.begin() + static_cast<long>(at + length));
        at += length;
    }
    if (at != file.size()) return false;
    pages = std::move(read);
    return true;
}

// The file's bytes in one read (empty when it cannot be read whole).
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return bytes;
}

// Writes the file beside its place and renames it there, so a program reading at the same
// time sees the whole file or none; then drops the oldest sets past the few kept.
void WritePageFile(const std::filesystem::path& folder, const std::string& name,
                   const std::vector<uint8_t>& file) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path temporary =
        folder / (name + ".part" + std::to_string(static_cast<long>(getpid())));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(reinterpret_cast<const char*>(file.data()),
                  static_cast<std::streamsize>(file.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    std::filesystem::rename(temporary, folder / name, error);
    if (error) std::filesystem::remove(temporary, error);
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> sets;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("pages-", 0) == 0 && entry.path().extension() == ".bin")
            sets.emplace_back(entry.last_write_time(error), entry.path());
    }
    if (sets.size() <= kPageFilesKept) return;
    std::sort(sets.begin(), sets.end());
    for (size_t i = 0; i + kPageFilesKept < sets.size(); ++i)
        std::filesystem::remove(sets[i].second, error);
}

// The pages of `images` from the page folder, or packed and written there.
TexturePages PackPagesThroughFolder(const std::vector<std::shared_ptr<const ArtImage>>& images,
                                    int32_t pageSize) {
    std::string folder;
    {
        const std::lock_guard<std::mutex> lock(g_pageFolderGuard);
        folder = g_pageFolder;
    }
    if (folder.empty()) return PackPages(images, pageSize);
    const ContentDigest digest = DigestImages(images, pageSize);
    const std::string name = digest.FileName("pages");
    TexturePages pages;
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    if (ReadPageFile(ReadWholeFile(path), digest, pageSize, images.size(), pages)) {
        std::error_code error;
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(),
                                         error);
        return pages;
    }
    pages = PackPages(images, pageSize);
    WritePageFile(folder, name, PageFile(digest, pageSize, pages));
    return pages;
}

// Whether two sets hold the same images: the same kept image, or equal ones.
bool SameImages(const std::vector<std::shared_ptr<const ArtImage>>& a,
                const std::vector<std::shared_ptr<const ArtImage>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && *a[i] != *b[i]) return false;
    return true;
}

} // namespace

void Art_SetPageFolder(const std::string& folder) {
    const std::lock_guard<std::mutex> lock(g_pageFolderGuard);
    g_pageFolder = folder;
}

// Packing and encoding the pages is most of the time a game takes to write, and a program
// that writes many games of the same art (the tests: the game's own resources with rooms and
// objects of their own, some with a sprite or two of their own) packs each set of images
// once: the pages of the last few sets packed are kept, the most recently used first. The
// kept images of a set are held, so a set of the same kept images is known without reading
// their pixels.
TexturePages Art_PackPages(const std::vector<std::shared_ptr<const ArtImage>>& images,
                           int32_t pageSize) {
    struct Packed {
        std::vector<std::shared_ptr<const ArtImage>> images;
        int32_t pageSize = 0;
        TexturePages pages;
    };
    constexpr size_t kKept = 3;
    static std::mutex guard;
    static std::vector<Packed> kept;
    const std::lock_guard<std::mutex> lock(guard);
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->pageSize != pageSize || !SameImages(it->images, images)) continue;
        it->images = images;
        std::rotate(kept.begin(), it, it + 1);
        return kept.front().pages;
    }
    if (kept.size() == kKept) kept.pop_back();
    kept.insert(kept.begin(), Packed{images, pageSize, PackPagesThroughFolder(images, pageSize)});
    return kept.front().pages;
}

TexturePages Art_PackPages(const std::vector<ArtImage>& images, int32_t pageSize) {
    std::vector<std::shared_ptr<const ArtImage>> held;
    held.reserve(images.size());
    for (const ArtImage& image : images)
        held.push_back(std::make_shared<const ArtImage>(image));
    return Art_PackPages(held, pageSize);
}

std::vector<uint8_t> Art_EncodePng(const ArtImage& image, int level) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(image.width));
    Put32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, no interlacing
    PngChunk(out, "IHDR", header);
    std::vector<uint8_t> raw;
    const size_t row = static_cast<size_t>(image.width) * 4;
    raw.reserve((row + 1) * static_cast<size_t>(image.height));
    for (int32_t y = 0; y < image.height; ++y) {
        raw.push_back(0); // filter: none
        raw.insert(raw.end(), image.rgba.begin() + static_cast<long>(row * y),
                   image.rgba.begin() + static_cast<long>(row * (y + 1)));
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level);
    packed.resize(size);
    PngChunk(out, "IDAT", packed);
    PngChunk(out, "IEND", {});
    return out;
}

} // namespace qfpack
