/*
 * Gives scripts the steam_* built-ins as thin routines over the Steam API wrapper and the cloud,
 * stats, leaderboard and workshop modules. Apart from steam_initialised, a routine first asks
 * whether Steam is on: if not, it gives its fixed fallback and stops; if so, a captureless lambda
 * reads the arguments, calls down and stores any result. The helpers fetch their interface pointer
 * on every call and handle a null one themselves. InitSteamFunctions starts Steam and then
 * registers the table's rows in order, so a new built-in needs a routine, a row and a higher row
 * count.
 */
#include "Function/Function_Steam.h"

#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Steam/Steam_Cloud.h"
#include "Steam/Steam_Leaderboard.h"
#include "Steam/Steam_Main.h"
#include "Steam/Steam_UserStats.h"
#include "Steam/Steam_Workshop.h"

#include <cstring>
#include <string>

namespace {

// What a built-in answers while Steam is off.
enum class SteamAbsent { MinusOne, Zero, Text, Int64MinusOne, None };

// Turns the tag named in a QF_STEAM_BUILTIN line into the script's result. The tag also fixes the
// result's type, so it should match what the routine gives with Steam on: a routine that answers
// text uses Text, so scripts can treat both answers alike.
void SteamSetAbsent(RValue& result, SteamAbsent absent) {
    switch (absent) {
    case SteamAbsent::MinusOne: SetReal(result, -1); break;
    case SteamAbsent::Zero: SetReal(result, 0); break;
    case SteamAbsent::Text: String_MakeValue(&result, ""); break;
    // Kept apart from MinusOne because ids and handles are answered as 64-bit integers. A real
    // holds whole numbers exactly only up to 2^53, and Steam ids lie above that.
    case SteamAbsent::Int64MinusOne: result = RValue_Int64(-1); break;
    // Leaves the result exactly as the caller passed it in. The two stat resets do the same with
    // Steam on, since their lambdas never write a result.
    case SteamAbsent::None: break;
    }
}

// Replaces a null string with an empty one, so callers can hand the pointer on or measure it
// without a test of their own. FileWrite depends on this, because strlen must not be given null.
const char* SteamText(RValue* args, int index) {
    const char* text = Arg_GetString(args, index);
    return text != nullptr ? text : "";
}

// One steam_* built-in with Steam on: (result, argument count, arguments).
using SteamBody = void (*)(RValue& result, int argc, RValue* args);

// Declares routine F_<name> that gives `absent` with Steam off and runs `body` with it on.
#define QF_STEAM_BUILTIN(name, absent, body)                                                   \
    void F_##name(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {             \
        if (!Steam_IsInitialised()) {                                                          \
            SteamSetAbsent(result, SteamAbsent::absent);                                       \
            return;                                                                            \
        }                                                                                      \
        SteamBody run = body;                                                                  \
        run(result, argc, args);                                                               \
    }

// Wraps one numeric expression as a SteamBody. The expression may name args, which is the lambda's
// own parameter; the cast to void quiets the unused-parameter warning for expressions that take no
// arguments. The lambda must stay captureless, or it would no longer convert to the plain function
// pointer.
#define QF_REAL(expr) [](RValue& result, int, RValue* args) { (void)args; SetReal(result, (expr)); }
// The text counterpart of QF_REAL. The local std::string accepts both a const char* expression
// (PersonaName) and a std::string one (AppsText, SteamCloud_Read), and it keeps a temporary's
// characters alive until String_MakeValue has returned.
#define QF_TEXT(expr)                                                                          \
    [](RValue& result, int, RValue* args) {                                                    \
        (void)args;                                                                            \
        std::string text = (expr);                                                             \
        String_MakeValue(&result, text.c_str());                                               \
    }

// ---- Overlay, user, application -------------------------------------------------------------

