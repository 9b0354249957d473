// Rodori's glowing motes: they drift the way Rodori faces and upwards, slowing by 0.005 a
// step, and fade by 0.02 a step (gone in their 51st). The death motes rise from her fading
// figure, scattered around its point; the buff motes from her during her buff. With no
// instance of the one they follow they stay where they were made. One code, one row each.
#include "effect_glows.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), hspeed("hspeed"), vspeed("vspeed"), image_index("image_index"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), type("type");

constexpr double kSlowing = 0.005; // speed lost per step on each axis
constexpr double kFade = 0.02;     // alpha lost per step

// Field order: whether it is scattered by up to 16 pixels on each axis, the object whose
// facing (image_xscale) sets its drift.
struct Mote {
    bool scattered;
    int32_t source;
};

enum Member { kDeath, kBuff };
const Mote kMotes[] = {
    {true, NPC_Rodori_Death}, // oFxRodoriDeath
    {false, oRodoriBoss},     // oFxRodoriBuff
};

void MoteCreate(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Mote& m = kMotes[member];
    if (m.scattered) {
        const Value right = random(16);
        x(self) = x(self) + right - random(16);
        const Value down = random(16);
        y(self) = y(self) + down - random(16);
    }
    type(self) = ceil(random(4));
    if (instance_exists(self, other, m.source)) {
        hspeed(self) = image_xscale(m.source) * 0.15;
        vspeed(self) = -0.3;
    }
}

// Frame 4 of four shows as the first.
void MoteStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    hspeed(self) = Call(vtl_Script_approach, self, other, hspeed(self), 0, kSlowing);
    vspeed(self) = Call(vtl_Script_approach, self, other, vspeed(self), 0, kSlowing);
    image_index(self) = type(self);
    image_alpha(self) -= kFade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void MoteDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    texture_set_interpolation(self, other, 1);
    DrawAdded(self, other);
    texture_set_interpolation(self, other, 0);
}

} // namespace

void vtl_Object_oFxRodoriDeath_Create_0(CInstance* self, CInstance* other) {
    MoteCreate(__func__, self, other, kDeath);
}
void vtl_Object_oFxRodoriBuff_Create_0(CInstance* self, CInstance* other) {
    MoteCreate(__func__, self, other, kBuff);
}

void vtl_Object_oFxRodoriDeath_Step_0(CInstance* self, CInstance* other) {
    MoteStep(__func__, self, other);
}
void vtl_Object_oFxRodoriBuff_Step_0(CInstance* self, CInstance* other) {
    MoteStep(__func__, self, other);
}

void vtl_Object_oFxRodoriDeath_Draw_0(CInstance* self, CInstance* other) {
    MoteDraw(__func__, self, other);
}
void vtl_Object_oFxRodoriBuff_Draw_0(CInstance* self, CInstance* other) {
    MoteDraw(__func__, self, other);
}
