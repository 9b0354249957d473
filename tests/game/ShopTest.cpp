// The shop: its stock by room, the list, confirmation and message pages, buying, refusals
// and leaving, as its turn in a conversation.
#include "DialogueGame.h"

#include <vector>

using namespace vtl;

namespace {

const Var view("view"), items_total("items_total"), item("item"), price("price"),
    item_select("item_select"), confirm_select("confirm_select"), message("message"),
    message_success("message_success"), sys_inventory("sys_inventory");

class Shop : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        Sentences() = {{"shop_dia04", "Bought"}, {"shop_dia05", "Too poor"},
                       {"shop_dia08", "Owned"}};
        // The inventory lists, as the controller's start-up loads them.
        const Hook keys = worldSetup;
        worldSetup = [keys](CInstance* self, CInstance* other) {
            keys(self, other);
            for (int32_t flag = 0; flag < 256; ++flag) event[flag] = 0;
            Call(vtl_Script_loadInventory, self, other);
        };
    }
    // Boots the test room in the place of `shopRoom`, so that the shop sees that room.
    void StartIn(int32_t shopRoom) {
        qfpack::Game manifest = RunnerHarness::GameManifest();
        std::vector<qfpack::Room> rooms = manifest.rooms;
        for (qfpack::Room& r : rooms) {
            r.instances.clear();
            r.creationCode = -1;
        }
        room.name = rooms[shopRoom].name;
        rooms[shopRoom] = room;
        WithDefaults(rooms[shopRoom]);
        game.rooms = rooms;
        game.header.roomOrder = {shopRoom};
        ASSERT_TRUE(h.BootGame(game));
        ASSERT_EQ(h.RoomIndex(), shopRoom);
        manager = h.Instances(oDialogManager).at(0);
        h.Step();
        SoundsPlayed().clear();
    }
    // A shop queued as shopCreate queues it, within a running conversation.
    Value Open() {
        const Value shop = instance_create(manager, manager, 160, 120, oShop);
        ds_queue_enqueue(manager, manager, sys_dialog_queue(global), shop);
        sys_dialog_next(global) = 1;
        dialog(global) = 1;
        Idle();
        EXPECT_EQ(active(shop).Real(), 1);
        return shop;
    }
    std::vector<double> Goods(const Value& shop, const Var& field) const {
        std::vector<double> out;
        for (int32_t i = 0; i < items_total(shop).Int(); ++i) out.push_back(field(shop)[i].Real());
        return out;
    }
    bool Owns(double good) const {
        const Value list = sys_inventory(global);
        for (int32_t i = 0; i < ds_list_size(manager, manager, list).Int(); ++i)
            if (ds_list_find_value(manager, manager, list, i).Real() == good) return true;
        return false;
    }
    std::string Message(const Value& shop) const { return message(shop).Get().Text(); }
};

TEST_F(Shop, TheExileShopSellsEachGoodOnceForWhatItCosts) {
    StartIn(rmExile16);
    const Value shop = Open();
    EXPECT_EQ(Goods(shop, item), (std::vector<double>{47, 21, 13}));
    EXPECT_EQ(Goods(shop, price), (std::vector<double>{500, 200, 100}));
    player_money(global) = 100;

    // Up from the first good wraps to the last; confirm opens the confirmation on "buy".
    Tap(kUp);
    EXPECT_EQ(item_select(shop).Real(), 2);
    Idle();
    Tap(kConfirm);
    EXPECT_EQ(view(shop).Real(), 1);
    EXPECT_EQ(confirm_select(shop).Real(), 0);
    Idle();
    Tap(kConfirm);
    EXPECT_EQ(view(shop).Real(), 2);
    EXPECT_EQ(player_money(global).Real(), 0) << "exactly the price leaves nothing";
    EXPECT_TRUE(Owns(13));
    EXPECT_EQ(Message(shop), "Bought");
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndUIchoice1, sndUIok1, sndUIok1}));

    // The message page takes confirm back to the list; the same good again is refused.
    Idle();
    Tap(kConfirm);
    EXPECT_EQ(view(shop).Real(), 0);
    player_money(global) = 900;
    SoundsPlayed().clear();
    Idle();
    Tap(kConfirm);
    Idle();
    Tap(kConfirm);
    EXPECT_EQ(Message(shop), "Owned");
    EXPECT_EQ(SoundsPlayed().back(), sndDenied);
    EXPECT_EQ(player_money(global).Real(), 900);

    // Down from the last good wraps to the first, which costs more than there is.
    Idle();
    Tap(kCancel);
    EXPECT_EQ(view(shop).Real(), 0);
    player_money(global) = 499;
    Idle();
    Tap(kDown);
    EXPECT_EQ(item_select(shop).Real(), 0);
    SoundsPlayed().clear();
    Idle();
    Tap(kConfirm);
    Idle();
    Tap(kConfirm);
    EXPECT_EQ(Message(shop), "Too poor");
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndUIok1, sndDenied}));
    EXPECT_EQ(player_money(global).Real(), 499);
    EXPECT_FALSE(Owns(47));

    // Leaving the list hands the turn back at once; the shop goes 30 steps later.
    Idle();
    Tap(kCancel);
    ASSERT_EQ(view(shop).Real(), 0);
    Idle();
    SoundsPlayed().clear();
    Tap(kCancel);
    EXPECT_NE(h.DebugText().find("SYS DIALOG NEXT"), std::string::npos);
    EXPECT_EQ(sys_dialog_next(global).Real(), 1);
    EXPECT_EQ(active(shop).Real(), 2);
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndUIcancel1});
    Idle();
    EXPECT_EQ(dialog(global).Real(), 0) << "the queue was empty: the conversation ends";
    Idle(28);
    EXPECT_TRUE(Exists(shop));
    Tap(kCancel);
    EXPECT_FALSE(Exists(shop));
}

