// The string built-ins. Positions are 1-based character indexes unless a routine says
// bytes; texts are UTF-8 read with Arg_GetString (null for a missing text). Every
// intermediate text is a tracked block freed before the routine returns.
#include "Function/Function_Math.h"
#include "Function/Function_Math_Routines.h"

#include "Base/UTF8.h"
#include "Code/Code_Error.h"
#include "Platform/MemoryManager.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* Text(RValue* args, int index) {
    const char* text = Arg_GetString(args, index);
    return text != nullptr ? text : "";
}

char* NewText(size_t bytes) {
    auto* text = static_cast<char*>(MemoryManager::Alloc(bytes + 1, __FILE__, __LINE__, false));
    text[bytes] = '\0';
    return text;
}

// Makes the result a new string of `text` and frees the tracked text.
void ResultFromTracked(RValue& result, char* text) {
    String_AssignValue(&result, text != nullptr ? text : "");
    MemoryManager::Free(text);
}

// The address of the character at 0-based `index`, or of the NUL past a shorter text.
const char* CharacterAddress(const char* text, int64_t index) {
    while (index > 0 && *text != '\0') {
        UTF8_Decode(&text);
        --index;
    }
    return text;
}

// The strings of the one-byte characters 1 to 127, shared: string_char_at answers an ASCII
// character with its record here instead of a new record and text for every call. The table
// holds one reference to each record for the program's life, so none is ever released to
// nothing (its text is the table's own, not a tracked block); a record's text never changes
// once it is made, so sharing one is the same as a copy.
struct CharacterStrings {
    RefString records[128];
    char texts[128][2];
    CharacterStrings() {
        for (int c = 0; c < 128; ++c) {
            texts[c][0] = static_cast<char>(c);
            texts[c][1] = '\0';
            records[c].text = texts[c];
            records[c].refCount = 1;
            records[c].length = c != 0 ? 1 : 0;
        }
    }
};
RefString* CharacterString(unsigned char c) {
    static CharacterStrings strings; // (made once, on first use, by any thread)
    return &strings.records[c];
}

// Where the last character walk over a string record ended, so that a loop reading one
// character after another from the same string steps on from there instead of from the
// start, and that string's lengths are counted once. A cursor is valid while
// String_CursorRecords names its record in its slot (the text of a record never changes
// once it is made). Several strings read in turn each keep their own cursor.
struct StringCursor {
    const char* text = nullptr;
    int64_t index = 0;       // a character index reached by the walk
    int64_t offset = 0;      // the byte offset where character `index` starts
    int64_t characters = -1; // the characters up to the NUL, -1 until the walk reaches it
    int64_t bytes = -1;      // the bytes up to the NUL, -1 until counted
    uint64_t used = 0;       // when last asked for, to give up the least recent one
};
StringCursor g_stringCursors[String_CursorCount];
uint64_t g_stringCursorClock = 0;

// The cursor over the text of a string argument with a record and a text, else null.
StringCursor* StringCursorOf(const RValue& arg) {
    if (arg.Kind() != VALUE_STRING || arg.pRefString == nullptr) return nullptr;
    const RefString* record = arg.pRefString;
    if (record->text == nullptr) return nullptr;
    int slot = 0;
    for (int i = 0; i < String_CursorCount; ++i) {
        if (String_CursorRecords[i] == record && g_stringCursors[i].text == record->text) {
            g_stringCursors[i].used = ++g_stringCursorClock;
            return &g_stringCursors[i];
        }
        if (g_stringCursors[i].used < g_stringCursors[slot].used) slot = i;
    }
    g_stringCursors[slot] = StringCursor{};
    g_stringCursors[slot].text = record->text;
    g_stringCursors[slot].used = ++g_stringCursorClock;
    String_CursorRecords[slot] = record;
    return &g_stringCursors[slot];
}

