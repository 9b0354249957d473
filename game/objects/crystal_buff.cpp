// The crystal item's show: six seeds (oCrystalBuffFx1) keep their places around the player
// for sixty steps while they slowly grow and turn, then stay and fade; an invisible spawner
// (oCrystalBuffFxBoss) keeps 24 pixels above the player for the same sixty steps and then sets
// off three pairs of flashes (oCrystalBuffFx2) from where it stopped, one pair every five
// steps, each pair spread further along a short diagonal. Seeds and flashes show the first
// frame of their sprite and are added to what lies behind them.
#include "effect_glows.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), mama("mama"), xx("xx"), yy("yy"), frame("frame"),
    target("target"), offset("offset"), image_index("image_index"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle");

constexpr double kHeld = 60; // steps the seeds and the spawner keep to the player

// Field order: the spawner's step; how many times `offset` the pair is spread. In step order.
struct FlashPair {
    double at;
    double spread;
};
constexpr FlashPair kFlashPairs[] = {{60, 1}, {65, 2}, {70, 3}};

// A pair of flashes: one up and to the right of the spawner, one down and to the left, each
// drawn `spread` pixels closer in and further out along the diagonal.
void FlashPairAt(CInstance* self, CInstance* other, const Value& spread) {
    instance_create(self, other, x(self) + 40 - spread, y(self) + 24 - 40 - spread,
                    oCrystalBuffFx2);
    instance_create(self, other, x(self) - 40 + spread, y(self) + 24 + spread, oCrystalBuffFx2);
}

} // namespace

void vtl_Object_oCrystalBuffFx1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, oPlayer))
        mama(self) = instance_nearest(self, other, x(self), y(self), oPlayer);
    frame(self) = 0;
    step(self) = 0;
}

// The place is set before the count is raised, so a seed keeps to its player in the steps
// that begin with `step` 0 to 59; it fades from step 76 on.
void vtl_Object_oCrystalBuffFx1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_index(self) = frame(self);
    image_xscale(self) += 0.005;
    image_angle(self) += 0.25;
    image_yscale(self) = image_xscale(self);
    if (instance_exists(self, other, mama(self)) && step(self) < kHeld) {
        x(self) = x(mama(self)) + xx(self);
        y(self) = y(mama(self)) + yy(self);
    }
    step(self) += 1;
    if (step(self) > 75) image_alpha(self) -= 0.05;
    if (image_alpha(self) <= 0) instance_destroy(self, other);
}

void vtl_Object_oCrystalBuffFx1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdded(self, other, 0, true);
}

void vtl_Object_oCrystalBuffFxBoss_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
}

// Without a player nothing happens, the count included: the spawner waits.
void vtl_Object_oCrystalBuffFxBoss_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!instance_exists(self, other, oPlayer)) return;
    target(self) = oPlayer;
    if (step(self) < kHeld) {
        x(self) = x(target(self));
        y(self) = y(target(self)) - 24;
    }
    step(self) += 1;
    offset(self) = 2;
    for (const FlashPair& pair : kFlashPairs)
        if (step(self) == pair.at) FlashPairAt(self, other, pair.spread * offset(self));
    if (step(self) == kFlashPairs[2].at) instance_destroy(self, other);
}

void vtl_Object_oCrystalBuffFx2_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    frame(self) = 0;
}

void vtl_Object_oCrystalBuffFx2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_index(self) = frame(self);
    image_alpha(self) -= 0.03;
    if (image_alpha(self) <= 0) instance_destroy(self, other);
}

void vtl_Object_oCrystalBuffFx2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawAdded(self, other);
}
