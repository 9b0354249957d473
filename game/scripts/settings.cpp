// The settings file config.ini: section "settings" (the player's preferences) and section
// "controls" (the keyboard bindings). Loading, saving and applying the settings, the
// controls menu's save and restore, and the unlock of the hardest difficulty. Every write
// goes to a copy beside the file that then replaces it, so a cut-off write never leaves
// a half-written config.ini.
#include "settings_menu.h"
#include "vtl.h"

#include <cmath>
#include <iterator>

using namespace vtl;

namespace {

const Var working_directory("working_directory"), alarm("alarm"),
    fullscreen_hack_alpha("fullscreen_hack_alpha"), bind("bind");
const Var os_lang("os_lang");
const Var language("language"), input_mode("input_mode"), sys_sfx_volume("sys_sfx_volume"),
    graphic_settings("graphic_settings"), screenshake_settings("screenshake_settings"),
    sys_bgm_volume("sys_bgm_volume"), sys_window_zoom("sys_window_zoom"),
    insane_dif("insane_dif"), vertexbuffermethod("vertexbuffermethod"),
    vibration_settings("vibration_settings"), vsync("vsync"), unique_id("unique_id"),
    game_build_type("game_build_type"), string_map("string_map");
const Var key_jump("key_jump"), key_attack("key_attack"), key_confirm("key_confirm"),
    key_cancel("key_cancel");

constexpr const char* kFile = "config.ini";
constexpr double kIdRange = 10000000000.0; // client ids are whole numbers below this
constexpr double kNoId = -1;
constexpr double kFullScreen = 4;

// The system languages a first run takes, in the order they are tested.
const char* const kSystemLanguages[] = {"ja", "es", "fr", "da", "pt", "de", "ru", "zh", "it", "ko"};

// A number of section "settings": its global, the default for a missing key, the value of
// a first run, and the whole numbers it may take (anything else read from the file, a text
// that is no number included, is the default for a missing key).
struct Setting {
    const char* key;
    const Var& var;
    double missing;
    double firstRun;
    double least;
    double most;
};
// In the order in which they are read.
const Setting kSettings[] = {
    {"input mode", input_mode, 1, 1, 1, 3},
    {"sfx", sys_sfx_volume, 10, 10, 0, 10},
    {"gfx", graphic_settings, 1, 1, 1, 3},
    {"screenshake", screenshake_settings, 1, 1, 0, 1},
    {"bgm", sys_bgm_volume, 10, 10, 0, 10},
    {"zoom", sys_window_zoom, 2, 3, 1, kFullScreen},
    {"insane dif", insane_dif, 0, 0, 0, 1},
    {"vertexbuffermethod", vertexbuffermethod, 1, 1, 0, 2},
    {"vibration", vibration_settings, 1, 1, 0, 1},
    {"vsync", vsync, 1, 1, 0, 1},
};
// The virtual-key codes a binding may hold.
constexpr double kLeastKey = 1;
constexpr double kMostKey = 255;

// `value` when it is a whole number from `least` to `most`, else `fallback`.
double Bounded(double number, double least, double most, double fallback) {
    if (!(number >= least && number <= most) || number != std::floor(number)) return fallback;
    return number;
}

// True when `text` is one decimal number and nothing else (blanks around it aside), as
// ini_write_real writes them.
bool IsNumberText(const char* text) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto blanks = [](const char* at) {
        while (*at == ' ' || *at == '\t')
            ++at;
        return at;
    };
    text = blanks(text);
    if (*text == '+' || *text == '-') ++text;
    int32_t digits = 0;
    for (; digit(*text); ++text)
        ++digits;
    if (*text == '.')
        for (++text; digit(*text); ++text)
            ++digits;
    if (digits == 0) return false;
    if (*text == 'e' || *text == 'E') {
        ++text;
        if (*text == '+' || *text == '-') ++text;
        if (!digit(*text)) return false;
        while (digit(*text))
            ++text;
    }
    return *blanks(text) == '\0';
}

// The number of `key`: ini_read_real's, but `missing` for a key whose text is no number as a
// whole, which ini_read_real would read as 0 (or as the number it begins with): "x" for
// "vsync" would turn the sync off, "loud" for "sfx" would mute.
double ReadNumber(CInstance* self, CInstance* other, const char* section, const char* key,
                  double missing) {
    const Value text = ini_read_string(self, other, section, key, "");
    if (!IsNumberText(text.Text())) return missing;
    return ini_read_real(self, other, section, key, missing).Real();
}
// The numbers in the order in which they are written (after "language").
const Var* const kWriteOrder[] = {&input_mode,     &sys_sfx_volume, &graphic_settings,
                                  &screenshake_settings, &sys_bgm_volume, &sys_window_zoom,
                                  &unique_id,      &insane_dif,     &vertexbuffermethod,
                                  &vibration_settings, &vsync};
