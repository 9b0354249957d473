// The pop-up balloons: each springs up over 15 steps, sounds at its first step (the heart
// stays silent and rises), starts fading at its fade step and is gone once the fade has run
// out; doubt, leaf and windmill balloons keep to one of each, hearts do not; the windmill
// balloon sends the talk prompts away.
#include "EffectGame.h"

#include <algorithm>
#include <vector>

using namespace vtl;

namespace {

const Var bye("bye"), step("step"), show_steps("show_steps");

class Balloons : public EffectGame {
  protected:
    // Makes a balloon between frames: its first step is the next frame's.
    double Make(int32_t object, double at_x = 100, double at_y = 80) {
        CInstance* mk = Of(maker).at(0);
        return instance_create(mk, mk, at_x, at_y, object).Real();
    }
    CInstance* Find(double instance) const { return h.Find(static_cast<int32_t>(instance)); }
};

TEST_F(Balloons, EachSpringsUpSoundsOnceHoldsThenFadesAndGoes) {
    struct Case {
        const char* what;
        int32_t object;
        int32_t show_steps;
        bool sounds;
        double rise; // pixels per step
    } const cases[] = {
        {"doubt", oDoubtBalloonFx, 60, true, 0},
        {"leaf", oLeafBalloonFx, 120, true, 0},
        {"windmill", oWindmillBalloon, 120, true, 0},
        {"heart", oImpGirlHeart, 60, false, 0.1},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundsPlayed().clear();
        const double balloon = Make(c.object);
        CInstance* self = Find(balloon);
        ASSERT_NE(self, nullptr);
        EXPECT_EQ(show_steps(self).Real(), c.show_steps);
        EXPECT_EQ(image_xscale(self).Real(), 2);
        EXPECT_EQ(image_yscale(self).Real(), 0);
        // The pop-in: flat and wide to its normal shape along a spring that overshoots.
        double tallest = 0;
        for (int32_t s = 1; s <= 15; ++s) {
            h.Step();
            tallest = std::max(tallest, image_yscale(self).Real());
            if (s == 1) {
                EXPECT_EQ(Played(sndDoubtBalloon), c.sounds ? 1u : 0u);
            }
        }
        EXPECT_GT(tallest, 1.05);
        EXPECT_NEAR(image_xscale(self).Real(), 1, 1e-6);
        EXPECT_NEAR(image_yscale(self).Real(), 1, 1e-6);
        EXPECT_NEAR(y(self).Real(), 80 - 15 * c.rise, 1e-4);
        // Opaque up to its fade step; the fade's last value (0) comes from the tween's step,
        // so a balloon whose object steps before the tween object sees it one step later.
        h.Step(c.show_steps - 15);
        EXPECT_EQ(step(self).Real(), c.show_steps);
        EXPECT_EQ(image_alpha(self).Real(), 1);
        const int32_t last = c.show_steps + (c.object < oTween ? 21 : 20);
        h.Step(last - c.show_steps - 1);
        ASSERT_TRUE(Exists(balloon));
        EXPECT_GT(image_alpha(self).Real(), -1e-9);
        h.Step();
        EXPECT_FALSE(Exists(balloon));
        EXPECT_EQ(Played(sndDoubtBalloon), c.sounds ? 1u : 0u);
    }
}

TEST_F(Balloons, ASecondDoubtBalloonGoesAtOnceAndOnlyItsOwnKindRemovesOne) {
    ASSERT_TRUE(Start());
    const double first = Make(oDoubtBalloonFx);
    const double leaf = Make(oLeafBalloonFx);
    const double second = Make(oDoubtBalloonFx, 120, 60);
    // The newcomer's create still ran to its end: its two pop-in tweens exist too.
    EXPECT_EQ(Count(oTween), 6u);
    h.Step();
    EXPECT_TRUE(Exists(first));
    EXPECT_TRUE(Exists(leaf));
    EXPECT_FALSE(Exists(second));
    // Its tweens run out with nothing to move, and the first balloon still springs normally.
    h.Step(15);
    EXPECT_EQ(Count(oTween), 0u);
    EXPECT_NEAR(image_yscale(Find(first)).Real(), 1, 1e-6);
    // Once the first has gone, a new doubt balloon stays.
    h.Step(70);
    ASSERT_FALSE(Exists(first));
    const double third = Make(oDoubtBalloonFx);
    h.Step();
    EXPECT_TRUE(Exists(third));
}

TEST_F(Balloons, HeartsOverlapAndEachLivesOnItsOwn) {
    ASSERT_TRUE(Start());
    const double early = Make(oImpGirlHeart);
    h.Step(45);
    const double late = Make(oImpGirlHeart, 104, 76);
    h.Step(35); // the early heart's 80th step
    EXPECT_FALSE(Exists(early));
    EXPECT_TRUE(Exists(late));
    h.Step(44);
    EXPECT_TRUE(Exists(late));
    h.Step();
    EXPECT_FALSE(Exists(late));
    EXPECT_EQ(Played(sndDoubtBalloon), 0u);
}

TEST_F(Balloons, TheWindmillBalloonSendsEveryTalkPromptAway) {
    game.objects[oTalkSign].events.clear();
    ASSERT_TRUE(Start());
    CInstance* mk = Of(maker).at(0);
    std::vector<double> signs;
    // Signs as their creation leaves them (their events are not under test).
    for (double at : {40.0, 200.0}) {
        signs.push_back(instance_create(mk, mk, at, 60, oTalkSign).Real());
        bye(Find(signs.back())) = 0;
    }
    Make(oDoubtBalloonFx);
    for (double sign : signs)
        EXPECT_EQ(bye(Find(sign)).Real(), 0);
    Make(oWindmillBalloon);
    for (double sign : signs)
        EXPECT_EQ(bye(Find(sign)).Real(), 1);
}

} // namespace
