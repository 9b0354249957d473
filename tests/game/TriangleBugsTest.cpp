// The collectible bugs: a touch collects one for good (flag, count, the key item once, the
// ivory burst and the pause message with the running count); a bug collected before is gone
// as its room starts; the first twelve glow, the last eight cannot be caught in winter.
#include "BareObjects.h"
#include "ScriptRecorder.h"
#include "SoundRecorder.h"
#include "TerrainGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var sys_equip("sys_equip"), item_tribug("item_tribug"), type("type"), intro("intro"),
    increasing("increasing"), increase_rate("increase_rate"), alarm("alarm");

class TriangleBugs : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        WatchScript("candorSound", vtl_Script_candorSound);
        WatchScript("inventoryGive", vtl_Script_inventoryGive);
        PlainPlayer(16);
        MakeBare(game, oWinterOverlayFX); // present or not, nothing more
        MakeBare(game, oGameFreezeMSG);   // made and filled in; its pause is its own
        Start({});
    }
    void TearDown() override {
        UnwatchScript(vtl_Script_inventoryGive);
        UnwatchScript(vtl_Script_candorSound);
        TerrainGame::TearDown();
    }
    // The room starts with the flags of a new game but `set`, the count at `count`, the
    // inventory loaded (with the bug item when `owned`), nothing equipped, and `draws` as the
    // first random draws.
    void Start(std::vector<int32_t> set, double count = 0, bool owned = false,
               std::vector<double> draws = {}) {
        worldSetup = [this, set, count, owned, draws](CInstance* self, CInstance* other) {
            NewGameFlags(set);
            event[60] = count;
            Call(vtl_Script_loadInventory, self, other);
            if (owned) Call(vtl_Script_inventoryGive, self, other, item_tribug(global).Get());
            for (int32_t slot = 0; slot < 5; ++slot)
                sys_equip(global)[slot] = -1;
            if (!draws.empty()) h.QueueRandom(draws);
        };
    }
    CInstance* World() const { return h.Find(100001); }
    bool Owned() const {
        return static_cast<bool>(
            Call(vtl_Script_inventoryHasItem, World(), World(), item_tribug(global).Get()));
    }
    // Moves the player's box (16 x 16 from its corner) over the bug's touch spot at (bx, by).
    void TouchAt(CInstance* player, double bx, double by) {
        x(player) = bx;
        y(player) = by;
    }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
    static constexpr int32_t kBug = 100002;
};

TEST_F(TriangleBugs, CatchingTheSeventhBugCountsItAndAnnouncesSevenOfTwenty) {
    Start({}, 6);
    PlaceAt(oTriangleBug7, 384, 48);
    PlaceAt(oPlayer, 100, 300);
    ASSERT_TRUE(Boot());
    h.Step(3);
    ASSERT_NE(h.Find(kBug), nullptr);
    EXPECT_FALSE(Owned());
    ScriptCalls().clear();
    SoundsPlayed().clear();
    TouchAt(Player(), 384, 48);
    h.Step();
    EXPECT_EQ(event[60].Real(), 7);
    EXPECT_EQ(event[46].Real(), 1);
    EXPECT_EQ(Played(sndMunny), 1);
    EXPECT_TRUE(Owned());
    EXPECT_EQ(CallsOf("inventoryGive").size(), 1u);
    EXPECT_EQ(h.Find(kBug), nullptr);
    const std::vector<CInstance*> bursts = h.Instances(oFxIvory);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(x(bursts[0]).Real(), 392);
    EXPECT_EQ(y(bursts[0]).Real(), 60);
    const std::vector<CInstance*> messages = h.Instances(oGameFreezeMSG);
    ASSERT_EQ(messages.size(), 1u);
    CInstance* message = messages[0];
    EXPECT_STREQ(type(message).Get().Text(), "sys_dia03");
    EXPECT_EQ(intro(message).Real(), 0);
    EXPECT_EQ(x(message).Real(), 384);

    // The message's draw (tested with it) shows this count behind the sentence: "(7/20)".
    EXPECT_EQ(string(event[60]).Text(), std::string("7"));
}

