// The logo screen and the leaves of the logo and title screens: when the logo screen sends its
// huge leaves and how its logo fades; each leaf kind's start, speeds, size, frame, wobble, life
// and draw; the leaf spawner's cadence and scatter; the third title overlay that draws only
// once made visible.
#include "EffectGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), alpha("alpha"), logoflag("logoflag"), first_alpha("first_alpha"),
    flag("flag"), bmadd("bmadd"), flip("flip"), type("type"), type2("type2"), frame("frame"),
    xstart("xstart"), ystart("ystart"), visible("visible");

constexpr double kWhite = 16777215;

class TitleLeaves : public EffectGame {
  protected:
    // Makes one instance of `object` at (x, y) when the room starts, after queueing `draws`
    // for its creation; the id goes to `made`.
    void MakeAtStart(int32_t object, double atX, double atY, std::vector<double> draws, double* made) {
        starts.push_back({object, atX, atY, std::move(draws), made});
    }
    bool StartAll() {
        MakeIn(Stage::Create, [this](CInstance* self, CInstance* other) {
            for (const Made& m : starts) {
                if (!m.draws.empty()) h.QueueRandom(m.draws);
                *m.made = instance_create(self, other, m.x, m.y, m.object).Real();
            }
        });
        return Start();
    }
    CInstance* Get(double instance) const { return h.Find(static_cast<int32_t>(instance)); }
    // The draw calls one instance made in the first drawn frame, as a signature: S a sprite,
    // B0/B1 a blend mode set, I0/I1 texture interpolation set.
    static std::string Signature(double instance) {
        std::string out;
        for (const DrawCall& call : DrawCalls()) {
            if (call.frame != 1 || call.self != instance) continue;
            if (!out.empty()) out += ' ';
            if (call.kind == DrawCall::Kind::Sprite) out += "S";
            if (call.kind == DrawCall::Kind::Blend) out += "B" + std::to_string(static_cast<int>(call.args[0]));
            if (call.kind == DrawCall::Kind::Interpolation)
                out += "I" + std::to_string(static_cast<int>(call.args[0]));
        }
        return out;
    }
    static std::vector<DrawCall> SpritesIn(double instance, int32_t drawnFrame) {
        std::vector<DrawCall> found;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == instance && call.frame == drawnFrame)
                found.push_back(call);
        return found;
    }

  private:
    struct Made {
        int32_t object;
        double x, y;
        std::vector<double> draws;
        double* made;
    };
    std::vector<Made> starts;
};

TEST_F(TitleLeaves, TheLogoScreenSendsItsFirstHugeLeavesInSteps121And131) {
    double logo = -1;
    MakeAtStart(oLogoIntro, 0, 0, {}, &logo);
    ASSERT_TRUE(StartAll());
    const struct {
        int32_t step;
        size_t leaves;
    } rows[] = {{1, 0}, {119, 0}, {120, 0}, {121, 1}, {130, 1}, {131, 2}, {141, 3}};
    int32_t at = 0;
    for (const auto& row : rows) {
        if (row.step == 121) {
            h.Step(row.step - 1 - at);
            h.QueueRandom({300, 20}); // random(room_height), then random(96)
            h.Step();
            ASSERT_EQ(Count(oHugeIntroLeaf), 1u);
            EXPECT_EQ(xstart(Of(oHugeIntroLeaf)[0]).Real(), -48);
            EXPECT_EQ(ystart(Of(oHugeIntroLeaf)[0]).Real(), 300 - 20);
        } else {
            h.Step(row.step - at);
        }
        at = row.step;
        EXPECT_EQ(Count(oHugeIntroLeaf), row.leaves) << "step " << row.step;
    }
}

TEST_F(TitleLeaves, TheLogoFadesInOverNineStepsHoldsAndFadesOutToTheFirstValueNotAbove0) {
    double logo = -1;
    MakeAtStart(oLogoIntro, 0, 0, {}, &logo);
    ASSERT_TRUE(StartAll());
    const struct {
        int32_t step;
        double alpha;
        double flag;
    } rows[] = {{299, 0, 0},   {300, 0.1, 1},  {301, 0.2, 1},   {305, 0.6, 1},  {308, 0.9, 1},
                {309, 0.9, 1}, {659, 0.9, 1},  {660, 0.85, 0},  {661, 0.8, 0},  {676, 0.05, 0},
                {677, 0, 0},   {678, 0, 0},    {900, 0, 0}};
    int32_t at = 0;
    double settled = 1;
    for (const auto& row : rows) {
        h.Step(row.step - at);
        at = row.step;
        ASSERT_NE(Get(logo), nullptr);
        const double now = alpha(Get(logo)).Real();
        EXPECT_NEAR(now, row.alpha, 1e-9) << "step " << row.step;
        EXPECT_EQ(logoflag(Get(logo)).Real(), row.flag) << "step " << row.step;
        if (row.step == 677) settled = now;
        if (row.step > 677) {
            EXPECT_EQ(now, settled) << "no decrease once not above 0";
        }
    }
}

