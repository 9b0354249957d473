// String objects, the String constructor and String.prototype. Positions count UTF-16 code
// units; split and replace work on the bytes of the UTF-8 text.
#include "Code/Code_Error.h"
#include "Code/Code_Variable.h"
#include "Javascript/JS_Array.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Conversion.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_NumberText.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_StandardFamilies.h"
#include "Javascript/JS_Text.h"
#include "Object/Object_ScriptBase.h"
#include "Variable/Variable_List.h"

#include <utf8proc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// StrArg hands out the address of this one value, so it lives for the whole run and callers must
// only read it.
const RValue kStrUndefined = RValue_Undefined();

// Argument `i`, or undefined past the count.
const RValue* StrArg(int argc, RValue* args, int i) {
    // The pointer is borrowed in both cases, from the caller's arguments or from the shared
    // undefined, so the methods never release it.
    return i < argc ? &args[i] : &kStrUndefined;
}

// ToString of `value` into `out` (a new reference). False when the method must stop: the
// conversion threw, or it failed and TypeError `message` has been thrown.
bool StrText(const RValue* value, RValue* out, const char* message = "NoMessage") {
    const int status = JS_ToString(out, value);
    if (status == JS_CONVERT_DONE) return true;
    // A caller that gets false has nothing to release for this value, only the texts it converted
    // earlier; StrIndexOf, for example, gives up s when its search text fails.
    RValue_Release(*out);
    if (status == JS_CONVERT_FAILED) JS_ThrowTypeError(message);
    return false;
}

// ToString of `this`.
bool StrThisText(CInstance* self, RValue* out) {
    // A null self is converted as undefined instead of being followed. The value is put together
    // by hand around the object's pointer and is not released afterwards.
    RValue thisValue = RValue_Undefined();
    if (self != nullptr) {
        thisValue = RValue_OfKind(VALUE_OBJECT);
        thisValue.pObj = JS_ThisObject(self);
    }
    return StrText(&thisValue, out);
}

// The bytes belong to `text` and are good only until it is released, which is why the methods copy
// them into a std::string or a C_UTF16String first. A null pointer becomes an empty text, so
// strlen and the std::string constructor can take the answer directly.
const char* StrBytes(const RValue& text) {
    const char* bytes = String_GetText(&text);
    return bytes != nullptr ? bytes : "";
}

// An integer argument: ToInteger, then a signed 32-bit integer (-2147483648 outside).
int32_t StrInteger(const RValue* value) {
    const double d = JS_ToInteger(value);
    // The range test is negated so that NaN fails it too and never reaches the cast, which is
    // undefined for a value that does not fit. 3.7 truncated by ToInteger gives 3, while
    // 3000000000 gives INT32_MIN.
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
}

// The old value goes before the new string is made, so `text` must not point into what `result`
// held.
void StrSetText(RValue& result, const char* text) {
    RValue_Release(result);
    String_MakeValue(&result, text);
}

// As in StrSetText, whatever `result` held is released before it is overwritten.
void StrSetReal(RValue& result, double d) {
    RValue_Release(result);
    result = RValue_Real(d);
}

