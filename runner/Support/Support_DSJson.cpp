#include "Support/Support_DSJson.h"

#include "Base/Common.h"
#include "Code/Code_Error.h"
#include "Support/Support_DS.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"

#include <json-c/json.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Containers on the path being encoded: one met again inside itself encodes as null
// instead of recursing without end.
std::vector<const void*> g_encoding;

struct EncodingScope {
    explicit EncodingScope(const void* container) : entered(!IsOpen(container)) {
        if (entered) g_encoding.push_back(container);
    }
    ~EncodingScope() {
        if (entered) g_encoding.pop_back();
    }
    EncodingScope(const EncodingScope&) = delete;
    EncodingScope& operator=(const EncodingScope&) = delete;
    static bool IsOpen(const void* c) {
        return std::find(g_encoding.begin(), g_encoding.end(), c) != g_encoding.end();
    }
    const bool entered;
};

json_object* FromArray(const RefArray* array) {
    json_object* out = json_object_new_array();
    EncodingScope scope(array);
    if (array == nullptr || !scope.entered) return out;
    for (int32_t r = 0; r < array->rowCount; ++r)
        for (int32_t i = 0; i < array->rows[r].length; ++i)
            json_object_array_add(out, JSON_FromValue(&array->rows[r].items[i]));
    return out;
}

// The member name of a key: a string's text, a real truncated to a 32-bit integer.
bool MemberName(const RValue& key, std::string* name) {
    if (key.kind == VALUE_STRING) {
        const char* text = String_GetText(&key);
        *name = text != nullptr ? text : "";
        return true;
    }
    if (key.kind == VALUE_REAL) {
        *name = std::to_string(DS_TruncInt32(key.val));
        return true;
    }
    return false; // other keys have no member name and are left out
}

