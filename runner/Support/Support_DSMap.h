// ds_map: a hash map from values to values, named by a handle of the ds_map table.
//
// Buckets are chosen by the CRC-32 of the key (a string key: its text; any other key:
// its 8 payload bytes), and the iteration order is bucket by bucket, each bucket's
// entries in the order they were added. That order is part of the behaviour: the map's
// text form and its JSON text follow it.
#pragma once

#include "Code/Code_Value.h"
#include "Support/Support_DS.h"
#include "Support/Support_DSLinks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

struct CDS_MapEntry {
    RValue key;   // owned copy
    RValue value; // owned copy; may own a nested list or map through a mark
};

// One pair of a map with its links, 48 bytes: the links are node numbers plus 1 in the
// map's node pool (0: none), where pointers would take 64 bytes a node.
struct CDS_MapNode {
    uint32_t prev;      // the node before it in its bucket
    uint32_t next;      // the node after it in its bucket; the next free node while free
    uint32_t hash;
    uint32_t indexNext; // the next node of its index chain (only while the map is indexed)
    CDS_MapEntry entry;
};
static_assert(sizeof(CDS_MapNode) == 48, "a node is its pair and four 32-bit links");

// The storage of one map's nodes: nodes carved in turn from chunks of 16, 32, 64, ...
// nodes, so that a node has a 32-bit number (the order it was carved in) that leads back
// to it; nodes given back are taken again first. Chunks stay until the map is emptied or
// destroyed.
class CDS_MapNodePool {
  public:
    CDS_MapNodePool() = default;
    ~CDS_MapNodePool() { FreeAll(); }
    CDS_MapNodePool(const CDS_MapNodePool&) = delete;
    CDS_MapNodePool& operator=(const CDS_MapNodePool&) = delete;

    // A node's link (its number plus 1); the node is uninitialised.
    uint32_t Take();
    // Gives back the node of `link`.
    void Give(uint32_t link);
    // The node of number `number`.
    CDS_MapNode* At(uint32_t number) const {
        const uint32_t j = number + kFirstChunk;
        const int chunk = 31 - std::countl_zero(j) - kFirstChunkBits;
        return static_cast<CDS_MapNode*>(m_chunks[chunk]) + (j - (kFirstChunk << chunk));
    }
    // The node of a link (its number plus 1), null for 0.
    CDS_MapNode* Node(uint32_t link) const { return link != 0 ? At(link - 1) : nullptr; }
    // Frees every chunk; every node must have been given back.
    void FreeAll();
    // Nodes carved since the pool was made or emptied: their links are 1 to this.
    uint32_t Carved() const { return m_carved; }
    // No node was given back since then: every carved node is in use, and their numbers run
    // in the order they were taken.
    bool InNumberOrder() const { return !m_given; }
    // Calls f(first node, count) for each chunk's run of carved nodes, in number order (the
    // nodes of a run lie side by side).
    template <typename F> void ForEachRun(F f) const {
        for (int c = 0; c < m_chunkCount; ++c) {
            const uint32_t start = (kFirstChunk << c) - kFirstChunk;
            if (start >= m_carved) return;
            f(static_cast<const CDS_MapNode*>(m_chunks[c]),
              std::min(m_carved - start, kFirstChunk << c));
        }
    }

  private:
    static constexpr int kFirstChunkBits = 4;
    static constexpr uint32_t kFirstChunk = 1u << kFirstChunkBits;

    void* m_chunks[32] = {};
    int m_chunkCount = 0;
    uint32_t m_carved = 0; // nodes carved so far, the next node's number
    uint32_t m_free = 0;   // the link of the first given-back node (linked through next)
    bool m_given = false;  // a node was given back since the pool was made or emptied
};

