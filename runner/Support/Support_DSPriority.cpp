#include "Support/Support_DSPriority.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <set>

DS_IndexTable<CDS_Priority> DS_PriorityTable;

// The priorities of a queue in the order of their numbers, each with its slot.
//
// A priority has a place in the order when Value_Compare reads it as a number the same way
// against every other priority of its class: a real or a bool by its single-precision value
// (finite), an int32 within 2^24 by its value. Items of one key and class compare equal;
// items of different keys compare by their keys, unless two neighbouring keys of reals differ
// by less than the precision (a near pair: then equality is not transitive) or the queue mixes
// the classes (a real and an int32 compare by other rules). The order answers only while
// neither happens, every priority has a place, and the precision is the one it was made
// with; otherwise the caller scans. It is kept up to date either way.
class CDS_PriorityOrder {
  public:
    explicit CDS_PriorityOrder(double epsilon) : m_epsilon(epsilon) {}

    struct Item {
        double key;
        bool real; // of the real class (a real or a bool)
        int32_t slot;
        bool operator<(const Item& o) const {
            if (key != o.key) return key < o.key;
            if (real != o.real) return real < o.real;
            return slot < o.slot;
        }
    };

    // The item of `priority` at `slot`; false when the priority has no place in the order.
    static bool Place(const RValue& priority, int32_t slot, Item* item) {
        const uint32_t kind = priority.Kind();
        if (kind == VALUE_REAL || kind == VALUE_BOOL) {
            const float f = static_cast<float>(priority.val);
            if (!std::isfinite(f)) return false;
            *item = {f, true, slot};
            return true;
        }
        if (kind == VALUE_INT32 && priority.v32 >= -(1 << 24) && priority.v32 <= (1 << 24)) {
            *item = {static_cast<double>(priority.v32), false, slot};
            return true;
        }
        return false;
    }

    void Insert(const RValue& priority, int32_t slot) {
        Item item;
        if (!Place(priority, slot, &item)) {
            ++m_unplaced;
            return;
        }
        ++(item.real ? m_reals : m_ints);
        auto at = m_items.lower_bound(Group(item));
        if (at == m_items.end() || !SameGroup(*at, item)) {
            const Item* before = at == m_items.begin() ? nullptr : &*std::prev(at);
            const Item* after = at == m_items.end() ? nullptr : &*at;
            m_nearPairs += Near(before, &item) + Near(&item, after) - Near(before, after);
        }
        m_items.insert(at, item);
    }

    void Erase(const RValue& priority, int32_t slot) {
        Item item;
        if (!Place(priority, slot, &item)) {
            --m_unplaced;
            return;
        }
        --(item.real ? m_reals : m_ints);
        auto at = m_items.erase(m_items.find(item));
        const bool groupLeft = (at != m_items.end() && SameGroup(*at, item)) ||
                               (at != m_items.begin() && SameGroup(*std::prev(at), item));
        if (groupLeft) return;
        const Item* before = at == m_items.begin() ? nullptr : &*std::prev(at);
        const Item* after = at == m_items.end() ? nullptr : &*at;
        m_nearPairs -= Near(before, &item) + Near(&item, after) - Near(before, after);
    }

    // Whether the order gives the scan's choice.
    bool Answers() const {
        return m_unplaced == 0 && m_nearPairs == 0 && (m_reals == 0 || m_ints == 0) &&
               m_epsilon > 0 && m_epsilon == DS_Precision && !m_items.empty();
    }
    bool MadeWith(double epsilon) const { return m_epsilon == epsilon; }

    // The lowest slot among the items of the least (greatest) key.
    int32_t Choose(bool greatest) const {
        if (!greatest) return m_items.begin()->slot;
        return m_items.lower_bound(Group(*m_items.rbegin()))->slot;
    }

  private:
    // The first item a group (key and class) can hold.
    static Item Group(const Item& item) { return {item.key, item.real, INT32_MIN}; }
    static bool SameGroup(const Item& a, const Item& b) {
        return a.key == b.key && a.real == b.real;
    }
    // 1 when the groups of a and b (neighbours, both reals) compare equal though apart.
    int Near(const Item* a, const Item* b) const {
        if (a == nullptr || b == nullptr || !a->real || !b->real) return 0;
        const float d = static_cast<float>(a->key) - static_cast<float>(b->key);
        return m_epsilon > std::fabs(static_cast<double>(d)) ? 1 : 0;
    }

    std::set<Item> m_items;
    double m_epsilon;
    int64_t m_nearPairs = 0;
    int32_t m_unplaced = 0;
    int32_t m_reals = 0;
    int32_t m_ints = 0;
};

CDS_Priority::CDS_Priority() = default;

CDS_Priority::~CDS_Priority() {
    Clear();
}

void CDS_Priority::Add(const RValue* value, const RValue* priority) {
    if (m_count >= m_valueSlots) {
        m_values = DS_GrowValues(m_values, m_count + 16);
        m_priorities = DS_GrowValues(m_priorities, m_count + 16);
        m_valueSlots = m_prioritySlots = m_count + 16;
    }
    RValue_Assign(&m_values[m_count], value);
    RValue_Assign(&m_priorities[m_count], priority);
    ++m_count;
    Learn(m_count - 1);
}