const char* const kWriteKeys[] = {"input mode", "sfx",  "gfx",        "screenshake",
                                  "bgm",        "zoom", "unique_id",  "insane dif",
                                  "vertexbuffermethod", "vibration", "vsync"};
static_assert(std::size(kWriteOrder) == std::size(kWriteKeys));

// A key of section "controls": its stored binding, its binding in force and its default.
struct Binding {
    const char* key;
    Var stored;
    Var inForce;
    double fallback;
};
// In the order of the file.
const Binding kBindings[] = {
    {"key_up", Var("kb_up"), Var("key_up"), 38},
    {"key_down", Var("kb_down"), Var("key_down"), 40},
    {"key_left", Var("kb_left"), Var("key_left"), 37},
    {"key_right", Var("kb_right"), Var("key_right"), 39},
    {"key_jump", Var("kb_jump"), Var("key_jump"), 65},
    {"key_attack", Var("kb_attack"), Var("key_attack"), 83},
    {"key_attack2", Var("kb_attack2"), Var("key_attack2"), 68},
    {"key_start", Var("kb_start"), Var("key_start"), 16},
    {"key_option", Var("kb_option"), Var("key_option"), 16},
    {"key_action1", Var("kb_action1"), Var("key_action1"), 81},
    {"key_action2", Var("kb_action2"), Var("key_action2"), 87},
    {"key_action3", Var("kb_action3"), Var("key_action3"), 69},
    {"key_action4", Var("kb_action4"), Var("key_action4"), 9},
    {"key_confirm", Var("kb_confirm"), Var("key_confirm"), 65},
    {"key_cancel", Var("kb_cancel"), Var("key_cancel"), 83},
};


Value FilePath(CInstance* self) {
    return working_directory(self).Get() + kFile;
}

// The languages with sentence files; anything else read from the file is "en".
bool Known(const Value& code) {
    for (const MenuLanguage& known : kMenuLanguages)
        if (code == Value(known.code)) return true;
    return false;
}

// Opens a copy of config.ini beside it for writing; Commit closes the copy and puts it in
// the file's place in one rename.
class IniWrite {
  public:
    IniWrite(CInstance* self, CInstance* other)
        : m_self(self), m_other(other), m_path(FilePath(self)), m_copy(m_path + ".new") {
        file_delete(self, other, m_copy);
        // Without the copy of the other sections the write would drop them.
        m_copied = !file_exists(self, other, m_path) || file_copy(self, other, m_path, m_copy) == 0;
        ini_open(self, other, m_copy);
    }
    ~IniWrite() {
        ini_close(m_self, m_other);
        // A copy that could not be made, written (a full disk) or put in place (a name the
        // save folder refuses) leaves config.ini as it was, and no copy behind.
        if (m_copied && file_exists(m_self, m_other, m_copy) &&
            file_rename(m_self, m_other, m_copy, m_path) == 1)
            return;
        file_delete(m_self, m_other, m_copy);
    }
    IniWrite(const IniWrite&) = delete;
    IniWrite& operator=(const IniWrite&) = delete;

  private:
    CInstance* m_self;
    CInstance* m_other;
    Value m_path;
    Value m_copy;
    bool m_copied;
};

void NewId(CInstance* self, CInstance* other) {
    unique_id(global) = floor(random(kIdRange));
    Call(vtl_Script_saveSettings, self, other);
}

struct SettingCopy {
    Var edited;
    Var stored;
};
// The settings menu edits copies of the settings in force.
const SettingCopy kSettingCopies[] = {
    {Var("new_sfx_volume"), Var("sys_sfx_volume")},
    {Var("new_bgm_volume"), Var("sys_bgm_volume")},
    {Var("new_window_zoom"), Var("sys_window_zoom")},
    {Var("new_graphic_settings"), Var("graphic_settings")},
    {Var("new_screenshake_settings"), Var("screenshake_settings")},
    {Var("new_vibration_settings"), Var("vibration_settings")},
};
const Var new_language("new_language"), new_input_mode("new_input_mode");

} // namespace

void LoadSettingsMenuCopies(CInstance* self) {
    for (const SettingCopy& copy : kSettingCopies) copy.edited(self) = copy.stored(global);
    // The menu numbers the languages from 1 in its own order.
    for (int32_t i = 0; i < kMenuLanguageCount; ++i)
        if (language(global) == Value(kMenuLanguages[i].code)) new_language(self) = i + 1;
    new_input_mode(self) = input_mode(global);
}