// The index of a large map: chains of nodes by their full 32-bit hash, a table of the first
// node's link of each chain (a power-of-two count of chains, at least one for each entry)
// and each node's indexNext. A chain holds the nodes of several hashes; the nodes of one hash
// keep their bucket's order in it (a node is appended at its chain's end), so a lookup
// visits them in the order the bucket walk would have compared them, after a few nodes of
// other hashes (under one on average). 4 to 8 bytes an entry, where a table of {hash, node}
// kept half empty took 16 to 32.
class CDS_MapIndex {
  public:
    // Chains for `expected` entries, all empty.
    explicit CDS_MapIndex(size_t expected);
    // The link of the first node of the chain where nodes of `hash` are, 0 when empty.
    uint32_t Head(uint32_t hash) const { return m_heads[Home(hash)]; }
    // Whether an index of `entries` entries wants more chains (Grow or Restart).
    bool Full(size_t entries) const { return entries > m_heads.size(); }
    // Appends the node of `link` (its hash set) to the end of its chain.
    void Append(const CDS_MapNodePool& pool, uint32_t link);
    // Takes the node of `link` out of its chain.
    void Remove(const CDS_MapNodePool& pool, uint32_t link);
    // Doubles the chains: a chain's nodes go to the two chains its home splits into, each in
    // the order they had (every node of the index is read, in chain order).
    void Grow(const CDS_MapNodePool& pool);
    // Twice the chains, all empty, for the caller to fill with Prepend (nodes from the last
    // to the first: a walk of the pool in its order, which reads the nodes as they lie).
    void Restart();
    // Puts the node of `link` (its hash set) at the start of its chain.
    void Prepend(CDS_MapNode* node, uint32_t link) {
        uint32_t& head = m_heads[Home(node->hash)];
        node->indexNext = head;
        head = link;
    }

  private:
    // A table of `size` empty heads, its memory advised as a large block before it is filled.
    static void MakeHeads(std::vector<uint32_t>& heads, size_t size);
    size_t Home(uint32_t hash) const {
        return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> m_shift);
    }

    std::vector<uint32_t> m_heads;
    int m_shift = 64;
};

struct CDS_MapBucket {
    uint32_t head; // links of the first and last node of the bucket's chain
    uint32_t tail;
};

// The map's table of buckets; a node with hash h lives in bucket h AND mask.
//
// The bucket count is fixed when the map is made (the iteration order depends on it), so a
// large map has long chains. Once a map holds more than kIndexLoad entries per bucket it
// also keeps an index by the full 32-bit hash (CDS_MapIndex): a lookup then visits, of the
// nodes that the chain walk would have compared, only those of the key's hash, in the same
// order.
//
// A large map whose real keys are all whole numbers from 0 up (and not far beyond its size)
// finds them through a flat array by key instead (`direct`): the node of key k is at place
// k, so keys used in order touch the array in order. While the array is kept, reals are not
// in the hash index (every other key is), each real key is in the array, no key repeats,
// and a real key is looked up only while Math_Epsilon is below 1 (then a real key equals
// only itself, so the array's answer is the chain walk's). Anything else (another real key,
// a repeated key, a real lookup that is not such a number, another epsilon) drops the array
// and indexes every node by its hash as before.
//
// Such a map whose keys are plain reals (flags 0) and whose values are plain too (no array,
// no nested container) goes further when it first outgrows its buckets: it keeps no nodes at
// all, only the value of each key by its place (`dense`; the key is the place itself) with
// the number of each entry's addition. Every node of one bucket was added after
// the ones before it, so those numbers give back each bucket's chain order: a walk of the
// map in order, or any key or value that breaks the form, first makes a node of every entry
// in the order of addition (LeaveDense), which gives the buckets, chains and iteration order
// the map would have had, and goes on as above. Clear starts the map anew. Keys added in
// order at the end of the places (the run) store no numbers: a place of the run holds an
// entry whose number is the place plus the run's base. The run's numbers are written out
// when another addition or a deletion breaks it.
struct Hash {
    static constexpr int32_t kIndexLoad = 2;

    CDS_MapBucket* buckets = nullptr; // mask + 1 buckets, owned
    int32_t mask = 0;
    int32_t count = 0; // entries
    std::unique_ptr<CDS_MapIndex> index; // null until large
    CDS_MapNodePool pool;                // the nodes
    std::vector<uint32_t> direct;        // node number + 1 by whole-number real key, 0: none
    bool directOn = false;               // the array above is in use (only with the index)

    // The dense form: no nodes, no index, no direct array while it is on.
    RValue* dense = nullptr;        // values by key place (`denseCapacity` of them)
    uint32_t* denseAdded = nullptr; // by place below the run: 0 no entry, else its addition number
    uint32_t denseCapacity = 0;
    uint32_t denseAddedCapacity = 0; // at least denseRunFrom
    uint32_t denseUsed = 0;    // places from here on hold no entry
    uint32_t denseRunFrom = 0; // places from here to denseUsed: the run (each holds an entry)
    uint32_t denseRunBase = 0; // a run place's addition number less the place (modulo 2^32)
    uint32_t denseLast = 0;    // the latest addition number
    bool denseOn = false;
    bool denseTried = false; // the map has outgrown its buckets once since it was made or cleared

