#include "Function/Function_Dialog.h"

#include "Base/Common.h"
#include "Code/Code_Array.h"
#include "Code/Code_Console.h"
#include "Code/Code_Conversion.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Variable.h"
#include "IO/IO_Dialog.h"
#include "IO/IO_Input.h"
#include "IO/IO_LoadSave.h"
#include "IO/IO_Platform.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"
#include "Support/Support_Highscore.h"

#include <cstdio>
#include <cstring>

HighscoreSettingsRecord HighscoreSettings;
SplashSettingsRecord SplashSettings;
TextDrawHooks Highscore_TextDraw = {nullptr, nullptr};

namespace {

constexpr char kDialogTag[] = "Function_Interaction";

// A dialog text made from a value of any kind, with every "#" a line break ("\#" a "#").
class DialogText {
  public:
    explicit DialogText(const RValue* value) {
        m_capacity = 16;
        m_start = static_cast<char*>(MemoryManager::Alloc(m_capacity, kDialogTag, __LINE__, true));
        char* cursor = m_start;
        Value_ToText(&cursor, &m_start, &m_capacity, value);
        String_HashToNewline(m_start);
    }
    ~DialogText() { MemoryManager::Free(m_start); }
    DialogText(const DialogText&) = delete;
    DialogText& operator=(const DialogText&) = delete;
    const char* Get() const { return m_start; }

  private:
    char* m_start;
    int32_t m_capacity;
};

const char* Caption() {
    return DialogCaption.c_str();
}

void SetString(RValue* target, const char* text) {
    String_AssignValue(target, text != nullptr ? text : "");
}

// ---- Messages, questions, input ----

void F_ShowMessage(RValue&, CInstance*, CInstance*, int, RValue* args) {
    DialogText text(&args[0]);
    Dialog_Message(Caption(), text.Get());
    IO_Clear();
}

void F_ShowQuestion(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DialogText text(&args[0]);
    result = RValue_Real(Dialog_Question(Caption(), text.Get()) ? 1 : 0);
    IO_Clear();
}

// The entered text of an input dialog, or null when it was cancelled (freed by the caller).
char* AskString(RValue* args) {
    const char* message = Arg_GetString(args, 0);
    DialogText defaultText(&args[1]);
    char* entered = nullptr;
    if (!Dialog_InputQuery(Caption(), message, defaultText.Get(), &entered)) {
        MemoryManager::Free(entered);
        return nullptr;
    }
    return entered;
}

void F_GetString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    char* entered = AskString(args);
    SetString(&result, entered);
    MemoryManager::Free(entered);
    IO_Clear();
}

void F_GetInteger(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    char* entered = AskString(args);
    if (entered != nullptr) result = RValue_Real(Text_LeadingNumber(entered));
    MemoryManager::Free(entered);
    IO_Clear();
}

void F_ShowMessageAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DialogText text(&args[0]);
    result = RValue_Real(Dialog_MessageAsync(Caption(), text.Get()));
    IO_Clear();
}

void F_ShowQuestionAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DialogText text(&args[0]);
    result = RValue_Real(Dialog_QuestionAsync(Caption(), text.Get()));
    IO_Clear();
}

// get_string_async and get_integer_async: the same request.
void F_GetStringAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* message = Arg_GetString(args, 0);
    DialogText defaultText(&args[1]);
    result = RValue_Real(Dialog_GetStringAsync(Caption(), message, defaultText.Get()));
}

void F_GetLoginAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* user = Arg_GetString(args, 0);
    const char* password = Arg_GetString(args, 1);
    result = RValue_Real(Dialog_LoginAsync(user, password));
}

void F_ShowError(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* text = Arg_GetString(args, 0);
    bool abort = Arg_GetBool(args, 1);
    RuntimeError_Report(text, abort);
}

// ---- File choosers ----

template <bool Save, bool Ext>
void F_GetFileName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* filter = Arg_GetString(args, 0);
    const char* name = Arg_GetString(args, 1);
    const char* folder = Ext ? Arg_GetString(args, 2) : nullptr;
    const char* title = Ext ? Arg_GetString(args, 3) : nullptr;
    const char* chosen = Save ? Dialog_GetSaveFileName(filter, name, folder, title)
                              : Dialog_GetOpenFileName(filter, name, folder, title);
    if (chosen != nullptr) PathAllowList_Add(Save ? &SaveAllowList : &ReadAllowList, chosen, false);
    SetString(&result, chosen);
    IO_Clear();
}

