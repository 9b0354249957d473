// What hurts the player in the Silk fight. oSilkAttack is the slow aimed shot of Silk and her
// clones; oSilkBatController is the barrage a struck clone calls down, an invisible spawner
// above the room that aims once at the player and streams bats (oSilkAttack2) that way for
// 300 steps. Both attacks hurt on touch with 10 damage, keep flying after a touch and let the
// player's hits pass through.
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_alpha("image_alpha"), mask_index("mask_index"), room_width("room_width"),
    room_height("room_height");
const Var step("step"), blink("blink"), angle("angle"), flag("flag"), d("d"), rdm("rdm"), a("a"),
    b("b"), dmg("dmg"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"),
    shake_max("shake_max"), freeze("freeze");
const Var sys_debug("sys_debug");

constexpr double kWhite = 16777215;
constexpr double kTouchDamage = 10;
// The shot: aimed 16 pixels above the player, 1.5 pixels a step; it comes forward a layer at
// its step 15, spins up to 15 degrees and takes a new size every third step, and leaves 8
// pixels outside the room.
constexpr double kShotAim = 16, kShotSpeed = 1.5, kShotFrontAt = 15, kShotSpin = 15;
constexpr double kShotPulse = 0.25, kRoomMargin = 8;
constexpr double kShotBlinkSpeed = 0.1;
// A bat: fades in by 0.1 a step to 0.9, flies until its step 300, then fades by 0.01.
constexpr double kBatSpeed = 6, kBatFadeAt = 300, kBatFull = 0.9, kBatFadeIn = 0.1,
                 kBatFadeOut = 0.01, kBatAnimSpeed = 0.4;
// The barrage: quiet for 30 steps, a bat pair every third step and its sound every sixth,
// gone at 300. The first bat of a pair starts up to 48 pixels from the spawner along its
// diagonal, the second up to 8.
constexpr double kBarrageQuiet = 30, kBarrageEnd = 300;
constexpr double kFirstBatSpread = 48, kSecondBatSpread = 8;

// Both attacks' create: the parent's, then hurt on touch and let the player's hits pass.
void AttackStart(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = kTouchDamage;
    step(self) = 0;
}

// Both attacks' touch of the player: a hit, and the attack flies on.
void Touch(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    Call(vtl_Script_playerHit, self, other);
}

bool PlayerHere(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oPlayer));
}

bool OutsideRoom(CInstance* self) {
    return x(self) > room_width(self) + kRoomMargin || x(self) < -kRoomMargin ||
           y(self) > room_height(self) + kRoomMargin || y(self) < -kRoomMargin;
}

// While debugging, the shot's mask over it, shaken as a frozen enemy would be (the x offset
// rolled first; the shot is never frozen, so it stays still).
void DrawShotMask(CInstance* self, CInstance* other) {
    if (sys_debug(global) != 1) return;
    const auto [dx, dy] = RollShake(self);
    draw_sprite_ext(self, other, mask_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, angle(self), kWhite, 1);
}

// A bat of the barrage at (x + offset, y + offset), flying along the spawner's aim.
Value Bat(CInstance* self, CInstance* other, const Value& offset) {
    const Value bat =
        instance_create(self, other, x(self) + offset, y(self) + offset, oSilkAttack2);
    d(bat) = d(self);
    for (With w(self, other, bat); w.Next();)
        motion_set(self, other, d(self), kBatSpeed);
    return bat;
}

} // namespace

void vtl_Object_oSilkAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    AttackStart(self, other);
    angle(self) = random(360);
    blink(self) = 0;
    mask_index(self) = sSilkProjectileMask;
    if (PlayerHere(self, other))
        move_towards_point(self, other, x(oPlayer), y(oPlayer) - kShotAim, kShotSpeed);
}

void vtl_Object_oSilkAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_speed(self) = blink(self) == 1 ? kShotBlinkSpeed : 0;
    step(self) += 1;
    if (step(self) == kShotFrontAt) depth(self) = -1;
    image_xscale(self) = image_yscale(self);
    if (mod(step(self), 3) == 1) {
        angle(self) += random(kShotSpin);
        image_yscale(self) = 1 + random(kShotPulse);
    }
    if (OutsideRoom(self)) instance_destroy(self, other);
}

void vtl_Object_oSilkAttack_Collision_0(CInstance* self, CInstance* other) {
    Touch(__func__, self, other);
}

// A soft glow: a faint plain pass, then a stronger added one, filtered.
void vtl_Object_oSilkAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), kWhite, 0.3);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), kWhite, 0.7);
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
    DrawShotMask(self, other);
}

void vtl_Object_oSilkAttack2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    AttackStart(self, other);
    Call(vtl_Script_setSprite, self, other, sSilkBatAttack, kBatAnimSpeed);
    mask_index(self) = sSilkWisp;
    image_alpha(self) = 0;
    flag(self) = 0;
}

void vtl_Object_oSilkAttack2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == kBatFadeAt) flag(self) = 1;
    if (flag(self) == 0 && image_alpha(self) < kBatFull) image_alpha(self) += kBatFadeIn;
    if (flag(self) == 1) image_alpha(self) -= kBatFadeOut;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_oSilkAttack2_Collision_0(CInstance* self, CInstance* other) {
    Touch(__func__, self, other);
}

// Turned along its flight: an added pass, then a plain one; while debugging, its mask too.
void vtl_Object_oSilkAttack2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const auto draw = [&](const Value& sprite) {
        draw_sprite_ext(self, other, sprite, image_index(self), x(self), y(self),
                        image_xscale(self), image_yscale(self), -d(self), kWhite,
                        image_alpha(self));
    };
    draw_set_blend_mode(self, other, 1);
    draw(sprite_index(self));
    draw_set_blend_mode(self, other, 0);
    draw(sprite_index(self));
    if (sys_debug(global) == 1) draw(mask_index(self));
}

void vtl_Object_oSilkBatController_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
}

void vtl_Object_oSilkBatController_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == 1) {
        if (PlayerHere(self, other))
            d(self) = point_direction(x(self), y(self), x(oPlayer), y(oPlayer));
        else
            instance_destroy(self, other);
    }
    if (mod(step(self), 6) == 1 && step(self) > kBarrageQuiet)
        for (With w(self, other, oPlayer); w.Next();)
            Call(vtl_Script_playSound, self, other, sndSilkBat);
    if (mod(step(self), 3) == 1 && step(self) > kBarrageQuiet) {
        const Value out = random(kFirstBatSpread);
        const Value in = random(kFirstBatSpread);
        rdm(self) = out - in;
        Call(vtl_Script_shakeScreen, self, other, 5);
        a(self) = Bat(self, other, rdm(self));
        const Value out2 = random(kSecondBatSpread);
        const Value in2 = random(kSecondBatSpread);
        rdm(self) = out2 - in2;
        b(self) = Bat(self, other, rdm(self));
    }
    if (step(self) == kBarrageEnd) instance_destroy(self, other);
}