// Appends a code point in standard UTF-8 (one to four bytes).
void StrAppendCodePoint(std::string* out, uint32_t c) {
    // U+00E9 takes the two-byte form: 0xC0 | 3 is 0xC3 and 0x80 | 0x29 is 0xA9. Surrogate halves
    // are not singled out; they get the three-byte form, so a lone half read by Utf8Reader
    // survives being written again.
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // The mask keeps the lead byte within 0xF0 to 0xF7.
        out->push_back(static_cast<char>(0xF0 | ((c >> 18) & 0x07)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The UTF-16 form a String object keeps, or null.
const C_UTF16String* StrUnitsOf(QFObjectBase* object) {
    if (object->properties == nullptr) return nullptr;
    RVariable* entry = object->properties->Find("[[PrimitiveValue_UTF16]]");
    if (entry == nullptr || entry->value.Kind() != VALUE_PTR) return nullptr;
    // StrFillObject stores the pointer as a CValueOwned*, so the void pointer has to return to
    // that exact type before the downcast; a direct cast would miss if the base sits at another
    // address. The object keeps ownership.
    return static_cast<const C_UTF16String*>(static_cast<CValueOwned*>(entry->value.ptr));
}

// The slot that holds a String object's index placeholders.
constexpr int32_t kStrPlaceholderSlot = 1;

// Gives a String object its text: the primitive value, its UTF-16 form (owned), one
// enumerable undefined placeholder per index (kept in order in an elements object in slot
// 1, so enumeration lists them ascending) and "length".
void StrFillObject(QFObjectBase* object, const char* text) {
    object->AddString("[[PrimitiveValue]]", text, 0);
    // The object takes over `units` through VALUE_FLAG_OWNED, so nothing here deletes it. The
    // length counts UTF-16 units and not bytes: "é" gets one placeholder, a character beyond
    // U+FFFF gets two.
    auto* units = new C_UTF16String(text);
    const int32_t n = units->length;
    object->AddPointer("[[PrimitiveValue_UTF16]]", static_cast<CValueOwned*>(units),
                       VALUE_FLAG_OWNED);
    // The placeholders only make the indices show up in an enumeration; the characters themselves
    // are read from the UTF-16 form by JS_StringGetOwnProperty. An empty text, or an object with
    // too few slots, gets none.
    if (n > 0 && object->slotCount > kStrPlaceholderSlot) {
        QFObjectBase* placeholders = QFObjectBase_Alloc(n, VALUE_UNDEFINED);
        for (int32_t i = 0; i < n; ++i)
            placeholders->slots[i].flags = JS_ATTRIBUTES_ASSIGNED;
        RValue& slot = object->slots[kStrPlaceholderSlot];
        RValue_Release(slot);
        slot = RValue_OfKind(VALUE_OBJECT);
        slot.pObj = placeholders;
    }
    object->AddReal("length", n, 0);
}

// ---- Methods ---------------------------------------------------------------------------------

void StrToString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    // Serves both toString and valueOf. Where the other methods convert any `this` to text, this
    // one accepts only an object whose own class is String and throws a TypeError otherwise.
    QFObjectBase* object = JS_ThisObject(self);
    if (!JS_OwnClassIs(object, "String")) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    RValue primitive;
    JS_OwnNamedProperty(object, "[[PrimitiveValue]]", &primitive);
    // The text is copied because its bytes go away with `primitive`, which is released before
    // `result` is written. A primitive value that is not a string gives an empty text.
    const std::string text = primitive.Kind() == VALUE_STRING ? StrBytes(primitive) : "";
    RValue_Release(primitive);
    StrSetText(result, text.c_str());
}

// Finds the code unit at the position and lets JS_String_fromCharCode turn it into a string, so
// both share one way of making text from a unit.
void StrCharAt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    RValue s;
    if (!StrThisText(self, &s)) return;
    const int32_t p = StrInteger(StrArg(argc, args, 0));
    RValue unit = RValue_Real(JS_CodeUnitAt(&s, p));
    RValue_Release(s);
    // `result` is released and set to undefined before fromCharCode writes to it, so that call
    // never meets a reference that has already been given up.
    RValue_Release(result);
    result = RValue_Undefined();
    JS_String_fromCharCode(result, self, other, 1, &unit);
}

void StrCharCodeAt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue s;
    if (!StrThisText(self, &s)) return;
    const int32_t p = StrInteger(StrArg(argc, args, 0));
    // Each half of a surrogate pair has its own position: for a text that is just U+1F600,
    // position 0 gives 0xD83D and position 1 gives 0xDE00.
    const uint32_t unit = JS_CodeUnitAt(&s, p);
    RValue_Release(s);
    StrSetReal(result, unit);
}

