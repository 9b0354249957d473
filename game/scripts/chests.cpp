// The small treasure chests: children of the enemy parent that the player opens by striking
// them until their hit points run out. Their step moves them, counts the hit timers down and,
// on the step the hit points are used up, opens them: effects, a spray of coins, an open
// decoy in their place, their progress flag, and for one chest a trap.
#include "vtl.h"

#include <cmath>

using namespace vtl;

namespace {

const Var x("x"), y("y"), object_index("object_index"), image_index("image_index"),
    bbox_left("bbox_left"), bbox_right("bbox_right"), bbox_top("bbox_top"),
    bbox_bottom("bbox_bottom"), open("open"), hp("hp"), can_die("can_die"), freeze("freeze"),
    hurt("hurt"), money_min("money_min"), money_max("money_max"), facing("facing"),
    player_collide("player_collide"), can_recv_dmg("can_recv_dmg"),
    can_ignore_dmg("can_ignore_dmg"), sonny("sonny"), rdm("rdm"), x_vel("x_vel"), y_vel("y_vel");

// Each chest's progress flag.
struct ChestFlag {
    int32_t chest;
    int32_t flag;
};
const ChestFlag kChestFlags[] = {
    {SmallChest1, 2},   {SmallChest2, 3},   {SmallChest3, 4},    {SmallChest4, 5},
    {SmallChest5, 6},   {SmallChest6, 7},   {SmallChest7, 8},    {SmallChest8, 9},
    {SmallChest9, 83},  {SmallChest10, 129}, {SmallChest11, 161}, {SmallChest12, 162},
    {SmallChest13, 172}, {SmallChest14, 176},
};

// The trap chest's curse clouds, scattered within this many pixels on each axis.
constexpr double kTrapScatter = 64;
constexpr int32_t kTrapClouds = 64;

// A coin flying up from the chest.
void Coin(CInstance* self, CInstance* other) {
    const Value coin = instance_create(self, other, x(self), y(self) - 4, oMoney);
    x_vel(coin) = random(2) - 1;
    y_vel(coin) = -1 - random(1);
}

// The trap: curse clouds all around, and two enemies at their places in the room.
void SpringTrap(CInstance* self, CInstance* other) {
    rdm(self) = kTrapScatter;
    for (int32_t n = 0; n < kTrapClouds; ++n) {
        // Arguments are taken last to first: the height's two draws come before the width's.
        const Value down = random(rdm(self));
        const Value up = random(rdm(self));
        const Value right = random(rdm(self));
        const Value left = random(rdm(self));
        instance_create(self, other, x(self) + right - left, y(self) + down - up, oEnemyCurse);
    }
    instance_create(self, other, 240, 112, oBatHeadBoss);
    instance_create(self, other, 256, 96, oCatPheasant);
}

void Open(CInstance* self, CInstance* other) {
    Call(vtl_Script_shakeScreen, self, other, 25);
    Call(vtl_Script_playSound, self, other, sndMonsterDeath);
    instance_create(self, other, floor((bbox_left(self) + bbox_right(self)) / 2),
                    floor((bbox_top(self) + bbox_bottom(self)) / 2), enemy_dead_fx);
    const double coins = std::trunc(random_range(money_min(self), money_max(self) + 1).Real());
    for (double n = 0; n < coins; n += 1) Coin(self, other);
    sonny(self) = instance_create(self, other, x(self), y(self), SmallChestDecoy);
    facing(sonny(self)) = facing(self);
    for (const ChestFlag& chest : kChestFlags)
        if (object_index(self) == chest.chest) event[chest.flag] = 1;
    if (object_index(self) == SmallChest8) SpringTrap(self, other);
    open(self) = 1;
    instance_destroy(self, other);
}

} // namespace

// scrChestStep(): the whole step of a chest.
RValue* vtl_Script_scrChestStep(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    image_index(self) = open(self);
    if (open(self) == 1) {
        player_collide(self) = 0;
        can_recv_dmg(self) = 0;
        can_ignore_dmg(self) = 1;
    }
    Call(vtl_Script_stepPhysics, self, other);
    Call(vtl_Script_stepGravity, self, other);
    if (freeze(self) > 0) {
        freeze(self) -= 1;
    } else if (hurt(self) > 0) {
        hurt(self) -= 1;
    }
    if (hp(self) <= 0 && std::trunc(can_die(self).Real()) > 0 && open(self) == 0) Open(self, other);
    return s.Return();
}
