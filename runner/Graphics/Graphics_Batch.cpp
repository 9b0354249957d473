/*
 * Gathers vertices into batches so that many small requests become one device draw.
 * Graphics_AllocVerts returns a place in the open batch when primitive type, texture and format
 * match and there is room; otherwise GraphicsFlush draws that batch and new memory is opened in a
 * shared buffer, a pooled buffer or client memory. All of it works on the global Batch, and
 * g_openMethod remembers which source the open batch came from. Callers write their vertices
 * before the next request or flush, and Batch_EndFrame then unlocks and recycles the buffers once
 * per frame.
 */
#include "Graphics/Graphics_Batch.h"

#include "Code/Code_Error.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_Shader.h"
#include "Graphics/Graphics_TextureLink.h"
#include "Graphics/Graphics_VertexFormat.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Linux/Linux_CommandLine.h"
#include "Platform/MemoryManager.h"
#include "host/gfx/gfx.h"

#include <cstdio>
#include <cstring>

BatchState Batch;
// These two flags choose the source for the next batch that opens; an open batch keeps its own in
// g_openMethod. Client memory wins if both are set, and with neither set the pool is used.
bool Batch_SharedBuffer = true;
bool Batch_ClientMemory = false;

namespace {

constexpr int32_t kMaxVertices = 65536;

// The batch texture after a flush: a value that matches no texture record.
char g_noTextureTag;
// Null would not do, since it stands for an untextured batch, as in Graphics_ManualClear. The
// pointer is only a mark: GraphicsFlush binds Batch.texture only while a batch is open, when it
// holds the caller's value.
TextureRecord* const kNoTexture = reinterpret_cast<TextureRecord*>(&g_noTextureTag);

// The method of the open batch (0 shared buffer, 1 pool, 2 client memory).
int32_t g_openMethod = 0;
// False while the open batch writes into scratch memory (no device, or the device
// refused the buffer): its vertices are dropped instead of drawn.
bool g_drawable = true;
// Grows on demand and is kept until Batch_FreeAll.
uint8_t* g_scratch = nullptr;
size_t g_scratchSize = 0;

int32_t CurrentMethod() {
    return Batch_ClientMemory ? 2 : Batch_SharedBuffer ? 0 : 1;
}

bool IsFormatId(int32_t format) {
    return (format & kVertexFormatIdFlag) != 0;
}

// A vertex size becomes its fixed-function format; other values pass through.
int32_t DeviceFormatOf(int32_t format) {
    // The sizes add up as position 12 and colour 4, giving 16, plus one texture coordinate pair of
    // 8, giving 24, plus a normal of 12, giving 36. Batch.format keeps the caller's value, and
    // Batch.deviceFormat holds this result.
    switch (format) {
    case 16:
        return kFormatXyzColour;
    case 24:
        return kFormatXyzColourTex;
    case 36:
        return kFormatXyzNormalColourTex;
    }
    return format;
}

// Decides the unit of `used`, `capacity` and `lockStart`: bytes for the shared buffer, whole
// vertices for the others. Arithmetic on these fields has to check it first.
bool ByteAddressed(const BatchBuffer* b) {
    return (b->flags & kBatchByteAddressed) != 0;
}

// Tells the device the vertex layout of `format`: an id's declaration, else the fixed
// format.
void SetDeviceFormat(gfx::Device* device, int32_t format) {
    if (IsFormatId(format)) {
        VertexFormat* f = VertexFormat_Get(format);
        device->SetVertexDeclaration(f != nullptr ? f->declaration : 0);
    } else {
        device->SetFVF(static_cast<uint32_t>(format));
    }
}

// Adds at the tail, so Batch_FindBuffer tries the oldest buffers first.
void Append(BatchBuffer* b) {
    b->previous = Batch.last;
    b->next = nullptr;
    if (Batch.last != nullptr)
        Batch.last->next = b;
    else
        Batch.first = b;
    Batch.last = b;
}

void Unlink(BatchBuffer* b) {
    if (b->previous != nullptr)
        b->previous->next = b->next;
    else
        Batch.first = b->next;
    if (b->next != nullptr)
        b->next->previous = b->previous;
    else
        Batch.last = b->previous;
    b->previous = b->next = nullptr;
}

// No constructor runs on this memory. BatchBuffer_Create fills the fields and Append the links, so
// both must follow.
BatchBuffer* NewRecord() {
    return static_cast<BatchBuffer*>(
        MemoryManager::Alloc(sizeof(BatchBuffer), __FILE__, __LINE__, true));
}

// Does not touch the list: the caller unlinks the buffer first, as OpenMemory does, or drops the
// whole list, as Batch_FreeAll does.
void DeleteBuffer(BatchBuffer* b) {
    BatchBuffer_Release(b);
    if (Batch.current == b) Batch.current = nullptr;
    MemoryManager::Free(b);
}

// A pooled buffer: dynamic, for at least the minimum pooled size.
BatchBuffer* BatchBuffer_New(int32_t count, int32_t format) {
    BatchBuffer* b = NewRecord();
    int32_t size = count > Batch.minPooledSize ? count : Batch.minPooledSize;
    BatchBuffer_Create(b, format, size, kBatchCreateDynamic);
    Append(b);
    // Backdated to pass the four-frame rest test at once: in frame 100 it becomes 93, and 93 + 4 <
    // 100. It has to come after BatchBuffer_Create, which sets the field to 0.
    b->lastUseFrame = Batch.frameNumber - 7;
    return b;
}

// The first pooled buffer of this format with room that has rested four frames.
BatchBuffer* Batch_FindBuffer(int32_t count, int32_t format) {
    for (BatchBuffer* b = Batch.first; b != nullptr; b = b->next) {
        if (ByteAddressed(b) || b->format != format) continue;
        // A buffer last used in frame 10 is free again from frame 15. Since lastUseFrame changes
        // only in Batch_EndFrame, a buffer picked in this frame can serve further batches from its
        // remaining room.
        if (b->capacity - b->used >= count && b->lastUseFrame + 4 < Batch.frameNumber) return b;
    }
    return BatchBuffer_New(count, format);
}

// Memory for a batch that cannot be drawn, so that its writer still has somewhere to go.
uint8_t* Scratch(size_t bytes) {
    // The old contents are not copied: vertices in scratch memory are not drawn, so successive
    // batches can overwrite each other.
    if (g_scratchSize < bytes) {
        MemoryManager::Free(g_scratch);
        g_scratch = static_cast<uint8_t*>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, true));
        g_scratchSize = bytes;
    }
    return g_scratch;
}