void StrConcat(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    // The pieces' texts first, so that a result past the strings' limit is refused before
    // any of it is made.
    std::vector<RValue> pieces(static_cast<size_t>(argc) + 1);
    // While converting, `made` is the index of the latest piece, and the final increment turns it
    // into a count. A failed conversion has already released its own slot, so the cleanup of slots
    // 0 to made - 1 fits both outcomes: if the second of two arguments fails, made is 2 and slots
    // 0 and 1 are released.
    size_t made = 0;
    bool ok = StrThisText(self, &pieces[made]);
    for (int i = 0; ok && i < argc; ++i)
        ok = StrText(&args[i], &pieces[++made]);
    if (ok) ++made;
    uint64_t bytes = 0;
    for (size_t i = 0; i < made; ++i)
        bytes += std::strlen(StrBytes(pieces[i]));
    // On a refusal or a failed conversion `result` keeps its old value and only the cleanup below
    // runs.
    if (ok && Runtime_StringFits("String.prototype.concat", bytes)) {
        std::string text;
        text.reserve(bytes);
        for (size_t i = 0; i < made; ++i)
            text += StrBytes(pieces[i]);
        StrSetText(result, text.c_str());
    }
    for (size_t i = 0; i < made; ++i)
        RValue_Release(pieces[i]);
}

void StrIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue s;
    if (!StrThisText(self, &s)) return;
    RValue search;
    if (!StrText(StrArg(argc, args, 0), &search)) {
        RValue_Release(s);
        return;
    }
    // Both texts are turned into UTF-16 so that the position found is one in code units. The
    // copies stand on their own, so the strings can be released right away.
    const C_UTF16String u(StrBytes(s));
    const C_UTF16String t(StrBytes(search));
    RValue_Release(s);
    RValue_Release(search);
    int32_t start = argc >= 2 ? StrInteger(&args[1]) : 0;
    // The start is held between 0 and the length, and an empty search text is answered with that
    // start: "abc".indexOf("", 9) gives 3.
    if (start < 0) start = 0;
    if (start > u.length) start = u.length;
    StrSetReal(result, t.length == 0 ? start : u.IndexOf(t, start));
}

// Walks backwards from the last allowed position and stops at the first match, which is therefore
// the rightmost one.
void StrLastIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue s;
    if (!StrThisText(self, &s)) return;
    RValue search;
    if (!StrText(StrArg(argc, args, 0), &search)) {
        RValue_Release(s);
        return;
    }
    const C_UTF16String u(StrBytes(s));
    const C_UTF16String t(StrBytes(search));
    RValue_Release(s);
    RValue_Release(search);
    const int64_t p = argc >= 2 ? StrInteger(&args[1]) : u.length;
    // The start is cut to the last place where the search text still fits, which keeps memcmp
    // inside the units: "bc" in "abcabc" starts at 6 - 2 = 4 and matches there. A search text
    // longer than the string makes the start negative, so the loop does not run and the answer is
    // -1.
    const int64_t start = std::min<int64_t>(p, int64_t{u.length} - t.length);
    int64_t found = -1;
    // The counter must be signed, because the loop ends by going below 0. An empty search text
    // compares zero bytes and matches at once, at the start.
    for (int64_t i = start; i >= 0; --i) {
        if (std::memcmp(u.units + i, t.units, sizeof(uint16_t) * static_cast<size_t>(t.length)) ==
            0) {
            found = i;
            break;
        }
    }
    StrSetReal(result, static_cast<double>(found));
}

void StrLocaleCompare(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue s;
    if (!StrThisText(self, &s)) return;
    RValue that;
    if (!StrText(StrArg(argc, args, 0), &that)) {
        RValue_Release(s);
        return;
    }
    // The order is that of the bytes, with no language rules; for UTF-8 this is also the order of
    // the code points, so "Z" comes before "a". strcmp promises only a sign, hence the reduction
    // to -1, 0 or 1 below.
    const int order = std::strcmp(StrBytes(s), StrBytes(that)); // unsigned bytes
    RValue_Release(s);
    RValue_Release(that);
    StrSetReal(result, order < 0 ? -1 : order > 0 ? 1 : 0);
}

