// The title page, the file list, the settings page and a line of talk read back from the
// OpenGL device (surfaceless EGL): every line of text on them shows exactly the glyph images
// the builder rendered for the game's sprite font, in the order of the line's characters,
// lies wholly inside the 320 x 240 view and keeps clear of the other lines. A page is drawn
// twice, with its texts shown and hidden; the pixels that differ are the texts' ink.
#include "BuiltinRecorder.h"
#include "Font/Font_Class.h"
#include "Font/Font_Main.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics_API/Graphics_Device.h"
#include "SurfaceReadBack.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"
#include "support/RunnerHarness.h"
#include "support/TempDir.h"
#include "vtl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var current_menu("current_menu"), alpha1("alpha1"), alpha3("alpha3"), alpha4("alpha4"),
    alpha7("alpha7"), sys_ui02("sys_ui02"), sys_ui55("sys_ui55"), sys_ui56("sys_ui56"),
    sys_ui39("sys_ui39"), sys_ui40("sys_ui40"), key_confirm("key_confirm"),
    key_cancel("key_cancel"), image_index("image_index"), sys_ui01("sys_ui01"),
    application_surface("application_surface"), ftGame("ftGame"), ftDialogue("ftDialogue"),
    fade_alpha("fade_alpha"), menu_select("menu_select"),
    pause_select_option("pause_select_option"), settings_alpha1("settings_alpha1"), text("text"),
    text_display("text_display"), alpha("alpha"), draw_x("draw_x"), draw_y("draw_y");

constexpr int32_t kViewWidth = 320, kViewHeight = 240;
constexpr int32_t kTitlePage = 0, kFileListPage = 1, kOptionsRow = 6;

using Pixel = std::pair<int32_t, int32_t>; // x, y

// A line as the builder's glyph images draw it with a proportional sprite font of
// separation 1: each glyph's kept columns at the pen, the pen moving on by their width and
// the separation. The font gives each character's frame (its glyph's width field).
struct LineInk {
    int32_t left = 0, width = 0;
    std::set<Pixel> pixels;
    // The columns the ink covers: [first, last].
    int32_t First() const { return pixels.empty() ? 0 : pixels.begin()->first; }
    int32_t Last() const { return pixels.empty() ? 0 : pixels.rbegin()->first; }
    int32_t Top() const {
        int32_t top = kViewHeight;
        for (const Pixel& p : pixels)
            top = std::min(top, p.second);
        return top;
    }
    int32_t Bottom() const {
        int32_t bottom = 0;
        for (const Pixel& p : pixels)
            bottom = std::max(bottom, p.second);
        return bottom;
    }
};

// Text alignments as draw_set_halign and draw_set_valign take them.
constexpr int32_t kLeft = 0, kCentre = 1, kRight = 2, kTop = 0, kMiddle = 1, kBottom = 2;

LineInk InkOf(const qfpack::Sprite& sheet, int32_t font, const std::string& text, int32_t x,
              int32_t y, int32_t halign, int32_t valign = kTop) {
    CFontVT* f = Font_Data(font);
    LineInk ink;
    std::vector<std::pair<int32_t, const FontGlyph*>> glyphs;
    for (const char* p = text.c_str(); *p != 0;) {
        uint32_t c = static_cast<unsigned char>(*p++);
        if (c >= 0x80) { // two-byte characters are all the title's texts can hold
            c = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(*p++) & 0x3Fu);
        }
        const FontGlyph* g = f != nullptr ? f->FindGlyph(static_cast<uint16_t>(c)) : nullptr;
        if (g == nullptr) continue;
        glyphs.emplace_back(ink.width, g);
        ink.width += g->shift;
    }
    ink.left = halign == kCentre ? x - ink.width / 2 : halign == kRight ? x - ink.width : x;
    const int32_t line = f != nullptr ? f->LineHeight() : 0;
    if (valign == kMiddle) y -= line / 2;
    if (valign == kBottom) y -= line;
    for (const auto& [pen, g] : glyphs) {
        const size_t frame = static_cast<size_t>(g->width);
        if (g->character == ' ' || frame >= sheet.pixels.size()) continue;
        const auto& columns = sheet.frameColumns[frame];
        const std::vector<std::string>& rows = sheet.pixels[frame];
        for (int32_t row = 0; row < static_cast<int32_t>(rows.size()); ++row)
            for (int32_t column = columns[0]; column < columns[1]; ++column)
                if (rows[static_cast<size_t>(row)][static_cast<size_t>(column)] == '#')
                    ink.pixels.insert({ink.left + pen + column - columns[0], y + row});
    }
    return ink;
}

// Whether a colour channel of two read-back pixels differs clearly: the texts change what
// they cover by far more than the faint fades that go on at the same time.
bool Differ(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 255u) - static_cast<int>((b >> shift) & 255u);
        if (d > 32 || d < -32) return true;
    }
    return false;
}

