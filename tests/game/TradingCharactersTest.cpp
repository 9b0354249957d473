// The characters who trade or reward: the imp's mushroom trade and her hearts, Verazuva's
// farewell, the florist's rewards for the bugs, Vuzor's hand-over of the soft velvet, the
// tea spot's leaf trade and the music box. Their conversations play through the real
// dialogue manager; the answer is chosen by closing every box with confirm (the first
// answer) or cancel (the second).
#include "BareObjects.h"
#include "BuiltinRecorder.h"
#include "DialogueGame.h"
#include "QueuedEntries.h"
#include "SteamGame.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var sprite_index("sprite_index"), image_index("image_index"), image_speed("image_speed"),
    image_alpha("image_alpha"), visible("visible"), human("human"), grounded("grounded"),
    roll("roll"), alarm("alarm"), item_drop("item_drop"), bye("bye"), type("type"), add("add"),
    xt("xt"), flag("flag"), mytarget("mytarget"), clr("clr"), myson("myson");
const Var steam_api("steam_api"), cam_focus("cam_focus"), bgmPinacotheca2("bgmPinacotheca2"),
    bgmMusicbox("bgmMusicbox"), ftGame("ftGame"), bgm("bgm"), sys_bgm_volume("sys_bgm_volume"),
    sys_bgm_target("sys_bgm_target"), sys_bgm_fade("sys_bgm_fade"), parent("parent"),
    sys_equip("sys_equip"), sys_inventory("sys_inventory"), sys_inventory_use("sys_inventory_use");
const Var item_shroom("item_shroom"), item_selfpoison("item_selfpoison"), item_fairy("item_fairy"),
    item_fairy2("item_fairy2"), item_owl_badge("item_owl_badge"),
    item_softvelvet("item_softvelvet"), item_mapleleaf("item_mapleleaf"),
    item_freshleaf("item_freshleaf");

using Lines = std::vector<std::string>;

class TradingCharacters : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        // Effects and scenery the characters make or remove only need to be there.
        for (int32_t bare : {oImpGirlHeart, ct_sparkle20, oFogGate, oModularFlash, enemy_dead_fx,
                             oTrailFx_BmAdd, oMoney})
            MakeBare(game, bare);
        // A new game's flags with the test's own on top, and the inventory with the test's
        // items, before the characters are made.
        const Hook keys = worldSetup;
        worldSetup = [this, keys](CInstance* self, CInstance* other) {
            keys(self, other);
            for (int32_t n = 0; n < 256; ++n)
                event[n] = 0;
            event[110] = 1.2;
            event[153] = 1;
            for (const auto& [n, value] : flags)
                event[n] = value;
            Call(vtl_Script_loadInventory, self, other);
            for (const Var* item : owned)
                Call(vtl_Script_inventoryGive, self, other, (*item)(global));
            steam_api(global) = 0;
            // The talk sign's font, as the controller's start-up builds it.
            ftGame(global) = ftDialogue2;
            // The music state as the start-up gives it; the streams the characters start are
            // plain sounds here.
            bgm(global) = -1;
            sys_bgm_volume(global) = 10;
            sys_bgm_target(global) = 0;
            sys_bgm_fade(global) = 0;
            bgmPinacotheca2(global) = sndBigBell;
            bgmMusicbox(global) = sndHell;
        };
    }
    void TearDown() override {
        if (steam) {
            h.Shutdown();
            steam->Close();
        }
        DialogueGame::TearDown();
    }
    // Steam for the game, with the achievement known and the user's stats delivered; call
    // before starting.
    void UseSteam(const char* achievement) {
        steam = std::make_unique<SteamGame>();
        steam->Declare(achievement);
        steam->DeliverStats();
        steam->Use(game);
    }
    // Starts with the character at (200, 300) and the player beside it, in the air (no talk
    // sign); the Steam stats, when used, have arrived.
    CInstance* Meet(int32_t character) {
        Place(character, 200, 300);
        StartWithPlayer(200, 300);
        grounded(player) = 0;
        if (steam) steam->Take();
        const std::vector<CInstance*> found = h.Instances(character);
        return found.empty() ? nullptr : found[0];
    }
    // Up beside the character, then every box closed with `key` until the conversation is
    // over; false when none began or it did not end.
    bool TalkThrough(int32_t key) {
        Press({kUp});
        if (dialog(global) != 1) return false;
        return PlayOut(key);
    }
    // Closes every box of the running conversation with `key` until it is over; false when
    // it did not end.
    bool PlayOut(int32_t key) {
        for (int i = 0; i < 2000 && dialog(global) != 0; ++i) {
            if (i % 2 == 0)
                Tap(key);
            else
                Idle();
        }
        return dialog(global) == 0;
    }
    // Up beside the character; the lines and questions it queued.
    Lines Talk() {
        Press({kUp});
        Lines said;
        for (const std::string& entry : queued::Entries(game, manager))
            if (entry.rfind("line ", 0) == 0) said.push_back(entry);
        return said;
    }
    size_t QuestionsQueued() const {
        size_t n = 0;
        for (CInstance* entry : h.Instances(oDialog))
            if (question(entry) == 1) ++n;
        return n;
    }
    // The achievement calls made of Steam since the last look.
    Lines Achievements() {
        Lines calls;
        for (const std::string& line : steam->Take())
            if (line.find("Achievement ") != std::string::npos) calls.push_back(line);
        return calls;
    }
    bool Owns(const Var& item) {
        return Call(vtl_Script_inventoryHasItem, manager, manager, item(global)) == 1;
    }
    void Fire(int32_t object, int32_t userEvent) {
        Call(vtl_Script_fireEvent, manager, manager, object, userEvent);
    }
    size_t Count(int32_t object) const { return h.Instances(object).size(); }
    size_t Played(double sound) const {
        size_t n = 0;
        for (double played : SoundsPlayed())
            if (played == sound) ++n;
        return n;
    }

    std::map<int32_t, double> flags;
    std::vector<const Var*> owned;
    std::unique_ptr<SteamGame> steam;
};

