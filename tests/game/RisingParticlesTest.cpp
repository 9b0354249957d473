// The rising marks and bubbles: each member's start, drift, fade, end and draw; a bubble's
// life only inside water; the bubble makers' release cycle, the castle's dark bubbles, the
// player's maker that follows the player; and the water-danger maker that makes nothing.
#include "EffectGame.h"

#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var mask_index("mask_index"), step("step"), son("son"), area_name("area_name"),
    area8_name("area8_name"), bbox_top("bbox_top"), bbox_bottom("bbox_bottom");

constexpr double kWhite = 16777215;

class RisingParticles : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        // Water only as something to overlap: no surface, no shimmer.
        game.objects[oWater].events.clear();
        game.objects[oWater].visible = false;
    }
    // A body of water, w by h cells of 16 pixels from (x, y).
    void Water(int32_t x, int32_t y, float w, float h) {
        Place(oWater, x, y);
        room.instances.back().xscale = w;
        room.instances.back().yscale = h;
    }
    // Records the instances of `object` that first appear in each step, from now.
    struct Releases {
        std::set<int32_t> seen;
        std::vector<int32_t> steps;   // the step of each release (a step once per instance)
        std::vector<CInstance*> last; // the instances new in the latest step
    };
    void Note(Releases& r, int32_t object, int32_t s) const {
        r.last.clear();
        for (CInstance* made : Of(object)) {
            if (!r.seen.insert(id(made).Int()).second) continue;
            r.steps.push_back(s);
            r.last.push_back(made);
        }
    }
};

// Each member made at (200, 200), inside water: its jitter, speeds, mask and start alpha;
// its width follows a height its creator gives it (but the skull's); it goes when its alpha
// is below 0 or, the curse mark, at the end of its animation; drawn white at its own values,
// the dark bubble and the skull added to what is behind them.
TEST_F(RisingParticles, EachMarkStartsJitteredRisesFadesAndEndsByItsOwnRule) {
    struct Case {
        int32_t object, sprite, mask;
        double xSpread, ySpread, rise, riseSpread, hSpread, alpha;
        bool square, additive;
        int32_t lastStep;
    };
    const Case cases[] = {
        {oFxBubble, sBubble, sBubbleMask, 4, 4, 0, 0.3, 0.04, 1, true, false, 101},
        {oDarknessBubble, sBubbleDark, sBubbleMask, 4, 4, 0, 0.3, 0.04, 1, true, true, 101},
        {oFxCurse, sprite259, -1, 8, 16, 0, 0.4, 0.02, 1, true, false, AnimationEndStep(4, 0.1)},
        {oFxPoison, sprite137, -1, 8, 16, 0, 0.4, 0.02, 1, true, false, 101},
        {oWaterDanger, sDeadlySpookyRedSkull, -1, 8, 8, 0.05, 0.05, 0.02, 0.75, false, true, 76},
    };
    Water(0, 0, 40, 30);
    ASSERT_TRUE(Start());
    std::vector<int32_t> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            // Right, left, up, down, the rise, then right and left again.
            h.QueueRandom({c.xSpread * 0.5, c.xSpread * 0.25, c.ySpread * 0.75, c.ySpread * 0.25,
                           c.riseSpread * 0.5, c.hSpread * 0.5, c.hSpread * 0.25});
            const Value mark = instance_create(self, other, 200, 200, c.object);
            made.push_back(mark.Int());
            CInstance* m = h.Find(mark.Int());
            SCOPED_TRACE(c.object);
            EXPECT_FLOAT_EQ(static_cast<float>(x(m).Real()),
                            static_cast<float>(200 + c.xSpread * 0.25));
            EXPECT_FLOAT_EQ(static_cast<float>(y(m).Real()),
                            static_cast<float>(200 - c.ySpread * 0.5));
            EXPECT_FLOAT_EQ(static_cast<float>(vspeed(m).Real()),
                            static_cast<float>(-c.rise - c.riseSpread * 0.5));
            EXPECT_FLOAT_EQ(static_cast<float>(hspeed(m).Real()),
                            static_cast<float>(c.hSpread * 0.25));
            EXPECT_FLOAT_EQ(static_cast<float>(image_speed(m).Real()), 0.1f);
            EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(m).Real()), static_cast<float>(c.alpha));
            EXPECT_EQ(mask_index(m).Real(), c.mask);
            image_yscale(m) = 2;
        }
    });
    h.Step();
    EXPECT_GT(cases[2].lastStep, 35);
    EXPECT_LT(cases[2].lastStep, 45);
    std::vector<int32_t> removedIn(made.size(), 0);
    for (int32_t s = 1; s <= 110; ++s) {
        h.Step();
        for (size_t i = 0; i < made.size(); ++i) {
            if (removedIn[i] != 0) continue;
            const Case& c = cases[i];
            SCOPED_TRACE(std::to_string(c.object) + ", step " + std::to_string(s));
            CInstance* m = h.Find(made[i]);
            if (m == nullptr) {
                removedIn[i] = s;
                continue;
            }
            EXPECT_EQ(image_xscale(m).Real(), c.square ? 2 : 1);
            EXPECT_NEAR(image_alpha(m).Real(), c.alpha - 0.01 * s, 1e-5);
            const std::vector<DrawCall> calls = CallsIn(made[i], DrawCalls().back().frame);
            ASSERT_EQ(calls.size(), c.additive ? 3u : 1u);
            const DrawCall& sprite = calls[c.additive ? 1 : 0];
            EXPECT_EQ(sprite.kind, DrawCall::Kind::Sprite);
            EXPECT_EQ(sprite.blend, c.additive ? 1 : 0);
            EXPECT_EQ(sprite.args, (std::vector<double>{
                                       static_cast<double>(c.sprite), image_index(m).Real(),
                                       x(m).Real(), y(m).Real(), image_xscale(m).Real(),
                                       image_yscale(m).Real(), 0, kWhite, image_alpha(m).Real()}));
        }
    }
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(cases[i].object);
        EXPECT_EQ(removedIn[i], cases[i].lastStep);
    }
    EXPECT_EQ(BlendInForce(), 0);
}

