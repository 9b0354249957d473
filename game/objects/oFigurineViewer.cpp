// A test stand for a figurine lottery: up and down set the stake, jump bets it for a chance of
// a new figurine out of 300. The stake is paid whatever the outcome; the chance shown (and
// used by the next bet) falls by a third of a point per figurine owned and rises by a point
// per coin staked, up to 100. Outcomes come as modal messages.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), figurines_in_possession("figurines_in_possession"),
    total_figurines("total_figurines"), money_to_bet("money_to_bet"), formula("formula");
const Var player_money("player_money");

constexpr double kCollection = 300, kBestChance = 100;

// One bet of the current stake at the chance worked out in the previous step.
void Bet(CInstance* self, CInstance* other) {
    if (player_money(global) < money_to_bet(self)) {
        show_message(self, other, "not enough money!");
        return;
    }
    player_money(global) -= money_to_bet(self);
    const Value roll = random(100);
    if (roll < formula(self)) {
        show_message(self, other, "new figurine got!");
        figurines_in_possession(self) += 1;
    }
}

} // namespace

void vtl_Object_oFigurineViewer_Create_0(CInstance* self, CInstance*) {
    Event e(__func__);
    figurines_in_possession(self) = 0;
    total_figurines(self) = kCollection;
    money_to_bet(self) = 0;
    formula(self) = 0;
}

void vtl_Object_oFigurineViewer_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (Call(vtl_Script_checkUpPressed, self, other)) {
        money_to_bet(self) += 1;
        if (money_to_bet(self) > player_money(global)) money_to_bet(self) = player_money(global);
    }
    if (Call(vtl_Script_checkDownPressed, self, other) && money_to_bet(self) > 0)
        money_to_bet(self) -= 1;
    if (Call(vtl_Script_checkJumpPressed, self, other) && money_to_bet(self) > 0) Bet(self, other);
    formula(self) = floor(money_to_bet(self) + 99 -
                          100 * figurines_in_possession(self) / total_figurines(self));
    if (formula(self) > kBestChance) formula(self) = kBestChance;
}

void vtl_Object_oFigurineViewer_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    draw_text(self, other, x(self), y(self),
              string(figurines_in_possession(self)) + Value(" / ") + string(total_figurines(self)));
    draw_text(self, other, x(self), y(self) + 32,
              Value("chance to get NEW figurine: ") + string(formula(self)) + Value("%") +
                  Value("#betting: ") + string(money_to_bet(self)));
}
