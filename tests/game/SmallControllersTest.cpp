// The persistent singletons: a second lighting controller or frame counter removes itself
// and the first keeps its state.
#include "kit/KitGameFixture.h"

#include <vector>

using namespace vtl;

namespace {

const Var type("type"), waterfallstep("waterfallstep");

using SmallControllers = KitGame;

// The probe makes one controller in its first step and another in its second, so both creations
// happen inside a running frame. The mark set on the first tells which of the two survived: a new
// controller reads 0, so a 1 at the end can only come from the first with its state intact.
TEST_F(SmallControllers, ASecondLightingControllerRemovesItself) {
    int frame = 0;
    // Starts at -1 so that the later check for 0 also proves the hook ran.
    double fresh = -1;
    AddObject("oProbe", nullptr, [&](CInstance* self, CInstance* other) {
        ++frame;
        if (frame == 1) {
            fresh = type(instance_create(self, other, 0, 0, oLightingController)).Real();
            // Written through the object index, which at this point reaches the one controller
            // just made.
            type(oLightingController) = 1;
        }
        if (frame == 2) instance_create(self, other, 0, 0, oLightingController);
    });
    Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step();
    EXPECT_EQ(fresh, 0);
    ASSERT_EQ(h.Instances(oLightingController).size(), 1u);
    CInstance* first = h.Instances(oLightingController)[0];
    h.Step();
    ASSERT_EQ(h.Instances(oLightingController).size(), 1u);
    EXPECT_EQ(h.Instances(oLightingController)[0], first);
    EXPECT_EQ(type(first).Real(), 1);
}

TEST_F(SmallControllers, TheFrameCounterGrowsByAFifthAndASecondOneRemovesItself) {
    int frame = 0;
    AddObject("oProbe", nullptr, [&](CInstance* self, CInstance* other) {
        ++frame;
        if (frame == 1 || frame == 4) instance_create(self, other, 0, 0, oImageindexCounter);
    });
    // The probe was appended last, so its object index is the size less one.
    Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step(); // made during the step stage: counts from the next frame
    ASSERT_EQ(h.Instances(oImageindexCounter).size(), 1u);
    CInstance* first = h.Instances(oImageindexCounter)[0];
    std::vector<double> seen;
    // These are frames 2 to 6. The second counter is made in frame 4 (k = 2), and the count is
    // already 1 at the end of that same frame.
    for (int k = 0; k < 5; ++k) {
        h.Step();
        seen.push_back(waterfallstep(first).Real());
        EXPECT_EQ(h.Instances(oImageindexCounter).size(), 1u) << "frame " << frame;
    }
    ASSERT_EQ(seen.size(), 5u);
    double expected = 0;
    for (double value : seen) {
        // Summed step by step, not multiplied, so that rounding builds up as it does in a running
        // counter.
        expected += 0.2;
        EXPECT_DOUBLE_EQ(value, expected);
    }
}

} // namespace
