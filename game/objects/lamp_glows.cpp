// The lamps that are only a glow (stage2_lamp, oLampSmall and the scene light
// oRovaBurialLight), and the cells lantern oWaterLamp with its glow between the lantern's two
// frames. A glow flickers: the size of its second pass and of its halo are drawn anew every
// few steps. A glow lamp resting on a block or platform draws in front of the player, any
// other behind; the lantern keeps its depth.
//
// The lamps light a dark room only through the light sources that the darkness layer gives
// the lamps present when it starts; the scene light, made later, brings its own.
#include "lamp_glow.h"

#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), depth("depth"), step("step"), type("type"),
    rdmvalue("rdmvalue"), rdmvalue2("rdmvalue2"), parent("parent"), sprite_index("sprite_index"),
    image_index("image_index"), image_alpha("image_alpha"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle");

constexpr double kWhite = 16777215;
constexpr double kAlpha = 0.5;     // the glow's opacity
constexpr double kHaloFade = 0.25; // the halo's share of it
constexpr double kGlowRoll = 0.5;  // rdmvalue is below this
constexpr double kHaloRoll = 0.2;  // rdmvalue2 is below this
constexpr double kSmallScale = 0.66;
constexpr double kNudge = 0.5;    // a small lamp sits half a pixel right of where it was made
constexpr double kFloorProbe = 8; // how far below a lamp its footing is looked for
constexpr double kInFront = -1, kBehind = 1;

// One row per lamp; fields in this order: the glow frame `type`, whether its depth follows its
// footing each step, whether it is a small one (nudged right and drawn at 0.66), and whether
// it makes its own light source.
struct Lamp {
    double type;
    bool footing;
    bool small;
    bool ownLight;
};
enum Kind { kWater, kStage2, kSmall, kBurial };
constexpr Lamp kLamps[] = {
    {0, false, false, false}, // oWaterLamp
    {1, true, false, false},  // stage2_lamp
    {1, true, true, false},   // oLampSmall
    {1, true, true, true},    // oRovaBurialLight
};

void LampCreate(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    const Lamp& lamp = kLamps[kind];
    if (lamp.ownLight) {
        const Value light = instance_create(self, other, 0, 0, parent_lightsource);
        parent(light) = id(self);
    }
    step(self) = 0;
    if (lamp.small) {
        x(self) += kNudge;
        image_yscale(self) = kSmallScale;
    }
    StartLampGlow(self, lamp.type);
}

void LampStep(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    if (kLamps[kind].footing) {
        const bool standing = place_meeting(self, other, x(self), y(self) + kFloorProbe, oSolid) ||
                              place_meeting(self, other, x(self), y(self) + kFloorProbe, oPlatform);
        depth(self) = standing ? kInFront : kBehind;
    }
    FlickerLampGlow(self);
}

// A glow lamp: its halo and its two passes, all added.
void GlowDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    draw_set_blend_mode(self, other, 1);
    DrawLampHalo(self, other, x(self), y(self), kHaloFade);
    DrawLampGlow(self, other, sprite_index(self), x(self), y(self), 1);
    draw_set_blend_mode(self, other, 0);
}

} // namespace

void StartLampGlow(CInstance* self, double glowFrame) {
    image_xscale(self) = image_yscale(self);
    image_alpha(self) = kAlpha;
    type(self) = glowFrame;
    rdmvalue(self) = random(kGlowRoll);
    rdmvalue2(self) = random(kHaloRoll);
}

void FlickerLampGlow(CInstance* self) {
    image_index(self) = type(self);
    image_xscale(self) = image_yscale(self);
    step(self) += 1;
    if (mod(step(self), 5) == 1) rdmvalue(self) = random(kGlowRoll);
    if (mod(step(self), 8) == 1) rdmvalue2(self) = random(kHaloRoll);
}

void DrawLampHalo(CInstance* self, CInstance* other, const Value& gx, const Value& gy,
                  double fade) {
    draw_sprite_ext(self, other, sprite169, 0, gx, gy, image_xscale(self) + rdmvalue2(self),
                    image_yscale(self) + rdmvalue2(self), image_angle(self), kWhite,
                    image_alpha(self) * fade);
}

void DrawLampGlow(CInstance* self, CInstance* other, const Value& sprite, const Value& gx,
                  const Value& gy, double fade) {
    draw_sprite_ext(self, other, sprite, type(self), gx, gy, image_xscale(self), image_yscale(self),
                    image_angle(self), kWhite, image_alpha(self) * fade);
    draw_sprite_ext(self, other, sprite, type(self), gx, gy, image_xscale(self) + rdmvalue(self),
                    image_yscale(self) + rdmvalue(self), image_angle(self), kWhite,
                    image_alpha(self) * fade);
}

void vtl_Object_oWaterLamp_Create_0(CInstance* self, CInstance* other) {
    LampCreate(__func__, self, other, kWater);
}
void vtl_Object_stage2_lamp_Create_0(CInstance* self, CInstance* other) {
    LampCreate(__func__, self, other, kStage2);
}
void vtl_Object_oLampSmall_Create_0(CInstance* self, CInstance* other) {
    LampCreate(__func__, self, other, kSmall);
}
void vtl_Object_oRovaBurialLight_Create_0(CInstance* self, CInstance* other) {
    LampCreate(__func__, self, other, kBurial);
}

void vtl_Object_oWaterLamp_Step_0(CInstance* self, CInstance* other) {
    LampStep(__func__, self, other, kWater);
}
void vtl_Object_stage2_lamp_Step_0(CInstance* self, CInstance* other) {
    LampStep(__func__, self, other, kStage2);
}
void vtl_Object_oLampSmall_Step_0(CInstance* self, CInstance* other) {
    LampStep(__func__, self, other, kSmall);
}
void vtl_Object_oRovaBurialLight_Step_0(CInstance* self, CInstance* other) {
    LampStep(__func__, self, other, kBurial);
}

void vtl_Object_stage2_lamp_Draw_0(CInstance* self, CInstance* other) {
    GlowDraw(__func__, self, other);
}
void vtl_Object_oLampSmall_Draw_0(CInstance* self, CInstance* other) {
    GlowDraw(__func__, self, other);
}
void vtl_Object_oRovaBurialLight_Draw_0(CInstance* self, CInstance* other) {
    GlowDraw(__func__, self, other);
}

// The lantern: the halo behind it, its body, the glow added over the body at its window
// (8, 11), and the lantern's front over the glow.
void vtl_Object_oWaterLamp_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value gx = x(self) + 8;
    const Value gy = y(self) + 11;
    DrawLampHalo(self, other, gx, gy, kHaloFade);
    draw_sprite_ext(self, other, sWaterLamp, 0, x(self), y(self), 1, 1, image_angle(self), kWhite,
                    1);
    draw_set_blend_mode(self, other, 1);
    DrawLampGlow(self, other, sLampShine, gx, gy, 1);
    draw_set_blend_mode(self, other, 0);
    draw_sprite_ext(self, other, sWaterLamp, 1, x(self), y(self), 1, 1, image_angle(self), kWhite,
                    1);
}
