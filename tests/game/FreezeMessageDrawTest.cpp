// The freeze notice on screen: the still picture behind it, the effects kept over it, the
// band across the middle and the notice's lines by kind, grey a pixel low under white.
// Notices keep the fields a test gives them (their step is left out).
#include "OverlayGame.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Poses a freeze notice by hand, runs its draw event once inside a frame and checks the builtin
// calls it made. The calls are either compared directly, for order and arguments, or replayed into
// texts and sprites that carry the colour, alpha and alignment in force when they were drawn. A
// test first starts the game, with or without a still picture in pause_surface, and then creates
// notices, usually destroying each one before the next.
const Var type("type"), image_alpha("image_alpha"), yscale("yscale"), byebye("byebye"),
    image_index("image_index"), pause_surface("pause_surface"), dir("dir");

// Holds the shared setup and the helpers that pose, draw and filter; the draw script is called
// directly, so a notice draws only when a test asks.
class FreezeMessage : public OverlayGame {
  protected:
    void SetUp() override {
        OverlayGame::SetUp();
        auto& events = game.objects[oGameFreezeMSG].events;
        // Only events of type 0 stay. With the drawing events gone as well, the notice adds no
        // calls of its own to a frame.
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [](const auto& e) { return e.type != 0; }),
                     events.end());
        // Short texts under the keys the notices look up. There is none for sys_dia99, which
        // serves as the unknown kind.
        Sentences() = {{"sys_dia03", "Bugs"},     {"save_dia", "Saved"},
                       {"sys_dia10", "Vitality"}, {"sys_dia37", "Max up"},
                       {"sys_dia52", "Crest four"}, {"sys_dia53", "Crest two"},
                       {"sys_dia54", "Crest one"}, {"sys_dia55", "Crest three"}};
    }
    // The surface is created through the probe, so it has to come after Start. Its content does
    // not matter, only that it exists and can be told by its handle.
    bool StartWithPicture() {
        if (!Start()) return false;
        pause_surface(global) = surface_create(probe, probe, 320, 240);
        return true;
    }
    // Gives a notice neutral values: an image_alpha of 0.5 makes the text fully opaque, and a
    // yscale of 1 is drawn as it is. The position 40, 50 differs from every expected one, which
    // shows that the drawing does not depend on where the notice stands.
    CInstance* Notice(const char* kind) {
        CInstance* notice = Create(oGameFreezeMSG, 40, 50);
        EXPECT_NE(notice, nullptr);
        type(notice) = kind;
        image_alpha(notice) = 0.5;
        yscale(notice) = 1;
        return notice;
    }
    // Runs the draw script with the notice as both self and other. The colour, alpha and alignment
    // calls are recorded too, because the replay needs them to give each text its state.
    std::vector<BuiltinCall> Draw(CInstance* notice) {
        return Frame([notice](CInstance*) { Call(vtl_Script_oGameFreezeMSGDrawEvent, notice, notice); },
                     {"draw_text", "draw_sprite_ext", "draw_set_colour", "draw_set_alpha",
                      "draw_set_halign", "draw_surface_ext", "surface_create", "event_perform"});
    }
    // Keeps the calls of one name in the order they were made.
    static std::vector<BuiltinCall> Only(const std::vector<BuiltinCall>& calls, const char* name) {
        std::vector<BuiltinCall> out;
        for (const BuiltinCall& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }
};

