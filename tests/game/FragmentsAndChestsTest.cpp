// Vitality and crest fragments (the health they give, the pickup that waits for the ground,
// the reward, the crest's sparkles, the additive draw, fragments taken before) and the small
// chests (opening by a blow, spikes or a blast; coins, open chest left behind, flags, the
// trap chest, chests that start open, how each member is drawn).
#include "DrawRecorder.h"
#include "EnemyGame.h"
#include "ScriptRecorder.h"
#include "SentenceStandIn.h"
#include "SteamGame.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var touched("touched"), son("son"), step("step"), step2("step2"), amount("amount"),
    grounded("grounded"), open("open"), player_collide("player_collide"), x("x"), y("y"),
    visible("visible"), sprite_index("sprite_index"), image_alpha("image_alpha"), type("type"),
    intro("intro"), cutscene("cutscene"), player_maxhp("player_maxhp"), steam_api("steam_api"),
    sys_inventory("sys_inventory"), dead("dead");

// The fragments of the game in a room with a player whose own events are left out (the test
// says whether it stands on ground). Set-up placed first: flags cleared, the inventory and
// item ids, no scene running. The glow, the spinning double and the pause message keep only
// their instances (the message would pause the room).
class Fragments : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        qfpack::Object& player = game.objects[static_cast<size_t>(oPlayer)];
        player.events.clear();
        player.persistent = false;
        for (int32_t object : {oVitFx, oPlayerDecoy, oGameFreezeMSG})
            game.objects[static_cast<size_t>(object)].events.clear();
        const int32_t world =
            AddObject("oFragmentTestWorld", [this](CInstance* self, CInstance* other) {
                for (int32_t flag = 0; flag < 256; ++flag)
                    event[flag] = 0;
                LoadSentences();
                Call(vtl_Script_loadInventory, self, other);
                cutscene(global) = 0;
                player_maxhp(global) = 10;
                if (before) before();
            });
        Place(world, 0, 0);
    }
    void TearDown() override {
        h.Shutdown();
        steam.Close();
        Sentences().clear();
    }
    void Run(int32_t frames) {
        for (int32_t n = 0; n < frames; ++n)
            h.Step();
    }
    CInstance* Player() { return h.Instances(oPlayer).at(0); }
    // A fragment at (100, 100) and the player touching it, `grounded` as given.
    bool Meet(int32_t fragment, bool onGround) {
        Place(fragment, 100, 100);
        Place(oPlayer, 100, 120);
        if (!Boot()) return false;
        grounded(Player()) = onGround ? 1 : 0;
        return true;
    }
    size_t Printed(const std::string& text) const {
        size_t count = 0;
        const std::string& all = h.DebugText();
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }

    // Takes VitFrag17 as the 17th fragment; the achievement calls made of Steam.
    std::vector<std::string> TakeSeventeenth(bool steamUp) {
        steam.Declare("ACH_VITALITY");
        steam.DeliverStats();
        steam.Use(game);
        before = [] { event[174] = 16; };
        EXPECT_TRUE(Meet(VitFrag17, true));
        Run(1); // the stats arrive
        steam_api(global) = steamUp ? 1 : 0;
        steam.Take();
        Run(76);
        EXPECT_EQ(event[174].Real(), 17);
        EXPECT_EQ(event[148].Real(), 1);
        std::vector<std::string> calls;
        for (const std::string& line : steam.Take())
            if (line.find("Achievement ") != std::string::npos) calls.push_back(line);
        return calls;
    }

    std::function<void()> before; // at the end of the set-up's create
    SteamGame steam;
};

