// The shopkeepers' talks: a hop of the heroine toward the counter, a greeting, and the shop
// itself as the last entry of the same conversation, so the goods show once the greeting has
// been read. The city shopkeeper introduces herself once.
#include "conversation.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), room("room");

constexpr int32_t kIntroducedFlag = 70; // the city shopkeeper's introduction was heard
constexpr double kOpeningWait = 75, kLineWait = 25;

void Greet(Conversation& c) { c.Voice(sndDialogVoiceGirl1).Wait(kOpeningWait); }

void OpenShop(CInstance* self, CInstance* other, Conversation& c) {
    Call(vtl_Script_shopCreate, self, other, x(self).Get(), y(self).Get());
    c.Begin();
}

} // namespace

// shop_npc(): the shopkeeper of the city, the church, the cells, the garden, the exile and
// the painting.
RValue* vtl_Script_shop_npc(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(48));
    if (!c.Asked()) return s.Return();
    c.SideHop();
    Greet(c);
    if (room(self) == rmCity02 && event[kIntroducedFlag] == 0) {
        c.Line("shop_dia01").Wait(kLineWait).Line("shop_dia02").Wait(kLineWait).Line("shop_dia03");
        c.Run(setEvent, kIntroducedFlag, 1);
    } else {
        c.Line("shop_dia03");
    }
    OpenShop(self, other, c);
    return s.Return();
}

// shop_2(): the spider shopkeeper of the exile.
RValue* vtl_Script_shop_2(CInstance* self, CInstance* other, RValue* result, int argc,
                          RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(16));
    if (!c.Asked()) return s.Return();
    c.Run(playerHopLeft);
    Greet(c);
    c.Line("spider_dia02");
    OpenShop(self, other, c);
    return s.Return();
}
