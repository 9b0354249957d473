// Screens a player can read: every text the title, the file list, the pause menu's pages
// (inventory, key items, map, settings, controls, return to title), the prayer menu, a
// dialogue box, the new game's input and difficulty pages and the shop box draw keeps
// inside the 320 x 240 view and clear of every other text, in each language the game
// ships and at each window size the settings page offers; and the room tool's ground is
// drawn in front of the areas' parallax layers in every room. A text's box is worked out
// from the draw calls the game makes (position, alignments, font) and the font's glyph
// advances and line height.
#include "SlotGame.h"
#include "TextBoxes.h"

#include "Qfpack_Art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace vtl;
using namespace textboxes;

namespace {

const Var current_menu("current_menu"), alpha1("alpha1"), alpha3("alpha3"), alpha4("alpha4"),
    alpha7("alpha7"), image_index("image_index"), fade_alpha("fade_alpha"),
    sys_paused("sys_paused"), sys_ingame("sys_ingame"), pause_menu("pause_menu"),
    pause_menu0_alpha("pause_menu0_alpha"), pause_menu0_alpha2("pause_menu0_alpha2"),
    pause_menu0_alpha3("pause_menu0_alpha3"), settings_alpha1("settings_alpha1"),
    rtts_alpha("rtts_alpha"), map_alpha("map_alpha"), active("active"), language("language"),
    key_confirm("key_confirm"), text("text"), text_display("text_display"),
    pause_select_option("pause_select_option"), map_tiles_total("map_tiles_total"),
    sys_showmap("sys_showmap"), map_surface("map_surface"),
    map_tiles_discovered("map_tiles_discovered"), mappos_x("mappos_x"), mappos_y("mappos_y"),
    mapoffset_x("mapoffset_x"), mapoffset_y("mapoffset_y"), px("px"), py("py"),
    new_window_zoom("new_window_zoom"), my_input_mode("my_input_mode"), difficulty("difficulty"),
    insane_flag("insane_flag"), view("view"), message("message"),
    sys_window_zoom("sys_window_zoom"), player_hp("player_hp"), player_hp2("player_hp2"),
    player_maxhp("player_maxhp"), hud_visibility("hud_visibility"), draw_x("draw_x"),
    draw_y("draw_y"), hp("hp"), maxhp("maxhp"), hp2("hp2"), boss_name("boss_name");

class ReadableScreens : public SlotGame {
  protected:
    // The game font, which a page uses until it sets one.
    int32_t GameFont() const { return Var("ftGame")(global).Int(); }

    // Steps `frames` frames with `hold` run before each (to keep a page open and its fades
    // full), then records one more and returns what is wrong with its texts.
    // The arrows and cursors of the choices are marks beside their letters, which they must
    // not touch (MarkBoxes), as the save notice's icon must not touch its text.
    template <class Hold> std::vector<std::string> PageFaults(Hold hold, int frames = 12) {
        WatchBuiltins({"draw_text", "draw_text_ext", "draw_text_ext_colour", "draw_set_font",
                       "draw_set_halign", "draw_set_valign", "draw_set_alpha", "draw_sprite",
                       "draw_sprite_ext"});
        for (int i = 0; i < frames; ++i) {
            hold();
            h.Step();
        }
        hold();
        BuiltinCalls().clear();
        h.Step();
        const std::vector<TextBox> texts = DrawnBoxes(GameFont());
        std::vector<std::string> faults = Faults(texts);
        for (const std::string& fault : MarksOverTexts(MarkBoxes(Manifest(), kMarks), texts))
            faults.push_back(fault);
        return faults;
    }
    static inline const std::vector<int32_t> kMarks = {sSimpleArrow, sShopCursor, sSaveNotify};
    static const qfpack::Game& Manifest() {
        static const qfpack::Game game = RunnerHarness::GameManifest();
        return game;
    }

