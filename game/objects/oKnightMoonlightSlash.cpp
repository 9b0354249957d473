// The moonlight slash: a shimmering crescent that keeps the motion its creator gave it for
// 30 steps, then homes slowly on the player (speed 1.5, turning at most a degree a step).
// Its thickness follows its heading: the heading in degrees goes into `sin` as it stands,
// so the slash swells, thins and flips as it turns, and heading 0 leaves it no hit area.
// It leaves red after-images, cannot be struck, and after 400 steps fades out harmless.
// It does not run the enemy parent's step.
#include "trail_copies.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), sprite_index("sprite_index"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), speed("speed"),
    direction("direction"), frame("frame");
const Var step("step"), dmg("dmg"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"),
    rrdx("rrdx"), rrdy("rrdy"), yscale2("yscale2"), dir("dir"), angle("angle");

constexpr double kLaunch = 30;
constexpr double kHomingSpeed = 1.5;
constexpr double kTurn = 1;
constexpr double kFadeAfter = 400;
constexpr double kFade = 0.05;
// Both layers are drawn this much less opaque than the slash.
constexpr double kLayerFade = 0.3;

constexpr double kWhite = 16777215;

} // namespace

void vtl_Object_oKnightMoonlightSlash_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    step(self) = 0;
    const Value dx_plus = random(0.8);
    const Value dx_minus = random(0.8);
    rrdx(self) = dx_plus - dx_minus;
    const Value dy_plus = random(0.3);
    const Value dy_minus = random(0.3);
    rrdy(self) = dy_plus - dy_minus;
    yscale2(self) = 1;
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = 10;
}

void vtl_Object_oKnightMoonlightSlash_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (static_cast<bool>(instance_exists(self, other, oPlayer)) && step(self) > kLaunch) {
        dir(self) = point_direction(x(self), y(self), x(oPlayer), y(oPlayer));
        speed(self) = kHomingSpeed;
        Call(vtl_Script_TurnTowards, self, other, dir(self), kTurn);
    }
    angle(self) = direction(self);
    image_yscale(self) = sin(angle(self) / 30);
    yscale2(self) = sin(angle(self) / 45);
    if (step(self) > kFadeAfter) {
        image_alpha(self) -= kFade;
        dmg(self) = 0;
    }
    if (image_alpha(self) <= 0) instance_destroy(self, other);
    if (mod(step(self), 10) == 1) {
        const Value copy = MakeTrailCopy(self, other, oTrailFx,
                                         {angle(self), image_xscale(self), image_yscale(self), -1,
                                          make_colour_rgb(181, 74, 74)});
        frame(copy) = 1;
    }
    if (mod(step(self), 5) == 1) {
        const Value x_plus = random(0.2);
        const Value x_minus = random(0.2);
        rrdx(self) = x_plus - x_minus;
        const Value y_plus = random(0.25);
        const Value y_minus = random(0.25);
        rrdy(self) = y_plus + 0.5 - y_minus;
    }
}

void vtl_Object_oKnightMoonlightSlash_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value alpha = image_alpha(self) - kLayerFade;
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), 1, x(self), y(self),
                    image_xscale(self) + rrdx(self), image_yscale(self) + rrdy(self), angle(self),
                    kWhite, alpha);
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self),
                    image_xscale(self) + rrdx(self), yscale2(self) + rrdy(self) * 2, angle(self),
                    kWhite, alpha);
    draw_set_blend_mode(self, other, 0);
}
