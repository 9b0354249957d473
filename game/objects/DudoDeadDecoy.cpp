// The dead player. Created where the player died, it waits fifteen steps, then freezes the
// world around it, takes the player's death sprite in the player's place, silences the music
// and starts the game-over effect; it plays the death (the cat lies still, then burns and
// trembles), holds the last frame, fades out and goes.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), sprite_index("sprite_index"),
    image_index("image_index"), image_speed("image_speed"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_blend("image_blend"),
    step("step"), cat("cat"), xrdm("xrdm"), yrdm("yrdm"), sPlayerDeath("sPlayerDeath"),
    poisoned_step("poisoned_step"), cursed_step("cursed_step"), bgmNothing("bgmNothing"),
    cam_focus("cam_focus");

// Only these stay active once the world freezes, in this order.
constexpr int32_t kKeptActive[] = {oMain, testObjectList, FxGameOver, DudoDeadDecoy, oPlayer};

// The cat's death: still until this step, then burning.
constexpr double kCatBurns = 150;
constexpr double kFadeAfter = 200, kFade = 0.05;
// The last frames of the two death animations.
constexpr double kHumanLastFrame = 23, kCatLastFrame = 8;

void Takeover(CInstance* self, CInstance* other) {
    instance_deactivate_all(self, other, false);
    for (int32_t kept : kKeptActive)
        instance_activate_object(self, other, kept);
    Call(vtl_Script_CreateFog, self, other, 99);
    Call(vtl_Script_CreateLighting, self, other, 0);
    x(self) = x(oPlayer);
    y(self) = y(oPlayer);
    visible(self) = 1;
    image_index(self) = 0;
    sprite_index(self) = sPlayerDeath(oPlayer);
    if (sprite_index(self) == sDudoDeath) {
        image_speed(self) = 0.2;
        cat(self) = 0;
    } else {
        image_speed(self) = 0;
        cat(self) = 1;
    }
    DestroyAll(self, other, oPlayer);
    for (With w(self, other, oMain); w.Next();) {
        poisoned_step(self) = 0;
        cursed_step(self) = 0;
    }
    Call(vtl_Script_playMusicNoFade, self, other, bgmNothing(global));
    Call(vtl_Script_playSound, self, other, cat(self) == 0 ? sndDudoDeath : sndCatDudoDeath);
    instance_create(self, other, x(self), y(self), FxGameOver);
    show_debug_message(self, other, "cam focus 0");
    cam_focus(global) = 0;
}

// Up to a pixel either way on each axis, new every drawn frame.
Value Jitter() {
    const Value plus = random(1);
    const Value minus = random(1);
    return plus - minus;
}

} // namespace

void vtl_Object_DudoDeadDecoy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    (void)other;
    step(self) = -15;
    visible(self) = 0;
    cat(self) = 0;
}

void vtl_Object_DudoDeadDecoy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == 0) Takeover(self, other);
    const Value now = step(self);
    const bool burning = cat(self) == 1;
    if (now == kCatBurns && burning) image_speed(self) = 0.5;
    if (now > kCatBurns && now < 170 && burning && mod(now, 10) == 1)
        Call(vtl_Script_playSound, self, other, sndBurn2);
    if (now > kFadeAfter && is_real(image_alpha(self))) image_alpha(self) -= kFade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_DudoDeadDecoy_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    (void)other;
    image_speed(self) = 0;
    image_index(self) = sprite_index(self) == sDudoDeath ? kHumanLastFrame : kCatLastFrame;
}

void vtl_Object_DudoDeadDecoy_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (cat(self) == 1) {
        if (step(self) > 50) {
            xrdm(self) = Jitter();
            yrdm(self) = Jitter();
        } else {
            xrdm(self) = 0;
            yrdm(self) = 0;
        }
    }
    const Value at_x = cat(self) == 1 ? x(self) + Value(xrdm(self)) : Value(x(self));
    const Value at_y = cat(self) == 1 ? y(self) + Value(yrdm(self)) : Value(y(self));
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), at_x, at_y,
                    image_xscale(self), image_yscale(self), 0, image_blend(self),
                    image_alpha(self));
}
