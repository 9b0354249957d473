// The Queen in her first form: a small glowing figure in a walled arena. Her step counts the
// pattern clock `step` and runs the pattern numbered `pattern` (rolled by her picker); below
// 12 hit points the first phase hands over to the change of phase (pattern 7) and the second
// to the end of the form (pattern 8), each with a white flash that clears her attacks. A hit
// stops the clock, holds her still and rolls the next pattern on every step it lasts. She
// leaves additive after-images, carries a light while visible and draws two jittering glow
// layers over her body.
#include "scripts/boss_patterns.h"
#include "shaken_body.h"
#include "trail_copies.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), visible("visible"), depth("depth"), mask_index("mask_index"),
    sprite_index("sprite_index"), image_index("image_index"), image_angle("image_angle"),
    image_alpha("image_alpha"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_blend("image_blend"), bbox_left("bbox_left"), bbox_right("bbox_right"),
    bbox_top("bbox_top"), bbox_bottom("bbox_bottom"), room_width("room_width");
const Var phase("phase"), pattern("pattern"), step("step"), step2("step2"), hp("hp"),
    maxhp("maxhp"), hp2("hp2"), boss_name("boss_name"), dmg("dmg"),
    player_collide("player_collide"), item_drop("item_drop"), facing("facing"),
    speed_accl("speed_accl"), speed_decl("speed_decl"), knockback_x("knockback_x"),
    knockback_y("knockback_y"), steps_freeze("steps_freeze"), steps_hurt("steps_hurt"),
    hits_next("hits_next"), hits_min("hits_min"), hits_lock("hits_lock"), shake_max("shake_max"),
    curse("curse"), curse_immune("curse_immune"), curse_resist("curse_resist"),
    curse_maxresist("curse_maxresist"), poison("poison"), poison_immune("poison_immune"),
    poison_resist("poison_resist"), poison_maxresist("poison_maxresist"), mylight("mylight"),
    zigangle("zigangle"), rrdx("rrdx"), rrdy("rrdy"), freeze("freeze"), hurt("hurt"),
    x_vel("x_vel"), y_vel("y_vel"), parent("parent");
const Var sys_debug("sys_debug"), bgmBoss4("bgmBoss4");

constexpr double kNoone = -4;
constexpr double kWhite = 16777215;
constexpr int32_t kBlendNormal = 0, kBlendAdditive = 1;
constexpr double kDebugHit = 100; // taken off by the W key while debugging
// Below this many hit points a phase ends.
constexpr double kPhaseEndsBelow = 12;
constexpr double kChangeOfPhase = 7, kEndOfForm = 8;
// The pattern clock after a hit: the pause before the next pattern.
constexpr double kHitPause = -150;
constexpr double kIdleSpeed = 0.1;
// She keeps this far inside the room's sides.
constexpr double kSideMargin = 32;
// The arena's two walls: 16 pixels wide, 12 blocks high.
constexpr double kWallLeft = 624, kWallRight = 944, kWallTop = 16, kWallBlocks = 12;

// What the create event sets after the parent's, in order.
const VarValue kStart[] = {
    {&step, -60},
    {&step2, 0},
    {&mylight, kNoone},
    {&zigangle, 0},
    {&facing, -1},
    {&speed_accl, 0.01},
    {&speed_decl, 0.02},
    {&knockback_x, 0.8},
    {&knockback_y, 1.125},
    {&curse, 0},
    {&curse_immune, 0},
    {&curse_resist, 0},
    {&curse_maxresist, 10000},
    {&poison, 0},
    {&poison_immune, 0},
    {&poison_resist, 0},
    {&poison_maxresist, 120},
    {&steps_hurt, 60},
    {&steps_freeze, 15},
    {&shake_max, 4},
    {&hits_min, 9999},
    {&hits_next, 100},
    {&hits_lock, 3000},
};

// A pattern script followed by what body contact does while it runs (-1: what the script
// set stays).
template <ScriptFunction kScript, int kContact>
RValue* QueenPattern(CInstance* self, CInstance* other, RValue* result, int, RValue**) {
    Call(kScript, self, other);
    if (kContact >= 0) dmg(self) = kContact;
    return result;
}
constexpr ScriptFunction kQueenPatterns[] = {
    QueenPattern<vtl_Script_queen1_1, 2>,  // dive through the floor
    QueenPattern<vtl_Script_queen1_2, 0>,  // dive into a side wall
    QueenPattern<vtl_Script_queen1_3, -1>, // bouncing triangle
    QueenPattern<vtl_Script_queen1_4, 2>,  // three slow triangles
    QueenPattern<vtl_Script_queen2_1, 2>,  // two danmaku triangles
    QueenPattern<vtl_Script_queen2_2, 2>,  // mega bomb
    QueenPattern<vtl_Script_queen1_5, 2>,  // change of phase
    QueenPattern<vtl_Script_queen2_3, 2>,  // end of the form
};

// What the white flash of a phase end clears away.
constexpr int32_t kClearedAttacks[] = {oQueenTriangleExpBoss, oQueenAttack1, oQueenAttack2,
                                       oQueenAttack3, oQueenDanmaku};

// A phase ends: the clock restarts at `next`, she stops, flashes white and clears her attacks.
void QueenPhaseEnd(CInstance* self, CInstance* other, double next, double nextPhase) {
    step(self) = 0;
    pattern(self) = next;
    x_vel(self) = 0;
    y_vel(self) = 0;
    instance_create(self, other, x(self), y(self), oFxFlash);
    for (int32_t object : kClearedAttacks)
        DestroyAll(self, other, object);
    phase(self) = nextPhase;
}

// Her light while she is visible (it follows her by itself from then on); none while not.
void QueenLight(CInstance* self, CInstance* other) {
    if (visible(self) == 0) {
        if (instance_exists(self, other, mylight(self)))
            DestroyAll(self, other, mylight(self));
        return;
    }
    if (instance_exists(self, other, mylight(self))) return;
    mylight(self) = instance_create(self, other, x(self), y(self), parent_lightsource);
    parent(mylight(self)) = id(self);
    for (With w(self, other, mylight(self)); w.Next();) {
        x(self) = (bbox_left(other) + bbox_right(other)) / 2;
        y(self) = (bbox_top(other) + bbox_bottom(other)) / 2;
    }
}

// An additive after-image of her present frame in her pink.
void QueenTrail(CInstance* self, CInstance* other, const Value& alpha, const Value& angle,
                const Value& depthh) {
    const Value copy = MakeTrailCopy(
        self, other, oTrailFx_BmAdd,
        {angle, image_xscale(self), image_yscale(self), depthh, make_colour_rgb(209, 31, 94)});
    image_alpha(copy) = alpha;
}

void QueenTrails(CInstance* self, CInstance* other) {
    const bool triangle = sprite_index(self) == sQueenBigTriangle;
    if (mod(step2(self), 3) == 1 && mask_index(self) != sNothing && !triangle)
        QueenTrail(self, other, 0.75, image_angle(self), depth(self) + 1);
    if (triangle) QueenTrail(self, other, 1, zigangle(self), depth(self));
}

} // namespace

