// The small particles the player gives off while something about it holds: the leaves and
// sparks rising around it while it warps (oWarpFx), a puff of breath in cold rooms (oHeatFx)
// and a faint scent while the sachet is equipped (oSachetParticle). They rise by their
// vspeed, fade and remove themselves; none reads the player after its creation.
#include "effect_glows.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var vspeed("vspeed"), sprite_index("sprite_index"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle");
const Var step("step"), scale("scale"), angle("angle");

// A warp spark brightens by 0.035 until step 20, holds there, then dims by 0.01 and narrows
// by 0.005, turning 2 degrees every step.
constexpr GlowCourse kWarpGlow = {20, 0.035, 0.01, 0.005, 2};

// Fades by 0.015 a step and goes in the step its alpha falls below 0.
void Fade(CInstance* self, CInstance* other) {
    image_alpha(self) -= 0.015;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

// The instance drawn as the runner would, added to what is behind, with texture filtering;
// both are off again afterwards. A sachet particle first takes its size and turn from its
// own `scale` and `angle`.
void SoftGlowDraw(const char* entry, CInstance* self, CInstance* other, bool ownFigure) {
    Event e(entry);
    texture_set_interpolation(self, other, 1);
    if (ownFigure) {
        image_xscale(self) = scale(self);
        image_yscale(self) = scale(self);
        image_angle(self) = angle(self);
    }
    draw_set_blend_mode(self, other, 1);
    draw_self(self, other);
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
}

} // namespace

// A save-point glow or a small leaf, chosen at even chances.
void vtl_Object_oWarpFx_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    if (ceil(random(2)) == 1)
        sprite_index(self) = sSaveEffect;
    else
        sprite_index(self) = sWarpLeaf;
    vspeed(self) = -1 - random(0.5);
    step(self) = 0;
    image_alpha(self) = 0;
    image_angle(self) = random(360);
}

void vtl_Object_oWarpFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StepGlowCourse(self, other, kWarpGlow);
}

void vtl_Object_oWarpFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdded(self, other);
}

void vtl_Object_oHeatFx_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    vspeed(self) = -random(0.05);
    image_alpha(self) = 0.9;
    const Value grown = random(0.5) + 1;
    image_xscale(self) = grown - random(0.2);
    image_yscale(self) = image_xscale(self);
}

void vtl_Object_oHeatFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Fade(self, other);
}

void vtl_Object_oHeatFx_Draw_0(CInstance* self, CInstance* other) {
    SoftGlowDraw(__func__, self, other, false);
}

void vtl_Object_oSachetParticle_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    vspeed(self) = -0.25 - random(0.25);
    scale(self) = random(1);
    angle(self) = random(360);
}

// The scent vanishes once the ending or the staff roll has begun.
void vtl_Object_oSachetParticle_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_buffEraser, self, other);
    Fade(self, other);
}

void vtl_Object_oSachetParticle_Draw_0(CInstance* self, CInstance* other) {
    SoftGlowDraw(__func__, self, other, true);
}
