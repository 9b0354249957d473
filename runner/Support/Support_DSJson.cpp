#include "Support/Support_DSJson.h"

#include "Base/Common.h"
#include "Code/Code_Error.h"
#include "Support/Support_DS.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"

#include <json-c/json.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Containers on the path being encoded: one met again inside itself encodes as null
// instead of recursing without end.
std::vector<const void*> g_encoding;

// The deepest the writer enters containers inside containers. Each level is a few nested
// calls of the writer; past this the text is refused with a run-time error rather than
// running the thread out of stack. (json-c reads no text nested past 32 levels at all.)
constexpr size_t kJsonNestingLimit = 1000;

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

// Bytes written as a backslash and a letter in both layouts: {byte, escape}. json-c also
// writes a form feed as "\f"; the encoder writes it as "\u000c".
const struct {
    char byte;
    const char* escape;
} kEscapes[] = {{'\b', "\\b"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\r', "\\r"},
                {'"', "\\\""}, {'/', "\\/"},  {'\\', "\\\\"}};

// The escape of a byte in `layout`, else null.
const char* EscapeOf(unsigned char c, JsonLayout layout) {
    if (c == '\f' && layout == JsonLayout::JsonC) return "\\f";
    for (const auto& e : kEscapes)
        if (static_cast<unsigned char>(e.byte) == c) return e.escape;
    return nullptr;
}

// Writes the JSON text of values, or only counts its characters (no output string). Both
// layouts share the containers' spacing: "{ "a": 1, "b": 2 }", "[ 1, 2 ]", "{ }", "[ ]".
//
// A container met again inside itself is cut: a map or list as null, an array as "[ ]".
// Containers may be shared, so a text can be far longer than the data it is made from: a
// count enters no container once it has passed the strings' limit, and stops there (the
// length it gives is then the length reached, already past the limit). A count measures a
// shared container once: the length of a container whose walk cut nothing is the same
// wherever it is met (were one of the containers it holds open around a later visit, that
// one would hold it in turn, and its own walk would have met itself and cut), so it is
// kept by the container's address and added at later visits without entering it again.
//
// Containers nested past kJsonNestingLimit stop the writer with a run-time error naming
// `operation`; the text is then not made.
class JsonWriter {
  public:
    JsonWriter(JsonLayout layout, std::string* out, const char* operation)
        : m_layout(layout), m_out(out), m_operation(operation) {}

    uint64_t Length() const { return m_length; }
    bool TooDeep() const { return m_tooDeep; }

    void Value(const RValue* v) {
        if (DS_OwnsNested(*v)) {
            const int32_t h = DS_TruncInt32(v->val);
            if ((v->kind & VALUE_FLAG_DSMAP) != 0) {
                const CDS_Map* map = DS_MapTable.Get(h);
                map != nullptr ? Map(map) : Put("null");
            } else {
                const CDS_List* list = DS_ListTable.Get(h);
                list != nullptr ? List(list) : Put("null");
            }
            return;
        }
        switch (v->kind) {
        case VALUE_REAL:
            // JSON has no NaN or infinity: written as numbers they would make the whole text
            // unreadable, so they go as null like any other value JSON cannot carry.
            std::isfinite(v->val) ? Real(v->val) : Put("null");
            return;
        case VALUE_STRING: {
            const char* text = String_GetText(v);
            if (text == nullptr) text = "";
            Text(text, std::strlen(text));
            return;
        }
        case VALUE_ARRAY:
            Array(v->pRefArray);
            return;
        case VALUE_PTR: {
            char address[64];
            std::snprintf(address, sizeof(address), "%p", v->ptr);
            Text(address, std::strlen(address));
            return;
        }
        case VALUE_UNDEFINED:
            Put("{ }");
            return;
        default:
            Put("null");
            return;
        }
    }

    // An object of the members in order. A name met again replaces the earlier member's
    // value: in the earlier place (`lastPlace` false, as json-c adds a member), or taking
    // the last place (true, as the map's entries replace each other).
    void Object(const std::vector<JsonMember>& members, bool lastPlace) {
        std::unordered_map<std::string_view, size_t> last;
        for (size_t i = 0; i < members.size(); ++i)
            last[members[i].name] = i;
        std::unordered_map<std::string_view, size_t> first;
        if (!lastPlace)
            for (size_t i = members.size(); i-- > 0;)
                first[members[i].name] = i;
        Put("{");
        bool any = false;
        for (size_t i = 0; i < members.size() && !m_stopped; ++i) {
            const std::string_view name = members[i].name;
            if ((lastPlace ? last[name] : first[name]) != i) continue;
            Put(any ? ", " : " ");
            any = true;
            Text(name.data(), name.size());
            Put(": ");
            Value(members[last[name]].value);
        }
        Put(" }");
    }

    // A map's entries as an object (null when it is open on the path already).
    void Map(const CDS_Map* map);

  private:
    void Put(const char* text, size_t n) {
        m_length += n;
        if (m_out != nullptr) m_out->append(text, n);
    }
    void Put(const char* text) { Put(text, std::strlen(text)); }

    // False when a count has passed the limit or the nesting its bound: the container is
    // not entered, and the writer stops.
    bool Enter() {
        if (m_out == nullptr && m_length > MemoryManager::kMaxScriptRequest) m_stopped = true;
        m_deepest = std::max(m_deepest, g_encoding.size());
        if (!m_stopped && g_encoding.size() > kJsonNestingLimit) {
            m_stopped = true;
            m_tooDeep = true;
            Runtime_Error("%s: the data is nested more than %zu containers deep", m_operation,
                          kJsonNestingLimit);
        }
        return !m_stopped;
    }

    // A count's length of a container measured before: true when it was added. A
    // container that would reach past the nesting bound from here is walked again (and
    // stops the count there), as the writing would.
    bool Measured(const void* container) {
        if (m_out == nullptr) {
            const auto found = m_measured.find(container);
            if (found != m_measured.end() &&
                g_encoding.size() + 1 + found->second.height <= kJsonNestingLimit) {
                m_length += found->second.length;
                return true;
            }
        }
        return false;
    }

    // What a count remembers of a container it has entered, and keeps after the walk
    // (Keep) when the walk cut nothing and the count did not stop: its length, and how
    // many containers deep it reaches.
    struct Measure {
        const void* container;
        uint64_t start;
        uint64_t cuts;
        size_t depth;
        size_t deepestAround;
    };
    Measure Begin(const void* container) {
        const Measure m{container, m_length, m_cuts, g_encoding.size(), m_deepest};
        m_deepest = g_encoding.size();
        return m;
    }
    void Keep(const Measure& m) {
        if (m.container != nullptr && m_out == nullptr && m_cuts == m.cuts && !m_stopped)
            m_measured.emplace(m.container, Measurement{m_length - m.start, m_deepest - m.depth});
        m_deepest = std::max(m_deepest, m.deepestAround);
    }

    // The text in double quotes: the bytes of EscapeOf as their escapes, every other byte
    // below 0x20 as \u00 and two lower-case hexadecimal digits, all others unchanged.
    void Text(const char* text, size_t length) {
        static const char kHex[] = "0123456789abcdef";
        // The bytes written as they are, in both layouts.
        static const std::array<bool, 256> kPlain = [] {
            std::array<bool, 256> plain{};
            for (int c = 0x20; c < 256; ++c)
                plain[c] = EscapeOf(static_cast<unsigned char>(c), JsonLayout::JsonC) == nullptr;
            return plain;
        }();
        Put("\"", 1);
        size_t run = 0; // start of the bytes not yet put
        for (size_t i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (kPlain[c]) continue;
            Put(text + run, i - run);
            run = i + 1;
            if (const char* escape = EscapeOf(c, m_layout)) {
                Put(escape, 2);
            } else {
                const char code[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                Put(code, 6);
            }
        }
        Put(text + run, length - run);
        Put("\"", 1);
    }

    // The encoder writes "%lf"; json-c's layout is json-c's own number text.
    void Real(double d) {
        if (m_layout == JsonLayout::Encoder) {
            char number[512];
            const int n = std::snprintf(number, sizeof(number), "%lf", d);
            Put(number, static_cast<size_t>(n));
            return;
        }
        json_object* json = json_object_new_double(d);
        size_t n = 0;
        const char* number = json_object_to_json_string_length(json, JSON_C_TO_STRING_SPACED, &n);
        Put(number, n);
        json_object_put(json);
    }

    void Array(const RefArray* array) {
        if (array != nullptr && Measured(array)) return;
        EncodingScope scope(array);
        if (!scope.entered) ++m_cuts;
        if (!Enter()) return;
        const Measure measure = Begin(scope.entered ? array : nullptr);
        Put("[");
        bool any = false;
        if (array != nullptr && scope.entered)
            for (int32_t r = 0; r < array->rowCount && !m_stopped; ++r)
                for (int32_t i = 0; i < array->rows[r].length && !m_stopped; ++i) {
                    Put(any ? ", " : " ");
                    any = true;
                    Value(&array->rows[r].items[i]);
                }
        Put(" ]");
        Keep(measure);
    }

    void List(const CDS_List* list) {
        if (Measured(list)) return;
        EncodingScope scope(list);
        if (!scope.entered) {
            ++m_cuts;
            Put("null");
            return;
        }
        if (!Enter()) return;
        const Measure measure = Begin(list);
        Put("[");
        for (int32_t i = 0; i < list->Size() && !m_stopped; ++i) {
            Put(i == 0 ? " " : ", ");
            Value(list->GetItem(i));
        }
        Put(" ]");
        Keep(measure);
    }

    const JsonLayout m_layout;
    std::string* const m_out; // null: count only
    const char* const m_operation;
    uint64_t m_length = 0;
    uint64_t m_cuts = 0;     // containers cut so far (met again inside themselves)
    bool m_stopped = false;  // a count passed the limit, or the nesting its bound
    bool m_tooDeep = false;  // the nesting passed its bound (reported)
    size_t m_deepest = 0;    // containers open at once, at most, since the last Begin
    struct Measurement {
        uint64_t length;
        size_t height; // containers deep it reaches below itself
    };
    std::unordered_map<const void*, Measurement> m_measured; // a count's containers
};

void JsonWriter::Map(const CDS_Map* map) {
    if (Measured(map)) return;
    EncodingScope scope(map);
    if (!scope.entered) {
        ++m_cuts;
        Put("null");
        return;
    }
    if (!Enter()) return;
    const Measure measure = Begin(map);
    std::vector<JsonMember> members;
    std::string name;
    for (CDS_MapNode* node = map->First(); node != nullptr; node = map->Next(node))
        if (MemberName(node->entry.key, &name)) members.push_back({name, &node->entry.value});
    Object(members, true);
    Keep(measure);
}

// The text that `write` gives, measured first: past the strings' limit it is refused
// (reported as `operation`'s) and the result is null; else a new tracked text.
template <typename Write>
char* WrittenText(JsonLayout layout, const char* operation, const Write& write) {
    JsonWriter count(layout, nullptr, operation);
    write(count);
    if (count.TooDeep() || !Runtime_StringFits(operation, count.Length())) return nullptr;
    std::string out;
    out.reserve(count.Length());
    JsonWriter writer(layout, &out, operation);
    write(writer);
    return String_Duplicate(out.c_str());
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

char* JSON_WriteValue(const RValue* v, JsonLayout layout, const char* operation) {
    return WrittenText(layout, operation, [v](JsonWriter& w) { w.Value(v); });
}

char* JSON_WriteObject(const std::vector<JsonMember>& members, JsonLayout layout,
                       const char* operation) {
    return WrittenText(layout, operation, [&members](JsonWriter& w) { w.Object(members, false); });
}

namespace {

char* EncodeMap(int32_t handle, const char* operation) {
    CDS_Map* map = DS_GetMap(handle);
    if (map == nullptr) return nullptr;
    return WrittenText(JsonLayout::Encoder, operation, [map](JsonWriter& w) { w.Map(map); });
}

} // namespace

char* JSON_EncodeMap(int32_t handle) {
    return EncodeMap(handle, "json_encode");
}

void JSON_EncodeMapText(int32_t handle, char** holder, const char* operation) {
    char* text = EncodeMap(handle, operation);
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
