// The falling dust and the rubble stones: the speck's growing fall and random fade, the
// stones' fixed shape, constant sinking, slow turn and fade over 201 steps.
#include "EffectGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

// These tests replay the objects' motion in local variables and compare it with the instances
// after each step. The queued random draws make the expected values fixed: the dust needs a new
// draw for every step, the stones take all of theirs when they are made. Values the runner holds
// in single precision are rounded to float after each operation here too, since the exact
// comparisons would otherwise drift apart.
const Var type("type"), ang("ang");

using FallingDebris = EffectGame;

TEST_F(FallingDebris, ADustSpeckFallsEverFasterAndFadesByItsDraws) {
    struct Case {
        const char* what;
        double fade;       // every draw of random(0.05)
        // Alpha starts at 1: twenty draws of 0.0499 leave 0.002, so the 21st ends it; forty of
        // 0.025 only bring it to about 0, so it takes the 41st.
        int32_t removedIn; // step after creation
    };
    const Case cases[] = {
        {"draws near 0.05", 0.0499, 21},
        {"the mean draw", 0.025, 41},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double speck = -1;
        MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
            speck = instance_create(self, other, 100, 50, oDustFX).Real();
        });
        // The speck is made in this frame but neither fades nor falls yet, so no draw is queued
        // for it.
        h.Step();
        CInstance* made = h.Find(static_cast<int32_t>(speck));
        ASSERT_NE(made, nullptr);
        EXPECT_DOUBLE_EQ(image_alpha(made).Real(), 1);
        EXPECT_DOUBLE_EQ(vspeed(made).Real(), 0);
        float alpha = 1, py = 50, fall = 0;
        int32_t removedIn = 0;
        for (int32_t s = 1; s <= 60 && removedIn == 0; ++s) {
            // One draw per step, queued before the step that uses it.
            h.QueueRandom({c.fade});
            h.Step();
            CInstance* now = h.Find(static_cast<int32_t>(speck));
            if (now == nullptr) {
                removedIn = s;
                break;
            }
            alpha = static_cast<float>(static_cast<double>(alpha) - c.fade);
            fall = static_cast<float>(static_cast<double>(fall) + 0.1);
            // The fall grows before the move, so the first step already covers 0.1: y goes 50,
            // 50.1, 50.3.
            py = static_cast<float>(static_cast<double>(py) + fall);
            EXPECT_DOUBLE_EQ(vspeed(now).Real(), fall) << "step " << s;
            EXPECT_NEAR(y(now).Real(), py, 1e-3) << "step " << s;
            EXPECT_DOUBLE_EQ(image_alpha(now).Real(), alpha) << "step " << s;
        }
        EXPECT_EQ(removedIn, c.removedIn);
    }
}

TEST_F(FallingDebris, AStoneKeepsItsShapeSinksTurnsAndFadesOverTwoHundredSteps) {
    struct Case {
        const char* what;
        int32_t object;
        // In both cases the expected turn is the first turn draw minus the second: 0.75 - 0.25 =
        // 0.5 and 0.25 - 0.75 = -0.5.
        std::vector<double> draws; // type, the two turn draws, the sink draw
        int32_t sprite;
        double type, ang, vspeed;
    };
    const Case cases[] = {
        {"a platform stone of the fourth type",
         oDevaStones,
         {3, 0.75, 0.25, 0.5},
         sDevaStones,
         3,
         0.5,
         0.5},
        {"a falling choir stone", oChoirStones, {1, 0.25, 0.75, 0}, sCinderFlyingSoil, 1, -0.5, 1},
    };
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Queued per stone, right before it is made, so the four draws cannot slip over to the
            // other stone.
            h.QueueRandom(c.draws);
            const Value stone = instance_create(self, other, 100, 20, c.object);
            // Checked inside the callback, straight after creation, before the stone has moved or
            // its frame has advanced.
            EXPECT_DOUBLE_EQ(type(stone).Real(), c.type);
            EXPECT_DOUBLE_EQ(ang(stone).Real(), c.ang);
            EXPECT_DOUBLE_EQ(sprite_index(stone).Real(), c.sprite);
            EXPECT_DOUBLE_EQ(vspeed(stone).Real(), c.vspeed);
            made.push_back(stone.Real());
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    std::vector<int32_t> removedIn(made.size(), 0);
    std::vector<float> py(made.size());
    for (size_t i = 0; i < made.size(); ++i)
        py[i] = static_cast<float>(20 + cases[i].vspeed); // moved in its creation frame
    // One value serves both stones, as they fade alike. Unlike the position, it has not changed in
    // the creation frame.
    float alpha = 1;
    for (int32_t s = 1; s <= 210; ++s) {
        h.Step();
        // 200 steps of 0.005 use up the whole alpha, so the stones are still found in step 200 and
        // gone in step 201.
        alpha = static_cast<float>(static_cast<double>(alpha) - 0.005);
        for (size_t i = 0; i < made.size(); ++i) {
            if (removedIn[i] != 0) continue;
            CInstance* stone = h.Find(static_cast<int32_t>(made[i]));
            if (stone == nullptr) {
                removedIn[i] = s;
                continue;
            }
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.what) + ", step " + std::to_string(s));
            py[i] = static_cast<float>(static_cast<double>(py[i]) + c.vspeed);
            // The runner's animation moved the frame on; the step puts the shape back.
            EXPECT_DOUBLE_EQ(image_index(stone).Real(), c.type);
            // Half of ang is added each step: 0.5 turns the stone by 0.25 degrees a step, 50
            // degrees by step 200.
            EXPECT_NEAR(image_angle(stone).Real(), c.ang * 0.5 * s, 1e-9);
            EXPECT_DOUBLE_EQ(image_alpha(stone).Real(), alpha);
            EXPECT_NEAR(y(stone).Real(), py[i], 1e-3);
            EXPECT_DOUBLE_EQ(vspeed(stone).Real(), c.vspeed);
        }
    }
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(removedIn[i], 201) << cases[i].what;
}

} // namespace
