#include "Function/Function_Service.h"

#include "Base/Common.h"
#include "Base/UTF8.h"
#include "Code/Code_Console.h"
#include "Code/Code_Conversion.h"
#include "Code/Code_Error.h"
#include "Code/Code_Variable.h"
#include "Function/Function_Achievement.h"
#include "Function/Function_Interaction.h"
#include "Function/Function_Texture.h"
#include "IO/IO_VirtualKey.h"
#include "Graphics/Graphics_RoomDraw.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_Input.h"
#include "IO/IO_LoadSave.h"
#include "IO/IO_Shell.h"
#include "Linux/Linux_CommandLine.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Table.h"
#include "Run/Run_Main.h"
#include "Run/Run_Timing.h"
#include "Runner/Runner_GameData.h"
#include "Script/Script_Main.h"
#include "Support/Support_DSQueue.h"
#include "Support/Support_Thread.h"
#include "Support/Support_Digest.h"
#include "Support/Support_DSMap.h"
#include "Support/Support_FileBuffer.h"
#include "host/system/osinfo.h"
#include "host/system/system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

bool Player_FirstPass = true;

namespace {

struct SvcLanguageCode {
    int32_t id;
    const char* code;
};

// Searched in order, first match wins (the second rows for 46 and 3 are never reached).
constexpr SvcLanguageCode kSvcLanguageCodeTable[] = {
    {54, "af"},   {28, "sq"},   {132, "gsw"}, {94, "am"},   {1, "ar"},    {43, "hy"},
    {77, "as"},   {44, "az"},   {109, "ba"},  {45, "eu"},   {35, "be"},   {69, "bn"},
    {126, "br"},  {2, "bg"},    {146, "ku"},  {92, "chr"},  {3, "ca"},    {4, "zh"},
    {131, "co"},  {26, "hr"},   {5, "cs"},    {6, "da"},    {140, "prs"}, {101, "dv"},
    {19, "nl"},   {9, "en"},    {37, "et"},   {56, "fo"},   {100, "fil"}, {11, "fi"},
    {12, "fr"},   {98, "fy"},   {86, "gl"},   {55, "ka"},   {7, "de"},    {8, "el"},
    {111, "kl"},  {71, "gu"},   {104, "ha"},  {117, "haw"}, {13, "he"},   {57, "hi"},
    {14, "hu"},   {15, "is"},   {112, "ig"},  {33, "id"},   {93, "iu"},   {60, "ga"},
    {52, "xh"},   {53, "zu"},   {16, "it"},   {17, "ja"},   {75, "kn"},   {63, "kk"},
    {83, "kh"},   {134, "qut"}, {135, "rw"},  {87, "kok"},  {18, "ko"},   {64, "ky"},
    {84, "lo"},   {38, "lv"},   {39, "lt"},   {46, "dsb"},  {110, "lb"},  {47, "mk"},
    {62, "ms"},   {76, "ml"},   {58, "mt"},   {129, "mi"},  {122, "arn"}, {78, "mr"},
    {124, "moh"}, {80, "mn"},   {97, "ne"},   {20, "no"},   {130, "oc"},  {72, "or"},
    {99, "ps"},   {21, "pl"},   {22, "pt"},   {103, "ff"},  {70, "pa"},   {107, "quz"},
    {24, "ro"},   {23, "rm"},   {25, "ru"},   {133, "sah"}, {59, "smn"},  {79, "sa"},
    {108, "nso"}, {50, "tn"},   {91, "si"},   {27, "sk"},   {36, "sl"},   {10, "es"},
    {65, "sw"},   {29, "sv"},   {90, "syr"},  {40, "tg"},   {95, "tzm"},  {73, "ta"},
    {68, "tt"},   {74, "te"},   {30, "th"},   {81, "bo"},   {115, "ti"},  {31, "tr"},
    {66, "tk"},   {34, "uk"},   {46, "hsb"},  {32, "ur"},   {128, "ug"},  {67, "uz"},
    {3, "ca"},    {42, "vi"},   {82, "cy"},   {136, "wo"},  {120, "ii"},  {106, "yo"},
};
static_assert(sizeof(kSvcLanguageCodeTable) / sizeof(kSvcLanguageCodeTable[0]) == 120);

// Used when the system keeps no machine identifier (13 characters).
constexpr char kSvcMachineIdFallback[] = "qf-no-machine";
static_assert(sizeof(kSvcMachineIdFallback) == 14);

constexpr float kSvcGUIOffsetNotSet = 2147483648.0f;

bool g_svcPausePending = false;
bool g_svcPaused = false;

// The locale text the language and region come from.
std::string SvcLocaleText() {
    std::string value;
    System_GetEnv("LANG", &value);
    return value;
}

void SvcResultText(RValue& result, const char* text) {
    String_AssignValue(&result, text != nullptr ? text : "");
}

void SvcResultReal(RValue& result, double d) {
    RValue_Release(result);
    result = RValue_Real(d);
}

bool SvcIsString(const RValue& v) {
    return v.Kind() == VALUE_STRING;
}

// ---- URL opening ----

constexpr char kSvcProtocolMissing[] = "Protocol missing from URL. Should start with http, https, "
                                    "mailto etc or reference a saved or included file.";

bool SvcStartsWithNoCase(const char* text, const char* prefix) {
    for (; *prefix != '\0'; ++text, ++prefix)
        if (*text == '\0' || std::tolower(static_cast<unsigned char>(*text)) != *prefix)
            return false;
    return true;
}

// The address a local file name opens as: "file:/" followed by the full path of the saved
// file, else of the included one; empty when neither exists or the address is too long.
std::string SvcLocalFileAddress(const char* name) {
    char path[1024] = "";
    if (LoadSave_SaveFileExists(name))
        LoadSave_GetSavePath(path, sizeof(path), name);
    else if (LoadSave_FileExists(name))
        LoadSave_GetReadPath(path, sizeof(path), name);
    if (path[0] == '\0') return {};
    // Full paths here begin with "/", which the "file:/" prefix already carries.
    std::string address = std::string("file:/") + (path[0] == '/' ? path + 1 : path);
    if (address.size() >= 1024) return {};
    return address;
}

void SvcUrlOpenRoutine(RValue& result, int argc, RValue* args, int expected) {
    SvcResultReal(result, 0);
    if (argc != expected) {
        RuntimeError_Report("Illegal argument count", false);
        return;
    }
    if (!SvcIsString(args[0])) {
        RuntimeError_Report("Illegal argument type", false);
        return;
    }
    const char* url = Arg_GetString(args, 0);
    if (url == nullptr) url = "";
    const char* colon = std::strchr(url, ':');
    if (colon == nullptr || colon - url == 1) {
        std::string address = SvcLocalFileAddress(url);
        if (address.empty()) {
            RuntimeError_Report(kSvcProtocolMissing, false);
            return;
        }
        SvcResultReal(result, OpenURL(address.c_str()));
        return;
    }
    if (SvcStartsWithNoCase(url, "file:/")) {
        RuntimeError_Report("file URI protocol not support.", false);
        return;
    }
    // Only web and mail addresses go to the opener; it would hand any other scheme to
    // whatever program claims it.
    if (!SvcStartsWithNoCase(url, "http:") && !SvcStartsWithNoCase(url, "https:") &&
        !SvcStartsWithNoCase(url, "mailto:")) {
        RuntimeError_Report(kSvcProtocolMissing, false);
        return;
    }
    SvcResultReal(result, OpenURL(url));
}

#define SERVICE_BUILTIN(name)                                                                      \
    void name([[maybe_unused]] RValue& result, CInstance*, CInstance*, [[maybe_unused]] int argc,  \
              [[maybe_unused]] RValue* args)

SERVICE_BUILTIN(F_SvcUrlOpen) { SvcUrlOpenRoutine(result, argc, args, 1); }
SERVICE_BUILTIN(F_SvcUrlOpenExt) { SvcUrlOpenRoutine(result, argc, args, 2); }
SERVICE_BUILTIN(F_SvcUrlOpenFull) { SvcUrlOpenRoutine(result, argc, args, 3); }
SERVICE_BUILTIN(F_SvcUrlGetDomain) { SvcResultText(result, "localhost"); }

// ---- Queries ----

SERVICE_BUILTIN(F_SvcGetTimer) { SvcResultReal(result, static_cast<double>(Timing_Time())); }
SERVICE_BUILTIN(F_SvcOsGetConfig) { SvcResultText(result, Game_Header.configName); }

std::string SvcGuidText(const uint8_t bytes[16]) {
    char text[40];
    std::snprintf(text, sizeof(text),
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  bytes[3], bytes[2], bytes[1], bytes[0], bytes[5], bytes[4], bytes[7], bytes[6],
                  bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14],
                  bytes[15]);
    return text;
}

