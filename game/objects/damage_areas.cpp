// Damage areas hurt the player and the enemies alike: bomb blasts, fire, trap arrows, spike
// balls and the spikes. An area carries an enemy's combat variables so that the two damage
// scripts can read it as the hurting party. The floor spikes are seen only in the debug
// overlay (the room's graphics show them); cinder spikes rise out of the ground and sink
// back on a 400-step cycle whose phase their creator sets in `step`.
#include "oEnemy.h"

#include "vtl.h"

using namespace vtl;

namespace {

const Var y("y"), ystart("ystart"), image_index("image_index"), dmg("dmg"), type("type"),
    shake("shake"), can_ignore_dmg("can_ignore_dmg"), can_recv_dmg("can_recv_dmg"),
    frame("frame"), step("step");

// A melee blow, as the enemy's hit script reads the attacker's kind.
constexpr double kMelee = 0;

// The cinder spike's moves: 30 steps along the exponential curve to its raised or its placed
// height.
constexpr double kMoveSteps = 30;
constexpr double kRise = 16;
void MoveSpike(CInstance* self, CInstance* other, const Value& to) {
    Call(vtl_Script_createTween, self, other, y(self), to, kMoveSteps, "exponential", tweenY, -1, 1);
}

// A spike never hurts its fellow damage areas, and nothing hurts a spike.
void SpikeValues(CInstance* self, double damage) {
    can_ignore_dmg(self) = 1;
    can_recv_dmg(self) = 0;
    dmg(self) = damage;
}

} // namespace

void vtl_Object_oDamageAll_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    Call(vtl_Script_initEnemy, self, other);
    EnemyStartValues(self);
    type(self) = kMelee;
    shake(self) = 10;
}

// Its touch always hurts the player (the player's own conditions aside).
void vtl_Object_oDamageAll_Collision_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playerHit, self, other);
}

void vtl_Object_oSpikes_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    y(self) += 8;
    SpikeValues(self, 1000);
}

// Overlapping damage areas do nothing to each other.
void vtl_Object_oSpikes_Collision_274(CInstance*, CInstance*) { Event e(__func__); }

void vtl_Object_oSpikes_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_debugDraw, self, other);
}

void vtl_Object_oCinderSpike_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    frame(self) = ceil(random(3));
    y(self) += 8;
    SpikeValues(self, 20);
    MoveSpike(self, other, ystart(self) - kRise);
}

// Down until `step` 100, up until 200, then down again from -200. A spike whose creator set
// no `step` rose once at its creation and stays up.
void vtl_Object_oCinderSpike_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    image_index(self) = frame(self);
    const uint32_t phase = step(self).Get().Kind();
    if (phase == VALUE_UNSET || phase == VALUE_UNDEFINED) return;
    step(self) += 1;
    if (step(self) == 100) MoveSpike(self, other, ystart(self) - kRise);
    if (step(self) == 200) {
        MoveSpike(self, other, ystart(self));
        step(self) = -200;
    }
}

void vtl_Object_oCinderSpike_Collision_274(CInstance*, CInstance*) { Event e(__func__); }

void vtl_Object_oCinderSpike_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_self(self, other);
    Call(vtl_Script_debugDraw, self, other);
}
