// The intro of a new game: a persistent controller that hides the heroine and the HUD, pans
// the camera left from (320, 0), carries itself into the first forest room, puts a decoy of
// the heroine and the guide there and has the guide talk. The guide's talk ends the scene
// by giving the controller sprite57, after which it hands the camera and the HUD back and
// goes.
//
// Everything is timed by `step2`, which starts at 200: the narration's transition (the same
// as a press of start) therefore runs in the very first step, right after the narration was
// queued, so the narration is cut at once and the title never shows.
#include "vtl.h"

#include <cmath>

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), sprite_index("sprite_index"),
    image_alpha("image_alpha"), image_speed("image_speed"), talking("talking"), step("step"),
    step2("step2"), alpha1("alpha1"), index("index"), first_cutscene_skip("first_cutscene_skip"),
    a("a"), b("b"), facing("facing"), cat("cat"), hud_visibility("hud_visibility"),
    bgmForest2("bgmForest2");
const Var cutscene("cutscene"), cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y");

constexpr int32_t kStoredCatForm = 118;
constexpr double kPictureFade = 0.02;
constexpr double kTitleFade = 0.1;
constexpr double kStartX = 320;
constexpr double kPanSpeed = 0.5;
constexpr double kFocusShare = 0.0625, kFocusStep = 0.5;
constexpr int32_t kWhite = 16777215;

// The moments of `step2`.
constexpr double kStart = 200, kAfterStart = 201, kToForest = 380, kInForest = 381,
                 kGuideMoves = 700, kGuideTalks = 900;
// Where the heroine, her decoy and the guide stand in the forest.
constexpr double kHeroineX = 72, kGuideX = 112, kGroundY = 192;
constexpr double kGuideAnimation = 0.2;

void SetHud(CInstance* self, CInstance* other, double shown) {
    for (With w(self, other, oMain); w.Next();) hud_visibility(self) = shown;
}

// The narration is cut short (or skipped): the camera goes to the right-hand edge and the
// controller turns into the invisible pan marker; the heroine starts in her human form.
void Transition(CInstance* self, CInstance* other) {
    Call(vtl_Script_dialogTerminate, self, other);
    x(self) = kStartX;
    cam_focus(global) = 1;
    focus_x(global) = x(self);
    focus_y(global) = 0;
    step2(self) = kAfterStart;
    visible(self) = 1;
    sprite_index(self) = sNothing;
    event[kStoredCatForm] = 0;
    for (With w(self, other, oPlayer); w.Next();) cat(self) = 0;
    show_debug_message(self, other, "skipped");
    first_cutscene_skip(self) = 1;
}

// The focus closes in on x 0 by half a pixel a step, by a sixteenth of the way below 8.
void Pan(CInstance* self, CInstance* other) {
    x(self) -= kPanSpeed;
    cam_focus(global) = 1;
    const Value focus = focus_x(global);
    focus_x(global) =
        Call(vtl_Script_approach, self, other, focus, 0, min(focus * kFocusShare, kFocusStep));
    focus_y(global) = 0;
}

void ToForest(CInstance* self, CInstance* other) {
    for (With w(self, other, oPlayer); w.Next();) {
        x(self) = kHeroineX;
        y(self) = kGroundY;
    }
    room_goto(self, other, rmForest01);
}

void SetTheForestScene(CInstance* self, CInstance* other) {
    Call(vtl_Script_playMusic, self, other, bgmForest2(global));
    for (With w(self, other, oPlayer); w.Next();) facing(self) = 1;
    instance_create(self, other, x(self), y(self), oFadeoutFx);
    b(self) = instance_create(self, other, kHeroineX, kGroundY, oPlayerDecoy);
    sprite_index(b(self)) = sDudoTalkIdle;
    a(self) = instance_create(self, other, kGuideX, kGroundY, intro_npc);
}

} // namespace

void vtl_Object_oIntroCutscene_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    image_alpha(self) = 0;
    talking(self) = 0;
    step(self) = 0;
    step2(self) = kStart;
    alpha1(self) = 0;
    index(self) = 0;
    first_cutscene_skip(self) = 0;
    cutscene(global) = 1;
    for (With w(self, other, oPlayer); w.Next();) visible(self) = 0;
    SetHud(self, other, 0);
}

void vtl_Object_oIntroCutscene_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    cutscene(global) = 1;
    step(self) += 1;
    if (step(self) == 1) Call(vtl_Script_intro_1, self, other);
    if (image_alpha(self) < 1) image_alpha(self) += kPictureFade;
    if (sprite_index(self) == sNothing && visible(self) == 1) {
        alpha1(self) += kTitleFade;
        step2(self) += 1;
    }
    if (sprite_index(self) == sprite57) {
        cam_focus(global) = 0;
        SetHud(self, other, 1);
        instance_destroy(self, other); // the rest of this step still runs
    }
    if (first_cutscene_skip(self) == 0 &&
        (Call(vtl_Script_checkStartPressed, self, other) || step2(self) == kStart))
        Transition(self, other);
    if (step2(self) > kAfterStart && step2(self) < kGuideTalks) Pan(self, other);
    if (step2(self) == kToForest) ToForest(self, other);
    if (step2(self) == kInForest) SetTheForestScene(self, other);
    if (step2(self) == kGuideMoves)
        for (With w(self, other, intro_npc); w.Next();) image_speed(self) = kGuideAnimation;
    if (step2(self) == kGuideTalks)
        for (With w(self, other, a(self)); w.Next();) Call(vtl_Script_intro_2, self, other);
}

void vtl_Object_oIntroCutscene_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), std::trunc(index(self).Real()), x(self) - 104,
                    y(self) - 208, 1, 1, 0, kWhite, image_alpha(self));
    draw_set_colour(self, other, kWhite);
    draw_set_alpha(self, other, alpha1(self));
    draw_set_font(self, other, ftDialogue2);
    if (first_cutscene_skip(self) == 0) draw_text(self, other, 80, 108, "T E S S A L Y    I V");
}
