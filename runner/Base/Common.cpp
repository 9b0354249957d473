/*
 * Provides CRC-32, Base64, tracked text helpers and the pointer list with its hash index. The CRC
 * functions share tables that are built on first use. Texts returned here come from MemoryManager,
 * so the caller releases them with String_Free. PtrList_AddUnique scans short lists and turns to
 * the index for longer ones, rebuilding it whenever the recorded count shows that it no longer
 * matches the list.
 */
#include "Base/Common.h"

#include "Base/UTF8.h"

#include <cstring>

namespace {

// [0]: the CRC of one byte; [k]: the same byte followed by k zero bytes (the tables of
// CRC_Calc_8, which takes eight bytes at once).
uint32_t g_crcTable[8][256];
bool g_crcTableReady = false;

const char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a Base64 character, or -1 for anything outside the alphabet.
int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Both CRC functions fetch the tables through here, so no caller has to run CRC_InitTable first.
const uint32_t (*CrcTables())[256] {
    if (!g_crcTableReady) CRC_InitTable();
    return g_crcTable;
}

} // namespace

void CRC_InitTable() {
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        g_crcTable[0][i] = c;
    }
    // Row k extends row k - 1 by one zero byte: the CRC is shifted down by eight bits and its low
    // byte is looked up in row 0. Row 0 must therefore be complete before this loop starts.
    for (uint32_t i = 0; i < 256; ++i)
        for (int k = 1; k < 8; ++k) {
            const uint32_t c = g_crcTable[k - 1][i];
            g_crcTable[k][i] = (c >> 8) ^ g_crcTable[0][c & 0xFF];
        }
    g_crcTableReady = true;
}

// Null gives the same value as an empty text, so the result cannot tell the two apart.
uint32_t CRC_Calc_String(const char* text) {
    if (text == nullptr) return 0xFFFFFFFFu;
    return CRC_Calc_Buffer(text, std::strlen(text));
}

uint32_t CRC_Calc_Buffer(const void* bytes, size_t length) {
    const uint32_t* table = CrcTables()[0];
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ table[(crc ^ p[i]) & 0xFF];
    return crc;
}

uint32_t CRC_Calc_8(const void* bytes) {
    const uint32_t(*t)[256] = CrcTables();
    const auto* p = static_cast<const uint8_t*>(bytes);
    // The first four bytes meet the initial value; each byte's table says how many bytes
    // follow it.
    const uint32_t a =
        (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24) ^
        0xFFFFFFFFu;
    // p[0] has seven bytes after it and so uses t[7], while p[7] is last and uses t[0]. CRCs
    // combine by XOR, so the eight lookups can be made independently.
    return t[7][a & 0xFF] ^ t[6][(a >> 8) & 0xFF] ^ t[5][(a >> 16) & 0xFF] ^ t[4][a >> 24] ^
           t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
}

void Base64_Encode(const void* bytes, size_t length, char* out) {
    const auto* in = static_cast<const uint8_t*>(bytes);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        // Three bytes form a 24-bit group that is cut into four 6-bit digits, highest first.
        uint32_t group = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        *out++ = kBase64Alphabet[(group >> 18) & 63];
        *out++ = kBase64Alphabet[(group >> 12) & 63];
        *out++ = kBase64Alphabet[(group >> 6) & 63];
        *out++ = kBase64Alphabet[group & 63];
    }
    size_t rest = length - i;
    // One left-over byte gives two digits and "==", two give three digits and "=". For "Ma" the
    // group is 0x4D6100, whose digits 19, 22 and 4 make "TWE=".
    if (rest > 0) {
        uint32_t group = uint32_t(in[i]) << 16;
        if (rest == 2) group |= uint32_t(in[i + 1]) << 8;
        *out++ = kBase64Alphabet[(group >> 18) & 63];
        *out++ = kBase64Alphabet[(group >> 12) & 63];
        *out++ = rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out = '\0';
}

