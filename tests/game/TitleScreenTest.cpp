// The title screen effect: the sparkles it spawns and their limit, the fades of the picture
// and the glow, the picture's frame by language, the surface's life (freed on destroy and at
// the room's end, made again when lost), and the blend factors that mask the sparkles with
// the glow's alpha, recorded and (on the OpenGL device) read back.
#include "EffectGame.h"

#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Platform/MemoryManager.h"
#include "support/BuiltinByName.h"
#include "host/gfx/recording_log.h"
#include "support/ChildProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var language("language"), sec_alpha("sec_alpha"), sec_alpha2("sec_alpha2"),
    frame("frame"), cat_surface("cat_surface"), xstart("xstart"), ystart("ystart"),
    alpha("alpha"), type("type"), scale("scale"), angle("angle"), extra_fx("extra_fx");

// Each test queues its creation with MakeTitle or MakeIn, calls Start, and then advances with
// h.Step. The order matters, because the instance is made while Start runs the room's Create
// stage.
class TitleScreen : public EffectGame {
  protected:
    // Makes the title at (x, y) when the room starts, as the main menu makes it.
    void MakeTitle(double atX = 32, double atY = -32) {
        MakeIn(Stage::Create, [this, atX, atY](CInstance* self, CInstance* other) {
            title = instance_create(self, other, atX, atY, oTitleScreenFx1).Real();
        });
    }
    // Looks the instance up by id on each call, so the result must be checked for null once the
    // title may have been destroyed.
    CInstance* Title() const { return h.Find(static_cast<int32_t>(title)); }
    // Recorded draws of one sprite, by whoever made them.
    static size_t SpriteDraws(int32_t sprite) {
        // Counts over everything recorded so far, not one step, so a caller compares two counts
        // taken before and after the steps of interest.
        return static_cast<size_t>(std::count_if(DrawCalls().begin(), DrawCalls().end(), [sprite](const DrawCall& c) {
            return c.kind == DrawCall::Kind::Sprite && c.args[0] == sprite;
        }));
    }
    static bool SurfaceExists(const Value& surface) {
        return static_cast<bool>(surface_exists(nullptr, nullptr, surface));
    }

    // Stays -1 until the Create stage has run.
    double title = -1;
};

TEST_F(TitleScreen, SparklesComeEveryFiveStepsFromTheGlowAndNeverMoreThanEighty) {
    MakeTitle(32, -32);
    ASSERT_TRUE(Start());
    // With one sparkle in step 1 and another every five steps, step n has 1 + (n - 1) / 5 of them,
    // rounded down: step 11 gives 3 and step 400 gives 80. Step 401 would bring the 81st, so that
    // row is the first to show the limit.
    const struct {
        int32_t step;
        size_t sparkles;
    } rows[] = {{1, 1}, {5, 1}, {6, 2}, {10, 2}, {11, 3}, {400, 80}, {401, 80}, {405, 80}, {1000, 80}};
    size_t most = 0;
    int32_t at = 0;
    for (const auto& row : rows) {
        // Steps one at a time so that a count above the limit between two rows would still reach
        // the maximum checked below.
        for (; at < row.step; ++at) {
            h.Step();
            most = std::max(most, Count(oTitleCatFx));
        }
        EXPECT_EQ(Count(oTitleCatFx), row.sparkles) << "step " << row.step;
    }
    EXPECT_EQ(most, 80u);
    // The start position keeps the place of creation, here (128, 96), however far a sparkle has
    // drifted since.
    for (CInstance* sparkle : Of(oTitleCatFx)) {
        EXPECT_EQ(xstart(sparkle).Real(), 32 + 96);
        EXPECT_EQ(ystart(sparkle).Real(), -32 + 128);
    }
}

