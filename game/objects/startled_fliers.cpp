// The glowing crow of the city (oZovizCrow) and the glowing bat of the castle (oSilkBat):
// they perch until the player's origin comes within 100 pixels, then fly off, fade from their
// 121st step after the startle and are gone on the 161st. The crow pecks meanwhile, with
// pauses, faces the player until it flies, caws and hops on its 5th step and takes off on its
// 100th, away from its hop; the bat takes off on its 15th. Each chose "right" or "left" when
// it was made.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), flag("flag"), step("step"), random_dir("random_dir"),
    freeze_sprite("freeze_sprite"), frozen_frame("frozen_frame"), rng("rng"), hspeed("hspeed"),
    vspeed("vspeed"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_alpha("image_alpha"), sys_debug("sys_debug");

constexpr double kWhite = 16777215;
constexpr double kStartle = 100; // the player startles it from nearer than this
constexpr double kFadeAfter = 120;
constexpr double kFade = 0.025;

// One row per flier; fields in this order: the step of its take-off, its rise then (up), its
// sideways speed then when it chose "left" (the other way for "right"), its facing then when
// it chose "left" (the other for "right"), how many times it is drawn added, and how much
// fainter than its alpha it is drawn.
struct Flier {
    double takeOff;
    double rise;
    double leftDrift;
    double leftFacing;
    int32_t passes;
    double faint;
};
enum Kind { kCrow, kBat };
constexpr Flier kFliers[] = {
    {100, 1, 2, 1, 2, 0.1},      // oZovizCrow
    {15, 1.2, 0.15, -1, 1, 0.5}, // oSilkBat
};

bool ChoseLeft(CInstance* self) {
    return random_dir(self) == Value("left");
}

void ChooseSide(CInstance* self) {
    random_dir(self) = ceil(random(2)) == 1 ? "right" : "left";
}

void StartPerched(CInstance* self) {
    flag(self) = 0;
    step(self) = 0;
    freeze_sprite(self) = 0;
    rng(self) = 0;
}

bool PlayerNear(CInstance* self) {
    return point_distance(x(self), y(self), x(oPlayer), y(oPlayer)) < kStartle;
}

// From the startle on: the steps counted, the take-off, the fade and the end.
void Fly(CInstance* self, CInstance* other, Kind kind) {
    const Flier& flier = kFliers[kind];
    if (flag(self) == 1) step(self) += 1;
    if (kind == kCrow && step(self) == 5) {
        Call(vtl_Script_playSound, self, other, sndCrow);
        vspeed(self) = -0.15;
        hspeed(self) = ChoseLeft(self) ? -0.15 : 0.15;
    }
    if (step(self) == flier.takeOff) {
        vspeed(self) = -flier.rise;
        hspeed(self) = ChoseLeft(self) ? flier.leftDrift : -flier.leftDrift;
        image_xscale(self) = ChoseLeft(self) ? flier.leftFacing : -flier.leftFacing;
    }
    if (step(self) > kFadeAfter) image_alpha(self) -= kFade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void FlierDraw(CInstance* self, CInstance* other, Kind kind) {
    const Flier& flier = kFliers[kind];
    draw_set_blend_mode(self, other, 1);
    for (int32_t pass = 0; pass < flier.passes; ++pass)
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                        image_xscale(self), image_yscale(self), 0, kWhite,
                        image_alpha(self) - flier.faint);
    draw_set_blend_mode(self, other, 0);
}

} // namespace

void vtl_Object_oZovizCrow_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StartPerched(self);
    Call(vtl_Script_setSprite, self, other, sCrow3, 0.2);
    image_index(self) = random(15);
    ChooseSide(self);
}

void vtl_Object_oSilkBat_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    y(self) -= 3;
    StartPerched(self);
    ChooseSide(self);
}

void vtl_Object_oZovizCrow_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (freeze_sprite(self) > 0) {
        freeze_sprite(self) -= 1;
        image_index(self) = frozen_frame(self);
    }
    // Pecks: frames 1, 4 and 8 begin a pause of up to 50 steps.
    if (sprite_index(self) == sCrow3) {
        const Value shown = ceil(image_index(self));
        if (shown == 1 || shown == 4 || shown == 8) {
            freeze_sprite(self) = irandom(50);
            frozen_frame(self) = image_index(self);
        }
    } else {
        freeze_sprite(self) = 0;
    }
    if (instance_exists(self, other, oPlayer)) {
        if (step(self) < 100) image_xscale(self) = x(oPlayer) > x(self) ? 1 : -1;
        if (PlayerNear(self)) {
            flag(self) = 1;
            sprite_index(self) = sCrow2;
        }
    }
    Fly(self, other, kCrow);
    image_speed(self) = 0.3;
}

void vtl_Object_oSilkBat_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, oPlayer) && PlayerNear(self)) {
        flag(self) = 1;
        Call(vtl_Script_setSprite, self, other, sSilkBatFly, 0.1);
    }
    Fly(self, other, kBat);
}

// The end of the pecking: on from the perched loop, a long still pose, or all again.
void vtl_Object_oZovizCrow_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    rng(self) = ceil(random(3));
    if (rng(self) == 1) image_index(self) = 11;
    if (rng(self) == 2) {
        image_index(self) = 11;
        freeze_sprite(self) = 120;
        frozen_frame(self) = 11;
    }
    if (rng(self) == 3) image_index(self) = 0;
}

void vtl_Object_oZovizCrow_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FlierDraw(self, other, kCrow);
    if (sys_debug(global) == 1) draw_text(self, other, x(self), y(self) - 64, rng(self));
}

void vtl_Object_oSilkBat_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FlierDraw(self, other, kBat);
}
