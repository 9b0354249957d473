/*
 * Keeps the table of named constants that scripts and project settings refer to, and resolves
 * names to values or resource indices. Constant_InitAll fills the table from the built-in list,
 * and Code_Constant_Prepare then adds the project's own constants through Constant_Define, which
 * decides whether a value text is a number, another constant or plain text. Additions go through
 * Constant_Add, which appends without looking for duplicates, and lookups scan from the newest
 * entry back, so a later definition hides an earlier one. Pointers handed out point into the table
 * and last only until it next changes.
 */
#include "Code/Code_Constant.h"

#include "Font/Font_Main.h"

#include "Background/Background_Main.h"
#include "Base/Common.h"
#include "Code/Code_ErrorContext.h"
#include "Graphics/Graphics_Shader.h"
#include "Javascript/JS_Number.h"
#include "Linux/Linux_CommandLine.h"
#include "Object/Object_Class.h"
#include "Path/Path_Main.h"
#include "Platform/MemoryManager.h"
#include "Code/Code_Value.h"
#include "Option/Option_Main.h"
#include "Room/Room_Table.h"
#include "Run/Run_Command.h"
#include "Script/Script_Main.h"
#include "Sound/Audio_Resource.h"
#include "Sound/Sound_Main.h"
#include "Sprite/Sprite_Main.h"
#include "Timeline/Timeline_Main.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Passed to the allocator where other code passes a source file name, with 0 as the line.
const char* const kConstantTag = "Code_Constant";

// Two parallel arrays: g_names[i] belongs to g_values[i], and both hold g_constantCount live
// entries. The table owns the name copies and a reference to any string or array among the values,
// so each removal has to free the name and release the value together.
char** g_names = nullptr;
RValue* g_values = nullptr;
int32_t g_constantCount = 0;

// The built-in constants, in their fixed order: {name, value, added only while external
// functions are enabled}. All are reals.
struct BuiltinConstant {
    // A literal, which Constant_Add duplicates, so names in the table can be freed alike whether
    // they came from here or from the project.
    const char* name;
    double value;
    // Rows with this mark are skipped by Constant_InitAll or taken out later by
    // Constant_RemoveExternalOnly, which finds them again by their name.
    bool externalOnly;
};