// The replacement text with its dollar pairs substituted, handed to `piece` as runs of bytes
// (std::string_view) in order.
template <typename Piece>
void StrWalkReplacement(const std::string& replacement, const std::string& matched,
                        const std::string& before, const std::string& after, Piece piece) {
    // Nothing is built here, so StrReplace can walk the same replacement twice: once to add up the
    // sizes and once to append the runs.
    for (size_t i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        // A dollar sign in the last place has no partner and is passed on like an ordinary
        // character.
        if (c != '$' || i + 1 >= replacement.size()) {
            piece(std::string_view(&replacement[i], 1));
            continue;
        }
        switch (replacement[i + 1]) {
        case '$':
            piece(std::string_view("$"));
            break;
        case '&':
            piece(std::string_view(matched));
            break;
        case '`':
            piece(std::string_view(before));
            break;
        case '\'':
            piece(std::string_view(after));
            break;
        default:
            // An unknown pair, such as $1, is passed on unchanged, both characters together.
            piece(std::string_view(&replacement[i], 2));
            break;
        }
        // Steps over the second character of the pair, so it cannot begin another one: "$$&" gives
        // "$" and then a plain "&".
        ++i;
    }
}

// Replaces the first occurrence only, and takes the search value as plain text. The new text is
// put together from the part before the match, the replacement and the part after it.
void StrReplace(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue s;
    if (!StrThisText(self, &s)) return;
    RValue search;
    if (!StrText(StrArg(argc, args, 0), &search)) {
        RValue_Release(s);
        return;
    }
    const std::string text = StrBytes(s);
    const std::string matched = StrBytes(search);
    // This is a byte offset, and the callback below gets it as such. An empty search text is found
    // at 0, so the replacement goes in front of the string.
    const size_t at = text.find(matched);
    if (at == std::string::npos) {
        RValue_Release(search);
        RValue_Release(result);
        // Without a match the reference held by s moves into `result`, so s is not released on
        // this path.
        result = s;
        return;
    }
    const std::string before = text.substr(0, at);
    const std::string after = text.substr(at + matched.size());
    const RValue* replaceValue = StrArg(argc, args, 1);
    std::string middle;
    if (JS_IsCallable(replaceValue)) {
        // The callback gets the matched text, the offset and the whole text. The array borrows the
        // references of `search` and `s`, so both are released only after the call.
        RValue argv[3] = {search, RValue_Real(static_cast<double>(at)), s};
        RValue answer = RValue_Undefined();
        const int status = JS_CallValue(JS_ThisObject(self), &answer, replaceValue, 3, argv);
        RValue_Release(search);
        RValue_Release(s);
        if (status == JS_CALL_THROWN) {
            RValue_Release(answer);
            return;
        }
        RValue answerText;
        const bool ok = StrText(&answer, &answerText);
        RValue_Release(answer);
        if (!ok) return;
        // The answer's text is copied before its value is released; dollar pairs in it have no
        // special meaning, as it does not pass through StrWalkReplacement.
        middle = StrBytes(answerText);
        RValue_Release(answerText);
    } else {
        RValue_Release(search);
        RValue_Release(s);
        RValue replacement;
        if (!StrText(replaceValue, &replacement)) return;
        // The dollar pairs can repeat the text around the match: measured before it is made.
        const std::string pattern = StrBytes(replacement);
        RValue_Release(replacement);
        uint64_t bytes = 0;
        StrWalkReplacement(pattern, matched, before, after,
                           [&](std::string_view run) { bytes += run.size(); });
        if (!Runtime_StringFits("String.prototype.replace", bytes + before.size() + after.size()))
            return;
        middle.reserve(bytes);
        StrWalkReplacement(pattern, matched, before, after,
                           [&](std::string_view run) { middle += run; });
    }
    // The check above covers only replacement text. A callback's answer has a known size only once
    // it has returned, so the total is tested here before the parts are joined.
    if (!Runtime_StringFits("String.prototype.replace",
                            static_cast<uint64_t>(before.size()) + middle.size() + after.size()))
        return;
    StrSetText(result, (before + middle + after).c_str());
}

