// The keyframe scripts of the bone-chain boss and of Rudodoz, played by a fixture owner with
// as many bones: what each table writes (rows, bones in their order, the poses each move
// keeps), how a table is selected and chained, the idle loops without a cut or a spin, a
// narrower table after a wider one, and the mirrored figure.
#include "game/SkeletalGame.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var prev_skeletal_index("prev_skeletal_index");

using KeyFrameScripts = SkeletalGame;

// Every keyframe script: its index, rows, and the bones of its groups in order.
struct Table {
    const char* name;
    int32_t script;
    int32_t rows;
    std::vector<int32_t> order;
};
const std::vector<int32_t> kChain = {8, 7, 6, 5, 4, 3, 2, 1, 0};
const std::vector<int32_t> kRudodoz = {0, 1, 2, 4, 3, 5};
const Table kTables[] = {
    {"aPPIdle", aPPIdle, 4, kChain},
    {"aPPAttack", aPPAttack, 12, {5, 4, 3, 2, 1, 0}},
    {"aPPClawAttack", aPPClawAttack, 7, kChain},
    {"aPPVomit", aPPVomit, 13, kChain},
    {"aPPVomitBomb", aPPVomitBomb, 8, kChain},
    {"aPPTailSlam", aPPTailSlam, 21, kChain},
    {"aRudodozIdle", aRudodozIdle, 4, kRudodoz},
    {"aRudodozDefeat", aRudodozDefeat, 4, kRudodoz},
    {"aRudodozLaugh", aRudodozLaugh, 3, kRudodoz},
    {"aRudodozToLaugh", aRudodozToLaugh, 3, kRudodoz},
    {"aRudodozToDefeat", aRudodozToDefeat, 3, kRudodoz},
    {"aRudodozFromLaugh", aRudodozFromLaugh, 3, kRudodoz},
    {"aRudodozAttackReady", aRudodozAttackReady, 7, {0, 2, 1}},
};

// x, y and angle of one bone: the lowest and highest values over all rows of a table.
struct Range {
    double lowX, highX, lowY, highY, lowAngle, highAngle;
};

} // namespace

TEST_F(KeyFrameScripts, EveryTableWritesItsRowsWithItsBonesInItsOrder) {
    boneCount = 9;
    BootFigure();
    for (const Table& t : kTables) {
        SCOPED_TRACE(t.name);
        Call(vtl_Script_setSkeletalAnimation, figure, figure, t.script);
        EXPECT_DOUBLE_EQ(keyFramesTotal(figure).Real(), t.rows);
        for (int32_t row = 0; row < t.rows; ++row)
            for (size_t g = 0; g < t.order.size(); ++g)
                ASSERT_DOUBLE_EQ(keyFrames(figure).At(row, 4 * static_cast<int32_t>(g)).Real(),
                                 boneIds[static_cast<size_t>(t.order[g])])
                    << "row " << row << ", group " << g;
    }
}

TEST_F(KeyFrameScripts, SelectingTheClawAttackFillsItsTableAndRaisesUserEventOneOnce) {
    boneCount = 9;
    BootFigure();
    Call(vtl_Script_setSkeletalAnimation, figure, figure, aPPIdle);
    const int before = animationsSet;
    Call(vtl_Script_setSkeletalAnimation, figure, figure, aPPClawAttack);
    EXPECT_DOUBLE_EQ(keyFramesTotal(figure).Real(), 7);
    // Row 3, the body (bone 8, the first group): the strike forward and down.
    EXPECT_DOUBLE_EQ(keyFrames(figure).At(3, 1).Real(), 50);
    EXPECT_DOUBLE_EQ(keyFrames(figure).At(3, 2).Real(), -32);
    EXPECT_DOUBLE_EQ(keyFrames(figure).At(3, 3).Real(), -25);
    ASSERT_EQ(animationsSet, before + 1);
    EXPECT_EQ(setIndices.back(), aPPClawAttack) << "user event 1 sees the new index";
    EXPECT_DOUBLE_EQ(prev_skeletal_index(figure).Real(), aPPIdle);
    Play(3);
    Call(vtl_Script_setSkeletalAnimation, figure, figure, aPPClawAttack);
    EXPECT_EQ(animationsSet, before + 1);
    EXPECT_DOUBLE_EQ(animationTimer(figure).Real(), 3);
    EXPECT_DOUBLE_EQ(prev_skeletal_index(figure).Real(), aPPIdle);
}

