// The speech box of a dialogue entry: its size from the whole sentence, its place above the
// anchor and on screen, the letters with their inline marks, the emoji, the continue arrow,
// the answer box of a question and the voice blips. Entries keep the fields a test gives
// them (their step is left out); the font is 6 pixels a letter and lines are 14 apart.
#include "OverlayGame.h"
#include "SoundRecorder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Checks one dialogue entry by running its draw event directly and reading back the builtin calls
// that it made. Each test calls Start first, makes an entry with Entry, overrides the fields its
// case needs and hands the entry to Draw; Replay then turns the calls into texts, sprites and the
// colour and alpha left at the end. The Var handles reach the variable of that name on an instance
// or on global. The draw event leaves results there too, such as my_draw_x, so these are read only
// after Draw. Cases in a loop share one running game and destroy their entry before the next
// begins.
const Var active("active"), text("text"), text_display("text_display"), alpha("alpha"),
    question("question"), question_alpha("question_alpha"), answer("answer"), dlocal("dlocal"),
    empty("empty"), hide("hide"), emoji_sprite("emoji_sprite"), emoji_index("emoji_index"),
    step("step"), my_draw_x("my_draw_x"), my_draw_y("my_draw_y"), depth("depth"),
    angry_step("angry_step"), angry_seed("angry_seed"), letter_count_prev("letter_count_prev"),
    style_shake("style_shake"), sys_dialog_index("sys_dialog_index");

// One byte a channel, red + green * 256 + blue * 65536, with 145 in all three.
constexpr double kGreyLetter = 145 + 145 * 256 + 145 * 65536;

// Narrows OverlayGame to the speech box: SetUp prepares the object before a test starts the game,
// Entry and Draw make and draw one entry, and FrameArea recovers the text area from the frame's
// sprites.
class SpeechBox : public OverlayGame {
  protected:
    void SetUp() override {
        OverlayGame::SetUp();
        // These lists are reached through functions and are not members of the fixture, so they
        // are emptied here; sounds from an earlier test would otherwise count as this one's.
        SoundsPlayed().clear();
        SoundPlayers().clear();
        auto& events = game.objects[oDialog].events;
        // Only events of type 0, the create event, are kept, so an entry still gets its start
        // values but nothing advances it between draws.
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [](const auto& e) { return e.type != 0; }),
                     events.end());
        // The two answers that a question shows; TheAnswerBoxMovesLeftNearTheRightEdge expects
        // these very words.
        Sentences() = {{"sys_dia32", "Yes"}, {"sys_dia33", "No"}};
    }

    // A showing entry anchored at (x, y) with its whole text revealed.
    CInstance* Entry(const std::string& words, double at_x, double at_y) {
        sys_dialog_index(global) = 0; // the manager's start value, read by the entry's create
        CInstance* entry = Create(oDialog, at_x, at_y);
        // An EXPECT, because googletest's ASSERT macros return without a value and cannot stand in
        // a function that returns a pointer.
        EXPECT_NE(entry, nullptr);
        active(entry) = 1;
        text(entry) = words.c_str();
        // Equal text and text_display count as fully revealed. Tests that need a sentence still
        // being revealed shorten text_display afterwards and leave text whole.
        text_display(entry) = words.c_str();
        alpha(entry) = 1;
        return entry;
    }
    // Runs the draw event with the entry as both self and other. The names listed are the calls
    // the tests look at, and their order matters: frame pieces, letters and the final state are
    // all found by position.
    std::vector<BuiltinCall> Draw(CInstance* entry) {
        return Frame([entry](CInstance*) { Call(vtl_Script_oDialogDrawEvent, entry, entry); },
                     {"draw_text", "draw_sprite_ext", "draw_sprite", "draw_set_colour",
                      "draw_set_alpha", "draw_set_font", "draw_set_valign", "audio_sound_pitch"});
    }

    // The text area as the first frame drawn shows it: (x, y, width, height).
    struct Area {
        double x, y, w, h;
    };
    // Works back from two corner pieces to the area inside the frame. For a text area at (142, 56)
    // sized 36 by 28, piece 5 stands at (135, 49) and piece 7 at (169, 75): the width is 169 + 16
    // - 135 - 14 = 36 and the height 75 + 16 - 49 - 14 = 28.
    static Area FrameArea(const Drawing& drawing) {
        const auto pieces = SpritesOf(drawing, sSaveMenuBorder);
        EXPECT_GE(pieces.size(), 9u);
        // EXPECT_GE does not stop the function, so this return keeps the indexing below within the
        // vector. The caller then compares against an area of zeros.
        if (pieces.size() < 9) return {};
        const DrawnSprite& top_left = pieces[5];     // frame 0 at (x1, y1)
        const DrawnSprite& bottom_right = pieces[7]; // frame 2 at (x2 - 16, y2 - 16)
        EXPECT_EQ(top_left.frame, 0);
        EXPECT_EQ(bottom_right.frame, 2);
        const double pad = 7;
        return {top_left.x + pad, top_left.y + pad, bottom_right.x + 16 - top_left.x - 2 * pad,
                bottom_right.y + 16 - top_left.y - 2 * pad};
    }
};

