// Three enemy shots of one make-up: the Frore enemy's icicle, which falls, lies harmless on
// the ground for a while and fades; the skeleton sniper's fireball, which flies straight
// through everything; and the hidden bakman turret's shot, which creeps out of the wall, is
// launched 60 steps later and bursts into smoke on the first solid it meets from step 65.
// None can be struck; all hurt the player on touch without being used up, and all go once
// they are more than 8 pixels outside the room.
#include "shaken_body.h"
#include "smoke_back.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), room_width("room_width"), room_height("room_height"),
    sprite_index("sprite_index"), mask_index("mask_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_alpha("image_alpha"), sys_debug("sys_debug");
const Var freeze("freeze"), shake_max("shake_max"), dmg("dmg"), facing("facing"), angle("angle"),
    y_vel("y_vel"), grounded("grounded"), speed_gravity("speed_gravity"),
    can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"), step("step"), flag("flag"),
    spd2("spd2");

constexpr double kWhite = 16777215;
constexpr double kBlendNormal = 0, kBlendAdd = 1;
constexpr double kOutside = 8;

// What each shot sets in its create beside the shared values: a speed and an alpha set
// before them, an alpha set after them (-1: none), and its mask.
struct ShotMakeUp {
    double imageSpeed; // -1: left as the parent set it
    double alphaBefore;
    double alphaAfter;
    int32_t mask;
};
constexpr ShotMakeUp kIcicle = {-1, -1, -1, sIcicleMask};
constexpr ShotMakeUp kFireball = {0.175, 0.75, -1, sSkeletonFireballMask};
constexpr ShotMakeUp kBakShot = {0.2, -1, 1, sPinaBakAttackMask};

void CreateShot(CInstance* self, const ShotMakeUp& makeUp) {
    if (makeUp.imageSpeed >= 0) image_speed(self) = makeUp.imageSpeed;
    if (makeUp.alphaBefore >= 0) image_alpha(self) = makeUp.alphaBefore;
    speed_gravity(self) = 0;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = 10;
    step(self) = 0;
    if (makeUp.alphaAfter >= 0) image_alpha(self) = makeUp.alphaAfter;
    mask_index(self) = makeUp.mask;
}

// True when the shot left the room and was removed.
bool LeftRoom(CInstance* self, CInstance* other) {
    if (x(self) > room_width(self) + kOutside || x(self) + kOutside < 0 ||
        y(self) > room_height(self) + kOutside || y(self) + kOutside < 0) {
        instance_destroy(self, other);
        return true;
    }
    return false;
}

void DrawAdditive(CInstance* self, CInstance* other) {
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), 0, kWhite, image_alpha(self));
}

} // namespace

// ---- The icicle ----------------------------------------------------------------------

void vtl_Object_oIcicleAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    show_debug_message(self, other, "ice");
    CreateShot(self, kIcicle);
    y_vel(self) = 12;
}

// Falls; on the ground it stops hurting and counts, fading from its 121st grounded step.
void vtl_Object_oIcicleAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
    if (grounded(self) == 1) {
        dmg(self) = 0;
        step(self) += 1;
    }
    if (step(self) > 120) image_alpha(self) -= 0.1;
    if (image_alpha(self) < 0) {
        instance_destroy(self, other);
        return;
    }
    LeftRoom(self, other);
}

void vtl_Object_oIcicleAttack_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

void vtl_Object_oIcicleAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, kBlendNormal);
    DrawDebugMask(self, other, angle(self));
}

// ---- The skeleton's fireball -----------------------------------------------------------

void vtl_Object_oSkeletonAttack2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    CreateShot(self, kFireball);
}

// The mask is never mirrored: only the draw turns the picture with `facing`.
void vtl_Object_oSkeletonAttack2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = image_yscale(self);
    LeftRoom(self, other);
}

void vtl_Object_oSkeletonAttack2_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

// The first frame shows once; the flame then loops from frame 1.
void vtl_Object_oSkeletonAttack2_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    image_index(self) = 1;
}

// Drawn twice additively for a brighter glow.
void vtl_Object_oSkeletonAttack2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    draw_set_blend_mode(self, other, kBlendAdd);
    DrawAdditive(self, other);
    DrawAdditive(self, other);
    draw_set_blend_mode(self, other, kBlendNormal);
    DrawDebugMask(self, other, angle(self));
}

// ---- The bakman turret's shot ------------------------------------------------------------

void vtl_Object_oPinaBakAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    CreateShot(self, kBakShot);
    flag(self) = 0;
}

// Launched at step 60 in the direction it crept in; may burst from step 65.
void vtl_Object_oPinaBakAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = image_yscale(self);
    step(self) += 1;
    if (step(self) == 65) flag(self) = 1;
    if (step(self) == 60) {
        Call(vtl_Script_playSound, self, other, sndBakmanShoot);
        motion_set(self, other, angle(self) + 90, spd2(self));
    }
    LeftRoom(self, other);
}

void vtl_Object_oPinaBakAttack_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

// Bursts on a solid: a thud, a small shake when seen, and two puffs of smoke drifting back
// against its direction.
void vtl_Object_oPinaBakAttack_Collision_335(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (flag(self) != 1) return;
    Call(vtl_Script_playSound, self, other, sndProjectileWall);
    if (!Call(vtl_Script_isOffScreen, self, other)) Call(vtl_Script_shakeScreen, self, other, 3);
    smoke_back::Release(self, other, 2);
    instance_destroy(self, other);
}

void vtl_Object_oPinaBakAttack_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    image_index(self) = 1;
}

void vtl_Object_oPinaBakAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    draw_set_blend_mode(self, other, kBlendAdd);
    DrawAdditive(self, other);
    draw_set_blend_mode(self, other, kBlendNormal);
}
