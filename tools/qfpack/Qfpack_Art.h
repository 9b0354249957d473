// Placeholder art of the builder: the images of sprite frames and backgrounds, their
// collision masks, and the texture pages they are packed into.
#pragma once

#include "Qfpack.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qfpack {

// An image of 32-bit pixels, bytes red, green, blue, alpha, rows top first.
struct ArtImage {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool ownPage = false; // packed alone on a page of its own size
    // A trimmed image: where it lies in the untrimmed frame, and that frame's size (-1: the
    // image is the whole frame).
    int32_t targetX = 0, targetY = 0;
    int32_t boundingWidth = -1, boundingHeight = -1;

    bool operator==(const ArtImage&) const = default;
};

// The image of frame `frame` of a sprite, and of a background.
ArtImage Art_SpriteFrame(const Sprite& sprite, int32_t frame);
// The image a sprite frame's page entry holds: the frame, trimmed to its `frameColumns`.
ArtImage Art_SpritePageImage(const Sprite& sprite, int32_t frame);
// The same image as drawn once and kept for the program (by sprite name, with the art it was
// drawn from), marked `ownPage` as the sprite is: a program that writes many games of the
// same sprites neither draws nor copies a frame twice.
std::shared_ptr<const ArtImage> Art_KeptSpritePageImage(const Sprite& sprite, int32_t frame);
// Every frame's kept image, the sprite's art compared with the kept one once for them all.
std::vector<std::shared_ptr<const ArtImage>> Art_KeptSpritePageImages(const Sprite& sprite);
// Without a grid and an outline (`label`) a background is a backdrop: under far hills
// along its lower part, a little lighter, that tile side by side.
ArtImage Art_Background(const Background& background);
// The same image as drawn once and kept for the program, by background name with the fields
// it was drawn from.
std::shared_ptr<const ArtImage> Art_KeptBackground(const Background& background);
// The glyph sheet of a font: as large as its glyph boxes reach (at least 1 x 1).
ArtImage Art_FontSheet(const Font& font);
// The glyph sheet of a sprite font: the sprite's frames, 16 to a row at its frame size.
ArtImage Art_SpriteFontSheet(const Sprite& sprite);
// A flat colour (0x00BBGGRR) of its own for each number: neighbouring numbers differ
// clearly in hue.
uint32_t Art_DistinctColour(uint32_t n);
// A dark, greyed colour of its own for each number: the placeholder look of a backdrop, which
// stays behind the ground and the actors drawn over it.
uint32_t Art_BackdropColour(uint32_t n);
// The placeholder colour of a tile set (0x00BBGGRR): a light stone that the ground's tiles
// show in front of any backdrop.
constexpr uint32_t kArtGroundColour = 0x8CB4C8u;

// The bounding box {left, top, right, bottom} a sprite's entry carries: as given, else the
// box of the art's pixels over every frame (the whole frame when none is drawn).
std::vector<int32_t> Art_SpriteBBox(const Sprite& sprite);
// The masks a sprite's entry carries, each height rows of (width + 7) / 8 bytes, the first
// pixel of a row in the top bit.
std::vector<std::vector<uint8_t>> Art_SpriteMasks(const Sprite& sprite);
// Both, as worked out once and kept for the program by sprite name with the fields they were
// worked out from: a program that writes many games of the same sprites (the test programs
// write one for every test) works out each sprite's masks once.
struct SpriteMaskArt {
    std::vector<int32_t> bbox;
    std::vector<std::vector<uint8_t>> masks;
};
std::shared_ptr<const SpriteMaskArt> Art_KeptSpriteMasks(const Sprite& sprite);

// One image placed on a texture page.
struct PagePlace {
    int32_t page = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
};
// Texture pages holding images: each page's PNG file and where every image went.
struct TexturePages {
    std::vector<std::vector<uint8_t>> pngs;
    std::vector<PagePlace> places; // one per image, in the order given
};
// Packs the images into pages of at most `pageSize` pixels a side in rows (an image larger
// than that, or one marked `ownPage`, gets a page of its own size).
TexturePages Art_PackPages(const std::vector<ArtImage>& images, int32_t pageSize);
TexturePages Art_PackPages(const std::vector<std::shared_ptr<const ArtImage>>& images,
                           int32_t pageSize);
// A folder where Art_PackPages also keeps the pages it packs, one file per set of images
// (named by a 128-bit digest of the images and the page size), so that the next program
// that packs the same images reads them instead: the test programs, run suite by suite.
// Empty (the default): nothing is read or written. The folder keeps the newest few sets.
void Art_SetPageFolder(const std::string& folder);

// A PNG file (8-bit RGBA) of an image; `level` is the zlib level (1 fast to 9 small).
std::vector<uint8_t> Art_EncodePng(const ArtImage& image, int level = 9);

} // namespace qfpack