// ---- The imp ----

// Without the mushroom: two lines, no question, no greeting sound, nothing changes. Her talk
// sign shows while the trade is still to come.
TEST_F(TradingCharacters, TheImpWithoutAMushroomOnlyRemarksOnIt) {
    CInstance* imp = Meet(oImpNPC);
    ASSERT_NE(imp, nullptr);
    grounded(player) = 1;
    Idle();
    EXPECT_EQ(Count(oTalkSign), 1u) << "her sign while the trade is to come";
    grounded(player) = 0;
    EXPECT_EQ(Talk().size(), 2u);
    EXPECT_EQ(QuestionsQueued(), 0u);
    ASSERT_TRUE(PlayOut(kConfirm));
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(Played(sndImpHi), 0u);
    EXPECT_EQ(event[80].Real(), 0);
    EXPECT_EQ(sprite_index(imp).Real(), sImpNPC);
    EXPECT_FLOAT_EQ(image_speed(imp).Real(), 0.2);
    EXPECT_EQ(human(imp).Real(), 1);
}

// With the mushroom, agreeing: she notices it, takes it, gives the self-poison, turns happy
// and grants her achievement once; afterwards she has no sign and nothing to say.
TEST_F(TradingCharacters, TheImpTradesTheMushroomAndGrantsHerAchievementOnce) {
    owned = {&item_shroom};
    UseSteam("ACH_IMP");
    CInstance* imp = Meet(oImpNPC);
    ASSERT_NE(imp, nullptr);
    steam_api(global) = 1;
    ASSERT_TRUE(TalkThrough(kConfirm));
    EXPECT_EQ(Played(sndImpHi), 1u);
    EXPECT_FALSE(Owns(item_shroom));
    EXPECT_TRUE(Owns(item_selfpoison));
    EXPECT_EQ(sprite_index(imp).Real(), sImpHappy);
    EXPECT_EQ(event[80].Real(), 1);
    EXPECT_EQ(Achievements(), (Lines{"GetAchievement ACH_IMP", "SetAchievement ACH_IMP"}));
    // Steam now reports it unlocked: a second trade only asks.
    Fire(oImpNPC, 0);
    EXPECT_EQ(Achievements(), Lines{"GetAchievement ACH_IMP"});

    EXPECT_EQ(human(imp).Real(), 0);
    grounded(player) = 1;
    Idle(3);
    EXPECT_EQ(Count(oTalkSign), 0u);
    Press({kUp});
    EXPECT_EQ(dialog(global).Real(), 0) << "nothing more to say";
}

