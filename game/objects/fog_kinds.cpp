// What the fog objects share (fog_kinds.h).
#include "fog_kinds.h"

using namespace vtl;

namespace {

const Var byebye("byebye"), amount("amount"), image_alpha("image_alpha"), room_width("room_width"),
    room_height("room_height");

constexpr double kCloudRow = 64; // the clouds are made this far above the room's bottom
constexpr double kJitter = 8;    // ... give or take this much
constexpr double kCloudFade = 0.005;

} // namespace

void FogStart(CInstance* self, CInstance* other, int32_t object, double alpha) {
    if (instance_number(self, other, object) > 1) instance_destroy(self, other);
    image_alpha(self) = alpha;
    byebye(self) = 0;
}

void FogLeave(CInstance* self, CInstance* other, double drop,
              void (*alsoGone)(CInstance* self, CInstance* other)) {
    if (byebye(self) == 1) {
        if (alsoGone != nullptr) alsoGone(self, other);
        image_alpha(self) -= drop;
    }
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

// The height's two draws come before the place across the room.
void GroundClouds(CInstance* self, CInstance* other) {
    const Value count = amount(self);
    for (double i = 0; Value(i) < count; i += 1) {
        const Value up = random(kJitter);
        const Value down = random(kJitter);
        const Value across = random(room_width(self));
        instance_create(self, other, across, room_height(self) - kCloudRow + up - down,
                        stage2_fogparticle);
    }
}

void FadeGroundClouds(CInstance* self, CInstance* other) {
    for (With w(self, other, stage2_fogparticle); w.Next();)
        image_alpha(self) -= kCloudFade;
}
