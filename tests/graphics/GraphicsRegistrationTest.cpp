// The graphics group's registration: family order, argument counts and the colour
// spellings sharing one routine.
#include "BuiltinCall.h"

#include "Function/Function_Graphics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the table of built-in functions that the graphics group fills in: which names exist, at
// which index, with how many arguments and bound to which routine. Each test starts from an
// emptied table holding just what InitGraphicsFunctions adds, and looks names up through
// FindBuiltin, which gives a negative index for a name that is not there. Most checks compare
// indices with one another rather than with fixed numbers, so it is the order of registration that
// is held, and a name added, dropped or moved inside a checked run makes them fail.
class GraphicsRegistrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Clears entries left by other tests in the same process, which would otherwise shift the
        // indices or show up as duplicates.
        Function_FreeAll();
        InitGraphicsFunctions();
    }
    void TearDown() override { Function_FreeAll(); }
};

TEST_F(GraphicsRegistrationTest, FamiliesInOrderWithTheirCounts) {
    // name, argument count: the sprite, background, corner-id and tile families read as one
    // run of consecutive indices after the text family and before the surfaces.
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
        {"draw_background_tiled_ext", 7}, {"shader_enable_corner_id", 1}, {"tile_get_x", 1}, {"tile_get_y", 1},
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
        {"tile_layer_find", 3},
    };
    BuiltinInfo first = FindBuiltin(run[0].name);
    // Stops the test here if the run's first name is missing, since each later expectation is
    // counted from its index.
    ASSERT_GE(first.index, 0);
    // Asks only that the text family comes earlier; that the two names are direct neighbours is
    // checked in FamiliesFollowEachOther.
    EXPECT_GT(first.index, FindBuiltin("draw_text_ext_transformed_colour").index);
    for (size_t i = 0; i < std::size(run); ++i) {
        BuiltinInfo info = FindBuiltin(run[i].name);
        // The position in the array is the offset from draw_self: draw_sprite must be at first + 1
        // and tile_get_x at first + 21. A function registered in the middle of the run therefore
        // fails every name after it, and has to be added to the array at the same place.
        EXPECT_EQ(info.index, first.index + static_cast<int>(i)) << run[i].name;
        EXPECT_EQ(info.argCount, run[i].argCount) << run[i].name;
    }
    // These two hold only the relative order of the display, window and drawing functions; other
    // names may lie between them.
    EXPECT_LT(FindBuiltin("display_get_width").index, FindBuiltin("window_set_visible").index);
    EXPECT_LT(FindBuiltin("window_set_visible").index, FindBuiltin("draw_set_color").index);
}

// Where each family starts and ends: every pair is (last name of one family, first name of
// the next), registered one after the other.
TEST_F(GraphicsRegistrationTest, FamiliesFollowEachOther) {
    // shader_enable_corner_id is a family of one name, so it stands in two pairs, as the end of
    // one seam and the start of the next.
    const char* const seams[][2] = {
        {"window_views_mouse_set", "screen_save"},
        {"draw_getpixel_ext", "draw_set_color"},
        {"draw_vertex_texture_colour", "sprite_get_uvs"},
        {"texture_set_priority", "draw_set_font"},
        {"draw_text_ext_transformed_colour", "draw_self"},
        {"draw_background_tiled_ext", "shader_enable_corner_id"},
        {"shader_enable_corner_id", "tile_get_x"},
        {"tile_layer_find", "surface_create"},
        {"surface_copy_part", "skeleton_animation_set"},
        {"skeleton_slot_data", "draw_enable_swf_aa"},
    };
    for (const auto& seam : seams) {
        BuiltinInfo a = FindBuiltin(seam[0]), b = FindBuiltin(seam[1]);
        // Without a valid left index, adding 1 to it would say nothing about where the right name
        // belongs.
        ASSERT_GE(a.index, 0) << seam[0];
        EXPECT_EQ(b.index, a.index + 1) << seam[0] << " then " << seam[1];
    }
    // Argument counts of names that the array above does not use.
    EXPECT_EQ(FindBuiltin("screen_save_part").argCount, 5);
    EXPECT_EQ(FindBuiltin("background_get_uvs").argCount, 1);
    EXPECT_EQ(FindBuiltin("font_get_uvs").argCount, 1);
}

