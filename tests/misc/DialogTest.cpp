// Dialogs: the modal and asynchronous dialog built-ins against a scripted back end, the
// answers of a display-less run, the dialog queue and its event maps, the file choosers,
// and the text helpers.
#include "MiscFixture.h"

#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Function/Function_Dialog.h"
#include "IO/IO_Dialog.h"
#include "IO/IO_Input.h"
#include "IO/IO_LoadSave.h"
#include "Linux/Linux_CommandLine.h"
#include "host/display/dialog.h"
#include "support/FakeAsync.h"
#include "support/TempDir.h"

#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace {

// What the scripted back end was asked, and the answers it gives in order (kDialogOk with
// a text, kDialogCancel or kDialogNotShown); with no answer left it cancels.
struct Asked {
    // The fields are shared by all kinds of dialog. For a login, text stays empty, initial is the
    // user name and extra the password; for a file chooser, text is the filter and extra the
    // folder.
    std::string kind, caption, text, initial, extra;
};
struct Answer {
    int code;
    // second is used by logins alone, for the password; text then holds the user name.
    std::string text, second;
};
// The lambdas in kScripted capture nothing and so cannot reach a fixture's members, which is why
// the record and the answers live at file scope. SetUp empties both, or one test's leftovers would
// answer the next.
std::vector<Asked> g_asked;
std::deque<Answer> g_answers;

Answer Next() {
    if (g_answers.empty()) return {kDialogCancel, "", ""};
    // Copied before pop_front, which destroys the element that front refers to.
    Answer a = g_answers.front();
    g_answers.pop_front();
    return a;
}
std::string Text(const char* t) {
    // Building a std::string from a null pointer is undefined, so null gets a text of its own and
    // stays distinct from an empty one.
    return t != nullptr ? t : "<null>";
}

// The entries are matched to the fields of DialogBackend by position, so their order here has to
// follow that type. Each dialog entry records its arguments first and then takes one answer from
// the queue.
const DialogBackend kScripted = {
    "scripted",
    [] { return true; },
    [](const char* caption, const char* text) {
        g_asked.push_back({"message", Text(caption), Text(text), "", ""});
        return Next().code;
    },
    [](const char* caption, const char* text) {
        g_asked.push_back({"question", Text(caption), Text(text), "", ""});
        return Next().code;
    },
    [](const char* caption, const char* prompt, const char* initial, std::string* out) {
        g_asked.push_back({"input", Text(caption), Text(prompt), Text(initial), ""});
        Answer a = Next();
        // The result is written on kDialogOk alone. A cancel that carries a text, as in the
        // asynchronous test below, therefore leaves the caller's string untouched.
        if (a.code == kDialogOk) *out = a.text;
        return a.code;
    },
    [](const char* caption, const char* user, const char* password, std::string* userOut,
       std::string* passwordOut) {
        g_asked.push_back({"login", Text(caption), "", Text(user), Text(password)});
        Answer a = Next();
        if (a.code == kDialogOk) {
            *userOut = a.text;
            *passwordOut = a.second;
        }
        return a.code;
    },
    [](bool save, const char* title, const char* filter, const char* folder, const char* initial,
       std::string* out) {
        g_asked.push_back({save ? "save" : "open", Text(title), Text(filter), Text(initial),
                           Text(folder)});
        Answer a = Next();
        if (a.code == kDialogOk) *out = a.text;
        return a.code;
    },
};

// Puts the scripted back end in place of a real one, so no window opens and a test sets its
// answers before it calls the built-in.
class Dialogs : public MiscTest {
  protected:
    void SetUp() override {
        MiscTest::SetUp();
        g_asked.clear();
        g_answers.clear();
        Dialog_SetBackend(&kScripted);
        InitInteractionDialogFunctions();
        DialogCaption = "Quillfen";
    }
    void TearDown() override {
        Dialog_SetBackend(nullptr);
        DialogQueue_Clear();
        // Requests whose events a test never processed are still in this list and are freed here.
        // The next pointer is read before the delete, since the node cannot be read afterwards.
        while (Async_PendingHead != nullptr) {
            HTTP_REQ_CONTEXT* next = Async_PendingHead->next;
            delete Async_PendingHead;
            Async_PendingHead = next;
        }
        MiscTest::TearDown();
    }
    // Queues one reply, to be used in the order of the calls. Inside the fixture and its tests
    // this name hides the struct Answer, so the bare name means this method there.
    void Answer(int code, const char* text = "", const char* second = "") {
        g_answers.push_back({code, text, second});
    }
};