// Colours keep red in the lowest byte, then green, then blue: c_orange is 64 * 65536 + 160 * 256 +
// 255 = 4235519, that is red 255, green 160, blue 64. The value of pi is the nearest
// single-precision number, so it differs from the double-precision one from the eighth decimal on.
const BuiltinConstant kBuiltinConstants[] = {
    // Instances and keywords
    {"self", -1, false},
    {"other", -2, false},
    {"all", -3, false},
    {"noone", -4, false},
    {"global", -5, false},
    {"local", -7, false},
    {"true", 1, false},
    {"false", 0, false},
    {"pi", 3.1415927410125732, false},
    // Primitive types
    {"pr_pointlist", 1, false},
    {"pr_linelist", 2, false},
    {"pr_linestrip", 3, false},
    {"pr_trianglelist", 4, false},
    {"pr_trianglestrip", 5, false},
    {"pr_trianglefan", 6, false},
    // Colours
    {"c_aqua", 16776960, false},
    {"c_black", 0, false},
    {"c_blue", 16711680, false},
    {"c_dkgray", 4210752, false},
    {"c_fuchsia", 16711935, false},
    {"c_gray", 8421504, false},
    {"c_green", 32768, false},
    {"c_lime", 65280, false},
    {"c_ltgray", 12632256, false},
    {"c_maroon", 128, false},
    {"c_navy", 8388608, false},
    {"c_olive", 32896, false},
    {"c_purple", 8388736, false},
    {"c_red", 255, false},
    {"c_silver", 12632256, false},
    {"c_teal", 8421376, false},
    {"c_white", 16777215, false},
    {"c_yellow", 65535, false},
    {"c_orange", 4235519, false},
    // Blend modes and factors
    {"bm_normal", 0, false},
    {"bm_add", 1, false},
    {"bm_max", 2, false},
    {"bm_subtract", 3, false},
    {"bm_zero", 1, false},
    {"bm_one", 2, false},
    {"bm_src_color", 3, false},
    {"bm_src_colour", 3, false},
    {"bm_inv_src_color", 4, false},
    {"bm_inv_src_colour", 4, false},
    {"bm_src_alpha", 5, false},
    {"bm_inv_src_alpha", 6, false},
    {"bm_dest_alpha", 7, false},
    {"bm_inv_dest_alpha", 8, false},
    {"bm_dest_color", 9, false},
    {"bm_dest_colour", 9, false},
    {"bm_inv_dest_colour", 10, false},
    {"bm_src_alpha_sat", 11, false},
    // Sound effects
    {"se_none", 0, false},
    {"se_chorus", 1, false},
    {"se_echo", 2, false},
    {"se_flanger", 4, false},
    {"se_gargle", 8, false},
    {"se_reverb", 16, false},
    {"se_compressor", 32, false},
    {"se_equalizer", 64, false},
    // Text alignment
    {"fa_left", 0, false},
    {"fa_center", 1, false},
    {"fa_right", 2, false},
    {"fa_top", 0, false},
    {"fa_middle", 1, false},
    {"fa_bottom", 2, false},
    // Mouse buttons
    {"mb_any", -1, false},
    {"mb_none", 0, false},
    {"mb_left", 1, false},
    {"mb_right", 2, false},
    {"mb_middle", 3, false},
    // Keys
    {"vk_nokey", 0, false},
    {"vk_anykey", 1, false},
    {"vk_enter", 13, false},
    {"vk_return", 13, false},
    {"vk_shift", 16, false},
    {"vk_control", 17, false},
    {"vk_alt", 18, false},
    {"vk_escape", 27, false},
    {"vk_space", 32, false},
    {"vk_backspace", 8, false},
    {"vk_tab", 9, false},
    {"vk_pause", 19, false},
    {"vk_printscreen", 44, false},
    {"vk_left", 37, false},
    {"vk_right", 39, false},
    {"vk_up", 38, false},
    {"vk_down", 40, false},
    {"vk_home", 36, false},
    {"vk_end", 35, false},
    {"vk_delete", 46, false},
    {"vk_insert", 45, false},
    {"vk_pageup", 33, false},
    {"vk_pagedown", 34, false},
    {"vk_f1", 112, false},
    {"vk_f2", 113, false},
    {"vk_f3", 114, false},
    {"vk_f4", 115, false},
    {"vk_f5", 116, false},
    {"vk_f6", 117, false},
    {"vk_f7", 118, false},
    {"vk_f8", 119, false},
    {"vk_f9", 120, false},
    {"vk_f10", 121, false},
    {"vk_f11", 122, false},
    {"vk_f12", 123, false},
    {"vk_numpad0", 96, false},
    {"vk_numpad1", 97, false},
    {"vk_numpad2", 98, false},
    {"vk_numpad3", 99, false},
    {"vk_numpad4", 100, false},
    {"vk_numpad5", 101, false},
    {"vk_numpad6", 102, false},
    {"vk_numpad7", 103, false},
    {"vk_numpad8", 104, false},
    {"vk_numpad9", 105, false},
    {"vk_divide", 111, false},
    {"vk_multiply", 106, false},
    {"vk_subtract", 109, false},
    {"vk_add", 107, false},
    {"vk_decimal", 110, false},
    {"vk_lshift", 160, false},
    {"vk_lcontrol", 162, false},
    {"vk_lalt", 164, false},
    {"vk_rshift", 161, false},
    {"vk_rcontrol", 163, false},
    {"vk_ralt", 165, false},
    // Gamepad controls
    {"gp_face1", 32769, false},
    {"gp_face2", 32770, false},
    {"gp_face3", 32771, false},
    {"gp_face4", 32772, false},
    {"gp_shoulderl", 32773, false},
    {"gp_shoulderr", 32774, false},
    {"gp_shoulderlb", 32775, false},
    {"gp_shoulderrb", 32776, false},
    {"gp_select", 32777, false},
    {"gp_start", 32778, false},
    {"gp_stickl", 32779, false},
    {"gp_stickr", 32780, false},
    {"gp_padu", 32781, false},
    {"gp_padd", 32782, false},
    {"gp_padl", 32783, false},
    {"gp_padr", 32784, false},
    {"gp_axislh", 32785, false},
    {"gp_axislv", 32786, false},
    {"gp_axisrh", 32787, false},
    {"gp_axisrv", 32788, false},
    // Event types
    {"ev_create", 0, false},
    {"ev_destroy", 1, false},
    {"ev_step", 3, false},
    {"ev_alarm", 2, false},
    {"ev_keyboard", 5, false},
    {"ev_mouse", 6, false},
    {"ev_collision", 4, false},
    {"ev_other", 7, false},
    {"ev_draw", 8, false},
    {"ev_keypress", 9, false},
    {"ev_keyrelease", 10, false},
    // Mouse event numbers
    {"ev_left_button", 0, false},
    {"ev_right_button", 1, false},
    {"ev_middle_button", 2, false},
    {"ev_no_button", 3, false},
    {"ev_left_press", 4, false},
    {"ev_right_press", 5, false},
    {"ev_middle_press", 6, false},
    {"ev_left_release", 7, false},
    {"ev_right_release", 8, false},
    {"ev_middle_release", 9, false},
    {"ev_mouse_enter", 10, false},
    {"ev_mouse_leave", 11, false},
    {"ev_global_press", 12, false},
    {"ev_global_release", 13, false},
    {"ev_joystick1_left", 16, false},
    {"ev_joystick1_right", 17, false},
    {"ev_joystick1_up", 18, false},
    {"ev_joystick1_down", 19, false},
    {"ev_joystick1_button1", 21, false},
    {"ev_joystick1_button2", 22, false},
    {"ev_joystick1_button3", 23, false},
    {"ev_joystick1_button4", 24, false},
    {"ev_joystick1_button5", 25, false},
    {"ev_joystick1_button6", 26, false},
    {"ev_joystick1_button7", 27, false},
    {"ev_joystick1_button8", 28, false},
    {"ev_joystick2_left", 31, false},
    {"ev_joystick2_right", 32, false},
    {"ev_joystick2_up", 33, false},
    {"ev_joystick2_down", 34, false},
    {"ev_joystick2_button1", 36, false},
    {"ev_joystick2_button2", 37, false},
    {"ev_joystick2_button3", 38, false},
    {"ev_joystick2_button4", 39, false},
    {"ev_joystick2_button5", 40, false},
    {"ev_joystick2_button6", 41, false},
    {"ev_joystick2_button7", 42, false},
    {"ev_joystick2_button8", 43, false},
    {"ev_global_left_button", 50, false},
    {"ev_global_right_button", 51, false},
    {"ev_global_middle_button", 52, false},
    {"ev_global_left_press", 53, false},
    {"ev_global_right_press", 54, false},
    {"ev_global_middle_press", 55, false},
    {"ev_global_left_release", 56, false},
    {"ev_global_right_release", 57, false},
    {"ev_global_middle_release", 58, false},
    {"ev_mouse_wheel_up", 60, false},
    {"ev_mouse_wheel_down", 61, false},
    // Other-event numbers
    {"ev_outside", 0, false},
    {"ev_boundary", 1, false},
    {"ev_game_start", 2, false},
    {"ev_game_end", 3, false},
    {"ev_room_start", 4, false},
    {"ev_room_end", 5, false},
    {"ev_no_more_lives", 6, false},
    {"ev_animation_end", 7, false},
    {"ev_end_of_path", 8, false},
    {"ev_no_more_health", 9, false},
    {"ev_user0", 10, false},
    {"ev_user1", 11, false},
    {"ev_user2", 12, false},
    {"ev_user3", 13, false},
    {"ev_user4", 14, false},
    {"ev_user5", 15, false},
    {"ev_user6", 16, false},
    {"ev_user7", 17, false},
    {"ev_user8", 18, false},
    {"ev_user9", 19, false},
    {"ev_user10", 20, false},
    {"ev_user11", 21, false},
    {"ev_user12", 22, false},
    {"ev_user13", 23, false},
    {"ev_user14", 24, false},
    {"ev_user15", 25, false},
    {"ev_close_button", 30, false},
    // Step and draw numbers
    {"ev_step_normal", 0, false},
    {"ev_step_begin", 1, false},
    {"ev_step_end", 2, false},
    {"ev_gui", 64, false},
    // Value types
    {"ty_real", 0, false},
    {"ty_string", 1, false},
    // Calling conventions of external functions
    {"dll_cdecl", 0, true},
    {"dll_stdcall", 1, true},
    // File attributes
    {"fa_readonly", 1, false},
    {"fa_hidden", 2, false},
    {"fa_sysfile", 4, false},
    {"fa_volumeid", 8, false},
    {"fa_directory", 16, false},
    {"fa_archive", 32, false},
    // Cursors
    {"cr_default", 0, false},
    {"cr_none", -1, false},
    {"cr_arrow", -2, false},
    {"cr_cross", -3, false},
    {"cr_beam", -4, false},
    {"cr_size_nesw", -6, false},
    {"cr_size_ns", -7, false},
    {"cr_size_nwse", -8, false},
    {"cr_size_we", -9, false},
    {"cr_uparrow", -10, false},
    {"cr_hourglass", -11, false},
    {"cr_drag", -12, false},
    {"cr_nodrop", -13, false},
    {"cr_hsplit", -14, false},
    {"cr_vsplit", -15, false},
    {"cr_multidrag", -16, false},
    {"cr_sqlwait", -17, false},
    {"cr_no", -18, false},
    {"cr_appstart", -19, false},
    {"cr_help", -20, false},
    {"cr_handpoint", -21, false},
    {"cr_size_all", -22, false},
    // Particle shapes
    {"pt_shape_pixel", 0, false},
    {"pt_shape_disk", 1, false},
    {"pt_shape_square", 2, false},
    {"pt_shape_line", 3, false},
    {"pt_shape_star", 4, false},
    {"pt_shape_circle", 5, false},
    {"pt_shape_ring", 6, false},
    {"pt_shape_sphere", 7, false},
    {"pt_shape_flare", 8, false},
    {"pt_shape_spark", 9, false},
    {"pt_shape_explosion", 10, false},
    {"pt_shape_cloud", 11, false},
    {"pt_shape_smoke", 12, false},
    {"pt_shape_snow", 13, false},
    // Particle systems
    {"ps_distr_linear", 0, false},
    {"ps_distr_gaussian", 1, false},
    {"ps_distr_invgaussian", 2, false},
    {"ps_shape_rectangle", 0, false},
    {"ps_shape_ellipse", 1, false},
    {"ps_shape_diamond", 2, false},
    {"ps_shape_line", 3, false},
    {"ps_force_constant", 0, false},
    {"ps_force_linear", 1, false},
    {"ps_force_quadratic", 2, false},
    {"ps_deflect_vertical", 0, false},
    {"ps_deflect_horizontal", 1, false},
    {"ps_change_all", 0, false},
    {"ps_change_shape", 1, false},
    {"ps_change_motion", 2, false},
    // Effects
    {"ef_explosion", 0, false},
    {"ef_ring", 1, false},
    {"ef_ellipse", 2, false},
    {"ef_firework", 3, false},
    {"ef_smoke", 4, false},
    {"ef_smokeup", 5, false},
    {"ef_star", 6, false},
    {"ef_spark", 7, false},
    {"ef_flare", 8, false},
    {"ef_cloud", 9, false},
    {"ef_rain", 10, false},
    {"ef_snow", 11, false},
    // Display orientation
    {"display_landscape", 0, false},
    {"display_portrait", 1, false},
    {"display_landscape_flipped", 2, false},
    {"display_portrait_flipped", 3, false},
    // Physics joint properties
    {"phy_joint_anchor_1_x", 0, false},
    {"phy_joint_anchor_1_y", 1, false},
    {"phy_joint_anchor_2_x", 2, false},
    {"phy_joint_anchor_2_y", 3, false},
    {"phy_joint_reaction_force_x", 4, false},
    {"phy_joint_reaction_force_y", 5, false},
    {"phy_joint_reaction_torque", 6, false},
    {"phy_joint_angle", 8, false},
    {"phy_joint_motor_speed", 7, false},
    {"phy_joint_motor_torque", 9, false},
    {"phy_joint_max_motor_torque", 10, false},
    {"phy_joint_translation", 11, false},
    {"phy_joint_speed", 12, false},
    {"phy_joint_motor_force", 13, false},
    {"phy_joint_max_motor_force", 14, false},
    {"phy_joint_length_1", 15, false},
    {"phy_joint_length_2", 16, false},
    {"phy_joint_damping_ratio", 17, false},
    {"phy_joint_frequency", 18, false},
    // Physics debug drawing
    {"phy_debug_render_shapes", 1, false},
    {"phy_debug_render_joints", 2, false},
    {"phy_debug_render_coms", 4, false},
    {"phy_debug_render_aabb", 8, false},
    {"phy_debug_render_obb", 16, false},
    {"phy_debug_render_core_shapes", 32, false},
    {"phy_debug_render_collision_pairs", 64, false},
    // Audio
    {"audio_falloff_none", 0, false},
    {"audio_falloff_inverse_distance", 1, false},
    {"audio_falloff_inverse_distance_clamped", 2, false},
    {"audio_falloff_linear_distance", 3, false},
    {"audio_falloff_linear_distance_clamped", 4, false},
    {"audio_falloff_exponent_distance", 5, false},
    {"audio_falloff_exponent_distance_clamped", 6, false},
    {"audio_old_system", 0, false},
    {"audio_new_system", 1, false},
    {"audio_mono", 0, false},
    {"audio_stereo", 1, false},
    {"audio_3d", 2, false},
    // Steam overlay and leaderboards
    {"ov_friends", 0, false},
    {"ov_community", 1, false},
    {"ov_players", 2, false},
    {"ov_settings", 3, false},
    {"ov_gamegroup", 4, false},
    {"ov_achievements", 5, false},
    {"lb_sort_none", 0, false},
    {"lb_sort_ascending", 1, false},
    {"lb_sort_descending", 2, false},
    {"lb_disp_none", 0, false},
    {"lb_disp_numeric", 1, false},
    {"lb_disp_time_sec", 2, false},
    {"lb_disp_time_ms", 3, false},
    // Steam user-generated content
    {"ugc_result_success", 1, false},
    {"ugc_filetype_community", 0, false},
    {"ugc_filetype_microtrans", 1, false},
    {"ugc_visibility_public", 0, false},
    {"ugc_visibility_friends_only", 1, false},
    {"ugc_visibility_private", 2, false},
    {"ugc_query_RankedByVote", 0, false},
    {"ugc_query_RankedByPublicationDate", 1, false},
    {"ugc_query_AcceptedForGameRankedByAcceptanceDate", 2, false},
    {"ugc_query_RankedByTrend", 3, false},
    {"ugc_query_FavoritedByFriendsRankedByPublicationDate", 4, false},
    {"ugc_query_CreatedByFriendsRankedByPublicationDate", 5, false},
    {"ugc_query_RankedByNumTimesReported", 6, false},
    {"ugc_query_CreatedByFollowedUsersRankedByPublicationDate", 7, false},
    {"ugc_query_NotYetRated", 8, false},
    {"ugc_query_RankedByTotalVotesAsc", 9, false},
    {"ugc_query_RankedByVotesUp", 10, false},
    {"ugc_query_RankedByTextSearch", 11, false},
    {"ugc_sortorder_CreationOrderDesc", 0, false},
    {"ugc_sortorder_CreationOrderAsc", 1, false},
    {"ugc_sortorder_TitleAsc", 2, false},
    {"ugc_sortorder_LastUpdatedDesc", 3, false},
    {"ugc_sortorder_SubscriptionDateDesc", 4, false},
    {"ugc_sortorder_VoteScoreDesc", 5, false},
    {"ugc_sortorder_ForModeration", 6, false},
    {"ugc_list_Published", 0, false},
    {"ugc_list_VotedOn", 1, false},
    {"ugc_list_VotedUp", 2, false},
    {"ugc_list_VotedDown", 3, false},
    {"ugc_list_WillVoteLater", 4, false},
    {"ugc_list_Favorited", 5, false},
    {"ugc_list_Subscribed", 6, false},
    {"ugc_list_UsedOrPlayed", 7, false},
    {"ugc_list_Followed", 8, false},
    {"ugc_match_Items", 0, false},
    {"ugc_match_Items_Mtx", 1, false},
    {"ugc_match_Items_ReadyToUse", 2, false},
    {"ugc_match_Collections", 3, false},
    {"ugc_match_Artwork", 4, false},
    {"ugc_match_Videos", 5, false},
    {"ugc_match_Screenshots", 6, false},
    {"ugc_match_AllGuides", 7, false},
    {"ugc_match_WebGuides", 8, false},
    {"ugc_match_IntegratedGuides", 9, false},
    {"ugc_match_UsableInGame", 10, false},
    {"ugc_match_ControllerBindings", 11, false},
    // Time zones
    {"timezone_local", 0, false},
    {"timezone_utc", 1, false},
};

