// The pieces that draw Rudodoz: her six bones following her facing and her pose, their
// depths, the attack figure's bones that stay hidden while their figure hides them, the
// swinging hair's bounded stretch, and the eyes whose pupils follow the player.
#include "RudodozFightGame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

class RudodozFigure : public RudodozFightGame {
  protected:
    static inline const Var angle{"angle"};
};

// With facing -1 every bone mirrors its x offset and its angle and is drawn with x scale -1
// at its floored place; facing 1 keeps them as they are. The laugh pose (with the forearm
// shown) gives every kind of offset.
TEST_F(RudodozFigure, EveryBoneFollowsHerFacing) {
    BootRisen("first");
    CInstance* boss = Boss();
    Call(vtl_Script_setSkeletalAnimation, boss, boss, aRudodozLaugh);
    image_angle(boss) = 7;
    for (const double facing : {1.0, -1.0}) {
        SCOPED_TRACE(facing);
        EnemyGame::facing(boss) = facing;
        h.Step(5);
        RecordDraws();
        h.Step();
        bool someOffset = false;
        for (int32_t k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            CInstance* bone = Bone(k);
            someOffset = someOffset || skelX(bone).Real() != 0;
            // Places are kept in single precision.
            EXPECT_NEAR(x(bone).Real(), x(boss).Real() + facing * skelX(bone).Real(), 1e-4);
            EXPECT_NEAR(y(bone).Real(), y(boss).Real() + skelY(bone).Real(), 1e-4);
            EXPECT_NEAR(imageangle(bone).Real(), facing * (skelAngle(bone).Real() + 7), 1e-4);
            EXPECT_DOUBLE_EQ(image_xscale(bone).Real(), facing);
            const std::vector<DrawCall> draws = DrawsOf(bone);
            ASSERT_EQ(draws.size(), 1u);
            const std::vector<double>& a = draws[0].args;
            EXPECT_EQ(a[0], sprite_index(bone).Real());
            EXPECT_DOUBLE_EQ(a[2], std::floor(x(bone).Real() + offsetX(bone).Real()));
            EXPECT_DOUBLE_EQ(a[3], std::floor(y(bone).Real() + offsetY(bone).Real()));
            EXPECT_DOUBLE_EQ(a[4], facing);
            EXPECT_NEAR(a[6], imageangle(bone).Real(), 1e-9);
        }
        EXPECT_TRUE(someOffset);
    }
}