// A huge leaf's creation draws, in order: hspeed, the two vspeed parts, bmadd, flip, the
// doubling, the factor 1.5, its size, its angle and its frame.
struct HugeLeafCase {
    const char* what;
    std::vector<double> draws;
    double hspeed, vspeed, bmadd, flip, scale, angle, type2;
};

TEST_F(TitleLeaves, AHugeLeafTakesItsSpeedsSizeAndFrameFromItsDraws) {
    const HugeLeafCase cases[] = {
        {"neither factor", {0.25, 0.1, 0.2, 1.5, 2.5, 2.5, 2.5, 0.5, 90, 2.5}, 0.75, 0.3, 0, 0, 0.8, 90, 2},
        {"doubled", {0.25, 0.1, 0.2, 1.5, 2.5, 0.5, 2.5, 0.5, 90, 2.5}, 1.5, 0.6, 0, 0, 0.8, 90, 2},
        {"times 1.5", {0.25, 0.1, 0.2, 1.5, 2.5, 2.5, 0.5, 0.5, 90, 2.5}, 1.125, 0.45, 0, 0, 0.8, 90, 2},
        {"both: three times", {0.25, 0.1, 0.2, 0.5, 0.5, 0.5, 0.5, 0.1, 10, 0.2}, 2.25, 0.9, 1, 1, 0.4, 10, 0},
        {"slowest", {0, 0, 0, 2, 3, 3, 3, 0, 0, 0}, 0.5, 0, 0, 0, 0.3, 0, 0},
        {"fastest", {0.999, 0.449, 0.449, 2, 3, 0.1, 0.1, 0.699, 359, 2.99}, 4.497, 2.694, 0, 0, 0.999, 359, 2},
    };
    std::vector<double> made(std::size(cases), -1);
    for (size_t i = 0; i < std::size(cases); ++i)
        MakeAtStart(oHugeIntroLeaf, 100, 100, cases[i].draws, &made[i]);
    ASSERT_TRUE(StartAll());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const HugeLeafCase& c = cases[i];
        SCOPED_TRACE(c.what);
        CInstance* leaf = Get(made[i]);
        ASSERT_NE(leaf, nullptr);
        EXPECT_NEAR(hspeed(leaf).Real(), c.hspeed, 1e-6);
        EXPECT_NEAR(vspeed(leaf).Real(), c.vspeed, 1e-6);
        EXPECT_EQ(bmadd(leaf).Real(), c.bmadd);
        EXPECT_EQ(flip(leaf).Real(), c.flip);
        EXPECT_NEAR(image_xscale(leaf).Real(), c.scale, 1e-6);
        EXPECT_NEAR(image_yscale(leaf).Real(), c.scale, 1e-6);
        EXPECT_NEAR(image_angle(leaf).Real(), c.angle, 1e-4);
        EXPECT_EQ(type2(leaf).Real(), c.type2);
        EXPECT_EQ(flag(leaf).Real(), 0);
        EXPECT_EQ(alarm(leaf)[0].Real(), 5);
    }
}

TEST_F(TitleLeaves, AFlippingHugeLeafSwingsItsWidthWhileItsHeightKeepsItsSize) {
    double still = -1, swinging = -1;
    MakeAtStart(oHugeIntroLeaf, 100, 100, {0.25, 0.1, 0.2, 1.5, 2.5, 2.5, 2.5, 0.2, 90, 1.5}, &still);
    MakeAtStart(oHugeIntroLeaf, 100, 100, {0.25, 0.1, 0.2, 1.5, 0.5, 2.5, 2.5, 0.2, 90, 1.5}, &swinging);
    ASSERT_TRUE(StartAll());
    // Both settle: the wobble's draws are not queued, only the swing is looked at.
    int32_t at = 0;
    for (const int32_t row : {1, 2, 94, 188, 283}) {
        h.Step(row - at);
        at = row;
        SCOPED_TRACE(row);
        EXPECT_NEAR(image_xscale(Get(still)).Real(), 0.5, 1e-6);
        EXPECT_NEAR(image_xscale(Get(swinging)).Real(), std::cos(row / 60.0), 1e-5);
        EXPECT_NEAR(image_yscale(Get(swinging)).Real(), 0.5, 1e-6);
        EXPECT_EQ(image_index(Get(swinging)).Real(), 1);
        EXPECT_EQ(step(Get(swinging)).Real(), row);
    }
}

