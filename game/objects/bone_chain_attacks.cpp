// The hit boxes of Duva's claw and tail strikes: invisible (but in debug mode) children of
// the enemy parent whose animated mask hurts the player while it plays. The pattern that makes
// one gives it its `parent`, the controller, and every end step the box takes its place at a
// fixed offset from it (not mirrored) and faces as it does. Each plays its sound once, at
// its frame, and goes when its animation ends: a claw after 56 steps, a tail after 100.
#include "melee_boxes.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), sprite_index("sprite_index"),
    mask_index("mask_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale");
const Var dmg("dmg"), parent("parent"), facing("facing"), can_ignore_dmg("can_ignore_dmg"),
    can_recv_dmg("can_recv_dmg"), sound_flag("sound_flag");
const Var sys_debug("sys_debug");

constexpr double kNoone = -4;
constexpr double kWhite = 16777215;

// One row per box; fields in this order: its damage, its sprite (which is its mask too) and
// animation speed, the frame (ceil of image_index) at which its sound plays, the sound, and
// its offset from its parent.
struct Strike {
    double damage;
    int32_t sprite;
    double speed;
    double soundFrame;
    int32_t sound;
    double dx, dy;
};
enum StrikeKind { kClaw, kTail };
constexpr Strike kStrikes[] = {
    {7, sPPBodyAttackMask, 0.25, 6, sndDuvaAttack, -44, -32},      // oClawAttack
    {20, sPPBodyAttack2Mask, 0.22, 11, sndMonkeyAttack, -40, -12}, // oTailAttack
};

void StrikeCreate(const char* entry, CInstance* self, CInstance* other, StrikeKind kind) {
    Event e(entry);
    const Strike& strike = kStrikes[kind];
    event_inherited(self, other);
    visible(self) = sys_debug(global);
    dmg(self) = strike.damage;
    parent(self) = kNoone;
    sprite_index(self) = strike.sprite;
    mask_index(self) = strike.sprite;
    image_speed(self) = strike.speed;
    facing(self) = 1;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    sound_flag(self) = 0;
}

void StrikeStep(const char* entry, CInstance* self, CInstance* other, StrikeKind kind) {
    Event e(entry);
    const Strike& strike = kStrikes[kind];
    if (ceil(image_index(self)) == strike.soundFrame && sound_flag(self) == 0) {
        Call(vtl_Script_playSound, self, other, strike.sound);
        sound_flag(self) = 1;
    }
}

void StrikeEndStep(const char* entry, CInstance* self, CInstance* other, StrikeKind kind) {
    Event e(entry);
    const Strike& strike = kStrikes[kind];
    event_inherited(self, other);
    FollowOwner(self, other, strike.dx, strike.dy);
}

void StrikeEnds(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    instance_destroy(self, other);
}

void StrikeDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    facing(self), 1, 0, kWhite, 1);
    Call(vtl_Script_debugDraw, self, other);
}

} // namespace

void vtl_Object_oClawAttack_Create_0(CInstance* self, CInstance* other) {
    StrikeCreate(__func__, self, other, kClaw);
}
void vtl_Object_oTailAttack_Create_0(CInstance* self, CInstance* other) {
    StrikeCreate(__func__, self, other, kTail);
}
void vtl_Object_oClawAttack_Step_0(CInstance* self, CInstance* other) {
    StrikeStep(__func__, self, other, kClaw);
}
void vtl_Object_oTailAttack_Step_0(CInstance* self, CInstance* other) {
    StrikeStep(__func__, self, other, kTail);
}
void vtl_Object_oClawAttack_Step_2(CInstance* self, CInstance* other) {
    StrikeEndStep(__func__, self, other, kClaw);
}
void vtl_Object_oTailAttack_Step_2(CInstance* self, CInstance* other) {
    StrikeEndStep(__func__, self, other, kTail);
}
void vtl_Object_oClawAttack_Other_7(CInstance* self, CInstance* other) {
    StrikeEnds(__func__, self, other);
}
void vtl_Object_oTailAttack_Other_7(CInstance* self, CInstance* other) {
    StrikeEnds(__func__, self, other);
}
void vtl_Object_oClawAttack_Draw_0(CInstance* self, CInstance* other) {
    StrikeDraw(__func__, self, other);
}
void vtl_Object_oTailAttack_Draw_0(CInstance* self, CInstance* other) {
    StrikeDraw(__func__, self, other);
}