void F_GetDirectory(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Console_Main->Output("get_directory(dname) not implemented.\n");
    SetString(&result, "");
    IO_Clear();
}

void F_GetDirectoryAlt(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Console_Main->Output("get_directory_alt(capt,root) not implemented.\n");
    SetString(&result, "");
    IO_Clear();
}

// ---- High scores ----

void F_HighscoreShow(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Arg_GetInt32(args, 0);
    Highscore_Show();
    IO_Clear();
}

void F_HighscoreShowExt(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Arg_GetInt32(args, 0);
    HighscoreSettings.background = Arg_GetInt32(args, 1);
    HighscoreSettings.border = Arg_GetBool(args, 2);
    HighscoreSettings.newColour = Arg_GetUInt32(args, 3);
    HighscoreSettings.otherColour = Arg_GetUInt32(args, 4);
    SetString(&HighscoreSettings.fontName, Arg_GetString(args, 5));
    HighscoreSettings.fontSize = Arg_GetInt32(args, 6);
    Highscore_Show();
    IO_Clear();
}

void F_HighscoreSetBackground(RValue&, CInstance*, CInstance*, int, RValue* args) {
    HighscoreSettings.background = Arg_GetInt32(args, 0);
}

void F_HighscoreSetBorder(RValue&, CInstance*, CInstance*, int, RValue* args) {
    HighscoreSettings.border = Arg_GetBool(args, 0);
}

void F_HighscoreSetFont(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = Arg_GetString(args, 0);
    if (name == nullptr) return;
    SetString(&HighscoreSettings.fontName, name);
    HighscoreSettings.fontSize = Arg_GetInt32(args, 1);
}

void F_HighscoreSetStrings(RValue&, CInstance*, CInstance*, int, RValue* args) {
    SetString(&HighscoreSettings.caption, Arg_GetString(args, 0));
    SetString(&HighscoreSettings.nobody, Arg_GetString(args, 1));
    SetString(&HighscoreSettings.escape, Arg_GetString(args, 2));
}

void F_HighscoreSetColors(RValue&, CInstance*, CInstance*, int, RValue* args) {
    HighscoreSettings.backColour = Arg_GetUInt32(args, 0);
    HighscoreSettings.newColour = Arg_GetUInt32(args, 1);
    HighscoreSettings.otherColour = Arg_GetUInt32(args, 2);
}

// Every place gets the nobody text and the value 0.
void F_HighscoreClear(RValue&, CInstance*, CInstance*, int, RValue*) {
    Highscore_Clear();
    const char* nobody = String_GetText(&HighscoreSettings.nobody);
    if (nobody != nullptr && std::strcmp(nobody, Highscore_DefaultName) != 0)
        for (int32_t place = 1; place <= kHighscoreEntries; ++place)
            Highscore_SetEntry(place, nobody, 0);
}

void F_HighscoreAdd(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = Arg_GetString(args, 0);
    Highscore_Add(name, Arg_GetInt32(args, 1));
}

// The built-in variable score, 0 while it is not registered.
int32_t CurrentScore(CInstance* self) {
    int32_t index = BuiltinVariable_Find("score");
    if (index < 0 || BuiltinVariableTable[index].getter == nullptr) return 0;
    RValue value = RValue_Undefined();
    BuiltinVariableTable[index].getter(self, NO_INDEX, &value);
    double number = value.Kind() == VALUE_REAL ? value.val : 0;
    RValue_Release(value);
    return static_cast<int32_t>(number);
}

void F_HighscoreAddCurrent(RValue&, CInstance* self, CInstance*, int, RValue*) {
    Highscore_Add("DEFAULT", CurrentScore(self));
    IO_Clear();
}

void F_HighscoreValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result = RValue_Real(Highscore_GetValue(Arg_GetInt32(args, 0)));
}

