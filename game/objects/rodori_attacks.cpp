// Rodori's four damaging objects: the two sword boxes that ride on her during her ground
// and air slashes, the lightning bolt that falls from above the room, and the shock wave of
// her leap's landing. They hurt the player by touch through the enemy parent and ignore the
// player's attacks. Each takes the stronger damage when she is buffed: the boxes and the
// shock wave when they are made, the bolt when it strikes.
#include "melee_boxes.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), sprite_index("sprite_index"),
    mask_index("mask_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_alpha("image_alpha");
const Var parent("parent"), dmg("dmg"), facing("facing"), freeze("freeze"), shake_max("shake_max"),
    can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"), sound_flag("sound_flag"),
    step("step"), type("type"), buffed("buffed");
const Var sys_debug("sys_debug"), sys_screen_shake_y("sys_screen_shake_y");

constexpr double kNoone = -4;
constexpr double kWhite = 16777215;

// The damage of an attack: `buffed` of the first Rodori decides; without her it stays.
void TakeDamage(CInstance* self, CInstance* other, double plain, double strong) {
    if (!static_cast<bool>(instance_exists(self, other, oRodoriBoss))) return;
    dmg(self) = buffed(oRodoriBoss) != 0 ? strong : plain;
}

// Not hurt by the player's attacks; owned by no one until its maker says.
void Untouchable(CInstance* self) {
    parent(self) = kNoone;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
}

// In debug mode the mask is drawn over the art with the hit-stop jitter (y drawn first, as
// the last argument of one call is).
void DrawMask(CInstance* self, CInstance* other, double alpha) {
    if (!(sys_debug(global) == 1)) return;
    const Value jy = min(shake_max(self), freeze(self));
    const Value at_y = floor(y(self) + random(jy) - jy / 2);
    const Value jx = min(shake_max(self), freeze(self));
    const Value at_x = floor(x(self) + random(jx) - jx / 2);
    draw_sprite_ext(self, other, mask_index(self), image_index(self), at_x, at_y,
                    image_xscale(self), 1, 0, kWhite, alpha);
}

void DrawArt(CInstance* self, CInstance* other, const Value& alpha) {
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    facing(self), 1, 0, kWhite, alpha);
}

// ---- The sword boxes --------------------------------------------------------------------

// Fields: the object, its mask (also its sprite), its speed (the slash's own), the sound at
// its creation (-1: none), whether it sounds at frames 5 and 14, the damage unbuffed and
// buffed, and the debug line at its end.
struct SwordBox {
    int32_t object;
    int32_t mask;
    double speed;
    int32_t sound;
    bool swingSounds;
    double plain, strong;
    const char* ended;
};
const SwordBox kBoxes[] = {
    {oRodoriSwordAttack, sRodoriAttackMask, 0.3, -1, true, 12, 14, "RODORI ATTACK DEAD"},
    {oRodoriSwordAttack2, sRodoriAttackAirMask, 0.4, sndRodoriAttack2, false, 15, 18,
     "RODORI AIR ATTACK DEAD"},
};

constexpr double kFirstSwing = 5, kSecondSwing = 14;

void BoxCreate(const SwordBox& box, CInstance* self, CInstance* other) {
    event_inherited(self, other);
    if (box.sound >= 0) Call(vtl_Script_playSound, self, other, box.sound);
    visible(self) = sys_debug(global);
    TakeDamage(self, other, box.plain, box.strong);
    Untouchable(self);
    sprite_index(self) = box.mask;
    mask_index(self) = box.mask;
    image_speed(self) = box.speed;
    sound_flag(self) = 0;
}

// The ground slash sounds twice; the air slash's step does nothing.
void BoxStep(const SwordBox& box, CInstance* self, CInstance* other) {
    if (!box.swingSounds) return;
    const Value frame = ceil(image_index(self));
    if (frame == kFirstSwing && sound_flag(self) == 0) {
        Call(vtl_Script_playSound, self, other, sndRodoriAttack);
        sound_flag(self) = 1;
    }
    if (frame == kSecondSwing && sound_flag(self) == 1) {
        Call(vtl_Script_playSound, self, other, sndRodoriAttack);
        sound_flag(self) = 2;
    }
}

// After every step event: the box takes its owner's place and facing; with the owner gone it
// stays where it is.
void BoxEndStep(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    FollowOwner(self, other);
}

