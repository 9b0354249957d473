// The fog layers and colour overlays of the areas, five of the fog kinds. The forest fog and
// the winter overlay tile a faint fog over the room that drifts left and follows the view at
// a reduced rate, like a distant layer. The forest overlay and the water fog draw nothing:
// the controller's post-draw tints the frame while they exist; the water fog also brings
// fish schools and sparkles (and sometimes a jellyfish). The garden overlay drifts four
// added layers of mist across the view with a slowly breathing alpha and lays ground fog.
//
// All are persistent and single, and leave at once (without a fade) when a room asks for
// another fog kind; they carry their state into the next rooms until then.
#include "breathing_alpha.h"
#include "fog_kinds.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), spdo("spdo"), alarm("alarm"), amount("amount"),
    move("move"), alpha2("alpha2"), increase_rate("increase_rate"),
    image_alpha_max("image_alpha_max"), image_alpha_min("image_alpha_min"),
    increasing("increasing"), bmadd("bmadd"), depth("depth"), sprite_index("sprite_index"),
    image_alpha("image_alpha"), image_blend("image_blend"), room("room"), room_width("room_width"),
    room_height("room_height"), view_xview("view_xview"), view_yview("view_yview"),
    sys_debug("sys_debug");

constexpr double kWhite = 16777215;
constexpr double kGone = 10000;     // what the tiled layers lose on leaving
constexpr double kGoneAll = 100005; // what the overlays lose on leaving

// ---- The tiled fog layers: oForestFogFX, oWinterOverlayFX ------------------------------

constexpr double kLayerAlpha = 0.9;
constexpr double kDriftPeriod = 1024; // steps; alarm 1 runs it down and re-arms it
constexpr double kDriftRate = 0.125;  // pixels per step: one sprite width per period

// Field order: the object, its texture, the view's divisor, its drawing alpha, whether its
// draw sets normal blending again. One row per layer.
struct Layer {
    int32_t object;
    int32_t sprite;
    double viewDivisor;
    double alpha;
    bool resetsBlend;
};
enum LayerMember { kForest, kWinter };
constexpr Layer kLayers[] = {
    {oForestFogFX, FogBG, 1.3, 0.15, false},
    {oWinterOverlayFX, FogBG2, 1.4, 0.25, true},
};

void LayerCreate(const char* entry, CInstance* self, CInstance* other, LayerMember member) {
    Event e(entry);
    FogStart(self, other, kLayers[member].object, kLayerAlpha);
    spdo(self) = kDriftPeriod;
    alarm(self)[1] = spdo(self);
    Call(vtl_Script_forestPropsGenerator, self, other);
}

void LayerAlarm(const char* entry, CInstance* self) {
    Event e(entry);
    alarm(self)[1] = spdo(self);
}

void LayerStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    FogLeave(self, other, kGone);
}

// The tiling starts at the room's top; its alpha is fixed (image_alpha only tells it to go).
void LayerDraw(const char* entry, CInstance* self, CInstance* other, LayerMember member) {
    Event e(entry);
    const Layer& l = kLayers[member];
    draw_sprite_tiled_ext(self, other, l.sprite, 0,
                          view_xview(self)[0] / l.viewDivisor + alarm(self)[1] * kDriftRate, 0, 1,
                          1, kWhite, l.alpha);
    if (l.resetsBlend) draw_set_blend_mode(self, other, 0);
}

// ---- oForestOverlayFX ------------------------------------------------------------------

constexpr double kPageUp = 33, kPageDown = 34; // keys that tune the filter while debugging
constexpr double kTune = 0.05;

// ---- oWaterFogFX -----------------------------------------------------------------------

constexpr double kJellyfishChance = 5; // one water fog in five brings one, in one room
constexpr double kSparkleChance = 10;  // a sparkle in one step in ten
constexpr double kSchoolEvery = 200;   // steps between fish schools; the first in step 1
constexpr double kBeyondSide = 96;     // a school starts this far beyond a side
constexpr double kBackChance = 9;      // one school in nine swims behind the scenery
constexpr double kBack = 10, kFront = -2;
constexpr double kSchoolAlpha = 0.25;

void DestroyFishSchools(CInstance* self, CInstance* other) {
    DestroyAll(self, other, oFishschoolPond);
    DestroyAll(self, other, oFishchoolPondBoss);
}

// A school from the right or the left side (the side drawn first, then its height), in
// front of the scenery or behind it, added to what lies behind, faint.
void FishSchool(CInstance* self, CInstance* other) {
    const bool fromRight = ceil(random(2)) == 1;
    const Value height = random(room_height(self));
    const Value school = instance_create(
        self, other, fromRight ? room_width(self) + kBeyondSide : Value(-kBeyondSide), height,
        oFishschoolPond);
    depth(school) = ceil(random(kBackChance)) == 1 ? kBack : kFront;
    bmadd(school) = 1;
    image_alpha(school) = kSchoolAlpha;
}

