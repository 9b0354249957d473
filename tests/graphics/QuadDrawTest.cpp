// The quad drawing of textures and page entries: the vertices each routine hands to the
// batcher, read back from the draw calls it makes on the recording device.
#include "RenderFixture.h"

#include "Graphics/Graphics_BuiltinImages.h"
#include "Graphics/Graphics_Colour.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace {

struct V {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

class QuadDrawTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        Graphics_TextureInit();
        StartUp();
        Start_Frame();
        CornerIdEnabled = 0;
        DrawAlpha = 255;
        page = Texture_CreateEmpty(256, 256, false);
        Mark();
    }
    void TearDown() override {
        CornerIdEnabled = 0;
        DrawAlpha = 255;
        GraphicsFlush();
        TextureTable_Shutdown();
        RenderTest::TearDown();
    }
    // Forgets what was drawn so far: Drawn() starts here.
    void Mark() {
        GraphicsFlush();
        mark = Graphics_GetDevice()->Draws()->size();
    }
    // The draw calls since the mark (the open batch is drawn first).
    std::vector<gfx::RecordedDraw> Drawn() {
        GraphicsFlush();
        const std::vector<gfx::RecordedDraw>& all = *Graphics_GetDevice()->Draws();
        return std::vector<gfx::RecordedDraw>(all.begin() + static_cast<long>(mark), all.end());
    }
    static std::vector<V> VerticesOf(const gfx::RecordedDraw& draw) {
        EXPECT_EQ(draw.stride, sizeof(V));
        std::vector<V> out(draw.vertices.size() / sizeof(V));
        std::memcpy(out.data(), draw.vertices.data(), out.size() * sizeof(V));
        return out;
    }
    // Every vertex drawn since the mark, in order.
    std::vector<V> All() {
        std::vector<V> out;
        for (const gfx::RecordedDraw& draw : Drawn()) {
            std::vector<V> v = VerticesOf(draw);
            out.insert(out.end(), v.begin(), v.end());
        }
        return out;
    }
    // Quad `n` (six vertices) of the triangle lists drawn since the mark.
    std::vector<V> Quad(size_t n) {
        std::vector<V> all = All();
        EXPECT_GE(all.size(), 6 * (n + 1));
        if (all.size() < 6 * (n + 1)) return std::vector<V>(6);
        return std::vector<V>(all.begin() + static_cast<long>(6 * n),
                              all.begin() + static_cast<long>(6 * n + 6));
    }
    // The one quad drawn since the mark.
    std::vector<V> Only() {
        std::vector<V> all = All();
        EXPECT_EQ(all.size(), 6u);
        all.resize(6);
        return all;
    }
    // The culling rectangle as the matrix layer last computed it.
    static void SetCullRect(int32_t right, int32_t bottom) {
        int32_t* cull = Graphics_Matrices.cullRect;
        cull[0] = cull[1] = 0;
        cull[2] = right;
        cull[3] = bottom;
    }
    TPageEntry Entry(int16_t ox, int16_t oy, int16_t tw, int16_t th) {
        TPageEntry e{};
        e.sourceX = 32;
        e.sourceY = 64;
        e.sourceWidth = tw;
        e.sourceHeight = th;
        e.targetX = ox;
        e.targetY = oy;
        e.targetWidth = tw;
        e.targetHeight = th;
        e.boundingWidth = 32;
        e.boundingHeight = 32;
        e.textureId = static_cast<int16_t>(page);
        return e;
    }
    int32_t page = -1;
    size_t mark = 0;
};

void ExpectCorner(const V& v, float x, float y) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
}

} // namespace

