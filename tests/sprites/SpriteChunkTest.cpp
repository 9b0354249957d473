// SPRT and BGND chunks from the builder through the data pass: entries read in place with
// their page entries bound to the pages TXTR made, masks shared or one per frame with their
// bit order, empty slots and names, and damaged entries failing the pass.
#include "SpriteFixture.h"

#include "Code/Code_Function.h"
#include "Object/Object_Class.h"
#include "Object/Object_Instance.h"
#include "Object/Object_ScriptBase.h"
#include "Qfpack.h"
#include "support/GameDataPasses.h"
#include "Runner/Runner_GameData.h"
#include "Runner/Runner_LoadGame.h"
#include "Sprite/Sprite_Vector.h"

#include <cstring>
#include <string>

namespace {

// Fixture that turns a small built game into bytes, loads it and lets the tests look at the
// resulting sprite and background tables. Tests that damage or alter an entry patch 32-bit words
// in those bytes before the load, so they depend on the entry layout and on the order of the
// sprites in Game().
class SpriteChunks : public SpriteTest, public GameDataPasses {
  protected:
    // Reset runs after the base set-up here and before the base tear-down below, so both calls
    // happen while what SpriteTest set up is still in place.
    void SetUp() override {
        SpriteTest::SetUp();
        Reset();
    }
    void TearDown() override {
        Reset();
        SpriteTest::TearDown();
    }
    // The tests address these by position: sprite 0 is sprWalk, 1 the empty slot, 2 sprBall and 3
    // sprShared, with bgSky and an empty slot as backgrounds 0 and 1. Reordering them, or changing
    // the size or frame count of sprBall, breaks the indexes and byte offsets used below.
    static qfpack::Game Game() {
        qfpack::Game game;
        game.header.name = "Sprites";
        qfpack::Sprite walk;
        walk.name = "sprWalk";
        walk.width = 32;
        walk.height = 32;
        walk.xOrigin = walk.yOrigin = 16;
        walk.frames = 4;
        walk.colours = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
        qfpack::Sprite gone;
        gone.empty = true;
        qfpack::Sprite ball;
        ball.name = "sprBall";
        ball.width = 10;
        ball.height = 2;
        ball.frames = 3;
        ball.precise = true;
        ball.separateMasks = true;
        // A string is one row of ten pixels and # marks a solid one. Mask 0 is solid at (0, 0),
        // (8, 0) and (9, 1), mask 1 is empty and mask 2 full, so a lookup that picks the wrong
        // frame's mask gives a different answer.
        ball.masks = {{"#.......#.", ".........#"},
                      {"..........", ".........."},
                      {"##########", "##########"}};
        qfpack::Sprite shared = ball;
        shared.name = "sprShared";
        // Only the first mask is kept while the separateMasks flag copied from sprBall stays set.
        // The loaded sprite must still report shared masks, because it has one mask for three
        // frames.
        shared.masks.resize(1);
        game.sprites = {walk, gone, ball, shared};
        qfpack::Background sky;
        sky.name = "bgSky";
        sky.width = 320;
        sky.height = 240;
        qfpack::Background none;
        none.empty = true;
        game.backgrounds = {sky, none};
        return game;
    }

};

TEST_F(SpriteChunks, SpritesReadFromTheChunk) {
    ASSERT_TRUE(Load(qfpack::Game_Write(Game())));
    // The count covers slots, the empty one included, so an index below Sprite_Number() can still
    // have no sprite behind it.
    ASSERT_EQ(Sprite_Number(), 4);
    EXPECT_FALSE(Sprite_Exists(1));
    EXPECT_EQ(Sprite_Data(1), nullptr);
    EXPECT_STREQ(Sprite_GetName(1), "<undefined>");
    EXPECT_EQ(Sprite_FindByName("sprBall"), 2);
    // Names are matched with case, and a miss gives -1.
    EXPECT_EQ(Sprite_FindByName("sprball"), -1);

    CSprite* walk = Sprite_Data(0);
    ASSERT_NE(walk, nullptr);
    EXPECT_STREQ(walk->name, "sprWalk");
    EXPECT_EQ(walk->index, 0);
    EXPECT_EQ(walk->frameCount, 4);
    EXPECT_EQ(walk->width, 32);
    EXPECT_EQ(walk->xOrigin, 16);
    // The origin is at (16, 16), so the farthest corner lies sqrt(16 * 16 + 16 * 16), about 22.6,
    // away; the stored whole number is 23.
    EXPECT_EQ(walk->cullRadius, 23);
    // The box edges are inclusive: a width of 32 ends at column 31.
    EXPECT_EQ(
        (std::vector<int32_t>{walk->bboxLeft, walk->bboxTop, walk->bboxRight, walk->bboxBottom}),
        (std::vector<int32_t>{0, 0, 31, 31}));
    EXPECT_TRUE(walk->UsesGamePageEntries());
    // The frames live in the game's pages, so the sprite holds neither bitmaps nor textures of its
    // own.
    EXPECT_EQ(walk->bitmapCount, 0);
    EXPECT_EQ(walk->textureCount, 0);
    // Not precise: one mask of the bounding box, shared by the frames.
    EXPECT_TRUE(walk->hasMasks);
    EXPECT_EQ(walk->maskCount, 1);
    EXPECT_FALSE(walk->separateMasks);

    // The page entries are bound to the page textures made from TXTR.
    for (int32_t f = 0; f < 4; ++f) {
        const TPageEntry* e = walk->pageEntries[f];
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->boundingWidth, 32);
        EXPECT_TRUE(Texture_Exists(e->textureId)) << f;
    }
    // Frame -1 is the last frame's entry, as a page-entry handle.
    EXPECT_EQ(walk->GetTexture(-1), TextureHandle_OfPageEntry(walk->pageEntries[3]));
    // Frame numbers wrap in GetTexture: 4 of 4 frames comes back to frame 0, as -1 went to frame
    // 3.
    EXPECT_EQ(walk->GetTexture(4), TextureHandle_OfPageEntry(walk->pageEntries[0]));
    const SpriteRect frame = walk->FrameBBox(2);
    // This rectangle ends at 32, one past the last column, whereas bboxRight above is 31.
    EXPECT_EQ(frame.right, 32);
    // FrameBBox does not wrap as GetTexture does: frame 5 of 4 gives zeros.
    const SpriteRect outside = walk->FrameBBox(5);
    EXPECT_EQ(outside.left + outside.top + outside.right + outside.bottom, 0);