// Finders of resources by exact name, in the order asset lookups try them; each gives an
// index or -1. Resource kinds join in their place (objects, sprites, legacy sounds, sounds,
// backgrounds, paths, fonts, timelines, then scripts, then rooms, shaders) as they exist;
// fonts join between paths and timelines with the font list.
using ResourceFinder = int (*)(const char* name);
// The order settles name clashes: Asset_FindByName stops at the first finder that gives an index
// of 0 or more, so an object hides a sprite of the same name.
const ResourceFinder kAssetFinders[] = {
    Object_FindByName, Sprite_FindByName, Sound_Find,    Audio_FindSound,  Background_FindByName,
    Path_Find,         Font_FindByName,   TimeLine_Find,     Script_Find,   Room_FindByName,  Shader_Find,
};

// Changes only A to Z and leaves other bytes as they are, so the result does not depend on the
// locale.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The loop ends at the first difference or when either text runs out. The last comparison is then
// true only if both ended together: "abc" against "abcd" leaves a terminator facing 'd' and is
// unequal.
bool EqualIgnoringAsciiCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (AsciiLower(*a) != AsciiLower(*b)) return false;
    return *a == *b;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether a non-empty text reads as a number as a whole; the number in *out.
bool ReadNumber(const char* text, double* out) {
    // Empty text is refused before the conversion, so Constant_Define stores an empty value as a
    // string and not as a number.
    if (text == nullptr || *text == '\0') return false;
    // The conversion works on script values, so the text is wrapped in a temporary string value,
    // which is released as soon as the number has been read.
    RValue textValue;
    String_MakeValue(&textValue, text);
    RValue number = RValue_Real(0.0);
    JS_ToNumber(&number, &textValue);
    RValue_Release(textValue);
    // Not-a-number is how the conversion shows that the text is not numeric. *out is left
    // unwritten then, so a caller may read it only after a true result.
    if (std::isnan(number.val)) return false;
    *out = number.val;
    return true;
}

} // namespace

