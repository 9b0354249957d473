// The mage's stars: the white star's aimed flight, the blue star's orbit and launch, the red
// stars' swing around their white star, their after-images, how they leave with their
// parents and the room, how they hurt the player, and that nothing the player does touches
// them.
#include "CasterGame.h"
#include "DrawRecorder.h"
#include "ScriptRecorder.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

using namespace vtl;

namespace {

const Var speed("speed"), direction("direction"), hspeed("hspeed"), step("step"), angle("angle"),
    image_angle("image_angle"), image_alpha("image_alpha"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), mask_index("mask_index"), parent("parent"), position("position"),
    orbit_angle("orbit_angle"), fly("fly"), my_type("my_type"), dir_angle("dir_angle"),
    centerX("centerX"), centerY("centerY"), myson("myson"), mytarget("mytarget"), sprite("sprite"),
    frame("frame"), depthh("depthh"), clr("clr"), xscale("xscale"), yscale("yscale"), roll("roll"),
    object_index("object_index");

constexpr double kPi = 3.14159265358979;
constexpr double kWhite = 16777215;
constexpr double kDullRed = 181 + 74 * 256 + 74 * 65536;

class StarAttacks : public CasterGame {
  protected:
    void SetUp() override {
        CasterGame::SetUp();
        caster =
            AddObject("oStarCasterTest", [](CInstance* self, CInstance*) { facing(self) = 1; });
    }
    // A star made now, at (x, y), as its creator makes it: `parent` (and what `also` sets)
    // right after its create event.
    CInstance* Make(int32_t object, double x, double y, double parentId,
                    const std::function<void(CInstance*)>& also = nullptr) {
        CInstance* any = h.Instances().front();
        const Value made = instance_create(any, any, x, y, object);
        CInstance* star = h.Find(made.Int());
        if (star == nullptr) return nullptr;
        idOf[star] = made.Int();
        parent(star) = parentId;
        if (also) also(star);
        return star;
    }
    // A blue star at `orbit` on the ring of the given caster.
    CInstance* Blue(CInstance* of, double orbit) {
        return Make(oBlueStarAttack, x(of).Real(), y(of).Real(), id(of).Real(),
                    [orbit](CInstance* s) {
                        position(s) = 1;
                        orbit_angle(s) = orbit;
                    });
    }
    CInstance* Red(CInstance* white, double type) {
        return Make(oRedStarAttack, x(white).Real(), y(white).Real(), id(white).Real(),
                    [type](CInstance* s) { my_type(s) = type; });
    }
    CInstance* Only(int32_t object) {
        const std::vector<CInstance*> all = Of(object);
        EXPECT_EQ(all.size(), 1u);
        if (all.empty()) return nullptr;
        idOf[all[0]] = id(all[0]).Int();
        return all[0];
    }
    // Whether an instance the test made or found is still there. Its memory is not read once
    // it is gone: the id it had is kept, and only an instance still listed under that id
    // counts.
    bool Alive(CInstance* one) {
        const auto known = idOf.find(one);
        if (known == idOf.end()) return h.Find(id(one).Int()) != nullptr;
        return h.Find(known->second) == one;
    }
    std::map<CInstance*, int32_t> idOf;
    // The after-images made since the last call, in the order they were made (they fade and
    // go, so each is noted when first seen).
    std::vector<CInstance*> NewCopies() {
        std::vector<CInstance*> fresh;
        for (CInstance* copy : Of(oTrailFx_BmAdd))
            if (seenCopies.insert(id(copy).Real()).second) fresh.push_back(copy);
        std::sort(fresh.begin(), fresh.end(),
                  [](CInstance* a, CInstance* b) { return id(a).Real() < id(b).Real(); });
        return fresh;
    }
    std::set<double> seenCopies;

