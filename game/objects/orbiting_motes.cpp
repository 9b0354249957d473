// Motes of light that swing around a vertical axis while they rise and fade: the slow, wide
// ones of the casting light and the crest fragments (oDudoSpellFx2), the fast, narrow ones
// of the item-get effect (oItemGetFx4) and the flames shed by the fire pillar and by burns
// (oArsonistPillarFx). The swing is the sine of the phase `t` around the mote's first x; the
// cosine makes it larger on the near side of the orbit, and the phase taken modulo its depth
// cycle puts the near side in front of the far one.
#include "effect_glows.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), vspeed("vspeed"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale");
const Var t("t"), amplitude("amplitude"), centerX("centerX"), spd("spd"), lifetime("lifetime"),
    z("z"), limit("limit");

// The game's own constants for a half and a whole turn.
constexpr double kPi = 3.14159265358979;
constexpr double kTurn = 6.28318530717959;

// One row per mote; fields in this order: whether it first draws a `limit` (read by nothing),
// whether it starts its depth cue at 0, whether it draws its rising speed before its alpha
// (else after its phase speed), the least rising speed, the widest swing (each mote loses up
// to 16 pixels of it), the least phase speed factor, the least fade divisor and the random
// part of that divisor, the alpha lost per step before the divisor, and the depth cycle: the
// phase is taken modulo `cycle` and scaled by `cycleScale` before it is compared with a
// quarter and three quarters of a turn.
struct Mote {
    bool drawsLimit;
    bool zeroesCue;
    bool risesFirst;
    double rise;
    double swing;
    double spin;
    double lifetime;
    double lifetimeRange;
    double fade;
    double cycle;
    double cycleScale;
};

enum Kind { kSpellMote, kItemGetMote, kPillarFlame };
constexpr Mote kMotes[] = {
    // oDudoSpellFx2: 100 to 400 steps
    {true, true, true, 0.15, 48, 1, 1, 1, 0.005, kTurn, 1},
    // oItemGetFx4: 31 to 61 steps
    {false, false, false, 0.5, 32, 10, 0.3, 0, 0.005, kTurn, 1},
    // oArsonistPillarFx: 50 to 200 steps; its depth cycle is 2 radians, scaled by a half turn
    {false, true, true, 0.15, 48, 1, 1, 1, 0.01, 2, kPi},
};

void Rise(CInstance* self, const Mote& mote) {
    vspeed(self) = -mote.rise - random(0.135);
}

// The draws in the mote's order: [limit] [rise] alpha, phase, swing, phase speed [fade]
// [rise].
void MoteCreate(const char* entry, CInstance* self, Kind kind) {
    Event e(entry);
    const Mote& mote = kMotes[kind];
    if (mote.drawsLimit) limit(self) = 48 - random(16);
    if (mote.risesFirst) Rise(self, mote);
    image_alpha(self) = 0.5 + random(0.5);
    t(self) = random(kTurn);
    amplitude(self) = mote.swing - random(16);
    centerX(self) = x(self);
    x(self) = centerX(self) + amplitude(self) * sin(t(self));
    spd(self) = mote.spin + random(1);
    lifetime(self) =
        mote.lifetimeRange > 0 ? mote.lifetime + random(mote.lifetimeRange) : Value(mote.lifetime);
    if (!mote.risesFirst) Rise(self, mote);
    if (mote.zeroesCue) z(self) = 0;
    image_xscale(self) = 1;
    image_yscale(self) = 1;
}

// Half size on the far side of the orbit, full size on the near side. Past a quarter of its
// depth cycle the mote goes behind (-1), past three quarters in front (-2), and stays there
// while the phase wraps; one that starts in the first quarter keeps its object's depth until
// it passes it.
void MoteStep(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    const Mote& mote = kMotes[kind];
    t(self) += spd(self) * 0.01;
    x(self) = centerX(self) + amplitude(self) * sin(t(self));
    z(self) = cos(t(self)) * 0.25 + 0.25;
    image_xscale(self) = z(self) + 0.5;
    image_yscale(self) = z(self) + 0.5;
    const Value turned = mod(t(self), mote.cycle) * mote.cycleScale;
    if (turned > kPi / 2) depth(self) = -1;
    if (turned > 3 * kPi / 2) depth(self) = -2;
    image_alpha(self) -= mote.fade / lifetime(self);
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

} // namespace

void vtl_Object_oDudoSpellFx2_Create_0(CInstance* self, CInstance*) {
    MoteCreate(__func__, self, kSpellMote);
}
void vtl_Object_oItemGetFx4_Create_0(CInstance* self, CInstance*) {
    MoteCreate(__func__, self, kItemGetMote);
}
void vtl_Object_oArsonistPillarFx_Create_0(CInstance* self, CInstance*) {
    MoteCreate(__func__, self, kPillarFlame);
}

void vtl_Object_oDudoSpellFx2_Step_0(CInstance* self, CInstance* other) {
    MoteStep(__func__, self, other, kSpellMote);
}
void vtl_Object_oItemGetFx4_Step_0(CInstance* self, CInstance* other) {
    MoteStep(__func__, self, other, kItemGetMote);
}
void vtl_Object_oArsonistPillarFx_Step_0(CInstance* self, CInstance* other) {
    MoteStep(__func__, self, other, kPillarFlame);
}

// The item-get motes are drawn by the runner (and again over the menus); these add their light.
void vtl_Object_oDudoSpellFx2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdded(self, other);
}
void vtl_Object_oArsonistPillarFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdded(self, other);
}
