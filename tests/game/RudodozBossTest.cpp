// Rudodoz herself: her creation with her figure and her attack figure, her rise into the
// arena, the fight's health set by her entrance, the second arena's walls, her defeat with
// its conversation, the poses her tables show, and her eyes.
#include "RudodozFightGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

class RudodozBoss : public RudodozFightGame {};

// Made 480 pixels below her place with her six bones (created from the forearm down to the
// left arm, each knowing her as its parent) and her attack figure, she rises over her
// 60-step entrance on an exponential curve while turning back upright.
TEST_F(RudodozBoss, SheIsMadeBelowWithHerFigureAndRisesToHerPlaceInSixtySteps) {
    BootFight("first");
    CInstance* boss = Boss();
    EXPECT_DOUBLE_EQ(y(boss).Real(), kBossY + kRiseDepth);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_EQ(Printed("RUDODOZ APPEARS\n"), 1u);
    EXPECT_EQ(mask_index(boss).Int(), sRudodozMask);
    EXPECT_DOUBLE_EQ(dmg(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(item_drop(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(x2(boss).Real(), kBossX + 64);
    EXPECT_DOUBLE_EQ(x3(boss).Real(), kBossX - 64);
    const Value name = boss_name(boss);
    ASSERT_TRUE(name.IsString());
    EXPECT_EQ(std::string(name.Text()), "Rudodoz");

    const int32_t figure[] = {oRudodozArmL, oRudodozArmR,  oRudodozBody,
                              oRudodozHead, oRudodozBoobs, oRudodozLowerArm};
    for (int32_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(Bone(k), nullptr);
        EXPECT_EQ(object_index(Bone(k)).Int(), figure[k]);
        EXPECT_DOUBLE_EQ(parent(Bone(k)).Real(), id(boss).Real());
    }
    // The forearm is made first: its id is the lowest.
    EXPECT_LT(id(Bone(5)).Real(), id(Bone(0)).Real());
    EXPECT_EQ(Count(oRudodozEyeL), 1u);
    EXPECT_EQ(Count(oRudodozEyeR), 1u);
    EXPECT_EQ(Count(oRudodozHair), 1u);
    // The idle table with its pose: the forearm hidden, her own head and arm.
    EXPECT_EQ(skeletal_index(boss).Int(), aRudodozIdle);
    EXPECT_DOUBLE_EQ(skeletal_speed(boss).Real(), 0.025);
    EXPECT_DOUBLE_EQ(visible(Bone(5)).Real(), 0);
    EXPECT_EQ(sprite_index(Bone(3)).Int(), sRudodozHead);
    EXPECT_EQ(sprite_index(Bone(0)).Int(), sRudodozArmL);
    // Her attack figure, made where she is made.
    ASSERT_EQ(Count(oLubeSkel2), 1u);
    EXPECT_DOUBLE_EQ(x(Of(oLubeSkel2)[0]).Real(), kBossX);
    EXPECT_DOUBLE_EQ(y(Of(oLubeSkel2)[0]).Real(), kBossY + kRiseDepth);

    // The tweens write from the first step on; half way the exponential curve (shape -5) has
    // covered 92 % of the way.
    h.Step(30);
    const double halfWay = (std::exp(-2.5) - 1) / (std::exp(-5.0) - 1);
    EXPECT_NEAR(y(boss).Real(), kBossY + kRiseDepth - kRiseDepth * halfWay, 1e-3);
    EXPECT_NEAR(image_angle(boss).Real(), 100 - 100 * halfWay, 1e-3);
    h.Step(30);
    EXPECT_NEAR(y(boss).Real(), kBossY, 1e-9);
    EXPECT_NEAR(image_angle(boss).Real(), 0, 1e-9);
    // Her two tweens are gone (the chest's jiggle of step 40 still runs).
    for (CInstance* tween : Of(oTween))
        EXPECT_NE(obj(tween).Real(), id(boss).Real());
}

// At her entrance's step 10 the fight's health is set (damage dealt before is undone); with
// neither fight named no pattern runs and nothing is set.
TEST_F(RudodozBoss, HerEntranceSetsTheFightsHealthAtStepTen) {
    struct Case {
        const char* fight;
        double health; // maxhp, hp and hp2 after step 10
        double hp;     // hp after step 10
    };
    const Case cases[] = {{"first", 130, 130}, {"second", 150, 150}, {nullptr, 130, 20}};
    bool firstCase = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fight ? c.fight : "neither");
        if (!firstCase) StartOver();
        firstCase = false;
        BootFight(c.fight);
        CInstance* boss = Boss();
        h.Step(9);
        hp(boss) = 20;
        EXPECT_DOUBLE_EQ(step(boss).Real(), 9);
        h.Step();
        EXPECT_DOUBLE_EQ(maxhp(boss).Real(), c.health);
        EXPECT_DOUBLE_EQ(hp(boss).Real(), c.hp);
        EXPECT_DOUBLE_EQ(hp2(boss).Real(), c.fight ? c.health : 130);
        EXPECT_EQ(Played(sndRudodozAppear), c.fight ? 1u : 0u);
    }
}

// Below 12 hit points, once: her fight's objects and every tween go, she flashes, stands
// upright at her resting place, stops her patterns, sinks into her defeat pose, the music
// falls silent and the fight's conversation starts; after the second fight the win is noted
// only while she leaves the reward.
TEST_F(RudodozBoss, BelowTwelveSheIsDefeatedOnceAndHerConversationStarts) {
    struct Case {
        const char* fight;
        double reward; // item_drop
        double restX, restY;
        const char* talk;
        double won; // event[89]
    };
    const Case cases[] = {
        {"first", 1, 160, 640, "deva_2", 0},
        {"second", 1, kViewX + 160, 160, "deva_3", 1},
        {"second", 0, kViewX + 160, 160, "deva_3", 0},
    };
    bool firstCase = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fight) + " reward " + std::to_string(c.reward));
        if (!firstCase) StartOver();
        firstCase = false;
        BootRisen(c.fight);
        CInstance* boss = Boss();
        pattern(boss) = 3;
        step(boss) = 50;
        item_drop(boss) = c.reward;
        image_angle(boss) = 30;
        for (CInstance* chest : Of(oRudodozBoobs))
            Call(vtl_Script_rudodoz_jiggle2, chest, chest);
        for (int32_t object :
             {RudodozSidewaysOrb, RudodozSinAttack, RudodozMeteorAttack, RudodozMeteorBoss})
            Make(object, 100, 100);
        ASSERT_EQ(Count(oTween), 2u);

        hp(boss) = 12;
        h.Step();
        EXPECT_DOUBLE_EQ(flag(boss).Real(), 0);
        EXPECT_EQ(Count(RudodozSidewaysOrb), 1u);
        EXPECT_EQ(Count(oFxFlash), 0u);

        hp(boss) = 11.5;
        h.Step();
        EXPECT_DOUBLE_EQ(flag(boss).Real(), 1);
        for (int32_t object :
             {oTween, RudodozSidewaysOrb, RudodozSinAttack, RudodozMeteorAttack, RudodozMeteorBoss})
            EXPECT_EQ(Count(object), 0u) << object;
        EXPECT_EQ(Count(oFxFlash), 1u);
        EXPECT_DOUBLE_EQ(image_angle(boss).Real(), 0);
        EXPECT_DOUBLE_EQ(x(boss).Real(), c.restX);
        EXPECT_DOUBLE_EQ(y(boss).Real(), c.restY);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), 99);
        EXPECT_DOUBLE_EQ(step(boss).Real(), 1);
        EXPECT_EQ(skeletal_index(boss).Int(), aRudodozToDefeat);
        EXPECT_DOUBLE_EQ(skeletal_speed(boss).Real(), 0.15);
        ASSERT_EQ(CallsOf("playMusicNoFade").size(), 1u);
        EXPECT_DOUBLE_EQ(CallsOf("playMusicNoFade")[0].args.at(0), sndWaterfall);
        EXPECT_EQ(CallsOf(c.talk).size(), 1u);
        EXPECT_EQ(CallsOf("deva_2").size() + CallsOf("deva_3").size(), 1u);
        EXPECT_DOUBLE_EQ(event[89].Real(), c.won);

        // Later blows change nothing; the way into the defeat pose leads on to the pose.
        hp(boss) = 2;
        h.Step(15);
        EXPECT_EQ(Count(oFxFlash), 1u);
        EXPECT_EQ(CallsOf("playMusicNoFade").size(), 1u);
        EXPECT_EQ(CallsOf(c.talk).size(), 1u);
        EXPECT_DOUBLE_EQ(x(boss).Real(), c.restX);
        EXPECT_DOUBLE_EQ(step(boss).Real(), 16);
        EXPECT_EQ(skeletal_index(boss).Int(), aRudodozDefeat);
        EXPECT_DOUBLE_EQ(skeletal_speed(boss).Real(), 0.05);
    }
}

