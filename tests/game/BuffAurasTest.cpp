// The buff glows: the spawners that follow the player or the Ero miniboss and when and where
// they release their particles, the streaks' scatter and rise, the motes' drift and the
// sparks' slowing burst, each particle's life by the runner's single-precision alpha, and how
// each is drawn.
#include "BareObjects.h"
#include "EffectGame.h"
#include "StoredReals.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), variation("variation"), powah("powah"), rdm("rdm"), speed("speed"),
    direction("direction");

constexpr double kWhite = 16777215;

class BuffAuras : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        MakeBare(game, oMinibossEro);
    }
    // The instances of `object` not seen before, in id order; marks them seen.
    std::vector<CInstance*> Newly(int32_t object) {
        std::vector<CInstance*> fresh;
        for (CInstance* found : Of(object))
            if (seen.insert(id(found).Real()).second) fresh.push_back(found);
        std::sort(fresh.begin(), fresh.end(),
                  [](CInstance* a, CInstance* b) { return id(a).Real() < id(b).Real(); });
        return fresh;
    }
    std::set<double> seen;
};

// A player's spawner keeps 40 pixels above the player as it walks, releases four streaks 8
// pixels below itself (scattered by up to 16 across and 17.8 up or down) in its steps 3, 5, ...
// 13 and goes in step 20; the miniboss's keeps to the miniboss's origin, releases in its steps
// 3, 5, ... 23 (44 streaks, scattered by 24 and 32) and goes in step 30.
TEST_F(BuffAuras, SpawnersFollowTheirOwnerAndReleaseStreaksOnOddSteps) {
    struct Case {
        int32_t spawner, streak;
        double rise, across, down;
        int32_t lastBurst, life;
    };
    const Case cases[] = {
        {BuffFxBoss, BuffFx, 40, 16, 17.7777777777778, 13, 20},
        {BuffFxBoss2, BuffFx2, 40, 16, 17.7777777777778, 13, 20},
        {EroHealFxBoss, EroBuffFx, 0, 24, 32, 23, 30},
    };
    Place(oPlayer, 100, 200);
    Place(oMinibossEro, 400, 300);
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases)
            made.push_back(instance_create(self, other, 10, 10, c.spawner).Real());
    });
    ASSERT_TRUE(Start());
    h.Step();
    CInstance* player = Of(oPlayer).at(0);
    CInstance* ero = Of(oMinibossEro).at(0);
    std::map<int32_t, size_t> released;
    for (int32_t n = 1; n <= 31; ++n) {
        x(player) = x(player).Real() + 2;
        y(ero) = y(ero).Real() - 1;
        h.Step();
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(object_get_name(c.spawner).Text()) + ", step " +
                         std::to_string(n));
            CInstance* spawner = h.Find(static_cast<int32_t>(made[i]));
            EXPECT_EQ(spawner == nullptr, n >= c.life);
            CInstance* owner = c.spawner == EroHealFxBoss ? ero : player;
            const double px = x(owner).Real(), py = y(owner).Real() - c.rise;
            if (spawner != nullptr) {
                EXPECT_EQ(x(spawner).Real(), px);
                EXPECT_EQ(y(spawner).Real(), py);
            }
            const std::vector<CInstance*> streaks = Newly(c.streak);
            const bool burst = n % 2 == 1 && n > 1 && n <= c.lastBurst;
            EXPECT_EQ(streaks.size(), burst ? 4u : 0u);
            released[c.streak] += streaks.size();
            for (CInstance* streak : streaks) {
                // Made at the owner's place of this step and risen once by the motion.
                EXPECT_LT(std::abs(x(streak).Real() - px), c.across);
                EXPECT_LT(std::abs(y(streak).Real() + 1 - (py + 8)), c.down);
                EXPECT_EQ(vspeed(streak).Real(), -1);
                EXPECT_EQ(image_angle(streak).Real(), 90);
            }
        }
    }
    EXPECT_EQ(released[BuffFx], 24u);
    EXPECT_EQ(released[BuffFx2], 24u);
    EXPECT_EQ(released[EroBuffFx], 44u);
}

