// The rising wisp: a short-lived flame that the summoning girl calls up in streams. It
// shakes the screen a little when it appears, rises straight up, hurts the player by
// touching, takes no hits and burns out after 700 steps. Spikes are the only thing that can
// put it out (through the enemy parent's spike reaction), and then it drops a few coins.
#include "wisp_glow.h"

#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), image_index("image_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), image_blend("image_blend"),
    image_speed("image_speed"), mask_index("mask_index"), alarm("alarm");
const Var hp("hp"), dmg("dmg"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"),
    money_min("money_min"), money_max("money_max"), step("step"), facing("facing"),
    shake_max("shake_max"), freeze("freeze");

constexpr double kWhite = 16777215;
constexpr double kLife = 700;
constexpr double kRise = 6;
constexpr double kTilt = 210;

} // namespace

void DrawWispGlow(CInstance* self, CInstance* other, const WispGlow& glow) {
    image_xscale(self) = facing(self);
    texture_set_interpolation(self, other, true);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sWisp, image_index(self), x(self), y(self), image_xscale(self),
                    image_yscale(self), image_angle(self), kWhite, glow.alpha);
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, sWisp2, image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), glow.glowYscale, image_angle(self), image_blend(self),
                    glow.alpha);
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, false);
    Call(vtl_Script_debugDraw, self, other);
}

void vtl_Object_oEnemyWisp_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_shakeScreen, self, other, 8);
    hp(self) = 1;
    dmg(self) = 13;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    money_min(self) = 2;
    money_max(self) = 3;
    step(self) = 0;
    facing(self) = -1;
    image_speed(self) = 0.15;
    alarm(self)[0] = kLife;
}

// Straight up from its first step (the motion is set anew every 60 steps, unchanged).
void vtl_Object_oEnemyWisp_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    mask_index(self) = sWispMask;
    step(self) += 1;
    if (mod(step(self), 60) == 1) {
        motion_set(self, other, 90, kRise);
        image_angle(self) = kTilt;
    }
}

void vtl_Object_oEnemyWisp_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

void vtl_Object_oEnemyWisp_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawWispGlow(self, other, {1, 1});
}
