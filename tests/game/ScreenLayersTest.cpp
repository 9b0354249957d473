// The menu layer the controller draws over the HUD each frame: the pause screen with the
// main page fading in or the open page, the game-over panel, the boss health bars, the
// item-get glows and the fixed order of every overlay; the boss bar itself; and the page
// that asks whether to go back to the title.
#include "ScreenLayersGame.h"
#include "ScriptRecorder.h"
#include "SentenceStandIn.h"
#include "SoundRecorder.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// All three channels of each colour are equal (8421504 is 128 in red, green and blue), so these
// values hold whichever channel order the colour number uses.
constexpr double kWhite = 16777215, kBlack = 0, kGrey = 8421504;

// Shared fixture. A test starts the game, sets controller, global or instance variables, runs a
// Frame and then reads two records of it: menuItems, the drawn items with their alpha, colour,
// blend and font, and menus, the raw calls in order. Tests use h.Step where they only need time to
// pass.
class ScreenLayers : public ScreenLayersGame {
  protected:
    void SetUp() override {
        ScreenLayersGame::SetUp();
        // The whole table is replaced, so no earlier sentence survives. "Title" serves both the
        // fifth pause entry and a row of the game-over panel, so a count of that text names one
        // menu only while the other is not drawn.
        Sentences() = {{"sys_ui34", "Items"}, {"sys_ui35", "Key items"},
                       {"sys_ui36", "Map"},   {"sys_ui37", "Settings"},
                       {"sys_ui09", "Title"}, {"sys_ui32", "Game over"},
                       {"sys_ui33", "Retry"}, {"sys_ui10", "Quit"},
                       {"sys_dia32", "Yes"},  {"sys_dia33", "No"}};
        // Anything the base SetUp recorded is dropped here, so a test counts from empty lists.
        ScriptCalls().clear();
        SoundsPlayed().clear();
    }
    void TearDown() override {
        ScreenLayersGame::TearDown();
        // Cleared after the base TearDown, so the sentences still exist while the base class takes
        // the game down.
        Sentences().clear();
    }
    // The usual opening of a test. Sentences and player come after Start, and the language is set
    // last because the boss name's font depends on it. The test that needs the title room calls
    // Start(true) and does these steps itself.
    void StartPlaying() {
        Start();
        LoadSentences();
        player = MakePlayer();
        language(global) = "en";
    }
    // The title texts the menus drew, with their items.
    std::vector<DrawnItem> MenuTexts(const std::string& text) const {
        // Matches the exact text wherever it was drawn, and keeps the items so that a caller can
        // count them.
        std::vector<DrawnItem> found;
        for (const DrawnItem& item : Texts(menuItems))
            if (item.text == text) found.push_back(item);
        return found;
    }
    // The layers by what they draw, in the order the menus ran them.
    std::vector<std::string> Layers() const {
        std::vector<std::string> order;
        // Only consecutive repeats are merged: the 20 tiles of the strip give one entry, but a
        // layer that resumed after another one would be listed twice, so mixed layers fail the
        // order test.
        auto add = [&](const std::string& name) {
            if (order.empty() || order.back() != name) order.push_back(name);
        };
        for (const BuiltinCall& call : menus) {
            // Some calls carry no numeric arguments, and reading args[0] of those would be out of
            // range; -1 takes its place.
            const double first = call.args.empty() ? -1 : call.args[0];
            if (call.name == "draw_surface_stretched") add("frozen frame");
            if (call.name == "draw_sprite" && first == sPauseMenuBar) add("strip");
            if (call.name == "draw_sprite_ext" && first == sShopCursor) add("return to title");
            // The panel is known by its heading, the third argument of draw_text after x and y. It
            // depends on the sentence table giving "Game over" for that heading.
            if (call.name == "draw_text" && call.texts.at(2) == "Game over") add("game over");
            if (call.name == "draw_sprite" && first == sBossHealth1) add("boss bar");
            // A glow has no sprite of its own to look for: it counts only if the test gave the
            // effect instance sInventoryItems as its sprite.
            if (call.name == "draw_sprite_ext" && first == sInventoryItems) add("item glow");
            if (call.name == "draw_sprite" && first == sAreaDisplayFluff) add("area banner");
        }
        return order;
    }

    // Null until StartPlaying has run; a test that calls MakePlayer itself leaves it null.
    CInstance* player = nullptr;

    // Handles to game variables by name. Applied to an instance or to global, a handle reaches
    // that owner's variable, so sys_paused(global) and hp(boss) can be read and assigned alike.
    static inline const Var language{"language"}, sys_paused{"sys_paused"},
        sys_gameover{"sys_gameover"}, sys_showmap{"sys_showmap"}, pause_menu{"pause_menu"},
        pause_select{"pause_select"}, pause_surface{"pause_surface"},
        fullscreen_hack_alpha{"fullscreen_hack_alpha"}, sys_window_zoom{"sys_window_zoom"},
        gameover_select{"gameover_select"}, gameover_select_y{"gameover_select_y"},
        c_pause{"c_pause"}, cursor_clr{"cursor_clr"}, hud_visibility{"hud_visibility"},
        map_alpha{"map_alpha"}, hp{"hp"}, maxhp{"maxhp"}, hp2{"hp2"}, boss_name{"boss_name"},
        pattern{"pattern"}, defeat_step{"defeat_step"}, sys_debug{"sys_debug"},
        ftDialogue{"ftDialogue"}, rtts_option{"rtts_option"}, rtts_alpha{"rtts_alpha"},
        cursor_step{"cursor_step"}, pause_menu0_alpha2{"pause_menu0_alpha2"},
        sprite_index{"sprite_index"}, image_index{"image_index"}, image_xscale{"image_xscale"},
        image_yscale{"image_yscale"}, image_angle{"image_angle"}, image_alpha{"image_alpha"},
        view_xview{"view_xview"}, view_yview{"view_yview"}, game_timer_on{"game_timer_on"},
        id{"id"}, sys_dialog_queue{"sys_dialog_queue"}, image_speed{"image_speed"},
        area_name{"area_name"};
};

