// The sprite and background drawing built-ins: missing resources, forms refused for vector
// and skeleton sprites, the sub-image fall-back to the caller's image_index, and where the
// positioned, part, stretched and tiled forms put their quads on the recording device.
#include "BuiltinCall.h"
#include "DrawFixture.h"

#include "Background/Background_Main.h"
#include "Function/Function_BackgroundDraw.h"
#include "Function/Function_SpriteDraw.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_Surface.h"
#include "Object/Object_Instance.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

#include <algorithm>
#include <cmath>

namespace {

// Each test gets a function table emptied and refilled by the two Init calls, and leaves behind no
// sprites, backgrounds or functions. SpriteDrawPlacementTest derives from this class and calls its
// SetUp first and its TearDown last, so a change to either runs for the placement tests too.
class SpriteDrawBuiltinTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        Function_FreeAll();
        InitSpriteDrawFunctions();
        InitBackgroundDrawFunctions();
    }
    void TearDown() override {
        // Sprites and backgrounds are freed while the base fixture is still up; DrawTest::TearDown
        // comes last, mirroring SetUp.
        Sprite_FreeAll();
        Background_FreeAll();
        Function_FreeAll();
        DrawTest::TearDown();
    }
};

TEST_F(SpriteDrawBuiltinTest, MissingResourcesReportAndDrawNothing) {
    // The first argument is the resource index. No sprite or background is created in this test,
    // so 7 and 3 miss just as -1 does.
    const struct {
        const char* name;
        std::initializer_list<double> args;
        const char* message;
    } cases[] = {
        {"draw_sprite", {7, 0, 0, 0}, "Trying to draw non-existing sprite."},
        {"draw_sprite_ext", {-1, 0, 0, 0, 1, 1, 0, 0, 1}, "Trying to draw non-existing sprite."},
        {"draw_sprite_pos", {7, -1, 0, 0, 1, 0, 1, 1, 0, 1, 1}, "Trying to draw non-existing sprite."},
        {"draw_background", {-1, 0, 0}, "Trying to draw non-existing background."},
        {"draw_background_tiled_ext", {3, 0, 0, 1, 1, 0, 1},
         "Trying to draw non-existing background."},
    };
    for (const auto& c : cases) {
        // Several rows expect the same text, so a message left from the row before would make the
        // next one pass without a report of its own.
        ClearErrors();
        CallVoid(c.name, c.args);
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.name;
        // The report has to be an ordinary error: the word FATAL in the text fails the row.
        EXPECT_EQ(LastError().find("FATAL"), std::string::npos) << c.name;
        EXPECT_TRUE(Drawn().empty()) << c.name;
    }
}

TEST_F(SpriteDrawBuiltinTest, PartFormsRefuseVectorAndSkeletonSprites) {
    // One sprite serves all the rows. Nothing but its kind is set, so a row depends on the kind
    // check and on no frame data.
    int32_t sprite = Sprite_AddEmpty();
    const struct {
        int32_t kind;
        const char* name;
        std::initializer_list<double> args;
        const char* message;
    } cases[] = {
        {SPRITE_KIND_SKELETON, "draw_sprite_part", {0, 0, 0, 0, 1, 1, 0, 0},
         "draw_sprite_part: not supported for skeleton based sprites"},
        {SPRITE_KIND_VECTOR, "draw_sprite_part_ext", {0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1},
         "draw_sprite_part_ext: not supported for vector sprites"},
        {SPRITE_KIND_VECTOR, "draw_sprite_general",
         {0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1},
         "draw_sprite_general: not supported for vector sprites"},
        {SPRITE_KIND_SKELETON, "draw_sprite_pos", {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1},
         "draw_sprite_pos: not supported for skeleton based sprites"},
    };
    for (const auto& c : cases) {
        Sprite_Data(sprite)->kind = c.kind;
        ClearErrors();
        std::vector<double> args(c.args);
        // The 0 that opens each row stands in the place of the sprite index. An initializer_list
        // has const elements, so the row is copied into a vector before that place is filled.
        args[0] = sprite;
        std::vector<RValue> values;
        for (double a : args)
            values.push_back(RValue_Real(a));
        RValue r = CallBuiltin(c.name, values);
        RValue_Release(r);
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.name << ": " << LastError();
    }
    // TearDown frees the sprite, and no vector or skeleton data was ever attached to it, so it
    // goes back to being a bitmap first.
    Sprite_Data(sprite)->kind = SPRITE_KIND_BITMAP;
}