// The address of the character at 0-based `index`, or of the NUL past a shorter text:
// what CharacterAddress gives from the text's start. Every character one byte long (as
// many characters as bytes) makes it an offset; otherwise the walk goes on from the
// cursor, or from the start for an index before it.
const char* StringCursorAddress(StringCursor& cursor, int64_t index) {
    if (cursor.characters >= 0) {
        if (index >= cursor.characters) return cursor.text + cursor.bytes;
        if (cursor.characters == cursor.bytes) return cursor.text + index;
    }
    if (index < cursor.index) {
        cursor.index = 0;
        cursor.offset = 0;
    }
    const char* at = cursor.text + cursor.offset;
    while (cursor.index < index && *at != '\0') {
        UTF8_Decode(&at);
        ++cursor.index;
    }
    cursor.offset = at - cursor.text;
    if (*at == '\0') {
        cursor.characters = cursor.index;
        cursor.bytes = cursor.offset;
    }
    return at;
}

int64_t StringCursorCharacters(StringCursor& cursor) {
    if (cursor.characters < 0) StringCursorAddress(cursor, INT64_MAX);
    return cursor.characters;
}

int64_t StringCursorBytes(StringCursor& cursor) {
    if (cursor.bytes < 0) cursor.bytes = static_cast<int64_t>(std::strlen(cursor.text));
    return cursor.bytes;
}

// The address of character `index` of the string argument: through the cursor when the
// argument holds a record, else walked from the start of `text`.
const char* StringArgumentCharacter(const RValue& arg, const char* text, int64_t index) {
    StringCursor* cursor = StringCursorOf(arg);
    return cursor != nullptr ? StringCursorAddress(*cursor, index) : CharacterAddress(text, index);
}

