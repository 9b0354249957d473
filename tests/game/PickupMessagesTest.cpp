// The sparkles' pickup messages: what each of the 23 queues, the refill's capacity taken when
// the player talked, the removal of every sparkle of the member's own kind, and the bell
// tree's reward through the caller's own user event.
#include "TalkGame.h"

using namespace vtl;

namespace {

const Var collected("collected");

enum class PickupKind { CallerEvent, Give, Refill };

struct PickupRow {
    int number;
    ScriptFunction script;
    int32_t sparkle;
    PickupKind kind;
    const char* key;
    double rise;
    double frame;
    double item; // the item's id
    double uses;
    int32_t capacityFlag;
    int32_t flag;
};

// The members as the pickups are listed for the world's sparkles.
const PickupRow kPickupRows[] = {
    {1, vtl_Script_ctsparkle1, ct_sparkle1, PickupKind::CallerEvent, "sys_dia04", 48, 4, 4, 0, -1, 15},
    {2, vtl_Script_ctsparkle2, ct_sparkle2, PickupKind::Give, "sys_dia05", -32, 5, 5, 0, -1, 16},
    {3, vtl_Script_ctsparkle3, ct_sparkle3, PickupKind::Give, "sys_dia06", 0, 6, 6, 0, -1, 20},
    {4, vtl_Script_ctsparkle4, ct_sparkle4, PickupKind::Refill, "sys_dia08", 0, 17, 17, 2, 64, 39},
    {5, vtl_Script_ctsparkle5, ct_sparkle5, PickupKind::Refill, "sys_dia04", -32, 4, 4, 2, 63, 65},
    {6, vtl_Script_ctsparkle6, ct_sparkle6, PickupKind::Refill, "sys_dia08", 0, 17, 17, 2, 64, 66},
    {7, vtl_Script_ctsparkle7, ct_sparkle7, PickupKind::Give, "sys_dia09", 0, 9, 9, 0, -1, 67},
    {8, vtl_Script_ctsparkle8, ct_sparkle8, PickupKind::Give, "sys_dia07", 0, 23, 23, 0, -1, 69},
    {9, vtl_Script_ctsparkle9, ct_sparkle9, PickupKind::Give, "sys_dia21", 0, 32, 32, 0, -1, 72},
    {10, vtl_Script_ctsparkle10, ct_sparkle10, PickupKind::Give, "sys_dia18", 0, 36, 36, 0, -1, 87},
    {11, vtl_Script_ctsparkle11, ct_sparkle11, PickupKind::Give, "sys_dia19", 0, 37, 37, 0, -1, 112},
    {12, vtl_Script_ctsparkle12, ct_sparkle12, PickupKind::Give, "sys_dia24", 0, 24, 24, 0, -1, 114},
    {13, vtl_Script_ctsparkle13, ct_sparkle13, PickupKind::Give, "sys_dia25", 0, 26, 26, 0, -1, 88},
    {14, vtl_Script_ctsparkle14, ct_sparkle14, PickupKind::Give, "sys_dia26", 0, 38, 38, 0, -1, 125},
    {15, vtl_Script_ctsparkle15, ct_sparkle15, PickupKind::Refill, "sys_dia04", -32, 4, 4, 2, 63, 126},
    {16, vtl_Script_ctsparkle16, ct_sparkle16, PickupKind::Give, "sys_dia40", 0, 49, 49, 0, -1, 155},
    {17, vtl_Script_ctsparkle17, ct_sparkle17, PickupKind::Give, "sys_dia41", 0, 44, 44, 0, -1, 159},
    {18, vtl_Script_ctsparkle18, ct_sparkle18, PickupKind::Give, "sys_dia44", 0, 18, 18, 0, -1, 160},
    {19, vtl_Script_ctsparkle19, ct_sparkle19, PickupKind::Give, "sys_dia48", 0, 48, 48, 0, -1, 169},
    {20, vtl_Script_ctsparkle20, ct_sparkle20, PickupKind::Give, "sys_dia49", 0, 40, 40, 0, -1, 103},
    {21, vtl_Script_ctsparkle21, ct_sparkle21, PickupKind::Refill, "sys_dia50", 0, 14, 14, 1, 157, 105},
    {22, vtl_Script_ctsparkle22, ct_sparkle22, PickupKind::Give, "sys_dia51", 0, 41, 41, 0, -1, 107},
    {23, vtl_Script_ctsparkle23, ct_sparkle23, PickupKind::Refill, "sys_dia04", -32, 4, 4, 1, 63, 109},
};

class Pickups : public TalkGame {
  protected:
    void SetUp() override {
        TalkGame::SetUp();
        KeysAsTexts({"sys_dia04", "sys_dia05", "sys_dia06", "sys_dia07", "sys_dia08", "sys_dia09",
                     "sys_dia18", "sys_dia19", "sys_dia21", "sys_dia24", "sys_dia25", "sys_dia26",
                     "sys_dia40", "sys_dia41", "sys_dia44", "sys_dia48", "sys_dia49", "sys_dia50",
                     "sys_dia51"});
        // The sparkles stand still; only the pickup scripts act on them.
        for (const PickupRow& m : kPickupRows) MakeBare(game, m.sparkle);
    }