    // Drawing reads the page texture: no draw error.
    SpriteDraw(walk, 1, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
    // Six fits one quad drawn as two triangles of three points.
    EXPECT_EQ(Drawn().size(), 6u);
    EXPECT_EQ(TakeConsole().find("Error attempting"), std::string::npos);
}

TEST_F(SpriteChunks, MasksSeparateOrSharedWithTheirBitOrder) {
    ASSERT_TRUE(Load(qfpack::Game_Write(Game())));
    CSprite* ball = Sprite_Data(2);
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->separateMasks);
    ASSERT_EQ(ball->maskCount, 3);
    // In memory a mask takes one byte per pixel, 10 * 2 = 20, although the file packs eight pixels
    // into a byte.
    EXPECT_EQ(ball->masks[0].size, 20);
    const uint8_t* m = ball->masks[0].bytes;
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m[1], 0);
    EXPECT_EQ(m[8], 1) << "x = 8 is the top bit of the row's second byte";
    EXPECT_EQ(m[9], 0);
    // The index is y * width + x, here row 1 and x = 9.
    EXPECT_EQ(m[10 + 9], 1);
    EXPECT_EQ(m[10 + 8], 0);
    // The file holds rows of two bytes: 0x80 0x80, then 0x00 0x40.
    const size_t entry = Entry(block, "SPRT", 2);
    // The fixed part of the entry is 60 bytes, then come three frame references of 4 bytes and the
    // 4-byte mask count, so the mask bits start 76 bytes into the entry.
    const size_t bits = entry + 60 + 4 * 3 + 4;
    EXPECT_EQ(block[bits], 0x80);
    EXPECT_EQ(block[bits + 1], 0x80);
    // Row 1 starts at bits + 2, since ten pixels are padded to two whole bytes. Its x = 9 is the
    // second bit from the top of the row's second byte, which is 0x40.
    EXPECT_EQ(block[bits + 3], 0x40);

    // Frame f uses mask f: frame 1's mask is empty, frame 2's full.
    const InstanceBox box{0, 0, 9, 1};
    // The last two arguments are the point tested. (8, 0) is solid in mask 0 and clear in mask 1,
    // and (3, 1) is solid only in mask 2.
    EXPECT_TRUE(ball->PreciseCollisionPoint(0, box, 0, 0, 1, 1, 0, 8, 0));
    EXPECT_FALSE(ball->PreciseCollisionPoint(1, box, 0, 0, 1, 1, 0, 8, 0));
    EXPECT_TRUE(ball->PreciseCollisionPoint(2, box, 0, 0, 1, 1, 0, 3, 1));

    CSprite* shared = Sprite_Data(3);
    EXPECT_FALSE(shared->separateMasks);
    ASSERT_EQ(shared->maskCount, 1);
    // Frame 1 hits here though it missed in sprBall, because the three frames read the same mask
    // 0.
    for (int32_t f = 0; f < 3; ++f)
        EXPECT_TRUE(shared->PreciseCollisionPoint(f, box, 0, 0, 1, 1, 0, 8, 0)) << f;
}

