// The ambushes: a controller placed once in a room springs a fight the first time the player
// walks into its zone, creating enemies at once or on a schedule counted from the firing
// step, and prepares them (alerted, delayed, maskless for a while). It never watches them
// afterwards and fires once per visit. One of them is a crate (`city_ambush1`) that shakes
// when the player comes near and bursts, releasing a dog and a few splinters; broken
// earlier by the player it releases them at once.
#include "shaken_body.h"
#include "vtl.h"

#include <cstdint>
#include <span>

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), mask_index("mask_index"), image_index("image_index"),
    image_angle("image_angle"), sprite_index("sprite_index"), alarm("alarm"),
    sys_debug("sys_debug");
const Var triggered("triggered"), step("step"), a("a"), b("b"), y_vel("y_vel"), alert("alert"),
    facing("facing"), fov_distance("fov_distance"), flag("flag"), type("type"),
    my_shader("my_shader"), current_pal("current_pal"), hp("hp"), dmg("dmg"),
    can_recv_dmg("can_recv_dmg"), can_ignore_dmg("can_ignore_dmg"), money_min("money_min"),
    money_max("money_max"), knockback_x("knockback_x"), knockback_y("knockback_y"),
    poison("poison"), poison_immune("poison_immune"), poison_resist("poison_resist"),
    poison_maxresist("poison_maxresist"), shake_max("shake_max"), freeze("freeze");

constexpr double kNoone = -4;

// A rectangle around the controller: left, top, right and bottom offsets from its (x, y).
struct Box {
    double left, top, right, bottom;
};
constexpr Box kWide{0, -64, 80, 16}, kNarrow{0, -16, 32, 16}, kNarrowTall{0, -64, 32, 16};

bool PlayerIn(CInstance* self, CInstance* other, const Box& zone) {
    return collision_rectangle(self, other, x(self) + zone.left, y(self) + zone.top,
                               x(self) + zone.right, y(self) + zone.bottom, oPlayer, true,
                               true) != kNoone;
}

void Outline(CInstance* self, CInstance* other, const Box& box) {
    draw_rectangle(self, other, x(self) + box.left, y(self) + box.top, x(self) + box.right,
                   y(self) + box.bottom, true);
}

// --- What the ambushes create ---

// The values set on a new enemy right after its creation, in this order.
const VarValue kDelayedImp[] = {{&step, -100}, {&depth, 2}, {&y_vel, -3}};
const VarValue kMasklessImp[] = {{&step, -100}, {&mask_index, sNothing}};
const VarValue kLeftMonkey[] = {{&facing, 1}, {&alert, 1}, {&fov_distance, 1000}};
const VarValue kRightMonkey[] = {{&alert, 1}, {&fov_distance, 1000}};
const VarValue kLateImp[] = {{&step, -150}};
const VarValue kShownAssassin[] = {{&flag, 1}, {&step, 80}};
const VarValue kAssassin[] = {{&flag, 1}};

// In the firing step; any other `when` is the value of `step` that creates it.
constexpr double kAtOnce = 0;
// A second pair of assassins waits for a frame count that a visit of the room never reaches.
constexpr double kNeverInPlay = 6200000;

// One enemy of an ambush. Fields: when; the object; x and y, room coordinates unless the
// flag beside marks an offset from the controller; the width of the random spread added to x
// (0: none); the variable that keeps the new id; the values set on it.
struct Spawn {
    double when;
    int32_t object;
    double x;
    bool x_follows;
    double y;
    bool y_follows;
    double spread;
    const Var* keep;
    std::span<const VarValue> values;
};

constexpr bool kRoom = false, kFollows = true;