// The pieces overlap in a fixed order around her depth (10): arms and hair behind the body,
// the chest and the head in front of it, the eyes and the forearm in front of all.
TEST_F(RudodozFigure, ThePiecesKeepTheirDepthsAroundHers) {
    BootRisen("first");
    struct Case {
        int32_t object;
        double depth;
    };
    const Case cases[] = {{oRudodozArmL, 11}, {oRudodozArmR, 11}, {oRudodozBody, 10},
                          {oRudodozHead, 8},  {oRudodozBoobs, 9}, {oRudodozLowerArm, 7},
                          {oRudodozEyeL, 7},  {oRudodozEyeR, 7},  {oRudodozHair, 11}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(depth(Of(c.object).at(0)).Real(), c.depth) << c.object;
    // A deeper boss takes her pieces with her.
    depth(Boss()) = 20;
    h.Step(2);
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(depth(Of(c.object).at(0)).Real(), c.depth + 10) << c.object;
}

// The attack figure's bones follow their figure without a depth of their own and draw
// nothing while their figure hides its bones (drawBones 0), as the attack figure keeps it.
TEST_F(RudodozFigure, TheAttackBonesStayHiddenWhileTheirFigureHidesThem) {
    const int32_t figure =
        AddObject("oRudodozFightAttackFigure", [](CInstance* self, CInstance* other) {
            Call(vtl_Script_initSkeletal, self, other);
            const int32_t parts[] = {oRudodozArmAttackL, oRudodozBodyAttack, oRudodozArmAttackR};
            for (int32_t k = 2; k >= 0; --k) {
                bones(self)[k] = instance_create(self, other, x(self), y(self), parts[k]);
                parent(bones(self)[k]) = id(self);
            }
            drawBones(self) = 0;
        });
    Place(figure, 300, 200);
    BootRisen("first");
    CInstance* attack = Of(figure).at(0);
    x(attack) = 320;
    RecordDraws();
    h.Step();
    for (int32_t k = 0; k < 3; ++k) {
        CInstance* bone = h.Find(bones(attack)[k].Int());
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(x(bone).Real(), 320);
        EXPECT_DOUBLE_EQ(y(bone).Real(), 200);
        EXPECT_DOUBLE_EQ(depth(bone).Real(), 0);
        EXPECT_TRUE(DrawsOf(bone).empty());
    }
    drawBones(attack) = 1;
    h.Step();
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(DrawsOf(h.Find(bones(attack)[k].Int())).size(), 1u) << k;
}

// The hair's first step lifts its pivot 100 pixels above the head, which stretches it at
// once to its limit 1.15; however hard the head is thrown about, the stretch stays within
// 0.85 to 1.15, and at rest it returns toward 1.
TEST_F(RudodozFigure, TheHairsStretchStaysWithinItsLimits) {
    BootFight("first");
    CInstance* boss = Boss();
    pattern(boss) = 99;
    CInstance* hair = Of(oRudodozHair).at(0);
    h.Step();
    EXPECT_FLOAT_EQ(image_yscale(hair).Real(), 1.15);
    h.Step(59);
    double least = 2, most = 0;
    for (int n = 0; n < 120; ++n) {
        y(boss) = kBossY + (n % 2 == 0 ? 300 : -300) * (n % 7 == 0 ? 0.1 : 1);
        x(boss) = kBossX + (n % 3) * 90;
        h.Step();
        least = std::min(least, image_yscale(hair).Real());
        most = std::max(most, image_yscale(hair).Real());
    }
    EXPECT_FLOAT_EQ(least, 0.85);
    EXPECT_FLOAT_EQ(most, 1.15);
    y(boss) = kBossY;
    h.Step(80);
    EXPECT_NEAR(image_yscale(hair).Real(), 1, 0.01);
    // Drawn at its pivot, 100 pixels above the head, turned by its swing.
    RecordDraws();
    h.Step();
    const std::vector<DrawCall> draws = DrawsOf(hair);
    ASSERT_EQ(draws.size(), 1u);
    CInstance* head = Bone(3);
    EXPECT_NEAR(draws[0].args[2], x(head).Real(), 1e-6);
    EXPECT_NEAR(draws[0].args[3], y(head).Real() - 100, 1e-6);
    EXPECT_NEAR(draws[0].args[6], -angle(hair).Real() * 180 / M_PI, 1e-6);
}

// Each open eye draws itself, its pupil and its overlay; the pupil moves sideways by
// 2 x cos(direction) per 100 pixels to the player, at most 2 steps: a player 200 pixels or
// more away moves it by at most 4 pixels, a player straight above leaves it centred.
TEST_F(RudodozFigure, ThePupilsFollowThePlayerByAtMostFourPixels) {
    BootRisen("first");
    opened(oRudodozEyeL) = 1;
    opened(oRudodozEyeR) = 1;
    CInstance* head = Bone(3);
    struct Case {
        double dx, dy; // the player from the head
        double shift;  // of the pupil
    };
    const double diagonal = 4 * std::cos(M_PI / 4);
    const Case cases[] = {{300, 0, 4},           {-300, 0, -4},         {200, 0, 4},
                          {100, 0, 2},           {0, -250, 0},          {0, 250, 0},
                          {150, -150, diagonal}, {-150, 150, -diagonal}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        x(Player()) = x(head).Real() + c.dx;
        y(Player()) = y(head).Real() + c.dy;
        RecordDraws();
        h.Step();
        const double hx = x(head).Real(), hy = y(head).Real();
        struct EyeAt {
            int32_t object, pupil;
            double ex, ey;
        };
        const EyeAt eyes[] = {{oRudodozEyeL, sRudodozEyeL2, hx - 19, hy - 80},
                              {oRudodozEyeR, sRudodozEyeR2, hx + 20, hy - 80}};
        for (const EyeAt& e : eyes) {
            const std::vector<DrawCall> draws = DrawsOf(Of(e.object).at(0));
            ASSERT_EQ(draws.size(), 3u);
            EXPECT_NEAR(draws[0].args[2], e.ex, 1e-6);
            EXPECT_NEAR(draws[0].args[3], e.ey, 1e-6);
            EXPECT_DOUBLE_EQ(draws[1].args[0], e.pupil);
            const double shift = draws[1].args[2] - draws[0].args[2];
            EXPECT_NEAR(shift, c.shift, 1e-2);
            EXPECT_LE(std::abs(shift), 4 + 1e-9);
            EXPECT_NEAR(draws[1].args[3] - draws[0].args[3], 1, 1e-9);
            EXPECT_DOUBLE_EQ(draws[2].args[2], draws[0].args[2]);
        }
    }
    // An eye shut by her blink (her count at 200) draws nothing.
    step(Boss()) = 199;
    RecordDraws();
    h.Step();
    EXPECT_TRUE(DrawsOf(Of(oRudodozEyeL).at(0)).empty());
    EXPECT_TRUE(DrawsOf(Of(oRudodozEyeR).at(0)).empty());
}

} // namespace