TEST_F(TradingCharacters, TheImpTradeWithoutSteamMakesNoSteamCall) {
    owned = {&item_shroom};
    UseSteam("ACH_IMP");
    Meet(oImpNPC);
    ASSERT_TRUE(TalkThrough(kConfirm));
    EXPECT_EQ(event[80].Real(), 1);
    EXPECT_EQ(steam->Take(), Lines{});
}

// Refusing keeps everything as it was, and the offer is made again at the next talk.
TEST_F(TradingCharacters, RefusingTheImpChangesNothing) {
    owned = {&item_shroom};
    CInstance* imp = Meet(oImpNPC);
    ASSERT_TRUE(TalkThrough(kCancel));
    EXPECT_TRUE(Owns(item_shroom));
    EXPECT_FALSE(Owns(item_selfpoison));
    EXPECT_EQ(sprite_index(imp).Real(), sImpNPC);
    EXPECT_EQ(event[80].Real(), 0);
    Idle(2);
    Talk();
    EXPECT_EQ(QuestionsQueued(), 1u);
}

// Made after the trade she is happy from the start and floats a heart on her first step and
// every 45 steps after; each heart rises 8 to 16 above her and strays up to 16 sideways,
// the height drawn first.
TEST_F(TradingCharacters, TheHappyImpFloatsAHeartEvery45StepsFromHerFirstStep) {
    flags = {{80, 1}};
    CInstance* imp = Meet(oImpNPC); // her first step has run
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(sprite_index(imp).Real(), sImpHappy);
    EXPECT_EQ(human(imp).Real(), 0);
    EXPECT_EQ(Count(oImpGirlHeart), 1u);
    Idle(44);
    EXPECT_EQ(Count(oImpGirlHeart), 1u);
    Idle();
    EXPECT_EQ(Count(oImpGirlHeart), 2u);
    Idle(44);
    h.QueueRandom({3, 10, 4});
    Idle();
    const std::vector<CInstance*> hearts = h.Instances(oImpGirlHeart);
    ASSERT_EQ(hearts.size(), 3u);
    double newest_x = 0, newest_y = 0;
    for (CInstance* heart : hearts)
        if (x(heart).Real() == 206) {
            newest_x = x(heart).Real();
            newest_y = y(heart).Real();
        }
    EXPECT_EQ(newest_x, 206) << "x + 10 - 4";
    EXPECT_EQ(newest_y, 289) << "y - 8 - 3";
}

// ---- Verazuva ----

// Her conversation's first script entry marks the fight finished, removes the talk sign and
// starts the music, all before her first line.
TEST_F(TradingCharacters, VerazuvaStartsTheMusicBeforeHerFirstLine) {
    CInstance* her = Meet(oVerazuvaNPC);
    ASSERT_NE(her, nullptr);
    EXPECT_FLOAT_EQ(image_speed(her).Real(), 0.1);
    grounded(player) = 1;
    Idle();
    ASSERT_EQ(Count(oTalkSign), 1u);
    WatchBuiltins({"audio_play_sound"});
    Press({kUp});
    ASSERT_EQ(dialog(global).Real(), 1);
    int steps = 0;
    for (; steps < 200 && event[102] == 0; ++steps)
        Idle();
    ASSERT_EQ(event[102].Real(), 1);
    EXPECT_EQ(Count(oTalkSign), 0u);
    const std::vector<BuiltinCall> music = CallsTo("audio_play_sound");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].args[0], sndBigBell);
    EXPECT_EQ(music[0].args[2], 1) << "looping";
    for (CInstance* entry : h.Instances(oDialog))
        if (hide(entry) != 1) {
            EXPECT_EQ(active(entry).Real(), 0) << "no line has shown yet";
        }
    // The sign does not come back while the conversation runs, nor after it.
    ASSERT_TRUE(PlayOut(kConfirm));
    Idle(3);
    EXPECT_EQ(Count(oTalkSign), 0u);
}