// A sprite of four 16 x 16 frames on one 256-texel page, frame f at source x = 16 f (its
// left u is f / 16), drawn by an instance of a 320 x 240 room.
class SpriteDrawPlacementTest : public SpriteDrawBuiltinTest {
  protected:
    // The 24-byte vertex as the recording device holds it: three floats, a 32-bit colour, two
    // floats. Call compares sizeof(V) with the stride of each draw, so a member added here would
    // make it skip the sprite quads and report a count of 0.
    struct V {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    // The smallest and largest position and texture coordinate over a call's vertices; count is
    // the number of vertices, not of quads.
    struct Box {
        float left, top, right, bottom, u0, v0, u1, v1;
        size_t count;
    };

    void SetUp() override {
        SpriteDrawBuiltinTest::SetUp();
        Surface_DrawingToSurface = false;
        // The rectangle is left, top, right, bottom. With cullStale false the values written here
        // count as current. The quads of the position tests end at 116 at the most, well inside
        // 640 x 480, so culling does not remove them.
        Graphics_Matrices.cullRect[0] = 0;
        Graphics_Matrices.cullRect[1] = 0;
        Graphics_Matrices.cullRect[2] = 640;
        Graphics_Matrices.cullRect[3] = 480;
        Graphics_Matrices.cullStale = false;
        page = Texture_CreateEmpty(256, 256, false);
        sprite = Sprite_AddEmpty();
        CSprite* s = Sprite_Data(sprite);
        s->frameCount = 4;
        s->width = s->height = 16;
        s->xOrigin = s->yOrigin = 8;
        // The box edges are inclusive: 15 is the last column and row of a 16-pixel frame.
        s->bboxRight = s->bboxBottom = 15;
        s->transparent = false;
        s->pageEntryCount = 4;
        // The pointer array comes from the MemoryManager, but the entries it points to are members
        // of the fixture. They must outlive the sprite, and do: TearDown frees the sprites before
        // the fixture is destroyed.
        s->pageEntries = static_cast<TPageEntry**>(
            MemoryManager::Alloc(sizeof(TPageEntry*) * 4, __FILE__, __LINE__, true));
        for (int16_t f = 0; f < 4; ++f) {
            // The source x steps by 16, so frame 3 starts at texel 48 and its left u is 48 / 256 =
            // 3 / 16. That lets a test tell from u alone which frame was drawn.
            entries[f] = TPageEntry{static_cast<int16_t>(16 * f), 0, 16, 16, 0, 0, 16, 16, 16, 16,
                                    static_cast<int16_t>(page)};
            s->pageEntries[f] = &entries[f];
        }
        s->ComputeBoundingBox();
        room.width = 320;
        room.height = 240;
        Run_Room = &room;
        Room_InstanceIdCounter = 100000;
        self = room.AddInstance(0, 0, -1);
        // The fraction tells truncation from rounding: 2.7 has to select frame 2, with left u 2 /
        // 16, where rounding would give 3 / 16.
        self->imageIndex = 2.7f;
        Drawn();
    }
    void TearDown() override {
        // The instances go while the room is still the current one; Run_Room is cleared next,
        // because it points at a member of this fixture.
        room.DeleteActiveInstances();
        Run_Room = nullptr;
        SpriteDrawBuiltinTest::TearDown();
    }
    // Calls the built-in as the room's instance; the extent of what it drew.
    Box Call(const char* name, std::initializer_list<double> reals) {
        std::vector<RValue> args;
        for (double r : reals)
            args.push_back(RValue_Real(r));
        // Pointers are taken in a second pass, once args is complete. A push_back can move the
        // elements, and pointers taken earlier would then dangle.
        std::vector<RValue*> pointers;
        for (RValue& v : args)
            pointers.push_back(&v);
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        RValue result = RValue_Undefined();
        // The instance is passed as both self and other; its imageIndex is where a negative
        // sub-image gets its frame.
        Builtin_CallByIndex(self, self, &result, static_cast<int>(args.size()), index,
                            pointers.data());
        RValue_Release(result);
        // The limits start inverted, so the first vertex replaces them all. If nothing is drawn
        // they stay inverted with count 0, which is why the tests assert the count before they
        // look at the edges.
        Box box{1e9f, 1e9f, -1e9f, -1e9f, 1e9f, 1e9f, -1e9f, -1e9f, 0};
        for (const gfx::RecordedDraw& d : Drawn()) {
            if (d.stride != sizeof(V)) continue;
            std::vector<V> vs = Vertices<V>(d);
            box.count += vs.size();
            for (const V& v : vs) {
                box.left = std::min(box.left, v.x), box.right = std::max(box.right, v.x);
                box.top = std::min(box.top, v.y), box.bottom = std::max(box.bottom, v.y);
                box.u0 = std::min(box.u0, v.u), box.u1 = std::max(box.u1, v.u);
                box.v0 = std::min(box.v0, v.v), box.v1 = std::max(box.v1, v.v);
            }
        }
        return box;
    }