TEST_F(TitleScreen, ThePictureIsFullAfter300StepsAndTheGlowAfter350) {
    MakeTitle();
    ASSERT_TRUE(Start());
    // Both values rise by 0.01 a step and stop at 1. The picture behaves as if from -2, so it is 0
    // at step 200 and 1 at step 300; the glow as if from -2.5, so it is -0.5 at step 200 and 1 at
    // step 350.
    const struct {
        int32_t step;
        double picture, glow;
    } rows[] = {{1, -1.99, -2.49}, {200, 0, -0.5},   {299, 0.99, 0.49}, {300, 1, 0.5},
                {349, 1, 0.99},    {350, 1, 1},      {351, 1, 1},       {700, 1, 1}};
    int32_t at = 0;
    for (const auto& row : rows) {
        // Advances by the difference from the last row, so the rows must be in ascending step
        // order.
        h.Step(row.step - at);
        at = row.step;
        ASSERT_NE(Title(), nullptr);
        EXPECT_NEAR(sec_alpha2(Title()).Real(), row.picture, 1e-9) << "step " << row.step;
        EXPECT_NEAR(sec_alpha(Title()).Real(), row.glow, 1e-9) << "step " << row.step;
    }
}

TEST_F(TitleScreen, SetFromOutsideBothPartsShowFullyFromTheNextDrawAndStaySo) {
    MakeTitle();
    ASSERT_TRUE(Start());
    h.Step(10);
    // After ten steps both values are still below 0, so a picture drawn at full alpha can come
    // only from this write. It goes through the object index instead of an instance id.
    MakeIn(Stage::EndStep, [](CInstance*, CInstance*) {
        sec_alpha(oTitleScreenFx1) = 1;
        sec_alpha2(oTitleScreenFx1) = 1;
    });
    // Drops the draws of the first ten steps, leaving one step's worth for the count of one
    // picture below.
    DrawCalls().clear();
    h.Step();
    std::vector<DrawCall> pictures;
    for (const DrawCall& call : SpritesOf(title))
        if (call.args[0] == sTitleScreen) pictures.push_back(call);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].args[8], 1);
    // At 0.01 a step, a hundred more steps would carry both values to 2 if they were not held at
    // 1.
    h.Step(100);
    EXPECT_NEAR(sec_alpha(Title()).Real(), 1, 1e-12);
    EXPECT_NEAR(sec_alpha2(Title()).Real(), 1, 1e-12);
}

