// The bones of Duva's figure, which her controller (oDuvaBoss) creates, poses from its
// keyframe tables and keeps in its `bones` array: the body oPPBody (bone 8), the neck parts
// oPPPart1 to oPPPart3 (7 to 5), the tail chain oPPPart4 to oPPPart7 (4 to 1, children of
// the plain bone oBone) and the tail tip oPPTail (0). Every bone stands aside while the
// controller plays its entrance (its `intro`), follows the controller afterwards, and once
// the controller is `dead` draws a gray stone image under its own fading sprite.
//
// The body is the fight's only target: it holds the hit points and the boss's name, raises
// three poison geysers below half health and runs the whole defeat. The neck parts take hits
// without losing hit points, the tail chain is only an image, and the tail tip passes every
// blow on to the body at triple damage.
#include "scripts/boss_patterns.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), sprite_index("sprite_index"),
    image_index("image_index"), image_speed("image_speed"), image_angle("image_angle"),
    image_xscale("image_xscale"), image_alpha("image_alpha"), mask_index("mask_index"),
    hspeed("hspeed"), vspeed("vspeed");
const Var parent("parent"), imageangle("imageangle"), intro("intro"), dead("dead"), bones("bones"),
    facing("facing"), pattern("pattern"), step("step"), x_vel("x_vel"),
    skeletal_speed("skeletal_speed");
const Var hp("hp"), hp2("hp2"), maxhp("maxhp"), dmg("dmg"), freeze("freeze"),
    shake_max("shake_max"), item_drop("item_drop"), boss_name("boss_name"),
    flag_second("flag_second"), hit_obj("hit_obj"), override_hit("override_hit"),
    can_recv_dmg("can_recv_dmg"), can_ignore_dmg("can_ignore_dmg"),
    can_recv_arrow_dmg("can_recv_arrow_dmg"), poison("poison"), poison_immune("poison_immune"),
    poison_resist("poison_resist"), poison_maxresist("poison_maxresist"), money_min("money_min"),
    money_max("money_max"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    knockback_x("knockback_x"), knockback_y("knockback_y");
const Var cutscene("cutscene"), cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y"),
    bgmNothing("bgmNothing"), sys_debug("sys_debug");

constexpr double kWhite = 16777215;
constexpr int32_t kBeaten = 14, kFellAt = 19;
constexpr int32_t kBody = 8, kBoneCount = 9;

// What the bones that hold enemy variables share: never poisoned (the build-up would have to
// reach 10000), harmless to touch, a long hurt, a short hit freeze and no knock-back.
const VarValue kSturdyBone[] = {
    {&poison, 0},      {&poison_immune, 0}, {&poison_resist, 0}, {&poison_maxresist, 10000},
    {&steps_hurt, 60}, {&steps_freeze, 15}, {&knockback_x, 0},   {&knockback_y, 0},
    {&dmg, 0},
};

// ---- What every bone shares ----

// True while the bone's controller plays its entrance: the bone then does nothing itself.
bool Entering(CInstance* self, CInstance* other) {
    const Value owner = parent(self);
    return static_cast<bool>(instance_exists(self, other, owner)) && intro(owner) > 0.5;
}

// True once the controller has turned the figure to stone.
bool Stone(CInstance* self, CInstance* other) {
    const Value owner = parent(self);
    return static_cast<bool>(instance_exists(self, other, owner)) && dead(owner) == 1;
}

void FaceAsController(CInstance* self, CInstance* other) {
    if (instance_exists(self, other, oDuvaBoss)) facing(self) = facing(oDuvaBoss);
}

// The stone image under a bone, at full alpha, where and as the bone is drawn.
void DrawStone(CInstance* self, CInstance* other, int32_t sprite) {
    if (!Stone(self, other)) return;
    draw_sprite_ext(self, other, sprite, image_index(self), x(self), y(self), image_xscale(self), 1,
                    imageangle(self), kWhite, 1);
}

// ---- The seven parts ----

// One row per part object; fields in this order: the part's stone sprite, whether it is a
// neck part (a child of the enemy parent that registers hits; else an image of the tail
// chain), whether it keeps the small hit mask while the figure lives, and whether it turns
// arrows back (with the no-damage sound and a reflected arrow).
struct Part {
    int32_t stone;
    bool neck;
    bool smallMask;
    bool turnsArrows;
};
enum PartKind { kPart1, kPart2, kPart3, kPart4, kPart5, kPart6, kPart7 };
constexpr Part kParts[] = {
    {sPPGray2, true, true, true},    // oPPPart1
    {sPPGray2, true, true, true},    // oPPPart2
    {sPPGray3, true, false, false},  // oPPPart3
    {sPPGray3, false, false, false}, // oPPPart4
    {sPPGray3, false, false, false}, // oPPPart5
    {sPPGray3, false, false, false}, // oPPPart6
    {sPPGray3, false, false, false}, // oPPPart7
};

// A neck part registers hits but never loses hit points.
void NeckCreate(const char* entry, CInstance* self, CInstance* other, PartKind kind) {
    Event e(entry);
    Call(vtl_Script_initBone, self, other);
    event_inherited(self, other);
    can_recv_dmg(self) = 0;
    can_ignore_dmg(self) = 0;
    if (kParts[kind].turnsArrows) can_recv_arrow_dmg(self) = 0;
    SetValues(self, kSturdyBone);
}

void PartStep(const char* entry, CInstance* self, CInstance* other, PartKind kind) {
    Event e(entry);
    if (Entering(self, other)) return;
    const Part& part = kParts[kind];
    if (!part.neck) {
        event_inherited(self, other);
        return;
    }
    FaceAsController(self, other);
    event_inherited(self, other);
    Call(vtl_Script_updateBone, self, other);
    const Value owner = parent(self);
    if (part.smallMask && instance_exists(self, other, owner) && dead(owner) == 0)
        mask_index(self) = sPPMask2;
}

// A neck part is drawn at its exact place whatever the controller's drawBones; the chain
// draws as a bone (with its drawing offset, only while the controller shows its bones).
void PartDraw(const char* entry, CInstance* self, CInstance* other, PartKind kind) {
    Event e(entry);
    const Part& part = kParts[kind];
    DrawStone(self, other, part.stone);
    if (!part.neck) {
        Call(vtl_Script_drawBone, self, other);
        return;
    }
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), 1, imageangle(self), kWhite, image_alpha(self));
    Call(vtl_Script_debugDraw, self, other);
}

