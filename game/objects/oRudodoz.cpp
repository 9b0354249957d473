// Rudodoz, the boss fought twice (`encounter` "first" or "second", written by the trigger
// that makes her). The object itself draws nothing: her figure is six bones that she poses
// from her keyframe tables (rudodoz_figure.cpp). She rises into the arena from 480 pixels
// below while turning upright, fights by her patterns (rudodoz_patterns.cpp) and, below 12
// hit points, clears the arena, settles in her defeat pose and starts the conversation whose
// last entry fires her user event 2 (first fight: the fire that takes her) or 3 (second
// fight: the final cutscene).
#include "scripts/boss_patterns.h"
#include "talkers.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), visible("visible"), sprite_index("sprite_index"),
    image_index("image_index"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), mask_index("mask_index"), view_xview("view_xview"), type("type");
const Var encounter("encounter"), step("step"), pattern("pattern"), hp("hp"), maxhp("maxhp"),
    hp2("hp2"), boss_name("boss_name"), introDuration("introDuration"), flag("flag"),
    step3("step3"), item_drop("item_drop"), x2("x2"), x3("x3"), xstart("xstart"), diveY("diveY"),
    bones("bones"), parent("parent"), my_shader("my_shader"), current_pal("current_pal"),
    dmg("dmg"), hurt_states("hurt_states"), steps_hurt("steps_hurt"), steps_freeze("steps_freeze"),
    speed_accl("speed_accl"), speed_decl("speed_decl"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), money_min("money_min"), money_max("money_max"),
    poison_timer("poison_timer"), poison_immune("poison_immune"), poison_resist("poison_resist"),
    poison_maxresist("poison_maxresist"), facing("facing"), skeletal_index("skeletal_index"),
    skeletal_speed("skeletal_speed"), opened("opened"), active("active");
const Var cutscene("cutscene"), sys_debug("sys_debug"), bgmNothing("bgmNothing");

// Her figure's bones by number, the number the keyframe tables use.
constexpr int32_t kBones[] = {oRudodozArmL, oRudodozArmR,  oRudodozBody,
                              oRudodozHead, oRudodozBoobs, oRudodozLowerArm};
constexpr int32_t kLeftArm = 0, kHead = 3, kLowerArm = 5, kBoneCount = 6;

// She is made 480 pixels below her place and rises to it, turning 100 degrees back upright.
constexpr double kRiseDepth = 480, kRiseTurn = 100, kRiseShape = -5;
constexpr double kDefeatBelow = 12;
constexpr double kDebugBlow = 100;
constexpr double kRed = 255, kMaskAlpha = 0.1;
// Where she settles when beaten: in the first arena a fixed point, in the second 160 pixels
// into the view at height 160.
constexpr double kFirstRestX = 160, kFirstRestY = 640, kSecondRestX = 160, kSecondRestY = 160;
constexpr double kDefeated = 99;
constexpr int32_t kWinFlag = 89;

// The create event's values after the enemy parent's, in this order (the name, the health and
// the two other home places are written around them).
const VarValue kStart[] = {
    {&my_shader, 3},     {&current_pal, 0},   {&dmg, 0},
    {&flag, 0},          {&step, 0},          {&step3, 0},
    {&pattern, 0},       {&item_drop, 1},     {&poison_timer, 0},
    {&poison_immune, 0}, {&poison_resist, 0}, {&poison_maxresist, 100},
    {&money_min, 0},     {&money_max, 0},     {&hurt_states, 2},
    {&steps_hurt, 60},   {&steps_freeze, 15}, {&speed_accl, 0.01},
    {&speed_decl, 0.02}, {&knockback_x, 0.8}, {&knockback_y, 1.125},
    {&facing, 1},
};

// The pattern scripts by number from 0, for each fight.
constexpr ScriptFunction kFirstPatterns[] = {
    vtl_Script_rudodoz1_0, vtl_Script_rudodoz1_1, vtl_Script_rudodoz1_2, vtl_Script_rudodoz1_3,
    vtl_Script_rudodoz1_4, vtl_Script_rudodoz1_5, vtl_Script_rudodoz1_6};
constexpr ScriptFunction kSecondPatterns[] = {
    vtl_Script_rudodoz1_0, vtl_Script_rudodoz2_1, vtl_Script_rudodoz1_2, vtl_Script_rudodoz1_3,
    vtl_Script_rudodoz1_4, vtl_Script_rudodoz1_5, vtl_Script_rudodoz2_6};

