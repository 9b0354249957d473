// The bell tree: inspected once for three more fairy charges, through the first sparkle's
// message whose first entry runs the tree's reward. Its bells, golden sparkles and prompt go
// with the reward; its glow motes stay. The talk prompt's own events are left out, so a sign
// keeps what the tree gives it.
#include "BuiltinRecorder.h"
#include "PickupGame.h"

#include <set>
#include <vector>

using namespace vtl;

namespace {

const Var collected("collected"), bye("bye"), parent("parent"), grounded("grounded"), roll("roll"),
    xstart("xstart"), ystart("ystart");

class BellTree : public PickupGame {
  protected:
    void SetUp() override {
        PickupGame::SetUp();
        KeysAsTexts({"sys_dia04"});
        game.objects[oTalkSign].events.clear();
    }
    // The tree at (kX, kY), the player standing below it in its talk box.
    void MeetTree() {
        Meet(oBellTree1);
        grounded(player) = 1;
        roll(player) = 0;
        tree = id(h.Instances(oBellTree1).at(0)).Int();
    }
    CInstance* Tree() const { return h.Find(tree); }
    // The frames of sBellTree drawn in one step.
    std::vector<double> TreeFramesDrawn() {
        WatchBuiltins({"draw_sprite_ext"});
        Idle();
        std::vector<double> frames;
        for (const BuiltinCall& c : CallsTo("draw_sprite_ext"))
            if (c.args.at(0) == sBellTree) frames.push_back(c.args.at(1));
        return frames;
    }

    int32_t tree = -4;
};

// The reward: three more uses and a maximum raised by three; a player without the fairy
// gets it with the whole maximum. The flag is 15, shared with the first sparkle.
TEST_F(BellTree, TheRewardAddsThreeUsesAndRaisesTheMaximumByThree) {
    struct Case {
        const char* name;
        bool owned;
        double maximum, left;           // before
        double maximumAfter, leftAfter; // after
    };
    const Case cases[] = {
        {"not owned, no maximum yet", false, 0, 0, 3, 3},
        {"not owned, maximum 2", false, 2, 0, 5, 5},
        {"owned, 1 of 3 left", true, 3, 1, 6, 4},
        {"owned, all 2 left", true, 2, 2, 5, 5},
    };
    MeetTree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.owned)
            GiveFairy(c.maximum, c.left);
        else
            event[kFairyMaximum] = c.maximum;
        PickUp();
        EXPECT_EQ(event[kFairyMaximum].Real(), c.maximumAfter);
        EXPECT_EQ(MaxUses(kFairy), c.maximumAfter);
        EXPECT_EQ(Uses(kFairy), c.leftAfter);
        EXPECT_EQ(Owned(), 1) << "one copy";
        EXPECT_EQ(event[15].Real(), 1);
        EXPECT_EQ(collected(Tree()).Real(), 1);
        // The next case: the reward there again, the fairy not owned.
        event[15] = 0;
        collected(Tree()) = 0;
        Call(vtl_Script_inventoryTake, manager, manager, kFairy);
    }
}

// With the reward there: tree and bells drawn and the prompt offered. The reward entry takes
// the bells at once, before the line is confirmed; from then on the tree alone is drawn and
// every talk prompt is sent away in each step, a new one too.
TEST_F(BellTree, TheBellsAndThePromptGoWithTheReward) {
    MeetTree();
    EXPECT_EQ(TreeFramesDrawn(), (std::vector<double>{0, 1}));
    ASSERT_EQ(h.Instances(oTalkSign).size(), 1u) << "the prompt is offered";
    Press({kUp});
    ASSERT_EQ(dialog(global).Real(), 1);
    for (int i = 0; i < 10 && collected(Tree()) == 0; ++i)
        Idle();
    ASSERT_EQ(collected(Tree()).Real(), 1) << "the reward entry ran";
    ASSERT_EQ(dialog(global).Real(), 1) << "the line still shows";
    Idle();
    for (CInstance* sign : h.Instances(oTalkSign))
        EXPECT_EQ(bye(sign).Real(), 1);
    EXPECT_EQ(TreeFramesDrawn(), (std::vector<double>{0}));
    PlayThrough();

    const Value late = instance_create(manager, manager, kX + 16, kY - 20, oTalkSign);
    bye(late) = 0;
    parent(late) = tree;
    Idle();
    EXPECT_EQ(bye(late).Real(), 1);
}

// Golden sparkles every 20 steps while the reward is there, glow motes every 25 steps
// always, both from the tree's first step; each where the tree puts it.
TEST_F(BellTree, SparklesWhileTheRewardIsThereMotesAlways) {
    StartWith(400);
    for (double taken : {0.0, 1.0}) {
        SCOPED_TRACE(taken);
        event[15] = taken;
        instance_create(manager, manager, kX, kY, oBellTree1);
        std::set<int32_t> seen;
        std::vector<int32_t> sparkles, motes;
        for (int32_t n = 1; n <= 60; ++n) {
            Idle();
            for (int32_t object : {oBellFx2, oBellFx})
                for (CInstance* fx : h.Instances(object)) {
                    if (!seen.insert(id(fx).Int()).second) continue;
                    (object == oBellFx2 ? sparkles : motes).push_back(n);
                    const double atX = xstart(fx).Real(), atY = ystart(fx).Real();
                    if (object == oBellFx2) {
                        EXPECT_GT(atX, kX + 32 - 24);
                        EXPECT_LT(atX, kX + 32 + 24);
                        EXPECT_GE(atY, kY);
                        EXPECT_LT(atY, kY + 32);
                    } else {
                        EXPECT_GT(atX, kX + 24 - 16);
                        EXPECT_LT(atX, kX + 24 + 16);
                        EXPECT_EQ(atY, kY + 48);
                    }
                }
        }
        EXPECT_EQ(motes, (std::vector<int32_t>{1, 26, 51}));
        if (taken == 0) {
            EXPECT_EQ(sparkles, (std::vector<int32_t>{1, 21, 41}));
        } else {
            EXPECT_TRUE(sparkles.empty());
        }
        for (int32_t object : {oBellTree1, oBellFx2, oBellFx})
            for (CInstance* left : h.Instances(object))
                instance_destroy(left, left);
        Idle();
    }
}

// Taken before (by the tree or by the first sparkle): the bare tree ignores up.
TEST_F(BellTree, TheBareTreeIgnoresUp) {
    const Hook more = worldSetup;
    worldSetup = [more](CInstance* self, CInstance* other) {
        more(self, other);
        event[15] = 1;
    };
    MeetTree();
    EXPECT_EQ(collected(Tree()).Real(), 1);
    Press({kUp});
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_TRUE(queued::Entries(game, manager).empty());
    EXPECT_EQ(event[kFairyMaximum].Real(), 0);
    EXPECT_EQ(Uses(kFairy), -1);
    EXPECT_TRUE(h.Instances(oTalkSign).empty());
}

// Unlike a sparkle, the tree turns a cat back to human form before its conversation.
TEST_F(BellTree, ACatIsTurnedBack) {
    form = 1;
    MeetTree();
    cat(player) = 1;
    Press({kUp});
    EXPECT_EQ(dialog(global).Real(), 1);
    EXPECT_EQ(h.Instances(oCatSphereFx1).size(), 1u) << "the turn back started";
}

} // namespace
