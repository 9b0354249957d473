// Silk's three patterns. 1 vanishes her and her clones and, three seconds later, puts her
// back at one of four spots of the arena with one clone (three from her second wound on) on
// the others; 2 arms a charge with a delay of its own on each clone and on her, again every
// 505 steps; 3 is her defeat, a flicker of after-images that ends with the arena open.
#include "boss_patterns.h"
#include "objects/silk_figures.h"
#include "objects/trail_copies.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), ystart("ystart"), visible("visible"), image_alpha("image_alpha"),
    image_angle("image_angle"), alarm("alarm");
const Var step("step"), pattern("pattern"), phase("phase"), can_ignore_dmg("can_ignore_dmg"),
    a("a"), b("b"), c("c"), p1("p1"), p2("p2"), p3("p3"), p4("p4"), rng("rng"), xx("xx"), yy("yy"),
    xst("xst"), yst("yst");
const Var cam_focus("cam_focus");

constexpr int32_t kBeaten = 100; // the progress flag of her defeat
// The leftmost spot; the others are its multiples.
constexpr double kFirstSpot = 128;
constexpr double kShowAt = 180, kVolleyAt = 240;
// Pattern 2 arms the charges at its step 5 and starts over at 505.
constexpr double kArmAt = 5, kRearmAt = 505;
// A charge delay: 5 to 125 steps.
constexpr double kDelaySpread = 120, kDelayMin = 5;
// The defeat: a flicker every fifth step around where she stood, the arena open at 200.
constexpr double kFlickerSpread = 8, kFlickerAlpha = 1.5, kFlickerDepth = 2;
constexpr double kGoneAt = 200;

// Where a roll of 1 to 4 puts Silk and the clones a, b and c, as multiples of the first spot.
// Field order: Silk, a, b, c.
struct Placement {
    int silk, a, b, c;
};
constexpr Placement kPlacements[] = {
    {1, 2, 3, 4},
    {2, 1, 3, 4},
    {3, 2, 1, 4},
    {4, 2, 3, 1},
};

// A clone at x `at`, at Silk's y of this moment.
Value Clone(CInstance* self, CInstance* other, const Value& at) {
    return instance_create(self, other, at, y(self), oSilkFakeBoss);
}

// The roll's placement; a roll outside 1 to 4 (a draw of exactly 0) places no one.
void Place(CInstance* self, CInstance* other) {
    const int32_t roll = rng(self).Int();
    if (roll < 1 || roll > 4) return;
    const Value spots[] = {p1(self), p2(self), p3(self), p4(self)};
    const auto spot = [&spots](int n) { return spots[n - 1]; };
    const Placement& at = kPlacements[roll - 1];
    x(self) = spot(at.silk);
    a(self) = Clone(self, other, spot(at.a));
    if (phase(self) >= 2) {
        b(self) = Clone(self, other, spot(at.b));
        c(self) = Clone(self, other, spot(at.c));
    }
}

// A charge delay of its own for the instance (or every instance of the object) in `target`.
void Arm(CInstance* self, CInstance* other, const Value& target) {
    for (With w(self, other, target); w.Next();) {
        const Value delay = irandom(kDelaySpread);
        alarm(self)[1] = delay + kDelayMin;
    }
}

} // namespace

RValue* vtl_Script_silk_p1(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 1)) {
        for (With w(self, other, oSilkFakeBoss); w.Next();) {
            SilkRedAfterImage(self, other);
            instance_destroy(self, other);
        }
        SilkRedAfterImage(self, other);
        visible(self) = 0;
        can_ignore_dmg(self) = 1;
    }
    if (boss::At(self, kShowAt)) {
        p1(self) = kFirstSpot;
        p2(self) = kFirstSpot * 2;
        p3(self) = p1(self) * 3;
        p4(self) = p1(self) * 4;
        rng(self) = ceil(random(4));
        show_debug_message(self, other, rng(self));
        Place(self, other);
        can_ignore_dmg(self) = 0;
        y(self) = ystart(self);
        visible(self) = 1;
        SilkPopIn(self, other);
        xx(self) = x(self);
        yy(self) = y(self);
    }
    if (boss::At(self, kVolleyAt)) {
        pattern(self) = 2;
        step(self) = 0;
    }
    return s.Return();
}

RValue* vtl_Script_silk_p2(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, kArmAt)) {
        Arm(self, other, a(self));
        if (phase(self) >= 2) {
            Arm(self, other, b(self));
            Arm(self, other, c(self));
        }
        Arm(self, other, oSilkBoss);
    }
    if (boss::At(self, kRearmAt)) step(self) = 0;
    return s.Return();
}

RValue* vtl_Script_silk_p3(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (boss::At(self, 1)) {
        Call(vtl_Script_fadeMusicExt, self, other, 2000);
        Call(vtl_Script_setSprite, self, other, sSilkHurt, 0);
        xst(self) = x(self);
        yst(self) = y(self);
    }
    if (boss::Every(self, 10, 1)) Call(vtl_Script_playSound, self, other, sndBossDie);
    if (boss::Every(self, 5, 1)) {
        Call(vtl_Script_shakeScreen, self, other, 3);
        visible(self) = 0;
        const Value copy =
            MakeTrailCopy(self, other, oTrailFx_BmAdd,
                          {image_angle(self), 1, 1, kFlickerDepth, make_colour_rgb(181, 74, 74)});
        image_alpha(copy) = kFlickerAlpha;
        const Value right = random(kFlickerSpread);
        const Value left = random(kFlickerSpread);
        x(self) = xst(self) + right - left;
        const Value down = random(kFlickerSpread);
        const Value up = random(kFlickerSpread);
        y(self) = yst(self) + down - up;
    }
    if (boss::At(self, kGoneAt)) {
        cam_focus(global) = 0;
        Call(vtl_Script_shakeScreen, self, other, 20);
        Call(vtl_Script_playSound, self, other, sndSilkDeath);
        DestroyAll(self, other, oFogGate);
        event[kBeaten] = 1;
        instance_destroy(self, other);
    }
    return s.Return();
}
