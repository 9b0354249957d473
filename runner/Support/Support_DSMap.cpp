#include "Support/Support_DSMap.h"

#include "Base/Common.h"
#include "Code/Code_Error.h"
#include "Support/Support_DSLinks.h"
#include "Support/Support_DSList.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <sys/mman.h>

DS_IndexTable<CDS_Map> DS_MapTable;

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// A new node with copies of key and value, unlinked; its link.
uint32_t NewNode(CDS_MapNodePool& pool, uint32_t hash, const RValue* key, const RValue* value) {
    const uint32_t link = pool.Take();
    CDS_MapNode* node = pool.At(link - 1);
    RValue_CopyConstruct(&node->entry.key, key);
    RValue_CopyConstruct(&node->entry.value, value);
    node->prev = 0;
    node->next = 0;
    node->hash = hash;
    node->indexNext = 0;
    return link;
}

// Releases the entry's key and value, then gives the node back.
void DeleteNode(CDS_MapNodePool& pool, uint32_t link) {
    CDS_MapNode* node = pool.At(link - 1);
    RValue_Release(node->entry.key);
    RValue_Release(node->entry.value);
    pool.Give(link);
}

// The exact key rule of find-next and find-previous: the stored key's kind equals the
// given key's whole kind word, and a real is exactly equal, a 64-bit integer has the same
// bytes, a string the same text; no other kind ever matches.
bool ExactKeyMatch(const RValue& stored, const RValue& key) {
    if (stored.Kind() != key.kind) return false;
    switch (key.kind) {
    case VALUE_REAL:
        return stored.val == key.val;
    case VALUE_INT64:
        return stored.v64 == key.v64;
    case VALUE_STRING: {
        const char* a = String_GetText(&stored);
        const char* b = String_GetText(&key);
        return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
    }
    default:
        return false;
    }
}

// Writes a key or value of the text form: a string as the hex of its bytes; anything else
// as its 8 payload bytes from the most significant down, stopping once the rest is zero.
void AppendToken(std::string& out, const RValue& v) {
    if (v.kind == VALUE_STRING) {
        for (const char* p = String_GetText(&v); p != nullptr && *p != '\0'; ++p) {
            auto byte = static_cast<uint8_t>(*p);
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 15];
        }
        return;
    }
    const uint64_t bits = static_cast<uint64_t>(v.v64);
    for (int i = 7; i >= 0; --i) {
        const uint64_t rest = i == 7 ? bits : bits & ((uint64_t{1} << (8 * (i + 1))) - 1);
        if (rest == 0) break;
        const auto byte = static_cast<uint8_t>(bits >> (8 * i));
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 15];
    }
}

// The characters AppendToken writes for `v`.
uint64_t TokenLength(const RValue& v) {
    if (v.kind == VALUE_STRING) {
        const char* text = String_GetText(&v);
        return 2 * static_cast<uint64_t>(text != nullptr ? std::strlen(text) : 0);
    }
    const uint64_t bits = static_cast<uint64_t>(v.v64);
    uint64_t bytes = 0;
    // From the most significant byte down, until the bytes left are all zero.
    for (int i = 7; i >= 0; --i) {
        const uint64_t rest = i == 7 ? bits : bits & ((uint64_t{1} << (8 * (i + 1))) - 1);
        if (rest == 0) break;
        ++bytes;
    }
    return 2 * bytes;
}

// The value of one hexadecimal digit of either case (other characters as the stream's
// hex reader takes them).
int Nibble(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u & 64) != 0 ? (u & 15) + 9 : (u & 15);
}

bool EndsToken(char c) {
    return c == '\0' || c == ':' || c == ',';
}

// Reads one token of the text form at *p: a string of bytes or a real's bytes from the
// most significant down; *p is left on the character that ended it.
void ReadToken(const char** p, bool isString, RValue* out) {
    const char* s = *p;
    if (isString) {
        std::string text;
        while (!EndsToken(s[0]) && !EndsToken(s[1])) {
            text += static_cast<char>((Nibble(s[0]) * 16 + Nibble(s[1])) & 0xFF);
            s += 2;
        }
        while (!EndsToken(*s))
            ++s;
        String_MakeValue(out, text.c_str());
    } else {
        uint64_t bits = 0;
        int shift = 56;
        while (!EndsToken(s[0]) && !EndsToken(s[1])) {
            if (shift >= 0)
                bits |= static_cast<uint64_t>((Nibble(s[0]) * 16 + Nibble(s[1])) & 0xFF) << shift;
            shift -= 8;
            s += 2;
        }
        while (!EndsToken(*s))
            ++s;
        out->v64 = static_cast<int64_t>(bits);
        out->flags = 0;
        out->kind = VALUE_REAL;
    }
    *p = s;
}

} // namespace

