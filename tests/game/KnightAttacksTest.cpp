// The knight's flying sword and the moonlight slash on their own, made by a test creator:
// the sword's rise, hang, single aim, spin, sound, after-images and end; the slash's launch,
// slow homing, heading-driven thickness, after-images and fade.
#include "DrawRecorder.h"
#include "KnightGame.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace vtl;

namespace {

constexpr double kRed = 181 + 74 * 256 + 74 * 65536;
constexpr double kWhite = 16777215;

// The sprite draws an instance made in the last frame.
std::vector<DrawCall> SpritesOf(double self) {
    std::vector<DrawCall> out;
    for (const DrawCall& call : DrawCalls())
        if (call.kind == DrawCall::Kind::Sprite && call.self == self) out.push_back(call);
    return out;
}

double Degrees(double x1, double y1, double x2, double y2) {
    double d = std::atan2(-(y2 - y1), x2 - x1) * 180 / std::numbers::pi;
    return d < 0 ? d + 360 : d;
}

class KnightAttacks : public KnightGame {
  protected:
    struct Made {
        int32_t object;
        double x, y, speed = 0, direction = 0;
    };
    // Places a creator that makes each of `list` in the room's first step, giving a slash
    // the motion its creator sets (before booting).
    void WithMade(std::vector<Made> list) {
        toMake = std::move(list);
        const int32_t maker =
            AddObject("oKnightTestMaker", [this](CInstance* self, CInstance* other) {
                for (const Made& m : toMake) {
                    const vtl::Value one = vtl::instance_create(self, other, m.x, m.y, m.object);
                    CInstance* it = h.Find(one.Int());
                    if (m.object == oKnightMoonlightSlash) {
                        speed(it) = m.speed;
                        direction(it) = m.direction;
                    }
                    made.push_back(it);
                }
            });
        Place(maker, 0, 0);
    }
    bool Alive(double instance) const { return h.Find(static_cast<int32_t>(instance)) != nullptr; }

    std::vector<Made> toMake;
    std::vector<CInstance*> made;
};

// The same course with a player (true) or none (false).
class KnightAttacksAlone : public KnightAttacks, public ::testing::WithParamInterface<bool> {};

TEST_F(KnightAttacks, ASwordAppearsWithAFlashAndCannotBeStruck) {
    WithMade({{oKnightAttack2, 200, 240}});
    ASSERT_TRUE(Start());
    ASSERT_EQ(made.size(), 1u);
    CInstance* sword = made[0];
    EXPECT_DOUBLE_EQ(dmg(sword).Real(), 5);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(sword).Real(), 1);
    EXPECT_DOUBLE_EQ(can_recv_dmg(sword).Real(), 0);
    EXPECT_NEAR(image_alpha(sword).Real(), 0.8, 1e-6);
    EXPECT_EQ(sprite_index(sword).Int(), sKnightMagSword);
    EXPECT_DOUBLE_EQ(vspeed(sword).Real(), -7);
    EXPECT_DOUBLE_EQ(aa(sword).Real(), 0);
    const std::vector<CInstance*> flashes = Of(oFxKnightAttack2);
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_DOUBLE_EQ(x(flashes[0]).Real(), 200);
    EXPECT_DOUBLE_EQ(y(flashes[0]).Real(), 240);
}

