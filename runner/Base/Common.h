// Small services shared across the runner: CRC-32 of names, Base64, tracked text
// copies and rewrites, a growable pointer list and the integer-keyed hash map.
#pragma once

#include "Platform/MemoryManager.h"

#include <cstddef>
#include <cstdint>

// Fills the CRC-32 table (reflected polynomial 0xEDB88320). Safe to call again.
void CRC_InitTable();
// CRC-32 from 0xFFFFFFFF without a final inversion; a null text gives 0xFFFFFFFF.
uint32_t CRC_Calc_String(const char* text);
uint32_t CRC_Calc_Buffer(const void* bytes, size_t length);
// CRC_Calc_Buffer of the 8 bytes at `bytes`, with the same result.
uint32_t CRC_Calc_8(const void* bytes);

// The little-endian 32-bit word at `p`, at any alignment (the game data's byte order).
inline uint32_t Bytes_ReadU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Standard-alphabet Base64 with "=" padding; `out` holds 4 * ceil(length / 3) + 1 bytes.
void Base64_Encode(const void* bytes, size_t length, char* out);
// Decodes until "=", a character outside the alphabet, or the end; writes at most
// capacity - 1 bytes; with `terminate` a NUL follows when room remains.
// Returns the number of bytes written (the NUL not counted).
size_t Base64_Decode(const char* text, size_t capacity, uint8_t* out, bool terminate);

// Tracked copies of texts; null for null.
char* String_Duplicate(const char* text);
// Frees a tracked text (null is allowed) and sets the pointer to null.
void String_Free(char*& text);
// a followed by b; a copy of the other when one is null; null when both are.
char* String_Concat(const char* a, const char* b);
// The offset of the first NUL within the first max bytes, else max.
size_t String_LengthMax(const char* text, size_t max);
// An 8-bit text of the low bytes of each UTF-16 unit, NUL-terminated (tracked).
char* Text_NarrowFromUTF16(const char16_t* text);
// Rewrites text in place: "#" becomes a carriage return, a backslash and "#" become "#".
// Returns the number of characters written.
int32_t String_HashToNewline(char* text);

struct PtrListIndex;
// A growable list of pointers in tracked memory. Owners may empty it (count = 0) or drop
// entries (count lowered, the rest moved down) directly; a longer list keeps a hash index
// of its entries for PtrList_AddUnique, which it rebuilds after such a change.
struct PtrList {
    void** items = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    PtrListIndex* index = nullptr; // made once the list is long; owned
    int32_t indexed = -1;          // the count the index was last made for; -1: none
};
// Creates a list with the given capacity (above 0).
void PtrList_Init(PtrList* list, int32_t capacity);
void PtrList_Free(PtrList* list);
// The position of p in the list, or p appended and its new position. Constant time on
// average whatever the list's length.
int32_t PtrList_AddUnique(PtrList* list, void* p);

// The runner's integer-keyed hash map: bucket of a key is key AND mask; each bucket
// chains its nodes newest first.
template <typename V>
struct HashNode {
    HashNode* link; // not used by the map
    HashNode* next; // next node of the bucket
    int32_t key;
    V value;
};

template <typename V>
struct HashBucket {
    HashNode<V>* first;
};

template <typename V>
class CHashMap {
public:
    // bucketCount must be a power of two.
    explicit CHashMap(int32_t bucketCount) : m_mask(bucketCount - 1) {
        m_buckets = static_cast<HashBucket<V>*>(MemoryManager::Alloc(
            sizeof(HashBucket<V>) * static_cast<size_t>(bucketCount), "Hash", 0, true));
    }
    ~CHashMap() {
        Clear();
        MemoryManager::Free(m_buckets);
    }
    CHashMap(const CHashMap&) = delete;
    CHashMap& operator=(const CHashMap&) = delete;

    // Adds (or replaces) the value under key.
    void Insert(int32_t key, V value) {
        if (HashNode<V>* node = FindNode(key)) {
            node->value = value;
            return;
        }
        auto* node = new HashNode<V>{nullptr, nullptr, key, value};
        HashBucket<V>& bucket = m_buckets[key & m_mask];
        node->next = bucket.first;
        bucket.first = node;
        ++m_count;
    }
    // The value under key, or V{} when absent.
    V Find(int32_t key) const {
        HashNode<V>* node = FindNode(key);
        return node != nullptr ? node->value : V{};
    }
    bool Contains(int32_t key) const { return FindNode(key) != nullptr; }
    // Removes key; true when it was present.
    bool Delete(int32_t key) {
        HashNode<V>** link = &m_buckets[key & m_mask].first;
        for (HashNode<V>* node = *link; node != nullptr; link = &node->next, node = *link) {
            if (node->key != key) continue;
            *link = node->next;
            delete node;
            --m_count;
            return true;
        }
        return false;
    }
    void Clear() {
        for (int32_t b = 0; b <= m_mask; ++b) {
            HashNode<V>* node = m_buckets[b].first;
            while (node != nullptr) {
                HashNode<V>* next = node->next;
                delete node;
                node = next;
            }
            m_buckets[b].first = nullptr;
        }
        m_count = 0;
    }
    int32_t Count() const { return m_count; }
    int32_t Mask() const { return m_mask; }
    HashNode<V>* BucketHead(int32_t b) const { return m_buckets[b].first; }

private:
    HashNode<V>* FindNode(int32_t key) const {
        for (HashNode<V>* node = m_buckets[key & m_mask].first; node; node = node->next)
            if (node->key == key) return node;
        return nullptr;
    }

    HashBucket<V>* m_buckets;
    int32_t m_mask;
    int32_t m_count = 0;
};

// Iterates a CHashMap bucket by bucket, each bucket's chain in order.
template <typename V>
struct HashIterator {
    int32_t bucket;
    HashNode<V>* node;
    const CHashMap<V>* map;
};

// From the iterator's bucket onward, the first bucket with a node; its value, or V{}
// (bucket -1, no node) once past the last bucket.
template <typename V>
V HashIterator_Next(HashIterator<V>* it) {
    for (; it->bucket <= it->map->Mask(); ++it->bucket) {
        if (HashNode<V>* node = it->map->BucketHead(it->bucket)) {
            it->node = node;
            return node->value;
        }
    }
    it->bucket = -1;
    it->node = nullptr;
    return V{};
}

template <typename V>
V HashIterator_Begin(const CHashMap<V>* map, HashIterator<V>* it) {
    *it = HashIterator<V>{0, nullptr, map};
    return HashIterator_Next(it);
}

// The next node of the current bucket, else the first node of a following bucket.
template <typename V>
V HashIterator_Step(HashIterator<V>* it) {
    if (it->node == nullptr) return V{};
    if (it->node->next != nullptr) {
        it->node = it->node->next;
        return it->node->value;
    }
    ++it->bucket;
    return HashIterator_Next(it);
}

// Vertex data never needs converting on this platform.
inline bool Platform_VertexNeedsConversion() { return false; }
