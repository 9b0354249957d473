// The great glowing jellyfish of the flooded cells and its four tentacles. The body drifts
// very slowly the way its picture points and pulses, its width and height a quarter period
// apart. Each tentacle is a rope of 40 segments: every segment keeps `len` pixels from the
// one it follows (the body for the first), on the line between them and pointing at it, so
// the segments, made scattered, snap into chains on their first steps. A segment never draws
// itself: the body draws every segment in the room, after itself.
#include "rope_segment.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), step("step"), size("size"), maxsize("maxsize"), spd("spd"),
    type("type"), len("len"), next("next"), parent("parent"), targetX("targetX"),
    targetY("targetY"), x2("x2"), y2("y2"), sprite_index("sprite_index"),
    image_index("image_index"), image_speed("image_speed"), image_alpha("image_alpha"),
    image_angle("image_angle"), image_xscale("image_xscale"), image_yscale("image_yscale");

constexpr double kWhite = 16777215;
constexpr int32_t kNormal = 0, kAdd = 1;

// The pulse: between `size` and `maxsize` times the picture, one period in 2π x 150 steps.
constexpr double kLeast = 1, kMost = 1.75, kPulseSlowness = 150;

constexpr double kBodyAlpha = 0.75, kDrift = 0.05;

// One row per tentacle; fields in this order: how far right of the body its segments are
// made (each at a random depth of up to 300 below it), and whether its fourth segment shows
// the thick upper part.
struct Tentacle {
    double offset;
    bool thick;
};
constexpr Tentacle kTentacles[] = {{300, true}, {150, true}, {200, false}, {250, false}};
constexpr int32_t kSegments = 40, kThickSegment = 3;
constexpr double kScatter = 300;

constexpr double kSegmentFrames = 3; // type: ceil(random(3)), frame 3 shows frame 0
constexpr double kSegmentAlpha = 0.3, kSegmentAnimation = 0.1, kLink = 4;

void Pulse(CInstance* self) {
    const Value half = (maxsize(self) - size(self)) / 2;
    image_xscale(self) = size(self) + half + half * sin(step(self) / kPulseSlowness);
    image_yscale(self) = size(self) + half + half * cos(step(self) / kPulseSlowness);
}

void StartPulse(CInstance* self) {
    size(self) = kLeast;
    maxsize(self) = kMost;
}

// Added, at its own place, full scales, angle and alpha.
void AddedPass(CInstance* self, CInstance* other) {
    draw_set_blend_mode(self, other, kAdd);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), image_angle(self), kWhite,
                    image_alpha(self));
    draw_set_blend_mode(self, other, kNormal);
}

} // namespace

void vtl_Object_oJellyfish_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    StartPulse(self);
    image_alpha(self) = kBodyAlpha;
    spd(self) = kDrift;
    image_angle(self) = irandom(360);
    motion_set(self, other, image_angle(self), spd(self));
    step(self) = 0;
    for (const Tentacle& tentacle : kTentacles) {
        Value prev = id(self);
        for (int32_t i = 0; i < kSegments; ++i) {
            const Value below = random(kScatter);
            const Value segment = instance_create(self, other, x(self) + tentacle.offset,
                                                  y(self) + below, oJellyfishLimb);
            if (i == kThickSegment && tentacle.thick) sprite_index(segment) = sJellyfish2;
            next(segment) = prev;
            parent(segment) = id(self);
            prev = segment;
        }
    }
}

void vtl_Object_oJellyfish_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) += 1;
    Pulse(self);
}

// Half size in normal blending under the full size added, both smooth; then every segment.
void vtl_Object_oJellyfish_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    texture_set_interpolation(self, other, 1);
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self) / 2, image_yscale(self) / 2, image_angle(self), kWhite,
                    image_alpha(self) / 2);
    AddedPass(self, other);
    texture_set_interpolation(self, other, 0);
    for (With w(self, other, oJellyfishLimb); w.Next();) {
        texture_set_interpolation(self, other, 1);
        AddedPass(self, other);
        texture_set_interpolation(self, other, 0);
    }
}

// `next` and `parent` are set by the body right after this.
void vtl_Object_oJellyfishLimb_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    type(self) = ceil(random(kSegmentFrames));
    step(self) = 0;
    StartPulse(self);
    image_alpha(self) = kSegmentAlpha;
    image_speed(self) = kSegmentAnimation;
    len(self) = kLink;
    next(self) = 0;
    targetX(self) = x(self);
    targetY(self) = y(self);
    x2(self) = x(self);
    y2(self) = y(self);
}

// Moves to `len` pixels from what it follows, where that is now, pointing at it; `x2`, `y2`
// end as the point it hangs from.
void vtl_Object_oJellyfishLimb_Step_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_index(self) = type(self);
    step(self) += 1;
    Pulse(self);
    rope_segment::Follow(self);
    x2(self) += x(self);
    y2(self) += y(self);
}

// The body draws the segments.
void vtl_Object_oJellyfishLimb_Draw_0(CInstance*, CInstance*) {
    Event e(__func__);
}