// The red burst releases everything in its first step, 8 pixels in front of the player: four
// motes 8 pixels below itself, then ten sparks 24 below; then it only follows until step 20.
TEST_F(BuffAuras, TheRedBurstReleasesMotesAndSparksInItsFirstStepInFrontOfThePlayer) {
    Place(oPlayer, 100, 200);
    double burst = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        burst = instance_create(self, other, 100, 160, BuffFxBoss3).Real();
    });
    ASSERT_TRUE(Start());
    CInstance* player = Of(oPlayer).at(0);
    facing(player) = -1;
    h.Step(); // made
    x(player) = 120;
    h.Step();
    ASSERT_EQ(Count(BuffFx3), 4u);
    ASSERT_EQ(Count(BuffFx4), 10u);
    // Made 8 pixels in front of the player (who faces left) and below the burst, which has
    // moved 40 pixels above the player; moved once by their motion since.
    for (CInstance* mote : Of(BuffFx3)) {
        EXPECT_NEAR(x(mote).Real() - hspeed(mote).Real(), 112, 1e-5);
        EXPECT_NEAR(y(mote).Real() - vspeed(mote).Real(), 168, 1e-5);
    }
    for (CInstance* spark : Of(BuffFx4)) {
        EXPECT_NEAR(x(spark).Real() - hspeed(spark).Real(), 112, 1e-5);
        EXPECT_NEAR(y(spark).Real() - vspeed(spark).Real(), 184, 1e-5);
    }
    for (int32_t n = 2; n <= 20; ++n) {
        x(player) = x(player).Real() + 1;
        h.Step();
        EXPECT_EQ(Exists(burst), n < 20) << "step " << n;
    }
    // Nothing more was released.
    EXPECT_EQ(Count(BuffFx3), 4u);
    EXPECT_EQ(Count(BuffFx4), 10u);
}

// A streak's draws: its width random(0.75) + 0.5, then x less one draw plus another, then y
// the same. Without a player it neither stands up nor rises; it goes in its ninth step either
// way.
TEST_F(BuffAuras, StreaksScatterByTheirOwnDrawsAndStayFlatWithoutAPlayer) {
    std::vector<double> streaks;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        h.QueueRandom({0.25, 10, 3, 5, 12});
        streaks.push_back(instance_create(self, other, 100, 100, BuffFx).Real());
        h.QueueRandom({0.5, 2, 20, 30, 1});
        streaks.push_back(instance_create(self, other, 200, 100, EroBuffFx).Real());
    });
    ASSERT_TRUE(Start());
    h.Step();
    const struct { double x, y, width; } expected[] = {{93, 107, 0.75}, {218, 71, 1}};
    for (size_t i = 0; i < streaks.size(); ++i) {
        CInstance* streak = h.Find(static_cast<int32_t>(streaks[i]));
        ASSERT_NE(streak, nullptr);
        EXPECT_EQ(x(streak).Real(), expected[i].x);
        EXPECT_EQ(y(streak).Real(), expected[i].y);
        EXPECT_EQ(image_xscale(streak).Real(), expected[i].width);
        EXPECT_EQ(image_yscale(streak).Real(), 0.125);
        EXPECT_EQ(image_alpha(streak).Real(), stored::Real(0.9));
        EXPECT_EQ(image_angle(streak).Real(), 0);
        EXPECT_EQ(vspeed(streak).Real(), 0);
    }
    const int32_t life = stored::StepBelowZero(0.9, -0.1, false);
    ASSERT_EQ(life, 9);
    h.Step(life - 1);
    for (const double streak : streaks) {
        ASSERT_TRUE(Exists(streak));
        EXPECT_EQ(y(h.Find(static_cast<int32_t>(streak))).Real(), streak == streaks[0] ? 107 : 71);
    }
    h.Step();
    for (const double streak : streaks)
        EXPECT_FALSE(Exists(streak));
}

