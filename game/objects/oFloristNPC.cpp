// The florist, who rewards the player for the collectible bugs found (progress flag 60).
// Her conversation hands out one reward per threshold reached; two of them run through her
// user events, which raise the capacity of a usable fairy item, top it up, give it when the
// player has none yet, and for the last reward grant her achievement.
#include "../scripts/achievements.h"
#include "talkers.h"

using namespace vtl;

namespace {

const Var image_speed("image_speed"), talking("talking");
const Var item_fairy("item_fairy"), item_fairy2("item_fairy2");

// One capacity reward: the progress flag that holds the item's capacity, the uses it adds,
// the item, and the achievement it grants (none: null). Rows: user event 0, user event 1.
struct FairyReward {
    int32_t capacityFlag;
    double added;
    const Var& item;
    const char* achievement;
};
const FairyReward kRewards[] = {
    {63, 2, item_fairy, nullptr},
    {157, 3, item_fairy2, "ACH_FLORIST"},
};

constexpr double kUsable = 1; // item type: used up, with a number of uses

void GiveReward(CInstance* self, CInstance* other, const FairyReward& reward) {
    const Value item = reward.item(global);
    Call(vtl_Script_setEvent, self, other, reward.capacityFlag,
         event[reward.capacityFlag] + reward.added);
    Call(vtl_Script_itemUpdate, self, other, item, kUsable, event[reward.capacityFlag]);
    Call(vtl_Script_inventoryAddUses, self, other, item, reward.added);
    if (Call(vtl_Script_inventoryHasItem, self, other, item) == 0)
        Call(vtl_Script_inventoryGive, self, other, item);
    if (reward.achievement != nullptr) GrantAchievement(self, other, reward.achievement);
}

} // namespace

void vtl_Object_oFloristNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    talking(self) = 0;
    image_speed(self) = 0.1;
}

void vtl_Object_oFloristNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_florist_npc, self, other);
    FacePlayer(self, other);
}

// The reward for ten bugs: two more fairy uses.
void vtl_Object_oFloristNPC_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    GiveReward(self, other, kRewards[0]);
}

// The reward for twenty bugs: three more uses of the second fairy, and her achievement.
void vtl_Object_oFloristNPC_Other_11(CInstance* self, CInstance* other) {
    Event e(__func__);
    GiveReward(self, other, kRewards[1]);
}

void vtl_Object_oFloristNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}
