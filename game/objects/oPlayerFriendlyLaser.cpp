// A beam of light the fairy calls down: a vertical strip the room's width long below its
// position that swells to full thickness, holds for 30 steps and thins out. It strikes only
// in the frame of its first contact and not at all during a cutscene. It runs none of the
// hit box parent's events but the collisions the enemies answer.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    image_alpha("image_alpha"), room_width("room_width");
const Var hp("hp"), dmg("dmg"), shake("shake"), freeze("freeze"), type("type"), facing("facing"),
    phase("phase"), scale_increase("scale_increase"), wwait("wwait"), randomnumb("randomnumb"),
    randomnumb2("randomnumb2");

constexpr double kWhite = 16777215;
constexpr double kHold = 30; // steps at full thickness

// The phases of a beam.
constexpr int32_t kGrowing = 0, kHolding = 1, kShrinking = 2;

// The glow at the source and the beam's body, which starts 16 pixels back along the beam.
void Beam(CInstance* self, CInstance* other, const Value& thickness, const Value& turned,
          const Value& alpha) {
    draw_sprite_ext(self, other, sBeamOrigin, 0, x(self), y(self), 1, thickness, turned, kWhite,
                    alpha);
    const Value at_x = x(self) + lengthdir_x(16, image_angle(self));
    const Value at_y = y(self) + lengthdir_y(-16, image_angle(self));
    draw_sprite_ext(self, other, sprite_index(self), 0, at_x, at_y, image_xscale(self), thickness,
                    turned, kWhite, alpha);
}

} // namespace

void vtl_Object_oPlayerFriendlyLaser_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    hp(self) = 1;
    dmg(self) = 2;
    shake(self) = 5;
    freeze(self) = 5;
    type(self) = 0;
    facing(self) = 1;
    image_angle(self) = 270;
    image_xscale(self) = room_width(self);
    image_yscale(self) = 0;
    image_alpha(self) = 0;
    phase(self) = kGrowing;
    scale_increase(self) = 0;
    wwait(self) = 0;
    Call(vtl_Script_shakeScreen, self, other, 20);
    Call(vtl_Script_playSound, self, other, sndExplosion);
}

// Full size at step 15, held to step 45, destroyed in step 65; opaque from step 5.
void vtl_Object_oPlayerFriendlyLaser_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    switch (floor(phase(self)).Int()) {
    case kGrowing:
        image_yscale(self) = min(image_yscale(self) + scale_increase(self), 1);
        image_alpha(self) = min(image_alpha(self) + 0.2, 1);
        if (image_yscale(self) >= 1) phase(self) = kHolding;
        break;
    case kHolding:
        wwait(self) = min(wwait(self) + 1, kHold);
        if (wwait(self) >= kHold) phase(self) = kShrinking;
        break;
    case kShrinking:
        image_yscale(self) = max(image_yscale(self) - 0.05, 0);
        if (image_yscale(self) <= 0) instance_destroy(self, other);
        break;
    default:
        break;
    }
    scale_increase(self) += 0.01;
    if (hp(self) <= 0 || Call(vtl_Script_isCutscene, self, other)) {
        dmg(self) = 0;
        mask_index(self) = sNothing;
    }
}

// The beam does not end with its animation.
void vtl_Object_oPlayerFriendlyLaser_Other_7(CInstance*, CInstance*) {}

// The beam and three flickering copies at a third of its alpha.
void vtl_Object_oPlayerFriendlyLaser_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value flicker = random(2);
    randomnumb(self) = flicker * (image_yscale(self) * 0.1);
    randomnumb2(self) = random(1);
    draw_set_blend_mode(self, other, 1);
    Beam(self, other, image_yscale(self), image_angle(self), image_alpha(self));
    for (int k = 0; k < 3; ++k)
        Beam(self, other, image_yscale(self) + randomnumb(self),
             image_angle(self) + randomnumb2(self), image_alpha(self) / 3);
    draw_set_blend_mode(self, other, 0);
}
