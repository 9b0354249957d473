// The hit box of the cat companion's strike: it rides on her, makes her lunge forward and
// invulnerable at the strike's frame 6, stops her at frame 7, hits once for 4 and ends with
// the strike animation.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), sprite_index("sprite_index"),
    mask_index("mask_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_alpha("image_alpha"), step("step"), sound_flag("sound_flag"), hp("hp"), dmg("dmg"),
    shake("shake"), freeze("freeze"), type("type"), facing("facing"), parent("parent"),
    invincible("invincible"), x_vel("x_vel"), sys_debug("sys_debug");

constexpr double kLungeFrame = 6, kStopFrame = 7;
constexpr double kLungeSpeed = 15;
constexpr double kWhite = 16777215;

} // namespace

void vtl_Object_oRovaBuddyAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    step(self) = 0;
    visible(self) = sys_debug(global);
    sound_flag(self) = 0;
    image_speed(self) = 0.2;
    sprite_index(self) = sRovaAttackHitbox;
    mask_index(self) = sRovaAttackHitbox;
    hp(self) = 1;
    dmg(self) = 4;
    shake(self) = 10;
    freeze(self) = 10;
    type(self) = 0;
    facing(self) = 1;
}

void vtl_Object_oRovaBuddyAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value companion = parent(self);
    // A box whose companion has gone has no one to move.
    if (!instance_exists(self, other, companion)) return;
    const Value frame = ceil(image_index(self));
    if (frame == kLungeFrame && sound_flag(self) == 0) {
        invincible(companion) = 1;
        x_vel(companion) = facing(companion) * kLungeSpeed;
        Call(vtl_Script_playSound, self, other, sndRodoriAttack2);
        sound_flag(self) = 1;
    }
    if (frame == kStopFrame) x_vel(companion) = 0;
    // Spent: harmless from now on, and the companion vulnerable again.
    if (hp(self) <= 0) {
        invincible(companion) = 0;
        dmg(self) = 0;
        mask_index(self) = sNothing;
    }
}

// Rides on the companion and faces with her.
void vtl_Object_oRovaBuddyAttack_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value companion = parent(self);
    if (!instance_exists(self, other, companion)) return;
    x(self) = x(companion);
    y(self) = y(companion);
    facing(self) = facing(companion);
    image_xscale(self) = facing(self);
}

void vtl_Object_oRovaBuddyAttack_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value companion = parent(self);
    if (instance_exists(self, other, companion)) invincible(companion) = 0;
    instance_destroy(self, other);
}

void vtl_Object_oRovaBuddyAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), image_angle(self), kWhite,
                    image_alpha(self));
    if (sys_debug(global) == 1)
        draw_sprite_ext(self, other, mask_index(self), image_index(self), x(self), y(self),
                        image_xscale(self), image_yscale(self), image_angle(self), kWhite,
                        image_alpha(self));
}