// Everything of her fight that the defeat removes, her own tweens among them.
constexpr int32_t kFightObjects[] = {oTween, RudodozSidewaysOrb, RudodozSinAttack,
                                     RudodozMeteorAttack, RudodozMeteorBoss};

// What a newly selected table shows. Fields in this order: the table, whether the forearm
// shows (-1 unchanged), the head's sprite and the left arm's (-1 unchanged), the speed. The
// last row is for any other table (the idle loop).
struct Pose {
    int32_t table;
    double forearm;
    int32_t head, leftArm;
    double speed;
};
constexpr Pose kPoses[] = {
    {aRudodozToDefeat, 1, sRudodozHeadDefeat, sRudodozUpperArmL, 0.15},
    {aRudodozDefeat, 1, sRudodozHeadDefeat, sRudodozUpperArmL, 0.05},
    {aRudodozLaugh, 1, sRudodozHeadLaugh, sRudodozUpperArmL, 0.15},
    {aRudodozToLaugh, 1, -1, sRudodozUpperArmL, 0.1},
    {aRudodozFromLaugh, -1, sRudodozHead, -1, 0.1},
    {-1, 0, sRudodozHead, sRudodozArmL, 0.025},
};

// The tables that lead on to another when their last keyframe is reached.
struct Chain {
    int32_t from, to;
};
constexpr Chain kChains[] = {{aRudodozToLaugh, aRudodozLaugh},
                             {aRudodozFromLaugh, aRudodozIdle},
                             {aRudodozToDefeat, aRudodozDefeat}};

bool Fight(CInstance* self, const char* which) {
    const Value e = encounter(self);
    return e.IsString() && e == Value(which);
}

// Sets `v` on every instance of `object`; nothing when there is none.
void SetOnAll(CInstance* self, CInstance* other, int32_t object, const Var& v, double value) {
    for (With w(self, other, object); w.Next();)
        v(self) = value;
}

void Jiggle(CInstance* self, CInstance* other) {
    for (With w(self, other, oRudodozBoobs); w.Next();)
        Call(vtl_Script_rudodoz_jiggle2, self, other);
}

void Debug(CInstance* self, CInstance* other) {
    if (!(sys_debug(global) == 1)) return;
    if (Call(vtl_Script_checkAction2Pressed, self, other)) hp(self) -= kDebugBlow;
    if (Call(vtl_Script_checkAction3Pressed, self, other)) Jiggle(self, other);
}

// The defeat: the fight's objects and tweens go, she flashes, stands upright at her resting
// place, stops her patterns, sinks into her defeat pose and the music falls silent.
void Defeat(CInstance* self, CInstance* other) {
    for (int32_t object : kFightObjects)
        DestroyAll(self, other, object);
    instance_create(self, other, x(self), y(self), oFxFlash);
    image_angle(self) = 0;
    if (Fight(self, "first")) {
        x(self) = kFirstRestX;
        y(self) = kFirstRestY;
    }
    if (Fight(self, "second")) {
        x(self) = view_xview(self)[0] + kSecondRestX;
        y(self) = kSecondRestY;
    }
    pattern(self) = kDefeated;
    step(self) = 0;
    step3(self) += 1;
    Call(vtl_Script_setSkeletalAnimation, self, other, aRudodozToDefeat);
    Call(vtl_Script_playMusicNoFade, self, other, bgmNothing(global));
    flag(self) = 1;
}

// The defeat's conversation, in the step of the defeat only.
void DefeatTalk(CInstance* self, CInstance* other) {
    if (Fight(self, "first")) Call(vtl_Script_deva_2, self, other);
    if (Fight(self, "second")) {
        if (item_drop(self) == 1) event[kWinFlag] = 1;
        Call(vtl_Script_deva_3, self, other);
    }
    step3(self) += 1;
}

void Patterns(CInstance* self, CInstance* other) {
    if (Fight(self, "first"))
        boss::Dispatch(self, other, false, kFirstPatterns, 0);
    else if (Fight(self, "second"))
        boss::Dispatch(self, other, false, kSecondPatterns, 0);
    else
        step(self) += 1;
}

