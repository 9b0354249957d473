// The progress flags: their new-game values, the resets, and the reset that prepares a
// finished game for another playthrough.
#include "vtl.h"

#include <iterator>

using namespace vtl;

namespace {

const Var item_catsphere("item_catsphere"), item_churchkey("item_churchkey"),
    item_gardenkey("item_gardenkey"), item_cinderkey("item_cinderkey"),
    item_crestfragA("item_crestfragA"), item_crestfragB("item_crestfragB"),
    item_crestfragC("item_crestfragC"), item_crestfragD("item_crestfragD"),
    item_newgameplusmedal("item_newgameplusmedal");

constexpr int32_t kFlagCount = 256;
constexpr int32_t kDamageFactor = 110; // factor of the damage the player takes
constexpr int32_t kFairyCode = 153;    // the fairy's input code can be entered
constexpr int32_t kExtraContent = 98;  // level of extra content

// The key items a new playthrough takes away, in this order.
const Var* const kTakenItems[] = {&item_catsphere,  &item_churchkey,  &item_gardenkey,
                                  &item_cinderkey,  &item_crestfragA, &item_crestfragB,
                                  &item_crestfragC, &item_crestfragD};

// The world's flags a new playthrough clears (92 of them); every other flag keeps its value.
constexpr int32_t kReplayedFlags[] = {
    1,   10,  11,  13,  14,  17,  18,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  61,  68,
    70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  81,  82,  84,  85,  86,  87,  90,  91,  92,
    93,  95,  100, 101, 102, 104, 106, 111, 112, 113, 114, 115, 116, 117, 119, 127, 128, 130, 131,
    132, 134, 135, 136, 137, 138, 139, 149, 150, 152, 154, 155, 156, 158, 163, 164, 165, 166, 167,
    168, 170, 171, 173, 175, 176, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188,
};
static_assert(std::size(kReplayedFlags) == 92);

} // namespace

RValue* vtl_Script_loadEvents(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (int32_t flag = 0; flag < kFlagCount; ++flag)
        event[flag] = 0;
    event[kDamageFactor] = 1.2;
    event[kFairyCode] = 1;
    return s.Return();
}

RValue* vtl_Script_resetEvents(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    Call(vtl_Script_loadEvents, self, other);
    return s.Return();
}

RValue* vtl_Script_setEvent(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    event[s.Arg(0)] = s.Arg(1);
    return s.Return();
}

RValue* vtl_Script_newgameplus_eventreset(CInstance* self, CInstance* other, RValue* result,
                                          int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    Call(vtl_Script_inventoryUnequipAll, self, other);
    for (const Var* item : kTakenItems)
        Call(vtl_Script_inventoryTake, self, other, (*item)(global));
    if (!Call(vtl_Script_inventoryHasItem, self, other, item_newgameplusmedal(global)))
        Call(vtl_Script_inventoryGive, self, other, item_newgameplusmedal(global));
    event[kDamageFactor] += 0.5;
    event[kExtraContent] += 1;
    for (int32_t flag : kReplayedFlags)
        event[flag] = 0;
    return s.Return();
}