void Batch_Draw(int32_t type, int32_t n) {
    int32_t primitives = Batch_PrimitiveCount(type, n);
    gfx::Device* device = Graphics_GetDevice();
    // Too few vertices for one primitive, such as two for a triangle list, draw nothing.
    if (primitives < 1 || device == nullptr) return;
    auto kind = static_cast<gfx::Primitive>(type);
    if (g_openMethod == 2) {
        SetDeviceFormat(device, Batch.deviceFormat);
        device->DrawPrimitiveUP(kind, static_cast<uint32_t>(primitives), Batch.clientMemory,
                                static_cast<uint32_t>(Batch.stride));
    } else {
        BatchBuffer* b = Batch.current;
        // The device must not draw from a buffer that is still mapped for writing.
        BatchBuffer_Unlock(b);
        // The shared buffer mixes layouts, so format and stride come from the batch, and lockStart
        // is already a byte offset.
        if (b == Batch.shared) {
            SetDeviceFormat(device, Batch.deviceFormat);
            device->SetStreamSource(b->deviceBuffer, static_cast<uint32_t>(b->lockStart),
                                    static_cast<uint32_t>(Batch.stride));
        } else {
            SetDeviceFormat(device, b->format);
            // lockStart counts vertices here: 100 vertices of 24 bytes give an offset of 2400.
            // With the offset in the stream source, the draw itself starts at vertex 0.
            device->SetStreamSource(b->deviceBuffer,
                                    static_cast<uint32_t>(b->lockStart * b->stride),
                                    static_cast<uint32_t>(b->stride));
        }
        device->DrawPrimitive(kind, 0, static_cast<uint32_t>(primitives));
    }
    ++Batch.drawCalls;
}