// The eyes blink (shut for the first 10 of every 200 steps) once the rise is over, and show
// only in the idle pose.
void Eyes(CInstance* self, CInstance* other) {
    if (step(self) > introDuration(self)) {
        const double open = mod(floor(step(self) / 10), 20) == 0 ? 0 : 1;
        SetOnAll(self, other, oRudodozEyeL, opened, open);
        SetOnAll(self, other, oRudodozEyeR, opened, open);
    }
    const double shown = skeletal_index(self) == aRudodozIdle ? 1 : 0;
    SetOnAll(self, other, oRudodozEyeL, visible, shown);
    SetOnAll(self, other, oRudodozEyeR, visible, shown);
}

} // namespace

void vtl_Object_oRudodoz_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initSkeletal, self, other);
    cutscene(global) = 0;
    show_debug_message(self, other, "RUDODOZ APPEARS");
    y(self) += kRiseDepth;
    diveY(self) = 0;
    for (int32_t k = kBoneCount - 1; k >= 0; --k) {
        bones(self)[k] = instance_create(self, other, x(self), y(self), kBones[k]);
        parent(bones(self)[k]) = id(self);
    }
    Call(vtl_Script_setSkeletalAnimation, self, other, aRudodozIdle);
    event_inherited(self, other);
    boss_name(self) = Call(vtl_Script_stringGet, self, other, "sys_boss04");
    x2(self) = xstart(self) + 64;
    x3(self) = xstart(self) - 64;
    boss::FullHealth(self, 130);
    SetValues(self, kStart);
    mask_index(self) = sRudodozMask;
    introDuration(self) = 60;
    Call(vtl_Script_createTween, self, other, y(self), y(self) - kRiseDepth, introDuration(self),
         "exponential", tweenY, kRiseShape);
    Call(vtl_Script_createTween, self, other, image_angle(self) + kRiseTurn, image_angle(self),
         introDuration(self), "exponential", tweenAngle, kRiseShape);
    instance_create(self, other, x(self), y(self), oLubeSkel2);
}

void vtl_Object_oRudodoz_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_updateSkeletal, self, other);
    event_inherited(self, other);
    FollowLighting(self, other);
    Debug(self, other);
    // The second arena's walls rise at half health (counted from 12).
    if (Fight(self, "second") && hp(self) < (maxhp(self) + kDefeatBelow) / 2)
        SetOnAll(self, other, oLube2Wall, active, 1);
    if (hp(self) < kDefeatBelow && flag(self) == 0) Defeat(self, other);
    if (step3(self) == 1) DefeatTalk(self, other);
    Patterns(self, other);
    Eyes(self, other);
}

// Spikes do not hurt her.
void vtl_Object_oRudodoz_Collision_275(CInstance*, CInstance*) {
    Event e(__func__);
}

// The last keyframe: the ways into the laugh and the defeat lead on, the way out of the laugh
// returns to idle; the other tables loop.
void vtl_Object_oRudodoz_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (const Chain& chain : kChains)
        if (skeletal_index(self) == chain.from) {
            Call(vtl_Script_setSkeletalAnimation, self, other, chain.to);
            return;
        }
}

// A new table: the forearm, the head's and the left arm's sprites, and the speed.
void vtl_Object_oRudodoz_Other_11(CInstance* self, CInstance*) {
    Event e(__func__);
    for (const Pose& pose : kPoses) {
        if (pose.table >= 0 && !(skeletal_index(self) == pose.table)) continue;
        if (pose.forearm >= 0) visible(bones(self)[kLowerArm]) = pose.forearm;
        if (pose.head >= 0) sprite_index(bones(self)[kHead]) = pose.head;
        if (pose.leftArm >= 0) sprite_index(bones(self)[kLeftArm]) = pose.leftArm;
        skeletal_speed(self) = pose.speed;
        return;
    }
}

void vtl_Object_oRudodoz_Other_12(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_create(self, other, x(self), y(self), rudodoz_fire_boss);
}

void vtl_Object_oRudodoz_Other_13(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_create(self, other, x(self), y(self), oRudodozFinalCutsceneController);
}

// Only her hit mask, and only while debugging; a hit shows as her chest's jiggle.
void vtl_Object_oRudodoz_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!(sys_debug(global) == 1)) return;
    draw_sprite_ext(self, other, mask_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), image_angle(self), kRed, kMaskAlpha);
}
