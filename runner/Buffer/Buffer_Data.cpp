// Buffer memory: construction, resizing, range copies, raw bytes and the buffer table.
#include "Buffer/Buffer.h"

#include "Code/Code_Error.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <new>

// Buffer numbers are indexes into this table, and a null slot is free. It starts empty, so the
// first search for a slot allocates it.
BufferTableSlots BufferTable = {nullptr, 0};

namespace {

// Counts up for each buffer constructed and is incremented before use, so the first serial is 1.
// Slots are reused after a delete, so a number alone can come to name a later buffer, while its
// serial differs.
uint32_t g_bufferSerial = 0;

// The smallest power of two at least (requested AND 511), and at least 1.
int32_t AlignmentOf(int32_t requested) {
    // The mask keeps 0 to 511, so 3 gives 4 and 300 gives 512, while a request of 512 masks to 0
    // and gives 1. The result is a power of two of at most 512, which the masks in AlignedStart
    // and AlignPosition depend on.
    int32_t wanted = requested & 511;
    int32_t a = 1;
    while (a < wanted)
        a <<= 1;
    return a;
}

uint8_t* AlignedStart(uint8_t* block, int32_t alignment) {
    auto address = reinterpret_cast<uintptr_t>(block);
    uintptr_t mask = static_cast<uintptr_t>(alignment) - 1;
    // Moves forward by at most alignment - 1 bytes, which is why callers allocate size +
    // alignment. With alignment 16, an address ending in hex 4 moves on by 12.
    return block + (((address + mask) & ~mask) - address);
}

int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The copy after both sides are settled: `destWraps` / `srcWraps` say whether the range
// still runs round the end of either side. Updates *used when given.
int32_t CopyChunks(uint8_t* dest, int32_t destSize, int32_t* used, const uint8_t* source,
                   int32_t srcLength, int32_t srcOffset, int32_t count, int32_t destOffset,
                   bool destWraps, bool srcWraps) {
    // Raises the high-water mark to the end of a chunk but never past the destination size, and
    // never lowers it.
    auto noteUsed = [&](int64_t end) {
        if (used != nullptr)
            *used =
                static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(end, *used), destSize));
    };
    // Here the count has already been cut to fit both sides. memmove is needed because a buffer
    // may be copied onto an overlapping part of itself. The returned end may equal destSize,
    // whereas the wrapping path below returns it modulo destSize.
    if (!destWraps && !srcWraps) {
        std::memmove(dest + destOffset, source + srcOffset, static_cast<size_t>(count));
        noteUsed(int64_t(destOffset) + count);
        return destOffset + count;
    }
    int32_t remaining = count;
    while (remaining > 0) {
        // A chunk stops at whichever end comes first. With a 10-byte destination, offset 8 and
        // count 5, 2 bytes land at 8 and 9, then 3 at 0 to 2, and the result is 3. The mark is
        // noted before the offset goes round, so it becomes 10.
        int32_t chunk = std::min({remaining, destSize - destOffset, srcLength - srcOffset});
        std::memmove(dest + destOffset, source + srcOffset, static_cast<size_t>(chunk));
        noteUsed(int64_t(destOffset) + chunk);
        remaining -= chunk;
        destOffset = (destOffset + chunk) % destSize;
        srcOffset = (srcOffset + chunk) % srcLength;
    }
    return destOffset;
}

// Brings the source side into range: a wrapping source keeps its count but its offset goes
// into 0..length-1 (and it stops wrapping when the range fits); otherwise offset and count
// are clamped to the source.
void SettleSource(int32_t srcLength, int32_t* srcOffset, int32_t* count, bool* srcWraps) {
    // Callers have already refused srcLength <= 0, so the modulo and the clamp have a valid range.
    // For a wrapping source of 10 bytes, offset 12 becomes 2; a count of 5 then ends at 7, so the
    // plain copy is enough. Without wrapping, a negative offset becomes 0 and the count is not
    // shortened for it.
    if (*srcWraps) {
        *srcOffset %= srcLength;
        if (*srcOffset < 0) *srcOffset += srcLength;
        if (int64_t(*srcOffset) + *count <= srcLength) *srcWraps = false;
    } else {
        *srcOffset = std::clamp(*srcOffset, 0, srcLength - 1);
        *count = std::min(*count, srcLength - *srcOffset);
    }
}

