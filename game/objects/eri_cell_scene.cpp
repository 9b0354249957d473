// Eri in the cells, the first time the player comes down here: a black, silent screen on
// which Eri speaks, then walks right while the view pans after her; the player drops in
// from the top of the room, Eri starts in shock, they talk again, and a talking Eri is left
// standing where the scene's figure stood. Three objects: the controller that keeps the
// timeline, the walking figure of the scene, and the Eri the player can talk to afterwards.
#include "eri_poses.h"
#include "talkers.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), a("a"), parent("parent"), step("step"), step2("step2"),
    walk_go("walk_go"), dudo_floating("dudo_floating"), visible("visible"),
    hud_visibility("hud_visibility"), x_vel("x_vel"), y_vel("y_vel"), facing("facing"),
    sprite_index("sprite_index"), image_index("image_index"), image_speed("image_speed"),
    image_alpha("image_alpha"), alarm("alarm"), talking("talking"), cutscene("cutscene"),
    cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y"), dialog("dialog"),
    bgmNothing("bgmNothing"), bgmSunken("bgmSunken");

// The controller's timeline. `step` starts far below zero so that the scene opens with
// a long silence; `step2` counts from the moment Eri starts walking.
constexpr double kStepAtCreate = -300;
constexpr double kFirstStep = -299; // silence, black screen, view to the corner
constexpr double kHandOnHip = 155;
constexpr double kFirstTalk = 160;
constexpr double kPanToEri = 120;    // step2: the view moves over to Eri
constexpr double kPlayerDrops = 240; // step2: the player falls in
constexpr double kEriShocked = 270;  // step2
constexpr double kSecondTalk = 320;  // step2
constexpr double kStartAlpha = 1.3;  // the black stays fully black for a while
constexpr double kPanX = 185;
// Where the player is held, above the room, until she drops in, and how she falls.
constexpr double kHoldX = 376, kHoldY = 0, kDropSpeed = 2;
constexpr double kWalkSpeed = 0.75;
constexpr double kWalkDelay = 80;   // steps between the hand leaving the hip and the walk
constexpr double kBannerDelay = 30; // steps between the second talk's end and the banner
constexpr double kFigureAbove = 32; // the figure stands this far above the controller

// A light carried by self: a light source that follows self's box, kept in `a`.
void CarryLight(CInstance* self, CInstance* other) {
    a(self) = instance_create(self, other, 0, 0, parent_lightsource);
    parent(a(self)) = id(self);
}

void HoldPlayerAbove(CInstance* self, CInstance* other) {
    for (With w(self, other, oPlayer); w.Next();) {
        y_vel(self) = kDropSpeed;
        x_vel(self) = 0;
        y(self) = kHoldY;
        x(self) = kHoldX;
    }
}

// Every figure from frame 0 of `pose`.
void FiguresPose(CInstance* self, CInstance* other, int32_t pose) {
    for (With w(self, other, oEri_NPC_Decoy); w.Next();) {
        image_index(self) = 0;
        sprite_index(self) = pose;
    }
}

// A conversation run with every figure as the current instance.
void FiguresTalk(CInstance* self, CInstance* other, ScriptFunction conversation) {
    for (With w(self, other, oEri_NPC_Decoy); w.Next();)
        Call(conversation, self, other);
}

} // namespace

// ---- The controller ----------------------------------------------------------------------

void vtl_Object_oEri_Cutscene1_Controller_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (event[79] == 1) {
        Call(vtl_Script_playMusic, self, other, bgmSunken(global));
        instance_destroy(self, other);
        return;
    }
    step(self) = kStepAtCreate;
    step2(self) = 0;
    walk_go(self) = 0;
    dudo_floating(self) = 1;
    for (With w(self, other, oPlayer); w.Next();)
        visible(self) = 0;
    for (With w(self, other, oMain); w.Next();)
        hud_visibility(self) = 0;
    instance_create(self, other, x(self), y(self) - kFigureAbove, oEri_NPC_Decoy);
    for (With w(self, other, oEri_NPC_Decoy); w.Next();)
        CarryLight(self, other);
}

