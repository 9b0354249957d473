// Duva's figure: the body with the fight's hit points, its poison geysers below half health
// and its defeat from the first step to the opened arena and the reward; the neck parts that
// register hits without losing hit points; the tail chain drawn only while the controller
// shows its bones; the tail tip that passes blows on to the body at triple damage; the claw
// and tail hit boxes; and the triangle sparks of the defeat.
#include "DrawRecorder.h"
#include "DuvaGame.h"
#include "ScriptRecorder.h"
#include "SoundRecorder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

class BoneChainFigure : public DuvaGame {
  protected:
    // The fight with the controller at (400, 240), facing left, and no player (nothing lowers
    // the reward), in pattern 99: the figure only animates.
    void Boot() {
        BootFight(400, kFloorTop, false);
        pattern(Controller()) = 99;
        h.Step();
    }
    // The draw calls of the instance in the last recorded frame(s).
    std::vector<DrawCall> DrawsOf(CInstance* instance) const {
        std::vector<DrawCall> found;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(instance).Real())
                found.push_back(call);
        return found;
    }
    // Steps until the body's defeat counter reads `n`.
    void DefeatTo(double n) {
        for (int frame = 0; frame < 700 && step(Body()).Real() < n; ++frame)
            h.Step();
        ASSERT_DOUBLE_EQ(step(Body()).Real(), n);
    }
    size_t Geysers() const { return Count(poison_geyser); }
    // Puts the player's strike box over the tail (the tail mirrored: its sprite lies left of
    // its origin).
    void OnTheTail() {
        x(strike) = x(Tail()).Real() - 8;
        y(strike) = y(Tail()).Real() + 8;
    }
};

