// What the six data-structure kinds share: the handle tables, the error for a handle
// that names nothing, the comparison precision and Value_Compare, the nesting marks by
// which a list or map owns other lists and maps, and the item form of the ds text forms.
//
// Kinds and their numbers (ds_exists): 1 map, 2 list, 3 stack, 4 queue, 5 grid,
// 6 priority. A handle is a slot number of its kind's table.
#pragma once

#include "Code/Code_Value.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <cstdint>

class CStream;

enum : int32_t {
    DS_TYPE_MAP = 1,
    DS_TYPE_LIST = 2,
    DS_TYPE_STACK = 3,
    DS_TYPE_QUEUE = 4,
    DS_TYPE_GRID = 5,
    DS_TYPE_PRIORITY = 6,
};

// The handle table of one kind. A handle h is valid when 0 <= h < count and slots[h] is
// not null. A new container takes the first null slot, else slot `count` (the array grows
// by half, at least 16 slots). Tables never shrink and live for the whole run. The search
// for the first null slot starts at `firstFree`, below which every slot is taken, so that
// a game making a million containers does not look at every slot each time.
//
// Each slot also keeps a generation, raised whenever a container takes the slot; a
// value that owns a nested container remembers the generation it was marked under, so
// it can never destroy a later container that reuses the handle.
template <typename T> struct DS_IndexTable {
    T** slots = nullptr;
    int32_t count = 0;    // one past the highest slot ever used
    int32_t capacity = 0; // slots allocated
    uint32_t* generations = nullptr;
    int32_t firstFree = 0; // every slot below it holds a container

    // The container of a valid handle, else null.
    // (A negative handle is past the count as an unsigned number: one comparison for both.)
    T* Get(int32_t handle) const {
        return static_cast<uint32_t>(handle) < static_cast<uint32_t>(count) ? slots[handle]
                                                                            : nullptr;
    }
    // Takes a slot by the allocation rule and stores `container` in it.
    int32_t Store(T* container) {
        int32_t slot = firstFree;
        while (slot < count && slots[slot] != nullptr)
            ++slot;
        if (slot == count) {
            if (count >= capacity) {
                capacity = count + std::max(16, count / 2);
                slots = static_cast<T**>(MemoryManager::ReAlloc(
                    slots, sizeof(T*) * static_cast<size_t>(capacity), __FILE__, __LINE__));
                generations = static_cast<uint32_t*>(MemoryManager::ReAlloc(
                    generations, sizeof(uint32_t) * static_cast<size_t>(capacity), __FILE__,
                    __LINE__));
            }
            ++count;
        }
        slots[slot] = container;
        firstFree = slot + 1;
        if (++generations[slot] == 0) generations[slot] = 1;
        return slot;
    }
    // Empties a slot and hands back what it held (null when it was empty or invalid).
    T* Take(int32_t handle) {
        T* container = Get(handle);
        if (container != nullptr) {
            slots[handle] = nullptr;
            firstFree = std::min(firstFree, handle);
        }
        return container;
    }
    uint32_t Generation(int32_t handle) const {
        return handle >= 0 && handle < count ? generations[handle] : 0;
    }
};

// Destroys every container of the six kinds (the tables stay, for the containers made
// after): the end of a run of a game with the script object model, whose values the
// containers may hold (Runner_ResetForRestart).
void DS_DestroyAll();

// The epsilon of data-structure comparisons, 0.00000001 until ds_set_precision.
extern double DS_Precision;
void DS_SetPrecision(double p);

// Three-way comparison of two values (-1, 0, 1). Reals are compared in single precision
// and are equal when their difference is below `epsilon`; strings byte by byte; see the
// pair table in the source for every other pairing. Pure.
int Value_Compare(const RValue* a, const RValue* b, double epsilon);

// Reports the non-fatal run-time error "Data structure with index does not exist.".
void DS_ReportMissing();
// Reports a non-fatal run-time error with the given message.
void DS_ReportError(const char* message);

// --- Nesting marks ---------------------------------------------------------------------

// True when the value owns a nested container: a real (low 16 bits of the kind word 0)
// carrying VALUE_FLAG_DSMAP or VALUE_FLAG_DSLIST.
inline bool DS_OwnsNested(const RValue& v) {
    return (v.kind & 0xFFFFu) == 0 && (v.kind & (VALUE_FLAG_DSMAP | VALUE_FLAG_DSLIST)) != 0;
}
// ORs `mark` into the value's kind word. For a real, the generation of the slot its
// handle names is remembered in the flags word.
void DS_MarkValue(RValue* v, uint32_t mark);
// Destroys the container that `v` owns, when it still names the container it was marked
// under and that container is not being cleared already. Its slot is emptied first.
void DS_DestroyOwned(const RValue& v);
// A copy of `src` for the game: container marks removed (bits 24 to 31 of the kind word
// cleared, the remembered generation dropped).
void DS_CopyUnmarked(RValue* dst, const RValue* src);

// Guards a container while its cascade runs, so a cycle of ownership cannot destroy the
// container being cleared and the cascade always ends.
struct DS_CascadeGuard {
    explicit DS_CascadeGuard(bool& busy) : m_busy(busy), m_was(busy) { busy = true; }
    ~DS_CascadeGuard() { m_busy = m_was; }
    DS_CascadeGuard(const DS_CascadeGuard&) = delete;
    DS_CascadeGuard& operator=(const DS_CascadeGuard&) = delete;

  private:
    bool& m_busy;
    bool m_was;
};

// --- Value helpers ---------------------------------------------------------------------

// Rounds a real to the nearest integer, halves to even; NaN and reals outside the 32-bit
// range give -2147483648 (never a valid handle).
int32_t DS_RoundHandle(double d);
// Truncates toward zero; NaN and reals outside the 32-bit range give -2147483648.
int32_t DS_TruncInt32(double d);
// Arrays of n values, every one the real 0, from the tracked allocator (null for n <= 0).
RValue* DS_AllocValues(int32_t n);
// Grows a value array to n slots keeping its values; the new slots read as the real 0.
// A block that is already large enough is handed back unchanged.
RValue* DS_GrowValues(RValue* values, int32_t n);
// Releases values[0..n-1] (each becomes undefined).
void DS_ReleaseValues(RValue* values, int32_t n);

// --- Text form -------------------------------------------------------------------------

// Appends one value in item form: the whole kind word, then the real (kind word 0), the
// text length and bytes (kind word 1), or the rows of an array (kind word 2).
void DS_WriteValue(CStream* stream, const RValue* v);
// The bytes DS_WriteValue writes for `v`, worked out without writing them. Arrays nested
// deeper than a text goes are not entered; the writers that measure then refuse the text.
uint64_t DS_WrittenSize(const RValue* v);
// Releases the destination, then reads one item into it. With `legacy` every item is kind
// word, real and text. Arrays nested deeper than a text goes are read empty, with a run-time
// error. Marks read back are dropped: a value read from a text never owns a
// container.
void DS_ReadValue(RValue* dest, CStream* stream, bool legacy);
// The number of further items a stream can still hold (each item takes at least 4
// bytes); counts read from a text are cut to it.
int32_t DS_ItemsLeft(CStream* stream);
// A new tracked NUL-terminated copy of the hexadecimal form of the stream's written bytes
// (an empty text when nothing was written).
char* DS_StreamToText(CStream* stream);
