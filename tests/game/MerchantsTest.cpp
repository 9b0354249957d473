// The merchants: the spider that waits above its place and drops on an elastic thread when
// the player passes under it, and the shopkeeper whose idle animation rests on its last
// frame.
#include "DialogueGame.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var ftGame("ftGame"), hidden("hidden"), point_x("point_x"), point_y("point_y"),
    bouncetimer("bouncetimer"), human("human"), image_speed("image_speed"), radius("radius");

constexpr int32_t kGoneFlag = 13, kMetFlag = 134;
// The spider's place in the room: it waits at (208, 68), 40 above its resting point.
constexpr int32_t kPlacedX = 200, kPlacedY = 100;
constexpr double kAnchorX = kPlacedX + 8, kAnchorY = kPlacedY + 8 - 40;

// The "elastic" ease (damping alpha, two swings) from a to b at time fraction t.
double Elastic(double a, double b, double t, double alpha) {
    const double curve =
        (std::exp(alpha * t) * std::cos(4 * std::numbers::pi * t) - 1) / (std::exp(alpha) - 1);
    return a + (b - a) * curve;
}

class Merchants : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        palettes = true;
        const Hook keys = worldSetup;
        worldSetup = [this, keys](CInstance* self, CInstance* other) {
            keys(self, other);
            Call(vtl_Script_pal_swap_add_palette, self, other, shopkeeper_palettes);
            // The talk sign's font, as the controller's start-up gives it.
            ftGame(global) = ftDialogue2;
            event[kGoneFlag] = gone;
            // A mark the spider must leave alone when it goes.
            event[kMetFlag] = -1;
        };
    }
    // Boots with the spider and the player; the sounds of the boot's step are kept.
    void StartSpider(int32_t playerX, int32_t playerY) {
        Place(oSpiderNPC, kPlacedX, kPlacedY);
        SoundsPlayed().clear();
        ASSERT_TRUE(BootWithPlayer(playerX, playerY));
        manager = h.Instances(oDialogManager).at(0);
        LoadSentences();
    }

    double gone = 0;
};

// It waits 40 above its place moved by (8, 8), hung from that point, straight and unswung.
TEST_F(Merchants, TheSpiderWaitsAboveItsPlace) {
    StartSpider(520, 400);
    const std::vector<CInstance*> spiders = h.Instances(oSpiderNPC);
    ASSERT_EQ(spiders.size(), 1u);
    CInstance* spider = spiders[0];
    EXPECT_EQ(x(spider).Real(), kAnchorX);
    EXPECT_EQ(y(spider).Real(), kAnchorY);
    EXPECT_EQ(point_x(spider).Real(), kAnchorX);
    EXPECT_EQ(point_y(spider).Real(), kAnchorY);
    EXPECT_EQ(radius(spider).Real(), 40);
    EXPECT_EQ(hidden(spider).Real(), 1);
    EXPECT_EQ(human(spider).Real(), 0) << "it talks to the cat as well";
    EXPECT_EQ(event[kMetFlag].Real(), 1);
    // The player stays away: it never drops, and its thread is a point.
    WatchBuiltins({"draw_line"});
    Idle(40);
    EXPECT_EQ(y(spider).Real(), kAnchorY);
    EXPECT_TRUE(SoundsPlayed().empty());
    ASSERT_FALSE(CallsTo("draw_line").empty());
    EXPECT_EQ(CallsTo("draw_line").back().args,
              (std::vector<double>{kAnchorX, kAnchorY, kAnchorX, kAnchorY}));
}

TEST_F(Merchants, FlagThirteenRemovesTheSpiderAndLeavesItsOwnFlagAlone) {
    gone = 1;
    StartSpider(520, 400);
    EXPECT_TRUE(h.Instances(oSpiderNPC).empty());
    EXPECT_EQ(event[kMetFlag].Real(), -1);
}

// The player's box (x - 7 .. x + 6, y - 29 .. y - 1) against the spider's notice
// rectangle x - 64 .. x + 64, y .. y + 128 (here 144 .. 272, 68 .. 196), edges included.
struct NoticeCase {
    const char* name;
    int32_t px, py;
    bool drops;
};
class SpiderNotice : public Merchants, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(SpiderNotice, ThePlayerUnderTheSpiderSetsOffTheDropInTheFirstStep) {
    const NoticeCase& c = GetParam();
    StartSpider(c.px, c.py);
    CInstance* spider = h.Instances(oSpiderNPC).at(0);
    EXPECT_EQ(hidden(spider).Real(), c.drops ? 0 : 1);
    EXPECT_EQ(step(spider).Real(), c.drops ? 1 : 0);
    EXPECT_EQ(SoundsPlayed(), c.drops ? std::vector<double>{sndSpider} : std::vector<double>{});
}

