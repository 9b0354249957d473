// How Rudodoz's two fights start and the second ends: the city trigger (the floor once the
// encounter is over, else the boss after 100 steps with the player below it), the garden
// trigger (fog gates the moment the player passes, the boss 98 steps later, nothing once
// the fight was started), the final cutscene's timeline up to the room change, the energy
// wave's pillars and the cat cutscene's glow.
#include "RudodozGame.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

class RudodozEncounter : public RudodozGame {
  protected:
    static inline const Var x_vel{"x_vel"}, y_vel{"y_vel"}, death_step{"death_step"};

    // The city room with the trigger where the room places it and the player at (160, y).
    void City(double playerY, bool done = false) {
        room.width = 320;
        room.height = 720;
        worldSetup = [done] { event[76] = done ? 1 : 0; };
        Place(oRudodoz1Trigger, 112, 624);
        Place(oPlayer, 160, static_cast<int32_t>(playerY));
        ASSERT_TRUE(StartAt());
    }
    // The garden room with the trigger where the room places it and the player at x 400.
    void Garden(bool started = false) {
        room.width = 960;
        room.height = 240;
        worldSetup = [started] { event[86] = started ? 1 : 0; };
        Place(oRudodoz2Trigger, 480, 144);
        Place(oPlayer, 400, 200);
        ASSERT_TRUE(StartAt());
    }
};

TEST_F(RudodozEncounter, OnceTheCityEncounterIsOverTheTriggerOnlyLaysTheFloor) {
    City(700, true);
    EXPECT_EQ(Count(oRudodoz1Trigger), 0u);
    ASSERT_EQ(Count(oSolid), 1u);
    CInstance* floor = First(oSolid);
    EXPECT_DOUBLE_EQ(x(floor).Real(), 0);
    EXPECT_DOUBLE_EQ(y(floor).Real(), 672);
    EXPECT_DOUBLE_EQ(image_xscale(floor).Real(), 20);
    h.Step(120);
    EXPECT_EQ(Count(oRudodoz), 0u);
    EXPECT_EQ(Count(oSolid), 1u);
}

// Steps above the trigger pause the count; the 100th step below raises the first boss with
// the last reward flag the Deva boss had.
TEST_F(RudodozEncounter, TheCityTriggerRaisesTheBossAfterAHundredStepsBelowIt) {
    City(500);
    cutscene(global) = 1;
    CInstance* trigger = First(oRudodoz1Trigger);
    ASSERT_NE(trigger, nullptr);
    CInstance* deva = Make(oBossDeva, 160, 300);
    item_drop(deva) = 1;
    h.Step(30);
    EXPECT_DOUBLE_EQ(step(trigger).Real(), 0);
    EXPECT_DOUBLE_EQ(item_drop(trigger).Real(), 1);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);

    y(Player()) = 650;
    h.Step();
    EXPECT_DOUBLE_EQ(step(trigger).Real(), 1);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0) << "the Deva defeat's cutscene ends";
    item_drop(deva) = 0;
    h.Step(59);
    EXPECT_DOUBLE_EQ(item_drop(trigger).Real(), 0) << "it follows the Deva boss's flag";
    y(Player()) = 624; // level with the trigger is not below it
    h.Step(10);
    EXPECT_DOUBLE_EQ(step(trigger).Real(), 60);
    item_drop(deva) = 1;
    h.Step();
    instance_destroy(deva, deva);
    y(Player()) = 640;
    h.Step(39);
    EXPECT_EQ(Count(oRudodoz), 0u);
    EXPECT_DOUBLE_EQ(step(trigger).Real(), 99);
    EXPECT_DOUBLE_EQ(item_drop(trigger).Real(), 1) << "the last value copied stays";
    h.Step();
    EXPECT_EQ(Count(oRudodoz1Trigger), 0u);
    ASSERT_EQ(Count(oRudodoz), 1u);
    CInstance* boss = First(oRudodoz);
    EXPECT_DOUBLE_EQ(x(boss).Real(), 160);
    EXPECT_DOUBLE_EQ(y(boss).Real(), 640);
    EXPECT_STREQ(encounter(boss).Get().Text(), "first");
    EXPECT_DOUBLE_EQ(item_drop(boss).Real(), 1);
}

