// The settings file: the first start creates it, later starts read it (with the language
// and the zoom checked), the controls menu's restore and save, applying the window size,
// and the unlock of the hardest difficulty.
#include "BuiltinRecorder.h"
#include "SlotGame.h"

#include "support/BuiltinByName.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

using namespace vtl;

namespace {

// Each test works on a real config.ini in the fixture's folder: it reads the file the fixture's
// start-up left there, or overwrites or removes it, then runs a settings script and compares the
// global variables with the text on disk. SectionOf turns that text into a Section, so a test can
// check key order, values and missing sections separately. Several tests first set a global to a
// different value, so that a later match can only come from the script that ran. The window test
// instead records engine calls and steps the game, because part of a resize shows up some frames
// later.
const Var language("language"), sys_window_zoom("sys_window_zoom"), unique_id("unique_id"),
    input_mode("input_mode"), insane_dif("insane_dif"), vsync("vsync"),
    sys_bgm_volume("sys_bgm_volume"), sys_bgm_target("sys_bgm_target"), alarm("alarm"), bind("bind"),
    fullscreen_hack_alpha("fullscreen_hack_alpha");
// loadSettings fills the kb_ globals from the file's controls section, while the key_ globals hold
// the keys in force and are what saveBindings sets and writes.
const Var key_up("key_up"), key_jump("key_jump"), key_attack("key_attack"),
    key_confirm("key_confirm"), key_cancel("key_cancel"), key_option("key_option"),
    key_start("key_start"), bind_jump("bind_jump"), bind_start("bind_start"),
    kb_option("kb_option"), kb_confirm("kb_confirm"), kb_jump("kb_jump");
const Var sys_sfx_volume("sys_sfx_volume"), graphic_settings("graphic_settings"),
    screenshake_settings("screenshake_settings"), vertexbuffermethod("vertexbuffermethod"),
    vibration_settings("vibration_settings");

// One section of an INI text: its keys in file order and their values.
struct Section {
    // Tells a section that has a header but no keys from one that is not in the file at all; both
    // leave keys and values empty.
    bool present = false;
    // Keeps file order, and a key that occurs twice is listed twice, so comparing this list also
    // catches duplicates.
    std::vector<std::string> keys;
    // For a repeated key the last value wins. Iteration is alphabetical, so comparing two of these
    // maps says nothing about file order.
    std::map<std::string, std::string> values;
};

// Walks the text once, remembering the latest header, and collects the key lines while that header
// equals name. A section split over two headers of the same name is merged, and an unknown name
// gives an empty Section with present false.
Section SectionOf(const std::string& text, const std::string& name) {
    Section section;
    std::istringstream lines(text);
    std::string line, current;
    while (std::getline(lines, line)) {
        // getline splits at the line feed and leaves the carriage return of a CRLF file. Without
        // this step "[settings]\r" would not end in ']' and the header would be missed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
            current = line.substr(1, line.size() - 2);
            if (current == name) section.present = true;
            continue;
        }
        // The first equals sign divides key from value, so a value may itself contain one. Lines
        // without any are skipped.
        const size_t equals = line.find('=');
        if (current != name || equals == std::string::npos) continue;
        std::string value = line.substr(equals + 1);
        // Removes one pair of quotes: "5" in quotes becomes 5, and a quoted empty value becomes an
        // empty string. The length check keeps a lone quote from counting as both ends of a pair.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        section.keys.push_back(line.substr(0, equals));
        section.values[section.keys.back()] = value;
    }
    return section;
}

// Listed in the order the game writes them. The first-start test depends on this order; the test
// of rewritten files compares sorted copies.
const std::vector<std::string> kSettingsKeys = {
    "language", "input mode", "sfx", "gfx", "screenshake", "bgm", "zoom", "unique_id",
    "insane dif", "vertexbuffermethod", "vibration", "vsync"};