const Spawn kCellsSpawns[] = {
    {kAtOnce, oCatPheasant, 240, kRoom, 112, kRoom, 0, &a, {}},
};
const Spawn kCells2Spawns[] = {
    {kAtOnce, oCatPheasant, 592, kRoom, 48, kRoom, 0, &a, {}},
};
// Three waves of two, dropped from above the room.
const Spawn kPinaSpawns[] = {
    {61, oMiniRuzoz, 416, kRoom, -16, kRoom, 64, &a, {}},
    {61, oMiniRuzoz, 688, kRoom, -16, kRoom, 64, &b, {}},
    {71, oMiniRuzoz, 416, kRoom, -16, kRoom, 64, &a, {}},
    {71, oMiniRuzoz, 688, kRoom, -16, kRoom, 64, &b, {}},
    {81, oMiniRuzoz, 416, kRoom, -16, kRoom, 64, &a, {}},
    {81, oMiniRuzoz, 688, kRoom, -16, kRoom, 64, &b, {}},
};
// Two imps leaping up out of the ground on either side.
const Spawn kFrozenSpawns[] = {
    {kAtOnce, oImp, -24, kFollows, 16, kFollows, 0, &a, kDelayedImp},
    {kAtOnce, oImp, 64, kFollows, 16, kFollows, 0, &b, kDelayedImp},
};
// Two imps that collide with nothing until ImpMasks gives them their masks.
const Spawn kForest1Spawns[] = {
    {kAtOnce, oImp, 192, kRoom, 112, kRoom, 0, &a, kMasklessImp},
    {kAtOnce, oImp, 368, kRoom, 96, kRoom, 0, &b, kMasklessImp},
};
// Two monkeys that see across the room and a late imp, the step after firing.
const Spawn kForest2Spawns[] = {
    {2, oMonkey, -212, kFollows, 224, kRoom, 0, &a, kLeftMonkey},
    {2, oMonkey, 196, kFollows, 224, kRoom, 0, &b, kRightMonkey},
    {2, oImp, 196, kFollows, 208, kRoom, 0, &a, kLateImp},
};
// Assassins that show themselves: the first at once, the second 81 steps later.
const Spawn kChurchSpawns[] = {
    {2, oShadowAssassinTrigger, 128, kFollows, 0, kFollows, 0, &a, kShownAssassin},
    {2, oShadowAssassinTrigger, -16, kFollows, 0, kFollows, 0, &b, kAssassin},
    {kNeverInPlay, oShadowAssassinTrigger, 176, kFollows, 0, kFollows, 0, &a, kAssassin},
    {kNeverInPlay, oShadowAssassinTrigger, -64, kFollows, 0, kFollows, 0, &b, kAssassin},
};

void Make(CInstance* self, CInstance* other, const Spawn& spawn) {
    Value at_x = spawn.x_follows ? x(self) + spawn.x : Value(spawn.x);
    if (spawn.spread > 0) at_x = at_x + random(spawn.spread);
    const Value at_y = spawn.y_follows ? y(self) + spawn.y : Value(spawn.y);
    const Value made = instance_create(self, other, at_x, at_y, spawn.object);
    (*spawn.keep)(self) = made;
    for (const VarValue& row : spawn.values)
        (*row.var)(made) = row.value;
}

// Every statue lower in the room than the controller wakes with a charge effect; those at
// its height or above sleep on.
void WakeStatues(CInstance* self, CInstance* other) {
    const Value height = y(self);
    for (With w(self, other, oStatueEnemy); w.Next();) {
        if (!(y(self) > height)) continue;
        instance_create(self, other, x(self) - 8, y(self) - 32, chargefx1);
        instance_create(self, other, x(self) - 8, y(self) - 32, chargefxring);
        alert(self) = 1;
    }
}

// 14 frames after their creation the maskless imps that still live get their own mask.
void ImpMasks(CInstance* self, CInstance* other) {
    if (step(self) != 15) return;
    for (const Var* imp : {&a, &b})
        if (instance_exists(self, other, (*imp)(self))) mask_index((*imp)(self)) = sImpMask;
}

using Hook = void (*)(CInstance* self, CInstance* other);

// The family. Fields: the trigger zone (unused when `own_mask`: the controller's own mask
// meets the player at its position); the rectangle that debug mode outlines (none: null);
// whether `step` counts from the firing step; whether the whole step waits for a player
// (such a controller is also removed at creation with the player on its right); the
// enemies; what else it does in the firing step; what else it does in every counted step.
struct Ambush {
    Box zone;
    bool own_mask;
    const Box* outline;
    bool counts;
    bool from_the_left;
    std::span<const Spawn> spawns;
    Hook fire;
    Hook schedule;
};