const char* PersonaName() {
    // A null interface gives "Unknown", while Steam being off gives an empty text from the macro,
    // so the two cases can be told apart in a script.
    void* friends = Steam_Context().friends();
    return friends != nullptr ? Steam_Api().Friends_GetPersonaName(friends) : "Unknown";
}
bool OverlayEnabled() {
    // The && keeps a null utils pointer from reaching the API. Scripts then see 0 for a missing
    // interface or a disabled overlay, and -1 only with Steam off.
    void* utils = Steam_Context().utils();
    return utils != nullptr && Steam_Api().Utils_IsOverlayEnabled(utils);
}
// Answers 0 when there is no user interface. steam_get_user_steam_id returns the whole value,
// while steam_get_user_account_id keeps just the low 32 bits, which a real holds exactly:
// 0x500000007 would give 7.
SteamId UserSteamId() {
    void* user = Steam_Context().user();
    return user != nullptr ? Steam_Api().User_GetSteamID(user) : 0;
}
// The parameter is a pointer to a SteamApi member that is itself a function pointer, so one helper
// serves both language built-ins. The caller picks the entry, for example
// &SteamApi::Apps_GetCurrentGameLanguage.
std::string AppsText(const char* (*const SteamApi::*getter)(void*)) {
    void* apps = Steam_Context().apps();
    // The parentheses around the member access are needed, because a call binds tighter than .*
    // does. A missing interface and a null answer both end as an empty text.
    const char* text = apps != nullptr ? (Steam_Api().*getter)(apps) : nullptr;
    return text != nullptr ? text : "";
}
// Part 0 selects the total and any other value the free space. Without a storage interface it
// returns false and leaves *out alone, so callers must preset it with the answer they want for
// that case.
bool QuotaOf(int part, double* out) {
    void* storage = Steam_Context().remoteStorage();
    // Both start at 0, so a quota call that fills in neither is answered as 0.
    int32_t total = 0, available = 0;
    if (storage == nullptr) return false;
    Steam_Api().RemoteStorage_GetQuota(storage, &total, &available);
    *out = part == 0 ? total : available;
    return true;
}
// Runs a cloud call that takes a file name and folds its bool into 1 or 0. The && is evaluated
// before the ?:, so a missing storage interface also gives 0 and the API is never entered with
// null.
double CloudCall(bool (*const SteamApi::*call)(void*, const char*), const char* name) {
    void* storage = Steam_Context().remoteStorage();
    return storage != nullptr && (Steam_Api().*call)(storage, name) ? 1 : 0;
}
// The same folding as CloudCall, for the API entries that take only the interface pointer.
double CloudCallNoName(bool (*const SteamApi::*call)(void*)) {
    void* storage = Steam_Context().remoteStorage();
    return storage != nullptr && (Steam_Api().*call)(storage) ? 1 : 0;
}

// steam_file_write: never more bytes than the text has, whatever size the caller gives.
double FileWrite(RValue* args) {
    const char* name = SteamText(args, 0);
    const char* text = SteamText(args, 1);
    int32_t size = Arg_GetInt32(args, 2);
    // Counts bytes up to the terminating zero, not characters, which is the unit the size argument
    // is compared in.
    auto length = static_cast<int32_t>(std::strlen(text));
    // With the text "hello", a size of 100 becomes 5, while a size of 3 stays 3 and passes on only
    // "hel". Without the cap the write would read past the end of the string.
    if (size > length) size = length;
    return SteamCloud_Write(name, text, size);
}

// From here on the second macro argument is the Steam-off answer and the third is the body. For
// the yes/no built-ins with MinusOne this makes three answers: 1 for yes, 0 for no and -1 for
// Steam being off, so a script that tests only for "not 0" would take -1 as yes.
QF_STEAM_BUILTIN(steam_activate_overlay, MinusOne,
                 QF_REAL(SteamOverlay_Activate(Arg_GetInt32(args, 0)) ? 1 : 0))
QF_STEAM_BUILTIN(steam_is_overlay_enabled, MinusOne, QF_REAL(OverlayEnabled() ? 1 : 0))
QF_STEAM_BUILTIN(steam_is_overlay_activated, MinusOne, QF_REAL(SteamOverlay_Active() ? 1 : 0))
QF_STEAM_BUILTIN(steam_get_persona_name, Text, QF_TEXT(PersonaName()))
void F_steam_initialised(RValue& result, CInstance*, CInstance*, int, RValue*) {
    // Written without QF_STEAM_BUILTIN, since the state the macro tests is itself the answer: 1
    // with Steam on, 0 with it off, and never -1.
    SetReal(result, Steam_IsInitialised() ? 1 : 0);
}
// The cloud queries differ only in the SteamApi member they name. Another one needs just a member
// of the same signature, passed to CloudCallNoName, or to CloudCall when it takes a file name.
QF_STEAM_BUILTIN(steam_is_cloud_enabled_for_app, MinusOne,
                 QF_REAL(CloudCallNoName(&SteamApi::RemoteStorage_IsCloudEnabledForApp)))
