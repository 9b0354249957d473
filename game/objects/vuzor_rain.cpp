// The Vuzor boss's rain. The controller marks the spot where the player stands at its first
// step, waits 60 steps while the marks show at the top of the room, then drops bursts of
// three drops on that spot until its 300th step: every 3rd step while the boss is in phase 2,
// every 5th step on a coin toss otherwise. A drop falls and bursts on whatever it meets.
#include "vtl.h"

#include <cmath>

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_alpha("image_alpha"), room_height("room_height"), view_yview("view_yview");
const Var step("step"), rain_period("rain_period"), freex("freex"), phase("phase"), dmg("dmg"),
    can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"), y_vel("y_vel"),
    meeting("meeting");

constexpr double kWhite = 16777215;
constexpr double kRainFrom = 60, kRainEnds = 300;
constexpr int32_t kDropsPerBurst = 3, kSparksPerDrop = 2;

void Burst(CInstance* self, CInstance* other) {
    Call(vtl_Script_shakeScreen, self, other, 5);
    for (int32_t i = 0; i < kDropsPerBurst; ++i) {
        const Value more = random(32);
        const Value less = random(32);
        instance_create(self, other, freex(self) + more - less, -16, oChoirRain);
    }
}

} // namespace

// Without a boss `rain_period` stays unset and no rain ever falls (the step skips its test).
void vtl_Object_oChoirRainController_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) = 0;
    if (instance_exists(self, other, oChoirBoss))
        rain_period(self) = phase(oChoirBoss) == 2 ? 3 : 5;
}

// With no player at its first step there is no spot to mark: it goes at once.
void vtl_Object_oChoirRainController_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) == 1) {
        if (!static_cast<bool>(instance_exists(self, other, oPlayer))) {
            instance_destroy(self, other);
            return;
        }
        freex(self) = x(oPlayer);
        instance_create(self, other, freex(self) - 8, 0, chargefx1);
        instance_create(self, other, freex(self) - 8, 0, chargefxring);
    }
    const Value period = rain_period(self);
    if (period.IsReal() && mod(step(self), period) == 1 && step(self) > kRainFrom) {
        if (period == 3 || ceil(random(2)) == 1) Burst(self, other);
    }
    if (step(self) == kRainEnds) instance_destroy(self, other);
}

void vtl_Object_oChoirRain_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    step(self) = 0;
    dmg(self) = 10;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    y_vel(self) = 20;
}

// Bursts on a solid, more than 32 px above the view or 16 below the room.
void vtl_Object_oChoirRain_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
    if (!(static_cast<bool>(meeting(self)) || y(self) < view_yview(self)[0] - 32 ||
          y(self) > room_height(self) + 16))
        return;
    Call(vtl_Script_playSound, self, other, sndExplosion);
    Call(vtl_Script_shakeScreen, self, other, 7);
    for (int32_t i = 0; i < kSparksPerDrop; ++i) {
        const Value more = random(8);
        const Value less = random(8);
        instance_create(self, other, x(self) + more - less, y(self) + 8, oChoirFx2);
    }
    instance_destroy(self, other);
}

// The frame before `image_index` (truncated toward zero; -1 draws the present one), added.
void vtl_Object_oChoirRain_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value previous = std::trunc((image_index(self) - 1).Real());
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), previous, x(self), y(self), 1, 1, 0, kWhite,
                    image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}
