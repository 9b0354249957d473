// The giant bell of the church: a melee strike rings it, shakes the screen and the
// controller, swings it as a damped pendulum below its pivot and wobbles its scale; the first
// strike of the saved game releases a shower of coins. Arrows neither ring it nor harm it.
// It is an enemy only to receive the player's hit boxes, with hit points to spare.
#include "hanging_swing.h"
#include "vtl.h"

#include <numbers>

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_blend("image_blend"), image_alpha("image_alpha");
const Var point_x("point_x"), point_y("point_y"), radius("radius"), angle("angle"),
    angle_speed("angle_speed"), hit_s("hit_s"), bouncetimer("bouncetimer");
const Var hit("hit"), type("type"), facing("facing"), x_vel("x_vel"), y_vel("y_vel");

constexpr double kPi = std::numbers::pi;
constexpr double kMelee = 0;
constexpr int kCoins = 12;
constexpr double kCoinDrop = 32;    // below the bell's centre
constexpr int32_t kCoinsTaken = 71; // progress flag: the shower was released
// The scale wobble after a strike: from 1.01 back to 1 in 200 steps.
constexpr hanging::SquashCurve kWobble{0.005, 1.01, 1.01, false};

// The shower: coins burst up and to the left.
void ReleaseCoins(CInstance* self, CInstance* other) {
    for (int i = 0; i < kCoins; ++i) {
        const Value coin = instance_create(self, other, x(self), y(self) + kCoinDrop, oMoney);
        x_vel(coin) = random(0.4) - 0.4;
        y_vel(coin) = random(1) - 1;
    }
    event[kCoinsTaken] = 1;
}

} // namespace

void vtl_Object_oGiantBell_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    hanging::BellValues(self);
    radius(self) = hanging::kThread;
    point_x(self) = x(self);
    point_y(self) = y(self);
    hit_s(self) = 0;
    angle_speed(self) = 0;
    angle(self) = 0;
    bouncetimer(self) = 1;
    // It hangs its rope's length below the placed spot, its pivot.
    y(self) = hanging::DropY(self, other, 1);
}

// The enemy parent's step does not run for the bell; it hangs still until first struck.
void vtl_Object_oGiantBell_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (hit_s(self) > 0.5) hanging::Swing(self);
    hanging::SquashAndStretch(self, other, kWobble);
}

// A strike by one of the player's hit boxes: the enemy's hit handling, then, for a melee
// strike it accepted, the ring.
void vtl_Object_oGiantBell_Collision_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (!(hit(self).Int() > 0 && type(other) == kMelee)) return;
    hit_s(self) = 1;
    if (hit(self) > 0.5) {
        if (event[kCoinsTaken] == 0) ReleaseCoins(self, other);
        Call(vtl_Script_shakeController, self, other, 0.85, 0.85, 10);
        Call(vtl_Script_shakeScreen, self, other, 15);
        Call(vtl_Script_playSound, self, other, sndBigBell);
        // Away from the player: each strike sets the swing anew.
        if (instance_exists(self, other, oPlayer)) angle_speed(self) = facing(oPlayer) * -0.02;
        hit(self) = 0;
    }
    bouncetimer(self) = 0;
}

// The bell twice, the second over the first, turned with the swing (the pendulum's angle
// runs the other way round from the drawing's), then the debug overlay.
void vtl_Object_oGiantBell_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value turn = -angle(self) * 180 / kPi;
    for (int i = 0; i < 2; ++i)
        draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), image_xscale(self),
                        image_yscale(self), turn, image_blend(self), image_alpha(self));
    Call(vtl_Script_debugDraw, self, other);
}
