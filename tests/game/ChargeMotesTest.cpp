// The motes that carry a light: the shed mote's random start, the drawn-in motes' one aim at
// their boss, their end on touching it or in their 67th step, the light left fading after
// them, and their additive draw.
#include "EffectGame.h"

#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var frame("frame"), alpha("alpha"), a("a"), parent("parent"), speed("speed"),
    object_index("object_index");

constexpr double kBossX = 300, kBossY = 200;

class ChargeMotes : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        // The bosses stand still with a 128 x 128 box around their origin.
        const int32_t box = AddSprite("sBossBoxTest", 128, 128, 64, 64);
        for (int32_t boss : {oMosquitoBoss, oArsonistBoss, oChoirBoss}) {
            qfpack::Object& o = game.objects[static_cast<size_t>(boss)];
            o.events.clear();
            o.parent = -1;
            o.spriteWord = static_cast<uint32_t>(box);
        }
    }
    CInstance* Find(const Value& made) const { return h.Find(made.Int()); }
    // The light that the mote made, by the mote's `a`.
    CInstance* LightOf(CInstance* mote) const { return h.Find(a(mote).Int()); }
};

TEST_F(ChargeMotes, AShedMoteScattersRisesAndDriftsInTheOrderOfItsDraws) {
    Value mote;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        // x: +6 - 2; frame ceil(1.5); sideways 0.4 - 0.1; up 1 + 0.5.
        h.QueueRandom({6, 2, 1.5, 0.4, 0.1, 1, 0.5});
        mote = instance_create(self, other, 100, 100, oMosquitoBossParticle);
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* m = Find(mote);
    ASSERT_NE(m, nullptr);
    EXPECT_DOUBLE_EQ(frame(m).Real(), 2);
    EXPECT_DOUBLE_EQ(alpha(m).Real(), 1) << "made in the step stage, it has had no step yet";
    // Speeds and positions are kept in single precision.
    EXPECT_FLOAT_EQ(static_cast<float>(hspeed(m).Real()), 0.3f);
    EXPECT_FLOAT_EQ(static_cast<float>(vspeed(m).Real()), -1.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(x(m).Real()), 104.3f) << "moved once by the motion stage";
    EXPECT_FLOAT_EQ(static_cast<float>(y(m).Real()), 98.5f);
    CInstance* light = LightOf(m);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(parent(light).Real(), id(m).Real());
    EXPECT_EQ(Count(parent_lightsource), 1u);
}

// The drawn-in motes: object, boss, aim below the boss's origin, speed.
struct DrawnIn {
    int32_t mote, boss;
    double aimBelow, speed;
};
const DrawnIn kDrawnIn[] = {
    {oMosquitoSuctionFx, oMosquitoBoss, 48, 3},
    {oArsonistChargeFx, oArsonistBoss, -16, 3},
    {oChoirChargeFx, oChoirBoss, 0, 1},
};

TEST_F(ChargeMotes, ADrawnInMoteAimsOnceAtItsBossAndDoesNotSteer) {
    std::vector<Value> bosses, motes;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (size_t n = 0; n < std::size(kDrawnIn); ++n) {
            // Each pair in its own band of the room, the mote up and to the right.
            const double dy = 600.0 * static_cast<double>(n);
            bosses.push_back(instance_create(self, other, kBossX, kBossY + dy, kDrawnIn[n].boss));
            motes.push_back(
                instance_create(self, other, kBossX + 200, kBossY - 150 + dy, kDrawnIn[n].mote));
        }
    });
    room.height = 2000;
    ASSERT_TRUE(Start());
    h.Step();
    for (size_t n = 0; n < std::size(kDrawnIn); ++n) {
        const DrawnIn& c = kDrawnIn[n];
        SCOPED_TRACE(c.mote);
        CInstance* m = Find(motes[n]);
        ASSERT_NE(m, nullptr);
        // From (boss + 200, boss - 150) toward (boss, boss + aimBelow).
        const double dx = -200, dy = 150 + c.aimBelow, length = std::hypot(dx, dy);
        EXPECT_NEAR(speed(m).Real(), c.speed, 1e-6);
        EXPECT_NEAR(hspeed(m).Real(), c.speed * dx / length, 1e-4);
        EXPECT_NEAR(vspeed(m).Real(), c.speed * dy / length, 1e-4);
        ASSERT_NE(LightOf(m), nullptr);
        EXPECT_EQ(parent(LightOf(m)).Real(), id(m).Real());
        // The boss moves away: the mote keeps its course.
        x(Find(bosses[n])) = kBossX - 400;
    }
    std::vector<double> hs;
    for (const Value& mote : motes)
        hs.push_back(hspeed(Find(mote)).Real());
    h.Step(10);
    for (size_t n = 0; n < motes.size(); ++n)
        EXPECT_DOUBLE_EQ(hspeed(Find(motes[n])).Real(), hs[n]) << kDrawnIn[n].mote;
}