    // The texts of the last recorded frame that the new game screen's ornament (sUIThing,
    // drawn with its origin at (160, 34)) covers with its art, or "" when it covers none.
    std::string OrnamentOverTexts() const {
        // A copy: the manifest is a temporary that goes at the end of this line.
        const qfpack::Sprite art = RunnerHarness::GameManifest().sprites[sUIThing];
        std::array<int32_t, 4> ink{0, 0, art.width - 1, art.height - 1};
        if (!art.frameBoxes.empty()) ink = art.frameBoxes[0];
        const double left = 160 - art.xOrigin + ink[0], top = 34 - art.yOrigin + ink[1];
        const double right = 160 - art.xOrigin + ink[2] + 1, bottom = 34 - art.yOrigin + ink[3] + 1;
        std::string covered;
        for (const TextBox& b : DrawnBoxes(GameFont()))
            if (std::min(right, b.right) > std::max(left, b.left) &&
                std::min(bottom, b.bottom) > std::max(top, b.top))
                covered += b.Describe() + " ";
        return covered;
    }

    // Restarts the game's texts in `code`'s language, as the settings page's language row does.
    void Speak(const char* code) {
        language(global) = code;
        Call(vtl_Script_stringMapPreload, main, main);
    }

    // Every window size the settings page offers (1 to 3 times the view, and full screen, 4)
    // with every language the game ships, the languages of one size together.
    static std::vector<std::pair<int32_t, const char*>> Settings() {
        std::vector<std::pair<int32_t, const char*>> all;
        for (int32_t zoom = 1; zoom <= 4; ++zoom)
            for (const char* code : kLanguages)
                all.emplace_back(zoom, code);
        return all;
    }
    // Puts the game in `code`'s language at window size `zoom` (applied with the first
    // language of each size).
    void Use(int32_t zoom, const char* code) {
        if (code == kLanguages[0]) UseWindowSize(zoom);
        Speak(code);
    }