TEST_F(BoneChainFigure, TheBodyHoldsTheFightsHitPointsAndRaisesGeysersOnceBelowHalf) {
    Boot();
    CInstance* body = Body();
    EXPECT_DOUBLE_EQ(hp(body).Real(), 80);
    EXPECT_DOUBLE_EQ(maxhp(body).Real(), 80);
    EXPECT_DOUBLE_EQ(hp2(body).Real(), 80);
    EXPECT_DOUBLE_EQ(item_drop(body).Real(), 1);
    EXPECT_DOUBLE_EQ(dmg(body).Real(), 0);
    EXPECT_EQ(mask_index(body).Int(), sPPMask1);
    const Value shown = boss_name(body);
    ASSERT_TRUE(shown.IsString());
    EXPECT_EQ(std::string(shown.Text()), "Bone Chain Test Boss");
    // The body follows the controller mirrored (it faces left).
    EXPECT_DOUBLE_EQ(facing(body).Real(), -1);
    EXPECT_FLOAT_EQ(x(body).Real(), 400 - skelX(body).Real());

    struct Case {
        double hp;
        size_t geysers;
    };
    // Half of 80 raises nothing; the first value below it raises three, once.
    const Case cases[] = {{40, 0}, {39.5, 3}, {30, 3}, {20, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        hp(body) = c.hp;
        h.Step();
        EXPECT_EQ(Geysers(), c.geysers);
    }
    std::vector<std::pair<double, double>> at;
    for (CInstance* geyser : Of(poison_geyser))
        at.emplace_back(x(geyser).Real(), y(geyser).Real());
    std::sort(at.begin(), at.end());
    EXPECT_EQ(at, (std::vector<std::pair<double, double>>{{24, 176}, {48, 176}, {72, 176}}));
}

TEST_F(BoneChainFigure, TheDefeatTurnsTheFigureToStoneOpensTheArenaAndGivesTheReward) {
    for (const double reward : {1.0, 0.0}) {
        SCOPED_TRACE(reward);
        if (reward == 0) StartOver();
        Place(oFogGate, 0, 0);
        Boot();
        CInstance* boss = Controller();
        CInstance* body = Body();
        item_drop(body) = reward;
        // One blow from above half to below 12: the geysers rise and are gone in one step.
        hp(body) = 11;
        h.Step();
        EXPECT_DOUBLE_EQ(step(body).Real(), 1);
        EXPECT_EQ(Geysers(), 0u);
        EXPECT_DOUBLE_EQ(flag_second(body).Real(), 1);
        EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
        EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
        EXPECT_DOUBLE_EQ(focus_x(global).Real(), x(body).Real() - 128);
        EXPECT_DOUBLE_EQ(focus_y(global).Real(), y(body).Real());
        EXPECT_EQ(Count(oFxFlash), 1u);
        EXPECT_DOUBLE_EQ(event[14].Real(), 1);
        ASSERT_FALSE(CallsOf("playMusicNoFade").empty());
        EXPECT_DOUBLE_EQ(CallsOf("playMusicNoFade").back().args.at(0), sndWaterfall);
        EXPECT_DOUBLE_EQ(pattern(boss).Real(), 99);
        EXPECT_EQ(skeletal_index(boss).Int(), aPPIdle);
        EXPECT_DOUBLE_EQ(skeletal_speed(boss).Real(), 0);
        EXPECT_EQ(sprite_index(body).Int(), sPPBodyDeath);
        EXPECT_EQ(mask_index(body).Int(), sNothing);
        for (int32_t k = 0; k < 8; ++k)
            EXPECT_DOUBLE_EQ(image_speed(Bone(k)).Real(), 0) << k;

        DefeatTo(55);
        EXPECT_EQ(Played(sndDuvaDeathscream), 1u);
        DefeatTo(60);
        ASSERT_EQ(Count(oBloodFx), 1u);
        EXPECT_FLOAT_EQ(vspeed(Of(oBloodFx)[0]).Real(), -0.1);
        EXPECT_FLOAT_EQ(hspeed(Of(oBloodFx)[0]).Real(), -0.1);

        DefeatTo(175);
        EXPECT_EQ(Count(oTriangleFx), 25u);
        EXPECT_EQ(Played(sndDuvaPearl), 1u);
        EXPECT_DOUBLE_EQ(dead(boss).Real(), 1);
        EXPECT_DOUBLE_EQ(event[19].Real(), x(boss).Real());
        EXPECT_DOUBLE_EQ(visible(Tail()).Real(), 0);
        for (int32_t k : {7, 6, 5})
            EXPECT_EQ(mask_index(Bone(k)).Int(), sNothing) << k;

        DefeatTo(271);
        for (int32_t k = 0; k < 9; ++k)
            EXPECT_NEAR(image_alpha(Bone(k)).Real(), 0.995, 1e-6) << k;
        // Stone under each fading bone: the stone at full alpha first, then its own sprite.
        // The hidden tail draws nothing.
        RecordDraws();
        h.Step();
        struct Drawn {
            int32_t bone, stone, own;
        };
        const Drawn drawn[] = {{8, sPPGray1, sPPBodyDeath},
                               {7, sPPGray2, sPPPart1},
                               {5, sPPGray3, sPPPart2},
                               {1, sPPGray3, sPPPart2}};
        for (const Drawn& d : drawn) {
            SCOPED_TRACE(d.bone);
            const std::vector<DrawCall> calls = DrawsOf(Bone(d.bone));
            ASSERT_EQ(calls.size(), 2u);
            EXPECT_EQ(calls[0].args[0], d.stone);
            EXPECT_DOUBLE_EQ(calls[0].args[8], 1);
            EXPECT_EQ(calls[1].args[0], d.own);
            EXPECT_NEAR(calls[1].args[8], 0.99, 1e-6);
        }
        EXPECT_TRUE(DrawsOf(Tail()).empty());

        DefeatTo(569);
        EXPECT_EQ(Count(oFogGate), 1u);
        EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
        DefeatTo(570);
        EXPECT_EQ(Count(oFogGate), 0u);
        EXPECT_EQ(mask_index(Tail()).Int(), sNothing);
        EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
        EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
        ASSERT_EQ(Count(ct_sparkle3), reward == 1 ? 1u : 0u);
        if (reward == 1) {
            EXPECT_FLOAT_EQ(x(Of(ct_sparkle3)[0]).Real(), x(body).Real() + 80);
            EXPECT_FLOAT_EQ(y(Of(ct_sparkle3)[0]).Real(), y(body).Real() + 32);
        }
        // Nothing more happens; the figure stays as stone.
        h.Step(5);
        EXPECT_EQ(Count(oDuvaBoss), 1u);
        EXPECT_EQ(Count(oPPBody), 1u);
        EXPECT_DOUBLE_EQ(event[14].Real(), 1);
    }
}

TEST_F(BoneChainFigure, TheDeathAnimationStopsOnItsLastFrame) {
    Boot();
    hp(Body()) = 5;
    h.Step(150); // 13 frames at the idle animation's 0.1
    EXPECT_EQ(sprite_index(Body()).Int(), sPPBodyDeath);
    for (int frame = 0; frame < 20; ++frame) {
        h.Step();
        EXPECT_DOUBLE_EQ(std::floor(image_index(Body()).Real()), 12);
    }
}

// A blow that stays on the tail has its damage tripled on every step of contact, and each
// step forwards the tripled blow to the body; once Duva is beaten blows do nothing.
TEST_F(BoneChainFigure, BlowsOnTheTailReachTheBodyTripledStepAfterStep) {
    struct Case {
        const char* what;
        double beaten, blow;
        double firstHp, firstDmg, secondHp, secondDmg;
    };
    const Case cases[] = {
        {"a blow of 1", 0, 1, 77, 3, 68, 9},
        {"after the defeat", 1, 1, 80, 1, 80, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.beaten == 1) StartOver();
        Boot();
        event[14] = c.beaten;
        dmg(strike) = c.blow;
        hp(strike) = 1;
        OnTheTail();
        h.Step();
        EXPECT_DOUBLE_EQ(hp(Body()).Real(), c.firstHp);
        EXPECT_DOUBLE_EQ(dmg(strike).Real(), c.firstDmg);
        EXPECT_DOUBLE_EQ(hp(Tail()).Real(), 800000) << "the tail keeps its own";
        EXPECT_DOUBLE_EQ(hit_obj(Tail()).Real(), 0);
        OnTheTail(); // still in contact
        h.Step();
        EXPECT_DOUBLE_EQ(hp(Body()).Real(), c.secondHp);
        EXPECT_DOUBLE_EQ(dmg(strike).Real(), c.secondDmg);
    }
}

TEST_F(BoneChainFigure, AHugeBlowOnTheTailOverflowsWithoutFailing) {
    Boot();
    dmg(strike) = 1e308;
    for (int frame = 0; frame < 3; ++frame) {
        OnTheTail();
        h.Step();
    }
    EXPECT_TRUE(h.Running());
    EXPECT_TRUE(std::isinf(dmg(strike).Real()));
    EXPECT_LT(hp(Body()).Real(), 12) << "the defeat has begun";
    EXPECT_GE(step(Body()).Real(), 1);
}

TEST_F(BoneChainFigure, TheNeckTakesHitsWithoutLosingHitPoints) {
    struct Case {
        int32_t bone;
        bool turnsArrows;
    };
    const Case cases[] = {{7, true}, {6, true}, {5, false}};
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bone);
        CInstance* part = Bone(c.bone);
        const double before = hp(part).Real();
        hit(part) = 0;
        type(strike) = 0;
        phase(strike) = 0;
        Strike(part, 5);
        EXPECT_GT(hit(part).Real(), 0) << "the hit registers";
        EXPECT_DOUBLE_EQ(hp(part).Real(), before);
        const size_t refused = Played(sndNoDamage);
        type(strike) = 3; // an arrow
        Strike(part, 5);
        EXPECT_EQ(Played(sndNoDamage) - refused, c.turnsArrows ? 1u : 0u);
        EXPECT_DOUBLE_EQ(hp(part).Real(), before);
    }
    type(strike) = 0;
    EXPECT_DOUBLE_EQ(hp(Body()).Real(), 80);
}

