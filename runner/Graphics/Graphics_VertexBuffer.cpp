/*
 * Keeps a growable table of vertex buffers and moves their data from script-side writing to the
 * screen. A buffer passes through Begin, then reserve and claim calls for each vertex, then End,
 * which turns the format being written into the format that drawing reads. Submit either copies
 * the finished vertices into the shared batch or, for large or frozen buffers, draws them from a
 * device buffer. Formats are held by id and looked up at each use, so a lookup that finds none
 * makes drawing and freezing do nothing.
 */
#include "Graphics/Graphics_VertexBuffer.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics/Graphics_VertexFormat.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace {

// The vertex-buffer table: slots of buffers, empty slots null.
VertexBuffer** g_bufferTable = nullptr;
int32_t g_bufferSlots = 0;

// Resizes a buffer's data area to `capacity` bytes, zeroing what is new.
void Resize(VertexBuffer* b, uint32_t capacity) {
    // At least one byte is requested even for capacity 0, while the capacity field keeps the true
    // size.
    MemoryManager::SetLength(reinterpret_cast<void**>(&b->data), capacity > 0 ? capacity : 1,
                             __FILE__, __LINE__);
    // The old capacity marks where the new bytes start, so it must be updated only after the
    // clearing.
    if (capacity > b->capacity) std::memset(b->data + b->capacity, 0, capacity - b->capacity);
    b->capacity = capacity;
}

// The grown capacity: half as much again plus one vertex, repeated until `needed` fits.
uint32_t Grown(uint32_t capacity, uint32_t stride, uint64_t needed) {
    // The sum is kept in 64 bits so that growth near 4 GB cannot wrap. With capacity 256, stride
    // 24 and 270 bytes needed, one pass gives 256 + 128 + 24 = 408.
    uint64_t c = capacity;
    do {
        c = c + c / 2 + stride;
    } while (c < needed && (c > 0 || stride > 0));
    return c > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(c);
}

// Gives 0 for a null format, which callers take as nothing to draw or no vertex size known.
int32_t StrideOf(const VertexFormat* f) {
    return f != nullptr && f->stride > 0 ? f->stride : 0;
}

// The record of a texture handle: a texture in use, or the texture of a page entry.
TextureRecord* TextureOf(int64_t handle) {
    int32_t id = -1;
    TPageEntry* entry = nullptr;
    TextureHandleKind kind = TextureHandle_Resolve(handle, &id, &entry);
    // A page entry can outlive the texture it names, so its id is checked again; a handle of kind
    // Texture is already known to be in use.
    if (kind == TextureHandleKind::Texture ||
        (kind == TextureHandleKind::PageEntry && Texture_Exists(id)))
        return Texture_GetNative(id);
    return nullptr;
}

// A device buffer of `bytes` bytes (at least 1) in the format `id`; null when it cannot be
// made (the batcher has reported it).
BatchBuffer* MakeDeviceBuffer(int32_t id, uint64_t bytes) {
    auto* bb = static_cast<BatchBuffer*>(
        MemoryManager::Alloc(sizeof(BatchBuffer), __FILE__, __LINE__, true));
    // An empty buffer still asks for one byte, and the upper bound keeps the size within a signed
    // 32-bit integer.
    int32_t size = static_cast<int32_t>(std::clamp<uint64_t>(bytes, 1, 0x7FFFFFFF));
    if (!BatchBuffer_Create(bb, id, size, kBatchCreateByteAddressed)) {
        BatchBuffer_Release(bb);
        MemoryManager::Free(bb);
        return nullptr;
    }
    return bb;
}

// Clearing the pointer lets this run again on the same buffer, as when a deletion follows the
// release at graphics shutdown.
void FreeDeviceBuffer(VertexBuffer* b) {
    if (b->device == nullptr) return;
    BatchBuffer_Release(b->device);
    MemoryManager::Free(b->device);
    b->device = nullptr;
}

// The finished vertices that the data area holds in `format` (a format that changed
// under the buffer may be wider than what was written).
int32_t DrawableCount(const VertexBuffer* b, const VertexFormat* format) {
    int32_t stride = StrideOf(format);
    if (stride == 0 || b->vertexCount <= 0) return 0;
    // Null data means the buffer is frozen; its count was already limited when it was frozen.
    if (b->data == nullptr) return b->vertexCount;
    // With 128 bytes of capacity and 10 vertices written at 12 bytes, a format now 24 bytes wide
    // leaves 128 / 24 = 5 drawable, so the copy never reads past the data.
    uint32_t fit = b->capacity / static_cast<uint32_t>(stride);
    return b->vertexCount < static_cast<int64_t>(fit) ? b->vertexCount : static_cast<int32_t>(fit);
}

} // namespace