// ---- oGardenOverlayFX ------------------------------------------------------------------

constexpr double kGardenAlpha = 0.9;
constexpr double kClouds = 5;        // clouds per burst
constexpr double kBurstChance = 420; // irandom(420) = 1: one step in 421
constexpr double kMistDrift = 0.02;  // pixels per step
constexpr double kLeastRate = 0.0001, kMoreRate = 0.0002;
constexpr double kMistMax = 0.25, kMistMin = 0.195;


} // namespace

void vtl_Object_oForestFogFX_Create_0(CInstance* self, CInstance* other) {
    LayerCreate(__func__, self, other, kForest);
}
void vtl_Object_oWinterOverlayFX_Create_0(CInstance* self, CInstance* other) {
    LayerCreate(__func__, self, other, kWinter);
}
void vtl_Object_oForestFogFX_Alarm_1(CInstance* self, CInstance*) {
    LayerAlarm(__func__, self);
}
void vtl_Object_oWinterOverlayFX_Alarm_1(CInstance* self, CInstance*) {
    LayerAlarm(__func__, self);
}
void vtl_Object_oForestFogFX_Step_0(CInstance* self, CInstance* other) {
    LayerStep(__func__, self, other);
}
void vtl_Object_oWinterOverlayFX_Step_0(CInstance* self, CInstance* other) {
    LayerStep(__func__, self, other);
}
void vtl_Object_oForestFogFX_Draw_0(CInstance* self, CInstance* other) {
    LayerDraw(__func__, self, other, kForest);
}
void vtl_Object_oWinterOverlayFX_Draw_0(CInstance* self, CInstance* other) {
    LayerDraw(__func__, self, other, kWinter);
}

void vtl_Object_oForestOverlayFX_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FogStart(self, other, oForestOverlayFX, 1);
    sprite_index(self) = sForestFilter;
    Call(vtl_Script_forestPropsGenerator, self, other);
}

// While debugging, Page Up and Page Down tune the filter's strength within 0 to 1.
void vtl_Object_oForestOverlayFX_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FogLeave(self, other, kGoneAll);
    if (sys_debug(global) == 1) {
        if (keyboard_check(self, other, kPageUp)) image_alpha(self) += kTune;
        if (keyboard_check(self, other, kPageDown)) image_alpha(self) -= kTune;
    }
    if (image_alpha(self) < 0) image_alpha(self) = 0;
    if (image_alpha(self) > 1) image_alpha(self) = 1;
}

void vtl_Object_oWaterFogFX_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FogStart(self, other, oWaterFogFX, 1);
    sprite_index(self) = sWaterFilter;
    step(self) = 0;
    if (room(self) == rmCells05B && ceil(random(kJellyfishChance)) == 1) {
        const Value height = random(room_height(self));
        instance_create(self, other, room_width(self) * 0.5, height, oJellyfish);
    }
}

// Leaving takes the fish schools along at once; the sparkles end by themselves.
void vtl_Object_oWaterFogFX_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FogLeave(self, other, kGoneAll, DestroyFishSchools);
    step(self) += 1;
    if (ceil(random(kSparkleChance)) == 1)
        instance_create(self, other, x(self), y(self), stage4_particle);
    if (mod(step(self), kSchoolEvery) == 1) FishSchool(self, other);
}

void vtl_Object_oGardenOverlayFX_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FogStart(self, other, oGardenOverlayFX, kGardenAlpha);
    amount(self) = kClouds;
    move(self) = 0;
    GroundClouds(self, other);
    increase_rate(self) = kLeastRate + random(kMoreRate);
    image_alpha_max(self) = kMistMax;
    image_alpha_min(self) = kMistMin;
    increasing(self) = floor(random(2));
    alpha2(self) = image_alpha_min(self) + random(image_alpha_max(self) - image_alpha_min(self));
}

// Leaving takes a little of every ground cloud's alpha, once; the clouds stay.
void vtl_Object_oGardenOverlayFX_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    move(self) += kMistDrift;
    BreatheAlpha(self);
    if (irandom(kBurstChance) == 1) GroundClouds(self, other);
    FogLeave(self, other, kGoneAll, FadeGroundClouds);
}

// One layer creeps up and left, three down and right, all anchored to the view.
void vtl_Object_oGardenOverlayFX_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value left = view_xview(self)[0], top = view_yview(self)[0], by = move(self);
    const Value offsets[] = {-by, by, by + 1, by - 1};
    draw_set_blend_mode(self, other, 1);
    for (const Value& offset : offsets)
        draw_sprite_tiled_ext(self, other, sBigMist, 0, left + offset, top + offset, 1, 1,
                              image_blend(self), alpha2(self));
    draw_set_blend_mode(self, other, 0);
}
