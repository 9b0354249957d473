// The registration of the built-in variables: every name at its id, and which are writable.
#include "BuiltinVariableFixture.h"

#include <cstring>
#include <vector>

namespace {

// Every variable in registration order; "*" marks a writable one (registered with a setter).
const char* const kExpectedTable[] = {
    // Instance group.
    "x*",
    "y*",
    "xprevious*",
    "yprevious*",
    "xstart*",
    "ystart*",
    "hspeed*",
    "vspeed*",
    "direction*",
    "speed*",
    "friction*",
    "gravity*",
    "gravity_direction*",
    "object_index",
    "id",
    "alarm*",
    "solid*",
    "visible*",
    "persistent*",
    "depth*",
    "bbox_left",
    "bbox_right",
    "bbox_top",
    "bbox_bottom",
    "sprite_index*",
    "image_index*",
    "image_single*",
    "image_number",
    "sprite_width",
    "sprite_height",
    "sprite_xoffset",
    "sprite_yoffset",
    "image_xscale*",
    "image_yscale*",
    "image_angle*",
    "image_alpha*",
    "image_blend*",
    "image_speed*",
    "mask_index*",
    "path_index",
    "path_position*",
    "path_positionprevious*",
    "path_speed*",
    "path_scale*",
    "path_orientation*",
    "path_endaction*",
    "timeline_index*",
    "timeline_position*",
    "timeline_speed*",
    "timeline_running*",
    "timeline_loop*",
    "async_load",
    "phy_rotation*",
    "phy_position_x*",
    "phy_position_y*",
    "phy_angular_velocity*",
    "phy_linear_velocity_x*",
    "phy_linear_velocity_y*",
    "phy_speed_x*",
    "phy_speed_y*",
    "phy_angular_damping*",
    "phy_linear_damping*",
    "phy_bullet*",
    "phy_fixed_rotation*",
    "phy_active*",
    "phy_mass",
    "phy_inertia",
    "phy_com_x",
    "phy_com_y",
    "phy_speed",
    "phy_dynamic",
    "phy_kinematic",
    "phy_sleeping",
    "phy_position_xprevious",
    "phy_position_yprevious",
    "phy_collision_points",
    "phy_collision_x",
    "phy_collision_y",
    "phy_col_normal_x",
    "phy_col_normal_y",
    "display_aa",
    "delta_time",
    "webgl_enabled",
    // Global group.
    "argument_relative",
    "argument*",
    "argument0*",
    "argument1*",
    "argument2*",
    "argument3*",
    "argument4*",
    "argument5*",
    "argument6*",
    "argument7*",
    "argument8*",
    "argument9*",
    "argument10*",
    "argument11*",
    "argument12*",
    "argument13*",
    "argument14*",
    "argument15*",
    "argument_count",
    "debug_mode",
    "pointer_invalid",
    "pointer_null",
    "undefined",
    "null",
    "room*",
    "room_first",
    "room_last",
    "transition_kind*",
    "transition_steps*",
    "score*",
    "lives*",
    "health*",
    "game_id",
    "game_guid",
    "game_display_name",
    "game_project_name",
    "game_save_id",
    "working_directory",
    "temp_directory",
    "program_directory",
    "instance_count",
    "instance_id",
    "room_width*",
    "room_height*",
    "room_caption*",
    "room_speed*",
    "room_persistent*",
    "background_color*",
    "background_showcolor*",
    "background_colour*",
    "background_showcolour*",
    "background_visible*",
    "background_foreground*",
    "background_index*",
    "background_x*",
    "background_y*",
    "background_width",
    "background_height",
    "background_htiled*",
    "background_vtiled*",
    "background_xscale*",
    "background_yscale*",
    "background_hspeed*",
    "background_vspeed*",
    "background_blend*",
    "background_alpha*",
    "view_enabled*",
    "view_current",
    "view_visible*",
    "view_xview*",
    "view_yview*",
    "view_wview*",
    "view_hview*",
    "view_xport*",
    "view_yport*",
    "view_wport*",
    "view_hport*",
    "view_angle*",
    "view_hborder*",
    "view_vborder*",
    "view_hspeed*",
    "view_vspeed*",
    "view_object*",
    "view_surface_id*",
    "mouse_x",
    "mouse_y",
    "mouse_button*",
    "mouse_lastbutton*",
    "keyboard_key*",
    "keyboard_lastkey*",
    "keyboard_lastchar*",
    "keyboard_string*",
    "cursor_sprite*",
    "show_score*",
    "show_lives*",
    "show_health*",
    "caption_score*",
    "caption_lives*",
    "caption_health*",
    "fps",
    "fps_real",
    "current_time",
    "current_year",
    "current_month",
    "current_day",
    "current_weekday",
    "current_hour",
    "current_minute",
    "current_second",
    "event_type",
    "event_number",
    "event_object",
    "event_action",
    "secure_mode",
    "error_occurred*",
    "error_last*",
    "application_surface",
};

// An id is a position in the table, so inserting, removing or moving a name shifts the ids after
// it and fails here. The expected list covers ids 0 to 199 and the system variables take 200 to
// 205. A new variable therefore needs its line in the list at the same position, and the literal
// counts in this test and in the one that rebuilds the table need to change with it.
TEST_F(BuiltinVariableTest, EveryVariableAtItsIdWithItsCanSetFlag) {
    // Both sizes are asserted, not just expected, because the loops below index the two tables
    // with fixed bounds and would read past the end of a shorter one.
    ASSERT_EQ(std::size(kExpectedTable), 200u);
    // The read-only system variables follow the 200 of the instance and global groups.
    ASSERT_EQ(BuiltinVariable_Count, 206);
    // The two group counts leave out the six system variables, so they add up to 200 and not to
    // 206.
    EXPECT_EQ(kBuiltinInstanceVariableCount + kBuiltinGlobalVariableCount, 200);
    const char* const systemTail[] = {"os_type",    "os_device",     "os_version",
                                      "os_browser", "browser_width", "browser_height"};
    // The tail starts right after the global group: i = 4 checks id 204, browser_width. These
    // names carry no star in the list above, so their lack of a setter is checked here.
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_STREQ(BuiltinVariable_Name(200 + i), systemTail[i]);
        EXPECT_EQ(BuiltinVariableTable[200 + i].setter, nullptr) << systemTail[i];
        EXPECT_EQ(BuiltinVariableTable[200 + i].canSet, 0) << systemTail[i];
    }
    // The two groups meet without a gap. The instance group has 83 names, so its last one sits at
    // id 82 and the first global one at id 83.
    EXPECT_STREQ(BuiltinVariable_Name(kBuiltinInstanceVariableCount - 1), "webgl_enabled");
    EXPECT_STREQ(BuiltinVariable_Name(kBuiltinInstanceVariableCount), "argument_relative");
    for (int32_t id = 0; id < 200; ++id) {
        // The entry is copied into a string so that its star can be cut off: "x*" becomes the name
        // "x" with writable true, while "id" stays as it is with writable false. back() needs at
        // least one character, so no entry of the list may be empty.
        std::string expected = kExpectedTable[id];
        bool writable = expected.back() == '*';
        if (writable) expected.pop_back();
        const BuiltinVariableEntry& entry = BuiltinVariableTable[id];
        EXPECT_EQ(std::string(entry.name), expected) << "id " << id;
        // Read-only variables need a getter too, so this holds for all 200 ids, whatever the star
        // says.
        EXPECT_NE(entry.getter, nullptr) << expected;
        // The flag and the setter are separate fields, and each is compared with the star. An
        // entry that has one without the other fails one of the two checks.
        EXPECT_EQ(entry.canSet != 0, writable) << expected;
        EXPECT_EQ(entry.setter != nullptr, writable) << expected;
    }
}

