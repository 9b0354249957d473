#include "Support/Support_DS.h"

#include "Code/Code_Error.h"
#include "Platform/FlatWalk.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"

#include <cmath>
#include <cstring>

double DS_Precision = 0.00000001;

void DS_SetPrecision(double p) {
    DS_Precision = std::fabs(p);
}

void DS_ReportMissing() {
    DS_ReportError("Data structure with index does not exist.");
}

void DS_ReportError(const char* message) {
    RuntimeError_Report(message, false);
}

namespace {

bool IsRealOrBool(uint32_t kind) {
    return kind == VALUE_REAL || kind == VALUE_BOOL;
}
bool IsInteger(uint32_t kind) {
    return kind == VALUE_INT32 || kind == VALUE_INT64;
}

// Truncation toward zero as the processor does it: NaN and out-of-range give the
// smallest integer.
int64_t TruncInt64(double d) {
    if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(d);
}

int Sign64(int64_t a, int64_t b) {
    int64_t d = static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

int Sign32(int32_t a, int32_t b) {
    int32_t d = static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// 0 when epsilon exceeds |d|; otherwise the sign, a NaN difference counting as 1.
int EpsilonRule(float d, double epsilon) {
    if (epsilon > std::fabs(static_cast<double>(d))) return 0;
    return d < 0 ? -1 : 1;
}

int64_t AsInt64(const RValue& v) {
    return v.Kind() == VALUE_INT32 ? v.v32 : v.v64;
}

int CompareTexts(const RValue& a, const RValue& b) {
    if (a.pRefString == nullptr || b.pRefString == nullptr) return 1;
    const char* ta = a.pRefString->text != nullptr ? a.pRefString->text : "";
    const char* tb = b.pRefString->text != nullptr ? b.pRefString->text : "";
    int r = std::strcmp(ta, tb); // strcmp orders as unsigned bytes
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

} // namespace

// The pair of kinds (low 24 bits, marks ignored) decides:
//   real/bool  - real/bool   single-precision difference, epsilon rule
//   real       - int32       a - float(b) in single precision, epsilon rule
//   int32      - real        float(a) - b in single precision, epsilon rule
//   real/bool  - int64       sign of trunc(a) - b (64-bit), and the mirror pair
//   bool       - int32       sign of trunc(a) - b (32-bit wrapping), and the mirror pair
//   int32      - int32       sign of a - b (32-bit wrapping)
//   int32/64   - int32/64    sign of a - b (64-bit)
//   undefined  - undefined   0
//   pointer    - pointer     0 when the same, 1 when a is the lower address, else -1
//   string     - string      1 when a record is missing, else the bytes compared
//   any other pair           -1 when a is a real, else 1
int Value_Compare(const RValue* a, const RValue* b, double epsilon) {
    const uint32_t ka = a->Kind();
    const uint32_t kb = b->Kind();
    if (IsRealOrBool(ka) && IsRealOrBool(kb)) {
        float d = static_cast<float>(static_cast<float>(a->val) - static_cast<float>(b->val));
        return EpsilonRule(d, epsilon);
    }
    if (ka == VALUE_REAL && kb == VALUE_INT32)
        return EpsilonRule(static_cast<float>(a->val - static_cast<float>(b->v32)), epsilon);
    if (ka == VALUE_INT32 && kb == VALUE_REAL)
        return EpsilonRule(static_cast<float>(static_cast<float>(a->v32) - b->val), epsilon);
    if (IsRealOrBool(ka) && kb == VALUE_INT64) return Sign64(TruncInt64(a->val), b->v64);
    if (ka == VALUE_INT64 && IsRealOrBool(kb)) return Sign64(a->v64, TruncInt64(b->val));
    if (ka == VALUE_BOOL && kb == VALUE_INT32) return Sign32(DS_TruncInt32(a->val), b->v32);
    if (ka == VALUE_INT32 && kb == VALUE_BOOL) return Sign32(a->v32, DS_TruncInt32(b->val));
    if (ka == VALUE_INT32 && kb == VALUE_INT32) return Sign32(a->v32, b->v32);
    if (IsInteger(ka) && IsInteger(kb)) return Sign64(AsInt64(*a), AsInt64(*b));
    if (ka == VALUE_UNDEFINED && kb == VALUE_UNDEFINED) return 0;
    if (ka == VALUE_PTR && kb == VALUE_PTR) {
        if (a->ptr == b->ptr) return 0;
        return reinterpret_cast<uintptr_t>(a->ptr) < reinterpret_cast<uintptr_t>(b->ptr) ? 1 : -1;
    }
    if (ka == VALUE_STRING && kb == VALUE_STRING) return CompareTexts(*a, *b);
    return ka == VALUE_REAL ? -1 : 1;
}

// --- Nesting marks ---------------------------------------------------------------------

void DS_MarkValue(RValue* v, uint32_t mark) {
    v->kind |= mark;
    if (!DS_OwnsNested(*v)) return;
    int32_t h = DS_TruncInt32(v->val);
    v->flags =
        (v->kind & VALUE_FLAG_DSMAP) != 0 ? DS_MapTable.Generation(h) : DS_ListTable.Generation(h);
}

namespace {

// Containers taken from their tables by DS_DestroyOwned and not yet deleted. Deleting a
// container destroys the containers it owns, which may own more: the walk deletes them one
// after another, so that a list nested a million deep is destroyed without a million nested
// calls. Each is taken from its table at once, so its handle is gone (and met again, it is
// not destroyed twice) before it is deleted.
struct OwnedContainer {
    CDS_Map* map;
    CDS_List* list;
};
FlatWalk<OwnedContainer> g_ownedDeletes;

} // namespace

void DS_DestroyOwned(const RValue& v) {
    if (!DS_OwnsNested(v)) return;
    const int32_t h = DS_TruncInt32(v.val);
    OwnedContainer taken{nullptr, nullptr};
    if ((v.kind & VALUE_FLAG_DSMAP) != 0) {
        CDS_Map* map = DS_MapTable.Get(h);
        if (map == nullptr || map->IsBusy() || DS_MapTable.Generation(h) != v.flags) return;
        DS_MapTable.Take(h);
        taken.map = map;
    } else {
        CDS_List* list = DS_ListTable.Get(h);
        if (list == nullptr || list->IsBusy() || DS_ListTable.Generation(h) != v.flags) return;
        DS_ListTable.Take(h);
        taken.list = list;
    }
    g_ownedDeletes.Run(taken, [](const OwnedContainer& next) {
        delete next.map;
        delete next.list;
    });
}

void DS_CopyUnmarked(RValue* dst, const RValue* src) {
    if (dst->kind == VALUE_REAL && src->kind == VALUE_REAL) { // nothing to release or mark
        *dst = *src;
        return;
    }
    RValue_Assign(dst, src);
    if ((dst->kind & 0xFF000000u) == 0) return;
    dst->kind &= 0x00FFFFFFu;
    if (dst->Kind() == VALUE_REAL) dst->flags = 0;
}

// --- Value helpers ---------------------------------------------------------------------

int32_t DS_RoundHandle(double d) {
    return DS_TruncInt32(std::nearbyint(d));
}

int32_t DS_TruncInt32(double d) {
    if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(d);
}

RValue* DS_AllocValues(int32_t n) {
    if (n <= 0) return nullptr;
    return static_cast<RValue*>(
        MemoryManager::Alloc(sizeof(RValue) * static_cast<size_t>(n), __FILE__, __LINE__, true));
}

RValue* DS_GrowValues(RValue* values, int32_t n) {
    if (n <= 0) return values;
    return static_cast<RValue*>(MemoryManager::ReAlloc(
        values, sizeof(RValue) * static_cast<size_t>(n), __FILE__, __LINE__));
}

void DS_ReleaseValues(RValue* values, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        RValue_Release(values[i]);
}