TEST_F(RudodozEncounter,
       TheGardenTriggerClosesTheArenaAsThePlayerPassesAndRaisesTheBoss98StepsLater) {
    Garden();
    CInstance* trigger = First(oRudodoz2Trigger);
    ASSERT_NE(trigger, nullptr);
    h.Step(20);
    EXPECT_DOUBLE_EQ(step(trigger).Real(), 0);
    EXPECT_EQ(Count(oFogGate), 0u);

    x(Player()) = 481;
    h.Step();
    EXPECT_DOUBLE_EQ(step(trigger).Real(), 2);
    ASSERT_EQ(Count(oFogGate), 2u);
    std::vector<std::vector<double>> gates;
    for (CInstance* gate : Of(oFogGate))
        gates.push_back(
            {x(gate).Real(), y(gate).Real(), image_xscale(gate).Real(), image_yscale(gate).Real()});
    std::sort(gates.begin(), gates.end());
    EXPECT_EQ(gates, (std::vector<std::vector<double>>{{304, 0, 2, 10}, {624, 0, 2, 10}}));
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
    EXPECT_DOUBLE_EQ(focus_x(global).Real(), 320);
    EXPECT_DOUBLE_EQ(focus_y(global).Real(), 0);
    ASSERT_EQ(CallsOf("fadeMusicExt").size(), 1u);
    EXPECT_EQ(CallsOf("fadeMusicExt")[0].args, std::vector<double>{2000});

    // Walking back changes nothing: the count runs on by itself.
    x(Player()) = 300;
    h.Step(97);
    EXPECT_EQ(Count(oRudodoz), 0u);
    EXPECT_DOUBLE_EQ(event[86].Real(), 0);
    h.Step();
    EXPECT_EQ(Count(oRudodoz2Trigger), 0u);
    ASSERT_EQ(Count(oRudodoz), 1u);
    CInstance* boss = First(oRudodoz);
    EXPECT_DOUBLE_EQ(x(boss).Real(), 480);
    EXPECT_DOUBLE_EQ(y(boss).Real(), 160);
    EXPECT_STREQ(encounter(boss).Get().Text(), "second");
    EXPECT_DOUBLE_EQ(event[86].Real(), 1);
    ASSERT_EQ(CallsOf("playMusic").size(), 1u);
    EXPECT_EQ(CallsOf("playMusic")[0].args, std::vector<double>{sndBurn});
    EXPECT_EQ(Count(oFogGate), 2u);
}

TEST_F(RudodozEncounter, OnceTheSecondFightWasStartedTheGardenTriggerIsGoneAtCreation) {
    Garden(true);
    EXPECT_EQ(Count(oRudodoz2Trigger), 0u);
    x(Player()) = 600;
    h.Step(120);
    EXPECT_EQ(Count(oFogGate), 0u);
    EXPECT_EQ(Count(oRudodoz), 0u);
    EXPECT_TRUE(CallsOf("fadeMusicExt").empty());
    EXPECT_TRUE(CallsOf("playMusic").empty());
}

// The whole sequence of 860 steps, in the room before the garden room it ends in.
TEST_F(RudodozEncounter, TheFinalCutsceneExplodesThrowsThePlayerDownFadesAndLeavesAtStep860) {
    room.width = 320;
    room.height = 240;
    Place(oMain, 0, 0);
    Place(oPlayer, 100, 200);
    ASSERT_TRUE(StartAt(rmGarden04 + 1));
    Make(oRudodoz, 160, 160);
    hud_visibility(First(oMain)) = 1;
    CInstance* controller = Make(oRudodozFinalCutsceneController, 200, 150);
    EXPECT_DOUBLE_EQ(death_step(controller).Real(), 220);

    std::vector<int> rumbles, blasts, exploding;
    CInstance* decoy = nullptr;
    for (int s = 1; s <= 859; ++s) {
        const size_t rumbled = CallsOf("shakeController").size();
        const size_t sounded = Played(sndRudodozExplosion);
        const size_t darks = Count(oFxDarkExplosion);
        h.Step();
        ASSERT_EQ(h.RoomIndex(), rmGarden04 + 1) << s;
        EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1) << s;
        EXPECT_DOUBLE_EQ(hud_visibility(First(oMain)).Real(), 0) << s;
        if (CallsOf("shakeController").size() > rumbled) rumbles.push_back(s);
        if (Played(sndRudodozExplosion) > sounded) blasts.push_back(s);
        if (Count(oFxDarkExplosion) > darks) {
            exploding.push_back(s);
            // Two dark explosions and a spark a step, all at one point near the boss.
            const std::vector<CInstance*> all = Of(oFxDarkExplosion);
            ASSERT_EQ(all.size(), darks + 2);
            CInstance* a = all[all.size() - 2];
            CInstance* b = all.back();
            EXPECT_DOUBLE_EQ(x(a).Real(), x(b).Real());
            EXPECT_DOUBLE_EQ(y(a).Real(), y(b).Real());
            EXPECT_NEAR(x(a).Real(), 160, 100);
            EXPECT_NEAR(y(a).Real(), 160 + 64 - 100, 100);
        }
        if (s == 2) {
            ASSERT_EQ(Count(oPlayerDecoy), 1u);
            decoy = First(oPlayerDecoy);
            EXPECT_DOUBLE_EQ(x(decoy).Real(), 100);
            EXPECT_DOUBLE_EQ(y(decoy).Real(), 200);
            EXPECT_EQ(sprite_index(decoy).Int(), sDudoDefensiveIdle);
            EXPECT_DOUBLE_EQ(visible(Player()).Real(), 0);
        }
        if (s == 219) {
            EXPECT_EQ(Count(oFxFlash), 0u);
        }
        if (s == 220) {
            ASSERT_EQ(Count(oFxFlash), 1u);
            EXPECT_DOUBLE_EQ(x(First(oFxFlash)).Real(), 200);
        }
        if (s == 222) {
            EXPECT_DOUBLE_EQ(x_vel(decoy).Real(), 2.5);
            EXPECT_DOUBLE_EQ(y_vel(decoy).Real(), -2);
            EXPECT_EQ(sprite_index(decoy).Int(), sDudoHurt);
            EXPECT_EQ(Played(sndDudoDeath), 1u);
            EXPECT_EQ(SoundPlayers().back(), id(decoy).Real());
        }
        if (s == 232) {
            EXPECT_DOUBLE_EQ(x_vel(decoy).Real(), 0);
            EXPECT_DOUBLE_EQ(y_vel(decoy).Real(), 0);
            EXPECT_EQ(sprite_index(decoy).Int(), sDudoDeath);
            EXPECT_DOUBLE_EQ(depth(decoy).Real(), -101);
            ASSERT_EQ(Count(FxGameOver), 1u);
            EXPECT_DOUBLE_EQ(x(First(FxGameOver)).Real(), x(decoy).Real());
        }
        if (s == 411) {
            EXPECT_EQ(Count(oFadeinEternalFx), 0u);
        }
        if (s == 412) {
            ASSERT_EQ(Count(oFadeinEternalFx), 1u);
            EXPECT_DOUBLE_EQ(depth(First(oFadeinEternalFx)).Real(), -102);
        }
    }
    std::vector<int> every5;
    for (int s = 6; s <= 231; s += 5)
        every5.push_back(s);
    EXPECT_EQ(rumbles.size(), 46u);
    EXPECT_EQ(rumbles, every5);
    EXPECT_EQ(blasts, every5);
    for (const ScriptCall& call : CallsOf("shakeController"))
        EXPECT_EQ(call.args, (std::vector<double>{0.6, 0.6, 5}));
    ASSERT_EQ(exploding.size(), 230u);
    EXPECT_EQ(exploding.front(), 2);
    EXPECT_EQ(exploding.back(), 231);
    EXPECT_EQ(Count(DevaIntroFx2), 230u);

    h.Step();
    EXPECT_EQ(h.RoomIndex(), rmGarden04);
}