size_t Base64_Decode(const char* text, size_t capacity, uint8_t* out, bool terminate) {
    size_t written = 0;
    auto emit = [&](uint8_t b) {
        // One byte of the capacity is held back for the NUL even when `terminate` is false. Bytes
        // beyond the limit are dropped, though decoding goes on.
        if (capacity > 0 && written < capacity - 1) out[written++] = b;
    };
    uint32_t group = 0;
    int pending = 0;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        int v = Base64Value(static_cast<unsigned char>(*p));
        if (v < 0) break; // "=" or any other character ends the data
        group = (group << 6) | static_cast<uint32_t>(v);
        if (++pending == 4) {
            emit(static_cast<uint8_t>(group >> 16));
            emit(static_cast<uint8_t>(group >> 8));
            emit(static_cast<uint8_t>(group));
            group = 0;
            pending = 0;
        }
    }
    // An incomplete last group still carries whole bytes: two digits hold 12 bits, so the low 4
    // are discarded; three hold 18, so the low 2 are. "TWE=" leaves 79236, giving 77 and 97, "Ma".
    // A single left-over digit has too few bits for a byte and is ignored.
    if (pending == 2) {
        emit(static_cast<uint8_t>(group >> 4));
    } else if (pending == 3) {
        emit(static_cast<uint8_t>(group >> 10));
        emit(static_cast<uint8_t>(group >> 2));
    }
    if (terminate && written < capacity) out[written] = '\0';
    return written;
}

char* String_Duplicate(const char* text) {
    if (text == nullptr) return nullptr;
    size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(MemoryManager::Alloc(n, "Common", 0, false));
    std::memcpy(copy, text, n);
    return copy;
}

void String_Free(char*& text) {
    MemoryManager::Free(text);
    text = nullptr;
}

char* String_Concat(const char* a, const char* b) {
    if (a == nullptr) return String_Duplicate(b);
    if (b == nullptr) return String_Duplicate(a);
    size_t na = std::strlen(a);
    size_t nb = std::strlen(b);
    auto* joined = static_cast<char*>(MemoryManager::Alloc(na + nb + 1, "Common", 0, false));
    std::memcpy(joined, a, na);
    // Copying nb + 1 bytes brings b's NUL along and ends the joined text.
    std::memcpy(joined + na, b, nb + 1);
    return joined;
}

// Reads no further than max bytes, so the text need not be NUL-terminated.
size_t String_LengthMax(const char* text, size_t max) {
    const void* nul = std::memchr(text, 0, max);
    return nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - text) : max;
}

char* Text_NarrowFromUTF16(const char16_t* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    auto* narrow = static_cast<char*>(MemoryManager::Alloc(n + 1, "Common", 0, false));
    // The high byte is lost: 0x0141 becomes 0x41, "A".
    for (size_t i = 0; i < n; ++i) narrow[i] = static_cast<char>(text[i] & 0xFF);
    narrow[n] = '\0';
    return narrow;
}

int32_t String_HashToNewline(char* text) {
    // Characters never grow when re-encoded, so the write cursor never passes the read one.
    const char* read = text;
    char* write = text;
    int32_t count = 0;
    while (*read != '\0') {
        uint32_t c = UTF8_Decode(&read);
        if (c == '#') {
            // The backslash was already written and counted as an ordinary character, so replacing
            // it needs no new count. The text a\#b#c becomes a#b, a carriage return and c, with a
            // result of 5.
            if (write > text && write[-1] == '\\') {
                write[-1] = '#'; // the backslash becomes the "#"
                continue;
            }
            c = 13;
        }
        UTF8_Encode(&write, c);
        ++count;
    }
    *write = '\0';
    return count;
}

// Open addressing over pointer keys; a slot is filled when its generation is the index's,
// so emptying the index is a generation step, not a pass over the slots.
struct PtrListIndex {
    struct Slot {
        void* key;
        int32_t position;
        // Slots cleared to zero have generation 0, which the index never uses as its current one,
        // so they read as free.
        uint32_t generation;
    };
    Slot* slots = nullptr;
    // The number of slots less one; that number is a power of two, so AND with the mask wraps a
    // probe around.
    uint32_t mask = 0;
    uint32_t generation = 1;
};

