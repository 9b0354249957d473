// The darkness layer of dark rooms: a view-sized surface, black everywhere but for soft
// round holes around the light sources, drawn over the play field at the darkness object's
// opacity. The four scripts run as the darkness object that owns the surface.
#include "vtl.h"

#include <iterator>

using namespace vtl;

namespace {

const Var x("x"), y("y"), a("a"), id("id"), parent("parent"), image_alpha("image_alpha"),
    light_surface("light_surface"), view_xview("view_xview"), view_yview("view_yview"),
    sprite_width("sprite_width"), sprite_height("sprite_height");

constexpr double kLayerWidth = 320, kLayerHeight = 240;

// Every instance of these gets a light when the layer starts, object by object in this
// order. The Vuzor boss is listed twice on purpose: it carries two lights on one spot.
const int32_t kLitObjects[] = {
    oCatCutsceneBakman, oChoirBoss,  chargefx1,       chargefxring,          oHimehorn,
    CrestFrag01,        CrestFrag02, CrestFrag03,     CrestFrag04,           oFire,
    oChoirBoss,         oMosquitoBossParticle,        oBakmanLamp,           oCotillardNPC,
    oLampSmall,         stage2_lamp, UndergroundLamp, oWaterLamp,            oEri_NPC_Decoy,
    oBombBlast,         oBakBomb,
};

// The three rings of one light: the draw alpha below the light's strength, and the radius.
struct Ring {
    double fade;
    double radius;
};
constexpr Ring kRings[] = {{0, 40}, {0.25, 45}, {0.5, 48}};

// Blend mode 3: each shape multiplies the surface's alpha by (1 - its own alpha).
constexpr int32_t kSubtract = 3;

bool LayerExists(CInstance* self, CInstance* other) {
    return static_cast<bool>(surface_exists(self, other, light_surface(self)));
}

} // namespace

// lightnessInit(): a new surface, and a light on the player and on every lit instance present.
RValue* vtl_Script_lightnessInit(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    light_surface(self) = surface_create(self, other, kLayerWidth, kLayerHeight);
    show_debug_message(self, other, "Created light_surface.");
    if (instance_exists(self, other, oPlayer)) {
        // Its parent is the player object, so it follows whichever player there is.
        a(self) = instance_create(self, other, x(oPlayer), y(oPlayer), parent_lightsource);
        parent(a(self)) = oPlayer;
    }
    for (const int32_t object : kLitObjects) {
        if (!instance_exists(self, other, object)) continue;
        for (With w(self, other, object); w.Next();) {
            a(self) = instance_create(self, other, 0, 0, parent_lightsource);
            parent(a(self)) = id(self);
        }
    }
    return s.Return();
}

// lightnessStep(): the surface drawn again from the lights now present; a lost surface is
// made anew (blank until the next step).
RValue* vtl_Script_lightnessStep(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!LayerExists(self, other)) {
        light_surface(self) = surface_create(self, other, kLayerWidth, kLayerHeight);
        show_debug_message(self, other,
                           "Creating light_surface because it was supposed to exist at this point");
        return s.Return();
    }
    surface_set_target(self, other, light_surface(self));
    draw_clear_alpha(self, other, 0, 1);
    draw_set_blend_mode(self, other, kSubtract);
    for (With w(self, other, parent_lightsource); w.Next();) {
        draw_set_colour(self, other, 0);
        const Value cx = x(self) - view_xview(self)[0] + sprite_width(self) * 0.5;
        const Value cy = y(self) - view_yview(self)[0] + sprite_height(self) * 0.5;
        for (const Ring& ring : kRings) {
            draw_set_alpha(self, other, image_alpha(self) - ring.fade);
            draw_circle(self, other, cx, cy, ring.radius, false);
        }
    }
    draw_set_alpha(self, other, 1);
    draw_set_blend_mode(self, other, 0);
    surface_reset_target(self, other);
    return s.Return();
}

// lightnessDraw(): the surface over the view at the darkness object's opacity.
RValue* vtl_Script_lightnessDraw(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (LayerExists(self, other))
        draw_surface_ext(self, other, light_surface(self), view_xview(self)[0],
                         view_yview(self)[0], 1, 1, 0, 0, image_alpha(self));
    return s.Return();
}

// lightnessFree(): the surface freed; the variable keeps the freed index.
RValue* vtl_Script_lightnessFree(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (LayerExists(self, other)) {
        show_debug_message(self, other, "Is this being executed?");
        surface_free(self, other, light_surface(self));
        show_debug_message(self, other, "And this?");
        show_debug_message(self, other, "Freed light_surface.");
    }
    return s.Return();
}