// Opens a batch's memory in the method's source; false when it cannot be drawn.
bool OpenMemory(int32_t method, int32_t format, int32_t count) {
    // Needs Batch.stride for the new format, so Graphics_AllocVerts sets it beforehand; 64 bits
    // keep the product from overflowing.
    int64_t needed = static_cast<int64_t>(Batch.stride) * count;
    if (Graphics_GetDevice() == nullptr) return false;
    if (method == 2) {
        // Nothing needs copying, because the flush before this call has already drawn the old
        // contents. Doubling relies on a capacity above zero: from 65536, a need of 100000 leads
        // to 131072.
        if (Batch.clientCapacity < needed) {
            MemoryManager::Free(Batch.clientMemory);
            Batch.clientMemory = nullptr;
            while (Batch.clientCapacity < needed)
                Batch.clientCapacity *= 2;
        }
        // Also reached after Batch_FreeAll, which drops the memory but keeps the capacity.
        if (Batch.clientMemory == nullptr)
            Batch.clientMemory = static_cast<uint8_t*>(
                MemoryManager::Alloc(Batch.clientCapacity, __FILE__, __LINE__, true));
        Batch.writeBase = Batch.clientMemory;
        return true;
    }
    if (method == 0) {
        if (Batch.sharedCapacity < needed) {
            if (Batch.shared != nullptr) {
                // Unlinking comes first, as DeleteBuffer would leave neighbours pointing at freed
                // memory.
                Unlink(Batch.shared);
                DeleteBuffer(Batch.shared);
                Batch.shared = nullptr;
            }
            while (Batch.sharedCapacity < needed)
                Batch.sharedCapacity *= 2;
        }
        if (Batch.shared == nullptr) {
            Batch.shared = NewRecord();
            // Format 0 because the buffer has no layout of its own; Batch_Draw sets that of each
            // batch.
            BatchBuffer_Create(Batch.shared, 0, Batch.sharedCapacity,
                               kBatchCreateDynamic | kBatchCreateByteAddressed);
            Append(Batch.shared);
            Batch.shared->lastUseFrame = Batch.frameNumber - 7;
        }
        BatchBuffer* b = Batch.shared;
        // With capacity 1000, used 900 and 200 needed, 1100 does not fit and writing restarts at
        // 0. BatchBuffer_Lock then sees offset 0 and discards, so earlier draws keep their data.
        if (b->used + needed > b->capacity) b->used = 0; // rewound
        Batch.current = b;
    } else {
        Batch.current = Batch_FindBuffer(count, format);
    }
    // A buffer whose creation failed has no device handle and locks to null, which sends the batch
    // to scratch memory.
    Batch.writeBase = BatchBuffer_Lock(Batch.current);
    return Batch.writeBase != nullptr;
}

bool HasRoom(int32_t count) {
    if (g_openMethod == 2)
        return static_cast<int64_t>(Batch.clientUsed + count) * Batch.stride <=
               Batch.clientCapacity;
    const BatchBuffer* b = Batch.current;
    // Batch_EndFrame and DeleteBuffer can leave no current buffer.
    if (b == nullptr) return false;
    if (ByteAddressed(b))
        return b->used + static_cast<int64_t>(count) * Batch.stride <= b->capacity;
    return b->used + count <= b->capacity;
}

// True when `count` vertices of `type`, `texture` and `format` can join the open batch.
inline bool Joins(int32_t type, TextureRecord* texture, int32_t format, int32_t count) {
    // Non-zero `combined` ends the batch because GraphicsFlush draws before it calls
    // RenderState_Flush, so vertices already gathered are drawn ahead of that call.
    return Batch.primitiveType == type && Batch.texture == texture && Batch.format == format &&
           RenderState_Cache.combined == 0 && !Batch.mustBreak && HasRoom(count);
}