TEST_F(QuadDrawTest, DrawExtAppliesOriginTrimAndScale) {
    TPageEntry e = Entry(4, 2, 24, 28);
    Graphics_Matrices.drawDepth = 7;
    size_t from = Log().size();
    ASSERT_TRUE(TPageEntry_DrawExt(&e, 16, 16, 100, 50, 2, 2, 0, 0xFFFFFF, 1));
    std::vector<gfx::RecordedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, gfx::Primitive::TriangleList);
    EXPECT_EQ(draws[0].primitives, 2u);
    // The 24-byte format, drawn with the page's texture on stage 0.
    EXPECT_EQ(LastLine("FVF"), "FVF 0x142");
    EXPECT_EQ(LastLine("SetTexture 0"),
              "SetTexture 0 " + std::to_string(Texture_GetNative(page)->texture));
    EXPECT_EQ(CountSince(from, "SetTexture 0"), 1u);
    std::vector<V> v = VerticesOf(draws[0]);
    ASSERT_EQ(v.size(), 6u);
    // top-left, top-right, bottom-right, bottom-right, bottom-left, top-left
    ExpectCorner(v[0], 76, 22);
    ExpectCorner(v[1], 124, 22);
    ExpectCorner(v[2], 124, 78);
    ExpectCorner(v[3], 124, 78);
    ExpectCorner(v[4], 76, 78);
    ExpectCorner(v[5], 76, 22);
    EXPECT_FLOAT_EQ(v[0].z, 7);
    EXPECT_FLOAT_EQ(v[0].u, 32.0f / 256);
    EXPECT_FLOAT_EQ(v[0].v, 64.0f / 256);
    EXPECT_FLOAT_EQ(v[2].u, 56.0f / 256);
    EXPECT_FLOAT_EQ(v[2].v, 92.0f / 256);
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
}

TEST_F(QuadDrawTest, QuadsOfOneTextureShareADrawCall) {
    TPageEntry e = Entry(0, 0, 8, 8);
    int32_t other = Texture_CreateEmpty(16, 16, false);
    Mark();
    TPageEntry_Draw(&e, 0, 0);
    TPageEntry_DrawExt(&e, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    Texture_DrawPart(page, 0, 0, 4, 4, 20, 20, 1, 1, 0, 0xFFFFFF, 1);
    Texture_Draw(other, 30, 30); // another texture: a draw call of its own
    std::vector<gfx::RecordedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitives, 6u);
    EXPECT_EQ(draws[1].primitives, 2u);
}

TEST_F(QuadDrawTest, DrawPartTrimsToTheStoredImage) {
    TPageEntry e = Entry(8, 4, 16, 20);
    ASSERT_TRUE(TPageEntry_DrawPart(&e, 0, 0, 32, 32, 10, 10, 1, 1, 0, 0xFFFFFF, 1));
    std::vector<V> v = Only();
    // top-left, top-right, bottom-left, top-right, bottom-right, bottom-left
    ExpectCorner(v[0], 18, 14);
    ExpectCorner(v[1], 34, 14);
    ExpectCorner(v[2], 18, 34);
    ExpectCorner(v[3], 34, 14);
    ExpectCorner(v[4], 34, 34);
    ExpectCorner(v[5], 18, 34);
    EXPECT_FLOAT_EQ(v[0].u, 32.0f / 256); // the whole stored image
    EXPECT_FLOAT_EQ(v[4].u, 48.0f / 256);
    EXPECT_FLOAT_EQ(v[4].v, 84.0f / 256);
    // A part inside the stored image starts within it.
    Mark();
    ASSERT_TRUE(TPageEntry_DrawPart(&e, 10, 6, 4, 4, 0, 0, 2, 2, 0, 0xFFFFFF, 1));
    v = Only();
    ExpectCorner(v[0], 0, 0);
    ExpectCorner(v[4], 8, 8);
    EXPECT_FLOAT_EQ(v[0].u, 34.0f / 256);
    EXPECT_FLOAT_EQ(v[0].v, 66.0f / 256);
}

