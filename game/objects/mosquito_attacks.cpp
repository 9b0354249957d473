// The mosquito's three attacks: the invisible bite box that rides on it during its bite, and
// its two lasers, horizontal beams from its mouth across the room that open, hold and close.
// All three hurt the player by touch through the enemy parent and let the player's attacks
// pass through them; none runs the parent's step or draw.
#include "melee_boxes.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), sprite_index("sprite_index"),
    image_index("image_index"), image_speed("image_speed"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), image_alpha("image_alpha"),
    room_width("room_width");
const Var parent("parent"), dmg("dmg"), facing("facing"), hurt("hurt"),
    can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"), sound_flag("sound_flag"),
    target("target"), laser_phase("laser_phase"), scale_increase("scale_increase"), wwait("wwait"),
    phase("phase"), fast("fast"), randomnumb("randomnumb"), randomnumb2("randomnumb2");
const Var sys_debug("sys_debug");

constexpr double kNoone = -4;
constexpr double kWhite = 16777215;
constexpr double kBlendNormal = 0, kBlendAdd = 1;

// ---- The bite box -----------------------------------------------------------------------

constexpr double kBiteDamage = 17;
constexpr double kBiteSpeed = 0.2; // the boss's bite sprite's own
constexpr double kBiteSoundFrame = 10;

// ---- The lasers -------------------------------------------------------------------------

// Fields: the object, its damage, its sound, whether the sound comes after the damage switches
// (else first, before them), its full thickness (times the sprite's 32 pixels) and the steps it
// holds at full thickness.
struct Laser {
    int32_t object;
    double damage;
    int32_t sound;
    bool soundLast;
    double thickness, hold;
};
const Laser kLasers[] = {
    {oMosquitoQuickLaser, 11, sndLaserbeam, false, 1, 30},
    {oMosquitoLongLaser, 27, sndLongBeam, true, 2, 180},
};

constexpr double kOpening = 0, kHolding = 1, kClosing = 2;
constexpr double kAlphaRise = 0.2, kOpeningGrowth = 0.01, kClosingSpeed = 0.05;
constexpr double kBodyAhead = 16; // the beam's body starts this far ahead of its glow
constexpr int32_t kHaloPasses = 3;

void LaserCreate(const Laser& laser, CInstance* self, CInstance* other) {
    event_inherited(self, other);
    if (!laser.soundLast) Call(vtl_Script_playSound, self, other, laser.sound);
    dmg(self) = laser.damage;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    if (laser.soundLast) Call(vtl_Script_playSound, self, other, laser.sound);
    target(self) = oMosquitoBoss;
    if (static_cast<bool>(instance_exists(self, other, oMosquitoBoss)))
        image_angle(self) = facing(oMosquitoBoss) == 1 ? 0 : 180;
    facing(self) = 1;
    image_alpha(self) = 0;
    image_xscale(self) = room_width(self);
    image_yscale(self) = 0;
    laser_phase(self) = kOpening;
    scale_increase(self) = 0;
    wwait(self) = 0;
    phase(self) = 0;
    fast(self) = 0;
}

// Opens ever faster (the growth itself grows by 0.01 a step) while it fades in, holds, then
// closes at 0.05 a step and is gone.
void LaserStep(const Laser& laser, CInstance* self, CInstance* other) {
    if (laser_phase(self) == kOpening) {
        image_yscale(self) = min(image_yscale(self) + scale_increase(self), laser.thickness);
        image_alpha(self) = min(image_alpha(self) + kAlphaRise, 1);
        if (image_yscale(self) >= laser.thickness) laser_phase(self) = kHolding;
    } else if (laser_phase(self) == kHolding) {
        wwait(self) = min(wwait(self) + 1, laser.hold);
        if (wwait(self) >= laser.hold) laser_phase(self) = kClosing;
    } else if (laser_phase(self) == kClosing) {
        image_yscale(self) = max(image_yscale(self) - kClosingSpeed, 0);
        if (image_yscale(self) <= 0) instance_destroy(self, other);
    }
    scale_increase(self) += kOpeningGrowth;
    Call(vtl_Script_stepPhysicsProjectile, self, other);
}