// --- Node pool -------------------------------------------------------------------------

uint32_t CDS_MapNodePool::Take() {
    if (m_free != 0) {
        const uint32_t link = m_free;
        m_free = At(link - 1)->next;
        return link;
    }
    const uint32_t j = m_carved + kFirstChunk;
    const int chunk = 31 - std::countl_zero(j) - kFirstChunkBits;
    if (chunk >= m_chunkCount) {
        const size_t bytes = sizeof(CDS_MapNode) * (static_cast<size_t>(kFirstChunk) << chunk);
        m_chunks[chunk] = ::operator new (bytes, std::align_val_t{alignof(CDS_MapNode)});
        MemoryManager::AdviseLarge(m_chunks[chunk], bytes);
        m_chunkCount = chunk + 1;
    }
    return ++m_carved;
}

void CDS_MapNodePool::Give(uint32_t link) {
    At(link - 1)->next = m_free;
    m_free = link;
    m_given = true;
}

void CDS_MapNodePool::FreeAll() {
    for (int i = 0; i < m_chunkCount; ++i)
        ::operator delete (m_chunks[i], std::align_val_t{alignof(CDS_MapNode)});
    m_chunkCount = 0;
    m_carved = 0;
    m_free = 0;
    m_given = false;
}

// --- Index of a large map ----------------------------------------------------------------

CDS_MapIndex::CDS_MapIndex(size_t expected) {
    size_t size = 16;
    int bits = 4;
    while (size < expected) {
        size *= 2;
        ++bits;
    }
    MakeHeads(m_heads, size);
    m_shift = 64 - bits;
}

void CDS_MapIndex::MakeHeads(std::vector<uint32_t>& heads, size_t size) {
    heads.reserve(size);
    MemoryManager::AdviseLarge(heads.data(), size * sizeof(uint32_t));
    heads.assign(size, 0);
}

void CDS_MapIndex::Append(const CDS_MapNodePool& pool, uint32_t link) {
    uint32_t* end = &m_heads[Home(pool.At(link - 1)->hash)];
    while (*end != 0)
        end = &pool.At(*end - 1)->indexNext;
    *end = link;
}

void CDS_MapIndex::Remove(const CDS_MapNodePool& pool, uint32_t link) {
    CDS_MapNode* node = pool.At(link - 1);
    for (uint32_t* at = &m_heads[Home(node->hash)]; *at != 0; at = &pool.At(*at - 1)->indexNext)
        if (*at == link) {
            *at = node->indexNext;
            node->indexNext = 0;
            return;
        }
}

void CDS_MapIndex::Restart() {
    const size_t size = m_heads.size() * 2;
    std::vector<uint32_t>().swap(m_heads);
    MakeHeads(m_heads, size);
    --m_shift;
}

void CDS_MapIndex::Grow(const CDS_MapNodePool& pool) {
    std::vector<uint32_t> old;
    old.swap(m_heads);
    MakeHeads(m_heads, old.size() * 2);
    --m_shift;
    // One more bit of the home: chain i splits into chains 2i and 2i + 1.
    for (size_t i = 0; i < old.size(); ++i) {
        uint32_t* ends[2] = {&m_heads[2 * i], &m_heads[2 * i + 1]};
        for (uint32_t link = old[i]; link != 0;) {
            CDS_MapNode* node = pool.At(link - 1);
            const uint32_t next = node->indexNext;
            node->indexNext = 0;
            uint32_t*& end = ends[Home(node->hash) & 1];
            *end = link;
            end = &node->indexNext;
            link = next;
        }
    }
}

// --- Hash ------------------------------------------------------------------------------

