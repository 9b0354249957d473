// Duva's controller: an invisible actor that owns the bone-chain figure (body, seven chain
// parts and the tail), plays the entrance in which the figure crawls along path0 into the
// arena part by part, and then fights by the boss scheme with the patterns duva_1 to duva_5.
// It neither takes nor deals damage: the body holds the hit points and runs the defeat.
//
// `intro` is the entrance clock: it counts while above 0.5, jumps to 1000 when the path ends
// and is 0 from the start of the fight; the parts stand aside while it runs.
#include "../scripts/boss_patterns.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), depth("depth"), mask_index("mask_index"),
    sprite_index("sprite_index"), image_index("image_index"), image_speed("image_speed"),
    image_xscale("image_xscale"), path_position("path_position"), room_width("room_width"),
    alarm("alarm");
const Var intro("intro"), step("step"), pattern("pattern"), dead("dead"), dmg("dmg"),
    can_ignore_dmg("can_ignore_dmg"), poison("poison"), poison_immune("poison_immune"),
    poison_resist("poison_resist"), poison_maxresist("poison_maxresist"), facing("facing"),
    x_vel("x_vel"), bones("bones"), parent("parent"), skelX("skelX"), skelY("skelY"),
    skelAngle("skelAngle"), imageangle("imageangle"), skeletal_index("skeletal_index"),
    skeletal_speed("skeletal_speed"), can_tween("can_tween");
const Var cutscene("cutscene"), cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y"),
    bgmBoss3("bgmBoss3"), sys_debug("sys_debug");

// The figure's parts by bone number: the tail is bone 0, the body bone 8.
constexpr int32_t kParts[] = {oPPTail,  oPPPart7, oPPPart6, oPPPart5, oPPPart4,
                              oPPPart3, oPPPart2, oPPPart1, oPPBody};
constexpr int32_t kBody = 8, kBoneCount = 9;

// The entrance, by `intro`.
constexpr double kCutscene = 2, kDecoy = 65, kWalk = 80, kPathEnd = 1000, kRoar = 1030,
                 kRoarShakeEnd = 1058, kFight = 1119;
// The parts set out along the path 4 steps apart from kWalk, the body 2 steps after the
// controller.
constexpr double kPartSpacing = 4, kBodyDelay = 2;
constexpr double kPathSpeed = 4.5, kPathStop = 0, kPathAbsolute = 1;
// The end of the path: the controller's step down to its fighting place, and the steps the
// parts take to reach their places in the figure.
constexpr double kSettle = 48, kGather = 8;

// The fight keeps the controller within [kArenaLeft, room_width - kArenaRightMargin].
constexpr double kArenaLeft = 32, kArenaRightMargin = 128;

const ScriptFunction kPatterns[] = {vtl_Script_duva_1, vtl_Script_duva_2, vtl_Script_duva_3,
                                    vtl_Script_duva_4, vtl_Script_duva_5};

// What a keyframe table sets when it is selected; fields in this order: the table's script,
// the figure's speed, the body's sprite, whether the body restarts at frame 0, the body's
// animation speed and the other parts'. Any other table changes nothing.
struct Animation {
    int32_t table;
    double speed;
    int32_t bodySprite;
    bool restart;
    double bodySpeed, partSpeed;
};
constexpr Animation kAnimations[] = {
    {aPPIdle, 0.05, sPPBody, false, 0.1, 0.15},
    {aPPClawAttack, 0.1, sPPBodyAttack, true, 0.25, 0.15},
    {aPPVomit, 0.1, sPPBodyVomit, true, 0.11, 0.15},
    {aPPVomitBomb, 0.1, sPPBodyVomitBomb, true, 0.13, 0.15},
    {aPPTailSlam, 0.2, sPPBody, true, 0.1, 0.1},
};

// A part follows the path from the step given, turns round past the path's middle and
// changes depth as it goes: behind the scenery on the way in, in front at the turn and at
// the end (the last rule that applies wins).
void FollowPath(CInstance* self, CInstance* other, const Value& part, double startsAt) {
    if (intro(self) == startsAt)
        for (With w(self, other, part); w.Next();) {
            path_start(self, other, path0, kPathSpeed, kPathStop, kPathAbsolute);
            facing(self) = 1;
        }
    const Value along = path_position(part);
    if (along > 0.45) {
        facing(part) = -1;
        image_xscale(part) = -1;
    }
    if (along > 0.1 && along < 0.5) depth(part) = 3;
    if (along > 0.5 && along < 0.65) depth(part) = 1;
    if (along > 0.65) depth(part) = 3;
    if (along > 0.95) depth(part) = 1;
}

// The plants bend away from the roar and may not be bent again for 60 steps.
void Roar(CInstance* self, CInstance* other) {
    for (With w(self, other, oForestProp); w.Next();) {
        Call(vtl_Script_createTween, self, other, 0, 45, 10, "squareroot", tweenGrass);
        alarm(self)[1] = 60;
        can_tween(self) = 0;
    }
    Call(vtl_Script_shakeController, self, other, 0.5, 0.5, 60);
    Call(vtl_Script_playSound, self, other, sndDuvaScream);
}