// The keys of a section as a sorted list (the order is checked on its own).
std::vector<std::string> Sorted(std::vector<std::string> keys) {
    // The list was passed by value, so sorting leaves the caller's order untouched.
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool WholeIdBelowLimit(double id) {
    // Rejects -1, fractions and infinity, and also NaN, since comparisons with NaN are false.
    // Whole numbers below 1e10 are exact in a double, so comparing with floor needs no tolerance.
    return id >= 0 && id < 1e10 && std::floor(id) == id;
}

using SettingsFile = SlotGame;

// Start-up in the fixture has already created the file, so the first half inspects that result and
// the second half runs the load script again on the same file.
TEST_F(SettingsFile, TheFirstStartWritesTheSettingsSectionOnlyAndALaterStartDoesNotWrite) {
    ASSERT_TRUE(Exists("config.ini"));
    const std::string first = Read("config.ini");
    const Section settings = SectionOf(first, "settings");
    // Stops the test here if the section is missing; the at() calls below would otherwise throw
    // instead of reporting the file's text.
    ASSERT_TRUE(settings.present) << first;
    // A file written from scratch lists the twelve keys; the runner's INI files put the
    // newest key first, so the file reads the writing order backwards.
    std::vector<std::string> written(settings.keys.rbegin(), settings.keys.rend());
    EXPECT_EQ(written, kSettingsKeys) << first;
    EXPECT_EQ(settings.values.at("zoom"), "3.000000");
    EXPECT_EQ(settings.values.at("language"), "en");
    EXPECT_EQ(settings.values.at("input mode"), "1.000000");
    // The file stores numbers with six decimals. A whole id survives that unchanged, which is why
    // the global can be compared with it exactly.
    const double id = std::stod(settings.values.at("unique_id"));
    EXPECT_TRUE(WholeIdBelowLimit(id)) << settings.values.at("unique_id");
    EXPECT_EQ(unique_id(global).Real(), id);
    EXPECT_FALSE(SectionOf(first, "controls").present);
    EXPECT_FALSE(Exists("config.ini.new")) << "the copy took the file's place";
    EXPECT_EQ(sys_window_zoom(global).Real(), 3);
    EXPECT_EQ(vsync(global).Real(), 1);
    EXPECT_EQ(input_mode(global).Real(), 1);

    // A start that finds the file with its id reads it and writes nothing.
    sys_window_zoom(global) = 1;
    // The time stamp catches a rewrite with identical bytes, which comparing the text alone would
    // not show.
    const auto written_at = std::filesystem::last_write_time(PathOf("config.ini"));
    Run(vtl_Script_loadSettings);
    EXPECT_EQ(Read("config.ini"), first);
    EXPECT_EQ(std::filesystem::last_write_time(PathOf("config.ini")), written_at);
    // The global was set to 1 before the load, so 3 must have come from the file.
    EXPECT_EQ(sys_window_zoom(global).Real(), 3);
    EXPECT_EQ(unique_id(global).Real(), id);
}

TEST_F(SettingsFile, ValuesReadFromTheFileAreCheckedWhereTheyNameAFileOrAWindow) {
    struct Case {
        const char* text;
        const char* language;
        double zoom;
        bool rewritten; // a new id was drawn and the section written back
    };
    const Case cases[] = {
        // Only the section line: the defaults of missing keys and a new id.
        {"[settings]\r\n", "en", 2, true},
        // The language names a sentence file: only the known codes are taken.
        {"[settings]\r\nlanguage=\"../x\"\r\nunique_id=\"5\"\r\n", "en", 2, false},
        {"[settings]\r\nlanguage=\"de\"\r\nunique_id=\"5\"\r\n", "de", 2, false},
        {"[settings]\r\nlanguage=\"\"\r\nunique_id=\"5\"\r\n", "en", 2, false},
        // A zoom the window cannot take reads as 2; 1 to 4 are taken.
        {"[settings]\r\nzoom=\"0\"\r\nunique_id=\"5\"\r\n", "en", 2, false},
        {"[settings]\r\nzoom=\"-3\"\r\nunique_id=\"5\"\r\n", "en", 2, false},
        {"[settings]\r\nzoom=\"9\"\r\nunique_id=\"5\"\r\n", "en", 2, false},
        {"[settings]\r\nzoom=\"1\"\r\nunique_id=\"5\"\r\n", "en", 1, false},
        {"[settings]\r\nzoom=\"4\"\r\nunique_id=\"5\"\r\n", "en", 4, false},
        // An id of -1 is no id, and neither is a text that is no number.
        {"[settings]\r\nzoom=\"3\"\r\nunique_id=\"-1\"\r\n", "en", 3, true},
        {"[settings]\r\nzoom=\"3\"\r\nunique_id=\"abc\"\r\n", "en", 3, true},
    };
    // The globals keep their values from one case to the next. The "en" expected right after the
    // "de" case therefore shows that the default is really assigned, not merely left over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Write("config.ini", c.text);
        Run(vtl_Script_loadSettings);
        EXPECT_STREQ(language(global).Get().Text(), c.language);
        EXPECT_EQ(sys_window_zoom(global).Real(), c.zoom);
        const std::string after = Read("config.ini");
        if (c.rewritten) {
            EXPECT_TRUE(WholeIdBelowLimit(unique_id(global).Real()));
            EXPECT_NE(unique_id(global).Real(), -1);
            const Section settings = SectionOf(after, "settings");
            // These files already held some of the keys, so their positions are not compared. The
            // sorted lists still reveal a missing, extra or doubled key.
            EXPECT_EQ(Sorted(settings.keys), Sorted(kSettingsKeys)) << after;
            EXPECT_EQ(std::stod(settings.values.at("unique_id")), unique_id(global).Real());
        } else {
            // Compares the whole text, so even a corrected language or zoom must stay in memory
            // and not reach the file.
            EXPECT_EQ(after, c.text) << "the file is not written";
            EXPECT_EQ(unique_id(global).Real(), 5);
        }
    }
}