// The two drifting kinds wobble from the step in which their alarm has raised the flag: one
// draw per step, up by 0.01 when it rounds up to 1, else down.
TEST_F(TitleLeaves, TheDriftingLeavesWobbleFromTheirFifthStep) {
    const struct {
        const char* what;
        int32_t object;
    } kinds[] = {{"huge leaf", oHugeIntroLeaf}, {"title-screen leaf", oFxTitleScreenLeaf}};
    std::vector<double> made(std::size(kinds), -1);
    for (size_t i = 0; i < std::size(kinds); ++i)
        MakeAtStart(kinds[i].object, 100, 100, {}, &made[i]);
    ASSERT_TRUE(StartAll());
    std::vector<double> start;
    for (const double leaf : made) start.push_back(vspeed(Get(leaf)).Real());
    h.Step(4);
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(flag(Get(made[i])).Real(), 0) << kinds[i].what;
        EXPECT_EQ(vspeed(Get(made[i])).Real(), start[i]) << kinds[i].what;
    }
    // One draw per leaf and step, in the order the runner runs their steps (object by object,
    // in object-index order); each row gives the draws by kind and the change since creation.
    std::vector<size_t> order = {0, 1};
    if (kinds[1].object < kinds[0].object) order = {1, 0};
    const struct {
        double draws[2];
        double moved[2];
    } rows[] = {{{0.5, 1.5}, {0.01, -0.01}}, {{0.5, 0.5}, {0.02, 0}}, {{2, 0.01}, {0.01, 0.01}}};
    for (const auto& row : rows) {
        h.QueueRandom({row.draws[order[0]], row.draws[order[1]]});
        h.Step();
        for (size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(kinds[i].what);
            EXPECT_EQ(flag(Get(made[i])).Real(), 1);
            EXPECT_NEAR(vspeed(Get(made[i])).Real(), start[i] + row.moved[i], 1e-6);
        }
    }
}

TEST_F(TitleLeaves, ATitleScreenLeafPeaksAt078AndGoesInIts161stStep) {
    double leaf = -1;
    MakeAtStart(oFxTitleScreenLeaf, 100, 100, {}, &leaf);
    ASSERT_TRUE(StartAll());
    EXPECT_EQ(image_xscale(Get(leaf)).Real(), 0);
    const struct {
        int32_t step;
        double xscale, yscale;
    } rows[] = {{1, 0.195, 0}, {2, 0.39, 0.195}, {3, 0.585, 0.39}, {4, 0.78, 0.585},
                {5, 0.775, 0.78}, {6, 0.77, 0.775}, {100, 0.3, 0.305}, {160, 0, 0.005}};
    int32_t at = 0;
    double peak = 0;
    for (const auto& row : rows) {
        for (; at < row.step; ++at) {
            h.Step();
            peak = std::max(peak, image_xscale(Get(leaf)).Real());
        }
        ASSERT_NE(Get(leaf), nullptr) << "step " << row.step;
        EXPECT_NEAR(image_xscale(Get(leaf)).Real(), row.xscale, 1e-5) << "step " << row.step;
        EXPECT_NEAR(image_yscale(Get(leaf)).Real(), row.yscale, 1e-5) << "step " << row.step;
    }
    EXPECT_NEAR(peak, 0.78, 1e-6);
    h.Step();
    EXPECT_EQ(Get(leaf), nullptr) << "removed in its 161st step";
}