// The motes rise and drift to one side by `variation`; the buff mote starts half strong and
// shrinks by 0.005 a step and goes in step 34, the healing mote keeps its size, picks a side
// anew only in its steps 1, 21, 41 and 61 and goes in step 67. A spark flies off at 1.5 to 2.5
// a step, slows by 0.2 a step to 0.1, turns a degree a step and goes in step 34.
TEST_F(BuffAuras, MotesDriftAndFadeAndSparksSlowDownAsTheyFade) {
    std::vector<double> buffMotes, healMotes;
    double spark = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (int32_t i = 0; i < 8; ++i) {
            buffMotes.push_back(instance_create(self, other, 100, 100, BuffFx3).Real());
            healMotes.push_back(instance_create(self, other, 200, 100, healfx2).Real());
        }
        // Angle, size, the speed's two draws (added, then subtracted), the direction.
        h.QueueRandom({45, 0.1, 0.375, 0.125, 90});
        spark = instance_create(self, other, 300, 100, BuffFx4).Real();
    });
    ASSERT_TRUE(Start());
    h.SetSeed(7);
    h.Step();
    for (const double mote : buffMotes) {
        CInstance* fx = h.Find(static_cast<int32_t>(mote));
        EXPECT_EQ(image_alpha(fx).Real(), 0.5);
        EXPECT_GE(image_xscale(fx).Real(), 0.2);
        EXPECT_LT(image_xscale(fx).Real(), 0.6);
        EXPECT_EQ(image_yscale(fx).Real(), image_xscale(fx).Real());
    }
    for (const double mote : healMotes) {
        CInstance* fx = h.Find(static_cast<int32_t>(mote));
        EXPECT_EQ(image_alpha(fx).Real(), 1);
        EXPECT_EQ(image_xscale(fx).Real(), 1);
        EXPECT_EQ(step(fx).Real(), 0);
    }
    for (const std::vector<double>* motes : {&buffMotes, &healMotes}) {
        for (const double mote : *motes) {
            CInstance* fx = h.Find(static_cast<int32_t>(mote));
            EXPECT_LE(vspeed(fx).Real(), -0.1);
            EXPECT_GT(vspeed(fx).Real(), -0.6);
            EXPECT_GE(variation(fx).Real(), 0.1);
            EXPECT_LT(variation(fx).Real(), 0.15);
            EXPECT_EQ(std::abs(hspeed(fx).Real()), stored::Real(variation(fx).Real()));
        }
    }
    CInstance* thrown = h.Find(static_cast<int32_t>(spark));
    EXPECT_EQ(image_angle(thrown).Real(), 45);
    EXPECT_EQ(image_xscale(thrown).Real(), stored::Real(0.5));
    EXPECT_EQ(powah(thrown).Real(), 2.25);
    EXPECT_EQ(rdm(thrown).Real(), 90);
    EXPECT_NEAR(vspeed(thrown).Real(), -2.25, 1e-6);

    const int32_t buffLife = stored::StepBelowZero(0.5, -0.015, false);
    const int32_t healLife = stored::StepBelowZero(1, -0.015, false);
    const int32_t sparkLife = stored::StepBelowZero(1, -0.03, true);
    ASSERT_EQ(buffLife, 34);
    ASSERT_EQ(healLife, 67);
    ASSERT_EQ(sparkLife, 34);
    std::map<double, double> side;
    for (const double mote : healMotes)
        side[mote] = hspeed(h.Find(static_cast<int32_t>(mote))).Real();
    std::set<int32_t> turnedIn;
    double width = 0, sparkSpeed = 2.25;
    for (int32_t n = 1; n <= healLife; ++n) {
        h.Step();
        SCOPED_TRACE("step " + std::to_string(n));
        for (const double mote : buffMotes)
            EXPECT_EQ(Exists(mote), n < buffLife);
        if (n < buffLife) {
            CInstance* fx = h.Find(static_cast<int32_t>(buffMotes[0]));
            width = n == 1 ? image_xscale(fx).Real() : stored::Add(width, -0.005);
            EXPECT_EQ(image_xscale(fx).Real(), width);
            EXPECT_EQ(image_yscale(fx).Real(), width);
        }
        for (const double mote : healMotes) {
            ASSERT_EQ(Exists(mote), n < healLife);
            if (n == healLife) continue;
            CInstance* fx = h.Find(static_cast<int32_t>(mote));
            EXPECT_EQ(std::abs(hspeed(fx).Real()), stored::Real(variation(fx).Real()));
            if (hspeed(fx).Real() != side[mote]) turnedIn.insert(n);
            if (n % 20 != 1) {
                EXPECT_EQ(hspeed(fx).Real(), side[mote]);
            }
            side[mote] = hspeed(fx).Real();
        }
        EXPECT_EQ(Exists(spark), n < sparkLife);
        if (n < sparkLife) {
            thrown = h.Find(static_cast<int32_t>(spark));
            sparkSpeed = std::max(sparkSpeed - 0.2, 0.1);
            EXPECT_NEAR(speed(thrown).Real(), sparkSpeed, 1e-6);
            EXPECT_NEAR(direction(thrown).Real(), 90, 1e-6);
            EXPECT_EQ(image_angle(thrown).Real(), 45 + n);
        }
    }
    // Eight motes over four chances: some turned, and only then.
    EXPECT_FALSE(turnedIn.empty());
    for (const int32_t n : turnedIn)
        EXPECT_EQ(n % 20, 1);
}

