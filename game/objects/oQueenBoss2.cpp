// The Queen's last form: a caged figure with a glowing heart, hanging where her first form
// ended. Her heart fades in first, then body and cage; hits pass through her until she is
// whole (250 steps), then they count and the last boss theme plays. She attacks only through
// her four patterns, whose clock runs on every step: no phases, no facing, no movement, and
// a hit neither stops nor resets it (a freeze only shakes her drawing). Her body neither
// hurts nor stops the player. Below 12 hit points she clears her attacks, gives her reward
// unless the boss drop was cancelled, and hands over to the second ending.
#include "scripts/boss_patterns.h"
#include "shaken_body.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), mask_index("mask_index"), image_index("image_index"),
    image_speed("image_speed"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), step("step"), step3("step3"), pattern("pattern"), hp("hp"),
    maxhp("maxhp"), hp2("hp2"), dmg("dmg"), dead("dead"), alpha("alpha"), alpha2("alpha2"),
    shake_max("shake_max"), freeze("freeze"), can_ignore_dmg("can_ignore_dmg"),
    player_collide("player_collide"), poison("poison"), poison_immune("poison_immune"),
    poison_resist("poison_resist"), poison_maxresist("poison_maxresist"), boss_name("boss_name"),
    item_drop("item_drop");
const Var cutscene("cutscene"), sys_debug("sys_debug"), bgmBoss4("bgmBoss4"), bgmBoss6("bgmBoss6"),
    item_queen("item_queen");

constexpr ScriptFunction kQueenBoss2Patterns[] = {vtl_Script_queen3_1, vtl_Script_queen3_2,
                                                  vtl_Script_queen3_3, vtl_Script_queen3_4};

// The Create's values after the music starts, in their order.
const VarValue kQueenBoss2Start[] = {
    {&can_ignore_dmg, 1},
    {&alpha, 0},
    {&alpha2, -1.5},
    {&shake_max, 3},
    {&maxhp, 240},
    {&hp, 240},
    {&hp2, 240},
    {&player_collide, 0},
    {&dmg, 0},
    {&poison, 0},
    {&poison_immune, 0},
    {&poison_resist, 0},
    {&poison_maxresist, 150},
};

constexpr double kFadeIn = 0.01; // alpha per step of the heart and of the body
constexpr double kDefeatBelow = 12;
constexpr double kDebugHit = 100; // taken off by the W key while debugging
constexpr double kMusicFadeOut = 1000; // milliseconds

// The rotating triangles: one every 10 steps of `step3` while it is below 50 (five in all).
constexpr double kTriangleEvery = 10, kTrianglesBefore = 50;
// The dark motes: two every 30 steps, over the arena floor from x 640 to 960.
constexpr double kMotesEvery = 30, kMotesLeft = 640, kMotesAcross = 320, kMotesY = 208;

// What the defeat clears, besides the Queen.
constexpr int32_t kQueenBoss2Attacks[] = {oQueenMegaBomb, oQueenRotatingTriangle, oQueen3BallAttack,
                                          oQueenAttack3,  oQueenBullet,           oQueenBullet2,
                                          oQueenChargeFx, oQueenChargeBoss};

// Her layers from back to front, and whether each is the heart (additive, at the heart's
// alpha) or body and cage (at the body's alpha).
struct QueenBoss2Layer {
    int32_t sprite;
    bool heart;
};
constexpr QueenBoss2Layer kQueenBoss2Layers[] = {{sQueen2Back, false},
                                                 {sQueen2CageBack, false},
                                                 {sQueen2Heart, true},
                                                 {sQueen2CageFront, false},
                                                 {sQueen2Front, false}};

void DefeatQueenBoss2(CInstance* self, CInstance* other) {
    Call(vtl_Script_fadeMusicExt, self, other, kMusicFadeOut);
    if (item_drop(self) == 1 &&
        !static_cast<bool>(Call(vtl_Script_inventoryHasItem, self, other, item_queen(global))))
        Call(vtl_Script_inventoryGive, self, other, item_queen(global));
    instance_create(self, other, x(self), y(self), oFxFlash);
    for (int32_t attack : kQueenBoss2Attacks)
        DestroyAll(self, other, attack);
    instance_create(self, other, x(self), y(self), ending02_NPC);
    instance_destroy(self, other);
    dead(self) = 1;
}

} // namespace

void vtl_Object_oQueenBoss2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    cutscene(global) = 0;
    mask_index(self) = sFinalQueenMask;
    image_speed(self) = 0.125;
    pattern(self) = 3;
    Call(vtl_Script_playMusic, self, other, bgmBoss4(global));
    SetValues(self, kQueenBoss2Start);
    boss_name(self) = ""; // her health bar shows no name
    dead(self) = 0;
    step(self) = -240;
    step3(self) = 0;
}

void vtl_Object_oQueenBoss2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (alpha(self) < 1) alpha(self) += kFadeIn;
    if (alpha2(self) < 1) alpha2(self) += kFadeIn;
    // Whole: from now on on every step (the music already playing is left alone).
    if (alpha2(self) == 1) {
        can_ignore_dmg(self) = 0;
        Call(vtl_Script_playMusicNoFade, self, other, bgmBoss6(global));
    }

    step3(self) += 1;
    if (mod(step3(self), kTriangleEvery) == 1 && step3(self) < kTrianglesBefore)
        instance_create(self, other, x(self), y(self), oQueenRotatingTriangle);
    if (mod(step3(self), kMotesEvery) == 1) {
        for (int n = 0; n < 2; ++n) {
            const Value across = random(kMotesAcross);
            instance_create(self, other, kMotesLeft + across, kMotesY, oMosquitoBossParticle);
        }
    }

    // Gone at the end of the step; the debug key and the patterns still run this once.
    if (hp(self) < kDefeatBelow && dead(self) == 0) DefeatQueenBoss2(self, other);
    boss::DebugHit(self, other, kDebugHit);
    boss::Dispatch(self, other, false, kQueenBoss2Patterns);
}

void vtl_Object_oQueenBoss2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    for (const QueenBoss2Layer& layer : kQueenBoss2Layers) {
        if (layer.heart) draw_set_blend_mode(self, other, 1);
        DrawShaken(self, other, layer.sprite, image_yscale(self), image_angle(self),
                   layer.heart ? alpha(self) : alpha2(self));
        if (layer.heart) draw_set_blend_mode(self, other, 0);
    }
    if (sys_debug(global) != 1) return;
    draw_set_colour(self, other, 16777215);
    draw_text(self, other, x(self), y(self) - 64,
              Value("Step/Pattern#") + string(step(self)) + "/" + string(pattern(self)));
    DrawDebugMask(self, other, image_angle(self), 0.75);
}

// Her animation end does nothing.
void vtl_Object_oQueenBoss2_Other_7(CInstance*, CInstance*) {
    Event e(__func__);
}
