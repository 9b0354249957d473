// The mechanisms that open once per visit: the trapdoor leaves that clank and swing down
// thirty counted steps after their switches are thrown (dropping the ball that rests on the
// city's pair), the collapsing blocks that smoke, tilt and sink, and the rising walls that
// lift the player sixteen pixels.
#include "ScriptRecorder.h"
#include "SoundRecorder.h"
#include "TerrainGame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var dir("dir"), active("active"), grounded("grounded"), image_angle("image_angle"),
    world_gravity("world_gravity"), world_gravity_max("world_gravity_max");

class OpeningMechanisms : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        WatchScript("shakeScreen", vtl_Script_shakeScreen);
        FlagsAtStart({});
        // The ball's palette drawing belongs to the ball's own tests.
        std::erase_if(game.objects[TestBall].events,
                      [](const qfpack::Event& e) { return e.type == 8; });
    }
    // Later suites may read every recorded call.
    void TearDown() override {
        UnwatchScript(vtl_Script_shakeScreen);
        TerrainGame::TearDown();
    }
    // The progress flags as the room starts (a new game's, but for `flags`), with the game's
    // gravity.
    void FlagsAtStart(std::vector<int32_t> flags) {
        worldSetup = [flags](CInstance*, CInstance*) {
            NewGameFlags(flags);
            world_gravity(global) = 0.15;
            world_gravity_max(global) = 5.5;
        };
    }

    // The city's trapdoor as its room holds it: the left leaf's hinge at x 157, the right
    // leaf placed at 178 and moved 17 to the right by its creation code, both with their top
    // edge at y 46; the ball resting on them (ids 100002 to 100004) and a floor below.
    void CityTrapdoor() {
        PlaceAt(CityBallWall, 157, 48, 1, 1,
                [](CInstance* self, CInstance*) { dir(self) = "left"; });
        PlaceAt(CityBallWall, 178, 48, 1, 1, [](CInstance* self, CInstance*) {
            x(self) += 17;
            dir(self) = "right";
        });
        PlaceAt(TestBall, 176, 30);
        PlaceAt(oSolid, 0, 160, 40, 1);
    }
    // Both leaves' strips still block, under the ball's left and right halves.
    bool Closed() { return Covers(166, 46, CityBallWall) && Covers(186, 46, CityBallWall); }
    bool Open() { return !Covers(166, 46, CityBallWall) && !Covers(186, 46, CityBallWall); }
    static constexpr int32_t kBall = 100004;
    static constexpr double kBallOnFloor = 160 - 16;

    // The frames (from 1) of the next `frames` steps in which `sound` played.
    std::vector<int32_t> FramesPlaying(int32_t sound, int32_t frames) {
        std::vector<int32_t> out;
        for (int32_t frame = 1; frame <= frames; ++frame) {
            SoundsPlayed().clear();
            h.Step();
            if (Played(sound) > 0) out.push_back(frame);
        }
        return out;
    }
    // first, first + every, ... up to last.
    static std::vector<int32_t> Every(int32_t first, int32_t every, int32_t last) {
        std::vector<int32_t> out;
        for (int32_t n = first; n <= last; n += every)
            out.push_back(n);
        return out;
    }
};

TEST_F(OpeningMechanisms, OneCitySwitchLeavesTheTrapdoorShutUnderTheBall) {
    for (const int32_t flag : {74, 75}) {
        SCOPED_TRACE(flag);
        StartOver();
        FlagsAtStart({flag});
        CityTrapdoor();
        ASSERT_TRUE(Boot());
        SoundsPlayed().clear();
        h.Step(200);
        EXPECT_TRUE(Closed());
        EXPECT_EQ(Played(sndTrapdoor), 0);
        EXPECT_EQ(y(h.Find(kBall)).Real(), 30);
        EXPECT_EQ(Played(sndBall), 0) << "resting from the room's start: no thud";
    }
}