TEST_F(Fragments, AVitalityFragmentGivesOneOrTwoByDifficulty) {
    std::string got;
    const int32_t probe = AddObject("oAmountProbe", [&](CInstance* self, CInstance* other) {
        for (const double difficulty : {0, 1, 2, 3, 4, 5, -1}) {
            amount(self) = -1;
            event[99] = difficulty;
            Call(vtl_Script_vitFragAmounts, self, other);
            got += std::to_string(static_cast<int>(amount(self).Real())) + " ";
        }
    });
    Place(probe, 0, 0);
    ASSERT_TRUE(Boot());
    EXPECT_EQ(got, "2 2 2 1 1 2 2 ") << "a difficulty never chosen in play gives 2";
}

// VitFrag1 takes control at the touch, in the air; the reward comes on the 75th grounded step.
TEST_F(Fragments, VitalityFragmentTouchedInTheAirIsTakenAfterSeventyFiveGroundedSteps) {
    for (const double difficulty : {3, 0, 2}) {
        SCOPED_TRACE(difficulty);
        StartOver();
        before = [difficulty] { event[99] = difficulty; };
        const size_t printed = Printed("CUTSCENE ON"); // the console outlives a restart
        ASSERT_TRUE(Meet(VitFrag1, false));
        CInstance* frag = h.Instances(VitFrag1).at(0);
        const double glow = son(frag).Real();
        Run(5);
        EXPECT_EQ(Printed("CUTSCENE ON"), printed + 1);
        EXPECT_EQ(cutscene(global).Real(), 1);
        EXPECT_EQ(visible(frag).Real(), 0);
        EXPECT_EQ(visible(glow).Real(), 0);
        EXPECT_EQ(step(frag).Real(), 0) << "nothing counted in the air";
        EXPECT_TRUE(h.Instances(oPlayerDecoy).empty());
        grounded(Player()) = 1;
        Run(1);
        EXPECT_EQ(h.Instances(oPlayerDecoy).size(), 1u);
        EXPECT_EQ(h.Instances(itemget_fx_boss).size(), 1u);
        EXPECT_EQ(visible(Player()).Real(), 0);
        Run(73);
        EXPECT_EQ(h.Instances(VitFrag1).size(), 1u);
        EXPECT_TRUE(h.Instances(oGameFreezeMSG).empty());
        Run(1);
        EXPECT_TRUE(h.Instances(VitFrag1).empty());
        EXPECT_EQ(player_maxhp(global).Real(), difficulty >= 3 ? 11 : 12);
        EXPECT_EQ(event[174].Real(), 1);
        EXPECT_EQ(event[21].Real(), 1);
        const std::vector<CInstance*> messages = h.Instances(oGameFreezeMSG);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_STREQ(type(messages[0]).Get().Text(), "sys_dia10");
        EXPECT_EQ(intro(messages[0]).Real(), 1);
        EXPECT_EQ(dead(glow).Real(), 1) << "the glow fades out";
        EXPECT_EQ(Printed("CUTSCENE ON"), printed + 1) << "once for the whole pickup";
    }
}

// VitFrag3 leaves the player in control until landing; a scene already running prints nothing.
TEST_F(Fragments, OnlyVitFragOneAndItsChildrenTakeControlAtTheTouch) {
    ASSERT_TRUE(Meet(VitFrag3, false));
    Run(3);
    EXPECT_EQ(touched(h.Instances(VitFrag3).at(0)).Real(), 1);
    EXPECT_EQ(cutscene(global).Real(), 0);
    EXPECT_EQ(Printed("CUTSCENE ON"), 0u);

    StartOver();
    before = [] { cutscene(global) = 1; };
    ASSERT_TRUE(Meet(VitFrag9, false));
    Run(3);
    EXPECT_EQ(touched(h.Instances(VitFrag9).at(0)).Real(), 1) << "the parent's touch";
    EXPECT_EQ(cutscene(global).Real(), 1);
    EXPECT_EQ(Printed("CUTSCENE ON"), 0u);
}

// The 17th fragment unlocks the achievement while Steam runs, and asks nothing without it.
TEST_F(Fragments, TheSeventeenthFragmentUnlocksTheAchievementWithSteam) {
    EXPECT_EQ(TakeSeventeenth(true), (std::vector<std::string>{"GetAchievement ACH_VITALITY",
                                                               "SetAchievement ACH_VITALITY"}));
}