    // Applies the window size of `zoom` (1 to 3 times the view, 4 full screen) as the
    // settings page's apply row does, and runs the frames until the window has taken the
    // pending size.
    void UseWindowSize(int32_t zoom) {
        sys_window_zoom(global) = zoom;
        Call(vtl_Script_applySettings, main, main);
        h.Step(12);
        if (zoom < 4) {
            EXPECT_EQ(window_get_width(main, main).Real(), 320 * zoom);
        }
        EXPECT_EQ(window_get_fullscreen(main, main).Real(), zoom == 4 ? 1 : 0);
    }
};

TEST_F(ReadableScreens, TheTitleAndTheFileListKeepTheirTextsApartAndInsideTheView) {
    for (const auto& [zoom, code] : Settings()) {
        SCOPED_TRACE(std::string(code) + " at window size " + std::to_string(zoom));
        Use(zoom, code);
        CInstance* menu = h.Find(instance_create(main, main, 0, 0, oMainMenu).Int());
        ASSERT_NE(menu, nullptr);
        vtl_Object_oMainMenu_Alarm_1(menu, menu); // the texts, which the menu loads later
        const struct {
            const char* name;
            int32_t page;
            const Var* fade;
        } pages[] = {{"title", 0, &alpha1}, {"file list", 1, &alpha4}};
        for (const auto& page : pages) {
            const std::vector<std::string> faults = PageFaults([&] {
                current_menu(menu) = page.page;
                (*page.fade)(menu) = 1;
                alpha3(menu) = 1;
                alpha7(menu) = 1;
                fade_alpha(main) = 0;
            });
            EXPECT_TRUE(faults.empty()) << page.name << ":\n" << ::testing::PrintToString(faults);
        }
        instance_destroy(menu, menu);
        h.Step();
    }
}

TEST_F(ReadableScreens, EveryPageOfThePauseMenuKeepsItsTextsApartAndInsideTheView) {
    // The pages of pause_menu with the row their cursor is on: the settings page on its
    // window size row, which shows the size in force, and on its last row; the controls
    // page, a list longer than the view, at its top and scrolled to its last row.
    const struct {
        const char* name;
        int32_t page, row;
    } pages[] = {{"main", 0, 0},
                 {"inventory", 1, 0},
                 {"key items", 2, 0},
                 {"map", 3, 0},
                 {"settings", 4, 0},
                 {"settings, window size", 4, 2},
                 {"settings, last row", 4, 10},
                 {"return to title", 5, 0},
                 {"controls", 6, 0},
                 {"controls, last row", 6, 14}};
    // A game whose map has cells, one of them explored, drawn on the map's surface.
    map_surface(global) = surface_create(main, main, 640, 480);
    map_tiles_total(global) = 100;
    map_tiles_discovered(global) = 1;
    mappos_x(global) = 4;
    mappos_y(global) = 2;
    mapoffset_x(global) = 100;
    mapoffset_y(global) = 50;
    px(main) = 10;
    py(main) = 10;
    for (const auto& [zoom, code] : Settings()) {
        SCOPED_TRACE(std::string(code) + " at window size " + std::to_string(zoom));
        Use(zoom, code);
        for (const auto& page : pages) {
            const std::vector<std::string> faults = PageFaults([&] {
                sys_ingame(global) = 1;
                sys_paused(global) = 1;
                sys_showmap(global) = page.page == 3 ? 1 : 0; // as opening the map page sets it
                pause_menu(main) = page.page;
                pause_select_option(main) = page.row;
                new_window_zoom(main) = zoom;
                for (const Var* fade : {&pause_menu0_alpha, &pause_menu0_alpha2,
                                        &pause_menu0_alpha3, &settings_alpha1, &rtts_alpha,
                                        &map_alpha})
                    (*fade)(main) = 1;
            });
            EXPECT_TRUE(faults.empty()) << page.name << ":\n" << ::testing::PrintToString(faults);
        }
        sys_paused(global) = 0;
        h.Step();
    }
}

TEST_F(ReadableScreens, ThePrayerMenuAndADialogueBoxKeepTheirTextsInside) {
    for (const auto& [zoom, code] : Settings()) {
        SCOPED_TRACE(std::string(code) + " at window size " + std::to_string(zoom));
        Use(zoom, code);
        CInstance* pray = h.Find(instance_create(main, main, 160, 160, oPray).Int());
        ASSERT_NE(pray, nullptr);
        std::vector<std::string> faults = PageFaults([&] { active(pray) = 1; }, 40);
        EXPECT_TRUE(faults.empty()) << "prayer menu:\n" << ::testing::PrintToString(faults);
        instance_destroy(pray, pray);

        CInstance* manager = h.Find(instance_create(main, main, 0, 0, oDialogManager).Int());
        const Value line = Call(vtl_Script_stringGet, main, main, "intro_npc_dia1");
        Call(vtl_Script_dialogPush, manager, manager, 160, 160, line, -4);
        Call(vtl_Script_dialogBegin, manager, manager);
        for (int i = 0; i < 240; ++i) {
            const std::vector<CInstance*> boxes = h.Instances(oDialog);
            if (!boxes.empty() &&
                text_display(boxes[0]).Get().Text() == std::string(text(boxes[0]).Get().Text()))
                break;
            h.Step();
        }
        faults = PageFaults([] {}, 0);
        EXPECT_TRUE(faults.empty()) << "dialogue:\n" << ::testing::PrintToString(faults);
        for (CInstance* box : h.Instances(oDialog)) instance_destroy(box, box);
        instance_destroy(manager, manager);
        h.Step();
    }
}

// The new game's input page (each mode's control table) and difficulty page (each level with
// its description and the prompt bar), and the shop box's three views: the goods, the
// confirmation with a good's effect text, and a purchase's outcome.
TEST_F(ReadableScreens, TheNewGameScreenAndTheShopBoxKeepTheirTextsApartAndInside) {
    for (const auto& [zoom, code] : Settings()) {
        SCOPED_TRACE(std::string(code) + " at window size " + std::to_string(zoom));
        Use(zoom, code);
        CInstance* screen =
            h.Find(instance_create(main, main, 160, 208, oDifficultySelection).Int());
        ASSERT_NE(screen, nullptr);
        const struct {
            const char* page;
            const Var* cursor;
            int32_t choices;
        } pages[] = {{"PLAYER INPUT", &my_input_mode, 3}, {"DIFFICULTY SELECTION", &difficulty, 4}};
        for (const auto& page : pages)
            for (int32_t choice = 1; choice <= page.choices; ++choice) {
                const std::vector<std::string> faults = PageFaults([&] {
                    current_menu(screen) = page.page;
                    (*page.cursor)(screen) = choice;
                    insane_flag(screen) = 1;
                    alpha1(screen) = 1;
                    alpha3(screen) = 0.75;
                    alpha4(screen) = 1;
                });
                EXPECT_TRUE(faults.empty()) << page.page << ", choice " << choice << ":\n"
                                            << ::testing::PrintToString(faults);
                EXPECT_EQ(OrnamentOverTexts(), "") << page.page << ", choice " << choice;
            }
        instance_destroy(screen, screen);
        h.Step();

        CInstance* shop = h.Find(instance_create(main, main, 160, 160, oShop).Int());
        ASSERT_NE(shop, nullptr);
        const Value outcome = Call(vtl_Script_stringGet, main, main, "shop_dia05");
        for (int32_t shown = 0; shown < 3; ++shown) {
            const std::vector<std::string> faults = PageFaults(
                [&] {
                    active(shop) = 1;
                    view(shop) = shown;
                    message(shop) = outcome;
                },
                40);
            EXPECT_TRUE(faults.empty()) << "shop view " << shown << ":\n"
                                        << ::testing::PrintToString(faults);
        }
        instance_destroy(shop, shop);
        h.Step();
    }
}

// The save notice's text ends 16 pixels left of the view's right edge and its icon turns about
// a point 10 pixels left of that edge: the icon stays clear of the text's last letter.
TEST_F(ReadableScreens, TheSaveNoticesIconKeepsClearOfItsText) {
    for (const char* code : kLanguages) {
        SCOPED_TRACE(code);
        Speak(code);
        CInstance* notice = h.Find(instance_create(main, main, 0, 0, oSaveNotification).Int());
        ASSERT_NE(notice, nullptr);
        // Into the notice's opaque steps, then a frame of each quarter of the icon's turn.
        h.Step(20);
        for (int quarter = 0; quarter < 4; ++quarter) {
            const std::vector<std::string> faults = PageFaults([] {}, 16);
            EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        }
        instance_destroy(notice, notice);
        h.Step();
    }
}

// The notices that freeze the game, in every language: the vitality fragment's two sentences
// (drawn at one place, the second starting on a line of its own) and the other notices' one
// line, apart and inside the view.
TEST_F(ReadableScreens, TheFreezeNoticesKeepTheirLinesApart) {
    const struct {
        const char* type;
        size_t texts;
    } notices[] = {{"sys_dia10", 2}, {"sys_dia03", 1}, {"save_dia", 1}, {"sys_dia54", 1}};
    for (const char* code : kLanguages) {
        SCOPED_TRACE(code);
        Speak(code);
        for (const auto& notice : notices) {
            CInstance* shown = h.Find(instance_create(main, main, 160, 120, oGameFreezeMSG).Int());
            ASSERT_NE(shown, nullptr);
            Var("type")(shown) = notice.type;
            Var("intro")(shown) = 1;
            const std::vector<std::string> faults = PageFaults([] {}, 20);
            EXPECT_TRUE(faults.empty()) << notice.type << ":\n" << ::testing::PrintToString(faults);
            std::vector<std::string> texts;
            for (const TextBox& b : DrawnBoxes(GameFont()))
                if (std::find(texts.begin(), texts.end(), b.text) == texts.end()) texts.push_back(b.text);
            EXPECT_EQ(texts.size(), notice.texts) << notice.type << ": " << ::testing::PrintToString(texts);
            instance_destroy(shown, shown);
            Call(vtl_Script_unpauseGeneric, main, main);
            h.Step();
        }
    }
}

// The health bars read as a player reads them: the bar's pieces' placeholder art composed
// as the runner draws the recorded calls (each stretched to its size, at the draw alpha, the
// glint added), along the bar's middle row. The health left is a bright fill from the bar's
// left end, as long as the health is; the rest of the bar, the health lost, is dark.
struct BarRow {
    size_t pieces = 0;         // the pieces drawn across the row
    std::vector<double> light; // per pixel from x 0, black where nothing is drawn
    // The bright pixels from x `left` on, within `length`.
    int32_t Filled(int32_t left, int32_t length) const {
        int32_t filled = 0;
        while (filled < length && light[static_cast<size_t>(left + filled)] >= kBright)
            ++filled;
        return filled;
    }
    static constexpr double kBright = 100, kDark = 60; // lightness, 0 to 255
};
BarRow ComposeBarRow(const qfpack::Game& game, int32_t rowY) {
    std::vector<std::array<double, 3>> row(static_cast<size_t>(kViewWidth));
    double alpha = 1, blend = 0;
    BarRow bar;
    for (const BuiltinCall& call : BuiltinCalls()) {
        if (call.name == "draw_set_alpha") alpha = call.args[0];
        if (call.name == "draw_set_blend_mode") blend = call.args[0];
        if (call.name != "draw_sprite_stretched" && call.name != "draw_sprite") continue;
        const qfpack::Sprite& s = game.sprites[static_cast<size_t>(call.args[0])];
        const bool stretched = call.name == "draw_sprite_stretched";
        const double x = call.args[2] - (stretched ? 0 : s.xOrigin),
                     y = call.args[3] - (stretched ? 0 : s.yOrigin);
        const double w = stretched ? call.args[4] : s.width,
                     ht = stretched ? call.args[5] : s.height;
        if (!(rowY + 0.5 >= y && rowY + 0.5 < y + ht) || w <= 0) continue;
        ++bar.pieces;
        const int32_t frame =
            std::max(0, static_cast<int32_t>(call.args[1])) % std::max(1, s.frames);
        const qfpack::ArtImage art = qfpack::Art_SpriteFrame(s, frame);
        const int32_t v = static_cast<int32_t>((rowY + 0.5 - y) / ht * art.height);
        for (int32_t px = 0; px < static_cast<int32_t>(row.size()); ++px) {
            if (!(px + 0.5 >= x && px + 0.5 < x + w)) continue;
            const int32_t u = static_cast<int32_t>((px + 0.5 - x) / w * art.width);
            const uint8_t* c = &art.rgba[(static_cast<size_t>(v) * art.width + u) * 4];
            const double a = c[3] / 255.0 * alpha;
            for (int k = 0; k < 3; ++k)
                row[px][k] = blend == 1 ? std::min(255.0, row[px][k] + c[k] * a)
                                        : c[k] * a + row[px][k] * (1 - a);
        }
    }
    for (const auto& c : row)
        bar.light.push_back(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]);
    return bar;
}