SERVICE_BUILTIN(F_SvcOsGetInfo) {
    int32_t handle = DS_MapCreateFilled(0, nullptr);
    CDS_Map* map = DS_GetMap(handle);
    // The graphics device here reports no driver version or device identifier: those keys
    // carry 0 and the zero identifier.
    const uint8_t zeroId[16] = {};
    for (int32_t i = 0; map != nullptr && i < Display_AdapterCount; ++i) {
        const DisplayAdapter& a = Display_Adapters[i];
        char key[64];
        std::snprintf(key, sizeof(key), "video_adapter_%d_name", i);
        map->AddPair(key, 0, a.description);
        std::snprintf(key, sizeof(key), "video_adapter_%d_device_name", i);
        map->AddPair(key, 0, a.deviceName);
        std::snprintf(key, sizeof(key), "video_adapter_%d_driver_version_high", i);
        map->AddPair(key, 0, nullptr);
        std::snprintf(key, sizeof(key), "video_adapter_%d_driver_version_low", i);
        map->AddPair(key, 0, nullptr);
        std::snprintf(key, sizeof(key), "video_adapter_%d_device_identifier", i);
        map->AddPair(key, 0, SvcGuidText(zeroId).c_str());
    }
    SvcResultReal(result, handle);
}

SERVICE_BUILTIN(F_SvcOsGetLanguage) { SvcResultText(result, Platform_GetLanguage()); }
SERVICE_BUILTIN(F_SvcOsGetRegion) {
    char* region = Platform_GetRegion();
    SvcResultText(result, region);
    MemoryManager::Free(region);
}
SERVICE_BUILTIN(F_SvcOsIsNetworkConnected) { SvcResultReal(result, Platform_IsNetworkConnected()); }
SERVICE_BUILTIN(F_SvcOsIsPaused) { SvcResultReal(result, g_svcPaused ? 1 : 0); }
SERVICE_BUILTIN(F_SvcWindowHasFocus) { SvcResultReal(result, Window_HasFocus() ? 1 : 0); }
SERVICE_BUILTIN(F_SvcCodeIsCompiled) { SvcResultReal(result, 1); }
SERVICE_BUILTIN(F_SvcDisplayGetDpiX) { SvcResultReal(result, Platform_GetDpiX()); }
SERVICE_BUILTIN(F_SvcDisplayGetDpiY) { SvcResultReal(result, Platform_GetDpiY()); }