void StrSlice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue s;
    if (!StrThisText(self, &s)) return;
    const C_UTF16String u(StrBytes(s));
    RValue_Release(s);
    const int64_t len = u.length;
    int64_t from = StrInteger(StrArg(argc, args, 0));
    const RValue* endArg = StrArg(argc, args, 1);
    int64_t to = endArg->Kind() == VALUE_UNDEFINED ? len : StrInteger(endArg);
    // A negative position counts from the end and stops at 0; a positive one stops at the length.
    // For "hello", slice(-3, -1) becomes 2 and 4 and gives "ll".
    from = from < 0 ? std::max<int64_t>(len + from, 0) : std::min(from, len);
    to = to < 0 ? std::max<int64_t>(len + to, 0) : std::min(to, len);
    // If the end is not past the start, the count is 0 and the result is empty; the two are not
    // swapped as in StrSubstring.
    u.ToUTF8(&result, static_cast<int32_t>(from), static_cast<int32_t>(to > from ? to - from : 0));
}

void StrSubstring(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue s;
    if (!StrThisText(self, &s)) return;
    const C_UTF16String u(StrBytes(s));
    RValue_Release(s);
    const int64_t len = u.length;
    int64_t from = StrInteger(StrArg(argc, args, 0));
    const RValue* endArg = StrArg(argc, args, 1);
    // An end passed as undefined means the same as no end at all: up to the length.
    int64_t to = endArg->Kind() == VALUE_UNDEFINED ? len : StrInteger(endArg);
    // Negative positions become 0 here instead of counting from the end, and reversed ones are
    // swapped: "hello".substring(4, 1) reads from 1 to 4 and gives "ell".
    from = std::clamp<int64_t>(from, 0, len);
    to = std::clamp<int64_t>(to, 0, len);
    if (from > to) std::swap(from, to);
    u.ToUTF8(&result, static_cast<int32_t>(from), static_cast<int32_t>(to - from));
}

// Both ends belong to the range.
struct StrCodeRange {
    uint32_t first;
    uint32_t last;
};

// Letters that carry case only in later versions of the Unicode character database than the
// one the case mappings follow (8.0): Cyrillic Extended-C, Georgian Mtavruli, Glagolitic's
// last pair, the later Latin Extended-D letters, Vithkuqi, Osage, Medefaidrin and Adlam.
constexpr StrCodeRange kStrLaterCased[] = {
    {0x1C80, 0x1C88},   {0x1C90, 0x1CBF},   {0x2C2F, 0x2C2F},   {0x2C5F, 0x2C5F},
    {0xA7AE, 0xA7AF},   {0xA7B8, 0xA7FF},   {0x104B0, 0x104FB}, {0x10570, 0x105BC},
    {0x16E40, 0x16E7F}, {0x1E900, 0x1E94B},
};