// ---- The pause screen --------------------------------------------------------------------

// The main page drawn at the given fades: the strip, the title, the icons lifted by
// `lift`, the highlight and the two end markers.
struct MainPage {
    // The fades are separate because choosing another entry restarts the title's alone, while the
    // strip and icons stay at 1.
    double strip, title, icons; // the three fades
    double lift;                // of the five icons
    std::string text;           // the selected entry's title
    // The title's left edge, which slides from 8 to 16, and the index of the selected entry from 0
    // to 4, which is both the highlight's image and its place in the row.
    double titleX, selected;
};

// Checks one frame of the main page against the expected state. A failed ASSERT leaves only this
// helper and the calling test goes on, so callers put a SCOPED_TRACE around it to name the frame.
void ExpectMainPage(const std::vector<DrawnItem>& items, const MainPage& page, double orange) {
    const double fade = page.strip;
    const auto strip = Sprites(items, "draw_sprite", sPauseMenuBar);
    // Twenty tiles 16 pixels apart span the 320 pixel screen; the last one starts at x 304.
    ASSERT_EQ(strip.size(), 20u);
    for (size_t k = 0; k < strip.size(); ++k) {
        EXPECT_EQ(Head(strip[k], 4),
                  (std::vector<double>{sPauseMenuBar, 0, 16.0 * static_cast<double>(k), 102}));
        EXPECT_NEAR(strip[k].alpha, fade, 1e-9);
    }
    // The title is picked out by its y of 108, so other text on the page would not disturb the
    // count of one.
    std::vector<DrawnItem> titles;
    for (const DrawnItem& text : Texts(items))
        if (text.args.at(1) == 108) titles.push_back(text);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].text, page.text);
    EXPECT_EQ(titles[0].args.at(0), page.titleX);
    EXPECT_NEAR(titles[0].alpha, page.title, 1e-9);
    EXPECT_EQ(titles[0].colour, kWhite);
    EXPECT_EQ(titles[0].halign, 0);
    const auto icons = Sprites(items, "draw_sprite", sMenuIcons);
    // Five icons, the highlight over the selected one, then the two end markers, in that drawing
    // order; the indices below rely on it.
    ASSERT_EQ(icons.size(), 8u);
    for (int k = 0; k < 5; ++k) {
        // Icon 3, for instance, stands at 172 + 72 = 244, and with a lift of 3 its y is 99.
        EXPECT_EQ(Head(icons[k], 4), (std::vector<double>{sMenuIcons, static_cast<double>(k),
                                                          172.0 + 24 * k, 102 - page.lift}));
        // The plain icons sit 0.3 below the fade and nothing clamps the result: at a fade of 0.1
        // the alpha is -0.2, at 1 it is 0.7.
        EXPECT_NEAR(icons[k].alpha, page.icons - 0.3, 1e-9);
        EXPECT_EQ(icons[k].blend, 0);
    }
    // The highlight repeats the selected icon at the same place and lift, so it must move with the
    // row.
    EXPECT_EQ(Head(icons[5], 4), (std::vector<double>{sMenuIcons, page.selected,
                                                      172 + 24 * page.selected, 102 - page.lift}));
    EXPECT_NEAR(icons[5].alpha, page.icons - 0.25, 1e-9);
    // Blend 1 is the additive mode: the orange copy brightens the icon beneath it instead of
    // covering it.
    EXPECT_EQ(icons[5].blend, 1);
    EXPECT_EQ(icons[5].colour, orange);
    // The markers stand one 24 pixel slot outside the row, at 172 - 24 and 172 + 5 * 24, and keep
    // y 102 while the icons are lifted.
    EXPECT_EQ(Head(icons[6], 4), (std::vector<double>{sMenuIcons, 5, 148, 102}));
    EXPECT_EQ(Head(icons[7], 4), (std::vector<double>{sMenuIcons, 6, 292, 102}));
    // The last marker has the full fade, without the 0.3 taken off, and normal blending, so the
    // highlight's additive mode must have been ended by then.
    EXPECT_NEAR(icons[7].alpha, page.icons, 1e-9);
    EXPECT_EQ(icons[7].blend, 0);
}

