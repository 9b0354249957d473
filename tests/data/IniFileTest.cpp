#include "Platform/MemoryManager.h"
#include "Support/Support_IniFile.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string TextOf(IniFile& ini) {
    char* text = ini.ToText();
    std::string copy = text;
    MemoryManager::Free(text);
    return copy;
}

std::string Value(const IniFile& ini, const char* section, const char* key) {
    const char* value = ini.ReadString(section, key, nullptr);
    return value != nullptr ? value : "<missing>";
}

TEST(IniFile, TheExampleParsesAndWritesBackNewestFirst) {
    // The same lines with either line end give the same file and the same text form.
    for (const char* source :
         {"[a]\r\nx = 1 ; note\r\ny=\r\nz='q r '\r\n", "[a]\nx = 1 ; note\ny=\nz='q r '\n"}) {
        SCOPED_TRACE(source);
        IniFile ini;
        ASSERT_TRUE(ini.OpenFromString(source));
        EXPECT_EQ(Value(ini, "a", "x"), "1");
        EXPECT_EQ(Value(ini, "a", "z"), "q r");
        EXPECT_EQ(Value(ini, "a", "y"), "<missing>");
        EXPECT_EQ(ini.TextLength(), 21);
        EXPECT_EQ(TextOf(ini), "[a]\r\nz=\"q r\"\r\nx=\"1\"\r\n");
    }
}

