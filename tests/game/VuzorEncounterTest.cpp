// The way into and out of the Vuzor's fight: the sleeping Vuzor leaves at once after the
// victory; otherwise the player's x past her x - 128 starts her conversation once, whose
// entries wake her (the music fades, she floats up, her eye opens) and at its end start the
// fight (the boss music, the camera kept to the arena, the boss in her place). Her death
// decoy then holds the player for 780 steps of slams, a rumble and a burst, leaves the reward
// only while it was earned and gives camera and controls back.
#include "DialogueGame.h"
#include "ScriptRecorder.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), visible("visible"), sprite_index("sprite_index"),
    image_index("image_index"), image_speed("image_speed"), image_xscale("image_xscale"),
    alarm("alarm"), step("step"), seen("seen"), fly("fly"), speedy("speedy"),
    item_drop("item_drop"), cam_focus("cam_focus"), focus_x("focus_x"), cam_min_x("cam_min_x"),
    cam_max_x("cam_max_x"), bgm("bgm"), bgmBoss("bgmBoss"), cat("cat"),
    sys_bgm_volume("sys_bgm_volume");

constexpr int32_t kTriggerX = 480, kTriggerY = 160;

class VuzorEncounter : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        // The boss and the effects only mark where they were made.
        for (int32_t object : {oChoirBoss, oChoirChargeFx, chargefx1, chargefxring, ct_sparkle22}) {
            game.objects[static_cast<size_t>(object)].events.clear();
            game.objects[static_cast<size_t>(object)].parent = -1;
        }
        // The slam short enough that each scheduled restart finds the last one ended.
        const std::pair<int32_t, int32_t> lengths[] = {{sChoirSlam, 8}, {sChoirIdle2Opening, 5}};
        for (const auto& [sprite, frames] : lengths)
            game.sprites[static_cast<size_t>(sprite)].frames = frames;
        Sentences()["choir_dia12"] = "You came.";
        Sentences()["choir_dia13"] = "Then sing with me.";
        const Hook keys = worldSetup;
        worldSetup = [this, keys](CInstance* self, CInstance* other) {
            keys(self, other);
            NewGameFlags(beaten ? std::vector<int32_t>{106} : std::vector<int32_t>{});
            bgm(global) = -1;
            sys_bgm_volume(global) = 10;
            bgmBoss(global) = sndGeyser; // any sound stands in for the boss music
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

    // The sleeping Vuzor placed, the player at `playerX` on the ground.
    void BootEncounter(int32_t playerX) {
        Place(oChoirBossTrigger, kTriggerX, kTriggerY);
        Place(oSolid, 0, 240);
        room.instances.back().xscale = 40;
        StartWithPlayer(playerX, 192);
        ASSERT_NE(player, nullptr);
        cat(player) = 0;
    }
    CInstance* Trigger() const {
        const std::vector<CInstance*> all = h.Instances(oChoirBossTrigger);
        return all.empty() ? nullptr : all[0];
    }
    size_t Count(int32_t object) const { return h.Instances(object).size(); }
    size_t Played(int32_t sound) const {
        return static_cast<size_t>(
            std::count(SoundsPlayed().begin(), SoundsPlayed().end(), static_cast<double>(sound)));
    }
    std::vector<double> ArgsOf(const std::string& script, double by) const {
        std::vector<double> firsts;
        for (const ScriptCall& call : CallsOf(script))
            if (call.self == by) firsts.push_back(call.args.at(0));
        return firsts;
    }

    bool beaten = false;

    static inline const std::pair<const char*, RecordedScript> kWatched[] = {
        {"choir_2", vtl_Script_choir_2},
        {"transformBackToHuman", vtl_Script_transformBackToHuman},
        {"fadeMusicExt", vtl_Script_fadeMusicExt},
        {"playMusic", vtl_Script_playMusic},
        {"shakeScreen", vtl_Script_shakeScreen},
        {"shakeController", vtl_Script_shakeController},
    };
};

TEST_F(VuzorEncounter, AfterTheVictoryThereIsNoTriggerAndNoFight) {
    beaten = true;
    BootEncounter(450);
    h.Step(3);
    EXPECT_EQ(Trigger(), nullptr);
    EXPECT_EQ(Count(oChoirBoss), 0u);
    EXPECT_TRUE(CallsOf("choir_2").empty());
}

