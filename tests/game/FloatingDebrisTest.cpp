// The cells' floating debris and the garden grave: the debris frame drawn once, wrapped to its
// sprite's frames, its slow rise, and the grave's look from the progress flag as it stood
// when the room started.
#include "EffectGame.h"

#include "Graphics_API/Graphics_Device.h"
#include "host/gfx/gfx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace vtl;

namespace {

const Var type("type"), frame("frame");

using FloatingDebris = EffectGame;

// Each debris prop draws a whole number 0 to 7 once and keeps it as its frame (no animation),
// rising 0.005 a step: 180 pixels in 36 000 steps.
TEST_F(FloatingDebris, DebrisKeepsItsFrameAndRisesSlowly) {
    Place(oCellsProp1, 100, 400);
    Place(oCellsProp2, 200, 400);
    Place(oCellsProp3, 300, 400);
    MakeIn(Stage::Create, [this](CInstance*, CInstance*) { h.QueueRandom({7, 0, 5}); });
    ASSERT_TRUE(Start());
    const double types[] = {7, 0, 5};
    const int32_t objects[] = {oCellsProp1, oCellsProp2, oCellsProp3};
    for (size_t n = 0; n < 3; ++n)
        EXPECT_EQ(type(Of(objects[n]).at(0)).Real(), types[n]);
    for (int32_t n = 0; n < 3; ++n) {
        h.Step();
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(image_index(Of(objects[k]).at(0)).Real(), types[k]) << "not animating";
    }
    // The rest of ten minutes, each step's rise stored in single precision.
    h.Step(36000 - 3);
    const double risen = Stored(400, -0.005, 36000).back();
    for (int32_t object : objects) {
        EXPECT_EQ(y(Of(object).at(0)).Real(), risen);
        EXPECT_NEAR(y(Of(object).at(0)).Real(), 400 - 180, 0.2);
    }
}

// The texture rectangle (left, top, right, bottom) of the sprite drawn centred in each
// 160-pixel column of the room at y 200 in the last frame.
std::array<std::array<float, 4>, 4> DrawnRectangles() {
    std::array<std::array<float, 4>, 4> found{};
    for (auto& r : found)
        r = {2, 2, -1, -1};
    for (const gfx::RecordedDraw& draw : *Graphics_GetDevice()->Draws()) {
        if (draw.stride != 24) continue;
        for (size_t at = 0; at + 24 <= draw.vertices.size(); at += 24) {
            float vertex[6];
            std::memcpy(vertex, draw.vertices.data() + at, sizeof vertex);
            const float u = vertex[4], v = vertex[5];
            const size_t column = static_cast<size_t>(vertex[0] / 160);
            if (column >= found.size()) continue;
            // Only the corners of a 96-pixel sprite centred in the column at y 200 (the
            // frame's blit to the screen has its own).
            const float centre = static_cast<float>(column) * 160 + 80;
            if (std::abs(vertex[0] - centre) > 48 || std::abs(vertex[1] - 200) > 48) continue;
            std::array<float, 4>& r = found[column];
            r = {std::min(r[0], u), std::min(r[1], v), std::max(r[2], u), std::max(r[3], v)};
        }
    }
    return found;
}

// The frame shown is `type` wrapped to the sprite's frames: 7 shows frame 3 of the four
// frames and frame 1 of the three.
TEST_F(FloatingDebris, ALargeTypeShowsItsFrameWrappedToTheSprite) {
    Place(oCellsProp1, 80, 200);
    Place(oCellsProp1, 240, 200);
    Place(oCellsProp2, 400, 200);
    Place(oCellsProp2, 560, 200);
    MakeIn(Stage::Create, [this](CInstance*, CInstance*) { h.QueueRandom({7, 3, 7, 1}); });
    ASSERT_TRUE(Start());
    EXPECT_EQ(sprite_get_number(sFloatingProps).Real(), 4);
    EXPECT_EQ(sprite_get_number(sFloatingProps2).Real(), 3);
    h.Step(2);
    const auto drawn = DrawnRectangles();
    for (const auto& r : drawn)
        ASSERT_LT(r[0], r[2]) << "each prop drew";
    EXPECT_EQ(drawn[0], drawn[1]) << "type 7 as frame 3";
    EXPECT_EQ(drawn[2], drawn[3]) << "type 7 as frame 1";
    EXPECT_NE(drawn[0], drawn[2]);
}

class GraveLooks : public FloatingDebris, public ::testing::WithParamInterface<double> {};

// The grave shows frame 1 only when flag 149 is 1 as the room starts; a later change shows only
// when the room starts again.
TEST_P(GraveLooks, TheGraveShowsTheFlagAsTheRoomStartedWithIt) {
    const double flag = GetParam();
    Place(oVazivuGrave, 100, 100);
    MakeIn(Stage::Create, [flag](CInstance*, CInstance*) {
        for (int32_t n = 0; n < 256; ++n)
            event[n] = 0;
        event[149] = flag;
    });
    ASSERT_TRUE(Start());
    CInstance* grave = Of(oVazivuGrave).at(0);
    const double shown = flag == 1 ? 1 : 0;
    EXPECT_EQ(frame(grave).Real(), shown);
    EXPECT_EQ(image_index(grave).Real(), shown);
    event[149] = 1 - shown;
    h.Step(3);
    EXPECT_EQ(image_index(grave).Real(), shown);
}

INSTANTIATE_TEST_SUITE_P(Flags, GraveLooks, ::testing::Values(0.0, 1.0, 2.0));

} // namespace
