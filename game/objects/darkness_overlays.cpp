// The darkness overlays of dark rooms: oDarknessFogFX (fog kind 3), oDarkerDarknessFogFX (6)
// and oChurchDarknessFogFX (7). Each owns a light surface through the lightness scripts: it
// sets the layer up (a surface, and a light on the player and on every lit instance
// present), redraws it every step and draws it over the view at its own image_alpha, the
// strength of the darkness. The player's light item lowers that strength to 0.2 for a
// while; an overlay set up while the light is on starts at 0.2.
//
// They are persistent and single: a second instance removes itself in its create event
// (which still runs to its end, and frees the surface it made there). At every room end the
// overlay rests at its default strength and frees its surface; the next room's first step
// makes a new one. Told to leave (`byebye`), it goes in that step without a fade; however
// it goes (also destroyed outright when a room clears every fog), its surface goes with it.
#include "vtl.h"

using namespace vtl;

namespace {

const Var image_alpha("image_alpha"), default_alpha("default_alpha"), byebye("byebye"),
    step("step"), flag("flag"), light_surface("light_surface"), clarity_step("clarity_step");

// One row per overlay: its object, its resting strength, and whether the layer is set up
// in its create event (else in its first step, which oDarknessFogFX counts in `step` and
// marks done in `flag`).
struct Overlay {
    int32_t object;
    double defaultAlpha;
    bool setUpInCreate;
};
constexpr Overlay kOverlays[] = {
    {oDarknessFogFX, 0.5, false},
    {oDarkerDarknessFogFX, 0.8, true},
    {oChurchDarknessFogFX, 0.5, true},
};

// The darkness while the player's light is on, and what a leaving overlay loses at once.
constexpr double kLitAlpha = 0.2;
constexpr double kLeave = 100005;

const Overlay& OverlayOf(int32_t object) {
    for (const Overlay& overlay : kOverlays)
        if (overlay.object == object) return overlay;
    return kOverlays[0];
}

bool IsSetUp(CInstance* self, const Overlay& overlay) {
    return overlay.setUpInCreate || flag(self) == 1;
}

// Frees the light surface if the overlay holds one that still stands (the room end or a
// device reset may have freed it already). Before its set-up the plain darkness holds 0,
// which is not its surface; an overlay removed at the start of its create holds nothing.
void FreeLayer(CInstance* self, CInstance* other, const Overlay& overlay) {
    const Value surface = light_surface(self);
    if (!surface.IsReal() || !IsSetUp(self, overlay)) return;
    if (surface_exists(self, other, surface)) surface_free(self, other, surface);
}

// The layer's start: weaker while the player's light is on, then the surface and the lights.
void SetUpLayer(CInstance* self, CInstance* other) {
    if (instance_exists(self, other, oPlayer) && clarity_step(oPlayer) > 0)
        image_alpha(self) = kLitAlpha;
    Call(vtl_Script_lightnessInit, self, other);
}

void OverlayCreate(const char* entry, CInstance* self, CInstance* other, int32_t object) {
    Event e(entry);
    const Overlay& overlay = OverlayOf(object);
    const bool second = instance_number(self, other, object) > 1;
    if (second) instance_destroy(self, other);
    if (!overlay.setUpInCreate) {
        show_debug_message(self, other, "Declaring light_surface");
        light_surface(self) = 0;
    }
    default_alpha(self) = overlay.defaultAlpha;
    image_alpha(self) = default_alpha(self);
    byebye(self) = 0;
    if (overlay.setUpInCreate) {
        SetUpLayer(self, other);
        // Its destroy event ran before there was a surface to free.
        if (second) FreeLayer(self, other, overlay);
    } else {
        flag(self) = 0;
        step(self) = 0;
    }
}

// The layer is redrawn also in the step in which the overlay leaves; the surface is freed
// after that (the plain darkness here, saying so; the others in their destroy event), so the
// redraw does not make a new one that nobody frees.
void OverlayStep(const char* entry, CInstance* self, CInstance* other, int32_t object) {
    Event e(entry);
    const Overlay& overlay = OverlayOf(object);
    if (!overlay.setUpInCreate) {
        step(self) += 1;
        if (step(self) == 1) {
            flag(self) = 1;
            SetUpLayer(self, other);
        }
    }
    if (IsSetUp(self, overlay)) Call(vtl_Script_lightnessStep, self, other);
    if (byebye(self) == 1) image_alpha(self) -= kLeave;
    if (image_alpha(self) < 0) {
        if (!overlay.setUpInCreate && surface_exists(self, other, light_surface(self))) {
            surface_free(self, other, light_surface(self));
            show_debug_message(self, other, "Freed light_surface.");
        }
        instance_destroy(self, other);
    }
}

void OverlayDestroy(const char* entry, CInstance* self, CInstance* other, int32_t object) {
    Event e(entry);
    FreeLayer(self, other, OverlayOf(object));
}

void OverlayRoomEnd(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    image_alpha(self) = default_alpha(self);
    Call(vtl_Script_lightnessFree, self, other);
}

void OverlayDraw(const char* entry, CInstance* self, CInstance* other, int32_t object) {
    Event e(entry);
    if (IsSetUp(self, OverlayOf(object))) Call(vtl_Script_lightnessDraw, self, other);
}

} // namespace