// The item comes with whichever bug finds it missing; a bug caught before is gone before its
// room's first step, silent and untouchable.
TEST_F(TriangleBugs, TheKeyItemComesOnlyWhenMissingAndACaughtBugIsGoneAtTheStart) {
    Start({41}, 3, true);
    PlaceAt(oTriangleBug2, 272, 160); // caught before
    PlaceAt(oTriangleBug12, 16, 240);
    PlaceAt(oPlayer, 272, 160);
    ASSERT_TRUE(Boot());
    EXPECT_TRUE(h.Instances(oTriangleBug2).empty());
    ScriptCalls().clear();
    SoundsPlayed().clear();
    h.Step();
    EXPECT_EQ(CallsOf("candorSound").size(), 1u) << "only the bug still out gives the cue";
    EXPECT_EQ(event[60].Real(), 3) << "the player stands where the caught one was";
    TouchAt(Player(), 16, 240);
    h.Step();
    EXPECT_EQ(event[60].Real(), 4);
    EXPECT_EQ(event[51].Real(), 1);
    EXPECT_TRUE(CallsOf("inventoryGive").empty()) << "owned already";
    EXPECT_EQ(Played(sndMunny), 1);
}

// Members 13 to 20 are drawn but untouchable while any winter overlay exists; their box is
// back in the first step without one. A glowing member is caught meanwhile.
TEST_F(TriangleBugs, WinterMembersCannotBeCaughtWhileTheOverlayExists) {
    PlaceAt(oTriangleBug13, 64, 192);
    PlaceAt(oTriangleBug20, 200, 192);
    PlaceAt(oWinterOverlayFX, 0, 0);
    PlaceAt(oTriangleBug5, 400, 192);
    PlaceAt(oPlayer, 64, 192);
    ASSERT_TRUE(Boot());
    h.Step(5);
    EXPECT_EQ(event[52].Real(), 0);
    EXPECT_EQ(mask_index(h.Find(kBug)).Real(), sNothing);
    TouchAt(Player(), 200, 192);
    h.Step(3);
    EXPECT_EQ(event[59].Real(), 0);
    TouchAt(Player(), 400, 192);
    h.Step();
    EXPECT_EQ(event[44].Real(), 1) << "the glowing member does not care";
    EXPECT_EQ(event[60].Real(), 1);

    TouchAt(Player(), 64, 192);
    h.Step();
    EXPECT_EQ(event[52].Real(), 0);
    instance_destroy(h.Find(100004), h.Find(100004));
    h.Step();
    EXPECT_EQ(event[52].Real(), 1) << "caught in the first step without the overlay";
    EXPECT_EQ(event[60].Real(), 2);
}

// The glow climbs by the bug's rate to 0.9, turns and falls to 0.01; a winter member keeps the
// alpha rolled at creation. Draws: rate 0.0025 + 0.004, rising (floor of 1.5), alpha 0.01 +
// 0.86 for the first bug; the second rolls its own.
TEST_F(TriangleBugs, TheGlowSwingsBetweenItsBoundsAndWinterMembersKeepTheirAlpha) {
    Start({}, 0, false, {0.0025, 1.5, 0.86, 0.001, 0, 0.4});
    PlaceAt(oTriangleBug1, 136, 240);
    PlaceAt(oTriangleBug16, 300, 240);
    ASSERT_TRUE(Boot());
    CInstance* glow = h.Find(kBug);
    CInstance* winter = h.Find(100003);
    EXPECT_NEAR(increase_rate(glow).Real(), 0.0065, 1e-12);
    EXPECT_EQ(increasing(glow).Real(), 1);
    EXPECT_NEAR(image_alpha(glow).Real(), 0.87, 1e-6);
    EXPECT_NEAR(image_alpha(winter).Real(), 0.41, 1e-6);
    h.Step(4); // 0.8765, 0.883, 0.8895, 0.896
    EXPECT_NEAR(image_alpha(glow).Real(), 0.896, 1e-6);
    EXPECT_EQ(increasing(glow).Real(), 1);
    h.Step();
    EXPECT_NEAR(image_alpha(glow).Real(), 0.9, 1e-6);
    EXPECT_EQ(increasing(glow).Real(), 0);
    h.Step();
    EXPECT_NEAR(image_alpha(glow).Real(), 0.8935, 1e-6);
    h.Step(200);
    EXPECT_GE(image_alpha(glow).Real(), 0.01 - 1e-6);
    EXPECT_LE(image_alpha(glow).Real(), 0.9 + 1e-6);
    EXPECT_NEAR(image_alpha(winter).Real(), 0.41, 1e-6);
}

} // namespace