// Hands out the next `count` vertices of the open, drawable batch.
inline uint8_t* Take(int32_t count) {
    // Reserving moves the used count before anything is written, so the caller has to fill all
    // `count` vertices or give the rest back through Batch_ReturnVertices.
    if (g_openMethod == 2) {
        uint8_t* p = Batch.writeBase + static_cast<size_t>(Batch.clientUsed) * Batch.stride;
        Batch.clientUsed += count;
        return p;
    }
    BatchBuffer* b = Batch.current;
    if (ByteAddressed(b)) {
        // writeBase points at lockStart, not at the start of the buffer: with lockStart 4800 and
        // used 5280, the vertices go 480 bytes in.
        uint8_t* p = Batch.writeBase + (b->used - b->lockStart);
        b->used += count * Batch.stride;
        return p;
    }
    uint8_t* p = Batch.writeBase + static_cast<size_t>(b->used - b->lockStart) * Batch.stride;
    b->used += count;
    return p;
}

} // namespace

// ---- options and hooks ----

void Batch_ApplyOptions(int32_t optionsFileMethod) {
    GraphicsFlush();
    // A value outside 0 to 2, like the -1 from Graphics_RenderInit, keeps the present method. The
    // runner options then override it, noVertexBuffers last, so it wins over multiVertexBuffers.
    int32_t method =
        optionsFileMethod >= 0 && optionsFileMethod <= 2 ? optionsFileMethod : CurrentMethod();
    if (Runner_Options.multiVertexBuffers) method = 1;
    if (Runner_Options.noVertexBuffers) method = 2;
    Batch_SharedBuffer = method == 0;
    Batch_ClientMemory = method == 2;
}

// Connects this code to the rest of the graphics module, which reaches flushing, frame end and
// freeing through these hooks.
void Graphics_RenderInit() {
    GraphicsModuleHooks& h = Graphics_Hooks;
    h.flush = GraphicsFlush;
    h.batchEndFrame = Batch_EndFrame;
    h.batchFreeAll = Batch_FreeAll;
    h.renderStateReset = RenderState_Reset;
    h.restoreDeviceState = RenderState_RestoreDevice;
    h.worldMatrixIdentity = WorldMatrix_SetIdentity;
    h.setViewArea = [](int32_t x, int32_t y, int32_t width, int32_t height, float angle) {
        Graphics_SetViewArea(static_cast<float>(x), static_cast<float>(y),
                             static_cast<float>(width), static_cast<float>(height), angle);
    };
    h.manualClear = Graphics_ManualClear;
    Batch_ApplyOptions(-1);
}

// Clears by drawing a quad over the whole target with identity matrices, for drivers
// whose clears go wrong. The matrices are put back while the half-pixel shift is still
// off, so the stored projection is not shifted a second time.
void Graphics_ManualClear(uint32_t argb, float depth, uint32_t flags) {
    float saved[3][16];
    for (int32_t i = 0; i < 3; ++i)
        Graphics_GetMatrix(i, saved[i]);
    // Paired with RenderState_RestoreSaved below; every state changed in between is meant to last
    // for this quad only.
    RenderState_SaveRequested();
    // The quad is drawn by the built-in stages, whatever shader the game has set.
    ShaderRecord* shader = Shader_Current();
    if (shader != nullptr) {
        Shader_SetPending(nullptr);
        Shader_Apply();
    }
    // Depth testing is on because the device writes depth only while it is enabled.
    RenderState_Set(kRSZEnable, 1);
    RenderState_Set(kRSZFunc, 8);
    RenderState_Set(kRSAlphaBlendEnable, 0);
    RenderState_Set(kRSAlphaTestEnable, 0);
    RenderState_Set(kRSLighting, 0);
    RenderState_Set(kRSCullMode, 0);
    // Bit 1 of `flags` clears colour and bit 2 depth. With flags 2 the quad writes its depth and
    // leaves the colours alone.
    RenderState_Set(kRSColourWriteEnable, (flags & 1) ? 15 : 0);
    RenderState_Set(kRSZWriteEnable, (flags & 2) ? 1 : 0);
    GraphicsDevice.halfPixel = false;
    float identity[16];
    Matrix_Identity(identity);
    for (int32_t i = 0; i < 3; ++i)
        Graphics_SetMatrix(i, identity);
    struct Corner {
        float x, y, z;
        uint32_t colour;
    };
    // With identity matrices these are clip-space positions, so -1 to 1 spans the viewport. Each
    // corner is three floats and a colour, 16 bytes, matching the format passed below.
    const Corner corners[4] = {
        {-1, -1, depth, argb}, {-1, 1, depth, argb}, {1, -1, depth, argb}, {1, 1, depth, argb}};
    void* v = Graphics_AllocVerts(kPrimTriangleStrip, nullptr, 16, 4);
    std::memcpy(v, corners, sizeof corners);
    // The quad has to be drawn now, before the saved states and matrices return, or it would be
    // drawn with those.
    GraphicsFlush();
    RenderState_RestoreSaved();
    Graphics_SetMatrix(kMatrixWorld, saved[kMatrixWorld]);
    Graphics_SetMatrix(kMatrixView, saved[kMatrixView]);
    Graphics_SetMatrix(kMatrixProjection, saved[kMatrixProjection]);
    if (shader != nullptr) {
        Shader_SetPending(shader);
        Shader_Apply();
    }
    GraphicsDevice.halfPixel = true;
}