TEST_F(Dialogs, MessageTextsTurnNumberSignsIntoLineBreaks) {
    // A plain # becomes a carriage return, and a backslash before it keeps it as a literal #. The
    // C++ literal doubles the backslash, so the built-in receives one.
    Call("show_message", S("one#two"));
    Call("show_message", S("one\\#two"));
    Call("show_message", R(12));
    ASSERT_EQ(g_asked.size(), 3u);
    EXPECT_EQ(g_asked[0].kind, "message");
    EXPECT_EQ(g_asked[0].caption, "Quillfen");
    EXPECT_EQ(g_asked[0].text, "one\rtwo");
    EXPECT_EQ(g_asked[1].text, "one#two");
    EXPECT_EQ(g_asked[2].text, "12");
}

TEST_F(Dialogs, ModalBuiltinsClearTheInputWhenTheyReturn) {
    // The key is set by hand before each call, so a 0 afterwards can only come from the call
    // clearing it.
    InputFrame.keyDown['A'] = 1;
    Call("show_message", S("hi"));
    EXPECT_EQ(InputFrame.keyDown['A'], 0);
    InputFrame.keyDown['A'] = 1;
    Call("get_string_async", S("name?"), S(""));
    EXPECT_EQ(InputFrame.keyDown['A'], 1) << "the asynchronous input leaves the input alone";
    Call("highscore_show", R(1));
    EXPECT_EQ(InputFrame.keyDown['A'], 0);
}

TEST_F(Dialogs, QuestionAndInputAnswers) {
    Answer(kDialogOk);
    Answer(kDialogCancel);
    EXPECT_EQ(Call("show_question", S("sure?")).Real(), 1);
    EXPECT_EQ(Call("show_question", S("sure?")).Real(), 0);

    Answer(kDialogOk, "Tess");
    Value name = Call("get_string", S("who#are you"), S("x#y"));
    EXPECT_EQ(name.Text(), "Tess");
    EXPECT_EQ(g_asked.back().text, "who#are you") << "the prompt is shown as it is";
    EXPECT_EQ(g_asked.back().initial, "x\ry") << "the default gets the rewrite";
    // No answer is queued here, so Next cancels. A cancelled get_string still returns a string, an
    // empty one, while a cancelled get_integer returns undefined. The numeric default reaches the
    // dialog as text.
    Value cancelled = Call("get_string", S("who"), R(5));
    EXPECT_EQ(cancelled.Kind(), VALUE_STRING);
    EXPECT_EQ(cancelled.Text(), "");
    EXPECT_EQ(g_asked.back().initial, "5");

    struct Case {
        const char* typed;
        double expected;
    };
    // The number at the start of the text counts and the rest is dropped: "  -12abc" gives -12,
    // and a text with no number gives 0. Despite the built-in's name, 2.5 keeps its fraction.
    for (Case c : {Case{"2.5", 2.5}, Case{"  -12abc", -12}, Case{"abc", 0}, Case{"1e3", 1000}}) {
        Answer(kDialogOk, c.typed);
        EXPECT_EQ(Call("get_integer", S("n?"), R(0)).Real(), c.expected) << c.typed;
    }
    EXPECT_EQ(Call("get_integer", S("n?"), R(0)).Kind(), VALUE_UNDEFINED) << "cancel";
}

TEST_F(Dialogs, WithoutADisplayEveryDialogAnswersAsCancelled) {
    // Passing null takes the scripted back end away; together with the headless option this leaves
    // NullDialogBackend as the one in use, which the last line checks by address.
    Dialog_SetBackend(nullptr);
    Runner_Options.headless = true;
    Call("show_message", S("hello"));
    EXPECT_EQ(Call("show_question", S("sure?")).Real(), 0);
    EXPECT_EQ(Call("get_string", S("who"), S("me")).Text(), "");
    EXPECT_EQ(Call("get_integer", S("n"), R(3)).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Call("get_open_filename", S("Text|*.txt"), S("a.txt")).Text(), "");
    EXPECT_NE(MainText().find("No dialog can be shown; \"sure?\" answers as cancelled"),
              std::string::npos);
    EXPECT_NE(MainText().find("\"hello\""), std::string::npos);
    EXPECT_EQ(&NullDialogBackend, Dialog_Backend());
}

