// The shopkeepers' talks and the talks without a story (the prayer, the save, the church
// personnel, the voice test, the test talk): what each queues, in order, for the speaker and
// the heroine where they stand, and that none queues anything unless asked to talk.
#include "DialogueGame.h"
#include "QueuedEntries.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var id("id"), x("x");

class Conversations : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        Sentences() = {{"shop_dia01", "Welcome"}, {"shop_dia02", "I sell things"},
                       {"shop_dia03", "Have a look"}, {"spider_dia02", "Webs for sale"},
                       {"church_dia07", "Pray for us"}};
        const Hook keys = worldSetup;
        worldSetup = [keys](CInstance* self, CInstance* other) {
            keys(self, other);
            for (int32_t flag = 0; flag < 256; ++flag) event[flag] = 0;
            Call(vtl_Script_loadInventory, self, other); // the shop's goods
        };
        talker = AddObject("oTalkerTest", nullptr);
    }

    // Boots the test room in the place of `asRoom` (so that `room` reads it), with the
    // player standing at (playerX, 200).
    void BootIn(int32_t asRoom, int32_t playerX) {
        PlaceAt(oPlayer, playerX, 200);
        LeaveOutPlayerFrame(game);
        BootAs(asRoom);
    }

    // A speaker at (200, 150) asked to talk (`talk`), running `script` once.
    std::vector<std::string> Talk(ScriptFunction script, double talk = 1) {
        speaker = h.Find(instance_create(manager, manager, kX, kY, talker).Int());
        talking(speaker) = talk;
        Call(script, speaker, speaker);
        return queued::Entries(game, manager);
    }
    // Clears the queue and removes the speaker and any queued shop.
    void Forget() {
        Call(vtl_Script_dialogTerminate, manager, manager);
        for (CInstance* shop : h.Instances(oShop)) instance_destroy(shop, shop);
        instance_destroy(speaker, speaker);
        h.Step();
    }

    std::string Run(int32_t script, const std::vector<double>& args = {}) const {
        return queued::Run(game, script, args);
    }
    std::string Voice(int32_t sound) const { return queued::Voice(game, sound); }
    std::string Line(const std::string& words, double below) const {
        return queued::Line(words, kX, kY + below, id(speaker).Real());
    }

    static constexpr double kX = 200, kY = 150;
    int32_t talker = -1;
    CInstance* speaker = nullptr;
};

// The city shopkeeper: the heroine hops toward her (left only when she stands left of the
// shopkeeper, none without a heroine); the introduction plays until flag 70 is set.
TEST_F(Conversations, TheCityShopkeeperIntroducesHerselfOnceAndOpensTheShopLast) {
    BootIn(rmCity02, 120);
    const std::vector<std::string> opening = {Voice(sndDialogVoiceGirl1), queued::Wait(75)};
    struct Case {
        const char* name;
        double playerX; // < 0: no player
        double flag70;
        std::vector<std::string> hop;
        bool introduction;
    };
    const Case cases[] = {
        {"left of her, first visit", 120, 0, {Run(playerHopLeft)}, true},
        {"at her x, first visit", 200, 0, {Run(playerHop)}, true},
        {"right of her, introduced", 260, 1, {Run(playerHop)}, false},
        {"no heroine, introduced", -1, 1, {}, false},
        {"no heroine, first visit", -1, 0, {}, true},
    };
    bool playerGone = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        event[70] = c.flag70;
        if (c.playerX >= 0) {
            x(player) = c.playerX;
        } else if (!playerGone) {
            instance_destroy(player, player);
            playerGone = true;
            Idle();
        }
        const std::vector<std::string> got = Talk(vtl_Script_shop_npc);
        std::vector<std::string> want = c.hop;
        want.insert(want.end(), opening.begin(), opening.end());
        if (c.introduction) {
            for (const std::string& more :
                 {Line("Welcome", 48), queued::Wait(25), Line("I sell things", 48),
                  queued::Wait(25), Line("Have a look", 48), Run(setEvent, {70, 1})})
                want.push_back(more);
        } else {
            want.push_back(Line("Have a look", 48));
        }
        want.push_back(queued::Shop(kX, kY));
        EXPECT_EQ(got, want);
        EXPECT_EQ(talking(speaker).Real(), 0);
        EXPECT_EQ(dialog(global).Real(), 1);
        EXPECT_EQ(event[70].Real(), c.flag70) << "set only when the conversation gets there";
        Forget();
    }
}