TEST_F(RudodozEncounter, TheEnergyWaveRaisesFourPairsOfPillarsSpreadingOutward) {
    ASSERT_TRUE(StartAt());
    Make(oRudodozEnergyWaveController, 200, 300);
    std::vector<std::pair<int, std::vector<double>>> made;
    size_t seen = 0;
    for (int s = 1; s <= 20; ++s) {
        h.Step();
        const std::vector<CInstance*> pillars = Of(energypillar_fx);
        for (; seen < pillars.size(); ++seen)
            made.push_back({s, {x(pillars[seen]).Real(), y(pillars[seen]).Real()}});
    }
    const std::vector<std::pair<int, std::vector<double>>> expected = {
        {1, {196, 252}},  {1, {164, 252}},  {6, {212, 252}},  {6, {148, 252}},
        {11, {228, 252}}, {11, {132, 252}}, {16, {244, 252}}, {16, {116, 252}}};
    EXPECT_EQ(made, expected);
    EXPECT_EQ(Count(oRudodozEnergyWaveController), 0u);
}

// Rising and fading by 0.01 a step; its scale is not held at 0, so once it shrinks past 0 it
// draws mirrored until its alpha is gone.
TEST_F(RudodozEncounter, TheCatCutsceneGlowRisesFadesAndDrawsMirroredOnceItsScaleIsBelowZero) {
    ASSERT_TRUE(StartAt());
    RecordDraws();
    // Alpha 0.5 + 0.3, scale 0.2, speed 0.1 + 0.4.
    h.QueueRandom({0.3, 0.2, 0.4});
    CInstance* glow = Make(RudodozFxCatCutscene, 100, 100);
    const double glowId = id(glow).Real();
    EXPECT_NEAR(image_alpha(glow).Real(), 0.8, 1e-6);
    EXPECT_NEAR(image_xscale(glow).Real(), 0.2, 1e-6);
    EXPECT_NEAR(image_yscale(glow).Real(), 0.2, 1e-6);
    int lived = 0;
    bool mirrored = false;
    while (Exists(glowId) && lived < 200) {
        DrawCalls().clear();
        h.Step();
        ++lived;
        if (!Exists(glowId)) break;
        if (lived == 1) {
            EXPECT_NEAR(y(glow).Real(), 100 - 0.5, 1e-6);
            EXPECT_NEAR(image_xscale(glow).Real(), 0.19, 1e-6);
        }
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == glowId) {
                EXPECT_EQ(call.blend, 1);
                EXPECT_DOUBLE_EQ(call.args.at(4), image_xscale(glow).Real());
                if (call.args.at(4) < 0) mirrored = true;
            }
    }
    // Its alpha, held in single precision, falls below 0 after about 80 steps.
    float alpha = 0.8f;
    int expected = 0;
    while (!(static_cast<double>(alpha) < -1e-10)) {
        alpha = static_cast<float>(static_cast<double>(alpha) - 0.01);
        ++expected;
    }
    EXPECT_EQ(lived, expected);
    EXPECT_TRUE(mirrored);
}

} // namespace