SERVICE_BUILTIN(F_SvcDisplaySetGuiSize) {
    GUI_SetSize(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
    SvcResultReal(result, 0);
}
SERVICE_BUILTIN(F_SvcDisplaySetGuiMaximise) {
    float values[4];
    int count = argc < 4 ? argc : 4;
    for (int i = 0; i < count; ++i)
        values[i] = Arg_GetFloat(args, i);
    GUI_SetMaximise(count, values);
    SvcResultReal(result, 0);
}
SERVICE_BUILTIN(F_SvcDisplayGetGuiWidth) { SvcResultReal(result, GUI_GetWidth()); }
SERVICE_BUILTIN(F_SvcDisplayGetGuiHeight) { SvcResultReal(result, GUI_GetHeight()); }

// ---- Base64 and digests ----

SERVICE_BUILTIN(F_SvcBase64Encode) {
    const char* text = Arg_GetString(args, 0);
    if (text == nullptr) text = "";
    size_t length = std::strlen(text);
    if (!Runtime_StringFits("base64_encode", 4 * ((static_cast<uint64_t>(length) + 2) / 3))) return;
    std::vector<char> out(4 * ((length + 2) / 3) + 1);
    Base64_Encode(text, length, out.data());
    SvcResultText(result, out.data());
}
SERVICE_BUILTIN(F_SvcBase64Decode) {
    const char* text = Arg_GetString(args, 0);
    if (text == nullptr) text = "";
    size_t capacity = std::strlen(text) * 3 / 4 + 4;
    std::vector<uint8_t> out(capacity, 0);
    Base64_Decode(text, capacity, out.data(), true);
    SvcResultText(result, reinterpret_cast<const char*>(out.data())); // up to the first zero
}

// The UTF-16 code units of a UTF-8 text (the runner's characters are 16-bit), two bytes
// each, low byte first.
std::vector<uint8_t> SvcUnicodeBytes(const char* text) {
    std::vector<uint8_t> bytes;
    const char* p = text;
    while (*p != '\0') {
        uint32_t c = UTF8_Decode(&p);
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

std::string SvcMd5Hex(const uint8_t* bytes, size_t length) {
    MD5Context context;
    MD5_Init(&context);
    MD5_Update(&context, bytes, static_cast<uint32_t>(length));
    MD5_Final(&context);
    char hex[33];
    MD5_Hex(&context, hex);
    return hex;
}

std::string SvcSha1Hex(const uint8_t* bytes, size_t length) {
    SHA1Context context;
    SHA1_Reset(&context);
    SHA1_Input(&context, bytes, static_cast<uint32_t>(length));
    SHA1_Result(&context);
    char hex[41];
    SHA1_Hex(&context, hex);
    return hex;
}

const uint8_t* SvcTextBytes(RValue* args) {
    const char* text = Arg_GetString(args, 0);
    return reinterpret_cast<const uint8_t*>(text != nullptr ? text : "");
}

SERVICE_BUILTIN(F_SvcMd5StringUtf8) {
    const uint8_t* text = SvcTextBytes(args);
    SvcResultText(result, SvcMd5Hex(text, std::strlen(reinterpret_cast<const char*>(text))).c_str());
}
SERVICE_BUILTIN(F_SvcMd5StringUnicode) {
    std::vector<uint8_t> bytes = SvcUnicodeBytes(reinterpret_cast<const char*>(SvcTextBytes(args)));
    SvcResultText(result, SvcMd5Hex(bytes.data(), bytes.size()).c_str());
}
SERVICE_BUILTIN(F_SvcSha1StringUtf8) {
    const uint8_t* text = SvcTextBytes(args);
    SvcResultText(result, SvcSha1Hex(text, std::strlen(reinterpret_cast<const char*>(text))).c_str());
}
SERVICE_BUILTIN(F_SvcSha1StringUnicode) {
    std::vector<uint8_t> bytes = SvcUnicodeBytes(reinterpret_cast<const char*>(SvcTextBytes(args)));
    SvcResultText(result, SvcSha1Hex(bytes.data(), bytes.size()).c_str());
}

// The bytes of a saved file, else of an included one; false when neither can be read.
bool SvcFileBytes(const char* name, std::vector<uint8_t>* bytes) {
    int32_t size = 0;
    uint8_t* data = nullptr;
    if (LoadSave_SaveFileExists(name))
        data = LoadSave_ReadSaveFile(name, &size);
    else if (LoadSave_FileExists(name))
        data = LoadSave_ReadFile(name, &size);
    if (data == nullptr) return false;
    bytes->assign(data, data + size);
    MemoryManager::Free(data);
    return true;
}

SERVICE_BUILTIN(F_SvcMd5File) {
    const char* name = Arg_GetString(args, 0);
    std::vector<uint8_t> bytes;
    if (name == nullptr || !SvcFileBytes(name, &bytes)) {
        SvcResultText(result, "");
        return;
    }
    SvcResultText(result, SvcMd5Hex(bytes.data(), bytes.size()).c_str());
}
SERVICE_BUILTIN(F_SvcSha1File) {
    const char* name = Arg_GetString(args, 0);
    std::vector<uint8_t> bytes;
    if (name == nullptr || !SvcFileBytes(name, &bytes)) {
        SvcResultText(result, "");
        return;
    }
    SvcResultText(result, SvcSha1Hex(bytes.data(), bytes.size()).c_str());
}

} // namespace

// ---- Back ends ----

const char* Language_CodeOfId(int32_t id) {
    for (const SvcLanguageCode& entry : kSvcLanguageCodeTable)
        if (entry.id == id) return entry.code;
    return nullptr;
}

const char* Language_CodeOfLocale(const char* locale) {
    if (locale == nullptr) return "--";
    size_t n = std::strcspn(locale, "_.@");
    std::string language(locale, n);
    for (const SvcLanguageCode& entry : kSvcLanguageCodeTable)
        if (language == entry.code) return entry.code;
    return "--";
}

const char* Platform_GetLanguage() {
    std::string locale = SvcLocaleText();
    return Language_CodeOfLocale(locale.c_str());
}

char* Platform_GetRegion() {
    std::string locale = SvcLocaleText();
    size_t underscore = locale.find('_');
    if (underscore == std::string::npos) return String_Duplicate("");
    std::string country = locale.substr(underscore + 1);
    country = country.substr(0, country.find_first_of(".@"));
    if (country.size() > 9) country.resize(9);
    return String_Duplicate(country.c_str());
}

int32_t Platform_GetOSVersion() {
    int major = 0, minor = 0;
    if (!System_OSVersion(&major, &minor)) return -1;
    return major * 65536 + minor;
}

int32_t Platform_GetDisplayWidth() {
    return Display_GetScreenWidth();
}
int32_t Platform_GetDisplayHeight() {
    return Display_GetScreenHeight();
}
int32_t Platform_IsNetworkConnected() {
    return System_NetworkConnected() ? 1 : 0;
}
int32_t Platform_GetDpiX() {
    return 96;
}
int32_t Platform_GetDpiY() {
    return 96;
}

char* Platform_GetMachineId() {
    std::string id;
    if (!System_MachineId(&id)) return String_Duplicate(kSvcMachineIdFallback);
    return String_Duplicate(id.c_str());
}

int32_t Platform_GetOSType() {
    return 0;
}
int32_t Platform_GetOrientation() {
    return 0;
}
const char* Platform_GetPlayerName() {
    return "player";
}
const char* Platform_FacebookStatus() {
    return "IDLE";
}

void Pause_Signal() {
    g_svcPausePending = true;
}

void Pause_Tick() {
    if (g_svcPausePending) {
        Console_Main->Output("Pause event has been registered for this frame\n");
        g_svcPaused = true;
        g_svcPausePending = false;
    } else if (g_svcPaused) {
        Console_Main->Output("Pause event has been unregistered\n");
        g_svcPaused = false;
    }
}

bool Pause_IsPaused() {
    return g_svcPaused;
}

void Pause_Reset() {
    g_svcPausePending = false;
    g_svcPaused = false;
}

void GUI_SetSize(int32_t width, int32_t height) {
    GUI_Width = width;
    GUI_Height = height;
    GUI_OffsetX = kSvcGUIOffsetNotSet;
    GUI_OffsetY = kSvcGUIOffsetNotSet;
    GUI_Maximise = false;
    GUI_ScaleX = 1.0f;
    GUI_ScaleY = 1.0f;
    if (GUI_Drawing) Graphics_UpdateScreenBounds();
}

void GUI_SetMaximise(int count, const float* values) {
    GUI_OffsetX = kSvcGUIOffsetNotSet;
    GUI_OffsetY = kSvcGUIOffsetNotSet;
    GUI_Maximise = true;
    GUI_ScaleX = 1.0f;
    GUI_ScaleY = 1.0f;
    GUI_Width = -1;
    GUI_Height = -1;
    float* targets[4] = {&GUI_ScaleX, &GUI_ScaleY, &GUI_OffsetX, &GUI_OffsetY};
    for (int i = 0; i < count && i < 4; ++i)
        *targets[i] = values[i];
    if (GUI_Drawing) Graphics_UpdateScreenBounds();
}

int32_t GUI_GetWidth() {
    return GUI_Width < 0 ? Platform_GetDisplayWidth() : GUI_Width;
}
int32_t GUI_GetHeight() {
    return GUI_Height < 0 ? Platform_GetDisplayHeight() : GUI_Height;
}

bool Mouse_ToGUI(int32_t device, int axis, double* out) {
    if (static_cast<uint32_t>(device) > 9) return false;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    Window_GetSurfacePlacement(&left, &top, &right, &bottom);
    float raw, start, window, gui;
    if (axis == 0) {
        raw = static_cast<float>(IO_RawMouseX(device));
        start = static_cast<float>(left);
        window = static_cast<float>(Window_GetWidth());
        gui = static_cast<float>(GUI_Width);
    } else {
        raw = static_cast<float>(IO_RawMouseY(device));
        start = static_cast<float>(top);
        window = static_cast<float>(Window_GetHeight());
        gui = static_cast<float>(GUI_Height);
    }
    float scale = 1.0f;
    if (gui >= 0.0f) {
        float span = window - 2.0f * start;
        scale = span != 0.0f ? gui / span : 1.0f;
    }
    *out = std::floor((raw - start) * scale);
    return true;
}

void Player_RunGame(const char* gameFile, const char* saveFolder) {
    char game[1024] = "";
    if (!LoadSave_SaveFileExists(gameFile) && LoadSave_FileExists(gameFile))
        LoadSave_GetReadPath(game, sizeof(game), gameFile);
    else
        LoadSave_GetSavePath(game, sizeof(game), gameFile);
    char folder[1024] = "";
    LoadSave_GetSavePath(folder, sizeof(folder), saveFolder);
    // A refused path has already been reported; changing to it would end this game for
    // nothing.
    if (game[0] == '\0' || folder[0] == '\0') return;
    Runner_GameChangeRequest.pending = true;
    Runner_GameChangeRequest.gameFile = game;
    Runner_GameChangeRequest.saveFolder = folder;
    Runner_GameChangeRequest.returnTarget = Runner_Options.gameFile;
}

void Push_Poll() {}

int32_t DeferredCalls_Queue = -1;

namespace {
Mutex g_deferredCallsMutex("DeferredCalls");
} // namespace

void DeferredCalls_Run() {
    g_deferredCallsMutex.Lock();
    if (DeferredCalls_Queue < 0) {
        g_deferredCallsMutex.Unlock();
        return;
    }
    while (DS_QueueSize(DeferredCalls_Queue) > 0) {
        RValue head = RValue_Real(0.0);
        DS_QueueDequeue(DeferredCalls_Queue, &head);
        if (head.Kind() != VALUE_REAL || head.val < 0.0) {
            RValue_Release(head);
            continue;
        }
        int script = static_cast<int>(head.val);
        RValue countValue = RValue_Real(0.0);
        DS_QueueDequeue(DeferredCalls_Queue, &countValue);
        int64_t given = Value_ToInt64(&countValue);
        int count = given > 0 ? static_cast<int>(std::min<int64_t>(given, 65536)) : 0;
        RValue_Release(countValue);
        std::vector<RValue> args(static_cast<size_t>(count));
        for (RValue& arg : args) {
            arg = RValue_Real(0.0);
            DS_QueueDequeue(DeferredCalls_Queue, &arg);
        }
        RValue result = RValue_Real(0.0);
        bool ran = Script_Execute(script, nullptr, nullptr, count, &result,
                                  args.empty() ? nullptr : args.data());
        RValue_Release(result);
        if (!ran) {
            for (RValue& arg : args)
                RValue_Release(arg);
            char message[128];
            std::snprintf(message, sizeof(message),
                          "Unable to call unknown script index %d", script);
            RuntimeError_Report(message, false);
        }
    }
    g_deferredCallsMutex.Unlock();
}

namespace {

// ---- Built-ins of services and platforms this system lacks ----

constexpr char kSvcIllegalSlot[] = "Illegal advertising slot number";

SERVICE_BUILTIN(F_SvcZero) { SvcResultReal(result, 0); }
SERVICE_BUILTIN(F_SvcMinusOne) { SvcResultReal(result, -1); }
SERVICE_BUILTIN(F_SvcEmptyText) { SvcResultText(result, ""); }
SERVICE_BUILTIN(F_SvcFacebookStatus) { SvcResultText(result, Platform_FacebookStatus()); }

// Reads every argument given with the getter of its own kind (texts as texts, the rest as
// reals), so that a value no getter takes is reported; then 0.
SERVICE_BUILTIN(F_SvcReadArgs) {
    for (int i = 0; i < argc; ++i) {
        if (SvcIsString(args[i]))
            Arg_GetString(args, i);
        else
            Arg_GetReal(args, i);
    }
    SvcResultReal(result, 0);
}
SERVICE_BUILTIN(F_SvcReadTexts) {
    for (int i = 0; i < argc; ++i)
        Arg_GetString(args, i);
    SvcResultReal(result, 0);
}
SERVICE_BUILTIN(F_SvcReadFirstText) {
    if (argc > 0) Arg_GetString(args, 0);
    SvcResultReal(result, 0);
}
SERVICE_BUILTIN(F_SvcReadInt) {
    if (argc > 0) Arg_GetInt32(args, 0);
    SvcResultReal(result, 0);
}
SERVICE_BUILTIN(F_SvcReadReals) {
    for (int i = 0; i < argc; ++i)
        Arg_GetReal(args, i);
    SvcResultReal(result, 0);
}
SERVICE_BUILTIN(F_SvcMapLeaderboard) {
    for (int i = 0; i < argc && i < 2; ++i)
        Arg_GetString(args, i);
    if (argc == 3) Arg_GetInt32(args, 2);
    SvcResultReal(result, 0);
}

SERVICE_BUILTIN(F_SvcEnableAds) {
    SvcResultReal(result, 0);
    if (argc != 5) {
        RuntimeError_Report("Illegal argument count", false);
        return;
    }
    for (int i = 0; i < 5; ++i) {
        if (args[i].Kind() != VALUE_REAL) {
            RuntimeError_Report("Illegal argument type", false);
            return;
        }
    }
}

// The advertising slot argument at `index`; false after the slot error when it is above 4.
bool SvcSlotOk(int argc, RValue* args, int index) {
    if (index >= argc) return true;
    if (Arg_GetInt32(args, index) > 4) {
        RuntimeError_Report(kSvcIllegalSlot, false);
        return false;
    }
    return true;
}

SERVICE_BUILTIN(F_SvcAdsDisable) {
    SvcSlotOk(argc, args, 0);
    SvcResultReal(result, 0);
}
SERVICE_BUILTIN(F_SvcAdsMove) {
    if (argc > 0) Arg_GetReal(args, 0);
    if (argc > 1) Arg_GetReal(args, 1);
    SvcSlotOk(argc, args, 2);
    SvcResultReal(result, 0);
}
SERVICE_BUILTIN(F_SvcAdsDisplaySize) {
    SvcSlotOk(argc, args, 0);
    SvcResultReal(result, 0);
}

SERVICE_BUILTIN(F_SvcPowersaveEnable) {
    // Handed to a back end that does nothing here.
    if (argc == 1 && args[0].Kind() == VALUE_REAL) (void)(args[0].val > 0.5);
    SvcResultReal(result, 0);
}
SERVICE_BUILTIN(F_SvcLockOrientation) {
    if (argc > 0) (void)(Arg_GetInt32(args, 0) <= 0 ? 0 : Platform_GetOrientation());
    SvcResultReal(result, 0);
}

SERVICE_BUILTIN(F_SvcAnalyticsEventExt) {
    SvcResultReal(result, 0);
    if (argc > 0) Arg_GetString(args, 0);
    int pairs = (argc - 1) / 2;
    for (int i = 0; i < pairs; ++i) {
        const RValue& key = args[1 + 2 * i];
        const RValue& value = args[2 + 2 * i];
        if (!SvcIsString(key) || value.Kind() != VALUE_REAL) {
            RuntimeError_Report("malformed analytics parameter must be string, number pair",
                                false);
            return;
        }
    }
}

SERVICE_BUILTIN(F_SvcWin8) {
    Console_Main->Output("Windows8 functionality not supported\n");
    SvcResultReal(result, 0);
}

SERVICE_BUILTIN(F_SvcPushLocalNotification) {
    Console_Main->Output("Push notification functionality not supported on this platform\n");
    SvcResultReal(result, 0);
}

// ---- Windows Phone tiles ----

enum class SvcTileExpects { Text, Number, Nothing };

struct SvcTileBuiltin {
    const char* name;
    SvcTileExpects expects;
    const char* wrongLine;
};

constexpr SvcTileBuiltin kSvcTiles[] = {
    {"winphone_tile_title", SvcTileExpects::Text, "incorrect arguments to winphone_tile_title( title )\n"},
    {"winphone_tile_count", SvcTileExpects::Number, "incorrect arguments to winphone_tile_count( count )\n"},
    {"winphone_tile_back_title", SvcTileExpects::Text, "incorrect arguments to winphone_tile_back_title( title )\n"},
    {"winphone_tile_back_content", SvcTileExpects::Text, "incorrect arguments to winphone_tile_back_content( content )\n"},
    {"winphone_tile_back_content_wide", SvcTileExpects::Text, "incorrect arguments to winphone_tile_back_content_wide( content )\n"},
    {"winphone_tile_front_image", SvcTileExpects::Text, "incorrect arguments to winphone_tile_front_image( filename )\n"},
    {"winphone_tile_front_image_small", SvcTileExpects::Text, "incorrect arguments to winphone_tile_front_image_small( filename )\n"},
    {"winphone_tile_front_image_wide", SvcTileExpects::Text, "incorrect arguments to winphone_tile_front_image_wide( filename )\n"},
    {"winphone_tile_back_image", SvcTileExpects::Text, "incorrect arguments to winphone_tile_back_image( filename )\n"},
    {"winphone_tile_back_image_wide", SvcTileExpects::Text, "incorrect arguments to winphone_tile_back_image_wide( filename )\n"},
    {"winphone_tile_background_color", SvcTileExpects::Number, "incorrect arguments to winphone_tile_background_color( color )\n"},
    {"winphone_tile_background_colour", SvcTileExpects::Number, "incorrect arguments to winphone_tile_background_color( color )\n"},
    {"winphone_tile_icon_image", SvcTileExpects::Text, "incorrect arguments to winphone_tile_icon_image( filename )\n"},
    {"winphone_tile_small_icon_image", SvcTileExpects::Text, "incorrect arguments to winphone_tile_small_icon_image( filename )\n"},
    {"winphone_tile_small_background_image", SvcTileExpects::Text, "incorrect arguments to winphone_tile_small_background_image( filename )\n"},
    {"winphone_tile_wide_content", SvcTileExpects::Nothing, nullptr},
};

constexpr char kSvcWinPhoneUnsupported[] =
    "Windows Phone functionality not supported on this platform\n";

void SvcTileRoutine(RValue& result, int argc, RValue* args, const SvcTileBuiltin& tile) {
    bool fits = true;
    if (tile.expects == SvcTileExpects::Text)
        fits = argc == 1 && SvcIsString(args[0]);
    else if (tile.expects == SvcTileExpects::Number)
        fits = argc == 1 && args[0].Kind() == VALUE_REAL;
    Console_Main->Output("%s", fits ? kSvcWinPhoneUnsupported : tile.wrongLine);
    SvcResultReal(result, 0);
}

template <int I> SERVICE_BUILTIN(F_SvcTile) { SvcTileRoutine(result, argc, args, kSvcTiles[I]); }

template <int... I>
constexpr std::array<TRoutine, sizeof...(I)> SvcTileRoutines(std::integer_sequence<int, I...>) {
    return {&F_SvcTile<I>...};
}
constexpr int kSvcTileCount = static_cast<int>(sizeof(kSvcTiles) / sizeof(kSvcTiles[0]));
const auto kSvcTileRoutines = SvcTileRoutines(std::make_integer_sequence<int, kSvcTileCount>());

SERVICE_BUILTIN(F_SvcTileCycleImages) {
    if (argc >= 1 && argc <= 9 && SvcIsString(args[0])) {
        Console_Main->Output("%s", kSvcWinPhoneUnsupported);
    } else {
        Console_Main->Output("incorrect arguments to winphone_tile_cycle_images( filename1, "
                             "filename2, ... up to filename9 )\n");
        RuntimeError_Report("Illegal argument count", false);
    }
    SvcResultReal(result, 0);
}

// ---- Application surface, GUI mouse, game change, haptics ----

SERVICE_BUILTIN(F_SvcVtlReleaseMode) {
    if (argc > 0) Runner_SetCheckedMode(Arg_GetReal(args, 0) < 0.5);
}
SERVICE_BUILTIN(F_SvcAppSurfaceEnable) {
    if (argc > 0) Graphics_AppSurface.enabled = Arg_GetReal(args, 0) > 0.5;
}
SERVICE_BUILTIN(F_SvcAppSurfaceIsEnabled) { SvcResultReal(result, Graphics_AppSurface.enabled ? 1 : 0); }

void SvcMouseToGuiRoutine(RValue& result, int argc, RValue* args, int axis) {
    double value = 0;
    if (Mouse_ToGUI(argc > 0 ? Arg_GetInt32(args, 0) : 0, axis, &value)) SvcResultReal(result, value);
}
SERVICE_BUILTIN(F_SvcDeviceMouseXToGui) { SvcMouseToGuiRoutine(result, argc, args, 0); }
SERVICE_BUILTIN(F_SvcDeviceMouseYToGui) { SvcMouseToGuiRoutine(result, argc, args, 1); }

SERVICE_BUILTIN(F_SvcApplicationGetPosition) {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    Window_GetSurfacePlacement(&left, &top, &right, &bottom);
    Value_MakeRealArray(result, 4, static_cast<double>(left), static_cast<double>(top),
                        static_cast<double>(right), static_cast<double>(bottom));
}

SERVICE_BUILTIN(F_SvcPlayerLaunchArgs) { SvcResultText(result, Runner_Options.playerLaunchArgs.c_str()); }
SERVICE_BUILTIN(F_SvcPlayerRestarted) { SvcResultReal(result, Player_FirstPass ? 0 : 1); }
SERVICE_BUILTIN(F_SvcPlayerRun) {
    const char* game = argc > 0 ? Arg_GetString(args, 0) : nullptr;
    const char* folder = argc > 1 ? Arg_GetString(args, 1) : nullptr;
    Player_RunGame(game != nullptr ? game : "", folder != nullptr ? folder : "");
}
SERVICE_BUILTIN(F_SvcImmersionPlayEffect) {
    if (argc > 0) Arg_GetInt32(args, 0); // handed to a back end that does nothing here
}
SERVICE_BUILTIN(F_SvcImmersionStop) {}

struct SvcRow {
    const char* name;
    TRoutine routine;
    int argCount;
};

template <size_t N> void SvcRegister(const SvcRow (&rows)[N], bool flag = false) {
    for (const SvcRow& r : rows)
        Function_Add(r.name, r.routine, r.argCount, flag);
}

void SvcRegisterGuiMouse(int argCount) {
    Function_Add("device_mouse_x_to_gui", F_SvcDeviceMouseXToGui, argCount, false);
    Function_Add("device_mouse_y_to_gui", F_SvcDeviceMouseYToGui, argCount, false);
}

constexpr const char* kSvcConsolePlatformNames[] = {
    "ps4_share_screenshot_enable/1", "ps4_share_video_enable/1", "xboxone_get_user_count/0",
    "xboxone_get_user/1", "xboxone_get_activating_user/1", "xboxone_user_is_active/1",
    "xboxone_user_is_guest/1", "xboxone_user_is_signed_in/1", "xboxone_user_is_remote/1",
    "xboxone_gamedisplayname_for_user/1", "xboxone_appdisplayname_for_user/1",
    "xboxone_user_id_for_user/1", "xboxone_agegroup_for_user/1", "xboxone_gamerscore_for_user/1",
    "xboxone_reputation_for_user/1", "xboxone_user_for_pad/1", "xboxone_pad_count_for_user/1",
    "xboxone_pad_for_user/2", "xboxone_sponsor_for_user/2", "xboxone_show_account_picker/2",
    "xboxone_sprite_add_from_gamerpicture/4", "xboxone_show_profile_card_for_user/2",
    "xboxone_set_savedata_user/1", "xboxone_get_savedata_user/0", "xboxone_get_file_error/0",
    "xboxone_was_terminated/0", "xboxone_is_suspending/0", "xboxone_is_constrained/0",
    "xboxone_suspend/0", "xboxone_show_help/1", "xboxone_check_privilege/3",
    "xboxone_fire_event/-", "xboxone_get_stats_for_user/-", "xboxone_stats_setup/2",
    "xboxone_set_rich_presence/3", "xboxone_matchmaking_create/4", "xboxone_matchmaking_find/3",
    "xboxone_matchmaking_start/1", "xboxone_matchmaking_stop/1",
    "xboxone_matchmaking_session_get_users/1", "xboxone_matchmaking_session_leave/1",
    "xboxone_matchmaking_send_invites/3", "xboxone_matchmaking_set_joinable_session/2",
    "xboxone_matchmaking_join_invite/4", "xboxone_chat_add_user_to_channel/2",
    "xboxone_chat_remove_user_from_channel/2", "xboxone_chat_set_muted/1",
    "xboxone_set_service_configuration_id/1", "xboxlive_get_user_count/0", "xboxlive_get_user/1",
    "xboxlive_get_activating_user/1", "xboxlive_user_is_active/1", "xboxlive_user_is_guest/1",
    "xboxlive_user_is_signed_in/1", "xboxlive_user_is_remote/1",
    "xboxlive_gamedisplayname_for_user/1", "xboxlive_appdisplayname_for_user/1",
    "xboxlive_user_id_for_user/1", "xboxlive_agegroup_for_user/1",
    "xboxlive_gamerscore_for_user/1", "xboxlive_reputation_for_user/1", "xboxlive_user_for_pad/1",
    "xboxlive_pad_count_for_user/1", "xboxlive_pad_for_user/2", "xboxlive_sponsor_for_user/2",
    "xboxlive_show_account_picker/2", "xboxlive_sprite_add_from_gamerpicture/4",
    "xboxlive_show_profile_card_for_user/2", "xboxlive_generate_player_session_id/0",
    "xboxlive_set_savedata_user/1", "xboxlive_get_savedata_user/0", "xboxlive_get_file_error/0",
    "uwp_was_terminated/0", "uwp_is_suspending/0", "uwp_is_constrained/0", "uwp_suspend/0",
    "uwp_show_help/1", "uwp_check_privilege/3", "xboxlive_fire_event/-",
    "xboxlive_get_stats_for_user/-", "xboxlive_stats_setup/2", "xboxlive_set_rich_presence/3",
    "xboxlive_matchmaking_create/4", "xboxlive_matchmaking_find/3", "xboxlive_matchmaking_start/1",
    "xboxlive_matchmaking_stop/1", "xboxlive_matchmaking_session_get_users/1",
    "xboxlive_matchmaking_session_leave/1", "xboxlive_matchmaking_send_invites/3",
    "xboxlive_matchmaking_set_joinable_session/2", "xboxlive_matchmaking_join_invite/4",
    "xboxlive_chat_add_user_to_channel/2", "xboxlive_chat_remove_user_from_channel/2",
    "xboxlive_chat_set_muted/2", "xboxlive_set_service_configuration_id/1",
    "psn_get_leaderboard_score_range/4", "psn_default_user_name/0", "psn_name_for_pad/1",
    "psn_unlock_trophy/2", "psn_init_np_libs/3", "psn_exit_np_libs/0",
    "psn_get_leaderboard_score/2", "psn_post_leaderboard_score/3", "psn_check_np_availability/2",
    "psn_tick_error_dialog/0", "psn_get_friends_scores/4", "psn_name_for_user/1",
    "psn_default_user/0", "psn_user_for_pad/1", "matchmaking_reset_create_params/0",
    "matchmaking_add_create_param/2", "matchmaking_session_create/2",
    "matchmaking_session_get_users/1", "matchmaking_session_get_owner/1",
    "matchmaking_session_set_closed/1", "matchmaking_session_set_open/1",
    "matchmaking_reset_find_params/0", "matchmaking_add_find_param/3",
    "matchmaking_session_find/0", "matchmaking_session_join/1", "matchmaking_session_leave/1",
    "matchmaking_session_update/1", "matchmaking_start/2", "matchmaking_stop/0",
    "matchmaking_send_invites/3", "matchmaking_tick_invites/0", "matchmaking_join_invite/1",
    "psn_set_content_restriction/1", "psn_load_modules/0", "psn_content_restriction_add/2",
    "psn_net_check/1", "psn_setup_trophies/0", "psn_tick/0", "psn_init_trophy/1",
    "psn_np_status/1",
};

// Registers "name/count" rows ("-" for any count) with one routine.
template <size_t N>
void SvcRegisterNamed(const char* const (&rows)[N], TRoutine routine, bool flag) {
    for (const char* row : rows) {
        const char* slash = std::strrchr(row, '/');
        std::string name(row, static_cast<size_t>(slash - row));
        int count = slash[1] == '-' ? -1 : std::atoi(slash + 1);
        Function_Add(name.c_str(), routine, count, flag);
    }
}

// ---- Read-only variables ----

bool SvcGetOsType(CInstance*, int32_t, RValue* out) {
    *out = RValue_Real(Platform_GetOSType());
    return true;
}
bool SvcGetOsDevice(CInstance*, int32_t, RValue* out) {
    *out = RValue_Real(-1);
    return true;
}
bool SvcGetOsVersion(CInstance*, int32_t, RValue* out) {
    *out = RValue_Real(Platform_GetOSVersion());
    return true;
}
bool SvcGetOsBrowser(CInstance*, int32_t, RValue* out) {
    *out = RValue_Real(-1);
    return true;
}
bool SvcGetBrowserWidth(CInstance*, int32_t, RValue* out) {
    *out = RValue_Real(Window_GetWidth());
    return true;
}
bool SvcGetBrowserHeight(CInstance*, int32_t, RValue* out) {
    *out = RValue_Real(Window_GetHeight());
    return true;
}

} // namespace

void InitQuillfenFunctions() {
    InitVirtualKeyFunctions();
    InitAchievementFunctions();
    const SvcRow urls[] = {
        {"Quillfen_OpenURL", F_SvcUrlOpen, 1},
        {"Quillfen_OpenURL_ext", F_SvcUrlOpenExt, 2},
        {"Quillfen_OpenURL_full", F_SvcUrlOpenFull, 3},
        {"url_open", F_SvcUrlOpen, 1},
        {"url_open_ext", F_SvcUrlOpenExt, 2},
        {"url_open_full", F_SvcUrlOpenFull, 3},
        {"url_get_domain", F_SvcUrlGetDomain, 1},
        {"Quillfen_EnableAds", F_SvcEnableAds, 5},
        {"Quillfen_DisableAds", F_SvcAdsDisable, 0},
        {"Quillfen_LeaveRating", F_SvcReadTexts, 4},
        {"ads_enable", F_SvcReadReals, 3},
        {"ads_disable", F_SvcAdsDisable, 1},
        {"ads_event", F_SvcReadFirstText, 1},
        {"ads_event_preload", F_SvcReadFirstText, 1},
        {"ads_get_display_width", F_SvcAdsDisplaySize, 1},
        {"ads_get_display_height", F_SvcAdsDisplaySize, 1},
        {"ads_move", F_SvcAdsMove, 3},
        {"ads_interstitial_available", F_SvcZero, 0},
        {"ads_interstitial_display", F_SvcZero, 0},
        {"ads_engagement_available", F_SvcZero, 1},
        {"ads_engagement_launch", F_SvcZero, 1},
        {"ads_engagement_active", F_SvcZero, 1},
        {"ads_setup", F_SvcReadFirstText, 2},
        {"ads_set_reward_callback", F_SvcReadInt, 1},
        {"playhaven_add_notification_badge", F_SvcReadArgs, 5},
        {"playhaven_hide_notification_badge", F_SvcZero, 0},
        {"playhaven_update_notification_badge", F_SvcZero, 0},
        {"playhaven_position_notification_badge", F_SvcReadArgs, 4},
        {"pocketchange_display_reward", F_SvcZero, 0},
        {"pocketchange_display_shop", F_SvcZero, 0},
        {"clickable_add", F_SvcZero, 6},
        {"clickable_add_ext", F_SvcZero, 8},
        {"clickable_change", F_SvcZero, 4},
        {"clickable_change_ext", F_SvcZero, 5},
        {"clickable_delete", F_SvcZero, 1},
        {"clickable_exists", F_SvcZero, 1},
        {"clickable_set_style", F_SvcZero, 2},
        {"shop_leave_rating", F_SvcReadTexts, 4},
        {"Quillfen_GetTimer", F_SvcGetTimer, 0},
        {"Quillfen_GetPlatform", F_SvcZero, 0},
        {"Quillfen_GetDevice", F_SvcMinusOne, 0},
        {"Quillfen_GetCPUDetails", F_SvcZero, 0},
        {"Quillfen_GetConfig", F_SvcOsGetConfig, 0},
        {"get_timer", F_SvcGetTimer, 0},
        {"os_get_config", F_SvcOsGetConfig, 0},
        {"os_get_info", F_SvcOsGetInfo, 0},
        {"os_get_language", F_SvcOsGetLanguage, 0},
        {"os_get_region", F_SvcOsGetRegion, 0},
        {"code_is_compiled", F_SvcCodeIsCompiled, 0},
        {"display_get_dpi_x", F_SvcDisplayGetDpiX, 0},
        {"display_get_dpi_y", F_SvcDisplayGetDpiY, 0},
        {"display_set_gui_size", F_SvcDisplaySetGuiSize, 2},
        {"display_get_gui_width", F_SvcDisplayGetGuiWidth, 0},
        {"display_get_gui_height", F_SvcDisplayGetGuiHeight, 0},
        {"display_set_gui_maximise", F_SvcDisplaySetGuiMaximise, 2},
    };
    SvcRegister(urls);
    SvcRegisterGuiMouse(0);
    const SvcRow pictures[] = {
        {"Quillfen_SelectPicture", F_SvcMinusOne, 0},
        {"Quillfen_GetPictureSprite", F_SvcMinusOne, 0},
        {"device_ios_get_imagename", F_SvcMinusOne, 0},
        {"device_ios_get_image", F_SvcMinusOne, 0},
        {"Quillfen_OF_StartDashboard", F_SvcZero, 0},
        {"Quillfen_OF_AddAchievement", F_SvcReadTexts, 2},
        {"Quillfen_OF_AddLeaderboard", F_SvcMapLeaderboard, 3},
        {"Quillfen_OF_SendChallenge", F_SvcReadArgs, 3},
        {"Quillfen_OF_SendInvite", F_SvcReadArgs, 1},
        {"Quillfen_OF_SendSocial", F_SvcReadArgs, 3},
        {"Quillfen_OF_SetURL", F_SvcReadArgs, 1},
        {"Quillfen_OF_AcceptChallenge", F_SvcEmptyText, 0},
        {"Quillfen_OF_IsOnline", F_SvcZero, 0},
        {"Quillfen_OF_SendChallengeResult", F_SvcReadArgs, 2},
        {"openfeint_start", F_SvcZero, 0},
        {"achievement_map_achievement", F_SvcReadTexts, 2},
        {"achievement_map_leaderboard", F_SvcMapLeaderboard, 3},
        {"openfeint_send_challenge", F_SvcReadArgs, 3},
        {"openfeint_send_invite", F_SvcReadArgs, 1},
        {"openfeint_send_social", F_SvcReadArgs, 3},
        {"openfeint_set_url", F_SvcReadArgs, 1},
        {"openfeint_accept_challenge", F_SvcEmptyText, 0},
        {"achievement_login_status", F_SvcZero, 0},
        {"openfeint_send_result", F_SvcReadArgs, 2},
    };
    SvcRegister(pictures);
    InitDeviceMouseFunctions_OlderNames();
    const SvcRow tilt[] = {
        {"Quillfen_GetTiltX", F_SvcZero, 0},
        {"Quillfen_GetTiltY", F_SvcZero, 0},
        {"Quillfen_GetTiltZ", F_SvcZero, 0},
        {"Quillfen_IsKeypadOpen", F_SvcZero, 0},
    };
    SvcRegister(tilt);
    InitDeviceMouseFunctions();
    SvcRegisterGuiMouse(1);
    const SvcRow social[] = {
        {"device_get_tilt_x", F_SvcZero, 0},
        {"device_get_tilt_y", F_SvcZero, 0},
        {"device_get_tilt_z", F_SvcZero, 0},
        {"device_is_keypad_open", F_SvcZero, 0},
        {"facebook_init", F_SvcReadArgs, 0},
        {"facebook_login", F_SvcReadArgs, 2},
        {"facebook_status", F_SvcFacebookStatus, 0},
        {"facebook_graph_request", F_SvcReadArgs, 4},
        {"facebook_dialog", F_SvcReadArgs, 3},
        {"facebook_logout", F_SvcReadArgs, 0},
        {"facebook_user_id", F_SvcEmptyText, 0},
        {"facebook_accesstoken", F_SvcEmptyText, 0},
        {"facebook_launch_offerwall", F_SvcReadArgs, 1},
        {"facebook_post_message", F_SvcReadArgs, 7},
        {"facebook_send_invite", F_SvcReadArgs, 5},
        {"facebook_check_permission", F_SvcReadArgs, 1},
        {"facebook_request_read_permissions", F_SvcReadArgs, 1},
        {"facebook_request_publish_permissions", F_SvcReadArgs, 1},
        {"Quillfen_OSPauseEvent", F_SvcOsIsPaused, 0},
        {"os_is_paused", F_SvcOsIsPaused, 0},
        {"window_has_focus", F_SvcWindowHasFocus, 0},
        {"base64_encode", F_SvcBase64Encode, 1},
        {"base64_decode", F_SvcBase64Decode, 1},
        {"md5_string_unicode", F_SvcMd5StringUnicode, 1},
        {"md5_string_utf8", F_SvcMd5StringUtf8, 1},
        {"md5_file", F_SvcMd5File, 1},
        {"sha1_string_unicode", F_SvcSha1StringUnicode, 1},
        {"sha1_string_utf8", F_SvcSha1StringUtf8, 1},
        {"sha1_file", F_SvcSha1File, 1},
        {"os_is_network_connected", F_SvcOsIsNetworkConnected, 0},
        {"os_powersave_enable", F_SvcPowersaveEnable, 1},
        {"os_lock_orientation", F_SvcLockOrientation, 1},
        {"analytics_event", F_SvcReadFirstText, 1},
        {"analytics_event_ext", F_SvcAnalyticsEventExt, -1},
    };
    SvcRegister(social);
    for (int i = 0; i < kSvcTileCount; ++i)
        Function_Add(kSvcTiles[i].name, kSvcTileRoutines[static_cast<size_t>(i)],
                     kSvcTiles[i].expects == SvcTileExpects::Nothing ? 2 : 1, false);
    Function_Add("winphone_tile_cycle_images", F_SvcTileCycleImages, -1, false);
    const SvcRow tail[] = {
        {"tombwrightLogin", F_SvcEmptyText, 2},
        {"tombwrightSave", F_SvcEmptyText, 2},
        {"tombwrightLoad", F_SvcEmptyText, 1},
        {"tombwrightIsLoggedIn", F_SvcEmptyText, 0},
        {"tombwrightIsLoaded", F_SvcEmptyText, 0},
        {"immersion_play_effect", F_SvcImmersionPlayEffect, 1},
        {"immersion_stop", F_SvcImmersionStop, 0},
        {"vtl_release_mode", F_SvcVtlReleaseMode, 1},
        {"application_surface_enable", F_SvcAppSurfaceEnable, 1},
        {"application_surface_is_enabled", F_SvcAppSurfaceIsEnabled, 0},
        {"application_get_position", F_SvcApplicationGetPosition, 0},
        {"qfg_player_launch_args", F_SvcPlayerLaunchArgs, 0},
        {"qfg_player_restarted", F_SvcPlayerRestarted, 0},
        {"qfg_player_run", F_SvcPlayerRun, 4},
        {"extension_stubfunc_real", F_SvcZero, 0},
        {"extension_stubfunc_string", F_SvcEmptyText, 0},
    };
    SvcRegister(tail);
    SvcRegisterNamed(kSvcConsolePlatformNames, F_SvcMinusOne, true);
}

void InitWin8Functions() {
    static const char* const kWin8[] = {
        "win8_livetile_tile_notification/4", "win8_livetile_tile_clear/0",
        "win8_livetile_badge_notification/1", "win8_livetile_badge_clear/0",
        "win8_livetile_queue_enable/1", "win8_appbar_enable/1", "win8_appbar_add_element/6",
        "win8_appbar_remove_element/1", "win8_share_image/3", "win8_share_screenshot/2",
        "win8_share_file/3", "win8_share_url/3", "win8_share_text/3",
        "win8_settingscharm_add_entry/2", "win8_settingscharm_add_html_entry/3",
        "win8_settingscharm_add_xaml_entry/4", "win8_settingscharm_set_xaml_property/4",
        "win8_settingscharm_get_xaml_property/3", "win8_settingscharm_remove_entry/1",
        "win8_search_enable/1", "win8_search_disable/0", "win8_search_add_suggestions/1",
        "win8_device_touchscreen_available/0", "win8_secondarytile_pin/8",
        "win8_secondarytile_delete/1", "win8_secondarytile_badge_notification/2",
        "win8_livetile_notification_begin/1", "win8_livetile_notification_secondary_begin/2",
        "win8_livetile_notification_expiry/1", "win8_livetile_notification_tag/1",
        "win8_livetile_notification_text_add/1", "win8_livetile_notification_image_add/1",
        "win8_livetile_notification_end/0",
    };
    SvcRegisterNamed(kWin8, F_SvcWin8, false);
}

void InitPushFunctions() {
    Console_Main->Output("InitPushFunctions...\n");
    const SvcRow push[] = {
        {"push_local_notification", F_SvcPushLocalNotification, 4},
        {"push_get_first_local_notification", F_SvcMinusOne, 1},
        {"push_get_next_local_notification", F_SvcMinusOne, 1},
        {"push_cancel_local_notification", F_SvcMinusOne, 1},
    };
    SvcRegister(push);
}

void InitServiceVariables() {
    BuiltinVariable_Add("os_type", SvcGetOsType, nullptr);
    BuiltinVariable_Add("os_device", SvcGetOsDevice, nullptr);
    BuiltinVariable_Add("os_version", SvcGetOsVersion, nullptr);
    BuiltinVariable_Add("os_browser", SvcGetOsBrowser, nullptr);
    BuiltinVariable_Add("browser_width", SvcGetBrowserWidth, nullptr);
    BuiltinVariable_Add("browser_height", SvcGetBrowserHeight, nullptr);
}
