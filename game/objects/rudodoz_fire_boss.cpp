// The burning-away of the beaten Rudodoz after the first fight. For 300 steps it holds the
// cutscene, shakes the screen and spreads flames over the view in widening bands, more of
// them every step; each end step it paints the figure into its own view-sized surface (the
// boss, the head and every bone, which from then on are seen only there), edges the figure
// with the young flames and cuts every flame out of it, and its draw shows that surface over
// the view. At step 300 the fight is over: the reward sparkle while the boss still owes it,
// the fog gates open, the figure and the flames go and the encounter's flag is set. The
// second skeleton and its hit boxes are left where they are.
#include "fire_bands.h"
#include "vtl.h"

using namespace vtl;
using namespace fire_bands;

namespace {

const Var repeater("repeater"), repeater2("repeater2"), item_drop("item_drop"), bones("bones"),
    visible("visible"), cutscene("cutscene");

constexpr int32_t kEncounterDone = 76; // the progress flag of the encounter in the city
constexpr double kSoundAt = 30;
constexpr double kGrowFrom = 30, kGrowTo = 260; // shaking and growth strictly between
constexpr double kGrowth = 0.001;               // added to the growth each step
constexpr double kShake = 5;
constexpr double kEnd = 300;
constexpr double kSparkleX = 160, kSparkleY = 654;
constexpr double kDraw = 8; // event_perform's draw event

// The bands start at the view's bottom left; a band's next flame lies one column left of the
// last, and flames scatter upward.
constexpr Spread kSpread = {kRise, -1};

// What goes with the boss at the end: the boss, every piece of its figure, the flames.
constexpr int32_t kGone[] = {oRudodoz,      oRudodozArmL,     oRudodozArmR,   oRudodozBody,
                             oRudodozBoobs, oRudodozEyeL,     oRudodozEyeR,   oRudodozHead,
                             oRudodozHair,  oRudodozLowerArm, rudodoz_fire_fx};

bool BossExists(CInstance* self, CInstance* other) {
    return static_cast<bool>(instance_exists(self, other, oRudodoz));
}

// The calling instance's draw event in view coordinates (the surface is the view).
void DrawInView(CInstance* self, CInstance* other) {
    const Value left = view_xview(self)[0], top = view_yview(self)[0];
    x(self) -= left;
    y(self) -= top;
    event_perform(self, other, kDraw, 0);
    x(self) += left;
    y(self) += top;
}

// The figure onto the surface: the boss, the head (the hair hidden) and every bone of the
// boss, which are hidden from the room's own drawing.
void PaintFigure(CInstance* self, CInstance* other) {
    for (With w(self, other, oRudodoz); w.Next();)
        DrawInView(self, other);
    visible(oRudodozHair) = 0;
    for (With w(self, other, oRudodozHead); w.Next();)
        DrawInView(self, other);
    if (!BossExists(self, other)) return;
    const Value figure = bones(oRudodoz);
    const int32_t count = array_length_1d(figure).Int();
    for (int32_t n = 0; n < count; ++n)
        for (With w(self, other, figure.Get(n)); w.Next();) {
            visible(self) = 0;
            DrawInView(self, other);
        }
}

// The end of the encounter.
void Finish(CInstance* self, CInstance* other) {
    if (BossExists(self, other) && item_drop(oRudodoz) == 1)
        instance_create(self, other, kSparkleX, kSparkleY, ct_sparkle8);
    DestroyAll(self, other, oFogGate);
    event[kEncounterDone] = 1;
    for (int32_t object : kGone)
        DestroyAll(self, other, object);
    cutscene(global) = 0;
    FreeSurface(self, other);
    instance_destroy(self, other);
}

} // namespace

void vtl_Object_rudodoz_fire_boss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    MakeSurface(self, other);
    step(self) = 0;
    repeater(self) = 1;
    repeater2(self) = 0;
    i(self) = 0;
    j(self) = 0;
    k(self) = 0;
}

void vtl_Object_rudodoz_fire_boss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    cutscene(global) = 1;
    step(self) += 1;
    if (step(self) > kGrowFrom && step(self) < kGrowTo) {
        Call(vtl_Script_shakeScreen, self, other, kShake);
        repeater2(self) += kGrowth;
        repeater(self) += repeater2(self);
    }
    if (step(self) == kSoundAt) Call(vtl_Script_playSound, self, other, sndBurn);
    // As many attempts as the whole part of the count.
    const int32_t attempts = repeater(self).Int();
    for (int32_t n = 0; n < attempts; ++n)
        Attempt(self, other, kSpread, view_xview(self)[0], view_yview(self)[0] + kViewHeight);
    if (step(self) == kEnd) Finish(self, other);
}

// Composed before the draw events run.
void vtl_Object_rudodoz_fire_boss_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    Compose(self, other, [&] { PaintFigure(self, other); });
}

void vtl_Object_rudodoz_fire_boss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawSurface(self, other);
}