TEST_F(QuadDrawTest, GeneralUsesItsOwnThresholdAndRoundedAlpha) {
    TPageEntry e = Entry(0, 0, 10, 10);
    struct Case {
        float angle;
        bool extRotated, generalRotated;
    } cases[] = {{0.0005f, false, false}, {0.005f, true, false}, {0.05f, true, true}};
    for (const Case& c : cases) {
        Mark();
        TPageEntry_DrawExt(&e, 0, 0, 0, 0, 1, 1, c.angle, 0xFFFFFF, 1);
        TPageEntry_DrawGeneral(&e, 0, 0, 10, 10, 0, 0, 1, 1, c.angle, 0, 0, 0, 0, 1);
        Texture_DrawExt(page, 0, 0, 0, 0, 1, 1, c.angle, 0xFFFFFF, 1);
        Texture_DrawGeneral(page, 0, 0, 10, 10, 0, 0, 1, 1, c.angle, 0, 0, 0, 0, 1);
        // The top-right corner leaves the x axis only when rotated.
        EXPECT_EQ(Quad(0)[1].y != 0, c.extRotated) << c.angle;
        EXPECT_EQ(Quad(1)[1].y != 0, c.generalRotated) << c.angle;
        EXPECT_EQ(Quad(2)[1].y != 0, c.extRotated) << c.angle;
        EXPECT_EQ(Quad(3)[1].y != 0, c.generalRotated) << c.angle;
    }
    // Rotation turns counter-clockwise on screen: (10, 0) at 90 degrees goes to (0, -10).
    Mark();
    TPageEntry_DrawExt(&e, 0, 0, 0, 0, 1, 1, 3.14159265f / 2, 0xFFFFFF, 1);
    std::vector<V> v = Only();
    EXPECT_NEAR(v[1].x, 0, 1e-5);
    EXPECT_NEAR(v[1].y, -10, 1e-5);
    // Alpha 0.5: DrawExt truncates (127), the page-entry general form rounds (128).
    Mark();
    TPageEntry_DrawExt(&e, 0, 0, 0, 0, 1, 1, 0, 0x0000FF, 0.5f);
    TPageEntry_DrawGeneral(&e, 0, 0, 10, 10, 0, 0, 1, 1, 0, 0x0000FF, 0xFF0000, 0, 0, 0.5f);
    EXPECT_EQ(Quad(0)[0].colour, 0x7FFF0000u);
    EXPECT_EQ(Quad(1)[0].colour, 0x80FF0000u);
    EXPECT_EQ(Quad(1)[1].colour, 0x800000FFu);
}

TEST_F(QuadDrawTest, CornerIdsMarkTheLowBitsOfRedAndBlue) {
    TPageEntry e = Entry(0, 0, 4, 4);
    CornerIdEnabled = 1;
    ASSERT_TRUE(TPageEntry_Draw(&e, 0, 0));
    std::vector<V> v = Only();
    EXPECT_EQ(v[0].colour, 0xFFFEFFFEu); // top-left: red 0, blue 0
    EXPECT_EQ(v[1].colour, 0xFFFEFFFFu); // top-right: red 0, blue 1
    EXPECT_EQ(v[2].colour, 0xFFFFFFFEu); // bottom-right: red 1, blue 0
    EXPECT_EQ(v[4].colour, 0xFFFFFFFFu); // bottom-left: red 1, blue 1
    // Texture_DrawExt never marks corners.
    Mark();
    Texture_DrawExt(page, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Only()[0].colour, 0xFFFFFFFFu);
}

