// The light of an item or prayer animation: the spawner oDudoSpellBoss follows the caster
// (the player, or her double while one exists) until whoever started the animation removes it,
// and makes one light pillar above her in its first step, a rising spark every fifth step and a
// circling mote (orbiting_motes.cpp) every fifteenth. The pillar follows the spawner and fades
// once it is gone. oCastLightBoss, made when the light item is used, throws four sparkles near
// itself and goes at its twentieth step.
#include "effect_glows.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), depth("depth"), vspeed("vspeed"), sprite_index("sprite_index"),
    image_alpha("image_alpha");
const Var step("step"), frame("frame"), parent("parent"), alphalimit("alphalimit"), rdm("rdm"),
    rdm2("rdm2");

constexpr double kWhite = 16777215;
constexpr double kPillarAbove = 80; // the pillar's top edge above the caster's origin

} // namespace

void vtl_Object_oDudoSpellBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playSound, self, other, sndDudoCast);
    step(self) = 0;
}

// Sparks at steps 1, 6, 11 …, motes at steps 1, 16, 31 …; the second ending keeps it off
// the player, a double of the player holds it whatever the player does.
void vtl_Object_oDudoSpellBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, oPlayer) && !instance_exists(self, other, ending02_NPC)) {
        x(self) = x(oPlayer);
        y(self) = y(oPlayer);
    }
    if (instance_exists(self, other, oPlayerDecoy)) {
        x(self) = x(oPlayerDecoy);
        y(self) = y(oPlayerDecoy);
    }
    step(self) += 1;
    if (step(self) == 1) {
        const Value pillar =
            instance_create(self, other, x(self), y(self) - kPillarAbove, oDudoSpellFx3);
        parent(pillar) = id(self);
    }
    if (mod(step(self), 5) == 1) {
        const Value right = random(16);
        const Value left = random(16);
        instance_create(self, other, x(self) + right - left, y(self), oDudoSpellFx1);
    }
    if (mod(step(self), 15) == 1) instance_create(self, other, x(self), y(self), oDudoSpellFx2);
}

void vtl_Object_oDudoSpellBoss_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    show_debug_message(self, other, "dudo spell boss dead");
}

// A spark of frame 1 or 2 (2 wraps to the first), a step in front of, level with or behind
// the caster, rising at a constant speed until its alpha is spent: 51 to 101 steps.
void vtl_Object_oDudoSpellFx1_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    frame(self) = ceil(random(2));
    depth(self) = 1 - irandom(2);
    vspeed(self) = -random(0.35);
    image_alpha(self) = 0.5 + random(0.5);
}

void vtl_Object_oDudoSpellFx1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_alpha(self) -= 0.01;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_oDudoSpellFx1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), frame(self), x(self), y(self), 1, 1, 0, kWhite,
                    image_alpha(self));
    draw_set_blend_mode(self, other, 0);
}

// The pillar's spawner sets `parent` right after making it.
void vtl_Object_oDudoSpellFx3_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_alpha(self) = 0;
    alphalimit(self) = 0.4;
}

// Up to full strength in eight steps while the spawner lives, standing on it; from 0.4 to
// nothing in 27 steps once it is gone.
void vtl_Object_oDudoSpellFx3_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value spawner = parent(self);
    if (instance_exists(self, other, spawner)) {
        if (image_alpha(self) < alphalimit(self)) image_alpha(self) += 0.05;
        x(self) = x(spawner);
        y(self) = y(spawner) - kPillarAbove;
    } else {
        image_alpha(self) -= 0.015;
    }
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void vtl_Object_oDudoSpellFx3_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdded(self, other);
}

void vtl_Object_oCastLightBoss_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
}

// Sparkles at steps 1, 6, 11 and 16, each within 32 pixels of the spawner.
void vtl_Object_oCastLightBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), 5) == 1) {
        const Value right = random(32);
        rdm(self) = right - random(32);
        const Value down = random(32);
        rdm2(self) = down - random(32);
        instance_create(self, other, x(self) + rdm(self), y(self) + rdm2(self), oVeryFancySparkle);
    }
    if (step(self) == 20) instance_destroy(self, other);
}
