// The quad drawing of textures and page entries: the vertices each routine reserves.
#include "GraphicsFixture.h"
#include "TextureStandIns.h"

#include "Graphics/Graphics_BuiltinImages.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"

#include <cmath>
#include <cstring>

namespace {

struct V {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

class QuadDrawTest : public GraphicsTest {
  protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        Graphics_TextureInit();
        StartUp();
        StandIn_Reset();
        CornerIdEnabled = 0;
        page = Texture_CreateEmpty(256, 256, false);
        StandIn_Reset();
    }
    void TearDown() override {
        CornerIdEnabled = 0;
        TextureTable_Shutdown();
        GraphicsTest::TearDown();
    }
    std::vector<V> Vertices(size_t reservation) {
        const StandInReservation& r = StandIn.reservations.at(reservation);
        std::vector<V> out(r.count);
        std::memcpy(out.data(), r.bytes.data(), r.bytes.size());
        return out;
    }
    std::vector<V> Only() {
        EXPECT_EQ(StandIn.reservations.size(), 1u);
        return Vertices(0);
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
};

void ExpectCorner(const V& v, float x, float y) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
}

} // namespace

TEST_F(QuadDrawTest, DrawExtAppliesOriginTrimAndScale) {
    TPageEntry e = Entry(4, 2, 24, 28);
    StandIn.drawDepth = 7;
    ASSERT_TRUE(TPageEntry_DrawExt(&e, 16, 16, 100, 50, 2, 2, 0, 0xFFFFFF, 1));
    std::vector<V> v = Only();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(StandIn.reservations[0].type, 4);
    EXPECT_EQ(StandIn.reservations[0].format, 24);
    EXPECT_EQ(StandIn.reservations[0].texture, Texture_GetNative(page));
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
    StandIn_Reset();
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
        StandIn_Reset();
        TPageEntry_DrawExt(&e, 0, 0, 0, 0, 1, 1, c.angle, 0xFFFFFF, 1);
        TPageEntry_DrawGeneral(&e, 0, 0, 10, 10, 0, 0, 1, 1, c.angle, 0, 0, 0, 0, 1);
        Texture_DrawExt(page, 0, 0, 0, 0, 1, 1, c.angle, 0xFFFFFF, 1);
        Texture_DrawGeneral(page, 0, 0, 10, 10, 0, 0, 1, 1, c.angle, 0, 0, 0, 0, 1);
        // The top-right corner leaves the x axis only when rotated.
        EXPECT_EQ(Vertices(0)[1].y != 0, c.extRotated) << c.angle;
        EXPECT_EQ(Vertices(1)[1].y != 0, c.generalRotated) << c.angle;
        EXPECT_EQ(Vertices(2)[1].y != 0, c.extRotated) << c.angle;
        EXPECT_EQ(Vertices(3)[1].y != 0, c.generalRotated) << c.angle;
    }
    // Rotation turns counter-clockwise on screen: (10, 0) at 90 degrees goes to (0, -10).
    StandIn_Reset();
    TPageEntry_DrawExt(&e, 0, 0, 0, 0, 1, 1, 3.14159265f / 2, 0xFFFFFF, 1);
    std::vector<V> v = Only();
    EXPECT_NEAR(v[1].x, 0, 1e-5);
    EXPECT_NEAR(v[1].y, -10, 1e-5);
    // Alpha 0.5: DrawExt truncates (127), the page-entry general form rounds (128).
    StandIn_Reset();
    TPageEntry_DrawExt(&e, 0, 0, 0, 0, 1, 1, 0, 0x0000FF, 0.5f);
    TPageEntry_DrawGeneral(&e, 0, 0, 10, 10, 0, 0, 1, 1, 0, 0x0000FF, 0xFF0000, 0, 0, 0.5f);
    EXPECT_EQ(Vertices(0)[0].colour, 0x7FFF0000u);
    EXPECT_EQ(Vertices(1)[0].colour, 0x80FF0000u);
    EXPECT_EQ(Vertices(1)[1].colour, 0x800000FFu);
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
    StandIn_Reset();
    Texture_DrawExt(page, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Only()[0].colour, 0xFFFFFFFFu);
}

