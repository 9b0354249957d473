// The built-ins that act on their self, or their self and other, as game instances: their
// positions, motion, sprites, alarms, events, collisions, paths, physics bodies and skeletons.
// With the script object model on, code may run for a plain script object (a function called
// with an object as this, a with-block over an object); such a built-in then ends with a
// run-time error naming it instead of using the object as an instance. The built-ins that use
// self only for an optional detail (a sprite's frame -1) treat an object as no instance.
#include "Code/Code_Function.h"

#include "Code/Code_Error.h"
#include "Object/Object_ScriptBase.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The built-ins that act on self as an instance, in alphabetical order.
const char* const kSelfInstanceBuiltins[] = {
    "action_bounce", "action_change_object", "action_create_object", "action_create_object_motion",
    "action_create_object_random", "action_draw_arrow", "action_draw_background",
    "action_draw_ellipse", "action_draw_ellipse_gradient", "action_draw_gradient_hor",
    "action_draw_gradient_vert", "action_draw_health", "action_draw_life",
    "action_draw_life_images", "action_draw_line", "action_draw_rectangle", "action_draw_score",
    "action_draw_sprite", "action_draw_text", "action_draw_text_transformed",
    "action_draw_variable", "action_effect", "action_if_aligned", "action_if_collision",
    "action_if_empty", "action_if_object", "action_kill_object", "action_kill_position",
    "action_linear_step", "action_move", "action_move_contact", "action_move_point",
    "action_move_random", "action_move_start", "action_move_to", "action_path", "action_path_end",
    "action_path_position", "action_path_speed", "action_potential_step", "action_reverse_xdir",
    "action_reverse_ydir", "action_set_alarm", "action_set_friction", "action_set_gravity",
    "action_set_hspeed", "action_set_motion", "action_set_sprite", "action_set_timeline",
    "action_set_timeline_position", "action_set_timeline_speed", "action_set_vspeed", "action_snap",
    "action_sprite_color", "action_sprite_colour", "action_sprite_set", "action_sprite_transform",
    "action_timeline_pause", "action_timeline_set", "action_timeline_start", "action_timeline_stop",
    "action_wrap", "alarm_get", "alarm_set", "collision_circle", "collision_ellipse",
    "collision_line", "collision_point", "collision_rectangle", "distance_to_point", "draw_self",
    "draw_skeleton", "instance_change", "instance_copy", "instance_deactivate_all",
    "instance_deactivate_region", "instance_destroy", "instance_place", "instance_sprite",
    "motion_add", "motion_set", "move_bounce", "move_bounce_all", "move_bounce_solid",
    "move_contact", "move_contact_all", "move_contact_solid", "move_outside_all",
    "move_outside_solid", "move_random", "move_snap", "move_towards_point", "move_wrap",
    "mp_linear_path", "mp_linear_path_object", "mp_linear_step", "mp_linear_step_object",
    "mp_potential_path", "mp_potential_path_object", "mp_potential_step",
    "mp_potential_step_object", "path_end", "path_start", "physics_apply_angular_impulse",
    "physics_apply_force", "physics_apply_impulse", "physics_apply_local_force",
    "physics_apply_local_impulse", "physics_apply_torque", "physics_draw_debug",
    "physics_fixture_bind", "physics_fixture_bind_ext", "physics_get_density",
    "physics_get_friction", "physics_get_restitution", "physics_mass_properties",
    "physics_remove_fixture", "physics_set_density", "physics_set_friction",
    "physics_set_restitution", "physics_test_overlap", "place_empty", "place_free", "place_snapped",
    "skeleton_animation_clear", "skeleton_animation_get", "skeleton_animation_get_duration",
    "skeleton_animation_get_ext", "skeleton_animation_mix", "skeleton_animation_set",
    "skeleton_animation_set_ext", "skeleton_attachment_create", "skeleton_attachment_get",
    "skeleton_attachment_set", "skeleton_bone_data_get", "skeleton_bone_data_set",
    "skeleton_bone_state_get", "skeleton_bone_state_set", "skeleton_collision_draw_set",
    "skeleton_skin_get", "skeleton_skin_set",
};

