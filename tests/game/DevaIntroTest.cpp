// Deva's intro: the controller leaves at once when the intro has been seen; otherwise its
// timeline (cutscene, rumble sound, sparks, the player's hop, the decoy, Deva and the flag,
// the conversation), and the start input's skip, which needs the intro's second step, makes
// at most one Deva and starts her fight at once.
#include "DialogueGame.h"

#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), step("step"), pattern("pattern"), visible("visible"),
    sprite_index("sprite_index"), cutscene("cutscene"), bgmBoss5("bgmBoss5"),
    world_gravity("world_gravity"), world_gravity_max("world_gravity_max"), bgm("bgm"),
    sys_bgm_volume("sys_bgm_volume");

constexpr int32_t kStart = 16; // the start binding of the test room's keys
constexpr int32_t kAtX = 128, kAtY = 176;

class DevaIntro : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        // The flash only marks where it was made.
        game.objects[static_cast<size_t>(oFxFlash)].events.clear();
        const Hook keys = worldSetup;
        worldSetup = [this, keys](CInstance* self, CInstance* other) {
            keys(self, other);
            // The palettes the decoy and Deva draw with, as the controller's start-up adds them.
            Call(vtl_Script_pal_swap_init_system, self, other);
            Call(vtl_Script_pal_swap_add_palette, self, other, dudo_palettes);
            Call(vtl_Script_pal_swap_add_palette, self, other, deva_palettes);
            NewGameFlags(seen ? std::vector<int32_t>{76} : std::vector<int32_t>{});
            bgm(global) = -1;
            sys_bgm_volume(global) = 10;
            bgmBoss5(global) = sndGeyser; // any sound stands in for the boss music
            // Deva falls onto the floor with the game's gravity.
            world_gravity(global) = 0.15;
            world_gravity_max(global) = 5.5;
        };
        for (const auto& [name, script] : kWatched)
            WatchScript(name, script);
    }
    void TearDown() override {
        for (const auto& [name, script] : kWatched)
            UnwatchScript(script);
        ScriptCalls().clear();
        DialogueGame::TearDown();
    }

    // The controller where the room places it, the player on a floor left of it; booted,
    // before the controller's first step.
    void BootIntro() {
        Place(deva_intro_cutscene_controller, kAtX, kAtY);
        PlaceAt(oSolid, 0, 240, 40, 1);
        PlaceAt(oPlayer, 60, 240);
        LeaveOutPlayerFrame(game);
        ASSERT_TRUE(Boot());
        player = h.Instances(oPlayer).at(0);
        LoadSentences();
        SoundsPlayed().clear();
    }
    CInstance* Controller() const {
        const std::vector<CInstance*> all = h.Instances(deva_intro_cutscene_controller);
        return all.empty() ? nullptr : all[0];
    }
    size_t Count(int32_t object) const { return h.Instances(object).size(); }
    // Steps until the controller's count reaches `n` (at most 400 steps).
    void StepTo(double n) {
        for (int i = 0; i < 400 && Controller() != nullptr && step(Controller()).Real() < n; ++i)
            h.Step();
        ASSERT_NE(Controller(), nullptr);
        ASSERT_DOUBLE_EQ(step(Controller()).Real(), n);
    }
    // One step with the start input pressed in it, then it is let go.
    void PressStart() {
        h.KeyDown(kStart);
        h.Step();
        h.KeyUp(kStart);
    }
    size_t PlayedIntro() const {
        size_t n = 0;
        for (double played : SoundsPlayed())
            if (played == sndDevaIntro) ++n;
        return n;
    }
    // The fight has begun: one Deva in pattern 4, the flag set, no cutscene, no controller.
    void ExpectFightStarted() {
        ASSERT_EQ(Count(oBossDeva), 1u);
        EXPECT_DOUBLE_EQ(pattern(h.Instances(oBossDeva)[0]).Real(), 4);
        EXPECT_DOUBLE_EQ(vtl::event[76].Real(), 1);
        EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
        EXPECT_EQ(Controller(), nullptr);
        EXPECT_EQ(Count(DevaIntroFx1) + Count(DevaIntroFx2), 0u);
        EXPECT_EQ(Count(oPlayerDecoy), 0u);
        EXPECT_DOUBLE_EQ(visible(player).Real(), 1);
    }

    bool seen = false;

    static inline const std::pair<const char*, RecordedScript> kWatched[] = {
        {"playerHop", vtl_Script_playerHop},
        {"deva_1", vtl_Script_deva_1},
        {"dialogTerminate", vtl_Script_dialogTerminate},
    };
};

TEST_F(DevaIntro, OnceSeenTheControllerLeavesBeforeItsFirstStep) {
    seen = true;
    BootIntro();
    h.Step(2);
    EXPECT_EQ(Controller(), nullptr);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_EQ(PlayedIntro(), 0u);
}

