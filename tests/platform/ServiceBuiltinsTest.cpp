// The service family: URL opening through a stand-in opener first on PATH, language and
// region from LANG, the pause event, GUI coordinates, digests, secure map files, the
// neutral answers of absent services and the family's registration order.
#include "Code/Code_Function.h"
#include "Code/Code_Variable.h"
#include "Support/Support_DSQueue.h"
#include "Run/Run_Main.h"
#include "Code/VM_Exec.h"
#include "Function/Function_Data_Structures.h"
#include "Function/Function_Service.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_LoadSave.h"
#include "Support/Support_DSMap.h"

#include "support/BuiltinByName.h"
#include "support/RunnerHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

RValue SvcText(const char* text) {
    RValue v;
    String_MakeValue(&v, text);
    return v;
}

// Releases a result that is not looked at.
void SvcDrop(RValue v) {
    RValue_Release(v);
}

std::string SvcTextOf(const RValue& v) {
    if (v.Kind() != VALUE_STRING || v.pRefString == nullptr) return "<not a string>";
    const char* s = v.pRefString->text;
    return s != nullptr ? s : "";
}

// A file beside the program (where included files are read from) while it lives.
class SvcIncludedFile {
  public:
    SvcIncludedFile(const char* name, const char* content) {
        char path[1024];
        LoadSave_GetReadPath(path, sizeof(path), name);
        m_path = path;
        if (!m_path.empty()) std::ofstream(m_path, std::ios::binary) << content;
    }
    ~SvcIncludedFile() {
        if (!m_path.empty()) fs::remove(m_path);
    }
    SvcIncludedFile(const SvcIncludedFile&) = delete;
    SvcIncludedFile& operator=(const SvcIncludedFile&) = delete;

  private:
    std::string m_path;
};

// Appends each argument it receives, in brackets, one a line.
const char kSvcOpener[] = "#!/bin/sh\n"
                       "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$QF_OPEN_LOG\"; done\n";