// Only the player's x is compared: at x - 128 nothing, past it (from either side) the
// conversation starts in that step, once, while her own count keeps going.
TEST_F(VuzorEncounter, ThePlayerPastHerReachStartsHerConversationOnce) {
    struct Case {
        const char* what;
        int32_t playerX;
        bool starts;
    };
    const Case cases[] = {
        {"at x - 128", kTriggerX - 128, false},
        {"just past", kTriggerX - 127, true},
        {"from the right", kTriggerX + 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        ScriptCalls().clear();
        BootEncounter(c.playerX);
        h.Step(3);
        const size_t talks = CallsOf("choir_2").size();
        EXPECT_EQ(talks, c.starts ? 1u : 0u);
        EXPECT_EQ(CallsOf("transformBackToHuman").size(), talks);
        EXPECT_DOUBLE_EQ(seen(Trigger()).Real(), c.starts ? 1 : 0);
        if (!c.starts) continue;
        EXPECT_EQ(CallsOf("choir_2")[0].self, id(Trigger()).Real());
        const double counted = step(Trigger()).Real();
        x(player) = 0; // walking away changes nothing
        h.Step(10);
        EXPECT_EQ(CallsOf("choir_2").size(), 1u);
        EXPECT_DOUBLE_EQ(step(Trigger()).Real(), counted + 10);
    }
}

// User event 1: the music fades over a second, she starts to float 16 above where she slept
// (no faster than 0.2 a step), and 60 steps later her eye opens and stays open. User event 0:
// the boss music, the camera kept between 320 and 640, the boss where she is; she goes.
TEST_F(VuzorEncounter, HerUserEventsWakeHerAndStartTheFight) {
    BootEncounter(100);
    CInstance* trigger = Trigger();
    EXPECT_EQ(sprite_index(trigger).Int(), sChoirIdle1);
    EXPECT_DOUBLE_EQ(image_xscale(trigger).Real(), -1);
    event_user(trigger, trigger, 1);
    EXPECT_EQ(CallsOf("fadeMusicExt").at(0).args, (std::vector<double>{1000}));
    EXPECT_EQ(sprite_index(trigger).Int(), sChoirIdle2);
    EXPECT_DOUBLE_EQ(fly(trigger).Real(), 1);
    EXPECT_DOUBLE_EQ(alarm(trigger)[0].Real(), 60);
    double fastest = 0;
    for (int n = 1; n <= 60; ++n) {
        ASSERT_EQ(sprite_index(trigger).Int(), sChoirIdle2) << n;
        h.Step();
        fastest = std::max(fastest, std::fabs(speedy(trigger).Real()));
        ASSERT_DOUBLE_EQ(x(trigger).Real(), kTriggerX);
    }
    EXPECT_EQ(sprite_index(trigger).Int(), sChoirIdle2Opening);
    EXPECT_FLOAT_EQ(image_speed(trigger).Real(), 0.15);
    h.Step(40);
    EXPECT_EQ(sprite_index(trigger).Int(), sChoirIdle2Open);
    EXPECT_FLOAT_EQ(image_speed(trigger).Real(), 0.1);
    EXPECT_LT(y(trigger).Real(), kTriggerY - 8);
    EXPECT_LT(fastest, 0.2);
    EXPECT_EQ(Count(oChoirBoss), 0u);

    const double at_x = x(trigger).Real(), at_y = y(trigger).Real();
    event_user(trigger, trigger, 0);
    h.Step();
    EXPECT_EQ(Trigger(), nullptr);
    const std::vector<CInstance*> bosses = h.Instances(oChoirBoss);
    ASSERT_EQ(bosses.size(), 1u);
    EXPECT_DOUBLE_EQ(x(bosses[0]).Real(), at_x);
    EXPECT_DOUBLE_EQ(y(bosses[0]).Real(), at_y);
    EXPECT_EQ(CallsOf("playMusic").at(0).args,
              (std::vector<double>{static_cast<double>(sndGeyser)}));
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 2);
    EXPECT_DOUBLE_EQ(cam_min_x(global).Real(), 320);
    EXPECT_DOUBLE_EQ(cam_max_x(global).Real(), 640);
}