// The glow at the mouth and the beam's body from 16 pixels ahead of it.
void DrawBeam(CInstance* self, CInstance* other, const Value& yscale, const Value& angle,
              const Value& alpha) {
    draw_sprite_ext(self, other, sBeamCopy, 0, x(self), y(self), 1, yscale, angle, kWhite, alpha);
    const Value ahead = image_angle(self) == 180 ? -kBodyAhead : kBodyAhead;
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self) + ahead, y(self),
                    image_xscale(self), yscale, angle, kWhite, alpha);
}

// The beam, then three faint passes that are a little thicker and turned a little (the same
// jitter in all three), additively: a flickering halo.
void LaserDraw(CInstance* self, CInstance* other) {
    randomnumb(self) = random(2) * image_yscale(self) * 0.1;
    randomnumb2(self) = random(1);
    draw_set_blend_mode(self, other, kBlendAdd);
    DrawBeam(self, other, image_yscale(self), image_angle(self), image_alpha(self));
    for (int32_t pass = 0; pass < kHaloPasses; ++pass)
        DrawBeam(self, other, image_yscale(self) + randomnumb(self),
                 image_angle(self) + randomnumb2(self), image_alpha(self) / 3);
    draw_set_blend_mode(self, other, kBlendNormal);
}

} // namespace

void vtl_Object_oRuzozAttack_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    visible(self) = sys_debug(global);
    dmg(self) = kBiteDamage;
    parent(self) = kNoone;
    sprite_index(self) = sRuzozBiteHitbox;
    image_speed(self) = kBiteSpeed;
    facing(self) = 1;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    sound_flag(self) = 0;
}

// The bite sounds once, when its frame 10 comes up.
void vtl_Object_oRuzozAttack_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (ceil(image_index(self)) == kBiteSoundFrame && sound_flag(self) == 0) {
        Call(vtl_Script_playSound, self, other, sndKnightAttack);
        sound_flag(self) = 1;
    }
}

// After everything has moved, the box takes its owner's place and turns with it.
void vtl_Object_oRuzozAttack_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    FollowOwner(self, other);
}

// A strike while the owner is staggered (or gone) breaks the bite; otherwise it passes.
void vtl_Object_oRuzozAttack_Collision_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value owner = parent(self);
    if (!static_cast<bool>(instance_exists(self, other, owner)) || hurt(owner) > 0)
        instance_destroy(self, other);
    else
        Call(vtl_Script_enemyHit, self, other);
}

void vtl_Object_oRuzozAttack_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

// Seen only in debug mode.
void vtl_Object_oRuzozAttack_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    facing(self), 1, 0, kWhite, 1);
    Call(vtl_Script_debugDraw, self, other);
}

void vtl_Object_oMosquitoQuickLaser_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    LaserCreate(kLasers[0], self, other);
}
void vtl_Object_oMosquitoLongLaser_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    LaserCreate(kLasers[1], self, other);
}
void vtl_Object_oMosquitoQuickLaser_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    LaserStep(kLasers[0], self, other);
}
void vtl_Object_oMosquitoLongLaser_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    LaserStep(kLasers[1], self, other);
}
// Touching the beam: the player-hit routine decides whether a hit lands.
void vtl_Object_oMosquitoQuickLaser_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}
void vtl_Object_oMosquitoLongLaser_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}
// The sprite's end changes nothing (the parent's reaction is switched off).
void vtl_Object_oMosquitoQuickLaser_Other_7(CInstance*, CInstance*) {
    Event e(__func__);
}
void vtl_Object_oMosquitoLongLaser_Other_7(CInstance*, CInstance*) {
    Event e(__func__);
}
void vtl_Object_oMosquitoQuickLaser_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    LaserDraw(self, other);
}
void vtl_Object_oMosquitoLongLaser_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    LaserDraw(self, other);
}
