// A burst in three stages, all added to what is behind them with filtering on. The card
// (oCardFx) turns about its vertical axis for 30 steps, then trembles while it throws fifteen
// thin streaks (oCardFx2) in its steps 31 to 33, and in its 60th step throws five shards
// (oCardFx3) and goes. A streak fades in to 0.9, holds until its step 30 and fades out by
// 0.05 a step (gone in its step 48); a shard flies off in a fixed direction, slows to 0.1
// pixel a step, turns a degree a step and fades by 0.03 a step (gone in its 34th step).
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), rdm("rdm"), rdm2("rdm2"), powah("powah"),
    sprite_index("sprite_index"), image_index("image_index"), image_alpha("image_alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_angle("image_angle");

constexpr double kWhite = 16777215;
// The card's life, in its steps.
constexpr double kThrowAfter = 30, kThrowUntil = 34, kGone = 60;
constexpr int kStreaksPerStep = 5, kShards = 5;
constexpr double kJitter = 2;                              // pixels, either way
constexpr double kStreakIn = 0.1;                          // alpha per step, while step < 10
constexpr double kStreakOut = 0.05;                        // alpha per step, after step 30
constexpr double kShardSlowest = 0.1, kShardBraking = 0.2; // pixels per step
constexpr double kShardFade = 0.03;

// One sprite at (x, y) with self's image values, at `alpha`.
void DrawAt(CInstance* self, CInstance* other, const Value& at_x, const Value& at_y,
            const Value& alpha) {
    draw_sprite_ext(self, other, sprite_index(self), image_index(self), at_x, at_y,
                    image_xscale(self), image_yscale(self), image_angle(self), kWhite, alpha);
}

// The stage's draw, added and filtered; both back to normal at the end.
template <class Draw> void AddedDraw(CInstance* self, CInstance* other, Draw draw) {
    texture_set_interpolation(self, other, 1);
    draw_set_blend_mode(self, other, 1);
    draw();
    draw_set_blend_mode(self, other, 0);
    texture_set_interpolation(self, other, 0);
}

} // namespace

void vtl_Object_oCardFx_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    step(self) = 0;
    rdm(self) = 0;
    rdm2(self) = 0;
}

// The turn: cos(step / 5) radians, negative (mirrored) half of each turn. The streaks come
// from the card's own position; the jitter only moves its drawing.
void vtl_Object_oCardFx_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    image_xscale(self) = cos(step(self) / 5);
    if (step(self) > kThrowAfter) {
        const Value right = random(kJitter);
        rdm(self) = right - random(kJitter);
        const Value down = random(kJitter);
        rdm2(self) = down - random(kJitter);
    }
    if (step(self) > kThrowAfter && step(self) < kThrowUntil)
        for (int i = 0; i < kStreaksPerStep; ++i)
            instance_create(self, other, x(self), y(self), oCardFx2);
    if (step(self) == kGone) {
        for (int i = 0; i < kShards; ++i)
            instance_create(self, other, x(self), y(self), oCardFx3);
        instance_destroy(self, other);
    }
}

void vtl_Object_oCardFx_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    AddedDraw(self, other, [&] {
        DrawAt(self, other, x(self) + rdm(self), y(self) + rdm2(self), image_alpha(self));
    });
}

void vtl_Object_oCardFx2_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    image_angle(self) = random(360);
    image_yscale(self) = irandom(3) + 0.5;
    image_xscale(self) = random(0.5) + 0.1;
    image_alpha(self) = 0;
    step(self) = 0;
}

void vtl_Object_oCardFx2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step(self) += 1;
    if (step(self) < 10 && image_alpha(self) < 1) image_alpha(self) += kStreakIn;
    if (step(self) > kThrowAfter) image_alpha(self) -= kStreakOut;
    if (image_alpha(self) <= 0) instance_destroy(self, other);
}

// Once at its alpha, once more at a quarter of it.
void vtl_Object_oCardFx2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    AddedDraw(self, other, [&] {
        DrawAt(self, other, x(self), y(self), image_alpha(self));
        DrawAt(self, other, x(self), y(self), image_alpha(self) * 0.25);
    });
}

void vtl_Object_oCardFx3_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_angle(self) = random(360);
    image_xscale(self) = random(0.5) + 0.5;
    image_yscale(self) = image_xscale(self);
    const Value more = random(0.5);
    powah(self) = more + 2.5 - random(0.5);
    rdm(self) = random(360);
    motion_set(self, other, rdm(self), powah(self));
}

// The direction never changes; the turn of the sprite is its own.
void vtl_Object_oCardFx3_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    powah(self) = Call(vtl_Script_approach, self, other, powah(self), kShardSlowest, kShardBraking);
    motion_set(self, other, rdm(self), powah(self));
    image_angle(self) += 1;
    image_alpha(self) -= kShardFade;
    if (image_alpha(self) <= 0) instance_destroy(self, other);
}

void vtl_Object_oCardFx3_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    AddedDraw(self, other, [&] { DrawAt(self, other, x(self), y(self), image_alpha(self)); });
}
