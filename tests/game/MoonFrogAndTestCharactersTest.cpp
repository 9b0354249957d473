// The breathing moon frog, the two test characters that exercise the dialogue box's styles,
// shakes and the player's hop, and the block that hands out every item when struck.
#include "StandingTalkerGame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

class OddFigures : public StandingTalkerGame {
  protected:
    // The whole conversation just begun: the entry the manager took up in the step of the
    // talk, then those still queued.
    std::vector<std::string> Begun() const {
        const Value queue = sys_dialog_queue(global);
        const Value all = ds_queue_create(manager, manager);
        const Value current = sys_dialog_current(manager);
        if (h.Find(current.Int()) != nullptr) ds_queue_enqueue(manager, manager, all, current);
        const int32_t size = ds_queue_size(manager, manager, queue).Int();
        for (int32_t i = 0; i < size; ++i) {
            const Value entry = ds_queue_dequeue(manager, manager, queue);
            ds_queue_enqueue(manager, manager, queue, entry);
            ds_queue_enqueue(manager, manager, all, entry);
        }
        sys_dialog_queue(global) = all;
        std::vector<std::string> out = Queued();
        sys_dialog_queue(global) = queue;
        ds_queue_destroy(manager, manager, all);
        return out;
    }

    static inline const Var sys_screen_shake{"sys_screen_shake"},
        screenshake_settings{"screenshake_settings"}, sys_dialog_current{"sys_dialog_current"};
};

// ---- The moon frog ----

// The scales after its first step; they swing between 1 and 1.1 a quarter swing apart; new
// bounds take effect from the next step on.
TEST_F(OddFigures, TheMoonFrogBreathes) {
    CInstance* frog = Meet(oMoonFrogNPC);
    ASSERT_NE(frog, nullptr);
    // Made in the boot and stepped once since.
    ASSERT_EQ(step(frog).Real(), 1);
    EXPECT_NEAR(image_xscale(frog).Real(), 1.05 + 0.05 * std::sin(0.02), 1e-6);
    EXPECT_NEAR(image_yscale(frog).Real(), 1.05 + 0.05 * std::cos(0.02), 1e-6);
    EXPECT_NEAR(image_xscale(frog).Real(), 1.051, 5e-4);
    EXPECT_NEAR(image_yscale(frog).Real(), 1.100, 5e-4);
    double low = 2, high = 0;
    for (int i = 0; i < 320; ++i) {
        Idle();
        low = std::min(low, image_xscale(frog).Real());
        high = std::max(high, image_xscale(frog).Real());
        ASSERT_GE(image_yscale(frog).Real(), 1 - 1e-6);
        ASSERT_LE(image_yscale(frog).Real(), 1.1 + 1e-6);
    }
    EXPECT_NEAR(low, 1.0, 1e-3);
    EXPECT_NEAR(high, 1.1, 1e-3);
    size(frog) = 2;
    maxsize(frog) = 2;
    Idle();
    EXPECT_DOUBLE_EQ(image_xscale(frog).Real(), 2);
    EXPECT_DOUBLE_EQ(image_yscale(frog).Real(), 2);
}

// It draws frame 0 with its scales, then switches texture interpolation off.
TEST_F(OddFigures, TheMoonFrogLeavesInterpolationOff) {
    CInstance* frog = Meet(oMoonFrogNPC);
    ASSERT_NE(frog, nullptr);
    image_alpha(frog) = 0.5;
    image_blend(frog) = 255;
    WatchBuiltins({"draw_sprite_ext", "texture_set_interpolation"});
    Idle();
    std::vector<BuiltinCall> calls;
    for (const BuiltinCall& call : BuiltinCalls())
        if (call.name == "texture_set_interpolation" || call.args.at(0) == sMoonfrog)
            calls.push_back(call);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "draw_sprite_ext");
    EXPECT_EQ(calls[0].args, (std::vector<double>{sMoonfrog, 0, kX, kY, image_xscale(frog).Real(),
                                                  image_yscale(frog).Real(), 0, 255, 0.5}));
    EXPECT_EQ(calls[1].name, "texture_set_interpolation");
    EXPECT_EQ(calls[1].args, std::vector<double>{0});
}