// The timeline step by step: the cutscene from step 1, the hop at 110, the rumble sound on
// every fifth step from 121 to 306 with sparks from 121, the decoy at 140, Deva at (x + 8,
// y - 40) with the flag at 320 and the conversation at 370.
TEST_F(DevaIntro, TheTimelineRunsFromTheRumbleToTheConversation) {
    BootIntro();
    h.Step();
    EXPECT_DOUBLE_EQ(step(Controller()).Real(), 1);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    std::vector<double> hops, sounds;
    size_t hopCalls = 0, soundsBefore = 0;
    for (int i = 0; i < 400 && step(Controller()).Real() < 370; ++i) {
        h.Step();
        const double now = step(Controller()).Real();
        if (CallsOf("playerHop").size() != hopCalls) hops.push_back(now);
        hopCalls = CallsOf("playerHop").size();
        if (PlayedIntro() != soundsBefore) sounds.push_back(now);
        soundsBefore = PlayedIntro();
        if (now == 120) {
            EXPECT_EQ(Count(DevaIntroFx1) + Count(DevaIntroFx2), 0u);
        }
        if (now == 121) {
            EXPECT_EQ(Count(DevaIntroFx1), 2u);
            EXPECT_EQ(Count(DevaIntroFx2), 1u);
        }
        if (now == 139) {
            EXPECT_EQ(Count(oPlayerDecoy), 0u);
        }
        if (now == 140) {
            ASSERT_EQ(Count(oPlayerDecoy), 1u);
            EXPECT_EQ(sprite_index(h.Instances(oPlayerDecoy)[0]).Int(), sDudoDefensiveIdle);
            EXPECT_DOUBLE_EQ(visible(player).Real(), 0);
        }
        if (now == 319) {
            EXPECT_EQ(Count(oBossDeva), 0u);
            EXPECT_DOUBLE_EQ(vtl::event[76].Real(), 0);
        }
        if (now == 320) {
            const std::vector<CInstance*> bosses = h.Instances(oBossDeva);
            ASSERT_EQ(bosses.size(), 1u);
            EXPECT_DOUBLE_EQ(x(bosses[0]).Real(), kAtX + 8);
            EXPECT_DOUBLE_EQ(y(bosses[0]).Real(), kAtY - 40);
            EXPECT_DOUBLE_EQ(pattern(bosses[0]).Real(), 0);
            EXPECT_DOUBLE_EQ(vtl::event[76].Real(), 1);
        }
        if (now == 369) {
            EXPECT_TRUE(CallsOf("deva_1").empty());
        }
    }
    EXPECT_EQ(hops, std::vector<double>{110});
    std::vector<double> expected;
    for (double s = 121; s <= 306; s += 5)
        expected.push_back(s);
    EXPECT_EQ(sounds, expected);
    const std::vector<ScriptCall> talks = CallsOf("deva_1");
    ASSERT_EQ(talks.size(), 1u);
    EXPECT_EQ(Count(oBossDeva), 1u);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
}

// Start pressed while the count is 1 does nothing; pressed later (before Deva appears) the
// conversation is dropped, Deva appears at once and her fight starts, with a flash at the
// controller.
TEST_F(DevaIntro, StartAtStepOneDoesNothingAndLaterSkipsToTheFight) {
    BootIntro();
    h.Step();
    step(Controller()) = 0; // the next step is the count's first again, the cutscene already on
    PressStart();
    ASSERT_NE(Controller(), nullptr);
    EXPECT_DOUBLE_EQ(step(Controller()).Real(), 1);
    EXPECT_EQ(Count(oBossDeva), 0u);
    EXPECT_TRUE(CallsOf("dialogTerminate").empty());

    StepTo(200);
    ASSERT_GT(Count(DevaIntroFx1), 0u);
    PressStart();
    EXPECT_EQ(CallsOf("dialogTerminate").size(), 1u);
    ExpectFightStarted();
    const std::vector<CInstance*> bosses = h.Instances(oBossDeva);
    EXPECT_DOUBLE_EQ(x(bosses[0]).Real(), kAtX + 8);
    EXPECT_DOUBLE_EQ(step(bosses[0]).Real(), 100);
    const std::vector<CInstance*> flashes = h.Instances(oFxFlash);
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_DOUBLE_EQ(x(flashes[0]).Real(), kAtX);
    EXPECT_DOUBLE_EQ(y(flashes[0]).Real(), kAtY);
    h.Step(5);
    EXPECT_EQ(Count(oBossDeva), 1u);
}

// Skipped during the conversation, after Deva appeared: no second Deva, and the remaining
// lines are dropped.
TEST_F(DevaIntro, SkippingDuringTheConversationMakesNoSecondDeva) {
    BootIntro();
    StepTo(375);
    ASSERT_EQ(Count(oBossDeva), 1u);
    ASSERT_EQ(CallsOf("deva_1").size(), 1u);
    PressStart();
    ExpectFightStarted();
    EXPECT_EQ(Count(oDialog), 0u);
}

} // namespace
