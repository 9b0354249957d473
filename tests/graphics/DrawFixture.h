// The recording device inside a frame with the texture table and the draw state reset:
// what a drawing routine hands to the batcher is read back from the draw calls the
// recording device keeps.
#pragma once

#include "RenderFixture.h"

#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_TextureTable.h"

#include <cstring>
#include <vector>

struct DrawV16 {
    float x, y, z;
    uint32_t colour;
};

class DrawTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        Graphics_TextureInit();
        StartUp();
        Start_Frame();
        ResetDrawState();
        Mark();
    }
    void TearDown() override {
        GraphicsFlush();
        ResetDrawState();
        TextureTable_Shutdown();
        RenderTest::TearDown();
    }
    static void ResetDrawState() {
        DrawColour = 0xFF000000u;
        DrawAlpha = 255;
        Draw_InitPrimitives();
        PrimitiveKind = 0;
        PrimitiveCount = 0;
        PrimitiveTexture = -1;
        PrimitivePage = nullptr;
    }

    // Draw calls from here on.
    void Mark() {
        GraphicsFlush();
        mark = Graphics_GetDevice()->Draws()->size();
    }
    // The draw calls since the mark (the open batch is drawn first); the mark moves on.
    std::vector<gfx::RecordedDraw> Drawn() {
        GraphicsFlush();
        const std::vector<gfx::RecordedDraw>& all = *Graphics_GetDevice()->Draws();
        std::vector<gfx::RecordedDraw> out(all.begin() + static_cast<long>(mark), all.end());
        mark = all.size();
        return out;
    }
    // The one draw call since the mark, of `type` and `stride`.
    gfx::RecordedDraw Only(gfx::Primitive type, uint32_t stride) {
        std::vector<gfx::RecordedDraw> draws = Drawn();
        EXPECT_EQ(draws.size(), 1u);
        if (draws.empty()) return {};
        EXPECT_EQ(static_cast<int>(draws[0].type), static_cast<int>(type));
        EXPECT_EQ(draws[0].stride, stride);
        return draws[0];
    }
    template <class V> static std::vector<V> Vertices(const gfx::RecordedDraw& draw) {
        std::vector<V> out(draw.vertices.size() / sizeof(V));
        std::memcpy(out.data(), draw.vertices.data(), out.size() * sizeof(V));
        return out;
    }
    std::vector<PrimitiveVertex> Only24(gfx::Primitive type) {
        return Vertices<PrimitiveVertex>(Only(type, 24));
    }
    std::vector<DrawV16> Only16(gfx::Primitive type) { return Vertices<DrawV16>(Only(type, 16)); }

    size_t mark = 0;
};

// Position and colour of a vertex, for comparisons.
struct XYC {
    float x, y;
    uint32_t colour;
};

template <class V>
void ExpectVertices(const std::vector<V>& actual, const std::vector<XYC>& expected,
                    float tolerance = 1e-4f) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "vertex " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "vertex " << i;
        EXPECT_EQ(actual[i].colour, expected[i].colour) << "vertex " << i;
    }
}