// Up at 7, slowing by 0.2 to 0 in its 35th step, then down at 0.1 until step 100, where it
// aims once at 16 pixels above the player and flies at 5 in a straight line.
TEST_F(KnightAttacks, ASwordRisesHangsAndAimsOnceAtThePlayer) {
    WithPlayer(420, 150);
    WithMade({{oKnightAttack2, 200, 240}});
    ASSERT_TRUE(Start());
    CInstance* sword = made[0];
    CInstance* player = players.at(0);
    h.Step(34);
    EXPECT_NEAR(vspeed(sword).Real(), -0.2, 1e-5);
    h.Step();
    EXPECT_NEAR(vspeed(sword).Real(), 0, 1e-5);
    h.Step();
    EXPECT_NEAR(vspeed(sword).Real(), 0.1, 1e-6);
    h.Step(63);
    ASSERT_DOUBLE_EQ(step(sword).Real(), 99);
    EXPECT_NEAR(vspeed(sword).Real(), 0.1, 1e-6);
    EXPECT_DOUBLE_EQ(x(sword).Real(), 200);
    const double ax = x(sword).Real(), ay = y(sword).Real();
    h.Step();
    const double aim = Degrees(ax, ay, 420, 150 - 16);
    EXPECT_NEAR(direction(sword).Real(), aim, 1e-4);
    EXPECT_DOUBLE_EQ(speed(sword).Real(), 5);
    EXPECT_DOUBLE_EQ(aa(sword).Real(), -30);
    EXPECT_DOUBLE_EQ(angle(sword).Real(), 0);
    // The player moves away; the sword keeps its line.
    x(player) = 100;
    y(player) = 400;
    const double bx = x(sword).Real(), by = y(sword).Real();
    h.Step(10);
    EXPECT_NEAR(direction(sword).Real(), aim, 1e-4);
    EXPECT_NEAR(std::hypot(x(sword).Real() - bx, y(sword).Real() - by), 50, 1e-3);
    EXPECT_DOUBLE_EQ(angle(sword).Real(), -300);
}

// The spin's way is taken at the aim: left (30) only when the player is left of the sword.
TEST_F(KnightAttacks, ASwordSpinsTowardThePlayersSideOfItAtTheAim) {
    struct Case {
        double swordX, spin;
    };
    const Case cases[] = {{400, 30}, {300, -30}, {200, -30}};
    WithPlayer(300, 150);
    WithMade({{oKnightAttack2, cases[0].swordX, 240},
              {oKnightAttack2, cases[1].swordX, 240},
              {oKnightAttack2, cases[2].swordX, 240}});
    ASSERT_TRUE(Start());
    h.Step(102);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].swordX);
        EXPECT_DOUBLE_EQ(aa(made[i]).Real(), cases[i].spin);
        EXPECT_DOUBLE_EQ(angle(made[i]).Real(), 2 * cases[i].spin);
    }
}

// In flight it whirs every 7 steps from 106 and leaves an upright white after-image every
// 15 steps from 106; without a player it does the same but never aims and never spins.
TEST_P(KnightAttacksAlone, ASwordWhirsAndLeavesAfterImagesWithOrWithoutAPlayer) {
    const bool withPlayer = GetParam();
    {
        if (withPlayer) WithPlayer(420, 150);
        WithMade({{oKnightAttack2, 200, 240}});
        ASSERT_TRUE(Start());
        CInstance* sword = made[0];
        std::vector<double> whirs, images;
        for (int n = 1; n <= 136; ++n) {
            SoundsPlayed().clear();
            const size_t before = Count(oTrailFx_BmAdd);
            h.Step();
            if (Played(sndStaffRotation) > 0) whirs.push_back(n);
            if (Count(oTrailFx_BmAdd) > before) images.push_back(n);
        }
        EXPECT_EQ(whirs, (std::vector<double>{106, 113, 120, 127, 134}));
        EXPECT_EQ(images, (std::vector<double>{106, 121, 136}));
        for (CInstance* copy : Of(oTrailFx_BmAdd)) {
            EXPECT_DOUBLE_EQ(angle(copy).Real(), 0);
            EXPECT_DOUBLE_EQ(clr(copy).Real(), kWhite);
            EXPECT_DOUBLE_EQ(depthh(copy).Real(), 2);
            EXPECT_DOUBLE_EQ(mytarget(copy).Real(), id(sword).Real());
            EXPECT_EQ(sprite(copy).Int(), sKnightMagSword);
        }
        if (!withPlayer) {
            EXPECT_NEAR(speed(sword).Real(), 0.1, 1e-6);
            EXPECT_NEAR(vspeed(sword).Real(), 0.1, 1e-6);
            EXPECT_DOUBLE_EQ(angle(sword).Real(), 0);
            EXPECT_DOUBLE_EQ(aa(sword).Real(), 0);
        } else {
            EXPECT_DOUBLE_EQ(angle(sword).Real(), -30 * 36);
        }
    }
}

TEST_F(KnightAttacks, ASwordEndsAtItsStepOneThousand) {
    WithMade({{oKnightAttack2, 200, 100}});
    ASSERT_TRUE(Start());
    h.Step(999);
    ASSERT_EQ(Count(oKnightAttack2), 1u);
    h.Step();
    EXPECT_EQ(Count(oKnightAttack2), 0u);
}

