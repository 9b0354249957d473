// Sprites and backgrounds from the builder's manifest: per-frame boxes through the sprite
// reader (one mask per frame), and placeholder art that says what it is (a colour of its
// own, an outline, a caption with the frame number, a grid on tile sets, hills on
// backdrops) without changing masks or boxes.
#include "SpriteFixture.h"

#include "Qfpack.h"
#include "Qfpack_Art.h"
#include "support/GameDataPasses.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

namespace {

class SpriteArt : public SpriteTest, public GameDataPasses {
  protected:
    void SetUp() override {
        SpriteTest::SetUp();
        Reset();
    }
    void TearDown() override {
        Reset();
        SpriteTest::TearDown();
    }
};

qfpack::Game Parse(const char* text) {
    qfpack::Game game;
    std::string error;
    EXPECT_TRUE(qfpack::Manifest_Parse(text, game, error)) << error;
    return game;
}

uint32_t Rgba(const qfpack::ArtImage& image, int32_t x, int32_t y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

TEST_F(SpriteArt, FrameBoxesGiveOneMaskPerFrame) {
    const qfpack::Game game = Parse(R"({"sprites": [
        {"name": "sprSwing", "width": 16, "height": 8, "frames": 3, "separate_masks": true,
         "frame_bboxes": [[0, 0, 3, 7], [4, 2, 11, 5], [12, 0, 15, 7]]},
        {"name": "sprRound", "width": 8, "height": 8, "frames": 2, "precise": true, "separate_masks": true,
         "shape": "ellipse", "frame_bboxes": [[0, 0, 7, 7], [2, 2, 5, 5]]},
        {"name": "sprSnap", "width": 8, "height": 8, "frames": 3, "precise": true, "separate_masks": true,
         "frame_bboxes": [null, [2, 1, 6, 4], [0, 0, -1, -1]]}]})");
    ASSERT_TRUE(Load(qfpack::Game_Write(game)));

    CSprite* swing = Sprite_Data(0);
    ASSERT_NE(swing, nullptr);
    ASSERT_EQ(swing->maskCount, 3);
    EXPECT_TRUE(swing->separateMasks);
    // The sprite's box covers every frame's box.
    EXPECT_EQ((std::vector<int32_t>{swing->bboxLeft, swing->bboxTop, swing->bboxRight, swing->bboxBottom}),
              (std::vector<int32_t>{0, 0, 15, 7}));
    const struct {
        int32_t frame, x, y;
        bool solid;
    } cells[] = {{0, 0, 0, true},  {0, 3, 7, true},  {0, 4, 0, false}, {1, 4, 2, true},
                 {1, 11, 5, true}, {1, 3, 3, false}, {1, 4, 1, false}, {2, 12, 0, true},
                 {2, 11, 0, false}};
    for (const auto& c : cells)
        EXPECT_EQ(swing->masks[c.frame].bytes[c.y * 16 + c.x] != 0, c.solid) << c.frame << " " << c.x << "," << c.y;

    // Precise frames: the shape drawn in each frame's box is that frame's mask.
    CSprite* round = Sprite_Data(1);
    ASSERT_NE(round, nullptr);
    ASSERT_EQ(round->maskCount, 2);
    EXPECT_NE(round->masks[0].bytes[3 * 8 + 0], 0);
    EXPECT_EQ(round->masks[1].bytes[3 * 8 + 0], 0);
    EXPECT_NE(round->masks[1].bytes[3 * 8 + 3], 0);

    // Frames without a box (null, or right < left) have no art and empty masks; the sprite's
    // box is the one frame's that has one.
    CSprite* snap = Sprite_Data(2);
    ASSERT_NE(snap, nullptr);
    ASSERT_EQ(snap->maskCount, 3);
    EXPECT_EQ(
        (std::vector<int32_t>{snap->bboxLeft, snap->bboxTop, snap->bboxRight, snap->bboxBottom}),
        (std::vector<int32_t>{2, 1, 6, 4}));
    for (int32_t frame = 0; frame < 3; ++frame) {
        int32_t solid = 0;
        for (int32_t at = 0; at < 64; ++at)
            solid += snap->masks[frame].bytes[at] != 0 ? 1 : 0;
        EXPECT_EQ(solid, frame == 1 ? 5 * 4 : 0) << frame;
        const qfpack::ArtImage art = qfpack::Art_SpriteFrame(game.sprites[2], frame);
        int32_t opaque = 0;
        for (size_t at = 3; at < art.rgba.size(); at += 4)
            opaque += art.rgba[at] != 0 ? 1 : 0;
        EXPECT_EQ(opaque, frame == 1 ? 5 * 4 : 0) << frame;
    }
}