// A plain scan of a short list, so the ranges need not be in order.
bool StrIsLaterCased(uint32_t c) {
    for (const StrCodeRange& r : kStrLaterCased)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

// The simple case mapping of one code point: utf8proc's, without the mappings that the
// character database gained later (sharp s has no simple upper-case form).
uint32_t StrMapCodePoint(uint32_t c, bool upper) {
    // Utf8Reader can deliver values above 0x10FFFF from a four-byte sequence; they come back
    // unchanged and are never given to utf8proc.
    if (c > 0x10FFFF || c == 0xDF || StrIsLaterCased(c)) return c;
    const auto code = static_cast<utf8proc_int32_t>(c);
    const auto mapped =
        static_cast<uint32_t>(upper ? utf8proc_toupper(code) : utf8proc_tolower(code));
    // The mapped letter is tested as well, since an old letter can have a newer partner: U+10D0
    // would become U+1C90 in upper case, which is in the list, so U+10D0 stays.
    return StrIsLaterCased(mapped) ? c : mapped;
}

// Maps every code point through a simple case mapping.
void StrMapCase(RValue& result, CInstance* self, bool upper) {
    RValue s;
    if (!StrThisText(self, &s)) return;
    Utf8Reader reader(StrBytes(s));
    // The text is rebuilt and not changed in place, because a mapping can alter the number of
    // bytes: U+0131 takes two bytes and its capital "I" only one.
    std::string out;
    for (uint32_t c = reader.Next(); c != 0; c = reader.Next()) {
        StrAppendCodePoint(&out, StrMapCodePoint(c, upper));
    }
    RValue_Release(s);
    StrSetText(result, out.c_str());
}

void StrToLowerCase(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    StrMapCase(result, self, false);
}

void StrToUpperCase(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    StrMapCase(result, self, true);
}

// This set belongs to StrTrim alone and is separate from JS_IsWhiteSpace; a change to one does not
// reach the other.
bool StrIsTrimSpace(uint32_t c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

void StrTrim(RValue& result, CInstance* self, CInstance*, int, RValue*) {
    RValue s;
    if (!StrThisText(self, &s)) return;
    Utf8Reader reader(StrBytes(s));
    std::string out;
    size_t keep = 0; // the length up to the last code point outside the set
    bool started = false;
    for (uint32_t c = reader.Next(); c != 0; c = reader.Next()) {
        const bool space = StrIsTrimSpace(c);
        // Only white space before the first other character is skipped. Later white space is
        // appended, since it is not yet known whether more text follows.
        if (!started && space) continue;
        started = true;
        StrAppendCodePoint(&out, c);
        if (!space) keep = out.size();
    }
    RValue_Release(s);
    // Cuts the trailing white space: "  a b  " is gathered as "a b  " with keep at 3, leaving "a
    // b". A text of nothing but white space has keep at 0 and becomes empty.
    out.resize(keep);
    StrSetText(result, out.c_str());
}

void StrSplit(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    RValue s;
    if (!StrThisText(self, &s)) return;
    QFObjectBase* array = JS_NewArrayObject(0);
    int64_t limit = -1; // unlimited
    if (argc >= 2) {
        RValue n = RValue_Real(0);
        if (JS_ToUint32(&n, &args[1]) == JS_CONVERT_THROWN) {
            RValue_Release(s);
            return;
        }
        // A limit of 2^31 or more leaves -1 in place, which the element count never equals, so it
        // acts as no limit.
        if (n.val < 2147483648.0) limit = static_cast<int64_t>(n.val);
    }
    RValue separator;
    if (!StrText(StrArg(argc, args, 0), &separator)) {
        RValue_Release(s);
        return;
    }
    const std::string text = StrBytes(s);
    const std::string sep = StrBytes(separator);
    RValue_Release(s);
    RValue_Release(separator);

    int64_t count = 0;
    // Appends the bytes from `from` up to `to` as the next element. The element's name is its
    // index in decimal, so `count` serves as both the next index and the number of elements so
    // far.
    auto push = [&](size_t from, size_t to) {
        RValue piece;
        String_MakeValue(&piece, text.substr(from, to - from).c_str());
        char name[24];
        std::snprintf(name, sizeof(name), "%lld", static_cast<long long>(count));
        JS_ArrayPutByName(array, &piece, name);
        RValue_Release(piece);
        ++count;
    };
    auto matchesAt = [&](size_t q) {
        // The length is tested first so that only a whole separator counts as a match near the end
        // of the text.
        return q + sep.size() <= text.size() && text.compare(q, sep.size(), sep) == 0;
    };

    if (limit == 0) {
        // no elements
    } else if (argc == 0) {
        push(0, text.size());
    } else if (text.empty()) {
        // An empty text gives one empty element, unless the separator is empty too; then the array
        // stays empty.
        if (!matchesAt(0)) push(0, 0);
    } else {
        // p is where the current piece begins and q is the place being tested for a separator.
        size_t p = 0;
        size_t q = 0;
        bool full = false;
        while (q != text.size()) {
            if (!matchesAt(q)) {
                ++q;
                continue;
            }
            const size_t e = q + sep.size();
            // An empty separator matches at the very start of the piece; moving on one byte avoids
            // an endless run of empty pieces. "ab" thus gives "a" at q = 1, and "b" as the tail
            // after the loop.
            if (e == p) {
                ++q;
                continue;
            }
            push(p, q);
            // Reaching the limit also drops the tail: "a,b,c" with a limit of 2 gives "a" and "b",
            // and the rest is not pushed.
            if (count == limit) {
                full = true;
                break;
            }
            p = e;
            q = e;
        }
        if (!full) push(p, text.size());
    }
    // `result` is written only here, so the early returns above leave it as it was.
    RValue_Release(result);
    result = RValue_OfKind(VALUE_OBJECT);
    result.pObj = array;
}

} // namespace

// ---- String objects and the constructor ------------------------------------------------------

void JS_StringGetOwnProperty(QFObjectBase* object, RValue* result, const char* name) {
    *result = RValue_OfKind(VALUE_UNSET);
    // Three sources are tried in order: named properties, the object's slots, and then the
    // characters by index. `result` stays unset if none of them applies.
    if (object->properties != nullptr) {
        RVariable* entry = object->properties->Find(name);
        if (entry != nullptr && entry->value.Kind() != VALUE_UNDEFINED) {
            JS_DefaultGetOwnProperty(object, result, name);
            // A copy never owns what the object owns (the UTF-16 text).
            if (result->Kind() == VALUE_PTR) result->flags &= ~VALUE_FLAG_OWNED;
            return;
        }
    }
    const C_UTF16String* units = StrUnitsOf(object);
    const int32_t slot = Code_Variable_FindSlot(object, name);
    // In an object with a UTF-16 form, slot 1 holds the placeholders object and not a property's
    // value, so it must not be handed out.
    if (slot >= 0 && slot < object->slotCount && object->slots != nullptr &&
        !(slot == kStrPlaceholderSlot && units != nullptr)) {
        const RValue& value = object->slots[slot];
        if (value.Kind() != VALUE_UNDEFINED && value.Kind() != VALUE_UNSET) {
            RValue_CopyConstruct(result, &value);
            return;
        }
    }
    RValue key;
    String_MakeValue(&key, name);
    const double index = JS_ToInteger(&key);
    RValue_Release(key);
    char digits[64];
    // A name counts as an index only if its number, written out again, gives the same text: "7"
    // passes, "07" does not. Taking the absolute value makes "-1" come out as "1" and fail, so the
    // index is not negative below.
    if (JS_NumberToText(digits, std::fabs(index), sizeof(digits)) == nullptr ||
        std::strcmp(digits, name) != 0)
        return;
    // The character is one UTF-16 unit. An index at or past the length gives undefined instead of
    // unset.
    if (units != nullptr && index < units->length) {
        units->ToUTF8(result, static_cast<int32_t>(index), 1);
        result->flags = JS_ENUMERABLE;
        return;
    }
    *result = RValue_Undefined();
}

void JS_String_call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    // String() without an argument gives an empty string, whereas an explicit undefined goes
    // through the conversion.
    if (argc < 1 || args[0].kind == VALUE_UNSET) {
        StrSetText(result, "");
        return;
    }
    RValue text;
    if (!StrText(&args[0], &text)) return;
    RValue_Release(result);
    // The reference moves from `text` to `result`, so it is not released here.
    result = text;
}

