// The sentence table read from a language's sentence file, and the text utilities the
// loader and the dialogue script reader use.
#include "BuiltinRecorder.h"
#include "kit/KitGameFixture.h"

#include "IO/IO_Roots.h"

#include <filesystem>
#include <fstream>
#include <string>

using namespace vtl;

namespace {

const Var string_map("string_map"), language("language");

// Boots a game with one idle probe, whose instance serves as self and other for the scripts under
// test. A test writes its files first, then calls Load to fill the map and Get to read it.
class SentenceFile : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        const int32_t probeObject = AddObject("oSentenceProbe", [](CInstance*, CInstance*) {});
        Place(probeObject, 0, 0);
        // A failed boot ends SetUp here and the test body does not run, so no test uses the null
        // probe.
        ASSERT_TRUE(Boot());
        probe = h.Instances(probeObject).at(0);
        // One map serves the whole test, and every Load in it fills this same map again.
        string_map(global) = ds_map_create(probe, probe);
    }
    // A sentence file of a language folder, in the save area (found before the program's).
    void WriteSentences(const std::string& code, const std::string& text) {
        const std::filesystem::path folder =
            std::filesystem::path(Runner_GetSavePrefix()) / "language" / code;
        std::filesystem::create_directories(folder);
        // Binary mode keeps "\r\n" and "\n" exactly as the test spells them. The temporary stream
        // closes at the end of the statement, so the file is complete before a script opens it.
        std::ofstream(folder / "sentences.msf", std::ios::binary) << text;
    }
    // Takes a Value rather than a string so that a test can also set a language that is no text,
    // such as the number 3.
    void Load(const Value& code) {
        language(global) = code;
        Call(vtl_Script_stringMapPreload, probe, probe);
    }
    std::string Get(const Value& key) {
        const Value text = Call(vtl_Script_stringGet, probe, probe, key);
        EXPECT_TRUE(text.IsString());
        // Text is read only from a string. Any other result gives "?", which also fails the cases
        // that expect "".
        return text.IsString() ? text.Text() : "?";
    }

    CInstance* probe = nullptr;
};

TEST_F(SentenceFile, LinesGiveKeyAndTextAsTheFileHasThem) {
    // Each line has its own form. "sys_dia04 Hello // c" loses the comment and the space before
    // it, "sys_ui01  X" splits at the first space and keeps the second as part of " X", and
    // "lonely" is a key with an empty text. The tab before sys_ui02 and the blanks after its text
    // go, and the last line counts without a line end.
    WriteSentences("en", "// made for the test\r\n"
                         "sys_dia04 Hello // c\r\n"
                         "sys_ui01  X\r\n"
                         "lonely\r\n"
                         "   \r\n"
                         "\tsys_ui02 tabbed in  \r\n"
                         "dup first\r\n"
                         "dup second\r\n"
                         "12 twelve\r\n"
                         "last no line end");
    Load("en");
    EXPECT_NE(h.DebugText().find("stringMapPreload() called."), std::string::npos);
    struct Case {
        Value key;
        const char* text;
    };
    // For a key given twice the first line wins, so dup reads "first". The number 12 finds the
    // line whose key is the text "12", and "//" shows that a comment line does not become a key.
    const Case cases[] = {
        {"sys_dia04", "Hello"}, {"sys_ui01", " X"},        {"lonely", ""},
        {"sys_ui02", "tabbed in"}, {"dup", "first"},       {12, "twelve"},
        {"last", "no line end"}, {"missing", ""},          {"//", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Get(c.key), c.text) << Get(c.key);
}

// The folder follows `language` through the table of codes; a missing file leaves the map
// empty.
TEST_F(SentenceFile, TheLanguageChoosesTheFolder) {
    WriteSentences("en", "greet Hello\n");
    WriteSentences("fr", "greet Bonjour\n");
    struct Case {
        Value code;
        const char* text;
    };
    // The codes "xx", "../fr" and 3 all end up at the English file, so a code is not used as a
    // path as it stands. The order matters for "ko": the map still holds "Hello" from the case
    // before, so "" shows that loading drops the old texts.
    const Case cases[] = {{"fr", "Bonjour"}, {"en", "Hello"}, {"xx", "Hello"},
                          {"../fr", "Hello"}, {3, "Hello"},   {"ko", ""}};
    for (const Case& c : cases) {
        Load(c.code);
        EXPECT_EQ(Get("greet"), c.text);
    }
}

TEST_F(SentenceFile, ALineCanBeReadStraightFromAnotherFile) {
    const std::filesystem::path folder = std::filesystem::path(Runner_GetSavePrefix()) / "language" / "en";
    std::filesystem::create_directories(folder);
    // "keyword" comes first to show that the key must match as a whole word, not as the start of
    // one. A tab may also end the key, the first of the two "key" lines wins, and the space before
    // its line end is trimmed.
    std::ofstream(folder / "extra.msf", std::ios::binary)
        << "keyword no\r\nkey\tTabbed text \r\nkey plain\r\n";
    language(global) = "en";
    const Value found = Call(vtl_Script_stringGetExt, probe, probe, "extra", "key");
    ASSERT_TRUE(found.IsString());
    EXPECT_STREQ(found.Text(), "Tabbed text");
    // Unlike stringGet, which answers "" for an unknown key, this look-up gives undefined, both
    // for a key not found and for a file that does not exist.
    EXPECT_TRUE(Call(vtl_Script_stringGetExt, probe, probe, "extra", "nothing").IsUndefined());
    EXPECT_TRUE(Call(vtl_Script_stringGetExt, probe, probe, "absent", "key").IsUndefined());
}

// The developer's check: nothing without the English test file; with it, "File exists" and
// then the text of txt_test1, as messages.
TEST_F(SentenceFile, TheDeveloperCheckShowsTheTestFileAndItsKey) {
    WatchBuiltins({"show_message"});
    // This call must come before the file is written, as it covers the silent case.
    Call(vtl_Script_stringGetTest, probe, probe);
    EXPECT_TRUE(CallsTo("show_message").empty());
    const std::filesystem::path folder =
        std::filesystem::path(Runner_GetSavePrefix()) / "language" / "en";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "test_str.msf", std::ios::binary)
        << "txt_other no\r\ntxt_test1 Hello there\r\n";
    // The language is set to another one on purpose: the check still reads the file in the "en"
    // folder.
    language(global) = "ja";
    Call(vtl_Script_stringGetTest, probe, probe);
    std::vector<std::string> shown;
    for (const BuiltinCall& call : CallsTo("show_message"))
        shown.push_back(call.texts.at(0));
    // The order counts as well: the file is reported before the text. The line of txt_other, which
    // stands first in the file, is passed over.
    EXPECT_EQ(shown, (std::vector<std::string>{"File exists", "#String: Hello there"}));
}