TEST_F(SpriteArt, PlaceholderArtShowsWhatItIs) {
    qfpack::Game game = Parse(R"({
        "sprites": [{"name": "sA", "width": 32, "height": 32, "frames": 12, "caption": "Crate"},
                    {"name": "sB", "width": 32, "height": 32},
                    {"name": "sPlain", "width": 8, "height": 8, "label": false, "colour": 255}],
        "backgrounds": [{"name": "bgTiles", "width": 48, "height": 32},
                        {"name": "bgSky", "width": 48, "height": 32}],
        "rooms": [{"name": "r", "tiles": [{"background": "bgTiles", "width": 16, "height": 16}]}]})");
    // Each sprite a flat colour of its own.
    EXPECT_NE(game.sprites[0].colours[0], game.sprites[1].colours[0]);
    std::set<uint32_t> colours;
    for (uint32_t i = 0; i < 64; ++i) colours.insert(qfpack::Art_DistinctColour(i));
    EXPECT_EQ(colours.size(), 64u);

    const qfpack::ArtImage frame = qfpack::Art_SpriteFrame(game.sprites[0], 11);
    ASSERT_EQ(frame.width, 32);
    const uint32_t fill = Rgba(frame, 2, 2);
    EXPECT_EQ(fill & 0xFFFFFFu, game.sprites[0].colours[0]);
    EXPECT_NE(Rgba(frame, 0, 0), fill) << "an outline";
    EXPECT_EQ(Rgba(frame, 0, 0) >> 24, 0xFFu) << "the outline is opaque: masks keep the shape";
    // The caption and the number 11 in the middle: some pixels of another colour there, and
    // not in frame 1's same place (a different number).
    int inked = 0;
    for (int32_t y = 8; y < 24; ++y)
        for (int32_t x = 8; x < 24; ++x) inked += Rgba(frame, x, y) != fill;
    EXPECT_GT(inked, 10);
    EXPECT_NE(frame.rgba, qfpack::Art_SpriteFrame(game.sprites[0], 1).rgba);
    // Without a caption only the outline: a menu's frame or bar puts no writing under the
    // texts drawn over it.
    const qfpack::ArtImage bare = qfpack::Art_SpriteFrame(game.sprites[1], 0);
    const uint32_t bareFill = Rgba(bare, 2, 2);
    for (int32_t y = 1; y < 31; ++y)
        for (int32_t x = 1; x < 31; ++x) ASSERT_EQ(Rgba(bare, x, y), bareFill) << x << "," << y;
    // Without labels the art is one flat colour.
    const qfpack::ArtImage plain = qfpack::Art_SpriteFrame(game.sprites[2], 0);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(Rgba(plain, x, y), 0xFF0000FFu);

    // A background that room tiles cut from shows 16-pixel cells; the other does not.
    EXPECT_EQ(game.backgrounds[0].grid, 16);
    EXPECT_EQ(game.backgrounds[1].grid, 0);
    const qfpack::ArtImage tiles = qfpack::Art_Background(game.backgrounds[0]);
    const uint32_t inside = Rgba(tiles, 8, 8);
    EXPECT_NE(Rgba(tiles, 16, 8), inside) << "a grid line";
    EXPECT_NE(Rgba(tiles, 8, 16), inside);
    EXPECT_EQ(Rgba(tiles, 24, 8), inside);
    // The tile set is the ground's light stone; the other background a dark backdrop, its
    // far hills lighter than its sky.
    EXPECT_EQ(inside & 0xFFFFFFu, qfpack::kArtGroundColour);
    const qfpack::ArtImage sky = qfpack::Art_Background(game.backgrounds[1]);
    EXPECT_EQ(Rgba(sky, 16, 8), Rgba(sky, 8, 8));
    const auto brightness = [](uint32_t c) { return (c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF); };
    EXPECT_LT(brightness(Rgba(sky, 8, 2)), 3u * 110) << "a dark backdrop";
    EXPECT_GT(brightness(Rgba(sky, 8, 31)), brightness(Rgba(sky, 8, 2))) << "lighter hills below";
    EXPECT_LT(brightness(Rgba(sky, 8, 2)), brightness(inside)) << "the ground stands out";

    // The labelled sprite still loads with its whole-frame box and mask.
    ASSERT_TRUE(Load(qfpack::Game_Write(game)));
    CSprite* a = Sprite_Data(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->frameCount, 12);
    EXPECT_EQ(a->bboxRight, 31);
    ASSERT_EQ(a->maskCount, 1);
    EXPECT_NE(a->masks[0].bytes[16 * 32 + 16], 0);
}

