// Drawing a motion-planning grid: one filled rectangle per cell, column by column, through
// the primitive layer, read back from the recording device.
#include "BuiltinCall.h"
#include "DrawFixture.h"

#include "Function/Function_Motion.h"
#include "Motion/Motion_Grid.h"

namespace {

using gfx::Primitive;

class MotionGridDrawTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        Function_FreeAll();
        InitMotionFunctions();
    }
    void TearDown() override {
        MotionGrid_FreeAll();
        Function_FreeAll();
        DrawTest::TearDown();
    }
};

TEST_F(MotionGridDrawTest, DrawFillsEachCellColumnByColumn) {
    const auto id = static_cast<int32_t>(CallReal("mp_grid_create", {10, 20, 2, 3, 16, 8}));
    MotionGrid_AddCell(id, 1, 2);
    Mark();
    CallVoid("mp_grid_draw", {static_cast<double>(id)});
    std::vector<gfx::RecordedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 6u) << "one rectangle per cell";
    const uint32_t red = 0xFFFF0000u, green = 0xFF008000u; // from 0x0000FF and 0x008000
    // Column 0, rows 0 to 2, then column 1: the first is the top-left cell, free.
    std::vector<PrimitiveVertex> first = Vertices<PrimitiveVertex>(draws[0]);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].x, 10.0f);
    EXPECT_EQ(first[0].y, 20.0f);
    EXPECT_EQ(first[0].colour, green);
    EXPECT_EQ(Vertices<PrimitiveVertex>(draws[1])[0].y, 28.0f) << "the next row comes next";
    // The last rectangle drawn is the last column's last row, blocked; the rectangle's far
    // edge takes the primitive layer's offsets.
    EXPECT_EQ(static_cast<int>(draws[5].type), static_cast<int>(Primitive::TriangleFan));
    ExpectVertices(Vertices<PrimitiveVertex>(draws[5]), {{26, 36, red},
                                                         {43.01f, 36, red},
                                                         {43.01f, 45.01f, red},
                                                         {26, 45.01f, red},
                                                         {26, 36, red}});
    MotionGrid_ClearCell(id, 1, 2);
    MotionGrid_Draw(id);
    draws = Drawn();
    ASSERT_EQ(draws.size(), 6u);
    EXPECT_EQ(Vertices<PrimitiveVertex>(draws[5])[0].colour, green);
    MotionGrid_Draw(77);
    EXPECT_TRUE(Drawn().empty()) << "no grid has that id";
}

} // namespace