TEST(IniFile, ParsingRules) {
    struct Case {
        const char* source;
        const char* section;
        const char* key;
        const char* value; // "<missing>" when the key must not be found
    };
    const Case cases[] = {
        // A key line after a comment line is read whole, with either line end.
        {"[s]\r\n; comment\r\nk=v\r\n", "s", "k", "v"},
        {"[s]\n# comment\nk=v\n", "s", "k", "v"},
        // Keys before the first section header are ignored.
        {"early=1\n[s]\nk=2\n", "s", "early", "<missing>"},
        {"early=1\n[s]\nk=2\n", "s", "k", "2"},
        // The byte-order mark is passed over.
        {"\xEF\xBB\xBF[s]\nk=bom\n", "s", "k", "bom"},
        // Names are compared byte for byte.
        {"[a]\nk=1\n", "A", "k", "<missing>"},
        {"[a]\nK=1\n", "a", "k", "<missing>"},
        // Quoted values: leading blanks stay, trailing blanks go, the rest of the line is
        // ignored; a value without its closing quote ends at the line end.
        {"[s]\nk=\"  v w  \" trailing ; c\n", "s", "k", "  v w"},
        {"[s]\nk=\"open\nj=2\n", "s", "k", "open"},
        {"[s]\nk=\"open\nj=2\n", "s", "j", "2"},
        // Unquoted values end at a comment; blanks before the equals sign are not the key's.
        {"[s]\n  key name \t= some value # c\n", "s", "key name", "some value"},
        // Section names keep their blanks; what follows the bracket starts a new line.
        {"[ spaced ] k=3\n", " spaced ", "k", "3"},
        // A key whose value is only a comment is dropped.
        {"[s]\nk= ; nothing\nj=1\n", "s", "k", "<missing>"},
        // The later of two equal keys is found first.
        {"[s]\nk=1\nk=2\n", "s", "k", "2"},
        // A header without its closing bracket ends the parse.
        {"[s]\nk=1\n[broken\nj=2\n", "s", "j", "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        IniFile ini;
        ini.OpenFromString(c.source);
        EXPECT_EQ(Value(ini, c.section, c.key), c.value);
    }
}

TEST(IniFile, WritesAndDeletionsKeepTheListsNewestFirst) {
    IniFile ini;
    ini.OpenFromString("");
    EXPECT_FALSE(ini.changed);
    EXPECT_TRUE(ini.WriteString("one", "a", "1"));
    EXPECT_TRUE(ini.WriteString("two", "b", nullptr));
    EXPECT_TRUE(ini.WriteString("one", "c", "3"));
    EXPECT_TRUE(ini.WriteString("one", "a", "replaced"));
    EXPECT_FALSE(ini.WriteString(nullptr, "a", "1"));
    EXPECT_FALSE(ini.WriteString("one", nullptr, "1"));
    EXPECT_TRUE(ini.changed);
    EXPECT_EQ(ini.ReadInt("one", "a", 7), 0); // atoi of a text without digits
    EXPECT_EQ(ini.ReadInt("one", "c", 7), 3);
    EXPECT_EQ(ini.ReadInt("one", "none", 7), 7);
    EXPECT_EQ(TextOf(ini), "[two]\r\nb=\"\"\r\n[one]\r\nc=\"3\"\r\na=\"replaced\"\r\n");
    EXPECT_FALSE(ini.changed);

    EXPECT_FALSE(ini.DeleteKey("one", "none"));
    EXPECT_FALSE(ini.DeleteSection("none"));
    EXPECT_FALSE(ini.changed);
    EXPECT_TRUE(ini.DeleteKey("one", "c"));
    EXPECT_TRUE(ini.changed);
    EXPECT_TRUE(ini.DeleteSection("two"));
    EXPECT_EQ(TextOf(ini), "[one]\r\na=\"replaced\"\r\n");
    EXPECT_EQ(ini.TextLength(), 21);
}

TEST(IniFile, ReadingTheWrittenTextTwiceGivesItBack) {
    const std::string written = "[b]\r\nk2=\"two\"\r\nk1=\"one\"\r\n[a]\r\nx=\"1\"\r\n";
    IniFile once;
    once.OpenFromString(written.c_str());
    std::string reversed = TextOf(once);
    EXPECT_EQ(reversed, "[a]\r\nx=\"1\"\r\n[b]\r\nk1=\"one\"\r\nk2=\"two\"\r\n");
    IniFile twice;
    twice.OpenFromString(reversed.c_str());
    EXPECT_EQ(TextOf(twice), written);
}

class IniBuiltins : public FileFixture {
  protected:
    void TearDown() override {
        MemoryManager::Free(Ini_Close());
        FileFixture::TearDown();
    }
};

TEST_F(IniBuiltins, ChangesReachTheSaveAreaOnlyWhenClosedReopenedOrFlushed) {
    FCALL("ini_open", "config.ini");
    FCALL("ini_write_string", "settings", "lang", "en");
    FCALL("ini_write_real", "settings", "volume", 0.5);
    EXPECT_FALSE(Exists(Save("config.ini")));
    {
        CallResult text = FCALL("ini_close");
        EXPECT_EQ(text.Text(), "[settings]\r\nvolume=\"0.500000\"\r\nlang=\"en\"\r\n");
    }
    EXPECT_EQ(Read(Save("config.ini")), "[settings]\r\nvolume=\"0.500000\"\r\nlang=\"en\"\r\n");
    EXPECT_FALSE(Exists(Prog("config.ini")));

    // Reopening reads it back; the next ini_open writes the changed file.
    FCALL("ini_open", "config.ini");
    EXPECT_EQ(FCALL("ini_read_real", "settings", "volume", 9).Real(), 0.5);
    EXPECT_EQ(FCALL("ini_read_string", "settings", "lang", "xx").Text(), "en");
    FCALL("ini_write_string", "controls", "jump", "32");
    FCALL("ini_open", "other.ini");
    EXPECT_NE(Read(Save("config.ini")).find("[controls]\r\njump=\"32\"\r\n"), std::string::npos);

    // The flush command writes at once and stores nothing.
    FCALL("ini_write_string", "s", "k", "v");
    FCALL("ini_write_string", "SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW");
    EXPECT_EQ(Read(Save("other.ini")), "[s]\r\nk=\"v\"\r\n");
    EXPECT_EQ(FCALL("ini_section_exists", "SYSTEM_COMMAND").Real(), 0);

    // An unchanged file is not written again.
    std::filesystem::remove(Save("other.ini"));
    CallResult text = FCALL("ini_close");
    EXPECT_EQ(text.Text(), "[s]\r\nk=\"v\"\r\n");
    EXPECT_FALSE(Exists(Save("other.ini")));
}

TEST_F(IniBuiltins, ReadsFallBackToTheProgramFolderAndDefaults) {
    WriteFile(Prog("shipped.ini"), "[s]\r\nn = 12.5xyz\r\nt = text\r\n");
    FCALL("ini_open", "shipped.ini");
    EXPECT_EQ(FCALL("ini_read_real", "s", "n", 0).Real(), 12.5);
    EXPECT_EQ(FCALL("ini_read_real", "s", "t", 4).Real(), 0);    // no number in it
    EXPECT_EQ(FCALL("ini_read_real", "s", "none", 4).Real(), 4); // missing: the default
    EXPECT_EQ(FCALL("ini_read_string", "s", "none", 3).Text(), "3");
    EXPECT_EQ(FCALL("ini_read_string", "s", "none", 2.5).Text(), "2.50");
    EXPECT_EQ(FCALL("ini_key_exists", "s", "t").Real(), 1);
    EXPECT_EQ(FCALL("ini_key_exists", "s", "T").Real(), 0);
    FCALL("ini_key_delete", "s", "t");
    EXPECT_EQ(FCALL("ini_key_exists", "s", "t").Real(), 0);
    FCALL("ini_section_delete", "s");
    EXPECT_EQ(FCALL("ini_section_exists", "s").Real(), 0);
    MemoryManager::Free(Ini_Close());
    // The change went to the save area; the shipped file is untouched.
    EXPECT_EQ(Read(Save("shipped.ini")), "");
    EXPECT_EQ(Read(Prog("shipped.ini")), "[s]\r\nn = 12.5xyz\r\nt = text\r\n");

    // A file opened from a text is never written.
    FCALL("ini_open_from_string", "[m]\nk=v\n");
    FCALL("ini_write_string", "m", "k", "w");
    EXPECT_EQ(FCALL("ini_close").Text(), "[m]\r\nk=\"w\"\r\n");
}

TEST_F(IniBuiltins, WithoutAFileReadsAndChangesAreReported) {
    const struct {
        const char* name;
        std::initializer_list<Arg> args;
        const char* message;
    } cases[] = {
        {"ini_read_string", {"s", "k", "d"}, "Trying to read from undefined INI file"},
        {"ini_write_string", {"s", "k", "v"}, "Trying to read from undefined INI file"},
        {"ini_write_real", {"s", "k", 1}, "Trying to read from undefined INI file"},
        {"ini_key_exists", {"s", "k"}, "Trying to read from undefined INI file"},
        {"ini_section_exists", {"s"}, "Trying to read from undefined INI file"},
        {"ini_key_delete", {"s", "k"}, "Trying to change undefined INI file"},
        {"ini_section_delete", {"s"}, "Trying to change undefined INI file"},
    };
    for (const auto& c : cases) {
        ErrorLog log;
        CallResult r(CallFileBuiltin(c.name, c.args));
        EXPECT_TRUE(log.Has(c.message)) << c.name;
        EXPECT_EQ(r.value.kind, VALUE_UNDEFINED) << c.name;
    }
    ErrorLog log;
    EXPECT_EQ(FCALL("ini_read_real", "s", "k", 6).Real(), 6);
    EXPECT_TRUE(log.Has("Trying to read from undefined INI file"));
    ErrorLog quiet;
    EXPECT_EQ(FCALL("ini_close").Text(), "");
    EXPECT_EQ(quiet.Text(), "");
}

TEST_F(IniBuiltins, PreloadPrintsTheFileAndReadsTheSaveAreaFirst) {
    WriteFile(Prog("pre.ini"), "[p]\nk=prog\n");
    WriteFile(Save("pre.ini"), "[p]\nk=save\n");
    ErrorLog log;
    IniFile ini("pre.ini", true);
    EXPECT_EQ(Value(ini, "p", "k"), "save");
    EXPECT_TRUE(log.Has("pre.ini file contents: [p]\nk=save\n\n"));
    IniFile missing("absent.ini", true);
    EXPECT_EQ(missing.sections, nullptr);
}

} // namespace