TEST_F(SpeechBox, TheWholeSentenceSizesTheBoxAndTheScreenHoldsIt) {
    struct Case {
        const char* what;
        const char* words;
        double at_x, at_y;
        bool emoji, asks, local;
        // Expected width is 6 times the longest line, plus 25 for an emoji; height is 14 a line.
        // The area is centred on the anchor and ends 36 above it: "Hi#There" at (160, 120) is 36
        // wide, so x = 160 - 18 = 142 and y = 120 - 36 - 28 = 56. Halves go down: "Hi" with an
        // emoji is 37 wide, and 141.5 becomes 141. A question subtracts 28 more: 200 - 36 - 14 -
        // 28 = 122.
        Area area;
    } const cases[] = {
        {"two lines, the # counted on the second", "Hi#There", 160, 120, false, false, false, {142, 56, 36, 28}},
        {"held 16 from the left", "Hello", 20, 120, false, false, false, {16, 70, 30, 14}},
        {"held to end at 304", "Hello", 300, 120, false, false, false, {274, 70, 30, 14}},
        {"top held at 48", "Hello", 160, 50, false, false, false, {145, 48, 30, 14}},
        {"a local box is not held", "Hello", 20, 50, false, false, true, {5, 0, 30, 14}},
        {"empty text", "", 160, 120, false, false, false, {160, 70, 0, 14}},
        {"silent marks, the cent sign widens", "a$b\xC2\xA3" "c@d|e\xC2\xA2", 160, 120, false, false, false, {142, 70, 36, 14}},
        {"one line with an emoji is two lines high", "Hi", 160, 120, true, false, false, {141, 56, 37, 28}},
        {"two lines with an emoji grow half a line", "Hi#Yo", 160, 120, true, false, false, {138, 49, 43, 35}},
        {"a question is raised two lines", "Hi", 160, 200, false, true, false, {154, 122, 12, 14}},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* entry = Entry(c.words, c.at_x, c.at_y);
        if (c.emoji) emoji_sprite(entry) = sTalk;
        question(entry) = c.asks ? 1 : 0;
        dlocal(entry) = c.local ? 1 : 0;
        const Area area = FrameArea(Replay(Draw(entry)));
        // The position is checked twice, in the entry's own variables and in the frame sprites, so
        // the stored place and the drawn box cannot drift apart unnoticed.
        EXPECT_EQ(my_draw_x(entry).Real(), c.area.x);
        EXPECT_EQ(my_draw_y(entry).Real(), c.area.y);
        EXPECT_EQ(area.x, c.area.x);
        EXPECT_EQ(area.y, c.area.y);
        EXPECT_EQ(area.w, c.area.w);
        EXPECT_EQ(area.h, c.area.h);
        instance_destroy(entry, entry);
    }
}