// The heads-up display's bar: 2 pixels a hit point from x 38, rows 17 to 23.
TEST_F(ReadableScreens, TheHealthBarsBrightFillGrowsFromTheLeftWithHealth) {
    CInstance* player = h.Find(instance_create(main, main, 160, 120, oPlayer).Int());
    ASSERT_NE(player, nullptr);
    constexpr int32_t kMax = 20, kLeft = 38, kRow = 20;
    int32_t last = -1;
    for (const int32_t hp : {1, kMax / 2, kMax}) {
        SCOPED_TRACE("health " + std::to_string(hp));
        sys_ingame(global) = 1;
        hud_visibility(main) = 1;
        player_maxhp(global) = kMax;
        player_hp(global) = hp;
        player_hp2(global) = hp; // no trailing bar of a recent hit
        WatchBuiltins({"draw_sprite_stretched", "draw_set_alpha", "draw_set_blend_mode"});
        draw_x(main) = 0; // as the controller's drawing sets them before the HUD
        draw_y(main) = 0;
        Call(vtl_Script_mainDrawHUD, main, main);
        const BarRow bar = ComposeBarRow(Manifest(), kRow);
        ASSERT_GE(bar.pieces, 5u) << "the bar's pieces cross its middle row";
        // Within the bar (its right end, a light rim, follows it).
        const int32_t filled = bar.Filled(kLeft, 2 * kMax);
        EXPECT_NEAR(filled, 2 * hp, 1) << "the bright fill from the bar's left end";
        for (int32_t px = kLeft + 2 * hp + 1; px < kLeft + 2 * kMax - 2; ++px)
            EXPECT_LT(bar.light[px], BarRow::kDark) << "the health lost at x " << px << " is dark";
        EXPECT_GT(filled, last) << "more health, a longer fill";
        last = filled;
    }
}