void Entrance(CInstance* self, CInstance* other) {
    intro(self) += 1;
    if (intro(self) == kCutscene) cutscene(global) = 1;
    if (intro(self) > kWalk) {
        cam_focus(global) = 1;
        focus_x(global) = x(self) - 160;
        focus_y(global) = y(self);
    }
    const bool walking = intro(self) > kWalk && intro(self) < kPathEnd;
    if (walking) Call(vtl_Script_shakeScreen, self, other, 3);
    if (walking && mod(intro(self), 9) == 1)
        Call(vtl_Script_playSound, self, other, sndDuvaFootstep);
    if (intro(self) == kDecoy) {
        Call(vtl_Script_instanceCreatePlayerPosition, self, other, oPlayerDecoy);
        Call(vtl_Script_setObjectSprite, self, other, oPlayerDecoy, sDudoDefensiveIdle);
        Call(vtl_Script_setObjectVisible, self, other, oPlayer, 0);
    }
    if (intro(self) == kWalk) path_start(self, other, path0, kPathSpeed, kPathStop, kPathAbsolute);
    for (int32_t k = 0; k < kBoneCount; ++k) {
        const double startsAt = kWalk + kPartSpacing * k + (k == 0 ? kBodyDelay : 0);
        FollowPath(self, other, bones(self)[kBody - k], startsAt);
    }
    if (intro(self) == kRoar) Roar(self, other);
    if (intro(self) > kRoar && intro(self) < kRoarShakeEnd)
        Call(vtl_Script_shakeScreen, self, other, 8);
    if (intro(self) == kFight) {
        Call(vtl_Script_setPlayerDefaultInstance, self, other);
        Call(vtl_Script_instanceDestroy, self, other, oPlayerDecoy);
        Call(vtl_Script_playMusic, self, other, bgmBoss3(global));
        cutscene(global) = 0;
        cam_focus(global) = 0;
        intro(self) = 0;
    }
}

void Fight(CInstance* self, CInstance* other) {
    Call(vtl_Script_updateSkeletal, self, other);
    step(self) += 1;
    if (x_vel(self) != 0 && mod(step(self), 15) == 1)
        Call(vtl_Script_playSound, self, other, sndDuvaFootstep);
    // The step is counted above, before the footsteps read it.
    boss::Dispatch(self, other, true, kPatterns);
    if (x(self) < kArenaLeft) x(self) = kArenaLeft;
    if (x(self) > room_width(self) - kArenaRightMargin)
        x(self) = room_width(self) - kArenaRightMargin;
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
}

} // namespace

void vtl_Object_oDuvaBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    cutscene(global) = 1;
    can_ignore_dmg(self) = 1;
    pattern(self) = 4;
    step(self) = 0;
    dead(self) = 0;
    dmg(self) = 0;
    poison(self) = 0;
    poison_immune(self) = 0;
    poison_resist(self) = 0;
    poison_maxresist(self) = 10000;
    mask_index(self) = sMonkeyMask;
    Call(vtl_Script_initSkeletal, self, other);
    for (int32_t k = kBoneCount - 1; k >= 0; --k) {
        bones(self)[k] = instance_create(self, other, x(self), y(self), kParts[k]);
        parent(bones(self)[k]) = id(self);
    }
    facing(self) = -1;
    Call(vtl_Script_setSkeletalAnimation, self, other, aPPIdle);
    intro(self) = 1;
}

void vtl_Object_oDuvaBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (intro(self) > 0.5)
        Entrance(self, other);
    else
        Fight(self, other);
}

// The path's end: the controller steps down to its place, the parts stop where they are and
// gather in 8 steps into the first pose of the vomit animation.
void vtl_Object_oDuvaBoss_Other_8(CInstance* self, CInstance* other) {
    Event e(__func__);
    y(self) += kSettle;
    x(self) += kSettle;
    intro(self) = kPathEnd;
    for (int32_t k = 0; k < kBoneCount; ++k)
        for (With w(self, other, bones(self)[k]); w.Next();)
            path_end(self, other);
    Call(vtl_Script_setSkeletalAnimation, self, other, aPPVomit);
    Call(vtl_Script_updateSkeletal, self, other);
    for (int32_t k = 0; k < kBoneCount; ++k) {
        const Value part = bones(self)[k];
        Call(vtl_Script_createTween, self, other, x(part), x(self) + skelX(part) * facing(self),
             kGather, "linear", tweenX, 1, 1, part);
        Call(vtl_Script_createTween, self, other, y(part), y(self) + skelY(part), kGather, "linear",
             tweenY, 1, 1, part);
        Call(vtl_Script_createTween, self, other, imageangle(part), skelAngle(part) * facing(self),
             kGather, "linear", tweenBoneAngle, 1, 1, part);
    }
}

// The last keyframe of a table: every action goes back to the idle loop.
void vtl_Object_oDuvaBoss_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (skeletal_index(self) != aPPIdle)
        Call(vtl_Script_setSkeletalAnimation, self, other, aPPIdle);
}

// A new table: its speed and the body's sprite and the parts' animation speeds.
void vtl_Object_oDuvaBoss_Other_11(CInstance* self, CInstance*) {
    Event e(__func__);
    for (const Animation& row : kAnimations) {
        if (skeletal_index(self) != row.table) continue;
        skeletal_speed(self) = row.speed;
        const Value body = bones(self)[kBody];
        sprite_index(body) = row.bodySprite;
        if (row.restart) image_index(body) = 0;
        image_speed(body) = row.bodySpeed;
        for (int32_t k = 0; k < kBody; ++k)
            image_speed(bones(self)[k]) = row.partSpeed;
    }
}

void vtl_Object_oDuvaBoss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (intro(self) > 0.5 && sys_debug(global) == 1) draw_text(self, other, 300, 100, intro(self));
}