TEST_F(ScreenLayers, OpeningThePauseMenuFadesTheMainPageInOverTheFrozenFrame) {
    StartPlaying();
    // The key is held for exactly one Frame, so the items read below belong to the very step that
    // opened the pause.
    h.KeyDown(kStart);
    Frame();
    h.KeyUp(kStart);
    ASSERT_EQ(sys_paused(global).Real(), 1);
    const double orange = cursor_clr(main).Real();
    EXPECT_EQ(orange, make_colour_rgb(252, 164, 44).Real());
    // The frozen frame, then the dim overlay from y 0 to y 241.
    ASSERT_GE(menuItems.size(), 2u);
    EXPECT_EQ(menuItems[0].call, "draw_surface_stretched");
    EXPECT_EQ(menuItems[0].args,
              (std::vector<double>{pause_surface(global).Real(), 0, 0, 320, 240}));
    EXPECT_EQ(menuItems[1].call, "draw_rectangle");
    EXPECT_EQ(Head(menuItems[1], 4), (std::vector<double>{0, 0, 320, 241}));
    EXPECT_EQ(menuItems[1].alpha, 0.75);
    EXPECT_EQ(menuItems[1].colour, kBlack);
    // The step that opened the pause ran the page's animation once.
    {
        SCOPED_TRACE("first paused frame");
        // One step has already run from the starting values: fades 0 to 0.1, lift 3 to 2, title x
        // 8 to 9.
        ExpectMainPage(menuItems, {0.1, 0.1, 0.1, 2, "Items", 9, 0}, orange);
    }
    // The player sleeps under the pause screen: the HUD draws none of it.
    EXPECT_TRUE(Sprites(hudItems, "draw_sprite_stretched").empty());

    // Eight plain steps, frames 2 to 9, so that the Frame after them is the tenth. By then the
    // fades have just reached 1, while the lift has stopped at 0 after three steps and the title
    // at x 16 after eight.
    for (int frame = 2; frame < 10; ++frame)
        h.Step();
    Frame();
    {
        SCOPED_TRACE("tenth paused frame");
        ExpectMainPage(menuItems, {1, 1, 1, 0, "Items", 16, 0}, orange);
    }
    // Another entry restarts the title's fade and slide and the icons' lift; the step
    // animates before it reads the input, so they show from their start.
    h.KeyDown(kRight);
    Frame();
    h.KeyUp(kRight);
    {
        SCOPED_TRACE("second entry");
        // Title fade 0, lift 3 and x 8 are the untouched starting values; the strip and icons keep
        // their finished fade of 1.
        ExpectMainPage(menuItems, {1, 0, 1, 3, "Key items", 8, 1}, orange);
    }
    Frame();
    {
        SCOPED_TRACE("a frame later");
        ExpectMainPage(menuItems, {1, 0.1, 1, 2, "Key items", 9, 1}, orange);
    }
}

TEST_F(ScreenLayers, AfterADisplayChangeTheFrozenFrameIsCoveredInBlack) {
    StartPlaying();
    sys_window_zoom(global) = 2;
    window_set_fullscreen(main, main, true); // the controller follows it in the same step
    h.KeyDown(kStart);
    Frame();
    h.KeyUp(kStart);
    // Confirms that the display change was noticed in the step that also opened the pause; without
    // it there would be no cover to look for.
    ASSERT_EQ(fullscreen_hack_alpha(main).Real(), 1);
    // The cover's height differs between the two paused frames: 240 in the first, 360 in the
    // second.
    const std::vector<double> covers[] = {{0, 0, 320, 240}, {0, 0, 320, 360}};
    for (const auto& cover : covers) {
        SCOPED_TRACE(cover[3]);
        const auto fills = Sprites(menuItems, "draw_rectangle");
        // The cover must come before the dim overlay, so the black fill is index 0 and the 0.75
        // overlay index 1.
        ASSERT_GE(fills.size(), 2u);
        EXPECT_EQ(Head(fills[0], 4), cover);
        EXPECT_EQ(fills[0].alpha, 1); // as the HUD leaves it
        EXPECT_EQ(fills[0].colour, kBlack);
        EXPECT_EQ(Head(fills[1], 4), (std::vector<double>{0, 0, 320, 241}));
        EXPECT_EQ(fills[1].alpha, 0.75);
        // Draws the frame for the next round; the first round reads the one that opened the pause.
        Frame();
    }
    // Put back by hand, since this fixture's TearDown does not touch the window.
    window_set_fullscreen(main, main, false);
}

TEST_F(ScreenLayers, ALostFrozenFrameIsMadeAgainAndShowsNothingThatFrame) {
    StartPlaying();
    Press({kStart});
    ASSERT_EQ(sys_paused(global).Real(), 1);
    // Frees the surface behind the controller's back while its handle stays in pause_surface.
    surface_free(main, main, pause_surface(global));
    Frame();
    EXPECT_TRUE(surface_exists(main, main, pause_surface(global)));
    EXPECT_TRUE(Sprites(menuItems, "draw_surface_stretched").empty());
    ASSERT_FALSE(menuItems.empty());
    // With no frozen frame drawn, the overlay moves up from index 1 to index 0.
    EXPECT_EQ(Head(menuItems[0], 4), (std::vector<double>{0, 0, 320, 241}));
    Frame();
    EXPECT_EQ(Sprites(menuItems, "draw_surface_stretched").size(), 1u);
}

