// The per-object debug overlay (the collision frame and the curse and poison meters, and who
// gets which) and the command that gives every item.
#include "BuiltinRecorder.h"
#include "EnemyGame.h"
#include "InventoryGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var sys_debug("sys_debug"), ftGame("ftGame"), poison_resist("poison_resist"),
    poison_maxresist("poison_maxresist"), curse_resist("curse_resist"),
    curse_maxresist("curse_maxresist"), i("i");

constexpr double kRed = 255, kWhite = 16777215, kBlue = 16711680, kGreen = 32768;

class DebugOverlay : public EnemyGame {
  protected:
    void SetUp() override {
        EnemyGame::SetUp();
        child = AddEnemy("oOverlayChildTest");
        grandchild = AddEnemy("oOverlayGrandchildTest", child);
        plain = AddObject("oOverlayPlainTest", nullptr, nullptr, enemySprite);
        for (int32_t object : {static_cast<int32_t>(oEnemy), child, grandchild, plain})
            Place(object, 100, 200);
        Place(oPlayer, 300, 200);
        ASSERT_TRUE(Start());
        ftGame(global) = ftDialogue2;
        WatchBuiltins({"draw_rectangle_colour", "draw_text", "draw_set_font", "draw_set_colour"});
    }
    // The calls of one overlay of `self`.
    std::vector<BuiltinCall> Overlay(CInstance* self) {
        BuiltinCalls().clear();
        Call(vtl_Script_debugDraw, self, self);
        return BuiltinCalls();
    }
    static void ExpectRect(const BuiltinCall& call, double x1, double y1, double x2, double y2,
                           double colour, bool outline) {
        ASSERT_EQ(call.name, "draw_rectangle_colour");
        ASSERT_EQ(call.args.size(), 9u);
        EXPECT_FLOAT_EQ(call.args[0], x1);
        EXPECT_FLOAT_EQ(call.args[1], y1);
        EXPECT_FLOAT_EQ(call.args[2], x2);
        EXPECT_FLOAT_EQ(call.args[3], y2);
        for (size_t c = 4; c < 8; ++c)
            EXPECT_EQ(call.args[c], colour);
        EXPECT_EQ(call.args[8], outline ? 1 : 0);
    }
    // A meter: its text, its bar (when `bar` is set) and its frame, from call `at` on.
    static void ExpectMeter(const std::vector<BuiltinCall>& calls, size_t at, CInstance* s,
                            const std::string& text, double top, double barEnd, bool bar,
                            double colour) {
        const double sx = x(s).Real(), sy = y(s).Real();
        ASSERT_GT(calls.size(), at + (bar ? 2 : 1));
        EXPECT_EQ(calls[at].name, "draw_text");
        EXPECT_EQ(calls[at].args[0], sx + 18);
        EXPECT_EQ(calls[at].args[1], sy - top - 2);
        EXPECT_EQ(calls[at].texts[2], text);
        if (bar) ExpectRect(calls[++at], sx - 16, sy - top, barEnd, sy - top + 8, colour, false);
        ExpectRect(calls[at + 1], sx - 15, sy - top, sx + 15, sy - top + 8, 0, true);
    }

    int32_t child = -1, grandchild = -1, plain = -1;
};

// Every instance gets the red frame one pixel inside its box and the font and colour; only
// `oEnemy`, the player and direct children of `oEnemy` get the poison meter, and only the
// player the curse meter above it.
TEST_F(DebugOverlay, WhoGetsWhichMeter) {
    sys_debug(global) = 1;
    struct Case {
        int32_t object;
        size_t meters;
    };
    const Case cases[] = {
        {oEnemy, 1}, {child, 1}, {grandchild, 0}, {plain, 0}, {oPlayer, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        CInstance* s = h.Instances(c.object).at(0);
        poison_resist(s) = 10;
        poison_maxresist(s) = 40;
        curse_resist(s) = 3;
        curse_maxresist(s) = 15;
        const std::vector<BuiltinCall> calls = Overlay(s);
        ASSERT_EQ(calls.size(), 3 + 3 * c.meters);
        ExpectRect(calls[0], bbox_left(s).Real() + 1, bbox_top(s).Real() + 1,
                   bbox_right(s).Real() - 1, bbox_bottom(s).Real() - 1, kRed, true);
        EXPECT_EQ(calls[1].name, "draw_set_font");
        EXPECT_EQ(calls[1].args[0], ftDialogue2);
        EXPECT_EQ(calls[2].name, "draw_set_colour");
        EXPECT_EQ(calls[2].args[0], kWhite);
        const double sx = x(s).Real();
        if (c.meters == 2)
            ExpectMeter(calls, 3, s, "CURSE 3", 52, sx - 16 + 32.0 * 3 / 15, true, kBlue);
        if (c.meters >= 1)
            ExpectMeter(calls, 3 + 3 * (c.meters - 1), s, "POISON 10", 40, sx - 16 + 8, true,
                        kGreen);
    }
}

// Bars from empty to past the frame; a limit of 0 leaves the bar out but keeps text and frame.
TEST_F(DebugOverlay, TheBarFollowsTheBuildUpAndALimitOfZeroDrawsNoBar) {
    sys_debug(global) = 1;
    struct Case {
        double resist, limit;
        bool bar;
        double end; // from x
    };
    const Case cases[] = {
        {0, 40, true, -16}, {40, 40, true, 16}, {60, 40, true, 32}, {5, 0, false, 0}};
    CInstance* s = h.Instances(child).at(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resist);
        poison_resist(s) = c.resist;
        poison_maxresist(s) = c.limit;
        const std::vector<BuiltinCall> calls = Overlay(s);
        ASSERT_EQ(calls.size(), c.bar ? 6u : 5u);
        ExpectMeter(calls, 3, s, "POISON " + std::to_string(static_cast<int>(c.resist)), 40,
                    x(s).Real() + c.end, c.bar, kGreen);
    }
}

TEST_F(DebugOverlay, OutOfDebugModeItDrawsNothing) {
    for (const double debug : {0.0, 0.5}) {
        SCOPED_TRACE(debug);
        sys_debug(global) = debug;
        for (int32_t object : {static_cast<int32_t>(oEnemy), child, plain, oPlayer})
            EXPECT_TRUE(Overlay(h.Instances(object).at(0)).empty());
    }
}

using DebugGiveAll = InventoryGame;

// Every id from 0 to 59 in order with its full uses, a second time a second entry each; the
// caller's `i` ends at 60.
TEST_F(DebugGiveAll, ItGivesEveryItemInOrderAndLeavesTheCounterAt60) {
    Start();
    const size_t before = List(sys_inventory).size();
    i(probe) = 7;
    Run(vtl_Script_debugGiveAllItems);
    EXPECT_DOUBLE_EQ(i(probe).Real(), 60);
    Run(vtl_Script_debugGiveAllItems);
    const std::vector<double> items = List(sys_inventory), uses = List(sys_inventory_use);
    ASSERT_EQ(items.size(), before + 120);
    ASSERT_EQ(uses.size(), before + 120);
    for (size_t n = before; n < items.size(); ++n) {
        SCOPED_TRACE(n);
        const double item = static_cast<double>((n - before) % 60);
        EXPECT_EQ(items[n], item);
        EXPECT_EQ(uses[n], Run(vtl_Script_itemGetUses, item).Real());
    }
}

} // namespace