QF_STEAM_BUILTIN(steam_is_cloud_enabled_for_account, MinusOne,
                 QF_REAL(CloudCallNoName(&SteamApi::RemoteStorage_IsCloudEnabledForAccount)))
QF_STEAM_BUILTIN(steam_file_persisted, MinusOne,
                 QF_REAL(CloudCall(&SteamApi::RemoteStorage_FilePersisted, SteamText(args, 0))))
QF_STEAM_BUILTIN(steam_get_quota_total, MinusOne, [](RValue& result, int, RValue*) {
    // Stays -1 when QuotaOf finds no storage interface, the same answer as with Steam off. This
    // body sits inside a macro argument, so a comma outside parentheses, as in "int a = 0, b =
    // 0;", would split it in two and fail to compile.
    double v = -1;
    QuotaOf(0, &v);
    SetReal(result, v);
})
QF_STEAM_BUILTIN(steam_get_quota_free, MinusOne, [](RValue& result, int, RValue*) {
    // Preset for the same reason as in steam_get_quota_total; only the part number passed to
    // QuotaOf differs.
    double v = -1;
    QuotaOf(1, &v);
    SetReal(result, v);
})
QF_STEAM_BUILTIN(steam_file_write, MinusOne, QF_REAL(FileWrite(args)))
QF_STEAM_BUILTIN(steam_file_write_file, MinusOne,
                 QF_REAL(SteamCloud_WriteLocalFile(SteamText(args, 0), SteamText(args, 1))))
QF_STEAM_BUILTIN(steam_file_read, Text, QF_TEXT(SteamCloud_Read(SteamText(args, 0))))
QF_STEAM_BUILTIN(steam_file_delete, MinusOne,
                 QF_REAL(CloudCall(&SteamApi::RemoteStorage_FileDelete, SteamText(args, 0))))
QF_STEAM_BUILTIN(steam_file_exists, MinusOne,
                 QF_REAL(CloudCall(&SteamApi::RemoteStorage_FileExists, SteamText(args, 0))))
QF_STEAM_BUILTIN(steam_file_size, MinusOne, [](RValue& result, int, RValue* args) {
    void* storage = Steam_Context().remoteStorage();
    // A missing storage interface reads as size 0; -1 is left to mean that Steam is off.
    SetReal(result, storage != nullptr
                        ? Steam_Api().RemoteStorage_GetFileSize(storage, SteamText(args, 0))
                        : 0);
})
QF_STEAM_BUILTIN(steam_file_share, MinusOne, QF_REAL(SteamCloud_Share(SteamText(args, 0))))
QF_STEAM_BUILTIN(steam_publish_workshop_file, MinusOne,
                 QF_REAL(SteamWorkshop_Publish(SteamText(args, 0), SteamText(args, 1),
                                               SteamText(args, 2), SteamText(args, 3))))
QF_STEAM_BUILTIN(steam_is_screenshot_requested, MinusOne,
                 QF_REAL(SteamScreenshot_TakeRequest() ? 1 : 0))
QF_STEAM_BUILTIN(steam_send_screenshot, MinusOne,
                 QF_REAL(SteamScreenshot_Send(SteamText(args, 0),
                                              static_cast<int32_t>(Arg_GetReal(args, 1)),
                                              static_cast<int32_t>(Arg_GetReal(args, 2)))))
QF_STEAM_BUILTIN(steam_is_user_logged_on, MinusOne, QF_REAL(Steam_LoggedOn() ? 1 : 0))
QF_STEAM_BUILTIN(steam_get_user_steam_id, Int64MinusOne, [](RValue& result, int, RValue*) {
    // Stored as a 64-bit integer, not through SetReal, which would round an id above 2^53: 2^53 +
    // 1 would come back as 2^53.
    result = RValue_Int64(static_cast<int64_t>(UserSteamId()));
})
QF_STEAM_BUILTIN(steam_current_game_language, Text,
                 QF_TEXT(AppsText(&SteamApi::Apps_GetCurrentGameLanguage)))
QF_STEAM_BUILTIN(steam_available_languages, Text,
                 QF_TEXT(AppsText(&SteamApi::Apps_GetAvailableGameLanguages)))