// Its box (upright, 42 high) leaves the first view through the bottom: it goes at once.
TEST_F(KnightAttacks, ASwordEndsWhenItLeavesTheFirstView) {
    room.flags |= 1;
    room.views.resize(8);
    room.views[0].enabled = true;
    WithPlayer(320, 400);
    WithMade({{oKnightAttack2, 320, 240}});
    ASSERT_TRUE(Start());
    CInstance* sword = made[0];
    double lastTop = 0;
    int n = 0;
    for (; n < 999 && Count(oKnightAttack2) == 1; ++n) {
        lastTop = bbox_top(sword).Real();
        h.Step();
    }
    ASSERT_EQ(Count(oKnightAttack2), 0u);
    EXPECT_LT(n, 999);
    EXPECT_LE(lastTop, 480);
    EXPECT_GT(lastTop + 5, 480);
}

// The slash keeps its creator's motion for 30 steps, then homes at 1.5, turning a degree a
// step; its thickness is the sine of its heading read as radians / 30 (0 at heading 0).
TEST_F(KnightAttacks, TheSlashKeepsItsLaunchThenTurnsTowardThePlayerADegreeAStep) {
    WithPlayer(300, 0);
    WithMade({{oKnightMoonlightSlash, 300, 300, 2, 0}});
    ASSERT_TRUE(Start());
    CInstance* slash = made[0];
    EXPECT_DOUBLE_EQ(dmg(slash).Real(), 10);
    EXPECT_DOUBLE_EQ(can_ignore_dmg(slash).Real(), 1);
    EXPECT_DOUBLE_EQ(can_recv_dmg(slash).Real(), 0);
    for (int n = 1; n <= 30; ++n) {
        h.Step();
        ASSERT_DOUBLE_EQ(speed(slash).Real(), 2);
        ASSERT_DOUBLE_EQ(direction(slash).Real(), 0);
        ASSERT_DOUBLE_EQ(image_yscale(slash).Real(), 0);
    }
    EXPECT_DOUBLE_EQ(x(slash).Real(), 360);
    // The player is up and to the left now: the target heading lies between 90 and 180.
    for (int k = 1; k <= 20; ++k) {
        h.Step();
        ASSERT_DOUBLE_EQ(speed(slash).Real(), 1.5);
        ASSERT_NEAR(direction(slash).Real(), k, 1e-9);
        ASSERT_NEAR(angle(slash).Real(), k, 1e-9);
        ASSERT_NEAR(image_yscale(slash).Real(), std::sin(k / 30.0), 1e-6);
        ASSERT_NEAR(yscale2(slash).Real(), std::sin(k / 45.0), 1e-6);
    }
}

// At heading 0 the slash has no height, so it touches nothing; turned, it has.
TEST_F(KnightAttacks, AtHeadingZeroTheSlashHasNoHitArea) {
    struct Case {
        double heading;
        bool touches;
    };
    const Case cases[] = {{0, false}, {45, true}, {90, true}};
    WithMade({{oKnightMoonlightSlash, 100, 100, 0, cases[0].heading},
              {oKnightMoonlightSlash, 300, 100, 0, cases[1].heading},
              {oKnightMoonlightSlash, 500, 100, 0, cases[2].heading}});
    ASSERT_TRUE(Start());
    h.Step();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].heading);
        CInstance* slash = made[i];
        EXPECT_NEAR(image_yscale(slash).Real(), std::sin(cases[i].heading / 30), 1e-6);
        const Value found =
            collision_point(slash, slash, x(slash), y(slash), oKnightMoonlightSlash, 0, 0);
        EXPECT_EQ(found.Real() == id(slash).Real(), cases[i].touches);
    }
}