    // What `m` queues when its sparkle at (kX, kY) is talked to, capacity flags as they are.
    std::vector<std::string> Expected(const PickupRow& m) const {
        const std::string message = Emoji(m.key, m.frame, kX + 16, kY + m.rise);
        const std::string flag = Run(setEvent, {static_cast<double>(m.flag), 1});
        switch (m.kind) {
        case PickupKind::CallerEvent:
            return {Run(fireEvent, {Speaker(), 0}), Voice(sndDialogVoiceSystem), message, flag};
        case PickupKind::Give:
            return {Run(DestroyInstance, {static_cast<double>(m.sparkle)}), Voice(sndDialogVoiceSystem),
                    message, Run(inventoryGive, {m.item}), flag};
        case PickupKind::Refill:
            return {Run(setEvent, {static_cast<double>(m.capacityFlag),
                                   event[m.capacityFlag].Real() + m.uses}),
                    Run(DestroyInstance, {static_cast<double>(m.sparkle)}),
                    Run(inventoryAddUses, {m.item, m.uses}), Voice(sndDialogVoiceSystem), message,
                    flag};
        }
        return {};
    }
};

// Every member, talked to once: its entries in order; not asked (talking 0 or exactly 0.5),
// it queues nothing however often it runs. The capacity flags hold values of their own so
// that a refill's raised capacity shows.
TEST_F(Pickups, EachMemberQueuesItsMessageOnlyWhenAsked) {
    StartWith(100);
    event[63] = 3;
    event[64] = 1;
    event[157] = 6;
    for (const PickupRow& m : kPickupRows) {
        SCOPED_TRACE("member " + std::to_string(m.number));
        for (double idle : {0.0, 0.5}) {
            EXPECT_TRUE(Talk(m.script, idle, m.sparkle).empty());
            Call(m.script, speaker, speaker);
            EXPECT_TRUE(queued::Entries(game, manager).empty());
            EXPECT_EQ(talking(speaker).Real(), idle);
            EXPECT_EQ(dialog(global).Real(), 0);
            Forget();
        }
        const std::vector<std::string> got = Talk(m.script, 1, m.sparkle);
        EXPECT_EQ(got, Expected(m));
        EXPECT_EQ(talking(speaker).Real(), 0);
        EXPECT_EQ(dialog(global).Real(), 1);
        Call(m.script, speaker, speaker);
        EXPECT_EQ(queued::Entries(game, manager).size(), got.size()) << "one request, one message";
        EXPECT_EQ(event[m.flag].Real(), 0) << "taken only when the message is reached";
        Forget();
    }
}

// A refill raises the capacity to the flag's value when the player talked plus its uses,
// even when the flag changes before the entry plays; the removal takes every sparkle of the
// member's own kind, and no other; the pickup's flag is set at the end.
TEST_F(Pickups, ARefillWritesTheCapacityOfItsMomentAndTakesEverySparkleOfItsKind) {
    struct Case {
        int member;
        double before, meanwhile, after;
    };
    const Case cases[] = {{5, 3, 40, 5}, {21, 6, 0, 7}, {4, 0, 9, 2}};
    StartWith(100);
    for (const Case& c : cases) {
        SCOPED_TRACE("member " + std::to_string(c.member));
        const PickupRow& m = kPickupRows[c.member - 1];
        const PickupRow& other = kPickupRows[c.member == 5 ? 14 : 4]; // another kind of sparkle
        const Value twin = instance_create(manager, manager, 300, 150, m.sparkle);
        const Value stranger = instance_create(manager, manager, 340, 150, other.sparkle);
        event[m.capacityFlag] = c.before;
        Talk(m.script, 1, m.sparkle);
        event[m.capacityFlag] = c.meanwhile;
        PlayThrough();
        EXPECT_EQ(event[m.capacityFlag].Real(), c.after);
        EXPECT_EQ(event[m.flag].Real(), 1);
        EXPECT_TRUE(h.Instances(m.sparkle).empty()) << "the caller and its twin are gone";
        EXPECT_FALSE(Exists(twin));
        EXPECT_TRUE(Exists(stranger));
        CInstance* left = h.Find(stranger.Int());
        instance_destroy(left, left);
        Forget();
    }
}

// PickupRow 1 hands its reward over through the caller's user event 0, fired once when the
// conversation begins (the bell tree's reward: 3 more fairy uses, once); a caller without
// that event changes nothing there, and the message still plays and sets flag 15. Nothing is
// removed.
TEST_F(Pickups, TheBellTreesRewardIsTheCallersOwnUserEvent) {
    StartWith(100);
    Talk(vtl_Script_ctsparkle1, 1, oBellTree1);
    const int32_t tree = speakerId;
    PlayThrough();
    ASSERT_TRUE(Exists(tree));
    EXPECT_EQ(collected(h.Find(tree)).Real(), 1);
    EXPECT_EQ(event[63].Real(), 3) << "one reward";
    EXPECT_EQ(event[15].Real(), 1);
    Forget();

    event[15] = 0;
    Talk(vtl_Script_ctsparkle1, 1, ct_sparkle1);
    const int32_t sparkle = speakerId;
    PlayThrough();
    EXPECT_TRUE(Exists(sparkle));
    EXPECT_EQ(event[15].Real(), 1);
}

} // namespace