TEST_F(FreezeMessage, EachKindDrawsItsLinesGreyUnderWhite) {
    struct Line {
        std::string text;
        double y, colour;
    };
    struct Case {
        const char* kind;
        // Grey comes before white in each pair, so white ends on top. The bug count and the save
        // line sit at y 105, the others at 100. Both sentences of sys_dia10 share y 100, as the
        // second brings its own line breaks in the real text.
        std::vector<Line> lines;
    } const cases[] = {
        {"sys_dia03", {{"Bugs (7/20)", 106, kGrey}, {"Bugs (7/20)", 105, kWhite}}},
        {"save_dia", {{"Saved", 106, kGrey}, {"Saved", 105, kWhite}}},
        {"sys_dia10",
         {{"Vitality", 101, kGrey}, {"Vitality", 100, kWhite}, {"Max up", 101, kGrey},
          {"Max up", 100, kWhite}}},
        {"sys_dia52", {{"Crest four", 101, kGrey}, {"Crest four", 100, kWhite}}},
        {"sys_dia53", {{"Crest two", 101, kGrey}, {"Crest two", 100, kWhite}}},
        {"sys_dia54", {{"Crest one", 101, kGrey}, {"Crest one", 100, kWhite}}},
        {"sys_dia55", {{"Crest three", 101, kGrey}, {"Crest three", 100, kWhite}}},
        {"sys_dia99", {}},
    };
    ASSERT_TRUE(StartWithPicture());
    // The number of bugs shown before the "/20".
    event[60] = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CInstance* notice = Notice(c.kind);
        const auto calls = Draw(notice);
        const Drawing drawing = Replay(calls);
        // Checked first, because the loop indexes both lists by the same n.
        ASSERT_EQ(drawing.texts.size(), c.lines.size());
        for (size_t n = 0; n < c.lines.size(); ++n) {
            EXPECT_EQ(drawing.texts[n].text, c.lines[n].text) << n;
            EXPECT_EQ(drawing.texts[n].x, 160) << n;
            EXPECT_EQ(drawing.texts[n].y, c.lines[n].y) << n;
            EXPECT_EQ(drawing.texts[n].colour, c.lines[n].colour) << n;
            EXPECT_EQ(drawing.texts[n].halign, 1) << n;
            EXPECT_EQ(drawing.texts[n].alpha, 1) << n;
        }
        // The band is drawn whatever the kind.
        const auto band = SpritesOf(drawing, sMiddleBlackBox);
        ASSERT_EQ(band.size(), 1u);
        EXPECT_EQ(band[0].x, 0);
        EXPECT_EQ(band[0].y, 113);
        // The sprite is stretched by 320, the width of the game image, starting at x 0.
        EXPECT_EQ(band[0].xscale, 320);
        EXPECT_EQ(band[0].alpha, 0.5);
        // Alignment and alpha must be back at 0 and 1 once the event is over.
        EXPECT_EQ(drawing.halign, 0);
        EXPECT_EQ(drawing.alpha, 1);
        instance_destroy(notice, notice);
    }
}

TEST_F(FreezeMessage, TheBugCountIsWhateverTheFlagHolds) {
    ASSERT_TRUE(StartWithPicture());
    // Above the 20 it is counted against, to show that the number is not capped.
    event[60] = 23;
    const Drawing drawing = Replay(Draw(Notice("sys_dia03")));
    ASSERT_EQ(drawing.texts.size(), 2u);
    EXPECT_EQ(drawing.texts[1].text, "Bugs (23/20)");
}

TEST_F(FreezeMessage, TheBandNeverDrawsBelowFullHeightAndTheTextIsHalfAgainAsOpaque) {
    struct Case {
        double alpha, height;
        double drawn_height, text_alpha;
    } const cases[] = {
        {0.2, 0.4, 1, 0.7},  // an elastic undershoot shows as full height
        {0, 0, 1, 0.5},      // the first frame: band invisible, text at half
        {0.5, 1.3, 1.3, 1},  // the bounce above full height shows
        {-0.05, 1.4, 1.4, 0.45},
    };
    ASSERT_TRUE(StartWithPicture());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        CInstance* notice = Notice("save_dia");
        image_alpha(notice) = c.alpha;
        yscale(notice) = c.height;
        const Drawing drawing = Replay(Draw(notice));
        const auto band = SpritesOf(drawing, sMiddleBlackBox);
        ASSERT_EQ(band.size(), 1u);
        EXPECT_DOUBLE_EQ(band[0].yscale, c.drawn_height);
        EXPECT_NEAR(band[0].alpha, c.alpha, 1e-6); // image_alpha is single precision
        // The raised height is also written back to the notice, not just used for the drawing.
        EXPECT_DOUBLE_EQ(yscale(notice).Real(), c.drawn_height);
        ASSERT_EQ(drawing.texts.size(), 2u);
        EXPECT_NEAR(drawing.texts[1].alpha, c.text_alpha, 1e-6);
        instance_destroy(notice, notice);
    }
}