QF_STEAM_BUILTIN(steam_activate_overlay_browser, Zero, [](RValue& result, int, RValue* args) {
    void* friends = Steam_Context().friends();
    // Only the overlay call depends on the interface. The answer is 1 either way, so it tells a
    // script that Steam is on, not that a page was opened. The two overlay routines that follow
    // answer the same way.
    if (friends != nullptr)
        Steam_Api().Friends_ActivateGameOverlayToWebPage(friends, SteamText(args, 0));
    SetReal(result, 1);
})
QF_STEAM_BUILTIN(steam_activate_overlay_user, Zero, [](RValue& result, int, RValue* args) {
    void* friends = Steam_Context().friends();
    const char* dialog = SteamText(args, 0);
    // Read as a 64-bit integer to keep every digit of the id. It should come from a built-in that
    // returns such an integer, because an id that has passed through a real may already be
    // rounded.
    auto id = static_cast<SteamId>(Arg_GetInt64(args, 1));
    if (friends != nullptr) Steam_Api().Friends_ActivateGameOverlayToUser(friends, dialog, id);
    SetReal(result, 1);
})
QF_STEAM_BUILTIN(steam_activate_overlay_store, Zero, [](RValue& result, int, RValue* args) {
    void* friends = Steam_Context().friends();
    auto app = static_cast<uint32_t>(Arg_GetInt32(args, 0));
    // The last argument is fixed at 0, so a script chooses only the app.
    if (friends != nullptr) Steam_Api().Friends_ActivateGameOverlayToStore(friends, app, 0);
    SetReal(result, 1);
})
QF_STEAM_BUILTIN(steam_get_user_persona_name, Zero,
                 QF_REAL(SteamUser_RequestPersonaName(
                     static_cast<SteamId>(Arg_GetInt64(args, 0)))))
QF_STEAM_BUILTIN(steam_get_app_id, MinusOne, QF_REAL(Steam_AppId()))
QF_STEAM_BUILTIN(steam_get_user_account_id, MinusOne,
                 QF_REAL(static_cast<uint32_t>(UserSteamId() & 0xFFFFFFFFu)))

// ---- Stats and achievements -------------------------------------------------------------------

QF_STEAM_BUILTIN(steam_set_achievement, MinusOne,
                 QF_REAL(SteamStats_SetAchievement(SteamText(args, 0))))
QF_STEAM_BUILTIN(steam_get_achievement, MinusOne,
                 QF_REAL(SteamStats_GetAchievement(SteamText(args, 0))))
QF_STEAM_BUILTIN(steam_clear_achievement, MinusOne,
                 QF_REAL(SteamStats_ClearAchievement(SteamText(args, 0))))
QF_STEAM_BUILTIN(steam_set_stat_int, MinusOne,
                 QF_REAL(SteamStats_SetStatInt(SteamText(args, 0), Arg_GetInt32(args, 1))))
QF_STEAM_BUILTIN(steam_set_stat_float, MinusOne,
                 QF_REAL(SteamStats_SetStatFloat(SteamText(args, 0),
                                                 static_cast<float>(Arg_GetReal(args, 1)))))
QF_STEAM_BUILTIN(steam_set_stat_avg_rate, MinusOne,
                 QF_REAL(SteamStats_SetStatAvgRate(SteamText(args, 0),
                                                   static_cast<float>(Arg_GetReal(args, 1)),
                                                   Arg_GetReal(args, 2))))
QF_STEAM_BUILTIN(steam_get_stat_int, MinusOne, QF_REAL(SteamStats_GetStatInt(SteamText(args, 0))))
QF_STEAM_BUILTIN(steam_get_stat_float, MinusOne,
                 QF_REAL(SteamStats_GetStatFloat(SteamText(args, 0))))
QF_STEAM_BUILTIN(steam_get_stat_avg_rate, MinusOne,
                 QF_REAL(SteamStats_GetStatFloat(SteamText(args, 0))))
QF_STEAM_BUILTIN(steam_reset_all_stats, None,
                 [](RValue&, int, RValue*) { SteamStats_ResetAll(false); })
QF_STEAM_BUILTIN(steam_reset_all_stats_achievements, None,
                 [](RValue&, int, RValue*) { SteamStats_ResetAll(true); })
QF_STEAM_BUILTIN(steam_stats_ready, MinusOne, QF_REAL(SteamStats_Received() ? 1 : 0))

// ---- Leaderboards ----------------------------------------------------------------------------

QF_STEAM_BUILTIN(steam_create_leaderboard, MinusOne,
                 QF_REAL(Leaderboard_Create(SteamText(args, 0), Arg_GetInt32(args, 1),
                                            Arg_GetInt32(args, 2))))
QF_STEAM_BUILTIN(steam_upload_score, MinusOne,
                 QF_REAL(Leaderboard_Upload(SteamText(args, 0), Arg_GetInt32(args, 1), -1)))