void F_HighscoreName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetString(&result, Highscore_GetName(Arg_GetInt32(args, 0)));
}

void F_DrawHighscore(RValue&, CInstance*, CInstance*, int, RValue* args) {
    int32_t x1 = Arg_GetInt32(args, 0), y1 = Arg_GetInt32(args, 1);
    int32_t x2 = Arg_GetInt32(args, 2), y2 = Arg_GetInt32(args, 3);
    Highscore_Draw(x1, y1, x2, y2);
}

// ---- Legacy built-ins without effect ----

template <const char* Line, int Result, bool ClearsInput>
void F_Legacy(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Console_Main->Output("%s", Line);
    if (Result >= 0) result = RValue_Real(Result);
    if (ClearsInput) IO_Clear();
}

constexpr char kShowMessageExt[] = "show_message_ext(str,but1,but2,but3) not impleneted\n";
constexpr char kMessageBackground[] = "message_background(back) not impleneted\n";
constexpr char kMessageButton[] = "message_button(spr) not impleneted\n";
constexpr char kMessageAlpha[] = "message_alpha(alpha) not impleneted\n";
constexpr char kMessageTextFont[] = "message_text_font(name,size,color,style) not impleneted\n";
constexpr char kMessageButtonFont[] = "message_button_font(name,size,color,style) not impleneted\n";
constexpr char kMessageInputFont[] = "message_input_font(name,size,color,style) not impleneted\n";
constexpr char kMessageMouseColor[] = "message_mouse_color(col) not impleneted\n";
constexpr char kMessageInputColor[] = "message_input_color(col) not impleneted\n";
constexpr char kMessagePosition[] = "message_position(x,y) not impleneted\n";
constexpr char kMessageSize[] = "message_size(w,h)not impleneted\n";
constexpr char kMessageCaption[] = "message_caption(show,str) not impleneted\n";
constexpr char kShowMenu[] = "show_menu(str,default) not implemented.\n";
constexpr char kShowMenuPos[] = "show_menu_pos(X,Y,str,default) not implemented.\n";
constexpr char kGetColor[] = "get_color(def) is not implemented\n";
constexpr char kShowInfo[] = "show_info(str) not supported\n";
constexpr char kLoadInfo[] = "load_info(str) not supported\n";

// ---- Splash ----

void F_SplashSetCaption(RValue&, CInstance*, CInstance*, int, RValue* args) {
    SetString(&SplashSettings.caption, Arg_GetString(args, 0));
}

template <bool SplashSettingsRecord::*Flag>
void F_SplashSetFlag(RValue&, CInstance*, CInstance*, int, RValue* args) {
    SplashSettings.*Flag = Arg_GetBool(args, 0);
}

template <int32_t SplashSettingsRecord::*Field>
void F_SplashSetNumber(RValue&, CInstance*, CInstance*, int, RValue* args) {
    SplashSettings.*Field = Arg_GetInt32(args, 0);
}

void F_SplashSetSize(RValue&, CInstance*, CInstance*, int, RValue* args) {
    SplashSettings.width = Arg_GetInt32(args, 0);
    SplashSettings.height = Arg_GetInt32(args, 1);
}

void SetFullscreen(bool full) {
    SplashSettings.fullscreen = full;
    SplashSettings.main = !full;
}

void ShowVideo(const char* name, bool loop) {
    if (!Splash_ShowVideo(name, loop))
        RuntimeError_Report("Video file not found (or name too long).", false);
    IO_Clear();
}

void ShowImage(const char* name, int32_t delay) {
    if (!Splash_ShowImage(name, delay)) RuntimeError_Report("Image file not found.", false);
    IO_Clear();
}

void ShowText(const char* name, int32_t delay) {
    if (!Splash_ShowText(name, delay)) RuntimeError_Report("Text file not found.", false);
    IO_Clear();
}

void F_SplashShowVideo(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = Arg_GetString(args, 0);
    ShowVideo(name, Arg_GetBool(args, 1));
}

void F_SplashShowImage(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = Arg_GetString(args, 0);
    ShowImage(name, Arg_GetInt32(args, 1));
}

void F_SplashShowText(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = Arg_GetString(args, 0);
    ShowText(name, Arg_GetInt32(args, 1));
}