INSTANTIATE_TEST_SUITE_P(
    Rectangle, SpiderNotice,
    ::testing::Values(NoticeCase{"Below", 208, 150, true}, NoticeCase{"LeftEdge", 138, 150, true},
                      NoticeCase{"LeftOfIt", 137, 150, false},
                      NoticeCase{"RightEdge", 279, 150, true},
                      NoticeCase{"RightOfIt", 280, 150, false},
                      NoticeCase{"TopEdge", 208, 69, true}, NoticeCase{"AboveIt", 208, 68, false},
                      NoticeCase{"BottomEdge", 208, 225, true},
                      NoticeCase{"BelowIt", 208, 226, false}),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

// The drop follows the elastic ease over 30 steps: past the rest to 56.4 below the anchor at
// step 7, back up to about 35.0 at step 14, at rest 40 below from step 30 on. The sound
// plays once.
TEST_F(Merchants, TheSpiderDropsOnAnElasticThread) {
    StartSpider(208, 150);
    CInstance* spider = h.Instances(oSpiderNPC).at(0);
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(step(spider).Real(), std::min(n, 30));
        const double below = y(spider).Real() - kAnchorY;
        // (y is kept in single precision.)
        if (n < 30) {
            EXPECT_NEAR(below, Elastic(0, 40, n / 30.0, -4), 1e-4);
        } else {
            EXPECT_EQ(below, 40);
        }
        if (n == 7) {
            EXPECT_NEAR(below, 56.4, 0.05);
        }
        if (n == 14) {
            EXPECT_NEAR(below, 35.0, 0.05);
        }
        Idle();
    }
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndSpider});
    // The player walking off and back does not set it off again.
    x(player) = 520;
    Idle();
    x(player) = 208;
    Idle();
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndSpider});
}

// The squash and stretch starts at the ease's end and keeps following the curve past it:
// about 1.0031 wide and 0.9969 tall in the first step, 1.0386 and 0.9614 after ten steps,
// drifting toward 1.0262 and 0.9738.
TEST_F(Merchants, TheSpidersSquashFollowsTheCurvePastItsEnd) {
    StartSpider(520, 400);
    CInstance* spider = h.Instances(oSpiderNPC).at(0);
    struct Case {
        int steps;
        double wide, tall; // the rounded values, to 1e-4
    };
    const Case cases[] = {{1, 1.0031, 0.9969}, {10, 1.0386, 0.9614}};
    int done = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Idle(c.steps - done);
        done = c.steps;
        const double t = 1 + 0.025 * c.steps;
        EXPECT_NEAR(bouncetimer(spider).Real(), t, 1e-9);
        // (The scales are kept in single precision.)
        EXPECT_NEAR(image_xscale(spider).Real(), Elastic(0.5, 1, t, -3), 1e-6);
        EXPECT_NEAR(image_yscale(spider).Real(), Elastic(1.5, 1, t, -3), 1e-6);
        EXPECT_NEAR(image_xscale(spider).Real(), c.wide, 1e-4);
        EXPECT_NEAR(image_yscale(spider).Real(), c.tall, 1e-4);
    }
    // Far past the end the wobble has died down.
    Idle(400);
    EXPECT_NEAR(image_xscale(spider).Real(), 1.0262, 1e-4);
    EXPECT_NEAR(image_yscale(spider).Real(), 0.9738, 1e-4);
}

// A talk while it still waits above opens the shop all the same. Its talk box (192 .. 240,
// 36 .. 104 around the waiting spider) reaches above its notice rectangle, which looks
// down from it: a player at (216, 60) can talk without being noticed.
TEST_F(Merchants, TheWaitingSpiderTalksAllTheSame) {
    StartSpider(216, 60);
    CInstance* spider = h.Instances(oSpiderNPC).at(0);
    ASSERT_EQ(hidden(spider).Real(), 1);
    Press({kUp});
    EXPECT_EQ(hidden(spider).Real(), 1) << "still waiting above";
    EXPECT_EQ(dialog(global).Real(), 1) << "the conversation and the shop are under way";
    EXPECT_FALSE(h.Instances(oDialog).empty());
}

// The shopkeeper runs her 13 frames at 0.15, then rests on the last one at 0.005 (for up to
// 200 steps) from the first step in which image_index is above 12, and runs at 0.15 again
// from the first step after the animation wrapped. (The animation moves on before the
// step, so the frame a step sees is the one it leaves.)
TEST_F(Merchants, TheShopkeeperRestsOnHerLastFrame) {
    Place(oShopNPC, 300, 300);
    StartWithPlayer(520, 300);
    CInstance* shop = h.Instances(oShopNPC).at(0);
    ASSERT_EQ(sprite_get_number(sShopNPC).Real(), 13);
    int firstRest = -1, wrapped = -1;
    double last = 0;
    for (int n = 0; n < 400 && wrapped < 0; ++n) {
        SCOPED_TRACE(n);
        Idle();
        const double frame = image_index(shop).Real(), speed = image_speed(shop).Real();
        if (frame > 12) {
            EXPECT_FLOAT_EQ(speed, 0.005);
            if (firstRest < 0) firstRest = n;
        } else {
            EXPECT_FLOAT_EQ(speed, 0.15);
            if (firstRest >= 0 && frame < last) wrapped = n;
        }
        last = frame;
    }
    ASSERT_GE(firstRest, 0);
    ASSERT_GE(wrapped, 0);
    EXPECT_GE(firstRest, 79) << "13 frames at 0.15";
    EXPECT_GE(wrapped - firstRest, 150);
    EXPECT_LE(wrapped - firstRest, 201) << "at most 200 steps on the last frame";
}

} // namespace
