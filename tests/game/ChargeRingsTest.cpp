// The five rings: their course step by step as the runner keeps it (single-precision image
// fields, the game's ordering comparison), the step in which each goes, and their draws.
#include "EffectGame.h"
#include "StoredReals.h"

using namespace vtl;

namespace {

using ChargeRings = EffectGame;

// The ring's change of width per step, read from the live instances and compared with the model's
// value.
const Var powah("powah");

constexpr double kWhite = 16777215;

// Opens and Closes change width and height together, at the starting rate until the width passes
// 0.9 and by 0.005 a step from then on. Pulses widens by 0.005 throughout, with the height one
// step behind.
enum class Course { Opens, Closes, Pulses };

// A ring as the runner keeps it, after each of its steps.
struct RingState {
    // width and height are the image scales, and powah is the amount the next step adds to or
    // takes from the width.
    double width, height, alpha, powah;
};

// The states of a ring from its creation (element 0) to the step in which it goes (the
// last element), computed from the single-precision model.
std::vector<RingState> CourseOf(RingState state, double fade, Course course) {
    // Element n is the state after n steps, so size() - 1 is the number of the removal step.
    std::vector<RingState> states = {state};
    for (;;) {
        // The height takes the width from before this step's growth: after one step from 0.5 the
        // width is 0.505 and the height still 0.5.
        if (course == Course::Pulses) state.height = state.width;
        state.alpha = stored::Add(state.alpha, -fade);
        // Rounding decides the step. 0.5 less 25 times 0.02 is 0 in exact decimals, yet the test
        // expects the stored sum to be below 0 in step 25; at a fade of 0.01 the ring outlasts
        // step 50 and goes in step 51.
        const bool gone = stored::Order(state.alpha, 0) < 0;
        switch (course) {
        case Course::Opens:
            state.width = stored::Add(state.width, state.powah);
            // The slower rate counts from the next step, since the width has already moved. The
            // ring that starts at 1 adds 0.01 once, then 0.005 in each of 49 steps, and is last
            // drawn at 1.255.
            if (stored::Order(state.width, 0.9) > 0) state.powah = 0.005;
            state.height = state.width;
            break;
        case Course::Closes:
            state.width = stored::Add(state.width, -state.powah);
            state.height = state.width;
            if (stored::Order(state.width, 0.9) < 0) state.powah = 0.005;
            break;
        case Course::Pulses:
            state.width = stored::Add(state.width, 0.005);
            break;
        }
        // The step that removes the ring is still recorded, with its alpha below 0, but this last
        // state is never expected on screen.
        states.push_back(state);
        if (gone) return states;
    }
}

TEST_F(ChargeRings, EachRingFollowsItsCourseGoesOnTimeAndIsDrawnAddedWithSmoothFiltering) {
    struct Case {
        int32_t object;
        int32_t sprite;
        bool offset;           // centre moved by (8, 8)
        RingState start;       // after its create
        double fade;           // alpha per step
        Course course;
        // The last drawn state is the one before this step, so the widths below belong to element
        // removedIn - 1.
        int32_t removedIn;     // step
        double lastWidth;      // drawn last
        double lastHeight;
        bool halfAlphaPass;    // drawn again at half alpha, normally
    };
    const Case cases[] = {
        {chargefxring, sprite96, true, {0.5, 0.5, 0.5, 0.05}, 0.02, Course::Opens, 25, 0.98,
         0.98, false},
        {purplechargefxring, sprite240, true, {0.5, 0.5, 0.5, 0.05}, 0.02, Course::Opens, 25,
         0.98, 0.98, false},
        {reversed_chargefxring, sprite96, true, {1.25, 1.25, 0.5, 0.05}, 0.02, Course::Closes,
         25, 0.77, 0.77, true},
        {oVeryBigRingFx, sBigRingCircleFx, false, {1, 1, 0.5, 0.01}, 0.01, Course::Opens, 51,
         1.255, 1.255, false},
        {oOrbFxRing, sprite96, true, {0.5, 0.5, 0.5, 0}, 0.01, Course::Pulses, 51, 0.75, 0.745,
         false},
    };
    // Instance ids in the order of cases, so one index serves made, cases, courses and removedIn.
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases)
            made.push_back(instance_create(self, other, 100, 80.5, c.object).Real());
    });
    ASSERT_TRUE(Start());
    h.Step();
    std::vector<std::vector<RingState>> courses;
    for (const Case& c : cases)
        courses.push_back(CourseOf(c.start, c.fade, c.course));
    // The charge rings pass 0.9 in their 8th step as the runner keeps their width.
    EXPECT_DOUBLE_EQ(courses[0][7].powah, 0.05);
    // Eight additions of 0.05 to 0.5 give 0.9 itself in exact decimals, so the change falls here
    // only if the stored sum lies above it. One step later, the last drawn width would be 1.025
    // instead of 0.98.
    EXPECT_DOUBLE_EQ(courses[0][8].powah, 0.005);
    // The closing ring would be at 0.9 after seven steps and has to fall below it, so it slows in
    // the 8th at 0.85 and ends at 0.85 - 16 * 0.005 = 0.77.
    EXPECT_DOUBLE_EQ(courses[2][8].powah, 0.005);
    std::vector<int32_t> removedIn(made.size(), 0);
    // Step 0 looks at the rings as created, before any movement. The count runs to 52, one past
    // the latest removal at 51.
    for (int32_t step = 0; step <= 52; ++step) {
        if (step > 0) h.Step();
        for (size_t i = 0; i < made.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(object_get_name(c.object).Text()) + ", step " +
                         std::to_string(step));
            CInstance* ring = h.Find(static_cast<int32_t>(made[i]));
            if (ring == nullptr) {
                if (removedIn[i] == 0) removedIn[i] = step;
                continue;
            }
            const RingState& want = courses[i][static_cast<size_t>(step)];
            EXPECT_DOUBLE_EQ(x(ring).Real(), c.offset ? 108 : 100);
            EXPECT_DOUBLE_EQ(y(ring).Real(), c.offset ? 88.5 : 80.5);
            EXPECT_DOUBLE_EQ(image_xscale(ring).Real(), want.width);
            EXPECT_DOUBLE_EQ(image_yscale(ring).Real(), want.height);
            EXPECT_DOUBLE_EQ(image_alpha(ring).Real(), want.alpha);
            // The pulsing course never uses powah; the 0 in its start state only fills the field.
            if (c.course != Course::Pulses) {
                EXPECT_DOUBLE_EQ(powah(ring).Real(), want.powah);
            }
        }
    }
    for (size_t i = 0; i < made.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(object_get_name(c.object).Text());
        const std::vector<RingState>& course = courses[i];
        // The model's removal step, and the one the effects' users rely on.
        EXPECT_EQ(course.size() - 1, static_cast<size_t>(c.removedIn));
        EXPECT_EQ(removedIn[i], c.removedIn);
        // Drawn in its creation frame and after each step but the last.
        const std::vector<DrawCall> sprites = SpritesOf(made[i]);
        const size_t passes = c.halfAlphaPass ? 2 : 1;
        // A ring removed in step 25 shows states 0 to 24, which makes 25 sprites, or 50 with the
        // second pass.
        ASSERT_EQ(sprites.size(), passes * static_cast<size_t>(c.removedIn));
        // The table holds rounded decimals while the drawn scales carry single-precision error,
        // hence the tolerance.
        EXPECT_NEAR(sprites.back().args[4], c.lastWidth, 1e-6);
        EXPECT_NEAR(sprites.back().args[5], c.lastHeight, 1e-6);
        std::vector<DrawCall> calls;
        for (const DrawCall& call : DrawCalls())
            if (call.self == made[i]) calls.push_back(call);
        // Interpolation on and off and blending on and off make four calls, and each pass adds a
        // sprite: 5 or 6 calls a frame.
        const size_t perFrame = 4 + passes;
        ASSERT_EQ(calls.size(), perFrame * static_cast<size_t>(c.removedIn));
        using K = DrawCall::Kind;
        const std::vector<K> order = c.halfAlphaPass
                                         ? std::vector<K>{K::Interpolation, K::Blend, K::Sprite,
                                                          K::Blend, K::Sprite, K::Interpolation}
                                         : std::vector<K>{K::Interpolation, K::Blend, K::Sprite,
                                                          K::Blend, K::Interpolation};
        // Matches order entry by entry. The empty lists stand at the sprites, whose arguments vary
        // by frame and are checked separately below.
        const std::vector<std::vector<double>> settings =
            c.halfAlphaPass ? std::vector<std::vector<double>>{{1}, {1}, {}, {0}, {}, {0}}
                            : std::vector<std::vector<double>>{{1}, {1}, {}, {0}, {0}};
        for (size_t frame = 0; frame < static_cast<size_t>(c.removedIn); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const RingState& shown = course[frame];
            // The ring's calls lie frame after frame in equal blocks, which the count asserted
            // above makes sure of.
            const DrawCall* at = &calls[frame * perFrame];
            for (size_t k = 0; k < perFrame; ++k) {
                ASSERT_EQ(at[k].kind, order[k]);
                if (at[k].kind != K::Sprite) {
                    EXPECT_EQ(at[k].args, settings[k]);
                    continue;
                }
                // In both sequences the added pass is the call at index 2; the half-alpha pass
                // comes at index 4, after blending is set back to 0.
                const bool added = k == 2;
                EXPECT_EQ(at[k].blend, added ? 1 : 0);
                EXPECT_TRUE(at[k].interpolation);
                EXPECT_EQ(at[k].args,
                          (std::vector<double>{static_cast<double>(c.sprite), -1,
                                               c.offset ? 108.0 : 100.0, c.offset ? 88.5 : 80.5,
                                               shown.width, shown.height, 0, kWhite,
                                               added ? shown.alpha : shown.alpha * 0.5}));
            }
        }
    }
    // The rings must leave blending and interpolation off for whatever is drawn after them.
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
}

} // namespace
