// Small text operations of the sentence loader and the dialogue script reader: trimming a
// line and taking one word of it. Words are separated by the blank alone (a tab belongs to
// its word). Blanks, tabs, CR and LF are single bytes that never occur inside a longer UTF-8
// character, so working on the bytes gives the same texts as working on characters.
#include "vtl.h"

#include <string>

using namespace vtl;

namespace {

std::string TextOf(const Value& value) {
    return value.IsString() ? value.Text() : "";
}

bool LeadingSpace(char c) {
    return c == ' ' || c == '\t';
}
bool TrailingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Word n of the text (rest 0), or everything after the n-th blank (rest 1). With fewer
// than n + 1 words the last word is given; two blanks in a row enclose an empty word.
std::string Word(const std::string& text, double n, double rest) {
    double count = 0;
    std::string word;
    for (char c : text) {
        if (rest == 1 && count >= n) {
            word += c;
        } else if (c != ' ') {
            word += c;
        } else {
            if (count != n) word.clear();
            else if (rest == 0) break;
            count += 1;
        }
    }
    return word;
}

} // namespace

// string_trim(text, mode): mode 0 trims both ends, 1 only the start (blanks and tabs), 2
// only the end (blanks, tabs, LF and CR); any other mode gives the text unchanged.
RValue* vtl_Script_string_trim(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    std::string text = TextOf(s.Arg(0));
    const Value mode = s.Arg(1);
    if (mode == 0 || mode == 1) {
        size_t from = 0;
        while (from < text.size() && LeadingSpace(text[from])) ++from;
        text.erase(0, from);
    }
    if (mode == 0 || mode == 2)
        while (!text.empty() && TrailingSpace(text.back())) text.pop_back();
    return s.Return(text.c_str());
}

// string_word(text, n, rest): word n (counting from 0), or with rest 1 the text after the
// n-th blank.
RValue* vtl_Script_string_word(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(Word(TextOf(s.Arg(0)), s.Arg(1).Real(), s.Arg(2).Real()).c_str());
}

// string_args(text, n, rest): string_word, with the rest flag set only above 0.5.
RValue* vtl_Script_string_args(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value rest = s.Arg(2);
    const double flag = rest > 0.5 ? rest.Real() : 0;
    return s.Return(Word(TextOf(s.Arg(0)), s.Arg(1).Real(), flag).c_str());
}
