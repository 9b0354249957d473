// How the casters, their bolts and the wisps draw: which sprites, in which blend mode and
// filtering, mirrored how, in which colour and alpha.
#include "CasterGame.h"
#include "DrawRecorder.h"

#include <map>
#include <vector>

using namespace vtl;

namespace {

const Var rdmvalue("rdmvalue"), angle("angle"), object_index("object_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale");

using CasterDraw = CasterGame;

constexpr double kWhite = 16777215, kRed = 255;

struct Look {
    int32_t sprite;
    double xscale, yscale, colour, alpha;
    int32_t blend;
    bool filtered;
};

TEST_F(CasterDraw, EachDrawsItsOwnLayersInItsOwnBlendColourAndAlpha) {
    Floor(200);
    Place(oPurpleGirl, 100, 200);
    Place(oPurpleGirl2, 300, 200);
    Place(oRedGirl, 500, 200);
    Place(oEnemyWisp, 700, 400);
    Place(oEroWisp, 800, 100);
    Place(PurpleGirlAtk, 900, 100);
    ASSERT_TRUE(Start());
    h.Step();
    RecordDraws();
    h.Step();
    std::map<double, CInstance*> byObject;
    for (CInstance* one : enemies)
        byObject[object_index(one).Real()] = one;
    const double red = 1 + rdmvalue(byObject[oRedGirl]).Real();
    // The bolt flickers: it is drawn at the scales it holds.
    const double boltX = image_xscale(byObject[PurpleGirlAtk]).Real();
    const double boltY = image_yscale(byObject[PurpleGirlAtk]).Real();
    const std::map<int32_t, std::vector<Look>> looks = {
        {oPurpleGirl, {{sPurpleGirl, 1, 1, kWhite, 1, 0, false}}},
        {oPurpleGirl2, {{sPurpleGirl, -1, 1, kWhite, 1, 0, false}}},
        // A half-transparent red body, then a slightly larger red glow over it.
        {oRedGirl,
         {{sPurpleGirl, 1, 1, kRed, 0.5, 0, false}, {sPurpleGirl, red, red, kRed, 0.5, 1, false}}},
        {oEnemyWisp, {{sWisp, -1, 1, kWhite, 1, 1, true}, {sWisp2, -1, 1, kWhite, 1, 1, true}}},
        {oEroWisp, {{sWisp, -1, 1, kWhite, 1, 1, true}, {sWisp2, -1, 1, kWhite, 1, 1, true}}},
        {PurpleGirlAtk, {{sPurpleGirlSpell, boltX, boltY, kWhite, 1, 1, true}}},
    };
    for (const auto& [object, expected] : looks) {
        SCOPED_TRACE(object);
        CInstance* one = byObject[object];
        ASSERT_NE(one, nullptr);
        std::vector<DrawCall> calls;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(one).Real())
                calls.push_back(call);
        ASSERT_EQ(calls.size(), expected.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(i);
            const std::vector<double>& a = calls[i].args;
            EXPECT_EQ(a[0], expected[i].sprite);
            EXPECT_NEAR(a[4], expected[i].xscale, 1e-6);
            EXPECT_NEAR(a[5], expected[i].yscale, 1e-6);
            EXPECT_EQ(a[7], expected[i].colour);
            EXPECT_NEAR(a[8], expected[i].alpha, 1e-6);
            EXPECT_EQ(calls[i].blend, expected[i].blend);
            EXPECT_EQ(calls[i].interpolation, expected[i].filtered);
        }
    }
    // The bolt turns by its own fixed angle; the red girl's glow is 0 to 0.05 larger.
    EXPECT_NEAR(red, 1.025, 0.025);
    for (const DrawCall& call : DrawCalls()) {
        if (call.kind == DrawCall::Kind::Sprite && call.self == id(byObject[PurpleGirlAtk]).Real()) {
            EXPECT_NEAR(call.args[6], angle(byObject[PurpleGirlAtk]).Real(), 1e-4);
        }
    }
    // Everything put back for whoever draws next.
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
}

} // namespace
