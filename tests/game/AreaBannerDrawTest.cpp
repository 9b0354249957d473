// The area banner on screen: the name over its decoration near the top middle, a dark
// shadow a pixel below the white name, at the banner's opacity; nothing without a name.
#include "OverlayGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var fade_text("fade_text"), area_name("area_name");

// Opacity belongs to the banner instance while the name is a global, so each test sets the name
// after the game has started and passes the opacity to Banner. With the object's events cleared,
// nothing of the banner's own changes that opacity before it is drawn.
class AreaBanner : public OverlayGame {
  protected:
    void SetUp() override {
        OverlayGame::SetUp();
        // The banner's own steps (its fades and its end) are left out.
        game.objects[areaname_display_ob].events.clear();
    }
    CInstance* Banner(double opacity) {
        CInstance* banner = Create(areaname_display_ob, 0, 0);
        EXPECT_NE(banner, nullptr);
        fade_text(banner) = opacity;
        return banner;
    }
    // The draw script is called by hand, with the banner as both self and other, because the
    // cleared object has no draw event left to run it. The names listed are the calls the tests
    // look at; the empty-name test counts them, so a longer list could change its result.
    std::vector<BuiltinCall> Draw(CInstance* banner) {
        return Frame([banner](CInstance*) { Call(vtl_Script_AreaDisplayDrawEvent, banner, banner); },
                     {"draw_text", "draw_sprite", "draw_set_colour", "draw_set_alpha",
                      "draw_set_font", "draw_set_halign"});
    }
};

TEST_F(AreaBanner, TheNameIsDrawnWithItsShadowOverTheDecoration) {
    ASSERT_TRUE(Start());
    area_name(global) = "Old Forest";
    const Drawing drawing = Replay(Draw(Banner(0.6)));
    ASSERT_EQ(drawing.sprites.size(), 1u);
    EXPECT_EQ(drawing.sprites[0].sprite, sAreaDisplayFluff);
    EXPECT_EQ(drawing.sprites[0].frame, 0);
    EXPECT_EQ(drawing.sprites[0].x, 160);
    EXPECT_EQ(drawing.sprites[0].y, 100);
    EXPECT_DOUBLE_EQ(drawing.sprites[0].alpha, 0.6);
    ASSERT_EQ(drawing.texts.size(), 2u);
    // Red sits in the low byte, then green, then blue: 51 + 12288 + 2621440 = 2633779.
    const double shadow = 51 + 48 * 256 + 40 * 65536;
    // Order matters: the shadow comes first at 88, so the white name at 87 is painted over it.
    const struct {
        double y, colour;
    } lines[] = {{88, shadow}, {87, kWhite}};
    for (size_t n = 0; n < 2; ++n) {
        EXPECT_EQ(drawing.texts[n].text, "Old Forest");
        EXPECT_EQ(drawing.texts[n].x, 160);
        EXPECT_EQ(drawing.texts[n].y, lines[n].y);
        EXPECT_EQ(drawing.texts[n].colour, lines[n].colour);
        EXPECT_DOUBLE_EQ(drawing.texts[n].alpha, 0.6);
        EXPECT_EQ(drawing.texts[n].halign, 1);
        EXPECT_EQ(drawing.texts[n].font, font);
    }
    // Alignment, colour and alpha must be back at their defaults afterwards, or whatever is drawn
    // next would inherit the banner's.
    EXPECT_EQ(drawing.halign, 0);
    EXPECT_EQ(drawing.colour, kWhite);
    EXPECT_EQ(drawing.alpha, 1);
}

TEST_F(AreaBanner, AnEmptyNameDrawsNothingAndLeavesFullAlpha) {
    ASSERT_TRUE(Start());
    area_name(global) = "";
    const auto calls = Draw(Banner(0.6));
    const Drawing drawing = Replay(calls);
    EXPECT_TRUE(drawing.sprites.empty());
    EXPECT_TRUE(drawing.texts.empty());
    // Fatal on purpose, since the lines after it index the first call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "draw_set_alpha");
    EXPECT_EQ(calls[0].args[0], 1);
}

// Only an empty name skips the drawing; zero opacity still issues the sprite and both texts, at
// alpha 0.
TEST_F(AreaBanner, AFullyFadedBannerStillDraws) {
    ASSERT_TRUE(Start());
    area_name(global) = "Old Forest";
    const Drawing drawing = Replay(Draw(Banner(0)));
    EXPECT_EQ(drawing.sprites.size(), 1u);
    EXPECT_EQ(drawing.texts.size(), 2u);
    EXPECT_EQ(drawing.sprites[0].alpha, 0);
}

TEST_F(AreaBanner, TheNameUsesTheLanguagesFont) {
    // Four languages have a font of their own; "en" and "fr" stand for those that fall back to the
    // dialogue font.
    struct Case {
        const char* language;
        int32_t font; // -1: the dialogue font
    } const cases[] = {{"en", -1}, {"ja", ftJP}, {"ru", ftRU}, {"zh", ftZH}, {"ko", ftKO}, {"fr", -1}};
    ASSERT_TRUE(Start());
    area_name(global) = "Old Forest";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        language(global) = c.language;
        CInstance* banner = Banner(1);
        const Drawing drawing = Replay(Draw(banner));
        ASSERT_EQ(drawing.texts.size(), 2u);
        EXPECT_EQ(drawing.texts[0].font, c.font < 0 ? font : c.font);
        // Removed so that banners do not pile up from one language to the next.
        instance_destroy(banner, banner);
    }
    // A language that is no string is no language of the table.
    language(global) = 1;
    const Drawing drawing = Replay(Draw(Banner(1)));
    ASSERT_EQ(drawing.texts.size(), 2u);
    EXPECT_EQ(drawing.texts[0].font, font);
}

} // namespace