namespace {

// Below this length a scan of the list beats hashing.
constexpr int32_t kPtrListIndexFrom = 16;

uint32_t PtrHash(const void* p, uint32_t mask) {
    // Low pointer bits vary little because of alignment. The multiplication spreads the key, and
    // the slot number is taken from the upper half of the product.
    uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(v >> 32) & mask;
}

// The slot holding p, or the free slot where p belongs.
PtrListIndex::Slot* IndexSlot(PtrListIndex* index, const void* p) {
    uint32_t i = PtrHash(p, index->mask);
    // Ends because the table is kept at most half full, so a free slot is always met. Single
    // entries are never removed from the index, so a free slot also proves that p is absent.
    for (;;) {
        PtrListIndex::Slot* slot = &index->slots[i];
        if (slot->generation != index->generation || slot->key == p) return slot;
        i = (i + 1) & index->mask;
    }
}

void IndexPut(PtrListIndex* index, void* p, int32_t position) {
    PtrListIndex::Slot* slot = IndexSlot(index, p);
    slot->key = p;
    slot->position = position;
    slot->generation = index->generation;
}

void IndexEmpty(PtrListIndex* index) {
    if (++index->generation == 0) { // wrapped: old generations could read as current
        std::memset(index->slots, 0, sizeof(PtrListIndex::Slot) * (index->mask + 1));
        index->generation = 1;
    }
}

// Makes the index hold the list's entries, with room for `wanted` at most half full.
void IndexRebuild(PtrList* list, int32_t wanted) {
    PtrListIndex* index = list->index;
    if (index == nullptr) {
        index = list->index = new PtrListIndex;
    }
    uint32_t size = index->mask + 1;
    // The caller asks for twice its need so that rebuilds stay rare. At 16 entries `wanted` is 34,
    // 68 slots are required and the size becomes 128, which lasts until the list holds 64 entries.
    if (index->slots == nullptr || size < 2u * static_cast<uint32_t>(wanted)) {
        size = 64;
        while (size < 2u * static_cast<uint32_t>(wanted)) size *= 2;
        MemoryManager::Free(index->slots);
        index->slots = static_cast<PtrListIndex::Slot*>(MemoryManager::Alloc(
            sizeof(PtrListIndex::Slot) * size, "Common", 0, true));
        index->mask = size - 1;
        index->generation = 1;
    } else {
        IndexEmpty(index);
    }
    for (int32_t i = 0; i < list->count; ++i) IndexPut(index, list->items[i], i);
    list->indexed = list->count;
}

} // namespace

// The capacity must be above 0 because growth doubles it, and zero would stay zero.
void PtrList_Init(PtrList* list, int32_t capacity) {
    list->items = static_cast<void**>(MemoryManager::Alloc(
        sizeof(void*) * static_cast<size_t>(capacity), "Common", 0, true));
    list->capacity = capacity;
    list->count = 0;
    list->indexed = -1;
}

void PtrList_Free(PtrList* list) {
    MemoryManager::Free(list->items);
    list->items = nullptr;
    list->capacity = 0;
    list->count = 0;
    if (list->index != nullptr) {
        MemoryManager::Free(list->index->slots);
        delete list->index;
        list->index = nullptr;
    }
    list->indexed = -1;
}

int32_t PtrList_AddUnique(PtrList* list, void* p) {
    if (list->count == list->capacity) {
        list->capacity *= 2;
        MemoryManager::SetLength(reinterpret_cast<void**>(&list->items),
                                 sizeof(void*) * static_cast<size_t>(list->capacity), "Common", 0);
    }
    if (list->count < kPtrListIndexFrom) {
        for (int32_t i = 0; i < list->count; ++i)
            if (list->items[i] == p) return i;
        // Without this, a list indexed at 16 entries, emptied and refilled with 16 others would
        // match the old count, and the stale index would be used.
        list->indexed = -1; // the index, if any, no longer matches
        list->items[list->count] = p;
        return list->count++;
    }
    // The owner may have emptied or shortened the list since the index was made.
    if (list->indexed != list->count ||
        2u * static_cast<uint32_t>(list->count + 1) > list->index->mask + 1)
        IndexRebuild(list, 2 * (list->count + 1));
    // The count test above comes first for a reason: `indexed` equals a count of 16 or more only
    // after a rebuild, so the index exists by the time its mask is read.
    PtrListIndex::Slot* slot = IndexSlot(list->index, p);
    // A current generation means that the probe stopped on p itself; otherwise the slot is free
    // and takes the new entry.
    if (slot->generation == list->index->generation) return slot->position;
    slot->key = p;
    slot->position = list->count;
    slot->generation = list->index->generation;
    list->items[list->count] = p;
    // Moving `indexed` along with the count keeps the index valid, so the next addition needs no
    // rebuild.
    list->indexed = ++list->count;
    return list->count - 1;
}
