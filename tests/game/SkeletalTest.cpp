// Skeletal figures: keyframes interpolated update by update with the last-keyframe user event,
// switching animations (and not restarting the one playing), bones placed and mirrored
// relative to their figure, lost bones and figures, and bones drawn while the figure shows
// them.
#include "game/SkeletalGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

using Skeletal = SkeletalGame;

// Wraps each value in a row of its own, the shape Play returns for a figure with one bone: the
// outer index is the update, the inner one the bone.
std::vector<std::vector<double>> Column(std::initializer_list<double> values) {
    std::vector<std::vector<double>> out;
    for (double v : values)
        out.push_back({v});
    return out;
}

} // namespace

TEST_F(Skeletal, TwoKeyFramesAtAQuarterSpeedGoThereAndBack) {
    // Each inner triple is one bone's x, y and angle, and each outer entry is a keyframe. At speed
    // 0.25 a keyframe lasts four updates, so x moves 8 / 4 = 2 per update.
    firstAnimation = AddKeyFrames("kfTestSway", {{{0, 0, 0}}, {{8, 4, 40}}});
    speed = 0.25;
    BootFigure();
    EXPECT_EQ(animationsSet, 1);
    // Update 4 brings the timer to 1, exactly keyframe 1, so x is 8. From there the bone heads
    // back to keyframe 0: at 1.25 it is a quarter of the way, 6.
    EXPECT_EQ(Play(8), Column({2, 4, 6, 8, 6, 4, 2, 0}));
    // Every update that lands on keyframe 1, the last, runs user event 0.
    EXPECT_EQ(lastKeyFrameAt, (std::vector<int>{4, 5, 6, 7}));
    // Eight updates of 0.25 add up to 2, the number of keyframes, so the timer has wrapped to 0
    // instead of staying at 2.
    EXPECT_EQ(animationTimer(figure).Real(), 0);
    EXPECT_EQ(keyFrame(figure).Real(), 0);
    // y and angle follow the same way (angles as plain numbers).
    Play(1);
    // The ninth update is a quarter of the way again: 4 * 0.25 = 1 and 40 * 0.25 = 10.
    EXPECT_DOUBLE_EQ(skelY(Bone(0)).Real(), 1);
    EXPECT_DOUBLE_EQ(skelAngle(Bone(0)).Real(), 10);
}

TEST_F(Skeletal, FourKeyFramesAtFullSpeedMeetTheLastEveryFourthUpdate) {
    firstAnimation =
        AddKeyFrames("kfTestWalk", {{{0, 0, 0}}, {{10, 0, 0}}, {{20, 0, 0}}, {{30, 0, 0}}});
    BootFigure();
    // At one keyframe per update no in-between values appear. The fourth update wraps to keyframe
    // 0, and keyframe 3 is met in updates 3 and 7.
    EXPECT_EQ(Play(9), Column({10, 20, 30, 0, 10, 20, 30, 0, 10}));
    EXPECT_EQ(lastKeyFrameAt, (std::vector<int>{3, 7}));
}

TEST_F(Skeletal, SelectingTheRunningAnimationChangesNothing) {
    int keyFrameRuns = 0;
    const int32_t walk =
        AddKeyFrames("kfTestWalk", {{{0, 0, 0}}, {{10, 0, 0}}, {{20, 0, 0}}}, &keyFrameRuns);
    const int32_t wave = AddKeyFrames("kfTestWave", {{{50, 0, 0}}, {{60, 0, 0}}});
    firstAnimation = walk;
    BootFigure();
    EXPECT_EQ(keyFrameRuns, 1);
    EXPECT_EQ(animationsSet, 1);
    EXPECT_EQ(skeletal_index(figure).Real(), walk);
    Play(2);
    // After two updates the timer is 2, so a restart would show as 0 in the check below.
    Call(vtl_Script_setSkeletalAnimation, figure, figure, walk);
    EXPECT_EQ(keyFrameRuns, 1) << "the keyframe script is not run again";
    EXPECT_EQ(animationsSet, 1) << "user event 1 does not run";
    EXPECT_EQ(animationTimer(figure).Real(), 2) << "not restarted";

    Call(vtl_Script_setSkeletalAnimation, figure, figure, wave);
    EXPECT_EQ(animationsSet, 2);
    EXPECT_EQ(skeletal_index(figure).Real(), wave);
    // The new animation starts from its own keyframe 0, so one full-speed update reaches its
    // keyframe 1, x 60.
    EXPECT_EQ(animationTimer(figure).Real(), 0);
    EXPECT_EQ(keyFramesTotal(figure).Real(), 2);
    EXPECT_EQ(Play(1), Column({60}));
}