    CRoom room;
    CInstance* self = nullptr;
    int32_t page = -1;
    int32_t sprite = -1;
    TPageEntry entries[4] = {};
};

TEST_F(SpriteDrawPlacementTest, NegativeSubImagesTakeTheCallersImageIndex) {
    // The index is held as a double because an int32_t variable in a braced list of doubles is a
    // narrowing conversion, which does not compile.
    const double s = sprite;
    const struct {
        const char* name;
        std::initializer_list<double> args;
        float u0; // the frame's left u
    } cases[] = {
        {"draw_sprite", {s, -1, 100, 100}, 2 / 16.0f},
        {"draw_sprite_ext", {s, -1, 100, 100, 1, 1, 0, 0xFFFFFF, 1}, 2 / 16.0f},
        {"draw_sprite_stretched", {s, -1, 100, 100, 32, 32}, 2 / 16.0f},
        {"draw_sprite_part", {s, -1, 0, 0, 16, 16, 100, 100}, 2 / 16.0f},
        {"draw_sprite", {s, 1, 100, 100}, 1 / 16.0f},
        {"draw_sprite", {s, 5, 100, 100}, 1 / 16.0f}, // modulo the frame count
        // draw_sprite_pos takes -1 as it is: the sprite's last frame.
        {"draw_sprite_pos", {s, -1, 100, 100, 116, 100, 116, 116, 100, 116, 1}, 3 / 16.0f},
    };
    for (const auto& c : cases) {
        Box b = Call(c.name, c.args);
        ASSERT_GT(b.count, 0u) << c.name;
        // For draw_sprite, -1 becomes 2.7 and then frame 2, and 5 becomes 5 mod 4 = 1. The right
        // edge is checked as well, so exactly one frame's width of the page is sampled.
        EXPECT_FLOAT_EQ(b.u0, c.u0) << c.name;
        EXPECT_FLOAT_EQ(b.u1, c.u0 + 1 / 16.0f) << c.name;
    }
}

TEST_F(SpriteDrawPlacementTest, PositionsPartsAndStretchedForms) {
    const double s = sprite;
    const struct {
        const char* name;
        std::initializer_list<double> args;
        // The closing 0 in each row fills count and is not compared.
        Box box; // left, top, right, bottom, u0, v0, u1, v1
    } cases[] = {
        // The origin (8, 8) is taken off the position.
        {"draw_sprite", {s, 0, 100, 50}, {92, 42, 108, 58, 0, 0, 16 / 256.0f, 16 / 256.0f, 0}},
        {"draw_sprite_ext",
         {s, 0, 100, 50, 2, 3, 0, 0xFFFFFF, 1},
         {84, 26, 116, 74, 0, 0, 16 / 256.0f, 16 / 256.0f, 0}},
        // Stretched forms ignore the origin.
        {"draw_sprite_stretched",
         {s, 0, 10, 20, 64, 32},
         {10, 20, 74, 52, 0, 0, 16 / 256.0f, 16 / 256.0f, 0}},
        {"draw_sprite_stretched_ext",
         {s, 0, 10, 20, 64, 32, 0xFF, 1},
         {10, 20, 74, 52, 0, 0, 16 / 256.0f, 16 / 256.0f, 0}},
        // Parts: (2, 3) 4 x 5 of frame 1 at (10, 20), the origin ignored.
        {"draw_sprite_part",
         {s, 1, 2, 3, 4, 5, 10, 20},
         {10, 20, 14, 25, 18 / 256.0f, 3 / 256.0f, 22 / 256.0f, 8 / 256.0f, 0}},
        {"draw_sprite_part_ext",
         {s, 1, 2, 3, 4, 5, 10, 20, 2, 2, 0xFFFFFF, 1},
         {10, 20, 18, 30, 18 / 256.0f, 3 / 256.0f, 22 / 256.0f, 8 / 256.0f, 0}},
        {"draw_sprite_general",
         {s, 1, 2, 3, 4, 5, 10, 20, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1},
         {10, 20, 14, 25, 18 / 256.0f, 3 / 256.0f, 22 / 256.0f, 8 / 256.0f, 0}},
    };
    // Scaling applies to the origin too: at (100, 50) with scales 2 and 3 the left is 100 - 8 * 2
    // = 84 and the top 50 - 8 * 3 = 26, and the 32 x 48 quad ends at (116, 74). For the parts,
    // frame 1 starts at texel 16, so u runs from (16 + 2) / 256 to (18 + 4) / 256.
    for (const auto& c : cases) {
        Box b = Call(c.name, c.args);
        ASSERT_GT(b.count, 0u) << c.name;
        EXPECT_NEAR(b.left, c.box.left, 1e-3) << c.name;
        EXPECT_NEAR(b.top, c.box.top, 1e-3) << c.name;
        EXPECT_NEAR(b.right, c.box.right, 1e-3) << c.name;
        EXPECT_NEAR(b.bottom, c.box.bottom, 1e-3) << c.name;
        // A texel is 1 / 256, about 0.0039, so this tolerance catches an error of far less than
        // one texel.
        EXPECT_NEAR(b.u0, c.box.u0, 1e-5) << c.name;
        EXPECT_NEAR(b.v0, c.box.v0, 1e-5) << c.name;
        EXPECT_NEAR(b.u1, c.box.u1, 1e-5) << c.name;
        EXPECT_NEAR(b.v1, c.box.v1, 1e-5) << c.name;
    }
}

// The tiled forms cover the culling rectangle that room drawing sets to the view's area
// (here the whole 320 x 240 room) with tiles on the grid through the given point.
TEST_F(SpriteDrawPlacementTest, TiledFormsCoverTheViewArea) {
    Graphics_Matrices.cullRect[2] = 320;
    Graphics_Matrices.cullRect[3] = 240;
    const struct {
        const char* name;
        std::initializer_list<double> args;
        // The edge of a drawn tile: the 16-pixel frame times the scale.
        float tile;
    } cases[] = {
        {"draw_sprite_tiled", {double(sprite), 0, 8, 8}, 16},
        {"draw_sprite_tiled_ext", {double(sprite), 0, 8, 8, 2, 2, 0xFFFFFF, 1}, 32},
    };
    for (const auto& c : cases) {
        Box b = Call(c.name, c.args);
        ASSERT_GT(b.count, 0u) << c.name;
        EXPECT_LE(b.left, 0) << c.name;
        // The cover may start outside the view, but by less than two tiles.
        EXPECT_GT(b.left, -2 * c.tile) << c.name;
        EXPECT_LE(b.top, 0) << c.name;
        EXPECT_GE(b.right, 320) << c.name;
        EXPECT_GE(b.bottom, 240) << c.name;
        // The grid runs through x = 8 itself, with the origin not taken off: a left edge of -8
        // fits a tile of 16, and -24 fits a tile of 32.
        EXPECT_EQ(std::fmod(b.left - 8, c.tile), 0) << c.name << " left " << b.left;
        EXPECT_EQ(b.count % 6, 0u) << c.name;
        // Each tile is two triangles, six vertices. A cover from (-8, -8) to (328, 248) with
        // 16-pixel tiles, for example, has 16 rows and 336 tiles, so 16 * 336 / 16 = 336 is its
        // width. A tile missing or drawn twice breaks the equation.
        EXPECT_EQ(b.right - b.left, c.tile * static_cast<float>(b.count / 6) /
                                        ((b.bottom - b.top) / c.tile))
            << c.name << ": whole tiles, one grid";
    }
}

} // namespace
