// The mimic's orbs: the ring of eight flying out, stopping together and racing back, their
// growth, the circling copies drawn while the mimic lives, their touch and the strikes that
// pass through them. A stand-in mimic releases the eight orbs in its first step exactly as the
// mimic does: at the middle of its box 48 pixels above its origin, `dir` 0 to 315 and
// `parent` its id.
#include "CasterGame.h"
#include "DrawRecorder.h"
#include "ScriptRecorder.h"

#include <cmath>
#include <map>
#include <vector>

using namespace vtl;

namespace {

const Var dir("dir"), parent("parent"), step("step"), spd("spd"), pattern("pattern"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), image_alpha("image_alpha"),
    roll("roll");

constexpr double kPi = 3.14159265358979;
constexpr int32_t kMimicX = 400, kMimicY = 300;
// The stand-in's box is 32 wide around its origin: 384 .. 415, so the orbs start at x 399.
constexpr double kStartX = 399, kStartY = kMimicY - 48;

class MimicBurst : public CasterGame {
  protected:
    void SetUp() override {
        CasterGame::SetUp();
        const int32_t body = AddSprite("sMimicTestBody", 32, 32, 16, 32);
        mimic = AddObject(
            "oMimicTestStandIn", nullptr,
            [this](CInstance* self, CInstance* other) {
                if (released) return;
                released = true;
                const Value cx = floor((bbox_left(self) + bbox_right(self)) / 2);
                for (int i = 0; i < 8; ++i) {
                    const Value orb = instance_create(self, other, cx, y(self) - 48, oMimicAttack);
                    dir(orb) = 45 * i;
                    parent(orb) = id(self);
                }
            },
            body);
    }
    // Boots with the stand-in and steps once: the ring is out. The orbs by `dir`.
    std::map<double, CInstance*> Release() {
        Place(mimic, kMimicX, kMimicY);
        EXPECT_TRUE(Start());
        h.Step();
        std::map<double, CInstance*> orbs;
        for (CInstance* orb : Of(oMimicAttack))
            orbs[dir(orb).Real()] = orb;
        return orbs;
    }
    CInstance* Mimic() { return Of(mimic).empty() ? nullptr : Of(mimic)[0]; }
    bool Alive(CInstance* one) { return h.Find(id(one).Int()) != nullptr; }