TEST_F(Fragments, WithoutSteamTheSeventeenthFragmentAsksNothing) {
    EXPECT_EQ(TakeSeventeenth(false), std::vector<std::string>{});
}

TEST_F(Fragments, ACrestFragmentGivesItsItemCountAndMessage) {
    ASSERT_TRUE(Meet(CrestFrag03, true));
    event[95] = 2;
    Run(76);
    EXPECT_TRUE(h.Instances(CrestFrag03).empty());
    EXPECT_EQ(event[92].Real(), 1);
    EXPECT_EQ(event[95].Real(), 3);
    const Value inventory = sys_inventory(global);
    ASSERT_EQ(ds_list_size(Player(), Player(), inventory).Real(), 1);
    EXPECT_EQ(ds_list_find_value(Player(), Player(), inventory, 0).Real(), 53);
    const std::vector<CInstance*> messages = h.Instances(oGameFreezeMSG);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_STREQ(type(messages[0]).Get().Text(), "sys_dia55");
    EXPECT_EQ(intro(messages[0]).Real(), 1);
    EXPECT_EQ(player_maxhp(global).Real(), 10) << "a crest gives no health";
}

// A fragment taken before is gone before it steps: no glow, ring, spark, touch or drawing.
TEST_F(Fragments, AFragmentTakenBeforeIsGoneWhenItsRoomStarts) {
    before = [] {
        event[93] = 1;
        event[24] = 1;
    };
    Place(CrestFrag04, 100, 100);
    Place(VitFrag4, 200, 100);
    Place(oPlayer, 100, 120);
    ASSERT_TRUE(Boot());
    grounded(Player()) = 1;
    RecordDraws();
    Run(80);
    EXPECT_TRUE(h.Instances(CrestFrag04).empty());
    EXPECT_TRUE(h.Instances(VitFrag4).empty());
    EXPECT_TRUE(h.Instances(oVitFx).empty());
    EXPECT_TRUE(h.Instances(oOrbFxRing).empty());
    EXPECT_TRUE(h.Instances(oDudoSpellFx2).empty());
    EXPECT_TRUE(h.Instances(oPlayerDecoy).empty());
    EXPECT_TRUE(DrawCalls().empty());
    EXPECT_EQ(event[95].Real(), 0);
    EXPECT_EQ(event[174].Real(), 0);
}

// The counter runs 1 to 201 and is set back to 0 at the end of its 201st step, so the next
// step counts 1 again.
TEST_F(Fragments, CrestSparklesRepeatWithTheirCounterUntilTouched) {
    // The motes are counted here, not played (they fade out within 400 steps).
    game.objects[static_cast<size_t>(oDudoSpellFx2)].events.clear();
    Place(CrestFrag01, 100, 100);
    Place(oPlayer, 300, 120);
    ASSERT_TRUE(Boot());
    grounded(Player()) = 0;
    std::vector<int32_t> rings;
    for (int32_t n = 1; n <= 404; ++n) {
        const size_t before = h.Instances(oOrbFxRing).size();
        Run(1);
        if (h.Instances(oOrbFxRing).size() > before) rings.push_back(n);
        ASSERT_LE(h.Instances(oOrbFxRing).size(), before + 1) << "never two rings in one step";
    }
    EXPECT_EQ(rings, (std::vector<int32_t>{1, 181, 187, 202, 382, 388, 403}));
    EXPECT_EQ(h.Instances(oDudoSpellFx2).size(), 29u) << "counts 1, 16 … 196, twice, then 1";
    CInstance* frag = h.Instances(CrestFrag01).at(0);
    const double counted = step2(frag).Real();
    // Touched in the air: the step of the touch still counts (the touch comes after it); from
    // then on the sparkles stop, and nothing is counted for the pickup yet.
    x(Player()) = 100;
    Run(20);
    EXPECT_EQ(touched(frag).Real(), 1);
    EXPECT_EQ(step2(frag).Real(), counted + 1) << "no sparkles once touched";
    EXPECT_EQ(step(frag).Real(), 0);
}