void Hash::Insert(uint32_t hash, const RValue* key, const RValue* value) {
    if (denseOn) {
        uint32_t k;
        if (DenseKey(key, &k) && DenseValue(value) && DenseFind(k) == nullptr && DenseAdd(k, value))
            return;
        LeaveDense();
    }
    const uint32_t link = NewNode(pool, hash, key, value);
    CDS_MapNode* node = pool.At(link - 1);
    CDS_MapBucket& bucket = buckets[hash & static_cast<uint32_t>(mask)];
    node->prev = bucket.tail;
    if (bucket.tail != 0)
        pool.At(bucket.tail - 1)->next = link;
    else
        bucket.head = link;
    bucket.tail = link;
    ++count;
    if (directOn && node->entry.key.Kind() == VALUE_REAL)
        DirectInsert(link);
    else if (index != nullptr)
        IndexAppend(link);
    else if (count > kIndexLoad * (mask + 1))
        BuildIndex();
}

// When every node of the pool is in use in the order of its number (no node was deleted),
// the grown index is made by a walk of the pool from its last node back, each node put at its
// chain's start: the nodes are read in the order they lie, and each hash's nodes end up in
// the order they were added, their bucket's. Otherwise the chains split (Grow).
void Hash::IndexAppend(uint32_t link) {
    if (!index->Full(static_cast<size_t>(count))) {
        index->Append(pool, link);
        return;
    }
    if (!pool.InNumberOrder()) {
        index->Grow(pool);
        index->Append(pool, link);
        return;
    }
    index->Restart();
    for (uint32_t n = pool.Carved(); n != 0; --n) { // the new node among them
        CDS_MapNode* node = pool.At(n - 1);
        if (directOn && node->entry.key.Kind() == VALUE_REAL) continue; // in the array
        index->Prepend(node, n);
    }
}

void Hash::DirectInsert(uint32_t link) {
    const CDS_MapNode* node = pool.At(link - 1);
    uint32_t k;
    if (!DirectKey(&node->entry.key, &k) || k > Hash::DirectLimit(count)) {
        LeaveDirect();
        return;
    }
    if (k >= direct.size()) {
        size_t size = direct.size() < 1024 ? 1024 : direct.size();
        while (size <= k)
            size *= 2;
        direct.resize(size, 0);
    }
    if (direct[k] != 0) { // a repeated key (the text reader or a copy does not check)
        LeaveDirect();
        return;
    }
    direct[k] = link;
}

void Hash::LeaveDirect() {
    directOn = false;
    std::vector<uint32_t>().swap(direct);
    BuildIndex();
}

bool Hash::DirectFits() const {
    std::vector<uint32_t> seen;
    for (int32_t b = 0; b <= mask; ++b)
        for (const CDS_MapNode* node = pool.Node(buckets[b].head); node != nullptr;
             node = pool.Node(node->next)) {
            const RValue& key = node->entry.key;
            if (key.Kind() != VALUE_REAL) continue;
            uint32_t k;
            if (!DirectKey(&key, &k) || k > Hash::DirectLimit(count)) return false;
            if (k >= seen.size()) seen.resize(static_cast<size_t>(k) + 1 > 2 * seen.size()
                                                  ? static_cast<size_t>(k) + 1
                                                  : 2 * seen.size(),
                                              0);
            if (seen[k] != 0) return false;
            seen[k] = 1;
        }
    return true;
}

// The first build (a map that just outgrew its buckets) keeps reals in the array when they
// all fit it; a build that LeaveDirect asks for indexes every node. The first time a map
// outgrows its buckets it takes the dense form instead when every entry fits that.
void Hash::BuildIndex() {
    if (!denseTried) {
        denseTried = true;
        if (DenseFits()) {
            EnterDense();
            return;
        }
    }
    const bool first = index == nullptr;
    index = std::make_unique<CDS_MapIndex>(static_cast<size_t>(count) * 2);
    directOn = first && DirectFits();
    for (int32_t b = 0; b <= mask; ++b)
        for (uint32_t link = buckets[b].head; link != 0;) {
            CDS_MapNode* node = pool.At(link - 1);
            node->indexNext = 0;
            if (directOn && node->entry.key.Kind() == VALUE_REAL)
                DirectInsert(link);
            else
                index->Append(pool, link);
            link = node->next;
        }
}

// --- Dense form ---------------------------------------------------------------------------