TEST_F(ScreenLayers, EachPageDrawsOverTheOverlayAndOnlyTheFirstAndFifthShowTheStrip) {
    StartPlaying();
    Press({kStart});
    ASSERT_EQ(sys_paused(global).Real(), 1);
    struct Case {
        double page;
        const char* script; // a page drawn by a script of its own, or null
        bool strip;
    };
    // Page 7 is past the last real page and shows what an unknown number does: the frozen frame
    // and the overlay are drawn and nothing else.
    const Case cases[] = {
        {0, nullptr, true},
        {1, nullptr, false},
        {2, nullptr, false},
        {3, "mainDrawMap", false},
        {4, "DrawSettingsMenu", false},
        {5, nullptr, true},
        {6, "DrawControlsMenu", false},
        {7, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        if (c.page == 1 || c.page == 2) {
            // The inventory pages are opened from the main page, which sets them up.
            pause_menu(main) = 0;
            // Entry n of the main page opens page n + 1, so page 1 needs entry 0 selected and page
            // 2 needs entry 1.
            pause_select(main) = c.page - 1;
            Press({kConfirm});
            ASSERT_EQ(pause_menu(main).Real(), c.page);
        } else {
            // Selecting the fifth entry makes the strip's title read "Title", which is the text
            // counted below for pages 0 and 5.
            pause_select(main) = 4;
            pause_menu(main) = c.page;
        }
        ScriptCalls().clear();
        Frame();
        ASSERT_GE(menuItems.size(), 2u);
        // Index 0 is the frozen frame and index 1 the dim overlay on every page of the table, so
        // anything a page draws itself begins at index 2.
        EXPECT_EQ(Head(menuItems[1], 4), (std::vector<double>{0, 0, 320, 241}));
        EXPECT_EQ(Sprites(menuItems, "draw_sprite", sPauseMenuBar).size(), c.strip ? 20u : 0u);
        EXPECT_EQ(MenuTexts("Title").size(), c.strip ? 1u : 0u);
        EXPECT_EQ(Sprites(menuItems, "draw_sprite", sPauseMenuBar).empty(), !c.strip);
        // Icons on the main page only; the answers of the title page on its own page.
        EXPECT_EQ(Sprites(menuItems, "draw_sprite", sMenuIcons).size(), c.page == 0 ? 8u : 0u);
        EXPECT_EQ(Sprites(menuItems, "draw_sprite_ext", sShopCursor).size(), c.page == 5 ? 1u : 0u);
        // The map page draws its map only once the pause step has shown it (sys_showmap).
        if ((c.script != nullptr && c.page != 3) || c.page == 1 || c.page == 2) {
            EXPECT_GT(menuItems.size(), 2u) << "the page drew itself";
        }
        if (c.page == 7) {
            EXPECT_EQ(menuItems.size(), 2u) << "no page beyond the overlay";
        }
    }
}

// Each frame adds half of what is missing to 6: 0, 3, 4.5, 5.25, 5.625. These values are exact in
// binary, so they can be compared with EXPECT_EQ.
TEST_F(ScreenLayers, TheGameOverBarOpensByHalfTheRemainingHeight) {
    StartPlaying();
    Frame();
    EXPECT_EQ(gameover_select_y(main).Real(), 0);
    sys_gameover(global) = 1;
    // Row 1 is "Title", counting from 0 below the heading. It is the white row, while the other
    // two are grey; the heading is white but cannot be selected.
    gameover_select(main) = 1;
    const double opened[] = {3, 4.5, 5.25, 5.625};
    for (double h2 : opened) {
        SCOPED_TRACE(h2);
        Frame();
        EXPECT_EQ(gameover_select_y(main).Real(), h2);
        const auto fills = Sprites(menuItems, "draw_rectangle");
        ASSERT_EQ(fills.size(), 2u);
        EXPECT_EQ(Head(fills[0], 4), (std::vector<double>{0, 0, 320, 240}));
        EXPECT_EQ(fills[0].colour, kBlack);
        // The bar opens both ways from y 126, which is 6 below the selected row's 120. Fully open
        // it would span 120 to 132, the height of one row.
        EXPECT_EQ(Head(fills[1], 4), (std::vector<double>{0, 126 - h2, 320, 126 + h2}));
        EXPECT_EQ(fills[1].colour, c_pause(main).Real());
        const auto texts = Texts(menuItems);
        ASSERT_EQ(texts.size(), 4u);
        const struct {
            const char* text;
            double y, colour;
        } rows[] = {{"Game over", 84, kWhite},
                    {"Retry", 108, kGrey},
                    {"Title", 120, kWhite},
                    {"Quit", 132, kGrey}};
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(texts[k].text, rows[k].text);
            EXPECT_EQ(Head(texts[k], 2), (std::vector<double>{160, rows[k].y}));
            EXPECT_EQ(texts[k].colour, rows[k].colour);
            EXPECT_EQ(texts[k].halign, 1);
        }
    }
    sys_gameover(global) = 0;
    // One frame without the game over is enough to return the bar to 0; there is no closing
    // animation, and the next game over opens it from the start.
    Frame();
    EXPECT_EQ(gameover_select_y(main).Real(), 0);
    EXPECT_TRUE(Texts(menuItems).empty());
}

// ---- Boss bars -----------------------------------------------------------------------------

