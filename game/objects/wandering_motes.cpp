// Slow glowing motes that wander in straight lines and fade out over 201 steps: the yellow
// fireflies that fireflyBoss releases every 70 steps, which choose their horizontal direction
// again every 70 steps, and the dust floating in the church's light beams, which never turns
// and is not shown at all with graphics setting 3. Both are drawn added to what is behind,
// 16 pixels below their position.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), hspeed("hspeed"), vspeed("vspeed"), sprite_index("sprite_index"),
    image_index("image_index"), image_alpha("image_alpha"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), graphic_settings("graphic_settings");
const Var step("step"), variation("variation");

constexpr double kWhite = 16777215;

// One row per mote; fields in this order: whether it counts its steps and chooses its
// horizontal direction again every 70 of them, and whether graphics setting 3 removes it
// at creation.
struct Mote {
    bool wanders;
    bool hiddenOnLowSetting;
};

enum Kind { kFirefly, kChurchDust };
constexpr Mote kMotes[] = {
    {true, false}, // oFireflyFX
    {false, true}, // oChurchLightDust
};

// Left or right at the mote's speed.
Value Sideways(CInstance* self) {
    return choose(variation(self), -variation(self));
}

void MoteCreate(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    if (kMotes[kind].hiddenOnLowSetting && graphic_settings(global) == 3)
        instance_destroy(self, other);
    step(self) = 0;
    variation(self) = random(0.05) + 0.1;
    hspeed(self) = Sideways(self);
    vspeed(self) = choose(variation(self) * 0.5, variation(self) * -0.5);
}

void MoteStep(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    if (kMotes[kind].wanders) {
        step(self) += 1;
        if (mod(step(self), 70) == 1) hspeed(self) = Sideways(self);
    }
    image_alpha(self) -= 0.005;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void MoteDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self) + 16,
                    image_xscale(self), image_yscale(self), image_angle(self), kWhite,
                    image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}

} // namespace

void vtl_Object_fireflyBoss_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
}

// A firefly in the first step and every 70th after it, a little ahead of the spawner.
void vtl_Object_fireflyBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), 70) == 1) {
        const Value below = y(self) - 8 + random(8);
        instance_create(self, other, x(self) + 8, below - random(8), oFireflyFX);
    }
}

void vtl_Object_oFireflyFX_Create_0(CInstance* self, CInstance* other) {
    MoteCreate(__func__, self, other, kFirefly);
}
void vtl_Object_oChurchLightDust_Create_0(CInstance* self, CInstance* other) {
    MoteCreate(__func__, self, other, kChurchDust);
}

void vtl_Object_oFireflyFX_Step_0(CInstance* self, CInstance* other) {
    MoteStep(__func__, self, other, kFirefly);
}
void vtl_Object_oChurchLightDust_Step_0(CInstance* self, CInstance* other) {
    MoteStep(__func__, self, other, kChurchDust);
}

void vtl_Object_oFireflyFX_Draw_0(CInstance* self, CInstance* other) {
    MoteDraw(__func__, self, other);
}
void vtl_Object_oChurchLightDust_Draw_0(CInstance* self, CInstance* other) {
    MoteDraw(__func__, self, other);
}