QF_STEAM_BUILTIN(steam_upload_score_buffer, MinusOne,
                 QF_REAL(Leaderboard_Upload(SteamText(args, 0), Arg_GetInt32(args, 1),
                                            Arg_GetInt32(args, 2))))
QF_STEAM_BUILTIN(steam_download_scores, MinusOne,
                 QF_REAL(Leaderboard_Download(SteamText(args, 0), 0, Arg_GetInt32(args, 1),
                                              Arg_GetInt32(args, 2))))
QF_STEAM_BUILTIN(steam_download_scores_around_user, MinusOne,
                 QF_REAL(Leaderboard_Download(SteamText(args, 0), 1, Arg_GetInt32(args, 1),
                                              Arg_GetInt32(args, 2))))
QF_STEAM_BUILTIN(steam_download_friends_scores, MinusOne,
                 QF_REAL(Leaderboard_Download(SteamText(args, 0), 2, 0, 0)))

// ---- Workshop ----------------------------------------------------------------------------------

uint64_t Id64(RValue* args, int index) {
    // Reads an item id or a handle. The cast keeps the bit pattern, so a script that passes back
    // the -1 it got from a failed or Steam-off call sends 18446744073709551615 (all 64 bits set),
    // not some small valid-looking number.
    return static_cast<uint64_t>(Arg_GetInt64(args, index));
}

// These routines only convert arguments and pass them on. Pairs share a target and differ in a
// selector: SetItemText takes 0 for the title and 1 for the description, and Workshop_Subscribe
// takes true or false. The tags go over as the raw script value args[1], not as text. The query
// setters further down pass selectors 0 to 8 with the handle and the whole argument array, leaving
// Workshop_QuerySetter to read the value itself; these numbers must match the ones it expects.
QF_STEAM_BUILTIN(steam_ugc_download, MinusOne,
                 QF_REAL(Workshop_Download(Id64(args, 0), SteamText(args, 1))))
QF_STEAM_BUILTIN(steam_ugc_create_item, MinusOne,
                 QF_REAL(Workshop_CreateItem(static_cast<uint32_t>(Arg_GetInt32(args, 0)),
                                             Arg_GetInt32(args, 1))))
QF_STEAM_BUILTIN(steam_ugc_start_item_update, None, [](RValue& result, int, RValue* args) {
    // Gives the update handle as a 64-bit integer, which the later set, submit and progress calls
    // take back through Id64. With Steam off the tag None leaves the result unwritten, unlike the
    // query creators, which answer a 64-bit -1.
    result = RValue_Int64(
        Workshop_StartItemUpdate(static_cast<uint32_t>(Arg_GetInt32(args, 0)), Id64(args, 1)));
})
QF_STEAM_BUILTIN(steam_ugc_set_item_title, MinusOne,
                 QF_REAL(Workshop_SetItemText(Id64(args, 0), 0, SteamText(args, 1))))
QF_STEAM_BUILTIN(steam_ugc_set_item_description, MinusOne,
                 QF_REAL(Workshop_SetItemText(Id64(args, 0), 1, SteamText(args, 1))))
QF_STEAM_BUILTIN(steam_ugc_set_item_visibility, MinusOne,
                 QF_REAL(Workshop_SetItemVisibility(Id64(args, 0), Arg_GetInt32(args, 1))))
QF_STEAM_BUILTIN(steam_ugc_set_item_tags, MinusOne,
                 QF_REAL(Workshop_SetItemTags(Id64(args, 0), args[1])))
QF_STEAM_BUILTIN(steam_ugc_set_item_content, MinusOne,
                 QF_REAL(Workshop_SetItemContent(Id64(args, 0), SteamText(args, 1))))
QF_STEAM_BUILTIN(steam_ugc_set_item_preview, MinusOne,
                 QF_REAL(Workshop_SetItemPreview(Id64(args, 0), SteamText(args, 1))))
QF_STEAM_BUILTIN(steam_ugc_submit_item_update, MinusOne,
                 QF_REAL(Workshop_SubmitItemUpdate(Id64(args, 0), SteamText(args, 1))))
QF_STEAM_BUILTIN(steam_ugc_get_item_update_progress, MinusOne,
                 QF_REAL(Workshop_GetItemUpdateProgress(Id64(args, 0), Arg_GetInt32(args, 1))))
