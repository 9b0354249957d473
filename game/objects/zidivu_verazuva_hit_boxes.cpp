// The hit boxes of Zidivu and of Verazuva's second form: invisible masks that ride on their
// owner (the boss whose id the pattern writes into `parent` right after making the box) for
// one pass of their mask animation. The mask sprite has one pixel mask per frame, so a box
// hurts the player (through the enemy parent's touch) only in its striking frames; the
// player's attacks pass through it.
//
// Two families share the set-up, the following and the debug drawing: the melee boxes, which
// play a swing sound once at a fixed frame and draw their mask when made in debug mode, and
// Zidivu's ground strikes, which at their fixed frame throw up smoke (the second one also two
// explosion spawners) and shake the screen.
#include "melee_boxes.h"
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), visible("visible"), sprite_index("sprite_index"),
    mask_index("mask_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), image_angle("image_angle"), hspeed("hspeed");
const Var parent("parent"), dmg("dmg"), facing("facing"), freeze("freeze"), shake_max("shake_max"),
    can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"), sound_flag("sound_flag"),
    sys_debug("sys_debug");

constexpr double kNoone = -4;
constexpr double kWhite = 16777215;
constexpr double kFrameSpeed = 0.2; // frames a step, the owner's body animation's speed

// The set-up both families share: the enemy parent's, then an untouchable box owned by no one
// yet, seen only when debug mode is on at its making.
void BoxCreate(CInstance* self, CInstance* other, double damage, int32_t mask) {
    event_inherited(self, other);
    visible(self) = sys_debug(global);
    dmg(self) = damage;
    parent(self) = kNoone;
    sprite_index(self) = mask;
    mask_index(self) = mask;
    image_speed(self) = kFrameSpeed;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    sound_flag(self) = 0;
}

// After the owner has moved the box takes its place and facing; with the owner gone it stays.
void BoxEndStep(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    FollowOwner(self, other);
}

// The mask over the box while debug mode is on, with the hit-stop jitter (never more than 0
// here: nothing freezes a box). The y offset is drawn first, as the later argument.
void DrawMask(CInstance* self, CInstance* other, double alpha) {
    DrawDebugMask(self, other, image_angle(self), alpha, FirstRoll::Y);
}

bool FrameReached(CInstance* self, double frame) {
    return ceil(image_index(self)) == frame && sound_flag(self) == 0;
}

// ---- Melee boxes ------------------------------------------------------------------------

// Fields: the object, its damage, its mask (also its sprite), the frame at whose first step
// (ceil of the frame counter) the swing sound plays, and that sound. One row per member, in
// the order of the entries below.
struct Melee {
    int32_t object;
    double dmg;
    int32_t mask;
    double soundFrame;
    int32_t sound;
};
enum MeleeMember { kZidivuAttack1, kZidivuAttack2, kMagAttack };
const Melee kMelee[] = {
    {oZidivuAttack1, 10, sZidivuAttack1Mask, 5, sndAssAttack},
    {oZidivuAttack2, 12, sZidivuAttack2Mask, 4, sndAssAttack},
    {oMagAttack, 15, sMagAttackMask, 4, sndRodoriAttack},
};

void MeleeCreate(const char* entry, CInstance* self, CInstance* other, MeleeMember member) {
    Event e(entry);
    BoxCreate(self, other, kMelee[member].dmg, kMelee[member].mask);
}

void MeleeStep(const char* entry, CInstance* self, CInstance* other, MeleeMember member) {
    Event e(entry);
    const Melee& box = kMelee[member];
    if (!FrameReached(self, box.soundFrame)) return;
    Call(vtl_Script_playSound, self, other, box.sound);
    sound_flag(self) = 1;
}

// Drawn only when made in debug mode: the mask as the box faces, then once more as the
// debug overlay while debug mode is still on.
void MeleeDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    facing(self), 1, 0, kWhite, 1);
    DrawMask(self, other, 1);
}

// ---- Ground strikes ---------------------------------------------------------------------

// Fields: the object, its mask (also its sprite), the frame at whose first step the strike
// lands, and whether two explosion spawners come with it. One row per member, in the order of
// the entries below.
struct Ground {
    int32_t object;
    int32_t mask;
    double strikeFrame;
    bool spawners;
};
enum GroundMember { kGroundAttack, kGroundAttack2 };
const Ground kGround[] = {
    {oZidivuGroundAttack, sZidivuAttack3Mask, 5, false},
    {oZidivuGroundAttack2, sZidivuAttack4Mask, 13, true},
};

constexpr double kGroundDamage = 20;
constexpr int32_t kClouds = 5;
constexpr int32_t kSpawners = 2;
// Where the strike lands: 16 pixels ahead of the owner; the smoke 24 below its origin, the
// spawners 16 below.
constexpr double kAhead = 16, kSmokeDrop = 24, kSpawnerDrop = 16;
constexpr double kSpawnerDrift = 0.9; // pixels a step, forward
constexpr double kShake = 30;