    int32_t mimic = -1;
    bool released = false;
};

TEST_F(MimicBurst, EightOrbsFlyOutStopTogetherAbout105OutAndRaceBackThroughTheCentre) {
    std::map<double, CInstance*> orbs = Release();
    ASSERT_EQ(orbs.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        CInstance* orb = orbs[45.0 * i];
        ASSERT_NE(orb, nullptr);
        EXPECT_DOUBLE_EQ(parent(orb).Real(), id(Mimic()).Real());
        EXPECT_DOUBLE_EQ(x(orb).Real(), kStartX);
        EXPECT_DOUBLE_EQ(y(orb).Real(), kStartY);
        // Made in the stand-in's step: its own first step comes in the next frame.
        EXPECT_DOUBLE_EQ(step(orb).Real(), 0);
        EXPECT_DOUBLE_EQ(image_xscale(orb).Real(), 0.5);
        EXPECT_DOUBLE_EQ(dmg(orb).Real(), 10);
        EXPECT_DOUBLE_EQ(spd(orb).Real(), 3);
    }

    // Out: all turn in the same step, about 105 pixels out along their own directions.
    const int out = StepUntil(
        [&] {
            for (const auto& [d, orb] : orbs)
                if (pattern(orb).Real() == 0) return false;
            return true;
        },
        400);
    std::map<double, double> turnedAt;
    for (const auto& [d, orb] : orbs) {
        SCOPED_TRACE(d);
        turnedAt[d] = step(orb).Real();
        EXPECT_DOUBLE_EQ(step(orb).Real(), out);
        const double dx = x(orb).Real() - kStartX, dy = y(orb).Real() - kStartY;
        EXPECT_NEAR(std::hypot(dx, dy), 105, 2);
        EXPECT_NEAR(dx, std::hypot(dx, dy) * std::cos(d * kPi / 180), 1e-2);
        EXPECT_NEAR(dy, -std::hypot(dx, dy) * std::sin(d * kPi / 180), 1e-2);
        EXPECT_DOUBLE_EQ(dir(orb).Real(), d + 180);
        EXPECT_DOUBLE_EQ(image_alpha(orb).Real(), 1);
    }
    // The speed counts as at most 1e-10 once it is within the maths epsilon of it: three
    // steps before it actually falls below.
    EXPECT_EQ(out, 176);

    // Back: about 9 a step while fading, gone in the 14th step.
    CInstance* east = orbs[0];
    std::vector<double> xs = {x(east).Real()};
    double nextMove = 0;
    for (int n = 1; n <= 13; ++n) {
        SCOPED_TRACE(n);
        h.Step();
        ASSERT_EQ(Count(oMimicAttack), 8u);
        EXPECT_NEAR(image_alpha(east).Real(), 1 - 0.075 * n, 1e-6);
        xs.push_back(x(east).Real());
        nextMove = spd(east).Real();
    }
    h.Step();
    EXPECT_EQ(Count(oMimicAttack), 0u);
    const double back = xs.front() - xs.back();
    EXPECT_NEAR(back / 12, 9, 0.6); // the first return step only turns it
    // Its last motion would have carried it about 15 past the start.
    EXPECT_LT(xs.back(), kStartX);
    EXPECT_NEAR(xs.back() - nextMove - kStartX, -15, 1);
    EXPECT_LT(std::abs(xs[1] - xs[0]), 1e-6);
}

TEST_F(MimicBurst, AnOrbGrowsFromHalfSizeAlongItsCurve) {
    std::map<double, CInstance*> orbs = Release();
    CInstance* orb = orbs[90];
    ASSERT_NE(orb, nullptr);
    const struct {
        double step, scale, tolerance;
    } rows[] = {
        {1, 0.13, 0.005}, {5, 0.50, 0.005}, {10, 0.75, 0.005}, {30, 1, 1e-6}, {60, 1.0183, 0.001}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        StepUntil([&] { return step(orb).Real() == row.step; }, 100);
        EXPECT_NEAR(image_xscale(orb).Real(), row.scale, row.tolerance);
        EXPECT_DOUBLE_EQ(image_yscale(orb).Real(), image_xscale(orb).Real());
    }
}

TEST_F(MimicBurst, TwoFaintCopiesCircleAboveTheMimicWhileItLivesAndTheOrbsFlyOnWithoutIt) {
    std::map<double, CInstance*> orbs = Release();
    CInstance* orb = orbs[45];
    ASSERT_NE(orb, nullptr);
    h.Step(20);
    for (bool mimicAlive : {true, false}) {
        SCOPED_TRACE(mimicAlive);
        if (!mimicAlive) {
            CInstance* self = Mimic();
            ASSERT_NE(self, nullptr);
            instance_destroy(self, self);
        }
        RecordDraws();
        h.Step();
        ASSERT_EQ(Count(oMimicAttack), 8u);
        std::vector<DrawCall> calls;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(orb).Real())
                calls.push_back(call);
        ASSERT_EQ(calls.size(), mimicAlive ? 4u : 2u);
        const double n = step(orb).Real(), alpha = image_alpha(orb).Real();
        const double scale = image_xscale(orb).Real();
        size_t at = 0;
        if (mimicAlive) {
            // Radius 64 turning +2 degrees a step, radius 80 turning -0.5, both from `dir`.
            const struct {
                double radius, degrees;
            } copies[] = {{64, 2 * n + 45}, {80, 45 - n / 2}};
            for (const auto& c : copies) {
                SCOPED_TRACE(c.radius);
                const std::vector<double>& a = calls[at++].args;
                const double r = c.degrees * kPi / 180;
                EXPECT_NEAR(a[2], kMimicX + c.radius * std::cos(r), 1e-3);
                EXPECT_NEAR(a[3], kMimicY - 48 - c.radius * std::sin(r), 1e-3);
                EXPECT_NEAR(a[8], alpha * 0.25, 1e-6);
                EXPECT_EQ(calls[at - 1].blend, 1);
            }
        }
        const double layers[][2] = {{0, 0.25}, {1, 1}}; // blend, share of alpha
        for (const auto& layer : layers) {
            const DrawCall& call = calls[at++];
            EXPECT_EQ(call.blend, layer[0]);
            EXPECT_NEAR(call.args[2], x(orb).Real(), 1e-3);
            EXPECT_NEAR(call.args[3], y(orb).Real(), 1e-3);
            EXPECT_NEAR(call.args[8], alpha * layer[1], 1e-6);
        }
        for (const DrawCall& call : calls) {
            EXPECT_EQ(call.args[0], sMimicAttack);
            EXPECT_NEAR(call.args[4], scale, 1e-6);
            EXPECT_NEAR(call.args[5], scale, 1e-6);
            EXPECT_EQ(call.args[6], 0);
            EXPECT_EQ(call.args[7], 16777215);
        }
        EXPECT_EQ(BlendInForce(), 0);
    }
    // Without the mimic the ring still turns and comes back.
    const int rest = StepUntil([&] { return Count(oMimicAttack) == 0; }, 400);
    EXPECT_GT(rest, 150);
}

TEST_F(MimicBurst, AnOrbHurtsThePlayerByTenAndFliesOnAndStrikesPassThrough) {
    Place(oPlayer, 430, 268); // in the east orb's path
    std::map<double, CInstance*> orbs = Release();
    CInstance* east = orbs[0];
    CInstance* west = orbs[180];
    ASSERT_NE(east, nullptr);
    ASSERT_NE(west, nullptr);
    player_invul(global) = 0;
    roll(players[0]) = 0;
    WatchScript("playerHit", vtl_Script_playerHit);
    ScriptCalls().clear();
    const double before = player_hp(global).Real();
    StepUntil([&] { return player_hp(global).Real() != before; }, 40);
    EXPECT_DOUBLE_EQ(before - player_hp(global).Real(), 10);
    size_t byEast = 0;
    for (const ScriptCall& call : CallsOf("playerHit"))
        byEast += call.self == id(east).Real() ? 1 : 0;
    EXPECT_GT(byEast, 0u);
    ASSERT_TRUE(Alive(east));
    EXPECT_DOUBLE_EQ(pattern(east).Real(), 0);

    // A blow on the west orb: it keeps flying exactly as its mirror image to the east.
    Strike(x(west).Real() - 8, y(west).Real() - 8);
    ASSERT_TRUE(Alive(west));
    EXPECT_DOUBLE_EQ(hurt(west).Real(), 0);
    EXPECT_DOUBLE_EQ(hp(west).Real(), 5);
    h.Step(5);
    EXPECT_NEAR(kStartX - x(west).Real(), x(east).Real() - kStartX, 1e-3);
    EXPECT_DOUBLE_EQ(spd(west).Real(), spd(east).Real());
}

} // namespace
