// Splashes and explosions of the Queen fight. The splash plays once where she dives in or
// bursts out; its sparks fade in 25 steps, moving as their creator set them off. The
// explosion spawner is thrown up, falls under its gravity through anything, and drops a
// harmful explosion every third step for 120 steps (other bosses throw it too); each
// explosion hurts only during its first two frames and goes at its animation's end.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), room_width("room_width"), room_height("room_height"),
    sprite_index("sprite_index"), mask_index("mask_index"), image_index("image_index"),
    image_speed("image_speed"), image_alpha("image_alpha"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), vspeed("vspeed"), gravity("gravity");
const Var dmg("dmg"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"), step("step"),
    scale("scale"), angle("angle");

constexpr double kWhite = 16777215;
constexpr double kOutside = 8; // pixels beyond the room's edge at which an explosion goes

// The two splash objects, one row each. Field order: the additive copies drawn, whether
// textures are filtered meanwhile, and whether the draw takes the instance's own size and
// turn (`scale`, `angle`, through draw_self) or draws upright rows at half alpha.
struct QueenSplashLook {
    int32_t copies;
    bool filtered;
    bool ownLook;
};
constexpr QueenSplashLook kSplash = {2, false, false}; // oQueenSplash
constexpr QueenSplashLook kSplashFx = {1, true, true}; // oQueenSplashFx

void DrawQueenSplash(CInstance* self, CInstance* other, const QueenSplashLook& look) {
    if (look.filtered) texture_set_interpolation(self, other, 1);
    if (look.ownLook) {
        image_xscale(self) = scale(self);
        image_yscale(self) = scale(self);
        image_angle(self) = angle(self);
    }
    draw_set_blend_mode(self, other, 1);
    for (int32_t i = 0; i < look.copies; ++i) {
        if (look.ownLook)
            draw_self(self, other);
        else
            draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                            image_xscale(self), 1, image_angle(self), kWhite, 0.5);
    }
    draw_set_blend_mode(self, other, 0);
    if (look.filtered) texture_set_interpolation(self, other, 0);
}

} // namespace

// ---- The splash and its sparks -----------------------------------------------------------

void vtl_Object_oQueenSplash_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_speed(self) = 0.3;
}

void vtl_Object_oQueenSplash_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

void vtl_Object_oQueenSplash_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawQueenSplash(self, other, kSplash);
}

void vtl_Object_oQueenSplashFx_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    scale(self) = random(1);
    angle(self) = random(360);
}

void vtl_Object_oQueenSplashFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_alpha(self) -= 0.04;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_oQueenSplashFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawQueenSplash(self, other, kSplashFx);
}

// ---- The explosion spawner and its explosions --------------------------------------------

// Launched up at 2 to 5 pixels a step (a creator may set another launch and its sideways
// speed).
void vtl_Object_oKExplosionBoss_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    vspeed(self) = -2 - random(3);
    step(self) = 0;
    gravity(self) = 0.1;
}

// Shows its first frame only; an explosion at steps 1, 4, ... 118, gone at step 120.
void vtl_Object_oKExplosionBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_index(self) = 0;
    step(self) += 1;
    if (mod(step(self), 3) == 1) instance_create(self, other, x(self), y(self), oKExplosion);
    if (step(self) == 120) instance_destroy(self, other);
}

void vtl_Object_oKExplosion_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = 15;
    image_speed(self) = 0.2;
    mask_index(self) = sprite_index(self);
    image_alpha(self) = 0.5;
}

// From its third frame the empty mask touches nothing.
void vtl_Object_oKExplosion_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (image_index(self) >= 2) mask_index(self) = sNothing;
    if (x(self) > room_width(self) + kOutside || x(self) < -kOutside ||
        y(self) > room_height(self) + kOutside || y(self) < -kOutside)
        instance_destroy(self, other);
}

void vtl_Object_oKExplosion_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

void vtl_Object_oKExplosion_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

void vtl_Object_oKExplosion_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), 0, kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}
