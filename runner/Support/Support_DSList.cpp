#include "Support/Support_DSList.h"

#include "Support/Support_DSLinks.h"
#include "Support/Support_DSMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

DS_IndexTable<CDS_List> DS_ListTable;

CDS_List::~CDS_List() {
    Clear();
    MemoryManager::Free(m_items);
}

void CDS_List::EnsureCapacity(int32_t capacity) {
    m_items = DS_GrowValues(m_items, capacity);
    m_capacity = capacity;
}

void CDS_List::Add(const RValue* value) {
    if (m_count >= m_capacity) {
        int32_t growth = m_capacity < 128 ? 16 : m_capacity / 8;
        EnsureCapacity(m_count + growth);
    }
    RValue_CopyConstruct(&m_items[m_count], value);
    ++m_count;
}

void CDS_List::Insert(int32_t position, const RValue* value) {
    if (position < 0 || position > m_count) return;
    if (m_count >= m_capacity) EnsureCapacity(m_count + 16);
    std::memmove(static_cast<void*>(&m_items[position + 1]), &m_items[position],
                 sizeof(RValue) * static_cast<size_t>(m_count - position));
    RValue_CopyConstruct(&m_items[position], value);
    ++m_count;
}

void CDS_List::Set(int32_t position, const RValue* value, RValue* out) {
    if (position < 0) return;
    if (position >= m_count) m_count = position + 1;
    if (m_count >= m_capacity) EnsureCapacity(m_count + 16);
    if (out != nullptr) RValue_Assign(out, &m_items[position]);
    RValue_Assign(&m_items[position], value);
}

void CDS_List::Replace(int32_t position, const RValue* value) {
    if (position < 0 || position >= m_count) return;
    RValue_Assign(&m_items[position], value);
}

void CDS_List::Delete(int32_t position) {
    if (position < 0 || position >= m_count) return;
    RValue_Release(m_items[position]);
    std::memmove(static_cast<void*>(&m_items[position]), &m_items[position + 1],
                 sizeof(RValue) * static_cast<size_t>(m_count - position - 1));
    --m_count;
    // The moved-from last slot must not keep a second reference to its value.
    RValue_SetReleased(m_items[m_count]);
}

RValue* CDS_List::GetItem(int32_t position) const {
    return position >= 0 && position < m_count ? &m_items[position] : nullptr;
}

void CDS_List::Clear() {
    {
        DS_CascadeGuard guard(m_busy);
        for (int32_t i = 0; i < m_count; ++i)
            DS_DestroyOwned(m_items[i]);
    }
    for (int32_t i = 0; i < m_count; ++i) {
        m_items[i].kind &= 0x0000FFFFu;
        RValue_Release(m_items[i]);
    }
    m_count = 0;
}

void CDS_List::Copy(const CDS_List* source) {
    if (source == this) return;
    DS_ReleaseValues(m_items, m_count);
    if (source->m_capacity > m_capacity) m_items = DS_GrowValues(m_items, source->m_capacity);
    for (int32_t i = 0; i < source->m_capacity; ++i) {
        RValue_Release(m_items[i]);
        RValue_CopyConstruct(&m_items[i], &source->m_items[i]);
    }
    m_count = source->m_count;
    m_capacity = source->m_capacity;
}

int32_t CDS_List::FindIndex(const RValue* value) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (Value_Compare(&m_items[i], value, DS_Precision) == 0) return i;
    return -1;
}