void CDS_Priority::Forget(int32_t i) {
    if (m_order != nullptr) m_order->Erase(m_priorities[i], i);
}

void CDS_Priority::Learn(int32_t i) {
    if (m_order != nullptr) m_order->Insert(m_priorities[i], i);
}

int32_t CDS_Priority::Choose(bool greatest) const {
    if (m_count < kOrderFrom) return Scan(greatest);
    if (m_order == nullptr || !m_order->MadeWith(DS_Precision)) {
        // Made on the first search of a large queue, and again when the precision changed
        // (which pairs of reals are near depends on it).
        m_order = std::make_unique<CDS_PriorityOrder>(DS_Precision);
        for (int32_t i = 0; i < m_count; ++i)
            m_order->Insert(m_priorities[i], i);
    }
    return m_order->Answers() ? m_order->Choose(greatest) : Scan(greatest);
}

int32_t CDS_Priority::Scan(bool greatest) const {
    if (m_count == 0) return -1;
    int32_t chosen = 0;
    for (int32_t i = 1; i < m_count; ++i) {
        int r = Value_Compare(&m_priorities[i], &m_priorities[chosen], DS_Precision);
        if (greatest ? r > 0 : r < 0) chosen = i;
    }
    return chosen;
}

int32_t CDS_Priority::FindValue(const RValue* value) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (Value_Compare(&m_values[i], value, DS_Precision) == 0) return i;
    return -1;
}

void CDS_Priority::RemoveAt(int32_t i) {
    Forget(i);
    const int32_t last = m_count - 1;
    if (i != last) Forget(last);
    RValue_Release(m_values[i]);
    RValue_Release(m_priorities[i]);
    if (i != last) {
        // Move the last item into the freed slot; the vacated slot keeps no reference.
        std::memcpy(static_cast<void*>(&m_values[i]), &m_values[last], sizeof(RValue));
        std::memcpy(static_cast<void*>(&m_priorities[i]), &m_priorities[last], sizeof(RValue));
        RValue_SetReleased(m_values[last]);
        RValue_SetReleased(m_priorities[last]);
    }
    m_count = last;
    if (i != last) Learn(i);
}

void CDS_Priority::ChangePriority(const RValue* value, const RValue* priority) {
    int32_t i = FindValue(value);
    if (i < 0) return;
    Forget(i);
    RValue_Assign(&m_priorities[i], priority);
    Learn(i);
}

void CDS_Priority::DeleteValue(const RValue* value) {
    int32_t i = FindValue(value);
    if (i >= 0) RemoveAt(i);
}

void CDS_Priority::DeleteMin(RValue* result) {
    RValue_Release(*result);
    *result = RValue_Real(0);
    int32_t i = Choose(false);
    if (i < 0) return;
    RValue_Assign(result, &m_values[i]);
    RemoveAt(i);
}

void CDS_Priority::DeleteMax(RValue* result) {
    RValue_Release(*result);
    *result = RValue_Real(0);
    int32_t i = Choose(true);
    if (i < 0) return;
    RValue_Assign(result, &m_values[i]);
    RemoveAt(i);
}

RValue* CDS_Priority::FindMin() const {
    int32_t i = Choose(false);
    return i < 0 ? nullptr : &m_values[i];
}

RValue* CDS_Priority::FindMax() const {
    int32_t i = Choose(true);
    return i < 0 ? nullptr : &m_values[i];
}

RValue* CDS_Priority::FindPriority(const RValue* value) const {
    int32_t i = FindValue(value);
    return i < 0 ? nullptr : &m_priorities[i];
}

void CDS_Priority::Clear() {
    m_order.reset();
    DS_ReleaseValues(m_values, m_valueSlots);
    DS_ReleaseValues(m_priorities, m_prioritySlots);
    MemoryManager::Free(m_values);
    MemoryManager::Free(m_priorities);
    m_values = m_priorities = nullptr;
    m_count = m_valueSlots = m_prioritySlots = 0;
}

void CDS_Priority::CopyFrom(const CDS_Priority* source) {
    if (source == this) return;
    Clear(); // drops the order too: it is made again when this queue is searched
    m_values = DS_AllocValues(source->m_valueSlots);
    m_priorities = DS_AllocValues(source->m_prioritySlots);
    for (int32_t i = 0; i < source->m_valueSlots; ++i)
        RValue_CopyConstruct(&m_values[i], &source->m_values[i]);
    for (int32_t i = 0; i < source->m_prioritySlots; ++i)
        RValue_CopyConstruct(&m_priorities[i], &source->m_priorities[i]);
    m_count = source->m_count;
    m_valueSlots = source->m_valueSlots;
    m_prioritySlots = source->m_prioritySlots;
}

CDS_Priority** DS_GetPriorityTable(int32_t* count) {
    *count = DS_PriorityTable.count;
    return DS_PriorityTable.slots;
}
