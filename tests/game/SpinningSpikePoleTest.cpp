// The spinning spike pole: the arm the hub lays out, the turn of every arm by every hub of the
// room, the segments' hold on a hub that is gone, the hub as solid ground, and the segments'
// touch, which hurts a rolling player while nothing hurts them.
#include "DrawRecorder.h"
#include "LevelHazardGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var dist("dist"), chain_sprite("chain_sprite"), chain_num("chain_num"),
    chain_dist("chain_dist"), footstep_sfx("footstep_sfx");

// Segments are tied to a hub by two values: father holds the hub's id and dist holds the place on
// the arm. The helpers search the live instances again on each call and keep nothing between
// calls.
class SpikePoles : public LevelHazardGame {
  protected:
    // The segments of the hub, by their place on the arm (1 .. 6).
    std::vector<CInstance*> SegmentsOf(CInstance* hub) const {
        // A place with no segment stays null, so a caller that cannot be sure of a full arm checks
        // each entry before reading it.
        std::vector<CInstance*> arm(6, nullptr);
        for (CInstance* segment : Of(oSpinningSpikePoleChild)) {
            // Reads the hub's id, so the arm has to be collected while the hub still exists.
            if (father(segment).Real() != id(hub).Real()) continue;
            const int k = dist(segment).Int();
            // Places count from 1 and the vector from 0: dist 6, the outermost segment, goes to
            // index 5. A dist outside 1 to 6 is dropped here rather than written past the end.
            if (k >= 1 && k <= 6) arm[static_cast<size_t>(k - 1)] = segment;
        }
        return arm;
    }
    // Matches the place where the hub was created, not where it stands now, so two hubs in one
    // room need different spots to be told apart. Gives null if none matches.
    CInstance* HubAt(double atX, double atY) const {
        for (CInstance* hub : Of(oSpinningSpikePoleBoss))
            if (xstart(hub).Real() == atX && ystart(hub).Real() == atY) return hub;
        return nullptr;
    }
    // The segment stands 8k pixels from its hub's corner at its angle, read as radians.
    static void ExpectOnArm(CInstance* segment, CInstance* hub, int k, double angle) {
        SCOPED_TRACE("segment " + std::to_string(k));
        // y grows downward, so a positive sine puts the segment below the hub.
        EXPECT_NEAR(EnemyGame::x(segment).Real(),
                    EnemyGame::x(hub).Real() + 8 * k * std::cos(angle), 1e-3);
        EXPECT_NEAR(EnemyGame::y(segment).Real(),
                    EnemyGame::y(hub).Real() + 8 * k * std::sin(angle), 1e-3);
    }
};

TEST_F(SpikePoles, AHubLaysOutSixSegmentsStraightDownEightPixelsApart) {
    Place(oSpinningSpikePoleBoss, 200, 100);
    ASSERT_TRUE(Start());
    CInstance* hub = HubAt(200, 100);
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(angle(hub).Real(), 90);
    EXPECT_EQ(chain_sprite(hub).Int(), sSpikePole);
    // The chain's number is 7 while six segments are made, at places 1 to 6.
    EXPECT_EQ(chain_num(hub).Real(), 7);
    EXPECT_EQ(chain_dist(hub).Real(), 8);
    EXPECT_STREQ(footstep_sfx(hub).Get().Text(), "stone") << "the solid block's own set-up runs";
    ASSERT_EQ(Count(oSpinningSpikePoleChild), 6u);
    const std::vector<CInstance*> arm = SegmentsOf(hub);
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE("segment " + std::to_string(k));
        CInstance* segment = arm[static_cast<size_t>(k - 1)];
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(x(segment).Real(), 200);
        // No step has run yet, so this is the layout alone: y 108 for the first segment, 148 for
        // the sixth.
        EXPECT_EQ(y(segment).Real(), 100 + 8 * k);
        EXPECT_EQ(angle(segment).Real(), 90);
        EXPECT_EQ(dmg(segment).Real(), 7);
        EXPECT_EQ(can_recv_dmg(segment).Real(), 0);
        EXPECT_EQ(can_recv_arrow_dmg(segment).Real(), 0);
        EXPECT_EQ(mask_index(segment).Int(), sSpikePoleMask);
    }
}