// A see-through fill: the inside of the shape at the fill's alpha, its outline opaque (without
// an outline the whole shape at the fill's alpha), and the mask still the whole shape.
TEST_F(SpriteArt, ASeeThroughFillKeepsItsOutlineAndItsMask) {
    qfpack::Game game = Parse(R"({"sprites": [
        {"name": "sGlow", "width": 12, "height": 12, "shape": "ellipse", "fill_alpha": 80,
         "precise": true},
        {"name": "sGlowFull", "width": 12, "height": 12, "shape": "ellipse", "precise": true},
        {"name": "sBand", "width": 4, "height": 4, "fill_alpha": 80, "label": false}]})");
    const qfpack::ArtImage glow = qfpack::Art_SpriteFrame(game.sprites[0], 0);
    const qfpack::ArtImage full = qfpack::Art_SpriteFrame(game.sprites[1], 0);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            const uint32_t a = Rgba(glow, x, y) >> 24, b = Rgba(full, x, y) >> 24;
            const bool inside = x > 0 && y > 0 && x < 11 && y < 11 && Rgba(full, x - 1, y) >> 24 &&
                                Rgba(full, x + 1, y) >> 24 && Rgba(full, x, y - 1) >> 24 &&
                                Rgba(full, x, y + 1) >> 24;
            EXPECT_EQ(a, b == 0 ? 0u : inside ? 80u : 255u) << x << "," << y;
        }
    EXPECT_EQ(qfpack::Art_SpriteMasks(game.sprites[0]), qfpack::Art_SpriteMasks(game.sprites[1]));
    const qfpack::ArtImage band = qfpack::Art_SpriteFrame(game.sprites[2], 0);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(Rgba(band, x, y) >> 24, 80u) << x << "," << y;
    qfpack::Game wrong;
    std::string error;
    EXPECT_FALSE(
        qfpack::Manifest_Parse(R"({"sprites": [{"name": "s", "fill_alpha": 256}]})", wrong, error));
    EXPECT_NE(error.find("fill_alpha"), std::string::npos) << error;
}
TEST_F(SpriteArt, PaletteArtGivesEveryPixelAColourOfItsOwn) {
    const qfpack::Game game = Parse(R"({"sprites": [
        {"name": "sTall_palettes", "width": 1, "height": 15, "frames": 6, "palette": true},
        {"name": "sWide_palettes", "width": 4, "height": 14, "palette": true},
        {"name": "sOther_palettes", "width": 1, "height": 15, "frames": 6, "palette": true}]})");
    ASSERT_EQ(game.sprites.size(), 3u);
    for (const qfpack::Sprite& sprite : game.sprites) {
        SCOPED_TRACE(sprite.name);
        EXPECT_TRUE(sprite.palette);
        std::set<uint32_t> colours;
        for (int32_t f = 0; f < sprite.frames; ++f) {
            const qfpack::ArtImage image = qfpack::Art_SpriteFrame(sprite, f);
            for (int32_t y = 0; y < sprite.height; ++y)
                for (int32_t x = 0; x < sprite.width; ++x) {
                    EXPECT_EQ(Rgba(image, x, y) >> 24, 0xFFu) << "opaque";
                    colours.insert(Rgba(image, x, y));
                }
        }
        EXPECT_EQ(colours.size(), static_cast<size_t>(sprite.frames * sprite.width * sprite.height))
            << "no two pixels alike, no outline, no number";
    }
    // Two palette sprites of one size do not share their art.
    EXPECT_NE(qfpack::Art_SpriteFrame(game.sprites[0], 0).rgba, qfpack::Art_SpriteFrame(game.sprites[2], 0).rgba);
    // The whole frame is the sprite's box.
    ASSERT_TRUE(Load(qfpack::Game_Write(game)));
    CSprite* wide = Sprite_Data(1);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ((std::vector<int32_t>{wide->bboxLeft, wide->bboxTop, wide->bboxRight, wide->bboxBottom}),
              (std::vector<int32_t>{0, 0, 3, 13}));
}