void F_ShowVideo(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = Arg_GetString(args, 0);
    const bool full = Arg_GetBool(args, 1);
    Dialog_ShowVideo(name, full, Arg_GetBool(args, 2));
}

void F_ShowImage(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = Arg_GetString(args, 0);
    SetFullscreen(Arg_GetBool(args, 1));
    ShowImage(name, Arg_GetInt32(args, 2));
}

void F_ShowText(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* name = Arg_GetString(args, 0);
    SetFullscreen(Arg_GetBool(args, 1));
    SplashSettings.colour = Arg_GetInt32(args, 2);
    ShowText(name, Arg_GetInt32(args, 3));
}

// ---- Registration ----

struct DialogRow {
    const char* name;
    TRoutine routine;
    int argCount;
    bool flag;
};

// {name, routine, argument count, flag}, in registration order.
const DialogRow kDialogRows[] = {
    {"splash_set_caption", F_SplashSetCaption, 1, true},
    {"splash_set_fullscreen", F_SplashSetFlag<&SplashSettingsRecord::fullscreen>, 1, true},
    {"splash_set_border", F_SplashSetFlag<&SplashSettingsRecord::border>, 1, true},
    {"splash_set_size", F_SplashSetSize, 2, true},
    {"splash_set_adapt", F_SplashSetFlag<&SplashSettingsRecord::adapt>, 1, true},
    {"splash_set_top", F_SplashSetFlag<&SplashSettingsRecord::top>, 1, true},
    {"splash_set_color", F_SplashSetNumber<&SplashSettingsRecord::colour>, 1, true},
    {"splash_set_main", F_SplashSetFlag<&SplashSettingsRecord::main>, 1, true},
    {"splash_set_scale", F_SplashSetNumber<&SplashSettingsRecord::scale>, 1, true},
    {"splash_set_cursor", F_SplashSetFlag<&SplashSettingsRecord::cursor>, 1, true},
    {"splash_set_interrupt", F_SplashSetFlag<&SplashSettingsRecord::interrupt>, 1, true},
    {"splash_set_stop_key", F_SplashSetFlag<&SplashSettingsRecord::stopKey>, 1, true},
    {"splash_set_stop_mouse", F_SplashSetFlag<&SplashSettingsRecord::stopMouse>, 1, true},
    {"splash_show_video", F_SplashShowVideo, 2, true},
    {"splash_show_image", F_SplashShowImage, 2, true},
    {"splash_show_text", F_SplashShowText, 2, true},
    {"show_image", F_ShowImage, 3, true},
    {"show_video", F_ShowVideo, 3, true},
    {"show_text", F_ShowText, 4, true},
    {"show_message", F_ShowMessage, 1, false},
    {"show_question", F_ShowQuestion, 1, false},
    {"show_message_async", F_ShowMessageAsync, 1, false},
    {"show_question_async", F_ShowQuestionAsync, 1, false},
    {"show_error", F_ShowError, 2, false},
    {"show_info", F_Legacy<kShowInfo, -1, true>, 0, false},
    {"load_info", F_Legacy<kLoadInfo, 0, false>, 1, false},
    {"highscore_show", F_HighscoreShow, 1, false},
    {"highscore_set_background", F_HighscoreSetBackground, 1, false},
    {"highscore_set_border", F_HighscoreSetBorder, 1, false},
    {"highscore_set_font", F_HighscoreSetFont, 3, false},
    {"highscore_set_strings", F_HighscoreSetStrings, 3, false},
    {"highscore_set_colors", F_HighscoreSetColors, 3, false},
    {"highscore_show_ext", F_HighscoreShowExt, 7, false},
    {"highscore_clear", F_HighscoreClear, 0, false},
    {"highscore_add", F_HighscoreAdd, 2, false},
    {"highscore_add_current", F_HighscoreAddCurrent, 0, false},
    {"highscore_value", F_HighscoreValue, 1, false},
    {"highscore_name", F_HighscoreName, 1, false},
    {"draw_highscore", F_DrawHighscore, 4, false},
    {"show_message_ext", F_Legacy<kShowMessageExt, 1, true>, 4, false},
    {"message_background", F_Legacy<kMessageBackground, -1, false>, 1, false},
    {"message_button", F_Legacy<kMessageButton, -1, false>, 1, false},
    {"message_alpha", F_Legacy<kMessageAlpha, -1, false>, 1, false},
    {"message_text_font", F_Legacy<kMessageTextFont, -1, false>, 4, false},
    {"message_button_font", F_Legacy<kMessageButtonFont, -1, false>, 4, false},
    {"message_input_font", F_Legacy<kMessageInputFont, -1, false>, 4, false},
    {"message_mouse_color", F_Legacy<kMessageMouseColor, -1, false>, 1, false},
    {"message_input_color", F_Legacy<kMessageInputColor, -1, false>, 1, false},
    {"message_position", F_Legacy<kMessagePosition, -1, false>, 2, false},
    {"message_size", F_Legacy<kMessageSize, -1, false>, 2, false},
    {"message_caption", F_Legacy<kMessageCaption, -1, false>, 2, false},
    {"show_menu", F_Legacy<kShowMenu, 0, true>, 2, false},
    {"show_menu_pos", F_Legacy<kShowMenuPos, 0, true>, 4, false},
    {"get_integer", F_GetInteger, 2, false},
    {"get_integer_async", F_GetStringAsync, 2, false},
    {"get_string", F_GetString, 2, false},
    {"get_string_async", F_GetStringAsync, 2, false},
    {"get_login_async", F_GetLoginAsync, 2, false},
    {"get_color", F_Legacy<kGetColor, 0, true>, 1, false},
    {"get_open_filename", F_GetFileName<false, false>, 2, false},
    {"get_save_filename", F_GetFileName<true, false>, 2, false},
    {"get_open_filename_ext", F_GetFileName<false, true>, 4, false},
    {"get_save_filename_ext", F_GetFileName<true, true>, 4, false},
    {"get_directory", F_GetDirectory, 1, false},
    {"get_directory_alt", F_GetDirectoryAlt, 2, false},
};

} // namespace

