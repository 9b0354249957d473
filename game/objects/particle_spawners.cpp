// The area particle spawners: one invisible spawner per room rolls its dice every step and
// makes the area's particles, which then live on their own. A second spawner of a kind
// removes itself; at graphics setting 3 a spawner removes itself in its next step (which
// still rolls). The cells' spawner drips water from under every solid block now and then.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), image_xscale("image_xscale"), image_yscale("image_yscale"),
    view_xview("view_xview"), view_yview("view_yview"), graphic_settings("graphic_settings");

constexpr double kLowGraphics = 3;
constexpr double kBlock = 16; // the unscaled size of a solid block

// A roll made every step: ceil(random(n)) = 1 (one in n); `step` mod n = 1 (steps 1, n + 1,
// ...); irandom(n) = 1 (one in n + 1); or the drip, `step` mod n = 1 past step 1, when each
// solid block (children included) drips with one chance in three.
enum class Roll { Chance, Every, Dice, Drip };
// Where the particle is made: at the spawner; at the view's top left, 16 pixels above it;
// along the bottom edge of the dripping block.
enum class At { Spawner, AboveView, UnderBlock };

// Field order: roll, its n, the object made, where. Rows of one spawner in the order it
// rolls them.
struct Row {
    Roll roll;
    double n;
    int32_t made;
    At at;
};
// Field order: the spawner's rows (`count` of them). One per spawner, in the order of the
// entries below.
struct Spawner {
    Row rows[3];
    int32_t count;
};
enum Member { kForest, kWinter, kGarden, kCells, kExile, kCity };
constexpr Spawner kSpawners[] = {
    {{{Roll::Chance, 60, stage1_background_particle, At::Spawner},
      {Roll::Every, 180, forest_leaf_particle, At::Spawner},
      {Roll::Chance, 40, stage1_particle, At::Spawner}},
     3}, // stage1_particle_boss
    {{{Roll::Every, 5, oFxCrystalSparkle, At::Spawner},
      {Roll::Chance, 60, stage1_background_particle, At::Spawner},
      {Roll::Chance, 40, stage1_particle, At::Spawner}},
     3},                                                       // ice_particle_boss
    {{{Roll::Chance, 40, garden_particle, At::AboveView}}, 1}, // garden_stage_particle_boss
    {{{Roll::Drip, 500, oWaterdropFx, At::UnderBlock}}, 1},    // stage4_particle_boss
    {{{Roll::Dice, 15, stage3_particle, At::Spawner}}, 1},     // stage3_particle_boss
    {{{Roll::Dice, 35, stage2_particle, At::Spawner}}, 1},     // stage2_particle_boss
};

constexpr double kDripChance = 3;

bool Rolled(CInstance* self, const Row& row) {
    switch (row.roll) {
    case Roll::Chance:
        return ceil(random(row.n)) == 1;
    case Roll::Every:
        return mod(step(self), row.n) == 1;
    case Roll::Dice:
        return irandom(row.n) == 1;
    case Roll::Drip:
        return mod(step(self), row.n) == 1 && step(self) > 1;
    }
    return false;
}

// Every solid block drips with one chance in three, somewhere along its bottom edge.
void Drip(CInstance* self, CInstance* other, int32_t made) {
    for (With w(self, other, oSolid); w.Next();) {
        if (ceil(random(kDripChance)) != 1) continue;
        const Value along = random(image_xscale(self)) * kBlock;
        instance_create(self, other, x(self) + along, y(self) + image_yscale(self) * kBlock, made);
    }
}

void SpawnerCreate(const char* entry, CInstance* self, CInstance* other, int32_t object) {
    Event e(entry);
    if (instance_number(self, other, object) > 1) instance_destroy(self, other);
    step(self) = 0;
}

void SpawnerStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Spawner& s = kSpawners[member];
    if (graphic_settings(global) == kLowGraphics) instance_destroy(self, other);
    step(self) += 1;
    for (int32_t i = 0; i < s.count; ++i) {
        const Row& row = s.rows[i];
        if (!Rolled(self, row)) continue;
        switch (row.at) {
        case At::Spawner:
            instance_create(self, other, x(self), y(self), row.made);
            break;
        case At::AboveView:
            instance_create(self, other, view_xview(self)[0], view_yview(self)[0] - 16, row.made);
            break;
        case At::UnderBlock:
            Drip(self, other, row.made);
            break;
        }
    }
}

} // namespace

void vtl_Object_stage1_particle_boss_Create_0(CInstance* self, CInstance* other) {
    SpawnerCreate(__func__, self, other, stage1_particle_boss);
}
void vtl_Object_ice_particle_boss_Create_0(CInstance* self, CInstance* other) {
    SpawnerCreate(__func__, self, other, ice_particle_boss);
}
void vtl_Object_garden_stage_particle_boss_Create_0(CInstance* self, CInstance* other) {
    SpawnerCreate(__func__, self, other, garden_stage_particle_boss);
}
void vtl_Object_stage4_particle_boss_Create_0(CInstance* self, CInstance* other) {
    SpawnerCreate(__func__, self, other, stage4_particle_boss);
}
void vtl_Object_stage3_particle_boss_Create_0(CInstance* self, CInstance* other) {
    SpawnerCreate(__func__, self, other, stage3_particle_boss);
}
void vtl_Object_stage2_particle_boss_Create_0(CInstance* self, CInstance* other) {
    SpawnerCreate(__func__, self, other, stage2_particle_boss);
}

void vtl_Object_stage1_particle_boss_Step_0(CInstance* self, CInstance* other) {
    SpawnerStep(__func__, self, other, kForest);
}
void vtl_Object_ice_particle_boss_Step_0(CInstance* self, CInstance* other) {
    SpawnerStep(__func__, self, other, kWinter);
}
void vtl_Object_garden_stage_particle_boss_Step_0(CInstance* self, CInstance* other) {
    SpawnerStep(__func__, self, other, kGarden);
}
void vtl_Object_stage4_particle_boss_Step_0(CInstance* self, CInstance* other) {
    SpawnerStep(__func__, self, other, kCells);
}
void vtl_Object_stage3_particle_boss_Step_0(CInstance* self, CInstance* other) {
    SpawnerStep(__func__, self, other, kExile);
}
void vtl_Object_stage2_particle_boss_Step_0(CInstance* self, CInstance* other) {
    SpawnerStep(__func__, self, other, kCity);
}