// Bytes written as a backslash and a letter: {byte, escape}.
const struct {
    char byte;
    const char* escape;
} kEscapes[] = {{'\b', "\\b"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\r', "\\r"},
                {'"', "\\\""}, {'/', "\\/"},  {'\\', "\\\\"}};

// The escape of a byte from the table above, else null.
const char* EscapeOf(unsigned char c) {
    for (const auto& e : kEscapes)
        if (static_cast<unsigned char>(e.byte) == c) return e.escape;
    return nullptr;
}

// The characters AppendEscaped writes for `length` bytes of `text`.
uint64_t EscapedLength(const char* text, size_t length) {
    static const std::array<uint8_t, 256> kWritten = [] {
        std::array<uint8_t, 256> written{};
        for (int c = 0; c < 256; ++c)
            written[c] = EscapeOf(static_cast<unsigned char>(c)) != nullptr ? 2 : c < 0x20 ? 6 : 1;
        return written;
    }();
    uint64_t n = 2;
    for (size_t i = 0; i < length; ++i)
        n += kWritten[static_cast<unsigned char>(text[i])];
    return n;
}

// The text in double quotes: the bytes above as their escapes, every other byte below
// 0x20 as \u00 and two lower-case hexadecimal digits, all others unchanged.
void AppendEscaped(std::string& out, const char* text, size_t length) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const char* escape = EscapeOf(c);
        if (escape != nullptr) {
            out += escape;
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void Print(std::string& out, json_object* json) {
    char number[512];
    switch (json_object_get_type(json)) {
    case json_type_null:
        out += "null";
        return;
    case json_type_boolean:
        out += json_object_get_boolean(json) ? "true" : "false";
        return;
    case json_type_double:
        std::snprintf(number, sizeof(number), "%lf", json_object_get_double(json));
        out += number;
        return;
    case json_type_int:
        std::snprintf(number, sizeof(number), "%" PRId64, json_object_get_int64(json));
        out += number;
        return;
    case json_type_string:
        AppendEscaped(out, json_object_get_string(json),
                      static_cast<size_t>(json_object_get_string_len(json)));
        return;
    case json_type_object: {
        out += '{';
        bool first = true;
        json_object_object_foreach(json, name, member) {
            out += first ? " " : ", ";
            first = false;
            AppendEscaped(out, name, std::strlen(name));
            out += ": ";
            Print(out, member);
        }
        out += " }";
        return;
    }
    case json_type_array: {
        out += '[';
        const size_t n = json_object_array_length(json);
        for (size_t i = 0; i < n; ++i) {
            out += i == 0 ? " " : ", ";
            Print(out, json_object_array_get_idx(json, i));
        }
        out += " ]";
        return;
    }
    }
}

// The characters Print writes for `json`, worked out without writing them.
uint64_t PrintedLength(json_object* json) {
    switch (json_object_get_type(json)) {
    case json_type_null:
        return 4;
    case json_type_boolean:
        return json_object_get_boolean(json) ? 4 : 5;
    case json_type_double:
        return static_cast<uint64_t>(
            std::snprintf(nullptr, 0, "%lf", json_object_get_double(json)));
    case json_type_int:
        return static_cast<uint64_t>(
            std::snprintf(nullptr, 0, "%" PRId64, json_object_get_int64(json)));
    case json_type_string:
        return EscapedLength(json_object_get_string(json),
                             static_cast<size_t>(json_object_get_string_len(json)));
    case json_type_object: {
        uint64_t n = 3; // "{" and " }"
        bool first = true;
        json_object_object_foreach(json, name, member) {
            n += (first ? 1 : 2) + EscapedLength(name, std::strlen(name)) + 2 +
                 PrintedLength(member);
            first = false;
        }
        return n;
    }
    case json_type_array: {
        uint64_t n = 3; // "[" and " ]"
        const size_t count = json_object_array_length(json);
        for (size_t i = 0; i < count; ++i)
            n += (i == 0 ? 1 : 2) + PrintedLength(json_object_array_get_idx(json, i));
        return n;
    }
    }
    return 0;
}

// The value stored for a JSON value inside a map or list: containers become new nested
// maps and lists, owned through their marks.
void StoredValue(json_object* json, RValue* dest) {
    switch (json_object_get_type(json)) {
    case json_type_object:
        *dest = RValue_Real(JSON_ToMap(json));
        DS_MarkValue(dest, VALUE_FLAG_DSMAP);
        return;
    case json_type_array:
        *dest = RValue_Real(JSON_ToList(json));
        DS_MarkValue(dest, VALUE_FLAG_DSLIST);
        return;
    case json_type_null:
        *dest = RValue_Real(0);
        return;
    default:
        JSON_ToValue(json, dest);
        return;
    }
}

json_object* ParseObject(const std::string& text) {
    json_object* json = json_tokener_parse(text.c_str());
    if (json != nullptr && !json_object_is_type(json, json_type_object)) {
        json_object_put(json);
        return nullptr;
    }
    return json;
}

} // namespace

json_object* JSON_FromValue(const RValue* v) {
    if (DS_OwnsNested(*v)) {
        const int32_t h = DS_TruncInt32(v->val);
        if ((v->kind & VALUE_FLAG_DSMAP) != 0) {
            CDS_Map* map = DS_MapTable.Get(h);
            return map != nullptr ? JSON_FromMap(map) : nullptr;
        }
        CDS_List* list = DS_ListTable.Get(h);
        return list != nullptr ? JSON_FromList(list) : nullptr;
    }
    switch (v->kind) {
    case VALUE_REAL:
        // JSON has no NaN or infinity: written as "%lf" they would make the whole text
        // unreadable, so they go as null like any other value JSON cannot carry.
        return std::isfinite(v->val) ? json_object_new_double(v->val) : nullptr;
    case VALUE_STRING: {
        const char* text = String_GetText(v);
        return json_object_new_string(text != nullptr ? text : "");
    }
    case VALUE_ARRAY:
        return FromArray(v->pRefArray);
    case VALUE_PTR: {
        char address[64];
        std::snprintf(address, sizeof(address), "%p", v->ptr);
        return json_object_new_string(address);
    }
    case VALUE_UNDEFINED:
        return json_object_new_object();
    default:
        return nullptr;
    }
}

json_object* JSON_FromMap(const CDS_Map* map) {
    EncodingScope scope(map);
    if (!scope.entered) return nullptr;
    json_object* out = json_object_new_object();
    std::string name;
    for (CDS_MapNode* node = map->First(); node != nullptr; node = map->Next(node)) {
        if (!MemberName(node->entry.key, &name)) continue;
        json_object_object_del(out, name.c_str());
        json_object_object_add(out, name.c_str(), JSON_FromValue(&node->entry.value));
    }
    return out;
}

json_object* JSON_FromList(const CDS_List* list) {
    EncodingScope scope(list);
    if (!scope.entered) return nullptr;
    json_object* out = json_object_new_array();
    for (int32_t i = 0; i < list->Size(); ++i)
        json_object_array_add(out, JSON_FromValue(list->GetItem(i)));
    return out;
}

void JSON_ToValue(json_object* json, RValue* dest) {
    switch (json_object_get_type(json)) {
    case json_type_boolean:
        *dest = RValue_Real(json_object_get_boolean(json) ? 1 : 0);
        return;
    case json_type_double:
        *dest = RValue_Real(json_object_get_double(json));
        return;
    case json_type_int:
        *dest = RValue_Real(json_object_get_int(json));
        return;
    case json_type_string:
        String_MakeValue(dest, json_object_get_string(json));
        return;
    default:
        *dest = RValue_Undefined();
        return;
    }
}

void JSON_FillMap(json_object* object, CDS_Map* map) {
    json_object_object_foreach(object, name, member) {
        if (json_object_get_type(member) == json_type_null) continue;
        RValue key, value;
        String_MakeValue(&key, name);
        StoredValue(member, &value);
        map->Add(&key, &value);
        RValue_Release(key);
        RValue_Release(value);
    }
}

void JSON_FillList(json_object* array, CDS_List* list) {
    const size_t n = json_object_array_length(array);
    for (size_t i = 0; i < n; ++i) {
        RValue value;
        StoredValue(json_object_array_get_idx(array, i), &value);
        list->Add(&value);
        RValue_Release(value);
    }
}

int32_t JSON_ToMap(json_object* object) {
    auto* map = new CDS_Map();
    JSON_FillMap(object, map);
    return DS_MapAllocIndex(map);
}

int32_t JSON_ToList(json_object* array) {
    auto* list = new CDS_List();
    if (json_object_is_type(array, json_type_array)) JSON_FillList(array, list);
    return DS_ListAllocIndex(list);
}

int32_t JSON_ToList(json_object* object, const char* name) {
    json_object* member = nullptr;
    json_object_object_get_ex(object, name, &member);
    return JSON_ToList(member);
}

char* JSON_PrintText(json_object* json) {
    std::string out;
    Print(out, json);
    return String_Duplicate(out.c_str());
}

char* JSON_EncodeMap(int32_t handle) {
    CDS_Map* map = DS_GetMap(handle);
    if (map == nullptr) return nullptr;
    json_object* json = JSON_FromMap(map);
    // Measured before it is written: a text past the strings' limit is refused.
    if (!Runtime_StringFits("json_encode", PrintedLength(json))) {
        json_object_put(json);
        return nullptr;
    }
    char* text = JSON_PrintText(json);
    json_object_put(json);
    return text;
}

void JSON_EncodeMapText(int32_t handle, char** holder) {
    char* text = JSON_EncodeMap(handle);
    if (text == nullptr) return;
    MemoryManager::Free(*holder);
    *holder = text;
}

// A text that is not one object ("{ ... }") is wrapped as the member "default": an array
// text as itself, anything else as a string. A text that then fails to parse is wrapped as
// a string once more before giving up.
int32_t JSON_Decode(const char* text) {
    std::string t = text != nullptr ? text : "";
    const size_t p = t.find_first_not_of(" \t\n\v\f\r");
    const size_t q = t.find_last_not_of(" \t\n\v\f\r");
    if (p == std::string::npos || t[p] != '{' || t[q] != '}') {
        if (p != std::string::npos && t[p] == '[' && t[q] == ']')
            t = "{ \"default\" : " + t + " }";
        else
            t = "{ \"default\" : \"" + t + "\" }";
    }
    json_object* json = ParseObject(t);
    if (json == nullptr) {
        t = "{ \"default\" : \"" + t + "\" }";
        json = ParseObject(t);
        if (json == nullptr) return -1;
    }
    int32_t handle = JSON_ToMap(json);
    json_object_put(json);
    return handle;
}