// Out of water a bubble is gone within its create and never drawn; one whose sprite touches
// the water but whose top-centre pixel does not goes in its first step; one rising through
// the surface goes in the step in which that pixel is out, however bright it still is.
TEST_F(RisingParticles, ABubbleLivesOnlyWhileTheTopOfItsMaskIsInWater) {
    Water(0, 160, 40, 5); // the surface at y 160
    ASSERT_TRUE(Start());
    int32_t dry = -1, grazing = -1, rising = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        h.QueueRandom({0, 0, 0, 0, 0, 0, 0});
        dry = instance_create(self, other, 100, 100, oFxBubble).Int();
        // Its sprite's box reaches row 157 .. 161, its mask pixel is row 156.
        h.QueueRandom({0, 0, 0, 0, 0, 0, 0});
        grazing = instance_create(self, other, 200, 156, oFxBubble).Int();
        h.QueueRandom({0, 0, 0, 0, 0.3, 0, 0});
        rising = instance_create(self, other, 300, 166, oFxBubble).Int();
    });
    h.Step();
    EXPECT_EQ(h.Find(dry), nullptr);
    EXPECT_TRUE(SpritesOf(dry).empty());
    EXPECT_NE(h.Find(grazing), nullptr);
    h.Step();
    EXPECT_EQ(h.Find(grazing), nullptr);
    EXPECT_EQ(SpritesOf(grazing).size(), 1u); // in the frame it was made
    int32_t removedIn = 0;
    for (int32_t s = 2; s <= 60 && removedIn == 0; ++s) {
        CInstance* bubble = h.Find(rising);
        ASSERT_NE(bubble, nullptr);
        // The step tests where the bubble is before the runner moves it.
        const bool wet =
            static_cast<bool>(place_meeting(bubble, bubble, x(bubble), y(bubble), oWater));
        h.Step();
        if (h.Find(rising) == nullptr) removedIn = s;
        EXPECT_EQ(h.Find(rising) == nullptr, !wet) << "step " << s;
    }
    EXPECT_GT(removedIn, 10);
    EXPECT_LT(removedIn, 40);
}