// A booted minimal game with its save area, program folder and PATH in a temporary folder.
class ServiceFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::canonical(m_dir.Path()).string();
        fs::create_directories(root + "/bin");
        fs::create_directories(root + "/prog");
        fs::create_directories(root + "/data");
        std::ofstream(root + "/bin/xdg-open") << kSvcOpener;
        chmod((root + "/bin/xdg-open").c_str(), 0755);
        log = root + "/open.log";
        m_oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        const char* lang = std::getenv("LANG");
        m_hadLang = lang != nullptr;
        m_oldLang = lang != nullptr ? lang : "";
        setenv("PATH", (root + "/bin:/usr/bin:/bin").c_str(), 1);
        setenv("QF_OPEN_LOG", log.c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        m_oldCwd = fs::current_path();
        fs::current_path(root + "/prog");
        ASSERT_TRUE(h.Boot(h.MinimalGame()));
        m_errorsSeen = 0;
    }
    void TearDown() override {
        h.Shutdown();
        fs::current_path(m_oldCwd);
        setenv("PATH", m_oldPath.c_str(), 1);
        if (m_hadLang)
            setenv("LANG", m_oldLang.c_str(), 1);
        else
            unsetenv("LANG");
        unsetenv("QF_OPEN_LOG");
        unsetenv("XDG_DATA_HOME");
    }

    // The lines the opener logged once it has logged `count`, waited for up to 5 s; the
    // log is then removed.
    std::vector<std::string> Opened(size_t count) {
        std::vector<std::string> lines;
        for (int i = 0; i < 500; ++i) {
            lines.clear();
            std::ifstream in(log);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            if (lines.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        fs::remove(log);
        return lines;
    }

    // Run-time errors reported since the last call.
    std::vector<std::string> NewErrors() {
        std::vector<std::string> all = ErrorReports(h.DebugText() + h.MainText());
        std::vector<std::string> fresh(all.begin() + static_cast<long>(m_errorsSeen), all.end());
        m_errorsSeen = all.size();
        for (std::string& e : fresh)
            while (!e.empty() && (e.back() == '\n' || e.back() == '\r'))
                e.pop_back();
        return fresh;
    }

    std::string root, log;
    RunnerHarness h;

  private:
    TempDir m_dir;
    std::string m_oldPath, m_oldLang;
    bool m_hadLang = false;
    fs::path m_oldCwd;
    size_t m_errorsSeen = 0;
};

const char kSvcProtocolMissing[] = "Protocol missing from URL. Should start with http, https, "
                                "mailto etc or reference a saved or included file.";

bool SvcErrorsContain(const std::vector<std::string>& errors, const std::string& text) {
    for (const std::string& e : errors)
        if (e.find(text) != std::string::npos) return true;
    return false;
}

TEST_F(ServiceFixture, UrlOpenHandsTheNormalisedAddressOverAsOneArgumentOrRefusesIt) {
    SvcIncludedFile included("qf_service_readme.txt", "included");
    ASSERT_TRUE(LoadSave_WriteFile("saved.txt", "saved", 5));
    char readPath[1024], savePath[1024];
    LoadSave_GetReadPath(readPath, sizeof(readPath), "qf_service_readme.txt");
    LoadSave_GetSavePath(savePath, sizeof(savePath), "saved.txt");
    ASSERT_EQ(readPath[0], '/');
    ASSERT_EQ(savePath[0], '/');

    const struct {
        const char* builtin;
        std::vector<const char*> args;
        std::string opened; // "" when nothing may be started
        const char* error;  // the run-time error, or null
    } cases[] = {
        {"url_open", {"http://a.b//c\\d;$(touch x)"}, "[http://a.b/c/d;$(touch x)]", nullptr},
        {"url_open", {"HTTPS://host///p"}, "[HTTPS://host/p]", nullptr},
        {"url_open", {"mailto:someone@example.invalid"}, "[mailto:someone@example.invalid]",
         nullptr},
        {"url_open_ext", {"http://x.invalid/a", "_blank"}, "[http://x.invalid/a]", nullptr},
        {"Quillfen_OpenURL_full", {"http://x.invalid/b", "_self", "w=1"},
         "[http://x.invalid/b]", nullptr},
        {"url_open", {"qf_service_readme.txt"}, std::string("[file:/") + (readPath + 1) + "]", nullptr},
        {"url_open", {"saved.txt"}, std::string("[file:/") + (savePath + 1) + "]", nullptr},
        {"url_open", {"FILE:/C:/x.txt"}, "", "file URI protocol not support."},
        {"url_open", {"file:///etc/passwd"}, "", "file URI protocol not support."},
        {"url_open", {"missing.txt"}, "", kSvcProtocolMissing},
        {"url_open", {"javascript:alert(1)"}, "", kSvcProtocolMissing},
        {"url_open", {"smb://host/share"}, "", kSvcProtocolMissing},
    };
    for (const auto& c : cases) {
        std::vector<RValue> args;
        for (const char* a : c.args)
            args.push_back(SvcText(a));
        RValue result = CallBuiltinByName(c.builtin, args); // releases its copies
        EXPECT_EQ(result.val, 0) << c.args[0];
        std::vector<std::string> errors = NewErrors();
        if (c.error != nullptr) {
            EXPECT_TRUE(SvcErrorsContain(errors, c.error)) << c.args[0];
        } else {
            EXPECT_TRUE(errors.empty()) << c.args[0] << ": " << (errors.empty() ? "" : errors[0]);
            EXPECT_EQ(Opened(1), std::vector<std::string>{c.opened}) << c.args[0];
        }
    }
    // Nothing refused reached the opener: only the last call below is logged.
    RValue last = CallBuiltinByName("url_open", {SvcText("http://last.invalid")});
    RValue_Release(last);
    EXPECT_EQ(Opened(1), std::vector<std::string>{"[http://last.invalid]"});
    EXPECT_FALSE(fs::exists(root + "/prog/x"));

    // Wrong argument kinds and counts.
    RValue real = CallBuiltinByName("url_open", {RValue_Real(3)});
    EXPECT_EQ(real.val, 0);
    EXPECT_TRUE(SvcErrorsContain(NewErrors(), "Illegal argument type"));
    RValue none = CallBuiltinByName("url_open", {});
    EXPECT_EQ(none.val, 0);
    EXPECT_TRUE(SvcErrorsContain(NewErrors(), "Illegal argument count"));
}

TEST_F(ServiceFixture, LanguageAndRegionComeFromLang) {
    const struct {
        const char* lang;
        const char* language;
        const char* region;
    } cases[] = {
        {"da_DK.UTF-8", "da", "DK"}, {"en_US", "en", "US"},     {"pt_BR@euro", "pt", "BR"},
        {"de", "de", ""},            {"C", "--", ""},           {"", "--", ""},
        {"tlh_XX.UTF-8", "--", "XX"}, {"gsw_CH.UTF-8", "gsw", "CH"},
        // 46 names two languages; the second is never reached by id, but its code is known.
        {"hsb_DE.UTF-8", "hsb", "DE"},
    };
    for (const auto& c : cases) {
        setenv("LANG", c.lang, 1);
        RValue language = CallBuiltinByName("os_get_language", {});
        RValue region = CallBuiltinByName("os_get_region", {});
        EXPECT_EQ(SvcTextOf(language), c.language) << c.lang;
        EXPECT_EQ(SvcTextOf(region), c.region) << c.lang;
        RValue_Release(language);
        RValue_Release(region);
    }
    unsetenv("LANG");
    RValue language = CallBuiltinByName("os_get_language", {});
    EXPECT_EQ(SvcTextOf(language), "--");
    RValue_Release(language);

    // Table lookups by id: first match wins.
    EXPECT_STREQ(Language_CodeOfId(6), "da");
    EXPECT_STREQ(Language_CodeOfId(46), "dsb");
    EXPECT_STREQ(Language_CodeOfId(3), "ca");
    EXPECT_EQ(Language_CodeOfId(0), nullptr);
    EXPECT_EQ(Language_CodeOfId(147), nullptr);
}

TEST_F(ServiceFixture, OsIsPausedHoldsForExactlyOneStepAfterTheWindowLosesActivation) {
    Pause_Reset();
    h.Step();
    EXPECT_EQ(CallBuiltinByName("os_is_paused", {}).val, 0);
    Pause_Signal();
    EXPECT_EQ(CallBuiltinByName("os_is_paused", {}).val, 0); // not before the next step
    h.Step();
    EXPECT_EQ(CallBuiltinByName("os_is_paused", {}).val, 1);
    EXPECT_EQ(CallBuiltinByName("Quillfen_OSPauseEvent", {}).val, 1);
    h.Step();
    EXPECT_EQ(CallBuiltinByName("os_is_paused", {}).val, 0);
    h.Step();
    EXPECT_EQ(CallBuiltinByName("os_is_paused", {}).val, 0);
    const std::string text = h.MainText() + h.DebugText();
    EXPECT_NE(text.find("Pause event has been registered for this frame\n"), std::string::npos);
    EXPECT_NE(text.find("Pause event has been unregistered\n"), std::string::npos);
}

TEST_F(ServiceFixture, MousePositionsConvertToGuiCoordinates) {
    const int32_t width = Window_GetWidth(), height = Window_GetHeight();
    ASSERT_GT(width, 0);
    h.MouseMove(101, 50);
    h.Step();
    // Without a GUI size and without letterboxing the raw position comes back.
    RValue x = CallBuiltinByName("device_mouse_x_to_gui", {RValue_Real(0)});
    RValue y = CallBuiltinByName("device_mouse_y_to_gui", {RValue_Real(0)});
    EXPECT_EQ(x.val, 101);
    EXPECT_EQ(y.val, 50);

    SvcDrop(CallBuiltinByName("display_set_gui_size",
                                     {RValue_Real(width / 2), RValue_Real(height * 2)}));
    EXPECT_EQ(CallBuiltinByName("display_get_gui_width", {}).val, width / 2);
    EXPECT_EQ(CallBuiltinByName("device_mouse_x_to_gui", {RValue_Real(0)}).val, 50);
    EXPECT_EQ(CallBuiltinByName("device_mouse_y_to_gui", {RValue_Real(0)}).val, 100);

    // Devices outside 0..9 leave the result undefined.
    for (double device : {10.0, -1.0}) {
        RValue r = CallBuiltinByName("device_mouse_x_to_gui", {RValue_Real(device)});
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(VALUE_UNDEFINED)) << device;
    }

    // Maximised, the GUI takes the display's size.
    SvcDrop(CallBuiltinByName("display_set_gui_maximise", {}));
    EXPECT_EQ(CallBuiltinByName("display_get_gui_width", {}).val, h.screenWidth);
    EXPECT_EQ(CallBuiltinByName("display_get_gui_height", {}).val, h.screenHeight);

    RValue position = CallBuiltinByName("application_get_position", {});
    ASSERT_EQ(position.Kind(), static_cast<uint32_t>(VALUE_ARRAY));
    RValue_Release(position);
    SvcDrop(CallBuiltinByName("display_set_gui_size", {RValue_Real(-1), RValue_Real(-1)}));
}