// A setting out of its range, not whole or not a number starts at the default of a missing
// key, and the others are read as written.
TEST_F(SettingsFile, ASettingOutOfItsRangeOrNotANumberTakesItsDefault) {
    struct Case {
        const char* section;
        const char* key;
        const char* text;
        // Refers to one of the Var constants at the top, so each row names the variable its key is
        // loaded into.
        const Var& global;
        double expected;
    };
    // Rows with a valid value stand beside the rejected ones to fix the limits: sfx takes 0 but
    // not -5, and bgm takes 0.7e1 as 7 while 4.5 falls back to 10.
    const Case cases[] = {
        {"settings", "input mode", "4", input_mode, 1},
        {"settings", "input mode", "0", input_mode, 1},
        {"settings", "input mode", "3", input_mode, 3},
        {"settings", "sfx", "-5", sys_sfx_volume, 10},
        {"settings", "sfx", "0", sys_sfx_volume, 0},
        {"settings", "bgm", "nan", sys_bgm_volume, 10},
        {"settings", "bgm", "inf", sys_bgm_volume, 10},
        {"settings", "bgm", "4.5", sys_bgm_volume, 10},
        {"settings", "gfx", "7", graphic_settings, 1},
        {"settings", "screenshake", "-1", screenshake_settings, 1},
        {"settings", "insane dif", "2", insane_dif, 0},
        {"settings", "vertexbuffermethod", "3", vertexbuffermethod, 1},
        {"settings", "vertexbuffermethod", "2", vertexbuffermethod, 2},
        {"settings", "vibration", "nan", vibration_settings, 1},
        {"settings", "vsync", "5", vsync, 1},
        // A text that is no number as a whole is the default, not the 0 (or the leading
        // number) that ini_read_real reads from it.
        {"settings", "vsync", "x", vsync, 1},
        {"settings", "vsync", "0", vsync, 0},
        {"settings", "sfx", "loud", sys_sfx_volume, 10},
        {"settings", "sfx", "3 apples", sys_sfx_volume, 10},
        {"settings", "sfx", "", sys_sfx_volume, 10},
        {"settings", "bgm", "7.000000", sys_bgm_volume, 7},
        {"settings", "bgm", "+4", sys_bgm_volume, 4},
        {"settings", "bgm", "0.7e1", sys_bgm_volume, 7},
        {"settings", "screenshake", "off", screenshake_settings, 1},
        {"controls", "key_jump", "A", kb_jump, 65},
        {"settings", "zoom", "2.5", sys_window_zoom, 2},
        {"controls", "key_jump", "-1", kb_jump, 65},
        {"controls", "key_jump", "300", kb_jump, 65},
        {"controls", "key_jump", "90", kb_jump, 90},
    };
    // Each file holds a valid id and a single key under test. The id keeps the load from drawing a
    // new one and writing the section back.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        std::string text = "[settings]\r\nunique_id=\"5\"\r\n";
        if (std::string(c.section) == "settings")
            text += std::string(c.key) + "=\"" + c.text + "\"\r\n";
        else
            text += "[controls]\r\n" + std::string(c.key) + "=\"" + c.text + "\"\r\n";
        Write("config.ini", text);
        Run(vtl_Script_loadSettings);
        // The first global is the row's member, the second the engine's global scope it is looked
        // up in.
        EXPECT_EQ(c.global(global).Real(), c.expected);
        EXPECT_EQ(unique_id(global).Real(), 5);
    }
}

