// The bomb-throwing imp: its rhythm of throws and rests, what it throws and how, throwing
// unheard off screen and with no player about, and a stagger (hurt pose, a hop straight up,
// the throw started afresh).
#include "DrawRecorder.h"
#include "HazardGame.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var xstart("xstart"), ystart("ystart"), poison_maxresist("poison_maxresist"),
    thrown_object("thrown_object");

class Bakgirl : public HazardGame {
  protected:
    void Restart() {
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        SetUp();
    }
    // The imp on a floor at (at_x, 200), the player (when `player`) `ahead` pixels to its
    // right.
    CInstance* StartImp(int32_t at_x, bool player = true, int32_t ahead = 100) {
        Floor(0, 640, 200);
        if (player) Place(oPlayer, at_x + ahead, 200);
        Place(oBakgirl, at_x, 200);
        if (!Start()) return nullptr;
        ReadyForPlayerHits();
        return Of(oBakgirl).at(0);
    }
};

TEST_F(Bakgirl, ItStartsWithTheTabledValues) {
    CInstance* imp = StartImp(100);
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(mask_index(imp).Int(), sImpMask);
    EXPECT_EQ(thrown_object(imp).Int(), oPoisonBomb);
    EXPECT_DOUBLE_EQ(hp(imp).Real(), 2);
    EXPECT_DOUBLE_EQ(dmg(imp).Real(), 4);
    EXPECT_DOUBLE_EQ(steps_hurt(imp).Real(), 30);
    EXPECT_DOUBLE_EQ(steps_freeze(imp).Real(), 60);
    EXPECT_DOUBLE_EQ(knockback_x(imp).Real(), 1.125);
    EXPECT_DOUBLE_EQ(knockback_y(imp).Real(), 1.125);
    EXPECT_DOUBLE_EQ(money_min(imp).Real(), 1);
    EXPECT_DOUBLE_EQ(money_max(imp).Real(), 2);
    EXPECT_DOUBLE_EQ(poison_maxresist(imp).Real(), 10000);
}

TEST_F(Bakgirl, ItThrowsAboutFourteenStepsInThenEveryTwoHundredAndTenSteps) {
    struct Case {
        const char* what;
        int32_t at_x;
        bool player;
        double facing; // -1 when the player stands to its left
        size_t sounds;
    };
    const Case cases[] = {
        {"on screen, player to the right", 100, true, 1, 2},
        {"off screen", 500, true, 1, 0},
        {"no player", 100, false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        CInstance* imp = StartImp(c.at_x, c.player);
        ASSERT_NE(imp, nullptr);
        const double side = c.player ? c.facing : facing(imp).Real();
        std::vector<double> bombs; // ids: a new bomb may take a destroyed one's place
        std::vector<int32_t> at;
        for (int32_t frame = 1; frame <= 240; ++frame) {
            h.Step();
            for (CInstance* bomb : Of(oPoisonBomb)) {
                if (std::find(bombs.begin(), bombs.end(), id(bomb).Real()) != bombs.end()) continue;
                bombs.push_back(id(bomb).Real());
                at.push_back(frame);
                EXPECT_DOUBLE_EQ(parent(bomb).Real(), id(imp).Real());
                EXPECT_DOUBLE_EQ(xstart(bomb).Real(), c.at_x);
                EXPECT_DOUBLE_EQ(ystart(bomb).Real(), 200 - 16);
                const double speed = x_vel(bomb).Real() * side;
                EXPECT_GT(speed, 1.5);
                EXPECT_LE(speed, 2);
                EXPECT_GE(y_vel(bomb).Real(), -2);
                EXPECT_LT(y_vel(bomb).Real(), -1.5);
            }
        }
        ASSERT_EQ(at.size(), 2u);
        // 0.3 frames a step: frame 4 comes in the 14th step; then the rest of the
        // animation (9 frames in 30 steps) and 180 steps of rest.
        EXPECT_EQ(at[0], 14);
        EXPECT_EQ(at[1] - at[0], 210);
        EXPECT_EQ(Played(sndThrow2), c.sounds);
    }
}

TEST_F(Bakgirl, AStaggerHoldsTheHurtPoseHopsStraightUpAndRestartsTheThrow) {
    const int32_t box = AddAttackBox();
    Place(box, 400, 100);
    CInstance* imp = StartImp(100);
    ASSERT_NE(imp, nullptr);
    CInstance* attack = Of(box).at(0);
    h.Step(5);
    x(attack) = 100; // over the imp's box (96 .. 104, 179 .. 199)
    y(attack) = 195;
    h.Step(); // step 6: struck, before frame 4
    x(attack) = 400;
    y(attack) = 100;
    EXPECT_DOUBLE_EQ(hp(imp).Real(), 1);
    const double startX = x(imp).Real(), startY = y(imp).Real();
    int32_t hurtSteps = 0;
    double highest = startY;
    int32_t recovered = -1;
    int32_t thrown = -1;
    for (int32_t n = 1; n <= 140; ++n) {
        h.Step();
        ASSERT_DOUBLE_EQ(x(imp).Real(), startX) << "step " << n;
        highest = std::min(highest, y(imp).Real());
        if (sprite_index(imp).Int() == sImpHurt) {
            ++hurtSteps;
            EXPECT_EQ(Count(oPoisonBomb), 0u) << "no throw while hurt";
        } else if (recovered < 0) {
            recovered = n;
            EXPECT_LT(image_index(imp).Real(), 1) << "the animation starts again";
        }
        if (thrown < 0 && Count(oPoisonBomb) > 0) thrown = n;
    }
    // The hit-stop (60) and the hurt count (30) make 90 steps with the hit's own step; the pose
    // shows from the next one, and the throwing pose is back in the 90th.
    EXPECT_EQ(hurtSteps, 89);
    EXPECT_EQ(recovered, 90);
    EXPECT_LT(highest, startY);
    EXPECT_DOUBLE_EQ(y(imp).Real(), startY) << "back on the ground";
    // The restarted animation reaches frame 4 as many steps in as a new imp's does.
    EXPECT_EQ(thrown - recovered, 14);
}

TEST_F(Bakgirl, ItTurnsToThePlayerAndIsDrawnUnrotatedByItsFacing) {
    struct Case {
        int32_t ahead; // the player's place relative to the imp
        double facing;
    };
    for (const Case& c : {Case{100, 1}, Case{-100, -1}, Case{0, -1}}) {
        SCOPED_TRACE(c.ahead);
        Restart();
        CInstance* imp = StartImp(200, true, c.ahead);
        ASSERT_NE(imp, nullptr);
        h.Step(2);
        RecordDraws();
        h.Step();
        EXPECT_DOUBLE_EQ(facing(imp).Real(), c.facing);
        std::vector<DrawCall> own;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(imp).Real())
                own.push_back(call);
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(own[0].args[0], sImpThrowBomb);
        EXPECT_DOUBLE_EQ(own[0].args[2], 200);
        EXPECT_DOUBLE_EQ(own[0].args[3], 200);
        EXPECT_DOUBLE_EQ(own[0].args[4], c.facing);
        EXPECT_DOUBLE_EQ(own[0].args[5], 1);
        EXPECT_DOUBLE_EQ(own[0].args[6], 0);
    }
}

} // namespace