namespace {

// The list's insertion sort over items [begin, end): each item moves down past its left
// neighbours while `(Value_Compare(left, item) > 0) == ascending`.
void ListInsertionSort(RValue* items, int32_t begin, int32_t end, bool ascending) {
    for (int32_t i = begin + 1; i < end; ++i) {
        for (int32_t j = i; j > begin; --j) {
            int r = Value_Compare(&items[j - 1], &items[j], DS_Precision);
            if ((r > 0) != ascending) break;
            std::swap(items[j - 1], items[j]);
        }
    }
}

// True when Value_Compare at `epsilon` orders the items consistently: every item a real or
// a bool (compared as single-precision floats, each finite, no two different ones within
// epsilon of each other) or a string with a record (compared byte by byte), never bools and
// strings together (each then compares above the other). The comparison is then a total
// order in which equal items are alike in how they compare with each other (all 0, or, for
// equal reals at epsilon 0, all 1), so a merge of sorted runs ends exactly where the
// insertion sort does. Anything else (integers with their wrapping differences, NaN,
// infinities, reals closer than epsilon, undefined, arrays, pointers, ...) can make the
// comparison circular, and only the insertion sort itself then gives the list's order.
bool ListComparisonIsAnOrder(const RValue* items, int32_t count, double epsilon) {
    std::vector<float> reals;
    reals.reserve(static_cast<size_t>(count));
    bool bools = false;
    bool strings = false;
    for (int32_t i = 0; i < count; ++i) {
        const RValue& item = items[i];
        switch (item.Kind()) {
        case VALUE_BOOL:
            bools = true;
            [[fallthrough]];
        case VALUE_REAL: {
            auto f = static_cast<float>(item.val);
            if (!std::isfinite(f)) return false;
            reals.push_back(f);
            break;
        }
        case VALUE_STRING:
            if (item.pRefString == nullptr) return false;
            strings = true;
            break;
        default:
            return false;
        }
    }
    if (bools && strings) return false;
    std::sort(reals.begin(), reals.end());
    // Rounding is monotonic, so two reals are at least as far apart as any neighbours
    // between them: checking each neighbouring pair checks every pair.
    for (size_t i = 1; i < reals.size(); ++i) {
        if (reals[i] == reals[i - 1]) continue;
        float d = reals[i - 1] - reals[i]; // as Value_Compare forms the difference
        if (epsilon > std::fabs(static_cast<double>(d))) return false;
    }
    return true;
}

// Merges the sorted runs from[begin, middle) and from[middle, end) into to[begin, end),
// taking the right run's head first exactly when the insertion sort would move it down
// past the left run's head.
void MergeListRuns(const RValue* from, RValue* to, int32_t begin, int32_t middle, int32_t end,
                   bool ascending) {
    int32_t left = begin;
    int32_t right = middle;
    int32_t out = begin;
    while (left < middle && right < end) {
        int r = Value_Compare(&from[left], &from[right], DS_Precision);
        if ((r > 0) == ascending)
            to[out++] = from[right++];
        else
            to[out++] = from[left++];
    }
    while (left < middle)
        to[out++] = from[left++];
    while (right < end)
        to[out++] = from[right++];
}

constexpr int64_t kListInsertionRun = 16; // items sorted by insertion before the merges

} // namespace

void CDS_List::Sort(bool ascending) {
    if (m_count < 2 * kListInsertionRun ||
        !ListComparisonIsAnOrder(m_items, m_count, DS_Precision)) {
        ListInsertionSort(m_items, 0, m_count, ascending);
        return;
    }
    const int64_t count = m_count;
    for (int64_t begin = 0; begin < count; begin += kListInsertionRun)
        ListInsertionSort(m_items, static_cast<int32_t>(begin),
                          static_cast<int32_t>(std::min(begin + kListInsertionRun, count)),
                          ascending);
    // Values move bitwise between the two arrays (no reference is added or dropped).
    std::vector<RValue> spare(static_cast<size_t>(m_count));
    RValue* from = m_items;
    RValue* to = spare.data();
    for (int64_t width = kListInsertionRun; width < count; width *= 2) {
        for (int64_t begin = 0; begin < count; begin += 2 * width) {
            auto middle = static_cast<int32_t>(std::min(begin + width, count));
            auto end = static_cast<int32_t>(std::min(begin + 2 * width, count));
            MergeListRuns(from, to, static_cast<int32_t>(begin), middle, end, ascending);
        }
        std::swap(from, to);
    }
    if (from != m_items)
        std::memcpy(static_cast<void*>(m_items), from,
                    sizeof(RValue) * static_cast<size_t>(m_count));
}

void CDS_List::Shuffle() {
    for (int32_t n = 0; n < 8 * m_count; ++n) {
        int32_t a = DS_RandomInt(m_count);
        int32_t b = DS_RandomInt(m_count);
        std::swap(m_items[a], m_items[b]);
    }
}

// --- Table and entry points ------------------------------------------------------------

CDS_List* DS_GetList(int32_t handle) {
    return DS_ListTable.Get(handle);
}

CDS_List** DS_GetListTable(int32_t* count) {
    *count = DS_ListTable.count;
    return DS_ListTable.slots;
}

int32_t DS_ListAllocIndex(CDS_List* list) {
    return DS_ListTable.Store(list);
}

int32_t DS_ListCreate() {
    return DS_ListAllocIndex(new CDS_List());
}

void DS_ListClear(int32_t handle) {
    CDS_List* list = DS_GetList(handle);
    if (list == nullptr) {
        DS_ReportMissing();
        return;
    }
    list->Clear();
}

void DS_ListAddInt64(int32_t handle, int64_t value) {
    CDS_List* list = DS_GetList(handle);
    if (list == nullptr) {
        DS_ReportMissing();
        return;
    }
    RValue v;
    v.v64 = value;
    v.flags = 0;
    v.kind = VALUE_INT64;
    list->Add(&v);
}

void DS_ListAddMap(int32_t handle, int32_t map) {
    CDS_List* list = DS_GetList(handle);
    if (list == nullptr) {
        DS_ReportMissing();
        return;
    }
    RValue v = RValue_Real(map);
    list->Add(&v);
    DS_MarkValue(list->GetItem(list->Size() - 1), VALUE_FLAG_DSMAP);
}
