// The imp who wants a mushroom. While the player has none she only remarks on it; with one
// she asks for it, and on a yes trades it for the self-poison item, turns happy, grants her
// achievement and from then on floats hearts with nothing more to say. The trade is kept in
// progress flag 80.
#include "../scripts/achievements.h"
#include "talkers.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), image_speed("image_speed"), sprite_index("sprite_index"), step("step"),
    human("human");
const Var item_shroom("item_shroom"), item_selfpoison("item_selfpoison");

constexpr int32_t kTraded = 80;    // progress flag: 1 once the mushroom was traded
constexpr double kHeartEvery = 45; // steps between two hearts of the happy imp

bool Traded() {
    return event[kTraded] == 1;
}

} // namespace

void vtl_Object_oImpNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    image_speed(self) = 0.2;
    step(self) = 0;
    if (Traded()) {
        human(self) = 0;
        sprite_index(self) = sImpHappy;
    }
}

void vtl_Object_oImpNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (event[kTraded] == 0) Call(vtl_Script_impnpc_1, self, other);
    if (!Traded()) return;
    human(self) = 0;
    step(self) += 1;
    if (mod(step(self), kHeartEvery) == 1) {
        // The height is drawn before the two sideways draws.
        const Value rise = random(8);
        const Value right = random(16);
        const Value left = random(16);
        instance_create(self, other, x(self) + right - left, y(self) - 8 - rise, oImpGirlHeart);
    }
}

// She notices the mushroom.
void vtl_Object_oImpNPC_Other_11(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_playSound, self, other, sndImpHi);
}

// The trade.
void vtl_Object_oImpNPC_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_inventoryTake, self, other, item_shroom(global));
    Call(vtl_Script_inventoryGive, self, other, item_selfpoison(global));
    sprite_index(self) = sImpHappy;
    GrantAchievement(self, other, "ACH_IMP");
}

void vtl_Object_oImpNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerSignWhile(self, other, event[kTraded] == 0);
}