TEST_F(TitleScreen, ThePictureFrameFollowsTheLanguage) {
    const struct {
        const char* language;
        double frame;
    } rows[] = {{"ja", 0}, {"ko", 2}, {"zh", 3}, {"fr", 1}, {"en", 1}, {"", 1}};
    std::vector<double> titles;
    // All six titles live in one room and the global is changed before each creation. A frame
    // chosen later than creation would follow the last language set and be the same for all six.
    // The captured locals are still alive because this runs inside Start.
    MakeIn(Stage::Create, [&](CInstance* self, CInstance* other) {
        for (const auto& row : rows) {
            language(global) = row.language;
            titles.push_back(instance_create(self, other, 32, -32, oTitleScreenFx1).Real());
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    ASSERT_EQ(titles.size(), std::size(rows));
    for (size_t i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(rows[i].language);
        CInstance* made = h.Find(static_cast<int32_t>(titles[i]));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(frame(made).Real(), rows[i].frame);
        // Without this flag the frame check in the loop would pass for a title that drew no
        // picture.
        bool drawn = false;
        for (const DrawCall& call : SpritesOf(titles[i]))
            if (call.args[0] == sTitleScreen) {
                EXPECT_EQ(call.args[1], rows[i].frame);
                drawn = true;
            }
        EXPECT_TRUE(drawn);
    }
}

// Whichever way the title goes, its surface goes with it.
struct Leaving {
    // Also becomes the test's name suffix, so it must hold only characters that googletest accepts
    // in a name, without spaces.
    const char* how;
    bool roomEnds;
};

class TitleLeaving : public TitleScreen, public ::testing::WithParamInterface<Leaving> {};

TEST_P(TitleLeaving, FreesTheSurfaceAndSaysSo) {
    MakeTitle();
    ASSERT_TRUE(Start());
    h.Step(3);
    ASSERT_NE(Title(), nullptr);
    // Keeps the surface's id while the title still exists, since it can't be read from the
    // instance afterwards.
    const Value surface = cat_surface(Title());
    ASSERT_TRUE(SurfaceExists(surface));
    // Shows that the message is not there yet, so finding it at the end ties it to the title's
    // leaving.
    EXPECT_EQ(h.DebugText().find("freeing title cat surface"), std::string::npos);
    const bool roomEnds = GetParam().roomEnds;
    MakeIn(Stage::Step, [roomEnds](CInstance* self, CInstance* other) {
        if (roomEnds) {
            CallBuiltinByName("room_restart", {}, self, other);
        } else {
            for (With w(self, other, oTitleScreenFx1); w.Next();) instance_destroy(self, other);
        }
    });
    h.Step(2);
    EXPECT_EQ(Count(oTitleScreenFx1), 0u);
    EXPECT_FALSE(SurfaceExists(surface));
    EXPECT_NE(h.DebugText().find("freeing title cat surface"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Ways, TitleLeaving,
                         ::testing::Values(Leaving{"destroyed", false}, Leaving{"roomends", true}),
                         [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.how); });

TEST_F(TitleScreen, ALostSurfaceIsOnlyMadeAgainInThatStepAndRedrawnInTheNext) {
    MakeTitle();
    ASSERT_TRUE(Start());
    h.Step(2);
    // Frees the surface ahead of the title's own step, so that step already finds it missing.
    MakeIn(Stage::BeginStep, [&](CInstance* self, CInstance* other) {
        surface_free(self, other, cat_surface(oTitleScreenFx1));
    });
    const size_t before = SpriteDraws(sTitleScreen2);
    // The same sparkle is followed through both steps, to show that its motion does not depend on
    // the surface.
    CInstance* sparkle = Of(oTitleCatFx)[0];
    const double sparkleX = x(sparkle).Real();
    h.Step();
    EXPECT_EQ(SpriteDraws(sTitleScreen2), before) << "nothing drawn into the new surface";
    EXPECT_TRUE(SurfaceExists(cat_surface(Title())));
    h.Step();
    EXPECT_EQ(SpriteDraws(sTitleScreen2), before + 1) << "redrawn in the next step";
    EXPECT_LT(x(sparkle).Real(), sparkleX) << "the sparkles drift on meanwhile";
}

// The glow goes in with (source alpha, one), the sparkles after it with (destination alpha,
// inverse source alpha). The device logs a render state when it changes: following them gives
// the blend factors under each draw into a render target.
TEST_F(TitleScreen, TheDeviceDrawsTheGlowAdditivelyAndTheSparklesByItsAlpha) {
    // Switched on before Start so that the log also holds the render states set early on, which
    // later draws may rely on without setting them again.
    gfx::Recording_KeepLog(true);
    MakeTitle();
    ASSERT_TRUE(Start());
    h.Step(6); // two sparkles
    std::string src = "?", dest = "?";
    std::vector<std::string> region; // the factors of each draw since the last target change
    std::vector<std::vector<std::string>> regions;
    for (const std::string& line : h.DeviceLog()) {
        if (line.rfind("RenderState SrcBlend ", 0) == 0) src = line.substr(21);
        if (line.rfind("RenderState DestBlend ", 0) == 0) dest = line.substr(22);
        if (line.rfind("DrawPrimitive", 0) == 0) region.push_back(src + "," + dest);
        // A target change closes the current group of draws. Whatever follows the last change is
        // not added to the groups.
        if (line.rfind("SetRenderTarget 0 ", 0) == 0) {
            regions.push_back(region);
            region.clear();
        }
    }
    // Direct3D blend numbers: 5 is source alpha, 2 is one, 7 is destination alpha and 6 is inverse
    // source alpha. A group must match exactly, so two sparkles drawn in separate batches in step
    // 6 would add a third entry and leave only five matches.
    const std::vector<std::string> title = {"5,2", "7,6"};
    size_t found = 0;
    for (const std::vector<std::string>& drawn : regions)
        found += drawn == title ? 1 : 0;
    EXPECT_EQ(found, 6u) << "one redraw a step: the glow, then the sparkles in one batch";
}

// Read back from the surface on the OpenGL device: a sparkle in the middle of the glow leaves
// colour there; one drawn where the glow is not leaves the surface clear.
TEST_F(TitleScreen, ASparkleShowsOnlyWhereTheGlowPutAlpha) {
    MakeTitle(0, 0); // the glow is centred on (56, 96) of the surface
    // The OpenGL run happens in a child process, which hands its results back as printed text. If
    // Start fails there, no device line is printed and the test is skipped below.
    ChildResult child = RunInChild([&] {
        h.openGl = true;
        if (!Start()) return;
        std::printf("device %s\n", Graphics_GetDevice()->Name());
        h.Step();
        // Before the title's step, which redraws the surface.
        MakeIn(Stage::BeginStep, [](CInstance* self, CInstance* other) {
            // Clears the sparkles spawned so far, so that the two made here, at (56, 96) and (20,
            // 20), are the ones placed at known spots.
            for (With w(self, other, oTitleCatFx); w.Next();) instance_destroy(self, other);
            for (const double at : {56.0, 20.0}) {
                const Value sparkle = instance_create(self, other, at, at == 56 ? 96 : 20, oTitleCatFx);
                // Zero speed keeps each sparkle on the pixel sampled later, and the fixed look
                // below replaces whatever its creation chose.
                hspeed(sparkle) = 0;
                vspeed(sparkle) = 0;
                type(sparkle) = 0;
                scale(sparkle) = 1;
                angle(sparkle) = 0;
                alpha(sparkle) = 1;
                extra_fx(sparkle) = 0;
            }
        });
        h.Step();
        uint32_t* pixels = Texture_ReadPixels(
            Texture_GetNative(Surface_GetTexture(cat_surface(Title()).Int())), 0, 0, 144, 144);
        if (pixels == nullptr) return;
        // Pixels lie row by row, 144 to a row: (80, 96) is element 96 * 144 + 80 = 13904.
        const auto at = [pixels](int32_t px, int32_t py) { return pixels[py * 144 + px]; };
        std::printf("inside %08X glow %08X outside %08X clear %08X\n", at(56, 96), at(80, 96),
                    at(20, 20), at(4, 4));
        std::fflush(stdout);
        // The buffer read back belongs to the caller and is released through the same memory
        // manager.
        MemoryManager::Free(pixels);
    });
    // Checked before the skip, so a child that fails is reported as a failure and not as a missing
    // device.
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (child.output.find("device OpenGL") == std::string::npos)
        GTEST_SKIP() << "no OpenGL device here";
    unsigned inside = 0, glow = 0, outside = 0, clear = 0;
    const size_t line = child.output.find("inside ");
    ASSERT_NE(line, std::string::npos) << child.output;
    ASSERT_EQ(std::sscanf(child.output.c_str() + line, "inside %x glow %x outside %x clear %x",
                          &inside, &glow, &outside, &clear),
              4)
        << child.output;
    // The top byte of a pixel is its alpha and the lower three are its colour, hence the shift by
    // 24 here and the mask in the next check.
    EXPECT_GT(glow >> 24, 0u) << "the glow puts alpha into the surface";
    EXPECT_NE(inside & 0xFFFFFFu, 0u) << "the sparkle shows inside the glow";
    EXPECT_NE(inside, glow) << "the sparkle changes the glow where it is drawn";
    EXPECT_EQ(outside >> 24, 0u) << "no alpha where the glow is not";
    // Where the glow left alpha 0, the sparkle's source factor is 0 and adds nothing. Comparing
    // whole pixels with the corner at (4, 4) covers colour as well as alpha.
    EXPECT_EQ(outside, clear) << "the sparkle outside the glow leaves nothing";
}

} // namespace
