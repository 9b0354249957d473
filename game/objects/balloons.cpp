// The pop-up balloons over characters: the doubt balloon, the leaf balloon, the windmill
// balloon and the imp's rising heart. Each springs up from a flat, wide shape, holds until its
// fade step, fades out over 20 steps and is gone at the first step that finds it transparent.
// The runner draws them (their sprite at the instance's scale and alpha).
#include "vtl.h"

using namespace vtl;

namespace {

const Var y("y"), step("step"), show_steps("show_steps"), bye("bye"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_alpha("image_alpha");

// The pop-in: both scales spring to 1 over this many steps; the fade-out takes kFadeSteps.
constexpr double kPopSteps = 15, kFadeSteps = 20;

// One balloon. Fields: its object, the step its fade-out starts at, whether a second one
// removes itself, whether it sends the talk prompts away, whether it sounds at its first
// step, and how far it rises each step (pixels).
struct Balloon {
    int32_t object;
    double show_steps;
    bool single;
    bool dismisses_prompts;
    bool sounds;
    double rise;
};

// One row per balloon, in the order of the entries below.
enum Kind { kDoubt, kLeaf, kWindmill, kHeart };
const Balloon kBalloons[] = {
    {oDoubtBalloonFx, 60, true, false, true, 0},
    {oLeafBalloonFx, 120, true, false, true, 0},
    {oWindmillBalloon, 120, true, true, true, 0},
    {oImpGirlHeart, 60, false, false, false, 0.1},
};

void BalloonCreate(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    const Balloon& balloon = kBalloons[kind];
    // Only one of each: a newcomer goes (the rest of its create still runs).
    if (balloon.single && instance_number(self, other, balloon.object) > 1)
        instance_destroy(self, other);
    if (balloon.dismisses_prompts) {
        for (With w(self, other, oTalkSign); w.Next();)
            bye(self) = 1;
    }
    show_steps(self) = balloon.show_steps;
    step(self) = 0;
    image_xscale(self) = 2;
    image_yscale(self) = 0;
    Call(vtl_Script_createTween, self, other, 2, 1, kPopSteps, "elastic", tweenScaleX, -4, 1);
    Call(vtl_Script_createTween, self, other, 0, 1, kPopSteps, "elastic", tweenScaleY, -4, 1);
}

void BalloonStep(const char* entry, CInstance* self, CInstance* other, Kind kind) {
    Event e(entry);
    const Balloon& balloon = kBalloons[kind];
    if (balloon.rise != 0) y(self) -= balloon.rise;
    step(self) += 1;
    if (balloon.sounds && step(self) == 1) Call(vtl_Script_playSound, self, other, sndDoubtBalloon);
    if (step(self) == show_steps(self))
        Call(vtl_Script_createTween, self, other, 1, 0, kFadeSteps, "linear", tweenAlpha);
    if (image_alpha(self) <= 0) instance_destroy(self, other);
}

} // namespace

void vtl_Object_oDoubtBalloonFx_Create_0(CInstance* self, CInstance* other) {
    BalloonCreate(__func__, self, other, kDoubt);
}
void vtl_Object_oLeafBalloonFx_Create_0(CInstance* self, CInstance* other) {
    BalloonCreate(__func__, self, other, kLeaf);
}
void vtl_Object_oWindmillBalloon_Create_0(CInstance* self, CInstance* other) {
    BalloonCreate(__func__, self, other, kWindmill);
}
void vtl_Object_oImpGirlHeart_Create_0(CInstance* self, CInstance* other) {
    BalloonCreate(__func__, self, other, kHeart);
}

void vtl_Object_oDoubtBalloonFx_Step_0(CInstance* self, CInstance* other) {
    BalloonStep(__func__, self, other, kDoubt);
}
void vtl_Object_oLeafBalloonFx_Step_0(CInstance* self, CInstance* other) {
    BalloonStep(__func__, self, other, kLeaf);
}
void vtl_Object_oWindmillBalloon_Step_0(CInstance* self, CInstance* other) {
    BalloonStep(__func__, self, other, kWindmill);
}
void vtl_Object_oImpGirlHeart_Step_0(CInstance* self, CInstance* other) {
    BalloonStep(__func__, self, other, kHeart);
}