namespace {

// The dense form's blocks: small ones from malloc; from 128 KiB on, mappings of their own
// that grow by moving the mapping, so that growth neither copies the entries nor touches
// fresh memory for them again. A mapping's new pages are made resident at once (in one
// call, not a fault per page as the entries come). Running out of memory ends the run as
// the tracked allocator's failure does.
constexpr size_t kMappedBlock = size_t{128} << 10;

void* GrowBlock(void* block, size_t oldBytes, size_t newBytes) {
    void* grown;
    if (newBytes < kMappedBlock) {
        grown = std::realloc(block, newBytes);
        if (grown == nullptr) MemoryManager_OutOfMemory(static_cast<long long>(newBytes));
        return grown;
    }
    const bool mapped = block != nullptr && oldBytes >= kMappedBlock;
    // Advised (or made resident) before the copy below touches the first pages.
    grown = MemoryManager::GrowMapping(mapped ? block : nullptr, mapped ? oldBytes : 0, newBytes);
    if (block != nullptr && !mapped) {
        std::memcpy(grown, block, oldBytes);
        std::free(block);
    }
    return grown;
}

void FreeBlock(void* block, size_t bytes) {
    if (block == nullptr) return;
    if (bytes >= kMappedBlock)
        MemoryManager::ReleaseMapping(block, bytes);
    else
        std::free(block);
}

} // namespace

bool Hash::DenseFits() const {
    std::vector<uint8_t> seen;
    for (int32_t b = 0; b <= mask; ++b)
        for (const CDS_MapNode* node = pool.Node(buckets[b].head); node != nullptr;
             node = pool.Node(node->next)) {
            uint32_t k;
            if (!DenseKey(&node->entry.key, &k) || !DenseValue(&node->entry.value) ||
                k > Hash::DirectLimit(count))
                return false;
            if (k >= seen.size())
                seen.resize(std::max<size_t>(static_cast<size_t>(k) + 1, 2 * seen.size()), 0);
            if (seen[k] != 0) return false;
            seen[k] = 1;
        }
    return true;
}

void Hash::DenseReserve(uint32_t k) {
    if (k < denseCapacity) return;
    size_t capacity = denseCapacity < 1024 ? 1024 : denseCapacity;
    while (capacity <= k)
        capacity *= 2;
    // Entries move by their bytes (DenseValue), so the block may move as it grows.
    dense = static_cast<RValue*>(
        GrowBlock(dense, denseCapacity * sizeof(RValue), capacity * sizeof(RValue)));
    denseCapacity = static_cast<uint32_t>(capacity);
}

void Hash::DenseAddedReserve(uint32_t places) {
    if (places <= denseAddedCapacity) return;
    size_t capacity = denseAddedCapacity < 1024 ? 1024 : denseAddedCapacity;
    while (capacity < places)
        capacity *= 2;
    denseAdded = static_cast<uint32_t*>(GrowBlock(
        denseAdded, denseAddedCapacity * sizeof(uint32_t), capacity * sizeof(uint32_t)));
    denseAddedCapacity = static_cast<uint32_t>(capacity);
}

void Hash::DenseEndRun() {
    if (denseRunFrom == denseUsed) return;
    DenseAddedReserve(denseUsed);
    for (uint32_t k = denseRunFrom; k < denseUsed; ++k)
        denseAdded[k] = k + denseRunBase;
    denseRunFrom = denseUsed;
}

void Hash::DenseMark(uint32_t k) {
    const uint32_t number = ++denseLast;
    if (k < denseUsed) { // an empty place below the run
        denseAdded[k] = number;
        return;
    }
    const bool runEmpty = denseRunFrom == denseUsed;
    if (k == denseUsed && (runEmpty || k + denseRunBase == number)) {
        if (runEmpty) denseRunBase = number - k; // a new run
        denseUsed = k + 1;
        return;
    }
    DenseEndRun();
    DenseAddedReserve(k + 1);
    // Places are marked empty only as they come into use.
    std::memset(denseAdded + denseUsed, 0, (static_cast<size_t>(k) - denseUsed) * sizeof(uint32_t));
    denseAdded[k] = number;
    denseUsed = k + 1;
    denseRunFrom = denseUsed;
}

bool Hash::DenseAddSlow(uint32_t k, const RValue* value) {
    if (k > DirectLimit(count) || denseLast == UINT32_MAX) return false;
    DenseReserve(k);
    if (value->kind == VALUE_REAL) // its copy is its bytes
        dense[k] = *value;
    else
        RValue_CopyConstruct(&dense[k], value);
    DenseMark(k);
    ++count;
    return true;
}

void Hash::DenseDelete(uint32_t k) {
    RValue_Release(dense[k]);
    if (k >= denseRunFrom) DenseEndRun(); // a run's places all hold entries
    denseAdded[k] = 0;
    --count;
}