// ---- reserving and flushing ----

void* Graphics_AllocVerts(int32_t type, TextureRecord* texture, int32_t format, int32_t count) {
    // When the request cannot join, the flush must come first: it draws with the type, texture and
    // stride that the lines below overwrite.
    if (!Joins(type, texture, format, count)) {
        GraphicsFlush();
        Batch.primitiveType = type;
        Batch.texture = texture;
        Batch.format = format;
        Batch.deviceFormat = DeviceFormatOf(format);
        Batch.stride = Batch_StrideOf(format);
        g_openMethod = CurrentMethod();
        g_drawable = OpenMemory(g_openMethod, Batch.deviceFormat, count);
    }
    // Strips and fans cannot be joined, since a second one would be connected to the first by
    // stray primitives. This is set after the flush, which itself leaves mustBreak true.
    Batch.mustBreak =
        type == kPrimLineStrip || type == kPrimTriangleStrip || type == kPrimTriangleFan;
    if (!g_drawable) {
        // Nothing to draw into: the vertices go to scratch memory and the batch is closed
        // at the next request.
        Batch.mustBreak = true;
        // An unknown format id has stride 0, so at least one byte is asked for.
        return Scratch(static_cast<size_t>(Batch.stride > 0 ? Batch.stride : 1) *
                       static_cast<size_t>(count > 0 ? count : 1));
    }
    return Take(count);
}

// Six vertices of 24 bytes, two triangles, 144 bytes in all. As a list, consecutive quads with one
// texture share a single draw.
void* Graphics_AllocQuad(TextureRecord* texture) {
    // A joined triangle list leaves the batch open (mustBreak stays false), so only the
    // hand-out is left to do; !mustBreak also means the open batch is drawable.
    if (g_drawable && Joins(kPrimTriangleList, texture, 24, 6)) return Take(6);
    return Graphics_AllocVerts(kPrimTriangleList, texture, 24, 6);
}

// Draws the open batch, if any, and then applies pending render states. It may be called with
// nothing open; the states are still flushed.
void GraphicsFlush() {
    if (Graphics_Platform.profilerBegin != nullptr)
        Graphics_Platform.profilerBegin("GraphicsFlush");
    if (Batch.primitiveType != -1) {
        if (BaseTextureStage >= 0) Texture_SetStage(BaseTextureStage, Batch.texture);
        if (g_drawable) {
            int32_t n;
            BatchBuffer* b = Batch.current;
            // Counts only this batch's vertices, since lockStart marks where it began. In the
            // shared buffer, lockStart 2400, used 3840 and stride 24 give 1440 / 24 = 60 vertices,
            // or 20 triangles.
            if (g_openMethod == 2)
                n = Batch.clientUsed;
            else if (ByteAddressed(b))
                n = Batch.stride > 0 ? (b->used - b->lockStart) / Batch.stride : 0;
            else
                n = b->used - b->lockStart;
            Batch_Draw(Batch.primitiveType, n);
            // Client memory starts over for each batch, while a device buffer keeps its used count
            // so that the next batch is written behind this one.
            if (g_openMethod == 2)
                Batch.clientUsed = 0;
            else if (GraphicsDevice.oneBatchPerBuffer)
                b->used = b->capacity; // the next batch takes a fresh buffer or rewinds
        }
    }
    Batch.primitiveType = -1;
    Batch.mustBreak = true;
    Batch.texture = kNoTexture;
    Batch.format = 0;
    g_drawable = true;
    // Must follow the draw, so that the gathered vertices are drawn before the pending states are
    // applied.
    RenderState_Flush();
    if (Graphics_Platform.profilerEnd != nullptr) Graphics_Platform.profilerEnd();
}