class ReadableTextGl : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", area.Path().c_str(), 1);
        bool ok = false;
        game = RunnerHarness::GameManifest(&ok);
        ASSERT_TRUE(ok);
        for (qfpack::Room& r : game.rooms) {
            r.creationCode = -1;
            if (r.name != "rmInit") r.instances.clear();
        }
        game.header.roomOrder = {rmInit, rmMenu};
    }
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }

    TempDir area;
    RunnerHarness h;
    qfpack::Game game;
};

// One line of a page: what it says, in which font, where and how aligned.
struct Line {
    std::string label, text;
    int32_t font, x, y;
    int32_t halign, valign = kTop;
};

// Prints, for each line, where its glyphs' ink lies and how much of it the read-back lacks,
// then how many changed pixels no line accounts for ("stray <page> N").
void Compare(const char* page, const std::vector<uint32_t>& shown,
             const std::vector<uint32_t>& hidden, const qfpack::Sprite& sheet,
             const std::vector<Line>& lines) {
    std::set<Pixel> changed;
    for (int32_t y = 0; y < kViewHeight; ++y)
        for (int32_t x = 0; x < kViewWidth; ++x)
            if (Differ(shown[static_cast<size_t>(y * kViewWidth + x)],
                       hidden[static_cast<size_t>(y * kViewWidth + x)]))
                changed.insert({x, y});
    std::set<Pixel> expected;
    std::vector<LineInk> inks;
    for (const Line& line : lines) {
        const LineInk ink =
            InkOf(sheet, line.font, line.text, line.x, line.y, line.halign, line.valign);
        int32_t missing = 0;
        for (const Pixel& p : ink.pixels) {
            missing += changed.count(p) == 0 ? 1 : 0;
            expected.insert(p);
        }
        std::printf("line %s '%s' from %d to %d: %zu ink pixels, %d missing, bottom %d\n",
                    line.label.c_str(), line.text.c_str(), ink.First(), ink.Last(),
                    ink.pixels.size(), missing, ink.Bottom());
        inks.push_back(ink);
    }
    int32_t stray = 0;
    for (const Pixel& p : changed)
        stray += expected.count(p) == 0 ? 1 : 0;
    std::printf("stray %s %d\n", page, stray);
    // No two lines' inks share a box: a value does not run into its label.
    for (size_t a = 0; a < lines.size(); ++a)
        for (size_t b = a + 1; b < lines.size(); ++b) {
            const LineInk& one = inks[a];
            const LineInk& two = inks[b];
            if (one.pixels.empty() || two.pixels.empty()) continue;
            if (one.First() <= two.Last() && two.First() <= one.Last() &&
                one.Top() <= two.Bottom() && two.Top() <= one.Bottom())
                std::printf("overlap %s '%s' '%s'\n", page, lines[a].text.c_str(),
                            lines[b].text.c_str());
        }
}

// The lines the recorded draw calls of a frame drew: each draw_text with the font and the
// alignments set before it (`font` until the first draw_set_font). Letters drawn one by one
// along a row, each at the pen the one before leaves, make one line.
std::vector<Line> DrawnLines(const qfpack::Sprite& sheet, int32_t font, const char* page) {
    std::vector<Line> lines;
    int32_t halign = kLeft, valign = kTop, pen = 0;
    for (const BuiltinCall& call : BuiltinCalls()) {
        if (call.name == "draw_set_font") font = static_cast<int32_t>(call.args[0]);
        if (call.name == "draw_set_halign") halign = static_cast<int32_t>(call.args[0]);
        if (call.name == "draw_set_valign") valign = static_cast<int32_t>(call.args[0]);
        if (call.name != "draw_text") continue;
        const std::string text = std::isnan(call.args[2])
                                     ? call.texts[2]
                                     : std::to_string(static_cast<int32_t>(call.args[2]));
        const int32_t x = static_cast<int32_t>(std::floor(call.args[0]));
        const int32_t y = static_cast<int32_t>(std::floor(call.args[1]));
        if (!lines.empty()) {
            Line& last = lines.back();
            if (last.font == font && last.y == y && last.halign == kLeft && halign == kLeft &&
                last.valign == valign && x == pen) {
                last.text += text;
                pen += InkOf(sheet, font, text, 0, 0, kLeft).width;
                continue;
            }
        }
        lines.push_back(
            {std::string(page) + std::to_string(lines.size()), text, font, x, y, halign, valign});
        pen = x + InkOf(sheet, font, text, 0, 0, kLeft).width;
    }
    return lines;
}

