// The fog clouds: large faint puffs lying on the ground in banks, which fade in, hold and
// fade out again while drifting slowly left. The city and garden clouds settle at their
// creation just above the solid nearest to them and draw themselves; the courtyard clouds
// start at the bottom of the room and rise until they touch a solid, settle on it, and are
// drawn by their controller (they are invisible). None outlives its alpha or its room.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), type("type"), papa("papa"), flag("flag"), hspeed("hspeed"),
    sprite_index("sprite_index"), image_index("image_index"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle"),
    graphic_settings("graphic_settings");

constexpr double kLowGraphics = 3; // the graphics setting at which no cloud is made
constexpr double kFaint = 0.01;    // the alpha a cloud starts (and lands) at
constexpr double kDrift = 0.01, kMoreDrift = 0.05;
constexpr double kFrames = 4;      // ceil(random(4)): frame 4 wraps to 0
constexpr double kAbove = 32 + 4;  // a cloud's top lies this far above its block's
constexpr double kJitter = 8;      // ... give or take this much
constexpr double kHoldUntil = 500; // the step after which it fades out
constexpr double kFullest = 0.5;   // it fades in while below this
constexpr double kFadeStep = 0.01;
constexpr double kDrawnShare = 0.25; // the city cloud draws at this share of its alpha
constexpr double kWhite = 16777215;

// Field order: the cloud rises until it lands (and starts with no block); one row each.
struct Cloud {
    bool rises;
};
enum Member { kGround, kCourtyard };
constexpr Cloud kClouds[] = {
    {false}, // stage2_fogparticle
    {true},  // courtyard_fogparticle
};

// Just above the block, the added draw first.
void RestOn(CInstance* self, const Value& block) {
    const Value up = random(kJitter);
    const Value down = random(kJitter);
    y(self) = y(block) - kAbove + up - down;
}

void CloudCreate(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Cloud& c = kClouds[member];
    if (graphic_settings(global) == kLowGraphics) instance_destroy(self, other);
    step(self) = 0;
    if (c.rises) flag(self) = 0;
    image_alpha(self) = kFaint;
    hspeed(self) = -kDrift - random(kMoreDrift);
    type(self) = ceil(random(kFrames));
    if (c.rises) {
        papa(self) = "";
    } else if (instance_number(self, other, oSolid) > 0) {
        papa(self) = instance_nearest(self, other, x(self), y(self), oSolid);
        RestOn(self, papa(self));
    }
}

// Landing starts the fade-in again from the faint alpha; the fades follow the step count.
void CloudStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Cloud& c = kClouds[member];
    image_index(self) = type(self);
    step(self) += 1;
    if (c.rises) {
        if (place_meeting(self, other, x(self), y(self), oSolid) && flag(self) == 0) {
            papa(self) = instance_place(self, other, x(self), y(self), oSolid);
            image_alpha(self) = kFaint;
            RestOn(self, papa(self));
            flag(self) = 1;
        }
        if (flag(self) == 0) y(self) -= 1;
    }
    if (step(self) < kHoldUntil && image_alpha(self) < kFullest) image_alpha(self) += kFadeStep;
    if (step(self) > kHoldUntil && image_alpha(self) > 0) image_alpha(self) -= kFadeStep;
    if (image_alpha(self) <= 0) instance_destroy(self, other);
}

} // namespace

void vtl_Object_stage2_fogparticle_Create_0(CInstance* self, CInstance* other) {
    CloudCreate(__func__, self, other, kGround);
}
void vtl_Object_courtyard_fogparticle_Create_0(CInstance* self, CInstance* other) {
    CloudCreate(__func__, self, other, kCourtyard);
}

void vtl_Object_stage2_fogparticle_Step_0(CInstance* self, CInstance* other) {
    CloudStep(__func__, self, other, kGround);
}
void vtl_Object_courtyard_fogparticle_Step_0(CInstance* self, CInstance* other) {
    CloudStep(__func__, self, other, kCourtyard);
}

// Added to what lies behind, smoothed, at a quarter of its alpha.
void vtl_Object_stage2_fogparticle_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, true);
    draw_set_blend_mode(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), type(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), image_angle(self), kWhite,
                    image_alpha(self) * kDrawnShare);
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, false);
}