// Gives back the tail of the last reservation for callers that asked for more than they wrote; `n`
// must not exceed what they took. The count is converted to the unit of the open source, and
// scratch batches have nothing to undo.
void Batch_ReturnVertices(int32_t n) {
    if (Batch.primitiveType == -1 || !g_drawable) return;
    if (g_openMethod == 2)
        Batch.clientUsed -= n;
    else if (ByteAddressed(Batch.current))
        Batch.current->used -= n * Batch.stride;
    else
        Batch.current->used -= n;
}

int32_t Batch_MaxVertices() {
    return kMaxVertices;
}

// Does not draw the open batch, it only forgets it, so GraphicsFlush has to come first for those
// vertices to appear.
void Batch_EndFrame() {
    for (BatchBuffer* b = Batch.first; b != nullptr; b = b->next) {
        BatchBuffer_Unlock(b);
        // BatchBuffer_Lock sets this mark only on pooled buffers. They restart empty and begin
        // their rest, while the shared buffer carries its write position into the next frame.
        if (b->flags & kBatchUsedThisFrame) {
            if (!ByteAddressed(b)) b->used = 0;
            b->lastUseFrame = Batch.frameNumber;
            b->flags &= ~kBatchUsedThisFrame;
        }
    }
    ++Batch.frameNumber;
    Batch.current = nullptr;
    Batch.primitiveType = -1;
    Batch.mustBreak = true;
    // In this mode each batch uses up its buffer, and pooled buffers created from now on have room
    // for at least 4096 vertices.
    if (GraphicsDevice.oneBatchPerBuffer) Batch.minPooledSize = 4096;
}

void Batch_FreeAll() {
    BatchBuffer* b = Batch.first;
    while (b != nullptr) {
        // Read before DeleteBuffer frees the record that holds it.
        BatchBuffer* next = b->next;
        DeleteBuffer(b);
        b = next;
    }
    Batch.first = Batch.last = Batch.shared = Batch.current = nullptr;
    MemoryManager::Free(Batch.clientMemory);
    Batch.clientMemory = nullptr;
    Batch.clientUsed = 0;
    Batch.primitiveType = -1;
    Batch.mustBreak = true;
    MemoryManager::Free(g_scratch);
    g_scratch = nullptr;
    // Reset along with the pointer, or Scratch would take the freed memory to be still large
    // enough.
    g_scratchSize = 0;
}

// To be called while the record still exists, as the flush binds it. Afterwards Batch.texture is
// kNoTexture, so a new record at the same address cannot match by accident.
void Batch_ForgetTexture(TextureRecord* texture) {
    if (Batch.primitiveType != -1 && Batch.texture == texture) GraphicsFlush();
}

int32_t Batch_StrideOf(int32_t format) {
    if (IsFormatId(format)) {
        const VertexFormat* f = VertexFormat_Get(format);
        return f != nullptr ? f->stride : 0;
    }
    // Adds up the parts named by the format bits, with 8 bytes for each texture coordinate pair:
    // size 36 becomes 12 + 12 + 4 + 8 and comes out as 36 again.
    uint32_t fvf = static_cast<uint32_t>(DeviceFormatOf(format));
    int32_t stride = 0;
    if (fvf & gfx::kFvfXyz) stride += 12;
    if (fvf & gfx::kFvfNormal) stride += 12;
    if (fvf & gfx::kFvfDiffuse) stride += 4;
    stride += static_cast<int32_t>((fvf & gfx::kFvfTexCountMask) >> gfx::kFvfTexCountShift) * 8;
    return stride;
}

