// Clods of earth knocked loose: oFlyingSoilFX thrown up by an attack, oFlyingSoilFx2 (cinder
// soil) thrown up or down and to the left by the ground bursting open, leaving a faint smoke
// puff behind it every twenty steps. The runner moves them (speeds and gravity 0.1) and draws
// them at the frame `type`; a clod keeps its alpha while it rises, fades by 0.01 a step once
// it falls and is gone when its alpha is below 0.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), type("type"), step("step"), a("a"), depth("depth"), hspeed("hspeed"),
    vspeed("vspeed"), gravity("gravity"), image_index("image_index"), image_alpha("image_alpha");

constexpr double kFade = 0.01;     // alpha per falling step
constexpr double kSmokeEvery = 20; // steps between puffs (the first in step 1)
constexpr double kSmokeAlpha = 0.25;

// Field order: whether the clod is also thrown to the left (hspeed -1 to -1.5) and, half the
// time, downwards at 1 to 2 pixels a step; whether it counts its steps and leaves smoke. One
// row per clod, in the order of the entries below.
struct Clod {
    bool cinder;
};
enum Kind { kSoil, kSoil2 };
constexpr Clod kClods[] = {
    {false}, // oFlyingSoilFX
    {true},  // oFlyingSoilFx2
};

void ClodCreate(const char* entry, CInstance* self, Kind kind) {
    Event e(entry);
    const bool cinder = kClods[kind].cinder;
    depth(self) = irandom(2) == 1 ? 0 : 1;
    type(self) = ceil(random(3));
    if (cinder) hspeed(self) = -1 - random(0.5);
    if (!cinder || ceil(random(2)) == 1)
        vspeed(self) = -2 - random(1);
    else
        vspeed(self) = 2 - random(1);
    gravity(self) = 0.1;
    if (cinder) step(self) = 0;
}

// Destruction is deferred: the cinder clod still counts and may leave smoke in the step it
// destroys itself.
void ClodStep(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    image_index(self) = type(self);
    if (vspeed(self) > 0) image_alpha(self) -= kFade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
    if (!kClods[kind].cinder) return;
    step(self) += 1;
    if (mod(step(self), kSmokeEvery) == 1) {
        a(self) = instance_create(self, other, x(self), y(self), oSmokeCloud);
        depth(a(self)) = 1;
        image_alpha(a(self)) = kSmokeAlpha;
    }
}

} // namespace

void vtl_Object_oFlyingSoilFX_Create_0(CInstance* self, CInstance*) {
    ClodCreate(__func__, self, kSoil);
}
void vtl_Object_oFlyingSoilFx2_Create_0(CInstance* self, CInstance*) {
    ClodCreate(__func__, self, kSoil2);
}

void vtl_Object_oFlyingSoilFX_Step_0(CInstance* self, CInstance* other) {
    ClodStep(__func__, self, other, kSoil);
}
void vtl_Object_oFlyingSoilFx2_Step_0(CInstance* self, CInstance* other) {
    ClodStep(__func__, self, other, kSoil2);
}