void vtl_Object_oEri_Cutscene1_Controller_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == kFirstStep) {
        Call(vtl_Script_playMusic, self, other, bgmNothing(global));
        cutscene(global) = 1;
        a(self) = instance_create(self, other, x(self), y(self), oSlowFadeoutFx);
        image_alpha(a(self)) = kStartAlpha;
        cam_focus(global) = 1;
        focus_x(global) = 0;
        focus_y(global) = 0;
    }
    if (step(self) == kHandOnHip) FiguresPose(self, other, sEriHandOnHip);
    if (step(self) == kFirstTalk) FiguresTalk(self, other, vtl_Script_eri_1);
    if (dudo_floating(self) == 1) HoldPlayerAbove(self, other);
    if (walk_go(self) == 1) step2(self) += 1;
    if (step2(self) == kPanToEri) {
        focus_x(global) = kPanX;
        focus_y(global) = y(oEri_NPC_Decoy);
    }
    if (step2(self) == kPlayerDrops) {
        HoldPlayerAbove(self, other);
        dudo_floating(self) = 0;
        for (With w(self, other, oPlayer); w.Next();)
            CarryLight(self, other);
        for (With w(self, other, oPlayer); w.Next();) {
            visible(self) = 1;
            facing(self) = -1;
        }
    }
    if (step2(self) == kEriShocked) {
        for (With w(self, other, oEri_NPC_Decoy); w.Next();)
            x_vel(self) = 0;
        FiguresPose(self, other, sEriToShock);
    }
    if (step2(self) == kSecondTalk) {
        Call(vtl_Script_transformBackToHuman, self, other);
        FiguresTalk(self, other, vtl_Script_eri_2);
    }
}

// The first conversation has ended: the hand leaves the hip, and the walk follows.
void vtl_Object_oEri_Cutscene1_Controller_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (With w(self, other, oEri_NPC_Decoy); w.Next();) {
        image_index(self) = 0;
        sprite_index(self) = sEriHandOffHip;
        alarm(self)[0] = kWalkDelay;
    }
}

// The second conversation has ended: the scene is over and Eri stays to talk.
void vtl_Object_oEri_Cutscene1_Controller_Other_11(CInstance* self, CInstance* other) {
    Event e(__func__);
    event[79] = 1;
    Call(vtl_Script_dialogTerminate, self, other);
    for (With w(self, other, oMain); w.Next();)
        hud_visibility(self) = 1;
    cam_focus(global) = 0;
    for (With w(self, other, oEri_NPC_Decoy); w.Next();) {
        instance_create(self, other, x(self), y(self), oEri1NPC);
        instance_destroy(self, other);
    }
    alarm(self)[0] = kBannerDelay;
}

void vtl_Object_oEri_Cutscene1_Controller_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    cutscene(global) = 0;
    show_debug_message(self, other,
                       Value("areaname_display should appear now. lets check some variables: "
                             "#global.dialog: ") +
                           string(dialog(global)) +
                           "#global.cutscene: " + string(cutscene(global)));
    instance_create(self, other, 0, 0, areaname_display_ob);
    instance_destroy(self, other);
}

// ---- The scene's figure: Eri walking and posing, not to be talked to ----------------------

void vtl_Object_oEri_NPC_Decoy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    sprite_index(self) = sEriIdle;
}

void vtl_Object_oEri_NPC_Decoy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
    const EriPose* pose = FindEriPose(sprite_index(self).Int());
    if (pose && pose->speed >= 0) image_speed(self) = pose->speed;
}

// Eri walks off to the right, and the controller starts counting the walk.
void vtl_Object_oEri_NPC_Decoy_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    x_vel(self) = kWalkSpeed;
    facing(self) = 1;
    image_index(self) = 0;
    sprite_index(self) = sEriWalk;
    for (With w(self, other, oEri_Cutscene1_Controller); w.Next();)
        walk_go(self) = 1;
}

void vtl_Object_oEri_NPC_Decoy_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    StepEriPoseEnd(self, other);
}

// ---- Eri in the cells after the scene ------------------------------------------------------

void vtl_Object_oEri1NPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    talking(self) = 0;
    step(self) = 0;
    image_speed(self) = 0.1;
    CarryLight(self, other);
}

void vtl_Object_oEri1NPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    FacePlayer(self, other);
    Call(vtl_Script_eri_3, self, other);
}

void vtl_Object_oEri1NPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}