TEST_F(SettingsFile, RestoringAndSavingTheBindingsWritesTheControlsSection) {
    const std::string before = Read("config.ini");
    // Values that differ from the defaults, so the checks can tell a restored key (65, 83) from
    // one that was in force (70, 71). The option key's 99 has to survive both scripts.
    key_jump(global) = 70;
    key_attack(global) = 71;
    key_option(global) = 99;
    Run(vtl_Script_restoreBindings);
    // In bind, entry 4 is jump and entry 11 is start, both back at their defaults. Entries 12 and
    // 13 take the current jump and attack keys.
    EXPECT_EQ(bind(main)[4].Real(), 65);
    EXPECT_EQ(bind(main)[11].Real(), 16);
    EXPECT_EQ(bind(main)[12].Real(), 70) << "the jump in force, not the default";
    EXPECT_EQ(bind(main)[13].Real(), 71);
    EXPECT_EQ(Value(bind_jump(main)), Run(vtl_Script_buttToString, 65));
    EXPECT_EQ(Value(bind_start(main)), Run(vtl_Script_buttToString, 16));
    EXPECT_EQ(Read("config.ini"), before) << "restoring writes nothing";

    Run(vtl_Script_saveBindings);
    EXPECT_EQ(key_jump(global).Real(), 65);
    // Confirm ends up with the same key as the restored jump, 65, and not with the 70 that bind
    // holds in entry 12.
    EXPECT_EQ(key_confirm(global).Real(), 65);
    EXPECT_EQ(key_attack(global).Real(), 83);
    EXPECT_EQ(key_cancel(global).Real(), 83);
    // Restoring does not reset the option key, and saving writes it out with its current value.
    EXPECT_EQ(key_option(global).Real(), 99);
    EXPECT_EQ(key_up(global).Real(), 38);
    EXPECT_EQ(key_start(global).Real(), 16);

    const std::string after = Read("config.ini");
    const Section controls = SectionOf(after, "controls");
    ASSERT_TRUE(controls.present) << after;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"key_up", "38"},      {"key_down", "40"},    {"key_left", "37"},
        {"key_right", "39"},   {"key_jump", "65"},    {"key_attack", "83"},
        {"key_attack2", "68"}, {"key_start", "16"},   {"key_option", "99"},
        {"key_action1", "81"}, {"key_action2", "87"}, {"key_action3", "69"},
        {"key_action4", "9"},  {"key_confirm", "65"}, {"key_cancel", "83"}};
    // The size check finds surplus or doubled keys; the loop after it finds missing ones.
    EXPECT_EQ(controls.keys.size(), expected.size());
    // A missing key is compared as an empty string, which fails with the key's name instead of
    // throwing from at(). Key 38 is expected as "38.000000".
    for (const auto& [key, value] : expected)
        EXPECT_EQ(controls.values.count(key) ? controls.values.at(key) : "", value + ".000000")
            << key;
    // Saving the controls rewrites the file, and the settings section has to come through with
    // equal values.
    EXPECT_EQ(SectionOf(after, "settings").values, SectionOf(before, "settings").values)
        << "the settings stay";
    EXPECT_FALSE(Exists("config.ini.new"));

    // The next start takes the saved bindings as the stored ones.
    Run(vtl_Script_loadSettings);
    // kb_option can be 99 only if the load read it back from the section just saved.
    EXPECT_EQ(kb_option(global).Real(), 99);
    EXPECT_EQ(kb_confirm(global).Real(), 65);
}

