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
// strings together (each then compares above the other); or every item an integer, no
// difference of two wrapping. The comparison is then a total
// order in which equal items are alike in how they compare with each other (all 0, or, for
// equal reals at epsilon 0, all 1), so a merge of sorted runs ends exactly where the
// insertion sort does. Anything else (integers with their wrapping differences, NaN,
// infinities, reals closer than epsilon, undefined, arrays, pointers, ...) can make the
// comparison circular: ListSortByClusters and ListInsertionTree then give the insertion
// sort's order.
bool ListComparisonIsAnOrder(const RValue* items, int32_t count, double epsilon) {
    std::vector<float> reals;
    reals.reserve(static_cast<size_t>(count));
    bool bools = false;
    bool strings = false;
    bool int64s = false;
    int64_t least = INT64_MAX, most = INT64_MIN;       // every integer
    int64_t least32 = INT64_MAX, most32 = INT64_MIN;   // the 32-bit ones
    for (int32_t i = 0; i < count; ++i) {
        const RValue& item = items[i];
        switch (item.Kind()) {
        case VALUE_INT32:
            least32 = std::min<int64_t>(least32, item.v32);
            most32 = std::max<int64_t>(most32, item.v32);
            least = std::min<int64_t>(least, item.v32);
            most = std::max<int64_t>(most, item.v32);
            break;
        case VALUE_INT64:
            int64s = true;
            least = std::min(least, item.v64);
            most = std::max(most, item.v64);
            break;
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
    if (least <= most) {
        // Integers alone compare by the sign of their difference, an order while no
        // difference wraps.
        if (!reals.empty() || strings) return false;
        if (least32 <= most32 && most32 - least32 >= (int64_t{1} << 31)) return false;
        return !int64s ||
               static_cast<__int128>(most) - least < (static_cast<__int128>(1) << 63);
    }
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

// --- The insertion order by search --------------------------------------------------------
//
// Inserting item x, the insertion sort stops at the last item y before it (right to left)
// that fails its "moves past" test: Value_Compare(y, x) <= 0 ascending, > 0 descending. So
// the order it builds is the one where each item in turn goes right after the last earlier
// item that stops it, or first when none does, whatever the comparison's consistency. A
// treap over the order built so far finds that item in O(log n) when each subtree can say
// whether it holds a stopping item. It can when the items fall into classes within which
// Value_Compare(y, x) never decreases as y's key grows, for every x in the list: then the
// class's least item (ascending) or greatest (descending) is the one to try.

namespace {

// Item classes and their keys. Within a class, Value_Compare(y, x) never decreases as the
// key grows: reals and bools by their value (single-precision differences, truncation to
// integers), integers by value, pointers by descending address (a lower address compares
// above), strings by their bytes. Reals at or above 2^63 (to +inf) truncate to the least
// 64-bit integer, so they have a class of their own; NaN reals, undefined, strings without a
// record and every other kind compare alike with any given x, whatever the item.
enum ListSortClass : uint8_t {
    kSortReal,
    kSortRealHuge,
    kSortNaN,
    kSortBool,
    kSortInt32,
    kSortInt64,
    kSortUndefined,
    kSortPointer,
    kSortText,
    kSortAlike,
    kSortClassCount
};

ListSortClass ListSortClassOf(const RValue& item) {
    switch (item.Kind()) {
    case VALUE_REAL:
        if (std::isnan(item.val)) return kSortNaN;
        return item.val >= 9223372036854775808.0 ? kSortRealHuge : kSortReal;
    case VALUE_BOOL: // a NaN bool compares above everything, as the last class does
        return std::isnan(item.val) ? kSortAlike : kSortBool;
    case VALUE_INT32:
        return kSortInt32;
    case VALUE_INT64:
        return kSortInt64;
    case VALUE_UNDEFINED:
        return kSortUndefined;
    case VALUE_PTR:
        return kSortPointer;
    case VALUE_STRING:
        return item.pRefString != nullptr ? kSortText : kSortAlike;
    default:
        return kSortAlike;
    }
}

const char* ListSortText(const RValue& item) {
    return item.pRefString->text != nullptr ? item.pRefString->text : "";
}

// True when a's key is below b's; both of class c.
bool ListSortKeyBelow(ListSortClass c, const RValue& a, const RValue& b) {
    switch (c) {
    case kSortReal:
    case kSortRealHuge:
    case kSortBool:
        return a.val < b.val;
    case kSortInt32:
        return a.v32 < b.v32;
    case kSortInt64:
        return a.v64 < b.v64;
    case kSortPointer:
        return reinterpret_cast<uintptr_t>(a.ptr) > reinterpret_cast<uintptr_t>(b.ptr);
    case kSortText:
        return std::strcmp(ListSortText(a), ListSortText(b)) < 0;
    default:
        return false;
    }
}

// The keys order Value_Compare within each class unless integers take part whose
// differences wrap: 32-bit ones (int32 items, and bools against them, truncated) spanning
// 2^31 or more, or 64-bit ones (int64 items against every integer, and truncated reals and
// bools) spanning 2^63 or more; bools against integers also truncate in order only while
// they hold a number within 32 bits. The insertion sort itself serves those lists.
bool ListKeysOrderTheComparison(const RValue* items, int32_t count) {
    bool int32s = false;
    bool int64s = false;
    for (int32_t i = 0; i < count; ++i) {
        int32s |= items[i].Kind() == VALUE_INT32;
        int64s |= items[i].Kind() == VALUE_INT64;
    }
    if (!int32s && !int64s) return true;
    int64_t least32 = INT64_MAX, most32 = INT64_MIN;
    __int128 least64 = INT64_MAX, most64 = INT64_MIN;
    for (int32_t i = 0; i < count; ++i) {
        const RValue& item = items[i];
        int64_t as32 = 0;
        int64_t as64 = 0;
        switch (item.Kind()) {
        case VALUE_BOOL:
            if (!(item.val > -2147483649.0 && item.val < 2147483648.0)) return false;
            as32 = DS_TruncInt32(item.val);
            as64 = as32;
            break;
        case VALUE_INT32:
            as32 = as64 = item.v32;
            break;
        case VALUE_INT64:
            as64 = item.v64;
            break;
        case VALUE_REAL:
            as64 = item.val > -9223372036854775808.0 && item.val < 9223372036854775808.0
                       ? static_cast<int64_t>(item.val)
                       : INT64_MIN;
            break;
        default:
            continue;
        }
        if (item.Kind() != VALUE_REAL && item.Kind() != VALUE_INT64) {
            least32 = std::min(least32, as32);
            most32 = std::max(most32, as32);
        }
        least64 = std::min<__int128>(least64, as64);
        most64 = std::max<__int128>(most64, as64);
    }
    if (int32s && least32 <= most32 && most32 - least32 >= (int64_t{1} << 31)) return false;
    return !int64s || most64 - least64 < (static_cast<__int128>(1) << 63);
}

class ListInsertionTree {
  public:
    ListInsertionTree(const RValue* items, int32_t count, bool ascending)
        : m_items(items), m_ascending(ascending), m_nodes(static_cast<size_t>(count)) {
        for (int32_t i = 0; i < count; ++i)
            m_nodes[static_cast<size_t>(i)].own = ListSortClassOf(items[i]);
    }

    // Places item `i` (items are placed in list order) where the insertion sort puts it.
    void Place(int32_t i) {
        Node& n = m_nodes[static_cast<size_t>(i)];
        m_seed ^= m_seed << 13;
        m_seed ^= m_seed >> 17;
        m_seed ^= m_seed << 5;
        n.priority = m_seed;
        Pull(i);
        m_root = AfterLastStop(m_root, i);
    }

    // The items' positions in the sorted list, in order.
    std::vector<int32_t> Order() const {
        std::vector<int32_t> order;
        order.reserve(m_nodes.size());
        std::vector<int32_t> path;
        int32_t v = m_root;
        while (v >= 0 || !path.empty()) {
            for (; v >= 0; v = Get(v).left)
                path.push_back(v);
            v = path.back();
            path.pop_back();
            order.push_back(v);
            v = Get(v).right;
        }
        return order;
    }

  private:
    struct Node {
        int32_t left = -1;
        int32_t right = -1;
        uint32_t priority = 0;
        uint16_t classes = 0; // a bit per class the subtree holds
        ListSortClass own = kSortAlike;
        int32_t least[kSortClassCount]; // per class held, the item with the least key
        int32_t most[kSortClassCount];  // and with the greatest
    };

    Node& Get(int32_t v) { return m_nodes[static_cast<size_t>(v)]; }
    const Node& Get(int32_t v) const { return m_nodes[static_cast<size_t>(v)]; }

    bool Stops(int32_t y, int32_t x) const {
        int r = Value_Compare(&m_items[y], &m_items[x], DS_Precision);
        return (r > 0) != m_ascending;
    }

    bool HoldsStop(int32_t v, int32_t x) const {
        if (v < 0) return false;
        const Node& n = Get(v);
        for (uint32_t classes = n.classes; classes != 0; classes &= classes - 1) {
            auto c = static_cast<size_t>(__builtin_ctz(classes));
            if (Stops(m_ascending ? n.least[c] : n.most[c], x)) return true;
        }
        return false;
    }

    void Pull(int32_t v) {
        Node& n = Get(v);
        n.classes = static_cast<uint16_t>(1u << n.own);
        n.least[n.own] = n.most[n.own] = v;
        for (int32_t child : {n.left, n.right}) {
            if (child < 0) continue;
            const Node& m = Get(child);
            for (uint32_t classes = m.classes; classes != 0; classes &= classes - 1) {
                auto c = static_cast<ListSortClass>(__builtin_ctz(classes));
                if ((n.classes & (1u << c)) == 0) {
                    n.least[c] = m.least[c];
                    n.most[c] = m.most[c];
                    n.classes = static_cast<uint16_t>(n.classes | (1u << c));
                    continue;
                }
                if (ListSortKeyBelow(c, m_items[m.least[c]], m_items[n.least[c]]))
                    n.least[c] = m.least[c];
                if (ListSortKeyBelow(c, m_items[n.most[c]], m_items[m.most[c]]))
                    n.most[c] = m.most[c];
            }
        }
    }

    // Puts x into v's subtree right after its last item that stops x, or first in it when
    // none does; returns the subtree's new root.
    int32_t AfterLastStop(int32_t v, int32_t x) {
        if (v < 0) return x;
        Node& n = Get(v);
        if (HoldsStop(n.right, x)) {
            n.right = AfterLastStop(n.right, x);
            return RaiseRight(v);
        }
        if (Stops(v, x)) {
            n.right = First(n.right, x);
            return RaiseRight(v);
        }
        n.left = AfterLastStop(n.left, x);
        return RaiseLeft(v);
    }

    int32_t First(int32_t v, int32_t x) {
        if (v < 0) return x;
        Get(v).left = First(Get(v).left, x);
        return RaiseLeft(v);
    }

    // Rotates v's child on `side` up when it came out with the higher priority; refreshes
    // both.
    int32_t Raise(int32_t v, int32_t Node::*side, int32_t Node::*other) {
        Node& n = Get(v);
        const int32_t up = n.*side;
        if (Get(up).priority <= n.priority) {
            Pull(v);
            return v;
        }
        n.*side = Get(up).*other;
        Get(up).*other = v;
        Pull(v);
        Pull(up);
        return up;
    }
    int32_t RaiseLeft(int32_t v) { return Raise(v, &Node::left, &Node::right); }
    int32_t RaiseRight(int32_t v) { return Raise(v, &Node::right, &Node::left); }

    const RValue* m_items;
    bool m_ascending;
    std::vector<Node> m_nodes;
    int32_t m_root = -1;
    uint32_t m_seed = 2463534242u;
};

// The order the insertion sort gives items[0, count), as positions into items.
std::vector<int32_t> ListInsertionOrder(const RValue* items, int32_t count, bool ascending) {
    std::vector<int32_t> order;
    if (count < 2 * static_cast<int32_t>(kListInsertionRun)) {
        for (int32_t i = 0; i < count; ++i) {
            order.push_back(i);
            for (size_t j = order.size() - 1; j > 0; --j) {
                int r = Value_Compare(&items[order[j - 1]], &items[order[j]], DS_Precision);
                if ((r > 0) != ascending) break;
                std::swap(order[j - 1], order[j]);
            }
        }
        return order;
    }
    ListInsertionTree tree(items, count, ascending);
    for (int32_t i = 0; i < count; ++i)
        tree.Place(i);
    return tree.Order();
}

// The insertion sort's order for the items ListComparisonIsAnOrder takes but for reals
// closer than epsilon. Sorted by their single-precision value, the reals fall into clusters:
// runs whose neighbours are closer than epsilon (or equal). Any two reals of different
// clusters are as far apart as the clusters' nearest members, so they compare in the
// clusters' order; strings come above every real, and equal texts make a cluster too. The
// insertion sort then keeps each cluster together in the clusters' order (an item moves
// past every item of a cluster on the far side and stops at the first of a cluster on the
// near side), and orders the items within a cluster as it orders them alone. False when
// the items are not of that kind.
bool ListSortByClusters(RValue* items, int32_t count, bool ascending, double epsilon) {
    struct Keyed {
        float real;
        int32_t item;
    };
    std::vector<Keyed> reals;
    std::vector<int32_t> texts;
    bool bools = false;
    for (int32_t i = 0; i < count; ++i) {
        const RValue& item = items[i];
        const uint32_t kind = item.Kind();
        if (kind == VALUE_REAL || kind == VALUE_BOOL) {
            const auto f = static_cast<float>(item.val);
            if (!std::isfinite(f)) return false;
            bools |= kind == VALUE_BOOL;
            reals.push_back({f, i});
        } else if (kind == VALUE_STRING && item.pRefString != nullptr) {
            texts.push_back(i);
        } else {
            return false;
        }
    }
    if (bools && !texts.empty()) return false;
    std::sort(reals.begin(), reals.end(), [](const Keyed& a, const Keyed& b) {
        return a.real < b.real || (a.real == b.real && a.item < b.item);
    });
    auto text = [items](int32_t i) { return ListSortText(items[i]); };
    std::sort(texts.begin(), texts.end(), [&text](int32_t a, int32_t b) {
        const int r = std::strcmp(text(a), text(b));
        return r < 0 || (r == 0 && a < b);
    });
    // The items cluster by cluster, and where each cluster begins.
    std::vector<int32_t> members;
    std::vector<size_t> starts;
    members.reserve(static_cast<size_t>(count));
    for (size_t k = 0; k < reals.size(); ++k) {
        const float d = k > 0 ? reals[k - 1].real - reals[k].real : 0.0f; // as Value_Compare
        if (k == 0 || (reals[k - 1].real != reals[k].real &&
                       !(epsilon > std::fabs(static_cast<double>(d)))))
            starts.push_back(members.size());
        members.push_back(reals[k].item);
    }
    for (size_t k = 0; k < texts.size(); ++k) {
        if (k == 0 || std::strcmp(text(texts[k - 1]), text(texts[k])) != 0)
            starts.push_back(members.size());
        members.push_back(texts[k]);
    }
    starts.push_back(members.size());
    std::vector<RValue> sorted;
    sorted.reserve(static_cast<size_t>(count));
    std::vector<RValue> cluster;
    const size_t clusters = starts.size() - 1;
    for (size_t c = 0; c < clusters; ++c) {
        const size_t k = ascending ? c : clusters - 1 - c;
        auto first = members.begin() + static_cast<ptrdiff_t>(starts[k]);
        auto last = members.begin() + static_cast<ptrdiff_t>(starts[k + 1]);
        if (last - first == 1) {
            sorted.push_back(items[*first]);
            continue;
        }
        std::sort(first, last); // the list's own order
        cluster.clear();
        for (auto at = first; at != last; ++at)
            cluster.push_back(items[*at]);
        for (int32_t i : ListInsertionOrder(cluster.data(), static_cast<int32_t>(cluster.size()),
                                            ascending))
            sorted.push_back(cluster[static_cast<size_t>(i)]);
    }
    // Values move bitwise (no reference is added or dropped).
    std::memcpy(static_cast<void*>(items), sorted.data(), sizeof(RValue) * static_cast<size_t>(count));
    return true;
}

} // namespace

void CDS_List::Sort(bool ascending) {
    if (m_count < 2 * kListInsertionRun) {
        ListInsertionSort(m_items, 0, m_count, ascending);
        return;
    }
    if (ListSortByClusters(m_items, m_count, ascending, DS_Precision)) return;
    if (!ListComparisonIsAnOrder(m_items, m_count, DS_Precision)) {
        if (!ListKeysOrderTheComparison(m_items, m_count)) {
            ListInsertionSort(m_items, 0, m_count, ascending);
            return;
        }
        // Values move bitwise (no reference is added or dropped).
        std::vector<RValue> sorted;
        sorted.reserve(static_cast<size_t>(m_count));
        for (int32_t i : ListInsertionOrder(m_items, m_count, ascending))
            sorted.push_back(m_items[i]);
        std::memcpy(static_cast<void*>(m_items), sorted.data(),
                    sizeof(RValue) * static_cast<size_t>(m_count));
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
