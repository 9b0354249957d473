// A block of the deva item's rain: it falls 9 pixels a step on a slant, turning, strikes the
// first enemies it touches for 0.25, then bursts into smoke and debris with a strong shake
// and falls on harmless until its alarm removes it, 1000 steps after it was made. It runs
// none of the hit box parent's events but the collisions the enemies answer.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_alpha("image_alpha"),
    vspeed("vspeed"), alarm("alarm");
const Var hp("hp"), dmg("dmg"), shake("shake"), freeze("freeze"), type("type"), dead("dead"),
    angle("angle"), frame("frame"), x_vel_value("x_vel_value"), dir("dir"), skull_rdm("skull_rdm");

constexpr double kWhite = 16777215;

} // namespace

void vtl_Object_oPlayerBakBlock_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    Call(vtl_Script_playSound, self, other, sndBakFall);
    hp(self) = 1;
    dmg(self) = 0.25;
    shake(self) = 10;
    freeze(self) = 10;
    type(self) = 2;
    dead(self) = 0;
    angle(self) = 0;
    frame(self) = ceil(random(3));
    const Value speed = random(1.5);
    x_vel_value(self) = (speed + 0.75) * 2;
    vspeed(self) = 9;
    alarm(self)[0] = 1000;
}

// Used up by a contact, the block bursts once and touches nothing more.
void vtl_Object_oPlayerBakBlock_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (dir(self) == 1)
        angle(self) += 5;
    else
        angle(self) -= 5;
    if (hp(self) <= 0 && dead(self) == 0) {
        dmg(self) = 0;
        mask_index(self) = sNothing;
        Call(vtl_Script_fireEvent, self, other, id(self), 0);
        dead(self) = 1;
    }
}

// The burst: a strong shake, two puffs of smoke and the debris.
void vtl_Object_oPlayerBakBlock_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_shakeScreen, self, other, 25);
    skull_rdm(self) = 32;
    for (int k = 0; k < 2; ++k) {
        const Value down = random(32);
        const Value up = random(32);
        const Value right = random(32);
        const Value left = random(32);
        instance_create(self, other, x(self) + right - left, y(self) + down - up, oSmokeCloud);
    }
    for (int k = 0; k < 2; ++k)
        instance_create(self, other, x(self), y(self) + 16, RudodozMeteorFx2);
    instance_create(self, other, x(self), y(self) + 16, RudodozMeteorFx3);
}

void vtl_Object_oPlayerBakBlock_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

// The block does not end with its animation.
void vtl_Object_oPlayerBakBlock_Other_7(CInstance*, CInstance*) {}

void vtl_Object_oPlayerBakBlock_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), frame(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), kWhite, image_alpha(self));
}
