// The pickup messages of the sparkles: talking to a sparkle queues one short conversation
// that takes the sparkle away (or lets the caller react), shows one system message with the
// item's icon, hands out the item or more uses of it and marks the pickup in its flag. Every
// sparkle script is one row of the table below; the bell tree runs the first one.
#include "conversation.h"

using namespace vtl;

namespace {

enum class Pickup {
    CallerEvent, // the caller's user event 0 hands out the reward
    Give,        // the item is given
    Refill,      // the capacity flag rises, the sparkle goes and the item gets more uses
};

struct Member {
    Pickup kind;
    const char* key;      // the message
    double rise;          // added to the caller's y for the message box
    double frame;         // frame of sInventoryItems: the item's icon
    const Var* item;      // the item given or refilled (none for the caller's event)
    double uses;          // uses a refill adds
    int32_t capacityFlag; // a refill's maximum uses, raised by `uses`
    int32_t flag;         // set to 1 when the message has been reached
    int32_t sparkle;      // the sparkle object taken away
};

const Var item_star_charm("item_star_charm"), item_poisonarrow("item_poisonarrow"),
    item_bloodybuff("item_bloodybuff"), item_fairy("item_fairy"),
    item_moneymagnet("item_moneymagnet"), item_deva("item_deva"), item_shroom("item_shroom"),
    item_softvelvet("item_softvelvet"), item_gardenkey("item_gardenkey"),
    item_catsphere("item_catsphere"), item_branch("item_branch"), item_ruzoz("item_ruzoz"),
    item_cinderkey("item_cinderkey"), item_arsonist("item_arsonist"), item_sachet("item_sachet"),
    item_leafstorm("item_leafstorm"), item_bloodarrow("item_bloodarrow"),
    item_fairy2("item_fairy2"), item_choir("item_choir");

constexpr double kBoxRight = 16;
constexpr int32_t kFairyUses = 63, kBloodyBuffUses = 64, kFullFairyUses = 157;

using P = Pickup;
const Member kMembers[] = {
    {P::CallerEvent, "sys_dia04", 48, 4, nullptr, 0, -1, 15, ct_sparkle1},
    {P::Give, "sys_dia05", -32, 5, &item_star_charm, 0, -1, 16, ct_sparkle2},
    {P::Give, "sys_dia06", 0, 6, &item_poisonarrow, 0, -1, 20, ct_sparkle3},
    {P::Refill, "sys_dia08", 0, 17, &item_bloodybuff, 2, kBloodyBuffUses, 39, ct_sparkle4},
    {P::Refill, "sys_dia04", -32, 4, &item_fairy, 2, kFairyUses, 65, ct_sparkle5},
    {P::Refill, "sys_dia08", 0, 17, &item_bloodybuff, 2, kBloodyBuffUses, 66, ct_sparkle6},
    {P::Give, "sys_dia09", 0, 9, &item_moneymagnet, 0, -1, 67, ct_sparkle7},
    {P::Give, "sys_dia07", 0, 23, &item_deva, 0, -1, 69, ct_sparkle8},
    {P::Give, "sys_dia21", 0, 32, &item_shroom, 0, -1, 72, ct_sparkle9},
    {P::Give, "sys_dia18", 0, 36, &item_softvelvet, 0, -1, 87, ct_sparkle10},
    {P::Give, "sys_dia19", 0, 37, &item_gardenkey, 0, -1, 112, ct_sparkle11},
    {P::Give, "sys_dia24", 0, 24, &item_catsphere, 0, -1, 114, ct_sparkle12},
    {P::Give, "sys_dia25", 0, 26, &item_branch, 0, -1, 88, ct_sparkle13},
    {P::Give, "sys_dia26", 0, 38, &item_ruzoz, 0, -1, 125, ct_sparkle14},
    {P::Refill, "sys_dia04", -32, 4, &item_fairy, 2, kFairyUses, 126, ct_sparkle15},
    {P::Give, "sys_dia40", 0, 49, &item_cinderkey, 0, -1, 155, ct_sparkle16},
    {P::Give, "sys_dia41", 0, 44, &item_arsonist, 0, -1, 159, ct_sparkle17},
    {P::Give, "sys_dia44", 0, 18, &item_sachet, 0, -1, 160, ct_sparkle18},
    {P::Give, "sys_dia48", 0, 48, &item_leafstorm, 0, -1, 169, ct_sparkle19},
    {P::Give, "sys_dia49", 0, 40, &item_bloodarrow, 0, -1, 103, ct_sparkle20},
    {P::Refill, "sys_dia50", 0, 14, &item_fairy2, 1, kFullFairyUses, 105, ct_sparkle21},
    {P::Give, "sys_dia51", 0, 41, &item_choir, 0, -1, 107, ct_sparkle22},
    {P::Refill, "sys_dia04", -32, 4, &item_fairy, 1, kFairyUses, 109, ct_sparkle23},
};

// The message itself: the system voice, then the item's icon beside the text.
void Message(Conversation& c, const Member& m) {
    c.Voice(sndDialogVoiceSystem).Emoji(m.key, sInventoryItems, m.frame);
}

void Queue(Conversation& c, const Member& m) {
    switch (m.kind) {
    case Pickup::CallerEvent:
        c.Run(fireEvent, c.Id(), 0);
        Message(c, m);
        break;
    case Pickup::Give:
        c.Run(DestroyInstance, m.sparkle);
        Message(c, m);
        c.Run(inventoryGive, (*m.item)(global).Get());
        break;
    case Pickup::Refill: {
        // The raised capacity is fixed now; the sparkle's destroy event reads it.
        const Value capacity = event[m.capacityFlag].Get() + Value(m.uses);
        c.Run(setEvent, m.capacityFlag, capacity).Run(DestroyInstance, m.sparkle);
        c.Run(inventoryAddUses, (*m.item)(global).Get(), m.uses);
        Message(c, m);
        break;
    }
    }
    c.Run(setEvent, m.flag, 1);
}

RValue* Pick(int member, const char* name, CInstance* self, CInstance* other, RValue* result,
             int argc, RValue** argv) {
    Script s(name, result, argc, argv);
    const Member& m = kMembers[member - 1];
    Conversation c(self, other, Conversation::Offset(kBoxRight, m.rise));
    if (!c.Asked()) return s.Return();
    Queue(c, m);
    c.Begin();
    return s.Return();
}

} // namespace

RValue* vtl_Script_ctsparkle1(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(1, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle2(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(2, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle3(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(3, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle4(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(4, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle5(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(5, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle6(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(6, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle7(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(7, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle8(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(8, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle9(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(9, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle10(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(10, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle11(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(11, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle12(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(12, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle13(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(13, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle14(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(14, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle15(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(15, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle16(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(16, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle17(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(17, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle18(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(18, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle19(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(19, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle20(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(20, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle21(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(21, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle22(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(22, __func__, self, other, r, n, a); }
RValue* vtl_Script_ctsparkle23(CInstance* self, CInstance* other, RValue* r, int n, RValue** a) { return Pick(23, __func__, self, other, r, n, a); }