// Her conversation played through: it wakes her after her first line and ends in the fight.
TEST_F(VuzorEncounter, HerConversationEndsInTheFight) {
    BootEncounter(kTriggerX - 100);
    int woke = -1, fought = -1;
    for (int n = 0; n < 3000 && fought < 0; ++n) {
        if (n % 2 == 0)
            Tap(kConfirm);
        else
            Idle();
        if (woke < 0 && !CallsOf("fadeMusicExt").empty()) woke = n;
        if (Count(oChoirBoss) > 0) fought = n;
    }
    ASSERT_GE(woke, 140);
    ASSERT_GT(fought, woke + 160);
    EXPECT_EQ(Trigger(), nullptr);
    EXPECT_EQ(CallsOf("choir_2").size(), 1u);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 2);
}

// The death decoy over its 810 steps (from -30): the player held and the camera on it, eleven
// slams each shaking harder (10, 12, ... 30) with a thud and a controller shake, the rumble of
// steps 481 to 657, the burst of 661 to 719, the reward at 660 only while it was earned, and
// at 780 the controls and the camera back as it goes.
TEST_F(VuzorEncounter, TheDeathDecoySlamsElevenTimesThenBurstsAndLetsGo) {
    for (const double drop : {1.0, 0.0}) {
        SCOPED_TRACE(drop);
        StartOver();
        ScriptCalls().clear();
        BootEncounter(100);
        instance_destroy(Trigger(), Trigger());
        h.Step();
        const Value made = instance_create(manager, manager, 500, 150, oChoirDeathDecoy);
        CInstance* decoy = h.Find(made.Int());
        item_drop(decoy) = drop;
        EXPECT_EQ(sprite_index(decoy).Int(), sChoirSlam);
        EXPECT_DOUBLE_EQ(image_index(decoy).Real(), 6);
        EXPECT_DOUBLE_EQ(step(decoy).Real(), -30);
        EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
        EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
        EXPECT_DOUBLE_EQ(focus_x(global).Real(), 500 - 160);
        SoundsPlayed().clear();
        std::vector<double> impactsAt;
        double rewardAt = -1, hiddenAt = -1;
        int frames = 0;
        while (h.Find(made.Int()) != nullptr && frames < 900) {
            const size_t thuds = Played(sndChurchSpikeBlock);
            h.Step();
            ++frames;
            if (h.Find(made.Int()) == nullptr) break;
            const double at = step(decoy).Real();
            if (Played(sndChurchSpikeBlock) > thuds) impactsAt.push_back(at);
            if (rewardAt < 0 && Count(ct_sparkle22) > 0) rewardAt = at;
            if (hiddenAt < 0 && visible(decoy).Real() == 0) hiddenAt = at;
            ASSERT_DOUBLE_EQ(cutscene(global).Real(), 1) << at;
        }
        EXPECT_EQ(frames, 810);
        EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
        EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
        ASSERT_EQ(impactsAt.size(), 11u);
        EXPECT_GT(impactsAt.front(), 120);
        EXPECT_LT(impactsAt.back(), 660);
        std::vector<double> impacts, rumble, burst;
        for (double strength : ArgsOf("shakeScreen", made.Real())) {
            if (strength == 8)
                rumble.push_back(strength);
            else if (strength == 40)
                burst.push_back(strength);
            else
                impacts.push_back(strength);
        }
        EXPECT_EQ(impacts, (std::vector<double>{10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}));
        EXPECT_EQ(rumble.size(), 23u);
        EXPECT_EQ(burst.size(), 30u);
        EXPECT_EQ(ArgsOf("shakeController", made.Real()).size(), 11u);
        EXPECT_EQ(Played(sndRuzozCharge), 23u);
        EXPECT_EQ(Played(sndRuzozDeath), 1u);
        EXPECT_EQ(Count(oChoirChargeFx), 150u);
        EXPECT_DOUBLE_EQ(hiddenAt, 660);
        const std::vector<CInstance*> rewards = h.Instances(ct_sparkle22);
        if (drop == 1) {
            EXPECT_DOUBLE_EQ(rewardAt, 660);
            ASSERT_EQ(rewards.size(), 1u);
            EXPECT_DOUBLE_EQ(x(rewards[0]).Real(), 500);
            EXPECT_DOUBLE_EQ(y(rewards[0]).Real(), 166);
        } else {
            EXPECT_TRUE(rewards.empty());
        }
    }
}

} // namespace