// ---- The item block ----

// One strike gives the items once and removes the block, even when two of the player's hit
// boxes touch it in the same step; afterwards the hit boxes find nothing.
TEST_F(OddFigures, OneStrikeOnTheItemBlockGivesEverythingOnce) {
    WatchScript("debugGiveAllItems", vtl_Script_debugGiveAllItems);
    MakeBare(game, oPlayerDamage);
    PlaceAt(MasterItemNPC, kX, kY, 1, 4);
    StartWithPlayer(500, 100);
    ASSERT_EQ(h.Instances(MasterItemNPC).size(), 1u);
    ScriptCalls().clear();
    Idle(3);
    EXPECT_TRUE(CallsOf("debugGiveAllItems").empty()) << "nothing without a strike";
    instance_create(manager, manager, kX + 4, kY + 8, oPlayerDamage);
    instance_create(manager, manager, kX + 4, kY + 40, oPlayerDamage);
    Idle();
    EXPECT_EQ(CallsOf("debugGiveAllItems").size(), 1u);
    EXPECT_TRUE(h.Instances(MasterItemNPC).empty());
    Idle(3);
    EXPECT_EQ(CallsOf("debugGiveAllItems").size(), 1u);
}

// ---- The test talkers ----

// The first test talker hops the player at once, in the step of the talk and before any box
// opens; the queue holds the wait, the style, the shake and its line, and the shake comes
// only when the dialogue reaches its entry, after the wait.
TEST_F(OddFigures, TheFirstTestTalkerHopsThePlayerAtOnce) {
    WatchScript("playerHop", vtl_Script_playerHop);
    CInstance* npc = Meet(test_npc2);
    ASSERT_NE(npc, nullptr);
    screenshake_settings(global) = 1;
    sys_screen_shake(global) = 0;
    StandBy(npc);
    Idle();
    ScriptCalls().clear();
    Keys({kUp});
    ASSERT_EQ(dialog(global).Real(), 1);
    const std::vector<ScriptCall> hops = CallsOf("playerHop");
    ASSERT_EQ(hops.size(), 1u);
    EXPECT_EQ(hops[0].self, id(npc).Real());
    // Only the wait has started.
    for (CInstance* entry : h.Instances(oDialog))
        EXPECT_EQ(active(entry).Real(), empty(entry).Real()) << "no box yet";
    const double who = id(npc).Real();
    EXPECT_EQ(Begun(), (std::vector<std::string>{
                            queued::Wait(60), queued::Style(),
                            queued::Run(game, shakeScreen, {5}),
                            queued::Line("¢PISS OFF!!!!!", kX, kY, who, 2)}));
    EXPECT_EQ(sys_screen_shake(global).Real(), 0);
    int steps = 0;
    for (; steps < 200 && sys_screen_shake(global) == 0; ++steps) Idle();
    EXPECT_EQ(sys_screen_shake(global).Real(), 5);
    EXPECT_GE(steps, 60) << "after the wait";
    EXPECT_EQ(CallsOf("playerHop").size(), 1u) << "no hop among the entries";
}

// The second test talker queues its styled lines, shakes and hop in order; its last line is
// plain again. Each line keeps its markers.
TEST_F(OddFigures, TheSecondTestTalkerQueuesItsStyledLines) {
    CInstance* npc = Meet(testquorv);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(talking(npc).Real(), 0);
    ASSERT_TRUE(AskToTalk(npc));
    const double who = id(npc).Real();
    const auto line = [&](const char* words, double shake) {
        return queued::Line(words, kX, kY, who, shake);
    };
    EXPECT_EQ(Begun(), (std::vector<std::string>{
                            queued::Style(), queued::Run(game, playerHop, {}), line("you", 2),
                            queued::Run(game, shakeScreen, {15}), line("£fucking", 2),
                            queued::Style(), queued::Run(game, shakeScreen, {30}),
                            line("£¢SUCK!!", 2), queued::Style(),
                            line("@...baka...@@@@@@@", 0)}));
}

} // namespace
