// The texture table and the drawing of textures and texture-page entries as quads.
//
// A texture id (int32) indexes the table; -1 is none. Ids are never removed: a freed
// entry is reused by the lowest-numbered next creation. A texture-page entry (TPageEntry)
// names a rectangle of a texture page; sprite frames, backgrounds and font sheets point at
// one each. The drawing routines write 24-byte vertices (x, y, z floats, colour word
// 0xAARRGGBB, u, v floats) into the vertex batch, z being the current 2-D depth; angles
// are radians, counter-clockwise on screen; colours are game colours 0x00BBGGRR with an
// alpha 0..1. Each returns false (and draws nothing) for an unknown texture.
#pragma once

#include <cstddef>
#include <cstdint>

class CBitmap32;
struct TextureRecord;

struct TextureEntry {
    TextureRecord* record; // owned; null when no device texture could be made
    int16_t width;         // of the image, pixels
    int16_t height;
    float texelWidth; // 1 / width of the device texture (which may be larger)
    float texelHeight;
    uint8_t inUse; // 0: free, reused by the next creation
};

// Eleven signed 16-bit fields, the 22-byte record of the game data's TPAG chunk.
struct TPageEntry {
    int16_t sourceX, sourceY; // top-left of the image on the page, texels
    int16_t sourceWidth, sourceHeight;
    int16_t targetX, targetY;              // offset of the stored image in the untrimmed frame
    int16_t targetWidth, targetHeight;     // size drawn at scale 1 (0 is treated as 1)
    int16_t boundingWidth, boundingHeight; // the untrimmed frame: the tile size of tiling
    int16_t textureId;                     // the page's texture id
};
static_assert(sizeof(TPageEntry) == 22, "TPageEntry is the 22-byte game-data record");

// Set by shader_enable_corner_id: quad routines that honour it store the corner number
// (top-left 0, top-right 1, bottom-right 2, bottom-left 3) in bit 0 and bit 16 of each
// vertex colour.
extern uint8_t CornerIdEnabled;

// ---- The table ---------------------------------------------------------------------------
int32_t TextureTable_AllocEntry();
int32_t Texture_CreateEmpty(int32_t width, int32_t height, bool renderTarget);
// Raw pixels when size = width * height * 4, else an encoded image or "RAW " block
// (which is converted in place).
int32_t Texture_CreateFromData(int32_t width, int32_t height, uint8_t* data, int32_t size);
// The texture of a game-data page image (encoded or "RAW "); the size is the image's.
int32_t Texture_CreateFromImage(uint8_t* data, int32_t size, int32_t ignored, bool flag);
int32_t TextureTable_CreateFromBitmap(const CBitmap32* bitmap);
// Wraps a record made elsewhere; the table owns it from now on.
int32_t Texture_CreateFromNative(TextureRecord* record, int32_t width, int32_t height);
// White pixels whose alpha comes from an 8-bit coverage map, rows top first; -1 when the
// pixels cannot reach the device.
int32_t Texture_CreateFromAlpha(int32_t width, int32_t height, const uint8_t* coverage);
void Texture_Free(int32_t id);
bool Texture_Exists(int32_t id);
TextureRecord* Texture_GetNative(int32_t id);
// The share of the device texture that the image covers (1 for an unknown id).
float Texture_GetUVWidth(int32_t id);
float Texture_GetUVHeight(int32_t id);
void Texture_Preload(int32_t id);
void Texture_SetPriority(int32_t id, int32_t priority);
void Texture_EvictAll();
// Forgets every entry without touching the device textures (graphics start-up).
void TextureTable_Reset();
// Frees every texture and the table, then every surface (runner shutdown).
void TextureTable_Shutdown();
int32_t TextureTable_Count();
// The entry of a valid id, else null.
const TextureEntry* TextureTable_Entry(int32_t id);

// Installs the table's and the render targets' calls in the device's hook table.
void Graphics_TextureInit();