void vtl_Object_oQueenBoss1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    phase(self) = 1;
    maxhp(self) = 130;
    pattern(self) = 1;
    hp(self) = maxhp(self);
    hp2(self) = maxhp(self);
    Call(vtl_Script_playMusicNoFade, self, other, bgmBoss4(global));
    const Value left = instance_create(self, other, kWallLeft, kWallTop, oSolid);
    image_yscale(left) = kWallBlocks;
    const Value right = instance_create(self, other, kWallRight, kWallTop, oSolid);
    image_yscale(right) = kWallBlocks;
    image_alpha(self) = 0;
    Call(vtl_Script_setSprite, self, other, sQueen1Idle, kIdleSpeed);
    mask_index(self) = sQueen1Mask;
    player_collide(self) = 1;
    dmg(self) = 2;
    item_drop(self) = 1;
    boss_name(self) = Call(vtl_Script_stringGet, self, other, "sys_boss10");
    SetValues(self, kStart);
    const Value wide = random(0.8);
    const Value narrow = random(0.8);
    rrdx(self) = wide - narrow;
    const Value high = random(0.3);
    const Value low = random(0.3);
    rrdy(self) = high - low;
}

void vtl_Object_oQueenBoss1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    step2(self) += 1;
    if (mod(step2(self), 10) == 1) {
        const Value wide = random(0.3);
        const Value narrow = random(0.3);
        rrdx(self) = wide - narrow;
        const Value high = random(0.1);
        const Value low = random(0.1);
        rrdy(self) = high - low;
    }
    QueenLight(self, other);
    QueenTrails(self, other);

    if (hp(self) < kPhaseEndsBelow) {
        if (phase(self) == 2 && pattern(self) != kChangeOfPhase)
            QueenPhaseEnd(self, other, kEndOfForm, 3);
        if (phase(self) == 1) QueenPhaseEnd(self, other, kChangeOfPhase, 2);
    }
    boss::DebugHit(self, other, kDebugHit);

    if (freeze(self) <= 0) {
        if (instance_exists(self, other, oPlayer)) facing(self) = x(oPlayer) > x(self) ? 1 : -1;
        if (hurt(self) == 0) {
            step(self) += 1;
            if (step(self) == 1) Call(vtl_Script_setSprite, self, other, sQueen1Idle, kIdleSpeed);
            // The clock has moved already (before the idle sprite): the dispatch only runs.
            boss::Dispatch(self, other, /*held=*/true, kQueenPatterns);
        } else {
            x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
        }
        Call(vtl_Script_stepPhysics, self, other);
    }
    if (hurt(self) == 60) Call(vtl_Script_playSound, self, other, sndQueenHurt);

    if (freeze(self) > 0 || hurt(self) > 0) {
        x_vel(self) = 0;
        y_vel(self) = 0;
        visible(self) = 1;
        image_alpha(self) = 0.9;
        if (pattern(self) != kChangeOfPhase && pattern(self) != kEndOfForm) {
            step(self) = kHitPause;
            Call(vtl_Script_queen1_rng, self, other);
        }
    }
    if (x(self) > room_width(self) - kSideMargin) x(self) = room_width(self) - kSideMargin;
    if (x(self) < kSideMargin) x(self) = kSideMargin;
}