VertexBuffer* VertexBuffer_Get(int32_t index) {
    return index >= 0 && index < g_bufferSlots ? g_bufferTable[index] : nullptr;
}

int32_t VertexBuffer_Count() {
    return g_bufferSlots;
}

VertexFormat* VertexBuffer_BuildingFormat(const VertexBuffer* b) {
    return b->building != 0 ? VertexFormat_Get(b->building) : nullptr;
}

VertexFormat* VertexBuffer_DataFormat(const VertexBuffer* b) {
    return b->format != 0 ? VertexFormat_Get(b->format) : nullptr;
}

int32_t VertexBuffer_Create(uint32_t capacity) {
    int32_t slot = 0;
    // The lowest empty slot wins, so the index of a deleted buffer may later name a different one.
    while (slot < g_bufferSlots && g_bufferTable[slot] != nullptr)
        ++slot;
    if (slot == g_bufferSlots) {
        int32_t slots = g_bufferSlots == 0 ? 32 : g_bufferSlots * 2;
        MemoryManager::SetLength(reinterpret_cast<void**>(&g_bufferTable),
                                 sizeof(VertexBuffer*) * static_cast<size_t>(slots), __FILE__,
                                 __LINE__);
        // New slots must be null, since both the search for a free slot and VertexBuffer_Get rely
        // on it.
        for (int32_t i = g_bufferSlots; i < slots; ++i)
            g_bufferTable[i] = nullptr;
        g_bufferSlots = slots;
    }
    auto* b = static_cast<VertexBuffer*>(
        MemoryManager::Alloc(sizeof(VertexBuffer), __FILE__, __LINE__, true));
    b->data = static_cast<uint8_t*>(
        MemoryManager::Alloc(capacity > 0 ? capacity : 1, __FILE__, __LINE__, true));
    b->capacity = capacity;
    g_bufferTable[slot] = b;
    return slot;
}

bool VertexBuffer_Delete(int32_t index) {
    VertexBuffer* b = VertexBuffer_Get(index);
    if (b == nullptr) return false;
    FreeDeviceBuffer(b);
    MemoryManager::Free(b->data);
    MemoryManager::Free(b);
    g_bufferTable[index] = nullptr;
    return true;
}

void VertexBuffer_FreeAll() {
    for (int32_t i = 0; i < g_bufferSlots; ++i)
        VertexBuffer_Delete(i);
    MemoryManager::Free(g_bufferTable);
    g_bufferTable = nullptr;
    // With the count at 0, lookups give null and the next creation starts a new table of 32 slots.
    g_bufferSlots = 0;
}

void VertexBuffer_ReleaseDeviceBuffers() {
    for (int32_t i = 0; i < g_bufferSlots; ++i)
        if (g_bufferTable[i] != nullptr) FreeDeviceBuffer(g_bufferTable[i]);
}

void VertexBuffer_Init() {
    Graphics_Hooks.vertexBuffersReleaseDevice = VertexBuffer_ReleaseDeviceBuffers;
}

// The format must not be null. Memory already allocated is reused, and only the counters and the
// mask restart.
void VertexBuffer_Begin(VertexBuffer* b, const VertexFormat* format) {
    b->writtenMask = 0;
    b->length = 0;
    b->elementIndex = 0;
    b->vertexCount = 0;
    b->building = format->id;
    b->elementsPerVertex = static_cast<uint32_t>(format->elementCount);
}

// To be called before the first element of a vertex is claimed: claiming does not check the
// capacity, and growing may move the data, which would invalidate a pointer claimed earlier.
void VertexBuffer_ReserveVertex(VertexBuffer* b) {
    uint32_t stride = static_cast<uint32_t>(StrideOf(VertexBuffer_BuildingFormat(b)));
    uint64_t needed = static_cast<uint64_t>(b->length) + stride;
    if (b->capacity < needed) Resize(b, Grown(b->capacity, stride, needed));
}

void VertexBuffer_Reserve(VertexBuffer* b, uint32_t bytes) {
    uint64_t needed = static_cast<uint64_t>(b->length) + bytes;
    if (b->capacity >= needed) return;
    // Without a usable stride the request itself serves as the growth step, so the size can still
    // rise from 0.
    uint32_t stride = static_cast<uint32_t>(StrideOf(VertexBuffer_BuildingFormat(b)));
    Resize(b, Grown(b->capacity, stride > 0 ? stride : bytes, needed));
}