TEST_F(Dialogs, ShowErrorReportsNonFatallyOrEndsTheGame) {
    // With 0 as second argument the error is only reported and the game goes on. With 1 the abort
    // flag is set and New_Room changes as well, so the harmless case has to run first.
    Call("show_error", S("custom failure"), R(0));
    EXPECT_NE(DebugText().find("custom failure"), std::string::npos);
    EXPECT_FALSE(Error_Abort);
    EXPECT_EQ(New_Room, -1);
    Call("show_error", S("fatal failure"), R(1));
    EXPECT_TRUE(Error_Abort);
    EXPECT_EQ(New_Room, -400);
}

// ---- Asynchronous dialogs ----

class AsyncDialogs : public Dialogs {
  protected:
    // Records each event with a copy of its map, so the contents can still be read after the event
    // is over. As a member it exists before SetUp runs and until after TearDown.
    FakeAsync async;
    std::map<std::string, std::string> EventMap(size_t i) {
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // a map. The check below stops the read past the end once the failure is recorded.
        EXPECT_LT(i, async.events.size());
        if (i >= async.events.size()) return {};
        EXPECT_EQ(async.events[i].kind, ASYNC_DIALOG);
        return async.events[i].map;
    }
};

TEST_F(AsyncDialogs, QueuedDialogsShowOneAtATimeOldestFirst) {
    Answer(kDialogOk, "12");
    Answer(kDialogOk, "abc");
    double first = Call("get_string_async", S("first"), S("")).Real();
    double second = Call("get_integer_async", S("second"), S("")).Real();
    EXPECT_NE(first, second);
    // The first dialog is shown during its own call, the second only once the first one's event
    // has been handled. One Async_ProcessEvents then delivers both events, because the second is
    // answered while that pass is running.
    ASSERT_EQ(g_asked.size(), 1u) << "the second waits for the first's event";
    EXPECT_EQ(g_asked[0].text, "first");
    Async_ProcessEvents();
    ASSERT_EQ(g_asked.size(), 2u);
    EXPECT_EQ(g_asked[1].text, "second");
    ASSERT_EQ(async.events.size(), 2u);
    // Comparing whole maps also proves that there are no further keys. The later checks use
    // operator[], which needs a map that is not const and adds an empty entry for a missing key.
    const std::map<std::string, std::string> a = {
        {"id", std::to_string(static_cast<int>(first))}, {"result", "12"}, {"value", "12"},
        {"status", "1"}};
    EXPECT_EQ(EventMap(0), a);
    std::map<std::string, std::string> got = EventMap(1);
    EXPECT_EQ(got["id"], std::to_string(static_cast<int>(second)));
    EXPECT_EQ(got["result"], "abc");
    // "abc" has no leading number, so value is 0 while result keeps the typed text.
    EXPECT_EQ(got["value"], "0");
    EXPECT_EQ(got["status"], "1");
    EXPECT_EQ(DialogQueue_Head, nullptr);
    // Every map made for an event has to be released after delivery, or it would be counted here.
    EXPECT_EQ(async.LiveMaps(), 0);
}

TEST_F(AsyncDialogs, QuestionMessageAndCancelledInput) {
    Answer(kDialogOk);
    Answer(kDialogCancel);
    Answer(kDialogOk);
    // The text beside the cancel must not reach the event: result is expected to be empty, and so
    // is not the default "def" either.
    Answer(kDialogCancel, "ignored");
    Call("show_question_async", S("yes?"));
    Call("show_question_async", S("no?"));
    Call("show_message_async", S("note#two"));
    Call("get_string_async", S("name"), S("def"));
    // One pass per dialog is enough, however many a single pass delivers, and the exact count
    // below shows that no event arrives twice.
    for (int i = 0; i < 4; ++i) Async_ProcessEvents();
    ASSERT_EQ(async.events.size(), 4u);
    auto yes = EventMap(0), no = EventMap(1), message = EventMap(2), input = EventMap(3);
    EXPECT_EQ(yes["result"], "1");
    EXPECT_EQ(yes["value"], "1");
    EXPECT_EQ(yes["status"], "1");
    EXPECT_EQ(no["result"], "");
    EXPECT_EQ(no["value"], "0");
    EXPECT_EQ(no["status"], "0");
    // A message has nothing to return, so its map has two entries where a text input's has four.
    // The size is read before operator[] could add any.
    EXPECT_EQ(message.size(), 2u);
    EXPECT_EQ(message["status"], "1");
    EXPECT_EQ(g_asked[2].text, "note\rtwo");
    EXPECT_EQ(input["result"], "");
    EXPECT_EQ(input["status"], "0");
    EXPECT_EQ(g_asked[3].initial, "def");
    EXPECT_NE(MainText().find("Finished dialog - IDOK\n"), std::string::npos);
    EXPECT_NE(MainText().find("Finished dialog - IDCANCEL\n"), std::string::npos);
}

