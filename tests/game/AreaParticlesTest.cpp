// The area particles: where and how each starts, how long each lives under single-precision
// fades, how each draws, the two that stay away at graphics setting 3, and the castle glint
// that goes with its controller.
#include "EffectGame.h"

#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), rdmvalue("rdmvalue"), type("type"), frame("frame"), angle("angle"),
    flag("flag"), rrdx("rrdx"), rrdy("rrdy"), image_blend("image_blend"),
    graphic_settings("graphic_settings");

constexpr double kWhite = 16777215;

class AreaParticles : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        // The castle glints' controller stands in without events of its own.
        game.objects[oCourtyardFogFxBoss].events.clear();
        game.objects[oCourtyardFogFxBoss].persistent = false;
        ViewAt(40, 30);
    }
    // Boots with the graphics setting given and the controller placed; the particles made
    // in the first step (with the draws given queued first) are in `made`, in order.
    void StartWith(const std::vector<int32_t>& objects, double setting = 1,
                   std::vector<double> draws = {}) {
        Place(oCourtyardFogFxBoss, 0, 0);
        MakeIn(Stage::Create,
               [setting](CInstance*, CInstance*) { graphic_settings(global) = setting; });
        MakeIn(Stage::Step, [this, objects, draws](CInstance* self, CInstance* other) {
            if (!draws.empty()) h.QueueRandom(draws);
            for (int32_t object : objects) {
                const Value p = instance_create(self, other, 200, 100, object);
                made.push_back(p.Real());
                if (!instance_exists(self, other, p)) continue;
                // As made, before any motion: place, speeds, alpha, scales, angle.
                starts.push_back({x(p).Real(), y(p).Real(), hspeed(p).Real(), vspeed(p).Real(),
                                  image_alpha(p).Real(), image_xscale(p).Real(),
                                  image_yscale(p).Real(), image_angle(p).Real()});
            }
        });
        ASSERT_TRUE(Start());
        h.Step();
    }
    CInstance* Made(size_t i) const { return h.Find(static_cast<int32_t>(made[i])); }

    std::vector<double> made;
    std::vector<std::vector<double>> starts;
};

const int32_t kAll[] = {stage2_particle,
                        stage3_particle,
                        garden_particle,
                        stage1_particle,
                        stage1_background_particle,
                        forest_leaf_particle,
                        stage4_particle,
                        oCastleParticle};