// Brings a destination that cannot grow into range; false when nothing can be copied.
bool SettleFixedDest(int32_t destSize, int32_t* destOffset, int32_t* count, bool* destWraps) {
    // An empty destination must be refused before the modulo below, which would divide by zero.
    if (destSize <= 0) return false;
    if (*destWraps) {
        *destOffset %= destSize;
        if (*destOffset < 0) *destOffset += destSize;
        *destWraps = int64_t(*destOffset) + *count > destSize;
        return true;
    }
    // A negative offset starts at 0 with the count unchanged, but an offset at or past the end
    // copies nothing. Only the tail is cut: size 10, offset 7 and count 5 leave 3.
    if (*destOffset < 0) *destOffset = 0;
    if (*destOffset >= destSize) return false;
    *count = std::min(*count, destSize - *destOffset);
    return true;
}

} // namespace

// The other constructors delegate here, so each buffer gets its serial and a valid scratch value
// before anything else is set.
IBuffer::IBuffer()
    : block(nullptr), blockSize(0), data(nullptr), size(0), alignment(1), kind(BUFFER_GROW),
      position(0), used(0), wrapOffset(0), useCount(0), scratch(RValue_Real(0.0)), owns(true),
      serial(++g_bufferSerial) {}

IBuffer::IBuffer(int32_t size_, int32_t kind_, int32_t alignment_) : IBuffer() {
    alignment = AlignmentOf(alignment_);
    kind = kind_;
    // The upper limit leaves room for the largest alignment, 512, so size + alignment cannot
    // overflow int32_t.
    size = std::clamp(size_, 0, INT32_MAX - 512);
    blockSize = size + alignment;
    block = static_cast<uint8_t*>(MemoryManager::Alloc(blockSize, __FILE__, __LINE__, true));
    data = AlignedStart(block, alignment);
    // The whole requested size counts as used from the start, so text reads, which stop at used,
    // can reach all of it.
    used = size;
}

// Uses the given memory in place: data is not moved to an aligned address, and the alignment only
// affects how positions are rounded. With owns_ set, the destructor hands the memory to
// MemoryManager::Free, so it must have come from that allocator.
IBuffer::IBuffer(void* memory, int32_t size_, int32_t kind_, int32_t alignment_, bool owns_)
    : IBuffer() {
    alignment = AlignmentOf(alignment_);
    kind = kind_;
    size = std::max(size_, 0);
    blockSize = size;
    block = static_cast<uint8_t*>(memory);
    data = block;
    used = size;
    owns = owns_;
}

IBuffer::~IBuffer() {
    if (owns) MemoryManager::Free(block);
    RValue_Release(scratch);
}

Buffer_Standard::~Buffer_Standard() = default;

// Replaces the block, so pointers into the old data must not be kept across a call. A size out of
// range leaves the buffer unchanged, and no status is returned.
void IBuffer::Resize(int32_t newSize) {
    if (newSize < 0 || newSize > INT32_MAX - 512) return;
    int32_t newBlockSize = newSize + alignment;
    auto* newBlock =
        static_cast<uint8_t*>(MemoryManager::Alloc(newBlockSize, __FILE__, __LINE__, true));
    uint8_t* newData = AlignedStart(newBlock, alignment);
    if (data != nullptr) std::memcpy(newData, data, static_cast<size_t>(std::min(size, newSize)));
    // Borrowed memory is left to its owner. The replacement block always belongs to the buffer,
    // hence owns becomes true below.
    if (owns) MemoryManager::Free(block);
    block = newBlock;
    blockSize = newBlockSize;
    data = newData;
    size = newSize;
    owns = true;
    // A position that no longer lies inside the data goes back to the start, and the alignment
    // grid with it. A position below the new size is kept, so writers can resize and carry on.
    if (position >= newSize) {
        position = 0;
        wrapOffset = 0;
    }
    // Growth alone does not raise used: a buffer with 5 used bytes resized from 8 to 16 still has
    // 5 if its position is no higher.
    used = std::min(std::max(position, used), newSize);
}

