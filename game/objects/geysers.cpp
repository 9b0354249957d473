// The geysers and the cinder spike row. A geyser puffs a cloud upward every third frame for
// 200 frames of every 400 (the poison one poison clouds, the curse one curse clouds); the
// spike row lays ten rising spikes when it is made, two of them 60 frames ahead of the rest.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), a("a");

// A geyser's cycle: a cloud at steps 1, 4, ... 199, the sound at 3, back to 0 at 400.
constexpr double kSoundStep = 3, kPuffEvery = 3, kPuffUntil = 200, kCycle = 400;
// Clouds start 16 pixels below it, up to 8 to either side, and rise at 0.75 pixels per frame
// up to 8 degrees off the vertical.
constexpr double kCloudBelow = 16, kSpread = 8, kUp = 90, kCloudSpeed = 0.75;

void GeyserCreate(CInstance* self) {
    step(self) = 0;
}

void GeyserStep(CInstance* self, CInstance* other, int32_t cloud) {
    step(self) += 1;
    if (step(self) == kSoundStep) Call(vtl_Script_playSound, self, other, sndGeyser);
    if (mod(step(self), kPuffEvery) == 1 && step(self) < kPuffUntil) {
        const Value r1 = random(kSpread);
        const Value r2 = random(kSpread);
        a(self) = instance_create(self, other, x(self) + r1 - r2, y(self) + kCloudBelow, cloud);
        for (With w(self, other, a(self)); w.Next();) {
            const Value r3 = random(kSpread);
            const Value r4 = random(kSpread);
            motion_set(self, other, kUp + r3 - r4, kCloudSpeed);
        }
    }
    if (step(self) == kCycle) step(self) = 0;
}

// The spike row: ten spikes 16 pixels apart; the third and fourth start 60 frames ahead.
constexpr int kSpikes = 10;
constexpr double kSpikeGap = 16, kLead = 60;

} // namespace

void vtl_Object_poison_geyser_Create_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    GeyserCreate(self);
}

void vtl_Object_poison_geyser_Step_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    GeyserStep(self, other, oEnemyPoison);
}

void vtl_Object_curse_geyser_Create_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    GeyserCreate(self);
}

void vtl_Object_curse_geyser_Step_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    GeyserStep(self, other, oEnemyCurse);
}

void vtl_Object_oCinderSpikeAmbush_Create_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    step(self) = 0;
    for (int i = 0; i < kSpikes; ++i) {
        a(self) = instance_create(self, other, x(self) + kSpikeGap * i, y(self), oCinderSpike);
        step(a(self)) = i == 2 || i == 3 ? kLead : 0;
    }
}

// Nothing reads this count: the spikes run on their own.
void vtl_Object_oCinderSpikeAmbush_Step_0(CInstance* self, CInstance* other) {
    Event ev(__func__);
    step(self) += 1;
}