QF_STEAM_BUILTIN(steam_ugc_subscribe_item, MinusOne,
                 QF_REAL(Workshop_Subscribe(Id64(args, 0), true)))
QF_STEAM_BUILTIN(steam_ugc_unsubscribe_item, MinusOne,
                 QF_REAL(Workshop_Subscribe(Id64(args, 0), false)))
QF_STEAM_BUILTIN(steam_ugc_num_subscribed_items, MinusOne, QF_REAL(Workshop_NumSubscribedItems()))
QF_STEAM_BUILTIN(steam_ugc_get_subscribed_items, MinusOne,
                 QF_REAL(Workshop_GetSubscribedItems(Arg_GetInt32(args, 0))))
QF_STEAM_BUILTIN(steam_ugc_get_item_install_info, MinusOne,
                 QF_REAL(Workshop_GetItemInstallInfo(Id64(args, 0), Arg_GetInt32(args, 1))))
QF_STEAM_BUILTIN(steam_ugc_get_item_update_info, MinusOne,
                 QF_REAL(Workshop_GetItemUpdateInfo(Id64(args, 0), Arg_GetInt32(args, 1))))
QF_STEAM_BUILTIN(steam_ugc_request_item_details, MinusOne,
                 QF_REAL(Workshop_RequestItemDetails(
                     Id64(args, 0), static_cast<uint32_t>(Arg_GetInt32(args, 1)))))
QF_STEAM_BUILTIN(steam_ugc_create_query_user, Int64MinusOne, [](RValue& result, int, RValue* args) {
    // The script's order is not the callee's. Arguments (a0, a1, a2, a3) become (own account, a0,
    // a1, a2, 0, own app, a3): the last one stays last, and the account, the 0 and the app are
    // filled in here.
    result = RValue_Int64(Workshop_CreateQueryUser(Workshop_AccountId(), Arg_GetInt32(args, 0),
                                                   Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                                   0, Steam_AppId(),
                                                   static_cast<uint32_t>(Arg_GetInt32(args, 3))));
})
QF_STEAM_BUILTIN(steam_ugc_create_query_user_ex, Int64MinusOne,
                 [](RValue& result, int, RValue* args) {
                     // The extended form lets the script supply the three values that the short
                     // form fills in. Arguments a0 to a6 are passed as (a4, a0, a1, a2, a5, a6,
                     // a3), so a3 keeps its meaning in both forms and the extra ones come after it
                     // on the script side.
                     result = RValue_Int64(Workshop_CreateQueryUser(
                         static_cast<uint32_t>(Arg_GetInt32(args, 4)), Arg_GetInt32(args, 0),
                         Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                         static_cast<uint32_t>(Arg_GetInt32(args, 5)),
                         static_cast<uint32_t>(Arg_GetInt32(args, 6)),
                         static_cast<uint32_t>(Arg_GetInt32(args, 3))));
                 })
QF_STEAM_BUILTIN(steam_ugc_create_query_all, Int64MinusOne, [](RValue& result, int, RValue* args) {
    // Arguments (a0, a1, a2) become (a0, a1, 0, own app, a2), with no account because the query is
    // not tied to a user.
    result = RValue_Int64(Workshop_CreateQueryAll(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), 0,
                                                  Steam_AppId(),
                                                  static_cast<uint32_t>(Arg_GetInt32(args, 2))));
})
QF_STEAM_BUILTIN(steam_ugc_create_query_all_ex, Int64MinusOne,
                 [](RValue& result, int, RValue* args) {
                     // Here a0 to a4 are passed as (a0, a1, a3, a4, a2); a3 and a4 take the places
                     // of the fixed 0 and the own app id.
                     result = RValue_Int64(Workshop_CreateQueryAll(
                         Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                         static_cast<uint32_t>(Arg_GetInt32(args, 3)),
                         static_cast<uint32_t>(Arg_GetInt32(args, 4)),
                         static_cast<uint32_t>(Arg_GetInt32(args, 2))));
                 })
#define QF_QUERY_SETTER(name, which)                                                           \
    QF_STEAM_BUILTIN(name, MinusOne, QF_REAL(Workshop_QuerySetter(which, Id64(args, 0), args)))