TEST_F(SpriteChunks, BackgroundsReadFromTheChunk) {
    ASSERT_TRUE(Load(qfpack::Game_Write(Game())));
    ASSERT_EQ(Background_Number(), 2);
    EXPECT_FALSE(Background_Exists(1));
    EXPECT_EQ(Background_FindByName("bgSky"), 0);
    CBackground* sky = Background_Data(0);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->GetWidth(), 320);
    EXPECT_EQ(sky->GetHeight(), 240);
    EXPECT_FALSE(sky->IsTransparent());
    EXPECT_FALSE(sky->IsPreload());
    ASSERT_NE(sky->GetPageEntry(), nullptr);
    // The background's texture is a handle to its page entry, the same form that sprites on game
    // pages return.
    EXPECT_EQ(sky->GetTexture(), TextureHandle_OfPageEntry(sky->GetPageEntry()));
    // Calling this on a background that came from the chunk has to leave it drawing from its page,
    // so the Draw below still works through the page entry.
    sky->CreateTexture();
    EXPECT_EQ(sky->GetTextureId(), -1) << "a game-data background gets no texture of its own";
    sky->Draw(0, 0);
    EXPECT_EQ(Drawn().size(), 6u);
}

TEST_F(SpriteChunks, DamagedEntriesFailThePass) {
    const std::vector<uint8_t> good = qfpack::Game_Write(Game());
    // The offsets are taken once from the good bytes. They hold for every damaged copy because a
    // patch overwrites a word in place and never changes the length.
    const size_t walk = Entry(good, "SPRT", 0);
    const size_t ball = Entry(good, "SPRT", 2);
    const size_t sky = Entry(good, "BGND", 0);
    // A case overwrites one word. In a sprite entry, +4 is the width, +56 the frame count and +60
    // the first frame reference; sprBall's mask count follows its three references at +72. A
    // reference ten bytes before the end starts inside the data but its page entry does not fit. A
    // frame count of 0x10000000 would need 1 GiB of references. The count case uses -2 because -1
    // is valid: it marks the extended form.
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"frame reference past the end", walk + 60, static_cast<uint32_t>(good.size() - 10)},
        {"odd frame reference", walk + 60, static_cast<uint32_t>(U32(good, walk + 60) + 1)},
        {"frame count past the end", walk + 56, 0x10000000u},
        {"frame count below -1", walk + 56, static_cast<uint32_t>(-2)},
        {"mask count past the end", ball + 60 + 12, 0x01000000u},
        {"mask of a negative width", ball + 4, static_cast<uint32_t>(-10)},
        {"background page past the end", sky + 16, static_cast<uint32_t>(good.size())},
        {"entry offset past the end", TableSlot(good, "SPRT", 0),
         static_cast<uint32_t>(good.size() - 2)},
    };
    for (const auto& c : cases) {
        // Starting from a fresh copy keeps one case's damage out of the next, so a failure belongs
        // to the single word changed.
        std::vector<uint8_t> bytes = good;
        PutU32(bytes, c.at, c.value);
        EXPECT_FALSE(Load(bytes)) << c.what;
    }
    // Masks of no width take no bytes, so the frames bound their count: one each at most.
    for (const uint32_t masks : {3u, 4u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(masks);
        std::vector<uint8_t> bytes = good;
        // With a width of 0, even 0x7FFFFFFF masks come to 0 bytes, so a check against the end of
        // the data cannot stop the count.
        PutU32(bytes, ball + 4, 0);
        PutU32(bytes, ball + 60 + 12, masks);
        // Three masks for three frames is the largest count accepted; 4 is the first refused, and
        // 0x7FFFFFFF is the largest positive 32-bit count.
        EXPECT_EQ(Load(bytes), masks == 3u);
        if (masks != 3u) {
            // The reason has to name the chunk, the sprite and both numbers; changing that wording
            // in the loader breaks this test.
            EXPECT_NE(GameData_FailureReason().find("chunk SPRT: sprite sprBall: mask count " +
                                                    std::to_string(masks) + " for 3 frames"),
                      std::string::npos)
                << GameData_FailureReason();
        }
    }
    // The undamaged data still loads after them.
    EXPECT_TRUE(Load(good));
    // Four again, so sprites from the earlier loads are not left in front of the new ones.
    EXPECT_EQ(Sprite_Number(), 4);
}

