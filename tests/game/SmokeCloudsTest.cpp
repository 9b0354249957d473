// The smoke puffs and their controller: one controller however many puffs are made, a puff's
// growth, drift, held last frame and fade from the alpha it was given, and the controller's
// one additive, filtered pass over every puff.
#include "EffectGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), decrease_rate("decrease_rate"), speed("speed"), direction("direction");

using SmokeClouds = EffectGame;

TEST_F(SmokeClouds, PuffsMadeTogetherShareOneControllerAndASecondControllerLeaves) {
    MakeIn(Stage::Step, [](CInstance* self, CInstance* other) {
        instance_create(self, other, 100, 100, oSmokeCloud);
        instance_create(self, other, 120, 100, oSmokeCloud);
        instance_create(self, other, 140, 100, oSmokeCloud2);
    });
    ASSERT_TRUE(Start());
    h.Step();
    ASSERT_EQ(Count(oSmokeCloud), 2u);
    EXPECT_EQ(Count(oSmokeCloudController), 1u);
    const std::vector<CInstance*> first = Of(oSmokeCloudController);
    const double kept = id(first.at(0)).Real();
    EXPECT_DOUBLE_EQ(x(first.at(0)).Real(), 0);
    EXPECT_DOUBLE_EQ(y(first.at(0)).Real(), 0);
    h.Step(3);
    ASSERT_EQ(Count(oSmokeCloudController), 1u);
    EXPECT_DOUBLE_EQ(id(Of(oSmokeCloudController).at(0)).Real(), kept);

    // Two more controllers: of three, the first two to count see more than one and leave;
    // the last counts only itself (those leaving are not counted) and stays.
    MakeIn(Stage::Step, [](CInstance* self, CInstance* other) {
        instance_create(self, other, 0, 0, oSmokeCloudController);
        instance_create(self, other, 0, 0, oSmokeCloudController);
    });
    h.Step();
    EXPECT_EQ(Count(oSmokeCloudController), 3u);
    h.Step();
    EXPECT_EQ(Count(oSmokeCloudController), 1u);
    h.Step(3);
    ASSERT_EQ(Count(oSmokeCloudController), 1u);
    const double survivor = id(Of(oSmokeCloudController).at(0)).Real();

    // Destroyed and a puff made in one code: the puff finds none and makes another.
    MakeIn(Stage::Step, [](CInstance* self, CInstance* other) {
        for (With w(self, other, oSmokeCloudController); w.Next();)
            instance_destroy(self, other);
        instance_create(self, other, 100, 100, oSmokeCloud2);
    });
    h.Step();
    ASSERT_EQ(Count(oSmokeCloudController), 1u);
    EXPECT_NE(id(Of(oSmokeCloudController).at(0)).Real(), survivor);
    h.Step();
    EXPECT_EQ(Count(oSmokeCloudController), 1u);
}