// The two spellings are separate entries with ids of their own. Comparing the function pointers
// shows that they cannot drift apart in behaviour, which comparing values read through them would
// show only for the values tried.
TEST_F(BuiltinVariableTest, BothSpellingsOfTheColourShareTheirRoutines) {
    const BuiltinVariableEntry* t = BuiltinVariableTable;
    EXPECT_EQ(t[Id("background_color")].getter, t[Id("background_colour")].getter);
    EXPECT_EQ(t[Id("background_color")].setter, t[Id("background_colour")].setter);
    EXPECT_EQ(t[Id("background_showcolor")].getter, t[Id("background_showcolour")].getter);
    EXPECT_EQ(t[Id("background_showcolor")].setter, t[Id("background_showcolour")].setter);
}

TEST_F(BuiltinVariableTest, InitAfterTheTableIsFreedGivesTheSameIds) {
    BuiltinVariables_FreeAll();
    BuiltinVariables_Init();
    // The count has to start again from zero: if it carried on from before the free, the second
    // registration would bring it to 412.
    EXPECT_EQ(BuiltinVariable_Count, 206);
    EXPECT_EQ(BuiltinVariable_Find("x"), 0);
    // The first and the last name of the 200 are looked up. Ids start at 0, so the last is 199,
    // just before the system variables.
    EXPECT_EQ(BuiltinVariable_Find("application_surface"), 199);
}

// The refused names come from both groups: id and bbox_left belong to the instance group,
// instance_count and fps to the global one.
TEST_F(BuiltinVariableTest, ReadOnlyWritesAreRefusedAndChangeNothing) {
    CInstance* self = Make(AddObject(), 10, 20);
    // The id is assigned when the instance is made, so it is remembered here and not written as a
    // literal.
    int32_t idBefore = self->id;
    EXPECT_FALSE(Set(self, "id", 5));
    EXPECT_EQ(self->id, idBefore);
    EXPECT_FALSE(Set(self, "bbox_left", 5));
    EXPECT_FALSE(Set(self, "instance_count", 5));
    EXPECT_FALSE(Set(self, "fps", 5));
    // A writable variable goes through the same helper as a counter-check; if Set returned false
    // for everything, the refusals above would prove nothing. The instance starts at x = 10, so
    // reading 5 shows that the write arrived.
    EXPECT_TRUE(Set(self, "x", 5));
    EXPECT_EQ(self->x, 5.0f);
}

} // namespace