void vtl_Object_oDarknessFogFX_Create_0(CInstance* self, CInstance* other) {
    OverlayCreate(__func__, self, other, oDarknessFogFX);
}
void vtl_Object_oDarkerDarknessFogFX_Create_0(CInstance* self, CInstance* other) {
    OverlayCreate(__func__, self, other, oDarkerDarknessFogFX);
}
void vtl_Object_oChurchDarknessFogFX_Create_0(CInstance* self, CInstance* other) {
    OverlayCreate(__func__, self, other, oChurchDarknessFogFX);
}

void vtl_Object_oDarknessFogFX_Destroy_0(CInstance* self, CInstance* other) {
    OverlayDestroy(__func__, self, other, oDarknessFogFX);
}
void vtl_Object_oDarkerDarknessFogFX_Destroy_0(CInstance* self, CInstance* other) {
    OverlayDestroy(__func__, self, other, oDarkerDarknessFogFX);
}
void vtl_Object_oChurchDarknessFogFX_Destroy_0(CInstance* self, CInstance* other) {
    OverlayDestroy(__func__, self, other, oChurchDarknessFogFX);
}

void vtl_Object_oDarknessFogFX_Step_0(CInstance* self, CInstance* other) {
    OverlayStep(__func__, self, other, oDarknessFogFX);
}
void vtl_Object_oDarkerDarknessFogFX_Step_0(CInstance* self, CInstance* other) {
    OverlayStep(__func__, self, other, oDarkerDarknessFogFX);
}
void vtl_Object_oChurchDarknessFogFX_Step_0(CInstance* self, CInstance* other) {
    OverlayStep(__func__, self, other, oChurchDarknessFogFX);
}

void vtl_Object_oDarknessFogFX_Other_5(CInstance* self, CInstance* other) {
    OverlayRoomEnd(__func__, self, other);
}
void vtl_Object_oDarkerDarknessFogFX_Other_5(CInstance* self, CInstance* other) {
    OverlayRoomEnd(__func__, self, other);
}
void vtl_Object_oChurchDarknessFogFX_Other_5(CInstance* self, CInstance* other) {
    OverlayRoomEnd(__func__, self, other);
}

void vtl_Object_oDarknessFogFX_Draw_0(CInstance* self, CInstance* other) {
    OverlayDraw(__func__, self, other, oDarknessFogFX);
}
void vtl_Object_oDarkerDarknessFogFX_Draw_0(CInstance* self, CInstance* other) {
    OverlayDraw(__func__, self, other, oDarkerDarknessFogFX);
}
void vtl_Object_oChurchDarknessFogFX_Draw_0(CInstance* self, CInstance* other) {
    OverlayDraw(__func__, self, other, oChurchDarknessFogFX);
}