// ---- The body ----

// The defeat, by the body's `step`.
constexpr double kDefeatBegins = 1, kDeathScream = 55, kBleeds = 60, kTurnsToStone = 175,
                 kFadesAfter = 270, kFightEnds = 570;
constexpr double kGeyserY = 176;
constexpr double kGeyserXs[] = {24, 48, 72};
constexpr double kDefeatedBelow = 12;
constexpr double kSparks = 25;
constexpr double kFade = 0.005;
constexpr double kDebugBlow = 5;
// The last frame of the death animation, on which it stays.
constexpr double kDeathLastFrame = 12;

// The hit-stop tremble: floor(random(m) - m / 2) for m = min(shake_max, freeze).
Value Jitter(const Value& most) {
    const Value roll = random(most);
    return floor(roll - most * 0.5);
}

// The figure stops: no more patterns, the idle pose frozen, the parts' animations stopped;
// the body plays its death and takes no more hits.
void DefeatBegins(CInstance* self, CInstance* other) {
    cutscene(global) = 1;
    instance_create(self, other, x(self), y(self), oFxFlash);
    DestroyAll(self, other, poison_geyser);
    cam_focus(global) = 1;
    focus_x(global) = x(self) - 128;
    focus_y(global) = y(self);
    Call(vtl_Script_playMusicNoFade, self, other, bgmNothing(global));
    for (With w(self, other, oDuvaBoss); w.Next();) {
        pattern(self) = 99;
        step(self) = 0;
        x_vel(self) = 0;
        Call(vtl_Script_setSkeletalAnimation, self, other, aPPIdle);
        skeletal_speed(self) = 0;
        for (int32_t k = kBody - 1; k >= 0; --k)
            image_speed(bones(self)[k]) = 0;
    }
    for (With w(self, other, oPPBody); w.Next();) {
        image_index(self) = 0;
        sprite_index(self) = sPPBodyDeath;
        mask_index(self) = sNothing;
    }
    event[kBeaten] = 1;
}