// Several hubs are needed to show the shared turn. With two hubs and 30 steps every arm must stand
// at 90 + 0.01 × 2 × 30 = 90.6; if each hub turned only its own arm it would be 90.3.
TEST_F(SpikePoles, EveryHubTurnsEveryArmOneHundredthOfARadianAStepAroundItsOwnHub) {
    struct Case {
        int hubs;
        int steps;
    };
    const int32_t spots[][2] = {{100, 100}, {300, 200}, {500, 80}};
    for (const Case c : {Case{1, 1}, Case{1, 50}, Case{2, 30}, Case{3, 1}, Case{3, 40}}) {
        SCOPED_TRACE(std::to_string(c.hubs) + " hubs, " + std::to_string(c.steps) + " steps");
        // Each case runs in a fresh game inside the same test: the old one is shut down, then the
        // room and the instance lists are emptied before new objects are placed, so nothing from
        // the previous case is counted or read.
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        for (int n = 0; n < c.hubs; ++n)
            Place(oSpinningSpikePoleBoss, spots[n][0], spots[n][1]);
        ASSERT_TRUE(Start());
        h.Step(c.steps);
        // The layout's 90 is read as radians from the first step on.
        const double turned = 90 + 0.01 * c.hubs * c.steps;
        ASSERT_EQ(Count(oSpinningSpikePoleChild), 6u * static_cast<size_t>(c.hubs));
        for (int n = 0; n < c.hubs; ++n) {
            CInstance* hub = HubAt(spots[n][0], spots[n][1]);
            ASSERT_NE(hub, nullptr);
            EXPECT_EQ(x(hub).Real(), spots[n][0]);
            EXPECT_EQ(y(hub).Real(), spots[n][1]);
            const std::vector<CInstance*> arm = SegmentsOf(hub);
            for (int k = 1; k <= 6; ++k) {
                CInstance* segment = arm[static_cast<size_t>(k - 1)];
                ASSERT_NE(segment, nullptr);
                // The angle is built up by repeated additions of 0.01, which has no exact binary
                // form, hence a tolerance instead of equality.
                EXPECT_NEAR(angle(segment).Real(), turned, 1e-9);
                EXPECT_EQ(image_index(segment).Real(), 1);
                ExpectOnArm(segment, hub, k, turned);
            }
        }
    }
}

TEST_F(SpikePoles, SegmentsOfAHubThatIsGoneStayWhereTheyAreWhileTheOtherArmTurnsOn) {
    Place(oSpinningSpikePoleBoss, 100, 100);
    Place(oSpinningSpikePoleBoss, 400, 100);
    ASSERT_TRUE(Start());
    h.Step(5);
    CInstance* gone = HubAt(100, 100);
    CInstance* kept = HubAt(400, 100);
    // Taken before the hub is destroyed, because the search needs its id. The pointers are used
    // again afterwards, which relies on the segments outliving their hub.
    const std::vector<CInstance*> still = SegmentsOf(gone);
    std::vector<double> xs, ys;
    for (CInstance* segment : still) {
        xs.push_back(x(segment).Real());
        ys.push_back(y(segment).Real());
    }
    instance_destroy(gone, gone);
    h.Step(10);
    for (size_t n = 0; n < still.size(); ++n) {
        EXPECT_EQ(x(still[n]).Real(), xs[n]);
        EXPECT_EQ(y(still[n]).Real(), ys[n]);
        // Five steps with two hubs gave 90 + 0.01 × 2 × 5 = 90.1, and the orphaned arm keeps that
        // angle.
        EXPECT_NEAR(angle(still[n]).Real(), 90.1, 1e-9);
    }
    const std::vector<CInstance*> arm = SegmentsOf(kept);
    for (int k = 1; k <= 6; ++k) {
        // Only one hub is left to turn this arm, so the ten later steps add 0.1 to 90.1, not 0.2.
        EXPECT_NEAR(angle(arm[static_cast<size_t>(k - 1)]).Real(), 90.2, 1e-9);
        ExpectOnArm(arm[static_cast<size_t>(k - 1)], kept, k, 90.2);
    }
}

