// What an arrow (oFxProjectile) or an imp's dagger (oFxDagger) leaves in the wall it struck: a
// still copy that holds the solid its creator found under it (`wall`). While that solid stays
// where it was at the start of the frame and keeps its mask, the copy stays; in the end step of
// the frame in which it moves, loses its mask or is gone (and, for arrows, at once in
// rmCastle02) the copy turns into a fading reddish after-image and goes. Left alone it is
// seen for 500 steps and fades out within ten more. A stuck arrow keeps a small mask at its
// point, so switches and fog gates feel it; it takes the room's palette row from the lighting
// controller.
#include "arrow_draw.h"
#include "trail_copies.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), xprevious("xprevious"), yprevious("yprevious"), step("step"),
    wall("wall"), imageangle("imageangle"), my_shader("my_shader"), current_pal("current_pal"),
    type("type"), frame("frame"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), image_blend("image_blend"), room("room"), sys_debug("sys_debug");

constexpr double kNoone = -4;
constexpr double kWhite = 16777215;
constexpr double kSwapShader = 3; // the colour-swap shader
constexpr double kSeenFor = 500;  // steps before the copy starts to fade

// Field order: whether the copy is an arrow (it tests the room, prints that its wall is gone
// and is drawn at its own `imageangle`). One row per member, in the order of the entries below.
struct Stuck {
    bool arrow;
};
enum Member { kArrow, kDagger };
constexpr Stuck kStuck[] = {
    {true},  // oFxProjectile
    {false}, // oFxDagger
};

void StuckStep(CInstance* self, CInstance* other) {
    step(self) += 1;
    if (step(self) > kSeenFor) image_alpha(self) -= 0.1;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

// The copy becomes a reddish after-image of its first frame, drawn behind the things of depth 0.
void LeaveAfterImage(CInstance* self, CInstance* other, Member member) {
    const Value angle = kStuck[member].arrow ? Value(imageangle(self)) : Value(0);
    const Value trail = MakeTrailCopy(
        self, other, oTrailFx,
        {angle, image_xscale(self), image_yscale(self), 1, make_colour_rgb(181, 74, 74)});
    frame(trail) = 0;
}

// True when the wall has moved this frame, lost its mask, or (for arrows) the room lets no
// arrow stay.
bool WallLetsGo(CInstance* self, Member member) {
    const Value held = wall(self);
    if (y(held) != yprevious(held) || x(held) != xprevious(held)) return true;
    if (mask_index(held) == sNothing) return true;
    return kStuck[member].arrow && room(self) == rmCastle02;
}

void StuckEndStep(CInstance* self, CInstance* other, Member member) {
    if (instance_exists(self, other, wall(self))) {
        if (!WallLetsGo(self, member)) return;
        show_debug_message(self, other, "Dying and Creating Trail");
    } else {
        show_debug_message(self, other,
                           kStuck[member].arrow ? "Wall doesnt exist" : "Dying and Creating Trail");
    }
    LeaveAfterImage(self, other, member);
    instance_destroy(self, other);
}

} // namespace

void DrawPalettedArrow(CInstance* self, CInstance* other, bool figure) {
    if (figure) {
        Call(vtl_Script_pal_swap_set, self, other, my_shader(self), arrow_palettes,
             current_pal(self), 1);
        draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), image_xscale(self),
                        image_yscale(self), imageangle(self), image_blend(self), image_alpha(self));
        Call(vtl_Script_pal_swap_reset, self, other);
    }
    if (sys_debug(global) == 1)
        draw_sprite_ext(self, other, mask_index(self), 0, x(self), y(self), image_xscale(self),
                        image_yscale(self), imageangle(self), kWhite, image_alpha(self));
}

void vtl_Object_oFxProjectile_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    my_shader(self) = kSwapShader;
    current_pal(self) = 0;
    step(self) = 0;
    mask_index(self) = sArrowMask;
    wall(self) = kNoone;
}
void vtl_Object_oFxDagger_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
    wall(self) = kNoone;
}

void vtl_Object_oFxProjectile_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, oLightingController))
        current_pal(self) = type(oLightingController);
    StuckStep(self, other);
}
void vtl_Object_oFxDagger_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StuckStep(self, other);
}

void vtl_Object_oFxProjectile_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    StuckEndStep(self, other, kArrow);
}
void vtl_Object_oFxDagger_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    StuckEndStep(self, other, kDagger);
}

void vtl_Object_oFxProjectile_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawPalettedArrow(self, other, true);
}
void vtl_Object_oFxDagger_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), image_xscale(self),
                    image_yscale(self), image_angle(self), kWhite, image_alpha(self));
}
