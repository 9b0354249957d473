// The small glowing leaves: jump_leaf scatters around the player on a double jump, opens,
// then sinks, spins and narrows away; oFxLeaf is one leaf of the burst thrown out at a hit,
// turning at its own speed until its life runs out. Both draw the leaf sprite twice through
// the palette shader, in the row of the room's lighting (day or night), the second time added
// to what is behind so that they glow.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), vspeed("vspeed"), sprite_index("sprite_index"),
    image_index("image_index"), image_speed("image_speed"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_blend("image_blend"), alarm("alarm");
const Var my_shader("my_shader"), current_pal("current_pal"), type("type"), type2("type2"),
    flag("flag"), step("step"), life("life"), angleSpeed("angleSpeed");

// The colour-swap shader the leaves draw through.
constexpr double kColourSwapShader = 3;

// Takes the lighting controller's row when there is one; the row stays as it was otherwise.
void FollowLighting(CInstance* self, CInstance* other) {
    if (instance_exists(self, other, oLightingController))
        current_pal(self) = type(oLightingController);
}

// Two equal draws at the current frame in the leaf palette's row; a hit leaf adds both, a
// jump leaf only the second. Blend mode and shader are back to normal afterwards.
void LeafDraw(const char* entry, CInstance* self, CInstance* other, bool bothAdded) {
    Event e(entry);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), jumpleaf_palettes,
         current_pal(self), 1);
    if (bothAdded) draw_set_blend_mode(self, other, 1);
    for (int pass = 0; pass < 2; ++pass) {
        draw_sprite_ext(self, other, sprite_index(self), -1, x(self), y(self), image_xscale(self),
                        image_yscale(self), image_angle(self), image_blend(self),
                        image_alpha(self));
        if (pass == 0 && !bothAdded) draw_set_blend_mode(self, other, 1);
    }
    draw_set_blend_mode(self, other, 0);
    Call(vtl_Script_pal_swap_reset, self, other);
}

} // namespace

void vtl_Object_jump_leaf_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    my_shader(self) = kColourSwapShader;
    current_pal(self) = 0;
    image_alpha(self) = 0.4 + random(0.5);
    image_xscale(self) = 0;
    image_angle(self) = random(360);
    type(self) = ceil(random(2));
    flag(self) = 0;
    type2(self) = floor(random(4));
    alarm(self)[0] = 5;
}

// The leaf has opened: it starts to sink.
void vtl_Object_jump_leaf_Alarm_0(CInstance* self, CInstance*) {
    Event e(__func__);
    flag(self) = 1;
}

// It opens by a fifth of its width a step (the height follows a step late); once sinking
// faster than 0.05 it narrows, and faster than 0.075 it also turns, type 1 counter-clockwise.
void vtl_Object_jump_leaf_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FollowLighting(self, other);
    image_yscale(self) = image_xscale(self);
    image_index(self) = type2(self);
    if (flag(self) == 0 && image_xscale(self) < 1) image_xscale(self) += 0.2;
    if (flag(self) == 1) vspeed(self) += 0.01;
    if (vspeed(self) > 0.075) {
        if (type(self) == 1)
            image_angle(self) += 5;
        else
            image_angle(self) -= 5;
    }
    if (vspeed(self) > 0.05) image_xscale(self) -= 0.01;
    if (image_xscale(self) < 0) instance_destroy(self, other);
}

void vtl_Object_jump_leaf_Draw_0(CInstance* self, CInstance* other) {
    LeafDraw(__func__, self, other, false);
}

// The burst's creator sets life and angleSpeed right after making the leaf.
void vtl_Object_oFxLeaf_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    my_shader(self) = kColourSwapShader;
    current_pal(self) = 0;
    life(self) = 30;
    step(self) = 0;
    angleSpeed(self) = 0;
    image_index(self) = floor(random(4));
    image_speed(self) = 0;
    image_angle(self) = random(20);
}

void vtl_Object_oFxLeaf_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FollowLighting(self, other);
    step(self) += 1;
    image_angle(self) += angleSpeed(self);
    if (step(self) > life(self)) instance_destroy(self, other);
}

void vtl_Object_oFxLeaf_Draw_0(CInstance* self, CInstance* other) {
    LeafDraw(__func__, self, other, true);
}
