// The high-score built-ins: settings, the table through the built-ins, and the layout
// that draw_highscore gives the ten places.
#include "MiscFixture.h"

#include "Code/Code_Array.h"
#include "Code/Code_Variable.h"
#include "Function/Function_Dialog.h"
#include "IO/IO_Dialog.h"
#include "Support/Support_Highscore.h"
#include "host/display/dialog.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// One text call as the drawing code made it. The text is copied into a string, so it can be
// compared after the caller's buffer is gone.
struct Drawn {
    float x, y;
    std::string text;
};
std::vector<Drawn> g_drawn;

// Appends in call order; the layout test depends on that order to tell names from values.
void Record(float x, float y, const char* text) {
    g_drawn.push_back({x, y, text});
}
// Every character 6 pixels wide.
float Width(const char* text) {
    // A fixed width per character makes right alignment predictable: "1234" is 24 pixels wide, so
    // it must start at 176 to end at 200.
    return 6.0f * static_cast<float>(std::strlen(text));
}

class Highscores : public MiscTest {
  protected:
    // The base set-up runs first because it frees the function table; built-ins registered before
    // it would be lost. The drawn list is global and is emptied here, as it outlives a test.
    void SetUp() override {
        MiscTest::SetUp();
        Dialog_SetBackend(&NullDialogBackend);
        InitInteractionDialogFunctions();
        Highscore_Init();
        g_drawn.clear();
        Highscore_TextDraw = {Record, Width};
    }
    // The table, the settings and the drawing callbacks are global, so they are put back before
    // the base class takes down the rest.
    void TearDown() override {
        Highscore_TextDraw = {nullptr, nullptr};
        Highscore_Init();
        HighscoreSettings_Reset();
        Dialog_SetBackend(nullptr);
        MiscTest::TearDown();
    }
};

// A value without text shows as "<null>", which keeps it apart from an empty string; the
// expectation of "" after highscore_set_font depends on that difference.
std::string Text(const RValue& v) {
    const char* t = String_GetText(&v);
    return t != nullptr ? t : "<null>";
}

TEST_F(Highscores, SettingsStartAtTheirDefaultsAndChange) {
    // A reference, not a copy, so the checks below see what each built-in has just changed.
    HighscoreSettingsRecord& s = HighscoreSettings;
    EXPECT_EQ(Text(s.caption), "Top Ten Players");
    EXPECT_EQ(Text(s.nobody), "<nobody>");
    EXPECT_EQ(Text(s.escape), "press <Escape> to close");
    EXPECT_EQ(Text(s.fontName), "Times New Roman");
    EXPECT_EQ(s.fontSize, 12);
    EXPECT_EQ(s.background, -1);
    EXPECT_TRUE(s.border);
    EXPECT_EQ(s.backColour, 0xF0FBFFu);
    EXPECT_EQ(s.newColour, 255u);
    EXPECT_EQ(s.otherColour, 0u);

    Call("highscore_set_font", S(""), R(10), R(3));
    EXPECT_EQ(Text(s.fontName), "");
    EXPECT_EQ(s.fontSize, 10);
    Call("highscore_set_strings", S("Best"), S("-"), S("Esc"));
    EXPECT_EQ(Text(s.caption), "Best");
    EXPECT_EQ(Text(s.nobody), "-");
    Call("highscore_set_colors", R(1), R(2), R(3));
    EXPECT_EQ(s.backColour, 1u);
    EXPECT_EQ(s.otherColour, 3u);
    Call("highscore_set_border", R(0));
    Call("highscore_set_background", R(4));
    EXPECT_FALSE(s.border);
    EXPECT_EQ(s.background, 4);
    // One call changes background, border, both text colours and the font. The background goes
    // from 4 to 2 and the border from off to on, so leftovers from the calls above can't satisfy
    // the checks.
    Call("highscore_show_ext", R(0), R(2), R(1), R(0xFF), R(0xFF00), S("Sans"), R(9));
    EXPECT_EQ(s.background, 2);
    EXPECT_TRUE(s.border);
    EXPECT_EQ(s.newColour, 0xFFu);
    EXPECT_EQ(s.otherColour, 0xFF00u);
    EXPECT_EQ(Text(s.fontName), "Sans");
    EXPECT_EQ(s.fontSize, 9);
}

TEST_F(Highscores, TheTableThroughTheBuiltins) {
    Call("highscore_add", S("Ann"), R(50));
    Call("highscore_add", S("Bo"), R(70));
    // Supplies a score of 60 for highscore_add_current. It must land between 70 and 50, under the
    // name "DEFAULT", which pushes Ann to place 3.
    BuiltinVariable_Add("score", [](CInstance*, int32_t, RValue* out) {
        *out = RValue_Real(60);
        return true;
    }, nullptr);
    Call("highscore_add_current");
    BuiltinVariables_FreeAll();
    EXPECT_EQ(Call("highscore_name", R(1)).Text(), "Bo");
    EXPECT_EQ(Call("highscore_name", R(2)).Text(), "DEFAULT");
    EXPECT_EQ(Call("highscore_value", R(2)).Real(), 60);
    EXPECT_EQ(Call("highscore_value", R(3)).Real(), 50);
    // Places run from 1 to 10. On either side of that range, place 0 gives an empty name and place
    // 11 the value 0.
    EXPECT_EQ(Call("highscore_name", R(0)).Text(), "");
    EXPECT_EQ(Call("highscore_value", R(11)).Real(), 0);
    Call("highscore_set_strings", S("Best"), S("nobody yet"), S("Esc"));
    Call("highscore_clear");
    // An empty place reads as the "nobody" string set above with the value 0.
    EXPECT_EQ(Call("highscore_name", R(1)).Text(), "nobody yet");
    EXPECT_EQ(Call("highscore_value", R(1)).Real(), 0);
}

TEST_F(Highscores, DrawHighscorePlacesNamesLeftAndValuesRight) {
    Call("highscore_add", S("Ann"), R(1234));
    Call("draw_highscore", R(0), R(0), R(200), R(95));
    // Ten places with two texts each, although one place is filled; empty places are drawn too.
    ASSERT_EQ(g_drawn.size(), 20u);
    for (int place = 0; place < 10; ++place) {
        // Texts come in pairs, the name at the even index and its value right after it: place 3 is
        // at 6 and 7.
        const Drawn& name = g_drawn[2 * place];
        const Drawn& value = g_drawn[2 * place + 1];
        EXPECT_EQ(name.x, 0);
        EXPECT_EQ(name.y, 9 * place) << "rows (95 - 0) / 10 = 9 apart";
        EXPECT_EQ(value.y, 9 * place);
        EXPECT_EQ(value.x + 6.0f * value.text.size(), 200) << "values end at x2";
    }
    EXPECT_EQ(g_drawn[0].text, "Ann");
    EXPECT_EQ(g_drawn[1].text, "1234");
    EXPECT_EQ(g_drawn[2].text, "<nobody>");
    EXPECT_EQ(g_drawn[3].text, "0");
    g_drawn.clear();
    Highscore_TextDraw = {nullptr, nullptr};
    Call("draw_highscore", R(10), R(20), R(30), R(40)); // nothing to draw with: no crash
    EXPECT_TRUE(g_drawn.empty());
}

} // namespace
