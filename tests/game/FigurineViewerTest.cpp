// The figurine lottery stand: up and down set the stake (up never past the money held), jump
// bets it at the chance worked out in the step before; the stake is paid whatever comes of
// it, a win is announced and counted, a stake beyond the money is refused. The chance falls
// by a third of a point per figurine owned and rises a point per coin staked, up to 100.
#include "BuiltinRecorder.h"
#include "kit/KitGameFixture.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var figurines_in_possession("figurines_in_possession"), total_figurines("total_figurines"),
    money_to_bet("money_to_bet"), formula("formula"), player_money("player_money");
const Var kb_up("kb_up"), kb_down("kb_down"), kb_jump("kb_jump"), key_up("key_up"),
    key_down("key_down"), key_jump("key_jump"), input_mode("input_mode"),
    game_build_type("game_build_type"), language("language");

class FigurineViewer : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        probe = AddObject("oFigurineProbe", nullptr);
        Place(probe, 0, 0);
        Place(oFigurineViewer, 96, 80);
    }
    // Boots with the keyboard bindings in force and `money` held.
    bool Begin(double money) {
        if (!Boot()) return false;
        CInstance* self = h.Instances(probe).at(0);
        kb_up(global) = 38;
        kb_down(global) = 40;
        kb_jump(global) = 65;
        input_mode(global) = 1;
        game_build_type(global) = "PC";
        language(global) = "en";
        Call(vtl_Script_loadUserInput, self, self);
        player_money(global) = money;
        h.Step(); // the run's first input update takes no keys
        viewer = h.Instances(oFigurineViewer).at(0);
        WatchBuiltins({"show_message", "draw_text"});
        return true;
    }
    // The keys down for one step, then let go for the next.
    void Press(std::initializer_list<const Var*> keys) {
        for (const Var* key : keys)
            h.KeyDown((*key)(global).Int());
        h.Step();
        for (const Var* key : keys)
            h.KeyUp((*key)(global).Int());
        h.Step();
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const BuiltinCall& call : CallsTo("show_message"))
            out.push_back(call.texts[0]);
        return out;
    }
    double Stake() const { return money_to_bet(viewer).Real(); }
    double Chance() const { return formula(viewer).Real(); }
    double Owned() const { return figurines_in_possession(viewer).Real(); }

    int32_t probe = -1;
    CInstance* viewer = nullptr;
};

TEST_F(FigurineViewer, StartsAtNinetyNinePercentAndDrawsItsLines) {
    ASSERT_TRUE(Begin(10));
    EXPECT_EQ(total_figurines(viewer).Real(), 300);
    EXPECT_EQ(Chance(), 99);
    BuiltinCalls().clear();
    h.Step();
    const std::vector<BuiltinCall> texts = CallsTo("draw_text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].args[0], 96);
    EXPECT_EQ(texts[0].args[1], 80);
    EXPECT_EQ(texts[0].texts[2], "0 / 300");
    EXPECT_EQ(texts[1].args[1], 112);
    EXPECT_EQ(texts[1].texts[2], "chance to get NEW figurine: 99%#betting: 0");
}

TEST_F(FigurineViewer, TheChanceFallsAThirdOfAPointPerFigurineAndHasNoFloor) {
    const struct {
        double owned, chance;
    } cases[] = {{0, 99}, {1, 98}, {3, 98}, {4, 97}, {6, 97}, {7, 96}, {297, 0}, {300, -1}};
    ASSERT_TRUE(Begin(0));
    for (const auto& c : cases) {
        figurines_in_possession(viewer) = c.owned;
        h.Step();
        EXPECT_EQ(Chance(), c.chance) << c.owned << " owned";
    }
}

TEST_F(FigurineViewer, WithNoMoneyTheStakeStaysAtZeroAndJumpDoesNothing) {
    ASSERT_TRUE(Begin(0));
    Press({&key_up});
    EXPECT_EQ(Stake(), 0);
    Press({&key_jump});
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(player_money(global).Real(), 0);
    EXPECT_EQ(Owned(), 0);
}

TEST_F(FigurineViewer, AStakeIsPaidWonAndThenRefusedOnceTheMoneyRunsShort) {
    ASSERT_TRUE(Begin(7));
    for (int n = 0; n < 6; ++n)
        Press({&key_up});
    EXPECT_EQ(Stake(), 6);
    Press({&key_down});
    EXPECT_EQ(Stake(), 5);
    EXPECT_EQ(Chance(), 100); // nothing owned: any stake makes it sure
    Press({&key_jump});
    EXPECT_EQ(player_money(global).Real(), 2);
    EXPECT_EQ(Owned(), 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"new figurine got!"}));
    Press({&key_jump});
    EXPECT_EQ(player_money(global).Real(), 2);
    EXPECT_EQ(Owned(), 1);
    EXPECT_EQ(Stake(), 5); // not clamped again
    EXPECT_EQ(Messages(), (std::vector<std::string>{"new figurine got!", "not enough money!"}));
    // Only up clamps the stake to the money held.
    Press({&key_up});
    EXPECT_EQ(Stake(), 2);
}

TEST_F(FigurineViewer, ABetUsesTheChanceOfTheStepBefore) {
    ASSERT_TRUE(Begin(50));
    // Up and jump together: a stake of 1 is bet at the 99% worked out before it was raised.
    h.QueueRandom({99.5});
    Press({&key_up, &key_jump});
    EXPECT_EQ(Stake(), 1);
    EXPECT_EQ(Chance(), 100);
    EXPECT_EQ(player_money(global).Real(), 49);
    EXPECT_EQ(Owned(), 0);
    EXPECT_TRUE(Messages().empty());
    h.QueueRandom({99.5});
    Press({&key_jump});
    EXPECT_EQ(Owned(), 1);
    // At a chance of 0 or below even the lowest draw loses (the stake is still paid).
    figurines_in_possession(viewer) = 300;
    Press({&key_down});
    EXPECT_EQ(Chance(), -1);
    const double before = player_money(global).Real();
    h.QueueRandom({0});
    Press({&key_up, &key_jump});
    EXPECT_EQ(Chance(), 0);
    h.QueueRandom({0});
    Press({&key_jump});
    EXPECT_EQ(Owned(), 300);
    EXPECT_EQ(player_money(global).Real(), before - 2);
}

} // namespace
