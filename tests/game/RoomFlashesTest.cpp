// What draws over the whole room: the white flashes (the fixed one and the one its creator
// tunes), the two filters and the death scene's backdrop. Each is checked frame by frame from
// the frame it is made in: what it draws, how, and the step it goes in.
#include "BuiltinRecorder.h"
#include "EffectGame.h"
#include "StoredReals.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var type("type"), add("add"), xt("xt"), show_red("show_red");

constexpr double kWhite = 16777215;

class RoomFlashes : public EffectGame {
  protected:
    // Makes `count` instances of `object` in the maker's step and runs that frame; `set` then
    // configures each as its creator would.
    std::vector<double> MakeAndDraw(int32_t object, int count,
                                    std::function<void(double)> set = nullptr) {
        std::vector<double> made;
        MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
            for (int n = 0; n < count; ++n) {
                made.push_back(instance_create(self, other, 37, 51, object).Real());
                if (set) set(made.back());
            }
        });
        EXPECT_TRUE(Start());
        WatchBuiltins({"draw_sprite_stretched_ext", "draw_triangle", "draw_rectangle",
                       "draw_set_alpha", "draw_set_colour"});
        h.Step();
        return made;
    }
    // The watched calls of the frame just run; the record starts afresh for the next one.
    static std::vector<BuiltinCall> TakeFrame() {
        std::vector<BuiltinCall> calls = BuiltinCalls();
        BuiltinCalls().clear();
        return calls;
    }
    // The stretched draw that covers the 640 x 480 test room with the white block.
    static std::vector<double> OverRoom(double alpha) {
        return {sWhiteBlock, 0, 0, 0, 640, 480, kWhite, alpha};
    }
    static void ExpectOverRoom(const BuiltinCall& call, double alpha) {
        EXPECT_EQ(call.name, "draw_sprite_stretched_ext");
        ASSERT_EQ(call.args.size(), 8u);
        const std::vector<double> want = OverRoom(alpha);
        for (size_t n = 0; n < 7; ++n)
            EXPECT_EQ(call.args[n], want[n]) << "argument " << n;
        EXPECT_NEAR(call.args[7], alpha, 1e-6);
    }
    // The blend modes one instance set, in order.
    static std::vector<double> BlendsOf(double instance) {
        std::vector<double> modes;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Blend && call.self == instance)
                modes.push_back(call.args.at(0));
        return modes;
    }
};

// Two flashes of one frame add up for the same ten frames: alpha 1 in the frame they are
// made in, 0.9 to 0.1 after their steps, gone in their tenth step.
TEST_F(RoomFlashes, TheWhiteFlashFadesOverTenFramesAndGoesInItsTenthStep) {
    const std::vector<double> flashes = MakeAndDraw(oFxFlash, 2);
    std::vector<double> alpha = {1};
    for (double held : Stored(1, -0.1, 9))
        alpha.push_back(held);
    ASSERT_EQ(stored::StepBelowZero(1, -0.1, true), 10);
    for (int32_t step = 0; step <= 10; ++step) {
        SCOPED_TRACE("after step " + std::to_string(step));
        if (step > 0) h.Step();
        const std::vector<BuiltinCall> calls = TakeFrame();
        for (double flash : flashes)
            EXPECT_EQ(Exists(flash), step < 10);
        if (step == 10) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 2u);
        for (const BuiltinCall& call : calls)
            ExpectOverRoom(call, alpha[static_cast<size_t>(step)]);
    }
}

TEST_F(RoomFlashes, TheTunedFlashFadesOrBrightensByItsStepAndLightsUpOnlyWithXtOne) {
    struct Case {
        const char* what;
        double alpha, add, xt;
        const char* type;  // null: the type its creation gives
        int32_t removedIn; // 0: still there after 150 steps
        double change;     // alpha per step
    };
    const Case cases[] = {
        {"half, additive", 0.5, 0.02, 1, nullptr, stored::StepBelowZero(0.5, -0.02, true), -0.02},
        {"half, veil", 0.5, 0.02, 0, nullptr, stored::StepBelowZero(0.5, -0.02, true), -0.02},
        {"double strength", 2, 0.02, 1, "decreasing", stored::StepBelowZero(2, -0.02, true), -0.02},
        {"increasing", 0, 0.02, 1, "increasing", 0, 0.02},
        {"any other type", 0.7, 0.02, 1, "steady", 0, 0},
    };
    EXPECT_EQ(cases[0].removedIn, 25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> made = MakeAndDraw(oModularFlash, 1, [&](double flash) {
            EXPECT_TRUE(type(flash).Get() == Value("decreasing")) << "as created";
            add(flash) = c.add;
            xt(flash) = c.xt;
            image_alpha(flash) = c.alpha;
            if (c.type != nullptr) type(flash) = c.type;
        });
        const double flash = made.at(0);
        std::vector<BuiltinCall> calls = TakeFrame();
        ASSERT_EQ(calls.size(), 1u);
        ExpectOverRoom(calls[0], c.alpha);
        double alpha = stored::Real(c.alpha);
        int32_t removedIn = 0;
        for (int32_t step = 1; step <= 150 && removedIn == 0; ++step) {
            h.Step();
            calls = TakeFrame();
            if (!Exists(flash)) {
                removedIn = step;
                EXPECT_TRUE(calls.empty());
                break;
            }
            alpha = stored::Add(alpha, c.change);
            ASSERT_EQ(calls.size(), 1u) << "step " << step;
            ExpectOverRoom(calls[0], alpha);
        }
        EXPECT_EQ(removedIn, c.removedIn);
        // Additive only with xt 1; normal blending again after every draw.
        const std::vector<double> blends = BlendsOf(flash);
        ASSERT_FALSE(blends.empty());
        for (size_t n = 0; n < blends.size(); ++n) {
            const bool setsAdd = c.xt == 1 && n % 2 == 0;
            EXPECT_EQ(blends[n], setsAdd ? 1 : 0) << "call " << n;
        }
        EXPECT_EQ(BlendInForce(), 0);
        StartOver();
    }
}