// Flags set on an earlier visit: the opening plays again from the room's start.
TEST_F(OpeningMechanisms, BothCitySwitchesOpenTheTrapdoorOnItsThirtyFirstStepAndTheBallDrops) {
    FlagsAtStart({74, 75});
    CityTrapdoor();
    ASSERT_TRUE(Boot());
    SoundsPlayed().clear();
    int32_t clank = 0;
    for (int32_t frame = 1; frame <= 30; ++frame) {
        h.Step();
        if (clank == 0 && Played(sndTrapdoor) > 0) clank = frame;
        ASSERT_TRUE(Closed()) << "frame " << frame;
    }
    EXPECT_EQ(clank, 30);
    h.Step();
    EXPECT_TRUE(Open());
    EXPECT_EQ(mask_index(h.Find(100002)).Real(), sNothing);
    EXPECT_EQ(mask_index(h.Find(100003)).Real(), sNothing);
    h.Step(120);
    EXPECT_EQ(y(h.Find(kBall)).Real(), kBallOnFloor) << "fell through onto the floor";
    EXPECT_EQ(Played(sndTrapdoor), 2) << "one clank from each leaf";
    EXPECT_EQ(Played(sndBall), 1);
    EXPECT_EQ(Shakes(15), 1) << "the landing";
    EXPECT_TRUE(Open()) << "a leaf never closes again";
}

TEST_F(OpeningMechanisms, TheLeavesCountOnlyTheStepsInWhichBothFlagsHold) {
    FlagsAtStart({74});
    CityTrapdoor();
    ASSERT_TRUE(Boot());
    h.Step(50);
    event[75] = 1; // the second switch, thrown during the visit
    h.Step(10);
    event[75] = 0;
    h.Step(40);
    EXPECT_TRUE(Closed());
    event[75] = 1;
    EXPECT_EQ(FramesPlaying(sndTrapdoor, 25), std::vector<int32_t>{20});
    EXPECT_TRUE(Open());
}

TEST_F(OpeningMechanisms, TheLeavesFaceTheirSidesAndSwingDownAsMirroredPendulums) {
    FlagsAtStart({74, 75});
    CityTrapdoor();
    PlaceAt(CityBallWall, 300, 48); // no creation code: `dir` stays the number 0
    ASSERT_TRUE(Boot());
    h.Step(29);
    EXPECT_EQ(image_xscale(h.Find(100002)).Real(), 1);
    EXPECT_EQ(image_xscale(h.Find(100003)).Real(), -1);
    EXPECT_EQ(image_xscale(h.Find(100006)).Real(), -1);

    // The drawn turn of each leaf from its 30th counted step on.
    WatchBuiltins({"draw_sprite_ext"});
    std::vector<double> left, right;
    for (int32_t frame = 30; frame <= 1230; ++frame) {
        BuiltinCalls().clear();
        h.Step();
        for (const BuiltinCall& c : CallsTo("draw_sprite_ext")) {
            if (c.args[0] != sBallWallMechanism) continue;
            EXPECT_EQ(c.args[1], 0);
            if (c.args[2] == 157) left.push_back(c.args[6]);
            if (c.args[2] == 195) right.push_back(c.args[6]);
        }
    }
    ASSERT_EQ(left.size(), 1201u);
    ASSERT_EQ(right.size(), left.size());
    EXPECT_NEAR(left[0], 0, 1e-9) << "flat until the release";
    // Through the vertical to about 145 degrees on the 45th step after the release, then
    // back, never up to the closed position, settling straight down.
    const auto peak = std::min_element(left.begin(), left.end());
    EXPECT_EQ(peak - left.begin(), 45);
    EXPECT_NEAR(*peak, -144.8, 0.5);
    EXPECT_TRUE(std::all_of(left.begin() + 1, left.end(), [](double a) { return a < 0; }));
    EXPECT_NEAR(left.back(), -90, 0.05);
    for (size_t n = 0; n < left.size(); ++n)
        ASSERT_NEAR(right[n], -left[n], 1e-9) << "frame " << n;
}