// Incomplete primitives are dropped: 5 vertices make 2 lines of a list, 4 make 2 triangles of a
// strip. Strips and fans can give a negative count, such as -1 for one vertex in a fan, so callers
// test for less than 1.
int32_t Batch_PrimitiveCount(int32_t type, int32_t n) {
    switch (type) {
    case kPrimPointList:
        return n;
    case kPrimLineList:
        return n / 2;
    case kPrimLineStrip:
        return n - 1;
    case kPrimTriangleList:
        return n / 3;
    case kPrimTriangleStrip:
    case kPrimTriangleFan:
        return n - 2;
    }
    return 0;
}

// ---- device buffers ----

bool BatchBuffer_Create(BatchBuffer* b, int32_t format, int32_t size, uint32_t flags) {
    // `size` is in bytes for a byte-addressed buffer and in vertices otherwise. The fields are
    // filled before the device is asked for, so a failed creation still leaves a record that can
    // be locked, to null, and released.
    b->format = DeviceFormatOf(format);
    b->stride = Batch_StrideOf(format);
    b->capacity = size;
    b->lastUseFrame = 0;
    b->flags = (flags & kBatchCreateByteAddressed) ? kBatchByteAddressed : 0;
    b->deviceBuffer = 0;
    b->used = b->lockStart = 0;
    b->lockedPointer = nullptr;
    int64_t bytes =
        (flags & kBatchCreateByteAddressed) ? size : static_cast<int64_t>(size) * b->stride;
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr) return false;
    auto length = static_cast<uint32_t>(bytes > 0 && bytes <= 0xFFFFFFFFll ? bytes : 0);
    if (flags & kBatchCreateDynamic) {
        b->deviceBuffer =
            device->CreateVertexBuffer(length, gfx::kBufferDynamic, gfx::Pool::SystemMem);
        // Set only when the dynamic creation worked. A buffer from the fallback below is not
        // dynamic, so BatchBuffer_Lock gives it no discard or no-overwrite flags.
        if (b->deviceBuffer != 0) b->flags |= kBatchDynamic;
    } else {
        gfx::Pool pool = GraphicsDevice.plainInterface ? gfx::Pool::Managed : gfx::Pool::Default;
        b->deviceBuffer = device->CreateVertexBuffer(length, gfx::kBufferWriteOnly, pool);
    }
    if (b->deviceBuffer == 0)
        b->deviceBuffer =
            device->CreateVertexBuffer(length, gfx::kBufferWriteOnly, gfx::Pool::Default);
    if (b->deviceBuffer == 0) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "Fatal Error: Can not create vertex buffer of size %d bytes\n%d vertex "
                      "buffers allocated with total size of %d KB\n",
                      static_cast<int32_t>(bytes), Batch.buffersCreated,
                      static_cast<int32_t>(Batch.bytesCreated / 1024));
        RuntimeError_Report(text, true);
    }
    ++Batch.buffersCreated;
    Batch.bytesCreated += bytes;
    return b->deviceBuffer != 0;
}

void BatchBuffer_Fill(BatchBuffer* b, const void* data, int32_t bytes) {
    gfx::Device* device = Graphics_GetDevice();
    if ((b->flags & kBatchLocked) || data == nullptr || device == nullptr) return;
    int64_t capacity =
        ByteAddressed(b) ? b->capacity : static_cast<int64_t>(b->capacity) * b->stride;
    // Input beyond the capacity is cut off. A dynamic buffer is discarded by the lock, so a
    // shorter input does not keep the old data behind it.
    int64_t n = bytes < capacity ? bytes : capacity;
    uint32_t lockFlags = (b->flags & kBatchDynamic) ? gfx::kLockDiscard : 0;
    void* p = device->LockVertexBuffer(b->deviceBuffer, 0, 0, lockFlags);
    if (p == nullptr) {
        RuntimeError_Report("Error: Could not update vertex buffer", false);
        return;
    }
    if (n > 0) std::memcpy(p, data, static_cast<size_t>(n));
    if (!device->UnlockVertexBuffer(b->deviceBuffer))
        RuntimeError_Report("Error: Could not unlock vertex buffer", false);
}