void JS_String_construct(RValue& result, CInstance* self, CInstance* other, int argc,
                         RValue* args) {
    // The argument is converted before the object is made, so a failed conversion leaves `result`
    // untouched.
    RValue text;
    if (argc >= 1 &&
        !StrText(&args[0], &text, "Could not convert argument to a string in new String"))
        return;
    JS_NewObject(result, self, other, argc, args);
    QFObjectBase* object = result.pObj;
    object->AddString("[[Class]]", "String", 0);
    if (JS_Standard.stringPrototype != nullptr)
        object->AddObject("[[Prototype]]", JS_Standard.stringPrototype, 0);
    else
        object->AddNull("[[Prototype]]", 0);
    object->AddBool("[[Extensible]]", true, 0);
    // This hook makes an indexed read return the character; the slots hold only undefined
    // placeholders for the indices.
    object->AddPointer("[[GetOwnProperty]]", reinterpret_cast<void*>(JS_StringGetOwnProperty), 0);
    if (argc >= 1) {
        // The text's bytes are borrowed while the object is filled, so `text` is released only
        // afterwards.
        StrFillObject(object, StrBytes(text));
        RValue_Release(text);
    } else {
        StrFillObject(object, "");
    }
}

// Builds the prototype, attaches its methods, then ties the constructor and the prototype to each
// other. JS_Standard.objectPrototype must be set beforehand, or the prototype gets no link to it.
void JS_InitString() {
    QFObjectBase* prototype = JS_NewObjectRaw();
    JS_Standard.stringPrototype = prototype;
    prototype->AddString("[[Class]]", "[[String]]", 0);
    if (JS_Standard.objectPrototype != nullptr)
        prototype->AddObject("[[Prototype]]", JS_Standard.objectPrototype, 0);
    prototype->AddBool("[[Extensible]]", true, 0);
    prototype->AddReal("length", 0, 0);
    prototype->AddString("[[PrimitiveValue]]", "", 0);

    struct Method {
        const char* name;
        JS_NativeRoutine routine;
        double length;
    };
    // toString and valueOf share a routine. Names bound to JS_Unimplemented still exist as
    // properties of the prototype.
    const Method methods[] = {
        {"toString", StrToString, 0},
        {"valueOf", StrToString, 0},
        {"charAt", StrCharAt, 1},
        {"charCodeAt", StrCharCodeAt, 1},
        {"concat", StrConcat, 1},
        {"indexOf", StrIndexOf, 1},
        {"lastIndexOf", StrLastIndexOf, 1},
        {"localeCompare", StrLocaleCompare, 1},
        {"match", JS_Unimplemented, 1},
        {"replace", StrReplace, 1},
        {"search", JS_Unimplemented, 1},
        {"slice", StrSlice, 2},
        {"split", StrSplit, 2},
        {"substring", StrSubstring, 2},
        {"toLowerCase", StrToLowerCase, 0},
        {"toLocaleLowerCase", JS_Unimplemented, 0},
        {"toUpperCase", StrToUpperCase, 0},
        {"toLocaleUpperCase", JS_Unimplemented, 0},
        {"trim", StrTrim, 0},
    };
    for (const Method& m : methods)
        JS_AttachMethod(prototype, m.name, m.routine, m.length, JS_ATTRIBUTES_BUILTIN);

    QFObjectBase* constructor = JS_NewCFunction(JS_String_call, 1, false);
    constructor->AddObject("fromCharCode", JS_NewCFunction(JS_String_fromCharCode, 1, false), 0);
    // A plain call of String runs JS_String_call and gives a string; this entry holds the separate
    // routine that makes a String object.
    constructor->AddPointer("[[Construct]]", reinterpret_cast<void*>(JS_String_construct), 0);
    prototype->AddObject("constructor", constructor, 0);
    JS_SetConstructorPrototype(constructor, prototype, 0);
    JS_Standard.stringConstructor = JS_String_construct;
    if (Global_Object != nullptr) Global_Object->AddObject("String", constructor, 0);
}