TEST_F(Skeletal, ASwitchInUserEventZeroAppliesAtOnce) {
    const int32_t walk = AddKeyFrames("kfTestWalk", {{{0, 0, 0}}, {{10, 0, 0}}});
    const int32_t jump = AddKeyFrames("kfTestJump", {{{70, 7, 3}}, {{80, 0, 0}}, {{90, 0, 0}}});
    firstAnimation = walk;
    onLastKeyFrame = [jump](CInstance* self, CInstance* other) {
        Call(vtl_Script_setSkeletalAnimation, self, other, jump);
    };
    BootFigure();
    // Update 1 lands on the walk's last keyframe; the jump's row 0 applies at once (frac 0),
    // read from the new table even though the walk's rows 0 and 1 are still in it.
    EXPECT_EQ(Play(1), Column({70}));
    EXPECT_DOUBLE_EQ(skelY(Bone(0)).Real(), 7);
    EXPECT_EQ(skeletal_index(figure).Real(), jump);
    // The switch also reset the timer: counting on from the walk's 1 would have reached 90 here,
    // not 80.
    EXPECT_EQ(Play(1), Column({80}));
}

TEST_F(Skeletal, AFigureWithoutKeyFramesDoesNotAdvance) {
    // No animation is chosen before booting, so the figure has no keyframes to step through.
    BootFigure();
    Play(3);
    EXPECT_EQ(animationTimer(figure).Real(), 0);
    EXPECT_EQ(keyFrame(figure).Real(), 0);
    EXPECT_TRUE(lastKeyFrameAt.empty());
    // What initSkeletal leaves.
    EXPECT_EQ(skeletal_index(figure).Real(), 0);
    EXPECT_EQ(skeletal_speed(figure).Real(), 1);
    EXPECT_EQ(facing(figure).Real(), 1);
    EXPECT_EQ(drawBones(figure).Real(), 1);
    // An entry far beyond the bones and keyframes used in these tests must still read as zero.
    EXPECT_EQ(keyFrames(figure).At(100, 100).Real(), 0);
}

TEST_F(Skeletal, BonesStandRelativeToTheirFigureAndMirrorWithIt) {
    struct Case {
        double facing, figureAngle, skelX, skelY, skelAngle;
        double x, y, angle, xscale;
    };
    // Expected x is 100 + facing * skelX, y is 50 + skelY, and the angle is facing * (figureAngle
    // + skelAngle). In the second case that gives 90, 55 and -(15 + 30) = -45. The figure's angle
    // turns the bone but does not swing its position around the figure.
    const Case cases[] = {
        {-1, 0, 10, 0, 0, 90, 50, 0, -1},
        {-1, 15, 10, 5, 30, 90, 55, -45, -1},
        {1, 15, 10, 5, 30, 110, 55, 45, 1},
        {1, 0, -6, -3, -20, 94, 47, -20, 1},
    };
    BootFigure(100, 50);
    CInstance* bone = Bone(0);
    ASSERT_NE(bone, nullptr);
    for (const Case& c : cases) {
        // One bone serves all cases, so every input is written anew each round. Only the bone's
        // own script runs, so no keyframe overwrites these values.
        facing(figure) = c.facing;
        image_angle(figure) = c.figureAngle;
        skelX(bone) = c.skelX;
        skelY(bone) = c.skelY;
        skelAngle(bone) = c.skelAngle;
        Call(vtl_Script_updateBone, bone, bone);
        const std::string what =
            "facing " + std::to_string(c.facing) + " angle " + std::to_string(c.figureAngle);
        EXPECT_DOUBLE_EQ(x(bone).Real(), c.x) << what;
        EXPECT_DOUBLE_EQ(y(bone).Real(), c.y) << what;
        EXPECT_DOUBLE_EQ(imageangle(bone).Real(), c.angle) << what;
        EXPECT_DOUBLE_EQ(image_xscale(bone).Real(), c.xscale) << what;
    }
}