// The confirmation page: up and down switch buy and back; back and cancel both return to
// the list, only cancel with a sound.
TEST_F(Shop, TheConfirmationPageGoesBackWithBackOrCancel) {
    StartIn(rmExile16);
    const Value shop = Open();
    player_money(global) = 1000;
    struct Case {
        const char* name;
        std::vector<int32_t> keys; // tapped one after the other, with a free step between
        std::vector<double> sounds;
    };
    const Case cases[] = {
        {"back", {kConfirm, kDown, kConfirm}, {sndUIok1, sndUIchoice1}},
        {"back after two moves", {kConfirm, kUp, kDown, kUp, kConfirm}, {sndUIok1, sndUIchoice1, sndUIchoice1, sndUIchoice1}},
        {"cancel", {kConfirm, kCancel}, {sndUIok1, sndUIcancel1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundsPlayed().clear();
        for (int32_t key : c.keys) {
            Tap(key);
            Idle();
        }
        EXPECT_EQ(view(shop).Real(), 0);
        EXPECT_EQ(SoundsPlayed(), c.sounds);
        EXPECT_EQ(player_money(global).Real(), 1000);
        EXPECT_EQ(active(shop).Real(), 1);
    }
}

// Each shop room has its own goods; goods beyond a short stock keep the city's values and
// are never offered. With one good, up and down keep the cursor on it, with their sound.
TEST_F(Shop, EachShopRoomHasItsOwnStock) {
    struct Case {
        int32_t room;
        std::vector<double> goods, prices;
    };
    const Case cases[] = {
        {rmCity02, {15, 11, 21}, {80, 40, 400}},
        {rmChurch15, {11}, {100}},
        {rmCells06, {31, 2}, {100, 700}},
        {rmGarden05, {7}, {1000}},
        {rmExile11, {8, 21}, {500, 350}},
        {rmExile16, {47, 21, 13}, {500, 200, 100}},
        {rmPaint08, {35, 46, 44}, {300, 400, 2000}},
    };
    StartIn(rmExile16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        room_goto(manager, manager, c.room);
        Idle();
        ASSERT_EQ(h.RoomIndex(), c.room);
        const Value shop = instance_create(manager, manager, 0, 0, oShop);
        EXPECT_EQ(Goods(shop, item), c.goods);
        EXPECT_EQ(Goods(shop, price), c.prices);
        if (c.goods.size() < 3) {
            EXPECT_EQ(item(shop)[2].Real(), 21) << "the city's third good";
        }
    }
    // The church sells one good: the cursor stays on it.
    room_goto(manager, manager, rmChurch15);
    Idle();
    const Value single = Open();
    for (int32_t key : {kDown, kUp}) {
        SoundsPlayed().clear();
        Tap(key);
        Idle();
        EXPECT_EQ(item_select(single).Real(), 0);
        EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndUIchoice1});
    }
}

// Any room without a stock of its own sells the city's goods.
TEST_F(Shop, ARoomWithoutStockSellsTheCityGoods) {
    Start();
    const Value shop = instance_create(manager, manager, 0, 0, oShop);
    EXPECT_EQ(active(shop).Real(), 0);
    EXPECT_EQ(Goods(shop, item), (std::vector<double>{15, 11, 21}));
    EXPECT_EQ(Goods(shop, price), (std::vector<double>{80, 40, 400}));
    EXPECT_STREQ(message_success(shop).Get().Text(), "Bought");
    // Waiting in the queue it takes no input.
    Tap(kCancel);
    EXPECT_EQ(active(shop).Real(), 0);
}

} // namespace
