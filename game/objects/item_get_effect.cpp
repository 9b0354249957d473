// The show of a collected fragment: the invisible director itemget_fx_boss plays a fixed
// timeline of 275 steps at the player's position. Five orbiting motes rise first (steps 6 to
// 26), the item-get sound plays as the main controller's at step 60, and at step 76 a circle,
// eight rays in the compass directions and the first of four groups of sparks burst out. The
// rays and sparks have no draw of their own: the runner draws them, and the menu drawing draws
// them once more over the menus.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), bbox_left("bbox_left"), bbox_right("bbox_right"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_alpha("image_alpha"),
    image_angle("image_angle"), image_speed("image_speed");
const Var step("step"), dir("dir"), spd("spd"), rdm("rdm"), powah("powah");

constexpr double kEnd = 275;
constexpr double kBurst = 76;
constexpr int kRays = 8;
constexpr double kRayTurn = 45; // degrees between the rays, the first pointing right
constexpr double kRayLife = 60; // steps over which a ray's curves run

// Every fifth step strictly between the bounds (from step 1).
bool Between(const Value& count, double after, double before) {
    return mod(count, 5) == 1 && count > after && count < before;
}

// The circle, then the eight rays from the horizontal centre of the director's own box (its x
// without the fraction: it has neither sprite nor mask), each given its direction.
void Burst(CInstance* self, CInstance* other) {
    instance_create(self, other, x(self) - 8, y(self) - 32, oItemGetCircleFx);
    const Value centre = floor((bbox_left(self) + bbox_right(self)) / 2);
    for (int ray = 0; ray < kRays; ++ray) {
        const Value made = instance_create(self, other, centre, y(self) - 16, oItemGetFx2);
        dir(made) = ray * kRayTurn;
    }
}

// One to three sparks near the point 24 pixels above the director; the y offset is drawn first.
void Sparks(CInstance* self, CInstance* other) {
    const Value count = 1 + irandom(2);
    for (int32_t n = 0; Value(n) < count; ++n) {
        const Value down = random(4);
        const Value sparkY = y(self) - 24 + down - random(4);
        const Value right = random(4);
        instance_create(self, other, x(self) + right - random(4), sparkY, oItemGetFx1);
    }
}

} // namespace

void vtl_Object_itemget_fx_boss_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
}

// Two directors at once both play their whole timeline; each says so every step.
void vtl_Object_itemget_fx_boss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_number(self, other, itemget_fx_boss) > 1)
        show_debug_message(self, other, "MORE THAN ONE ITEM GET FX BOSS");
    step(self) += 1;
    if (Between(step(self), 1, 30)) instance_create(self, other, x(self), y(self), oItemGetFx4);
    if (step(self) == 60) {
        for (With w(self, other, oMain); w.Next();)
            Call(vtl_Script_playSound, self, other, sndGetItem);
    }
    if (step(self) == kBurst) Burst(self, other);
    if (Between(step(self), 75, 95)) Sparks(self, other);
    if (step(self) == kEnd) instance_destroy(self, other);
}

// Shoots out at 1.5 to 2.5 pixels a step, slows by 0.075 a step to a stop (after 20 to 34
// steps) and runs back along its line until its alpha is spent, in its 41st step.
void vtl_Object_oItemGetFx1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    powah(self) = 1.5 + random(1);
    rdm(self) = random(360);
    motion_set(self, other, rdm(self), powah(self));
}

void vtl_Object_oItemGetFx1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    powah(self) -= 0.075;
    motion_set(self, other, rdm(self), powah(self));
    image_angle(self) += 3;
    image_alpha(self) -= 0.025;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

// Its director sets `dir` right after making it.
void vtl_Object_oItemGetFx2_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_xscale(self) = 0.5;
    image_yscale(self) = image_xscale(self);
    image_alpha(self) = 1;
    image_speed(self) = 0.05;
    step(self) = 0;
    spd(self) = 3;
}

// Moves at last step's speed, which the easing then cuts again, so the ray stops quickly;
// it grows to nearly full size at once and fades out in its 41st step.
void vtl_Object_oItemGetFx2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    motion_set(self, other, dir(self), spd(self));
    spd(self) = Call(vtl_Script_interpolate, self, other, "exponential", spd(self), 0,
                     step(self) / kRayLife, 1, 0);
    image_xscale(self) = Call(vtl_Script_interpolate, self, other, "exponential", 0, 1,
                              step(self) / kRayLife, -4, -2);
    image_yscale(self) = image_xscale(self);
    image_alpha(self) -= 0.025;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}