// A boss's bar along the foot of the view: 226 pixels for the hit points above 10 from x 52,
// rows 221 to 231, in its frame from x 48.
TEST_F(ReadableScreens, TheBossBarsBrightFillGrowsFromTheLeftWithItsHealth) {
    constexpr int32_t kMax = 80, kLeft = 52, kWidth = 226, kRow = 226;
    int32_t last = -1;
    for (const int32_t points : {12, 45, kMax}) {
        SCOPED_TRACE("hit points " + std::to_string(points));
        hp(main) = points;
        maxhp(main) = kMax;
        hp2(main) = points; // no trailing bar of a recent hit
        boss_name(main) = "";
        WatchBuiltins(
            {"draw_sprite", "draw_sprite_stretched", "draw_set_alpha", "draw_set_blend_mode"});
        Call(vtl_Script_draw_boss_healthbar, main, main);
        const BarRow bar = ComposeBarRow(Manifest(), kRow);
        ASSERT_GE(bar.pieces, 3u) << "the bar's pieces cross its middle row";
        const double shown = kWidth * (points - 10.0) / (kMax - 10.0);
        const int32_t filled = bar.Filled(kLeft, kWidth);
        EXPECT_NEAR(filled, shown, 1.5) << "the bright fill from the bar's left end";
        for (int32_t px = kLeft + static_cast<int32_t>(shown) + 2; px < kLeft + kWidth; ++px)
            EXPECT_LT(bar.light[px], BarRow::kDark) << "the health lost at x " << px << " is dark";
        EXPECT_GT(filled, last) << "more health, a longer fill";
        last = filled;
    }
}