// After her last line she is invisible with a red afterimage; 60 steps later the camera is
// back on the player, the fog gates are gone, the reward sparkle stands below her place
// when the boss still owed it, and she is gone. In between a talk starts nothing.
TEST_F(TradingCharacters, VerazuvaVanishesAndOpensTheArenaSixtyStepsLater) {
    Place(oFogGate, 100, 300);
    Place(oFogGate, 300, 300);
    CInstance* her = Meet(oVerazuvaNPC);
    ASSERT_NE(her, nullptr);
    const double self_id = id(her).Real();
    item_drop(her) = 1;
    cam_focus(global) = 1;
    ASSERT_TRUE(TalkThrough(kConfirm));
    ASSERT_NE(h.Find(static_cast<int32_t>(self_id)), nullptr);
    EXPECT_EQ(visible(her).Real(), 0);
    EXPECT_EQ(Count(enemy_dead_fx), 1u);
    ASSERT_EQ(Count(oTrailFx_BmAdd), 1u);
    CInstance* trail = h.Instances(oTrailFx_BmAdd)[0];
    EXPECT_EQ(image_alpha(trail).Real(), 1.5);
    EXPECT_EQ(clr(trail).Real(), 255);
    EXPECT_EQ(mytarget(trail).Real(), self_id);
    EXPECT_EQ(myson(her).Real(), id(trail).Real());

    // Alive while the alarm runs; a talk now starts nothing.
    Press({kUp});
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(Count(oDialog), 0u);
    for (int i = 0; i < 70 && h.Find(static_cast<int32_t>(self_id)) != nullptr; ++i) {
        EXPECT_EQ(cam_focus(global).Real(), 1);
        EXPECT_EQ(Count(oFogGate), 2u);
        Idle();
    }
    ASSERT_EQ(h.Find(static_cast<int32_t>(self_id)), nullptr);
    EXPECT_EQ(cam_focus(global).Real(), 0);
    EXPECT_EQ(Count(oFogGate), 0u);
    const std::vector<CInstance*> sparkles = h.Instances(ct_sparkle20);
    ASSERT_EQ(sparkles.size(), 1u);
    EXPECT_EQ(x(sparkles[0]).Real(), 200);
    EXPECT_EQ(y(sparkles[0]).Real(), 304);
}

// A drop withdrawn during the fight leaves no sparkle; a talk sign still up when she goes is
// told to close.
TEST_F(TradingCharacters, VerazuvaWithoutADropLeavesNoSparkle) {
    CInstance* her = Meet(oVerazuvaNPC);
    ASSERT_NE(her, nullptr);
    const double self_id = id(her).Real();
    item_drop(her) = 0;
    const Value sign = instance_create(manager, manager, 200, 260, oTalkSign);
    parent(sign) = id(her);
    Fire(oVerazuvaNPC, 0);
    EXPECT_EQ(bye(sign).Real(), 1);
    EXPECT_EQ(alarm(her)[0].Real(), 60);
    EXPECT_EQ(visible(her).Real(), 0);
    Idle(59);
    ASSERT_NE(h.Find(static_cast<int32_t>(self_id)), nullptr);
    Idle();
    EXPECT_EQ(h.Find(static_cast<int32_t>(self_id)), nullptr);
    EXPECT_EQ(Count(ct_sparkle20), 0u);
}

// ---- The florist ----

