// The notice that the game was saved: its fade in, hold and fade out, the one notice at a
// time, and where and how it draws its text and its spinning icon in the view.
#include "OverlayGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var alpha("alpha"), id("id"), message("message");

constexpr double kViewX = 100, kViewY = 50;

class SaveNotification : public OverlayGame {
  protected:
    void SetUp() override {
        OverlayGame::SetUp();
        room.width = 640;
        room.height = 480;
        UseView(static_cast<int32_t>(kViewX), static_cast<int32_t>(kViewY));
    }
    // Starts the room with every progress flag 0 (flag 96 picks the icon's frame).
    bool Begin() {
        if (!Start()) return false;
        for (int32_t n = 0; n < 256; ++n)
            event[n] = 0;
        return true;
    }
    bool Exists(double instance) const { return h.Find(static_cast<int32_t>(instance)) != nullptr; }
    // One frame of the notice's own drawing.
    Drawing DrawnFrame() {
        return Replay(Frame([](CInstance*) {}, {"draw_text", "draw_sprite_ext", "draw_set_font",
                                                "draw_set_alpha", "draw_set_colour"}));
    }
};

// 0.05 a step from 0 to 1 by step 20, 1 until step 419, 0.05 less a step from step 420; below
// 0 and removed in step 440. A second notice made meanwhile removes itself at once.
TEST_F(SaveNotification, ItFadesInHoldsFadesOutAndAnotherSaveMakesNoSecondNotice) {
    ASSERT_TRUE(Begin());
    const double notice = id(Create(oSaveNotification, 30, 40)).Real();
    double want = 0, second = -1;
    for (int32_t step = 1; step <= 439; ++step) {
        h.Step();
        if (step < 420 && want < 1 - 1e-10) want += 0.05;
        if (step >= 420) want -= 0.05;
        ASSERT_TRUE(Exists(notice)) << "step " << step;
        ASSERT_NEAR(alpha(h.Find(static_cast<int32_t>(notice))).Real(), want, 1e-9)
            << "step " << step;
        if (step == 100) second = instance_create(probe, probe, 0, 0, oSaveNotification).Real();
        if (step == 101) {
            EXPECT_FALSE(Exists(second)) << "removed in its create";
            EXPECT_EQ(h.Instances(oSaveNotification).size(), 1u);
        }
    }
    EXPECT_NEAR(want, 0, 1e-9);
    h.Step();
    EXPECT_FALSE(Exists(notice));
    EXPECT_TRUE(h.Instances(oSaveNotification).empty());
}

// The text ends 16 pixels short of the view's right edge, 10 below its top; the icon sits 10
// from that edge, 16 below the top, turned 45 degrees clockwise, its width the sine of a tenth
// of the step, its frame flag 96. Colour white and the font stay set; alpha 1 again.
TEST_F(SaveNotification, TheTextAndTheSpinningIconSitInTheViewsTopRightCorner) {
    ASSERT_TRUE(Begin());
    Sentences()["save_dia"] = "Saved";
    event[96] = 1;
    Create(oSaveNotification, 30, 40);
    h.Step(4);
    const Drawing drawing = DrawnFrame(); // after step 5
    ASSERT_EQ(drawing.texts.size(), 1u);
    const DrawnText& text = drawing.texts[0];
    EXPECT_EQ(text.text, "Saved");
    EXPECT_EQ(text.x, kViewX + 320 - 5 * kLetter - 16);
    EXPECT_EQ(text.y, kViewY + 10);
    EXPECT_EQ(text.colour, kWhite);
    EXPECT_NEAR(text.alpha, 0.25, 1e-9);
    EXPECT_EQ(text.font, font);
    const std::vector<DrawnSprite> icons = SpritesOf(drawing, sSaveNotify);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].frame, 1);
    EXPECT_EQ(icons[0].x, kViewX + 310);
    EXPECT_EQ(icons[0].y, kViewY + 16);
    EXPECT_NEAR(icons[0].xscale, std::sin(0.5), 1e-6); // the single-precision sine
    EXPECT_EQ(icons[0].yscale, 1);
    EXPECT_EQ(icons[0].colour, kWhite);
    EXPECT_NEAR(icons[0].alpha, 0.25, 1e-9);
    EXPECT_EQ(drawing.alpha, 1);
    EXPECT_EQ(drawing.colour, kWhite);
    const std::vector<BuiltinCall> angles = CallsTo("draw_sprite_ext");
    ASSERT_EQ(angles.size(), 1u);
    EXPECT_EQ(angles[0].args[6], -45);
}

TEST_F(SaveNotification, TheLanguagesWithAScriptOfTheirOwnTakeTheirFont) {
    ASSERT_TRUE(Begin());
    Sentences()["save_dia"] = "Saved";
    Create(oSaveNotification, 30, 40);
    const struct {
        const char* language;
        int32_t font; // -1: the game font
    } cases[] = {{"en", -1}, {"de", -1}, {"ja", ftJP}, {"zh", ftZH}, {"ru", ftRU}, {"ko", ftKO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        language(global) = c.language;
        const Drawing drawing = DrawnFrame();
        ASSERT_EQ(drawing.texts.size(), 1u);
        EXPECT_EQ(drawing.texts[0].font, c.font < 0 ? font : c.font);
    }
}

// A missing text is empty: nothing to see of it, at x = view + 304, and the icon still shows.
TEST_F(SaveNotification, WithoutItsTextTheIconStillShows) {
    ASSERT_TRUE(Begin());
    Create(oSaveNotification, 30, 40);
    const Drawing drawing = DrawnFrame();
    ASSERT_EQ(drawing.texts.size(), 1u);
    EXPECT_EQ(drawing.texts[0].text, "");
    EXPECT_EQ(drawing.texts[0].x, kViewX + 304);
    EXPECT_EQ(SpritesOf(drawing, sSaveNotify).size(), 1u);
}

// The notice of a save that could not be written: its own text in the same place, the same
// fade, and no icon (nothing is being saved); without a sentence for it, a plain English line.
TEST_F(SaveNotification, ASaveThatCouldNotBeWrittenShowsItsTextWithoutTheIcon) {
    ASSERT_TRUE(Begin());
    Sentences()["save_error"] = "Not saved";
    CInstance* notice = Create(oSaveNotification, 30, 40);
    message(notice) = "save_error";
    h.Step(4);
    Drawing drawing = DrawnFrame();
    ASSERT_EQ(drawing.texts.size(), 1u);
    EXPECT_EQ(drawing.texts[0].text, "Not saved");
    EXPECT_EQ(drawing.texts[0].x, kViewX + 320 - 9 * kLetter - 16);
    EXPECT_EQ(drawing.texts[0].y, kViewY + 10);
    EXPECT_NEAR(drawing.texts[0].alpha, 0.25, 1e-9);
    EXPECT_TRUE(SpritesOf(drawing, sSaveNotify).empty());

    Sentences().erase("save_error");
    drawing = DrawnFrame();
    ASSERT_EQ(drawing.texts.size(), 1u);
    EXPECT_EQ(drawing.texts[0].text, "Could not save");
}

} // namespace
