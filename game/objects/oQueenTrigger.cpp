// The opening of the Queen's fight, an invisible marker left of her arena. Once the player is
// right of it, it plays a 420-step scene: the music fades and the player loses control, the
// camera is held on the arena, a charge is heard while dark motes gather and the screen
// shakes, the shell fruits of the room flare red and burn away, a white flash clears the fog
// and the Queen fades in with the mist behind her; then the player takes over and the marker
// goes. The camera stays held: the fight's end lets it go.
#include "vtl.h"

#include "room_flashes.h"
#include "trail_copies.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), seen("seen"), step("step"), b("b"),
    image_alpha("image_alpha"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), cutscene("cutscene"), cam_focus("cam_focus"), focus_x("focus_x");

// The x of the arena's middle that the camera is held on.
constexpr double kArenaFocusX = 640;
// The alpha at which the Queen has faded in, and how fast she gets there.
constexpr double kQueenAlpha = 0.9, kQueenFadeIn = 0.05;
constexpr double kRedClr = 255;

// Every shell fruit leaves a red after-image of itself, brighter than full, and goes.
void BurnShellfruits(CInstance* self, CInstance* other) {
    for (With w(self, other, oQueenShellfruit); w.Next();) {
        const Value trail = MakeTrailCopy(
            self, other, oTrailFx_BmAdd,
            {image_angle(self), image_xscale(self), image_yscale(self), depth(self), kRedClr});
        image_alpha(trail) = 2;
        instance_destroy(self, other);
    }
}

// A dark mote scattered around a point 128 pixels right of the marker, and a light shake.
void GatherDarkness(CInstance* self, CInstance* other) {
    const Value right = random(32);
    const Value left = random(32);
    instance_create(self, other, x(self) + 128 + right - left, y(self) + 48, oMosquitoBossParticle);
    Call(vtl_Script_shakeScreen, self, other, 5);
}

void SummonQueen(CInstance* self, CInstance* other) {
    CreateRoomFlash(self, other, x(self), y(self), 0.5, "decreasing");
    Call(vtl_Script_CreateFog, self, other, 99);
    b(self) = instance_create(self, other, x(self) + 128, y(self) - 40, oQueenBoss1);
    instance_create(self, other, x(self), y(self), oQueenBGFx);
}

} // namespace

void vtl_Object_oQueenTrigger_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    seen(self) = 0;
    step(self) = 0;
}

void vtl_Object_oQueenTrigger_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (instance_exists(self, other, oPlayer) && x(oPlayer) > x(self)) seen(self) = 1;
    if (seen(self) == 1) step(self) += 1;
    if (step(self) == 1) {
        Call(vtl_Script_fadeMusic, self, other);
        cutscene(global) = 1;
    }
    if (step(self) > 1) {
        cam_focus(global) = 1;
        focus_x(global) = kArenaFocusX;
    }
    const bool charging = step(self) > 80 && step(self) < 230;
    if (charging && mod(step(self), 5) == 1)
        for (With w(self, other, oPlayer); w.Next();)
            Call(vtl_Script_playSound, self, other, sndRuzozCharge);
    if (step(self) == 200) BurnShellfruits(self, other);
    if (charging) GatherDarkness(self, other);
    if (step(self) == 360) SummonQueen(self, other);
    // The Queen is read only while she is there (she cannot be gone this early in a fight).
    if (step(self) > 360 && instance_exists(self, other, b(self)) &&
        image_alpha(b(self)) < kQueenAlpha)
        image_alpha(b(self)) += kQueenFadeIn;
    if (step(self) == 420) {
        cutscene(global) = 0;
        instance_destroy(self, other);
    }
}
