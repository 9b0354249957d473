// The start of the Silk fight. A trigger in her castle arena waits for the player to pass to
// its left, takes control away, and 45 steps later locks the camera over the arena and calls
// up Silk's intro figure, which stretches in, hovers facing right and after 180 steps starts
// the boss music, gives control back and leaves the boss in its place. Once she has been
// beaten the trigger leaves as soon as it is made.
#include "silk_figures.h"
#include "talkers.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_blend("image_blend"), alarm("alarm");
const Var step("step"), seen("seen"), a("a"), my_shader("my_shader"), current_pal("current_pal");
const Var cutscene("cutscene"), cam_focus("cam_focus"), cam_min_x("cam_min_x"),
    cam_max_x("cam_max_x"), bgmBoss5("bgmBoss5");

constexpr int32_t kBeaten = 100; // the progress flag of her defeat
// The camera follows the player with the view's left edge between these (mode 2).
constexpr double kArenaCamera = 2, kViewLeftMost = 0, kViewRightMost = 224;
constexpr double kTakeControlAt = 1, kAppearAt = 45;
// The figure shows up 128 pixels left of the trigger and 8 above it.
constexpr double kFigureLeft = 128, kFigureDown = 16 - 24;
constexpr double kIntroSteps = 180;
constexpr double kIdleSpeed = 0.15;

} // namespace

void vtl_Object_oSilkTrigger_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (event[kBeaten] == 1) instance_destroy(self, other);
    step(self) = 0;
    seen(self) = 0;
}

void vtl_Object_oSilkTrigger_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (static_cast<bool>(instance_exists(self, other, oPlayer)) && x(oPlayer) < x(self))
        seen(self) = 1;
    if (seen(self) == 1) step(self) += 1;
    if (step(self) == kTakeControlAt) cutscene(global) = 1;
    if (step(self) == kAppearAt) {
        cam_focus(global) = kArenaCamera;
        cam_max_x(global) = kViewRightMost;
        cam_min_x(global) = kViewLeftMost;
        a(self) = instance_create(self, other, x(self) - kFigureLeft, y(self) + kFigureDown,
                                  oSilkIntroDecoy);
        for (With w(self, other, a(self)); w.Next();)
            Call(vtl_Script_playSound, self, other, sndQuickWarp);
        instance_destroy(self, other);
    }
}

void vtl_Object_oSilkIntroDecoy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    UsePalette(self);
    SilkPopIn(self, other);
    alarm(self)[0] = kIntroSteps;
    Call(vtl_Script_setSprite, self, other, sSilkIdle, kIdleSpeed);
    SilkRollJitter(self);
    SilkHoverStart(self);
}

void vtl_Object_oSilkIntroDecoy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FollowLighting(self, other);
    SilkHover(self);
}

void vtl_Object_oSilkIntroDecoy_Step_2(CInstance* self, CInstance*) {
    Event e(__func__);
    SilkClampScales(self);
}

// The fight begins where the figure hovers now.
void vtl_Object_oSilkIntroDecoy_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playMusic, self, other, bgmBoss5(global));
    cutscene(global) = 0;
    instance_create(self, other, x(self), y(self), oSilkBoss);
    instance_destroy(self, other);
}

// Mirrored: the figure looks toward larger x, where the player came from.
void vtl_Object_oSilkIntroDecoy_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), silk_palettes, current_pal(self),
         1);
    draw_sprite_ext(self, other, sprite_index(self), -1, x(self), y(self), -image_xscale(self),
                    image_yscale(self), 0, image_blend(self), 1);
    Call(vtl_Script_pal_swap_reset, self, other);
}