// Appends a constant, taking its own copies of the name and the value, so the caller keeps
// ownership of both arguments. A name that is already present is not replaced: the new entry goes
// behind it and wins because lookups start at the end.
void Constant_Add(const char* name, const RValue* value) {
    // The copy is taken first: `value` may point into the table, which moves as it grows.
    RValue copy;
    RValue_CopyConstruct(&copy, value);
    // The arrays grow by exactly one entry for each call. On the first call, and after
    // Constant_FreeAll, both blocks are null and the same call creates them.
    size_t newCount = static_cast<size_t>(g_constantCount) + 1;
    g_names =
        static_cast<char**>(MemoryManager::ReAlloc(g_names, sizeof(char*) * newCount, kConstantTag, 0));
    g_values =
        static_cast<RValue*>(MemoryManager::ReAlloc(g_values, sizeof(RValue) * newCount, kConstantTag, 0));
    g_names[g_constantCount] = String_Duplicate(name);
    // A bitwise move: the reference taken by the copy-construct now belongs to the table, which is
    // why the local copy is not released at the end.
    g_values[g_constantCount] = copy;
    // If the copy-construct made the local variable the array's copy-on-write owner, that address
    // means nothing once this function returns, so the ownership passes to the table slot.
    if (copy.Kind() == VALUE_ARRAY && copy.pRefArray != nullptr && copy.pRefArray->owner == &copy)
        copy.pRefArray->owner = &g_values[g_constantCount];
    // Raised last, because until here the old count is the index of the slot being filled.
    ++g_constantCount;
}