void Hash::FreeDense() {
    FreeBlock(dense, denseCapacity * sizeof(RValue));
    FreeBlock(denseAdded, denseAddedCapacity * sizeof(uint32_t));
    dense = nullptr;
    denseAdded = nullptr;
    denseCapacity = 0;
    denseAddedCapacity = 0;
    denseUsed = 0;
    denseRunFrom = 0;
    denseRunBase = 0;
    denseLast = 0;
    denseOn = false;
}

// Moves every node's value into the dense form (the keys are plain reals: nothing to
// release); chain order within each bucket becomes the order of the addition numbers
// (buckets walked in turn).
void Hash::EnterDense() {
    for (int32_t b = 0; b <= mask; ++b) {
        for (uint32_t link = buckets[b].head; link != 0;) {
            CDS_MapNode* node = pool.At(link - 1);
            const uint32_t next = node->next;
            uint32_t k = 0; // DenseFits has checked every key
            DenseKey(&node->entry.key, &k);
            DenseReserve(k);
            std::memcpy(static_cast<void*>(&dense[k]), &node->entry.value, sizeof(RValue));
            DenseMark(k);
            pool.Give(link);
            link = next;
        }
        buckets[b].head = 0;
        buckets[b].tail = 0;
    }
    pool.FreeAll();
    denseOn = true;
}

void Hash::LeaveDense() {
    // The places by addition number, then a node for each entry in that order.
    std::vector<uint32_t> byAddition(static_cast<size_t>(denseLast) + 1, 0);
    for (uint32_t k = 0; k < denseUsed; ++k)
        if (DenseHolds(k)) byAddition[DenseNumber(k)] = k + 1;
    RValue* values = dense;
    const size_t valueBytes = denseCapacity * sizeof(RValue);
    dense = nullptr; // FreeDense frees the other arrays; the entries are read below
    FreeDense();
    count = 0;
    for (uint32_t place : byAddition) {
        if (place == 0) continue;
        const RValue key = RValue_Real(place - 1);
        Insert(CDS_Map::KeyHash(&key), &key, &values[place - 1]);
        RValue_Release(values[place - 1]);
    }
    FreeBlock(values, valueBytes);
}

void Hash::Delete(CDS_MapNode* node) {
    const uint32_t link = LinkOf(node);
    CDS_MapBucket& bucket = buckets[node->hash & static_cast<uint32_t>(mask)];
    if (node->prev != 0)
        pool.At(node->prev - 1)->next = node->next;
    else
        bucket.head = node->next;
    if (node->next != 0)
        pool.At(node->next - 1)->prev = node->prev;
    else
        bucket.tail = node->prev;
    uint32_t k;
    if (directOn && DirectKey(&node->entry.key, &k))
        direct[k] = 0;
    else if (index != nullptr)
        index->Remove(pool, link);
    DeleteNode(pool, link);
    --count;
    if (count == 0) pool.FreeAll(); // an emptied map gives its memory back
}

void Hash::Clear() {
    index.reset();
    directOn = false;
    std::vector<uint32_t>().swap(direct);
    if (denseOn) {
        for (uint32_t k = 0; k < denseUsed; ++k)
            if (DenseHolds(k)) RValue_Release(dense[k]);
        FreeDense();
        count = 0;
    }
    denseTried = false;
    for (int32_t b = mask; b >= 0; --b) {
        uint32_t link = buckets[b].head;
        buckets[b].head = 0;
        buckets[b].tail = 0;
        while (link != 0) {
            const uint32_t next = pool.At(link - 1)->next;
            DeleteNode(pool, link);
            link = next;
        }
    }
    count = 0;
    pool.FreeAll();
}

// --- CDS_Map ---------------------------------------------------------------------------

CDS_Map::CDS_Map(int32_t buckets) {
    if (buckets < 1) buckets = kDefaultBuckets;
    m_hash.mask = buckets - 1;
    m_hash.buckets = static_cast<CDS_MapBucket*>(MemoryManager::Alloc(
        sizeof(CDS_MapBucket) * static_cast<size_t>(buckets), __FILE__, __LINE__, true));
}

CDS_Map::~CDS_Map() {
    Clear();
    MemoryManager::Free(m_hash.buckets);
}

uint32_t CDS_Map::KeyHash(const RValue* key) {
    if (key->kind == VALUE_STRING) return CRC_Calc_String(String_GetText(key));
    static_assert(sizeof(key->v64) == 8);
    return CRC_Calc_8(&key->v64);
}