// ---- Texture handles of scripts -----------------------------------------------------------
// Scripts pass a texture id or a page-entry reference in one value. A page-entry
// reference is kTexturePageHandleBase + its number in a registry, a value that no
// texture id reaches.
constexpr int64_t kTexturePageHandleBase = 0x40000000;
enum class TextureHandleKind { None, Texture, PageEntry, Invalid };
// The handle of an entry (the same entry always gets the same handle).
int64_t TextureHandle_OfPageEntry(TPageEntry* entry);
// An entry that is about to be freed leaves the registry; its handle names nothing.
void TextureHandle_ForgetPageEntry(TPageEntry* entry);
// -1 is none; a texture in use is a texture; another value not below the table's count is
// a page entry when registered; anything else is invalid. `id` receives the texture id of
// a texture or a page entry, `entry` the page entry (either may be null).
TextureHandleKind TextureHandle_Resolve(int64_t value, int32_t* id, TPageEntry** entry);

// ---- Game-data chunks ---------------------------------------------------------------------
// Both read an entry list (u32 count, then count u32 offsets from the container start,
// 0 for an empty slot) inside the container `base` of `baseSize` bytes.

struct TexturePageList {
    uint32_t count = 0;
    TPageEntry** entries = nullptr; // tracked memory; null slots for empty entries
};
// TPAG: the page entries (22 bytes each, inside the container). False when damaged.
bool TPAG_Read(const uint8_t* data, uint32_t length, uint8_t* base, size_t baseSize,
               TexturePageList* out);
void TexturePageList_Free(TexturePageList* list);
// TXTR: one texture per entry {u32 flags, u32 image offset}, then every page entry's
// texture field (a TXTR index) becomes that texture's id ("what!!!!" for an index outside
// the entries). False when damaged.
bool TXTR_Read(const uint8_t* data, uint32_t length, uint8_t* base, size_t baseSize,
               const TexturePageList& pages);

// ---- Quad drawing ---------------------------------------------------------------------------
bool Texture_Draw(int32_t id, float x, float y);
bool TPageEntry_Draw(TPageEntry* entry, float x, float y);
bool Texture_DrawExt(int32_t id, float xo, float yo, float x, float y, float xscale, float yscale,
                     float angle, uint32_t colour, float alpha);
bool TPageEntry_DrawExt(TPageEntry* entry, float xo, float yo, float x, float y, float xscale,
                        float yscale, float angle, uint32_t colour, float alpha);
bool Texture_DrawPart(int32_t id, float left, float top, float width, float height, float x,
                      float y, float xscale, float yscale, float angle, uint32_t colour,
                      float alpha);
bool TPageEntry_DrawPart(TPageEntry* entry, float left, float top, float width, float height,
                         float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                         float alpha);
bool Texture_DrawGeneral(int32_t id, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float angle, uint32_t colour1,
                         uint32_t colour2, uint32_t colour3, uint32_t colour4, float alpha);
bool TPageEntry_DrawGeneral(TPageEntry* entry, float left, float top, float width, float height,
                            float x, float y, float xscale, float yscale, float angle,
                            uint32_t colour1, uint32_t colour2, uint32_t colour3, uint32_t colour4,
                            float alpha);
bool TPageEntry_DrawPos(TPageEntry* entry, float x1, float y1, float x2, float y2, float x3,
                        float y3, float x4, float y4, uint32_t colour, float alpha);
bool Texture_DrawTiled(int32_t id, float xo, float yo, float x, float y, float xscale, float yscale,
                       bool htile, bool vtile, float areaX, float areaY, float areaWidth,
                       float areaHeight, uint32_t colour, float alpha);
// Covers the culling rectangle last computed (the area arguments are not used).
bool TPageEntry_DrawTiled(TPageEntry* entry, float xo, float yo, float x, float y, float xscale,
                          float yscale, bool htile, bool vtile, float areaX, float areaY,
                          float areaWidth, float areaHeight, uint32_t colour, float alpha);
// Two triangles of the corners top-left, top-right, bottom-right, bottom-left (device
// colours c0..c3 on them).
void Texture_EmitQuad(TextureRecord* record, float x0, float y0, float x1, float y1, float x2,
                      float y2, float x3, float y3, float uL, float vT, float uR, float vB,
                      uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3);