// A real holds no reference, so the temporary needs no release after Constant_Add has copied it.
void Constant_AddReal(const char* name, double value) {
    RValue real = RValue_Real(value);
    Constant_Add(name, &real);
}

// Looks a name up without regard to ASCII case, so "C_RED" finds c_red. The scan runs from the
// newest entry down: a project constant named pi, added after the built-ins, is returned in place
// of the built-in one. The result points into g_values and must not be kept across a call that
// adds or removes constants.
const RValue* Constant_Find(const char* name) {
    if (name == nullptr) return nullptr;
    for (int32_t i = g_constantCount - 1; i >= 0; --i)
        if (g_names[i] != nullptr && EqualIgnoringAsciiCase(g_names[i], name)) return &g_values[i];
    return nullptr;
}

int32_t Constant_Count() {
    return g_constantCount;
}

// An index outside 0 to count - 1 gives null. The text still belongs to the table, so the caller
// must not free it.
const char* Constant_GetName(int32_t index) {
    return index >= 0 && index < g_constantCount ? g_names[index] : nullptr;
}

// Pairs with Constant_GetName: the same index gives the value of that name, as long as the table
// has not changed between the two calls. Removing an entry shifts the later indices down by one.
const RValue* Constant_GetValue(int32_t index) {
    return index >= 0 && index < g_constantCount ? &g_values[index] : nullptr;
}

