// The florist of the garden, who rewards the triangle bugs the heroine has collected, and
// Cotillard of the church, whose first meeting hands over the church key. Both build the
// whole conversation from the flags as they stand when the heroine asks to talk.
#include "conversation.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), cat("cat"), item_owl_badge("item_owl_badge"),
    item_churchkey("item_churchkey");

constexpr int32_t kBugs = 60, kFloristMet = 119, kAllBugs = 20;
constexpr double kFloristRise = 48, kCotillardRight = 16, kCotillardRise = 32;
constexpr int32_t kLateStory = 179, kCotillardMet = 38, kHeadBobs = 37, kCatRemark = 190;
constexpr double kKeyLeftOfPlayer = 32, kChurchKeyIcon = 27; // frame of sInventoryItems

// A bug reward: handed out once the count reaches `bugs` while its flag is still 0.
struct Reward {
    double bugs;
    int32_t flag;
    enum class Kind { Money, Message } kind;
    double money;      // Money: coins made at the heroine
    const char* key;   // Message: the system message
    double frame;      // Message: the item's icon
    int32_t userEvent; // Message: the florist's user event that gives the item, or -1
};

const Reward kRewards[] = {
    {1, 120, Reward::Kind::Money, 10, nullptr, 0, -1},
    {5, 121, Reward::Kind::Money, 200, nullptr, 0, -1},
    {10, 122, Reward::Kind::Message, 0, "sys_dia28", 4, 0},
    {15, 123, Reward::Kind::Message, 0, "sys_dia29", 25, -1}, // the owl badge
    {20, 124, Reward::Kind::Message, 0, "sys_dia30", 14, 1},
};

void Hand(Conversation& c, const Reward& r, bool first) {
    if (!first) c.Voice(sndDialogVoiceGirl1);
    c.Line(first ? "florist_dia07" : "florist_dia10").Wait(25);
    if (r.kind == Reward::Kind::Money) {
        c.Run(instanceCreatePlayerPositionRepeat, oMoney, r.money).Wait(25);
    } else {
        c.Voice(sndDialogVoiceSystem).Emoji(r.key, sInventoryItems, r.frame);
        if (r.userEvent >= 0) c.Run(fireEvent, oFloristNPC, r.userEvent);
        else c.Run(inventoryGive, item_owl_badge(global).Get());
    }
    c.Run(setEvent, r.flag, 1);
}

} // namespace

// florist_npc(): the introduction until it was heard or while no bug is collected; then
// every reward reached and not yet given, and a closing that depends on the count.
RValue* vtl_Script_florist_npc(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Below(kFloristRise));
    if (!c.Asked()) return s.Return();
    c.Run(playerHop).Voice(sndDialogVoiceGirl1).Wait(75);
    const Value bugs = event[kBugs].Get();
    if (event[kFloristMet] == 0 || bugs == 0) {
        c.Line("florist_dia01").Wait(25).Line("florist_dia02").Wait(50).Line("florist_dia03");
        c.Wait(25).Line("florist_dia04").Wait(25).Line("florist_dia05").Wait(25);
        c.Line("florist_dia06").Wait(25).Run(setEvent, kFloristMet, 1);
    }
    if (bugs > 0 && event[kFloristMet] == 1) {
        for (const Reward& r : kRewards)
            if (bugs >= r.bugs && event[r.flag] == 0) Hand(c, r, &r == &kRewards[0]);
        if (bugs < kAllBugs) {
            c.Voice(sndDialogVoiceGirl1).Line("florist_dia08").Wait(25).Line("florist_dia09").Wait(25);
        }
        if (bugs == kAllBugs) {
            c.Voice(sndDialogVoiceGirl1).Line("florist_dia11").Wait(25).Line("florist_dia12");
            c.Wait(25).Line("florist_dia13").Wait(25);
        }
    }
    c.Begin();
    return s.Return();
}

// cotillard_npc(): the cat-form remark once, the late lines, the repeat lines, and the first
// meeting with the heroine's decoy that ends with the church key.
RValue* vtl_Script_cotillard_npc(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    Conversation c(self, other, Conversation::Offset(kCotillardRight, kCotillardRise));
    if (!c.Asked()) return s.Return();
    c.Run(playerHopLeft).Voice(sndDialogVoiceGirl2);
    const bool heroine = instance_exists(self, other, oPlayer).Real() > 0.5;
    if (heroine && event[kCatRemark] == 0 && cat(oPlayer) == 1)
        c.Wait(75).Line("cotti_dia20").Wait(25).Run(setEvent, kCatRemark, 1);
    if (event[kLateStory] == 1) {
        c.Wait(75).Line("cotti_dia14").Wait(25).Line("cotti_dia15").Wait(25).Line("cotti_dia16");
        c.Wait(25).Line("cotti_dia17").Wait(25).Line("cotti_dia18").Wait(25).Line("cotti_dia19");
    }
    if (event[kCotillardMet] == 1 && event[kLateStory] == 0)
        c.Wait(75).Line("cotti_dia13").Wait(25).Line("cotti_dia09").Wait(25).Line("cotti_dia10");
    if (event[kCotillardMet] == 0) {
        c.Wait(75).Line("cotti_dia01").Wait(20).Swap(sDudoTalk);
        c.Wait(100).Line("cotti_dia02").Wait(100);
        if (event[kHeadBobs] == 1) {
            c.Run(setObjectSprite, oCotillardNPC, sCotHeadBob).Line("cotti_dia03").Wait(50);
            c.Run(setObjectSprite, oCotillardNPC, sCotHeadBobBack).Wait(25);
            c.Line("cotti_dia04").Wait(25);
        }
        c.Line("cotti_dia05").Wait(10).Line("cotti_dia06").Wait(25).Line("cotti_dia07").Wait(25);
        c.Run(setObjectSprite, oCotillardNPC, sCotEyes).Line("cotti_dia08").Wait(25);
        c.Line("cotti_dia09").Wait(25).Line("cotti_dia10").Wait(25);
        c.Run(setObjectSprite, oCotillardNPC, sCotEyesBack).Line("cotti_dia11").Wait(25);
        // The key's message stands beside the heroine (beside Cotillard's lines without one).
        Conversation key(self, other,
                         heroine ? Conversation::Fixed(x(oPlayer).Real() - kKeyLeftOfPlayer,
                                                       y(oPlayer).Real())
                                 : Conversation::Offset(kCotillardRight, kCotillardRise));
        c.Voice(sndDialogVoiceSystem);
        key.Emoji("sys_dia12", sInventoryItems, kChurchKeyIcon);
        c.Run(inventoryGive, item_churchkey(global).Get()).Run(setEvent, kCotillardMet, 1);
        c.Voice(sndDialogVoiceGirl2).Wait(25).Line("cotti_dia12").Wait(25).Back().Wait(25);
    }
    c.Begin();
    return s.Return();
}
