// The jellyfish: its four tentacles of 40 segments and how they settle into ropes of 4 pixels
// per link, its slow drift and pulse, and the draws: the body's two passes and every segment
// drawn by the body, never by itself.
#include "EffectGame.h"

#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var next("next"), parent("parent"), type("type"), len("len"), size("size"),
    maxsize("maxsize"), spd("spd"), speed("speed"), direction("direction"), step("step");

class Jellyfish : public EffectGame {
  protected:
    // A jellyfish made at the room's start at (200, 100) whose direction roll is `angle`.
    double MakeJellyfish(double angle) {
        double made = -1;
        MakeIn(Stage::Create, [this, &made, angle](CInstance* self, CInstance* other) {
            h.QueueRandom({angle});
            made = instance_create(self, other, 200, 100, oJellyfish).Real();
        });
        EXPECT_TRUE(Start());
        return made;
    }
    // The segments of the room in the order they were made (by id).
    std::vector<CInstance*> Segments() const { return Of(oJellyfishLimb); }
};

double Distance(CInstance* a, double bx, double by) {
    return std::hypot(EffectGame::x(a).Real() - bx, EffectGame::y(a).Real() - by);
}

// Four chains of 40, each segment following the one before it and the first the body, made
// right of the body (300, 150, 200, 250 pixels) at random depths; the fourth of the first two
// shows the thick upper part.
TEST_F(Jellyfish, ItTrailsFourTentaclesOfFortySegments) {
    const double body = MakeJellyfish(90);
    CInstance* jelly = Get(body);
    EXPECT_EQ(image_angle(jelly).Real(), 90);
    EXPECT_FLOAT_EQ(speed(jelly).Real(), 0.05);
    EXPECT_EQ(direction(jelly).Real(), 90);
    EXPECT_FLOAT_EQ(image_alpha(jelly).Real(), 0.75);
    const std::vector<CInstance*> segments = Segments();
    ASSERT_EQ(segments.size(), 160u);
    const double offsets[] = {300, 150, 200, 250};
    for (size_t t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        for (size_t i = 0; i < 40; ++i) {
            CInstance* s = segments[t * 40 + i];
            const double followed = i == 0 ? body : id(segments[t * 40 + i - 1]).Real();
            ASSERT_EQ(next(s).Real(), followed) << i;
            ASSERT_EQ(parent(s).Real(), body);
            ASSERT_EQ(x(s).Real(), 200 + offsets[t]);
            ASSERT_GE(y(s).Real(), 100);
            ASSERT_LT(y(s).Real(), 400);
            ASSERT_EQ(sprite_index(s).Real(), i == 3 && t < 2 ? sJellyfish2 : sJellyfish3) << i;
            ASSERT_GE(type(s).Real(), 1);
            ASSERT_LE(type(s).Real(), 3);
            ASSERT_FLOAT_EQ(image_alpha(s).Real(), 0.3);
            ASSERT_EQ(len(s).Real(), 4);
        }
    }
}

// From their first step on, each segment lies 4 pixels from the one it follows, pointing at
// it, showing its own frame; the first is 4 pixels from where the body was when it stepped.
TEST_F(Jellyfish, ItsSegmentsSettleIntoRopesOfFourPixelLinks) {
    const double body = MakeJellyfish(200);
    for (int32_t s = 1; s <= 30; ++s) {
        const double bodyX = x(Get(body)).Real(), bodyY = y(Get(body)).Real();
        h.Step();
        for (CInstance* segment : Segments()) {
            const double followed = next(segment).Real();
            const double tx = followed == body ? bodyX : x(Get(followed)).Real();
            const double ty = followed == body ? bodyY : y(Get(followed)).Real();
            ASSERT_NEAR(Distance(segment, tx, ty), 4, 1e-3) << s;
            const double pointing = std::atan2(y(segment).Real() - ty, tx - x(segment).Real());
            const double angle = image_angle(segment).Real() * M_PI / 180;
            ASSERT_NEAR(std::remainder(pointing - angle, 2 * M_PI), 0, 1e-3) << s;
            ASSERT_EQ(image_index(segment).Real(), type(segment).Real());
        }
    }
    // The body drifts 0.05 a step the way it points.
    EXPECT_NEAR(x(Get(body)).Real(), 200 + 30 * 0.05 * std::cos(200 * M_PI / 180), 1e-3);
    EXPECT_NEAR(y(Get(body)).Real(), 100 - 30 * 0.05 * std::sin(200 * M_PI / 180), 1e-3);
}

