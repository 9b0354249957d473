// The light beams: shafts of light, or of light through water, drawn added to what lies
// behind them, whose alpha swings between two bounds at a rate picked at creation. Each
// starts at a random alpha in a random direction, so beams side by side drift apart. The
// church beams sprinkle dust motes; the water beam jumps to a new place near the room's top
// right corner each time it has faded out. The water beams' spawner hangs two of them there
// and goes.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), type("type"), step("step"), increase_rate("increase_rate"),
    image_alpha_max("image_alpha_max"), image_alpha_min("image_alpha_min"),
    increasing("increasing"), sprite_index("sprite_index"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    room_width("room_width");

constexpr double kWhite = 16777215;
constexpr double kDustEvery = 60;      // steps between two dust motes
constexpr double kBackdropAlpha = 0.1; // the church window's unchanging first image

// How a member draws itself, inside the additive section unless said otherwise.
enum class Look {
    Plain,        // one image
    Smooth,       // one image, with texture interpolation on around the whole draw
    TwoImages,    // image 0 at alpha 0.1, then image 1 at image_alpha
    NormalAndAdd, // one image drawn normally first, then again added
};

// Field order: the pulse's rate (base + random(spread)) and its bounds (upper, lower); the
// angle set every step (when `turned`); the height scale drawn (0: the instance's own
// image_yscale); the dust motes' scatter right of and below the beam (0 by 0: none); the
// look; whether the beam moves to a new place each time it has faded out. One row per
// member, in the order of the entries below.
struct Beam {
    double rate, spread, max, min;
    bool turned;
    double angle;
    double yscale;
    double dustWidth, dustHeight;
    Look look;
    bool wanders;
};
enum Member { kForest, kSmall, kSlanted, kChurch, kChurchWindow, kWater };
constexpr Beam kBeams[] = {
    // lightbeams_fx, lightbeams2_fx, lightbeams_fx3
    {0.001, 0.001, 0.4, 0.1, true, -30, 5, 0, 0, Look::Smooth, false},
    {0.001, 0.003, 0.5, 0.1, false, 0, 0, 0, 0, Look::Plain, false},
    {0.002, 0.005, 0.6, 0.2, true, -45, 1, 0, 0, Look::Plain, false},
    // church_lightbeams_fx1, church_lightbeams_fx2
    {0.001, 0.003, 0.5, 0.1, false, 0, 0, 64, 128, Look::Plain, false},
    {0.001, 0.003, 0.35, 0.1, false, 0, 0, 320, 320, Look::TwoImages, false},
    // waterbeams_fx
    {0.001, 0.001, 0.2, 0, true, 30, 0, 0, 0, Look::NormalAndAdd, true},
};

bool ShedsDust(const Beam& beam) {
    return beam.dustWidth > 0;
}

// The strip near the room's top right corner where the water beams hang: x then y drawn.
void Relocate(CInstance* self) {
    x(self) = room_width(self) - 64 + random(48);
    y(self) = -16 - random(8);
}

void BeamCreate(const char* entry, CInstance* self, Member member) {
    Event e(entry);
    const Beam& beam = kBeams[member];
    type(self) = 0;
    if (ShedsDust(beam)) step(self) = 0;
    increase_rate(self) = beam.rate + random(beam.spread);
    image_alpha_max(self) = beam.max;
    image_alpha_min(self) = beam.min;
    increasing(self) = floor(random(2));
    image_alpha(self) =
        image_alpha_min(self) + random(image_alpha_max(self) - image_alpha_min(self));
}

void BeamStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Beam& beam = kBeams[member];
    if (beam.turned) image_angle(self) = beam.angle;
    if (ShedsDust(beam)) {
        step(self) += 1;
        if (mod(step(self), kDustEvery) == 1) {
            // The call takes its arguments last to first: the drop below is drawn first.
            const Value below = random(beam.dustHeight);
            const Value right = random(beam.dustWidth);
            instance_create(self, other, x(self) + right, y(self) + below, oChurchLightDust);
        }
    }
    if (increasing(self) == 1) {
        image_alpha(self) += increase_rate(self);
        if (image_alpha(self) >= image_alpha_max(self)) {
            image_alpha(self) = image_alpha_max(self);
            increasing(self) = 0;
        }
    } else {
        image_alpha(self) -= increase_rate(self);
        if (image_alpha(self) <= image_alpha_min(self)) {
            image_alpha(self) = image_alpha_min(self);
            if (beam.wanders) Relocate(self);
            increasing(self) = 1;
        }
    }
}