QF_QUERY_SETTER(steam_ugc_query_set_cloud_filename_filter, 0)
QF_QUERY_SETTER(steam_ugc_query_set_match_any_tag, 1)
QF_QUERY_SETTER(steam_ugc_query_set_search_text, 2)
QF_QUERY_SETTER(steam_ugc_query_set_ranked_by_trend_days, 3)
QF_QUERY_SETTER(steam_ugc_query_add_required_tag, 4)
QF_QUERY_SETTER(steam_ugc_query_add_excluded_tag, 5)
QF_QUERY_SETTER(steam_ugc_query_set_return_long_description, 6)
QF_QUERY_SETTER(steam_ugc_query_set_return_total_only, 7)
QF_QUERY_SETTER(steam_ugc_query_set_allow_cached_response, 8)
#undef QF_QUERY_SETTER
QF_STEAM_BUILTIN(steam_ugc_send_query, MinusOne, QF_REAL(Workshop_SendQuery(Id64(args, 0))))

#undef QF_REAL
#undef QF_TEXT
#undef QF_STEAM_BUILTIN

// The registrations: name, routine, argument count; in this order (it fixes the built-ins'
// indices).
struct SteamRow {
    const char* name;
    TRoutine routine;
    // The bodies read arguments by index and ignore argc, so this must be at least one more than
    // the highest index read: steam_ugc_create_query_user_ex reads index 6 and declares 7. It may
    // be larger, as in the two language rows, which declare 1 and read none.
    int argCount;
};
// Inserting, removing or moving a row shifts the index of each row after it. The order also
// differs from that of the definitions above: steam_download_scores_around_user comes before
// steam_download_scores, and steam_get_app_id comes after the leaderboards. Do not sort the rows
// or regroup them to match.
const SteamRow kSteamBuiltins[] = {
    {"steam_activate_overlay", F_steam_activate_overlay, 1},
    {"steam_is_overlay_enabled", F_steam_is_overlay_enabled, 0},
    {"steam_is_overlay_activated", F_steam_is_overlay_activated, 0},
    {"steam_get_persona_name", F_steam_get_persona_name, 0},
    {"steam_initialised", F_steam_initialised, 0},
    {"steam_is_cloud_enabled_for_app", F_steam_is_cloud_enabled_for_app, 0},
    {"steam_is_cloud_enabled_for_account", F_steam_is_cloud_enabled_for_account, 0},
    {"steam_file_persisted", F_steam_file_persisted, 1},
    {"steam_get_quota_total", F_steam_get_quota_total, 0},
    {"steam_get_quota_free", F_steam_get_quota_free, 0},
    {"steam_file_write", F_steam_file_write, 3},
    {"steam_file_write_file", F_steam_file_write_file, 2},
    {"steam_file_read", F_steam_file_read, 1},
    {"steam_file_delete", F_steam_file_delete, 1},
    {"steam_file_exists", F_steam_file_exists, 1},
    {"steam_file_size", F_steam_file_size, 1},
    {"steam_file_share", F_steam_file_share, 1},
    {"steam_publish_workshop_file", F_steam_publish_workshop_file, 4},
    {"steam_is_screenshot_requested", F_steam_is_screenshot_requested, 0},
    {"steam_send_screenshot", F_steam_send_screenshot, 3},
    {"steam_is_user_logged_on", F_steam_is_user_logged_on, 0},
    {"steam_get_user_steam_id", F_steam_get_user_steam_id, 0},
    {"steam_current_game_language", F_steam_current_game_language, 1},
    {"steam_available_languages", F_steam_available_languages, 1},
    {"steam_activate_overlay_browser", F_steam_activate_overlay_browser, 1},
    {"steam_activate_overlay_user", F_steam_activate_overlay_user, 2},
    {"steam_activate_overlay_store", F_steam_activate_overlay_store, 1},
    {"steam_get_user_persona_name", F_steam_get_user_persona_name, 1},
    {"steam_set_achievement", F_steam_set_achievement, 1},
    {"steam_get_achievement", F_steam_get_achievement, 1},
    {"steam_clear_achievement", F_steam_clear_achievement, 1},
    {"steam_set_stat_int", F_steam_set_stat_int, 2},
    {"steam_set_stat_float", F_steam_set_stat_float, 2},
    {"steam_set_stat_avg_rate", F_steam_set_stat_avg_rate, 3},
    {"steam_get_stat_int", F_steam_get_stat_int, 1},
    {"steam_get_stat_float", F_steam_get_stat_float, 1},
    {"steam_get_stat_avg_rate", F_steam_get_stat_avg_rate, 1},
    {"steam_reset_all_stats", F_steam_reset_all_stats, 0},
    {"steam_reset_all_stats_achievements", F_steam_reset_all_stats_achievements, 0},
    {"steam_stats_ready", F_steam_stats_ready, 0},
    {"steam_create_leaderboard", F_steam_create_leaderboard, 3},
    {"steam_upload_score", F_steam_upload_score, 2},
    {"steam_download_scores_around_user", F_steam_download_scores_around_user, 3},
    {"steam_download_scores", F_steam_download_scores, 3},
    {"steam_download_friends_scores", F_steam_download_friends_scores, 1},
    {"steam_upload_score_buffer", F_steam_upload_score_buffer, 3},
    {"steam_get_app_id", F_steam_get_app_id, 0},
    {"steam_get_user_account_id", F_steam_get_user_account_id, 0},
    {"steam_ugc_download", F_steam_ugc_download, 2},
    {"steam_ugc_create_item", F_steam_ugc_create_item, 2},
    {"steam_ugc_start_item_update", F_steam_ugc_start_item_update, 2},
    {"steam_ugc_set_item_title", F_steam_ugc_set_item_title, 2},
    {"steam_ugc_set_item_description", F_steam_ugc_set_item_description, 2},
    {"steam_ugc_set_item_visibility", F_steam_ugc_set_item_visibility, 2},
    {"steam_ugc_set_item_tags", F_steam_ugc_set_item_tags, 2},
    {"steam_ugc_set_item_content", F_steam_ugc_set_item_content, 2},
    {"steam_ugc_set_item_preview", F_steam_ugc_set_item_preview, 2},
    {"steam_ugc_submit_item_update", F_steam_ugc_submit_item_update, 2},
    {"steam_ugc_get_item_update_progress", F_steam_ugc_get_item_update_progress, 2},
    {"steam_ugc_subscribe_item", F_steam_ugc_subscribe_item, 1},
    {"steam_ugc_unsubscribe_item", F_steam_ugc_unsubscribe_item, 1},
    {"steam_ugc_num_subscribed_items", F_steam_ugc_num_subscribed_items, 0},
    {"steam_ugc_get_subscribed_items", F_steam_ugc_get_subscribed_items, 1},
    {"steam_ugc_get_item_install_info", F_steam_ugc_get_item_install_info, 2},
    {"steam_ugc_get_item_update_info", F_steam_ugc_get_item_update_info, 2},
    {"steam_ugc_request_item_details", F_steam_ugc_request_item_details, 2},
    {"steam_ugc_create_query_user", F_steam_ugc_create_query_user, 4},
    {"steam_ugc_create_query_user_ex", F_steam_ugc_create_query_user_ex, 7},
    {"steam_ugc_create_query_all", F_steam_ugc_create_query_all, 3},
    {"steam_ugc_create_query_all_ex", F_steam_ugc_create_query_all_ex, 5},
    {"steam_ugc_query_set_cloud_filename_filter", F_steam_ugc_query_set_cloud_filename_filter, 2},
    {"steam_ugc_query_set_match_any_tag", F_steam_ugc_query_set_match_any_tag, 2},
    {"steam_ugc_query_set_search_text", F_steam_ugc_query_set_search_text, 2},
    {"steam_ugc_query_set_ranked_by_trend_days", F_steam_ugc_query_set_ranked_by_trend_days, 2},
    {"steam_ugc_query_add_required_tag", F_steam_ugc_query_add_required_tag, 2},
    {"steam_ugc_query_add_excluded_tag", F_steam_ugc_query_add_excluded_tag, 2},
    {"steam_ugc_query_set_return_long_description", F_steam_ugc_query_set_return_long_description, 2},
    {"steam_ugc_query_set_return_total_only", F_steam_ugc_query_set_return_total_only, 2},
    {"steam_ugc_query_set_allow_cached_response", F_steam_ugc_query_set_allow_cached_response, 2},
    {"steam_ugc_send_query", F_steam_ugc_send_query, 1},
};
// Divides the table's size by one row's size to get the row count, so a dropped or added row stops
// the build. It cannot notice two swapped rows or a name paired with the wrong routine; those need
// checking by eye.
static_assert(sizeof(kSteamBuiltins) / sizeof(kSteamBuiltins[0]) == 80);

} // namespace

// Meant to run once at startup, when the built-ins are registered. The loop does not depend on how
// Steam_Init went, so scripts naming steam_* functions find them either way; each routine checks
// the Steam state again when it is called.
void InitSteamFunctions() {
    Steam_Init();
    for (const SteamRow& row : kSteamBuiltins)
        Function_Add(row.name, row.routine, row.argCount, false);
}
