// Melee hit boxes: the invisible mask an enemy creates when it swings, claws, stabs or slashes.
// The box sits on its owner (the enemy whose id the owner writes into `parent` right after
// creating it), turns with it, plays the swing sound once at a fixed frame, hurts the player
// through the enemy parent's contact rule and lives for one pass of its mask animation.
//
// Cancellable boxes react to the player's attacks: a struck box goes when its owner is hurt or
// gone. Plain boxes ignore strikes, set their mask explicitly and draw it a second time in
// debug mode. The giant monkey's box also makes an impact at frame 9.
#include "melee_boxes.h"
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), sprite_index("sprite_index"),
    mask_index("mask_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_angle("image_angle"), hspeed("hspeed");
const Var parent("parent"), dmg("dmg"), facing("facing"), hurt("hurt"), freeze("freeze"),
    shake_max("shake_max"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"),
    sound_flag("sound_flag"), sound_flag2("sound_flag2"), sys_debug("sys_debug");

constexpr double kNoone = -4;
constexpr double kWhite = 16777215;
constexpr double kSpeed = 0.2;

enum class Strikes { Cancel, Ignore };

struct Box {
    int32_t object;
    double dmg;
    int32_t mask;
    double soundFrame; // the swing sound plays when ceil(image_index) first equals it
    int32_t sound;
    Strikes strikes;
    double facingSign; // the owner's facing times this is the box's
    double alpha;      // of the debug drawing
};

const Box kBoxes[] = {
    {oMonkeyAttack, 7, sMonkeyAttackMask, 5, sndMonkeyAttack, Strikes::Cancel, 1, 1},
    {oKnightAttack, 7, sKnightAttackMask, 10, sndKnightAttack, Strikes::Cancel, 1, 1},
    {oAssassinAttack, 10, sAssassinClawMask, 5, sndAssAttack, Strikes::Cancel, 1, 1},
    {oSlugSpiderAttack, 15, sSlugSpiderStabMask, 3, sndSpiderAttack, Strikes::Cancel, 1, 1},
    {oBossMonkeyAttack, 15, sBigPlantAttackMask, 1, sndBigMonkeySwing, Strikes::Cancel, 1, 1},
    {oLanternCarrierAttack1, 15, sLanternWandererSlash1Mask, 9, sndAssAttack, Strikes::Ignore, 1, 1},
    {oLanternCarrierAttack2, 16, sLanternWandererSlash2Mask, 5, sndAssAttack, Strikes::Ignore, 1, 1},
    {oSkeletonAttack, 16, sSkeletonSlashMask, 5, sndAssAttack, Strikes::Ignore, -1, 0.5},
};

const Box& BoxOf(int32_t object) {
    for (const Box& box : kBoxes)
        if (box.object == object) return box;
    return kBoxes[0];
}

// The giant monkey's impact: where its blow lands, ahead of the owner and above its feet.
constexpr double kImpactFrame = 9;
constexpr double kImpactReach = 96;
constexpr double kImpactRise = 16;

void Create(const Box& box, CInstance* self, CInstance* other) {
    event_inherited(self, other);
    visible(self) = sys_debug(global);
    dmg(self) = box.dmg;
    parent(self) = kNoone;
    sprite_index(self) = box.mask;
    if (box.strikes == Strikes::Ignore) mask_index(self) = box.mask;
    image_speed(self) = kSpeed;
    if (box.strikes == Strikes::Cancel) facing(self) = 1;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    sound_flag(self) = 0;
    if (box.object == oBossMonkeyAttack) sound_flag2(self) = 0;
}

// 2 to 5 explosions, then 2 to 5 clods of soil thrown forward at under 1 pixel a step.
void Impact(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndBigMonkey);
    Call(vtl_Script_shakeScreen, self, other, 30);
    Call(vtl_Script_shakeController, self, other, 1, 1, 10);
    const Value at_x = x(self) + facing(self) * kImpactReach;
    const Value at_y = y(self) - kImpactRise;
    const int32_t blasts = (irandom(3) + 2).Int();
    for (int32_t n = 0; n < blasts; ++n) instance_create(self, other, at_x, at_y, oFxB);
    const int32_t clods = (irandom(3) + 2).Int();
    for (int32_t n = 0; n < clods; ++n) {
        const Value clod = instance_create(self, other, at_x, at_y, oFlyingSoilFX);
        const Value speed = random(1);
        hspeed(clod) = facing(self) == 1 ? speed : -speed;
    }
    sound_flag2(self) = 1;
}

void Step(const Box& box, CInstance* self, CInstance* other) {
    const Value frame = ceil(image_index(self));
    if (frame == box.soundFrame && sound_flag(self) == 0) {
        Call(vtl_Script_playSound, self, other, box.sound);
        sound_flag(self) = 1;
    }
    if (box.object == oBossMonkeyAttack && frame == kImpactFrame && sound_flag2(self) == 0)
        Impact(self, other);
}

// The box keeps the owner's place and facing; an owner that is gone leaves it where it was.
void EndStep(const Box& box, CInstance* self, CInstance* other) {
    event_inherited(self, other);
    FollowOwner(self, other, 0, 0, box.facingSign);
}

// A strike removes the box while its owner is hurt or gone; otherwise the enemy-hit routine
// runs and ignores the box.
void Struck(CInstance* self, CInstance* other) {
    const Value owner = parent(self);
    const bool gone = !static_cast<bool>(instance_exists(self, other, owner));
    if (gone || hurt(owner) > 0) {
        instance_destroy(self, other);
        return;
    }
    Call(vtl_Script_enemyHit, self, other);
}

void Draw(const Box& box, CInstance* self, CInstance* other) {
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    facing(self), 1, 0, kWhite, box.alpha);
    if (box.strikes == Strikes::Cancel) {
        Call(vtl_Script_debugDraw, self, other);
        return;
    }
    DrawDebugMask(self, other, image_angle(self));
}

} // namespace