TEST_F(Fragments, AFragmentDrawsAdditivelyAtAlmostFullAlpha) {
    Place(VitFrag6, 100, 100);
    Place(CrestFrag02, 140, 100);
    Place(oPlayer, 300, 180);
    ASSERT_TRUE(Boot());
    image_alpha(h.Instances(VitFrag6).at(0)) = 0.3;
    RecordDraws();
    Run(1);
    int32_t drawn = 0;
    for (const DrawCall& call : DrawCalls()) {
        if (call.kind != DrawCall::Kind::Sprite) continue;
        if (call.args[0] != sVitFrag && call.args[0] != sCrestFrag) continue; // sparks, rings
        ++drawn;
        EXPECT_EQ(call.blend, 1);
        EXPECT_FLOAT_EQ(call.args[8], 0.95f) << "whatever its own alpha";
        EXPECT_EQ(call.args[6], 0);
    }
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(BlendInForce(), 0) << "normal again after";
}

// The game's chests in the enemy test room, over a floor whose top is y 216 (a chest placed at
// y 200 stands at 208 with its box's bottom row at 215).
class Chests : public EnemyGame {
  protected:
    void SetUp() override {
        EnemyGame::SetUp();
        SoundsPlayed().clear();
        const int32_t floorSprite = AddSprite("sChestTestFloor", 400, 16, 0, 0);
        floorObject = AddObject("oChestTestFloor", nullptr, nullptr, floorSprite);
        game.objects[static_cast<size_t>(floorObject)].parent = oSolid;
        Place(floorObject, 0, 216);
        Place(oPlayer, 560, 100); // out of the way; a killing blow reads its attack
        PlacePalettes("oChestTestPalettes", {chest_palettes});
        // What the chests create only has to be there.
        for (int32_t object : {oMoney, oEnemyCurse, oBatHeadBoss, oCatPheasant, enemy_dead_fx})
            game.objects[static_cast<size_t>(object)].events.clear();
    }
    // A player's blow of `damage` over a chest placed at (`atX`, 200).
    int32_t Blow(double damage, int32_t atX = 100) {
        const int32_t blow = AddBlow("oChestTestBlow", attackSprites[0], 0,
                                     [damage](CInstance* self) { dmg(self) = damage; });
        Place(blow, atX, 210);
        return blow;
    }
    static inline const Var sys_debug{"sys_debug"};
    int32_t floorObject = -1;
};

