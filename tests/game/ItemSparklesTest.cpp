// The item sparkles as game objects: a charge pickup played through to its end, the twinkle
// and its rings, who may start a pickup with up, the first sparkle that stays after its line,
// and the members that are gone when created.
#include "PickupGame.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), roll("roll"), grounded("grounded"), item_shroom("item_shroom"),
    item_softvelvet("item_softvelvet"), item_arsonist("item_arsonist"), cutscene("cutscene");

class ItemSparkles : public PickupGame {
  protected:
    void SetUp() override {
        PickupGame::SetUp();
        KeysAsTexts({"sys_dia04", "sys_dia05"});
    }
};

// The fairy's charges: the maximum rises by 2 before the line; a player without the item
// gets it with that maximum (the sparkle's Destroy event), one who has it gains 2 uses
// (capped at the new maximum).
TEST_F(ItemSparkles, AChargeSparkleRaisesTheMaximumAndHandsTheMissingItemOver) {
    struct Case {
        const char* name;
        bool owned;
        double maximum, left;           // before
        double maximumAfter, leftAfter; // after
    };
    const Case cases[] = {
        {"not owned, no maximum yet", false, 0, 0, 2, 2},
        {"owned, 1 of 3 left", true, 3, 1, 5, 3},
    };
    StartWith(210);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.owned)
            GiveFairy(c.maximum, c.left);
        else
            event[kFairyMaximum] = c.maximum;
        instance_create(manager, manager, kX, kY, ct_sparkle5);
        PickUp();
        EXPECT_EQ(event[kFairyMaximum].Real(), c.maximumAfter);
        EXPECT_EQ(MaxUses(kFairy), c.maximumAfter);
        EXPECT_EQ(Uses(kFairy), c.leftAfter);
        EXPECT_EQ(Owned(), 1) << "one copy";
        EXPECT_EQ(event[65].Real(), 1);
        EXPECT_TRUE(h.Instances(ct_sparkle5).empty());
        // The next case: the find there again, the fairy not owned.
        event[65] = 0;
        Call(vtl_Script_inventoryTake, manager, manager, kFairy);
    }
}

// Eight frames at 0.25 a step, a ring at (x + 15, y + 17) when the frame is exactly 1 and
// exactly 7; then frame 7 is held until alarm 0, 150 steps after the animation end, with no
// ring; the next twinkle starts from frame 0.
TEST_F(ItemSparkles, ATwinkleThrowsTwoRingsAndNoneDuringTheHold) {
    Meet(ct_sparkle2, 400);
    std::vector<int32_t> rings;
    for (int32_t n = 1; n <= 400; ++n) {
        const size_t before = h.Instances(ct_sparkle_ring).size();
        Idle();
        const std::vector<CInstance*> now = h.Instances(ct_sparkle_ring);
        if (now.size() <= before) continue;
        rings.push_back(n);
        EXPECT_EQ(x(now.back()).Real(), kX + 15);
        EXPECT_EQ(y(now.back()).Real(), kY + 17);
    }
    ASSERT_GE(rings.size(), 4u);
    EXPECT_EQ(rings[1] - rings[0], 24) << "frames 1 and 7 of one twinkle";
    EXPECT_EQ(rings[3] - rings[2], 24);
    // The animation end comes in the image stage of the twinkle's 32nd step, whose alarm stage
    // already counts the first of the 150: frame 0 again in step 32 + 149.
    EXPECT_EQ(rings[2] - rings[0], 32 + 149) << "no ring during the hold";
}

