// The church cats: each gets a coat and a facing when made, then sits, walks or sleeps.
// Every 200 steps a cat that is awake chooses again between sitting and walking, with the
// animations between the two; walkers stop 8 pixels inside the room and press against the
// edge until the next choice. A cat that sits down meows now and then, but only to a player
// in cat form. A cat on anything but a solid sleeps for good, one pixel lower, behind.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), hspeed("hspeed"), sprite_index("sprite_index"),
    image_index("image_index"), image_speed("image_speed"), image_blend("image_blend"),
    image_alpha("image_alpha"), room_width("room_width"), my_shader("my_shader"),
    current_pal("current_pal"), xscale("xscale"), walk("walk"), step("step"),
    pattern("pattern"), cat("cat"), sys_debug("sys_debug");

constexpr double kWhite = 16777215;
constexpr double kShader = 3;
constexpr double kCoats = 4;
constexpr double kChoiceEvery = 200;
constexpr double kEdge = 8;
constexpr double kSitSpeed = 0.15, kWalkSpeed = 0.175, kSleepSpeed = 0.1;

// The behaviours.
constexpr int32_t kSit = 1, kWalk = 2, kSleep = 3;

// 1 to n.
Value Roll(double n) { return ceil(random(n)); }

// Right on a coin, else left.
double Facing() { return Roll(2) == 1 ? 1 : -1; }

} // namespace

void vtl_Object_oCotCat_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    my_shader(self) = kShader;
    current_pal(self) = Roll(kCoats);
    xscale(self) = Facing();
    walk(self) = 0.3;
    step(self) = 0;
    if (place_meeting(self, other, x(self), y(self) + 1, oSolid)) {
        pattern(self) = Roll(3);
    } else {
        y(self) += 1;
        pattern(self) = kSleep;
        depth(self) = 1;
    }
    switch (pattern(self).Int()) {
    case kSit:
        sprite_index(self) = sCatNpc;
        image_speed(self) = kSitSpeed;
        break;
    case kWalk:
        sprite_index(self) = sCatNpcWalk;
        image_speed(self) = kWalkSpeed;
        hspeed(self) = walk(self) * xscale(self);
        break;
    case kSleep:
        sprite_index(self) = sCatNpcSleep;
        image_speed(self) = kSleepSpeed;
        break;
    }
}

void vtl_Object_oCotCat_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), kChoiceEvery) == 1 && sprite_index(self) != sCatNpcSleep) {
        hspeed(self) = 0;
        pattern(self) = Roll(2);
        if (pattern(self) == kSit) {
            if (sprite_index(self) == sCatNpcWalk)
                Call(vtl_Script_setSprite, self, other, sCatNpcFromWalk, kSitSpeed);
        }
        if (pattern(self) == kWalk) {
            if (sprite_index(self) != sCatNpcWalk)
                Call(vtl_Script_setSprite, self, other, sCatNpcToWalk, kWalkSpeed);
            xscale(self) = Facing();
            hspeed(self) = walk(self) * xscale(self);
        }
    }
    if (x(self) > room_width(self) - kEdge) x(self) = room_width(self) - kEdge;
    if (x(self) < kEdge) x(self) = kEdge;
}

void vtl_Object_oCotCat_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sCatNpcToWalk) {
        image_index(self) = 0;
        sprite_index(self) = sCatNpcWalk;
    } else if (sprite_index(self) == sCatNpcFromWalk) {
        Call(vtl_Script_setSprite, self, other, sCatNpc, kSitSpeed);
        if (!instance_exists(self, other, oPlayer)) return;
        if (Roll(2) == 1 && cat(oPlayer) == 1) {
            // The call takes its arguments last to first: the pitch's fall is drawn first.
            const Value down = random(0.2);
            const Value up = random(0.2);
            Call(vtl_Script_playSoundExt, self, other, sndMeow, up, down);
        }
    }
}

void vtl_Object_oCotCat_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), cat_palettes, current_pal(self), 1);
    draw_sprite_ext(self, other, sprite_index(self), floor(image_index(self)), x(self), y(self),
                    xscale(self), 1, 0, image_blend(self), image_alpha(self));
    Call(vtl_Script_pal_swap_reset, self, other);
    if (sys_debug(global) == 1) {
        draw_set_colour(self, other, kWhite);
        draw_text(self, other, x(self), y(self) - 16, step(self));
    }
}