// Settles the source range first, because the settled count decides how far the destination must
// grow. Returns the offset after the last byte, or -1 when nothing could be done. A negative count
// means the whole source length.
int32_t Buffer_CopyData(IBuffer* dest, const void* source, int32_t srcLength, int32_t srcOffset,
                        int32_t count, int32_t destOffset, bool growable, bool destWraps,
                        bool srcWraps) {
    if (dest == nullptr || source == nullptr || srcLength <= 0) return -1;
    if (count < 0) count = srcLength;
    SettleSource(srcLength, &srcOffset, &count, &srcWraps);
    const auto* from = static_cast<const uint8_t*>(source);
    uint8_t* kept = nullptr;
    if (growable) {
        // A growing destination is extended instead of wrapped, to exactly the bytes needed:
        // offset 6 and count 10 on an 8-byte buffer resize it to 16.
        destWraps = false;
        if (destOffset < 0) destOffset = 0;
        int64_t needed = int64_t(destOffset) + count;
        if (needed > INT32_MAX - 512) return -1;
        if (dest->size < needed) {
            // The source may lie in the block that the resize frees.
            if (dest->block != nullptr && from >= dest->block &&
                from < dest->block + dest->blockSize) {
                // The whole source is kept, not just the range, so that srcOffset and a wrapping
                // source still work on the copy.
                kept = static_cast<uint8_t*>(
                    MemoryManager::Alloc(srcLength, __FILE__, __LINE__, false));
                std::memcpy(kept, from, static_cast<size_t>(srcLength));
                from = kept;
            }
            dest->Resize(static_cast<int32_t>(needed));
        }
    } else if (!SettleFixedDest(dest->size, &destOffset, &count, &destWraps)) {
        return -1;
    }
    // dest->data has to be read here, after any resize, since the resize replaces the block.
    int32_t end = CopyChunks(dest->data, dest->size, &dest->used, from, srcLength, srcOffset, count,
                             destOffset, destWraps, srcWraps);
    MemoryManager::Free(kept);
    return end;
}

int32_t Buffer_CopyOut(void* dest, int32_t destLength, const void* source, int32_t srcLength,
                       int32_t srcOffset, int32_t count, int32_t destOffset, bool destWraps,
                       bool srcWraps) {
    if (dest == nullptr || source == nullptr || srcLength <= 0) return -1;
    if (count < 0) count = srcLength;
    SettleSource(srcLength, &srcOffset, &count, &srcWraps);
    if (!SettleFixedDest(destLength, &destOffset, &count, &destWraps)) return -1;
    // Plain memory has no high-water mark, so null is passed for used.
    return CopyChunks(static_cast<uint8_t*>(dest), destLength, nullptr,
                      static_cast<const uint8_t*>(source), srcLength, srcOffset, count, destOffset,
                      destWraps, srcWraps);
}

void IBuffer::Copy(int32_t srcOffset, int32_t count, IBuffer* dest, int32_t destOffset) {
    if (dest == nullptr) return;
    // A destination of size 0 is allowed to grow whatever its kind, since it could otherwise take
    // nothing. The source wraps only when this buffer is a wrap buffer.
    Buffer_CopyData(dest, data, size, srcOffset, count, destOffset,
                    dest->kind == BUFFER_GROW || dest->size == 0, dest->kind == BUFFER_WRAP,
                    Wraps());
}

bool IBuffer::CopyIn(const void* memory, int32_t length, int32_t srcOffset, int32_t count,
                     int32_t destOffset) {
    if (memory == nullptr) return false;
    Buffer_CopyData(this, memory, length, srcOffset, count, destOffset, Grows() || size == 0,
                    Wraps(), false);
    // True says only that there was memory to copy from; the -1 of Buffer_CopyData is not passed
    // on.
    return true;
}

// Gives the caller a block to free, with the real byte count in *length. The range stops at the
// end even in a wrap buffer: size 10, offset 4 and count -1 give 6 bytes. An empty range still
// gets a one-byte block.
uint8_t* IBuffer::CopyRange(int32_t offset, int32_t count, int32_t* length) {
    offset = size > 0 ? std::clamp(offset, 0, size - 1) : 0;
    if (count < 0) count = size;
    count = std::max(std::min(count, size - offset), 0);
    auto* copy = static_cast<uint8_t*>(
        MemoryManager::Alloc(static_cast<size_t>(std::max(count, 1)), __FILE__, __LINE__, true));
    if (count > 0) std::memcpy(copy, data + offset, static_cast<size_t>(count));
    *length = count;
    return copy;
}

// Returns bytes, not items. A grow buffer takes everything or nothing, a wrap buffer runs round
// its end, and other kinds take what fits: size 10, position 7 and 5 bytes write 3.
int32_t IBuffer::WriteBytes(const void* memory, int32_t itemSize, int32_t itemCount) {
    int64_t total = int64_t(itemSize) * itemCount;
    if (memory == nullptr || total <= 0) return 0;
    const auto* from = static_cast<const uint8_t*>(memory);
    int32_t n;
    if (Grows()) {
        if (position < 0) position = 0;
        // Tested in 64 bits first, so position + n below cannot overflow.
        if (int64_t(position) + total > INT32_MAX - 512) return 0;
        n = static_cast<int32_t>(total);
        if (size < position + n) Resize(position + n);
        std::memcpy(data + position, from, static_cast<size_t>(n));
        position += n;
    } else if (Wraps()) {
        if (size <= 0) return 0;
        n = Clamp32(total);
        position %= size;
        if (position < 0) position += size;
        // Taken before the loop because position is reduced modulo size there. An end past the
        // size marks the whole buffer as used.
        int64_t end = int64_t(position) + n;
        for (int32_t done = 0; done < n;) {
            int32_t chunk = std::min(n - done, size - position);
            std::memcpy(data + position, from + done, static_cast<size_t>(chunk));
            done += chunk;
            position = (position + chunk) % size;
        }
        used = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(end, used), size));
        return n;
    } else {
        if (size <= 0 || position < 0 || position >= size) return 0;
        n = static_cast<int32_t>(std::min<int64_t>(total, size - position));
        std::memcpy(data + position, from, static_cast<size_t>(n));
        position += n;
    }
    used = std::min(std::max(position, used), size);
    return n;
}