// The beam is drawn turned the other way from its image_angle.
void DrawImage(CInstance* self, CInstance* other, const Beam& beam, const Value& image,
               const Value& alpha) {
    const Value yscale = beam.yscale != 0 ? Value(beam.yscale) : image_yscale(self).Get();
    draw_sprite_ext(self, other, sprite_index(self), image, x(self), y(self), image_xscale(self),
                    yscale, -image_angle(self), kWhite, alpha);
}

void BeamDraw(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Beam& beam = kBeams[member];
    if (beam.look == Look::Smooth) texture_set_interpolation(self, other, 1);
    if (beam.look == Look::NormalAndAdd)
        DrawImage(self, other, beam, type(self), image_alpha(self));
    draw_set_blend_mode(self, other, 1);
    if (beam.look == Look::TwoImages) {
        DrawImage(self, other, beam, 0, kBackdropAlpha);
        DrawImage(self, other, beam, 1, image_alpha(self));
    } else {
        DrawImage(self, other, beam, type(self), image_alpha(self));
    }
    draw_set_blend_mode(self, other, 0);
    if (beam.look == Look::Smooth) texture_set_interpolation(self, other, 0);
}

} // namespace

void vtl_Object_lightbeams_fx_Create_0(CInstance* self, CInstance*) {
    BeamCreate(__func__, self, kForest);
}
void vtl_Object_lightbeams2_fx_Create_0(CInstance* self, CInstance*) {
    BeamCreate(__func__, self, kSmall);
}
void vtl_Object_lightbeams_fx3_Create_0(CInstance* self, CInstance*) {
    BeamCreate(__func__, self, kSlanted);
}
void vtl_Object_church_lightbeams_fx1_Create_0(CInstance* self, CInstance*) {
    BeamCreate(__func__, self, kChurch);
}
void vtl_Object_church_lightbeams_fx2_Create_0(CInstance* self, CInstance*) {
    BeamCreate(__func__, self, kChurchWindow);
}
void vtl_Object_waterbeams_fx_Create_0(CInstance* self, CInstance*) {
    BeamCreate(__func__, self, kWater);
}

void vtl_Object_lightbeams_fx_Step_0(CInstance* self, CInstance* other) {
    BeamStep(__func__, self, other, kForest);
}
void vtl_Object_lightbeams2_fx_Step_0(CInstance* self, CInstance* other) {
    BeamStep(__func__, self, other, kSmall);
}
void vtl_Object_lightbeams_fx3_Step_0(CInstance* self, CInstance* other) {
    BeamStep(__func__, self, other, kSlanted);
}
void vtl_Object_church_lightbeams_fx1_Step_0(CInstance* self, CInstance* other) {
    BeamStep(__func__, self, other, kChurch);
}
void vtl_Object_church_lightbeams_fx2_Step_0(CInstance* self, CInstance* other) {
    BeamStep(__func__, self, other, kChurchWindow);
}
void vtl_Object_waterbeams_fx_Step_0(CInstance* self, CInstance* other) {
    BeamStep(__func__, self, other, kWater);
}

void vtl_Object_lightbeams_fx_Draw_0(CInstance* self, CInstance* other) {
    BeamDraw(__func__, self, other, kForest);
}
void vtl_Object_lightbeams2_fx_Draw_0(CInstance* self, CInstance* other) {
    BeamDraw(__func__, self, other, kSmall);
}
void vtl_Object_lightbeams_fx3_Draw_0(CInstance* self, CInstance* other) {
    BeamDraw(__func__, self, other, kSlanted);
}
void vtl_Object_church_lightbeams_fx1_Draw_0(CInstance* self, CInstance* other) {
    BeamDraw(__func__, self, other, kChurch);
}
void vtl_Object_church_lightbeams_fx2_Draw_0(CInstance* self, CInstance* other) {
    BeamDraw(__func__, self, other, kChurchWindow);
}
void vtl_Object_waterbeams_fx_Draw_0(CInstance* self, CInstance* other) {
    BeamDraw(__func__, self, other, kWater);
}

// Two water beams near the room's top right corner, the second at a random place in the
// strip (its height drawn first: the call takes its arguments last to first); then the
// spawner goes.
void vtl_Object_waterbeams_boss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_create(self, other, room_width(self) - 64, -16, waterbeams_fx);
    const Value drop = random(8);
    const Value along = random(48);
    instance_create(self, other, room_width(self) - 64 + along, -16 - drop, waterbeams_fx);
    instance_destroy(self, other);
}