// Nothing happens at the end of her animations.
void vtl_Object_oQueenBoss1_Other_7(CInstance*, CInstance*) {
    Event e(__func__);
}

void vtl_Object_oQueenBoss1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_xscale(self) = facing(self);
    const Value angle =
        sprite_index(self) == sQueenBigTriangle ? zigangle(self) : image_angle(self);
    const Value sprite = sprite_index(self), frame = image_index(self);
    const Value xscale = image_xscale(self), yscale = image_yscale(self);
    const Value blend = image_blend(self), alpha = image_alpha(self);
    Value sx = ShakeOffset(self);
    Value sy = ShakeOffset(self);
    draw_sprite_ext(self, other, sprite, frame, x(self) + sx, y(self) + sy, xscale, yscale, angle,
                    blend, alpha);
    // Two glow layers, each a little wider and fainter than the body.
    draw_set_blend_mode(self, other, kBlendAdditive);
    sx = ShakeOffset(self);
    sy = ShakeOffset(self);
    draw_sprite_ext(self, other, sprite, frame, x(self) + sx, y(self) + sy,
                    (1 + rrdx(self)) * xscale, yscale + rrdy(self), angle, blend, alpha - 0.41);
    sx = ShakeOffset(self);
    sy = ShakeOffset(self);
    draw_sprite_ext(self, other, sprite, frame, x(self) + sx, y(self) + sy,
                    (1 + 0.5 * rrdx(self)) * xscale, yscale + 0.5 * rrdy(self), angle, blend,
                    alpha - 0.71);
    draw_set_blend_mode(self, other, kBlendNormal);
    if (sys_debug(global) != 1) return;
    draw_set_colour(self, other, kWhite);
    draw_text(self, other, x(self), y(self) - 64,
              Value("Step/Pattern#") + string(step(self)) + "/" + string(pattern(self)) +
                  "#x_vel: " + string(x_vel(self)));
    sx = ShakeOffset(self);
    sy = ShakeOffset(self);
    draw_sprite_ext(self, other, mask_index(self), frame, x(self) + sx, y(self) + sy, xscale, 1,
                    image_angle(self), kWhite, 0.75);
}
