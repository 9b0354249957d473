// Rubble stones of the boss fights: oDevaStones where the platforms break, oChoirStones
// dropped from above the room. A stone shows one of its sprite's shapes (`type` 0 to 3, the
// frame taken modulo the three frames, so the first shape comes half the time), sinks at a
// constant speed through everything, turns by `ang` / 2 degrees a step and fades by 0.005 a
// step until its alpha is below 0 (its 201st step). The runner draws it.
#include "vtl.h"

using namespace vtl;

namespace {

const Var type("type"), ang("ang"), vspeed("vspeed"), sprite_index("sprite_index"),
    image_index("image_index"), image_alpha("image_alpha"), image_angle("image_angle");

constexpr double kFade = 0.005; // alpha per step

// Field order: the sprite the stone shows. One row per stone, in the order of the entries
// below.
struct Stone {
    int32_t sprite;
};
enum Kind { kDeva, kChoir };
constexpr Stone kStones[] = {
    {sDevaStones},       // oDevaStones
    {sCinderFlyingSoil}, // oChoirStones
};

void StoneCreate(const char* entry, CInstance* self, Kind kind) {
    Event e(entry);
    type(self) = irandom(3);
    const Value turn = random(1);
    ang(self) = turn - random(1);
    sprite_index(self) = kStones[kind].sprite;
    vspeed(self) = 1 - random(0.75);
}

// The runner's animation moved the frame on before this step: the chosen shape goes back.
void StoneStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    image_index(self) = type(self);
    image_angle(self) += ang(self) * 0.5;
    image_alpha(self) -= kFade;
    if (image_alpha(self) < 0) instance_destroy(self, other);
}

} // namespace

void vtl_Object_oDevaStones_Create_0(CInstance* self, CInstance*) {
    StoneCreate(__func__, self, kDeva);
}
void vtl_Object_oChoirStones_Create_0(CInstance* self, CInstance*) {
    StoneCreate(__func__, self, kChoir);
}

void vtl_Object_oDevaStones_Step_0(CInstance* self, CInstance* other) {
    StoneStep(__func__, self, other);
}
void vtl_Object_oChoirStones_Step_0(CInstance* self, CInstance* other) {
    StoneStep(__func__, self, other);
}