TEST_F(QuadDrawTest, TextureFormsCoverTheImageShare) {
    int32_t id = Texture_CreateEmpty(100, 60, false); // on a 128 x 64 texture
    StandIn.alpha = 0.5f;
    ASSERT_TRUE(Texture_Draw(id, 5, 6));
    std::vector<V> v = Only();
    ExpectCorner(v[0], 5, 6);
    ExpectCorner(v[2], 105, 66);
    EXPECT_FLOAT_EQ(v[2].u, 0.78125f);
    EXPECT_FLOAT_EQ(v[2].v, 60.0f / 64);
    EXPECT_EQ(v[0].colour, 0x7FFFFFFFu);
    StandIn_Reset();
    ASSERT_TRUE(Texture_DrawPart(id, 10, 20, 30, 40, 0, 0, 2, 1, 0, 0x00FF00, 1));
    v = Only();
    ExpectCorner(v[2], 60, 40);
    EXPECT_FLOAT_EQ(v[0].u, 10.0f / 128);
    EXPECT_FLOAT_EQ(v[2].v, 60.0f / 64);
    EXPECT_EQ(v[0].colour, 0xFF00FF00u);
    EXPECT_FALSE(Texture_Draw(999, 0, 0));
    TPageEntry orphan = Entry(0, 0, 1, 1);
    orphan.textureId = 999;
    EXPECT_FALSE(TPageEntry_Draw(&orphan, 0, 0));
    EXPECT_EQ(StandIn.reservations.size(), 1u);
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
    ASSERT_TRUE(
        Texture_DrawTiled(id, 0, 0, 100, 10, 1, 1, true, false, 0, 0, 320, 240, 0xFFFFFF, 1));
    ASSERT_EQ(StandIn.reservations.size(), 6u);
    const float columns[] = {-28, 36, 100, 164, 228, 292};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(StandIn.reservations[i].type, 6);
        std::vector<V> v = Vertices(i);
        ASSERT_EQ(v.size(), 4u);
        ExpectCorner(v[0], columns[i], 10);
        ExpectCorner(v[2], columns[i] + 64, 74);
    }
    StandIn_Reset();
    EXPECT_FALSE(Texture_DrawTiled(id, 0, 0, 0, 0, 0.01f, 1, true, true, 0, 0, 10, 10, 0, 1));
    EXPECT_TRUE(StandIn.reservations.empty());
}

TEST_F(QuadDrawTest, TiledPageEntriesCoverTheCullingRectangle) {
    TPageEntry e = Entry(2, 2, 28, 28); // a 32 x 32 frame, trimmed
    StandIn.cullRect[2] = 100;          // (0, 0, 100, 50)
    StandIn.cullRect[3] = 50;
    ASSERT_TRUE(TPageEntry_DrawTiled(&e, 5, 5, 10, 10, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
    // x := 0 + fmod(10, 32) - 32 = -22; columns trunc(((100 + 31) / 32 + 2)) = 6;
    // rows trunc((50 + 31) / 32 + 2) = 4; one reservation of 6 * 4 * 6 vertices.
    ASSERT_EQ(StandIn.reservations.size(), 1u);
    std::vector<V> v = Vertices(0);
    ASSERT_EQ(v.size(), 144u);
    // bottom-left, top-left, top-right, top-right, bottom-right, bottom-left
    ExpectCorner(v[0], -20, 8);
    ExpectCorner(v[1], -20, -20);
    ExpectCorner(v[2], 8, -20);
    ExpectCorner(v[4], 8, 8);
    ExpectCorner(v[6 * 5 + 1], -20 + 5 * 32, -20); // last column of the first row
    ExpectCorner(v[6 * 6 + 1], -20, -20 + 32);     // second row

    StandIn_Reset();
    ASSERT_TRUE(
        TPageEntry_DrawTiled(&e, 5, 5, 10, 10, 1, 1, false, false, 0, 0, 0, 0, 0xFFFFFF, 1));
    v = Only();
    ASSERT_EQ(v.size(), 6u);
    ExpectCorner(v[0], 7, 7); // drawn once as DrawExt: (2 - 5) + 10
    StandIn_Reset();
    EXPECT_FALSE(TPageEntry_DrawTiled(&e, 0, 0, 0, 0, 0.00005f, 1, true, true, 0, 0, 0, 0, 0, 1));
    EXPECT_TRUE(StandIn.reservations.empty());
}

TEST_F(QuadDrawTest, LargeTilingsSplitUnderTheReservationLimit) {
    TPageEntry e = Entry(0, 0, 1, 1);
    e.boundingWidth = e.boundingHeight = 1;
    StandIn.cullRect[2] = 2000; // (2000 + 0) / 1 + 2 = 2002 columns: 12012 vertices a row
    StandIn.cullRect[3] = 10;   // 12 rows
    ASSERT_TRUE(TPageEntry_DrawTiled(&e, 0, 0, 0, 0, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
    // k = 65536 / 12012 = 5 rows a reservation: 5, 5, 2.
    ASSERT_EQ(StandIn.reservations.size(), 3u);
    EXPECT_EQ(StandIn.reservations[0].count, 12012 * 5);
    EXPECT_EQ(StandIn.reservations[2].count, 12012 * 2);
    // A single row past the limit is split into runs of columns.
    StandIn_Reset();
    StandIn.cullRect[2] = 20000;
    StandIn.cullRect[3] = 0;
    ASSERT_TRUE(TPageEntry_DrawTiled(&e, 0, 0, 0, 0, 1, 1, true, false, 0, 0, 0, 0, 0xFFFFFF, 1));
    size_t total = 0;
    for (const StandInReservation& r : StandIn.reservations) {
        EXPECT_LE(r.count, 65536);
        total += r.count;
    }
    EXPECT_EQ(total, 20002u * 6);
}

TEST_F(QuadDrawTest, BuiltinImagesDrawThroughTheTable) {
    RunnerImages_Init(RunnerImages_Block());
    TextureRecord* splash = RunnerImages_CreateTexture(16);
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->texture, 0u);
    int32_t id = Texture_CreateFromNative(splash, 1024, 1024);
    ASSERT_TRUE(Texture_Draw(id, 0, 0));
    std::vector<V> v = Only();
    EXPECT_EQ(StandIn.reservations[0].texture, splash);
    ExpectCorner(v[2], 1024, 1024);
    EXPECT_FLOAT_EQ(v[2].u, 1.0f);
    EXPECT_FLOAT_EQ(v[2].v, 1.0f);
}