// Up starts a pickup only in the talk box, not rolling, outside conversations and cutscenes.
TEST_F(ItemSparkles, UpStartsAPickupOnlyInTheBox) {
    Meet(ct_sparkle2);
    struct Case {
        const char* name;
        double atX, atY;
        double rolling, inScene;
        bool starts;
    };
    // The player's box is x - 7 .. x + 6 and y - 29 .. y - 1; the talk box 192 .. 240 and
    // 118 .. 186.
    const Case cases[] = {
        {"inside", 210, 200, 0, 0, true},         {"at the left edge", 186, 200, 0, 0, true},
        {"left of it", 185, 200, 0, 0, false},    {"at the right edge", 247, 200, 0, 0, true},
        {"right of it", 248, 200, 0, 0, false},   {"at the bottom", 210, 215, 0, 0, true},
        {"below it", 210, 216, 0, 0, false},      {"at the top", 210, 119, 0, 0, true},
        {"above it", 210, 118, 0, 0, false},      {"rolling", 210, 200, 1, 0, false},
        {"in a cutscene", 210, 200, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Idle();
        x(player) = c.atX;
        y(player) = c.atY;
        roll(player) = c.rolling;
        cutscene(global) = c.inScene;
        Keys({kUp});
        EXPECT_EQ(dialog(global).Real() == 1, c.starts);
        Call(vtl_Script_dialogTerminate, manager, manager);
        cutscene(global) = 0;
        roll(player) = 0;
        Keys({});
    }
    EXPECT_EQ(h.Instances(ct_sparkle2).size(), 1u) << "no pickup was played";
}

// A conversation already running (the first sparkle's, which stays while its line shows):
// up at the sparkle queues nothing more.
TEST_F(ItemSparkles, UpDuringAConversationStartsNothing) {
    Meet(ct_sparkle1);
    Press({kUp});
    ASSERT_EQ(dialog(global).Real(), 1);
    Idle(5);
    const size_t queued = queued::Entries(game, manager).size();
    Press({kUp});
    EXPECT_EQ(queued::Entries(game, manager).size(), queued);
    EXPECT_EQ(dialog(global).Real(), 1);
}

// A sparkle leaves the player's form alone: a cat picks the find up and stays a cat, where
// the talk parent would start turning her back.
TEST_F(ItemSparkles, ACatPickingUpStaysACat) {
    form = 1;
    Meet(ct_sparkle2);
    cat(player) = 1;
    Press({kUp});
    ASSERT_EQ(dialog(global).Real(), 1);
    EXPECT_TRUE(h.Instances(oCatSphereFx1).empty()) << "no turn back started";
    PlayThrough();
    EXPECT_EQ(cat(player).Real(), 1);
    EXPECT_EQ(event[16].Real(), 1);
}

// A key the sentence file lacks: the line is empty and the pickup still completes.
TEST_F(ItemSparkles, AMissingSentenceGivesAnEmptyLineAndThePickupCompletes) {
    Meet(ct_sparkle7);
    const double sparkle = id(h.Instances(ct_sparkle7).at(0)).Real();
    Press({kUp});
    const std::vector<std::string> entries = queued::Entries(game, manager);
    const std::string line = queued::Emoji(game, "", sInventoryItems, 9, kX + 16, kY, sparkle);
    EXPECT_NE(std::find(entries.begin(), entries.end(), line), entries.end());
    PlayThrough();
    EXPECT_EQ(Uses(9), MaxUses(9)) << "item_moneymagnet handed over";
    EXPECT_EQ(event[67].Real(), 1);
    EXPECT_TRUE(h.Instances(ct_sparkle7).empty());
}

// The first sparkle only shows its line and sets flag 15: it stays and can be inspected
// again. Created again with the flag set, it is gone at once and its Destroy event hands the
// fairy over with its maximum from flag 63.
TEST_F(ItemSparkles, TheFirstSparkleStaysUntilItsRoomIsLeftThenHandsTheFairyOver) {
    Meet(ct_sparkle1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        event[15] = 0;
        PickUp();
        EXPECT_EQ(event[15].Real(), 1);
        EXPECT_EQ(h.Instances(ct_sparkle1).size(), 1u);
        EXPECT_EQ(Uses(kFairy), -1) << "nothing handed over yet";
    }
    event[63] = 3;
    instance_create(manager, manager, kX, kY, ct_sparkle1); // as at the next visit
    Idle();
    EXPECT_EQ(h.Instances(ct_sparkle1).size(), 1u) << "only the one of this visit";
    EXPECT_EQ(MaxUses(kFairy), 3);
    EXPECT_EQ(Uses(kFairy), 3);
}

// Gone at creation: any member whose flag is set, before the first drawn frame. None of
// them shows a sign or throws a ring. A charge member with its flag set runs its Destroy
// event: the maximum into the item table, the item to a player without it, once.
TEST_F(ItemSparkles, MembersWhoseFindIsTakenAreGoneBeforeTheFirstFrame) {
    const Hook more = worldSetup;
    worldSetup = [more](CInstance* self, CInstance* other) {
        more(self, other);
        event[67] = 1;
        event[65] = 1;
        event[63] = 4;
    };
    PlaceAt(ct_sparkle7, 200, 150);
    PlaceAt(ct_sparkle5, 400, 150);
    StartWith(210);
    grounded(player) = 1;
    Idle(40);
    for (int32_t member : {ct_sparkle7, ct_sparkle5})
        EXPECT_TRUE(h.Instances(member).empty());
    EXPECT_TRUE(h.Instances(ct_sparkle_ring).empty());
    EXPECT_TRUE(h.Instances(oTalkSign).empty());
    EXPECT_EQ(MaxUses(kFairy), 4);
    EXPECT_EQ(Uses(kFairy), 4);
    instance_create(manager, manager, kX, kY, ct_sparkle5);
    EXPECT_EQ(Owned(), 1) << "not twice";
}

// The members removed at creation by more than their own flag, and one that is not.
TEST_F(ItemSparkles, SomeMembersAreGoneWhileTheirFindIsOtherwiseHad) {
    StartWith(400);
    struct Case {
        const char* name;
        int32_t member;
        int32_t flag;    // set to 1 before the creation (-1: none)
        const Var* item; // carried at the creation (null: none)
        bool gone;
    };
    const Case cases[] = {
        {"shroom sparkle", ct_sparkle9, -1, nullptr, false},
        {"shroom sparkle, its flag", ct_sparkle9, 72, nullptr, true},
        {"shroom sparkle, flag 80", ct_sparkle9, 80, nullptr, true},
        {"shroom sparkle, shroom carried", ct_sparkle9, -1, &item_shroom, true},
        {"velvet sparkle", ct_sparkle10, -1, nullptr, false},
        {"velvet sparkle, its flag", ct_sparkle10, 87, nullptr, true},
        {"velvet sparkle, velvet handed over", ct_sparkle10, 152, nullptr, true},
        {"velvet sparkle, velvet carried", ct_sparkle10, -1, &item_softvelvet, true},
        {"arsonist sparkle", ct_sparkle17, -1, nullptr, false},
        {"arsonist sparkle, item carried", ct_sparkle17, -1, &item_arsonist, true},
        {"star sparkle, flag 80", ct_sparkle2, 80, nullptr, false},
        {"star sparkle, shroom carried", ct_sparkle2, -1, &item_shroom, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.flag >= 0) event[c.flag] = 1;
        if (c.item != nullptr) Call(vtl_Script_inventoryGive, manager, manager, (*c.item)(global));
        instance_create(manager, manager, kX, kY, c.member);
        Idle();
        EXPECT_EQ(h.Instances(c.member).empty(), c.gone);
        for (CInstance* left : h.Instances(c.member))
            instance_destroy(left, left);
        if (c.flag >= 0) event[c.flag] = 0;
        if (c.item != nullptr) Call(vtl_Script_inventoryTake, manager, manager, (*c.item)(global));
        Idle();
    }
}

// Leaving the room runs no Destroy event: nothing is handed over.
TEST_F(ItemSparkles, LeavingTheRoomHandsNothingOver) {
    roomIndex = 1;
    Meet(ct_sparkle5);
    ASSERT_EQ(h.Instances(ct_sparkle5).size(), 1u);
    event[63] = 4;
    room_goto(player, player, 0);
    Idle();
    Idle();
    ASSERT_EQ(h.RoomIndex(), 0);
    manager = h.Instances(oPlayer).at(0); // the persistent player serves to call from now
    EXPECT_EQ(Uses(kFairy), -1);
    EXPECT_EQ(MaxUses(kFairy), 0);
}

} // namespace
