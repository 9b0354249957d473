// Sprite drawing: frame choice and wrap-around, culling against the view at its edges and
// when it does not apply, the draw error for frames without an image, and the forms that
// ignore the origin or draw only some kinds.
#include "SpriteFixture.h"

#include "Debug/Debug_Profiler.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "support/CaptureOutput.h"
#include "support/TempDir.h"

#include <cstdint>

namespace {

class SpriteDraw_ : public SpriteTest {};

TEST_F(SpriteDraw_, FramesWrapPastTheEndAndBelowZero) {
    CSprite* s = GamePageSprite(3, 16, 16, 0, 0);
    // Frame f lies at source x = 16 f on the 256-texel page: its left u is f / 16.
    const struct {
        int32_t frame;
        float u;
    } cases[] = {{0, 0}, {7, 1 / 16.0f}, {-1, 2 / 16.0f}, {-4, 2 / 16.0f}, {3, 0}};
    for (const auto& c : cases) {
        SpriteDraw(s, c.frame, 100, 100, 1, 1, 0, 0xFFFFFF, 1);
        std::vector<V> v = Drawn();
        ASSERT_EQ(v.size(), 6u) << c.frame;
        EXPECT_FLOAT_EQ(v[0].u, c.u) << c.frame;
    }
    SpriteDrawSimple(s, -1, 100, 100);
    std::vector<V> v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].u, 2 / 16.0f);
}

// The frame wrap (in line for a frame in range, else the general reduction) against the
// remainder taken in 64 bits: the edges of the range, below zero, past the end, the int32
// extremes and counts that are not positive.
TEST(SpriteWrapFrame, GivesTheFrameModuloTheCount) {
    const int32_t counts[] = {1, 2, 3, 7, 1000, INT32_MAX, 0, -1, -5, INT32_MIN};
    const int32_t frames[] = {0, 1, 2, 6, 7, 8, 999, 1000, -1, -2, -7, -8, INT32_MAX,
                              INT32_MAX - 1, INT32_MIN, INT32_MIN + 1};
    for (int32_t count : counts)
        for (int32_t frame : frames) {
            int64_t expected = 0;
            if (count > 0) {
                expected = static_cast<int64_t>(frame) % count;
                if (expected < 0) expected += count;
            }
            EXPECT_EQ(Sprite_WrapFrame(frame, count), expected) << frame << " of " << count;
        }
}

// A 32 x 32 sprite with its origin at the centre reaches 23 pixels (its culling radius);
// the view starts at x = 0.
TEST_F(SpriteDraw_, CullingAtTheViewsEdges) {
    CSprite* s = GamePageSprite(1, 32, 32, 16, 16);
    ASSERT_EQ(s->cullRadius, 23);
    const struct {
        float x, y, xscale, yscale;
        bool drawn;
    } cases[] = {
        {-22, 100, 1, 1, true},  {-23, 100, 1, 1, true},  {-24, 100, 1, 1, false},
        {-40, 100, 2, 1, true},  {-40, 100, 1, 2, true},  {-47, 100, 2, 1, false},
        {-40, 100, -2, 1, true}, {663, 100, 1, 1, true},  {664, 100, 1, 1, false},
        {100, -23, 1, 1, true},  {100, -24, 1, 1, false}, {100, 503, 1, 1, true},
        {100, 504, 1, 1, false},
    };
    for (const auto& c : cases) {
        SpriteDraw(s, 0, c.x, c.y, c.xscale, c.yscale, 0, 0xFFFFFF, 1);
        EXPECT_EQ(Drawn().size(), c.drawn ? 6u : 0u)
            << c.x << ", " << c.y << " scale " << c.xscale << " x " << c.yscale;
    }
}

TEST_F(SpriteDraw_, NoCullingIn3DModeOrUnderAGameProjection) {
    CSprite* s = GamePageSprite(1, 32, 32, 16, 16);
    Graphics_Matrices.mode3D = true;
    SpriteDraw(s, 0, -500, -500, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn().size(), 6u);
    Graphics_Matrices.mode3D = false;
    Graphics_Matrices.twoDProjection = true;
    SpriteDraw(s, 0, -500, -500, 1, 1, 0, 0xFFFFFF, 1);
    SpriteDrawSimple(s, 0, -500, -500);
    EXPECT_EQ(Drawn().size(), 12u);
    Graphics_Matrices.twoDProjection = false;
    SpriteDraw(s, 0, -500, -500, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn().size(), 0u);
}