TEST_F(KeyFrameScripts, TheClawAttackPlaysAtATenthAndHandsOverToIdleOnItsLastRow) {
    boneCount = 9;
    speed = 0.1;
    firstAnimation = aPPClawAttack;
    onLastKeyFrame = [](CInstance* self, CInstance* other) {
        Call(vtl_Script_setSkeletalAnimation, self, other, aPPIdle);
    };
    BootFigure();
    Play(5);
    // Halfway from row 0 (40, -53) to row 1 (30, -68).
    EXPECT_DOUBLE_EQ(skelX(Bone(8)).Real(), 35);
    EXPECT_DOUBLE_EQ(skelY(Bone(8)).Real(), -60.5);
    Play(56);
    // A tenth added sixty times stays just below 6: the last row is entered on update 61.
    ASSERT_EQ(lastKeyFrameAt, (std::vector<int>{61}));
    EXPECT_DOUBLE_EQ(skeletal_index(figure).Real(), aPPIdle);
    // The idle table's row 0 is posed on that same update.
    EXPECT_DOUBLE_EQ(skelX(Bone(8)).Real(), 40);
    EXPECT_DOUBLE_EQ(skelAngle(Bone(2)).Real(), 357);
}

TEST_F(KeyFrameScripts, TheIdleLoopTurnsBoneTwoThroughThreeHundredSixtyWithoutASpin) {
    boneCount = 9;
    speed = 0.5;
    firstAnimation = aPPIdle;
    BootFigure();
    EXPECT_EQ(PlayAngles(2, 8), (std::vector<double>{355, 353, 359.5, 366, 363, 360, 358.5, 357}));
}

TEST_F(KeyFrameScripts, AFigureFacingLeftMirrorsOffsetsAnglesAndSprites) {
    boneCount = 9;
    speed = 0;
    firstAnimation = aPPClawAttack;
    BootFigure(200, 150);
    facing(figure) = -1;
    Play(1);
    // Speed 0: row 0, the rest pose.
    const double rest[9][3] = {{-59, -7, 0},   {-42, -11, 14}, {-26, -12, -3},
                               {-9, -12, 21},  {7, -15, -5},   {23, -19, 38},
                               {35, -28, -17}, {40, -45, 0},   {40, -53, 0}};
    for (int32_t k = 0; k < 9; ++k) {
        SCOPED_TRACE("bone " + std::to_string(k));
        EXPECT_DOUBLE_EQ(x(Bone(k)).Real(), 200 - rest[k][0]);
        EXPECT_DOUBLE_EQ(y(Bone(k)).Real(), 150 + rest[k][1]);
        EXPECT_DOUBLE_EQ(imageangle(Bone(k)).Real(), -rest[k][2]);
        EXPECT_DOUBLE_EQ(image_xscale(Bone(k)).Real(), -1);
    }
}

