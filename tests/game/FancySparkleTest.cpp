// The fancy sparkle plays its eight frames once, slowly: seen for 41 frames whichever event
// made it.
#include "EffectGame.h"

using namespace vtl;

namespace {

// The same test runs once for each stage in which the sparkle can be made, and counts the frames
// with anything drawn, to show that the creating event does not change how long it is seen. The
// sparkle is the only thing made here, so a frame with a nonzero count in `drawn` is taken as one
// showing it.
struct SparkleCase {
    const char* what;
    EffectGame::Stage stage;
};

class FancySparkle : public EffectGame, public ::testing::WithParamInterface<SparkleCase> {};

TEST_P(FancySparkle, IsDrawnInExactlyFortyOneFrames) {
    double sparkle = -1;
    MakeIn(GetParam().stage, [&](CInstance* self, CInstance* other) {
        sparkle = instance_create(self, other, 160, 120, oVeryFancySparkle).Real();
    });
    ASSERT_TRUE(Start());
    // Longer than the 41 frames, so the end of the animation is seen too.
    h.Step(60);
    EXPECT_FALSE(Exists(sparkle));
    ASSERT_EQ(AnimationEndStep(8, 0.2), 41);
    // Starting `first` at the size means "none found"; the run check below then loops over nothing
    // and the count reports the failure.
    size_t frames = 0, first = drawn.size();
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] == 0) continue;
        ++frames;
        first = std::min(first, i);
    }
    EXPECT_EQ(frames, 41u);
    // One run of frames from the first.
    for (size_t i = first; i < first + 41 && i < drawn.size(); ++i)
        EXPECT_GT(drawn[i], 0u) << "frame " << i + 1;
    // Nothing of its own draws it: the runner does.
    EXPECT_TRUE(SpritesOf(sparkle).empty());
}

INSTANTIATE_TEST_SUITE_P(Events, FancySparkle,
                         ::testing::Values(SparkleCase{"alarm", EffectGame::Stage::Alarm},
                                           SparkleCase{"begin step", EffectGame::Stage::BeginStep},
                                           SparkleCase{"step", EffectGame::Stage::Step},
                                           SparkleCase{"end step", EffectGame::Stage::EndStep}),
                         [](const ::testing::TestParamInfo<SparkleCase>& info) {
                             // Test names may not contain spaces, so "begin step" becomes
                             // "beginstep".
                             std::string name;
                             for (const char* c = info.param.what; *c != '\0'; ++c)
                                 if (*c != ' ') name += *c;
                             return name;
                         });

} // namespace