// Each way of running out of hit points opens the chest on its next step, paying the same.
TEST_F(Chests, AStruckChestOpensOnItsNextStepAndPaysItsPayout) {
    struct Case {
        const char* by;
        int32_t chest;
        double coins, flag, facing;
    };
    const Case cases[] = {
        {"blow", SmallChest5, 1, 6, -1},    {"heavy blow", SmallChest5, 1, 6, -1},
        {"spikes", SmallChest5, 1, 6, -1},  {"blast", SmallChest5, 1, 6, -1},
        {"blow", SmallChest13, 0, 172, -1}, {"blow", SmallChest1, 20, 2, 1},
        {"blow", SmallChest4, 20, 5, 1},
    };
    WatchScript("shakeScreen", vtl_Script_shakeScreen);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.by) + " " + game.objects[static_cast<size_t>(c.chest)].name);
        StartOver();
        const std::string by = c.by;
        if (by == "spikes" || by == "blast") {
            const int32_t hazard =
                AddAttacker("oChestTestHazard", by == "spikes" ? oSpikes : oDamageAll,
                            attackSprites[0], [](CInstance* self, CInstance*) {
                                dmg(self) = 5;
                                facing(self) = 1;
                                type(self) = 0;
                            });
            Place(hazard, 100, 210);
        } else {
            Blow(by == "blow" ? 2 : 500);
        }
        Place(c.chest, 100, 200);
        ASSERT_TRUE(Start());
        ScriptCalls().clear();
        CInstance* chest = Of(c.chest).at(0);
        EXPECT_EQ(y(chest).Real(), 208);
        h.Step();
        ASSERT_EQ(Count(c.chest), 1u) << "struck this step, opened on the next";
        EXPECT_LE(hp(chest).Real(), 0);
        EXPECT_EQ(event[static_cast<int32_t>(c.flag)].Real(), 0);
        h.Step();
        EXPECT_EQ(Count(c.chest), 0u);
        EXPECT_EQ(Count(oMoney), static_cast<size_t>(c.coins));
        const std::vector<CInstance*> decoys = Of(SmallChestDecoy);
        ASSERT_EQ(decoys.size(), 1u);
        EXPECT_EQ(facing(decoys[0]).Real(), c.facing);
        EXPECT_EQ(event[static_cast<int32_t>(c.flag)].Real(), 1);
        size_t opening = 0; // the blow's own shake aside
        for (const ScriptCall& shake : CallsOf("shakeScreen"))
            opening += shake.args == std::vector<double>{25} ? 1 : 0;
        EXPECT_EQ(opening, 1u);
        EXPECT_EQ(Played(sndMonsterDeath), 1u);
        EXPECT_EQ(Count(enemy_dead_fx), 1u);
    }
    UnwatchScript(vtl_Script_shakeScreen);
}

// Created with its flag set the chest stands open: frame 1, not blocking, every hit ignored.
TEST_F(Chests, AChestOpenedBeforeStandsOpenAndIgnoresHits) {
    Blow(500);
    Place(SmallChest5, 100, 200);
    Place(SmallChest8, 200, 200);
    enemySetup = [](CInstance*) {
        event[6] = 1;
        event[9] = 1;
    };
    ASSERT_TRUE(Start());
    SoundsPlayed().clear();
    for (int32_t n = 0; n < 3; ++n)
        h.Step();
    for (int32_t chest : {SmallChest5, SmallChest8}) {
        CInstance* c = Of(chest).at(0);
        EXPECT_EQ(image_index(c).Real(), 1);
        EXPECT_EQ(player_collide(c).Real(), 0);
    }
    EXPECT_EQ(hp(Of(SmallChest5)[0]).Real(), 2);
    EXPECT_EQ(hit(Of(SmallChest5)[0]).Real(), 0);
    EXPECT_EQ(Played(sndEHurt), 0u);
    EXPECT_EQ(Count(oMoney), 0u);
    EXPECT_EQ(Count(SmallChestDecoy), 0u);
    EXPECT_EQ(Count(oEnemyCurse), 0u);
    EXPECT_EQ(Count(oBatHeadBoss), 0u);
    EXPECT_EQ(Count(oCatPheasant), 0u);
}

TEST_F(Chests, TheTrapChestReleasesCursesAndTwoEnemiesOnce) {
    Blow(500);
    Place(SmallChest8, 100, 200);
    ASSERT_TRUE(Start());
    for (int32_t n = 0; n < 4; ++n)
        h.Step();
    EXPECT_EQ(event[9].Real(), 1);
    EXPECT_EQ(Count(oMoney), 40u);
    const std::vector<CInstance*> decoys = Of(SmallChestDecoy);
    ASSERT_EQ(decoys.size(), 1u);
    EXPECT_EQ(facing(decoys[0]).Real(), 1);
    const std::vector<CInstance*> curses = Of(oEnemyCurse);
    ASSERT_EQ(curses.size(), 64u);
    for (CInstance* curse : curses) {
        EXPECT_LT(std::abs(x(curse).Real() - 100), 64);
        EXPECT_LT(std::abs(y(curse).Real() - 208), 64);
    }
    ASSERT_EQ(Count(oBatHeadBoss), 1u);
    EXPECT_EQ(x(Of(oBatHeadBoss)[0]).Real(), 240);
    EXPECT_EQ(y(Of(oBatHeadBoss)[0]).Real(), 112);
    ASSERT_EQ(Count(oCatPheasant), 1u);
    EXPECT_EQ(x(Of(oCatPheasant)[0]).Real(), 256);
    EXPECT_EQ(y(Of(oCatPheasant)[0]).Real(), 96);
}