    // A key the dense form holds (its place gives it back whole): a real (no marks, flags
    // 0) that is a whole number from 0 to 2^31 - 1 (not -0), with its place.
    static bool DenseKey(const RValue* key, uint32_t* place) {
        return key->kind == VALUE_REAL && key->flags == 0 && DirectPlace(key->val, place);
    }
    // A value the dense form holds: one that can move by its bytes and owns no container
    // (no array: an array's owner is the address of the value holding it).
    static bool DenseValue(const RValue* value) {
        return value->kind != VALUE_ARRAY && (value->kind & ~KIND_MASK) == 0;
    }
    // Whether place `k` (below denseUsed) holds an entry.
    bool DenseHolds(uint32_t k) const { return k >= denseRunFrom || denseAdded[k] != 0; }
    // The addition number of place `k` (below denseUsed), 0 when it holds no entry.
    uint32_t DenseNumber(uint32_t k) const {
        return k >= denseRunFrom ? k + denseRunBase : denseAdded[k];
    }
    // The value at place `k` in the dense form, null when there is none.
    RValue* DenseFind(uint32_t k) const {
        return k < denseUsed && DenseHolds(k) ? &dense[k] : nullptr;
    }
    // Adds a copy of a dense value for the key of place `k` (not present); false with
    // nothing done when the form cannot take it (the place far beyond the map's size, the
    // addition numbers used up).
    bool DenseAdd(uint32_t k, const RValue* value) {
        return DenseAddInLine(k, value) || DenseAddSlow(k, value);
    }
    // DenseAdd's common case alone: a real at the run's next place, inside the block. False
    // with nothing done otherwise.
    bool DenseAddInLine(uint32_t k, const RValue* value) {
        if (k != denseUsed || k >= denseCapacity || value->kind != VALUE_REAL ||
            denseRunFrom == denseUsed || k + denseRunBase != denseLast + 1 ||
            k > DirectLimit(count) || denseLast == UINT32_MAX)
            return false;
        dense[k] = *value;
        ++denseLast;
        ++denseUsed;
        ++count;
        return true;
    }
    // Removes the entry at place `k` (present), releasing its value.
    void DenseDelete(uint32_t k);
    // Makes a node of every entry in the order of addition: the map goes on with nodes.
    void LeaveDense();

    // The place in `direct` of a real key that is a whole number from 0 to 2^31 - 1 (not
    // -0); false for any other key.
    static bool DirectKey(const RValue* key, uint32_t* place) {
        return key->Kind() == VALUE_REAL && DirectPlace(key->val, place);
    }
    // The same for a real key's value.
    static bool DirectPlace(double v, uint32_t* place) {
        if (!(v >= 0.0 && v < 2147483648.0)) return false; // NaN too
        const auto k = static_cast<uint32_t>(v);
        if (static_cast<double>(k) != v || std::signbit(v)) return false;
        *place = k;
        return true;
    }
    // The largest key place the array or the dense form may grow to for a map of `count`
    // entries: keys spread much wider than the map's size would leave it mostly empty.
    static uint64_t DirectLimit(int32_t count) {
        return 4 * static_cast<uint64_t>(count) + 65536;
    }
    // The node of key place `k` while the array is in use (the caller checked the key and
    // the epsilon); null when the map has no such key.
    CDS_MapNode* DirectFind(uint32_t k) const {
        return k < direct.size() ? pool.Node(direct[k]) : nullptr;
    }
    // Drops the array: every node is indexed by its hash.
    void LeaveDirect();