bool CDS_Map::DensePlace(const RValue* key, uint32_t* k) {
    if (!m_hash.denseOn) return false;
    const double epsilon = DS_Epsilon();
    if (Hash::DenseKey(key, k) && epsilon >= 0.0 && epsilon < 1.0) return true;
    m_hash.LeaveDense(); // the form cannot answer for this key
    return false;
}

void CDS_Map::Settle() const {
    // Leaving the form changes how the map holds its entries, never what it holds.
    if (m_hash.denseOn) const_cast<Hash&>(m_hash).LeaveDense();
}

CDS_MapNode* CDS_Map::FindNode(const RValue* key, uint32_t hash) const {
    return m_hash.FindFirst(
        hash, [key](const CDS_MapNode* node) { return DS_ValueEqual(&node->entry.key, key); });
}

CDS_MapNode* CDS_Map::Locate(const RValue* key, uint32_t* hash, bool* hashed) {
    if (m_hash.directOn && key->Kind() == VALUE_REAL) {
        uint32_t k;
        const double epsilon = DS_Epsilon();
        if (Hash::DirectKey(key, &k) && epsilon >= 0.0 && epsilon < 1.0) {
            *hashed = false;
            return m_hash.DirectFind(k);
        }
        m_hash.LeaveDirect(); // the array cannot answer this lookup
    }
    *hashed = true;
    *hash = KeyHash(key);
    return FindNode(key, *hash);
}

CDS_MapEntry* CDS_Map::Find(const RValue* key) const {
    Settle();
    uint32_t hash;
    bool hashed;
    // Leaving the array changes how the map finds keys, never what it holds or finds.
    CDS_MapNode* node = const_cast<CDS_Map*>(this)->Locate(key, &hash, &hashed);
    return node != nullptr ? &node->entry : nullptr;
}

RValue* CDS_Map::FindValueAny(const RValue* key) const {
    uint32_t k;
    if (const_cast<CDS_Map*>(this)->DensePlace(key, &k)) return m_hash.DenseFind(k);
    uint32_t hash;
    bool hashed;
    CDS_MapNode* node = const_cast<CDS_Map*>(this)->Locate(key, &hash, &hashed);
    return node != nullptr ? &node->entry.value : nullptr;
}

bool CDS_Map::Add(const RValue* key, const RValue* value) {
    if (!Hash::DenseValue(value)) Settle();
    uint32_t k;
    if (DensePlace(key, &k)) {
        if (m_hash.DenseFind(k) != nullptr) return false;
        if (m_hash.DenseAdd(k, value)) return true;
        m_hash.LeaveDense();
    }
    uint32_t hash;
    bool hashed;
    if (Locate(key, &hash, &hashed) != nullptr) return false;
    m_hash.Insert(hashed ? hash : KeyHash(key), key, value);
    return true;
}

bool CDS_Map::AddPair(const char* key, double real, const char* text) {
    RValue k, v;
    String_MakeValue(&k, key);
    if (text != nullptr)
        String_MakeValue(&v, text);
    else
        v = RValue_Real(real);
    bool added = Add(&k, &v);
    RValue_Release(k);
    RValue_Release(v);
    return added;
}

void CDS_Map::SetAny(const RValue* key, const RValue* value, RValue* out) {
    if (!Hash::DenseValue(value)) Settle();
    uint32_t k;
    if (DensePlace(key, &k)) {
        if (RValue* old = m_hash.DenseFind(k)) { // the key stays: the same plain real
            if (out != nullptr) RValue_Assign(out, old);
            RValue_Assign(old, value);
            return;
        }
        if (m_hash.DenseAdd(k, value)) {
            if (out != nullptr) RValue_Assign(out, value);
            return;
        }
        m_hash.LeaveDense();
    }
    uint32_t hash;
    bool hashed;
    if (CDS_MapNode* node = Locate(key, &hash, &hashed)) {
        if (out != nullptr) RValue_Assign(out, &node->entry.value);
        // Through the array the key found is this very number: the array stays right.
        RValue_Assign(&node->entry.key, key);
        RValue_Assign(&node->entry.value, value);
        return;
    }
    if (out != nullptr) RValue_Assign(out, value);
    m_hash.Insert(hashed ? hash : KeyHash(key), key, value);
}

