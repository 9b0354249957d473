// The title page and the file list read back from the OpenGL device (surfaceless EGL): every
// line of text on them shows exactly the glyph images the builder rendered for the game's
// sprite font, in the order of the line's characters, and lies wholly inside the 320 x 240
// view. A page is drawn twice, with its texts shown and hidden; the pixels that differ are the
// texts' ink.
#include "Font/Font_Class.h"
#include "Font/Font_Main.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics_API/Graphics_Device.h"
#include "Platform/MemoryManager.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"
#include "support/RunnerHarness.h"
#include "support/TempDir.h"
#include "vtl.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    fade_alpha("fade_alpha");

constexpr int32_t kViewWidth = 320, kViewHeight = 240;
constexpr int32_t kTitlePage = 0, kFileListPage = 1;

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
    int32_t Bottom() const {
        int32_t bottom = 0;
        for (const Pixel& p : pixels)
            bottom = std::max(bottom, p.second);
        return bottom;
    }
};

LineInk InkOf(const qfpack::Sprite& sheet, int32_t font, const std::string& text, int32_t x,
              int32_t y, bool centred) {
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
    ink.left = centred ? x - ink.width / 2 : x;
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

std::vector<uint32_t> ReadView(int32_t surface) {
    uint32_t* pixels = Texture_ReadPixels(Texture_GetNative(Surface_GetTexture(surface)), 0, 0,
                                          kViewWidth, kViewHeight);
    if (pixels == nullptr) return {};
    std::vector<uint32_t> out(pixels, pixels + kViewWidth * kViewHeight);
    MemoryManager::Free(pixels);
    return out;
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
    bool centred;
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
    for (const Line& line : lines) {
        const LineInk ink = InkOf(sheet, line.font, line.text, line.x, line.y, line.centred);
        int32_t missing = 0;
        for (const Pixel& p : ink.pixels) {
            missing += changed.count(p) == 0 ? 1 : 0;
            expected.insert(p);
        }
        std::printf("line %s '%s' from %d to %d: %zu ink pixels, %d missing, bottom %d\n",
                    line.label.c_str(), line.text.c_str(), ink.First(), ink.Last(),
                    ink.pixels.size(), missing, ink.Bottom());
    }
    int32_t stray = 0;
    for (const Pixel& p : changed)
        stray += expected.count(p) == 0 ? 1 : 0;
    std::printf("stray %s %d\n", page, stray);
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
            return ReadView(application_surface(main).Int());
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
              {{"prompt", sys_ui01(menu).Get().Text(), gameFont, 160, 160, true},
               {"version", "v1.06", dialogueFont, 295, 225, false},
               {"maker", "A Hollowpine game", dialogueFont, 160, 220, true}});
        // The file list without saved games: five empty slots, the options and quit rows.
        const std::string empty = sys_ui02(menu).Get().Text();
        std::vector<Line> files;
        for (int32_t n = 1; n <= 5; ++n)
            files.push_back({"slot" + std::to_string(n), empty, gameFont, 16, 28 * n - 21, false});
        files.push_back({"options", sys_ui55(menu).Get().Text(), gameFont, 16, 147, false});
        files.push_back({"quit", sys_ui56(menu).Get().Text(), gameFont, 16, 175, false});
        // The keyboard's prompt bar: the confirm and cancel labels, each placed by the width
        // of its key's name.
        const std::pair<const Var*, const Var*> prompts[] = {{&key_confirm, &sys_ui39},
                                                             {&key_cancel, &sys_ui40}};
        for (int32_t i = 0; i < 2; ++i) {
            const Value key = (*prompts[i].first)(global);
            const std::string name = Call(vtl_Script_buttToString, menu, menu, key).Text();
            const int32_t x = InkOf(sheet, gameFont, name, 0, 0, false).width + 18 + 100 * i;
            files.push_back({i == 0 ? "confirm" : "cancel", (*prompts[i].second)(menu).Get().Text(),
                             gameFont, x, 223, false});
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
        const size_t quote = child.output.find("' from ", at);
        int left = 0, right = 0, missing = -1, bottom = 0;
        size_t ink = 0;
        ASSERT_EQ(std::sscanf(child.output.c_str() + quote,
                              "' from %d to %d: %zu ink pixels, %d missing, bottom %d", &left,
                              &right, &ink, &missing, &bottom),
                  5)
            << child.output;
        SCOPED_TRACE(child.output.substr(at, child.output.find('\n', at) - at));
        EXPECT_GT(ink, 20u) << "the line shows letters";
        EXPECT_EQ(missing, 0) << "every pixel of the line's glyphs is drawn";
        EXPECT_GE(left, 0) << "not cut at the left edge";
        EXPECT_LT(right, kViewWidth) << "not cut at the right edge";
        EXPECT_LT(bottom, kViewHeight) << "not cut at the bottom edge";
    }
    for (const char* page : {"title", "files"})
        EXPECT_NE(child.output.find(std::string("stray ") + page + " 0\n"), std::string::npos)
            << "the texts of the " << page << " page draw nothing but their glyphs\n"
            << child.output;
}

} // namespace