    int32_t caster = -1;
};

TEST_F(StarAttacks, AWhiteStarAimsOnceAboveThePlayerAndFliesStraightOn) {
    Place(oWhiteStarAttack, 300, 100);
    Place(oPlayer, 500, 216); // aim point (500, 200)
    ASSERT_TRUE(Start());
    CInstance* star = Only(oWhiteStarAttack);
    ASSERT_NE(star, nullptr);
    EXPECT_DOUBLE_EQ(speed(star).Real(), 0);
    EXPECT_DOUBLE_EQ(dmg(star).Real(), 10);
    h.Step();
    EXPECT_DOUBLE_EQ(speed(star).Real(), 2);
    const double aim = point_direction(300, 100, 500, 200).Real();
    EXPECT_NEAR(direction(star).Real(), aim, 1e-4);
    // The player walks off: the star keeps its line.
    x(players[0]) = 100;
    y(players[0]) = 400;
    h.Step(40);
    const double travelled = 2 * step(star).Real();
    EXPECT_NEAR(x(star).Real(), 300 + travelled * std::cos(aim * kPi / 180), 1e-2);
    EXPECT_NEAR(y(star).Real(), 100 - travelled * std::sin(aim * kPi / 180), 1e-2);
    EXPECT_NEAR(direction(star).Real(), aim, 1e-4);
}

TEST_F(StarAttacks, WithoutAPlayerAWhiteStarStaysSpinningAndLeavesUprightWhiteCopiesEveryTenSteps) {
    Place(oWhiteStarAttack, 300, 100);
    ASSERT_TRUE(Start());
    CInstance* star = Only(oWhiteStarAttack);
    ASSERT_NE(star, nullptr);
    const double angle0 = angle(star).Real();
    EXPECT_GE(angle0, 0);
    EXPECT_LT(angle0, 360);
    EXPECT_DOUBLE_EQ(image_alpha(star).Real(), 1);
    EXPECT_DOUBLE_EQ(mask_index(star).Real(), sWhiteStar);
    for (int n = 1; n <= 25; ++n) {
        SCOPED_TRACE(n);
        h.Step();
        EXPECT_NEAR(angle(star).Real(), angle0 + 2 * n, 1e-6);
        EXPECT_NEAR(image_angle(star).Real(), angle0 + 2 * n, 1e-4);
        EXPECT_DOUBLE_EQ(x(star).Real(), 300);
        EXPECT_DOUBLE_EQ(y(star).Real(), 100);
        const std::vector<CInstance*> made = NewCopies();
        if (n % 10 != 1) {
            EXPECT_TRUE(made.empty());
            continue;
        }
        ASSERT_EQ(made.size(), 1u);
        CInstance* copy = made[0];
        EXPECT_DOUBLE_EQ(myson(star).Real(), id(copy).Real());
        EXPECT_DOUBLE_EQ(mytarget(copy).Real(), id(star).Real());
        EXPECT_DOUBLE_EQ(sprite(copy).Real(), sWhiteStar);
        EXPECT_DOUBLE_EQ(frame(copy).Real(), 0);
        EXPECT_DOUBLE_EQ(angle(copy).Real(), 0);
        EXPECT_DOUBLE_EQ(xscale(copy).Real(), 1);
        EXPECT_DOUBLE_EQ(yscale(copy).Real(), 1);
        EXPECT_DOUBLE_EQ(depthh(copy).Real(), -1);
        EXPECT_DOUBLE_EQ(clr(copy).Real(), kWhite);
        EXPECT_DOUBLE_EQ(x(copy).Real(), 300);
    }
}

TEST_F(StarAttacks, ABlueStarFadesInCirclesItsCasterAndFliesOffAtStep200InItsFacing) {
    // Launched from near x 380, the star is out of the room at its step 300 either way, but
    // it only goes at step 301.
    const struct {
        double facing;
        int32_t casterX;
    } cases[] = {{-1, 400}, {1, 1250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.facing);
        room.instances.clear();
        Place(caster, c.casterX, 200);
        ASSERT_TRUE(Start());
        CInstance* mage = Only(caster);
        ASSERT_NE(mage, nullptr);
        facing(mage) = c.facing;
        CInstance* star = Blue(mage, kPi / 2);
        ASSERT_NE(star, nullptr);
        EXPECT_NEAR(image_alpha(star).Real(), 0.1, 1e-6);
        SoundsPlayed().clear();
        seenCopies.clear(); // a new game: ids start over
        NewCopies();        // the copies made so far
        for (int n = 1; n <= 200; ++n) {
            SCOPED_TRACE(n);
            if (n == 100) x(mage) = c.casterX + 30; // it follows its caster
            h.Step();
            if (n < 18) {
                EXPECT_LT(image_alpha(star).Real(), 0.999);
            } else {
                EXPECT_NEAR(image_alpha(star).Real(), 1, 1e-6);
            }
            const double theta = kPi / 2 + 0.01 * n;
            if (n < 200) {
                EXPECT_NEAR(x(star).Real(), x(mage).Real() + 54 * std::cos(theta), 1e-3);
                EXPECT_NEAR(y(star).Real(), 200 - 50 * std::sin(theta), 1e-3);
            }
            EXPECT_EQ(Played(sndYellowMageAttack), n < 200 ? 0u : 1u);
            const std::vector<CInstance*> made = NewCopies();
            EXPECT_EQ(made.size(), n % 5 == 1 ? 1u : 0u);
            if (n == 6) {
                ASSERT_EQ(made.size(), 1u);
                EXPECT_DOUBLE_EQ(frame(made[0]).Real(), 1);
                EXPECT_NEAR(angle(made[0]).Real(), angle(star).Real(), 1e-6);
                EXPECT_DOUBLE_EQ(clr(made[0]).Real(), kDullRed);
                EXPECT_DOUBLE_EQ(depthh(made[0]).Real(), -1);
            }
        }
        EXPECT_DOUBLE_EQ(fly(star).Real(), 1);
        EXPECT_DOUBLE_EQ(hspeed(star).Real(), 4 * c.facing);
        // From now on it no longer follows the caster; it spins faster.
        const double launchX = x(star).Real(), launchY = y(star).Real(), spin = angle(star).Real();
        x(mage) = c.casterX;
        h.Step(10);
        EXPECT_NEAR(x(star).Real(), launchX + 40 * c.facing, 1e-3);
        EXPECT_DOUBLE_EQ(y(star).Real(), launchY);
        EXPECT_NEAR(angle(star).Real(), spin + 100, 1e-6);
        h.Step(90);
        ASSERT_TRUE(Alive(star));
        EXPECT_TRUE(x(star).Real() < -8 || x(star).Real() > room.width + 8);
        h.Step();
        EXPECT_FALSE(Alive(star));
    }
}

TEST_F(StarAttacks, ABlueStarVanishesInTheStepAfterItsCasterIsGoneBeforeOrAfterItsLaunch) {
    for (int goneAt : {50, 250}) {
        SCOPED_TRACE(goneAt);
        room.instances.clear();
        Place(caster, 600, 200);
        ASSERT_TRUE(Start());
        CInstance* mage = Only(caster);
        ASSERT_NE(mage, nullptr);
        CInstance* star = Blue(mage, 0);
        ASSERT_NE(star, nullptr);
        h.Step(goneAt);
        CInstance* self = mage;
        instance_destroy(self, self);
        h.Step();
        EXPECT_FALSE(Alive(star));
    }
}

TEST_F(StarAttacks, TwoRedStarsSwingOppositeEachOtherAlongDirAngleTakenAsRadians) {
    // Without a player the line is the x axis; with the player straight above the point of
    // creation `dir_angle` is 90, and the line runs along (cos 90, sin 90) in radians.
    for (bool withPlayer : {false, true}) {
        SCOPED_TRACE(withPlayer);
        room.instances.clear();
        Place(oWhiteStarAttack, 600, 300);
        if (withPlayer) Place(oPlayer, 600, 100);
        ASSERT_TRUE(Start());
        CInstance* white = Only(oWhiteStarAttack);
        ASSERT_NE(white, nullptr);
        CInstance* reds[] = {Red(white, 1), Red(white, 2)};
        ASSERT_NE(reds[0], nullptr);
        ASSERT_NE(reds[1], nullptr);
        const double d = withPlayer ? 90 : 0;
        for (CInstance* red : reds) {
            EXPECT_DOUBLE_EQ(dir_angle(red).Real(), d);
            EXPECT_NEAR(image_alpha(red).Real(), 0.1, 1e-6);
        }
        double widest = 0;
        for (int n = 1; n <= 130; ++n) {
            SCOPED_TRACE(n);
            h.Step();
            const double swing = 32 * std::sin((n - 1) / 20.0);
            double offsets[2][2];
            for (int i = 0; i < 2; ++i) {
                const double sign = i == 0 ? 1 : -1;
                offsets[i][0] = x(reds[i]).Real() - centerX(reds[i]).Real();
                offsets[i][1] = y(reds[i]).Real() - centerY(reds[i]).Real();
                EXPECT_NEAR(offsets[i][0], sign * swing * std::cos(d), 1e-3);
                EXPECT_NEAR(offsets[i][1], sign * swing * std::sin(d), 1e-3);
            }
            EXPECT_NEAR(offsets[0][0], -offsets[1][0], 1e-3);
            EXPECT_NEAR(offsets[0][1], -offsets[1][1], 1e-3);
            widest = std::max(widest, std::hypot(offsets[0][0], offsets[0][1]));
            if (n == 18) {
                EXPECT_NEAR(image_alpha(reds[0]).Real(), 1, 1e-6);
            }
            if (!withPlayer) {
                EXPECT_DOUBLE_EQ(y(reds[0]).Real(), 300);
            }
        }
        EXPECT_NEAR(widest, 32, 0.05);
        // The white star is gone: its red stars go in their next step.
        CInstance* self = white;
        instance_destroy(self, self);
        h.Step();
        EXPECT_FALSE(Alive(reds[0]));
        EXPECT_FALSE(Alive(reds[1]));
    }
}

TEST_F(StarAttacks, ARedStarLeavesOnceItIsPastTheRoomsEdge) {
    // Its white star stands just inside the left edge; the swing carries the red star to x
    // -32 at its widest.
    Place(oWhiteStarAttack, 10, 300);
    ASSERT_TRUE(Start());
    CInstance* white = Only(oWhiteStarAttack);
    CInstance* red = Red(white, 2);
    ASSERT_NE(red, nullptr);
    const int gone = StepUntil([&] { return !Alive(red); }, 100);
    // Past -8 once 10 - 32 sin(s) < -8: the first step whose s exceeds asin(18 / 32).
    const int expected = static_cast<int>(std::floor(20 * std::asin(18.0 / 32))) + 2;
    EXPECT_EQ(gone, expected);
    EXPECT_TRUE(Alive(white));
}

TEST_F(StarAttacks, EveryStarHurtsThePlayerByTenAndFliesOnWhileStrikesPassThrough) {
    Place(oPlayer, 600, 300);
    Place(caster, 600, 334);
    Place(oWhiteStarAttack, 600, 284);
    ASSERT_TRUE(Start());
    CInstance* white = Only(oWhiteStarAttack);
    CInstance* blue = Blue(Only(caster), kPi / 2);
    CInstance* red = Red(white, 1);
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(red, nullptr);
    player_invul(global) = 0;
    roll(players[0]) = 0;
    WatchScript("playerHit", vtl_Script_playerHit);
    ScriptCalls().clear();
    const double before = player_hp(global).Real();
    h.Step(3);
    EXPECT_DOUBLE_EQ(before - player_hp(global).Real(), 10);
    const std::vector<ScriptCall> hits = CallsOf("playerHit");
    for (CInstance* star : {white, blue, red}) {
        SCOPED_TRACE(object_index(star).Real());
        ASSERT_TRUE(Alive(star));
        size_t byThis = 0;
        for (const ScriptCall& call : hits)
            byThis += call.self == id(star).Real() ? 1 : 0;
        EXPECT_GT(byThis, 0u);
    }
    EXPECT_DOUBLE_EQ(speed(white).Real(), 2);

    // Blows of the player's hit box on each star change nothing.
    for (CInstance* star : {white, blue, red}) {
        SCOPED_TRACE(object_index(star).Real());
        Strike(x(star).Real() - 8, y(star).Real() - 8);
        ASSERT_TRUE(Alive(star));
        EXPECT_DOUBLE_EQ(hp(star).Real(), 5);
        EXPECT_DOUBLE_EQ(hurt(star).Real(), 0);
        EXPECT_DOUBLE_EQ(freeze(star).Real(), 0);
    }
}

TEST_F(StarAttacks, EveryStarDrawsAdditiveAndFilteredTurnedByItsAngleAndItsMaskInDebugMode) {
    Place(caster, 600, 334);
    Place(oWhiteStarAttack, 300, 284);
    ASSERT_TRUE(Start());
    CInstance* white = Only(oWhiteStarAttack);
    CInstance* blue = Blue(Only(caster), 0);
    CInstance* red = Red(white, 1);
    h.Step();
    const struct {
        CInstance* star;
        int32_t sprite;
    } stars[] = {{white, sWhiteStar}, {blue, sBlueStar}, {red, sRedStar}};
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        sys_debug(global) = debug ? 1 : 0;
        RecordDraws();
        h.Step();
        for (const auto& s : stars) {
            SCOPED_TRACE(s.sprite);
            std::vector<DrawCall> calls;
            for (const DrawCall& call : DrawCalls())
                if (call.kind == DrawCall::Kind::Sprite && call.self == id(s.star).Real())
                    calls.push_back(call);
            ASSERT_EQ(calls.size(), debug ? 2u : 1u);
            const std::vector<double>& a = calls[0].args;
            EXPECT_EQ(a[0], s.sprite);
            EXPECT_NEAR(a[2], x(s.star).Real(), 1e-3);
            EXPECT_NEAR(a[6], angle(s.star).Real(), 1e-4);
            EXPECT_EQ(a[7], kWhite);
            EXPECT_NEAR(a[8], image_alpha(s.star).Real(), 1e-6);
            EXPECT_EQ(calls[0].blend, 1);
            EXPECT_TRUE(calls[0].interpolation);
            if (!debug) continue;
            const std::vector<double>& m = calls[1].args;
            EXPECT_EQ(m[0], s.sprite); // the mask is the sprite
            EXPECT_NEAR(m[2], x(s.star).Real(), 1e-3);
            EXPECT_NEAR(m[6], angle(s.star).Real(), 1e-4);
            EXPECT_DOUBLE_EQ(m[8], 1);
            EXPECT_EQ(calls[1].blend, 0);
            EXPECT_FALSE(calls[1].interpolation);
        }
    }
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
}

} // namespace