// Whether every byte of `text` is below 0x80: there a character is one byte, so a character
// index is a byte offset and two characters are equal when their bytes are.
bool IsAscii(std::string_view text) {
    unsigned char any = 0;
    for (char c : text)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// The matches of an ASCII text to find, in time linear in the two lengths whatever they hold
// (a prefix table: after a mismatch the search goes on with the longest part of the text to
// find that still matches, never reading a byte of the text twice).
class AsciiMatcher {
  public:
    // `find` is not empty and ASCII.
    explicit AsciiMatcher(std::string_view find) : m_find(find), m_fallback(find.size(), 0) {
        for (size_t i = 1, k = 0; i < find.size(); ++i) {
            while (k > 0 && find[i] != m_find[k])
                k = m_fallback[k - 1];
            if (find[i] == m_find[k]) ++k;
            m_fallback[i] = k;
        }
    }

    // Calls found(offset) with the byte offset of each match in the NUL-terminated `text`,
    // left to right, until it returns false. With `overlapping` a match may start inside the
    // one before it (every start of a match counts); without, the search goes on after the
    // match's end. Stops and gives false at the first byte of 0x80 or above: the matches
    // reported up to there are those of the character search (every byte read was one
    // character), the ones after it would not be.
    template <typename Found> bool Scan(const char* text, bool overlapping, Found found) const {
        const size_t m = m_find.size();
        size_t k = 0;
        for (size_t i = 0; text[i] != '\0'; ++i) {
            const char c = text[i];
            if (static_cast<unsigned char>(c) >= 0x80) return false;
            while (k > 0 && c != m_find[k])
                k = m_fallback[k - 1];
            if (c == m_find[k]) ++k;
            if (k < m) continue;
            if (!found(i + 1 - m)) return true;
            k = overlapping ? m_fallback[m - 1] : 0;
        }
        return true;
    }

  private:
    std::string_view m_find;
    std::vector<size_t> m_fallback; // by i: the longest proper prefix of find that ends at i
};

// A text to find that the ASCII search takes: not empty, every byte below 0x80.
bool AsciiSearchable(const char* find) {
    return *find != '\0' && IsAscii(find);
}

int32_t EncodedLength(uint32_t code) {
    if (code < 0x80) return 1;
    return code < 0x800 ? 2 : 3;
}

// Copies the bytes of `text` that pass `keep`.
template <typename Keep> void FilterBytes(RValue& result, const char* text, Keep keep) {
    char* out = NewText(std::strlen(text));
    char* write = out;
    for (const char* read = text; *read != '\0'; ++read)
        if (keep(static_cast<unsigned char>(*read))) *write++ = *read;
    *write = '\0';
    ResultFromTracked(result, out);
}

bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// string_lower and string_upper: under the user's locale for the call, each character
// that the wide-character tests count as `from`-case is mapped to the other case.
void ChangeCase(RValue& result, const char* text, bool toLower) {
    std::setlocale(LC_ALL, "");
    auto map = [toLower](uint32_t c) -> uint32_t {
        auto w = static_cast<wint_t>(c);
        if (toLower) return std::iswupper(w) ? static_cast<uint32_t>(std::towlower(w)) : c;
        return std::iswlower(w) ? static_cast<uint32_t>(std::towupper(w)) : c;
    };
    size_t bytes = 0;
    for (const char* read = text; *read != '\0';)
        bytes += EncodedLength(map(UTF8_Decode(&read)));
    if (!Runtime_StringFits(toLower ? "string_lower" : "string_upper", bytes)) {
        std::setlocale(LC_ALL, "C");
        return;
    }
    char* out = NewText(bytes);
    char* write = out;
    for (const char* read = text; *read != '\0';)
        UTF8_Encode(&write, map(UTF8_Decode(&read)));
    *write = '\0';
    std::setlocale(LC_ALL, "C");
    ResultFromTracked(result, out);
}

// string_replace and string_replace_all. The text still to be searched and the text
// still to be copied are always the same, so one position serves both; each match's search
// starts where the last replaced text ended, and the result is copied once. A result that
// would pass the strings' limit is refused as soon as the part built so far shows it.
void Replace(RValue& result, const char* text, const char* find, const char* with, bool all) {
    if (*text == '\0') {
        String_AssignValue(&result, "");
        return;
    }
    const char* routine = all ? "string_replace_all" : "string_replace";
    const size_t withBytes = std::strlen(with);
    const size_t textBytes = std::strlen(text);
    std::string out;
    // Appends a replacement; false when the result, with what is left of the text, grows
    // past the limit.
    auto replaced = [&](const char* rest) {
        const uint64_t bytes = static_cast<uint64_t>(out.size()) + withBytes +
                               (textBytes - static_cast<size_t>(rest - text));
        if (bytes > MemoryManager::kMaxScriptRequest) return Runtime_StringFits(routine, bytes);
        out.append(with, withBytes);
        return true;
    };
    if (AsciiSearchable(find)) {
        // Matches up to the first byte of 0x80 or above are the character search's; when
        // such a byte comes before the search is over, the character search does it all.
        const size_t findBytes = std::strlen(find);
        size_t copied = 0;
        bool fits = true;
        const bool whole = AsciiMatcher(find).Scan(text, false, [&](size_t at) {
            out.append(text + copied, at - copied);
            copied = at + findBytes;
            fits = replaced(text + copied);
            return all && fits;
        });
        if (!fits) return;
        if (whole) {
            out.append(text + copied);
            String_AssignValue(&result, out.c_str());
            return;
        }
        out.clear();
    }
    const int32_t findLength = UTF8_Length(find);
    const char* rest = text;
    while (*rest != '\0') {
        const int32_t at = UTF8_Find(find, rest);
        if (at < 0) break;
        const char* match = CharacterAddress(rest, at);
        out.append(rest, static_cast<size_t>(match - rest));
        rest = CharacterAddress(match, findLength);
        if (!replaced(rest)) return;
        if (!all) break;
    }
    out.append(rest);
    String_AssignValue(&result, out.c_str());
}

} // namespace