TEST_F(SmokeClouds, APuffGrowsInTenStepsDriftsHoldsItsLastFrameAndFadesFromItsAlpha) {
    struct Case {
        const char* what;
        int32_t object;
        double alpha;      // set by the creator; 0: left at 1
        int32_t removedIn; // step after creation
    };
    const Case cases[] = {
        {"drifting puff", oSmokeCloud, 0, 501},
        {"drifting puff at a quarter alpha", oSmokeCloud, 0.25, 125},
        {"aimed puff", oSmokeCloud2, 0, 501},
        {"aimed puff at a quarter alpha", oSmokeCloud2, 0.25, 125},
    };
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            // Speed 0.05, straight up, angle ceil(44.5).
            h.QueueRandom({0.05, 90, 44.5});
            const Value puff = instance_create(self, other, 100, 200, c.object);
            if (c.alpha > 0) image_alpha(puff) = c.alpha;
            made.push_back(puff.Real());
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        CInstance* puff = h.Find(static_cast<int32_t>(made[i]));
        ASSERT_NE(puff, nullptr);
        EXPECT_FLOAT_EQ(static_cast<float>(speed(puff).Real()), 0.05f);
        EXPECT_DOUBLE_EQ(direction(puff).Real(), 90);
        EXPECT_DOUBLE_EQ(image_angle(puff).Real(), 45);
        EXPECT_DOUBLE_EQ(image_xscale(puff).Real(), 0);
        EXPECT_DOUBLE_EQ(step(puff).Real(), 0);
        EXPECT_FLOAT_EQ(static_cast<float>(image_speed(puff).Real()), 0.2f);
        // Only the drifting puff keeps its fade in a variable.
        EXPECT_EQ(decrease_rate(puff).Get().IsReal(), cases[i].object == oSmokeCloud);
    }
    // Positions are single precision; the runner moved the puffs once in their creation
    // frame already.
    float py = static_cast<float>(200.0 - 0.05), scale = 0;
    std::vector<int32_t> removedIn(made.size(), 0);
    for (int32_t s = 1; s <= 510; ++s) {
        h.Step();
        py = static_cast<float>(static_cast<double>(py) - 0.05);
        // Scales are single precision too: the tenth step ends just above 1.
        if (scale < 1) scale = static_cast<float>(static_cast<double>(scale) + 0.1);
        for (size_t i = 0; i < made.size(); ++i) {
            if (removedIn[i] != 0) continue;
            CInstance* puff = h.Find(static_cast<int32_t>(made[i]));
            if (puff == nullptr) {
                removedIn[i] = s;
                continue;
            }
            SCOPED_TRACE(std::string(cases[i].what) + ", step " + std::to_string(s));
            EXPECT_DOUBLE_EQ(step(puff).Real(), s);
            EXPECT_DOUBLE_EQ(image_xscale(puff).Real(), scale);
            if (s >= 10) {
                EXPECT_FLOAT_EQ(static_cast<float>(image_xscale(puff).Real()), 1.0f);
            }
            EXPECT_DOUBLE_EQ(image_yscale(puff).Real(), image_xscale(puff).Real());
            EXPECT_NEAR(y(puff).Real(), py, 1e-4);
            EXPECT_DOUBLE_EQ(x(puff).Real(), 100);
            // Ten frames at 0.2 a step, then the last one held.
            if (s >= 60) {
                EXPECT_EQ(std::floor(image_index(puff).Real()), 9);
            }
        }
    }
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(removedIn[i], cases[i].removedIn) << cases[i].what;
    // The controller outlives its puffs.
    EXPECT_EQ(Count(oSmokeCloudController), 1u);
}