// Every draw of one queued value list: each particle's draws in the order it makes them.
TEST_F(AreaParticles, EachParticleStartsFromItsRangesInTheOrderItDraws) {
    StartWith({stage2_particle, garden_particle, stage1_particle, stage1_background_particle,
               forest_leaf_particle, stage4_particle, oCastleParticle},
              1,
              {// stage2_particle: x, y, vspeed's spread, hspeed's two terms
               300, 200, 0.25, 0.04, 0.5,
               // garden_particle: tilt, x, vspeed, hspeed's two, scale, frame
               90, 310, 0.2, 0.01, 0.03, 0.4, 1.2,
               // stage1_particle: rdmvalue, scale's two, x, y, vspeed, hspeed's two, type
               0.3, 0.25, 0.5, 320, 210, 0.1, 0.01, 0.015, 1,
               // stage1_background_particle: rdmvalue, x, y, side (left), speed's spread
               0.6, 330, 220, 1.5, 0.2,
               // forest_leaf_particle: frame, x offset, y, speed's spread
               2.5, 10, 230, 0.125,
               // stage4_particle: angle's two, x, y, vspeed, hspeed's two
               4, 1, 340, 240, 0.3, 0.02, 0.01,
               // oCastleParticle: rrdx's two, rrdy's two, vspeed, hspeed's two
               0.7, 0.2, 0.1, 0.25, 0.2, 0.005, 0.015});
    // Field order: x, y, hspeed, vspeed, image_alpha, image_xscale, image_yscale,
    // image_angle.
    const std::vector<std::vector<double>> expected = {
        {300, 200, 0.04 - 0.5, 0.75, 1, 1, 1, 0},
        {310, 100, 0.01 - 0.03, 0.35, 1, 0.9, 0.9, 90},
        {320, 210, 0.01 - 0.015, -0.1, 1, -0.25, -0.25, 0},
        {330, 220, -(0.2 + 0.5), 0, 0.5, 1, 1, 0},
        {40 + 320 + 10, 230 - 16, -0.5 - 0.125, 0.25, 1, 1, 1, 0},
        {340, 240, 0.02 - 0.01, -0.3, 0.5, 1, 1, 0},
        {200, 100, 0.005 - 0.015, -0.05 - 0.2, 0.5, std::sin(1.0 / 45), 1, 0},
    };
    ASSERT_EQ(starts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        for (size_t k = 0; k < expected[i].size(); ++k)
            EXPECT_NEAR(starts[i][k], expected[i][k], 1e-6) << "particle " << i << " value " << k;
    EXPECT_EQ(frame(Made(1)).Real(), 2);
    EXPECT_DOUBLE_EQ(angle(Made(1)).Real(), 0);
    EXPECT_DOUBLE_EQ(rdmvalue(Made(2)).Real(), 0.3);
    EXPECT_EQ(type(Made(2)).Real(), 1);
    EXPECT_EQ(step(Made(2)).Real(), 0);
    EXPECT_DOUBLE_EQ(rdmvalue(Made(3)).Real(), 0.6);
    EXPECT_EQ(flag(Made(3)).Real(), 0);
    EXPECT_EQ(alarm(Made(3))[0].Real(), 150);
    EXPECT_EQ(frame(Made(4)).Real(), 3);
    EXPECT_EQ(alarm(Made(4))[0].Real(), 150);
    EXPECT_DOUBLE_EQ(angle(Made(5)).Real(), 3);
    EXPECT_EQ(step(Made(6)).Real(), 1);
    EXPECT_DOUBLE_EQ(angle(Made(6)).Real(), 0.5);
    EXPECT_DOUBLE_EQ(rrdx(Made(6)).Real(), 0.5);
    EXPECT_DOUBLE_EQ(rrdy(Made(6)).Real(), -0.15);
}

// The step event in which each goes, counted from its first: alpha is held in single
// precision, so a fade of 0.01 from 1 still leaves a little after 100 steps.
TEST_F(AreaParticles, EachLivesOutItsFadeAndGoesInItsStepOfTheTable) {
    EXPECT_EQ(FirstBelowZero(1, -0.01), 101);
    StartWith(std::vector<int32_t>(std::begin(kAll), std::end(kAll)));
    const int32_t lives[] = {101, 101, 101, 101, 250, 350, 51, 161};
    std::vector<int32_t> gone(made.size(), 0);
    for (int32_t n = 1; n <= 360; ++n) {
        h.Step();
        for (size_t i = 0; i < made.size(); ++i)
            if (gone[i] == 0 && !Exists(made[i])) gone[i] = n;
    }
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(gone[i], lives[i]) << "particle " << i;
}

// Each draw: the blend mode and filtering around it, and the frame, scales, colour and alpha
// of each image.
TEST_F(AreaParticles, EachDrawsItsImagesAsItsRowSays) {
    StartWith(std::vector<int32_t>(std::begin(kAll), std::end(kAll)));
    h.Step();
    using K = DrawCall::Kind;
    // Field order of an image: added, smooth, frame (-1: image_index), xscale offset and
    // factor (xscale * factor + offset), the same for yscale, alpha offset and factor.
    struct Image {
        bool added, smooth;
        double frame;
        double xAdd, xTimes, yAdd, yTimes;
        double alphaAdd, alphaTimes;
    };
    const Image plain = {true, false, -1, 0, 1, 0, 1, 0, 1};
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        CInstance* p = Made(i);
        ASSERT_NE(p, nullptr);
        std::vector<Image> images;
        switch (kAll[i]) {
        case stage1_particle: {
            const double rdm = rdmvalue(p).Real();
            images = {plain, {true, false, -1, rdm, 1, rdm, 1, 0, 1}};
            break;
        }
        case stage1_background_particle: {
            const double rdm = rdmvalue(p).Real();
            images = {{true, true, -1, -rdm, 1, -rdm, 1, 0, 1},
                      {true, true, -1, 0, 1, 0, 1, -0.2, 1}};
            break;
        }
        case forest_leaf_particle:
            images = {{false, false, -1, 0, 1, 0, 1, 0, 1}, {true, false, -1, 0, 1, 0, 1, 0, 0.5}};
            break;
        case stage4_particle:
            images = {{true, true, -1, 0, 1, 0, 1, 0, 1}};
            break;
        case oCastleParticle: {
            const double jx = rrdx(p).Real(), jy = rrdy(p).Real();
            images = {{true, true, 0, 0, 1, 0, 1, 0, 1},
                      {true, true, 0, 0, jx + 1, jy, 1, -0.41, 1},
                      {true, true, 0, 0, 0.5 * jx + 1, 0.5 * jy, 1, -0.71, 1}};
            break;
        }
        default:
            images = {plain};
        }
        std::vector<DrawCall> sprites;
        for (const DrawCall& c : CallsIn(made[i], 2))
            if (c.kind == K::Sprite) sprites.push_back(c);
        ASSERT_EQ(sprites.size(), images.size());
        const double w = image_xscale(p).Real(), hgt = image_yscale(p).Real(),
                     a = image_alpha(p).Real();
        for (size_t k = 0; k < images.size(); ++k) {
            const Image& im = images[k];
            const DrawCall& c = sprites[k];
            EXPECT_EQ(c.blend, im.added ? 1 : 0) << k;
            EXPECT_EQ(c.interpolation, im.smooth) << k;
            EXPECT_EQ(c.args[1], im.frame < 0 ? image_index(p).Real() : im.frame) << k;
            EXPECT_DOUBLE_EQ(c.args[4], w * im.xTimes + im.xAdd) << k;
            EXPECT_DOUBLE_EQ(c.args[5], hgt * im.yTimes + im.yAdd) << k;
            EXPECT_FLOAT_EQ(static_cast<float>(c.args[6]),
                            static_cast<float>(image_angle(p).Real()))
                << k;
            EXPECT_EQ(c.args[7], kAll[i] == oCastleParticle ? image_blend(p).Real() : kWhite);
            EXPECT_DOUBLE_EQ(c.args[8], a * im.alphaTimes + im.alphaAdd) << k;
        }
    }
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
}

