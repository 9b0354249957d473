// The earlier form of the summoned block, which nothing in the game makes any more: it falls
// by its own velocity, strikes the enemy it stops on in that enemy's context, and bursts at
// the first wall or once its contact is used up.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), y_vel("y_vel"), meeting("meeting"), enemy_meeting("enemy_meeting"),
    hp("hp"), dmg("dmg"), shake("shake"), freeze("freeze"), type("type");

constexpr int32_t kNoOne = -4;

} // namespace

void vtl_Object_oPlayerBakBlock_Old_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    hp(self) = 1;
    dmg(self) = 0.25;
    shake(self) = 10;
    freeze(self) = 10;
    type(self) = 2;
    y_vel(self) = 9;
}

void vtl_Object_oPlayerBakBlock_Old_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_stepPhysicsProjectile, self, other);
    if (enemy_meeting(self) > 0.5) {
        const Value target = instance_place(self, other, x(self), y(self), oEnemy);
        if (hp(self) > 0 && target != kNoOne)
            for (With w(self, other, target); w.Next();) {
                Call(vtl_Script_enemyHit, self, other);
                event_perform(self, other, 4, oPlayerDamage);
            }
    }
    if (meeting(self) > 0.5 || hp(self) <= 0) event_user(self, other, 0);
}

// The burst: a hard landing's sound, debris, and the block is gone.
void vtl_Object_oPlayerBakBlock_Old_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playSound, self, other, sndHardland);
    const int32_t pieces = (5 + irandom(2)).Int();
    for (int32_t k = 0; k < pieces; ++k)
        instance_create(self, other, x(self), y(self), RudodozMeteorFx2);
    instance_destroy(self, other);
}

// The block falls until it bursts, not until its animation ends.
void vtl_Object_oPlayerBakBlock_Old_Other_7(CInstance*, CInstance*) {}
