// The screen fades: the alpha each one is drawn at from its creation frame to its last, the
// step in which it goes (single-precision alpha), the black block over the whole room, an
// alpha set above 1 by its creator, and the eternal fade that never goes.
#include "BuiltinRecorder.h"
#include "EffectGame.h"

#include <vector>

using namespace vtl;

namespace {

constexpr double kWhite = 16777215;

class ScreenFades : public EffectGame {
  protected:
    // Makes the fade in the maker's step (its alpha then set to `alpha` when given) and
    // returns the alpha of each frame's draw until it is gone, or `most` frames.
    std::vector<double> Drawn(int32_t object, int32_t most, double alpha = -1) {
        double made = -1;
        MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
            const Value fade = instance_create(self, other, 50, 70, object);
            if (alpha >= 0) image_alpha(fade) = alpha;
            made = fade.Real();
        });
        EXPECT_TRUE(Start());
        WatchBuiltins({"draw_sprite_stretched_ext"});
        std::vector<double> alphas;
        for (int32_t frame = 0; frame < most; ++frame) {
            h.Step();
            const std::vector<BuiltinCall> calls = CallsTo("draw_sprite_stretched_ext");
            BuiltinCalls().clear();
            if (calls.empty()) break;
            EXPECT_EQ(calls.size(), 1u);
            const std::vector<double>& a = calls[0].args;
            // The black block stretched over the room from its corner, untinted.
            EXPECT_EQ(a[0], sBlackBlock);
            EXPECT_EQ(a[1], 0);
            EXPECT_EQ(a[2], 0);
            EXPECT_EQ(a[3], 0);
            EXPECT_EQ(a[4], room.width);
            EXPECT_EQ(a[5], room.height);
            EXPECT_EQ(a[6], kWhite);
            alphas.push_back(a[7]);
        }
        gone = !Exists(made);
        return alphas;
    }

    bool gone = false;
};

TEST_F(ScreenFades, EachIsDrawnFromItsStartAlphaAndGoesInTheStepItsEndHolds) {
    struct Case {
        int32_t object;
        double start, change;
        double set;     // the alpha its creator sets (-1: none)
        int32_t frames; // drawn frames: the creation frame and one per step until it goes
    };
    const Case cases[] = {
        {oFadeoutFx, 1, -0.005, -1, 201},
        {oSlowFadeoutFx, 1, -0.002, -1, 501},
        {oFadeinFx, 0, 0.025, -1, 41},
        // Set above 1: fully black for the creation frame and the first 150 steps.
        {oSlowFadeoutFx, 1, -0.002, 1.3, 651},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        SCOPED_TRACE(c.set);
        StartOver();
        const std::vector<double> alphas = Drawn(c.object, c.frames + 5, c.set);
        EXPECT_TRUE(gone);
        ASSERT_EQ(alphas.size(), static_cast<size_t>(c.frames));
        const double from = c.set >= 0 ? c.set : c.start;
        const std::vector<double> held = Stored(from, c.change, c.frames - 1);
        EXPECT_FLOAT_EQ(static_cast<float>(alphas[0]), static_cast<float>(from));
        for (size_t i = 1; i < alphas.size(); ++i)
            ASSERT_FLOAT_EQ(static_cast<float>(alphas[i]), static_cast<float>(held[i - 1])) << i;
        if (c.set > 1) {
            EXPECT_GE(alphas[150], 1);
            EXPECT_LT(alphas[151], 1);
        }
    }
    // The fade-in never shows a fully opaque frame: its last is just under 1.
    StartOver();
    const std::vector<double> fadein = Drawn(oFadeinFx, 60);
    ASSERT_EQ(fadein.size(), 41u);
    EXPECT_LT(fadein.back(), 1);
    EXPECT_GT(fadein.back(), 0.9999);
}

TEST_F(ScreenFades, TheEternalFadeInTurnsFullyBlackAndStays) {
    const std::vector<double> alphas = Drawn(oFadeinEternalFx, 1000);
    EXPECT_FALSE(gone);
    ASSERT_EQ(alphas.size(), 1000u);
    EXPECT_EQ(alphas[0], 0);
    EXPECT_LT(alphas[333], 1) << "after 333 steps";
    EXPECT_GE(alphas[334], 1) << "after 334 steps";
    EXPECT_GT(alphas.back(), 2.9);
}

// The waterfall emitter starts the sound in its first step and every 835 steps after, and
// cuts it when the room ends.
class WaterfallSound : public EffectGame {};

TEST_F(WaterfallSound, StartsInItsFirstStepAndEvery835StepsAndStopsAtRoomEnd) {
    game.objects[oPlayer].persistent = false;
    Place(oWaterfallSound, 112, 0);
    ASSERT_TRUE(Start());
    EXPECT_EQ(Played(sndWaterfall), 0u) << "not in its create event";
    std::vector<int32_t> starts;
    for (int32_t step = 1; step <= 1700; ++step) {
        const size_t before = Played(sndWaterfall);
        h.Step();
        if (Played(sndWaterfall) > before) starts.push_back(step);
    }
    EXPECT_EQ(starts, (std::vector<int32_t>{1, 836, 1671}));

    // Leaving the room: one stop of its own besides the one before each new start.
    CInstance* maker_instance = Of(maker).at(0);
    WatchBuiltins({"audio_stop_sound"});
    const size_t before = Played(sndWaterfall);
    room_goto(maker_instance, maker_instance, h.RoomIndex());
    h.Step(2);
    size_t stops = 0;
    for (const BuiltinCall& call : CallsTo("audio_stop_sound"))
        stops += call.args[0] == sndWaterfall ? 1 : 0;
    EXPECT_EQ(stops, Played(sndWaterfall) - before + 1);
}

} // namespace