// Every particle is added to what lies behind it, white, at its own frame, scales, angle and
// alpha: the streaks and the buff mote 16 pixels below their position with smooth filtering,
// the spark at its position with smooth filtering, the healing mote 16 below without touching
// the filtering.
TEST_F(BuffAuras, EachParticleIsDrawnAddedWhereAndHowItsKindIs) {
    struct Case {
        int32_t object;
        double below;
        bool smooth;
    };
    const Case cases[] = {{BuffFx, 16, true},  {BuffFx2, 16, true},  {EroBuffFx, 16, true},
                          {BuffFx3, 16, true}, {healfx2, 16, false}, {BuffFx4, 0, true}};
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases)
            made.push_back(instance_create(self, other, 100, 100, c.object).Real());
    });
    ASSERT_TRUE(Start());
    h.Step(2);
    using K = DrawCall::Kind;
    for (size_t i = 0; i < made.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(object_get_name(c.object).Text());
        CInstance* fx = h.Find(static_cast<int32_t>(made[i]));
        ASSERT_NE(fx, nullptr);
        const std::vector<DrawCall> calls = CallsIn(made[i], 2);
        std::vector<K> kinds;
        for (const DrawCall& call : calls)
            kinds.push_back(call.kind);
        const std::vector<K> expected =
            c.smooth
                ? std::vector<K>{K::Interpolation, K::Blend, K::Sprite, K::Blend, K::Interpolation}
                : std::vector<K>{K::Blend, K::Sprite, K::Blend};
        ASSERT_EQ(kinds, expected);
        const DrawCall& sprite = calls[c.smooth ? 2 : 1];
        EXPECT_EQ(sprite.blend, 1);
        EXPECT_EQ(sprite.interpolation, c.smooth);
        EXPECT_EQ(sprite.args,
                  (std::vector<double>{sprite_index(fx).Real(), image_index(fx).Real(),
                                       x(fx).Real(), y(fx).Real() + c.below,
                                       image_xscale(fx).Real(), image_yscale(fx).Real(),
                                       image_angle(fx).Real(), kWhite, image_alpha(fx).Real()}));
        if (c.smooth) {
            EXPECT_EQ(calls.back().args, std::vector<double>{0});
        }
    }
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
}

} // namespace