TEST_F(QuadDrawTest, TextureFormsCoverTheImageShare) {
    int32_t id = Texture_CreateEmpty(100, 60, false); // on a 128 x 64 texture
    DrawAlpha = 127; // the draw state's alpha 0.5
    Mark();
    ASSERT_TRUE(Texture_Draw(id, 5, 6));
    std::vector<V> v = Only();
    ExpectCorner(v[0], 5, 6);
    ExpectCorner(v[2], 105, 66);
    EXPECT_FLOAT_EQ(v[2].u, 0.78125f);
    EXPECT_FLOAT_EQ(v[2].v, 60.0f / 64);
    EXPECT_EQ(v[0].colour, 0x7FFFFFFFu);
    Mark();
    ASSERT_TRUE(Texture_DrawPart(id, 10, 20, 30, 40, 0, 0, 2, 1, 0, 0x00FF00, 1));
    v = Only();
    ExpectCorner(v[2], 60, 40);
    EXPECT_FLOAT_EQ(v[0].u, 10.0f / 128);
    EXPECT_FLOAT_EQ(v[2].v, 60.0f / 64);
    EXPECT_EQ(v[0].colour, 0xFF00FF00u);
    Mark();
    EXPECT_FALSE(Texture_Draw(999, 0, 0));
    TPageEntry orphan = Entry(0, 0, 1, 1);
    orphan.textureId = 999;
    EXPECT_FALSE(TPageEntry_Draw(&orphan, 0, 0));
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(QuadDrawTest, ZeroTargetSizesBecomeOneInTheEntry) {
    TPageEntry e = Entry(0, 0, 0, 5);
    TPageEntry_Draw(&e, 0, 0);
    EXPECT_EQ(e.targetWidth, 1);
    EXPECT_EQ(e.targetHeight, 5);
}

TEST_F(QuadDrawTest, DrawPosTakesTheFourCorners) {
    TPageEntry e = Entry(3, 3, 8, 8);
    ASSERT_TRUE(TPageEntry_DrawPos(&e, 1, 2, 3, 4, 5, 6, 7, 8, 0xFFFFFF, 1));
    std::vector<V> v = Only();
    ExpectCorner(v[0], 1, 2);
    ExpectCorner(v[1], 3, 4);
    ExpectCorner(v[2], 5, 6);
    ExpectCorner(v[4], 7, 8);
    EXPECT_FLOAT_EQ(v[4].u, 32.0f / 256);
    EXPECT_FLOAT_EQ(v[4].v, 72.0f / 256);
}

TEST_F(QuadDrawTest, TiledTextureColumnsStartBeforeTheArea) {
    int32_t id = Texture_CreateEmpty(64, 64, false);
    Mark();
    ASSERT_TRUE(
        Texture_DrawTiled(id, 0, 0, 100, 10, 1, 1, true, false, 0, 0, 320, 240, 0xFFFFFF, 1));
    // One triangle fan per tile: fans never share a draw call.
    std::vector<gfx::RecordedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 6u);
    const float columns[] = {-28, 36, 100, 164, 228, 292};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(draws[i].type, gfx::Primitive::TriangleFan);
        std::vector<V> v = VerticesOf(draws[i]);
        ASSERT_EQ(v.size(), 4u);
        ExpectCorner(v[0], columns[i], 10);
        ExpectCorner(v[2], columns[i] + 64, 74);
    }
    Mark();
    EXPECT_FALSE(Texture_DrawTiled(id, 0, 0, 0, 0, 0.01f, 1, true, true, 0, 0, 10, 10, 0, 1));
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(QuadDrawTest, TiledPageEntriesCoverTheCullingRectangle) {
    TPageEntry e = Entry(2, 2, 28, 28); // a 32 x 32 frame, trimmed
    // The matrix layer's culling rectangle of a 100 x 50 view: (0, 0, 100, 50).
    Graphics_SetViewArea(0, 0, 100, 50, 0);
    Graphics_UpdateCullRect();
    Mark();
    ASSERT_TRUE(TPageEntry_DrawTiled(&e, 5, 5, 10, 10, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
    // x := 0 + fmod(10, 32) - 32 = -22; columns trunc(((100 + 31) / 32 + 2)) = 6;
    // rows trunc((50 + 31) / 32 + 2) = 4; one reservation of 6 * 4 * 6 vertices.
    std::vector<gfx::RecordedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 1u);
    std::vector<V> v = VerticesOf(draws[0]);
    ASSERT_EQ(v.size(), 144u);
    // bottom-left, top-left, top-right, top-right, bottom-right, bottom-left
    ExpectCorner(v[0], -20, 8);
    ExpectCorner(v[1], -20, -20);
    ExpectCorner(v[2], 8, -20);
    ExpectCorner(v[4], 8, 8);
    ExpectCorner(v[6 * 5 + 1], -20 + 5 * 32, -20); // last column of the first row
    ExpectCorner(v[6 * 6 + 1], -20, -20 + 32);     // second row

    Mark();
    ASSERT_TRUE(
        TPageEntry_DrawTiled(&e, 5, 5, 10, 10, 1, 1, false, false, 0, 0, 0, 0, 0xFFFFFF, 1));
    v = Only();
    ExpectCorner(v[0], 7, 7); // drawn once as DrawExt: (2 - 5) + 10
    Mark();
    EXPECT_FALSE(TPageEntry_DrawTiled(&e, 0, 0, 0, 0, 0.00005f, 1, true, true, 0, 0, 0, 0, 0, 1));
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(QuadDrawTest, LargeTilingsSplitUnderTheReservationLimit) {
    // The pool method gives a reservation that finds no buffer with room one of its own
    // size, so every reservation below is a draw call of its own.
    Batch_SharedBuffer = false;
    TPageEntry e = Entry(0, 0, 1, 1);
    e.boundingWidth = e.boundingHeight = 1;
    SetCullRect(2000, 10); // (2000 + 0) / 1 + 2 = 2002 columns: 12012 vertices a row; 12 rows
    Mark();
    ASSERT_TRUE(TPageEntry_DrawTiled(&e, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
    // k = 65536 / 12012 = 5 rows a reservation: 5, 5, 2.
    std::vector<gfx::RecordedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].vertices.size(), 12012u * 5 * 24);
    EXPECT_EQ(draws[1].vertices.size(), 12012u * 5 * 24);
    EXPECT_EQ(draws[2].vertices.size(), 12012u * 2 * 24);
    // A single row past the limit is split into runs of columns.
    SetCullRect(20000, 0);
    Mark();
    ASSERT_TRUE(TPageEntry_DrawTiled(&e, 0, 0, 0, 0, 1, 1, true, false, 0, 0, 0, 0, 0xFFFFFF, 1));
    size_t total = 0;
    draws = Drawn();
    EXPECT_GE(draws.size(), 2u);
    for (const gfx::RecordedDraw& draw : draws) {
        size_t count = draw.vertices.size() / 24;
        EXPECT_LE(count, 65536u);
        total += count;
    }
    EXPECT_EQ(total, 20002u * 6);
}

TEST_F(QuadDrawTest, BuiltinImagesDrawThroughTheTable) {
    RunnerImages_Init(RunnerImages_Block());
    TextureRecord* splash = RunnerImages_CreateTexture(16);
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->texture, 0u);
    int32_t id = Texture_CreateFromNative(splash, 1024, 1024);
    Mark();
    ASSERT_TRUE(Texture_Draw(id, 0, 0));
    std::vector<V> v = Only();
    EXPECT_EQ(LastLine("SetTexture 0"), "SetTexture 0 " + std::to_string(splash->texture));
    ExpectCorner(v[2], 1024, 1024);
    EXPECT_FLOAT_EQ(v[2].u, 1.0f);
    EXPECT_FLOAT_EQ(v[2].v, 1.0f);
}

namespace {

// The vertices of TPageEntry_Draw as the general corner and colour helpers made them: the
// corners (x + targetX, y + targetY) plus (0 or targetWidth, 0 or targetHeight), the draw
// state's alpha on white, the corner ids when enabled, the stored image's texture rectangle.
std::vector<V> PageDrawAsBefore(const TPageEntry& e, const TextureEntry& t, float x, float y) {
    const float cx = x + e.targetX, cy = y + e.targetY;
    const float px[4] = {0, static_cast<float>(e.targetWidth), static_cast<float>(e.targetWidth),
                         0};
    const float py[4] = {0, 0, static_cast<float>(e.targetHeight),
                         static_cast<float>(e.targetHeight)};
    uint32_t c[4];
    for (uint32_t i = 0; i < 4; ++i) {
        c[i] = Colour_ToARGB(0xFFFFFF, Draw_GetAlpha());
        if (CornerIdEnabled) c[i] = (c[i] & ~0x10001u) | (i & 1) | ((i >> 1) & 1) << 16;
    }
    const float uL = e.sourceX * t.texelWidth, vT = e.sourceY * t.texelHeight;
    const float uR = (e.sourceX + e.sourceWidth) * t.texelWidth;
    const float vB = (e.sourceY + e.sourceHeight) * t.texelHeight;
    const float z = Graphics_Matrices.drawDepth;
    auto at = [&](int i, float u, float v) { return V{cx + px[i], cy + py[i], z, c[i], u, v}; };
    return {at(0, uL, vT), at(1, uR, vT), at(2, uR, vB),
            at(2, uR, vB), at(3, uL, vB), at(0, uL, vT)};
}

bool SameBits(const std::vector<V>& a, const std::vector<V>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(V)) == 0;
}

} // namespace