void HighscoreSettings_Reset() {
    HighscoreSettingsRecord& s = HighscoreSettings;
    SetString(&s.caption, "Top Ten Players");
    SetString(&s.nobody, Highscore_DefaultName);
    SetString(&s.escape, "press <Escape> to close");
    SetString(&s.fontName, "Times New Roman");
    s.fontSize = 12;
    s.background = -1;
    s.border = true;
    s.backColour = 0xF0FBFF;
    s.newColour = 255;
    s.otherColour = 0;
}

void HighscoreSettings_Free() {
    for (RValue* text : {&HighscoreSettings.caption, &HighscoreSettings.nobody,
                         &HighscoreSettings.escape, &HighscoreSettings.fontName})
        RValue_Release(*text);
    RValue_Release(SplashSettings.caption);
}

void Highscore_Draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t y = y1;
    int32_t step = (y2 - y1) / 10;
    for (int32_t place = 1; place <= kHighscoreEntries; ++place) {
        const char* name = Highscore_GetName(place);
        char value[16];
        std::snprintf(value, sizeof(value), "%d", Highscore_GetValue(place));
        float width = Highscore_TextDraw.textWidth != nullptr ? Highscore_TextDraw.textWidth(value) : 0;
        if (Highscore_TextDraw.drawText != nullptr) {
            Highscore_TextDraw.drawText(static_cast<float>(x1), static_cast<float>(y),
                                        name != nullptr ? name : "");
            Highscore_TextDraw.drawText(static_cast<float>(x2) - width, static_cast<float>(y), value);
        }
        y += step;
    }
}

void InitInteractionDialogFunctions() {
    Dialog_SetCaption(Game_Header.displayName);
    HighscoreSettings_Reset();
    for (const DialogRow& row : kDialogRows)
        Function_Add(row.name, row.routine, row.argCount, row.flag);
}

char* Dialog_NewText(const RValue* value) {
    DialogText text(value);
    return String_Duplicate(text.Get());
}

void Dialog_ShowVideo(const char* name, bool fullscreen, bool loop) {
    SetFullscreen(fullscreen);
    ShowVideo(name, loop);
}