TEST_F(ScreenLayers, EveryBossDrawsItsBarInTheTableOrderUnlessACutsceneOrTheHudHidesThem) {
    StartPlaying();
    // Made in reverse; drawn in the table's order, twice for the boss made twice.
    std::vector<std::string> expected;
    // Each boss is named after its object number, so the drawn names tell which bosses were drawn
    // and in what order.
    for (int32_t boss : kBosses)
        expected.push_back(std::to_string(boss));
    // The second boss of the table is made twice, and its two bars are expected side by side
    // because a table entry draws all its instances before the next entry's turn.
    expected.insert(expected.begin() + 1, std::to_string(kBosses[1]));
    // Creating them from the last to the first keeps creation order from giving the expected
    // sequence by accident. The index is a signed int because the loop ends at -1.
    for (int k = static_cast<int>(std::size(kBosses)) - 1; k >= 0; --k) {
        const int copies = k == 1 ? 2 : 1;
        for (int n = 0; n < copies; ++n) {
            CInstance* boss = Make(kBosses[k], 100, 100);
            // Must be at least 12, since a boss below that draws no bar; equal hp2 keeps the white
            // part still.
            hp(boss) = 50;
            hp2(boss) = 50;
            maxhp(boss) = 80;
            boss_name(boss) = std::to_string(kBosses[k]).c_str();
            pattern(boss) = 1;
            defeat_step(boss) = 0;
        }
    }
    struct Case {
        const char* name;
        double cutscene, visible, pattern, defeat_step;
        bool shown, deva;
    };
    // Only oBossDeva depends on its own pattern and defeat_step: it needs a pattern other than 0
    // and a defeat step below 300, so 299 still shows and 300 does not. The other bosses follow
    // just the cutscene and HUD flags.
    const Case cases[] = {
        {"fighting", 0, 1, 1, 0, true, true},
        {"in a cutscene", 1, 1, 1, 0, false, false},
        {"with the HUD hidden", 0, 0, 1, 0, false, false},
        {"the giant before its fight", 0, 1, 0, 0, true, false},
        {"the giant's defeat running", 0, 1, 1, 299, true, true},
        {"the giant's defeat past 300 steps", 0, 1, 1, 300, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cutscene(global) = c.cutscene;
        hud_visibility(main) = c.visible;
        for (CInstance* deva : h.Instances(oBossDeva)) {
            pattern(deva) = c.pattern;
            defeat_step(deva) = c.defeat_step;
        }
        Frame();
        std::vector<std::string> names;
        // A bar draws its name six times, and two of those are at (52, 203), one white and one
        // red. Asking for the white one gives one name per bar.
        for (const DrawnItem& text : Texts(menuItems))
            if (Head(text, 2) == std::vector<double>{52, 203} && text.colour == kWhite)
                names.push_back(text.text);
        std::vector<std::string> want;
        if (c.shown)
            for (const std::string& name : expected)
                if (c.deva || name != std::to_string(oBossDeva)) want.push_back(name);
        // Compares order and repeats as well as presence, so a bar drawn twice or out of turn
        // fails here.
        EXPECT_EQ(names, want);
        EXPECT_EQ(Sprites(menuItems, "draw_sprite", sBossHealth1).size(), want.size());
    }
}

TEST_F(ScreenLayers, TheBossBarShowsHitPointsAboveTenAndItsWhitePartTrails) {
    StartPlaying();
    CInstance* boss = Make(oRodoriBoss, 100, 100);
    maxhp(boss) = 80;
    hp(boss) = 45;
    hp2(boss) = 45;
    boss_name(boss) = "Rodori";
    image_index(boss) = 1;
    language(global) = "en";
    Frame();
    const double red = make_colour_rgb(218, 2, 6).Real();
    ASSERT_EQ(Sprites(menuItems, "draw_sprite", sBossHealth1).size(), 1u);
    EXPECT_EQ(Head(Sprites(menuItems, "draw_sprite", sBossHealth1)[0], 4),
              (std::vector<double>{sBossHealth1, 0, 48, 218}));
    const auto stretched = Sprites(menuItems, "draw_sprite_stretched");
    ASSERT_EQ(stretched.size(), 3u);
    // The scale leaves out the first ten points: 226 * (45 - 10) / (80 - 10) = 113. The white part
    // lies first, under the fill, and is as wide because hp2 equals hp.
    EXPECT_EQ(stretched[0].args, (std::vector<double>{singlewhitepixel, 1, 52, 222, 113, 9}));
    EXPECT_EQ(stretched[1].args, (std::vector<double>{sBossHealth2, 1, 52, 221, 113, 11}));
    // The tip sits half a pixel before the fill's right end, 52 + 113 - 0.5 = 164.5, so it moves
    // with the hit points.
    EXPECT_EQ(stretched[2].args, (std::vector<double>{sBossHealth3, -1, 164.5, 221, 1, 11}));
    const auto names = Texts(menuItems);
    // One white name in normal blending, then five red copies in additive blending.
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(Head(names[0], 2), (std::vector<double>{52, 203}));
    EXPECT_EQ(names[0].colour, kWhite);
    EXPECT_EQ(names[0].blend, 0);
    EXPECT_EQ(names[0].font, ftDialogue(global).Real());
    // One pixel up, down, left and right, then once more in the middle, which makes the red glow
    // around and over the name.
    const std::vector<std::vector<double>> rim = {
        {52, 202}, {52, 204}, {51, 203}, {53, 203}, {52, 203}};
    for (size_t k = 0; k < rim.size(); ++k) {
        EXPECT_EQ(names[1 + k].text, "Rodori");
        EXPECT_EQ(Head(names[1 + k], 2), rim[k]);
        EXPECT_EQ(names[1 + k].colour, red);
        EXPECT_EQ(names[1 + k].blend, 1);
    }

    // A hit from 45 to 40: the fill drops at once, the white part shrinks 0.1 points a
    // frame and meets it after 50 frames.
    hp(boss) = 40;
    Frame();
    auto bar = Sprites(menuItems, "draw_sprite_stretched");
    EXPECT_NEAR(bar[1].args.at(4), 226.0 * 30 / 70, 1e-9);
    // hp2 moves before the bar is drawn: it is already 44.9 in this first frame, and 44.9 - 10 =
    // 34.9.
    EXPECT_NEAR(bar[0].args.at(4), 226.0 * 34.9 / 70, 1e-9);
    // With the Frame before and the one after, 48 steps make the 50 frames that 5 points at 0.1
    // each take.
    for (int frame = 0; frame < 48; ++frame)
        h.Step();
    Frame();
    // The tolerance is wider here because fifty subtractions of 0.1 add up their rounding errors.
    EXPECT_NEAR(hp2(boss).Real(), 40, 1e-6);
    // A boss whose white part starts below its hit points sees it grow.
    hp2(boss) = 30;
    Frame();
    EXPECT_NEAR(hp2(boss).Real(), 30.1, 1e-9);

    // At 12 the fill is two points wide; below 12 nothing at all is drawn and the white
    // part stays where it was.
    struct Case {
        double points;
        bool drawn;
    };
    const Case cases[] = {{12, true}, {11.9, false}, {5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        hp(boss) = c.points;
        // Set again for each case, so one frame leaves 19.9 if the bar ran and exactly 20 if it
        // was skipped.
        hp2(boss) = 20;
        Frame();
        // Nothing is paused and no panel is open, so the boss bar is all this layer could draw and
        // an empty list proves it was skipped whole.
        EXPECT_EQ(menuItems.empty(), !c.drawn);
        if (c.drawn) {
            EXPECT_NEAR(Sprites(menuItems, "draw_sprite_stretched").at(1).args.at(4),
                        226.0 * 2 / 70, 1e-9);
        }
        EXPECT_EQ(hp2(boss).Real(), c.drawn ? 19.9 : 20);
    }
}

TEST_F(ScreenLayers, TheBossNameTakesTheLanguagesFontAndDebugModeShowsTheHitPoints) {
    StartPlaying();
    CInstance* boss = Make(oQueenBoss2, 100, 100);
    maxhp(boss) = 80;
    hp(boss) = 45;
    hp2(boss) = 45;
    boss_name(boss) = "";
    struct Case {
        Value lang;
        double font; // -1: the dialogue font
    };
    // An unlisted language, and even a value that is not a string, falls back to the dialogue
    // font.
    const Case cases[] = {{"en", -1},   {"ja", ftJP}, {"ru", ftRU},
                          {"zh", ftZH}, {"ko", ftKO}, {Value(3), -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang.IsString() ? c.lang.Text() : "a number");
        language(global) = c.lang;
        Frame();
        const auto texts = Texts(menuItems);
        // An empty name is still drawn, so the font can be checked on all six texts.
        ASSERT_EQ(texts.size(), 6u); // the name, empty, and its five copies
        for (const DrawnItem& text : texts) {
            EXPECT_EQ(text.text, "");
            EXPECT_EQ(text.font, c.font < 0 ? ftDialogue(global).Real() : c.font);
        }
    }
    sys_debug(global) = 1;
    Frame();
    const auto texts = Texts(menuItems);
    ASSERT_EQ(texts.size(), 7u);
    // The debug number is drawn before the name and carries the raw hit points, 45, rather than
    // the bar's scaled value.
    EXPECT_EQ(texts[0].args, (std::vector<double>{300, 10, 45}));
    sys_debug(global) = 0;
}

// ---- Order of the layers ---------------------------------------------------------------

TEST_F(ScreenLayers, TheLayersComeInTheirFixedOrderAndTheQuickMapOnlyWithoutThePause) {
    // The glow's own events stay out: it only sits there to be drawn. The banner runs its
    // own create event (its opacity starts at 0).
    Silence({oItemGetFx1});
    StartPlaying();
    area_name(global) = "Castle";
    Make(areaname_display_ob, 40, 50);
    Make(oItemGetFx1, 40, 50);
    CInstance* glow = h.Instances(oItemGetFx1).at(0);
    // Layers knows a glow by this sprite; with another one the "item glow" entry would be missing.
    sprite_index(glow) = sInventoryItems;
    CInstance* boss = Make(oZidivuBoss, 100, 100);
    maxhp(boss) = 80;
    hp(boss) = 45;
    hp2(boss) = 45;
    // Everything at once: paused on the title page, over a game-over panel.
    sys_paused(global) = 1;
    sys_gameover(global) = 1;
    // The title page is the page that shows both the strip and the cursor of its question, so one
    // frame covers both layers.
    pause_menu(main) = 5;
    pause_select(main) = 4;
    Frame();
    const std::vector<std::string> paused = {"frozen frame", "strip",    "return to title",
                                             "game over",    "boss bar", "area banner",
                                             "item glow"};
    EXPECT_EQ(Layers(), paused);

    // The quick map fades in only while nothing is paused.
    sys_showmap(global) = 1;
    map_alpha(main) = 0;
    Frame();
    // The map was asked for during the pause, and its fade has not moved from 0.
    EXPECT_EQ(map_alpha(main).Real(), 0);
    sys_paused(global) = 0;
    sys_gameover(global) = 0;
    // Stays down through all the frames below, during which the map goes on fading in.
    h.KeyDown(kMap); // held
    Frame();
    ASSERT_FALSE(Layers().empty());
    // With the pause and the game over gone, none of the layers listed before the boss bar remain.
    EXPECT_EQ(Layers().front(), "boss bar");
    EXPECT_NEAR(map_alpha(main).Real(), 0.1, 1e-9);
    // Nine more frames after the first bring the fade from 0.1 to 1; the extra Frame after the
    // loop shows that it stops there.
    for (int frame = 2; frame <= 10; ++frame)
        Frame();
    EXPECT_NEAR(map_alpha(main).Real(), 1, 1e-9);
    Frame();
    EXPECT_NEAR(map_alpha(main).Real(), 1, 1e-9);
    h.KeyUp(kMap);
}

TEST_F(ScreenLayers, ItemGetEffectsGlowAdditivelyAtTheirPlaceOnTheScreen) {
    // The room is larger than the 320 by 240 screen, so the view can sit away from the corner and
    // the expected places must subtract it.
    room.width = 640;
    room.height = 480;
    // With their own events silenced, the effects keep the scale, angle and alpha set below until
    // they are drawn.
    Silence({oItemGetCircleFx, oItemGetFx1, oItemGetFx2, oItemGetFx4});
    StartPlaying();
    struct Case {
        int32_t object;
        size_t copies;
        double alphaFactor;
        bool turned, smooth;
    };
    // The two doubled effects ignore the instance's angle, and only oItemGetFx2 is drawn smoothed.
    // For oItemGetFx4 each copy has half the alpha: 0.8 * 0.5 = 0.4.
    const Case cases[] = {{oItemGetCircleFx, 1, 1, true, false},
                          {oItemGetFx1, 1, 1, true, false},
                          {oItemGetFx2, 2, 1, false, true},
                          {oItemGetFx4, 2, 0.5, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        CInstance* fx = Make(c.object, 200, 150);
        sprite_index(fx) = sInventoryItems;
        image_index(fx) = 4;
        // Holds the animation at image 4, which the expected arguments name.
        image_speed(fx) = 0;
        image_xscale(fx) = 2;
        image_yscale(fx) = 1.5;
        image_angle(fx) = 30;
        image_alpha(fx) = 0.8;
        Frame();
        // Read after the Frame, so that these are the offsets in force once that frame has run.
        const double vx = view_xview(main)[0].Real(), vy = view_yview(main)[0].Real();
        const auto glows = Sprites(menuItems, "draw_sprite_ext");
        ASSERT_EQ(glows.size(), c.copies);
        const std::vector<double> expected = {
            sInventoryItems,       4,      200 - vx,           150 - vy, 2, 1.5,
            c.turned ? 30.0 : 0.0, kWhite, 0.8 * c.alphaFactor};
        for (const DrawnItem& g : glows) {
            ASSERT_EQ(g.args.size(), expected.size());
            for (size_t a = 0; a < expected.size(); ++a)
                EXPECT_NEAR(g.args[a], expected[a], 1e-6) << "argument " << a;
            EXPECT_EQ(g.blend, 1);
        }
        std::vector<double> smoothing;
        for (const BuiltinCall& call : menus)
            if (call.name == "texture_set_interpolation") smoothing.push_back(call.args.at(0));
        // One switch on and one off for both copies together; a pair for each copy would give four
        // values. Effects that are not smoothed must leave the setting alone.
        EXPECT_EQ(smoothing, c.smooth ? (std::vector<double>{1, 0}) : std::vector<double>{});
        // Removed so that the next case counts only its own glows.
        instance_destroy(fx, fx);
    }
}

// ---- Back to the title -------------------------------------------------------------------

TEST_F(ScreenLayers, TheTitlePageMovesBetweenItsAnswersWithOneSoundPerMove) {
    StartPlaying();
    Press({kStart});
    pause_select(main) = 4;
    Press({kConfirm});
    ASSERT_EQ(pause_menu(main).Real(), 5);
    // Drops the sounds of opening the pause and this page, leaving only those of the moves.
    SoundsPlayed().clear();
    Press({kRight});
    // The second press finds the cursor already on the last answer: it neither wraps round nor
    // makes a sound, so one sound is expected for two presses.
    Press({kRight});
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndUIchoice2});
    EXPECT_EQ(rtts_option(main).Real(), 1);
    Frame();
    auto cursor = Sprites(menuItems, "draw_sprite_ext", sShopCursor);
    ASSERT_EQ(cursor.size(), 1u);
    // Answer 1 puts the cursor 64 pixels to the right of answer 0's 172, and so 8 pixels left of
    // its text at 244.
    EXPECT_EQ(cursor[0].args.at(2), 236);
    EXPECT_EQ(cursor[0].args.at(3), 114);
    Press({kLeft});
    Press({kLeft});
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndUIchoice2, sndUIchoice2}));
    EXPECT_EQ(rtts_option(main).Real(), 0);

    // Answer 1 goes back to the main page, its icons fading in from 0 in the same frame.
    Press({kRight});
    h.KeyDown(kConfirm);
    Frame();
    h.KeyUp(kConfirm);
    EXPECT_EQ(pause_menu(main).Real(), 0);
    // Leaving clears both the answer and the fade, so the page opens next time on answer 0 and
    // fades in from nothing.
    EXPECT_EQ(rtts_option(main).Real(), 0);
    EXPECT_EQ(rtts_alpha(main).Real(), 0);
    EXPECT_EQ(pause_menu0_alpha2(main).Real(), 0);
    EXPECT_EQ(sys_paused(global).Real(), 1);
    const auto icons = Sprites(menuItems, "draw_sprite", sMenuIcons);
    ASSERT_EQ(icons.size(), 8u);
    // The last icon is the end marker drawn at the plain fade, so it shows the icons' 0 directly.
    EXPECT_NEAR(icons[7].alpha, 0, 1e-9);
}