TEST_F(SpriteChunks, ExtendedEntriesOfOtherKinds) {
    qfpack::Game game = Game();
    std::vector<uint8_t> bytes = qfpack::Game_Write(game);
    // Turn sprBall's entry into the extended form: frame count -1, version 1, kind 2.
    const size_t ball = Entry(bytes, "SPRT", 2);
    // With -1 in the frame count, the next two words are read as version and kind instead of as
    // the first two frame references. The old references and masks still follow in the bytes, and
    // the load must succeed all the same.
    PutU32(bytes, ball + 56, static_cast<uint32_t>(-1));
    PutU32(bytes, ball + 60, 1);
    PutU32(bytes, ball + 64, SPRITE_KIND_SKELETON);
    ASSERT_TRUE(Load(bytes));
    CSprite* skeleton = Sprite_Data(2);
    EXPECT_EQ(skeleton->kind, SPRITE_KIND_SKELETON);
    // The frame count is a constant for this kind, not a number taken from the entry.
    EXPECT_EQ(skeleton->frameCount, kSkeletonFrameCount);
    EXPECT_EQ(skeleton->GetTexture(0), -1);
    // Only the kind changes; the -1 and the version written above are still in the bytes.
    PutU32(bytes, ball + 64, SPRITE_KIND_BITMAP);
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(Sprite_Data(2)->frameCount, 0) << "the extended bitmap form has no frames";
}

TEST_F(SpriteChunks, TheManifestNamesSpritesAndBackgrounds) {
    qfpack::Game game;
    std::string error;
    // Names are turned into indexes while parsing: sprA and bgA are both first in their lists, so
    // the object, the room background and the tile end up with 0. A null in the list keeps its
    // place as an empty slot.
    ASSERT_TRUE(qfpack::Manifest_Parse(R"({
        "sprites": [{"name": "sprA", "width": 8, "height": 4, "frames": 2,
                     "shape": "ellipse", "colour": [255, 65280], "precise": true,
                     "bbox": [1, 0, 6, 3], "x_origin": 4}, null],
        "backgrounds": [{"name": "bgA", "width": 64, "height": 32, "colour": 255}],
        "texture_page_size": 64,
        "objects": [{"name": "oA", "sprite": "sprA", "mask": "sprA"}],
        "rooms": [{"name": "rA", "backgrounds": [{"index": "bgA", "visible": true}],
                   "tiles": [{"background": "bgA"}]}]
    })",
                                       game, error))
        << error;
    ASSERT_EQ(game.sprites.size(), 2u);
    EXPECT_TRUE(game.sprites[1].empty);
    EXPECT_EQ(game.sprites[0].shape, qfpack::ArtShape::Ellipse);
    EXPECT_EQ(game.sprites[0].colours.size(), 2u);
    EXPECT_EQ(game.objects[0].spriteWord, 0u);
    EXPECT_EQ(game.objects[0].mask, 0);
    EXPECT_EQ(game.rooms[0].backgrounds[0].index, 0);
    EXPECT_EQ(game.rooms[0].tiles[0].background, 0);
    // An unknown shape word, and below it an object naming a sprite that is not listed, fail the
    // parse instead of falling back to a default.
    EXPECT_FALSE(
        qfpack::Manifest_Parse(R"({"sprites": [{"name": "s", "shape": "star"}]})", game, error));
    EXPECT_FALSE(qfpack::Manifest_Parse(R"({"objects": [{"name": "o", "sprite": "nothing"}]})",
                                        game, error));

    // This goes into the same game object as before. The width of 100 expected below, against 64
    // in the first manifest, shows that the new lists replace the old.
    ASSERT_TRUE(qfpack::Manifest_Parse(R"({
        "sprites": [{"name": "sprA", "width": 8, "height": 4, "frames": 2, "precise": true,
                     "shape": "ellipse", "bbox": [1, 0, 6, 3]}],
        "backgrounds": [{"name": "bgA", "width": 100, "height": 32}],
        "texture_page_size": 64
    })",
                                       game, error))
        << error;
    ASSERT_TRUE(Load(qfpack::Game_Write(game)));
    CSprite* a = Sprite_Data(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->bboxLeft, 1);
    EXPECT_EQ(a->bboxRight, 6);
    // Precise without separate masks: one mask of the ellipse over both frames.
    ASSERT_EQ(a->maskCount, 1);
    // The corner pixel lies outside the ellipse, while row 1, x = 4, byte 12, lies near its
    // centre. A mask filled as a plain box could differ from this.
    EXPECT_EQ(a->masks[0].bytes[0], 0);
    EXPECT_EQ(a->masks[0].bytes[1 * 8 + 4], 1);
    // The background is larger than a page: it has a page of its own.
    CBackground* bg = Background_Data(0);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->GetWidth(), 100);
    // The sprite fits a 64-pixel page and the 100-pixel background does not, so the two must use
    // different textures.
    EXPECT_NE(bg->GetPageEntry()->textureId, a->pageEntries[0]->textureId);
    const TextureEntry* page = TextureTable_Entry(bg->GetPageEntry()->textureId);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width, 100);
}