TEST_F(TitleLeaves, TheSpawnerScattersALeafEveryTenStepsFromItsFirst) {
    double spawner = -1;
    MakeAtStart(oTitleScreenFx2, 100, 50, {}, &spawner);
    // The first leaf's creation draws (hspeed, vspeed twice, angle, type, type2), then its place.
    MakeIn(Stage::BeginStep, [this](CInstance*, CInstance*) {
        h.QueueRandom({1, 0.2, 0.1, 45, 1.5, 1.2, 30, 10, 5, 3});
    });
    ASSERT_TRUE(StartAll());
    h.Step();
    ASSERT_EQ(Count(oFxTitleScreenLeaf), 1u);
    CInstance* leaf = Of(oFxTitleScreenLeaf)[0];
    EXPECT_NEAR(first_alpha(Get(spawner)).Real(), 0.1, 1e-12);
    EXPECT_EQ(xstart(leaf).Real(), 100) << "made at the spawner, then moved";
    EXPECT_EQ(ystart(leaf).Real(), 50);
    EXPECT_NEAR(hspeed(leaf).Real(), 0.3, 1e-6);
    EXPECT_NEAR(vspeed(leaf).Real(), 0.025, 1e-6);
    EXPECT_NEAR(image_angle(leaf).Real(), 45, 1e-4);
    EXPECT_EQ(type(leaf).Real(), 2);
    EXPECT_EQ(type2(leaf).Real(), 1);
    EXPECT_EQ(image_xscale(leaf).Real(), 0) << "no size before its own first step";
    h.Step();
    // Moved to (x + 96 + 30 - 10, y + 112 + 5 - 3) in the step that made it, then drifting by
    // its speeds in that step's motion and the next.
    EXPECT_NEAR(x(leaf).Real(), 100 + 96 + 20 + 2 * 0.3, 1e-4);
    EXPECT_NEAR(y(leaf).Real(), 50 + 112 + 2 + 2 * 0.025, 1e-4);
    const struct {
        int32_t step;
        size_t leaves;
        double alpha;
    } rows[] = {{10, 1, 1}, {11, 2, 1}, {20, 2, 1}, {21, 3, 1}, {161, 17, 1}, {162, 16, 1}};
    int32_t at = 2;
    for (const auto& row : rows) {
        h.Step(row.step - at);
        at = row.step;
        EXPECT_EQ(Count(oFxTitleScreenLeaf), row.leaves) << "step " << row.step;
        EXPECT_NEAR(first_alpha(Get(spawner)).Real(), row.alpha, 1e-9) << "step " << row.step;
    }
}

TEST_F(TitleLeaves, ARisingLeafStartsBelowTheRoomFadesFromStep150AndGoesOnceFadedOut) {
    double leaf = -1;
    // frame, the two scatters of x, the depth below the room, hspeed
    MakeAtStart(oTitleScreenLeaf, 500, 10, {1.5, 10, 4, 8, 0.1}, &leaf);
    ASSERT_TRUE(StartAll());
    CInstance* made = Get(leaf);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(frame(made).Real(), 2);
    EXPECT_NEAR(x(made).Real(), 200 - 10 + 4, 1e-4);
    EXPECT_NEAR(y(made).Real(), room.height + 8, 1e-4);
    EXPECT_NEAR(hspeed(made).Real(), 0.6, 1e-6);
    EXPECT_NEAR(vspeed(made).Real(), -0.45, 1e-6);
    EXPECT_EQ(alarm(made)[0].Real(), 150);
    const struct {
        int32_t step;
        double alpha;
    } rows[] = {{1, 1}, {149, 1}, {150, 0.995}, {151, 0.99}, {348, 0.005}};
    int32_t at = 0;
    for (const auto& row : rows) {
        h.Step(row.step - at);
        at = row.step;
        ASSERT_NE(Get(leaf), nullptr) << "step " << row.step;
        EXPECT_NEAR(image_alpha(Get(leaf)).Real(), row.alpha, 1e-5) << "step " << row.step;
    }
    EXPECT_LT(y(Get(leaf)).Real(), room.height + 8 - 90) << "it rises all its life";
    EXPECT_NEAR(vspeed(Get(leaf)).Real(), -0.102, 1e-3);
    // image_alpha is kept in single precision: after 200 subtractions of 0.005 in steps 150 to
    // 349 about 6e-7 is left, still above 0, so the leaf goes one step later, in its 350th.
    h.Step();
    ASSERT_NE(Get(leaf), nullptr);
    EXPECT_NEAR(image_alpha(Get(leaf)).Real(), 0, 1e-5);
    EXPECT_GT(image_alpha(Get(leaf)).Real(), 1e-10);
    h.Step();
    EXPECT_EQ(Get(leaf), nullptr) << "removed in its 350th step";
}

// What each of these objects draws in its first drawn frame, with the blend mode and the
// interpolation around it.
struct DrawCase {
    const char* what;
    int32_t object;
    std::vector<double> draws;
    bool visible;
    const char* signature;
    double sprite, frame, x, y, alpha;
    int32_t blend;
    bool interpolation;
};