VertexClaim VertexBuffer_ClaimElement(VertexBuffer* b, int32_t usage, int32_t type, uint8_t** at) {
    const VertexFormat* f = VertexBuffer_BuildingFormat(b);
    if (f == nullptr) return VertexClaim::NotInFormat;
    bool matched = false;
    for (int32_t i = 0; i < f->elementCount; ++i) {
        const VertexElement& e = f->elements[i];
        // A negative usage matches on type alone.
        if (e.type != type || (usage >= 0 && e.usage != usage)) continue;
        matched = true;
        // A format may hold several elements of the same usage and type; successive claims take
        // them in format order.
        if (b->writtenMask & e.bit) continue;
        *at = b->data + b->length + e.offset;
        b->writtenMask |= e.bit;
        // The last missing element completes the vertex, whatever order the elements came in. The
        // pointer was computed from the old length, so the caller still writes into the vertex
        // just counted.
        if (b->writtenMask == f->mask) {
            b->writtenMask = 0;
            ++b->vertexCount;
            b->length += static_cast<uint32_t>(StrideOf(f));
        }
        return VertexClaim::Claimed;
    }
    // Tells a repeated write of an element from one that the format does not have at all.
    return matched ? VertexClaim::AlreadyWritten : VertexClaim::NotInFormat;
}

// A vertex with elements still missing is not counted and so is not drawn. Without a preceding
// Begin this would clear the data format.
void VertexBuffer_End(VertexBuffer* b) {
    b->format = b->building;
    b->building = 0;
}

void VertexBuffer_Submit(VertexBuffer* b, int32_t type, int64_t texture) {
    const VertexFormat* f = VertexBuffer_DataFormat(b);
    if (f == nullptr) return;
    TextureRecord* record = TextureOf(texture);
    if (b->frozen) {
        if (b->device == nullptr)
            b->device = MakeDeviceBuffer(f->id, static_cast<uint64_t>(b->vertexCount) *
                                                    static_cast<uint32_t>(StrideOf(f)));
        if (b->device != nullptr) BatchBuffer_DrawDevice(type, b->vertexCount, record, b->device);
        return;
    }
    int32_t count = DrawableCount(b, f);
    if (count <= 0) return;
    size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(StrideOf(f));
    if (count <= Batch_MaxVertices()) {
        // The batch may give no room, in which case nothing is copied.
        void* into = Graphics_AllocVerts(type, record, f->id, count);
        if (into != nullptr) std::memcpy(into, b->data, bytes);
        return;
    }
    // More vertices than one batch holds: drawn from a device buffer of their own.
    BatchBuffer* transient = MakeDeviceBuffer(f->id, bytes);
    if (transient == nullptr) return;
    BatchBuffer_Fill(transient, b->data, static_cast<int32_t>(bytes));
    BatchBuffer_DrawDevice(type, count, record, transient);
    BatchBuffer_Release(transient);
    MemoryManager::Free(transient);
}

void VertexBuffer_Freeze(VertexBuffer* b) {
    const VertexFormat* f = VertexBuffer_DataFormat(b);
    if (f == nullptr || b->frozen) return;
    int32_t count = DrawableCount(b, f);
    uint64_t bytes = static_cast<uint64_t>(count) * static_cast<uint32_t>(StrideOf(f));
    // The device buffer is made before anything is given up, so a failure leaves the buffer
    // unfrozen and still drawable from its data.
    BatchBuffer* device = MakeDeviceBuffer(f->id, bytes);
    if (device == nullptr) return;
    BatchBuffer_Fill(device, b->data, static_cast<int32_t>(bytes));
    FreeDeviceBuffer(b);
    b->device = device;
    // The limited count is stored because the capacity check no longer applies once the data is
    // gone.
    b->vertexCount = count;
    MemoryManager::Free(b->data);
    b->data = nullptr;
    b->frozen = true;
}

uint32_t VertexBuffer_ColourWord(uint32_t colour, double alpha) {
    float a = static_cast<float>(alpha) * 255.0f;
    // The fraction is cut off, and an alpha that is negative or not a number gives 0. Colour
    // 0x00102030 with alpha 0.5 gives 127.5, hence 0x7F, and with red and blue swapped the word is
    // 0x7F302010.
    uint32_t byte = a >= 255.0f ? 255u : a > 0.0f ? static_cast<uint32_t>(a) : 0u;
    return byte << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
