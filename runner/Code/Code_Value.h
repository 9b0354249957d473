// RValue: the 16-byte tagged value of scripts, events, built-ins and the interpreter.
//
// Layout: an 8-byte payload, a 32-bit flags word and a 32-bit kind word whose low 24 bits
// give the kind. Strings and arrays are shared by reference count; copying adds a
// reference and the release that reaches zero frees the record. Only kinds 0 to 3 without
// container marks ever need a release step.
#pragma once

#include <cstddef>
#include <cstdint>

struct RefString;
struct RefArray;
class QFObjectBase;

enum : uint32_t {
    VALUE_REAL = 0,
    VALUE_STRING = 1,
    VALUE_ARRAY = 2,
    VALUE_PTR = 3,
    VALUE_VEC3 = 4,
    VALUE_UNDEFINED = 5,
    VALUE_OBJECT = 6,
    VALUE_INT32 = 7,
    VALUE_VEC4 = 8,
    VALUE_MATRIX = 9,
    VALUE_INT64 = 10,
    VALUE_ACCESSOR = 11,
    VALUE_NULL = 12,
    VALUE_BOOL = 13,
    VALUE_ITERATOR = 14,
    VALUE_UNSET = 0x00FFFFFF,
};

constexpr uint32_t KIND_MASK = 0x00FFFFFF;          // the kind inside the kind word
constexpr uint32_t VALUE_FLAG_DSLIST = 0x40000000;  // value owns a nested ds_list
constexpr uint32_t VALUE_FLAG_DSMAP = 0x80000000;   // value owns a nested ds_map
constexpr uint32_t VALUE_FLAG_OWNED = 8;            // a VALUE_PTR owns its object

// Base of objects that a VALUE_PTR may own: released through the virtual destructor.
class CValueOwned {
public:
    virtual ~CValueOwned() = default;
};

struct RValue {
    union {
        double val;           // VALUE_REAL, VALUE_BOOL
        int32_t v32;          // VALUE_INT32
        int64_t v64;          // VALUE_INT64
        void* ptr;            // VALUE_PTR, VALUE_ITERATOR
        RefString* pRefString; // VALUE_STRING (may be null)
        RefArray* pRefArray;  // VALUE_ARRAY (may be null)
        QFObjectBase* pObj;   // VALUE_OBJECT (may be null)
    };
    uint32_t flags;
    uint32_t kind; // kind word: kind in bits 0..23, container marks in bits 30 and 31

    uint32_t Kind() const { return kind & KIND_MASK; }
};
static_assert(sizeof(RValue) == 16, "RValue must stay 16 bytes");

struct RefString {
    char* text;       // tracked NUL-terminated bytes, may be null
    int32_t refCount; // values holding the record
    int32_t length;   // bytes without the NUL, 0 for a null text
};

// One row of an array: `length` contiguous values (null while empty).
struct RefArrayRow {
    int32_t length;
    RValue* items;
};

struct RefArray {
    int32_t refCount;        // values holding the array
    uint32_t collectorStamp; // the script-object collector's last pass that reached it
    RefArrayRow* rows;       // row table, null while the array has no rows
    const RValue* owner;     // copy-on-write owner; only compared, never followed
    uint32_t visitStamp;     // stops one print from printing the array twice
    int32_t rowCount;
};
static_assert(sizeof(RefArray) == 32, "the collector's stamp takes the padding after the count");

// True when the value needs a release step: kinds 0 to 3 without container marks.
inline bool RValue_NeedsFree(const RValue& v) { return (v.kind & 0xFFFFFFFCu) == 0; }
// A string, an array or a pointer: the kinds whose release step does something (a real's,
// the fourth that RValue_NeedsFree lets through, does nothing).
inline bool RValue_HoldsReference(const RValue& v) { return v.kind - 1u < 3u; }

