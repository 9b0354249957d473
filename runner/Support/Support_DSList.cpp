#include "Support/Support_DSList.h"

#include "Support/Support_DSLinks.h"
#include "Support/Support_DSMap.h"

#include <cstring>
#include <utility>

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

void CDS_List::Sort(bool ascending) {
    for (int32_t i = 1; i < m_count; ++i) {
        for (int32_t j = i; j >= 1; --j) {
            int r = Value_Compare(&m_items[j - 1], &m_items[j], DS_Precision);
            if ((r > 0) != ascending) break;
            std::swap(m_items[j - 1], m_items[j]);
        }
    }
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