// Five slow puffs rising within 8 degrees of straight up, the spawners drifting forward, a
// heavy shake and the boom.
void Strike(CInstance* self, CInstance* other, const Ground& box) {
    const Value ahead = x(self) - kAhead * facing(self);
    for (int32_t n = 0; n < kClouds; ++n) {
        const Value cloud = instance_create(self, other, ahead, y(self) + kSmokeDrop, oSmokeCloud2);
        parent(cloud) = id(self);
        for (With w(self, other, cloud); w.Next();) {
            const Value speed = random(0.05);
            const Value turn = random(8);
            const Value back = random(8);
            motion_set(self, other, 90 + turn - back, 0.05 + speed);
        }
    }
    if (box.spawners) {
        for (int32_t n = 0; n < kSpawners; ++n) {
            const Value spawner =
                instance_create(self, other, ahead, y(self) + kSpawnerDrop, oKExplosionBoss);
            hspeed(spawner) = -kSpawnerDrift * facing(self);
        }
    }
    Call(vtl_Script_shakeScreen, self, other, kShake);
    Call(vtl_Script_playSound, self, other, sndRudodozAppear);
    sound_flag(self) = 1;
}

void GroundCreate(const char* entry, CInstance* self, CInstance* other, GroundMember member) {
    Event e(entry);
    BoxCreate(self, other, kGroundDamage, kGround[member].mask);
}

void GroundStep(const char* entry, CInstance* self, CInstance* other, GroundMember member) {
    Event e(entry);
    const Ground& box = kGround[member];
    if (FrameReached(self, box.strikeFrame)) Strike(self, other, box);
}

void GroundEnd(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    show_debug_message(self, other, "RODORI ATTACK DEAD");
    instance_destroy(self, other);
}

// The owner draws the strike itself; a box made in debug mode shows its mask, faintly, while
// debug mode lasts.
void GroundDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    DrawMask(self, other, 0.5);
}

void BoxEndStepEntry(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    BoxEndStep(self, other);
}

void BoxEnd(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    instance_destroy(self, other);
}

} // namespace

void vtl_Object_oZidivuAttack1_Create_0(CInstance* self, CInstance* other) {
    MeleeCreate(__func__, self, other, kZidivuAttack1);
}
void vtl_Object_oZidivuAttack2_Create_0(CInstance* self, CInstance* other) {
    MeleeCreate(__func__, self, other, kZidivuAttack2);
}
void vtl_Object_oMagAttack_Create_0(CInstance* self, CInstance* other) {
    MeleeCreate(__func__, self, other, kMagAttack);
}

void vtl_Object_oZidivuAttack1_Step_0(CInstance* self, CInstance* other) {
    MeleeStep(__func__, self, other, kZidivuAttack1);
}
void vtl_Object_oZidivuAttack2_Step_0(CInstance* self, CInstance* other) {
    MeleeStep(__func__, self, other, kZidivuAttack2);
}
void vtl_Object_oMagAttack_Step_0(CInstance* self, CInstance* other) {
    MeleeStep(__func__, self, other, kMagAttack);
}

void vtl_Object_oZidivuAttack1_Step_2(CInstance* self, CInstance* other) {
    BoxEndStepEntry(__func__, self, other);
}
void vtl_Object_oZidivuAttack2_Step_2(CInstance* self, CInstance* other) {
    BoxEndStepEntry(__func__, self, other);
}
void vtl_Object_oMagAttack_Step_2(CInstance* self, CInstance* other) {
    BoxEndStepEntry(__func__, self, other);
}

void vtl_Object_oZidivuAttack1_Other_7(CInstance* self, CInstance* other) {
    BoxEnd(__func__, self, other);
}
void vtl_Object_oZidivuAttack2_Other_7(CInstance* self, CInstance* other) {
    BoxEnd(__func__, self, other);
}
void vtl_Object_oMagAttack_Other_7(CInstance* self, CInstance* other) {
    BoxEnd(__func__, self, other);
}

void vtl_Object_oZidivuAttack1_Draw_0(CInstance* self, CInstance* other) {
    MeleeDraw(__func__, self, other);
}
void vtl_Object_oZidivuAttack2_Draw_0(CInstance* self, CInstance* other) {
    MeleeDraw(__func__, self, other);
}
void vtl_Object_oMagAttack_Draw_0(CInstance* self, CInstance* other) {
    MeleeDraw(__func__, self, other);
}

void vtl_Object_oZidivuGroundAttack_Create_0(CInstance* self, CInstance* other) {
    GroundCreate(__func__, self, other, kGroundAttack);
}
void vtl_Object_oZidivuGroundAttack2_Create_0(CInstance* self, CInstance* other) {
    GroundCreate(__func__, self, other, kGroundAttack2);
}

void vtl_Object_oZidivuGroundAttack_Step_0(CInstance* self, CInstance* other) {
    GroundStep(__func__, self, other, kGroundAttack);
}
void vtl_Object_oZidivuGroundAttack2_Step_0(CInstance* self, CInstance* other) {
    GroundStep(__func__, self, other, kGroundAttack2);
}

void vtl_Object_oZidivuGroundAttack_Step_2(CInstance* self, CInstance* other) {
    BoxEndStepEntry(__func__, self, other);
}
void vtl_Object_oZidivuGroundAttack2_Step_2(CInstance* self, CInstance* other) {
    BoxEndStepEntry(__func__, self, other);
}

void vtl_Object_oZidivuGroundAttack_Other_7(CInstance* self, CInstance* other) {
    GroundEnd(__func__, self, other);
}
void vtl_Object_oZidivuGroundAttack2_Other_7(CInstance* self, CInstance* other) {
    GroundEnd(__func__, self, other);
}

void vtl_Object_oZidivuGroundAttack_Draw_0(CInstance* self, CInstance* other) {
    GroundDraw(__func__, self, other);
}
void vtl_Object_oZidivuGroundAttack2_Draw_0(CInstance* self, CInstance* other) {
    GroundDraw(__func__, self, other);
}