TEST_F(ServiceFixture, ApplicationSurfaceSwitchAndFixedAnswers) {
    SvcDrop(CallBuiltinByName("application_surface_enable", {RValue_Real(0)}));
    EXPECT_EQ(CallBuiltinByName("application_surface_is_enabled", {}).val, 0);
    SvcDrop(CallBuiltinByName("application_surface_enable", {RValue_Real(1)}));
    EXPECT_EQ(CallBuiltinByName("application_surface_is_enabled", {}).val, 1);
    EXPECT_EQ(CallBuiltinByName("qfg_player_restarted", {}).val, 0);
    EXPECT_EQ(CallBuiltinByName("code_is_compiled", {}).val, 1);
    EXPECT_EQ(CallBuiltinByName("display_get_dpi_x", {}).val, 96);
    RValue domain = CallBuiltinByName("url_get_domain", {RValue_Real(0)});
    EXPECT_EQ(SvcTextOf(domain), "localhost");
    RValue_Release(domain);
}

TEST_F(ServiceFixture, DigestsAndBase64) {
    const struct {
        const char* builtin;
        const char* input;
        const char* expected;
    } cases[] = {
        {"md5_string_utf8", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"md5_string_utf8", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"sha1_string_utf8", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"md5_string_unicode", "\xC3\xA9", "ed71e8ffd3d8c47c1a2e22c53cd384aa"}, // E9 00
        {"sha1_string_unicode", "\xC3\xA9", "29cb44b6fba6968e58a7088a126fedc445f76645"},
        {"md5_string_unicode", "a\xE2\x82\xAC", "370d985b77f61dd67443544d3ca2cde3"}, // 61 00 AC 20
        {"base64_encode", "hello", "aGVsbG8="},
        {"base64_decode", "aGVsbG8=", "hello"},
        {"base64_decode", "aGkAdGhlcmU=", "hi"}, // ends at the first zero byte
        {"md5_file", "qf_service_digest.txt", "cf0be5077e7ed25a944c353d77df0f10"},
        {"sha1_file", "qf_service_digest.txt", "03a798d01a518055102dd78f8b411cbd00d7a97b"},
        {"md5_file", "saved_digest.txt", "cf0be5077e7ed25a944c353d77df0f10"},
        {"md5_file", "absent.txt", ""},
        {"sha1_file", "absent.txt", ""},
    };
    SvcIncludedFile included("qf_service_digest.txt", "hello file");
    ASSERT_TRUE(LoadSave_WriteFile("saved_digest.txt", "hello file", 10));
    for (const auto& c : cases) {
        RValue result = CallBuiltinByName(c.builtin, {SvcText(c.input)});
        EXPECT_EQ(SvcTextOf(result), c.expected) << c.builtin << " " << c.input;
        RValue_Release(result);
    }
}

TEST_F(ServiceFixture, SystemVariablesAreReadOnlyAndDescribeThisSystem) {
    const struct {
        const char* name;
        double value;
    } cases[] = {
        {"os_type", 0},
        {"os_device", -1},
        {"os_browser", -1},
        {"browser_width", static_cast<double>(Window_GetWidth())},
        {"browser_height", static_cast<double>(Window_GetHeight())},
        {"os_version", static_cast<double>(Platform_GetOSVersion())},
    };
    for (const auto& c : cases) {
        int32_t index = BuiltinVariable_Find(c.name);
        ASSERT_GE(index, 0) << c.name;
        const BuiltinVariableEntry& entry = BuiltinVariableTable[index];
        EXPECT_EQ(entry.setter, nullptr) << c.name;
        RValue value = RValue_Undefined();
        ASSERT_TRUE(entry.getter(nullptr, 0, &value)) << c.name;
        EXPECT_EQ(value.val, c.value) << c.name;
    }
    // The kernel release gives major * 65536 + minor.
    EXPECT_GT(Platform_GetOSVersion(), 65536);
}

// ---- Secure map files ----