TEST_F(SentenceFile, TrimmingAndWords) {
    struct Trim {
        const char* text;
        double mode;
        const char* result;
    };
    // Mode 0 trims both ends, 1 only the front, 2 only the back, and 3 leaves the text alone. Line
    // breaks go only from the back: "\t\tabc\r\n" becomes "abc", but "\r\nabc" stays whole.
    const Trim trims[] = {
        {"\t\tabc\r\n", 0, "abc"},   {" abc ", 1, "abc "},   {" abc ", 2, " abc"},
        {"   ", 0, ""},              {"\r\nabc", 0, "\r\nabc"}, {" abc ", 3, " abc "},
        {"", 0, ""},
    };
    for (const Trim& t : trims) {
        const Value result = Call(vtl_Script_string_trim, probe, probe, t.text, t.mode);
        EXPECT_STREQ(result.Text(), t.result) << '"' << t.text << "\" mode " << t.mode;
    }
    struct Word {
        const char* text;
        double n, rest;
        const char* result;
    };
    // Words count from 0 and every single space separates two of them, so "a  b" has the words
    // "a", "" and "b", and " txt" starts with an empty one. A tab does not separate. With rest at
    // 1 the result runs from word n to the end: "txt a b" from word 1 gives "a b".
    const Word words[] = {
        {"txt a b", 0, 0, "txt"},  {"txt a b", 1, 0, "a"},     {"txt a b", 1, 1, "a b"},
        {"a b", 2, 0, "b"},        {"", 0, 0, ""},             {"a\tb c", 0, 0, "a\tb"},
        {"a  b", 1, 0, ""},        {"a  b", 2, 0, "b"},        {"txt a b", 0, 1, "txt a b"},
        {" txt", 0, 0, ""},
    };
    for (const Word& w : words) {
        const Value result = Call(vtl_Script_string_word, probe, probe, w.text, w.n, w.rest);
        EXPECT_STREQ(result.Text(), w.result) << '"' << w.text << "\" " << w.n << ' ' << w.rest;
        // string_args must agree with string_word on every case, so both are held to the same
        // table.
        const Value same = Call(vtl_Script_string_args, probe, probe, w.text, w.n, w.rest);
        EXPECT_STREQ(same.Text(), w.result);
    }
}

// The names the boss health bars show, from the program's own sentence files: every boss by
// its name in every language (the other languages' placeholder texts carry their code in
// front of the same name).
TEST_F(SentenceFile, EveryBossBarShowsItsBossByNameInEveryLanguage) {
    struct Boss {
        const char* key; // read by the boss's creation code for its bar
        const char* name;
    };
    const Boss bosses[] = {
        {"sys_boss01", "Duva"},     {"sys_boss02", "Rodori"},  {"sys_boss03", "Deva"},
        {"sys_boss04", "Rudodoz"},  {"sys_boss05", "Ruzoz"},   {"sys_boss06", "Vuzor"},
        {"sys_boss07", "Arsonist"}, {"sys_boss08", "Verazuva"}, {"sys_boss09", "Zidivu"},
        {"sys_boss10", "Queen"},
    };
    const char* const codes[] = {"en", "da", "de", "es", "fr", "it", "ja", "ko", "pt", "ru", "zh"};
    for (const char* code : codes) {
        Load(code);
        // English texts carry no tag; for "de" the tag is "[de] ", so sys_boss01 must read "[de]
        // Duva".
        const std::string tag = std::string(code) == "en" ? "" : "[" + std::string(code) + "] ";
        // All ten keys are read again after each load, so a name absent from one language fails
        // with its code and key in the message.
        for (const Boss& boss : bosses)
            EXPECT_EQ(Get(boss.key), tag + boss.name) << code << " " << boss.key;
    }
}

} // namespace
