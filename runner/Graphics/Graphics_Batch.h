// The vertex batcher: every 2-D drawing routine reserves its vertices here and fills
// them; consecutive requests with the same primitive type, texture and vertex format
// share one device draw call while no render state is pending.
//
// The vertex memory comes from one of three methods (VertexBufferMethod): 0 one shared
// dynamic vertex buffer, 1 a pool of dynamic buffers per format, 2 plain client memory
// drawn from the caller's memory. Main thread only; needs a device to draw.
#pragma once

#include <cstdint>

struct TextureRecord; // the device side of a texture (texture module)

// Primitive types.
enum : int32_t {
    kPrimPointList = 1,
    kPrimLineList = 2,
    kPrimLineStrip = 3,
    kPrimTriangleList = 4,
    kPrimTriangleStrip = 5,
    kPrimTriangleFan = 6,
};

// Vertex sizes a request may name instead of a vertex-format id: 16 (x, y, z floats,
// colour word), 24 (then u, v floats), 36 (x, y, z, normal x, y, z, colour, u, v).
// Their fixed-function formats:
enum : int32_t {
    kFormatXyzColour = 0x42,
    kFormatXyzColourTex = 0x142,
    kFormatXyzNormalColourTex = 0x152,
};

// One device vertex buffer with its bookkeeping. Counts are vertices, or bytes when
// kBatchByteAddressed is set.
struct BatchBuffer {
    BatchBuffer* previous;
    BatchBuffer* next;
    uint32_t flags;        // kBatch* below
    uint32_t deviceBuffer; // device handle, owned; 0 when none
    int32_t format;        // fixed-function format or vertex-format id
    int32_t stride;        // bytes per vertex
    int32_t lockStart;     // used count at the last lock
    int32_t used;          // written since the buffer was last rewound
    int32_t capacity;
    uint8_t* lockedPointer; // memory of the locked range, starting at lockStart
    uint64_t lastUseFrame;  // frame number of the last frame the buffer was used in
};
constexpr uint32_t kBatchLocked = 1;
constexpr uint32_t kBatchDynamic = 2;
constexpr uint32_t kBatchUsedThisFrame = 4;
constexpr uint32_t kBatchByteAddressed = 8;

// The batcher's program-wide state.
struct BatchState {
    int32_t primitiveType = -1;       // -1: no open batch
    TextureRecord* texture = nullptr; // texture of the open batch (may be none)
    int32_t format = 0;               // format as requested (size or id)
    int32_t deviceFormat = 0;         // fixed-function format or id of the open batch
    int32_t stride = 0;
    bool mustBreak = true;          // the open batch cannot be extended
    BatchBuffer* current = nullptr; // the buffer being filled
    uint8_t* writeBase = nullptr;   // start of the memory handed out for the open batch
    BatchBuffer* first = nullptr;   // buffer list in creation order
    BatchBuffer* last = nullptr;
    BatchBuffer* shared = nullptr;   // method 0
    int32_t sharedCapacity = 294912; // bytes
    uint8_t* clientMemory = nullptr; // method 2, tracked memory
    int32_t clientCapacity = 294912; // bytes
    int32_t clientUsed = 0;          // vertices
    int32_t minPooledSize = 16384;   // method 1, vertices
    uint64_t frameNumber = 10;       // advanced at every frame end
    int32_t buffersCreated = 0;
    int64_t bytesCreated = 0;
    int32_t drawCalls = 0; // the debug overlay resets it every frame
};
extern BatchState Batch;

// The method flags (0: shared; 1: neither; 2: client memory). The display built-ins read
// and change them at run time, flushing first.
extern bool Batch_SharedBuffer;
extern bool Batch_ClientMemory;

// Picks the method: `optionsFileMethod` (VertexBufferMethod of the options file, 0..2,
// -1 when absent), overridden by -multivb (1) and -novb (2) on the command line.
void Batch_ApplyOptions(int32_t optionsFileMethod);

// Installs the hooks of the batcher, the render-state cache and the matrix layer into
// the device module (flush, end of frame, freeing, state reset and restore, world
// matrix, view area, manual clear) and applies the command line's method.
void Graphics_RenderInit();

// Clears the current target by drawing (the manual-clear workaround): colour `argb`
// (0xAARRGGBB) when flags has 1, depth `depth` when it has 2; stencil is not touched.
// Render states and matrices are put back afterwards.
void Graphics_ManualClear(uint32_t argb, float depth, uint32_t flags);

// Room for `count` vertices of `format` (a vertex size 16, 24, 36, another fixed-function
// format, or a vertex-format id) for primitives of `type` with `texture` (null: none).
// The memory is valid until the next flush; 1 <= count <= Batch_MaxVertices().
void* Graphics_AllocVerts(int32_t type, TextureRecord* texture, int32_t format, int32_t count);
// Graphics_AllocVerts(kPrimTriangleList, texture, 24, 6), one textured quad of six 24-byte
// vertices, with the request that joins the open batch handled without the general checks'
// call (the sprite and page-entry draws reserve one quad per call).
void* Graphics_AllocQuad(TextureRecord* texture);
// Draws the open batch, then sends the pending render and sampler states.
void GraphicsFlush();
// Gives back the last `n` vertices reserved.
void Batch_ReturnVertices(int32_t n);
// The largest count one request may ask for.
int32_t Batch_MaxVertices();
// Closes the frame's batches and rewinds the buffers used in it (frame end).
void Batch_EndFrame();
// Releases and deletes every buffer and the client memory.
void Batch_FreeAll();
// Draws the open batch when it uses `texture`, so that nothing refers to a record that
// is about to lose its device texture or be freed.
void Batch_ForgetTexture(TextureRecord* texture);
// Bytes per vertex of a format (vertex size, fixed-function format or format id).
int32_t Batch_StrideOf(int32_t format);

// Creation flags of BatchBuffer_Create.
constexpr uint32_t kBatchCreateDynamic = 2;
constexpr uint32_t kBatchCreateByteAddressed = 8;
// Makes the device buffer of `buffer` for `size` vertices (bytes with
// kBatchCreateByteAddressed) of `format` (a vertex size stands for its fixed format). A buffer the
// device cannot make is the fatal report naming its size; the record then has no device buffer and
// false is returned.
bool BatchBuffer_Create(BatchBuffer* buffer, int32_t format, int32_t size, uint32_t flags);
// Copies min(bytes, capacity in bytes) of `data` into the buffer through a lock of the
// whole buffer; nothing when the buffer is locked or `data` is null.
void BatchBuffer_Fill(BatchBuffer* buffer, const void* data, int32_t bytes);
// Flushes the batch, then draws `count` vertices of `buffer` from its first vertex with
// `texture` on the base texture stage.
void BatchBuffer_DrawDevice(int32_t type, int32_t count, TextureRecord* texture,
                            BatchBuffer* buffer);
void BatchBuffer_Release(BatchBuffer* buffer);
// Locks from the used count to the end (see the locking rules in the source); the
// pointer is also kept in the record. Nothing when already locked.
uint8_t* BatchBuffer_Lock(BatchBuffer* buffer);
void BatchBuffer_Unlock(BatchBuffer* buffer);
bool Batch_SupportsDeviceBuffers();

// Primitives that `n` vertices of `type` make (0 when not even one).
int32_t Batch_PrimitiveCount(int32_t type, int32_t n);