TEST_F(RoomFlashes, TheTintCoversTheRoomManyTimesOverFromItsPositionAtHalfAlpha) {
    const std::vector<double> made =
        MakeAndDraw(oFilterFX, 1, [](double filter) { image_angle(filter) = 30; });
    h.Step();
    const std::vector<DrawCall> sprites = SpritesOf(made.at(0));
    ASSERT_EQ(sprites.size(), 2u);
    for (const DrawCall& call : sprites)
        EXPECT_EQ(call.args, (std::vector<double>{sprite165, 0, 37, 51, 640, 480, -30, kWhite,
                                                  stored::Real(0.5)}));
}

// The shade ignores where it stands; it leaves white, full alpha and no interpolation behind.
TEST_F(RoomFlashes, TheShadeDrawsTheSameShapesWhereverItStands) {
    for (const int32_t at : {0, 200}) {
        SCOPED_TRACE("placed at " + std::to_string(at));
        Place(oVazivuFilter, at, at);
        ASSERT_TRUE(Start());
        WatchBuiltins({"draw_triangle", "draw_rectangle", "draw_set_alpha", "draw_set_colour"});
        h.Step();
        const std::vector<BuiltinCall> calls = BuiltinCalls();
        const double shade = 33 + 36 * 256 + 39 * 65536;
        const struct {
            const char* name;
            std::vector<double> args;
        } want[] = {{"draw_set_alpha", {0.075}},
                    {"draw_set_colour", {shade}},
                    {"draw_triangle", {16, 0, 0, 240, 160, 240, 0}},
                    {"draw_triangle", {144, 0, 340, 0, 340, 240, 0}},
                    {"draw_rectangle", {340, 0, 700, 240, 0}},
                    {"draw_set_colour", {kWhite}},
                    {"draw_set_alpha", {1}}};
        ASSERT_EQ(calls.size(), std::size(want));
        for (size_t n = 0; n < calls.size(); ++n) {
            EXPECT_EQ(calls[n].name, want[n].name);
            EXPECT_EQ(calls[n].args, want[n].args) << calls[n].name;
        }
        std::vector<double> interpolation;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Interpolation)
                interpolation.push_back(call.args.at(0));
        EXPECT_EQ(interpolation, (std::vector<double>{1, 0}));
        StartOver();
    }
}

// Black in every frame; red over it in the frame it is made in and after steps 4-6 and 10-12.
TEST_F(RoomFlashes, TheDeathBackdropFlashesRedTwiceAfterItsFirstFrameThenStaysBlack) {
    const std::vector<double> made = MakeAndDraw(FxGameOver, 1);
    const double backdrop = made.at(0);
    h.Step(40);
    EXPECT_TRUE(Exists(backdrop)) << "it never removes itself";
    EXPECT_EQ(show_red(h.Find(static_cast<int32_t>(backdrop))).Real(), 0);
    std::vector<std::vector<DrawCall>> frames(41);
    for (const DrawCall& call : SpritesOf(backdrop))
        frames.at(static_cast<size_t>(call.frame - 1)).push_back(call);
    for (int32_t step = 0; step <= 40; ++step) {
        SCOPED_TRACE("after step " + std::to_string(step));
        const std::vector<DrawCall>& drawnNow = frames[static_cast<size_t>(step)];
        const bool red = step == 0 || (step >= 4 && step <= 6) || (step >= 10 && step <= 12);
        ASSERT_EQ(drawnNow.size(), red ? 2u : 1u);
        const struct { double sprite, alpha; } layers[] = {{sBlackBlock, 1}, {sprite235, 0.85}};
        for (size_t n = 0; n < drawnNow.size(); ++n) {
            std::vector<double> args = drawnNow[n].args;
            args.erase(args.begin() + 1); // the frame: both sprites have one
            EXPECT_EQ(args, (std::vector<double>{layers[n].sprite, 0, 0, 640, 480, 0, kWhite,
                                                 layers[n].alpha}));
        }
    }
}

} // namespace