// The body and every segment pulse between 1 and 1.75 of their size, the height a quarter
// period after the width.
TEST_F(Jellyfish, TheBodyAndItsSegmentsPulse) {
    const double body = MakeJellyfish(0);
    for (int32_t s = 1; s <= 400; ++s) {
        h.Step();
        if (s % 100 != 0) continue;
        const double wide = 1.375 + 0.375 * std::sin(s / 150.0);
        const double high = 1.375 + 0.375 * std::cos(s / 150.0);
        for (CInstance* pulsing : {Get(body), Segments().front(), Segments().back()}) {
            EXPECT_EQ(step(pulsing).Real(), s);
            EXPECT_NEAR(image_xscale(pulsing).Real(), wide, 1e-5) << s;
            EXPECT_NEAR(image_yscale(pulsing).Real(), high, 1e-5) << s;
        }
    }
}

// The body draws itself at half size and alpha in normal blending, then full size added, both
// smooth; then every segment of the room once, added and smooth. Normal blending and sharp
// sampling are left behind.
TEST_F(Jellyfish, TheBodyDrawsItselfAndEverySegment) {
    const double body = MakeJellyfish(45);
    h.Step();
    const std::vector<DrawCall> own = SpritesOf(body);
    ASSERT_EQ(own.size(), 2u);
    CInstance* jelly = Get(body);
    const double xs = image_xscale(jelly).Real(), ys = image_yscale(jelly).Real();
    EXPECT_EQ(own[0].blend, 0);
    EXPECT_TRUE(own[0].interpolation);
    EXPECT_FLOAT_EQ(own[0].args.at(4), xs / 2);
    EXPECT_FLOAT_EQ(own[0].args.at(5), ys / 2);
    EXPECT_EQ(own[0].args.at(6), 45);
    EXPECT_FLOAT_EQ(own[0].args.at(8), 0.375);
    EXPECT_EQ(own[1].blend, 1);
    EXPECT_TRUE(own[1].interpolation);
    EXPECT_FLOAT_EQ(own[1].args.at(4), xs);
    EXPECT_FLOAT_EQ(own[1].args.at(8), 0.75);
    for (CInstance* segment : Segments()) {
        const std::vector<DrawCall> drawn = SpritesOf(id(segment).Real());
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].blend, 1);
        EXPECT_TRUE(drawn[0].interpolation);
        EXPECT_EQ(drawn[0].args.at(0), sprite_index(segment).Real());
        EXPECT_EQ(drawn[0].args.at(2), x(segment).Real());
        EXPECT_EQ(drawn[0].args.at(6), image_angle(segment).Real());
        EXPECT_FLOAT_EQ(drawn[0].args.at(8), 0.3);
    }
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
}

// Without a body in the room nothing draws the segments.
TEST_F(Jellyfish, SegmentsDrawNothingThemselves) {
    MakeIn(Stage::Create, [](CInstance* self, CInstance* other) {
        for (int32_t i = 0; i < 3; ++i)
            next(instance_create(self, other, 100, 100 + 10 * i, oJellyfishLimb)) = id(self);
    });
    ASSERT_TRUE(Start());
    h.Step(2);
    ASSERT_EQ(Count(oJellyfishLimb), 3u);
    for (CInstance* segment : Segments())
        EXPECT_TRUE(SpritesOf(id(segment).Real()).empty());
}

} // namespace
