// The wisps of the fog gates: small puffs that the gate makes in bursts and draws itself
// (they are invisible). A wisp only sets itself up, rises a little, fades and goes; the
// arena gate's wisps also go at once when they leave the view.
#include "vtl.h"

using namespace vtl;

namespace {

const Var type("type"), image_angle("image_angle"), image_alpha("image_alpha"),
    image_index("image_index"), vspeed("vspeed");

constexpr double kTurns = 4, kTurn = 45; // the angle: one of four eighth turns
constexpr double kMostRise = 0.05;       // pixels per step
constexpr double kFrames = 2;            // irandom(2): 0, 1 or 2 (2 shows frame 0)
constexpr double kFade = 0.01;

// Field order: image_alpha at creation. One row per wisp.
struct Wisp {
    double alpha;
};
enum Member { kArena, kCrest };
constexpr Wisp kWisps[] = {
    {0.5}, // oFogGateFX
    {0.4}, // oFogGateFX2
};

void WispCreate(const char* entry, CInstance* self, Member member) {
    Event e(entry);
    image_angle(self) = ceil(random(kTurns)) * kTurn;
    image_alpha(self) = kWisps[member].alpha;
    vspeed(self) -= random(kMostRise);
    type(self) = irandom(kFrames);
}

// The frame is held against the runner's animation.
void WispStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    image_index(self) = type(self);
    image_alpha(self) -= kFade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

} // namespace

void vtl_Object_oFogGateFX_Create_0(CInstance* self, CInstance*) {
    WispCreate(__func__, self, kArena);
}
void vtl_Object_oFogGateFX2_Create_0(CInstance* self, CInstance*) {
    WispCreate(__func__, self, kCrest);
}

void vtl_Object_oFogGateFX_Step_0(CInstance* self, CInstance* other) {
    WispStep(__func__, self, other);
}
void vtl_Object_oFogGateFX2_Step_0(CInstance* self, CInstance* other) {
    WispStep(__func__, self, other);
}

// Out of the view: gone at once.
void vtl_Object_oFogGateFX_Other_40(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}