bool CDS_Map::Replace(const RValue* key, const RValue* value) {
    if (!Hash::DenseValue(value)) Settle();
    if (RValue* old = FindValue(key)) {
        RValue_Assign(old, value);
        return true;
    }
    Add(key, value);
    return false;
}

bool CDS_Map::Delete(const RValue* key) {
    uint32_t k;
    if (DensePlace(key, &k)) {
        if (m_hash.DenseFind(k) == nullptr) return false;
        m_hash.DenseDelete(k);
        return true;
    }
    uint32_t hash;
    bool hashed;
    CDS_MapNode* node = Locate(key, &hash, &hashed);
    if (node == nullptr) return false;
    m_hash.Delete(node);
    return true;
}

void CDS_Map::Clear() {
    if (!m_hash.denseOn) { // the dense form holds no value that owns a container
        DS_CascadeGuard guard(m_busy);
        for (CDS_MapNode* node = First(); node != nullptr; node = Next(node))
            DS_DestroyOwned(node->entry.value);
    }
    m_hash.Clear();
}

void CDS_Map::Copy(const CDS_Map* source) {
    if (source == this) return;
    m_hash.Clear();
    for (CDS_MapNode* node = source->First(); node != nullptr; node = source->Next(node))
        AppendUnchecked(&node->entry.key, &node->entry.value);
}

void CDS_Map::AppendUnchecked(const RValue* key, const RValue* value) {
    m_hash.Insert(KeyHash(key), key, value);
}

CDS_MapNode* CDS_Map::First() const {
    Settle();
    for (int32_t b = 0; b <= m_hash.mask; ++b)
        if (m_hash.buckets[b].head != 0) return m_hash.pool.At(m_hash.buckets[b].head - 1);
    return nullptr;
}

CDS_MapNode* CDS_Map::Next(const CDS_MapNode* node) const {
    if (node->next != 0) return m_hash.pool.At(node->next - 1);
    for (int32_t b = static_cast<int32_t>(node->hash & static_cast<uint32_t>(m_hash.mask)) + 1;
         b <= m_hash.mask; ++b)
        if (m_hash.buckets[b].head != 0) return m_hash.pool.At(m_hash.buckets[b].head - 1);
    return nullptr;
}

CDS_MapEntry* CDS_Map::FindFirst() const {
    CDS_MapNode* node = First();
    return node != nullptr ? &node->entry : nullptr;
}

CDS_MapEntry* CDS_Map::FindLast() const {
    Settle();
    for (int32_t b = m_hash.mask; b >= 0; --b)
        if (m_hash.buckets[b].tail != 0) return &m_hash.pool.At(m_hash.buckets[b].tail - 1)->entry;
    return nullptr;
}

CDS_MapNode* CDS_Map::FindExact(const RValue* key) const {
    for (CDS_MapNode* node = First(); node != nullptr; node = Next(node))
        if (ExactKeyMatch(node->entry.key, *key)) return node;
    return nullptr;
}

CDS_MapEntry* CDS_Map::FindNext(const RValue* key) const {
    CDS_MapNode* node = FindExact(key);
    if (node == nullptr) return nullptr;
    CDS_MapNode* next = Next(node);
    return next != nullptr ? &next->entry : nullptr;
}

CDS_MapEntry* CDS_Map::FindPrevious(const RValue* key) const {
    CDS_MapNode* previous = nullptr;
    for (CDS_MapNode* node = First(); node != nullptr; node = Next(node)) {
        if (ExactKeyMatch(node->entry.key, *key))
            return previous != nullptr ? &previous->entry : nullptr;
        previous = node;
    }
    return nullptr;
}

uint64_t CDS_Map::TextLength() const {
    uint64_t length = 0;
    for (CDS_MapNode* node = First(); node != nullptr; node = Next(node))
        length += (length != 0 ? 1 : 0) + 3 + TokenLength(node->entry.key) +
                  TokenLength(node->entry.value);
    return length;
}

char* CDS_Map::WriteToString() const {
    // Measured first: a text past the strings' limit is refused before any of it is made.
    const uint64_t length = TextLength();
    if (!Runtime_StringFits("ds_map_write", length)) return nullptr;
    std::string out;
    out.reserve(length);
    for (CDS_MapNode* node = First(); node != nullptr; node = Next(node)) {
        const CDS_MapEntry& e = node->entry;
        if (!out.empty()) out += ',';
        out += static_cast<char>('0' + (e.value.kind == VALUE_STRING ? 2 : 0) +
                                 (e.key.kind == VALUE_STRING ? 1 : 0));
        out += ':';
        AppendToken(out, e.key);
        out += ':';
        AppendToken(out, e.value);
    }
    return String_Duplicate(out.c_str());
}

