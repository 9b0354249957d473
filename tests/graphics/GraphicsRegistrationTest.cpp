// The graphics group's registration: family order, argument counts and the colour
// spellings sharing one routine.
#include "BuiltinCall.h"

#include "Function/Function_Graphics.h"

#include <gtest/gtest.h>

namespace {

class GraphicsRegistrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Function_FreeAll();
        InitGraphicsFunctions();
    }
    void TearDown() override { Function_FreeAll(); }
};

TEST_F(GraphicsRegistrationTest, FamiliesInOrderWithTheirCounts) {
    // name, argument count: the sprite, background and tile families read as one run of
    // consecutive indices after the primitives and before the antialiasing switches.
    const struct {
        const char* name;
        int argCount;
    } run[] = {
        {"draw_self", 0}, {"draw_sprite", 4}, {"draw_sprite_ext", 9}, {"draw_sprite_pos", 11},
        {"draw_sprite_stretched", 6}, {"draw_sprite_stretched_ext", 8}, {"draw_sprite_part", 8},
        {"draw_sprite_part_ext", 12}, {"draw_sprite_general", 16}, {"draw_sprite_tiled", 4},
        {"draw_sprite_tiled_ext", 8}, {"draw_background", 3}, {"draw_background_ext", 8},
        {"draw_background_stretched", 5}, {"draw_background_stretched_ext", 7},
        {"draw_background_part", 7}, {"draw_background_part_ext", 11},
        {"draw_background_general", 15}, {"draw_background_tiled", 3},
        {"draw_background_tiled_ext", 7}, {"tile_get_x", 1}, {"tile_get_y", 1},
        {"tile_get_left", 1}, {"tile_get_top", 1}, {"tile_get_width", 1}, {"tile_get_height", 1},
        {"tile_get_depth", 1}, {"tile_get_visible", 1}, {"tile_get_xscale", 1},
        {"tile_get_yscale", 1}, {"tile_get_blend", 1}, {"tile_get_alpha", 1},
        {"tile_get_background", 1}, {"tile_set_position", 3}, {"tile_set_visible", 2},
        {"tile_set_background", 2}, {"tile_set_region", 5}, {"tile_set_depth", 2},
        {"tile_set_scale", 3}, {"tile_set_blend", 2}, {"tile_set_alpha", 2},
        {"tile_get_count", 0}, {"tile_get_id", 1}, {"tile_get_ids", 0},
        {"tile_get_ids_at_depth", 1}, {"tile_add", 8}, {"tile_exists", 1}, {"tile_delete", 1},
        {"tile_layer_hide", 1}, {"tile_layer_show", 1}, {"tile_layer_delete", 1},
        {"tile_layer_shift", 3}, {"tile_layer_delete_at", 3}, {"tile_layer_depth", 2},
        {"tile_layer_find", 3}, {"draw_enable_swf_aa", -1},
    };
    BuiltinInfo first = FindBuiltin(run[0].name);
    ASSERT_GE(first.index, 0);
    EXPECT_GT(first.index, FindBuiltin("draw_vertex_texture_colour").index);
    for (size_t i = 0; i < std::size(run); ++i) {
        BuiltinInfo info = FindBuiltin(run[i].name);
        EXPECT_EQ(info.index, first.index + static_cast<int>(i)) << run[i].name;
        if (run[i].argCount >= 0) EXPECT_EQ(info.argCount, run[i].argCount) << run[i].name;
    }
    EXPECT_LT(FindBuiltin("display_get_width").index, FindBuiltin("window_set_visible").index);
    EXPECT_LT(FindBuiltin("window_set_visible").index, FindBuiltin("draw_set_color").index);
}

TEST_F(GraphicsRegistrationTest, ColourSpellingsShareARoutine) {
    EXPECT_EQ(FindBuiltin("draw_set_color").routine, FindBuiltin("draw_set_colour").routine);
    EXPECT_GE(FindBuiltin("display_get_colordepth").index, 0);
    EXPECT_LT(FindBuiltin("display_get_colourdepth").index, 0);
    EXPECT_EQ(FindBuiltin("draw_roundrect_ext").argCount, 7);
    EXPECT_EQ(FindBuiltin("draw_roundrect_colour_ext").argCount, 9);
    EXPECT_EQ(FindBuiltin("display_reset").argCount, 2);
}

} // namespace