// The released state: payload 0, flags 0, kind VALUE_UNDEFINED.
inline void RValue_SetReleased(RValue& v) {
    v.v64 = 0;
    v.flags = 0;
    v.kind = VALUE_UNDEFINED;
}

// The release step; call only when RValue_NeedsFree. Does not write the released state.
void RValue_Free(RValue* v);
// Releases v when it needs it and writes the released state. A real, the commonest value,
// is released without a call.
inline void RValue_Release(RValue& v) {
    if (RValue_HoldsReference(v)) RValue_Free(&v);
    RValue_SetReleased(v);
}

// The copy rule for every kind (RValue_CopyConstruct).
void RValue_CopyConstructAny(RValue* dst, const RValue* src);
// Copies the payload of `src` into `dst` by the copy rule (adds references, takes array
// ownership); kind word and flags copied whole. `dst`'s old content is not looked at: a kind
// without a payload (undefined, unset, ...) leaves payload 0, never what the memory held. A
// real is copied whole in line.
inline void RValue_CopyConstruct(RValue* dst, const RValue* src) {
    if (src->kind == VALUE_REAL) {
        *dst = *src;
        return;
    }
    RValue_CopyConstructAny(dst, src);
}
// Copy assignment: nothing when dst == src; else dst is released when it needs it, then
// takes src by the copy rule; a kind without a payload keeps dst's payload.
void RValue_Assign(RValue* dst, const RValue* src);

// Makers of simple values (old content not looked at).
inline RValue RValue_Real(double d) {
    RValue v;
    v.val = d;
    v.flags = 0;
    v.kind = VALUE_REAL;
    return v;
}
inline RValue RValue_OfKind(uint32_t kind, int64_t payload = 0) {
    RValue v;
    v.v64 = payload;
    v.flags = 0;
    v.kind = kind;
    return v;
}
inline RValue RValue_Int32(int32_t i) {
    RValue v = RValue_OfKind(VALUE_INT32);
    v.v32 = i;
    return v;
}
inline RValue RValue_Int64(int64_t i) { return RValue_OfKind(VALUE_INT64, i); }
inline RValue RValue_Bool(double d) {
    RValue v = RValue_Real(d);
    v.kind = VALUE_BOOL;
    return v;
}
inline RValue RValue_Undefined() {
    RValue v;
    v.v64 = 0;
    v.flags = 0;
    v.kind = VALUE_UNDEFINED;
    return v;
}

// The string records the string built-ins' character cursors last walked (null where
// none). The release that frees a record forgets it here first, so a later record at the
// same address is never taken for it.
inline constexpr int String_CursorCount = 4;
extern const RefString* String_CursorRecords[String_CursorCount];

void RefString_Init(RefString* record, const char* text);
void RefString_InitSized(RefString* record, int32_t n);
void RefString_Release(RefString* record);
RefString* RefString_ReleasePtr(RefString* record);
void RefString_Delete(RefString* record, uint32_t flags);
// A new heap record with count 1 holding a tracked copy of text.
RefString* RefString_New(const char* text);

// A new tracked copy of text (null for null); stores its byte length in *outLength.
char* String_CopyWithLength(const char* text, int32_t* outLength);

// The value becomes a new string record holding a copy of text (old content not looked at).
void String_MakeValue(RValue* v, const char* text);
// Releases the value fully, then String_MakeValue.
void String_AssignValue(RValue* v, const char* text);
// Releases the value, then makes it share `record` (one reference added).
void String_AssignRecord(RValue* v, RefString* record);
// The text of a string value with a record, else null.
const char* String_GetText(const RValue* v);

// The value becomes kind 6 with a new script object of as many slots as there are
// instance variables, every slot VALUE_UNSET (old content not looked at).
void Value_MakeObject(RValue* v);

// Reads one typed operand of the interpreter's stack into v; returns the position after it.
const uint8_t* Value_FromTyped(RValue* v, int typeCode, const uint8_t* operand);