// The room tool's ground tiles (the light stone tile set) stand in front of the areas'
// parallax layers, which draw opaque backgrounds over the whole view, and behind every
// actor; the winter backdrop's tiles share the layers' depth, where a tile is drawn after
// the instances.
TEST(ReadableRooms, TheGroundIsDrawnInFrontOfTheParallaxLayersInEveryRoom) {
    bool ok = false;
    const qfpack::Game game = RunnerHarness::GameManifest(&ok);
    ASSERT_TRUE(ok);
    int32_t layerDepth = 0, frontmostActor = 0;
    for (const qfpack::Object& o : game.objects) {
        if (o.name.rfind("parallax_ob", 0) == 0) layerDepth = o.depth;
        else frontmostActor = std::max(frontmostActor, o.depth < 1000 ? o.depth : frontmostActor);
    }
    ASSERT_EQ(layerDepth, 1000);
    size_t ground = 0;
    for (const qfpack::Room& room : game.rooms)
        for (const qfpack::RoomTile& tile : room.tiles) {
            SCOPED_TRACE(room.name);
            if (game.backgrounds[static_cast<size_t>(tile.background)].name != "tiles1") continue;
            const bool backdrop = tile.colour != 0xFFFFFFFFu && (tile.colour & 0xFFFFFFu) != 0xFFFFFFu;
            if (backdrop) {
                EXPECT_EQ(tile.depth, layerDepth);
                continue;
            }
            ++ground;
            EXPECT_LT(tile.depth, layerDepth) << "at (" << tile.x << ", " << tile.y << ")";
            EXPECT_GT(tile.depth, frontmostActor) << "at (" << tile.x << ", " << tile.y << ")";
        }
    EXPECT_GT(ground, 1000u);
}

} // namespace
