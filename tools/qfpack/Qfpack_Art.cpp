#include "Qfpack_Art.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qfpack {
namespace {

// Whether pixel (x, y) of a w x h image lies inside the shape that fills it.
bool InShape(ArtShape shape, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (shape == ArtShape::Rectangle) return true;
    const double rx = w / 2.0, ry = h / 2.0;
    const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
    if (shape == ArtShape::Ellipse) return dx * dx + dy * dy <= 1.0;
    return std::fabs(dx) + std::fabs(dy) <= 1.0;
}

ArtImage Flat(int32_t w, int32_t h, ArtShape shape, uint32_t colour) {
    ArtImage image;
    image.width = std::max(w, 0);
    image.height = std::max(h, 0);
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            if (!InShape(shape, x, y, image.width, image.height)) continue;
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            p[0] = static_cast<uint8_t>(colour);
            p[1] = static_cast<uint8_t>(colour >> 8);
            p[2] = static_cast<uint8_t>(colour >> 16);
            p[3] = 255;
        }
    return image;
}

bool Solid(const ArtImage& image, int32_t x, int32_t y) {
    return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] != 0;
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

} // namespace

ArtImage Art_SpriteFrame(const Sprite& sprite, int32_t frame) {
    const uint32_t colour =
        sprite.colours.empty() ? 0xFFFFFFu
                               : sprite.colours[static_cast<size_t>(frame) % sprite.colours.size()];
    return Flat(sprite.width, sprite.height, sprite.shape, colour);
}

ArtImage Art_Background(const Background& background) {
    return Flat(background.width, background.height, background.shape, background.colour);
}

ArtImage Art_FontSheet(const Font& font) {
    ArtImage sheet;
    sheet.width = sheet.height = 1;
    for (const FontGlyph& g : font.glyphs) {
        sheet.width = std::max(sheet.width, g.x + std::max<int32_t>(g.width, 0));
        sheet.height = std::max(sheet.height, g.y + std::max<int32_t>(g.height, 0));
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
    for (int32_t f = 0; f < sprite.frames; ++f) {
        ArtImage image = Art_SpriteFrame(sprite, f);
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                if (Solid(image, x, y)) {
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
    if (!sprite.precise) {
        const std::vector<int32_t> box = Art_SpriteBBox(sprite);
        std::vector<bool> solid(n, false);
        for (int32_t y = std::max(box[1], 0); y <= box[3] && y < h; ++y)
            for (int32_t x = std::max(box[0], 0); x <= box[2] && x < w; ++x)
                solid[static_cast<size_t>(y) * w + x] = true;
        out.push_back(PackBits(solid, w, h));
        return out;
    }
    std::vector<bool> shared(n, false);
    for (int32_t f = 0; f < sprite.frames; ++f) {
        ArtImage image = Art_SpriteFrame(sprite, f);
        std::vector<bool> solid(n, false);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                solid[static_cast<size_t>(y) * w + x] = Solid(image, x, y);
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

// Shelf packing: the images by decreasing height, left to right in rows; a row that does
// not fit starts a new page. Each page is as large as what it holds.
TexturePages Art_PackPages(const std::vector<ArtImage>& images, int32_t pageSize) {
    TexturePages result;
    result.places.resize(images.size());
    std::vector<size_t> order(images.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return images[a].height > images[b].height; });
    struct Page {
        int32_t width = 0, height = 0;
    };
    std::vector<Page> pages;
    int32_t rowX = 0, rowY = 0, rowHeight = 0;
    for (size_t i : order) {
        const ArtImage& image = images[i];
        const int32_t w = std::max(image.width, 1), h = std::max(image.height, 1);
        if (w > pageSize || h > pageSize) {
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
        for (int32_t y = 0; y < images[i].height; ++y)
            std::copy_n(&images[i].rgba[static_cast<size_t>(y) * images[i].width * 4],
                        static_cast<size_t>(images[i].width) * 4,
                        &sheet.rgba[(static_cast<size_t>(at.y + y) * sheet.width + at.x) * 4]);
    }
    for (const ArtImage& sheet : sheets) result.pngs.push_back(Art_EncodePng(sheet));
    return result;
}

std::vector<uint8_t> Art_EncodePng(const ArtImage& image) {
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
    compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(size);
    PngChunk(out, "IDAT", packed);
    PngChunk(out, "IEND", {});
    return out;
}

} // namespace qfpack