TEST_F(SpeechBox, LettersFollowThePenAndTheMarks) {
    struct Letter {
        const char* text;
        // y is the middle of the line, 7 below its top: the first line of a box at 56 is drawn at
        // 63 and the second at 77. In the last case the cent sign widens the box to 18, which puts
        // its left at 160 - 9 = 151, yet "b" follows "a" by just 6, at 157.
        double x, y, colour;
    };
    struct Case {
        const char* what;
        const char* words;
        std::vector<Letter> letters;
    } const cases[] = {
        {"a line break starts the next line at the left",
         "Hi#There",
         {{"H", 142, 63, kWhite}, {"i", 148, 63, kWhite}, {"T", 142, 77, kWhite},
          {"h", 148, 77, kWhite}, {"e", 154, 77, kWhite}, {"r", 160, 77, kWhite},
          {"e", 166, 77, kWhite}}},
        {"grey between two @",
         "a@bc@d",
         {{"a", 148, 70 + 7, kWhite}, {"b", 154, 77, kGreyLetter}, {"c", 160, 77, kGreyLetter},
          {"d", 166, 77, kWhite}}},
        {"jitter marks, bars and cent signs move nothing",
         "a\xC2\xA3|\xC2\xA2\xC2\xA3" "b",
         {{"a", 151, 77, kWhite}, {"b", 157, 77, kWhite}}},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* entry = Entry(c.words, 160, 120);
        const Drawing drawing = Replay(Draw(entry));
        // Marks must produce no text call of their own. The assert also keeps the loop below from
        // reading past the end of drawing.texts.
        ASSERT_EQ(drawing.texts.size(), c.letters.size());
        for (size_t n = 0; n < c.letters.size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(drawing.texts[n].text, c.letters[n].text);
            EXPECT_EQ(drawing.texts[n].x, c.letters[n].x);
            EXPECT_EQ(drawing.texts[n].y, c.letters[n].y);
            EXPECT_EQ(drawing.texts[n].colour, c.letters[n].colour);
            EXPECT_EQ(drawing.texts[n].alpha, 1);
            EXPECT_EQ(drawing.texts[n].font, font);
        }
        // The state left after the last letter, which whatever is drawn next would inherit.
        EXPECT_EQ(drawing.colour, kWhite);
        EXPECT_EQ(drawing.alpha, 1);
        instance_destroy(entry, entry);
    }
}

TEST_F(SpeechBox, AnOpenGreyMarkLastsToTheEndAndTheFrameEndsWhite) {
    ASSERT_TRUE(Start());
    CInstance* entry = Entry("a@bc", 160, 120);
    const Drawing drawing = Replay(Draw(entry));
    ASSERT_EQ(drawing.texts.size(), 3u);
    EXPECT_EQ(drawing.texts[0].colour, kWhite);
    EXPECT_EQ(drawing.texts[1].colour, kGreyLetter);
    EXPECT_EQ(drawing.texts[2].colour, kGreyLetter);
    // The mark was never closed, so white here shows that the reset does not depend on a second @.
    EXPECT_EQ(drawing.colour, kWhite);
    EXPECT_EQ(drawing.alpha, 1);
}

TEST_F(SpeechBox, WaveAndJitterMoveLettersOnlyWhileSwitchedOn) {
    ASSERT_TRUE(Start());
    // The wave lifts and lowers letters by at most 2 pixels on the pen's x.
    CInstance* waving = Entry("$ab$c", 160, 120);
    Drawing drawing = Replay(Draw(waving));
    ASSERT_EQ(drawing.texts.size(), 3u);
    // Taken from the entry after its draw, so the limits below are measured from the place used in
    // that same frame.
    const double left = my_draw_x(waving).Real(), line = my_draw_y(waving).Real() + 7;
    for (int n = 0; n < 3; ++n) EXPECT_EQ(drawing.texts[n].x, left + 6 * n);
    EXPECT_LE(std::fabs(drawing.texts[0].y - line), 2);
    EXPECT_LE(std::fabs(drawing.texts[1].y - line), 2);
    // Neighbouring letters must differ in height; a wave that lifted the whole word at once would
    // fail here.
    EXPECT_NE(drawing.texts[0].y, drawing.texts[1].y);
    EXPECT_EQ(drawing.texts[2].y, line);
    instance_destroy(waving, waving);

    // Jitter shakes letters within 0.9 pixels either way, unfloored; after the second mark
    // they stand still again.
    CInstance* angry = Entry("\xC2\xA3" "abcdef\xC2\xA3" "g", 160, 120);
    drawing = Replay(Draw(angry));
    ASSERT_EQ(drawing.texts.size(), 7u);
    const double start = my_draw_x(angry).Real(), middle = my_draw_y(angry).Real() + 7;
    bool moved = false;
    for (int n = 0; n < 6; ++n) {
        const double off_x = drawing.texts[n].x - (start + 6 * n);
        const double off_y = drawing.texts[n].y - middle;
        EXPECT_LE(std::fabs(off_x), 0.9) << n;
        EXPECT_LE(std::fabs(off_y), 0.9) << n;
        // One letter may happen to get no shift, so movement is asked of the six together and not
        // of each.
        moved = moved || off_x != 0 || off_y != 0;
    }
    EXPECT_TRUE(moved);
    // Six letters of 6 pixels precede "g", so 36 shows that neither the marks nor the shaking
    // shifts the pen.
    EXPECT_EQ(drawing.texts[6].x, start + 36);
    EXPECT_EQ(drawing.texts[6].y, middle);
}