// The page-entry draw builds its quad in the batch itself: bit for bit the quad of the
// general helpers, for fractional and negative positions (a -0 among them), trimmed and
// untrimmed entries, a zero target size, a draw alpha and the corner ids. The draw alpha
// changes between draws, stays the same over some and comes back to earlier values (the
// colour word is kept from one draw to the next while the alpha stays).
TEST_F(QuadDrawTest, PageDrawGivesTheGeneralHelpersQuad) {
    const struct {
        float x, y;
        int16_t ox, oy, tw, th;
        uint8_t alpha;
        uint8_t ids;
        float depth;
    } cases[] = {
        {100, 50, 0, 0, 24, 28, 255, 0, 0},          {10.5f, 20.25f, 4, 2, 24, 28, 255, 0, 0},
        {-0.0f, -0.0f, 0, 0, 8, 8, 255, 0, 0},       {-17.3f, 1e6f, 3, 0, 13, 7, 127, 0, 5},
        {0.1f, 0.2f, 1, 1, 0, 0, 255, 0, 0},         {33.3f, -44.4f, 2, 5, 20, 9, 64, 1, -2},
        {1e-7f, 16777217.0f, 0, 0, 31, 31, 0, 1, 0},  {5, 6, 0, 0, 8, 8, 0, 0, 0},
        {5, 6, 0, 0, 8, 8, 128, 0, 0},               {7, 8, 1, 1, 8, 8, 128, 1, 0},
        {9, 9, 0, 0, 8, 8, 1, 0, 0},                 {9, 9, 0, 0, 8, 8, 255, 0, 0},
    };
    const TextureEntry* t = TextureTable_Entry(page);
    ASSERT_NE(t, nullptr);
    for (const auto& c : cases) {
        TPageEntry e = Entry(c.ox, c.oy, c.tw, c.th);
        DrawAlpha = c.alpha;
        CornerIdEnabled = c.ids;
        Graphics_Matrices.drawDepth = c.depth;
        Mark();
        ASSERT_TRUE(TPageEntry_Draw(&e, c.x, c.y));
        std::vector<V> drawn = Only();
        EXPECT_TRUE(SameBits(drawn, PageDrawAsBefore(e, *t, c.x, c.y)))
            << c.x << ", " << c.y << " alpha " << int{c.alpha} << " ids " << int{c.ids};
    }
}