// Elsewhere the shopkeeper only greets, whatever flag 70 holds.
TEST_F(Conversations, ShopkeepersOutsideTheCityOnlyGreet) {
    BootIn(rmChurch15, 260);
    for (double flag : {0.0, 1.0}) {
        SCOPED_TRACE(flag);
        event[70] = flag;
        const std::vector<std::string> got = Talk(vtl_Script_shop_npc);
        EXPECT_EQ(got,
                  (std::vector<std::string>{Run(playerHop), Voice(sndDialogVoiceGirl1),
                                            queued::Wait(75), Line("Have a look", 48),
                                            queued::Shop(kX, kY)}));
        Forget();
    }
}

// The spider shopkeeper always sends the heroine hopping left, even from her left side, and
// speaks from 16 pixels below her origin.
TEST_F(Conversations, TheSpiderShopkeeperAlwaysHopsLeft) {
    BootIn(rmExile16, 120);
    for (double playerX : {120.0, 200.0, 300.0}) {
        SCOPED_TRACE(playerX);
        x(player) = playerX;
        const std::vector<std::string> got = Talk(vtl_Script_shop_2);
        EXPECT_EQ(got,
                  (std::vector<std::string>{Run(playerHopLeft), Voice(sndDialogVoiceGirl1),
                                            queued::Wait(75), Line("Webs for sale", 16),
                                            queued::Shop(kX, kY)}));
        Forget();
    }
}

// The first visit played through: the flag is set after the third line, and the shop opens
// when the greeting has been read.
TEST_F(Conversations, TheIntroductionSetsItsFlagOnlyWhenItIsReached) {
    BootIn(rmCity02, 120);
    Talk(vtl_Script_shop_npc);
    const std::vector<CInstance*> shops = h.Instances(oShop);
    ASSERT_EQ(shops.size(), 1u);
    const Value shop = id(shops[0]);
    Value third;
    for (CInstance* entry : h.Instances(oDialog))
        if (text(entry).Get().IsString() && std::string(text(entry).Get().Text()) == "Have a look")
            third = id(entry);
    ASSERT_TRUE(third.IsReal());
    bool thirdShown = false;
    for (int i = 0; i < 600 && active(shop).Real() == 0; ++i) {
        if (event[70].Real() == 0) {
            if (Running(third) && active(third).Real() >= 1) thirdShown = true;
        } else {
            ASSERT_TRUE(thirdShown) << "the flag is set after the third line";
            ASSERT_FALSE(Running(third));
        }
        if (i % 2 == 0) Tap(kConfirm);
        else Idle();
    }
    EXPECT_TRUE(thirdShown);
    EXPECT_EQ(active(shop).Real(), 1);
    EXPECT_EQ(event[70].Real(), 1);
}

// Not asked to talk (talking 0, or exactly 0.5): nothing is queued, the dialogue does not
// begin and the request stays as it was.
TEST_F(Conversations, NoTalkWithoutARequest) {
    BootIn(rmCity02, 120);
    const struct {
        const char* name;
        ScriptFunction script;
    } scripts[] = {
        {"shop_npc", vtl_Script_shop_npc},
        {"shop_2", vtl_Script_shop_2},
        {"savedialogue", vtl_Script_savedialogue},
        {"personnel_dialogue", vtl_Script_personnel_dialogue},
        {"voicetest_dialogue", vtl_Script_voicetest_dialogue},
        {"testScript", vtl_Script_testScript},
    };
    for (const auto& s : scripts) {
        for (double talk : {0.0, 0.5}) {
            SCOPED_TRACE(std::string(s.name) + " talking " + std::to_string(talk));
            EXPECT_TRUE(Talk(s.script, talk).empty());
            EXPECT_EQ(talking(speaker).Real(), talk);
            EXPECT_EQ(dialog(global).Real(), 0);
            EXPECT_TRUE(h.Instances(oShop).empty());
            Forget();
        }
    }
}