TEST_F(SpeechBox, OneJitterPatternHoldsForThreeFrames) {
    ASSERT_TRUE(Start());
    CInstance* angry = Entry("\xC2\xA3" "abc", 160, 120);
    std::vector<std::vector<double>> places;
    std::vector<double> seeds;
    for (int frame = 0; frame < 4; ++frame) {
        // The box reseeds for its letters; other draws of the frame do not matter.
        h.SetSeed(1000 + frame);
        const Drawing drawing = Replay(Draw(angry));
        std::vector<double> xy;
        for (const DrawnText& t : drawing.texts) {
            xy.push_back(t.x);
            xy.push_back(t.y);
        }
        places.push_back(xy);
        seeds.push_back(angry_seed(angry).Real());
    }
    // The first two frames of an entry use seed 0; the third picks a fresh one, kept for the
    // fourth as well.
    EXPECT_EQ(seeds[0], 0);
    EXPECT_EQ(seeds[1], 0);
    EXPECT_EQ(places[0], places[1]);
    EXPECT_EQ(seeds[2], seeds[3]);
    EXPECT_EQ(places[2], places[3]);
    // The count is back at 1 one draw after the third frame picked its seed, so it started again
    // with the new pattern.
    EXPECT_EQ(angry_step(angry).Real(), 1);
}

TEST_F(SpeechBox, TheEmojiFollowsTheLastLetterOnlyOnceTheTextIsComplete) {
    ASSERT_TRUE(Start());
    CInstance* entry = Entry("Hi", 160, 120);
    emoji_sprite(entry) = sTalk;
    emoji_index(entry) = 2;
    // One line in a two-line box: the letters sit in its middle.
    Drawing drawing = Replay(Draw(entry));
    ASSERT_EQ(drawing.texts.size(), 2u);
    // 14 is half of the 28 high box; without the emoji the letter would sit 7 below the top.
    EXPECT_EQ(drawing.texts[0].y, 56 + 14);
    auto emoji = SpritesOf(drawing, sTalk);
    ASSERT_EQ(emoji.size(), 1u);
    EXPECT_EQ(emoji[0].frame, 2);
    // The 25 pixels reserved for the emoji end the area: 141 + 37 - 25 = 153, which is also 141
    // plus the two letters' 12. Its y lies 12 above the letters' middle, 70 - 12 = 58.
    EXPECT_EQ(emoji[0].x, 141 + 37 - 25);
    EXPECT_EQ(emoji[0].y, 56 + 14 - 12);
    EXPECT_EQ(emoji[0].alpha, 1);

    // The sentence in text stays "Hi", so the box still has room for the emoji while one letter is
    // missing.
    text_display(entry) = "H";
    drawing = Replay(Draw(entry));
    EXPECT_TRUE(SpritesOf(drawing, sTalk).empty());
}

TEST_F(SpeechBox, TheArrowShowsWhenALineOfTheConversationIsComplete) {
    struct Case {
        const char* what;
        const char* shown;
        double dialog_on, local, asks, frame_step;
        bool arrow;
        // Looked at only where arrow is true; the zeros in the other rows are fillers.
        double arrow_y;
    } const cases[] = {
        {"complete", "Hi", 1, 0, 0, 0, true, 84},
        {"second half of the bob", "Hi", 1, 0, 0, 30, true, 85},
        {"still revealing", "H", 1, 0, 0, 0, false, 0},
        {"no conversation", "Hi", 0, 0, 0, 0, false, 0},
        {"a local box", "Hi", 1, 1, 0, 0, false, 0},
        {"a question", "Hi", 1, 0, 1, 0, false, 0},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* entry = Entry("Hi", 160, 120);
        text_display(entry) = c.shown;
        dialog(global) = c.dialog_on;
        dlocal(entry) = c.local;
        question(entry) = c.asks;
        // Holds its value through the draw because SetUp removed the step event.
        step(entry) = c.frame_step;
        const auto arrows = SpritesOf(Replay(Draw(entry)), sDialogArrow);
        ASSERT_EQ(arrows.size(), c.arrow ? 1u : 0u);
        if (c.arrow) {
            // "Hi" at (160, 120) has the area 154 to 166 by 70 to 84, so the arrow stands 4 inside
            // the right edge and on the bottom edge, one pixel lower in the other half of the bob.
            EXPECT_EQ(arrows[0].x, 154 + 12 - 4);
            EXPECT_EQ(arrows[0].y, c.arrow_y);
            EXPECT_EQ(arrows[0].alpha, 1);
        }
        instance_destroy(entry, entry);
    }
}