// Does not empty the table first, so calling it again without Constant_FreeAll in between would
// append a second set of built-ins.
void Constant_InitAll() {
    // The header is not read yet: here only the command line (-steam) and a game started
    // to return to another can turn the external functions off; the header's flag is
    // applied by Constant_RemoveExternalOnly once it is known.
    bool externalsOff = Runner_Options.externalsDisabled || Runner_ReturnToGame;
    for (const BuiltinConstant& constant : kBuiltinConstants) {
        // This concerns the two calling-convention names, dll_cdecl and dll_stdcall, which are the
        // only rows marked external.
        if (constant.externalOnly && externalsOff) continue;
        Constant_AddReal(constant.name, constant.value);
    }
    // Runs after the built-ins, so whatever it appends through Constant_Add takes precedence over
    // a built-in of the same name.
    Platform_AddConstants();
}

// Takes the external-only names out of a table that has already been filled. A name that is not in
// the table is simply passed over, so this may follow a Constant_InitAll that left them out.
void Constant_RemoveExternalOnly() {
    for (const BuiltinConstant& constant : kBuiltinConstants) {
        if (!constant.externalOnly) continue;
        for (int32_t i = 0; i < g_constantCount; ++i) {
            // The comparison is exact, unlike the one in Constant_Find, because the stored name is
            // a copy of the very text in the built-in list.
            if (g_names[i] == nullptr || std::strcmp(g_names[i], constant.name) != 0) continue;
            MemoryManager::Free(g_names[i]);
            RValue_Release(g_values[i]);
            // Closes the gap by moving later entries down one place, which keeps their order and
            // with it the rule that the newest definition wins. With 8 entries and index 5
            // removed, entries 6 and 7 become 5 and 6. The moves are bitwise, so the slot left at
            // the end still repeats the last entry and must not be released. Lowering the count
            // puts it out of use.
            for (int32_t j = i + 1; j < g_constantCount; ++j) {
                g_names[j - 1] = g_names[j];
                g_values[j - 1] = g_values[j];
            }
            --g_constantCount;
            // Only one entry is removed for each built-in name: the oldest, since this scan runs
            // upwards. A later constant of the same name stays.
            break;
        }
    }
}

