// The church's crusher block: a solid that oscillates up or down like the moving platform and
// drags a strip of spikes (an invisible hurt box) on its leading face. The block draws the
// spikes itself from its own sprite's frames. A grinding sound plays while it travels, and
// its first step sounds and raises a puff of dust under it.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), step2("step2"), properties("properties"), freq("freq"),
    mtime("mtime"), mpause("mpause"), dir("dir"), move_x("move_x"), move_y("move_y"), kidx("kidx"),
    kidy("kidy"), mykid("mykid"), sprite_index("sprite_index"), mask_index("mask_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_blend("image_blend");

constexpr double kSize = 48;      // the block, 48 x 48
constexpr double kDustPuffs = 6;  // dust puffs of the first step
constexpr double kDustDepth = 16; // they rise from a band this deep under the block
constexpr double kSoundBeat = 3;  // the travel sound: steps whose remainder by 3 is 1

// Where the strip sits on the leading face: (dx, dy) from the block's corner when it is
// made, and from the next step on (an "up" strip is made 16 px above and then sits 8 px
// above), and the sprite frame the block draws there.
struct Face {
    const char* properties;
    double madeDy, keptDy, frameDy;
    double frame;
};
constexpr Face kFaces[] = {
    {"up", -16, -8, -16, 1},
    {"down", kSize, kSize, kSize, 2},
};

const Face* FaceOf(CInstance* self) {
    const Value heading = properties(self);
    for (const Face& f : kFaces)
        if (heading == Value(f.properties)) return &f;
    return nullptr;
}

} // namespace

void vtl_Object_oChurchSpikePlat_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    step(self) = 0;
    step2(self) = -1;
    mask_index(self) = sprite_index(self);
    properties(self) = "left";
    freq(self) = 4;
    mtime(self) = 128;
    mpause(self) = 180;
    dir(self) = 0;
    move_x(self) = 0;
    move_y(self) = 0;
}

// The strip is made in the second step and from then on placed from the block's position
// before this step's move, so it lags one step behind the block.
void vtl_Object_oChurchSpikePlat_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    step2(self) += 1;
    // The move the previous step's oscillator left: travelling, not paused or frozen.
    if (mod(step(self), kSoundBeat) == 1 && (move_y(self) == 1 || move_y(self) == -1))
        Call(vtl_Script_playSound, self, other, sndChurchSpikeBlock);
    const Face* face = FaceOf(self);
    if (step2(self) == 1 && face) {
        kidx(self) = x(self);
        kidy(self) = y(self) + face->madeDy;
        mykid(self) = instance_create(self, other, kidx(self), kidy(self), oSpikes);
        image_xscale(mykid(self)) = 3;
        image_yscale(mykid(self)) = 0.5;
    }
    if (step2(self) > 1 && face) {
        kidx(self) = x(self);
        kidy(self) = y(self) + face->keptDy;
        x(mykid(self)) = kidx(self);
        y(mykid(self)) = kidy(self);
    }
    // The first step (or a cycle restarted during a hit freeze, every step of the freeze).
    if (step(self) == 0) {
        Call(vtl_Script_playSound, self, other, sndChurchSpikeBlock);
        for (double n = 0; n < kDustPuffs; n += 1) {
            const Value dy = random(kDustDepth);
            const Value dx = random(kSize);
            instance_create(self, other, x(self) + dx, y(self) + kSize + dy, oDustFX);
        }
    }
    mask_index(self) = sprite_index(self);
    Call(vtl_Script_moving_platform_oscilator, self, other);
    Call(vtl_Script_stepMovingSolid, self, other);
}

// The block, then its spikes above ("up") or below ("down"); any other direction draws
// nothing.
void vtl_Object_oChurchSpikePlat_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Face* face = FaceOf(self);
    if (!face) return;
    draw_sprite_ext(self, other, sprite_index(self), 0, x(self), y(self), 1, 1, 0,
                    image_blend(self), 1);
    draw_sprite(self, other, sprite_index(self), face->frame, x(self), y(self) + face->frameDy);
}