TEST_F(SpriteArt, AnOwnPageSpriteGetsAPageToItselfForEachFrame) {
    const qfpack::Game game = Parse(R"({"sprites": [
        {"name": "sprA", "width": 8, "height": 8},
        {"name": "sprSheet", "width": 32, "height": 16, "frames": 2, "own_page": true},
        {"name": "sprB", "width": 8, "height": 4}]})");
    ASSERT_EQ(game.sprites.size(), 3u);
    EXPECT_FALSE(game.sprites[0].ownPage);
    EXPECT_TRUE(game.sprites[1].ownPage);
    std::vector<qfpack::ArtImage> images;
    for (const qfpack::Sprite& sprite : game.sprites)
        for (int32_t f = 0; f < sprite.frames; ++f) {
            images.push_back(qfpack::Art_SpriteFrame(sprite, f));
            images.back().ownPage = sprite.ownPage;
        }
    const qfpack::TexturePages pages = qfpack::Art_PackPages(images, 1024);
    ASSERT_EQ(pages.places.size(), 4u);
    // The two frames each alone at the corner of a page; the small sprites share a third.
    EXPECT_NE(pages.places[1].page, pages.places[2].page);
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(pages.places[i].x, 0);
        EXPECT_EQ(pages.places[i].y, 0);
        for (size_t j = 0; j < pages.places.size(); ++j)
            if (j != i) {
                EXPECT_NE(pages.places[j].page, pages.places[i].page) << i << " " << j;
            }
    }
    EXPECT_EQ(pages.places[0].page, pages.places[3].page);
    EXPECT_EQ(pages.pngs.size(), 3u);
}

// Packing keeps the pages of the last images packed: any change of the images or of the
// page size must pack them anew, and the same images again give the same pages.
TEST_F(SpriteArt, PagesFollowEveryChangeOfTheImagesPacked) {
    const qfpack::Game game = Parse(R"({"sprites": [
        {"name": "sprA", "width": 8, "height": 8},
        {"name": "sprB", "width": 6, "height": 4, "frames": 2}]})");
    std::vector<qfpack::ArtImage> base;
    for (const qfpack::Sprite& sprite : game.sprites)
        for (int32_t f = 0; f < sprite.frames; ++f)
            base.push_back(qfpack::Art_SpriteFrame(sprite, f));
    ASSERT_EQ(base.size(), 3u);
    const qfpack::TexturePages first = qfpack::Art_PackPages(base, 1024);

    std::vector<qfpack::ArtImage> pixel = base;
    pixel[2].rgba[0] ^= 0xFF;
    std::vector<qfpack::ArtImage> own = base;
    own[1].ownPage = true;
    const struct {
        const char* change;
        std::vector<qfpack::ArtImage> images;
        int32_t pageSize;
    } cases[] = {
        {"one pixel", pixel, 1024}, {"a page of its own", own, 1024}, {"page size", base, 8}};
    for (const auto& c : cases) {
        const qfpack::TexturePages changed = qfpack::Art_PackPages(c.images, c.pageSize);
        const bool samePlaces = std::equal(
            changed.places.begin(), changed.places.end(), first.places.begin(), first.places.end(),
            [](const qfpack::PagePlace& a, const qfpack::PagePlace& b) {
                return a.page == b.page && a.x == b.x && a.y == b.y;
            });
        EXPECT_TRUE(changed.pngs != first.pngs || !samePlaces) << c.change;
        const qfpack::TexturePages again = qfpack::Art_PackPages(base, 1024);
        EXPECT_EQ(again.pngs, first.pngs) << c.change;
        EXPECT_EQ(again.places.size(), first.places.size()) << c.change;
    }
}