// The line the child printed at `at`: it shows at least `least` pixels of ink, every pixel
// of its glyphs is drawn, and it lies inside the view.
void ExpectReadable(const std::string& output, size_t at, size_t least) {
    const size_t quote = output.find("' from ", at);
    int left = 0, right = 0, missing = -1, bottom = 0;
    size_t ink = 0;
    ASSERT_EQ(std::sscanf(output.c_str() + quote,
                          "' from %d to %d: %zu ink pixels, %d missing, bottom %d", &left, &right,
                          &ink, &missing, &bottom),
              5)
        << output;
    SCOPED_TRACE(output.substr(at, output.find('\n', at) - at));
    EXPECT_GE(ink, least) << "the line shows letters";
    EXPECT_EQ(missing, 0) << "every pixel of the line's glyphs is drawn";
    EXPECT_GE(left, 0) << "not cut at the left edge";
    EXPECT_LT(right, kViewWidth) << "not cut at the right edge";
    EXPECT_LT(bottom, kViewHeight) << "not cut at the bottom edge";
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(ReadableTextGl, TheTitleAndFileListLinesShowTheirGlyphsWhollyInsideTheView) {
    ChildResult child = RunInChild([&] {
        setenv("LANG", "C.UTF-8", 1); // a first start takes the system's language
        h.openGl = true;
        if (!h.BootGame(game) || h.RoomIndex() != rmMenu) return;
        std::printf("device %s\n", Graphics_GetDevice()->Name());
        CInstance* main = h.Instances(oMain).at(0);
        CInstance* menu = h.Find(instance_create(main, main, 0, 0, oMainMenu).Int());
        vtl_Object_oMainMenu_Alarm_1(menu, menu); // the texts, which the menu loads later
        const qfpack::Sprite& sheet = game.sprites[static_cast<size_t>(sf_Game)];
        const int32_t gameFont = ftGame(global).Int(), dialogueFont = ftDialogue(global).Int();
        // A page drawn with its texts at `textAlpha`; the pictures behind stay hidden (their
        // placeholder art holds white digits, which white or additive text leaves unchanged).
        const auto draw = [&](int32_t page, const Var& fade, double textAlpha) {
            current_menu(menu) = page;
            for (const Var* picture : {&alpha3, &alpha7})
                (*picture)(menu) = -2;
            fade(menu) = textAlpha;
            image_index(menu) = 0;
            fade_alpha(main) = 0; // the room's fade from black is over
            h.Step();
            return ReadGameImage(application_surface(main).Int());
        };
        const auto check = [&](const char* name, int32_t page, const Var& fade,
                               const std::vector<Line>& lines) {
            draw(page, fade, 1);
            const std::vector<uint32_t> shown = draw(page, fade, 1), hidden = draw(page, fade, -2);
            if (shown.empty() || hidden.empty()) return;
            Compare(name, shown, hidden, sheet, lines);
        };
        // The title: the prompt in the game font, the version and the maker's line in the
        // dialogue font.
        check("title", kTitlePage, alpha1,
              {{"prompt", sys_ui01(menu).Get().Text(), gameFont, 160, 160, kCentre},
               {"version", "v1.06", dialogueFont, 295, 225, kLeft},
               {"maker", "A Hollowpine game", dialogueFont, 160, 220, kCentre}});
        // The file list without saved games: five empty slots, the options and quit rows.
        const std::string empty = sys_ui02(menu).Get().Text();
        std::vector<Line> files;
        for (int32_t n = 1; n <= 5; ++n)
            files.push_back({"slot" + std::to_string(n), empty, gameFont, 16, 28 * n - 21, kLeft});
        files.push_back({"options", sys_ui55(menu).Get().Text(), gameFont, 16, 147, kLeft});
        files.push_back({"quit", sys_ui56(menu).Get().Text(), gameFont, 16, 175, kLeft});
        // The keyboard's prompt bar: the confirm and cancel labels, each placed by the width
        // of its key's name.
        const std::pair<const Var*, const Var*> prompts[] = {{&key_confirm, &sys_ui39},
                                                             {&key_cancel, &sys_ui40}};
        for (int32_t i = 0; i < 2; ++i) {
            const Value key = (*prompts[i].first)(global);
            const std::string name = Call(vtl_Script_buttToString, menu, menu, key).Text();
            const int32_t x = InkOf(sheet, gameFont, name, 0, 0, kLeft).width + 18 + 100 * i;
            files.push_back({i == 0 ? "confirm" : "cancel", (*prompts[i].second)(menu).Get().Text(),
                             gameFont, x, 223, kLeft});
        }
        check("files", kFileListPage, alpha4, files);
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (child.output.find("device OpenGL") == std::string::npos)
        GTEST_SKIP() << "no OpenGL device here";
    for (const char* label : {"prompt", "version", "maker", "slot1", "slot2", "slot3", "slot4",
                              "slot5", "options", "quit", "confirm", "cancel"}) {
        const size_t at = child.output.find(std::string("line ") + label + " ");
        ASSERT_NE(at, std::string::npos) << child.output;
        ExpectReadable(child.output, at, 20);
    }
    for (const char* page : {"title", "files"}) {
        EXPECT_NE(child.output.find(std::string("stray ") + page + " 0\n"), std::string::npos)
            << "the texts of the " << page << " page draw nothing but their glyphs\n"
            << child.output;
    }
    EXPECT_EQ(child.output.find("overlap "), std::string::npos) << child.output;
}

TEST_F(ReadableTextGl, TheSettingsAndADialogueLineShowTheirGlyphsApartAndInsideTheView) {
    ChildResult child = RunInChild([&] {
        setenv("LANG", "C.UTF-8", 1);
        h.openGl = true;
        if (!h.BootGame(game) || h.RoomIndex() != rmMenu) return;
        std::printf("device %s\n", Graphics_GetDevice()->Name());
        CInstance* main = h.Instances(oMain).at(0);
        CInstance* menu = h.Find(instance_create(main, main, 0, 0, oMainMenu).Int());
        vtl_Object_oMainMenu_Alarm_1(menu, menu);
        const qfpack::Sprite& sheet = game.sprites[static_cast<size_t>(sf_Game)];
        const int32_t gameFont = ftGame(global).Int();
        // The settings page, opened from the file list's options row, the first row chosen;
        // drawn with its texts shown and hidden.
        current_menu(menu) = kFileListPage;
        alpha4(menu) = 1;
        draw_x(main) = 0; // as the controller's draw event leaves them, before it first runs
        draw_y(main) = 0;
        menu_select(menu) = kOptionsRow;
        h.KeyDown(key_confirm(global).Int());
        h.Step();
        h.KeyUp(key_confirm(global).Int());
        h.Step();
        std::printf("page %d\n", current_menu(menu).Int());
        pause_select_option(main) = 0;
        const auto settings = [&](double alpha) {
            settings_alpha1(main) = alpha;
            fade_alpha(main) = 0;
            BuiltinCalls().clear();
            h.Step();
            return ReadGameImage(application_surface(main).Int());
        };
        WatchBuiltins({"draw_text", "draw_set_font", "draw_set_halign", "draw_set_valign"});
        settings(1);
        std::vector<uint32_t> shown = settings(1);
        const std::vector<Line> rows = DrawnLines(sheet, gameFont, "settings");
        const std::vector<uint32_t> hidden = settings(-2);
        if (!shown.empty() && !hidden.empty()) Compare("settings", shown, hidden, sheet, rows);

        // A line of talk in the middle of the view, wholly revealed, against the same frame
        // without it.
        instance_destroy(menu, menu);
        CInstance* manager = h.Find(instance_create(main, main, 0, 0, oDialogManager).Int());
        const Value line = Call(vtl_Script_stringGet, main, main, "intro_npc_dia1");
        std::printf("talk '%s'\n", line.Text());
        Call(vtl_Script_dialogPush, manager, manager, 160, 160, line, -4);
        Call(vtl_Script_dialogBegin, manager, manager);
        for (int i = 0; i < 120; ++i) {
            h.KeyDown(key_confirm(global).Int());
            h.Step();
            h.KeyUp(key_confirm(global).Int());
            h.Step();
            const std::vector<CInstance*> boxes = h.Instances(oDialog);
            if (!boxes.empty() &&
                text_display(boxes[0]).Get().Text() == std::string(text(boxes[0]).Get().Text()))
                break;
        }
        BuiltinCalls().clear();
        h.Step();
        shown = ReadGameImage(application_surface(main).Int());
        const std::vector<Line> talk = DrawnLines(sheet, gameFont, "dialogue");
        for (CInstance* box : h.Instances(oDialog))
            alpha(box) = -2;
        const std::vector<uint32_t> without = settings(-2);
        if (!shown.empty() && !without.empty()) Compare("dialogue", shown, without, sheet, talk);
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (child.output.find("device OpenGL") == std::string::npos)
        GTEST_SKIP() << "no OpenGL device here";
    EXPECT_NE(child.output.find("page 3\n"), std::string::npos) << "the settings page opened";
    for (const char* page : {"settings", "dialogue"}) {
        size_t lines = 0;
        for (size_t at = child.output.find(std::string("line ") + page); at != std::string::npos;
             at = child.output.find(std::string("line ") + page, at + 1)) {
            ExpectReadable(child.output, at, 1);
            ++lines;
        }
        EXPECT_GT(lines, 0u) << page << "\n" << child.output;
    }
    EXPECT_GE(CountOf(child.output, "line settings"), 12u) << "the title and eleven rows";
    EXPECT_EQ(child.output.find("overlap "), std::string::npos) << child.output;
}

} // namespace