TEST_F(TitleLeaves, EachDrawsInItsOwnBlendMode) {
    const DrawCase cases[] = {
        {"logo", oLogoIntro, {}, true, "B1 S B0", sHollowpineLogo, 0, 108, 80, 0, 1, false},
        {"huge leaf, additive", oHugeIntroLeaf, {0.25, 0.1, 0.2, 0.5, 2.5, 2.5, 2.5, 0.5, 90, 1.5},
         true, "B1 I1 S I0 B0", sHugeIntroLeaf, 1, 200, 100, 0.85, 1, true},
        {"huge leaf, normal", oHugeIntroLeaf, {0.25, 0.1, 0.2, 1.5, 2.5, 2.5, 2.5, 0.5, 90, 2.5},
         true, "I1 S I0 B0", sHugeIntroLeaf, 2, 200, 100, 0.85, 0, true},
        {"title-screen leaf", oFxTitleScreenLeaf, {1, 0.2, 0.1, 45, 1.5, 0.5}, true, "B1 S I0 B0",
         sprite49, 0, 200, 100, 1, 1, false},
        {"spawner", oTitleScreenFx2, {}, true, "S", sTitleScreen, 1, 200, 100, 0, 0, false},
        {"third overlay, made visible", oTitleScreenFx3, {}, true, "S", sTitleScreen, 2, 200, 100, 1, 0, false},
        {"third overlay", oTitleScreenFx3, {}, false, "", 0, 0, 0, 0, 0, 0, false},
    };
    std::vector<double> made(std::size(cases), -1);
    for (size_t i = 0; i < std::size(cases); ++i)
        MakeAtStart(cases[i].object, 200, 100, cases[i].draws, &made[i]);
    MakeIn(Stage::BeginStep, [&](CInstance*, CInstance*) {
        for (size_t i = 0; i < std::size(cases); ++i) visible(Get(made[i])) = cases[i].visible;
    });
    ASSERT_TRUE(StartAll());
    h.Step();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const DrawCase& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Signature(made[i]), c.signature);
        const std::vector<DrawCall> sprites = SpritesIn(made[i], 1);
        if (std::string(c.signature).empty()) continue;
        ASSERT_EQ(sprites.size(), 1u);
        const DrawCall& s = sprites[0];
        CInstance* self = Get(made[i]);
        EXPECT_EQ(s.args[0], c.sprite);
        // The logo passes its image_index: its sprite has one frame.
        EXPECT_EQ(s.args[1], c.object == oLogoIntro ? image_index(self).Real() : c.frame);
        EXPECT_NEAR(s.args[2], c.object == oLogoIntro ? c.x : x(self).Real(), 1e-4);
        EXPECT_NEAR(s.args[3], c.object == oLogoIntro ? c.y : y(self).Real(), 1e-4);
        EXPECT_EQ(s.args[7], kWhite);
        EXPECT_NEAR(s.args[8], c.object == oTitleScreenFx2 ? first_alpha(self).Real() : c.alpha, 1e-9);
        EXPECT_EQ(s.blend, c.blend);
        EXPECT_EQ(s.interpolation, c.interpolation);
    }
}

// The rising leaf draws itself in the blend mode in force, then an additive copy at half its
// alpha; with frame 2 it shows frame 0 of its two-frame sprite.
TEST_F(TitleLeaves, ARisingLeafDrawsAnAdditiveCopyAtHalfItsAlpha) {
    double leaf = -1;
    MakeAtStart(oTitleScreenLeaf, 0, 0, {1.5, 10, 4, 8, 0.1}, &leaf);
    ASSERT_TRUE(StartAll());
    h.Step(160); // fading since step 150
    const int32_t drawnFrame = DrawCalls().back().frame;
    const std::vector<DrawCall> sprites = SpritesIn(leaf, drawnFrame);
    ASSERT_EQ(sprites.size(), 2u);
    const double faded = image_alpha(Get(leaf)).Real();
    EXPECT_NEAR(faded, 0.945, 1e-5);
    EXPECT_EQ(sprites[0].blend, 0);
    EXPECT_NEAR(sprites[0].args[8], faded, 1e-9);
    EXPECT_EQ(sprites[1].blend, 1);
    EXPECT_NEAR(sprites[1].args[8], faded * 0.5, 1e-9);
    EXPECT_EQ(std::fmod(sprites[0].args[1], 2), 0) << "frame 2 wraps to frame 0";
    EXPECT_EQ(BlendInForce(), 0);
}

} // namespace