TEST_F(ScreenLayers, TheTitlePageFadesInUnderATurningCursor) {
    StartPlaying();
    Press({kStart});
    pause_select(main) = 4;
    // The page is set directly, without the confirm key, so that the fade starts from a known 0
    // and the first Frame gives 0.1.
    pause_menu(main) = 5;
    rtts_alpha(main) = 0;
    rtts_option(main) = 0;
    struct Case {
        double step; // the cursor's phase when drawn
        double alpha;
    };
    std::vector<Case> seen;
    // The fade is full in the tenth frame; the last two check that it does not pass 1.
    for (int frame = 0; frame < 12; ++frame) {
        Frame();
        const auto cursor = Sprites(menuItems, "draw_sprite_ext", sShopCursor);
        ASSERT_EQ(cursor.size(), 1u);
        // At (172, 114), its width the sine of the phase / 45, tilted 15 degrees.
        EXPECT_EQ(Head(cursor[0], 4), (std::vector<double>{sShopCursor, 0, 172, 114}));
        // cursor_step can be read after the Frame because the controller advances it before
        // drawing, so it still holds the phase that was used.
        EXPECT_NEAR(cursor[0].args.at(4), std::sin(cursor_step(main).Real() / 45), 1e-6);
        EXPECT_EQ(cursor[0].args.at(5), 1);
        EXPECT_EQ(cursor[0].args.at(6), 15);
        EXPECT_EQ(cursor[0].args.at(7), kWhite);
        EXPECT_NEAR(cursor[0].args.at(8), std::min(1.0, 0.1 * (frame + 1)), 1e-9);
        const auto answers = Texts(menuItems);
        std::vector<DrawnItem> yes, no;
        for (const DrawnItem& t : answers) {
            if (t.text == "Yes") yes.push_back(t);
            if (t.text == "No") no.push_back(t);
        }
        ASSERT_EQ(yes.size(), 1u);
        ASSERT_EQ(no.size(), 1u);
        EXPECT_EQ(Head(yes[0], 2), (std::vector<double>{180, 108}));
        EXPECT_EQ(Head(no[0], 2), (std::vector<double>{244, 108}));
        EXPECT_NEAR(no[0].alpha, cursor[0].args.at(8), 1e-9);
        EXPECT_EQ(no[0].colour, kWhite);
        EXPECT_EQ(no[0].halign, 0);
    }
    // The icons of the main page are held at 0 while this page shows.
    EXPECT_EQ(pause_menu0_alpha2(main).Real(), 0);
    // The interpolation is on for the cursor alone.
    size_t at = 0;
    // Searches the raw calls, because what matters is which calls come directly before and after
    // the cursor's.
    while (at < menus.size() &&
           !(menus[at].name == "draw_sprite_ext" && menus[at].args.at(0) == sShopCursor))
        ++at;
    // These two checks also guard the reads at at - 1 and at + 1; a cursor that was not found
    // leaves at equal to the size and fails the second one.
    ASSERT_GT(at, 0u);
    ASSERT_LT(at + 1, menus.size());
    EXPECT_EQ(menus[at - 1].name, "texture_set_interpolation");
    EXPECT_EQ(menus[at - 1].args.at(0), 1);
    EXPECT_EQ(menus[at + 1].name, "texture_set_interpolation");
    EXPECT_EQ(menus[at + 1].args.at(0), 0);

    // The cursor's phases: invisible at 0, nearly full at 72, mirrored at 144.
    const double phases[][2] = {{0, 0}, {72, std::sin(1.6)}, {144, std::sin(3.2)}};
    for (const auto& p : phases) {
        cursor_step(main) = p[0] - 4; // the controller adds 4 before the drawing
        Frame();
        EXPECT_NEAR(Sprites(menuItems, "draw_sprite_ext", sShopCursor).at(0).args.at(4), p[1],
                    1e-6);
    }
}