namespace MathRoutines {

MATH_ROUTINE(F_StringLength) {
    StringCursor* cursor = StringCursorOf(args[0]);
    if (cursor != nullptr) {
        Math_SetReal(result, static_cast<double>(StringCursorCharacters(*cursor)));
        return;
    }
    Math_SetReal(result, UTF8_Length(Arg_GetString(args, 0)));
}

MATH_ROUTINE(F_StringByteLength) {
    StringCursor* cursor = StringCursorOf(args[0]);
    if (cursor != nullptr) {
        Math_SetReal(result, static_cast<double>(StringCursorBytes(*cursor)));
        return;
    }
    Math_SetReal(result, static_cast<double>(std::strlen(Text(args, 0))));
}

MATH_ROUTINE(F_Chr) {
    int32_t code = Arg_GetInt32(args, 0);
    char bytes[4] = {};
    char* write = bytes;
    if (code < 0x80)
        *write = static_cast<char>(code & 0x7F); // 0 gives the empty text
    else
        UTF8_Encode(&write, static_cast<uint32_t>(code));
    String_AssignValue(&result, bytes);
}

MATH_ROUTINE(F_AnsiChar) {
    char bytes[2] = {static_cast<char>(Arg_GetInt32(args, 0) & 0xFF), '\0'};
    String_AssignValue(&result, bytes);
}

MATH_ROUTINE(F_Ord) {
    const char* text = Text(args, 0);
    Math_SetReal(result, *text != '\0' ? UTF8_Decode(&text) : 0);
}

MATH_ROUTINE(F_StringCharAt) {
    const char* text = Text(args, 0);
    int32_t pos = Arg_GetInt32(args, 1);
    const char* at = StringArgumentCharacter(args[0], text, pos < 1 ? 0 : int64_t{pos} - 1);
    const auto first = static_cast<unsigned char>(*at);
    if (first != 0 && first < 0x80) {
        String_AssignRecord(&result, CharacterString(first));
        return;
    }
    // One character (at most three bytes as UTF8_Decode steps), or none past the end.
    const char* end = at;
    if (*end != '\0') UTF8_Decode(&end);
    char character[4] = {};
    std::memcpy(character, at, static_cast<size_t>(end - at));
    String_AssignValue(&result, character);
}

MATH_ROUTINE(F_StringOrdAt) {
    const char* text = Text(args, 0);
    int32_t pos = Arg_GetInt32(args, 1);
    const char* at = StringArgumentCharacter(args[0], text, pos < 1 ? 0 : int64_t{pos} - 1);
    Math_SetReal(result, *at != '\0' ? static_cast<double>(UTF8_Decode(&at)) : -1.0);
}

MATH_ROUTINE(F_StringByteAt) {
    const char* text = Text(args, 0);
    int32_t pos = Arg_GetInt32(args, 1);
    StringCursor* cursor = StringCursorOf(args[0]);
    int64_t bytes =
        cursor != nullptr ? StringCursorBytes(*cursor) : static_cast<int64_t>(std::strlen(text));
    if (bytes == 0) {
        Math_SetReal(result, 0.0);
        return;
    }
    int64_t index = pos < 1 ? 0 : (pos > bytes ? bytes - 1 : pos - 1);
    Math_SetReal(result, static_cast<signed char>(text[index]));
}

MATH_ROUTINE(F_StringSetByteAt) {
    const char* text = Text(args, 0);
    int32_t pos = Arg_GetInt32(args, 1);
    int32_t byte = Arg_GetInt32(args, 2);
    size_t bytes = std::strlen(text);
    char* copy = NewText(bytes);
    std::memcpy(copy, text, bytes);
    if (pos < 1 || static_cast<size_t>(pos) > bytes)
        RuntimeError_Report("string_set_byte_at : index beyond end of string", false);
    else
        copy[pos - 1] = static_cast<char>(byte & 0xFF);
    ResultFromTracked(result, copy);
}

MATH_ROUTINE(F_StringPos) {
    const char* find = Text(args, 0);
    const char* text = Text(args, 1);
    if (AsciiSearchable(find)) {
        size_t position = 0; // the first match's character index plus 1, 0 for none
        const bool whole = AsciiMatcher(find).Scan(text, false, [&](size_t at) {
            position = at + 1;
            return false;
        });
        if (whole || position > 0) {
            Math_SetReal(result, static_cast<double>(position));
            return;
        }
    }
    Math_SetReal(result, UTF8_Find(find, text) + 1); // not found: -1 + 1
}

MATH_ROUTINE(F_StringCount) {
    // Every match counts, the cursor moving one byte past the start of each, so matches
    // overlap and an empty text to find counts once per byte.
    const char* find = Text(args, 0);
    const char* text = Text(args, 1);
    int32_t count = 0;
    if (AsciiSearchable(find)) {
        const bool whole = AsciiMatcher(find).Scan(text, true, [&](size_t) {
            ++count;
            return true;
        });
        if (whole) {
            Math_SetReal(result, count);
            return;
        }
        count = 0; // a byte of 0x80 or above: the character search counts them all
    }
    for (const char* cursor = text; *cursor != '\0'; ++cursor) {
        cursor = UTF8_FindFirst(cursor, find);
        if (cursor == nullptr) break;
        ++count;
    }
    Math_SetReal(result, count);
}

MATH_ROUTINE(F_StringCopy) {
    const char* text = Text(args, 0);
    int32_t index = Arg_GetInt32(args, 1);
    int32_t count = Arg_GetInt32(args, 2);
    const char* from = StringArgumentCharacter(args[0], text, index < 1 ? 0 : int64_t{index} - 1);
    char* copy = nullptr;
    UTF8_Substring(&copy, from, 0, count < 0 ? 0 : count);
    ResultFromTracked(result, copy);
}

MATH_ROUTINE(F_StringDelete) {
    const char* text = Text(args, 0);
    int64_t first = int64_t{Arg_GetInt32(args, 1)} - 1;
    int32_t count = Arg_GetInt32(args, 2);
    int32_t n = UTF8_Length(text);
    if (first < 0 || first >= n || count <= 0) {
        String_AssignValue(&result, text);
        return;
    }
    int64_t end = first + (count < n - first ? count : n - first);
    const char* from = CharacterAddress(text, first);
    const char* to = CharacterAddress(from, end - first);
    size_t head = static_cast<size_t>(from - text);
    size_t tail = std::strlen(to);
    char* out = NewText(head + tail);
    std::memcpy(out, text, head);
    std::memcpy(out + head, to, tail);
    ResultFromTracked(result, out);
}

MATH_ROUTINE(F_StringInsert) {
    const char* insert = Text(args, 0);
    const char* text = Text(args, 1);
    int64_t k = int64_t{Arg_GetInt32(args, 2)} - 1;
    int32_t n = UTF8_Length(text);
    if (k < 0) k = 0;
    if (k > n) k = n;
    size_t head = static_cast<size_t>(CharacterAddress(text, k) - text);
    size_t insertBytes = std::strlen(insert);
    size_t textBytes = std::strlen(text);
    if (!Runtime_StringFits("string_insert", static_cast<uint64_t>(insertBytes) + textBytes))
        return;
    char* out = NewText(insertBytes + textBytes);
    std::memcpy(out, text, head);
    std::memcpy(out + head, insert, insertBytes);
    std::memcpy(out + head + insertBytes, text + head, textBytes - head);
    ResultFromTracked(result, out);
}

MATH_ROUTINE(F_StringReplace) {
    Replace(result, Text(args, 0), Text(args, 1), Text(args, 2), false);
}
MATH_ROUTINE(F_StringReplaceAll) {
    Replace(result, Text(args, 0), Text(args, 1), Text(args, 2), true);
}

MATH_ROUTINE(F_StringLower) {
    ChangeCase(result, Text(args, 0), true);
}
MATH_ROUTINE(F_StringUpper) {
    ChangeCase(result, Text(args, 0), false);
}

MATH_ROUTINE(F_StringRepeat) {
    const char* text = Text(args, 0);
    int32_t count = Arg_GetInt32(args, 1);
    size_t bytes = std::strlen(text);
    size_t total = count > 0 ? bytes * static_cast<size_t>(count) : 0;
    if (!Runtime_StringFits("string_repeat", total)) return;
    char* out = NewText(total);
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(out + bytes * static_cast<size_t>(i), text, bytes);
    ResultFromTracked(result, out);
}

MATH_ROUTINE(F_StringLetters) {
    FilterBytes(result, Text(args, 0), IsLetter);
}
MATH_ROUTINE(F_StringDigits) {
    FilterBytes(result, Text(args, 0), IsDigit);
}
MATH_ROUTINE(F_StringLettersDigits) {
    FilterBytes(result, Text(args, 0), [](unsigned char c) { return IsLetter(c) || IsDigit(c); });
}

MATH_ROUTINE(F_StringFormat) {
    if (args[0].kind == VALUE_STRING) {
        RValue_CopyConstruct(&result, &args[0]);
        return;
    }
    double value = Arg_GetReal(args, 0);
    int64_t total = Arg_GetInt32(args, 1);
    int32_t decimals = Arg_GetInt32(args, 2);
    int64_t width = total + decimals;
    if (width > INT32_MAX) width = INT32_MAX;
    if (width < -INT32_MAX) width = -INT32_MAX;
    // The width and precision go in as arguments, so no number can change the pattern.
    char text[256];
    std::snprintf(text, sizeof(text), "%*.*f", static_cast<int>(width), decimals, value);
    String_AssignValue(&result, text);
}

} // namespace MathRoutines
