// Particles that gather at (or fly from) the point 40 pixels above the player's origin, read
// anew from the first player each time it is used, so the cloud follows a moving player;
// without a player they keep the motion they had. Each is scattered around the point it is
// made at: x - random(a) + random(a), the subtracted draw first, x before y. All are added
// to what lies behind them 16 pixels below their position.
//
// The streak bursts: an invisible spawner that stays where it was made releases a few
// streaks every other step (steps 3 to 13) and ends in its 20th step; each streak flies at
// the point at 7 pixels a step while it shrinks and fades within nine steps. The bow charge
// reaches its first level with chargefx2boss, an item heals with healfx2boss.
//
// The charge specks: the bow's charge (oFxCharge), its later golden stage (oFxChargeGolden)
// and the poison burst's orbs, which fly away from the point ever faster.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), divisor("divisor"), sprite_index("sprite_index"),
    image_index("image_index"), image_alpha("image_alpha"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle");

constexpr double kWhite = 16777215;
constexpr double kAbovePlayer = 40; // the gathering point above the player's origin
constexpr double kDrawnBelow = 16;

Value PointX() {
    return x(oPlayer);
}
Value PointY() {
    return y(oPlayer) - kAbovePlayer;
}

// Moves self by the triangular spread of two draws over (-across, across) and (-down, down).
void Scatter(CInstance* self, double across, double down) {
    const Value left = random(across);
    const Value right = random(across);
    x(self) = x(self) - left + right;
    const Value up = random(down);
    const Value below = random(down);
    y(self) = y(self) - up + below;
}

// The figure 16 pixels below the position, added once or twice, at the given angle; with
// smooth filtering switched on first when `smooth`. Filtering off and normal blending after.
void DrawBelow(const char* entry, CInstance* self, CInstance* other, const Value& angle,
               int passes, bool smooth) {
    Event e(entry);
    if (smooth) texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    for (int pass = 0; pass < passes; ++pass)
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self),
                        y(self) + kDrawnBelow, image_xscale(self), image_yscale(self), angle,
                        kWhite, image_alpha(self));
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
}

// ---- The streak bursts ------------------------------------------------------------------

// Field order: the streak object; streaks per burst; the streak's height at creation is
// random(0.75) plus the base; scatter across; scatter up and down. One row per pair, in the
// order of the entries below.
struct Burst {
    int32_t streak;
    int32_t count;
    double heightBase;
    double across;
    double down;
};
enum Pair { kCharge, kHeal };
constexpr Burst kBursts[] = {
    {chargefx2, 4, 0.5, 60, 53.3333333333333}, // chargefx2boss: 24 streaks in all
    {healfx, 2, 0.1, 48, 32},                  // healfx2boss: 12
};

constexpr double kStreakSpeed = 7;

void SpawnerCreate(const char* entry, CInstance* self) {
    Event e(entry);
    step(self) = 0;
}

void SpawnerStep(const char* entry, CInstance* self, CInstance* other, Pair pair) {
    Event e(entry);
    const Burst& burst = kBursts[pair];
    step(self) += 1;
    if (mod(step(self), 2) == 1 && step(self) > 1 && step(self) < 15) {
        for (int32_t i = 0; i < burst.count; ++i)
            instance_create(self, other, x(self), y(self), burst.streak);
    }
    if (step(self) == 20) instance_destroy(self, other);
}

void StreakCreate(const char* entry, CInstance* self, CInstance* other, Pair pair) {
    Event e(entry);
    const Burst& burst = kBursts[pair];
    image_alpha(self) = 0.9;
    const Value height = random(0.75);
    image_yscale(self) = height + burst.heightBase;
    Scatter(self, burst.across, burst.down);
    if (instance_exists(self, other, oPlayer))
        image_angle(self) = point_direction(x(self), y(self), PointX(), PointY());
}

// The stored alpha first falls below 0 at the ninth step. A streak within 7 pixels of the
// point overshoots it and turns back the next step.
void StreakStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    if (instance_exists(self, other, oPlayer)) {
        move_towards_point(self, other, PointX(), PointY(), kStreakSpeed);
        image_angle(self) = point_direction(x(self), y(self), PointX(), PointY());
    }
    image_xscale(self) -= 0.1;
    image_yscale(self) -= 0.1;
    image_alpha(self) -= 0.1;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

void StreakDraw(const char* entry, CInstance* self, CInstance* other) {
    DrawBelow(entry, self, other, image_angle(self), 1, true);
}

// ---- The charge specks --------------------------------------------------------------------