std::string SvcBase64(const std::string& bytes) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6)
            out += alphabet[(n >> s) & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t n = uint8_t(bytes[i]) << 16;
        if (rest == 2) n |= uint8_t(bytes[i + 1]) << 8;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += rest == 2 ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

TEST(SecureKey, IsEightyHexDigitsBoundToTheIdentifier) {
    const char* ids[] = {"0123456789abcdef0123456789abcdef", "fedcba9876543210fedcba9876543210",
                         "x", "qf-no-machine"};
    std::vector<std::string> keys;
    for (const char* id : ids) {
        std::string key = DS_SecureKeyOf(id);
        ASSERT_EQ(key.size(), 80u) << id;
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        EXPECT_EQ(key, DS_SecureKeyOf(id)) << id; // stable
        keys.push_back(key);
    }
    for (size_t i = 0; i < keys.size(); ++i)
        for (size_t j = i + 1; j < keys.size(); ++j)
            EXPECT_NE(keys[i], keys[j]);
}

TEST_F(ServiceFixture, SecureMapFilesRoundTripOnOneMachineOnly) {
    const std::string saveDir = root + "/data/HarnessGame/";
    RValue map = CallBuiltinByName("ds_map_create", {});
    const int32_t handle = static_cast<int32_t>(map.val);
    SvcDrop(CallBuiltinByName("ds_map_add", {map, SvcText("name"), SvcText("Ada")}));
    SvcDrop(CallBuiltinByName("ds_map_add", {map, SvcText("level"), RValue_Real(7.25)}));
    EXPECT_EQ(CallBuiltinByName("ds_map_secure_save", {map, SvcText("slot.dat")}).val, 0);
    const std::string written = ReadFileText(saveDir + "slot.dat");
    ASSERT_GT(written.size(), 80u);
    char* machine = Platform_GetMachineId();
    EXPECT_EQ(written.substr(0, 80), DS_SecureKeyOf(machine));
    MemoryManager::Free(machine);
    // The content is the map's JSON text in Base64, readable by anyone.
    RValue json = CallBuiltinByName("json_encode", {map});
    EXPECT_EQ(written.substr(80), SvcBase64(SvcTextOf(json) + std::string(1, '\0')));
    RValue_Release(json);

    RValue loaded = CallBuiltinByName("ds_map_secure_load", {SvcText("slot.dat")});
    ASSERT_GE(loaded.val, 0);
    EXPECT_NE(loaded.val, handle);
    RValue name = CallBuiltinByName("ds_map_find_value", {loaded, SvcText("name")});
    RValue level = CallBuiltinByName("ds_map_find_value", {loaded, SvcText("level")});
    EXPECT_EQ(SvcTextOf(name), "Ada");
    EXPECT_EQ(level.val, 7.25);
    RValue_Release(name);

    // A handle naming no map writes "{ }" and loads as a new empty map.
    SvcDrop(CallBuiltinByName("ds_map_secure_save", {RValue_Real(9999), SvcText("empty.dat")}));
    EXPECT_EQ(ReadFileText(saveDir + "empty.dat").substr(80), SvcBase64(std::string("{ }") + '\0'));
    RValue empty = CallBuiltinByName("ds_map_secure_load", {SvcText("empty.dat")});
    ASSERT_GE(empty.val, 0);
    EXPECT_EQ(CallBuiltinByName("ds_map_size", {empty}).val, 0);

    // Changed, moved from another machine, cut short or missing: -1.
    std::string changed = written;
    changed[79] = changed[79] == '0' ? '1' : '0';
    const std::string payload = written.substr(80);
    const struct {
        const char* file;
        std::string content;
    } bad[] = {
        {"changed.dat", changed},
        {"moved.dat", DS_SecureKeyOf("another-machine-identifier") + payload},
        {"short.dat", written.substr(0, 79)},
        {"garbled.dat", written.substr(0, 80) + "!!!!"},
    };
    for (const auto& b : bad) {
        std::ofstream(saveDir + b.file, std::ios::binary) << b.content;
        EXPECT_EQ(CallBuiltinByName("ds_map_secure_load", {SvcText(b.file)}).val, -1) << b.file;
    }
    EXPECT_EQ(CallBuiltinByName("ds_map_secure_load", {SvcText("absent.dat")}).val, -1);
    EXPECT_TRUE(NewErrors().empty());
}

// ---- Stubs and registration ----

TEST_F(ServiceFixture, PlayerRunStoresAGameChangeOnlyForPathsTheSaveAreaAllows) {
    Runner_GameChangeRequest = RunnerGameChange{};
    // Outside every root and not allow-listed: refused, so the game goes on.
    SvcDrop(CallBuiltinByName("qfg_player_run", {SvcText("/nowhere/other.qfd"), SvcText("Other"),
                                                 RValue_Real(0), RValue_Real(0)}));
    EXPECT_FALSE(Runner_GameChangeRequest.pending);
    SvcDrop(CallBuiltinByName("qfg_player_run", {SvcText("other.qfd"), SvcText("/nowhere/saves"),
                                                 RValue_Real(0), RValue_Real(0)}));
    EXPECT_FALSE(Runner_GameChangeRequest.pending);

    SvcDrop(CallBuiltinByName("qfg_player_run", {SvcText("other.qfd"), SvcText("Other"),
                                                 RValue_Real(0), RValue_Real(0)}));
    EXPECT_TRUE(Runner_GameChangeRequest.pending);
    char expected[1024];
    LoadSave_GetSavePath(expected, sizeof(expected), "other.qfd");
    EXPECT_EQ(Runner_GameChangeRequest.gameFile, expected);
    LoadSave_GetSavePath(expected, sizeof(expected), "Other");
    EXPECT_EQ(Runner_GameChangeRequest.saveFolder, expected);
    Runner_GameChangeRequest = RunnerGameChange{};
}

// Platform services queue a script index, an argument count and the arguments; the
// asynchronous stage runs each call once with no self, in order, and drops stray values.
TEST(DeferredCalls, TheAsynchronousStageRunsQueuedScriptCallsInOrder) {
    RunnerHarness h;
    qfpack::Game game = RunnerHarness::MinimalGame();
    struct Call {
        bool hadSelf;
        std::vector<std::string> args;
    };
    std::vector<Call> calls;
    int code = h.AddCode("deferred", [&](CInstance* self, CInstance*) {
        Call call{self != nullptr, {}};
        for (int i = 0; i < VM_ArgCount; ++i) {
            const RValue& v = VM_ArgValues[i];
            call.args.push_back(v.Kind() == VALUE_STRING ? SvcTextOf(v)
                                                         : std::to_string(static_cast<int>(v.val)));
        }
        calls.push_back(call);
    });
    game.scripts.push_back(qfpack::Script{false, "deferred", code});
    qfpack::Room room;
    room.name = "room0";
    game.rooms.push_back(room);
    ASSERT_TRUE(h.Boot(game));

    h.Step(1); // no queue: nothing to do
    int32_t queue = DS_QueueCreate();
    auto enqueue = [&](RValue value) {
        SvcDrop(CallBuiltinByName("ds_queue_enqueue", {RValue_Real(queue), value}));
    };
    enqueue(SvcText("stray"));
    enqueue(RValue_Real(-1));
    enqueue(RValue_Real(0));
    enqueue(RValue_Real(2));
    enqueue(RValue_Real(5));
    enqueue(SvcText("text"));
    enqueue(RValue_Real(7)); // names no script: reported, the queue goes on
    enqueue(RValue_Real(1));
    enqueue(SvcText("lost"));
    enqueue(RValue_Real(0));
    enqueue(RValue_Real(0));
    DeferredCalls_Queue = queue;
    h.Step(1);
    DeferredCalls_Queue = -1;

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].hadSelf);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"5", "text"}));
    EXPECT_TRUE(calls[1].args.empty());
    EXPECT_EQ(DS_QueueSize(queue), 0);
    std::vector<std::string> errors = ErrorReports(h.DebugText() + h.MainText());
    EXPECT_TRUE(SvcErrorsContain(errors, "Unable to call unknown script index 7"));
}