// With a page folder, each set of images packed is also written there, and a later program
// (here: the kept sets pushed out by three others) reads a set met again from its file; a
// file that holds anything else is packed anew and written again.
TEST_F(SpriteArt, PagesAreReadBackFromThePageFolder) {
    TempDir folder;
    qfpack::Art_SetPageFolder(folder.Path().string());
    const qfpack::Game game = Parse(R"({"sprites": [
        {"name": "sprFolderA", "width": 11, "height": 7},
        {"name": "sprFolderB", "width": 5, "height": 9, "frames": 3}]})");
    std::vector<qfpack::ArtImage> base;
    for (const qfpack::Sprite& sprite : game.sprites)
        for (int32_t f = 0; f < sprite.frames; ++f)
            base.push_back(qfpack::Art_SpriteFrame(sprite, f));
    auto pushOut = [&] {
        for (uint8_t i = 1; i <= 3; ++i) {
            std::vector<qfpack::ArtImage> other = base;
            other[0].rgba[0] = static_cast<uint8_t>(0xA0 + i);
            qfpack::Art_PackPages(other, 12);
        }
    };
    auto files = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            found.push_back(entry.path());
        return found;
    };

    const qfpack::TexturePages fresh = qfpack::Art_PackPages(base, 12);
    ASSERT_GE(fresh.pngs.size(), 2u);
    ASSERT_EQ(files().size(), 1u);
    const std::filesystem::path file = files()[0];
    const uintmax_t whole = std::filesystem::file_size(file);
    pushOut();
    EXPECT_EQ(files().size(), 4u);

    // The last byte of the file is the last page's: what comes back is the file's.
    {
        std::fstream edit(file, std::ios::binary | std::ios::in | std::ios::out);
        edit.seekp(static_cast<std::streamoff>(whole - 1));
        edit.put(static_cast<char>(fresh.pngs.back().back() ^ 0xFF));
    }
    const qfpack::TexturePages read = qfpack::Art_PackPages(base, 12);
    ASSERT_EQ(read.pngs.size(), fresh.pngs.size());
    EXPECT_EQ(read.pngs.back().back(), fresh.pngs.back().back() ^ 0xFF);
    ASSERT_EQ(read.places.size(), fresh.places.size());
    for (size_t i = 0; i < read.places.size(); ++i) {
        EXPECT_EQ(read.places[i].page, fresh.places[i].page) << i;
        EXPECT_EQ(read.places[i].x, fresh.places[i].x) << i;
        EXPECT_EQ(read.places[i].y, fresh.places[i].y) << i;
    }

    const struct {
        const char* damage;
        uintmax_t keep;   // bytes of the file kept
        uintmax_t change; // a byte changed (whole: none)
    } cases[] = {{"cut inside a page", whole - 1, whole},
                 {"cut inside the places", 40, whole},
                 {"another magic", whole, 0},
                 {"another digest", whole, 9}};
    for (const auto& c : cases) {
        pushOut();
        std::filesystem::resize_file(file, c.keep);
        if (c.change < c.keep) {
            std::fstream edit(file, std::ios::binary | std::ios::in | std::ios::out);
            edit.seekg(static_cast<std::streamoff>(c.change));
            const char was = static_cast<char>(edit.get());
            edit.seekp(static_cast<std::streamoff>(c.change));
            edit.put(static_cast<char>(was ^ 0x40));
        }
        const qfpack::TexturePages again = qfpack::Art_PackPages(base, 12);
        EXPECT_EQ(again.pngs, fresh.pngs) << c.damage;
        EXPECT_EQ(std::filesystem::file_size(file), whole) << c.damage;
    }

    // Another page size is another set; without a folder nothing is written.
    qfpack::Art_PackPages(base, 32);
    EXPECT_EQ(files().size(), 5u);
    qfpack::Art_SetPageFolder("");
    std::vector<qfpack::ArtImage> unseen = base;
    unseen[1].rgba[0] ^= 0x0F;
    qfpack::Art_PackPages(unseen, 12);
    EXPECT_EQ(files().size(), 5u);
}