// The blow stays where the chest was: it struck the chest, and the open chest left behind
// takes nothing from it. That open chest started from the hop's height and settles on the floor.
TEST_F(Chests, TheOpenChestLeftBehindIgnoresHitsAndSettlesOnTheFloor) {
    Blow(2);
    Place(SmallChest6, 100, 200);
    ASSERT_TRUE(Start());
    h.Step(); // struck: the hop starts
    EXPECT_LT(y_vel(Of(SmallChest6).at(0)).Real(), 0);
    h.Step(); // opened, higher than it stood
    CInstance* decoy = Of(SmallChestDecoy).at(0);
    EXPECT_LT(y(decoy).Real(), 208);
    EXPECT_EQ(player_collide(decoy).Real(), 0) << "the player walks through";
    for (int32_t n = 0; n < 30; ++n)
        h.Step();
    decoy = Of(SmallChestDecoy).at(0);
    EXPECT_EQ(y(decoy).Real(), 208);
    EXPECT_EQ(hp(decoy).Real(), 2000);
    EXPECT_EQ(hit(decoy).Real(), 0);
    EXPECT_EQ(freeze(decoy).Real(), 0);
    EXPECT_EQ(y_vel(decoy).Real(), 0) << "no hop";
    EXPECT_EQ(Played(sndEHurt), 1u) << "the chest's own hit only";
}

// Plain and facing forms draw in white without a palette (the plain one as placed); the
// palette form and the open chest draw through the chest palette of the room's lighting.
TEST_F(Chests, EachFormDrawsAsItsTableSays) {
    WatchScript("pal_swap_set", vtl_Script_pal_swap_set);
    const int32_t night = AddObject("oChestTestNight", [](CInstance* self, CInstance* other) {
        Call(vtl_Script_CreateLighting, self, other, 1);
    });
    Place(night, 0, 0);
    Place(SmallChest1, 100, 200);
    Place(SmallChest3, 150, 200);
    Place(SmallChest9, 200, 200);
    Place(SmallChest2, 250, 200);
    Blow(500, 250); // SmallChest2 opens
    ASSERT_TRUE(Start());
    h.Step();
    h.Step();
    ScriptCalls().clear();
    RecordDraws();
    h.Step();
    std::vector<double> rows;
    for (const ScriptCall& call : CallsOf("pal_swap_set")) {
        if (call.args[1] != chest_palettes) continue; // the leaves of the blow
        EXPECT_EQ(call.args[3], 1) << "row 0 too would be applied";
        rows.push_back(call.args[2]);
    }
    UnwatchScript(vtl_Script_pal_swap_set);
    EXPECT_EQ(rows, (std::vector<double>{1, 1})) << "SmallChest9 and the open chest, at night";
    std::vector<std::pair<double, double>> drawn; // sprite, x scale
    for (const DrawCall& call : DrawCalls())
        if (call.kind == DrawCall::Kind::Sprite &&
            (call.args[0] == sSmallChest || call.args[0] == sSmallChest2))
            drawn.emplace_back(call.args[0], call.args[4]);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn,
              (std::vector<std::pair<double, double>>{
                  {sSmallChest, -1}, {sSmallChest, -1}, {sSmallChest, 1}, {sSmallChest2, -1}}));
}

} // namespace
