// The sentence table: every text the game shows is looked up by key in the sentences of the
// current language, read from "sentences.msf" in the language's folder. A line of the file
// is a key, one blank and the text; "//" starts a comment; lines without a blank are skipped.
#include "vtl.h"

#include <cstring>
#include <string>

using namespace vtl;

namespace {

const Var string_map("string_map"), language("language"), alarm("alarm");

// The language folders; any other `language` reads the first.
const char* const kLanguageCodes[] = {"en", "ja", "es", "fr", "da", "ru",
                                      "pt", "de", "zh", "it", "ko"};

// The folder code of the current language: only a code of the table reaches a path.
const char* LanguageFolder() {
    const Value chosen = language(global);
    for (const char* code : kLanguageCodes)
        if (chosen.IsString() && std::strcmp(chosen.Text(), code) == 0) return code;
    return kLanguageCodes[0];
}

Value LanguagePath(const std::string& file) {
    return Value(("language\\" + std::string(LanguageFolder()) + "\\" + file).c_str());
}

// A line without its comment (from the first "//") and trimmed at both ends.
std::string CleanLine(CInstance* self, CInstance* other, const Value& line) {
    std::string text = line.IsString() ? line.Text() : "";
    const size_t comment = text.find("//");
    if (comment != std::string::npos) text.erase(comment);
    const Value trimmed = Call(vtl_Script_string_trim, self, other, text.c_str(), 0);
    return trimmed.IsString() ? trimmed.Text() : "";
}

} // namespace

// stringMapPreload(): refills `string_map` from the sentence file of the current language;
// without the file the map stays empty. A key met a second time keeps its first text.
RValue* vtl_Script_stringMapPreload(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    show_debug_message(self, other, "stringMapPreload() called.");
    ds_map_clear(self, other, string_map(global));
    const Value path = LanguagePath("sentences.msf");
    if (!file_exists(self, other, path)) return s.Return();
    const Value file = file_text_open_read(self, other, path);
    while (!file_text_eof(self, other, file)) {
        const std::string line = CleanLine(self, other, file_text_readln(self, other, file));
        const size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const std::string key = line.substr(0, blank);
        ds_map_add(self, other, string_map(global), key.c_str(), line.substr(blank + 1).c_str());
    }
    file_text_close(self, other, file);
    return s.Return();
}

// stringGet(key): the sentence of the key (any value, taken as its text), or "" when the
// table has none.
RValue* vtl_Script_stringGet(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value key = string(s.Arg(0));
    if (!ds_map_exists(self, other, string_map(global), key)) return s.Return("");
    return s.Return(ds_map_find_value(self, other, string_map(global), key));
}

// stringGetExt(file, key): the text of the key read straight from another file (".msf") of
// the language folder: the first line whose key is followed by a blank or a tab, without
// the key and trimmed. Undefined without the file or the key.
RValue* vtl_Script_stringGetExt(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value name = string(s.Arg(0));
    const Value wanted = s.Arg(1);
    const std::string key = wanted.IsString() ? wanted.Text() : "";
    const Value path = LanguagePath(std::string(name.Text()) + ".msf");
    if (!file_exists(self, other, path)) return s.Return(Value());
    const Value file = file_text_open_read(self, other, path);
    while (!file_text_eof(self, other, file)) {
        const std::string line = CleanLine(self, other, file_text_readln(self, other, file));
        if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0) continue;
        if (line[key.size()] != ' ' && line[key.size()] != '\t') continue;
        file_text_close(self, other, file);
        return s.Return(Call(vtl_Script_string_trim, self, other, line.substr(key.size() + 1).c_str(), 0));
    }
    file_text_close(self, other, file);
    return s.Return(Value());
}

// stringGetTest(): a developer's check of the English folder: shows "File exists" when it has
// "test_str.msf", then the text of the key txt_test1 read from it. Nothing in the game calls it.
RValue* vtl_Script_stringGetTest(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    static const std::string kKey = "txt_test1";
    const Value path = "language\\en\\test_str.msf";
    if (!file_exists(self, other, path)) return s.Return();
    show_message(self, other, "File exists");
    const Value file = file_text_open_read(self, other, path);
    while (!file_text_eof(self, other, file)) {
        const Value read = Call(vtl_Script_string_trim, self, other,
                                file_text_readln(self, other, file), 0);
        const std::string line = read.IsString() ? read.Text() : "";
        if (line.compare(0, kKey.size(), kKey) != 0) continue;
        const std::string rest = line.size() > kKey.size() ? line.substr(kKey.size() + 1) : "";
        show_message(self, other, ("#String: " + rest).c_str());
    }
    file_text_close(self, other, file);
    return s.Return();
}

// reloadSentences(): the sentences of the current language and the texts built from them
// (area names, item table); an open main menu re-reads its own texts next step.
RValue* vtl_Script_reloadSentences(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    Call(vtl_Script_stringMapPreload, self, other);
    Call(vtl_Script_areaNameScript, self, other);
    Call(vtl_Script_itemAddScript, self, other);
    if (instance_exists(self, other, oMainMenu)) alarm(oMainMenu)[1] = 1;
    return s.Return();
}