// A program keeps each sprite's masks and box, and each background's image, by name (the
// game tests write a game for every test): a resource of the same name whose fields differ
// (a test's own version of it) has them worked out anew, and the resource as it was gets
// what was kept for it.
TEST_F(SpriteArt, KeptMasksAndBackgroundsFollowEveryChangeOfTheirFields) {
    qfpack::Sprite sprite;
    sprite.name = "sprKept";
    sprite.width = 8;
    sprite.height = 6;
    sprite.frames = 2;
    sprite.precise = true;
    sprite.separateMasks = true;
    sprite.shape = qfpack::ArtShape::Ellipse;
    const std::shared_ptr<const qfpack::SpriteMaskArt> first = qfpack::Art_KeptSpriteMasks(sprite);
    EXPECT_EQ(qfpack::Art_KeptSpriteMasks(sprite), first);
    EXPECT_EQ(first->masks, qfpack::Art_SpriteMasks(sprite));
    EXPECT_EQ(first->bbox, qfpack::Art_SpriteBBox(sprite));
    const struct {
        const char* change;
        void (*apply)(qfpack::Sprite&);
    } spriteChanges[] = {
        {"width", [](qfpack::Sprite& s) { s.width = 10; }},
        {"height", [](qfpack::Sprite& s) { s.height = 4; }},
        {"frames", [](qfpack::Sprite& s) { s.frames = 3; }},
        {"box", [](qfpack::Sprite& s) { s.bbox = {1, 1, 4, 3}; }},
        {"precise", [](qfpack::Sprite& s) { s.precise = false; }},
        {"shape", [](qfpack::Sprite& s) { s.shape = qfpack::ArtShape::Diamond; }},
        {"separate masks", [](qfpack::Sprite& s) { s.separateMasks = false; }},
        {"mask rows", [](qfpack::Sprite& s) { s.masks = {{"#", "##"}}; }},
        {"frame boxes", [](qfpack::Sprite& s) { s.frameBoxes = {{0, 0, 3, 5}, {4, 0, 7, 5}}; }}};
    for (const auto& c : spriteChanges) {
        qfpack::Sprite changed = sprite;
        c.apply(changed);
        const std::shared_ptr<const qfpack::SpriteMaskArt> kept = qfpack::Art_KeptSpriteMasks(changed);
        EXPECT_EQ(kept->masks, qfpack::Art_SpriteMasks(changed)) << c.change;
        EXPECT_EQ(kept->bbox, qfpack::Art_SpriteBBox(changed)) << c.change;
        EXPECT_TRUE(kept->masks != first->masks || kept->bbox != first->bbox) << c.change;
        EXPECT_EQ(qfpack::Art_KeptSpriteMasks(sprite)->masks, first->masks) << c.change;
    }

    qfpack::Background background;
    background.name = "bgKept";
    background.width = 12;
    background.height = 8;
    background.shape = qfpack::ArtShape::Ellipse;
    const std::shared_ptr<const qfpack::ArtImage> image = qfpack::Art_KeptBackground(background);
    EXPECT_EQ(qfpack::Art_KeptBackground(background), image);
    EXPECT_EQ(*image, qfpack::Art_Background(background));
    const struct {
        const char* change;
        void (*apply)(qfpack::Background&);
    } backgroundChanges[] = {
        {"width", [](qfpack::Background& b) { b.width = 10; }},
        {"height", [](qfpack::Background& b) { b.height = 6; }},
        {"shape", [](qfpack::Background& b) { b.shape = qfpack::ArtShape::Rectangle; }},
        {"colour", [](qfpack::Background& b) { b.colour = 0x102030; }},
        {"outline", [](qfpack::Background& b) { b.label = true; }},
        {"grid", [](qfpack::Background& b) { b.grid = 4; }}};
    for (const auto& c : backgroundChanges) {
        qfpack::Background changed = background;
        c.apply(changed);
        const std::shared_ptr<const qfpack::ArtImage> kept = qfpack::Art_KeptBackground(changed);
        EXPECT_EQ(*kept, qfpack::Art_Background(changed)) << c.change;
        EXPECT_NE(*kept, *image) << c.change;
        EXPECT_EQ(*qfpack::Art_KeptBackground(background), *image) << c.change;
    }
}