void TurnsToStone(CInstance* self, CInstance* other) {
    Call(vtl_Script_playSound, self, other, sndDuvaPearl);
    for (int32_t n = 0; n < kSparks; ++n)
        instance_create(self, other, x(self) + 96, y(self) + 32, oTriangleFx);
    for (With w(self, other, oPPTail); w.Next();)
        visible(self) = 0;
    for (With w(self, other, oDuvaBoss); w.Next();) {
        dead(self) = 1;
        event[kFellAt] = x(self);
        for (int32_t k = kBody - 1; k >= kBody - 3; --k)
            mask_index(bones(self)[k]) = sNothing;
    }
}

// The arena opens, the reward appears for a fight in which the player was never hit, and
// the player has control again.
void FightEnds(CInstance* self, CInstance* other) {
    for (With w(self, other, oDuvaBoss); w.Next();)
        mask_index(bones(self)[0]) = sNothing;
    DestroyAll(self, other, oFogGate);
    if (item_drop(self) == 1) instance_create(self, other, x(self) + 80, y(self) + 32, ct_sparkle3);
    cutscene(global) = 0;
    cam_focus(global) = 0;
}

void Defeat(CInstance* self, CInstance* other) {
    if (step(self) == kDefeatBegins) DefeatBegins(self, other);
    if (step(self) == kDeathScream) Call(vtl_Script_playSound, self, other, sndDuvaDeathscream);
    if (step(self) == kBleeds) {
        const Value blood = instance_create(self, other, x(self) - 16, y(self) - 40, oBloodFx);
        vspeed(blood) = -0.1;
        hspeed(blood) = -0.1;
    }
    if (step(self) == kTurnsToStone) TurnsToStone(self, other);
    if (step(self) > kFadesAfter)
        for (With w(self, other, oDuvaBoss); w.Next();)
            for (int32_t k = 0; k < kBoneCount; ++k)
                image_alpha(bones(self)[k]) -= kFade;
    if (step(self) == kFightEnds) FightEnds(self, other);
}

// ---- The tail tip ----

constexpr double kTailHp = 800000;
constexpr double kForwardFactor = 3;

} // namespace

// ---- oPPBody ----

void vtl_Object_oPPBody_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    mask_index(self) = sPPMask1;
    item_drop(self) = 1;
    step(self) = 0;
    boss_name(self) = Call(vtl_Script_stringGet, self, other, "sys_boss01");
    boss::FullHealth(self, 80);
    SetValues(self, kSturdyBone);
    money_min(self) = 0;
    money_max(self) = 0;
    flag_second(self) = 0;
    Call(vtl_Script_initBone, self, other);
}

void vtl_Object_oPPBody_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (Entering(self, other)) return;
    FaceAsController(self, other);
    event_inherited(self, other);
    Call(vtl_Script_updateBone, self, other);
    if (sys_debug(global) == 1 && Call(vtl_Script_checkAction2Pressed, self, other))
        hp(self) -= kDebugBlow;
    if (flag_second(self) == 0 && hp(self) < maxhp(self) * 0.5) {
        for (const double geyserX : kGeyserXs)
            instance_create(self, other, geyserX, kGeyserY, poison_geyser);
        flag_second(self) = 1;
    }
    if (hp(self) < kDefeatedBelow) step(self) += 1;
    Defeat(self, other);
}

// The death animation stays on its last frame.
void vtl_Object_oPPBody_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    if (sprite_index(self) == sPPBodyDeath) image_index(self) = kDeathLastFrame;
}

// The body trembles while a hit freezes it: each sprite drawn gets its own offsets, x rolled
// before y.
void vtl_Object_oPPBody_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    const Value most = min(shake_max(self), freeze(self));
    if (Stone(self, other)) {
        const Value dx = Jitter(most);
        const Value dy = Jitter(most);
        draw_sprite_ext(self, other, sPPGray1, 0, x(self) + dx, y(self) + dy, image_xscale(self), 1,
                        image_angle(self), kWhite, 1);
    }
    const Value dx = Jitter(most);
    const Value dy = Jitter(most);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self) + dx, y(self) + dy,
                    image_xscale(self), 1, image_angle(self), kWhite, image_alpha(self));
    Call(vtl_Script_debugDraw, self, other);
}