TEST_F(SpikePoles, TheHubIsSolidGroundAndStaysVisibleAndDrawnAsTheHubFrame) {
    // A falling actor the size of the test enemies lands on the hub's top.
    const int32_t faller = AddObject(
        "oPoleFallTest",
        [](CInstance* self, CInstance* other) { Call(vtl_Script_initPhysics, self, other); },
        [](CInstance* self, CInstance* other) {
            // Gravity has to change the speed before the physics step moves the actor by it and
            // stops it on solid ground.
            Call(vtl_Script_stepGravity, self, other);
            Call(vtl_Script_stepPhysics, self, other);
        },
        enemySprite);
    Place(oSpinningSpikePoleBoss, 200, 100);
    Place(faller, 208, 60);
    ASSERT_TRUE(Start());
    CInstance* hub = HubAt(200, 100);
    CInstance* actor = Of(faller).at(0);
    // Recording starts before the steps, so the 60 steps must give exactly 60 hub sprites, one a
    // step.
    RecordDraws();
    h.Step(60);
    EXPECT_EQ(y(actor).Real(), 100);
    EXPECT_EQ(grounded(actor).Real(), 1);
    EXPECT_EQ(visible(hub).Real(), 1) << "the solid block's step, which hides blocks, does not run";
    std::vector<DrawCall> hubDraws;
    for (const DrawCall& call : DrawCalls())
        if (call.kind == DrawCall::Kind::Sprite && call.self == id(hub).Real())
            hubDraws.push_back(call);
    ASSERT_EQ(hubDraws.size(), 60u);
    // Frame 0 is the hub's, while the segments show frame 1. The 0 after the two scales is the
    // drawn turn: the hub is drawn upright although its angle was set to 90.
    EXPECT_EQ(hubDraws.back().args,
              (std::vector<double>{sSpikePole, 0, 200, 100, 1, 1, 0, 16777215, 1}));
}

TEST_F(SpikePoles, ASegmentHurtsThePlayerBySevenEvenWhileRolling) {
    for (const double rolling : {0.0, 47.0}) {
        SCOPED_TRACE(rolling > 0 ? "rolling" : "standing");
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        Place(oSpinningSpikePoleBoss, 200, 100);
        // Far from the arm, so the player is out of reach until moved below.
        Place(oPlayer, 500, 400);
        ASSERT_TRUE(Start());
        PlayerOpen();
        roll(players.at(0)) = rolling;
        // Where the outermost segment stands after the first step: the player's box over it.
        const double sx = 200 + 48 * std::cos(90.01), sy = 100 + 48 * std::sin(90.01);
        x(players.at(0)) = std::floor(sx) + 8;
        y(players.at(0)) = std::floor(sy) + 20;
        const double before = player_hp(global).Real();
        h.Step();
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), before - 7);
    }
}

TEST_F(SpikePoles, StrikesAndArrowsDoNothingToASegment) {
    struct Case {
        const char* what;
        int32_t object;
        double kind;
    };
    const Case cases[] = {{"a sword", oPlayerDamage, 0}, {"an arrow", oPlayerProjectile, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
        Place(oSpinningSpikePoleBoss, 200, 100);
        ASSERT_TRUE(Start());
        CInstance* hub = HubAt(200, 100);
        CInstance* outer = SegmentsOf(hub).at(5);
        // The box goes where the outermost segment stands before the first step, (200, 148).
        CInstance* box = Box(c.object, x(outer).Real(), y(outer).Real(), sLeafMask1, c.kind, 1);
        // More than the segment's 5 hit points, so a single strike that counted would show at
        // once.
        dmg(box) = 10;
        h.Step(3);
        EXPECT_EQ(hp(outer).Real(), 5);
        // Without this check the unchanged hit points could also mean that the box never touched
        // the segment.
        EXPECT_EQ(hit(outer).Real(), 30) << "the strike landed";
        EXPECT_EQ(Count(oSpinningSpikePoleChild), 6u);
        EXPECT_EQ(Printed("Enemy receiving damage"), 0u);
    }
}

} // namespace
