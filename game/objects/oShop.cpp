// The shop: a menu that takes its turn in the shopkeeper's conversation. It waits in the
// dialogue queue until the manager starts it, then shows the goods of the room (list page),
// asks to confirm a purchase (confirmation page) and shows the outcome (message page).
// Leaving the list hands the turn back at once; the shop destroys itself 30 steps later.
// The shop drawing of the menu scripts draws it from these fields.
#include "../scripts/menu_input.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var active("active"), view("view"), items_total("items_total"), item("item"),
    price("price"), item_select("item_select"), confirm_select("confirm_select"),
    message("message"), message_success("message_success"),
    message_insufficient("message_insufficient"), message_owned("message_owned"),
    shop_dia06("shop_dia06"), shop_dia07("shop_dia07"), sys_dia32("sys_dia32"),
    sys_dia33("sys_dia33"), sys_ui38("sys_ui38"),
    sys_ui39("sys_ui39"), sys_ui40("sys_ui40"), c_header("c_header"), step("step"),
    alpha("alpha"), alpha_main("alpha_main"), box_length_disp("box_length_disp"),
    box_height_disp("box_height_disp"), cursor_step("cursor_step"), alarm("alarm"),
    room("room");
const Var player_money("player_money"), sys_dialog_next("sys_dialog_next");
const Var item_magicbuff("item_magicbuff"), item_curseresist("item_curseresist"),
    item_secretring("item_secretring"), item_castlight("item_castlight"),
    item_atk_buff("item_atk_buff"), item_poisonarrow2("item_poisonarrow2"),
    item_healthdrain("item_healthdrain"), item_phaserarrow("item_phaserarrow"),
    item_poisonheal("item_poisonheal"), item_purplymagic("item_purplymagic"),
    item_fastarrow("item_fastarrow"), item_arsonist("item_arsonist");

constexpr int32_t kLeaveSteps = 30; // from leaving the list to the shop's end

// The goods on sale by room: the room, then up to three goods (item-id global, price) in list
// order. The first row is the stock of every room not listed.
struct Good {
    const Var* item;
    double price;
};
struct Stock {
    int32_t room;
    int32_t count;
    Good goods[3];
};
const Stock kStock[] = {
    {rmCity02, 3, {{&item_magicbuff, 80}, {&item_curseresist, 40}, {&item_secretring, 400}}},
    {rmChurch15, 1, {{&item_curseresist, 100}}},
    {rmCells06, 2, {{&item_castlight, 100}, {&item_atk_buff, 700}}},
    {rmGarden05, 1, {{&item_poisonarrow2, 1000}}},
    {rmExile11, 2, {{&item_healthdrain, 500}, {&item_secretring, 350}}},
    {rmExile16, 3, {{&item_phaserarrow, 500}, {&item_secretring, 200}, {&item_poisonheal, 100}}},
    {rmPaint08, 3, {{&item_purplymagic, 300}, {&item_fastarrow, 400}, {&item_arsonist, 2000}}},
};

// Puts a stock on the shelves; goods beyond its count keep what was there.
void Shelve(CInstance* self, const Stock& stock) {
    items_total(self) = stock.count;
    for (int32_t i = 0; i < stock.count; ++i) {
        item(self)[i] = (*stock.goods[i].item)(global);
        price(self)[i] = stock.goods[i].price;
    }
}

// A text field named like its sentence key.
struct Sentence {
    const Var& field;
    const char* key;
};
const Sentence kSentences[] = {
    {message_success, "shop_dia04"}, {message_insufficient, "shop_dia05"},
    {message_owned, "shop_dia08"},   {shop_dia06, "shop_dia06"},
    {shop_dia07, "shop_dia07"},      {sys_dia32, "sys_dia32"},
    {sys_dia33, "sys_dia33"},        {sys_ui38, "sys_ui38"},
    {sys_ui39, "sys_ui39"},          {sys_ui40, "sys_ui40"},
};

