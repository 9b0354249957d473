// The fairy companion: it hovers above the player for 340 steps on a springy course with
// capped speeds, sheds fluff, charges, calls down ten beams of light around the player and
// bursts into fluff and leaves. It leaves at once when a cutscene starts or the player is
// gone. Only one fairy exists at a time.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), visible("visible"), sprite_index("sprite_index"),
    image_index("image_index"), image_speed("image_speed"), image_xscale("image_xscale"),
    image_blend("image_blend"), image_alpha("image_alpha"), hspeed("hspeed"), vspeed("vspeed"),
    type("type"), view_yview("view_yview");
const Var my_shader("my_shader"), current_pal("current_pal"), hzin("hzin"), vzin("vzin"),
    step("step"), hoverdist("hoverdist"), momentx("momentx"), momenty("momenty"),
    maxspeedx("maxspeedx"), maxspeedy("maxspeedy"), speedx("speedx"), speedy("speedy"),
    son1("son1"), son2("son2"), son3("son3"), son4("son4"), daughter("daughter"), baby("baby");

constexpr double kLeave = 500;

bool Cutscene(CInstance* self, CInstance* other) {
    return static_cast<bool>(Call(vtl_Script_isCutscene, self, other));
}

// Four fluffs rising from below the fairy, two to each side, fanning out. Field order:
// the fluff's variable, its share of hzin.
struct Fluff {
    const Var& son;
    double across;
};
const Fluff kBurst[] = {{son1, -1}, {son2, -0.5}, {son3, 1}, {son4, 0.5}};

void Burst(CInstance* self, CInstance* other) {
    for (const Fluff& fluff : kBurst) {
        fluff.son(self) = instance_create(self, other, x(self), y(self) + 16, lovefairy_fluff);
        const Value made = fluff.son(self);
        hspeed(made) = hzin(self) * fluff.across;
        vspeed(made) = -vzin(self);
    }
}

// The speed grows toward the target by `moment` a step, never past `top` either way; it is
// never damped, so the fairy swings through the target like a weight on a spring.
void Approach(const Ref& speed, const Value& target, const Value& at, const Value& moment,
              const Value& top) {
    if (target > at && speed + moment < top) speed += moment;
    if (target < at && speed - moment > -top) speed -= moment;
}

void Follow(CInstance* self) {
    const Value px = x(oPlayer), py = y(oPlayer);
    image_xscale(self) = px < Value(x(self)) ? 1 : -1;
    Approach(speedy(self), py + hoverdist(self), y(self), momenty(self), maxspeedy(self));
    y(self) += speedy(self);
    Approach(speedx(self), px, x(self), momentx(self), maxspeedx(self));
    x(self) += speedx(self);
}

// One beam within 320 pixels of the player, starting 32 pixels above the view.
void CallBeam(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oPlayer)) return;
    const Value right = random(320);
    const Value left = random(320);
    baby(self) = instance_create(self, other, x(oPlayer) + right - left, view_yview(self)[0] - 32,
                                 oPlayerFriendlyLaser);
}

} // namespace

void vtl_Object_oFairyBuddy_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_number(self, other, oFairyBuddy) < 2) {
        if (!Cutscene(self, other)) Call(vtl_Script_playSound, self, other, sndFairyAppear);
    } else {
        instance_destroy(self, other);
    }
    my_shader(self) = shd_color_swapper_22;
    current_pal(self) = 0;
    image_speed(self) = 0.5;
    hzin(self) = 0.5;
    vzin(self) = 1.5;
    step(self) = 160;
    hoverdist(self) = -32;
    momentx(self) = 0.04;
    momenty(self) = 0.02;
    maxspeedx(self) = 1;
    maxspeedy(self) = 0.5;
    speedx(self) = 0;
    speedy(self) = 0;
}

void vtl_Object_oFairyBuddy_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, oLightingController))
        current_pal(self) = type(oLightingController);
    if (y(self) < 0) y(self) = 0;
    if (instance_number(self, other, oPlayer) < 1) {
        if (visible(self) == 1) Burst(self, other);
        instance_destroy(self, other);
    } else {
        Follow(self);
    }
    step(self) += 1;
    if (Cutscene(self, other)) step(self) = kLeave;
    if (step(self) == 170) {
        Burst(self, other);
        visible(self) = 1;
    }
    if (mod(step(self), 5) == 1 && step(self) > 200) {
        daughter(self) = instance_create(self, other, x(self), y(self) + 8, lovefairy_fluff);
        const Value more = random(1);
        const Value less = random(1);
        hspeed(daughter(self)) = (more - less) * 0.5;
    }
    if (step(self) == 380) {
        instance_create(self, other, x(self) - 8, y(self), chargefx1);
        instance_create(self, other, x(self) - 8, y(self), chargefxring);
    }
    if (step(self) == 390) sprite_index(self) = sFairy2;
    if (step(self) > 400 && step(self) < kLeave && mod(step(self), 10) == 1) CallBeam(self, other);
    if (step(self) >= kLeave) {
        Burst(self, other);
        instance_destroy(self, other);
    }
}

// The cast plays once, then the fairy hovers again.
void vtl_Object_oFairyBuddy_Other_7(CInstance* self, CInstance*) {
    Event e(__func__);
    if (sprite_index(self) == sFairy2) sprite_index(self) = sFairy1;
}

void vtl_Object_oFairyBuddy_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), fairy_palettes, current_pal(self),
         1);
    draw_sprite_ext(self, other, sprite_index(self), floor(image_index(self)), x(self), y(self),
                    image_xscale(self), 1, 0, image_blend(self), image_alpha(self));
    Call(vtl_Script_pal_swap_reset, self, other);
}