// clang-format off
const Ambush kCells{kWide, false, &kWide, false, false, kCellsSpawns, nullptr, nullptr};
const Ambush kCells2{kNarrow, false, &kNarrow, false, false, kCells2Spawns, nullptr, nullptr};
const Ambush kPina{kNarrow, false, &kNarrow, true, false, kPinaSpawns, nullptr, nullptr};
// Its outline is wider than its zone.
const Ambush kFrozen{kNarrowTall, false, &kWide, false, false, kFrozenSpawns, nullptr, nullptr};
const Ambush kGarden{{}, true, nullptr, false, false, {}, WakeStatues, nullptr};
const Ambush kForest1{kWide, false, &kWide, true, false, kForest1Spawns, nullptr, ImpMasks};
const Ambush kForest2{kWide, false, &kWide, true, true, kForest2Spawns, nullptr, nullptr};
const Ambush kChurch{kWide, false, &kWide, true, true, kChurchSpawns, nullptr, nullptr};
// clang-format on

// Without a player to compare with, the controller stays.
bool PlayerOnTheRight(CInstance* self, CInstance* other) {
    return instance_exists(self, other, oPlayer) && x(oPlayer) > x(self);
}

void AmbushCreate(const char* entry, CInstance* self, CInstance* other, const Ambush& ambush) {
    Event e(entry);
    if (ambush.from_the_left && PlayerOnTheRight(self, other)) instance_destroy(self, other);
    triggered(self) = 0;
    if (ambush.counts) step(self) = 0;
}

void AmbushStep(const char* entry, CInstance* self, CInstance* other, const Ambush& ambush) {
    Event e(entry);
    if (ambush.from_the_left && !instance_exists(self, other, oPlayer)) return;
    const bool in = ambush.own_mask
                        ? static_cast<bool>(place_meeting(self, other, x(self), y(self), oPlayer))
                        : PlayerIn(self, other, ambush.zone);
    if (in && triggered(self) == 0) {
        for (const Spawn& spawn : ambush.spawns)
            if (spawn.when == kAtOnce) Make(self, other, spawn);
        if (ambush.fire) ambush.fire(self, other);
        triggered(self) = 1;
    }
    if (!ambush.counts) return;
    if (triggered(self) == 1) step(self) += 1;
    for (const Spawn& spawn : ambush.spawns)
        if (spawn.when != kAtOnce && step(self) == spawn.when) Make(self, other, spawn);
    if (ambush.schedule) ambush.schedule(self, other);
}

void AmbushDraw(const char* entry, CInstance* self, CInstance* other, const Ambush& ambush) {
    Event e(entry);
    if (ambush.outline != nullptr && sys_debug(global) == 1) Outline(self, other, *ambush.outline);
}

// --- The crate ---

const VarValue kCrateStart[] = {
    {&type, 0},
    {&my_shader, 3},
    {&current_pal, 0},
    {&hp, 2},
    {&dmg, 0},
    {&can_recv_dmg, 1},
    {&can_ignore_dmg, 0},
    {&money_min, 0},
    {&money_max, 0},
    {&knockback_x, 0},
    {&knockback_y, 1.125},
    {&poison, 0},
    {&poison_immune, 0},
    {&poison_resist, 0},
    {&poison_maxresist, 10000000},
    {&step, 0},
    {&triggered, 0},
    {&flag, 0},
    {&shake_max, 2},
};

constexpr double kShakeFreeze = 30, kShakeSoundEvery = 5, kBurst = 60, kDogY = 224;

// 0 to 3 splinters and the dog, which leaps out the frame after; once only (`flag`), as
// the crate can be broken in the very step its shaking ends: its destroy event releases
// then, and the rest of that step must not release again.
void Release(CInstance* self, CInstance* other) {
    if (flag(self) == 1) return;
    flag(self) = 1;
    const Value splinters = floor(random(4));
    for (int i = 0; i < splinters.Int(); ++i)
        instance_create(self, other, x(self), y(self), oZovizProp4);
    a(self) = instance_create(self, other, x(self), kDogY, oEnemyDog);
    facing(a(self)) = 1;
    alarm(a(self))[0] = 1;
}

} // namespace

