// The leaves of the logo and title screens: the huge leaves that cross the logo screen, the
// small glowing leaves that grow and shrink around the title picture, and the tiny leaves
// that rise from below the room. Each drifts by its speeds, turns every step, shows the
// frame it drew at creation and holds a flag that its alarm 0 raises; the flag starts a
// vertical wobble in the drifting kinds and the fade of the rising kind. The kinds differ
// only in the values of one table.
#include "vtl.h"

#include <initializer_list>

using namespace vtl;

namespace {

const Var x("x"), y("y"), hspeed("hspeed"), vspeed("vspeed"), sprite_index("sprite_index"),
    image_index("image_index"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    image_angle("image_angle"), image_alpha("image_alpha"), alarm("alarm"),
    room_height("room_height"), view_xview("view_xview");
const Var flag("flag"), step("step"), type("type"), type2("type2"), frame("frame"), bmadd("bmadd"),
    flip("flip");

constexpr double kWhite = 16777215;

// Where a leaf starts: where its creator put it, or just below the bottom of the room about
// 200 pixels right of the left edge of view 0.
enum class Start { Placed, BelowRoom };
// The vertical speed: random(range) + random(range), random(range) - random(range), or fixed.
enum class Rise { Sum, Difference, Fixed };
// The size: a random one for both axes, an x-scale that grows from 0 (the y-scale follows it
// a step behind) and shrinks again, or the sprite's own.
enum class Size { Random, Grows, Own };
// The frame variable and its draw: floor(random(3)) into type2, or ceil(random(2)) into frame.
enum class Frame { Type2, Frame };
// How it leaves: never by itself, when its x-scale falls below 0, or when it has faded out.
enum class Removal { Never, ShrunkAway, FadedOut };
// Its draw: additive when bmadd is 1 with linear filtering, always additive, or in the blend
// mode in force with an additive copy at half its alpha.
enum class Look { MaybeAdditive, Additive, WithGlow };

struct Leaf {
    int32_t object;
    Start start;
    double hRange, hDivisor; // hspeed := (random(hRange) + 0.5) / hDivisor
    Rise rise;
    double vRange, vFactor;  // vspeed := the draws of `rise` × vFactor (Fixed: vFactor itself)
    bool blendAndFlip;       // draws bmadd and flip
    bool speedFactors;       // × 2 and × 1.5, each with one chance in 3
    Size size;
    bool randomAngle;        // image_angle := random(360)
    bool turnsByType;        // type := ceil(random(2)): 1 turns by +turn, 2 by -turn
    Frame frame;
    double alarm;
    double turn;             // per step
    bool swings;             // counts its steps; with flip 1 its x-scale is cos(step / 60)
    bool wobbles;            // from flag 1 on: vspeed ± 0.01 each step, at random
    bool slows;              // vspeed approaches 0.1 by 0.001 each step
    double fade;             // from flag 1 on: image_alpha -= fade each step
    Removal removal;
    Look look;
};

const Leaf kLeaves[] = {
    {oHugeIntroLeaf, Start::Placed, 1, 1, Rise::Sum, 0.45, 1, true, true, Size::Random, true,
     false, Frame::Type2, 5, -2, true, true, false, 0, Removal::Never, Look::MaybeAdditive},
    {oFxTitleScreenLeaf, Start::Placed, 2, 5, Rise::Difference, 0.45, 0.25, false, false,
     Size::Grows, true, true, Frame::Type2, 5, 1, false, true, false, 0, Removal::ShrunkAway,
     Look::Additive},
    {oTitleScreenLeaf, Start::BelowRoom, 0.25, 1, Rise::Fixed, 0, -0.45, false, false, Size::Own,
     false, false, Frame::Frame, 150, 1, false, false, true, 0.005, Removal::FadedOut,
     Look::WithGlow},
};

const Leaf& Kind(int32_t object) {
    for (const Leaf& leaf : kLeaves)
        if (leaf.object == object) return leaf;
    return kLeaves[0];
}

// One chance in `k`.
bool Chance(double k) {
    return ceil(random(k)) == 1;
}

const Var& FrameVar(const Leaf& leaf) {
    return leaf.frame == Frame::Type2 ? type2 : frame;
}

void DrawFrame(const Leaf& leaf, CInstance* self) {
    FrameVar(leaf)(self) = leaf.frame == Frame::Type2 ? floor(random(3)) : ceil(random(2));
}

// Create, with the draws in the order each kind makes them: the rising kind sets its alarm
// and flag and draws its frame and place first; the drifting kinds draw their speeds first
// and their frame last.
void Create(const Leaf& leaf, CInstance* self, CInstance* other) {
    if (leaf.start == Start::BelowRoom) {
        alarm(self)[0] = leaf.alarm;
        flag(self) = 0;
        DrawFrame(leaf, self);
        const Value left = random(32);
        const Value right = random(32);
        x(self) = view_xview(self)[0] + 200 - left + right;
        y(self) = room_height(self) + random(16);
    }
    hspeed(self) = (random(leaf.hRange) + 0.5) / leaf.hDivisor;
    if (leaf.rise == Rise::Fixed) {
        vspeed(self) = leaf.vFactor;
    } else {
        const Value first = random(leaf.vRange);
        const Value second = random(leaf.vRange);
        vspeed(self) = (leaf.rise == Rise::Sum ? first + second : first - second) * leaf.vFactor;
    }
    if (leaf.blendAndFlip) {
        bmadd(self) = Chance(2) ? 1 : 0;
        flip(self) = Chance(3) ? 1 : 0;
    }
    if (leaf.speedFactors) {
        for (const double factor : {2.0, 1.5})
            if (Chance(3)) {
                hspeed(self) *= factor;
                vspeed(self) *= factor;
            }
    }
    if (leaf.size == Size::Random) {
        image_xscale(self) = random(0.7) + 0.3;
        image_yscale(self) = image_xscale(self);
    } else if (leaf.size == Size::Grows) {
        image_xscale(self) = 0;
    }
    if (leaf.randomAngle) image_angle(self) = random(360);
    if (leaf.turnsByType) type(self) = ceil(random(2));
    if (leaf.start == Start::BelowRoom) return;
    DrawFrame(leaf, self);
    flag(self) = 0;
    alarm(self)[0] = leaf.alarm;
    if (leaf.swings) step(self) = 0;
}

void Alarm0(CInstance* self) {
    flag(self) = 1;
}

void Step(const Leaf& leaf, CInstance* self, CInstance* other) {
    if (leaf.swings) {
        step(self) += 1;
        if (flip(self) == 1) image_xscale(self) = cos(step(self) / 60);
    }
    if (leaf.size == Size::Grows) image_yscale(self) = image_xscale(self);
    image_index(self) = FrameVar(leaf)(self);
    if (leaf.size == Size::Grows && flag(self) == 0 && image_xscale(self) < 1) image_xscale(self) += 0.2;
    if (leaf.wobbles && flag(self) == 1) vspeed(self) += Chance(2) ? 0.01 : -0.01;
    if (leaf.turnsByType) {
        image_angle(self) += type(self) == 1 ? leaf.turn : -leaf.turn;
    } else {
        image_angle(self) += leaf.turn;
    }
    if (leaf.slows) vspeed(self) = Call(vtl_Script_approach, self, other, vspeed(self), 0.1, 0.001);
    if (leaf.fade > 0 && flag(self) == 1) image_alpha(self) -= leaf.fade;
    if (leaf.size == Size::Grows) image_xscale(self) -= 0.005;
    if (leaf.removal == Removal::ShrunkAway && image_xscale(self) < 0) instance_destroy(self, other);
    if (leaf.removal == Removal::FadedOut && image_alpha(self) <= 0) instance_destroy(self, other);
}

void DrawSelf(CInstance* self, CInstance* other, const Value& alpha) {
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                    image_xscale(self), image_yscale(self), image_angle(self), kWhite, alpha);
}

void Draw(const Leaf& leaf, CInstance* self, CInstance* other) {
    switch (leaf.look) {
    case Look::MaybeAdditive:
        if (bmadd(self) == 1) draw_set_blend_mode(self, other, 1);
        texture_set_interpolation(self, other, 1);
        DrawSelf(self, other, 0.85);
        texture_set_interpolation(self, other, 0);
        break;
    case Look::Additive:
        draw_set_blend_mode(self, other, 1);
        DrawSelf(self, other, 1);
        texture_set_interpolation(self, other, 0);
        break;
    case Look::WithGlow:
        DrawSelf(self, other, image_alpha(self));
        draw_set_blend_mode(self, other, 1);
        DrawSelf(self, other, image_alpha(self) * 0.5);
        break;
    }
    draw_set_blend_mode(self, other, 0);
}

} // namespace

#define TITLE_LEAF_EVENTS(name)                                                                    \
    void vtl_Object_##name##_Create_0(CInstance* self, CInstance* other) {                         \
        Event e(__func__);                                                                         \
        Create(Kind(name), self, other);                                                           \
    }                                                                                              \
    void vtl_Object_##name##_Alarm_0(CInstance* self, CInstance* other) {                          \
        Event e(__func__);                                                                         \
        Alarm0(self);                                                                              \
    }                                                                                              \
    void vtl_Object_##name##_Step_0(CInstance* self, CInstance* other) {                           \
        Event e(__func__);                                                                         \
        Step(Kind(name), self, other);                                                             \
    }                                                                                              \
    void vtl_Object_##name##_Draw_0(CInstance* self, CInstance* other) {                           \
        Event e(__func__);                                                                         \
        Draw(Kind(name), self, other);                                                             \
    }

TITLE_LEAF_EVENTS(oHugeIntroLeaf)
TITLE_LEAF_EVENTS(oFxTitleScreenLeaf)
TITLE_LEAF_EVENTS(oTitleScreenLeaf)