TEST_F(BoneChainFigure, WithoutDrawBonesOnlyTheBodyAndTheNeckAreDrawn) {
    Boot();
    for (const double shown : {0.0, 1.0}) {
        SCOPED_TRACE(shown);
        drawBones(Controller()) = shown;
        RecordDraws();
        h.Step();
        for (int32_t k = 0; k < 9; ++k)
            EXPECT_EQ(DrawsOf(Bone(k)).size(), k >= 5 || shown == 1 ? 1u : 0u) << k;
    }
}

TEST_F(BoneChainFigure, TheHitBoxesFollowTheBossSoundOnceAndLastTheirAnimation) {
    struct Case {
        int32_t object;
        double damage, dx, dy;
        int32_t sound;
        double soundFrame;
        int lifetime;
    };
    const Case cases[] = {
        {oClawAttack, 7, -44, -32, sndDuvaAttack, 6, 56},
        {oTailAttack, 20, -40, -12, sndMonkeyAttack, 11, 100},
    };
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        CInstance* boss = Controller();
        const Value made = instance_create(boss, boss, x(boss), y(boss), c.object);
        CInstance* box = h.Find(made.Int());
        parent(box) = id(boss);
        EXPECT_DOUBLE_EQ(visible(box).Real(), 0);
        EXPECT_DOUBLE_EQ(dmg(box).Real(), c.damage);
        const size_t before = Played(c.sound);
        int frames = 0;
        double soundAt = -1;
        while (h.Find(made.Int()) != nullptr && frames < 200) {
            const size_t sounds = Played(c.sound);
            h.Step();
            ++frames;
            box = h.Find(made.Int());
            if (Played(c.sound) > sounds && box != nullptr)
                soundAt = std::ceil(image_index(box).Real());
            if (frames == 1) {
                EXPECT_DOUBLE_EQ(x(box).Real(), x(boss).Real() + c.dx);
                EXPECT_DOUBLE_EQ(y(box).Real(), y(boss).Real() + c.dy);
                EXPECT_DOUBLE_EQ(image_xscale(box).Real(), -1) << "it faces as the boss";
            }
        }
        EXPECT_EQ(Played(c.sound) - before, 1u);
        EXPECT_LE(soundAt, c.soundFrame + 1);
        EXPECT_GE(soundAt, c.soundFrame);
        EXPECT_NEAR(frames, c.lifetime, 1);
    }
}