TEST_F(FreezeMessage, TheStillPictureShowsUntilTheNoticeCloses) {
    ASSERT_TRUE(StartWithPicture());
    const double picture = pause_surface(global).Real();
    CInstance* notice = Notice("save_dia");
    auto calls = Draw(notice);
    auto drawn = Only(calls, "draw_surface_ext");
    ASSERT_EQ(drawn.size(), 1u);
    // Drawn at the origin, unscaled, unrotated, untinted and opaque.
    EXPECT_EQ(drawn[0].args, (std::vector<double>{picture, 0, 0, 1, 1, 0, kWhite, 1}));
    // A picture that exists is used and not replaced.
    EXPECT_TRUE(Only(calls, "surface_create").empty());
    // The picture comes first, the band over it.
    EXPECT_EQ(calls.front().name, "draw_surface_ext");

    // Once byebye is set the picture goes at once, while the band is still drawn.
    byebye(notice) = 1;
    calls = Draw(notice);
    EXPECT_TRUE(Only(calls, "draw_surface_ext").empty());
    EXPECT_EQ(SpritesOf(Replay(calls), sMiddleBlackBox).size(), 1u);
}

TEST_F(FreezeMessage, WithoutAPictureOneIsMadeAndNothingShowsBehindTheBand) {
    ASSERT_TRUE(Start());
    // With no valid surface the first draw only makes one and stores it in the global; drawing it
    // waits for the next call, as the same notice shows below.
    pause_surface(global) = -1;
    CInstance* notice = Notice("save_dia");
    auto calls = Draw(notice);
    EXPECT_TRUE(Only(calls, "draw_surface_ext").empty());
    const auto made = Only(calls, "surface_create");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].args, (std::vector<double>{320, 240}));
    EXPECT_TRUE(surface_exists(probe, probe, pause_surface(global)));
    // The next frame shows it.
    calls = Draw(notice);
    EXPECT_EQ(Only(calls, "draw_surface_ext").size(), 1u);
}

TEST_F(FreezeMessage, ItemEffectsAreDrawnOverThePicture) {
    ASSERT_TRUE(StartWithPicture());
    dir(Create(oItemGetFx2, 10, 10)) = 0; // its director gives each ray its direction
    Create(chargefx1, 10, 10);
    Create(oItemGetFx4, 10, 10);
    CInstance* notice = Notice("save_dia");
    const auto calls = Draw(notice);
    const auto performed = Only(calls, "event_perform");
    // One for each effect created above. The notice performs their event 8, 0 itself, which puts
    // them over the picture.
    ASSERT_EQ(performed.size(), 3u);
    for (const BuiltinCall& call : performed) EXPECT_EQ(call.args, (std::vector<double>{8, 0}));
    // Between the picture and the band.
    const auto at = [&](const char* name) {
        // Gives the place of the first call of that name. A missing call gives the size of the
        // list, so a missing picture or effect fails the comparisons.
        return std::find_if(calls.begin(), calls.end(), [&](const BuiltinCall& c) { return c.name == name; }) -
               calls.begin();
    };
    EXPECT_LT(at("draw_surface_ext"), at("event_perform"));
    EXPECT_LT(at("event_perform"), at("draw_sprite_ext"));
}

