// The arrow the arrow traps shoot. It flies straight at 12 pixels a step in one of four
// directions, hurts the player and every enemy it passes (the damage-area parent's touch and
// the enemies' reaction to damage areas), leaves pairs of trail streaks behind it and breaks
// off in the first wall it meets, where a stuck arrow holding that wall takes its place.
// Every removal leaves a ricochet spark.
//
// The trap sets `x_vel` or `y_vel` and `imageangle` right after the create event; the first
// own step turns `imageangle` to the direction of flight whatever the trap gave.
#include "arrow_draw.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), mask_index("mask_index");
const Var step("step"), my_shader("my_shader"), current_pal("current_pal"), spd("spd"),
    phase("phase"), fast("fast"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"),
    dmg("dmg"), meeting("meeting");

constexpr double kPaletteShader = 3; // shd_color_swapper_22
constexpr double kSpeed = 12;
constexpr double kDamage = 9;

// Replaced by a stuck arrow that holds the wall it hit.
void BreakInWall(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndProjectileWall);
    LeaveStuckArrow(self, other);
    instance_destroy(self, other);
}

} // namespace

void vtl_Object_oCatacombsArrow_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_initPhysics, self, other);
    my_shader(self) = kPaletteShader;
    current_pal(self) = 0;
    mask_index(self) = sEnemyArrowMask;
    spd(self) = kSpeed;
    phase(self) = 0;
    fast(self) = 0;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = kDamage;
    step(self) = 0;
}

void vtl_Object_oCatacombsArrow_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

// A removal only marks the arrow: the rest of the step still runs.
void vtl_Object_oCatacombsArrow_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    ArrowStepBeforeMove(self, other, sEnemyArrowMask);
    Call(vtl_Script_stepPhysicsProjectile, self, other);
    if (meeting(self)) BreakInWall(self, other);
}

void vtl_Object_oCatacombsArrow_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_create(self, other, x(self), y(self), oFxRicochet);
}

// Not drawn before its first own step; always through the palette shader, row 0 included.
void vtl_Object_oCatacombsArrow_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawPalettedArrow(self, other, step(self) > 0);
}