// ---- oBone and the parts ----

void vtl_Object_oBone_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initBone, self, other);
}
void vtl_Object_oBone_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_updateBone, self, other);
}
void vtl_Object_oBone_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_drawBone, self, other);
}

void vtl_Object_oPPPart1_Create_0(CInstance* self, CInstance* other) {
    NeckCreate(__func__, self, other, kPart1);
}
void vtl_Object_oPPPart2_Create_0(CInstance* self, CInstance* other) {
    NeckCreate(__func__, self, other, kPart2);
}
void vtl_Object_oPPPart3_Create_0(CInstance* self, CInstance* other) {
    NeckCreate(__func__, self, other, kPart3);
}

void vtl_Object_oPPPart1_Step_0(CInstance* self, CInstance* other) {
    PartStep(__func__, self, other, kPart1);
}
void vtl_Object_oPPPart2_Step_0(CInstance* self, CInstance* other) {
    PartStep(__func__, self, other, kPart2);
}
void vtl_Object_oPPPart3_Step_0(CInstance* self, CInstance* other) {
    PartStep(__func__, self, other, kPart3);
}
void vtl_Object_oPPPart4_Step_0(CInstance* self, CInstance* other) {
    PartStep(__func__, self, other, kPart4);
}
void vtl_Object_oPPPart5_Step_0(CInstance* self, CInstance* other) {
    PartStep(__func__, self, other, kPart5);
}
void vtl_Object_oPPPart6_Step_0(CInstance* self, CInstance* other) {
    PartStep(__func__, self, other, kPart6);
}
void vtl_Object_oPPPart7_Step_0(CInstance* self, CInstance* other) {
    PartStep(__func__, self, other, kPart7);
}

void vtl_Object_oPPPart1_Draw_0(CInstance* self, CInstance* other) {
    PartDraw(__func__, self, other, kPart1);
}
void vtl_Object_oPPPart2_Draw_0(CInstance* self, CInstance* other) {
    PartDraw(__func__, self, other, kPart2);
}
void vtl_Object_oPPPart3_Draw_0(CInstance* self, CInstance* other) {
    PartDraw(__func__, self, other, kPart3);
}
void vtl_Object_oPPPart4_Draw_0(CInstance* self, CInstance* other) {
    PartDraw(__func__, self, other, kPart4);
}
void vtl_Object_oPPPart5_Draw_0(CInstance* self, CInstance* other) {
    PartDraw(__func__, self, other, kPart5);
}
void vtl_Object_oPPPart6_Draw_0(CInstance* self, CInstance* other) {
    PartDraw(__func__, self, other, kPart6);
}
void vtl_Object_oPPPart7_Draw_0(CInstance* self, CInstance* other) {
    PartDraw(__func__, self, other, kPart7);
}

// ---- oPPTail ----

void vtl_Object_oPPTail_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_initBone, self, other);
    boss::FullHealth(self, kTailHp);
    SetValues(self, kSturdyBone);
    money_min(self) = 0;
    money_max(self) = 0;
    hit_obj(self) = 0;
    override_hit(self) = 1;
}

void vtl_Object_oPPTail_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (Entering(self, other)) return;
    Call(vtl_Script_updateBone, self, other);
}

// A blow on the tail reaches the body, at triple damage. The blow's own damage is tripled
// on every step of contact, so one that stays on the tail hurts more each step; once the
// boss is beaten blows do nothing.
void vtl_Object_oPPTail_Collision_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (event[kBeaten] != 0) return;
    hit_obj(self) = instance_nearest(self, other, x(self), y(self), oPlayerDamage);
    for (With w(self, other, hit_obj(self)); w.Next();)
        dmg(self) *= kForwardFactor;
    if (!(hit_obj(self) > 0)) return;
    for (With w(self, other, oPPBody); w.Next();)
        Call(vtl_Script_enemyHitExt, self, other, hit_obj(oPPTail), 0);
    Call(vtl_Script_enemyHitFx, self, other);
    hit_obj(self) = 0;
}

void vtl_Object_oPPTail_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawStone(self, other, sPPGray3);
    Call(vtl_Script_drawBone, self, other);
    if (sys_debug(global) == 1) draw_text(self, other, x(self), y(self) - 64, hp(self));
}
