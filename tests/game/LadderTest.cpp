// The ladder: its art by area chosen once on its first step, and its pieces: a top, the
// middles and a bottom, with the climbable box shown in debug mode.
#include "TerrainGame.h"

using namespace vtl;

namespace {

using Ladder = TerrainGame;

const Var number_of_parts("number_of_parts");

// Collects the arguments of the recorded plain sprite draws in call order, so comparing the result
// checks the drawing order too. It reads whatever the log holds, so a test has to start watching
// first and clear the log between measurements.
std::vector<std::vector<double>> Pieces() {
    std::vector<std::vector<double>> pieces;
    for (const BuiltinCall& call : CallsTo("draw_sprite"))
        pieces.push_back(call.args);
    return pieces;
}

struct PiecesCase {
    float scale;
    std::vector<std::vector<double>> pieces; // sprite, frame, x, y
};
class LadderPieces : public TerrainGame, public ::testing::WithParamInterface<PiecesCase> {};

// The pieces sit 16 pixels apart from the ladder's y, one per unit of vertical scale. At y 48 and
// scale 5 the top is at 48, the middles at 64, 80 and 96, and the bottom at 48 + 4 * 16 = 112.
TEST_P(LadderPieces, DrawsATopAMiddlePerInnerCellAndABottom) {
    const PiecesCase& c = GetParam();
    area = Area(4); // sLadderSet3
    PlaceAt(oLadder, 32, 48, 1, c.scale);
    ASSERT_TRUE(Boot());
    WatchBuiltins({"draw_sprite", "draw_sprite_ext"});
    h.Step();
    EXPECT_EQ(Pieces(), c.pieces);
    EXPECT_TRUE(CallsTo("draw_sprite_ext").empty());
    // Without this the first step's draws would be counted in the three-step total below.
    BuiltinCalls().clear();
    h.Step(3);
    EXPECT_EQ(Pieces().size(), 3 * c.pieces.size());
}

constexpr double kSet3 = sLadderSet3;
INSTANTIATE_TEST_SUITE_P(
    Scales, LadderPieces,
    ::testing::Values(
        PiecesCase{1, {{kSet3, 0, 32, 48}, {kSet3, 2, 32, 48}}}, // the bottom over the top
        PiecesCase{2, {{kSet3, 0, 32, 48}, {kSet3, 2, 32, 64}}},
        PiecesCase{5,
                   {{kSet3, 0, 32, 48},
                    {kSet3, 1, 32, 64},
                    {kSet3, 1, 32, 80},
                    {kSet3, 1, 32, 96},
                    {kSet3, 2, 32, 112}}}));

TEST_F(Ladder, DebugModeShowsTheClimbableBoxOverThePieces) {
    debug = 1;
    PlaceAt(oLadder, 32, 48, 1, 3);
    ASSERT_TRUE(Boot());
    WatchBuiltins({"draw_sprite", "draw_sprite_ext"});
    h.Step();
    // Scale 3 gives three pieces, so the box is the fourth call, index 3, and covers them.
    ASSERT_EQ(BuiltinCalls().size(), 4u);
    EXPECT_EQ(BuiltinCalls()[3].name, "draw_sprite_ext");
    EXPECT_EQ(BuiltinCalls()[3].args,
              (std::vector<double>{sLadder, 0, 32, 48, 1, 3, 0, 16777215, 0.5}));
}

TEST_F(Ladder, ChoosesItsArtByAreaOnItsFirstStepOnly) {
    struct Case {
        std::string area;
        int32_t sprite;
    };
    // An empty area name has art of its own, while an unknown name leaves the ladder's own sprite
    // in place.
    const Case cases[] = {
        {"", sLadderSet2},      {Area(1), sLadderSet1}, {Area(2), sLadderSet2},
        {Area(3), sLadderSet1}, {Area(4), sLadderSet3}, {Area(5), sLadderSet4},
        {Area(6), sLadderSet5}, {Area(7), sLadderSet5}, {Area(8), sLadderSet4},
        {Area(9), sLadderSet1}, {"Nowhere", sLadder},
    };
    // Each frame the maker names the next area and makes a ladder, whose first step comes in
    // the next frame (before the maker's, a higher object index) under that name.
    std::vector<CInstance*> made;
    size_t next = 0;
    const int32_t maker =
        AddObject("oLadderMaker", nullptr, [&](CInstance* self, CInstance* other) {
            if (next >= std::size(cases)) return;
            area_name(global) = cases[next++].area.c_str();
            // The index has already advanced here, so the first ladder stands at x 16 and the last
            // at 176.
            made.push_back(h.Find(
                instance_create(self, other, 16 * static_cast<int32_t>(next), 32, oLadder).Int()));
            // Set before the ladder's first step, which takes its part count from this scale.
            image_yscale(made.back()) = 4;
        });
    PlaceAt(maker, 0, 0);
    ASSERT_TRUE(Boot());
    // The last ladder is made in frame 11, so the extra frames let it take its first step too.
    h.Step(static_cast<int>(std::size(cases)) + 5);
    ASSERT_EQ(made.size(), std::size(cases));
    std::string expectedText;
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(sprite_index(made[i]).Real(), cases[i].sprite)
            << "area '" << cases[i].area << "'";
        EXPECT_EQ(mask_index(made[i]).Real(), sLadder);
        EXPECT_EQ(number_of_parts(made[i]).Real(), 4);
        // The first ladder has stepped far more often than the last, yet both counts rest at 2.
        EXPECT_EQ(step(made[i]).Real(), 2);
        expectedText += "ladder is alive. area is... " + cases[i].area + "\n";
    }
    // Compares through to the end of the log, so a ladder reporting twice would fail.
    EXPECT_EQ(h.DebugText().substr(h.DebugText().find("ladder is alive")), expectedText);
}

TEST_F(Ladder, KeepsItsArtWhenTheAreaChangesLater) {
    area = Area(5);
    PlaceAt(oLadder, 32, 48, 1, 2);
    ASSERT_TRUE(Boot());
    CInstance* ladder = h.Instances(oLadder).at(0);
    EXPECT_EQ(sprite_index(ladder).Real(), sLadder);
    h.Step();
    EXPECT_EQ(sprite_index(ladder).Real(), sLadderSet4);
    area_name(global) = Area(1).c_str();
    // The part count is fixed along with the art: it stays 2 despite the new scale.
    image_yscale(ladder) = 6;
    h.Step(3);
    EXPECT_EQ(sprite_index(ladder).Real(), sLadderSet4);
    EXPECT_EQ(number_of_parts(ladder).Real(), 2);
}

} // namespace