// With graphics setting 3 the underwater sparkle and the castle glint go in their create
// event: never drawn, never stepped. The others are not gated.
TEST_F(AreaParticles, AtGraphicsSettingThreeTheGatedOnesAreNeverDrawn) {
    StartWith({stage4_particle, oCastleParticle, stage2_particle}, 3);
    h.Step(2);
    EXPECT_FALSE(Exists(made[0]));
    EXPECT_FALSE(Exists(made[1]));
    EXPECT_TRUE(SpritesOf(made[0]).empty());
    EXPECT_TRUE(SpritesOf(made[1]).empty());
    EXPECT_TRUE(Exists(made[2]));
    EXPECT_FALSE(SpritesOf(made[2]).empty());
}

// The castle glint goes in the first step without its controller, whatever its alpha; it
// turns by half a degree a step and opens to sin(step / 45).
TEST_F(AreaParticles, ACastleGlintGoesInTheStepAfterItsControllerIsGone) {
    StartWith({oCastleParticle, oCastleParticle});
    h.Step(10);
    CInstance* glint = Made(0);
    ASSERT_NE(glint, nullptr);
    EXPECT_EQ(step(glint).Real(), 11);
    EXPECT_FLOAT_EQ(static_cast<float>(image_angle(glint).Real()), 5);
    EXPECT_FLOAT_EQ(static_cast<float>(image_xscale(glint).Real()),
                    static_cast<float>(std::sin(10.0 / 45)));
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(glint).Real()), 0.5f);
    // Gone after the glints' step: they find it missing in their next.
    MakeIn(Stage::EndStep, [](CInstance* self, CInstance* other) {
        for (With w(self, other, oCourtyardFogFxBoss); w.Next();)
            instance_destroy(self, other);
    });
    h.Step();
    EXPECT_TRUE(Exists(made[0]));
    h.Step();
    EXPECT_FALSE(Exists(made[0]));
    EXPECT_FALSE(Exists(made[1]));
}

} // namespace