TEST_F(SpriteDraw_, ASurfaceTargetLiftsOnlyTheSimpleFormsCulling) {
    CSprite* s = GamePageSprite(1, 32, 32, 16, 16);
    Surface_DrawingToSurface = true;
    SpriteDraw(s, 0, -24, 100, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn().size(), 0u);
    SpriteDrawSimple(s, 0, -24, 100);
    std::vector<V> v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, -40); // x - x origin
    Surface_DrawingToSurface = false;
    SpriteDrawSimple(s, 0, -24, 100);
    EXPECT_EQ(Drawn().size(), 0u);
}

TEST_F(SpriteDraw_, AFrameWithoutAnImageReportsOncePerCallAndDrawingGoesOn) {
    CSprite* s = GamePageSprite(3, 16, 16, 0, 0, {1});
    SpriteDraw(s, 1, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(TakeConsole(), "Error attempting to draw sprite __newsprite0\n");
    SpriteDrawSimple(s, 4, 10, 10);
    s->DrawStretched(1, 0, 0, 5, 5, 0xFFFFFF, 1);
    EXPECT_EQ(TakeConsole(), "Error attempting to draw sprite __newsprite0\n"
                             "Error attempting to draw sprite __newsprite0\n");
    SpriteDraw(s, 2, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn().size(), 6u);
    EXPECT_EQ(TakeConsole(), "");
    SpriteDraw(s, 1, -500, 10, 1, 1, 0, 0xFFFFFF, 1); // culled: nothing to report
    EXPECT_EQ(TakeConsole(), "");
}

TEST_F(SpriteDraw_, StretchedScalesToTheSizeAndIgnoresTheOrigin) {
    CSprite* s = GamePageSprite(1, 16, 8, 5, 3);
    s->DrawStretched(0, 10, 20, 32, 32, 0xFFFFFF, 1);
    std::vector<V> v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const V& p : v) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_FLOAT_EQ(minX, 10);
    EXPECT_FLOAT_EQ(maxX, 42);
    EXPECT_FLOAT_EQ(minY, 20);
    EXPECT_FLOAT_EQ(maxY, 52);
    s->DrawStretched(0, 10, 20, 0, 32, 0xFFFFFF, 1);
    s->DrawStretched(0, 10, 20, 32, -1, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn().size(), 0u);
}