// Those that act on self and on other as instances (events, the self and other
// arguments of instance searches, joints between the two), in alphabetical order.
const char* const kSelfOtherInstanceBuiltins[] = {
    "action_inherited", "distance_to_object", "event_inherited", "event_perform",
    "event_perform_object", "event_user", "instance_activate_object", "instance_deactivate_object",
    "instance_exists", "instance_number", "mp_grid_add_instances", "physics_joint_distance_create",
    "physics_joint_friction_create", "physics_joint_gear_create", "physics_joint_prismatic_create",
    "physics_joint_pulley_create", "physics_joint_revolute_create", "physics_joint_rope_create",
    "physics_joint_weld_create", "physics_joint_wheel_create", "place_meeting", "position_meeting",
};

// The marked entries' routines, sorted, for the calls that start from a routine (function
// objects of the object model): {routine, entry index}.
std::vector<std::pair<TRoutine, int>> g_instanceRoutines;

bool RoutineBefore(const std::pair<TRoutine, int>& a, const std::pair<TRoutine, int>& b) {
    return std::less<const void*>()(reinterpret_cast<const void*>(a.first),
                                    reinterpret_cast<const void*>(b.first));
}

} // namespace

int Function_MarkInstanceBuiltins() {
    std::unordered_map<std::string_view, uint8_t> uses;
    for (const char* name : kSelfInstanceBuiltins)
        uses[name] = BUILTIN_SELF_INSTANCE;
    for (const char* name : kSelfOtherInstanceBuiltins)
        uses[name] = BUILTIN_SELF_INSTANCE | BUILTIN_OTHER_INSTANCE;
    g_instanceRoutines.clear();
    std::unordered_map<std::string_view, bool> marked;
    const int count = Function_Count();
    for (int id = 0; id < count; ++id) {
        BuiltinFunctionEntry* entry = Function_Entry(id);
        const auto found = uses.find(entry->name);
        entry->instanceUse = found != uses.end() ? found->second : 0;
        if (entry->instanceUse == 0) continue;
        g_instanceRoutines.emplace_back(entry->routine, id);
        marked[found->first] = true;
    }
    std::sort(g_instanceRoutines.begin(), g_instanceRoutines.end(), RoutineBefore);
    return static_cast<int>(uses.size() - marked.size());
}

namespace {

// "self" or "other" when that one is no instance of the game (a script object, or a destroyed
// instance a script object kept) where the entry needs an instance; `which` is then that one.
const char* MisfitRole(const BuiltinFunctionEntry* entry, const CInstance* self,
                       const CInstance* other, const CInstance** which) {
    if ((entry->instanceUse & BUILTIN_SELF_INSTANCE) != 0 && self != nullptr &&
        !Object_IsInstance(self)) {
        *which = self;
        return "self";
    }
    if ((entry->instanceUse & BUILTIN_OTHER_INSTANCE) != 0 && other != nullptr &&
        !Object_IsInstance(other)) {
        *which = other;
        return "other";
    }
    return nullptr;
}

} // namespace

bool Function_InstancesFit(const BuiltinFunctionEntry* entry, const CInstance* self,
                           const CInstance* other) {
    const CInstance* which = nullptr;
    return MisfitRole(entry, self, other, &which) == nullptr;
}

bool Function_RefusesInstances(const BuiltinFunctionEntry* entry, const CInstance* self,
                               const CInstance* other) {
    const CInstance* which = nullptr;
    const char* role = MisfitRole(entry, self, other, &which);
    if (role == nullptr) return false;
    Runtime_Error("%s: %s is %s", entry->name, role, Object_NotInstanceText(which));
    return true;
}

const BuiltinFunctionEntry* Function_InstanceEntryOf(TRoutine routine) {
    const std::pair<TRoutine, int> key{routine, 0};
    auto found =
        std::lower_bound(g_instanceRoutines.begin(), g_instanceRoutines.end(), key, RoutineBefore);
    if (found == g_instanceRoutines.end() || found->first != routine) return nullptr;
    BuiltinFunctionEntry* entry = Function_Entry(found->second);
    return entry != nullptr && entry->routine == routine ? entry : nullptr;
}
