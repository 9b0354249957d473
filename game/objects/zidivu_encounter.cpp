// The way into the fight with Zidivu and Verazuva: the trigger that starts the intro when the
// player comes within 16 pixels of it, and the two intro figures. Zidivu's figure pops in and
// talks; her conversation's last entry calls in Verazuva's figure, and 180 steps later both
// figures become the fighting bosses. The start input skips to the fight at any point of the
// intro. Once the fight has been won the trigger leaves an egg prop in its place instead.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    alarm("alarm");
const Var step("step"), seen("seen"), a("a");
const Var cutscene("cutscene"), cam_focus("cam_focus"), focus_x("focus_x"), bgmBoss7("bgmBoss7");

constexpr int32_t kWon = 102;    // the progress flag of the victory
constexpr double kNotice = 16;   // the player is seen past the trigger's x less this
constexpr double kHoldAt = 1;    // trigger steps: the camera held, the cutscene on
constexpr double kZidivuAt = 45; // Zidivu's figure pops in and talks
constexpr double kCameraX = 320; // the left edge of the held view
// Zidivu (figure and boss) stands this far right of and above the trigger; Verazuva at a
// fixed point of the arena.
constexpr double kZidivuRight = 176, kZidivuUp = 8;
constexpr double kVerazuvaX = 360, kVerazuvaY = 56;
constexpr double kFightAfter = 180; // steps from Verazuva's figure to the fight
constexpr double kWhite = 16777215;

Value ZidivuX(CInstance* self) {
    return x(self) + kZidivuRight;
}
Value ZidivuY(CInstance* self) {
    return y(self) - kZidivuUp;
}

// The intro runs until the figures become the bosses: before Zidivu's figure is due, or while
// a figure stands. Afterwards the trigger stays, and a later cutscene must not bring a second
// pair of bosses.
bool IntroRuns(CInstance* self, CInstance* other) {
    return step(self) < kZidivuAt ||
           static_cast<bool>(instance_exists(self, other, oZidivuIntroDecoy)) ||
           static_cast<bool>(instance_exists(self, other, oVerazuvaIntroDecoy));
}

// A figure pops in narrow and ten times too tall; the scales swing below their start (the
// end step keeps them at 0 or above) and settle at 1 within 8 steps.
void PopIn(CInstance* self, CInstance* other, int32_t sprite) {
    sprite_index(self) = sprite;
    image_speed(self) = 0.1;
    image_xscale(self) = 0;
    image_yscale(self) = 0;
    Call(vtl_Script_createTween, self, other, 0.5, 1, 5, "easeInBack", tweenScaleX, -2, 1);
    Call(vtl_Script_createTween, self, other, 10, 1, 8, "easeInBack", tweenScaleY, -2, 1);
}

void KeepScalesUp(CInstance* self) {
    if (image_yscale(self) < 0) image_yscale(self) = 0;
    if (image_xscale(self) < 0) image_xscale(self) = 0;
}

} // namespace

// ---- The trigger ------------------------------------------------------------------------

// The rest of the create still runs on a removed trigger.
void vtl_Object_oZidivuTrigger_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (event[kWon] == 1) {
        instance_create(self, other, x(self), y(self), oPinaEggProp);
        instance_destroy(self, other);
    }
    step(self) = 0;
    seen(self) = 0;
}

// Once the player has been seen the trigger counts on for good: at 1 the camera holds and the
// music fades, at 45 Zidivu's figure appears and starts her conversation.
void vtl_Object_oZidivuTrigger_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (static_cast<bool>(instance_exists(self, other, oPlayer)) && x(oPlayer) > x(self) - kNotice)
        seen(self) = 1;
    if (seen(self) == 1) step(self) += 1;
    if (step(self) == kHoldAt) {
        cam_focus(global) = 1;
        focus_x(global) = kCameraX;
        cutscene(global) = 1;
        Call(vtl_Script_transformBackToHuman, self, other);
        Call(vtl_Script_fadeMusic, self, other);
    }
    if (step(self) == kZidivuAt) {
        a(self) = instance_create(self, other, ZidivuX(self), ZidivuY(self), oZidivuIntroDecoy);
        for (With w(self, other, a(self)); w.Next();) {
            Call(vtl_Script_playSound, self, other, sndQuickWarp);
            Call(vtl_Script_zidivu_intro_npc, self, other);
        }
    }
}

// The skip: the start input during the intro (from its second step) drops the conversation,
// puts both bosses where the figures stand or would stand, flashes and goes.
void vtl_Object_oZidivuTrigger_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!static_cast<bool>(Call(vtl_Script_checkStartPressed, self, other))) return;
    if (!(cutscene(global) == 1) || !(step(self) > 1) || !IntroRuns(self, other)) return;
    Call(vtl_Script_dialogTerminate, self, other);
    Call(vtl_Script_playMusic, self, other, bgmBoss7(global));
    cutscene(global) = 0;
    DestroyAll(self, other, oZidivuIntroDecoy);
    DestroyAll(self, other, oVerazuvaIntroDecoy);
    instance_create(self, other, ZidivuX(self), ZidivuY(self), oZidivuBoss);
    instance_create(self, other, kVerazuvaX, kVerazuvaY, oMagBoss);
    instance_create(self, other, x(self), y(self), oFxFlash);
    instance_destroy(self, other);
}

// ---- Zidivu's figure --------------------------------------------------------------------

void vtl_Object_oZidivuIntroDecoy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    PopIn(self, other, sZidivuIdle);
}

void vtl_Object_oZidivuIntroDecoy_Step_2(CInstance* self, CInstance*) {
    Event e(__func__);
    KeepScalesUp(self);
}

// Fired by the last entry of her conversation: Verazuva's figure joins her.
void vtl_Object_oZidivuIntroDecoy_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    a(self) = instance_create(self, other, kVerazuvaX, kVerazuvaY, oVerazuvaIntroDecoy);
    for (With w(self, other, a(self)); w.Next();)
        Call(vtl_Script_playSound, self, other, sndQuickWarp);
}

// ---- Verazuva's figure ------------------------------------------------------------------

void vtl_Object_oVerazuvaIntroDecoy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    PopIn(self, other, sMagIdle);
    alarm(self)[0] = kFightAfter;
}

void vtl_Object_oVerazuvaIntroDecoy_Step_2(CInstance* self, CInstance*) {
    Event e(__func__);
    KeepScalesUp(self);
}

// Her art faces the other way: drawn mirrored.
void vtl_Object_oVerazuvaIntroDecoy_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    -image_xscale(self), image_yscale(self), 0, kWhite, 1);
}

// The fight begins: the boss music, and each figure becomes its boss where it stands.
void vtl_Object_oVerazuvaIntroDecoy_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playMusic, self, other, bgmBoss7(global));
    cutscene(global) = 0;
    for (With w(self, other, oZidivuIntroDecoy); w.Next();) {
        instance_create(self, other, x(self), y(self), oZidivuBoss);
        instance_destroy(self, other);
    }
    instance_create(self, other, x(self), y(self), oMagBoss);
    instance_destroy(self, other);
}