TEST_F(ChargeMotes, ASuctionMoteGoesOnTouchingTheBossAndItsLightFadesTenStepsAfter) {
    Value mote;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        instance_create(self, other, kBossX, kBossY, oMosquitoBoss);
        // 160 pixels ahead of the boss: its box (to x + 63) is some 37 steps away.
        mote = instance_create(self, other, kBossX + 160, kBossY - 50, oMosquitoSuctionFx);
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* m = Find(mote);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(LightOf(m), nullptr);
    const int32_t light = a(m).Int();
    int32_t steps = 1;
    while (Find(mote) != nullptr && steps < 67) {
        h.Step();
        ++steps;
    }
    EXPECT_GE(steps, 30);
    EXPECT_LE(steps, 45) << "gone on touching the boss, long before its fade ends";
    // Its light lost a tenth in the mote's last frame, and goes with the tenth.
    for (int32_t n = 2; n < 10; ++n) {
        h.Step();
        ASSERT_NE(h.Find(light), nullptr) << n;
    }
    h.Step();
    EXPECT_EQ(Count(parent_lightsource), 0u);
}

TEST_F(ChargeMotes, WithoutItsBossAMoteStaysWhereItWasMadeAndGoesInItsSixtySeventhStep) {
    std::vector<Value> motes;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const DrawnIn& c : kDrawnIn)
            motes.push_back(instance_create(self, other, 120, 90, c.mote));
    });
    ASSERT_TRUE(Start());
    h.Step(); // made
    h.Step(66);
    for (const Value& mote : motes) {
        CInstance* m = Find(mote);
        ASSERT_NE(m, nullptr);
        EXPECT_DOUBLE_EQ(x(m).Real(), 120);
        EXPECT_DOUBLE_EQ(y(m).Real(), 90);
        EXPECT_NEAR(alpha(m).Real(), 0.01, 1e-9);
        EXPECT_DOUBLE_EQ(x(LightOf(m)).Real(),
                         object_index(m).Int() == oChoirChargeFx ? 123.5 : 119.5)
            << "on the mote's box centre";
    }
    h.Step();
    for (const Value& mote : motes)
        EXPECT_EQ(Find(mote), nullptr);
    EXPECT_EQ(Count(parent_lightsource), motes.size()) << "the lights fade after them";
    h.Step(10);
    EXPECT_EQ(Count(parent_lightsource), 0u);
}

TEST_F(ChargeMotes, AMoteMadeInsideItsBossGoesBeforeItIsEverDrawn) {
    Value mote;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        instance_create(self, other, kBossX, kBossY, oChoirBoss);
        mote = instance_create(self, other, kBossX, kBossY, oChoirChargeFx);
    });
    ASSERT_TRUE(Start());
    h.Step();
    EXPECT_EQ(Find(mote), nullptr);
    EXPECT_TRUE(SpritesOf(mote.Real()).empty());
}

TEST_F(ChargeMotes, AMoteDrawsItsFrameAdditivelyAtItsOwnAlpha) {
    Value mote;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        h.QueueRandom({0.5}); // frame ceil(0.5) = 1
        mote = instance_create(self, other, 50, 60, oArsonistChargeFx);
        image_angle(mote) = 30;
        image_alpha(mote) = 0.25; // not the alpha it draws with
    });
    ASSERT_TRUE(Start());
    h.Step(3);
    const std::vector<DrawCall> drawn = SpritesOf(mote.Real());
    ASSERT_EQ(drawn.size(), 3u);
    for (size_t n = 0; n < drawn.size(); ++n) {
        const std::vector<double>& d = drawn[n].args;
        EXPECT_EQ(d[0], sMosquitoDarkness);
        EXPECT_EQ(d[1], 1);
        EXPECT_DOUBLE_EQ(d[2], 50);
        EXPECT_DOUBLE_EQ(d[3], 60);
        EXPECT_EQ(d[4], 1);
        EXPECT_EQ(d[5], 1);
        EXPECT_DOUBLE_EQ(d[6], 30);
        EXPECT_EQ(d[7], 16777215);
        EXPECT_NEAR(d[8], 1 - 0.015 * static_cast<double>(n), 1e-12) << "first with its create's";
        EXPECT_EQ(drawn[n].blend, 1);
    }
    EXPECT_EQ(BlendInForce(), 0);
}

} // namespace