TEST_F(SpriteDraw_, KindsAndFormsThatDrawNothing) {
    CSprite* vector = GamePageSprite(1, 16, 16, 0, 0);
    vector->kind = SPRITE_KIND_VECTOR;
    vector->DrawPart(0, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFF, 1);
    vector->DrawGeneral(0, 0, 0, 8, 8, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1);
    vector->DrawPos(0, 0, 0, 1, 0, 1, 1, 0, 1, 0xFFFFFF, 1);
    CSprite* empty = Sprite_Data(Sprite_AddEmpty());
    SpriteDraw(empty, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    SpriteDrawSimple(empty, 0, 10, 10);
    empty->DrawTiled(0, 0, 0, 1, 1, true, true, 0, 0, 100, 100, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn().size(), 0u);
    EXPECT_EQ(TakeConsole(), "");

    CSprite* bitmap = GamePageSprite(1, 16, 16, 0, 0);
    bitmap->DrawPart(0, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFF, 1);
    bitmap->DrawPos(0, 0, 0, 10, 0, 10, 10, 0, 10, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn().size(), 12u);
}

// The general form culls per axis with the radius measured from the origin, although the
// part's corner is placed at (x, y).
TEST_F(SpriteDraw_, GeneralFormCullsPerAxis) {
    CSprite* s = GamePageSprite(1, 32, 32, 16, 16);
    const struct {
        float x, xscale, yscale;
        bool drawn;
    } cases[] = {{-23, 1, 1, true}, {-24, 1, 1, false}, {-46, 2, 1, true}, {-46, 1, 2, false}};
    for (const auto& c : cases) {
        s->DrawGeneral(0, 0, 0, 32, 32, c.x, 100, c.xscale, c.yscale, 0, 0xFFFFFF, 0xFFFFFF,
                       0xFFFFFF, 0xFFFFFF, 1);
        EXPECT_EQ(Drawn().size(), c.drawn ? 6u : 0u) << c.x << " " << c.xscale << "x" << c.yscale;
    }
}

TEST_F(SpriteDraw_, RunTimeFramesDrawThroughTheirOwnPageEntries) {
    CSprite* s = Sprite_Data(Sprite_AddEmpty());
    s->CreateFromBitmap(Filled(4, 4, 0xFF0000FFu).get(), false, false, false, true, 2, 2, true);
    ASSERT_TRUE(s->ownPageEntries);
    ASSERT_EQ(s->pageEntryCount, 1);
    EXPECT_EQ(s->pageEntries[0]->textureId, s->textures[0]);
    SpriteDraw(s, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    std::vector<V> v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, 8);
    EXPECT_EQ(TakeConsole(), "");
}

// The profiled node of `stage` under node `parent`, or -1.
int32_t StageNode(int32_t parent, uint32_t stage) {
    for (int32_t i = Profiler::Node(parent).firstChild; i >= 0; i = Profiler::Node(i).nextSibling)
        if (Profiler::Node(i).key == (kProfileStage << 28 | stage)) return i;
    return -1;
}

// While a frame is profiled every sprite draw is a section of its stage under the open
// section, one call each, and the dump lists it; while profiling is paused the draws open
// nothing and count nothing, and the named sections around them still pair.
TEST_F(SpriteDraw_, DrawsAreProfilerSectionsWhileProfiling) {
    CSprite* s = GamePageSprite(1, 16, 16, 0, 0);
    Graphics_Platform.profilerBegin = Profiler_BeginNamed;
    Graphics_Platform.profilerEnd = Profiler_EndNamed;
    TempDir dir;
    const std::string file = dir.File("profile.txt");
    Profiler::Init(file.c_str(), 0);
    const struct {
        bool paused;
        int32_t simple, ext;                       // draws of each form this frame
        uint64_t roomCalls, simpleCalls, extCalls; // the counts after the frame
    } frames[] = {{false, 3, 2, 1, 3, 2}, {true, 4, 1, 1, 3, 2}, {false, 1, 0, 2, 4, 2}};
    for (const auto& f : frames) {
        Profiler::SetPaused(f.paused);
        Profiler::FrameBegin();
        EXPECT_EQ(Profiler_Active, !f.paused);
        Profiler_BeginNamed("DrawTheRoom");
        for (int32_t i = 0; i < f.simple; ++i)
            SpriteDrawSimple(s, 0, 10.0f * i, 10);
        for (int32_t i = 0; i < f.ext; ++i)
            SpriteDraw(s, 0, 20, 10.0f * i, 2, 2, 0, 0xFFFFFF, 1);
        Profiler_EndNamed();
        Profiler::FrameEnd();
        const int32_t room = StageNode(0, kStageDrawTheRoom);
        ASSERT_GE(room, 0);
        EXPECT_EQ(Profiler::Node(room).calls, f.roomCalls);
        const int32_t simple = StageNode(room, kStageSpriteDrawSimple);
        const int32_t ext = StageNode(room, kStageSpriteDraw);
        ASSERT_GE(simple, 0);
        ASSERT_GE(ext, 0);
        EXPECT_EQ(Profiler::Node(simple).calls, f.simpleCalls);
        EXPECT_EQ(Profiler::Node(ext).calls, f.extCalls);
        EXPECT_EQ(StageNode(0, kStageSpriteDrawSimple), -1); // never outside the open section
    }
    {
        CaptureOutput out;
        Profiler::Dump();
    }
    const std::string dump = ReadFileText(file);
    EXPECT_NE(dump.find("\n[SpriteDrawSimple] "), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n[SpriteDraw] "), std::string::npos) << dump;
    Profiler::Free();
    Graphics_Platform.profilerBegin = nullptr;
    Graphics_Platform.profilerEnd = nullptr;
    Drawn();
}

} // namespace
