// The after-images: unseen in the frame they are made, their depth from `depthh` at their first
// step, the copy their creator set drawn (added or in the blend mode in force) while it fades,
// and the step that removes it, as the runner's single-precision alpha has it.
#include "EffectGame.h"
#include "StoredReals.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var sprite("sprite"), frame("frame"), angle("angle"), xscale("xscale"), yscale("yscale"),
    depthh("depthh"), clr("clr"), mytarget("mytarget"), visible("visible");

using AfterImages = EffectGame;

// The alphas a copy starting at `start` is drawn with, one per frame after its steps, and the
// step that removes it (the first that finds its alpha not above 0).
struct Course {
    std::vector<double> shown;
    int32_t removedIn = 0;
};
Course CourseFrom(double start) {
    Course course;
    double alpha = stored::Real(start);
    for (int32_t step = 1; course.removedIn == 0; ++step) {
        if (stored::Order(alpha, 0) > 0) {
            alpha = stored::Add(alpha, -0.05);
            course.shown.push_back(alpha);
        } else {
            course.removedIn = step;
        }
    }
    return course;
}

TEST_F(AfterImages, ACopyIsUnseenAtFirstTakesItsDepthThenFadesAwayAsItsCreatorSetIt) {
    struct Case {
        int32_t object;
        double alpha; // 0: the Create's 1 stands
        int32_t removedIn;
    };
    const Case cases[] = {
        {oTrailFx_BmAdd, 0, 21},
        {oTrailFx_BmAdd, 0.5, 11},
        {oTrailFx, 1.5, 32}, // the alpha is still a little above 0 after thirty steps
    };
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Value copy = instance_create(self, other, 120.5 + 50 * i, 80.25, cases[i].object);
            mytarget(copy) = id(self);
            sprite(copy) = sCrystalSeedFx;
            frame(copy) = 1.5;
            angle(copy) = 30;
            xscale(copy) = -1.25;
            yscale(copy) = 0.75;
            depthh(copy) = 2 + static_cast<double>(i);
            clr(copy) = make_colour_rgb(181, 74, 74);
            if (cases[i].alpha != 0) image_alpha(copy) = cases[i].alpha;
            made.push_back(copy.Real());
        }
        // The creator is gone at once; the copies never read it.
        instance_destroy(self, other);
    });
    ASSERT_TRUE(Start());
    h.Step();
    for (const double copy : made) {
        CInstance* trail = h.Find(static_cast<int32_t>(copy));
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(depth(trail).Real(), -1);
        EXPECT_FALSE(visible(trail));
        EXPECT_TRUE(SpritesOf(copy).empty());
    }
    std::vector<int32_t> removedIn(made.size(), 0);
    for (int32_t step = 1; step <= 33; ++step) {
        h.Step();
        for (size_t i = 0; i < made.size(); ++i) {
            CInstance* trail = h.Find(static_cast<int32_t>(made[i]));
            if (trail == nullptr) {
                if (removedIn[i] == 0) removedIn[i] = step;
                continue;
            }
            EXPECT_EQ(depth(trail).Real(), 2 + static_cast<double>(i)) << "step " << step;
            EXPECT_EQ(x(trail).Real(), 120.5 + 50 * static_cast<double>(i));
            EXPECT_EQ(y(trail).Real(), 80.25);
        }
    }
    for (size_t i = 0; i < made.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(object_get_name(c.object).Text()) + " at alpha " +
                     std::to_string(c.alpha));
        const Course course = CourseFrom(c.alpha == 0 ? 1 : c.alpha);
        ASSERT_EQ(course.removedIn, c.removedIn);
        EXPECT_EQ(removedIn[i], c.removedIn);
        // Drawn after each step but the last, the first frame at 0.05 less than it was made
        // with.
        const std::vector<DrawCall> sprites = SpritesOf(made[i]);
        ASSERT_EQ(sprites.size(), course.shown.size());
        for (size_t k = 0; k < sprites.size(); ++k)
            EXPECT_EQ(sprites[k].args,
                      (std::vector<double>{sCrystalSeedFx, 1.5, 120.5 + 50 * static_cast<double>(i),
                                           80.25, -1.25, 0.75, 30, 181 + 74 * 256 + 74 * 65536,
                                           course.shown[k]}))
                << "frame " << k + 1;
        // The added copy sets the blend mode around its draw; the other sets nothing.
        const std::vector<DrawCall> calls = CallsIn(made[i], sprites[0].frame);
        if (c.object == oTrailFx_BmAdd) {
            ASSERT_EQ(calls.size(), 3u);
            EXPECT_EQ(calls[0].args, std::vector<double>{1});
            EXPECT_EQ(calls[1].blend, 1);
            EXPECT_EQ(calls[2].args, std::vector<double>{0});
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].blend, 0);
        }
    }
}

// A plain copy drawn after something that left the blend mode additive is added too; the added
// copy puts the normal mode back.
TEST_F(AfterImages, APlainCopyKeepsTheBlendModeItFinds) {
    qfpack::Object leaver;
    leaver.name = "oLeavesBlendAddedTest";
    leaver.depth = 10;
    leaver.events.push_back(
        {8, 0, h.AddCode(game, "oLeavesBlendAddedTest_Draw", [](CInstance* self, CInstance* other) {
             draw_set_blend_mode(self, other, 1);
         })});
    game.objects.push_back(leaver);
    Place(static_cast<int32_t>(game.objects.size()) - 1, 0, 0);
    double plain = -1, added = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const int32_t object : {oTrailFx, oTrailFx_BmAdd}) {
            const Value copy = instance_create(self, other, 40, 40, object);
            sprite(copy) = sCrystalSeedFx;
            frame(copy) = 0;
            angle(copy) = 0;
            xscale(copy) = 1;
            yscale(copy) = 1;
            depthh(copy) = object == oTrailFx ? 5 : 4;
            clr(copy) = 16777215;
            (object == oTrailFx ? plain : added) = copy.Real();
        }
    });
    ASSERT_TRUE(Start());
    h.Step(2);
    ASSERT_EQ(SpritesOf(plain).size(), 1u);
    EXPECT_EQ(SpritesOf(plain)[0].blend, 1);
    ASSERT_EQ(SpritesOf(added).size(), 1u);
    EXPECT_EQ(BlendInForce(), 0);
}

} // namespace