// clang-format off
void vtl_Object_CellsAmbush_Create_0(CInstance* self, CInstance* other) { AmbushCreate(__func__, self, other, kCells); }
void vtl_Object_CellsAmbush_Step_0(CInstance* self, CInstance* other) { AmbushStep(__func__, self, other, kCells); }
void vtl_Object_CellsAmbush_Draw_0(CInstance* self, CInstance* other) { AmbushDraw(__func__, self, other, kCells); }
void vtl_Object_CellsAmbush2_Create_0(CInstance* self, CInstance* other) { AmbushCreate(__func__, self, other, kCells2); }
void vtl_Object_CellsAmbush2_Step_0(CInstance* self, CInstance* other) { AmbushStep(__func__, self, other, kCells2); }
void vtl_Object_CellsAmbush2_Draw_0(CInstance* self, CInstance* other) { AmbushDraw(__func__, self, other, kCells2); }
void vtl_Object_PinaAmbush_Create_0(CInstance* self, CInstance* other) { AmbushCreate(__func__, self, other, kPina); }
void vtl_Object_PinaAmbush_Step_0(CInstance* self, CInstance* other) { AmbushStep(__func__, self, other, kPina); }
void vtl_Object_PinaAmbush_Draw_0(CInstance* self, CInstance* other) { AmbushDraw(__func__, self, other, kPina); }
void vtl_Object_FrozenForestAmbush_Create_0(CInstance* self, CInstance* other) { AmbushCreate(__func__, self, other, kFrozen); }
void vtl_Object_FrozenForestAmbush_Step_0(CInstance* self, CInstance* other) { AmbushStep(__func__, self, other, kFrozen); }
void vtl_Object_FrozenForestAmbush_Draw_0(CInstance* self, CInstance* other) { AmbushDraw(__func__, self, other, kFrozen); }
void vtl_Object_GardenAmbush_Create_0(CInstance* self, CInstance* other) { AmbushCreate(__func__, self, other, kGarden); }
void vtl_Object_GardenAmbush_Step_0(CInstance* self, CInstance* other) { AmbushStep(__func__, self, other, kGarden); }
void vtl_Object_ForestAmbush1_Create_0(CInstance* self, CInstance* other) { AmbushCreate(__func__, self, other, kForest1); }
void vtl_Object_ForestAmbush1_Step_0(CInstance* self, CInstance* other) { AmbushStep(__func__, self, other, kForest1); }
void vtl_Object_ForestAmbush1_Draw_0(CInstance* self, CInstance* other) { AmbushDraw(__func__, self, other, kForest1); }
void vtl_Object_ForestAmbush2_Create_0(CInstance* self, CInstance* other) { AmbushCreate(__func__, self, other, kForest2); }
void vtl_Object_ForestAmbush2_Step_0(CInstance* self, CInstance* other) { AmbushStep(__func__, self, other, kForest2); }
void vtl_Object_ForestAmbush2_Draw_0(CInstance* self, CInstance* other) { AmbushDraw(__func__, self, other, kForest2); }
void vtl_Object_ChurchAmbush01_Step_0(CInstance* self, CInstance* other) { AmbushStep(__func__, self, other, kChurch); }
void vtl_Object_ChurchAmbush01_Draw_0(CInstance* self, CInstance* other) { AmbushDraw(__func__, self, other, kChurch); }
// clang-format on

// Unlike its kin this one removes the `other` of its create event, which for a controller
// placed in the room is the controller itself.
void vtl_Object_ChurchAmbush01_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (PlayerOnTheRight(self, other)) instance_destroy(other, self);
    triggered(self) = 0;
    step(self) = 0;
}

void vtl_Object_city_ambush1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    SetValues(self, kCrateStart);
}

// It falls like any actor; the player near it sets it shaking for 60 frames, a knock every 5,
// and then it bursts.
void vtl_Object_city_ambush1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    image_index(self) = type(self);
    if (instance_exists(self, other, oLightingController))
        current_pal(self) = type(oLightingController);
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
    if (instance_exists(self, other, oPlayer) && PlayerIn(self, other, kWide)) triggered(self) = 1;
    if (triggered(self) == 1) {
        step(self) += 1;
        freeze(self) = kShakeFreeze;
    }
    if (mod(step(self), kShakeSoundEvery) == 1)
        Call(vtl_Script_playSound, self, other, sndBoxshake);
    if (step(self) == kBurst) {
        Release(self, other);
        instance_destroy(self, other);
    }
}

// Broken before it burst: the contents come out now.
void vtl_Object_city_ambush1_Destroy_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Release(self, other);
}

void vtl_Object_city_ambush1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), cragprops_palettes,
         current_pal(self), 1);
    DrawShaken(self, other, sprite_index(self), 1, image_angle(self), 1);
    Call(vtl_Script_pal_swap_reset, self, other);
    if (sys_debug(global) == 1) Outline(self, other, kWide);
}