TEST_F(SpeechBox, TheAnswerBoxMovesLeftNearTheRightEdge) {
    struct Case {
        const char* what;
        double at_x, chosen;
        // text_x is 9 right of the box's left edge in both rows: 173 - 24 + 9 = 158 and 303 - 56 +
        // 9 = 256.
        double x1, x2, text_x;
        double first_colour, second_colour;
    } const cases[] = {
        // Text area 154..166: the frame's right edge R = 173.
        {"in the open, first answer", 160, 0, 173 - 24, 173 + 32, 158, kWhite, kGrey},
        // Text area 284..296, past 272: R = 303, the box 48 wide.
        {"near the edge, second answer", 290, 1, 303 - 56, 303 - 8, 256, kGrey, kWhite},
    };
    ASSERT_TRUE(Start());
    dialog(global) = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* entry = Entry("Hi", c.at_x, 200);
        question(entry) = 1;
        // Differs from the entry's alpha of 1, so the checks below can tell which of the two fades
        // each box and text uses.
        question_alpha(entry) = 0.5;
        answer(entry) = c.chosen;
        const Drawing drawing = Replay(Draw(entry));
        const auto pieces = SpritesOf(drawing, sSaveMenuBorder);
        // Two frames of nine pieces, the sentence's first. Adding 9 to the indices used in
        // FrameArea gives the same corners of the answer frame.
        ASSERT_EQ(pieces.size(), 18u);
        // The answer frame: corner 0 at (x1, y1), corner 2 at (x2 - 16, y2 - 16).
        const double y1 = 122 + 14, y2 = 122 + 14 + 7 + 24;
        EXPECT_EQ(pieces[9 + 5].x, c.x1);
        EXPECT_EQ(pieces[9 + 5].y, y1);
        EXPECT_EQ(pieces[9 + 7].x + 16, c.x2);
        EXPECT_EQ(pieces[9 + 7].y + 16, y2);
        for (size_t n = 9; n < 18; ++n) EXPECT_EQ(pieces[n].alpha, 0.5) << n;
        // The two answers are drawn before the sentence, so texts 0 and 1 are "Yes" and "No" and
        // texts 2 and 3 are the letters of "Hi".
        ASSERT_EQ(drawing.texts.size(), 4u);
        EXPECT_EQ(drawing.texts[0].text, "Yes");
        EXPECT_EQ(drawing.texts[0].x, c.text_x);
        EXPECT_EQ(drawing.texts[0].y, y1 + 14 - 6);
        EXPECT_EQ(drawing.texts[0].colour, c.first_colour);
        EXPECT_EQ(drawing.texts[0].alpha, 0.5);
        EXPECT_EQ(drawing.texts[1].text, "No");
        EXPECT_EQ(drawing.texts[1].y, y1 + 28 - 6);
        EXPECT_EQ(drawing.texts[1].colour, c.second_colour);
        // The sentence itself is back in white at the box's alpha.
        EXPECT_EQ(drawing.texts[2].colour, kWhite);
        EXPECT_EQ(drawing.texts[2].alpha, 1);
        instance_destroy(entry, entry);
    }
}