bool CDS_Map::ReadFromString(const char* text) {
    m_hash.Clear();
    const char* p = text != nullptr ? text : "";
    while (*p != '\0') {
        const auto type = static_cast<unsigned char>(*p++);
        if (*p == ':') ++p;
        RValue key, value;
        ReadToken(&p, (type & 1) != 0, &key);
        if (*p == ':') ++p;
        ReadToken(&p, (type & 2) != 0, &value);
        AppendUnchecked(&key, &value);
        RValue_Release(key);
        RValue_Release(value);
        if (*p == ',') ++p;
    }
    return true;
}

// --- Table and entry points ------------------------------------------------------------

CDS_Map* DS_GetMap(int32_t handle) {
    return DS_MapTable.Get(handle);
}

CDS_Map** DS_GetMapTable(int32_t* count) {
    *count = DS_MapTable.count;
    return DS_MapTable.slots;
}

int32_t DS_MapAllocIndex(CDS_Map* map) {
    return DS_MapTable.Store(map);
}

int32_t DS_MapCreate() {
    return DS_MapAllocIndex(new CDS_Map());
}

int32_t DS_MapCreateFilled(int32_t count, const DS_MapItem* items) {
    auto* map = new CDS_Map();
    for (int32_t i = 0; i < count; ++i)
        map->AddPair(items[i].key, items[i].real, items[i].text);
    return DS_MapAllocIndex(map);
}

namespace {

// Add of a string key on the map of a handle, reporting a handle that names no map.
void AddChecked(int32_t handle, const char* key, const RValue& value) {
    CDS_Map* map = DS_GetMap(handle);
    if (map == nullptr) {
        DS_ReportMissing();
        return;
    }
    RValue k;
    String_MakeValue(&k, key);
    map->Add(&k, &value);
    RValue_Release(k);
}

bool AddDirect(int32_t handle, const char* key, RValue value) {
    RValue k;
    String_MakeValue(&k, key);
    bool added = DS_MapTable.slots[handle]->Add(&k, &value);
    RValue_Release(k);
    RValue_Release(value);
    return added;
}

} // namespace

void DS_MapAddInt(int32_t handle, const char* key, int32_t value) {
    AddChecked(handle, key, RValue_Real(value));
}

void DS_MapAddReal(int32_t handle, const char* key, double value) {
    AddChecked(handle, key, RValue_Real(value));
}

void DS_MapAddInt64(int32_t handle, const char* key, int64_t value) {
    RValue v;
    v.v64 = value;
    v.flags = 0;
    v.kind = VALUE_INT64;
    AddChecked(handle, key, v);
}

void DS_MapAddString(int32_t handle, const char* key, const char* value) {
    RValue v;
    String_MakeValue(&v, value);
    AddChecked(handle, key, v);
    RValue_Release(v);
}

void DS_MapAddList(int32_t handle, const char* key, int32_t list) {
    CDS_Map* map = DS_GetMap(handle);
    if (map == nullptr) {
        DS_ReportMissing();
        return;
    }
    if (DS_ListTable.Get(list) == nullptr) {
        DS_ReportError("Invalid list index for value");
        return;
    }
    RValue v = RValue_Real(list);
    DS_MarkValue(&v, VALUE_FLAG_DSLIST);
    RValue k;
    String_MakeValue(&k, key);
    map->Add(&k, &v);
    RValue_Release(k);
}

bool DS_MapAddRealDirect(int32_t handle, const char* key, double value) {
    return AddDirect(handle, key, RValue_Real(value));
}

bool DS_MapAddStringDirect(int32_t handle, const char* key, const char* value) {
    RValue v;
    String_MakeValue(&v, value);
    return AddDirect(handle, key, v);
}

void DS_MapClear(int32_t handle) {
    CDS_Map* map = DS_GetMap(handle);
    if (map == nullptr) {
        DS_ReportMissing();
        return;
    }
    map->Clear();
}

void DS_MapDestroy(int32_t handle) {
    if (handle < 0 || handle >= DS_MapTable.count) {
        DS_ReportMissing();
        return;
    }
    if (CDS_Map* map = DS_MapTable.Take(handle)) delete map;
}