// The talks without a story, entry by entry.
TEST_F(Conversations, TheSaveAndTestTalksQueueTheirFixedEntries) {
    BootIn(rmCity02, 120);
    const auto speak = [this](const std::string& words) { return Line(words, 32); };
    // The speaker's id is known only once it exists: the lines are built after Talk.
    const std::vector<std::string> prayer = {
        Run(instanceCreatePlayerPosition, {oPlayerDecoy}),
        Run(setObjectSprite, {oPlayerDecoy, sDudoToMagic}), Run(setObjectVisible, {oPlayer, 0}),
        Run(fireEvent, {oPlayerDecoy, 1})};
    EXPECT_EQ(Talk(vtl_Script_savedialogue), prayer);
    EXPECT_EQ(sys_dialog_first(global).Real(), -1) << "no line: no box, no opening sound";
    Forget();

    const std::vector<std::string> personnel = Talk(vtl_Script_personnel_dialogue);
    EXPECT_EQ(personnel,
              (std::vector<std::string>{Voice(sndDialogVoiceSystem), speak("Pray for us")}));
    Forget();

    const std::vector<std::string> voices = Talk(vtl_Script_voicetest_dialogue);
    EXPECT_EQ(voices,
              (std::vector<std::string>{
                  Voice(sndDialogVoiceSystem),
                  speak("SYSTEM VOICE SYSTEM VOICE SYSTEM VOICE SYSTEM VOICE"),
                  Voice(sndDialogVoiceMonster),
                  speak("VOICE MONSTER VOICE MONSTER VOICE MONSTER VOICE MONSTER"),
                  Voice(sndDialogVoiceBoy1), speak("VOICE BOY 1 VOICE BOY 1 VOICE BOY 1 VOICE BOY 1 "),
                  Voice(sndDialogVoiceGirl1), speak("VOICE GIRL 1 VOICE GIRL 1 VOICE GIRL 1 VOICE GIRL 1"),
                  Voice(sndDialogVoiceGirl2), speak("VOICE GIRL 2 VOICE GIRL 2 VOICE GIRL 2 VOICE GIRL 2"),
                  Voice(sndDialogVoiceGirl3), speak("VOICE GIRL 3 VOICE GIRL 3 VOICE GIRL 3 VOICE GIRL 3")}));
    Forget();

    const std::vector<std::string> test = Talk(vtl_Script_testScript);
    EXPECT_EQ(test,
              (std::vector<std::string>{Run(playerHop), Voice(sndDialogVoiceMonster),
                                        speak("Hey, a pretty girl!"),
                                        Run(setPlayerSprite, {sDudoTalk, 0.2, 60}),
                                        queued::Wait(60), speak("Hello to you too!")}));
    Forget();
}

// The save from the prayer menu saves into the slot the game runs in at the moment of the
// confirm, whatever the flag holds later; it needs no request to talk.
TEST_F(Conversations, TheSaveTakesTheSlotOfItsMoment) {
    BootIn(rmCity02, 120);
    event[250] = 3;
    const std::vector<std::string> got = Talk(vtl_Script_savedialogue2, 0);
    event[250] = 4;
    EXPECT_EQ(got, (std::vector<std::string>{Voice(sndDialogVoiceSystem), Run(saveGame, {3}),
                                             queued::Wait(10), Run(fireEvent, {oPray, 0})}));
    EXPECT_EQ(queued::Entries(game, manager), got);
    EXPECT_EQ(dialog(global).Real(), 1);
}

} // namespace
