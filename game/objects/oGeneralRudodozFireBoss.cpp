// The fire wall: for 260 steps a growing wall of flames fills the screen, column after
// column going up and left of the spawner, more flames per step as time passes; then the
// flames (and any defeated cat peasant's figure) go with it. It renders the wall into a
// view-sized surface of its own: the winter overlay first, each young flame outlined in
// its colour where the overlay lies, then every flame cut out of it in black. The surface is
// freed whenever the spawner goes, also when other code removes it or its room ends.
#include "fire_bands.h"
#include "vtl.h"

using namespace vtl;
using namespace fire_bands;

namespace {

const Var repeater("repeater");

constexpr double kMoreEvery = 80; // one more attempt per step from steps 1, 81, 161, 241
constexpr double kEnd = 260;
constexpr double kDraw = 8; // event_perform's draw event

// The bands start at the spawner; a band's next flame lies 80 pixels left of the last, and
// flames scatter downward.
constexpr Spread kSpread = {80, 1};

// The winter overlay paints itself over the view from the view's position, whatever its own
// place; it is moved into view coordinates around its draw all the same.
void PaintWinter(CInstance* self, CInstance* other) {
    for (With w(self, other, oWinterOverlayFX); w.Next();) {
        const Value left = view_xview(self)[0], top = view_yview(self)[0];
        x(self) -= left;
        y(self) -= top;
        event_perform(self, other, kDraw, 0);
        x(self) += left;
        y(self) += top;
    }
}

} // namespace

void vtl_Object_oGeneralRudodozFireBoss_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    MakeSurface(self, other);
    step(self) = 0;
    repeater(self) = 1;
    i(self) = 0;
    j(self) = 0;
    k(self) = 0;
}

void vtl_Object_oGeneralRudodozFireBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (mod(step(self), kMoreEvery) == 1) repeater(self) += 1;
    const Value attempts = repeater(self);
    for (double n = 0; Value(n) < attempts; n += 1)
        Attempt(self, other, kSpread, x(self), y(self));
    if (step(self) == kEnd) {
        DestroyAll(self, other, oCatPeasantDeadDecoy);
        DestroyAll(self, other, rudodoz_fire_fx);
        FreeSurface(self, other);
        instance_destroy(self, other);
    }
}

void vtl_Object_oGeneralRudodozFireBoss_Step_2(CInstance* self, CInstance* other) {
    Event e(__func__);
    Compose(self, other, [&] { PaintWinter(self, other); });
}

void vtl_Object_oGeneralRudodozFireBoss_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawSurface(self, other);
}

void vtl_Object_oGeneralRudodozFireBoss_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    FreeSurface(self, other);
}

void vtl_Object_oGeneralRudodozFireBoss_Other_5(CInstance* self, CInstance* other) {
    Event e(__func__);
    FreeSurface(self, other);
}