RValue* vtl_Script_loadSettings(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value path = FilePath(self);
    if (file_exists(self, other, path)) {
        ini_open(self, other, path);
        // The language names the sentence file to read: only the known codes are taken.
        Value code = ini_read_string(self, other, "settings", "language", "en");
        language(global) = Known(code) ? code : Value("en");
        // A value the game cannot use (out of its range, not a number) is the default.
        for (const Setting& setting : kSettings)
            setting.var(global) =
                Bounded(ReadNumber(self, other, "settings", setting.key, setting.missing),
                        setting.least, setting.most, setting.missing);
        for (const Binding& binding : kBindings)
            binding.stored(global) =
                Bounded(ReadNumber(self, other, "controls", binding.key, binding.fallback),
                        kLeastKey, kMostKey, binding.fallback);
        unique_id(global) = Bounded(ReadNumber(self, other, "settings", "unique_id", kNoId), kNoId,
                                    kIdRange - 1, kNoId);
        ini_close(self, other);
        if (unique_id(global) == kNoId) NewId(self, other);
    } else {
        // A first run speaks the system's language when there are sentences for it.
        os_lang(self) = os_get_language(self, other);
        language(global) = "en";
        for (const char* code : kSystemLanguages)
            if (os_lang(self) == Value(code)) {
                language(global) = code;
                break;
            }
        for (const Setting& setting : kSettings) setting.var(global) = setting.firstRun;
        const Value build = game_build_type(global);
        if (build == Value("PS4") || build == Value("VITA")) input_mode(global) = 2;
        NewId(self, other);
    }
    ds_map_clear(self, other, string_map(global));
    Call(vtl_Script_stringMapPreload, self, other);
    return s.Return();
}

RValue* vtl_Script_saveSettings(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    IniWrite file(self, other);
    ini_write_string(self, other, "settings", "language", string(language(global)));
    for (size_t i = 0; i < std::size(kWriteOrder); ++i)
        ini_write_real(self, other, "settings", kWriteKeys[i], (*kWriteOrder[i])(global));
    return s.Return();
}

RValue* vtl_Script_applySettings(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    Call(vtl_Script_areaNameScript, self, other);
    Call(vtl_Script_setBGMVolume, self, other, sys_bgm_volume(global));
    const Value zoom = sys_window_zoom(global);
    const bool fullScreen = zoom == kFullScreen;
    const bool isFullScreen = window_get_fullscreen(self, other) == 1;
    if (fullScreen && !isFullScreen) {
        fullscreen_hack_alpha(self) = 1;
        window_set_cursor(self, other, -1);
        window_set_fullscreen(self, other, 1);
    } else if (!fullScreen && isFullScreen) {
        fullscreen_hack_alpha(self) = 1;
        window_set_cursor(self, other, 0);
        window_set_fullscreen(self, other, 0);
    }
    if (fullScreen) {
        window_set_size(self, other, 960, 720);
    } else {
        fullscreen_hack_alpha(self) = 1;
        window_set_size(self, other, zoom * 320, zoom * 240);
    }
    for (With w(self, other, oMain); w.Next();) alarm(self)[2] = 1;
    return s.Return();
}

RValue* vtl_Script_saveBindings(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (size_t i = 0; i < std::size(kMenuBindings); ++i)
        kMenuBindings[i].inForce(global) = bind(self)[static_cast<int32_t>(i)];
    key_confirm(global) = key_jump(global);
    key_cancel(global) = key_attack(global);
    IniWrite file(self, other);
    for (const Binding& binding : kBindings)
        ini_write_real(self, other, "controls", binding.key, binding.inForce(global));
    return s.Return();
}

RValue* vtl_Script_restoreBindings(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (size_t i = 0; i < std::size(kMenuBindings); ++i)
        bind(self)[static_cast<int32_t>(i)] = kMenuBindings[i].fallback;
    bind(self)[kBindConfirm] = key_jump(global);
    bind(self)[kBindCancel] = key_attack(global);
    for (const MenuBinding& binding : kMenuBindings)
        binding.text(self) = Call(vtl_Script_buttToString, self, other, binding.fallback);
    return s.Return();
}

RValue* vtl_Script_insaneModeUnlocker(CInstance* self, CInstance* other, RValue* result,
                                      int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    show_debug_message(self, other, "Unlocked Insane difficulty!");
    insane_dif(global) = 1;
    {
        IniWrite file(self, other);
        ini_write_real(self, other, "settings", "insane dif", insane_dif(global));
    }
    Call(vtl_Script_saveSettings, self, other);
    return s.Return();
}
