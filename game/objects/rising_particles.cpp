// Small marks that start near a point, drift slowly up and fade: an air bubble (only ever
// inside water), a dark bubble, the curse and poison marks over a suffering actor and a red
// skull. They are one code with a row of constants each; the runner moves them by hspeed and
// vspeed and plays their frames.
#include "effect_glows.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), hspeed("hspeed"), vspeed("vspeed"), mask_index("mask_index"),
    sprite_index("sprite_index"), image_index("image_index"), image_speed("image_speed"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle");

constexpr double kWhite = 16777215;
constexpr double kFade = 0.01; // alpha lost per step

// Field order: x spread, y spread (each random(n) - random(n) around the point), the least
// rise and the random rise on top of it (pixels per step), the sideways spread, whether it
// lives only in water, its collision mask (-1: its sprite's), its start alpha, whether its
// width follows its height, whether it is added to what is behind it, and whether it ends
// with its animation.
struct Particle {
    double xSpread, ySpread;
    double rise, riseSpread;
    double hSpread;
    bool inWater;
    int32_t mask;
    double startAlpha;
    bool squareScale;
    bool additive;
    bool endsWithAnimation;
};

enum Member { kBubble, kDarkBubble, kCurse, kPoison, kWaterDanger };
const Particle kParticles[] = {
    {4, 4, 0, 0.3, 0.04, true, sBubbleMask, 1, true, false, false}, // oFxBubble
    {4, 4, 0, 0.3, 0.04, false, sBubbleMask, 1, true, true, false}, // oDarknessBubble
    {8, 16, 0, 0.4, 0.02, false, -1, 1, true, false, true},         // oFxCurse
    {8, 16, 0, 0.4, 0.02, false, -1, 1, true, false, false},        // oFxPoison
    {8, 8, 0.05, 0.05, 0.02, false, -1, 0.75, false, true, false},  // oWaterDanger
};

// A bubble tests the water at its mask: the top-centre pixel once its own mask is set.
void LeaveDryLand(CInstance* self, CInstance* other, const Particle& p) {
    if (p.inWater && !place_meeting(self, other, x(self), y(self), oWater))
        instance_destroy(self, other);
}

// A bubble made out of water is destroyed here; destruction waits for the event's end, so
// the rest still runs.
void ParticleCreate(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Particle& p = kParticles[member];
    LeaveDryLand(self, other, p);
    if (p.mask >= 0) mask_index(self) = p.mask;
    if (p.startAlpha != 1) image_alpha(self) = p.startAlpha;
    image_speed(self) = 0.1;
    const Value right = random(p.xSpread);
    const Value left = random(p.xSpread);
    x(self) = x(self) + right - left;
    const Value up = random(p.ySpread);
    const Value down = random(p.ySpread);
    y(self) = y(self) - up + down;
    vspeed(self) = -p.rise - random(p.riseSpread);
    const Value toRight = random(p.hSpread);
    hspeed(self) = toRight - random(p.hSpread);
}

void ParticleStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Particle& p = kParticles[member];
    LeaveDryLand(self, other, p);
    if (p.squareScale) image_xscale(self) = image_yscale(self);
    image_alpha(self) -= kFade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void ParticleDraw(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    if (kParticles[member].additive) {
        DrawAdded(self, other);
        return;
    }
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), image_angle(self), kWhite,
                    image_alpha(self));
}

} // namespace

void vtl_Object_oFxBubble_Create_0(CInstance* self, CInstance* other) {
    ParticleCreate(__func__, self, other, kBubble);
}
void vtl_Object_oDarknessBubble_Create_0(CInstance* self, CInstance* other) {
    ParticleCreate(__func__, self, other, kDarkBubble);
}
void vtl_Object_oFxCurse_Create_0(CInstance* self, CInstance* other) {
    ParticleCreate(__func__, self, other, kCurse);
}
void vtl_Object_oFxPoison_Create_0(CInstance* self, CInstance* other) {
    ParticleCreate(__func__, self, other, kPoison);
}
void vtl_Object_oWaterDanger_Create_0(CInstance* self, CInstance* other) {
    ParticleCreate(__func__, self, other, kWaterDanger);
}

void vtl_Object_oFxBubble_Step_0(CInstance* self, CInstance* other) {
    ParticleStep(__func__, self, other, kBubble);
}
void vtl_Object_oDarknessBubble_Step_0(CInstance* self, CInstance* other) {
    ParticleStep(__func__, self, other, kDarkBubble);
}
void vtl_Object_oFxCurse_Step_0(CInstance* self, CInstance* other) {
    ParticleStep(__func__, self, other, kCurse);
}
void vtl_Object_oFxPoison_Step_0(CInstance* self, CInstance* other) {
    ParticleStep(__func__, self, other, kPoison);
}
void vtl_Object_oWaterDanger_Step_0(CInstance* self, CInstance* other) {
    ParticleStep(__func__, self, other, kWaterDanger);
}

// Only the curse mark has this event: it goes when its four frames have played.
void vtl_Object_oFxCurse_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (kParticles[kCurse].endsWithAnimation) instance_destroy(self, other);
}

void vtl_Object_oFxBubble_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kBubble);
}
void vtl_Object_oDarknessBubble_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kDarkBubble);
}
void vtl_Object_oFxCurse_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kCurse);
}
void vtl_Object_oFxPoison_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kPoison);
}
void vtl_Object_oWaterDanger_Draw_0(CInstance* self, CInstance* other) {
    ParticleDraw(__func__, self, other, kWaterDanger);
}