void FollowOwner(CInstance* self, CInstance* other, double dx, double dy, double facingSign) {
    const Value owner = parent(self);
    if (!static_cast<bool>(instance_exists(self, other, owner))) return;
    // Copied as it is unless mirrored: an owner's facing is not always a number yet.
    x(self) = dx == 0 ? x(owner) : x(owner) + dx;
    y(self) = dy == 0 ? y(owner) : y(owner) + dy;
    facing(self) = facingSign == 1 ? facing(owner) : facing(owner) * facingSign;
    image_xscale(self) = facing(self);
}

#define MELEE_BOX_EVENTS(name)                                                                     \
    void vtl_Object_##name##_Create_0(CInstance* self, CInstance* other) {                         \
        Event e(__func__);                                                                         \
        Create(BoxOf(name), self, other);                                                          \
    }                                                                                              \
    void vtl_Object_##name##_Step_0(CInstance* self, CInstance* other) {                           \
        Event e(__func__);                                                                         \
        Step(BoxOf(name), self, other);                                                            \
    }                                                                                              \
    void vtl_Object_##name##_Step_2(CInstance* self, CInstance* other) {                           \
        Event e(__func__);                                                                         \
        EndStep(BoxOf(name), self, other);                                                         \
    }                                                                                              \
    void vtl_Object_##name##_Other_7(CInstance* self, CInstance* other) {                          \
        Event e(__func__);                                                                         \
        instance_destroy(self, other);                                                             \
    }                                                                                              \
    void vtl_Object_##name##_Draw_0(CInstance* self, CInstance* other) {                           \
        Event e(__func__);                                                                         \
        Draw(BoxOf(name), self, other);                                                            \
    }

#define CANCELLABLE_BOX_EVENTS(name)                                                               \
    MELEE_BOX_EVENTS(name)                                                                         \
    void vtl_Object_##name##_Collision_4(CInstance* self, CInstance* other) {                      \
        Event e(__func__);                                                                         \
        Struck(self, other);                                                                       \
    }

CANCELLABLE_BOX_EVENTS(oMonkeyAttack)
CANCELLABLE_BOX_EVENTS(oKnightAttack)
CANCELLABLE_BOX_EVENTS(oAssassinAttack)
CANCELLABLE_BOX_EVENTS(oSlugSpiderAttack)
CANCELLABLE_BOX_EVENTS(oBossMonkeyAttack)
MELEE_BOX_EVENTS(oLanternCarrierAttack1)
MELEE_BOX_EVENTS(oLanternCarrierAttack2)
MELEE_BOX_EVENTS(oSkeletonAttack)