void BoxEnd(const SwordBox& box, CInstance* self, CInstance* other) {
    show_debug_message(self, other, box.ended);
    instance_destroy(self, other);
}

void BoxDraw(CInstance* self, CInstance* other) {
    DrawArt(self, other, 1);
    DrawMask(self, other, 1);
}

// ---- The bolt ---------------------------------------------------------------------------

// A faint warning that rumbles until step 34, a vertical shake from 45, the strike at 50
// (harmful until 54), then a fading bolt that is gone at 100.
constexpr double kRumbleBefore = 35, kShakeAt = 45, kStrikeAt = 50, kHarmlessAt = 55,
                 kShakeEndAt = 70, kAfterRumbleTo = 90, kGoneAt = 100;

void BoltCreate(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    dmg(self) = 0;
    Untouchable(self);
    sprite_index(self) = sLighting;
    mask_index(self) = sLightingMask;
    image_alpha(self) = 0.5;
    step(self) = 0;
    type(self) = ceil(random(3));
}

void BoltStep(CInstance* self, CInstance* other) {
    image_index(self) = type(self);
    if (image_alpha(self) > 0) image_alpha(self) -= 0.1;
    step(self) += 1;
    if (step(self) < kRumbleBefore) Call(vtl_Script_shakeScreen, self, other, 2);
    if (step(self) == kShakeAt) Call(vtl_Script_shakeScreenVert, self, other, 200);
    if (step(self) == kStrikeAt) {
        Call(vtl_Script_playSound, self, other, sndRodoriThunder2);
        image_alpha(self) = 1;
        TakeDamage(self, other, 12, 15);
    }
    if (step(self) == kHarmlessAt) {
        dmg(self) = 0;
        mask_index(self) = sNothing;
    }
    if (step(self) == kShakeEndAt) sys_screen_shake_y(global) = 0;
    if (step(self) > kShakeEndAt && step(self) <= kAfterRumbleTo)
        Call(vtl_Script_shakeScreen, self, other, 1);
    if (step(self) == kGoneAt) instance_destroy(self, other);
}

// ---- The shock wave ---------------------------------------------------------------------

void WaveCreate(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    Call(vtl_Script_playSound, self, other, sndRodoriAttack3);
    TakeDamage(self, other, 12, 15);
    Untouchable(self);
    sprite_index(self) = sRodoriImpact;
    mask_index(self) = sRodoriImpactMask;
    image_speed(self) = 0.2;
    step(self) = 0;
}

void WaveDraw(CInstance* self, CInstance* other) {
    draw_set_blend_mode(self, other, 1);
    DrawArt(self, other, 0.8);
    draw_set_blend_mode(self, other, 0);
    DrawMask(self, other, 1);
}

} // namespace

void vtl_Object_oRodoriSwordAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoxCreate(kBoxes[0], self, other);
}
void vtl_Object_oRodoriSwordAttack2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoxCreate(kBoxes[1], self, other);
}
void vtl_Object_oRodoriSwordAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoxStep(kBoxes[0], self, other);
}
void vtl_Object_oRodoriSwordAttack2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoxStep(kBoxes[1], self, other);
}
void vtl_Object_oRodoriSwordAttack_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoxEndStep(self, other);
}
void vtl_Object_oRodoriSwordAttack2_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoxEndStep(self, other);
}
void vtl_Object_oRodoriSwordAttack_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoxEnd(kBoxes[0], self, other);
}
void vtl_Object_oRodoriSwordAttack2_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoxEnd(kBoxes[1], self, other);
}
void vtl_Object_oRodoriSwordAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoxDraw(self, other);
}
void vtl_Object_oRodoriSwordAttack2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoxDraw(self, other);
}

void vtl_Object_oRodoriThunder_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoltCreate(self, other);
}
void vtl_Object_oRodoriThunder_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    BoltStep(self, other);
}
void vtl_Object_oRodoriThunder_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
}
void vtl_Object_oRodoriThunder_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawArt(self, other, image_alpha(self));
    DrawMask(self, other, 0.5);
}

void vtl_Object_oRodoriAOE_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    WaveCreate(self, other);
}
// Nothing moves the shock wave; the parent's step does not run for it.
void vtl_Object_oRodoriAOE_Step_0(CInstance*, CInstance*) {
    Event e(__func__);
}
void vtl_Object_oRodoriAOE_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
}
void vtl_Object_oRodoriAOE_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}
void vtl_Object_oRodoriAOE_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    WaveDraw(self, other);
}