// Defines the project's constants in list order, so the value of one may name another that stands
// earlier in the list but not one that comes later. The first invalid name ends the work with
// false, and the constants defined before it stay in the table.
bool Code_Constant_Prepare() {
    const GameOptionsConstantList& list = GameOptions_Constants;
    for (int32_t i = 0; i < list.count; ++i) {
        // Without a value array, each constant gets a null text, which Constant_Define turns into
        // an empty string.
        const char* value = list.values != nullptr ? list.values[i] : nullptr;
        if (!Constant_Define(list.names[i], value)) return false;
    }
    return true;
}

// Adds one constant from its texts. The trimmed value is tried first as a number, then as the name
// of an existing constant, and otherwise kept as a string: "12" becomes the real 12, "c_red"
// becomes 255, and "hello" stays text unless a constant has that name. Only an invalid name makes
// it fail. An unrecognised value never does.
bool Constant_Define(const char* nameText, const char* valueText) {
    // Has to start as null, because Text_TrimCopy frees whatever the pointer holds before it
    // writes the new copy. The same goes for trimmedValue below.
    char* name = nullptr;
    Text_TrimCopy(&name, nameText);
    if (!Constant_IsValidName(name)) {
        // snprintf cuts a long name so that the message fits in 1023 characters and stays
        // terminated. A null name is shown as empty text.
        char message[1024];
        std::snprintf(message, sizeof(message), "Constant name %s  is not valid.",
                      name != nullptr ? name : "");
        Error_ShowMessage(message);
        // This early exit frees the trimmed name itself. The trimmed value has not been made yet.
        MemoryManager::Free(name);
        return false;
    }
    char* trimmedValue = nullptr;
    Text_TrimCopy(&trimmedValue, valueText);
    double number;
    const RValue* named = nullptr;
    if (ReadNumber(trimmedValue, &number)) {
        Constant_AddReal(name, number);
    } else if (trimmedValue != nullptr && (named = Constant_Find(trimmedValue)) != nullptr) {
        // Copies the value as it is now, so defining the other constant again later does not
        // change this one. The pointer leads into the table that is about to grow, which
        // Constant_Add allows for by copying first.
        Constant_Add(name, named);
    } else {
        RValue text;
        // Takes the untrimmed text: trimming serves only to recognise numbers and names, so "
        // hello " keeps its spaces as a string constant.
        String_MakeValue(&text, valueText != nullptr ? valueText : "");
        Constant_Add(name, &text);
        // The table holds its own copy by now, so the reference made here is given back.
        RValue_Release(text);
    }
    MemoryManager::Free(trimmedValue);
    MemoryManager::Free(name);
    return true;
}

