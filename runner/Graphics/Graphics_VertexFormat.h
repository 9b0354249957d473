// Vertex formats: layouts of game-made vertices, built element by element between
// vertex_format_begin and vertex_format_end. A finished format has an id (its slot in the
// format table | kVertexFormatIdFlag) and a device vertex declaration; vertex buffers and
// the batcher draw in it. Main thread only.
#pragma once

#include <cstdint>

constexpr int32_t kVertexFormatIdFlag = 0x1000000;
constexpr int32_t kVertexFormatMaxElements = 32;

// Element types (size in bytes): 1..4 one to four floats (4, 8, 12, 16), 5 a colour word
// 0xAARRGGBB (4), 6 four unsigned bytes (4).
enum : int32_t {
    kVertexTypeFloat1 = 1,
    kVertexTypeFloat2 = 2,
    kVertexTypeFloat3 = 3,
    kVertexTypeFloat4 = 4,
    kVertexTypeColour = 5,
    kVertexTypeUByte4 = 6,
};
// Element usages 1..14: 1 position, 2 colour, 3 normal, 4 texture coordinates; 5..14 only
// through vertex_format_add_custom (5, 6 blend weight; 7, 8 tangent; 9 binormal;
// 10 tessellation factor; 11 transformed position; 12 fog; 13 depth; 14 sample).
enum : int32_t {
    kVertexUsagePosition = 1,
    kVertexUsageColour = 2,
    kVertexUsageNormal = 3,
    kVertexUsageTexCoord = 4,
};

struct VertexElement {
    int32_t offset; // bytes from the start of the vertex
    int32_t type;   // 1..6
    int32_t usage;  // 1..14
    uint32_t bit;   // the element's own bit in its format
};

struct VertexFormat {
    int32_t id; // slot | kVertexFormatIdFlag; 0 while under construction
    int32_t elementCount;
    VertexElement* elements; // owned (tracked memory)
    uint32_t declaration;    // device vertex declaration, owned; 0 when none
    uint32_t mask;           // OR of the element bits
    int32_t stride;          // bytes per vertex
};

// The format of an id; null when the id lacks the flag, its slot is out of range or empty.
VertexFormat* VertexFormat_Get(int32_t id);
// Byte size of an element type (0 for an unknown type).
int32_t VertexFormat_TypeSize(int32_t type);
// Appends an element after the ones present.
void VertexFormat_AddElement(VertexFormat* format, int32_t type, int32_t usage, uint32_t bit);
// Reverses the bytes of every 4-byte unit of `count` vertices of `data` from `byteOffset`
// on, within an area of `areaSize` bytes (-1: unbounded), wrapping around its end when
// `wrap` is set.
void VertexFormat_SwapByteOrder(const VertexFormat* format, uint8_t* data, int32_t count,
                                int32_t byteOffset, int32_t areaSize, bool wrap);
// Frees every format and the table and clears the builder (game end).
void VertexFormat_Reset();
// The same at process shutdown.
void VertexFormat_FreeAll();

// Registers the vertex_format_* built-ins in their order.
void InitVertexFormatFunctions();