TEST_F(BoneChainFigure, ATriangleSparkFliesOffBrakesAndFadesIn34Steps) {
    Boot();
    h.QueueRandom({90, 0.25, 0.5, 0.1, 45});
    CInstance* boss = Controller();
    const Value made = instance_create(boss, boss, 200, 100, oTriangleFx);
    const auto Spark = [this, &made] { return h.Find(made.Int()); };
    CInstance* spark = Spark();
    EXPECT_DOUBLE_EQ(image_angle(spark).Real(), 90);
    EXPECT_DOUBLE_EQ(image_xscale(spark).Real(), 0.75);
    EXPECT_DOUBLE_EQ(image_yscale(spark).Real(), 0.75);
    EXPECT_NEAR(powah(spark).Real(), 2.9, 1e-9);
    EXPECT_DOUBLE_EQ(direction(spark).Real(), 45);
    RecordDraws();
    h.Step();
    spark = Spark();
    EXPECT_NEAR(powah(spark).Real(), 2.7, 1e-9);
    EXPECT_NEAR(speed(spark).Real(), 2.7, 1e-6);
    EXPECT_DOUBLE_EQ(image_angle(spark).Real(), 91);
    const std::vector<DrawCall> calls = DrawsOf(spark);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].blend, 1);
    EXPECT_TRUE(calls[0].interpolation);
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
    h.Step(32);
    ASSERT_NE(Spark(), nullptr) << "33 steps: still there";
    EXPECT_NEAR(speed(Spark()).Real(), 0.1, 1e-6) << "braked to its slowest";
    h.Step();
    EXPECT_EQ(Spark(), nullptr) << "gone at the 34th";
}

} // namespace