TEST_F(AsyncDialogs, LoginAnswers) {
    Answer(kDialogOk, "bob", "secret#1");
    // Confirming without a user name still counts as a failed login: the status is 0, as after a
    // cancel, but the password typed is passed on.
    Answer(kDialogOk, "", "pw");
    Answer(kDialogCancel);
    Call("get_login_async", S("default"), S("hidden"));
    Call("get_login_async", S(""), S(""));
    Call("get_login_async", S("u"), S("p"));
    for (int i = 0; i < 3; ++i) Async_ProcessEvents();
    ASSERT_EQ(async.events.size(), 3u);
    EXPECT_EQ(g_asked[0].initial, "default");
    EXPECT_EQ(g_asked[0].extra, "hidden");
    auto ok = EventMap(0), empty = EventMap(1), cancelled = EventMap(2);
    EXPECT_EQ(ok["username"], "bob");
    // The # inside the password has to come through whole, neither cut off there nor turned into a
    // line break.
    EXPECT_EQ(ok["password"], "secret#1");
    EXPECT_EQ(ok["status"], "4");
    EXPECT_EQ(empty["username"], "");
    EXPECT_EQ(empty["password"], "pw");
    EXPECT_EQ(empty["status"], "0");
    // After a cancel both fields are empty, and the defaults given in the call are not handed
    // back.
    EXPECT_EQ(cancelled["username"], "");
    EXPECT_EQ(cancelled["password"], "");
    EXPECT_EQ(cancelled["status"], "0");
}

TEST_F(AsyncDialogs, AnswersForUnknownRequestsAreDropped) {
    int32_t length = 0;
    // No dialog with this id was ever queued, so neither completion may lead to an event.
    Dialog_CompleteRequest(123456, 1, String_CopyWithLength("x", &length));
    Dialog_CompleteLogin(123456, 1, String_CopyWithLength("a#b", &length));
    Async_ProcessEvents();
    EXPECT_TRUE(async.events.empty());
}

// ---- File choosers ----

TEST_F(Dialogs, FileChoosersResolveTheAnswerAndAllowIt) {
    TempDir folder;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // chooser is asked for it.
    std::ofstream(folder.File("notes.txt")) << "x";
    Answer(kDialogOk, "notes.txt");
    Value opened = Call("get_open_filename_ext", S("Text|*.txt|All|*.*"), S("n.txt"),
                        S(folder.Path().c_str()), S("Pick"));
    // The answer is a bare name and is joined to the folder passed in the call. The full path also
    // enters the read list, so the game may open the file it was given.
    EXPECT_EQ(opened.Text(), folder.File("notes.txt"));
    EXPECT_EQ(g_asked.back().kind, "open");
    EXPECT_EQ(g_asked.back().caption, "Pick");
    EXPECT_EQ(g_asked.back().initial, "n.txt");
    EXPECT_TRUE(PathAllowList_Contains(&ReadAllowList, folder.File("notes.txt").c_str()));

    // A file to open has to exist, otherwise the result is empty, just as after a cancel.
    Answer(kDialogOk, "missing.txt");
    EXPECT_EQ(Call("get_open_filename_ext", S(""), S(""), S(folder.Path().c_str()), S("")).Text(),
              "");

    // The name has no extension, so the filter's first pattern, *.png, supplies it and "shot"
    // becomes "shot.png". A file to save need not exist yet, and its path goes into the save list.
    Answer(kDialogOk, (folder.Path() / "shot").c_str());
    Value saved = Call("get_save_filename", S("Images|*.png"), S(""));
    EXPECT_EQ(saved.Text(), folder.File("shot.png"));
    EXPECT_TRUE(PathAllowList_Contains(&SaveAllowList, folder.File("shot.png").c_str()));

    // Replacing a file asks first; No cancels.
    Answer(kDialogOk, folder.File("notes.txt").c_str());
    // This second answer is for the question about replacing the file; the first went to the
    // chooser.
    Answer(kDialogCancel);
    EXPECT_EQ(Call("get_save_filename", S("Text|*.txt"), S("")).Text(), "");
    EXPECT_EQ(g_asked.back().kind, "question");

    Answer(kDialogCancel);
    EXPECT_EQ(Call("get_save_filename", S("Text|*.txt"), S("")).Text(), "");
}