TEST_F(SmokeClouds, TheControllerDrawsEveryPuffAddedAndFilteredThenPutsBothBack) {
    double drifting = -1, aimed = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        h.QueueRandom({0, 0, 359.5});
        const Value puff = instance_create(self, other, 10.7, 20.2, oSmokeCloud);
        image_alpha(puff) = 0.6;
        drifting = puff.Real();
        h.QueueRandom({0, 0, 29.25});
        aimed = instance_create(self, other, 30.5, 40.9, oSmokeCloud2).Real();
    });
    ASSERT_TRUE(Start());
    h.Step(13);
    const int32_t frame = 13; // the puffs' twelfth step: full size
    std::vector<DrawCall> calls;
    for (const DrawCall& call : DrawCalls())
        if (call.frame == frame) calls.push_back(call);
    ASSERT_EQ(calls.size(), 2u + 2u + 3u + 2u);
    const double controller = id(Of(oSmokeCloudController).at(0)).Real();
    EXPECT_EQ(calls[0].kind, DrawCall::Kind::Interpolation);
    EXPECT_EQ(calls[0].args, std::vector<double>{1});
    EXPECT_EQ(calls[1].kind, DrawCall::Kind::Blend);
    EXPECT_EQ(calls[1].args, std::vector<double>{1});
    EXPECT_EQ(calls[7].kind, DrawCall::Kind::Blend);
    EXPECT_EQ(calls[7].args, std::vector<double>{0});
    EXPECT_EQ(calls[8].kind, DrawCall::Kind::Interpolation);
    EXPECT_EQ(calls[8].args, std::vector<double>{0});
    for (size_t k : {0u, 1u, 7u, 8u})
        EXPECT_EQ(calls[k].self, controller);

    CInstance* one = h.Find(static_cast<int32_t>(drifting));
    CInstance* two = h.Find(static_cast<int32_t>(aimed));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // The aimed puff first, twice at half its alpha; then the drifting one three times at a
    // third; each at its floored position, its own angle, white, filtered and added.
    struct Expected {
        CInstance* puff;
        double sprite, x, y, angle, scale, alpha;
    };
    const double alphaTwo = image_alpha(two).Real(), alphaOne = image_alpha(one).Real();
    const Expected expected[] = {
        {two, sSmkCloud2, 30, 40, 30, 1, alphaTwo * 0.5},
        {two, sSmkCloud2, 30, 40, 30, 1.1, alphaTwo * 0.5},
        {one, sSmokeCloud, 10, 20, 360, 1, alphaOne / 3},
        {one, sSmokeCloud, 10, 20, 360, 1.1, alphaOne / 3},
        {one, sSmokeCloud, 10, 20, 360, 1.2, alphaOne / 3},
    };
    for (size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE("draw " + std::to_string(k));
        const DrawCall& call = calls[2 + k];
        const Expected& e = expected[k];
        ASSERT_EQ(call.kind, DrawCall::Kind::Sprite);
        EXPECT_EQ(call.self, id(e.puff).Real());
        EXPECT_EQ(call.blend, 1);
        EXPECT_TRUE(call.interpolation);
        ASSERT_EQ(call.args.size(), 9u);
        EXPECT_EQ(call.args[0], e.sprite);
        EXPECT_DOUBLE_EQ(call.args[1], image_index(e.puff).Real());
        EXPECT_EQ(call.args[2], e.x);
        EXPECT_EQ(call.args[3], e.y);
        EXPECT_DOUBLE_EQ(call.args[4], image_xscale(e.puff).Real() * e.scale);
        EXPECT_DOUBLE_EQ(call.args[5], image_yscale(e.puff).Real() * e.scale);
        EXPECT_EQ(call.args[6], e.angle);
        EXPECT_EQ(call.args[7], 16777215);
        EXPECT_DOUBLE_EQ(call.args[8], e.alpha);
    }
    // The sum of the copies is the puff's own alpha.
    EXPECT_NEAR(calls[4].args[8] + calls[5].args[8] + calls[6].args[8], alphaOne, 1e-12);

    // With no puffs left the controller still sets both and puts both back, drawing nothing.
    MakeIn(Stage::Step, [](CInstance* self, CInstance* other) {
        for (int32_t puff : {oSmokeCloud, oSmokeCloud2})
            for (With w(self, other, puff); w.Next();)
                instance_destroy(self, other);
    });
    h.Step();
    std::vector<DrawCall> empty;
    for (const DrawCall& call : DrawCalls())
        if (call.frame == frame + 1) empty.push_back(call);
    ASSERT_EQ(empty.size(), 4u);
    const std::vector<DrawCall::Kind> kinds = {empty[0].kind, empty[1].kind, empty[2].kind,
                                               empty[3].kind};
    EXPECT_EQ(kinds,
              (std::vector<DrawCall::Kind>{DrawCall::Kind::Interpolation, DrawCall::Kind::Blend,
                                           DrawCall::Kind::Blend, DrawCall::Kind::Interpolation}));
    EXPECT_EQ(empty[2].args, std::vector<double>{0});
    EXPECT_EQ(empty[3].args, std::vector<double>{0});
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
}

} // namespace
