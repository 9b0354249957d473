// The fog gate wisps: how each sets itself up from its draws, how long each lives, the frame
// it holds, and the arena wisp that goes when it leaves the view.
#include "EffectGame.h"

#include <vector>

using namespace vtl;

namespace {

const Var type("type"), view_xview("view_xview");

class FogWisps : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        ViewAt(0, 0);
    }
};

TEST_F(FogWisps, EachSetsItselfUpFromItsDrawsAndLivesItsStepsHoldingItsFrame) {
    struct Case {
        int32_t object;
        std::vector<double> draws; // random(4), random(0.05), irandom(2)
        double angle, alpha, rise, type;
        int32_t life; // steps; gone in the last
        double frame; // the frame it holds
    };
    const Case cases[] = {
        {oFogGateFX, {2.5, 0.03, 1}, 135, 0.5, -0.03, 1, 51, 1},
        // Frame 2 wraps to frame 0 of the two-frame sprite.
        {oFogGateFX2, {0.2, 0.01, 2}, 45, 0.4, -0.01, 2, 41, 0},
        {oFogGateFX2, {4, 0, 0}, 180, 0.4, 0, 0, 41, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        StartOver();
        ViewAt(0, 0);
        const double wisp = MakeOne(c.object, 160, 120, c.draws);
        CInstance* w = Get(wisp);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(image_angle(w).Real(), c.angle);
        EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(w).Real()), static_cast<float>(c.alpha));
        EXPECT_FLOAT_EQ(static_cast<float>(vspeed(w).Real()), static_cast<float>(c.rise));
        EXPECT_EQ(type(w).Real(), c.type);
        int32_t steps = 0;
        while (Exists(wisp) && steps < 100) {
            h.Step();
            ++steps;
            if (!Exists(wisp)) break;
            w = Get(wisp);
            EXPECT_EQ(x(w).Real(), 160) << "it only rises";
            EXPECT_EQ(static_cast<int>(image_index(w).Real()) % 2, c.frame);
        }
        EXPECT_EQ(steps, c.life);
    }
}

TEST_F(FogWisps, TheArenaWispGoesWhenItLeavesTheViewTheCrestWispStays) {
    double arena = -1, crest = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        arena = instance_create(self, other, 160, 120, oFogGateFX).Real();
        crest = instance_create(self, other, 160, 120, oFogGateFX2).Real();
    });
    ASSERT_TRUE(Start());
    h.Step(3);
    ASSERT_TRUE(Exists(arena));
    ASSERT_TRUE(Exists(crest));
    // The camera moves away.
    CInstance* any = Get(crest);
    view_xview(any)[0] = 600;
    h.Step();
    EXPECT_FALSE(Exists(arena));
    EXPECT_TRUE(Exists(crest));
}

} // namespace