    // Appends a node of `hash` with copies of key and value at the tail of its bucket.
    void Insert(uint32_t hash, const RValue* key, const RValue* value);
    // Unlinks the node and releases its entry's key and value, the entry and the node.
    void Delete(CDS_MapNode* node);
    // The link of a node of the map (its number plus 1), read from the node before it in its
    // bucket or from the bucket's head.
    uint32_t LinkOf(const CDS_MapNode* node) const {
        if (node->prev != 0) return pool.At(node->prev - 1)->next;
        return buckets[node->hash & static_cast<uint32_t>(mask)].head;
    }
    // Empties every bucket (last to first) releasing every entry; no cascade.
    void Clear();
    // The first node in chain order whose hash is `hash` and for which `match` holds.
    template <typename Match>
    CDS_MapNode* FindFirst(uint32_t hash, Match match) const {
        if (index != nullptr) {
            for (uint32_t link = index->Head(hash); link != 0;) {
                CDS_MapNode* node = pool.At(link - 1);
                if (node->hash == hash && match(node)) return node;
                link = node->indexNext;
            }
            return nullptr;
        }
        for (uint32_t link = buckets[hash & static_cast<uint32_t>(mask)].head; link != 0;) {
            CDS_MapNode* node = pool.At(link - 1);
            if (node->hash == hash && match(node)) return node;
            link = node->next;
        }
        return nullptr;
    }

  private:
    void BuildIndex();
    // Puts a newly linked node (of `link`) into the index, the chains doubled first when full.
    void IndexAppend(uint32_t link);
    // Puts a newly linked node (of `link`) with a real key into the array (or drops the array).
    void DirectInsert(uint32_t link);
    // Whether the array can hold every node of the map now (see BuildIndex).
    bool DirectFits() const;
    // Whether every node holds a dense key and a dense value, no place repeated or far
    // beyond the map's size; then EnterDense moves them into the dense form.
    bool DenseFits() const;
    void EnterDense();
    // Makes room in the dense form's values for place `k`.
    void DenseReserve(uint32_t k);
    // DenseAdd's other cases.
    bool DenseAddSlow(uint32_t k, const RValue* value);
    // Gives place `k` (holding no entry; not inside the run) the next addition number.
    void DenseMark(uint32_t k);
    // Writes the run's addition numbers into denseAdded: the run becomes empty.
    void DenseEndRun();
    // Makes denseAdded hold at least `places` places.
    void DenseAddedReserve(uint32_t places);
    // Frees the dense form's storage (its entries released or moved already).
    void FreeDense();
};

class CDS_Map {
  public:
    static constexpr int32_t kDefaultBuckets = 4096;

    // An empty map of `buckets` buckets (below 1: the default 4096).
    explicit CDS_Map(int32_t buckets = kDefaultBuckets);
    // Clears (cascade included), then frees the buckets.
    ~CDS_Map();
    CDS_Map(const CDS_Map&) = delete;
    CDS_Map& operator=(const CDS_Map&) = delete;

    // The hash of a key: CRC-32 of a string's text, else of the 8 payload bytes.
    static uint32_t KeyHash(const RValue* key);

    // The entry of `key` (the map leaves the dense form first: there a key has no entry).
    CDS_MapEntry* Find(const RValue* key) const;
    // The value of `key`, null when the map has no such key.
    RValue* FindValue(const RValue* key) const {
        RValue* value;
        return FindInLine(key, &value) ? value : FindValueAny(key);
    }
    // FindValue's answer when the map is in the dense form and `key` is a key it answers for:
    // true with *value (null: no such key); false with nothing done otherwise.
    bool FindInLine(const RValue* key, RValue** value) const {
        uint32_t k;
        if (!m_hash.denseOn || !Hash::DenseKey(key, &k) || !ExactReals()) return false;
        *value = m_hash.DenseFind(k);
        return true;
    }
    bool Exists(const RValue* key) const { return FindValue(key) != nullptr; }
    // Appends copies of key and value; false (nothing changes) when the key is present.
    bool Add(const RValue* key, const RValue* value);
    // Add of a string key with a string value when `text` is given, else the real.
    bool AddPair(const char* key, double real, const char* text);
    // Replaces the entry's key and value by copies (out, when given, receives the old
    // value), or appends the pair (out receives a copy of the value).
    void Set(const RValue* key, const RValue* value, RValue* out = nullptr) {
        if (out == nullptr && SetInLine(key, value)) return;
        SetAny(key, value, out);
    }
    // Set of a real with no old value wanted, when the dense form takes it in line: the key's
    // entry holds a real, or the key comes next in the run inside the block (what Set does
    // then). False with nothing done otherwise.
    bool SetInLine(const RValue* key, const RValue* value) {
        uint32_t k;
        if (value->kind != VALUE_REAL || !m_hash.denseOn || !Hash::DenseKey(key, &k) ||
            !ExactReals())
            return false;
        if (RValue* old = m_hash.DenseFind(k)) {
            if (old->kind != VALUE_REAL) return false;
            *old = *value;
            return true;
        }
        return m_hash.DenseAddInLine(k, value);
    }
    // True when a value was replaced; false when the pair was added.
    bool Replace(const RValue* key, const RValue* value);
    bool Delete(const RValue* key);
    int32_t Size() const { return m_hash.count; }
    bool IsEmpty() const { return m_hash.count == 0; }
    // Destroys the containers the values own (in iteration order), then empties the map.
    void Clear();
    // Becomes a copy of `source` (marks included); the old entries go without cascade.
    void Copy(const CDS_Map* source);

