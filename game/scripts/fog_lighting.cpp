// A room's fog and lighting. The fog and overlay objects and the lighting controller are
// persistent singletons, so every room states its choice again: the fog it names is built
// anew, every other fog is told to leave (it fades and removes itself), and the lighting
// controller is replaced.
#include "fog_puffs.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), a("a"), type("type"), byebye("byebye"), rdm("rdm"),
    sprite_index("sprite_index"), image_index("image_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), image_alpha("image_alpha");

// The fog object of each kind 1 to 9.
constexpr int32_t kFogOfKind[] = {
    oForestFogFX,         oCityFogFXBoss,   oDarknessFogFX,
    oWaterFogFX,          oForestOverlayFX, oDarkerDarknessFogFX,
    oChurchDarknessFogFX, oWinterOverlayFX, oGardenOverlayFX,
};
constexpr int32_t kDarknessKind = 3;
// Kind 99 clears every fog at once, in this order.
constexpr int32_t kClearAll = 99;
constexpr int32_t kClearOrder[] = {
    oForestFogFX, oCityFogFXBoss,   oDarknessFogFX,   oChurchDarknessFogFX, oDarkerDarknessFogFX,
    oWaterFogFX,  oForestOverlayFX, oWinterOverlayFX, oGardenOverlayFX,
};

// The lighting modes that make a controller: its `type` and the line printed.
struct LightingMode {
    double mode;
    const char* line;
};
constexpr LightingMode kLightingModes[] = {
    {0, "changing palette to 0.. default sprite palette"},
    {1, "changing palette to 1.. night mode"},
};

constexpr double kWhite = 16777215;

} // namespace

// CreateFog(kind): 1 to 9 one fog each, 0 (or anything else) none, 99 none at once.
RValue* vtl_Script_CreateFog(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value kind = s.Arg(0);
    show_debug_message(self, other, Value("Changing Fog to: ") + string(kind));
    if (kind == kClearAll)
        for (int32_t object : kClearOrder)
            DestroyAll(self, other, object);
    for (int32_t k = 1; k <= 9; ++k) {
        if (kind == k) continue;
        for (With w(self, other, kFogOfKind[k - 1]); w.Next();)
            byebye(self) = 1;
    }
    for (int32_t k = 1; k <= 9; ++k) {
        if (kind != k) continue;
        DestroyAll(self, other, kFogOfKind[k - 1]);
        if (k == kDarknessKind) show_debug_message(self, other, "Creating oDarknessFogFX");
        instance_create(self, other, x(self), y(self), kFogOfKind[k - 1]);
    }
    return s.Return();
}

// CreateLighting(mode): a new lighting controller of type 0 (default palette) or 1 (night);
// any other mode leaves the room without one.
RValue* vtl_Script_CreateLighting(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value mode = s.Arg(0);
    if (instance_exists(self, other, oLightingController))
        DestroyAll(self, other, oLightingController);
    for (const LightingMode& m : kLightingModes) {
        if (mode != m.mode) continue;
        show_debug_message(self, other, m.line);
        a(self) = instance_create(self, other, x(self), y(self), oLightingController);
        for (With w(self, other, a(self)); w.Next();)
            type(self) = m.mode;
    }
    return s.Return();
}

void DrawFogPuff(CInstance* self, CInstance* other, double alphaShare) {
    const Value spread[] = {rdm(self) * -0.5, -rdm(self), Value(rdm(self))};
    for (const Value& d : spread)
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                        image_xscale(self) + d, image_yscale(self) + d, image_angle(self), kWhite,
                        image_alpha(self) * alphaShare);
}

// drawFogGateFX(): one particle of a fog gate as three additive copies at half alpha, spread
// by the particle's scale jitter.
RValue* vtl_Script_drawFogGateFX(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    DrawFogPuff(self, other, 0.5);
    return s.Return();
}