// With its counter set to 0 a placed maker releases in its steps 1, 212, 215, 250, 423, 429,
// 634 and 643 and so again every 700 steps; left with its longest delay it waits 600 steps
// first. In the castle (area_name is the eighth area's name at its create) it releases dark
// bubbles, whatever area_name says later.
TEST_F(RisingParticles, APlacedMakerReleasesOnItsCycleTheCastleOnesDarkBubbles) {
    Water(0, 0, 40, 30);
    ASSERT_TRUE(Start());
    int32_t plain = -1, late = -1, castle = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        area8_name(global) = "The Castle";
        area_name(global) = "The Garden";
        h.QueueRandom({0});
        plain = instance_create(self, other, 100, 300, EnviroBubbleFxBoss).Int();
        h.QueueRandom({600});
        late = instance_create(self, other, 300, 300, EnviroBubbleFxBoss).Int();
        area_name(global) = "The Castle";
        h.QueueRandom({17});
        castle = instance_create(self, other, 500, 300, EnviroBubbleFxBoss).Int();
        area_name(global) = "The Garden";
        step(h.Find(castle)) = 0;
    });
    h.Step();
    CInstance* maker = h.Find(plain);
    ASSERT_NE(maker, nullptr);
    EXPECT_EQ(y(maker).Real(), 308);
    EXPECT_EQ(step(maker).Real(), 0);
    EXPECT_EQ(son(maker).Real(), oFxBubble);
    EXPECT_EQ(step(h.Find(late)).Real(), -600);
    EXPECT_EQ(son(h.Find(castle)).Real(), oDarknessBubble);

    Releases bubbles, dark;
    std::vector<int32_t> plainSteps, lateSteps;
    for (int32_t s = 1; s <= 1420; ++s) {
        h.Step();
        Note(bubbles, oFxBubble, s);
        Note(dark, oDarknessBubble, s);
        for (CInstance* bubble : bubbles.last) {
            // Each bubble starts within 4 pixels of its maker's point.
            const double bx = x(bubble).Real();
            ASSERT_TRUE(bx < 200 || bx > 250) << "step " << s;
            (bx < 200 ? plainSteps : lateSteps).push_back(s);
        }
    }
    const std::vector<int32_t> cycle = {1, 212, 215, 250, 423, 429, 634, 643};
    std::vector<int32_t> twice = cycle;
    for (int32_t s : cycle)
        twice.push_back(s + 700);
    twice.push_back(1401);
    EXPECT_EQ(plainSteps, twice);
    EXPECT_EQ(dark.steps, twice);
    ASSERT_FALSE(lateSteps.empty());
    EXPECT_EQ(lateSteps.front(), 601);
    EXPECT_EQ(son(h.Find(castle)).Real(), oDarknessBubble);
}

// The player's maker stands where the player is and releases from 16 pixels above the middle
// of the player's box, four at once in step 250, each with its own jitter. With no player it
// neither moves nor counts.
TEST_F(RisingParticles, ThePlayersMakerFollowsThePlayerAndReleasesFourAtStepTwoHundredFifty) {
    Water(0, 0, 40, 30);
    Place(oPlayer, 200, 300);
    Place(PlayerBubbleFxBoss, 0, 0);
    ASSERT_TRUE(Start());
    CInstance* player = Of(oPlayer).at(0);
    CInstance* maker = Of(PlayerBubbleFxBoss).at(0);
    const int32_t makerId = id(maker).Int(), playerId = id(player).Int();
    EXPECT_EQ(step(maker).Real(), 0);
    Releases bubbles;
    std::vector<int32_t> groupSizes;
    for (int32_t s = 1; s <= 700; ++s) {
        if (s == 100) {
            x(h.Find(playerId)) = 260;
            y(h.Find(playerId)) = 280;
        }
        h.Step();
        Note(bubbles, oFxBubble, s);
        maker = h.Find(makerId);
        player = h.Find(playerId);
        EXPECT_EQ(x(maker).Real(), x(player).Real());
        EXPECT_EQ(y(maker).Real(), y(player).Real());
        if (bubbles.last.empty()) continue;
        groupSizes.push_back(static_cast<int32_t>(bubbles.last.size()));
        const double middle = (bbox_top(player).Real() + bbox_bottom(player).Real()) / 2 - 16;
        std::set<double> xs;
        for (CInstance* bubble : bubbles.last) {
            EXPECT_NEAR(x(bubble).Real(), x(player).Real(), 4.1);
            EXPECT_NEAR(y(bubble).Real(), middle, 4.4);
            xs.insert(x(bubble).Real());
        }
        EXPECT_EQ(xs.size(), bubbles.last.size()) << "bubbles of step " << s << " share a jitter";
    }
    EXPECT_EQ(bubbles.steps,
              (std::vector<int32_t>{1, 212, 215, 250, 250, 250, 250, 423, 429, 634, 643}));
    EXPECT_EQ(groupSizes, (std::vector<int32_t>{1, 1, 1, 4, 1, 1, 1, 1}));
    EXPECT_EQ(step(maker).Real(), 0);

    instance_destroy(player, player);
    h.Step(5);
    maker = h.Find(makerId);
    EXPECT_EQ(step(maker).Real(), 0);
    EXPECT_EQ(x(maker).Real(), 260);
    EXPECT_EQ(y(maker).Real(), 280);
}

TEST_F(RisingParticles, TheWaterDangerMakerReleasesNothing) {
    Place(oWaterDangerSpawner, 100, 100);
    ASSERT_TRUE(Start());
    const size_t before = h.Instances().size();
    h.Step(900);
    EXPECT_EQ(h.Instances().size(), before);
    EXPECT_EQ(Count(oWaterDanger), 0u);
    EXPECT_EQ(step(Of(oWaterDangerSpawner).at(0)).Real(), 0);
}

} // namespace