    CDS_MapEntry* FindFirst() const;
    CDS_MapEntry* FindLast() const;
    // The entry after (before) the first entry whose key equals `key` exactly.
    CDS_MapEntry* FindNext(const RValue* key) const;
    CDS_MapEntry* FindPrevious(const RValue* key) const;

    // The map's own text form ("type:key:value" items joined by ","); a new tracked text.
    char* WriteToString() const;
    // The characters of that text, worked out without writing it.
    uint64_t TextLength() const;
    // Empties the map (no cascade) and appends every item of the text. Always true.
    bool ReadFromString(const char* text);

    // The first node in iteration order, and the node after `node`.
    CDS_MapNode* First() const;
    CDS_MapNode* Next(const CDS_MapNode* node) const;
    const Hash& Table() const { return m_hash; }
    // Appends an entry without looking for its key (the text reader).
    void AppendUnchecked(const RValue* key, const RValue* value);

    bool IsBusy() const { return m_busy; }

  private:
    // Whether a real key equals only itself (the maths epsilon from 0 to below 1): then the
    // dense form and the array answer for whole-number keys.
    static bool ExactReals() {
        const double epsilon = DS_Epsilon();
        return epsilon >= 0.0 && epsilon < 1.0;
    }
    RValue* FindValueAny(const RValue* key) const;
    void SetAny(const RValue* key, const RValue* value, RValue* out);
    // The place of `key` while the map is in the dense form and the key is one the form
    // answers for (a dense key, the maths epsilon below 1); the map leaves the form when the
    // key is not. False when the map has nodes (now).
    bool DensePlace(const RValue* key, uint32_t* k);
    // Makes the map leave the dense form (for a walk in order, or a value it cannot hold).
    void Settle() const;
    CDS_MapNode* FindNode(const RValue* key, uint32_t hash) const;
    // The node that FindNode would give, through the array when it can (*hashed then false,
    // `hash` not set) or by the key's hash (*hashed true, `hash` its hash).
    CDS_MapNode* Locate(const RValue* key, uint32_t* hash, bool* hashed);
    CDS_MapNode* FindExact(const RValue* key) const;

    Hash m_hash;
    bool m_busy = false; // its cascade is running
};

// The ds_map table.
extern DS_IndexTable<CDS_Map> DS_MapTable;

// The map of a handle, or null (negative, past the table, or a free slot).
CDS_Map* DS_GetMap(int32_t handle);
// The ds_map table's slots and, through `count`, its slot count (the debugger's view).
CDS_Map** DS_GetMapTable(int32_t* count);
// Stores a new map in the first free slot; returns its handle.
int32_t DS_MapAllocIndex(CDS_Map* map);

// One pair for DS_MapCreateFilled: the key text and either `text` (when not null) or
// `real` as the value.
struct DS_MapItem {
    const char* key;
    double real;
    const char* text;
};

// Entry points of other runner code (asynchronous results, the network, Steam, ...).
int32_t DS_MapCreate();
// A new map filled with the items in order (a repeated key keeps its first value); the
// map takes its slot only once it is filled.
int32_t DS_MapCreateFilled(int32_t count, const DS_MapItem* items);
void DS_MapAddInt(int32_t handle, const char* key, int32_t value);
void DS_MapAddReal(int32_t handle, const char* key, double value);
void DS_MapAddInt64(int32_t handle, const char* key, int64_t value);
void DS_MapAddString(int32_t handle, const char* key, const char* value);
void DS_MapAddList(int32_t handle, const char* key, int32_t list);
// Add on the map of a handle that the caller has just created; nothing is checked.
bool DS_MapAddRealDirect(int32_t handle, const char* key, double value);
bool DS_MapAddStringDirect(int32_t handle, const char* key, const char* value);
void DS_MapClear(int32_t handle);
void DS_MapDestroy(int32_t handle);