TEST_F(SpeechBox, HiddenEntriesDrawNothingButTheStateIsStillReset) {
    struct Case {
        const char* what;
        double state, is_empty, is_hidden;
    } const cases[] = {
        {"queued", 0, 0, 0}, {"below one", 0.9, 0, 0}, {"a wait", 1, 1, 0}, {"a control entry", 1, 0, 1},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* entry = Entry("Hello", 160, 120);
        active(entry) = c.state;
        empty(entry) = c.is_empty;
        hide(entry) = c.is_hidden;
        const auto calls = Draw(entry);
        const Drawing drawing = Replay(calls);
        EXPECT_TRUE(drawing.texts.empty());
        EXPECT_TRUE(drawing.sprites.empty());
        EXPECT_EQ(drawing.colour, kWhite);
        EXPECT_EQ(drawing.alpha, 1);
        // Calling back() on an empty vector is undefined, so this has to stop the test first.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().name, "draw_set_alpha");
        // The search runs from the end to find the last alignment set, which is the one that
        // remains. Its value 0 is GameMaker's fa_top.
        const auto valign = std::find_if(calls.rbegin(), calls.rend(),
                                         [](const BuiltinCall& b) { return b.name == "draw_set_valign"; });
        ASSERT_NE(valign, calls.rend());
        EXPECT_EQ(valign->args[0], 0);
        instance_destroy(entry, entry);
    }
}

TEST_F(SpeechBox, ALocalBoxIsDrawnInFront) {
    ASSERT_TRUE(Start());
    CInstance* entry = Entry("Hi", 160, 120);
    dlocal(entry) = 1;
    active(entry) = 0; // even before it shows
    Draw(entry);
    // GameMaker draws smaller depths later, over larger ones. The entry is inactive here, so the
    // draw event sets the depth before it decides whether to show anything.
    EXPECT_EQ(depth(entry).Real(), -9);
}

TEST_F(SpeechBox, TheVoiceBlipsOnEverySecondNewLetter) {
    ASSERT_TRUE(Start());
    CInstance* entry = Entry("abcde", 160, 120);
    sys_dialog_voice(global) = sndUIclose;
    // The empty start changes no count, and the repeated "abc" stands for a frame in which no
    // letter was added; neither may blip.
    const char* const reveal[] = {"", "a", "ab", "abc", "abc", "abcd", "abcde"};
    std::vector<int> blips;
    std::vector<double> pitches;
    for (const char* shown : reveal) {
        text_display(entry) = shown;
        // Emptied before each draw, so each number in blips belongs to one frame.
        SoundsPlayed().clear();
        const auto calls = Draw(entry);
        blips.push_back(static_cast<int>(SoundsPlayed().size()));
        for (const BuiltinCall& call : calls)
            if (call.name == "audio_sound_pitch") pitches.push_back(call.args[1]);
    }
    // The count changes at "a", "ab", "abc", "abcd" and "abcde": play, skip, play, skip, play.
    EXPECT_EQ(blips, (std::vector<int>{0, 1, 0, 1, 0, 0, 1}));
    // One pitch for each blip, and none for the frames that stay silent.
    ASSERT_EQ(pitches.size(), 3u);
    for (double pitch : pitches) {
        EXPECT_GT(pitch, 0.9);
        EXPECT_LT(pitch, 1.05);
    }
    EXPECT_EQ(letter_count_prev(entry).Real(), 5);
}

TEST_F(SpeechBox, NoVoiceMeansNoBlipsButTheCountStillFollows) {
    ASSERT_TRUE(Start());
    CInstance* entry = Entry("abc", 160, 120);
    // -1 stands for no voice.
    sys_dialog_voice(global) = -1;
    for (const char* shown : {"a", "ab", "abc"}) {
        text_display(entry) = shown;
        Draw(entry);
    }
    EXPECT_TRUE(SoundsPlayed().empty());
    // The count must keep up although nothing was played.
    EXPECT_EQ(letter_count_prev(entry).Real(), 3);
}

TEST_F(SpeechBox, ShakeMovesTheBoxButNotPastTheLeftLimit) {
    ASSERT_TRUE(Start());
    // Shake is drawn before the limits: a box held at the left edge stays put.
    CInstance* held = Entry("Hello", 20, 120);
    // Unheld, the box would start at 20 - 15 = 5, so a sideways shift as small as the one allowed
    // for y below still leaves it under 16 and the limit decides x. Its y of 70 is well clear of
    // the top limit at 48, so there the shake shows.
    style_shake(held) = 6;
    // Several draws, since the shift may differ from one to the next and a single frame could pass
    // by chance.
    for (int frame = 0; frame < 5; ++frame) {
        const Area area = FrameArea(Replay(Draw(held)));
        EXPECT_EQ(area.x, 16) << frame;
        EXPECT_GE(area.y, 70 - 3) << frame;
        EXPECT_LE(area.y, 70 + 2) << frame;
    }
}

} // namespace