TEST_F(ScreenLayers, AnsweringZeroEndsTheGameAndLoadsTheTitle) {
    Start(true); // the title room is there to be loaded
    LoadSentences();
    MakePlayer();
    sys_dialog_queue(global) = ds_queue_create(main, main);
    game_timer_on(global) = 1;
    Press({kStart});
    pause_select(main) = 4;
    Press({kConfirm});
    ASSERT_EQ(pause_menu(main).Real(), 5);
    // Answer 0 is "Yes", the one that leaves the game.
    rtts_option(main) = 0;
    // A value halfway through the fade would betray both a reset to 0 and another step of the
    // fade.
    rtts_alpha(main) = 0.5;
    Press({kConfirm});
    ASSERT_EQ(h.Instances(oMain).size(), 1u);
    // Fetched again after the room change, so the checks below do not depend on the old pointer;
    // the count of one above shows that there is a single controller to read.
    main = h.Instances(oMain)[0];
    EXPECT_EQ(game_timer_on(global).Real(), 0);
    EXPECT_EQ(h.RoomIndex(), rmMenu);
    EXPECT_EQ(rtts_alpha(main).Real(), 0.5); // nothing of the page was reset first
    // The pause must end with the game, or the title room would start out paused.
    EXPECT_EQ(sys_paused(global).Real(), 0);
}

} // namespace
