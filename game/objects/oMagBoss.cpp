// Verazuva's first form, who fights beside Zidivu. She is no enemy: the player's attacks pass
// through her and touching her does no harm; her arrows do the hurting. Her step runs her
// three patterns (mag_1 to mag_3): she alternates her two jumps while Zidivu lives, and the
// first pattern end that finds Zidivu gone leads into her transformation. Gravity holds only
// while `gravity_flag` is 1 (she hangs in the air to shoot).
#include "scripts/boss_patterns.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_alpha("image_alpha"), mask_index("mask_index");
const Var step("step"), pattern("pattern"), facing("facing"), gravity_flag("gravity_flag"),
    arrowstep("arrowstep"), xvelvalue("xvelvalue"), speed_accl("speed_accl"),
    speed_decl("speed_decl"), knockback_x("knockback_x"), knockback_y("knockback_y");
const Var sys_debug("sys_debug");

constexpr double kWhite = 16777215;
constexpr double kIdleSpeed = 0.1;
// The jump's last frames, held while she is in the air.
constexpr double kAirFrame = 5;

constexpr ScriptFunction kPatterns[] = {vtl_Script_mag_1, vtl_Script_mag_2, vtl_Script_mag_3};

// The create event's values after the pose and the mask, in order. Her first move comes 65
// steps after her creation (at step 5).
const VarValue kStart[] = {
    {&step, -60},        {&pattern, 2},         {&speed_accl, 0.01}, {&speed_decl, 0.02},
    {&knockback_x, 0.8}, {&knockback_y, 1.125}, {&arrowstep, 45},    {&xvelvalue, 0},
    {&facing, 1},        {&gravity_flag, 1},
};

} // namespace

void vtl_Object_oMagBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    show_debug_message(self, other,
                       Value("Maggie coordinates: ") + string(x(self)) + " " + string(y(self)));
    Call(vtl_Script_setSprite, self, other, sMagIdle, kIdleSpeed);
    mask_index(self) = sZidivuMask;
    SetValues(self, kStart);
}

// The pattern, the physics, gravity unless she hovers, and the scales the pop-in's
// back-swing pushed below 0 held at 0.
void vtl_Object_oMagBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    boss::Dispatch(self, other, false, kPatterns);
    Call(vtl_Script_stepPhysics, self, other);
    if (gravity_flag(self) == 1) Call(vtl_Script_stepGravity, self, other);
    if (image_yscale(self) < 0) image_yscale(self) = 0;
    if (image_xscale(self) < 0) image_xscale(self) = 0;
}

// In the air she holds the jump's last frames; a landing ends in the idle pose.
void vtl_Object_oMagBoss_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sMagJump) image_index(self) = kAirFrame;
    if (sprite_index(self) == sMagLand)
        Call(vtl_Script_setSprite, self, other, sMagIdle, kIdleSpeed);
}

// Her art faces the other way from Zidivu's: drawn mirrored by `facing`. While debugging, her
// place above her.
void vtl_Object_oMagBoss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = -facing(self);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), image_angle(self), kWhite,
                    image_alpha(self));
    if (sys_debug(global) == 1)
        draw_text(self, other, x(self), y(self) - 32, string(x(self)) + "#" + string(y(self)));
}
