// Floors that are not what they look like. The weak block cracks a while after the player
// stands on it and then drops away, fading; the fake tile crumbles almost at once and falls
// out of the room; the invisible platform always carries the player but shows, faintly and
// shimmering, only to a player wearing the secret ring. The first two stop blocking by
// taking the empty mask; a piece that broke is whole again on the next visit.
#include "breathing_alpha.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), y_vel("y_vel"), cracked("cracked"), frame("frame"), grounded("grounded"),
    cutscene("cutscene"), image_index("image_index"), image_alpha("image_alpha"),
    mask_index("mask_index"), room_width("room_width"), room_height("room_height"),
    footstep_sfx("footstep_sfx"), increase_rate("increase_rate"),
    image_alpha_max("image_alpha_max"), image_alpha_min("image_alpha_min"),
    increasing("increasing"), alpha2("alpha2"), flag("flag"), item_secretring("item_secretring");

constexpr double kFallGain = 0.05; // pixels a step gained each falling step

// The weak block: its count at the crack and at the fall, the fade of each falling step,
// and the dust of the crack over its 32 x 16 box.
constexpr double kCrack = 30, kFall = 60, kFade = 0.05;
constexpr int kDustPuffs = 6;
constexpr double kWidth = 32, kHeight = 16;

// The fake tile: its count at the crumble, the jump up of its crumbling sprite, the speed of
// that animation, and how far out of the room it falls before it goes.
constexpr double kCrumble = 10, kCrumbleJump = 16, kCrumbleSpeed = 0.1, kOutside = 8;

// The invisible platform's shimmer: the least rise and fall per step and the spread above it.
constexpr double kLeastRate = 0.0001, kRateSpread = 0.0002, kFaintest = 0, kBrightest = 0.1;

void PieceCreate(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    event_inherited(self, other);
    Call(vtl_Script_initPhysics, self, other);
    cracked(self) = 0;
    frame(self) = 0;
}

// The piece starts its count when a grounded player stands on it; the weak block waits
// while a cutscene holds the player. Once started nothing stops the count.
void StandTest(CInstance* self, CInstance* other, bool waitsForCutscene) {
    if (!instance_exists(self, other, oPlayer) || cracked(self) != 0) return;
    if (!place_meeting(self, other, x(self), y(self) - 1, oPlayer)) return;
    if (grounded(oPlayer) != 1) return;
    if (waitsForCutscene && cutscene(global) != 0) return;
    cracked(self) = 1;
}

void Count(CInstance* self) {
    if (cracked(self) > 0) cracked(self) += 1;
}

// The weak block's crack: its cracked frame, its sound and the dust, each puff's y drawn
// before its x.
void Crack(CInstance* self, CInstance* other) {
    frame(self) = 1;
    Call(vtl_Script_playSound, self, other, sndBreakablePlatform);
    for (int n = 0; n < kDustPuffs; ++n) {
        const Value dy = random(kHeight);
        const Value dx = random(kWidth);
        instance_create(self, other, x(self) + dx, y(self) + dy, oDustFX);
    }
}

} // namespace

void vtl_Object_oBreakablePlatform_Create_0(CInstance* self, CInstance* other) {
    PieceCreate(__func__, self, other);
}

// Cracks 28 steps after the player is first found on it and falls 30 after that, fading
// until its alpha is below 0.
void vtl_Object_oBreakablePlatform_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_index(self) = frame(self);
    StandTest(self, other, true);
    Count(self);
    if (cracked(self) == kCrack) Crack(self, other);
    if (cracked(self) >= kFall) {
        mask_index(self) = sNothing;
        Call(vtl_Script_stepPhysics, self, other);
        image_alpha(self) -= kFade;
        y_vel(self) += kFallGain;
        if (image_alpha(self) < 0) instance_destroy(self, other);
    }
}

void vtl_Object_oPinaFakePlatform_Create_0(CInstance* self, CInstance* other) {
    PieceCreate(__func__, self, other);
}

// Crumbles 8 steps after the player is first found on it: it jumps up into its crumbling
// animation and falls from that step on, until it is out of the room.
void vtl_Object_oPinaFakePlatform_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StandTest(self, other, false);
    Count(self);
    if (cracked(self) == kCrumble) {
        Call(vtl_Script_playSound, self, other, sndPinaFakeFloor);
        Call(vtl_Script_setSprite, self, other, sPinaFakeFloor3, kCrumbleSpeed);
        mask_index(self) = sNothing;
        y(self) -= kCrumbleJump;
    }
    if (cracked(self) >= kCrumble) {
        Call(vtl_Script_stepPhysics, self, other);
        y_vel(self) += kFallGain;
    }
    if (x(self) > room_width(self) + kOutside || x(self) < -kOutside ||
        y(self) > room_height(self) + kOutside || y(self) < -kOutside)
        instance_destroy(self, other);
}

// Its own Create stands in for its parent's.
void vtl_Object_oCityInvisiblePlat_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    footstep_sfx(self) = "stone";
    increase_rate(self) = random(kRateSpread) + kLeastRate;
    image_alpha_max(self) = kBrightest;
    image_alpha_min(self) = kFaintest;
    increasing(self) = floor(random(2));
    alpha2(self) = 0;
}

// The shimmer runs only while the ring is worn; taken off, the platform keeps its alpha.
void vtl_Object_oCityInvisiblePlat_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    flag(self) = Call(vtl_Script_isEquipped, self, other, item_secretring(global)) ? 1 : 0;
    if (flag(self) == 1) BreatheAlpha(self);
    image_alpha(self) = alpha2(self);
}

void vtl_Object_oCityInvisiblePlat_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    draw_self(self, other);
    draw_set_blend_mode(self, other, 0);
}