// Accepts a letter or underscore followed by letters, digits or underscores, in ASCII only: "_x1"
// passes, while "1x" and "my const" fail. Null and empty text fail too, which covers a name that
// trimming has reduced to nothing.
bool Constant_IsValidName(const char* text) {
    if (text == nullptr || *text == '\0') return false;
    if (!IsAsciiLetter(*text) && *text != '_') return false;
    for (const char* p = text + 1; *p != '\0'; ++p)
        if (!IsAsciiLetter(*p) && !IsAsciiDigit(*p) && *p != '_') return false;
    return true;
}

// Replaces *destination with a newly allocated, trimmed copy that the caller must free. Null text
// leaves null behind, while text made only of spaces gives an empty string, so callers can tell
// the two apart. Since the old block is freed first, `text` must not point into it.
void Text_TrimCopy(char** destination, const char* text) {
    MemoryManager::Free(*destination);
    *destination = nullptr;
    if (text == nullptr) return;
    const char* start = text;
    // Spaces and control characters have codes up to 32. The comparison is signed, so bytes from
    // 128 up count as negative and are skipped at both ends as well. The separate test for the
    // terminator is needed because 0 is also below 32.
    while (*start != '\0' && static_cast<signed char>(*start) <= 32)
        ++start;
    const char* end = start + std::strlen(start);
    // Stops at start, so nothing before it is read when the text is all spaces. For "  a b " start
    // is at offset 2 and end moves back to 5, which leaves the 3 characters "a b" with the inner
    // space kept.
    while (end > start && static_cast<signed char>(end[-1]) <= 32)
        --end;
    size_t length = static_cast<size_t>(end - start);
    // One byte more than the length, for the terminator written after the copy, since the source
    // may continue with trimmed characters at that point.
    auto* copy = static_cast<char*>(MemoryManager::Alloc(length + 1, kConstantTag, 0, false));
    std::memcpy(copy, start, length);
    copy[length] = '\0';
    *destination = copy;
}

// Resolves a name to a resource index or, failing that, to a constant's value. The result must
// hold a valid value on entry, because its old content is released first, and `name` must not be
// text owned by that old content. When nothing matches, the result is the real -1 and the return
// value is false.
bool Asset_FindByName(const char* name, RValue* result) {
    RValue_Release(*result);
    *result = RValue_Real(-1.0);
    if (name == nullptr) return false;
    for (ResourceFinder find : kAssetFinders) {
        int index = find(name);
        if (index >= 0) {
            // The result is already a real, so setting the number is enough. A resource found here
            // hides a constant of the same name.
            result->val = index;
            return true;
        }
    }
    // Newest first, as in Constant_Find, but with exact case: "c_red" is found here and "C_RED" is
    // not.
    for (int32_t i = g_constantCount - 1; i >= 0; --i) {
        if (g_names[i] != nullptr && std::strcmp(g_names[i], name) == 0) {
            RValue_Assign(result, &g_values[i]);
            return true;
        }
    }
    return false;
}

// Releases the entries before the two blocks that hold them. Resetting the pointers and the count
// leaves a valid empty table: lookups find nothing, a second call does no harm to entries already
// released, and Constant_Add can start filling it again. Names and values obtained earlier from
// the table are no longer usable.
void Constant_FreeAll() {
    for (int32_t i = 0; i < g_constantCount; ++i) {
        MemoryManager::Free(g_names[i]);
        RValue_Release(g_values[i]);
    }
    MemoryManager::Free(g_names);
    MemoryManager::Free(g_values);
    g_names = nullptr;
    g_values = nullptr;
    g_constantCount = 0;
}