// In the second fight every wall rises below half health counted from 12 (81 of 150), in the
// first fight none; one blow from full health to below 12 raises them and beats her at once.
TEST_F(RudodozBoss, TheSecondArenasWallsRiseBelowHalfHealth) {
    struct Case {
        const char* fight;
        double hp;
        double active;
    };
    const Case cases[] = {
        {"second", 81, 0}, {"second", 80.5, 1}, {"second", 5, 1}, {"first", 40, 0}};
    bool firstCase = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fight) + " " + std::to_string(c.hp));
        if (!firstCase) StartOver();
        firstCase = false;
        Place(oLube2Wall, 480, 320);
        Place(oLube2Wall, 512, 320);
        BootFight(c.fight);
        h.Step(10); // the entrance sets the fight's health
        CInstance* boss = Boss();
        pattern(boss) = 99;
        hp(boss) = c.hp;
        h.Step();
        for (CInstance* wall : Of(oLube2Wall))
            EXPECT_DOUBLE_EQ(active(wall).Real(), c.active);
        EXPECT_DOUBLE_EQ(flag(boss).Real(), c.hp < 12 ? 1 : 0);
    }
}

// A new table shows its pose: the forearm, the head and the left arm, and its speed.
TEST_F(RudodozBoss, EachTableShowsItsPoseAndSpeed) {
    BootRisen("first");
    CInstance* boss = Boss();
    struct Case {
        int32_t table;
        double forearm;
        int32_t head, arm;
        double speed;
    };
    // In this order each row leaves the values the next one keeps.
    const Case cases[] = {
        {aRudodozToLaugh, 1, sRudodozHead, sRudodozUpperArmL, 0.1},
        {aRudodozLaugh, 1, sRudodozHeadLaugh, sRudodozUpperArmL, 0.15},
        {aRudodozFromLaugh, 1, sRudodozHead, sRudodozUpperArmL, 0.1},
        {aRudodozIdle, 0, sRudodozHead, sRudodozArmL, 0.025},
        {aRudodozToDefeat, 1, sRudodozHeadDefeat, sRudodozUpperArmL, 0.15},
        {aRudodozDefeat, 1, sRudodozHeadDefeat, sRudodozUpperArmL, 0.05},
        {aRudodozAttackReady, 0, sRudodozHead, sRudodozArmL, 0.025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        Call(vtl_Script_setSkeletalAnimation, boss, boss, c.table);
        EXPECT_DOUBLE_EQ(visible(Bone(5)).Real(), c.forearm);
        EXPECT_EQ(sprite_index(Bone(3)).Int(), c.head);
        EXPECT_EQ(sprite_index(Bone(0)).Int(), c.arm);
        EXPECT_DOUBLE_EQ(skeletal_speed(boss).Real(), c.speed);
    }
    // The way into the laugh leads on to the laugh, the way out to idle.
    Call(vtl_Script_setSkeletalAnimation, boss, boss, aRudodozToLaugh);
    h.Step(20);
    EXPECT_EQ(skeletal_index(boss).Int(), aRudodozLaugh);
    Call(vtl_Script_setSkeletalAnimation, boss, boss, aRudodozFromLaugh);
    h.Step(20);
    EXPECT_EQ(skeletal_index(boss).Int(), aRudodozIdle);
}

// Once the count passes her entrance's 60 steps the eyes are shut for the first 10 of every
// 200 steps and open otherwise; before that they keep their state. They show only in idle.
TEST_F(RudodozBoss, HerEyesBlinkAfterTheEntranceAndShowOnlyInIdle) {
    BootRisen("first");
    CInstance* boss = Boss();
    struct Case {
        double step; // the count in the step
        double opened;
    };
    const Case cases[] = {{60, 0.25}, {61, 1}, {199, 1}, {200, 0}, {209, 0}, {210, 1}, {400, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        opened(oRudodozEyeL) = 0.25;
        opened(oRudodozEyeR) = 0.25;
        step(boss) = c.step - 1;
        h.Step();
        EXPECT_DOUBLE_EQ(opened(Of(oRudodozEyeL)[0]).Real(), c.opened);
        EXPECT_DOUBLE_EQ(opened(Of(oRudodozEyeR)[0]).Real(), c.opened);
    }
    EXPECT_DOUBLE_EQ(visible(Of(oRudodozEyeL)[0]).Real(), 1);
    Call(vtl_Script_setSkeletalAnimation, boss, boss, aRudodozToLaugh);
    h.Step();
    EXPECT_DOUBLE_EQ(visible(Of(oRudodozEyeL)[0]).Real(), 0);
    EXPECT_DOUBLE_EQ(visible(Of(oRudodozEyeR)[0]).Real(), 0);
}

} // namespace