// Twenty bugs, the introduction told and no reward yet: one talk hands out all five rewards
// in the order of their thresholds, each marked as given.
TEST_F(TradingCharacters, TheFloristHandsOutEveryRewardDueInOneTalk) {
    flags = {{60, 20}, {119, 1}};
    Meet(oFloristNPC);
    Talk();
    Lines rewards;
    for (const std::string& entry : queued::Entries(game, manager))
        for (int32_t script : {instanceCreatePlayerPositionRepeat, fireEvent, inventoryGive})
            if (entry.rfind("run " + game.scripts[static_cast<size_t>(script)].name + "(", 0) == 0)
                rewards.push_back(entry);
    EXPECT_EQ(rewards,
              (Lines{queued::Run(game, instanceCreatePlayerPositionRepeat, {double(oMoney), 10}),
                     queued::Run(game, instanceCreatePlayerPositionRepeat, {double(oMoney), 200}),
                     queued::Run(game, fireEvent, {double(oFloristNPC), 0}),
                     queued::Run(game, inventoryGive, {item_owl_badge(global).Real()}),
                     queued::Run(game, fireEvent, {double(oFloristNPC), 1})}));
    ASSERT_TRUE(PlayOut(kConfirm));
    ASSERT_EQ(dialog(global).Real(), 0);
    for (int32_t given = 120; given <= 124; ++given)
        EXPECT_EQ(event[given].Real(), 1) << given;
    EXPECT_EQ(event[63].Real(), 2);
    EXPECT_EQ(event[157].Real(), 3);
    EXPECT_TRUE(Owns(item_fairy));
    EXPECT_TRUE(Owns(item_fairy2));
    EXPECT_TRUE(Owns(item_owl_badge));
    EXPECT_EQ(Count(oMoney), 210u);
}

// The reward for ten bugs in a new game: the capacity becomes 2, the item's maximum with
// it; the added uses find no fairy, which is then given with its full two uses. Again with
// the fairy owned and spent: two more capacity, two uses added.
TEST_F(TradingCharacters, TheFloristsFirstFairyRewardRaisesTheCapacityAndGivesTheItem) {
    Meet(oFloristNPC);
    ASSERT_FALSE(Owns(item_fairy));
    Fire(oFloristNPC, 0);
    EXPECT_EQ(event[63].Real(), 2);
    EXPECT_EQ(Call(vtl_Script_itemGetUses, manager, manager, item_fairy(global)).Real(), 2);
    EXPECT_EQ(Call(vtl_Script_itemGetType, manager, manager, item_fairy(global)).Real(), 1);
    ASSERT_EQ(ds_list_size(manager, manager, sys_inventory(global)).Real(), 1);
    EXPECT_EQ(ds_list_find_value(manager, manager, sys_inventory(global), 0).Real(),
              item_fairy(global).Real());
    EXPECT_EQ(ds_list_find_value(manager, manager, sys_inventory_use(global), 0).Real(), 2);

    ds_list_replace(manager, manager, sys_inventory_use(global), 0, 1);
    Fire(oFloristNPC, 0);
    EXPECT_EQ(event[63].Real(), 4);
    EXPECT_EQ(Call(vtl_Script_itemGetUses, manager, manager, item_fairy(global)).Real(), 4);
    ASSERT_EQ(ds_list_size(manager, manager, sys_inventory(global)).Real(), 1) << "not given twice";
    EXPECT_EQ(ds_list_find_value(manager, manager, sys_inventory_use(global), 0).Real(), 3);
}

// The reward for twenty bugs: three more capacity of the second fairy each time, and the
// achievement only where Steam runs, set only while Steam does not report it unlocked.
TEST_F(TradingCharacters, TheFloristsLastRewardGrantsTheAchievementOnlyWithSteam) {
    UseSteam("ACH_FLORIST");
    Meet(oFloristNPC);
    struct Case {
        double steam_api;
        Lines calls;
    };
    const Case cases[] = {
        {0, {}},
        {2, {}},
        {1, {"GetAchievement ACH_FLORIST", "SetAchievement ACH_FLORIST"}},
        {1, {"GetAchievement ACH_FLORIST"}},
    };
    double capacity = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steam_api);
        steam_api(global) = c.steam_api;
        Fire(oFloristNPC, 1);
        capacity += 3;
        EXPECT_EQ(event[157].Real(), capacity);
        EXPECT_EQ(Call(vtl_Script_itemGetUses, manager, manager, item_fairy2(global)).Real(),
                  capacity);
        EXPECT_TRUE(Owns(item_fairy2));
        EXPECT_EQ(Achievements(), c.calls);
    }
}

// ---- Vuzor ----