// From step 401 it fades by 0.05 a step and is harmless; it is gone in step 420, a player
// or none. Red after-images every 10 steps from 1 copy its heading and frame 1.
TEST_P(KnightAttacksAlone, TheSlashFadesHarmlessFromStep401AndEndsAt420) {
    const bool withPlayer = GetParam();
    {
        if (withPlayer) WithPlayer(300, 0);
        WithMade({{oKnightMoonlightSlash, 300, 300, 0.5, 180}});
        ASSERT_TRUE(Start());
        CInstance* slash = made[0];
        const double slashId = id(slash).Real();
        h.Step(21);
        const std::vector<CInstance*> copies = Of(oTrailFx);
        ASSERT_EQ(copies.size(), 3u);
        for (CInstance* copy : copies) {
            EXPECT_DOUBLE_EQ(clr(copy).Real(), kRed);
            EXPECT_DOUBLE_EQ(frame(copy).Real(), 1);
            EXPECT_DOUBLE_EQ(angle(copy).Real(), 180);
            EXPECT_DOUBLE_EQ(depthh(copy).Real(), -1);
            EXPECT_DOUBLE_EQ(mytarget(copy).Real(), id(slash).Real());
            EXPECT_EQ(sprite(copy).Int(), sMoonlightSlash);
        }
        h.Step(400 - 21);
        EXPECT_DOUBLE_EQ(dmg(slash).Real(), 10);
        EXPECT_NEAR(image_alpha(slash).Real(), 1, 1e-6);
        if (!withPlayer) {
            EXPECT_DOUBLE_EQ(speed(slash).Real(), 0.5);
            EXPECT_DOUBLE_EQ(direction(slash).Real(), 180);
        }
        h.Step();
        EXPECT_DOUBLE_EQ(dmg(slash).Real(), 0);
        EXPECT_NEAR(image_alpha(slash).Real(), 0.95, 1e-6);
        h.Step(18);
        ASSERT_TRUE(Alive(slashId));
        h.Step();
        EXPECT_FALSE(Alive(slashId));
    }
}

// Two additive layers, 0.3 less opaque than the slash: frame 1 at its own y scale, frame 0
// at the second layer's, each with the jitter (doubled on the second), turned by its heading.
TEST_F(KnightAttacks, TheSlashDrawsTwoAdditiveLayersThatSwellWithItsHeading) {
    WithMade({{oKnightMoonlightSlash, 300, 300, 0, 45}});
    ASSERT_TRUE(Start());
    RecordDraws();
    h.Step();
    CInstance* slash = made[0];
    const double rx = rrdx(slash).Real(), ry = rrdy(slash).Real();
    EXPECT_GE(rx, -0.2);
    EXPECT_LE(rx, 0.2);
    EXPECT_GE(ry, 0.25);
    EXPECT_LE(ry, 0.75);
    const std::vector<DrawCall> layers = SpritesOf(id(slash).Real());
    ASSERT_EQ(layers.size(), 2u);
    const double yscales[] = {std::sin(45.0 / 30) + ry, std::sin(45.0 / 45) + 2 * ry};
    const double frames[] = {1, 0};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::vector<double>& a = layers[i].args;
        EXPECT_EQ(a[0], sMoonlightSlash);
        EXPECT_EQ(a[1], frames[i]);
        EXPECT_NEAR(a[4], 1 + rx, 1e-6);
        EXPECT_NEAR(a[5], yscales[i], 1e-6);
        EXPECT_NEAR(a[6], 45, 1e-9);
        EXPECT_EQ(a[7], kWhite);
        EXPECT_NEAR(a[8], 0.7, 1e-6);
        EXPECT_EQ(layers[i].blend, 1);
    }
    EXPECT_EQ(BlendInForce(), 0);
}

// Additive and smoothed, turned by its spin (not its mask), at its own alpha.
TEST_F(KnightAttacks, TheSwordIsDrawnTurnedByItsSpin) {
    WithPlayer(420, 150);
    WithMade({{oKnightAttack2, 200, 240}});
    ASSERT_TRUE(Start());
    h.Step(101);
    RecordDraws();
    h.Step();
    CInstance* sword = made[0];
    const std::vector<DrawCall> drawn = SpritesOf(id(sword).Real());
    ASSERT_EQ(drawn.size(), 1u);
    const std::vector<double>& a = drawn[0].args;
    EXPECT_EQ(a[0], sKnightMagSword);
    EXPECT_NEAR(a[6], -60, 1e-9);
    EXPECT_EQ(a[7], kWhite);
    EXPECT_NEAR(a[8], 0.8, 1e-6);
    EXPECT_EQ(drawn[0].blend, 1);
    EXPECT_TRUE(drawn[0].interpolation);
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
}

INSTANTIATE_TEST_SUITE_P(Player, KnightAttacksAlone, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithAPlayer" : "WithoutAPlayer");
                         });

} // namespace