TEST_F(OpeningMechanisms, ASwitchedOnBlockSmokesTiltsSinksAndGoesAtStep1000) {
    struct Case {
        int32_t object;
        double centre; // the placed corner is (96, 96)
        bool rumbles;
    };
    for (const Case c : {Case{oLube2Wall, 112, true}, Case{oGardenBridge, 96, false}}) {
        SCOPED_TRACE(c.object);
        StartOver();
        PlaceAt(c.object, 96, 96);
        ASSERT_TRUE(Boot());
        EXPECT_EQ(x(h.Find(100002)).Real(), c.centre);
        EXPECT_EQ(y(h.Find(100002)).Real(), c.centre);
        SoundsPlayed().clear();
        h.Step(20);
        EXPECT_TRUE(h.Instances(oSmokeCloud).empty()) << "nothing before it is switched on";
        EXPECT_TRUE(SoundsPlayed().empty());

        WatchBuiltins({"instance_create"});
        active(h.Find(100002)) = 1;
        std::vector<int32_t> rumbles, smoke;
        for (int32_t frame = 1; frame <= 999; ++frame) {
            SoundsPlayed().clear();
            BuiltinCalls().clear();
            const double top = y(h.Find(100002)).Real() - 16;
            h.Step();
            if (Played(sndChurchSpikeBlock) > 0) rumbles.push_back(frame);
            for (const BuiltinCall& call : CallsTo("instance_create")) {
                if (call.args[2] != oSmokeCloud) continue;
                smoke.push_back(frame);
                EXPECT_GE(call.args[0], c.centre - 16);
                EXPECT_LT(call.args[0], c.centre + 8);
                EXPECT_EQ(call.args[1], top) << "along the top edge";
            }
            CInstance* block = h.Find(100002);
            if (frame == 119) {
                EXPECT_TRUE(Covers(c.centre, c.centre, c.object));
                EXPECT_EQ(image_angle(block).Real(), 0);
                EXPECT_EQ(y(block).Real(), c.centre);
            }
            if (frame == 120) {
                EXPECT_EQ(Played(sndArabellaWall), 1);
                EXPECT_EQ(mask_index(block).Real(), sNothing);
                EXPECT_FALSE(Covers(c.centre, c.centre, c.object));
                const double tilt = std::fabs(image_angle(block).Real());
                EXPECT_GE(tilt, 5);
                EXPECT_LT(tilt, 10);
            }
        }
        EXPECT_EQ(rumbles, c.rumbles ? Every(1, 5, 296) : std::vector<int32_t>{});
        EXPECT_EQ(smoke, Every(1, 10, 991));
        EXPECT_NEAR(y(h.Find(100002)).Real(), c.centre + 286, 1) << "sank 0.325 px a step";
        h.Step();
        EXPECT_TRUE(h.Instances(c.object).empty());
    }
}

TEST_F(OpeningMechanisms, ACollapsingBlockTiltsCounterClockwiseOnlyOnADrawOfOne) {
    for (int32_t n = 0; n < 3; ++n)
        PlaceAt(oGardenBridge, 64 + 96 * n, 64);
    ASSERT_TRUE(Boot());
    for (int32_t n = 0; n < 3; ++n)
        active(h.Find(100002 + n)) = 1;
    h.Step(119);
    // Each block in turn: irandom(2), then the extra tilt.
    h.QueueRandom({1, 2.5, 0, 2.5, 2, 0});
    h.Step();
    EXPECT_EQ(image_angle(h.Find(100002)).Real(), 7.5);
    EXPECT_EQ(image_angle(h.Find(100003)).Real(), -7.5);
    EXPECT_EQ(image_angle(h.Find(100004)).Real(), -5);
}