// She stays only while flag 86 is set and until she has the velvet.
TEST_F(TradingCharacters, VuzorIsInHerRoomOnlyWhileHerStoryRuns) {
    Meet(oMusicbox); // any room will do
    struct Case {
        double present, received;
        bool stays;
    };
    const Case cases[] = {{0, 0, false}, {1, 1, false}, {0, 1, false}, {1, 0, true}, {2, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.present) + " " + std::to_string(c.received));
        event[86] = c.present;
        event[152] = c.received;
        const Value made = instance_create(manager, manager, 300, 300, oChoir_npc);
        Idle();
        EXPECT_EQ(h.Find(made.Int()) != nullptr, c.stays);
        for (CInstance* her : h.Instances(oChoir_npc))
            instance_destroy(her, her);
        Idle();
    }
}

// Owning the velvet, she opens up and asks; refusing keeps it, agreeing empties the equip
// slot that held it, takes it and ends her story. Each of the three usable slots in turn.
TEST_F(TradingCharacters, VuzorTakesTheVelvetOutOfItsSlot) {
    flags = {{86, 1}, {61, 1}};
    CInstance* her = Meet(oChoir_npc);
    ASSERT_NE(her, nullptr);
    EXPECT_EQ(sprite_index(her).Real(), sChoirIdle1);
    EXPECT_FLOAT_EQ(image_speed(her).Real(), 0.1);
    for (int32_t slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        event[152] = 0;
        sys_equip(global)[slot] = item_softvelvet(global);
        ASSERT_TRUE(TalkThrough(kCancel));
        EXPECT_EQ(sys_equip(global)[slot].Real(), item_softvelvet(global).Real());
        EXPECT_EQ(event[152].Real(), 0);
        EXPECT_NE(sprite_index(her).Real(), sChoirIdle1) << "she opened up";
        Idle(2);
        ASSERT_TRUE(TalkThrough(kConfirm));
        EXPECT_EQ(sys_equip(global)[slot].Real(), -1);
        EXPECT_FALSE(Owns(item_softvelvet));
        EXPECT_EQ(event[152].Real(), 1);
        ASSERT_EQ(Count(oChoir_npc), 1u) << "she stays until the room is left";
        Idle(2);
    }
}

// Her opening plays once (5 frames at 0.15) and holds the open pose; opening again replays
// it and ends in the open pose again.
TEST_F(TradingCharacters, VuzorsOpeningPlaysOnceThenHoldsTheOpenPose) {
    flags = {{86, 1}};
    CInstance* her = Meet(oChoir_npc);
    ASSERT_NE(her, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Fire(oChoir_npc, 1);
        EXPECT_EQ(sprite_index(her).Real(), sChoirIdle1Opening);
        EXPECT_FLOAT_EQ(image_speed(her).Real(), 0.15);
        EXPECT_EQ(image_index(her).Real(), 0);
        int steps = 0;
        while (steps < 100 && sprite_index(her) == sChoirIdle1Opening) {
            Idle();
            ++steps;
        }
        EXPECT_EQ(steps, 34);
        EXPECT_EQ(sprite_index(her).Real(), sChoirIdle1Open);
        EXPECT_FLOAT_EQ(image_speed(her).Real(), 0.1);
        Idle(120);
        EXPECT_EQ(sprite_index(her).Real(), sChoirIdle1Open);
    }
}

// ---- The tea spot ----

