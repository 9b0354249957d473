// A glowing patch on the ground that gives a player standing in it one hit point, then one
// more every 60 steps. It pulses between two brightnesses and ends at the dim end of a pulse
// once it has lived 300 steps. A zone made in the air removes itself at once; its light
// still comes and fades on its own.
#include "vtl.h"

#include <initializer_list>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), image_alpha("image_alpha"),
    alarm("alarm"), parent("parent");
const Var healed("healed"), step("step"), increase_rate("increase_rate"),
    image_alpha_max("image_alpha_max"), image_alpha_min("image_alpha_min"),
    increasing("increasing");
const Var player_hp("player_hp"), player_maxhp("player_maxhp");

constexpr double kWhite = 16777215;
constexpr double kHealWait = 60;
// The zone may end at a dim end of its pulse from this step on.
constexpr double kShortestLife = 300;

} // namespace

void vtl_Object_oAHealingZone_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!place_meeting(self, other, x(self), y(self) + 1, oSolid) &&
        !place_meeting(self, other, x(self), y(self) + 1, oPlatform))
        instance_destroy(self, other);
    const Value light = instance_create(self, other, 0, 0, parent_lightsource);
    parent(light) = id(self);
    image_yscale(self) = 0.5;
    healed(self) = 0;
    step(self) = 0;
    const Value rate = random(0.003);
    increase_rate(self) = rate + 0.001;
    image_alpha_max(self) = 0.85;
    image_alpha_min(self) = 0.1;
    const Value direction = random(2);
    increasing(self) = floor(direction);
    image_alpha(self) = image_alpha_min(self);
}

void vtl_Object_oAHealingZone_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), 10) == 1) {
        const Value spread = random(8);
        instance_create(self, other, x(self) + spread, y(self) + 32, oArtificialZoneFX);
    }
    if (increasing(self) == 1) {
        image_alpha(self) += increase_rate(self);
        if (image_alpha(self) >= Value(image_alpha_max(self))) {
            image_alpha(self) = image_alpha_max(self);
            increasing(self) = 0;
        }
    } else {
        image_alpha(self) -= increase_rate(self);
        if (image_alpha(self) <= Value(image_alpha_min(self))) {
            if (step(self) >= kShortestLife) instance_destroy(self, other);
            image_alpha(self) = image_alpha_min(self);
            increasing(self) = 1;
        }
    }
}

// Touching the player: one point of health (even at full health the sound and the glow
// come), then a wait of 60 steps.
void vtl_Object_oAHealingZone_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (healed(self) != 0) return;
    Call(vtl_Script_playSound, self, other, sndHealing);
    player_hp(global) =
        Call(vtl_Script_approach, self, other, player_hp(global), player_maxhp(global), 1);
    if (instance_exists(self, other, oPlayer))
        instance_create(self, other, x(oPlayer), y(self), EroHealFxBoss);
    alarm(self)[0] = kHealWait;
    healed(self) = 1;
}

void vtl_Object_oAHealingZone_Alarm_0(CInstance* self, CInstance*) {
    Event e(__func__);
    healed(self) = 0;
}

// Drawn twice, one pixel apart, at half the pulse's brightness, adding light.
void vtl_Object_oAHealingZone_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    const Value alpha = image_alpha(self) * 0.5;
    for (double dx : {1.0, 0.0})
        draw_sprite_ext(self, other, sprite_index(self), 0, x(self) + dx, y(self),
                        image_xscale(self), image_yscale(self), image_angle(self), kWhite, alpha);
    draw_set_blend_mode(self, other, 0);
}