void BatchBuffer_DrawDevice(int32_t type, int32_t count, TextureRecord* texture, BatchBuffer* b) {
    // Vertices gathered earlier must reach the device first to keep the drawing order, and their
    // flush would otherwise replace the texture bound below.
    GraphicsFlush();
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr) return;
    if (BaseTextureStage >= 0) Texture_SetStage(BaseTextureStage, texture);
    BatchBuffer_Unlock(b);
    SetDeviceFormat(device, b->format);
    device->SetStreamSource(b->deviceBuffer, 0, static_cast<uint32_t>(b->stride));
    int32_t primitives = Batch_PrimitiveCount(type, count);
    if (primitives < 1) return;
    device->DrawPrimitive(static_cast<gfx::Primitive>(type), 0, static_cast<uint32_t>(primitives));
    ++Batch.drawCalls;
}

// Frees the device buffer but keeps the record, which DeleteBuffer frees. With the handle at 0 a
// second call does nothing to the device.
void BatchBuffer_Release(BatchBuffer* b) {
    gfx::Device* device = Graphics_GetDevice();
    if (b->deviceBuffer != 0 && device != nullptr) device->ReleaseVertexBuffer(b->deviceBuffer);
    b->deviceBuffer = 0;
    b->flags &= ~kBatchLocked;
    b->lockedPointer = nullptr;
}

// Locking from the used count to the end: a vertex-addressed buffer's first lock in a
// frame discards (dynamic) and marks it used this frame; otherwise a dynamic buffer is
// appended to without overwriting, or discarded when locked from its start.
uint8_t* BatchBuffer_Lock(BatchBuffer* b) {
    // lockStart keeps its value from the first lock here, matching the pointer returned.
    if (b->flags & kBatchLocked) return b->lockedPointer;
    bool byteAddressed = ByteAddressed(b);
    bool dynamic = (b->flags & kBatchDynamic) != 0;
    int64_t scale = byteAddressed ? 1 : b->stride;
    // With stride 24, capacity 2048 and 200 used, the lock starts at byte 4800 and covers 1848 *
    // 24 = 44352 bytes.
    int64_t offset = b->used * scale;
    int64_t size = static_cast<int64_t>(b->capacity - b->used) * scale;
    b->lockStart = b->used;
    uint32_t lockFlags = 0;
    if (!byteAddressed && !(b->flags & kBatchUsedThisFrame)) {
        b->flags |= kBatchUsedThisFrame;
        lockFlags = dynamic ? gfx::kLockDiscard : 0;
    } else if (dynamic) {
        // No-overwrite promises the device that data of earlier draws stays untouched, so it need
        // not wait for them; the promise holds as the locked range begins behind them.
        lockFlags = offset > 0 ? gfx::kLockNoOverwrite : gfx::kLockDiscard;
    }
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr || b->deviceBuffer == 0 || size <= 0) return nullptr;
    void* p = device->LockVertexBuffer(b->deviceBuffer, static_cast<uint32_t>(offset),
                                       static_cast<uint32_t>(size), lockFlags);
    if (p == nullptr) return nullptr;
    b->flags |= kBatchLocked;
    b->lockedPointer = static_cast<uint8_t*>(p);
    return b->lockedPointer;
}

// Accepts null and buffers that are not locked, so Batch_EndFrame can run it over the whole list.
void BatchBuffer_Unlock(BatchBuffer* b) {
    if (b == nullptr || !(b->flags & kBatchLocked)) return;
    gfx::Device* device = Graphics_GetDevice();
    if (device != nullptr) device->UnlockVertexBuffer(b->deviceBuffer);
    b->flags &= ~kBatchLocked;
    b->lockedPointer = nullptr;
}

bool Batch_SupportsDeviceBuffers() {
    return true;
}
