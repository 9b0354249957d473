// The tiny additive motes that drift upwards and fade: the glows around save points, the bell
// tree and the pollen enemy (oBellFx), over the healing zone (oArtificialZoneFX) and the
// embers above a fire (oFireExtraFx); and the bell tree's golden flash (oBellFx2), played
// once with a soft additive double.
//
// A glow fades in for 99 steps, holds one, then fades out and narrows until its alpha is
// below 0, which removes it at the start of its next step; an ember only fades, from a random
// alpha, and goes in the step its alpha falls below 0.
#include "effect_glows.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), hspeed("hspeed"), vspeed("vspeed"), sprite_index("sprite_index"),
    image_speed("image_speed"), image_alpha("image_alpha"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle");
const Var step("step");

constexpr double kWhite = 16777215;

// One row per mote; fields in this order: rise (vspeed := -rise - random(riseRange)), whether
// it jitters sideways (hspeed := random(0.1) - random(0.1)), the start alpha (alpha + random
// of alphaRange; no draw when 0), the start scale of both axes (scale - random of scaleRange;
// none set when 0), whether it glows (fades in and out) rather than smoulders, and whether
// it is drawn turned by image_angle.
struct Mote {
    double rise, riseRange;
    bool jitters;
    double alpha, alphaRange;
    double scale, scaleRange;
    bool glows;
    bool turned;
};

enum Kind { kBell, kZone, kEmber };
constexpr Mote kMotes[] = {
    {0, 0.35, true, 0, 0, 0, 0, true, true},                 // oBellFx
    {0, 0.35, false, 0, 0, 0, 0, true, true},                // oArtificialZoneFX
    {0.05, 0.135, false, 0.5, 0.5, 0.5, 0.25, false, false}, // oFireExtraFx
};

// A glow brightens by 0.005 until step 100, holds there, then dims and narrows by 0.005.
constexpr GlowCourse kGlow = {100, 0.005, 0.005, 0.005, 0};

void MoteCreate(const char* entry, CInstance* self, Kind kind) {
    Event e(entry);
    const Mote& mote = kMotes[kind];
    vspeed(self) = -mote.rise - random(mote.riseRange);
    if (mote.jitters) {
        const Value right = random(0.1);
        hspeed(self) = right - random(0.1);
    }
    if (mote.alphaRange > 0)
        image_alpha(self) = random(mote.alphaRange) + mote.alpha;
    else
        image_alpha(self) = mote.alpha;
    step(self) = 0;
    if (mote.scaleRange > 0) {
        image_xscale(self) = mote.scale - random(mote.scaleRange);
        image_yscale(self) = image_xscale(self);
    }
}

void MoteStep(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    if (kMotes[kind].glows) {
        StepGlowCourse(self, other, kGlow);
        return;
    }
    image_alpha(self) -= 0.01;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void MoteDraw(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    const Value angle = kMotes[kind].turned ? image_angle(self).Get() : Value(0);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), -1, x(self), y(self), image_xscale(self),
                    image_yscale(self), angle, kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}

} // namespace

void StepGlowCourse(CInstance* self, CInstance* other, const GlowCourse& course) {
    if (image_alpha(self) < 0) instance_destroy(self, other);
    image_yscale(self) = image_xscale(self);
    step(self) += 1;
    if (course.turn != 0) image_angle(self) += course.turn;
    if (step(self) < course.holdAt) {
        image_alpha(self) += course.brighten;
    } else if (step(self) > course.holdAt) {
        image_alpha(self) -= course.dim;
        image_xscale(self) -= course.narrow;
    }
}

void vtl_Object_oBellFx_Create_0(CInstance* self, CInstance*) {
    MoteCreate(__func__, self, kBell);
}
void vtl_Object_oArtificialZoneFX_Create_0(CInstance* self, CInstance*) {
    MoteCreate(__func__, self, kZone);
}
void vtl_Object_oFireExtraFx_Create_0(CInstance* self, CInstance*) {
    MoteCreate(__func__, self, kEmber);
}

void vtl_Object_oBellFx_Step_0(CInstance* self, CInstance* other) {
    MoteStep(__func__, self, other, kBell);
}
void vtl_Object_oArtificialZoneFX_Step_0(CInstance* self, CInstance* other) {
    MoteStep(__func__, self, other, kZone);
}
void vtl_Object_oFireExtraFx_Step_0(CInstance* self, CInstance* other) {
    MoteStep(__func__, self, other, kEmber);
}

void vtl_Object_oBellFx_Draw_0(CInstance* self, CInstance* other) {
    MoteDraw(__func__, self, other, kBell);
}
void vtl_Object_oArtificialZoneFX_Draw_0(CInstance* self, CInstance* other) {
    MoteDraw(__func__, self, other, kZone);
}
void vtl_Object_oFireExtraFx_Draw_0(CInstance* self, CInstance* other) {
    MoteDraw(__func__, self, other, kEmber);
}

// The golden flash: five frames at 0.4 a step, played once.
void vtl_Object_oBellFx2_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
    image_alpha(self) = 0.5;
    image_speed(self) = 0.4;
}

void vtl_Object_oBellFx2_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

// Half its alpha in the blend mode in force, then its full alpha added over it.
void vtl_Object_oBellFx2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_sprite_ext(self, other, sprite_index(self), -1, x(self), y(self), image_xscale(self),
                    image_yscale(self), image_angle(self), kWhite, image_alpha(self) * 0.5);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), -1, x(self), y(self), image_xscale(self),
                    image_yscale(self), image_angle(self), kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}