TEST_F(Skeletal, ALostBoneIsSkippedAndABoneWithoutFigureStaysPut) {
    boneCount = 2;
    firstAnimation = AddKeyFrames("kfTestPair", {{{0, 0, 0}, {0, 0, 0}}, {{4, 0, 0}, {-4, 0, 0}}});
    speed = 0.5;
    BootFigure(100, 50);
    instance_destroy(Bone(0), Bone(0));
    // The slot is marked lost but not removed, so the second bone keeps index 1 and still reads
    // the second triple of each keyframe.
    boneIds[0] = -1;
    // Half way from 0 to -4 in the first update.
    EXPECT_EQ(Play(1)[0][1], -2) << "the other bone still moves";
    EXPECT_EQ(h.DebugText().find("Unable to find"), std::string::npos) << h.DebugText();

    CInstance* bone = Bone(1);
    Call(vtl_Script_updateBone, bone, bone);
    const double placedX = x(bone).Real();
    // The figure's x of 100 plus the -2 just interpolated.
    EXPECT_EQ(placedX, 98);
    instance_destroy(figure, figure);
    // A step lets the destruction take full effect before the bone looks for its figure.
    h.Step();
    // With a figure still found, this would move the bone to 130, so an unchanged x proves that
    // the placement was skipped.
    skelX(bone) = 30;
    Call(vtl_Script_updateBone, bone, bone);
    EXPECT_EQ(x(bone).Real(), placedX) << "without its figure the bone keeps its place";
}

TEST_F(Skeletal, BonesDrawAtTheirPlaceWhileTheFigureShowsThem) {
    BootFigure(100, 50);
    CInstance* bone = Bone(0);
    x(bone) = 30.75;
    y(bone) = 20.25;
    offsetX(bone) = 2;
    offsetY(bone) = -3.5;
    image_index(bone) = 0;
    const auto drawn = Capture([&](CInstance*) { Call(vtl_Script_drawBone, bone, bone); });
    ExpectScene(drawn, {Sprite(boneSprite, 0, 32, 16, 1)}); // floor(32.75), floor(16.75)

    drawBones(figure) = 0;
    EXPECT_TRUE(Capture([&](CInstance*) { Call(vtl_Script_drawBone, bone, bone); }).empty());
    // A number counts as true only above 0.5, so 0.6 shows the bones although it is not 1.
    drawBones(figure) = 0.6;
    EXPECT_FALSE(Capture([&](CInstance*) { Call(vtl_Script_drawBone, bone, bone); }).empty());

    instance_destroy(figure, figure);
    h.Step();
    EXPECT_TRUE(Capture([&](CInstance*) { Call(vtl_Script_drawBone, bone, bone); }).empty())
        << "a bone without its figure draws nothing";
}

TEST_F(Skeletal, ATweenedDrawingOffsetMovesTheDrawnBone) {
    BootFigure(100, 50);
    CInstance* bone = Bone(0);
    x(bone) = 30;
    y(bone) = 20;
    Call(vtl_Script_createTween, bone, bone, 0, 10, 10, "linear", tweenBoob);
    h.Step(4);
    const auto drawn = Capture([&](CInstance*) { Call(vtl_Script_drawBone, bone, bone); });
    const double offset = offsetY(bone).Real(); // as the draw saw it: nothing ran since
    // The bounds only show that the tween has started and not yet finished. The expected sprite
    // position is then worked out from the offset itself, so the test does not depend on the exact
    // step count.
    EXPECT_GT(offset, 3);
    EXPECT_LT(offset, 10);
    ExpectScene(drawn, {Sprite(boneSprite, 0, 30, std::floor(20 + offset), 1)});
}