TEST_F(SpriteChunks, TheBuilderWritesAVectorSpriteIntoTheGameData) {
    qfpack::Game game;
    qfpack::Sprite sprite;
    sprite.name = "spr_star";
    sprite.vector = true;
    sprite.width = 9;
    sprite.height = 9;
    sprite.xOrigin = 2;
    sprite.yOrigin = 1;
    sprite.bbox = {0, 0, 8, 8};
    qfpack::VectorShape shape;
    qfpack::VectorFillStyle fill;
    fill.colour = 0xFF00FF00u;
    shape.fills.push_back(fill);
    shape.lines.push_back(0xFF0000FFu);
    qfpack::VectorPart part;
    // Fill and line are indexes into the shape's fills and lines, which hold one style each.
    part.fill = 0;
    part.line = 0;
    part.lineWidth = 2;
    // A concave arrow head: the builder cuts it into triangles.
    part.polygon = {{0, 0}, {16, 8}, {0, 16}, {6, 8}};
    shape.parts.push_back(part);
    sprite.vectorArt.shapes = {shape};
    qfpack::VectorPlacement p;
    p.x = 4;
    // Three frames place the same shape, so it is stored once: the loaded sprite has three frames
    // but a single character.
    sprite.vectorArt.frames = {{p}, {p}, {p}};
    game.sprites.push_back(sprite);
    std::vector<uint8_t> bytes = qfpack::Game_Write(game);
    ASSERT_TRUE(Load(bytes));
    const CSprite* s = Sprite_Data(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, SPRITE_KIND_VECTOR);
    EXPECT_TRUE(s->vectorFromGameData);
    EXPECT_EQ(s->frameCount, 3);
    // Not precise: the entry's box and origin stay.
    EXPECT_EQ(s->xOrigin, 2);
    EXPECT_EQ(s->bboxRight, 8);
    // The shape spans 0..16 plus half the outline, moved right by 4.
    EXPECT_EQ(s->width, 21);
    EXPECT_EQ(s->height, 17);
    ASSERT_EQ(s->vectorCharacterCount, 1);
    const VectorSubshape& sub = s->vectorCharacters[0].groups[0].subshapes[0];
    // The notch at (6, 8) matters: a fan from (0, 0) would fill the area behind it.
    EXPECT_EQ(sub.fillTriangles.size(), 6u);      // two triangles of four points
    EXPECT_EQ(sub.lineTriangles.size(), 4u * 6u); // two per edge
    // Two numbers for each of the four outer edges. The cut between the two triangles is not an
    // outer edge and adds none.
    EXPECT_EQ(sub.fillFringeEdges.size(), 8u);
    EXPECT_EQ(sub.fillFringeVectors.size(), 8u);
}

} // namespace
