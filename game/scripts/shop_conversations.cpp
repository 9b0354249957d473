// The shopkeepers' talks: a hop of the heroine toward the counter, a greeting, and the shop
// itself as the last entry of the same conversation, so the goods show once the greeting has
// been read. The city shopkeeper introduces herself once.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), room("room"), talking("talking");

constexpr int32_t kIntroducedFlag = 70; // the city shopkeeper's introduction was heard
constexpr double kOpeningWait = 75, kLineWait = 25;

Value Sentence(CInstance* self, CInstance* other, const char* key) {
    return Call(vtl_Script_stringGet, self, other, key);
}

// A line of the shopkeeper `rise` pixels below her origin.
void Say(CInstance* self, CInstance* other, double rise, const char* key) {
    Call(vtl_Script_dialogPush, self, other, x(self).Get(), y(self) + rise,
         Sentence(self, other, key), id(self).Get());
}

void Greet(CInstance* self, CInstance* other) {
    Call(vtl_Script_dialogPushVoice, self, other, sndDialogVoiceGirl1);
    Call(vtl_Script_dialogPushWait, self, other, kOpeningWait);
}

void OpenShop(CInstance* self, CInstance* other) {
    Call(vtl_Script_shopCreate, self, other, x(self).Get(), y(self).Get());
    Call(vtl_Script_dialogBegin, self, other);
}

} // namespace

// shop_npc(): the shopkeeper of the city, the church, the cells, the garden, the exile and
// the painting.
RValue* vtl_Script_shop_npc(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!(talking(self) > 0.5)) return s.Return();
    constexpr double kRise = 48;
    if (instance_exists(self, other, oPlayer)) {
        const bool left_of_her = x(oPlayer) < Value(x(self));
        Call(vtl_Script_dialogPushScript, self, other, left_of_her ? playerHopLeft : playerHop);
    }
    Greet(self, other);
    if (room(self) == rmCity02 && event[kIntroducedFlag] == 0) {
        Say(self, other, kRise, "shop_dia01");
        Call(vtl_Script_dialogPushWait, self, other, kLineWait);
        Say(self, other, kRise, "shop_dia02");
        Call(vtl_Script_dialogPushWait, self, other, kLineWait);
        Say(self, other, kRise, "shop_dia03");
        Call(vtl_Script_dialogPushScript, self, other, setEvent, kIntroducedFlag, 1);
    } else {
        Say(self, other, kRise, "shop_dia03");
    }
    OpenShop(self, other);
    return s.Return();
}

// shop_2(): the spider shopkeeper of the exile.
RValue* vtl_Script_shop_2(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!(talking(self) > 0.5)) return s.Return();
    Call(vtl_Script_dialogPushScript, self, other, playerHopLeft);
    Greet(self, other);
    Say(self, other, 16, "spider_dia02");
    OpenShop(self, other);
    return s.Return();
}