TEST_F(ServiceFixture, AbsentServicesAnswerTheirNeutralResults) {
    struct {
        const char* builtin;
        std::vector<RValue> args;
        double real;          // expected real (ignored when text is set)
        const char* text;     // expected text, or null
        const char* error;    // expected run-time error, or null
        const char* console;  // expected console line, or null
    } cases[] = {
        {"ads_move", {RValue_Real(0), RValue_Real(0), RValue_Real(5)}, 0, nullptr,
         "Illegal advertising slot number", nullptr},
        {"ads_move", {RValue_Real(0), RValue_Real(0), RValue_Real(4)}, 0, nullptr, nullptr,
         nullptr},
        {"ads_get_display_width", {RValue_Real(7)}, 0, nullptr, "Illegal advertising slot number",
         nullptr},
        {"Quillfen_EnableAds", {RValue_Real(0), RValue_Real(0), RValue_Real(0), RValue_Real(0)}, 0,
         nullptr, "Illegal argument count", nullptr},
        {"analytics_event_ext", {SvcText("ev"), SvcText("k"), RValue_Real(1), SvcText("dangling")}, 0,
         nullptr, nullptr, nullptr},
        {"analytics_event_ext", {SvcText("ev"), RValue_Real(1), SvcText("k")}, 0, nullptr,
         "malformed analytics parameter must be string, number pair", nullptr},
        {"Quillfen_GetDevice", {}, -1, nullptr, nullptr, nullptr},
        {"device_ios_get_image", {}, -1, nullptr, nullptr, nullptr},
        {"device_get_tilt_x", {}, 0, nullptr, nullptr, nullptr},
        {"facebook_status", {}, 0, "IDLE", nullptr, nullptr},
        {"facebook_user_id", {}, 0, "", nullptr, nullptr},
        {"openfeint_accept_challenge", {}, 0, "", nullptr, nullptr},
        {"tombwrightLoad", {SvcText("x")}, 0, "", nullptr, nullptr},
        {"extension_stubfunc_string", {}, 0, "", nullptr, nullptr},
        {"extension_stubfunc_real", {}, 0, nullptr, nullptr, nullptr},
        {"push_get_first_local_notification", {RValue_Real(0)}, -1, nullptr, nullptr, nullptr},
        {"push_cancel_local_notification", {RValue_Real(0)}, -1, nullptr, nullptr, nullptr},
        {"push_local_notification", {RValue_Real(0), RValue_Real(0), SvcText("t"), SvcText("m")}, 0,
         nullptr, nullptr, "Push notification functionality not supported on this platform\n"},
        {"win8_share_url", {SvcText("a"), SvcText("b"), SvcText("c")}, 0, nullptr, nullptr,
         "Windows8 functionality not supported\n"},
        {"winphone_tile_count", {SvcText("three")}, 0, nullptr, nullptr,
         "incorrect arguments to winphone_tile_count( count )\n"},
        {"winphone_tile_count", {RValue_Real(3)}, 0, nullptr, nullptr,
         "Windows Phone functionality not supported on this platform\n"},
        {"winphone_tile_background_colour", {SvcText("red")}, 0, nullptr, nullptr,
         "incorrect arguments to winphone_tile_background_color( color )\n"},
        {"winphone_tile_cycle_images", {RValue_Real(1)}, 0, nullptr, "Illegal argument count",
         "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to "
         "filename9 )\n"},
        {"xboxone_get_user", {RValue_Real(0)}, -1, nullptr, nullptr, nullptr},
        {"xboxlive_fire_event", {SvcText("a"), RValue_Real(1), SvcText("b")}, -1, nullptr, nullptr,
         nullptr},
        {"psn_np_status", {SvcText("anything")}, -1, nullptr, nullptr, nullptr},
        {"matchmaking_stop", {}, -1, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        for (int round = 0; round < 2; ++round) { // a second call answers the same
            size_t consoleBefore = h.MainText().size() + h.DebugText().size();
            std::vector<RValue> args(c.args.size());
            for (size_t i = 0; i < args.size(); ++i)
                RValue_CopyConstruct(&args[i], &c.args[i]); // one reference for the call
            RValue result = CallBuiltinByName(c.builtin, args);
            if (c.text != nullptr)
                EXPECT_EQ(SvcTextOf(result), c.text) << c.builtin;
            else
                EXPECT_EQ(result.val, c.real) << c.builtin;
            RValue_Release(result);
            std::vector<std::string> errors = NewErrors();
            if (c.error != nullptr)
                EXPECT_TRUE(SvcErrorsContain(errors, c.error)) << c.builtin;
            else
                EXPECT_TRUE(errors.empty()) << c.builtin << ": " << errors[0];
            if (c.console != nullptr) {
                std::string after = h.MainText() + h.DebugText();
                EXPECT_GT(after.size(), consoleBefore) << c.builtin;
                EXPECT_NE(after.find(c.console), std::string::npos) << c.builtin;
            }
        }
    }
    for (auto& c : cases)
        for (RValue& a : c.args)
            RValue_Release(a);
}

// The family's rows as "name/count" (count "-" for any), with "!" after rows of flag 1.
const char* const kSvcFamilyOrder =
    "Quillfen_AddVirtualKey/5 Quillfen_DeleteVirtualKey/1 Quillfen_ShowVirtualKey/1 "
    "Quillfen_HideVirtualKey/1 virtual_key_add/5 virtual_key_delete/1 virtual_key_show/1 "
    "virtual_key_hide/1 achievement_login/0 Quillfen_LoginAchievements/0 achievement_logout/0 "
    "Quillfen_LogoutAchievements/0 achievement_available/0 Quillfen_AchievementsAvailable/0 "
    "achievement_post/2 Quillfen_PostAchievement/2 achievement_increment/2 "
    "achievement_post_score/2 Quillfen_PostScore/2 achievement_event/1 achievement_reset/0 "
    "achievement_show_achievements/0 achievement_show_leaderboards/0 "
    "achievement_load_friends/0 achievement_load_progress/0 achievement_get_challenges/0 "
    "achievement_show/2 achievement_get_pic/1 achievement_get_info/1 "
    "achievement_load_leaderboard/4 achievement_send_challenge/5 "
    "achievement_show_challenge_notifications/3 cloud_file_save/2! cloud_string_save/2! "
    "cloud_synchronise/0! "
    "Quillfen_OpenURL/1 Quillfen_OpenURL_ext/2 Quillfen_OpenURL_full/3 "
    "url_open/1 url_open_ext/2 url_open_full/3 url_get_domain/1 Quillfen_EnableAds/5 "
    "Quillfen_DisableAds/0 Quillfen_LeaveRating/4 ads_enable/3 ads_disable/1 ads_event/1 "
    "ads_event_preload/1 ads_get_display_width/1 ads_get_display_height/1 ads_move/3 "
    "ads_interstitial_available/0 ads_interstitial_display/0 ads_engagement_available/1 "
    "ads_engagement_launch/1 ads_engagement_active/1 ads_setup/2 ads_set_reward_callback/1 "
    "playhaven_add_notification_badge/5 playhaven_hide_notification_badge/0 "
    "playhaven_update_notification_badge/0 playhaven_position_notification_badge/4 "
    "pocketchange_display_reward/0 pocketchange_display_shop/0 clickable_add/6 "
    "clickable_add_ext/8 clickable_change/4 clickable_change_ext/5 clickable_delete/1 "
    "clickable_exists/1 clickable_set_style/2 shop_leave_rating/4 Quillfen_GetTimer/0 "
    "Quillfen_GetPlatform/0 Quillfen_GetDevice/0 Quillfen_GetCPUDetails/0 Quillfen_GetConfig/0 "
    "get_timer/0 os_get_config/0 os_get_info/0 os_get_language/0 os_get_region/0 "
    "code_is_compiled/0 display_get_dpi_x/0 display_get_dpi_y/0 display_set_gui_size/2 "
    "display_get_gui_width/0 display_get_gui_height/0 display_set_gui_maximise/2 "
    "device_mouse_x_to_gui/0 device_mouse_y_to_gui/0 "
    "Quillfen_SelectPicture/0 Quillfen_GetPictureSprite/0 device_ios_get_imagename/0 "
    "device_ios_get_image/0 Quillfen_OF_StartDashboard/0 Quillfen_OF_AddAchievement/2 "
    "Quillfen_OF_AddLeaderboard/3 Quillfen_OF_SendChallenge/3 Quillfen_OF_SendInvite/1 "
    "Quillfen_OF_SendSocial/3 Quillfen_OF_SetURL/1 Quillfen_OF_AcceptChallenge/0 "
    "Quillfen_OF_IsOnline/0 Quillfen_OF_SendChallengeResult/2 openfeint_start/0 "
    "achievement_map_achievement/2 achievement_map_leaderboard/3 openfeint_send_challenge/3 "
    "openfeint_send_invite/1 openfeint_send_social/3 openfeint_set_url/1 "
    "openfeint_accept_challenge/0 achievement_login_status/0 openfeint_send_result/2 "
    "Quillfen_MouseCheckButton/2 Quillfen_MouseCheckButtonPressed/2 "
    "Quillfen_MouseCheckButtonReleased/2 Quillfen_MouseX/1 Quillfen_MouseY/1 "
    "Quillfen_MouseXRaw/1 Quillfen_MouseYRaw/1 Quillfen_GetTiltX/0 Quillfen_GetTiltY/0 "
    "Quillfen_GetTiltZ/0 Quillfen_IsKeypadOpen/0 device_mouse_check_button/2 "
    "device_mouse_check_button_pressed/2 device_mouse_check_button_released/2 device_mouse_x/1 "
    "device_mouse_y/1 device_mouse_raw_x/1 device_mouse_raw_y/1 device_mouse_x_to_gui/1 "
    "device_mouse_y_to_gui/1 device_get_tilt_x/0 device_get_tilt_y/0 device_get_tilt_z/0 "
    "device_is_keypad_open/0 facebook_init/0 facebook_login/2 facebook_status/0 "
    "facebook_graph_request/4 facebook_dialog/3 facebook_logout/0 facebook_user_id/0 "
    "facebook_accesstoken/0 facebook_launch_offerwall/1 facebook_post_message/7 "
    "facebook_send_invite/5 facebook_check_permission/1 facebook_request_read_permissions/1 "
    "facebook_request_publish_permissions/1 Quillfen_OSPauseEvent/0 os_is_paused/0 "
    "window_has_focus/0 base64_encode/1 base64_decode/1 md5_string_unicode/1 md5_string_utf8/1 "
    "md5_file/1 sha1_string_unicode/1 sha1_string_utf8/1 sha1_file/1 os_is_network_connected/0 "
    "os_powersave_enable/1 os_lock_orientation/1 analytics_event/1 analytics_event_ext/- "
    "winphone_tile_title/1 winphone_tile_count/1 winphone_tile_back_title/1 "
    "winphone_tile_back_content/1 winphone_tile_back_content_wide/1 winphone_tile_front_image/1 "
    "winphone_tile_front_image_small/1 winphone_tile_front_image_wide/1 "
    "winphone_tile_back_image/1 winphone_tile_back_image_wide/1 "
    "winphone_tile_background_color/1 winphone_tile_background_colour/1 "
    "winphone_tile_icon_image/1 winphone_tile_small_icon_image/1 "
    "winphone_tile_small_background_image/1 winphone_tile_wide_content/2 "
    "winphone_tile_cycle_images/- tombwrightLogin/2 tombwrightSave/2 tombwrightLoad/1 "
    "tombwrightIsLoggedIn/0 tombwrightIsLoaded/0 immersion_play_effect/1 immersion_stop/0 "
    "vtl_release_mode/1 application_surface_enable/1 "
    "application_surface_is_enabled/0 application_get_position/0 qfg_player_launch_args/0 "
    "qfg_player_restarted/0 qfg_player_run/4 extension_stubfunc_real/0 "
    "extension_stubfunc_string/0 "
    "ps4_share_screenshot_enable/1! ps4_share_video_enable/1! xboxone_get_user_count/0! "
    "xboxone_get_user/1! xboxone_get_activating_user/1! xboxone_user_is_active/1! "
    "xboxone_user_is_guest/1! xboxone_user_is_signed_in/1! xboxone_user_is_remote/1! "
    "xboxone_gamedisplayname_for_user/1! xboxone_appdisplayname_for_user/1! "
    "xboxone_user_id_for_user/1! xboxone_agegroup_for_user/1! xboxone_gamerscore_for_user/1! "
    "xboxone_reputation_for_user/1! xboxone_user_for_pad/1! xboxone_pad_count_for_user/1! "
    "xboxone_pad_for_user/2! xboxone_sponsor_for_user/2! xboxone_show_account_picker/2! "
    "xboxone_sprite_add_from_gamerpicture/4! xboxone_show_profile_card_for_user/2! "
    "xboxone_set_savedata_user/1! xboxone_get_savedata_user/0! xboxone_get_file_error/0! "
    "xboxone_was_terminated/0! xboxone_is_suspending/0! xboxone_is_constrained/0! "
    "xboxone_suspend/0! xboxone_show_help/1! xboxone_check_privilege/3! xboxone_fire_event/-! "
    "xboxone_get_stats_for_user/-! xboxone_stats_setup/2! xboxone_set_rich_presence/3! "
    "xboxone_matchmaking_create/4! xboxone_matchmaking_find/3! xboxone_matchmaking_start/1! "
    "xboxone_matchmaking_stop/1! xboxone_matchmaking_session_get_users/1! "
    "xboxone_matchmaking_session_leave/1! xboxone_matchmaking_send_invites/3! "
    "xboxone_matchmaking_set_joinable_session/2! xboxone_matchmaking_join_invite/4! "
    "xboxone_chat_add_user_to_channel/2! xboxone_chat_remove_user_from_channel/2! "
    "xboxone_chat_set_muted/1! xboxone_set_service_configuration_id/1! "
    "xboxlive_get_user_count/0! xboxlive_get_user/1! xboxlive_get_activating_user/1! "
    "xboxlive_user_is_active/1! xboxlive_user_is_guest/1! xboxlive_user_is_signed_in/1! "
    "xboxlive_user_is_remote/1! xboxlive_gamedisplayname_for_user/1! "
    "xboxlive_appdisplayname_for_user/1! xboxlive_user_id_for_user/1! "
    "xboxlive_agegroup_for_user/1! xboxlive_gamerscore_for_user/1! "
    "xboxlive_reputation_for_user/1! xboxlive_user_for_pad/1! xboxlive_pad_count_for_user/1! "
    "xboxlive_pad_for_user/2! xboxlive_sponsor_for_user/2! xboxlive_show_account_picker/2! "
    "xboxlive_sprite_add_from_gamerpicture/4! xboxlive_show_profile_card_for_user/2! "
    "xboxlive_generate_player_session_id/0! xboxlive_set_savedata_user/1! "
    "xboxlive_get_savedata_user/0! xboxlive_get_file_error/0! uwp_was_terminated/0! "
    "uwp_is_suspending/0! uwp_is_constrained/0! uwp_suspend/0! uwp_show_help/1! "
    "uwp_check_privilege/3! xboxlive_fire_event/-! xboxlive_get_stats_for_user/-! "
    "xboxlive_stats_setup/2! xboxlive_set_rich_presence/3! xboxlive_matchmaking_create/4! "
    "xboxlive_matchmaking_find/3! xboxlive_matchmaking_start/1! xboxlive_matchmaking_stop/1! "
    "xboxlive_matchmaking_session_get_users/1! xboxlive_matchmaking_session_leave/1! "
    "xboxlive_matchmaking_send_invites/3! xboxlive_matchmaking_set_joinable_session/2! "
    "xboxlive_matchmaking_join_invite/4! xboxlive_chat_add_user_to_channel/2! "
    "xboxlive_chat_remove_user_from_channel/2! xboxlive_chat_set_muted/2! "
    "xboxlive_set_service_configuration_id/1! psn_get_leaderboard_score_range/4! "
    "psn_default_user_name/0! psn_name_for_pad/1! psn_unlock_trophy/2! psn_init_np_libs/3! "
    "psn_exit_np_libs/0! psn_get_leaderboard_score/2! psn_post_leaderboard_score/3! "
    "psn_check_np_availability/2! psn_tick_error_dialog/0! psn_get_friends_scores/4! "
    "psn_name_for_user/1! psn_default_user/0! psn_user_for_pad/1! "
    "matchmaking_reset_create_params/0! matchmaking_add_create_param/2! "
    "matchmaking_session_create/2! matchmaking_session_get_users/1! "
    "matchmaking_session_get_owner/1! matchmaking_session_set_closed/1! "
    "matchmaking_session_set_open/1! matchmaking_reset_find_params/0! "
    "matchmaking_add_find_param/3! matchmaking_session_find/0! matchmaking_session_join/1! "
    "matchmaking_session_leave/1! matchmaking_session_update/1! matchmaking_start/2! "
    "matchmaking_stop/0! matchmaking_send_invites/3! matchmaking_tick_invites/0! "
    "matchmaking_join_invite/1! psn_set_content_restriction/1! psn_load_modules/0! "
    "psn_content_restriction_add/2! psn_net_check/1! psn_setup_trophies/0! psn_tick/0! "
    "psn_init_trophy/1! psn_np_status/1! "
    // The Windows 8 family follows at once.
    "win8_livetile_tile_notification/4 win8_livetile_tile_clear/0 "
    "win8_livetile_badge_notification/1 win8_livetile_badge_clear/0 "
    "win8_livetile_queue_enable/1 win8_appbar_enable/1 win8_appbar_add_element/6 "
    "win8_appbar_remove_element/1 win8_share_image/3 win8_share_screenshot/2 win8_share_file/3 "
    "win8_share_url/3 win8_share_text/3 win8_settingscharm_add_entry/2 "
    "win8_settingscharm_add_html_entry/3 win8_settingscharm_add_xaml_entry/4 "
    "win8_settingscharm_set_xaml_property/4 win8_settingscharm_get_xaml_property/3 "
    "win8_settingscharm_remove_entry/1 win8_search_enable/1 win8_search_disable/0 "
    "win8_search_add_suggestions/1 win8_device_touchscreen_available/0 "
    "win8_secondarytile_pin/8 win8_secondarytile_delete/1 "
    "win8_secondarytile_badge_notification/2 win8_livetile_notification_begin/1 "
    "win8_livetile_notification_secondary_begin/2 win8_livetile_notification_expiry/1 "
    "win8_livetile_notification_tag/1 win8_livetile_notification_text_add/1 "
    "win8_livetile_notification_image_add/1 win8_livetile_notification_end/0";

const char* const kSvcPushOrder = "push_local_notification/4 push_get_first_local_notification/1 "
                               "push_get_next_local_notification/1 "
                               "push_cancel_local_notification/1";

// The registry's rows from `first` on, in the form of the order texts above.
std::vector<std::string> SvcRowsFrom(int first, size_t count) {
    std::vector<std::string> rows;
    for (int i = first; i < Function_Count() && rows.size() < count; ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int args = 0;
        bool flag = false;
        Function_GetInfo(i, &name, &routine, &args, &flag);
        rows.push_back(std::string(name) + "/" + (args < 0 ? "-" : std::to_string(args)) +
                       (flag ? "!" : ""));
    }
    return rows;
}

std::vector<std::string> SvcWords(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

int SvcIndexOf(const char* name) {
    for (int i = 0; i < Function_Count(); ++i) {
        const char* found = nullptr;
        TRoutine routine = nullptr;
        int args = 0;
        bool flag = false;
        Function_GetInfo(i, &found, &routine, &args, &flag);
        if (std::string(found) == name) return i;
    }
    return -1;
}

TEST_F(ServiceFixture, TheFamiliesAreRegisteredInTheirOrderWithTheirCounts) {
    for (const char* order : {kSvcFamilyOrder, kSvcPushOrder}) {
        std::vector<std::string> expected = SvcWords(order);
        std::string first = expected[0].substr(0, expected[0].find('/'));
        int at = SvcIndexOf(first.c_str());
        ASSERT_GE(at, 0) << first;
        std::vector<std::string> rows = SvcRowsFrom(at, expected.size());
        ASSERT_EQ(rows.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(rows[i], expected[i]) << "row " << i;
    }
    // The push family closes the shader group, which the service family follows.
    EXPECT_LT(SvcIndexOf("push_cancel_local_notification"), SvcIndexOf("Quillfen_AddVirtualKey"));
    const std::string text = h.MainText() + h.DebugText();
    EXPECT_NE(text.find("InitPushFunctions..."), std::string::npos);
}

} // namespace
