// The primitive builder: vertices collected one by one between Primitive_Begin and
// Primitive_End (the draw_primitive built-ins and path drawing).
#include "Graphics/Graphics_Draw.h"

#include "Code/Code_Error.h"
#include "Graphics/Graphics_DrawVertex.h"
#include "Graphics/Graphics_TextureTable.h"

#include <cstring>

using namespace DrawVertex;

int32_t PrimitiveKind = 0;
int32_t PrimitiveTexture = -1;
TPageEntry* PrimitivePage = nullptr;
float PrimitiveTexWidth = 1.0f;
float PrimitiveTexHeight = 1.0f;
int32_t PrimitiveCount = 0;
PrimitiveVertex PrimitiveVertices[kPrimitiveMaxVertices];

namespace {

// The depth is read as each vertex is added, so a depth change between two calls leaves the
// vertices at different z.
void Append(float x, float y, uint32_t colour, float u, float v) {
    if (PrimitiveCount >= kPrimitiveMaxVertices) return;
    PrimitiveVertices[PrimitiveCount++] = PrimitiveVertex{x, y, Depth(), colour, u, v};
}

// With a page entry, u and v of 0..1 span the entry's area of its texture page.
void MapToPage(float* u, float* v) {
    // Without a page entry u and v go through unchanged. With an area starting at 100, 50 wide, on
    // a texture of 1024 texels, u = 0.5 becomes (100 + 25) / 1024, about 0.122.
    if (PrimitivePage == nullptr) return;
    const TPageEntry* e = PrimitivePage;
    *u = (e->sourceX + e->targetWidth * *u) / PrimitiveTexWidth;
    *v = (e->sourceY + e->targetHeight * *v) / PrimitiveTexHeight;
}

} // namespace

void Primitive_Begin(int32_t kind, int32_t texture) {
    PrimitiveCount = 0;
    PrimitiveKind = kind;
    PrimitiveTexture = texture;
    // Cleared before the handle is resolved, or a plain texture would be mapped through the area
    // of the previous primitive's entry.
    PrimitivePage = nullptr;
    int32_t id = -1;
    TPageEntry* entry = nullptr;
    switch (TextureHandle_Resolve(texture, &id, &entry)) {
    case TextureHandleKind::Texture:
        return;
    case TextureHandleKind::None:
        PrimitiveTexture = -1;
        return;
    case TextureHandleKind::PageEntry: {
        PrimitivePage = entry;
        PrimitiveTexture = id;
        // The size of the device texture the entry lies on (1 when it has none, so that
        // the coordinates stay finite).
        const TextureEntry* t = TextureTable_Entry(id);
        // texelWidth is the size of one texel in texture coordinates, so its reciprocal is the
        // width in texels: 1/1024 gives 1024.
        PrimitiveTexWidth = t != nullptr && t->texelWidth > 0 ? 1.0f / t->texelWidth : 1.0f;
        PrimitiveTexHeight = t != nullptr && t->texelHeight > 0 ? 1.0f / t->texelHeight : 1.0f;
        return;
    }
    case TextureHandleKind::Invalid:
        break;
    }
    // The refused value is dropped before the error is reported, so the builder does not hold it
    // whether or not the report returns.
    PrimitiveTexture = -1;
    RuntimeError_Report("Illegal texture supplied.", true);
}

void Primitive_AddVertex(float x, float y) {
    Append(x, y, DrawColour, 0.0f, 0.0f);
}

void Primitive_AddVertexColour(float x, float y, uint32_t colour, float alpha) {
    Append(x, y, ConvertColourAlpha(colour, Colour_AlphaToByte(alpha)), 0.0f, 0.0f);
}

void Primitive_AddVertexTexture(float x, float y, float u, float v) {
    MapToPage(&u, &v);
    Append(x, y, DrawColour, u, v);
}

void Primitive_AddVertexTextureColour(float x, float y, float u, float v, uint32_t colour,
                                      float alpha) {
    MapToPage(&u, &v);
    Append(x, y, ConvertColourAlpha(colour, Colour_AlphaToByte(alpha)), u, v);
}

int32_t Primitive_End() {
    if (PrimitiveKind < kPrimPointList || PrimitiveKind > kPrimTriangleFan) return 0;
    // Two vertices of a triangle list make no whole primitive, so no batch space is taken for
    // them.
    if (Batch_PrimitiveCount(PrimitiveKind, PrimitiveCount) < 1) return 0;
    // The texture is looked up at submission, not in Primitive_Begin; one that has gone by then is
    // drawn with a null record.
    TextureRecord* record =
        Texture_Exists(PrimitiveTexture) ? Texture_GetNative(PrimitiveTexture) : nullptr;
    void* out = Graphics_AllocVerts(PrimitiveKind, record, 24, PrimitiveCount);
    // A plain byte copy works because PrimitiveVertex has the 24-byte stride asked for above.
    std::memcpy(out, PrimitiveVertices, sizeof(PrimitiveVertex) * PrimitiveCount);
    return PrimitiveCount;
}
