// Two glowing particles of the Queen's defeat and of the ending after it, both added to what
// lies behind them.
// oAbsorbFx rises while it swings from side to side around its start column, growing and
// shrinking as if it circled a post, and from its `homingstep` on curves toward the figure
// that the second ending's scene keeps at (`dudox`, `dudoy`), turning at most 2 degrees a
// step; without that scene it flies on as it was going. It fades all the while, by 0.005 /
// `lifetime` a step, and goes once its alpha is below 0.
// oQueenDeathParticle is flung out in a random direction at 3 to 4 pixels a step, slows to a
// drift of 0.1, spins half a degree a step, pulses in width (negative: mirrored) and fades
// from its 61st step; it goes in its 161st.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), step("step"), sprite_index("sprite_index"),
    image_alpha("image_alpha"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_blend("image_blend"), vspeed("vspeed");
const Var homingstep("homingstep"), frame("frame"), lifetime("lifetime"), t("t"),
    amplitude("amplitude"), centerX("centerX"), spd("spd"), angle("angle"), z("z"), dir("dir"),
    dudox("dudox"), dudoy("dudoy"), rrdx("rrdx"), rrdy("rrdy"), powah("powah"), rdm("rdm");

constexpr double kPi = 3.14159265358979;
constexpr double kWhite = 16777215;

// The swing: its place on the post's circle moves `spd` hundredths of a radian a step; near
// side (cos 1) full size, far side (cos -1) half size. The depth turns on a cycle of 2
// radians scaled by pi, not the swing's own.
void Swing(CInstance* self) {
    t(self) += spd(self) * 0.01;
    x(self) = centerX(self) + amplitude(self) * sin(t(self));
    z(self) = cos(t(self)) * 0.25 + 0.25;
    image_xscale(self) = z(self) + 0.5;
    image_yscale(self) = z(self) + 0.5;
    const Value turn = mod(t(self), 2) * kPi;
    if (turn > kPi / 2) depth(self) = -1;
    if (turn > 3 * kPi / 2) depth(self) = -2;
}

void HomeOnFigure(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, ending02_NPC)) return;
    dir(self) = point_direction(x(self), y(self), dudox(ending02_NPC), dudoy(ending02_NPC));
    Call(vtl_Script_TurnTowards, self, other, dir(self), 2);
}

} // namespace

void vtl_Object_oAbsorbFx_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    const Value later = ceil(random(30));
    const Value sooner = ceil(random(30));
    homingstep(self) = later + 125 - sooner;
    frame(self) = ceil(random(2));
    lifetime(self) = random(0.5) + 1.5;
    image_alpha(self) = random(0.5) + 0.5;
    step(self) = 0;
    t(self) = random(6.28318530717959);
    amplitude(self) = 48 - random(16);
    centerX(self) = x(self);
    x(self) = centerX(self) + amplitude(self) * sin(t(self));
    vspeed(self) = -0.7 - random(0.3);
    spd(self) = random(5) + 6;
    angle(self) = random(360);
    z(self) = 0;
}

void vtl_Object_oAbsorbFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) >= homingstep(self)) HomeOnFigure(self, other);
    if (step(self) < homingstep(self)) Swing(self);
    image_alpha(self) -= 0.005 / lifetime(self);
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

// Its animation end does nothing.
void vtl_Object_oAbsorbFx_Other_7(CInstance*, CInstance*) {
    Event e(__func__);
}

void vtl_Object_oAbsorbFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), frame(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), angle(self), kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}

void vtl_Object_oQueenDeathParticle_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) = 1;
    image_xscale(self) = sin(1.0 / 45);
    const Value wider = random(0.8);
    const Value narrower = random(0.8);
    rrdx(self) = wider - narrower;
    const Value taller = random(0.3);
    const Value shorter = random(0.3);
    rrdy(self) = taller - shorter;
    image_alpha(self) = 0.5;
    image_angle(self) = random(360);
    angle(self) = 0.5;
    const Value faster = random(0.5);
    const Value slower = random(0.5);
    powah(self) = faster + 3.5 - slower;
    rdm(self) = random(360);
    motion_set(self, other, rdm(self), powah(self));
}

void vtl_Object_oQueenDeathParticle_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_angle(self) += angle(self);
    if (step(self) > 60) image_alpha(self) -= 0.005;
    if (image_alpha(self) < 0) instance_destroy(self, other);
    image_xscale(self) = sin(step(self) / 45);
    step(self) += 1;
    powah(self) = Call(vtl_Script_approach, self, other, powah(self), 0.1, 0.2);
    motion_set(self, other, rdm(self), powah(self));
}

// The particle, then a wider faint copy that shows only while its alpha is above 0.41; always
// the first frame.
void vtl_Object_oQueenDeathParticle_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, true);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), image_xscale(self),
                    image_yscale(self), image_angle(self), image_blend(self), image_alpha(self));
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self),
                    (rrdx(self) + 1) * image_xscale(self), image_yscale(self) + rrdy(self),
                    image_angle(self), image_blend(self), image_alpha(self) - 0.41);
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, false);
}
