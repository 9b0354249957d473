// The fog gates: walls of drifting fog. The arena gate is made by a fight's code and goes
// at the boss's defeat; the crest gate stands in its room until the player brings the four
// crest fragments and the crest scene opens it for good. Both are solids that show only
// their fog: every ten steps a burst of puffs, one per 16 x 16 cell of the gate, which the
// gate draws itself (the puffs are invisible). A stuck arrow that lands in a gate is
// swept away and leaves a red after-image.
#include "scripts/fog_puffs.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), step("step"), rdm("rdm"), flag("flag"), alarm("alarm"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_index("image_index"),
    sprite_index("sprite_index"), sprite("sprite"), frame("frame"), angle("angle"),
    xscale("xscale"), yscale("yscale"), clr("clr"), depthh("depthh");

constexpr double kBurstEvery = 10; // steps between bursts; the first comes on step 1
constexpr double kCell = 16;       // pixels of a gate cell
constexpr double kJitter = 8;      // a puff lies within this of its cell's centre
constexpr double kMostSpread = 0.25;
constexpr double kNoone = -4;

// The crest gate's approach zone, from its corner (fixed, whatever its scale), and its line.
constexpr double kZoneLeft = -16, kZoneRight = 32, kZoneBottom = 80;
constexpr double kCrests = 4; // fragments that open the gate
constexpr double kLineX = 96, kLineY = 64, kLineSteps = 60;
constexpr double kLineAgain = 180; // steps before the line can show again
constexpr int32_t kCrestCount = 95;
constexpr int32_t kCrestGateOpened = 179;

// The arena gate's puffs through the gates' script (at half their alpha); the crest gate's
// at their full alpha.
void DrawArenaPuff(CInstance* self, CInstance* other) {
    Call(vtl_Script_drawFogGateFX, self, other);
}
void DrawCrestPuff(CInstance* self, CInstance* other) {
    DrawFogPuff(self, other, 1);
}

// The two gates. Fields: the puff object of the bursts, how the gate draws one puff (run
// as the puff), and whether the gate waits for the crest fragments.
struct FogGate {
    int32_t puff;
    void (*drawPuff)(CInstance* self, CInstance* other);
    bool crest;
};
enum Member { kArenaGate, kCrestGate };
constexpr FogGate kGates[] = {
    {oFogGateFX, DrawArenaPuff, false}, // oFogGate
    {oFogGateFX2, DrawCrestPuff, true}, // oFogGate2
};

void GateStart(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    rdm(self) = 0;
    step(self) = 0;
}

// One puff per cell: a fractional scale adds a partial cell. Each position is the cell's
// centre moved by two draws less two, y's before x's.
void Burst(CInstance* self, CInstance* other, const FogGate& g) {
    rdm(self) = random(kMostSpread);
    for (double i = 0; Value(i) < image_xscale(self); i += 1)
        for (double j = 0; Value(j) < image_yscale(self); j += 1) {
            const Value y1 = random(kJitter);
            const Value y2 = random(kJitter);
            const Value x1 = random(kJitter);
            const Value x2 = random(kJitter);
            const Value puff = instance_create(self, other, x(self) + kJitter + kCell * i + x1 - x2,
                                               y(self) + kJitter + kCell * j + y1 - y2, g.puff);
            rdm(puff) = rdm(self);
        }
}

// A player in the zone hears the gate is sealed (at most once per cooling), or, with all
// four fragments, sets off the crest scene once; more fragments than four do nothing.
void Approach(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oPlayer) || flag(self) != 0) return;
    if (collision_rectangle(self, other, x(self) + kZoneLeft, y(self), x(self) + kZoneRight,
                            y(self) + kZoneBottom, oPlayer, true, true) == kNoone)
        return;
    if (event[kCrestCount] < kCrests) {
        const Value line = Call(vtl_Script_stringGet, self, other, "sys_dia42");
        Call(vtl_Script_dialogLocalStyle, self, other, x(self) + kLineX, y(self) + kLineY, line, 0,
             id(self), kLineSteps);
        alarm(self)[0] = kLineAgain;
        flag(self) = 1;
    } else if (event[kCrestCount] == kCrests) {
        instance_create(self, other, x(self), y(self), oCrestCutscene);
        flag(self) = 1;
    }
}

void GateStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const FogGate& g = kGates[member];
    step(self) += 1;
    if (mod(step(self), kBurstEvery) == 1) Burst(self, other, g);
    if (g.crest) Approach(self, other);
}

// Run on the stuck arrow: a red after-image of it, drawn in front, and the arrow is gone.
void SweepArrow(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    for (With w(self, other, -2); w.Next();) {
        const Value image = instance_create(self, other, x(self), y(self), oTrailFx);
        sprite(image) = sprite_index(self);
        frame(image) = image_index(self);
        angle(image) = 0;
        xscale(image) = image_xscale(self);
        yscale(image) = image_yscale(self);
        clr(image) = make_colour_rgb(181, 74, 74);
        depthh(image) = -1;
        instance_destroy(self, other);
    }
}

// Every puff of the gate's kind, whichever gate made it, as three additive copies spread
// by the puff's `rdm` about its own scale.
void GateDraw(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const FogGate& g = kGates[member];
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    for (With w(self, other, g.puff); w.Next();)
        g.drawPuff(self, other);
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
}

} // namespace

void vtl_Object_oFogGate_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    GateStart(self, other);
}
void vtl_Object_oFogGate_Step_0(CInstance* self, CInstance* other) {
    GateStep(__func__, self, other, kArenaGate);
}
void vtl_Object_oFogGate_Collision_683(CInstance* self, CInstance* other) {
    SweepArrow(__func__, self, other);
}
void vtl_Object_oFogGate_Draw_0(CInstance* self, CInstance* other) {
    GateDraw(__func__, self, other, kArenaGate);
}

// Once opened the gate is gone on every visit; the rest of Create still runs on the removed
// instance, which neither steps nor draws.
void vtl_Object_oFogGate2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (event[kCrestGateOpened] == 1) instance_destroy(self, other);
    GateStart(self, other);
    flag(self) = 0;
}
void vtl_Object_oFogGate2_Alarm_0(CInstance* self, CInstance*) {
    Event e(__func__);
    flag(self) = 0;
}
void vtl_Object_oFogGate2_Step_0(CInstance* self, CInstance* other) {
    GateStep(__func__, self, other, kCrestGate);
}
void vtl_Object_oFogGate2_Collision_683(CInstance* self, CInstance* other) {
    SweepArrow(__func__, self, other);
}
void vtl_Object_oFogGate2_Draw_0(CInstance* self, CInstance* other) {
    GateDraw(__func__, self, other, kCrestGate);
}