TEST_F(SettingsFile, TheZoomSwitchesFullScreenAndSizesAndCentresTheWindow) {
    // Calls an engine function without arguments by its name and returns the result as a number.
    auto Builtin = [](const char* name) { return Value(CallBuiltinByName(name, {})).Real(); };
    auto Fullscreen = [&] { return Builtin("window_get_fullscreen"); };
    auto Cursor = [&] { return Builtin("window_get_cursor"); };

    // Start-up applied the first run's zoom 3 in a window.
    h.Step(2);
    EXPECT_EQ(Fullscreen(), 0);
    // The window is 320 by 240 times the zoom: 3 gives 960 by 720, and 2 gives 640 by 480 further
    // down.
    EXPECT_EQ(Builtin("window_get_width"), 960);
    EXPECT_EQ(Builtin("window_get_height"), 720);

    WatchBuiltins({"window_set_size"});
    sys_window_zoom(global) = 4;
    // Cleared beforehand so that the 1 expected below shows applySettings set it.
    fullscreen_hack_alpha(main) = 0;
    Run(vtl_Script_applySettings);
    ASSERT_EQ(CallsTo("window_set_size").size(), 1u);
    // Zoom 4 means full screen, yet the size passed is that of zoom 3, not 1280 by 960.
    EXPECT_EQ(CallsTo("window_set_size")[0].args, (std::vector<double>{960, 720}));
    // Empties the record, so the single call expected after the next applySettings is not counted
    // together with this one.
    BuiltinCalls().clear();
    EXPECT_EQ(Fullscreen(), 1);
    // Cursor -1 is the engine's value for no cursor; 0, expected after leaving full screen, is the
    // default one.
    EXPECT_EQ(Cursor(), -1);
    EXPECT_EQ(fullscreen_hack_alpha(main).Real(), 1);
    // An alarm set to 1 runs in the next step, which is why the window is checked again after
    // stepping.
    EXPECT_EQ(alarm(main)[2].Real(), 1);
    h.Step(2);
    EXPECT_EQ(Fullscreen(), 1);

    sys_window_zoom(global) = 2;
    fullscreen_hack_alpha(main) = 0;
    Run(vtl_Script_applySettings);
    EXPECT_EQ(Fullscreen(), 0);
    EXPECT_EQ(Cursor(), 0);
    EXPECT_EQ(fullscreen_hack_alpha(main).Real(), 1);
    EXPECT_EQ(alarm(main)[2].Real(), 1);
    ASSERT_EQ(CallsTo("window_set_size").size(), 1u);
    EXPECT_EQ(CallsTo("window_set_size")[0].args, (std::vector<double>{640, 480}));
    h.Step(2);
    EXPECT_EQ(Builtin("window_get_width"), 640);
    EXPECT_EQ(Builtin("window_get_height"), 480);
    // Centred: centring it again does not move it.
    const double left = Builtin("window_get_x"), top = Builtin("window_get_y");
    // Half of the width left over lies on each side: on a screen 1920 wide, (1920 - 640) / 2 =
    // 640.
    EXPECT_EQ(left, (h.screenWidth - 640) / 2);
    CallBuiltinByName("window_center", {});
    EXPECT_EQ(Builtin("window_get_x"), left);
    EXPECT_EQ(Builtin("window_get_y"), top);

    // The music volume step goes to the music (none plays yet: bgm is -1) at once.
    sys_bgm_volume(global) = 7;
    // With the target at 1, volume step 7 of 10 gives a gain of 0.7. The last argument, 0, is the
    // fade time, so the change is immediate.
    sys_bgm_target(global) = 1;
    WatchBuiltins({"audio_sound_gain"});
    Run(vtl_Script_applySettings);
    const std::vector<BuiltinCall> volume = CallsTo("audio_sound_gain");
    ASSERT_EQ(volume.size(), 1u);
    EXPECT_EQ(volume[0].args, (std::vector<double>{-1, 0.7, 0}));
}

TEST_F(SettingsFile, UnlockingTheHardestDifficultyIsKeptForTheNextStart) {
    Run(vtl_Script_insaneModeUnlocker);
    EXPECT_EQ(Count("Unlocked Insane difficulty!"), 1u);
    EXPECT_EQ(insane_dif(global).Real(), 1);
    EXPECT_EQ(SectionOf(Read("config.ini"), "settings").values.at("insane dif"), "1.000000");
    // Cleared in memory while the file keeps the unlock, so the load has to bring the 1 back.
    insane_dif(global) = 0;
    Run(vtl_Script_loadSettings);
    EXPECT_EQ(insane_dif(global).Real(), 1);
}

} // namespace

// The language comes from the start of LANG: "de_DE.UTF-8" gives "de". Dutch, "C" and an empty
// value end at "en".
TEST_F(SettingsFile, AFirstStartSpeaksTheSystemLanguageWhenItHasSentences) {
    struct Case {
        const char* lang;
        const char* language;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "de"}, {"da_DK", "da"}, {"ja_JP.UTF-8", "ja"}, {"ko_KR", "ko"},
        {"en_GB.UTF-8", "en"}, {"nl_NL.UTF-8", "en"}, {"C", "en"},    {"", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Without the removal, the second case would read the "de" stored by the first and never
        // look at LANG.
        std::filesystem::remove(PathOf("config.ini"));
        // The final 1 lets setenv replace a value that is already set, as it is from the second
        // case on.
        setenv("LANG", c.lang, 1);
        Run(vtl_Script_loadSettings);
        EXPECT_STREQ(language(global).Get().Text(), c.language);
        // The chosen language is also stored, so later starts take it from the file.
        EXPECT_EQ(SectionOf(Read("config.ini"), "settings").values.at("language"), c.language);
    }
}