// Quads reserved through the one-quad request batch as the general request does: a run of
// sprite and texture draws (plain, scaled, rotated, blended, parts, tilings, another
// texture, a blend change) long enough to pass the end of the vertex memory, replayed with
// each draw's recorded vertices reserved by Graphics_AllocVerts, gives the same draw calls
// with the same vertices and the same device log, for each vertex memory method.
TEST_F(QuadDrawTest, QuadRequestsBatchAsTheGeneralRequest) {
    TPageEntry e = Entry(4, 2, 24, 28), small = Entry(0, 0, 8, 8);
    small.boundingWidth = small.boundingHeight = 64;
    const int32_t other = Texture_CreateEmpty(64, 64, false);
    TPageEntry o = Entry(0, 0, 16, 16);
    o.textureId = static_cast<int16_t>(other);
    SetCullRect(160, 120);
    struct Case {
        const char* name;
        int32_t texture; // -1: a state change, no vertices
        std::function<void()> draw;
    };
    const std::vector<Case> cases = {
        {"page", page, [&] { TPageEntry_Draw(&e, 10.5f, 20.25f); }},
        {"scaled", page, [&] { TPageEntry_DrawExt(&e, 16, 16, 50, 60, 2, 3, 0, 0xFFFFFF, 1); }},
        {"rotated, blended", page,
         [&] { TPageEntry_DrawExt(&e, 16, 16, 70, 30, 1, 1, 0.5236f, 0x3366CC, 0.5f); }},
        {"positions", page,
         [&] { TPageEntry_DrawPos(&e, 1, 2, 30, 3, 33, 40, 0, 38, 0x00FF00, 0.25f); }},
        {"general part", page,
         [&] {
             TPageEntry_DrawGeneral(&e, 6, 5, 10, 12, 3, 4, 1.5f, 1, 0.2f, 0xFF, 0xFF00, 0xFF0000,
                                    0xFFFFFF, 0.75f);
         }},
        {"part", page, [&] { TPageEntry_DrawPart(&e, 2, 3, 20, 20, 8, 9, 1, 2, 0, 0xFFFFFF, 1); }},
        {"texture", page, [&] { Texture_Draw(page, -3.5f, 7.25f); }},
        {"texture scaled", page,
         [&] { Texture_DrawExt(page, 2, 2, 40, 40, 0.5f, 0.5f, 0, 0xFFFFFF, 1); }},
        {"tiled", page,
         [&] {
             TPageEntry_DrawTiled(&small, 0, 0, 5, 7, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1);
         }},
        {"other texture", other, [&] { TPageEntry_Draw(&o, 90, 90); }},
        {"blend add", -1, [] { RenderState_SetBlendMode(1); }},
        {"page again", page, [&] { TPageEntry_Draw(&e, 11, 21); }},
        {"blend normal", -1, [] { RenderState_SetBlendMode(0); }},
        {"page once more", page, [&] { TPageEntry_Draw(&e, 12, 22); }},
    };
    // Both runs start from empty, rested vertex memory: the same buffers, offsets and ends.
    auto rewind = [] {
        GraphicsFlush();
        Batch_EndFrame();
        for (BatchBuffer* b = Batch.first; b != nullptr; b = b->next) {
            b->used = 0;
            b->lastUseFrame = 0;
        }
    };
    const size_t draws = 3000; // past the shared buffer's 2,048 quads and a pooled buffer's
    for (int32_t method = 0; method <= 2; ++method) {
        for (uint8_t ids = 0; ids <= 1; ++ids) {
            Batch_ApplyOptions(method);
            CornerIdEnabled = ids;
            std::vector<std::vector<uint8_t>> quads; // each case's vertices on its own
            for (const Case& c : cases) {
                Mark();
                c.draw();
                quads.emplace_back();
                for (const gfx::RecordedDraw& d : Drawn())
                    quads.back().insert(quads.back().end(), d.vertices.begin(), d.vertices.end());
                EXPECT_EQ(quads.back().empty(), c.texture < 0) << c.name;
            }
            // A first run makes the pooled buffers the runs need, so that both runs find them.
            rewind();
            for (size_t n = 0; n < draws; ++n)
                cases[n % cases.size()].draw();
            rewind();
            Mark();
            size_t fromLog = Log().size();
            for (size_t n = 0; n < draws; ++n)
                cases[n % cases.size()].draw();
            std::vector<gfx::RecordedDraw> direct = Drawn();
            std::vector<std::string> directLog = Since(fromLog);

            rewind();
            Mark();
            fromLog = Log().size();
            for (size_t n = 0; n < draws; ++n) {
                const Case& c = cases[n % cases.size()];
                const std::vector<uint8_t>& q = quads[n % cases.size()];
                if (c.texture < 0) {
                    c.draw();
                    continue;
                }
                void* p = Graphics_AllocVerts(kPrimTriangleList, Texture_GetNative(c.texture), 24,
                                              static_cast<int32_t>(q.size() / sizeof(V)));
                std::memcpy(p, q.data(), q.size());
            }
            std::vector<gfx::RecordedDraw> replayed = Drawn();
            std::vector<std::string> replayedLog = Since(fromLog);

            SCOPED_TRACE("method " + std::to_string(method) + " ids " + std::to_string(ids));
            EXPECT_GT(direct.size(), 3 * draws / cases.size());
            ASSERT_EQ(direct.size(), replayed.size());
            for (size_t i = 0; i < direct.size(); ++i) {
                EXPECT_EQ(direct[i].type, replayed[i].type) << i;
                EXPECT_EQ(direct[i].primitives, replayed[i].primitives) << i;
                EXPECT_EQ(direct[i].stride, replayed[i].stride) << i;
                EXPECT_TRUE(direct[i].vertices == replayed[i].vertices) << i;
            }
            EXPECT_EQ(directLog.size(), replayedLog.size());
            for (size_t i = 0; i < std::min(directLog.size(), replayedLog.size()); ++i)
                if (directLog[i] != replayedLog[i]) {
                    ADD_FAILURE() << "log line " << i << ": " << directLog[i] << " / "
                                  << replayedLog[i];
                    break;
                }
        }
    }
    Batch_ApplyOptions(0);
}