// Declining changes nothing; agreeing sets the flag, takes the maple leaf, gives the fresh
// leaf, plays the sound from the main controller, whitens the room and removes the spot.
TEST_F(TradingCharacters, TheTeaSpotTradesTheLeafOnYes) {
    owned = {&item_mapleleaf};
    MakeBare(game, oMain);
    Place(oMain, 0, 0);
    CInstance* spot = Meet(oTeaNPC);
    ASSERT_NE(spot, nullptr);
    const int32_t spot_id = id(spot).Int();
    CInstance* main = h.Instances(oMain).at(0);

    ASSERT_TRUE(TalkThrough(kCancel));
    EXPECT_EQ(event[96].Real(), 0);
    EXPECT_TRUE(Owns(item_mapleleaf));
    EXPECT_FALSE(Owns(item_freshleaf));
    EXPECT_EQ(Count(oModularFlash), 0u);
    ASSERT_NE(h.Find(spot_id), nullptr);

    Idle(2);
    SoundsPlayed().clear();
    SoundPlayers().clear();
    ASSERT_TRUE(TalkThrough(kConfirm));
    EXPECT_EQ(event[96].Real(), 1);
    EXPECT_FALSE(Owns(item_mapleleaf));
    EXPECT_TRUE(Owns(item_freshleaf));
    ASSERT_EQ(Played(sndGetItem), 1u);
    for (size_t i = 0; i < SoundsPlayed().size(); ++i)
        if (SoundsPlayed()[i] == sndGetItem) {
            EXPECT_EQ(SoundPlayers()[i], id(main).Real());
        }
    const std::vector<CInstance*> flashes = h.Instances(oModularFlash);
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_EQ(image_alpha(flashes[0]).Real(), 2);
    EXPECT_EQ(std::string(type(flashes[0]).Get().Text()), "decreasing");
    EXPECT_EQ(add(flashes[0]).Real(), 0.02);
    EXPECT_EQ(xt(flashes[0]).Real(), 1);
    EXPECT_EQ(h.Find(spot_id), nullptr);
}

// The trade asks for no maple leaf: the fresh leaf comes anyway.
TEST_F(TradingCharacters, TheTeaSpotGivesTheFreshLeafWithoutAMapleLeaf) {
    Meet(oTeaNPC);
    ASSERT_TRUE(TalkThrough(kConfirm));
    EXPECT_EQ(event[96].Real(), 1);
    EXPECT_TRUE(Owns(item_freshleaf));
    EXPECT_EQ(Count(oTeaNPC), 0u);
    EXPECT_EQ(Count(oModularFlash), 1u);
}

TEST_F(TradingCharacters, TheTeaSpotIsGoneOnceTheTeaWasMade) {
    flags = {{96, 1}};
    EXPECT_EQ(Meet(oTeaNPC), nullptr);
}

// ---- The music box ----

// Up inside its talk box plays the tune once at the music volume without looping; while
// rolling, in a conversation, outside the box or a second time nothing happens.
TEST_F(TradingCharacters, TheMusicBoxPlaysItsTuneOnce) {
    CInstance* box = Meet(oMusicbox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(flag(box).Real(), 0);
    WatchBuiltins({"audio_play_sound", "audio_sound_gain"});
    struct Case {
        const char* name;
        double roll, dialog, x;
        size_t plays;
    };
    const Case cases[] = {
        {"rolling", 1, 0, 200, 0},         {"in a conversation", 0, 1, 200, 0},
        {"outside its box", 0, 0, 260, 0}, {"in front of it", 0, 0, 200, 1},
        {"a second time", 0, 0, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roll(player) = c.roll;
        dialog(global) = c.dialog;
        x(player) = c.x;
        BuiltinCalls().clear();
        Press({kUp});
        EXPECT_EQ(dialog(global).Real(), c.dialog) << "held through the press";
        const std::vector<BuiltinCall> plays = CallsTo("audio_play_sound");
        dialog(global) = 0;
        ASSERT_EQ(plays.size(), c.plays);
        if (c.plays == 0) continue;
        EXPECT_EQ(plays[0].args, (std::vector<double>{sndHell, 10, 0}));
        const std::vector<BuiltinCall> gains = CallsTo("audio_sound_gain");
        ASSERT_EQ(gains.size(), 1u) << "no fade in";
        EXPECT_EQ(gains[0].args[2], 0);
        EXPECT_EQ(flag(box).Real(), 1);
    }
}

// With its tune already playing the music does not start again, and the box counts as
// played all the same.
TEST_F(TradingCharacters, TheMusicBoxIsPlayedOutEvenWhileItsTuneAlreadyPlays) {
    CInstance* box = Meet(oMusicbox);
    ASSERT_NE(box, nullptr);
    bgm(global) = audio_play_sound(box, box, sndHell, 10, 1);
    ASSERT_TRUE(static_cast<bool>(audio_is_playing(box, box, sndHell)));
    WatchBuiltins({"audio_play_sound"});
    Press({kUp});
    EXPECT_TRUE(CallsTo("audio_play_sound").empty());
    EXPECT_EQ(flag(box).Real(), 1);
}

} // namespace