void ListPage(CInstance* self, CInstance* other) {
    if (Pressed(vtl_Script_checkDownPressed, self, other)) {
        Play(self, other, sndUIchoice1);
        MoveCursor(item_select(self), items_total(self), 1);
    } else if (Pressed(vtl_Script_checkUpPressed, self, other)) {
        Play(self, other, sndUIchoice1);
        MoveCursor(item_select(self), items_total(self), -1);
    } else if (Pressed(vtl_Script_checkConfirmPressed, self, other)) {
        Play(self, other, sndUIok1);
        confirm_select(self) = 0;
        view(self) = 1;
    } else if (Pressed(vtl_Script_checkCancelPressed, self, other)) {
        show_debug_message(self, other, "SYS DIALOG NEXT");
        Play(self, other, sndUIcancel1);
        active(self) = 2;
        sys_dialog_next(global) = 1;
        alarm(self)[0] = kLeaveSteps;
    }
}

// The purchase of the good under the cursor; every good is sold once.
void Buy(CInstance* self, CInstance* other) {
    const Value good = item(self)[item_select(self).Int()];
    const Value cost = price(self)[item_select(self).Int()];
    if (Call(vtl_Script_inventoryHasItem, self, other, good)) {
        message(self) = message_owned(self);
        Play(self, other, sndDenied);
    } else if (cost <= player_money(global)) {
        player_money(global) -= cost;
        Call(vtl_Script_inventoryGive, self, other, good);
        message(self) = message_success(self);
        Play(self, other, sndUIok1);
    } else {
        Play(self, other, sndDenied);
        message(self) = message_insufficient(self);
    }
    view(self) = 2;
}

void ConfirmPage(CInstance* self, CInstance* other) {
    bool move = Pressed(vtl_Script_checkUpPressed, self, other);
    if (!move) move = Pressed(vtl_Script_checkDownPressed, self, other);
    if (move) {
        confirm_select(self) = confirm_select(self) == 0 ? 1 : 0;
        Play(self, other, sndUIchoice1);
    } else if (Pressed(vtl_Script_checkConfirmPressed, self, other)) {
        if (confirm_select(self) == 0) Buy(self, other);
        else view(self) = 0;
    } else if (Pressed(vtl_Script_checkCancelPressed, self, other)) {
        Play(self, other, sndUIcancel1);
        view(self) = 0;
    }
}

void MessagePage(CInstance* self, CInstance* other) {
    if (Pressed(vtl_Script_checkCancelPressed, self, other) ||
        Pressed(vtl_Script_checkConfirmPressed, self, other))
        view(self) = 0;
}

} // namespace

void vtl_Object_oShop_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_scrInputModeSetGraphics, self, other);
    active(self) = 0;
    view(self) = 0;
    Shelve(self, kStock[0]);
    for (const Stock& stock : kStock)
        if (room(self) == stock.room) Shelve(self, stock);
    item_select(self) = 0;
    confirm_select(self) = 0;
    message(self) = "";
    for (const Sentence& sentence : kSentences)
        sentence.field(self) = Call(vtl_Script_stringGet, self, other, sentence.key);
    c_header(self) = make_colour_rgb(171, 32, 74);
    step(self) = 0;
    for (int32_t i = 0; i < 3; ++i) alpha(self)[i] = 0;
    alpha_main(self) = 0;
    box_length_disp(self) = 0;
    box_height_disp(self) = 0;
    cursor_step(self) = 0;
}

void vtl_Object_oShop_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_destroy(self, other);
}

void vtl_Object_oShop_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (active(self) != 1) return;
    if (view(self) == 0) ListPage(self, other);
    else if (view(self) == 1) ConfirmPage(self, other);
    else if (view(self) == 2) MessagePage(self, other);
    step(self) += 1;
    if (view(self) != 0) step(self) = 0;
}