TEST_F(GraphicsRegistrationTest, SkeletonsSitBetweenSurfacesAndVectorAntialiasing) {
    // The skeleton family in its order with its argument counts, one index after another
    // from the one after surface_copy_part; the vector-sprite antialiasing names follow.
    const struct {
        // The first entry, surface_copy_part, is the anchor: skeleton_animation_set must be at
        // first + 1, skeleton_slot_data at first + 23 and draw_enable_swf_aa at first + 24.
        const char* name;
        int argCount;
    } run[] = {
        {"surface_copy_part", 8},
        {"skeleton_animation_set", 1}, {"skeleton_animation_set_ext", 2},
        {"skeleton_animation_get", 0}, {"skeleton_animation_get_ext", 1},
        {"skeleton_animation_get_duration", 1}, {"skeleton_animation_clear", 1},
        {"skeleton_animation_mix", 3}, {"skeleton_skin_set", 1}, {"skeleton_skin_get", 0},
        {"skeleton_attachment_set", 2}, {"skeleton_attachment_get", 1},
        {"skeleton_attachment_create", 8}, {"skeleton_collision_draw_set", 1},
        {"skeleton_bone_data_get", 2}, {"skeleton_bone_data_set", 2},
        {"skeleton_bone_state_get", 2}, {"skeleton_bone_state_set", 2},
        {"draw_skeleton", 11}, {"draw_skeleton_time", 11}, {"draw_skeleton_collision", 9},
        {"skeleton_animation_list", 2}, {"skeleton_skin_list", 2}, {"skeleton_slot_data", 2},
        {"draw_enable_swf_aa", 1}, {"draw_set_swf_aa_level", 1}, {"draw_get_swf_aa_level", 0},
    };
    const BuiltinInfo first = FindBuiltin(run[0].name);
    ASSERT_GE(first.index, 0);
    for (size_t i = 0; i < std::size(run); ++i) {
        const BuiltinInfo info = FindBuiltin(run[i].name);
        EXPECT_EQ(info.index, first.index + static_cast<int>(i)) << run[i].name;
        EXPECT_EQ(info.argCount, run[i].argCount) << run[i].name;
    }
    // The two names take 0 and 1 arguments yet share one routine, so a change to that routine
    // affects both.
    EXPECT_EQ(FindBuiltin("skeleton_animation_get").routine,
              FindBuiltin("skeleton_animation_get_ext").routine);
}

TEST_F(GraphicsRegistrationTest, NoNameIsRegisteredTwice) {
    std::set<std::string> names;
    for (int i = 0; i < Function_Count(); ++i) {
        // Reset on each pass, so an index for which no name is filled in is seen as null instead
        // of keeping the previous name.
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int argCount = 0;
        bool flag = false;
        Function_GetInfo(i, &name, &routine, &argCount, &flag);
        // Has to come before the insert, which builds a std::string from the pointer and must not
        // be given null.
        ASSERT_NE(name, nullptr);
        // The second part of insert's result is false when the set already holds the name, and the
        // message then shows which one is repeated.
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    // Keeps the test from passing on an empty or nearly empty table, where the loop would find no
    // duplicates.
    EXPECT_GT(names.size(), 200u);
}

TEST_F(GraphicsRegistrationTest, ColourSpellingsShareARoutine) {
    EXPECT_EQ(FindBuiltin("draw_set_color").routine, FindBuiltin("draw_set_colour").routine);
    EXPECT_GE(FindBuiltin("display_get_colordepth").index, 0);
    // Not every name has both spellings: this one is registered only as colordepth, and the colour
    // form must stay unknown.
    EXPECT_LT(FindBuiltin("display_get_colourdepth").index, 0);
    EXPECT_EQ(FindBuiltin("draw_roundrect_ext").argCount, 7);
    // The colour form takes two arguments more than draw_roundrect_ext.
    EXPECT_EQ(FindBuiltin("draw_roundrect_colour_ext").argCount, 9);
    EXPECT_EQ(FindBuiltin("display_reset").argCount, 2);
}

} // namespace
