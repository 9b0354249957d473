// The area attack of the ruzoz item: a ring of light that grows from nothing where it was
// made, fades out over 41 steps and strikes every enemy it overlaps in the first frame it
// touches any, for 10. It does not follow the player.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_index("image_index"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), image_alpha("image_alpha");
const Var step("step"), hp("hp"), dmg("dmg"), shake("shake"), freeze("freeze"), type("type"),
    facing("facing"), randomvalue("randomvalue");
const Var sys_debug("sys_debug");

constexpr double kWhite = 16777215;

} // namespace

void vtl_Object_oDudoRuzozAOE_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_shakeScreen, self, other, 30);
    Call(vtl_Script_playSound, self, other, sndExplosion);
    sprite_index(self) = sDudoAOE;
    mask_index(self) = sDudoAOE;
    step(self) = 0;
    hp(self) = 1;
    dmg(self) = 10;
    shake(self) = 10;
    freeze(self) = 10;
    type(self) = 0;
    facing(self) = 1;
    const Value size = random(1);
    randomvalue(self) = 1.5 + size;
    image_xscale(self) = 0;
    image_yscale(self) = image_xscale(self);
}

// From alpha 1 the ring is gone in its 41st step, at scale 2.05.
void vtl_Object_oDudoRuzozAOE_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) += 0.05;
    image_yscale(self) = image_xscale(self);
    image_alpha(self) -= 0.025;
    if (image_alpha(self) < 0) instance_destroy(self, other);
    if (hp(self) <= 0) {
        dmg(self) = 0;
        mask_index(self) = sNothing;
    }
}

// The one-frame sprite would end the ring every step.
void vtl_Object_oDudoRuzozAOE_Other_7(CInstance*, CInstance*) {}

// Three layers of light: the ring, a wider faint one and a small inner glow.
void vtl_Object_oDudoRuzozAOE_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    struct Layer {
        double scale; // of randomvalue (0: the ring's own scale)
        double alpha;
    };
    static constexpr Layer kLayers[] = {{0, 1}, {1, 0.5}, {0.25, 0.25}};
    texture_set_interpolation(self, other, true);
    draw_set_blend_mode(self, other, 1);
    for (const Layer& layer : kLayers) {
        const Value factor = layer.scale == 0 ? Value(1) : randomvalue(self) * layer.scale;
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                        image_xscale(self) * factor, image_yscale(self) * factor, image_angle(self),
                        kWhite, image_alpha(self) * layer.alpha);
    }
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, false);
    if (sys_debug(global) == 1)
        draw_sprite_ext(self, other, mask_index(self), image_index(self), x(self), y(self),
                        image_xscale(self), image_yscale(self), image_angle(self), kWhite,
                        image_alpha(self));
}