TEST_F(FreezeMessage, TheTextUsesTheLanguagesFont) {
    struct Case {
        const char* language;
        // The last case, "de", has no font of its own and falls back to the game font just as "en"
        // does.
        int32_t font; // -1: the game font
    } const cases[] = {{"en", -1}, {"ja", ftJP}, {"ru", ftRU}, {"zh", ftZH}, {"ko", ftKO}, {"de", -1}};
    ASSERT_TRUE(StartWithPicture());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        language(global) = c.language;
        CInstance* notice = Notice("save_dia");
        // Draw() does not record draw_set_font, so the frame is run by hand here.
        WatchBuiltins({"draw_set_font"});
        body = [notice](CInstance*) { Call(vtl_Script_oGameFreezeMSGDrawEvent, notice, notice); };
        h.Step();
        // The body holds a pointer to this notice, so it is cleared before the notice is
        // destroyed.
        body = nullptr;
        const auto fonts = BuiltinCalls();
        ASSERT_FALSE(fonts.empty());
        // The last font set is the one that counts, whatever was set before it.
        EXPECT_EQ(fonts.back().args[0], c.font < 0 ? font : c.font);
        instance_destroy(notice, notice);
    }
}

// The band lies under every line a notice draws, the grey copies a pixel lower included: the
// one-line notices and the vitality fragment's two sentences, whose second one starts two
// lines down (the program's own English texts, in the game's own font, whose lines are as
// high as its letters).
TEST_F(FreezeMessage, TheBandLiesUnderEveryLineOfItsNotice) {
    ASSERT_TRUE(StartWithPicture());
    // The language is chosen before the preload, which replaces the short texts from SetUp with
    // the real ones.
    language(global) = "en";
    Call(vtl_Script_stringMapPreload, probe, probe);
    ftGame(global) = font_add_sprite_ext(probe, probe, sf_Game, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, 1);
    draw_set_font(probe, probe, ftGame(global));
    // Measured after the font is set, since the height depends on it. One letter within a width of
    // 1000 cannot wrap, so this is the height of a single line.
    const double line = string_height_ext("M", -1, 1000).Real();
    const qfpack::Sprite& art = game.sprites.at(sMiddleBlackBox);
    event[60] = 7;
    for (const char* kind : {"sys_dia03", "save_dia", "sys_dia10", "sys_dia52", "sys_dia53",
                             "sys_dia54", "sys_dia55"}) {
        SCOPED_TRACE(kind);
        CInstance* notice = Notice(kind);
        // The band is tried at its resting height and enlarged by half, as it grows around the
        // sprite's origin and both edges move.
        for (const double height : {1.0, 1.5}) {
            yscale(notice) = height;
            const Drawing drawing = Replay(Draw(notice));
            const auto band = SpritesOf(drawing, sMiddleBlackBox);
            ASSERT_EQ(band.size(), 1u);
            // The sprite's origin is scaled along with it, so the top edge lies yOrigin * yscale
            // above the drawn y.
            const double top = band[0].y - art.yOrigin * band[0].yscale;
            const double bottom = top + art.height * band[0].yscale;
            // Each line with letters on it, from the top of its letters to their foot.
            int inked = 0;
            for (const DrawnText& text : drawing.texts) {
                size_t from = 0;
                // Splits the text at each '#', with n counting lines from 0. In "##word" the first
                // two pieces are empty and are skipped, and "word" is checked at n = 2, two line
                // heights below the text's y. For the last piece end is npos, and substr then
                // takes all that is left.
                for (int n = 0;; ++n) {
                    const size_t end = text.text.find('#', from);
                    const std::string words = text.text.substr(from, end - from);
                    if (!words.empty()) {
                        ++inked;
                        const double line_top = text.y + n * line;
                        EXPECT_LE(top, line_top) << words;
                        EXPECT_GE(bottom, line_top + line) << words;
                    }
                    if (end == std::string::npos) break;
                    from = end + 1;
                }
            }
            // Each sentence counts twice, grey and white: four for the two sentences of sys_dia10,
            // two for the others. This also catches texts that failed to load, as empty ones would
            // pass the edge checks unseen.
            EXPECT_EQ(inked, std::string(kind) == "sys_dia10" ? 4 : 2);
        }
        instance_destroy(notice, notice);
    }
}

} // namespace