// Field order: alpha at creation; scatter across and up and down (divided by `divisor` when
// the speck has one); `divisor` (0: none; a speck with one also takes a random size from 0.5
// to 1 and a random angle first); speed toward the point each step; speed gained each step,
// kept in `step` and flown away from the point (0: none); width lost per step; turn per step
// in degrees; alpha lost per step; height set to the width each step; drawn twice at its
// angle without switching filtering on (else once, unturned, smooth). One row per speck, in
// the order of the entries below.
struct Speck {
    double alpha;
    double across;
    double down;
    double divisor;
    double pull;
    double speedUp;
    double shrink;
    double turn;
    double fade;
    bool square;
    bool golden;
};
enum Kind { kSpeck, kGolden, kPoison };
constexpr Speck kSpecks[] = {
    {0.85, 40, 26.6666666666667, 0, 1.5, 0, 0.1, 0, 0.1, true, false},  // oFxCharge: 9 steps
    {0.5, 240, 160, 1.5, 0.5, 0, 0, 2, 0.01, false, true},              // oFxChargeGolden: 51
    {0.95, 26.6666666666667, 17.7777777777778, 0, 0, 0.05, 0, 0, 0.025, true,
     false}, // oFxPoisonOrb: 39
};

void SpeckCreate(const char* entry, CInstance* self, Kind kind) {
    Event e(entry);
    const Speck& speck = kSpecks[kind];
    if (speck.divisor != 0) {
        const Value shrunk = random(0.5);
        image_xscale(self) = 1 - shrunk;
        image_yscale(self) = image_xscale(self);
        image_angle(self) = random(360);
    }
    image_alpha(self) = speck.alpha;
    if (speck.divisor != 0) {
        divisor(self) = speck.divisor;
        Scatter(self, speck.across / speck.divisor, speck.down / speck.divisor);
    } else {
        Scatter(self, speck.across, speck.down);
    }
    if (speck.speedUp != 0) step(self) = 0;
}

// A speck is gone in the step its stored alpha is at most 0.
void SpeckStep(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    const Speck& speck = kSpecks[kind];
    if (speck.speedUp != 0) step(self) += speck.speedUp;
    if (instance_exists(self, other, oPlayer)) {
        const Value speed = speck.speedUp != 0 ? -step(self) : Value(speck.pull);
        move_towards_point(self, other, PointX(), PointY(), speed);
    }
    if (speck.shrink != 0) image_xscale(self) -= speck.shrink;
    if (speck.turn != 0) image_angle(self) += speck.turn;
    image_alpha(self) -= speck.fade;
    if (speck.square) image_yscale(self) = image_xscale(self);
    if (image_alpha(self) <= 0) instance_destroy(self, other);
}

void SpeckDraw(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    if (kSpecks[kind].golden)
        DrawBelow(entry, self, other, image_angle(self), 2, false);
    else
        DrawBelow(entry, self, other, 0, 1, true);
}

} // namespace

void vtl_Object_chargefx2boss_Create_0(CInstance* self, CInstance*) {
    SpawnerCreate(__func__, self);
}
void vtl_Object_healfx2boss_Create_0(CInstance* self, CInstance*) {
    SpawnerCreate(__func__, self);
}
void vtl_Object_chargefx2boss_Step_0(CInstance* self, CInstance* other) {
    SpawnerStep(__func__, self, other, kCharge);
}
void vtl_Object_healfx2boss_Step_0(CInstance* self, CInstance* other) {
    SpawnerStep(__func__, self, other, kHeal);
}

void vtl_Object_chargefx2_Create_0(CInstance* self, CInstance* other) {
    StreakCreate(__func__, self, other, kCharge);
}
void vtl_Object_healfx_Create_0(CInstance* self, CInstance* other) {
    StreakCreate(__func__, self, other, kHeal);
}
void vtl_Object_chargefx2_Step_0(CInstance* self, CInstance* other) {
    StreakStep(__func__, self, other);
}
void vtl_Object_healfx_Step_0(CInstance* self, CInstance* other) {
    StreakStep(__func__, self, other);
}
void vtl_Object_chargefx2_Draw_0(CInstance* self, CInstance* other) {
    StreakDraw(__func__, self, other);
}
void vtl_Object_healfx_Draw_0(CInstance* self, CInstance* other) {
    StreakDraw(__func__, self, other);
}

void vtl_Object_oFxCharge_Create_0(CInstance* self, CInstance*) {
    SpeckCreate(__func__, self, kSpeck);
}
void vtl_Object_oFxChargeGolden_Create_0(CInstance* self, CInstance*) {
    SpeckCreate(__func__, self, kGolden);
}
void vtl_Object_oFxPoisonOrb_Create_0(CInstance* self, CInstance*) {
    SpeckCreate(__func__, self, kPoison);
}
void vtl_Object_oFxCharge_Step_0(CInstance* self, CInstance* other) {
    SpeckStep(__func__, self, other, kSpeck);
}
void vtl_Object_oFxChargeGolden_Step_0(CInstance* self, CInstance* other) {
    SpeckStep(__func__, self, other, kGolden);
}
void vtl_Object_oFxPoisonOrb_Step_0(CInstance* self, CInstance* other) {
    SpeckStep(__func__, self, other, kPoison);
}
void vtl_Object_oFxCharge_Draw_0(CInstance* self, CInstance* other) {
    SpeckDraw(__func__, self, other, kSpeck);
}
void vtl_Object_oFxChargeGolden_Draw_0(CInstance* self, CInstance* other) {
    SpeckDraw(__func__, self, other, kGolden);
}
void vtl_Object_oFxPoisonOrb_Draw_0(CInstance* self, CInstance* other) {
    SpeckDraw(__func__, self, other, kPoison);
}