TEST_F(KeyFrameScripts, AOneRowTableRaisesUserEventZeroOnEveryUpdate) {
    firstAnimation = AddKeyFrames("kfTestHold", {{{5, 6, 7}}});
    speed = 0.3;
    BootFigure();
    EXPECT_EQ(Play(3), (std::vector<std::vector<double>>{{5}, {5}, {5}}));
    EXPECT_EQ(lastKeyFrameAt, (std::vector<int>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(skelY(Bone(0)).Real(), 6);
}

TEST_F(KeyFrameScripts, TheRudodozIdleLoopTakesOneHundredSixtyUpdatesWithoutACut) {
    boneCount = 6;
    speed = 0.025;
    firstAnimation = aRudodozIdle;
    BootFigure();
    const std::vector<std::vector<double>> played = Play(160);
    // The forearm (bone 5) three quarters of the way from row 3 (-35) back to row 0 (-34).
    EXPECT_NEAR(played[149][5], -34.25, 1e-9);
    EXPECT_DOUBLE_EQ(keyFrame(figure).Real(), 0);
    EXPECT_NEAR(animationTimer(figure).Real(), 0, 1e-9);
    EXPECT_GE(animationTimer(figure).Real(), 0);
    EXPECT_DOUBLE_EQ(played[159][5], -34);
    EXPECT_DOUBLE_EQ(skelY(Bone(5)).Real(), 205);
    EXPECT_FALSE(lastKeyFrameAt.empty());
    EXPECT_LT(lastKeyFrameAt.back(), 160);

    // Into the laugh; selecting it again while it plays changes nothing.
    Call(vtl_Script_setSkeletalAnimation, figure, figure, aRudodozToLaugh);
    const int set = animationsSet;
    Play(4);
    Call(vtl_Script_setSkeletalAnimation, figure, figure, aRudodozToLaugh);
    EXPECT_EQ(animationsSet, set);
    EXPECT_NEAR(animationTimer(figure).Real(), 4 * 0.025, 1e-9);
    EXPECT_DOUBLE_EQ(skeletal_index(figure).Real(), aRudodozToLaugh);
}

// The tail slam and the tail-half attack: every row within the ranges of its bones, the
// rest pose where the slam starts and ends (as the claw attack starts), and the rows the
// moves repeat: the slam none but its last, the attack its held row, the vomit its retching
// cycle.
TEST_F(KeyFrameScripts, TheBoneChainTablesKeepTheirRangesRestPosesAndRepeats) {
    boneCount = 9;
    BootFigure();
    using Rows = std::vector<std::vector<Pose>>;
    const auto load = [&](int32_t script) {
        Call(vtl_Script_setSkeletalAnimation, figure, figure, script);
        Rows rows;
        for (int32_t r = 0; r < keyFramesTotal(figure).Int(); ++r) {
            rows.emplace_back();
            for (int32_t at = 0; at < array_length_2d(keyFrames(figure), r).Int(); at += 4)
                rows.back().push_back({keyFrames(figure).At(r, at + 1).Real(),
                                       keyFrames(figure).At(r, at + 2).Real(),
                                       keyFrames(figure).At(r, at + 3).Real()});
        }
        return rows;
    };
    const auto same = [](const std::vector<Pose>& a, const std::vector<Pose>& b) {
        if (a.size() != b.size()) return false;
        for (size_t g = 0; g < a.size(); ++g)
            if (a[g].x != b[g].x || a[g].y != b[g].y || a[g].angle != b[g].angle) return false;
        return true;
    };
    const auto within = [](const Rows& rows, const std::vector<Range>& ranges) {
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t g = 0; g < ranges.size(); ++g) {
                const Pose& p = rows[r][g];
                const Range& in = ranges[g];
                EXPECT_TRUE(p.x >= in.lowX && p.x <= in.highX && p.y >= in.lowY &&
                            p.y <= in.highY && p.angle >= in.lowAngle && p.angle <= in.highAngle)
                    << "row " << r << ", group " << g << ": " << p.x << ", " << p.y << ", "
                    << p.angle;
            }
    };
    const std::vector<Pose> rest = {{40, -53, 0},   {40, -45, 0},   {35, -28, -17},
                                    {23, -19, 38},  {7, -15, -5},   {-9, -12, 21},
                                    {-26, -12, -3}, {-42, -11, 14}, {-59, -7, 0}};

    const Rows slam = load(aPPTailSlam);
    ASSERT_EQ(slam.size(), 21u);
    within(slam, {{40, 70, -53, -22, -35, 0},
                  {40, 65, -45, -19, -48, 0},
                  {35, 54, -28, -10, -64, -10},
                  {20, 70, -20, -9, -1, 38},
                  {2, 45, -18, -8, -20, 10},
                  {-10, 88, -16, -9, -2, 21},
                  {-30, 107, -16, -11, -17, 16},
                  {-44, 123, -24, -11, -26, 15},
                  {-63, 137, -27, -2, 0, 0}});
    EXPECT_TRUE(same(slam[0], rest));
    EXPECT_TRUE(same(slam[20], rest));
    for (size_t a = 0; a < 20; ++a)
        for (size_t b = a + 1; b < 20; ++b)
            EXPECT_FALSE(same(slam[a], slam[b])) << "rows " << a << " and " << b;
    // The tail thrown forward and drawn back, then swung behind the body.
    std::vector<double> tailX;
    for (size_t r = 10; r < 20; ++r)
        tailX.push_back(slam[r][8].x);
    EXPECT_EQ(tailX, (std::vector<double>{136, 137, 135, 133, 124, 104, 45, 7, -31, -52}));

    const Rows attack = load(aPPAttack);
    ASSERT_EQ(attack.size(), 12u);
    within(attack, {{-15, 50, -74, -8, -100, 11},
                    {-12, 38, -64, -9, -96, 16},
                    {-14, 19, -48, -13, -3, 90},
                    {-16, -1, -31, -12, 0, 66},
                    {-26, -21, -16, -12, -1, 33},
                    {-41, -39, -14, -9, -4, -2}});
    EXPECT_TRUE(same(attack[7], attack[6]));

    EXPECT_TRUE(same(load(aPPClawAttack)[0], rest));
    const Rows vomit = load(aPPVomit);
    ASSERT_EQ(vomit.size(), 13u);
    const std::pair<size_t, size_t> repeats[] = {{6, 2}, {7, 3}, {8, 4}, {10, 2}, {12, 0}};
    for (const auto& [copy, of] : repeats)
        EXPECT_TRUE(same(vomit[copy], vomit[of])) << "row " << copy << " repeats row " << of;
    EXPECT_EQ(vomit[0][0].y, -54) << "the vomit starts with the body a pixel lower";
}

// The tail-half attack after the idle loop: only bones 5 to 0 move, and they follow the
// attack's own rows, not what the wider idle table left in its columns.
TEST_F(KeyFrameScripts, ANarrowerTableMovesOnlyItsOwnBones) {
    boneCount = 9;
    firstAnimation = aPPIdle;
    BootFigure();
    const std::vector<double> idleRowOne = Play(1).back();
    EXPECT_EQ(idleRowOne[0], -60);
    Call(vtl_Script_setSkeletalAnimation, figure, figure, aPPAttack);
    const std::vector<double> attackRowOne = Play(1).back();
    // Bones 8, 7 and 6 keep the idle pose; bones 5 to 0 stand at the attack's row 1.
    for (int32_t k : {8, 7, 6})
        EXPECT_EQ(attackRowOne[static_cast<size_t>(k)], idleRowOne[static_cast<size_t>(k)])
            << "bone " << k;
    EXPECT_EQ(skelX(Bone(5)).Real(), keyFrames(figure).At(1, 1).Real());
    EXPECT_EQ(skelX(Bone(0)).Real(), keyFrames(figure).At(1, 21).Real());
    EXPECT_EQ(array_length_2d(keyFrames(figure), 0).Real(), 24) << "the idle columns are gone";
}

// The attack figure's wind-up at speed 1 with its owner's last-keyframe rule (speed 0, no
// table, the wind-up again): it holds the wound-up pose for three updates, then stands at
// row 0 for good.
TEST_F(KeyFrameScripts, TheAttackWindUpHoldsThenIsReloadedAndFrozenAtItsFirstRow) {
    boneCount = 3;
    firstAnimation = aRudodozAttackReady;
    onLastKeyFrame = [this](CInstance* self, CInstance* other) {
        speed = 0;
        skeletal_index(self) = 0;
        Call(vtl_Script_setSkeletalAnimation, self, other, aRudodozAttackReady);
    };
    BootFigure();
    EXPECT_EQ(PlayAngles(0, 8), (std::vector<double>{-6, -9, -11, -11, -11, 0, 0, 0}));
    EXPECT_EQ(lastKeyFrameAt, (std::vector<int>{6}));
    EXPECT_EQ(skeletal_index(figure).Real(), aRudodozAttackReady);
    EXPECT_EQ(skelAngle(Bone(2)).Real(), 0) << "the right arm is back at row 0 as well";
}
