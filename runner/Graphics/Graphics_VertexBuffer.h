// Vertex buffers that game code fills itself: created, begun in a vertex format, written
// element by element, ended, then submitted for drawing (copied into the vertex batch) or
// frozen into a device vertex buffer and drawn from there. A buffer's index is its slot
// in the vertex-buffer table. Main thread only.
#pragma once

#include <cstdint>

struct BatchBuffer;
struct TextureRecord;
struct VertexFormat;

constexpr uint32_t kVertexBufferDefaultSize = 32768; // bytes, vertex_create_buffer
constexpr uint32_t kVertexBufferMinimumSize = 256;   // bytes, the least a buffer is made with

struct VertexBuffer {
    uint8_t* data;              // owned (tracked memory), zero-filled when made; null once frozen
    uint32_t capacity;          // bytes of the data area
    uint32_t length;            // bytes written (whole vertices for the checking writers)
    uint32_t elementIndex;      // elements written of the current vertex (non-checking writers)
    uint32_t elementsPerVertex; // of the building format
    uint32_t writtenMask;       // bits of the building format's elements written in the current
                                // vertex (checking writers); 0 between vertices
    int32_t vertexCount;        // finished vertices
    bool frozen;
    // Formats are kept by id and looked up at each use, so a format deleted while a buffer
    // still names it reads as none (a later format may take its id).
    int32_t building;    // id of the format being written (vertex_begin .. vertex_end), 0 none
    int32_t format;      // id of the format of the finished data, 0 none
    BatchBuffer* device; // the device vertex buffer of a frozen buffer, owned; or null
};

// The building and the data format of a buffer; null when none (or deleted).
VertexFormat* VertexBuffer_BuildingFormat(const VertexBuffer* buffer);
VertexFormat* VertexBuffer_DataFormat(const VertexBuffer* buffer);

// The buffer of an index; null outside the table (an empty slot is null too).
VertexBuffer* VertexBuffer_Get(int32_t index);
int32_t VertexBuffer_Count();
// A new buffer with a zero-filled data area of `capacity` bytes in the first empty slot
// (the table doubles, 32 slots the first time, when none is free); its index.
int32_t VertexBuffer_Create(uint32_t capacity);
// Frees the buffer's data, device buffer and record and empties its slot; false when
// the index names no buffer.
bool VertexBuffer_Delete(int32_t index);
// Deletes every buffer and frees the table.
void VertexBuffer_FreeAll();
// Releases every buffer's device vertex buffer, keeping the records (graphics shutdown).
void VertexBuffer_ReleaseDeviceBuffers();
// Installs VertexBuffer_ReleaseDeviceBuffers as the device's shutdown hook (graphics
// start-up, beside the batcher's hooks).
void VertexBuffer_Init();

// Starts writing in `format` from length 0; the data format and the data stay.
void VertexBuffer_Begin(VertexBuffer* buffer, const VertexFormat* format);
// Grows the data area for one more vertex of the building format when needed (the
// capacity grows by half plus one vertex; new bytes are zero).
void VertexBuffer_ReserveVertex(VertexBuffer* buffer);
// Grows the data area so that `bytes` more fit after the length (the non-checking writers).
void VertexBuffer_Reserve(VertexBuffer* buffer, uint32_t bytes);

// Outcome of claiming an element of the current vertex.
enum class VertexClaim { Claimed, AlreadyWritten, NotInFormat };
// Finds the first element of the building format of `usage` (any usage when < 0) and
// `type` whose bit is not yet written, marks it and gives where to write it in *at (in
// the current vertex). When every element of the vertex is then marked, the vertex is
// finished: the mask clears, the count and the length advance.
VertexClaim VertexBuffer_ClaimElement(VertexBuffer* buffer, int32_t usage, int32_t type,
                                      uint8_t** at);

// Ends writing: the building format becomes the data format.
void VertexBuffer_End(VertexBuffer* buffer);
// Draws the finished vertices with `type` (1..6) and the texture handle `texture` (a
// texture id or a page-entry handle; anything else draws untextured).
void VertexBuffer_Submit(VertexBuffer* buffer, int32_t type, int64_t texture);
// Moves the data into a device vertex buffer; nothing without a data format or when the
// device buffer cannot be made.
void VertexBuffer_Freeze(VertexBuffer* buffer);

// The colour word 0xAARRGGBB of a game colour 0x00BBGGRR and an alpha (0..1, clamped).
uint32_t VertexBuffer_ColourWord(uint32_t colour, double alpha);