// Reads are bounded by size, not by used, and leave used alone. Only a wrap buffer can return more
// bytes than it holds, by repeating them.
int32_t IBuffer::ReadBytes(void* memory, int32_t itemSize, int32_t itemCount) {
    int64_t total = int64_t(itemSize) * itemCount;
    if (memory == nullptr || total <= 0 || size <= 0) return 0;
    auto* to = static_cast<uint8_t*>(memory);
    if (Wraps()) {
        int32_t n = Clamp32(total);
        position %= size;
        if (position < 0) position += size;
        for (int32_t done = 0; done < n;) {
            int32_t chunk = std::min(n - done, size - position);
            std::memcpy(to + done, data + position, static_cast<size_t>(chunk));
            done += chunk;
            position = (position + chunk) % size;
        }
        return n;
    }
    if (position < 0 || position >= size) return 0;
    int32_t n = static_cast<int32_t>(std::min<int64_t>(total, size - position));
    std::memcpy(to, data + position, static_cast<size_t>(n));
    position += n;
    return n;
}

// Returns the lowest free slot without reserving it, so the caller must fill it before the next
// search. A full table doubles from 32 to 64 and so on, and the first added slot is returned.
int32_t Buffer_FindFreeSlot() {
    for (int32_t i = 0; i < BufferTable.count; ++i)
        if (BufferTable.slots[i] == nullptr) return i;
    int32_t old = BufferTable.count;
    int32_t grown = old == 0 ? 32 : old * 2;
    BufferTable.slots = static_cast<IBuffer**>(MemoryManager::ReAlloc(
        BufferTable.slots, sizeof(IBuffer*) * static_cast<size_t>(grown), __FILE__, __LINE__));
    // The search and GetIBuffer both take null as empty, so the added slots must be cleared before
    // the count covers them.
    for (int32_t i = old; i < grown; ++i)
        BufferTable.slots[i] = nullptr;
    BufferTable.count = grown;
    return old;
}

int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment) {
    IBuffer* buffer;
    switch (kind) {
    case BUFFER_FAST:
        buffer = new Buffer_Fast(size, kind, alignment);
        break;
    case BUFFER_FIXED:
    case BUFFER_GROW:
    case BUFFER_WRAP:
    case BUFFER_VBUFFER:
        buffer = new Buffer_Standard(size, kind, alignment);
        break;
    default:
        Runtime_Error("Unknown buffer type, should be one of buffer_fixed, buffer_grow, "
                      "buffer_wrap, buffer_fast, buffer_vbuffer");
        return -1;
    }
    // The slot is looked up only after the kind was accepted, so an unknown kind neither uses a
    // slot nor grows the table.
    int32_t slot = Buffer_FindFreeSlot();
    BufferTable.slots[slot] = buffer;
    return slot;
}

// Null covers both a number outside the table and a deleted buffer, so callers need one test.
IBuffer* GetIBuffer(int32_t number) {
    if (number < 0 || number >= BufferTable.count) return nullptr;
    return BufferTable.slots[number];
}

void Buffer_Delete(int32_t number) {
    if (number < 0 || number >= BufferTable.count) return;
    // Deleting a free slot does nothing. Clearing the slot afterwards makes the number available
    // to the next buffer and prevents a second delete of the same object.
    delete BufferTable.slots[number];
    BufferTable.slots[number] = nullptr;
}

int32_t Buffer_Wrap(void* memory, int32_t size, bool owns) {
    int32_t slot = Buffer_FindFreeSlot();
    // Made as a fixed buffer with alignment 1, so its size stays that of the memory and positions
    // are not rounded.
    BufferTable.slots[slot] = new Buffer_Standard(memory, size, BUFFER_FIXED, 1, owns);
    return slot;
}
