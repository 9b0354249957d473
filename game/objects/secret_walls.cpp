// The secret walls: invisible solids standing over a patch of the room's depth-0 tiles, which
// are all the player sees of them. A player attack breaks one: its flag is set, the wall
// sinks a tenth of a pixel (so every search point lies just inside its cell), and its tiles
// fade over ten steps and go with it. A wall opened on an earlier visit lets actors through at
// once and removes its tiles the same way, silently; a closed one gives the secret cue once.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), i("i"), j("j"), active("active"), alpha("alpha"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), mask_index("mask_index"),
    alarm("alarm"), object_index("object_index");

constexpr double kCell = 16;     // pixels of one search cell
constexpr double kSink = 0.1;    // pixels the wall moves down when it starts breaking
constexpr double kFade = 0.1;    // alpha lost by the tiles per breaking step
constexpr double kTileDepth = 0; // the only depth whose tiles belong to a wall
constexpr double kCueDelay = 1;  // steps from the creation of a closed wall to its cue

// The members. Fields: the object and the progress flag it owns (1: opened).
struct SecretWall {
    int32_t object, flag;
};
constexpr SecretWall kWalls[] = {
    {oFakeWall, 29},  {oFakeWall2, 30},  {oFakeWall3, 31},  {oFakeWall4, 32},  {oFakeWall5, 33},
    {oFakeWall6, 34}, {oFakeWall7, 130}, {oFakeWall8, 170}, {oFakeWall9, 171}, {oFakeWall10, 173},
};

Ref FlagOf(CInstance* self) {
    const int32_t object = object_index(self).Int();
    for (const SecretWall& wall : kWalls)
        if (wall.object == object) return event[wall.flag];
    return event[kWalls[0].flag];
}

void WallCreate(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    event_inherited(self, other);
    active(self) = 0;
    alpha(self) = 1;
    if (FlagOf(self) == 1) {
        mask_index(self) = sNothing;
        active(self) = 1;
        y(self) += kSink;
    } else {
        alarm(self)[0] = kCueDelay;
    }
}

void WallCue(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    Call(vtl_Script_candorSound, self, other);
}

// The first attack opens the wall; it keeps blocking until its fade ends.
void WallHit(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    if (active(self) != 0) return;
    FlagOf(self) = 1;
    Call(vtl_Script_playSound, self, other, sndFakeWall);
    y(self) += kSink;
    active(self) = 1;
}

// A breaking step: every cell of the scaled box, column by column, looks afresh for the tile
// under its top-left corner and fades it, or deletes it once the alpha is spent.
void WallStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    if (active(self) != 1) return;
    alpha(self) = Call(vtl_Script_approach, self, other, alpha(self).Get(), 0, kFade);
    for (i(self) = 0; i(self).Get() < image_xscale(self).Get(); i(self) += 1) {
        for (j(self) = 0; j(self).Get() < image_yscale(self).Get(); j(self) += 1) {
            const Value tile = tile_layer_find(kTileDepth, x(self) + kCell * i(self).Get(),
                                               y(self) + kCell * j(self).Get());
            if (!tile_exists(tile)) continue;
            if (alpha(self) == 0)
                tile_delete(tile);
            else
                tile_set_alpha(tile, alpha(self).Get());
        }
    }
    if (alpha(self) == 0) instance_destroy(self, other);
}

} // namespace

#define SECRET_WALL(name)                                                                          \
    void vtl_Object_##name##_Create_0(CInstance* self, CInstance* other) {                         \
        WallCreate(__func__, self, other);                                                         \
    }                                                                                              \
    void vtl_Object_##name##_Alarm_0(CInstance* self, CInstance* other) {                          \
        WallCue(__func__, self, other);                                                            \
    }                                                                                              \
    void vtl_Object_##name##_Step_0(CInstance* self, CInstance* other) {                           \
        WallStep(__func__, self, other);                                                           \
    }                                                                                              \
    void vtl_Object_##name##_Collision_4(CInstance* self, CInstance* other) {                      \
        WallHit(__func__, self, other);                                                            \
    }

SECRET_WALL(oFakeWall)
SECRET_WALL(oFakeWall2)
SECRET_WALL(oFakeWall3)
SECRET_WALL(oFakeWall4)
SECRET_WALL(oFakeWall5)
SECRET_WALL(oFakeWall6)
SECRET_WALL(oFakeWall7)
SECRET_WALL(oFakeWall8)
SECRET_WALL(oFakeWall9)
SECRET_WALL(oFakeWall10)