class RisingWalls : public OpeningMechanisms {
  protected:
    // An arrow wall (8 x 16) at (200, 200) with the player's 16-pixel box standing on it
    // (ids 100002, 100003).
    void WallUnderPlayer() {
        PlainPlayer();
        PlaceAt(oCatacombsArrowWall, 200, 200);
        PlaceAt(oPlayer, 196, 184);
    }
    static constexpr int32_t kWall = 100002, kPlayer = 100003;
};

TEST_F(RisingWalls, TheArrowWallRisesSixteenPixelsCarryingThePlayerAsItsSoundPlays) {
    WallUnderPlayer();
    ASSERT_TRUE(Boot());
    grounded(h.Find(kPlayer)) = 0;
    h.Step(20);
    EXPECT_EQ(y(h.Find(kWall)).Real(), 200);
    EXPECT_EQ(grounded(h.Find(kPlayer)).Real(), 1) << "kept grounded on an idle wall too";

    active(h.Find(kWall)) = 1;
    std::vector<int32_t> moves, sounds;
    double before = 200;
    for (int32_t frame = 1; frame <= 300; ++frame) {
        SoundsPlayed().clear();
        grounded(h.Find(kPlayer)) = 0;
        h.Step();
        const double now = y(h.Find(kWall)).Real();
        if (now != before) moves.push_back(frame);
        if (Played(sndArabellaWall) > 0) sounds.push_back(frame);
        before = now;
        ASSERT_EQ(y(h.Find(kPlayer)).Real(), now - 16) << "frame " << frame;
        ASSERT_EQ(grounded(h.Find(kPlayer)).Real(), 1) << "frame " << frame;
    }
    EXPECT_EQ(moves, Every(11, 10, 161));
    EXPECT_EQ(sounds, moves);
    EXPECT_EQ(before, 200 - 16);
    EXPECT_EQ(x(h.Find(kWall)).Real(), 200);
    EXPECT_EQ(x(h.Find(kPlayer)).Real(), 196);
}

// A player held down by a ceiling is not squashed: the wall still rises, into its feet.
TEST_F(RisingWalls, APlayerUnderACeilingStaysWhileTheWallRisesIntoItsFeet) {
    WallUnderPlayer();
    PlaceAt(oSolid, 196, 168);
    ASSERT_TRUE(Boot());
    grounded(h.Find(kPlayer)) = 0;
    active(h.Find(kWall)) = 1;
    h.Step(300);
    EXPECT_EQ(y(h.Find(kWall)).Real(), 200 - 16);
    EXPECT_EQ(y(h.Find(kPlayer)).Real(), 184);
    grounded(h.Find(kPlayer)) = 0;
    h.Step();
    EXPECT_EQ(grounded(h.Find(kPlayer)).Real(), 0) << "no longer standing on it but inside it";
}

TEST_F(RisingWalls, TheLeafWallWaitsForItsFlagAndNeverRisesWhileTheCreditsRoll) {
    game.objects[oStaffRoll].events.clear();
    FlagsAtStart({101});
    PlaceAt(oStaffRoll, 0, 0);
    PlaceAt(oCityLeafWall, 300, 200);
    ASSERT_TRUE(Boot());
    const int32_t wall = 100003;
    h.Step(100);
    EXPECT_EQ(step(h.Find(wall)).Real(), 0);
    CInstance* roll = h.Find(100002);
    instance_destroy(roll, roll);
    h.Step(50);
    EXPECT_EQ(step(h.Find(wall)).Real(), 50);
    EXPECT_EQ(y(h.Find(wall)).Real(), 196);
    event[101] = 0; // the count holds while the flag does not
    h.Step(100);
    EXPECT_EQ(step(h.Find(wall)).Real(), 50);
    EXPECT_EQ(y(h.Find(wall)).Real(), 196);
    event[101] = 1;
    h.Step(300);
    EXPECT_EQ(y(h.Find(wall)).Real(), 200 - 16);
    EXPECT_EQ(x(h.Find(wall)).Real(), 300);
}

} // namespace
