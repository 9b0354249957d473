// The bug count banner: a strip drawn plainly and added, the found-bugs line in white and the
// count out of 20 in red, all from view 0's corner; it fades in, holds to its 300th step,
// fades out and is gone in its 320th. After its draw the colour is white, the alpha 1 and
// the blend mode normal.
#include "OverlayGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var image_alpha("image_alpha"), image_alpha2("image_alpha2"), view_xview("view_xview"),
    view_yview("view_yview");

constexpr double kRed = 255;

class BugCountBanner : public OverlayGame {
  protected:
    bool Begin() {
        if (!Start()) return false;
        for (int32_t n = 0; n < 256; ++n)
            event[n] = 0;
        Sentences()["sys_dia03"] = "Bugs found:";
        LoadSentences();
        return true;
    }
    // One frame with the drawing state spoiled before the banner draws (the probe draws
    // first); the calls of the frame.
    std::vector<BuiltinCall> DrawnFrame() {
        return Frame(
            [](CInstance* probe) {
                draw_set_colour(probe, probe, kRed);
                draw_set_alpha(probe, probe, 0.3);
                draw_set_blend_mode(probe, probe, 1);
            },
            {"draw_sprite", "draw_set_blend_mode", "draw_set_alpha", "draw_set_font",
             "draw_set_colour", "draw_text"});
    }
    // The calls from the banner's own draw (those after the probe's three).
    static std::vector<BuiltinCall> BannerCalls(const std::vector<BuiltinCall>& calls) {
        return std::vector<BuiltinCall>(calls.begin() + 3, calls.end());
    }
};

TEST_F(BugCountBanner, LivesExactly320StepsFadingInHoldingAndFadingOut) {
    ASSERT_TRUE(Begin());
    CInstance* banner = Create(TriangleBugNotificationFx, 500, 500);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(image_alpha(banner).Real(), 0);
    h.Step(10);
    EXPECT_NEAR(image_alpha(banner).Real(), 0.25, 1e-6);
    h.Step(30);
    EXPECT_NEAR(image_alpha2(banner).Real(), 1, 1e-9);
    const double strip = image_alpha(banner).Real();
    h.Step(260); // step 300: nothing changes yet
    EXPECT_EQ(image_alpha(banner).Real(), strip);
    EXPECT_NEAR(image_alpha2(banner).Real(), 1, 1e-9);
    h.Step(19); // step 319
    ASSERT_EQ(h.Instances(TriangleBugNotificationFx).size(), 1u);
    EXPECT_NEAR(image_alpha2(banner).Real(), 0.7625, 1e-9);
    h.Step();
    EXPECT_TRUE(h.Instances(TriangleBugNotificationFx).empty());
}

TEST_F(BugCountBanner, DrawsTheStripTheLineAndTheRedCountFromTheViewCorner) {
    ASSERT_TRUE(Begin());
    event[60] = 7;
    view_xview(probe)[0] = 40;
    view_yview(probe)[0] = 30;
    CInstance* banner = Create(TriangleBugNotificationFx, 0, 0);
    h.Step(19);
    // Drawn after its 20th step, at the alphas that step left.
    const std::vector<BuiltinCall> calls = BannerCalls(DrawnFrame());
    const double strip = image_alpha(banner).Real(), texts = image_alpha2(banner).Real();
    EXPECT_NEAR(texts, 0.5, 1e-9);
    const Drawing drawing = Replay(calls);
    // The strip twice at the corner, the second time added.
    ASSERT_EQ(drawing.sprites.size(), 2u);
    for (const DrawnSprite& s : drawing.sprites) {
        EXPECT_EQ(s.sprite, sprite232);
        EXPECT_EQ(s.frame, 0);
        EXPECT_EQ(s.x, 42);
        EXPECT_EQ(s.y, 126);
        EXPECT_NEAR(s.alpha, strip, 1e-6);
    }
    std::vector<double> blends;
    for (const BuiltinCall& c : calls)
        if (c.name == "draw_set_blend_mode") blends.push_back(c.args[0]);
    EXPECT_EQ(blends, (std::vector<double>{1, 0}));
    ASSERT_EQ(drawing.texts.size(), 2u);
    const struct {
        const char* text;
        double x, colour;
    } lines[] = {{"Bugs found:", 42, kWhite}, {"7/20", 108, kRed}};
    for (size_t n = 0; n < 2; ++n) {
        EXPECT_EQ(drawing.texts[n].text, lines[n].text);
        EXPECT_EQ(drawing.texts[n].x, lines[n].x);
        EXPECT_EQ(drawing.texts[n].y, 126);
        EXPECT_EQ(drawing.texts[n].colour, lines[n].colour);
        EXPECT_NEAR(drawing.texts[n].alpha, texts, 1e-9);
        EXPECT_EQ(drawing.texts[n].font, font);
    }
    // What it leaves behind, whatever was set before.
    EXPECT_EQ(drawing.colour, kWhite);
    EXPECT_EQ(drawing.alpha, 1);
    EXPECT_EQ(blends.back(), 0);
}

TEST_F(BugCountBanner, TheFontFollowsTheLanguageAndAMissingLineLeavesTheRest) {
    struct Case {
        const char* language;
        int32_t font; // -1: the game font
    } const cases[] = {{"en", -1}, {"ko", ftKO}, {"ja", ftJP}, {"ru", ftRU}, {"zh", ftZH}};
    ASSERT_TRUE(Begin());
    Create(TriangleBugNotificationFx, 0, 0);
    h.Step(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        language(global) = c.language;
        const Drawing drawing = Replay(BannerCalls(DrawnFrame()));
        ASSERT_EQ(drawing.texts.size(), 2u);
        for (const DrawnText& t : drawing.texts)
            EXPECT_EQ(t.font, c.font < 0 ? font : c.font);
    }
    language(global) = "en";
    Sentences().erase("sys_dia03");
    const Drawing drawing = Replay(BannerCalls(DrawnFrame()));
    EXPECT_EQ(drawing.sprites.size(), 2u);
    ASSERT_EQ(drawing.texts.size(), 2u);
    EXPECT_EQ(drawing.texts[0].text, "");
    EXPECT_EQ(drawing.texts[1].text, "0/20");
}

} // namespace