TEST_F(Dialogs, LegacyBuiltinsPrintTheirLines) {
    EXPECT_EQ(Call("show_message_ext", S("a"), S("b"), S("c"), S("d")).Real(), 1);
    EXPECT_EQ(Call("get_directory", S("x")).Text(), "");
    EXPECT_EQ(Call("show_menu", S("a|b"), R(0)).Real(), 0);
    EXPECT_EQ(Call("message_size", R(1), R(2)).Kind(), VALUE_UNDEFINED);
    // The whole output is compared letter for letter, spelling and line ends included, so a change
    // to one of these texts has to be made here too.
    EXPECT_EQ(MainText(), "show_message_ext(str,but1,but2,but3) not impleneted\n"
                          "get_directory(dname) not implemented.\n"
                          "show_menu(str,default) not implemented.\n"
                          "message_size(w,h)not impleneted\n");
}

TEST_F(Dialogs, SplashSettingsAreKeptAndShowsSucceed) {
    Call("show_text", S("readme.txt"), R(1), R(0xFF00), R(10));
    // The second argument of show_text is the fullscreen flag and the third the colour. The
    // settings last beyond the call, so the later splash calls add to them.
    EXPECT_TRUE(SplashSettings.fullscreen);
    EXPECT_FALSE(SplashSettings.main);
    EXPECT_EQ(SplashSettings.colour, 0xFF00);
    Call("splash_set_size", R(320), R(200));
    Call("splash_set_caption", S("intro"));
    EXPECT_EQ(SplashSettings.width, 320);
    EXPECT_STREQ(String_GetText(&SplashSettings.caption), "intro");
    Call("splash_show_image", S("a.png"), R(3));
    EXPECT_EQ(DebugText().find("not found"), std::string::npos);
}

TEST(DialogHelpers, DefaultExtensionsAndLeadingNumbers) {
    struct Ext {
        const char* filter;
        const char* extension;
    };
    // The extension comes from the first pattern, after the first |, without its "*." in front.
    // "*.tar.gz" keeps both parts, and a bare "*" or an empty filter gives none.
    for (Ext e : {Ext{"Text|*.txt|All|*.*", "txt"}, Ext{"Images|*.png", "png"}, Ext{"", ""},
                  Ext{"All files|*", ""}, Ext{"Archives|*.tar.gz|", "tar.gz"}})
        EXPECT_EQ(Dialog_DefaultExtension(e.filter), e.extension) << e.filter;
    struct Number {
        const char* text;
        double value;
    };
    // An exponent without digits is ignored, so "2e" is 2. "0x1F" and "inf" give 0, where the C
    // library's strtod would read 31 and infinity.
    for (Number n : {Number{"12", 12}, Number{" \t+3.5x", 3.5}, Number{"-.5", -0.5},
                     Number{"2e", 2}, Number{"abc", 0}, Number{".", 0}, Number{"", 0},
                     Number{"0x1F", 0}, Number{"inf", 0}})
        EXPECT_EQ(Text_LeadingNumber(n.text), n.value) << n.text;
}

TEST(DialogHelpers, PromptsWrapAtLineEndsAndBlanks) {
    using Lines = std::vector<std::string>;
    // An empty text still makes one line, so a dialog has at least that one to draw.
    EXPECT_EQ(Dialog_WrapText("", 10), Lines{""});
    // "\r\n" counts as a single break, and a break at the very end adds an empty line. The
    // parentheses around the list are needed because the macro would otherwise split it at its
    // commas.
    EXPECT_EQ(Dialog_WrapText("one\rtwo\r\nthree\n", 10), (Lines{"one", "two", "three", ""}));
    EXPECT_EQ(Dialog_WrapText("the quick brown fox", 10), (Lines{"the quick", "brown fox"}));
    // A word longer than the width is cut hard: twelve letters at width 5 make lines of 5, 5 and
    // 2.
    EXPECT_EQ(Dialog_WrapText("abcdefghijkl", 5), (Lines{"abcde", "fghij", "kl"}));
    // The width counts characters and not bytes. Each é takes two bytes in UTF-8, so the first
    // line is four bytes long yet two wide, and no character is split.
    EXPECT_EQ(Dialog_WrapText("\xc3\xa9\xc3\xa9\xc3\xa9", 2), (Lines{"\xc3\xa9\xc3\xa9", "\xc3\xa9"}));
}

} // namespace
