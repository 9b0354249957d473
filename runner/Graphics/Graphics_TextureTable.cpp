/*
 * Keeps the table that maps texture ids to device records, hands out script handles for page
 * entries, loads pages from game data, and turns draw calls into textured quads in the batch. An
 * id is an index into the table: a creation routine makes a record, takes a slot and fills it, and
 * later calls look the slot up through one validity check. Loading has an order: TPAG_Read builds
 * the page list first, then TXTR_Read creates the textures and rewrites the page entries from
 * chunk indices to table ids. The draw routines work out corners, colours and texture coordinates,
 * then write vertices straight into memory reserved from the batcher.
 */
#include "Graphics/Graphics_TextureTable.h"

#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Bitmap.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Platform/MemoryManager.h"
#include "host/gfx/gfx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

// While nonzero, the lowest bits of two colour channels carry the corner number of a quad's
// vertex, as WithCorner packs it; at zero, colours pass through unchanged.
uint8_t CornerIdEnabled = 0;

namespace {

// Each entry is a block of its own, so a TextureEntry pointer stays good when this array grows;
// TextureTable_Reset ends it. An id is the index here and keeps its slot even after the texture is
// freed.
TextureEntry** g_entries = nullptr; // tracked memory
// Counts slots, free ones included, so it is an upper bound for ids and not the number of live
// textures.
int32_t g_textureCount = 0;

// Registry of the page entries that scripts hold handles of.
std::vector<TPageEntry*> g_pageHandles;
// The reverse of g_pageHandles, so that an entry asked for twice gets the same handle. The two
// containers must change together, as TextureHandle_OfPageEntry and TextureHandle_ForgetPageEntry
// do.
std::unordered_map<TPageEntry*, int32_t> g_pageHandleOf;

// The gate for ids that come from outside: a negative id, one past the table and one whose slot
// was freed all give null, which callers turn into false, a null record or a neutral value.
TextureEntry* Valid(int32_t id) {
    if (id < 0 || id >= g_textureCount || g_entries[id] == nullptr || !g_entries[id]->inUse)
        return nullptr;
    return g_entries[id];
}

// The size of one texel in texture coordinates. A size of 0, as when no record could be made,
// gives 1 instead of a division by zero.
float Inverse(int32_t size) {
    return size != 0 ? 1.0f / static_cast<float>(size) : 1.0f;
}

// Marks the slot as used, which TextureTable_AllocEntry does not do, so it must follow that call
// before another slot is asked for. The entry takes over the record, which may be null: the id is
// then still valid but has no native texture. The texel sizes come from the texture's real size,
// which can be larger than the width and height kept here.
void FillEntry(int32_t id, TextureRecord* record, int32_t width, int32_t height, int32_t texelWidth,
               int32_t texelHeight) {
    TextureEntry* e = g_entries[id];
    e->record = record;
    e->width = static_cast<int16_t>(width);
    e->height = static_cast<int16_t>(height);
    e->texelWidth = Inverse(texelWidth);
    e->texelHeight = Inverse(texelHeight);
    e->inUse = 1;
}

// An entry list inside the chunk: its count and the offset table, both in bounds.
bool ReadList(const uint8_t* data, uint32_t length, uint32_t* count) {
    // The count is compared by division so that a huge value cannot overflow a product. A chunk of
    // 12 bytes has (12 - 4) / 4 = 2 offsets at most.
    if (data == nullptr || length < 4) return false;
    *count = Bytes_ReadU32(data);
    return *count <= (length - 4) / 4;
}

// ---- Quad helpers ------------------------------------------------------------------------

struct QuadVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
// The draw routines cast the batcher's memory to QuadVertex and reserve it by kVertexSize; a
// change in the struct's size would shift every vertex after the first.
static_assert(sizeof(QuadVertex) == 24, "the 24-byte vertex of the batcher");

enum : int32_t { kTriangleList = 4, kTriangleFan = 6, kVertexSize = 24 };

// alpha * 255 clamped to 0..255 and rounded to nearest, ties to even.
uint8_t AlphaByteRounded(float alpha) {
    float a = alpha * 255.0f;
    // Written as a negated comparison so that a NaN alpha also ends up as 0, since converting NaN
    // to an integer is undefined.
    if (!(a > 0.0f)) a = 0.0f;
    if (a > 255.0f) a = 255.0f;
    return static_cast<uint8_t>(std::nearbyint(a));
}

// Corner numbers: top-left 0, top-right 1, bottom-right 2, bottom-left 3.
uint32_t WithCorner(uint32_t colour, uint32_t corner) {
    if (!CornerIdEnabled) return colour;
    // Bit 0 takes the corner's low bit and bit 16 its high bit. Bottom-right, 2, clears bit 0 and
    // sets bit 16; bottom-left, 3, sets both. The change to the colour is at most one step in two
    // channels.
    return (colour & ~0x10001u) | (corner & 1) | ((corner >> 1) & 1) << 16;
}

struct Point {
    float x, y;
};

// The corners (left, top) .. (right, bottom) relative to the centre (cx, cy), rotated by
// `angle` unless |angle| is below `threshold`: top-left, top-right, bottom-right,
// bottom-left.
void Corners(float cx, float cy, float left, float top, float right, float bottom, float angle,
             float threshold, Point out[4]) {
    const float px[4] = {left, right, right, left}, py[4] = {top, top, bottom, bottom};
    // Below the threshold the corners are plain sums, so unrotated quads keep exact coordinates
    // and skip the trigonometry. The callers choose different thresholds, so the angle at which
    // rotation starts depends on the routine.
    if (std::fabs(angle) < threshold) {
        for (int i = 0; i < 4; ++i)
            out[i] = Point{cx + px[i], cy + py[i]};
        return;
    }
    // The angle is in radians. With y growing downwards a positive angle turns counter-clockwise
    // on screen: the offset (1, 0) at a quarter turn becomes (0, -1), which is up.
    float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 4; ++i)
        out[i] = Point{cx + px[i] * c + py[i] * s, cy - px[i] * s + py[i] * c};
}

QuadVertex Vertex(Point p, float z, uint32_t colour, float u, float v) {
    return QuadVertex{p.x, p.y, z, colour, u, v};
}

// Writes a quad's six vertices in the standard order: top-left, top-right, bottom-right,
// bottom-right, bottom-left, top-left; colours per corner, at the current drawing depth.
inline void WriteStandard(QuadVertex* v, const Point p[4], float uL, float vT, float uR, float vB,
                          const uint32_t c[4]) {
    // Read after the vertices were reserved, because callers pass in memory that the batcher has
    // already handed out.
    const float z = Graphics_Matrices.drawDepth;
    v[0] = Vertex(p[0], z, c[0], uL, vT);
    v[1] = Vertex(p[1], z, c[1], uR, vT);
    v[2] = Vertex(p[2], z, c[2], uR, vB);
    // The two triangles share the diagonal from top-left to bottom-right, so its end points are
    // copied and not computed twice.
    v[3] = v[2];
    v[4] = Vertex(p[3], z, c[3], uL, vB);
    v[5] = v[0];
}

// A quad reserved in the batch and written in the standard order.
inline void EmitStandard(TextureRecord* record, const Point p[4], float uL, float vT, float uR,
                         float vB, const uint32_t c[4]) {
    WriteStandard(static_cast<QuadVertex*>(Graphics_AllocQuad(record)), p, uL, vT, uR, vB, c);
}

// One colour, with the corner ids when `ids`.
void Colours(uint32_t colour, bool ids, uint32_t out[4]) {
    // The corner number is the array index, so the colours must later be paired with points in the
    // same order: top-left, top-right, bottom-right, bottom-left.
    for (uint32_t i = 0; i < 4; ++i)
        out[i] = ids ? WithCorner(colour, i) : colour;
}

// The texture coordinates of a page entry's stored image.
struct PageUV {
    float uL, vT, uR, vB;
};
PageUV EntryUV(const TPageEntry* e, const TextureEntry* t) {
    // Scales page pixels by the texel size. On a page 256 texels wide, sourceX 64 with sourceWidth
    // 32 gives uL = 0.25 and uR = 0.375.
    return PageUV{e->sourceX * t->texelWidth, e->sourceY * t->texelHeight,
                  (e->sourceX + e->sourceWidth) * t->texelWidth,
                  (e->sourceY + e->sourceHeight) * t->texelHeight};
}

// An entry with a target size of 0 would give a quad without area, so it becomes one pixel. The
// change is written into the entry itself, which for entries read by TPAG_Read lies in the
// container's memory, and later draws see it.
void FixZeroTarget(TPageEntry* e) {
    if (e->targetWidth == 0) e->targetWidth = 1;
    if (e->targetHeight == 0) e->targetHeight = 1;
}

// Colour_ToARGB(0xFFFFFF, Draw_GetAlpha()), worked out again only when the draw alpha
// changes (both are functions of DrawAlpha alone).
uint32_t WhiteAtDrawAlpha() {
    static uint32_t alpha = ~0u, word = 0;
    // The cache key is the raw DrawAlpha word, so a change made there is noticed at the next call
    // without any notification.
    if (DrawAlpha != alpha) {
        word = Colour_ToARGB(0xFFFFFF, Draw_GetAlpha());
        alpha = DrawAlpha;
    }
    return word;
}

// The entry's textureId is a table id only once TXTR_Read has replaced the chunk index in it; a
// null entry or a freed texture gives null.
TextureEntry* EntryTexture(const TPageEntry* e) {
    return e != nullptr ? Valid(e->textureId) : nullptr;
}

// The trimming of the part routines: the requested rectangle (of the untrimmed frame) is
// cut to the stored image and the position moved along the rotated axes.
struct Trim {
    float left, top, width, height, x, y;
};
Trim TrimPart(const TPageEntry* e, float left, float top, float w, float h, float x, float y,
              float xs, float ys, float angle) {
    float s = std::sin(angle), c = std::cos(angle);
    Trim t{0, 0, w, h, x, y};
    // The request starts left of the stored image. With targetX 4, left 1, width 10, xs 2 and
    // angle 0, d is 3: the width shrinks to 7, x moves right by 6 and t.left stays 0, the first
    // stored column. The shift is cut to whole pixels.
    if (e->targetX > left) {
        float d = static_cast<float>(e->targetX) - left;
        t.width -= d;
        t.x += std::trunc(d * c * xs);
        t.y -= std::trunc(d * s * ys);
    } else {
        // The request starts inside the stored image, so the position stays and the offset is made
        // relative to the image: left 10 with targetX 4 gives 6.
        t.left = left - e->targetX;
    }
    if (e->targetY > top) {
        float d = static_cast<float>(e->targetY) - top;
        t.height -= d;
        // Moving down the image's own vertical axis changes x as well once it is rotated; at angle
        // 0 the sine is 0 and only y moves.
        t.x += std::trunc(d * s * xs);
        t.y += std::trunc(d * c * ys);
    } else {
        t.top = top - e->targetY;
    }
    t.width = std::min(t.width, static_cast<float>(e->targetWidth));
    t.height = std::min(t.height, static_cast<float>(e->targetHeight));
    return t;
}

} // namespace

// ---- The table ---------------------------------------------------------------------------

int32_t TextureTable_AllocEntry() {
    // The lowest free slot is reused before the table grows, so ids stay small, and an id can name
    // a new texture after the old one was freed. The slot is still marked free on return;
    // FillEntry must claim it.
    for (int32_t id = 0; id < g_textureCount; ++id)
        if (!g_entries[id]->inUse) return id;
    // Grows the pointer array by one; the entries themselves do not move.
    MemoryManager::SetLength(reinterpret_cast<void**>(&g_entries),
                             sizeof(TextureEntry*) * (g_textureCount + 1), __FILE__, __LINE__);
    g_entries[g_textureCount] = static_cast<TextureEntry*>(
        MemoryManager::Alloc(sizeof(TextureEntry), __FILE__, __LINE__, true));
    return g_textureCount++;
}

int32_t Texture_CreateEmpty(int32_t width, int32_t height, bool renderTarget) {
    TextureRecord* record =
        TextureRecord_Create(width, height, 1, renderTarget, kTextureFormatARGB);
    int32_t id = TextureTable_AllocEntry();
    // The texel size uses the record's own size, which may have been rounded up. An image 100 wide
    // in a texture 128 wide gets a texel width of 1/128, so Texture_GetUVWidth returns 100/128 =
    // 0.78125 and the padding is not drawn.
    int32_t tw = record != nullptr ? TextureRecord_Width(record) : 0;
    int32_t th = record != nullptr ? TextureRecord_Height(record) : 0;
    FillEntry(id, record, width, height, tw, th);
    return id;
}

int32_t Texture_CreateFromData(int32_t width, int32_t height, uint8_t* data, int32_t size) {
    TextureImageInfo info;
    // The byte count alone picks the path: exactly width x height x 4 means raw pixels, anything
    // else goes to the block and image decoder. The product is formed in 64 bits so that it cannot
    // wrap before the comparison. A 1 x 1 image of 4 bytes is raw.
    TextureRecord* record =
        static_cast<int64_t>(size) == static_cast<int64_t>(width) * height * 4
            ? Texture_CreateNativeFromPixels(data, width, height, &info, kTextureFormatARGB)
            : Texture_CreateNative(data, size > 0 ? static_cast<size_t>(size) : 0, &info,
                                   kTextureFormatARGB);
    int32_t id = TextureTable_AllocEntry();
    FillEntry(id, record, width, height, info.width, info.height);
    return id;
}

int32_t Texture_CreateFromImage(uint8_t* data, int32_t size, int32_t, bool) {
    TextureImageInfo info;
    TextureRecord* record = Texture_CreateNative(data, size > 0 ? static_cast<size_t>(size) : 0,
                                                 &info, kTextureFormatARGB);
    // Both the size and the texel size come from the decoded image, so the texture coordinates of
    // a whole image run from 0 to 1.
    int16_t width = static_cast<int16_t>(info.width), height = static_cast<int16_t>(info.height);
    int32_t id = TextureTable_AllocEntry();
    FillEntry(id, record, width, height, width, height);
    return id;
}

int32_t TextureTable_CreateFromBitmap(const CBitmap32* bitmap) {
    // The size passed on is exactly four bytes a pixel, which makes Texture_CreateFromData take
    // its raw pixel path.
    if (bitmap == nullptr) return -1;
    return Texture_CreateFromData(bitmap->GetWidth(), bitmap->GetHeight(),
                                  reinterpret_cast<uint8_t*>(bitmap->GetData()),
                                  bitmap->GetWidth() * bitmap->GetHeight() * 4);
}

// Wraps a record made elsewhere. The entry owns it from here on, since Texture_Free frees the
// record together with the slot.
int32_t Texture_CreateFromNative(TextureRecord* record, int32_t width, int32_t height) {
    int32_t id = TextureTable_AllocEntry();
    FillEntry(id, record, width, height, width, height);
    return id;
}

int32_t Texture_CreateFromAlpha(int32_t width, int32_t height, const uint8_t* coverage) {
    // Negative sizes count as 0, so the conversion to an unsigned size cannot turn them into huge
    // counts.
    size_t count = static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0);
    auto* pixels =
        static_cast<uint32_t*>(MemoryManager::Alloc(count * 4 + 4, __FILE__, __LINE__, false));
    // Each pixel is white with the coverage as its alpha: coverage 0x80 becomes 0x80FFFFFF. A draw
    // colour multiplied in later then tints the shape freely.
    for (size_t i = 0; i < count; ++i)
        pixels[i] = uint32_t{coverage[i]} << 24 | 0x00FFFFFFu;
    int32_t id = Texture_CreateEmpty(width, height, false);
    TextureEntry* e = g_entries[id];
    // If the pixels cannot be stored, the slot just taken is given back and the caller gets -1.
    // The temporary pixels are freed on either path.
    if (!TextureRecord_SetPixels(e->record, 0, e->width, e->height,
                                 reinterpret_cast<const uint8_t*>(pixels))) {
        Texture_Free(id);
        id = -1;
    }
    MemoryManager::Free(pixels);
    return id;
}

// Frees the record but keeps the slot for reuse. A second call with the same id does nothing while
// the slot is free, because Valid then rejects it.
void Texture_Free(int32_t id) {
    TextureEntry* e = Valid(id);
    if (e == nullptr) return;
    TextureRecord_Free(e->record);
    e->record = nullptr;
    e->inUse = 0;
}

bool Texture_Exists(int32_t id) {
    return Valid(id) != nullptr;
}

// Null has two meanings here: the id is not in use, or its entry has no record. Texture_Exists
// tells them apart.
TextureRecord* Texture_GetNative(int32_t id) {
    TextureEntry* e = Valid(id);
    return e != nullptr ? e->record : nullptr;
}

float Texture_GetUVWidth(int32_t id) {
    TextureEntry* e = Valid(id);
    // The share of the device texture that the image fills, which is below 1 when the texture was
    // made larger than the image. An unknown id gives 1.
    return e != nullptr ? e->texelWidth * e->width : 1.0f;
}

float Texture_GetUVHeight(int32_t id) {
    TextureEntry* e = Valid(id);
    return e != nullptr ? e->texelHeight * e->height : 1.0f;
}

void Texture_Preload(int32_t id) {
    TextureEntry* e = Valid(id);
    gfx::Device* device = Graphics_GetDevice();
    // A record whose device texture has not been made yet is passed over; this call does not
    // create it.
    if (e != nullptr && e->record != nullptr && e->record->texture != 0 && device != nullptr)
        device->PreloadTexture(e->record->texture);
}

void Texture_SetPriority(int32_t id, int32_t priority) {
    TextureEntry* e = Valid(id);
    gfx::Device* device = Graphics_GetDevice();
    if (e != nullptr && e->record != nullptr && e->record->texture != 0 && device != nullptr)
        device->SetTexturePriority(e->record->texture, static_cast<uint32_t>(priority));
}

void Texture_EvictAll() {
    // Walks the records and not the table, so render targets and other records without an id are
    // reached too. The next pointer is read after the eviction, which therefore has to leave the
    // record in the list.
    for (TextureRecord* r = TextureRecord_First(); r != nullptr; r = r->next)
        TextureRecord_Evict(r);
}

// Releases the entries and the array only. The records they point to are not freed, which is why
// TextureTable_Shutdown calls Texture_Free on the slots first. Every id is invalid afterwards.
void TextureTable_Reset() {
    for (int32_t id = 0; id < g_textureCount; ++id)
        MemoryManager::Free(g_entries[id]);
    MemoryManager::Free(g_entries);
    g_entries = nullptr;
    g_textureCount = 0;
}

void TextureTable_Shutdown() {
    for (int32_t id = 0; id < g_textureCount; ++id)
        Texture_Free(id);
    TextureTable_Reset();
    // The hook is optional, so it is tested before the call.
    if (Graphics_Hooks.surfacesFreeAll != nullptr) Graphics_Hooks.surfacesFreeAll();
}

int32_t TextureTable_Count() {
    return g_textureCount;
}

const TextureEntry* TextureTable_Entry(int32_t id) {
    return Valid(id);
}

// Fills in the hooks through which the device code reaches the texture table and the render
// targets, so it has to run before those hooks are needed.
void Graphics_TextureInit() {
    Graphics_Hooks.textureTableReset = TextureTable_Reset;
    Graphics_Hooks.createWhiteTexture = [] {
        uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        return Texture_CreateFromData(1, 1, white, 4);
    };
    Graphics_Hooks.freeTexture = Texture_Free;
    Graphics_Hooks.renderTargetsReset = RenderTarget_Reset;
    Graphics_Hooks.renderTargetsUnwind = RenderTarget_Unwind;
}

// ---- Texture handles ---------------------------------------------------------------------

int64_t TextureHandle_OfPageEntry(TPageEntry* entry) {
    auto it = g_pageHandleOf.find(entry);
    if (it != g_pageHandleOf.end()) return kTexturePageHandleBase + it->second;
    int32_t number = static_cast<int32_t>(g_pageHandles.size());
    // A number given up by TextureHandle_ForgetPageEntry is used again before the list grows. With
    // numbers 0, 1 and 2 taken and 1 forgotten, the next new entry gets 1.
    for (int32_t i = 0; i < number; ++i)
        if (g_pageHandles[i] == nullptr) {
            number = i;
            break;
        }
    if (number == static_cast<int32_t>(g_pageHandles.size())) g_pageHandles.push_back(nullptr);
    g_pageHandles[number] = entry;
    g_pageHandleOf[entry] = number;
    return kTexturePageHandleBase + number;
}

// Has to be called before the entry's memory goes away, because TextureHandle_Resolve reads
// through the stored pointer. The slot is set to null and not erased, so the numbers of the other
// entries stay the same.
void TextureHandle_ForgetPageEntry(TPageEntry* entry) {
    auto it = g_pageHandleOf.find(entry);
    if (it == g_pageHandleOf.end()) return;
    g_pageHandles[it->second] = nullptr;
    g_pageHandleOf.erase(it);
}

TextureHandleKind TextureHandle_Resolve(int64_t value, int32_t* id, TPageEntry** entry) {
    // The outputs are set first, so None and Invalid leave -1 and null behind. Either pointer may
    // be null when the caller does not need that result.
    if (id != nullptr) *id = -1;
    if (entry != nullptr) *entry = nullptr;
    // The range is tested on the 64-bit value before it is narrowed, so a large number cannot wrap
    // around to a live id.
    if (value >= 0 && value < g_textureCount && Valid(static_cast<int32_t>(value)) != nullptr) {
        if (id != nullptr) *id = static_cast<int32_t>(value);
        return TextureHandleKind::Texture;
    }
    if (value == -1) return TextureHandleKind::None;
    int64_t number = value - kTexturePageHandleBase;
    // Values below the table size belong to texture ids: a freed id, or a negative number other
    // than -1, is Invalid and is not tried as a page handle.
    if (value < g_textureCount || number < 0 || number >= static_cast<int64_t>(g_pageHandles.size()) ||
        g_pageHandles[number] == nullptr)
        return TextureHandleKind::Invalid;
    TPageEntry* e = g_pageHandles[number];
    // The texture id is copied from the entry without a check that the texture is still in use.
    if (id != nullptr) *id = e->textureId;
    if (entry != nullptr) *entry = e;
    return TextureHandleKind::PageEntry;
}

// ---- Game-data chunks ----------------------------------------------------------------------

bool TPAG_Read(const uint8_t* data, uint32_t length, uint8_t* base, size_t baseSize,
               TexturePageList* out) {
    uint32_t count = 0;
    if (!ReadList(data, length, &count)) return false;
    // One pointer more than needed is reserved, so a count of 0 still asks for a block of some
    // size.
    auto** entries = static_cast<TPageEntry**>(
        MemoryManager::Alloc(sizeof(TPageEntry*) * (count + 1), __FILE__, __LINE__, true));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = Bytes_ReadU32(data + 4 + 4 * i);
        // Nothing is written for an offset of 0, but its slot stays, so the later entries keep
        // their index. TXTR_Read skips null slots.
        if (offset == 0) continue;
        // The offset is compared with the size first so that the subtraction cannot wrap. The
        // entry must lie wholly inside the container and at an even address offset, as it holds
        // 16-bit fields.
        if (offset > baseSize || baseSize - offset < sizeof(TPageEntry) || (offset & 1) != 0) {
            MemoryManager::Free(entries);
            return false;
        }
        // The entry is used in place and not copied, so the container must outlive the list, and
        // writes to an entry change the container.
        entries[i] = reinterpret_cast<TPageEntry*>(base + offset);
    }
    // The old list is released only when the new one has been read completely, so a failed read
    // leaves it as it was.
    TexturePageList_Free(out);
    out->count = count;
    out->entries = entries;
    return true;
}

void TexturePageList_Free(TexturePageList* list) {
    MemoryManager::Free(list->entries);
    list->entries = nullptr;
    list->count = 0;
}

// Each page image is handed over with the chunk's length as its size, cut to the bytes
// left in the container so that no decoder reads past it.
bool TXTR_Read(const uint8_t* data, uint32_t length, uint8_t* base, size_t baseSize,
               const TexturePageList& pages) {
    uint32_t count = 0;
    if (!ReadList(data, length, &count)) return false;
    // The first pass checks every offset before any texture is made, so a bad chunk fails without
    // leaving textures behind. An entry needs 8 bytes: its flags and the offset of its image.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = Bytes_ReadU32(data + 4 + 4 * i);
        if (entry != 0 && (entry > baseSize || baseSize - entry < 8)) return false;
        uint32_t image = entry != 0 ? Bytes_ReadU32(base + entry + 4) : 0;
        if (image >= baseSize) return false;
    }
    std::vector<int32_t> ids(count, -1);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = Bytes_ReadU32(data + 4 + 4 * i);
        uint32_t flags = entry != 0 ? Bytes_ReadU32(base + entry) : 0;
        uint32_t image = entry != 0 ? Bytes_ReadU32(base + entry + 4) : 0;
        uint8_t* bytes = image != 0 ? base + image : nullptr;
        // The decoders take an int32 size.
        size_t size =
            bytes != nullptr ? std::min<size_t>({length, baseSize - image, INT32_MAX}) : 0;
        // An empty slot in the chunk, or one without image data, still goes through creation and
        // gets an id, so ids lines up with the chunk's indices.
        ids[i] = Texture_CreateFromImage(bytes, static_cast<int32_t>(size), 0, (flags & 1) != 0);
    }
    for (uint32_t i = 0; i < pages.count; ++i) {
        TPageEntry* page = pages.entries[i];
        if (page == nullptr) continue;
        int16_t index = page->textureId;
        // Replaces the chunk's index by the table id. If slot 0 is already taken, index 0 may
        // become id 1. A second pass over the same pages would treat ids as indices, so the list
        // must be fresh from the container. An index outside the chunk is reported and left
        // unchanged.
        if (index >= 0 && static_cast<uint32_t>(index) < count)
            page->textureId = static_cast<int16_t>(ids[index]);
        else
            Console_Main->Output("what!!!!\n");
    }
    return true;
}

// ---- Quad drawing ---------------------------------------------------------------------------

void Texture_EmitQuad(TextureRecord* record, float x0, float y0, float x1, float y1, float x2,
                      float y2, float x3, float y3, float uL, float vT, float uR, float vB,
                      uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3) {
    // The corners go round the outline from top-left to bottom-left, and colour c0 belongs to
    // corner 0. The points need not form a rectangle.
    const Point p[4] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
    const uint32_t c[4] = {c0, c1, c2, c3};
    EmitStandard(record, p, uL, vT, uR, vB, c);
}

bool Texture_Draw(int32_t id, float x, float y) {
    TextureEntry* t = Valid(id);
    if (t == nullptr) return false;
    Point p[4];
    // An angle of 0 under a threshold of 1 takes the unrotated branch, so (x, y) is the top-left
    // corner.
    Corners(x, y, 0, 0, t->width, t->height, 0, 1, p);
    uint32_t c[4];
    Colours(0x00FFFFFFu | Colour_AlphaToByte(Draw_GetAlpha()) << 24, true, c);
    EmitStandard(t->record, p, 0, 0, t->width * t->texelWidth, t->height * t->texelHeight, c);
    return true;
}

// The quad is reserved first and built straight into the batch, so that little has to live
// across the reservation's call (the depth is read after it, as before).
bool TPageEntry_Draw(TPageEntry* e, float x, float y) {
    TextureEntry* t = EntryTexture(e);
    if (t == nullptr) return false;
    FixZeroTarget(e);
    // Fetched before the reservation, since the conversion may call other routines.
    const uint32_t colour = WhiteAtDrawAlpha();
    auto* v = static_cast<QuadVertex*>(Graphics_AllocQuad(t->record));
    // The unrotated corners of Corners(x + targetX, y + targetY, 0, 0, targetWidth,
    // targetHeight, 0, 1, p), the same sums (its added zeros change no bits: x + targetX is
    // never -0).
    const float left = x + e->targetX, top = y + e->targetY;
    const float right = left + static_cast<float>(e->targetWidth);
    const float bottom = top + static_cast<float>(e->targetHeight);
    const Point p[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    uint32_t c[4] = {colour, colour, colour, colour};
    // Without corner ids the four equal colours set above are already right, so the usual case
    // skips the loop.
    if (CornerIdEnabled) Colours(colour, true, c);
    const PageUV uv = EntryUV(e, t);
    WriteStandard(v, p, uv.uL, uv.vT, uv.uR, uv.vB, c);
    return true;
}

bool Texture_DrawExt(int32_t id, float xo, float yo, float x, float y, float xs, float ys,
                     float angle, uint32_t colour, float alpha) {
    TextureEntry* t = Valid(id);
    if (t == nullptr) return false;
    // An entry of no size is given 8 x 8 pixels with a texel of 1/8, so the quad shows the whole
    // texture: 8 x 0.125 = 1. The sizes stay in the table, and later draws and Texture_GetUVWidth
    // use them.
    if (t->width == 0 || t->height == 0) {
        t->width = t->height = 8;
        t->texelWidth = t->texelHeight = 0.125f;
    }
    // The origin is placed on (x, y), which is also the centre of rotation. Origin 16, width 32
    // and scale 2 give -32 to 32. A negative scale swaps the sides and so mirrors the image.
    float left = -xo * xs, top = -yo * ys;
    Point p[4];
    Corners(x, y, left, top, left + t->width * xs, top + t->height * ys, angle, 0.001f, p);
    uint32_t c[4];
    Colours(Colour_ToARGB(colour, alpha), false, c);
    EmitStandard(t->record, p, 0, 0, t->width * t->texelWidth, t->height * t->texelHeight, c);
    return true;
}

bool TPageEntry_DrawExt(TPageEntry* e, float xo, float yo, float x, float y, float xs, float ys,
                        float angle, uint32_t colour, float alpha) {
    TextureEntry* t = EntryTexture(e);
    if (t == nullptr) return false;
    FixZeroTarget(e);
    // The stored image sits targetX, targetY inside the untrimmed frame, so that offset counts
    // against the origin before scaling: targetX 4, origin 16 and scale 2 give a left edge of -24.
    float left = (e->targetX - xo) * xs, top = (e->targetY - yo) * ys;
    Point p[4];
    Corners(x, y, left, top, left + e->targetWidth * xs, top + e->targetHeight * ys, angle, 0.001f,
            p);
    uint32_t c[4];
    Colours(Colour_ToARGB(colour, alpha), true, c);
    PageUV uv = EntryUV(e, t);
    EmitStandard(t->record, p, uv.uL, uv.vT, uv.uR, uv.vB, c);
    return true;
}

bool Texture_DrawPart(int32_t id, float left, float top, float w, float h, float x, float y,
                      float xs, float ys, float angle, uint32_t colour, float alpha) {
    TextureEntry* t = Valid(id);
    if (t == nullptr) return false;
    Point p[4];
    // The part's top-left corner lies on (x, y) and is the centre of rotation; there is no origin
    // here.
    Corners(x, y, 0, 0, w * xs, h * ys, angle, 0.001f, p);
    uint32_t c[4];
    Colours(Colour_ToARGB(colour, alpha), false, c);
    EmitStandard(t->record, p, left * t->texelWidth, top * t->texelHeight,
                 (left + w) * t->texelWidth, (top + h) * t->texelHeight, c);
    return true;
}

// Vertices in the order top-left, top-right, bottom-left, top-right, bottom-right,
// bottom-left.
bool TPageEntry_DrawPart(TPageEntry* e, float left, float top, float w, float h, float x, float y,
                         float xs, float ys, float angle, uint32_t colour, float alpha) {
    TextureEntry* t = EntryTexture(e);
    if (t == nullptr) return false;
    Trim trim = TrimPart(e, left, top, w, h, x, y, xs, ys, angle);
    Point p[4];
    Corners(trim.x, trim.y, 0, 0, trim.width * xs, trim.height * ys, angle, 0.001f, p);
    // The stored image may have another size than the area it fills, so trimmed offsets are turned
    // into page texels: 32 stored over 64 target pixels gives 0.5, and an offset of 10 becomes 5
    // texels.
    float fx = static_cast<float>(static_cast<double>(e->sourceWidth) / e->targetWidth);
    float fy = static_cast<float>(static_cast<double>(e->sourceHeight) / e->targetHeight);
    float uL = (e->sourceX + fx * trim.left) * t->texelWidth;
    float vT = (e->sourceY + fy * trim.top) * t->texelHeight;
    float uR = (e->sourceX + fx * trim.left + fx * trim.width) * t->texelWidth;
    float vB = (e->sourceY + fy * trim.top + fy * trim.height) * t->texelHeight;
    uint32_t c[4];
    Colours(Colour_ToARGB(colour, alpha), true, c);
    auto* v =
        static_cast<QuadVertex*>(Graphics_AllocVerts(kTriangleList, t->record, kVertexSize, 6));
    float z = Graphics_Matrices.drawDepth;
    v[0] = Vertex(p[0], z, c[0], uL, vT);
    v[1] = Vertex(p[1], z, c[1], uR, vT);
    v[2] = Vertex(p[3], z, c[3], uL, vB);
    // This order splits the quad along the other diagonal, top-right to bottom-left, which shows
    // in how values are interpolated once the quad is not axis-aligned or its colours differ.
    v[3] = v[1];
    v[4] = Vertex(p[2], z, c[2], uR, vB);
    v[5] = v[2];
    return true;
}

bool Texture_DrawGeneral(int32_t id, float left, float top, float w, float h, float x, float y,
                         float xs, float ys, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                         uint32_t c4, float alpha) {
    TextureEntry* t = Valid(id);
    if (t == nullptr) return false;
    Point p[4];
    Corners(x, y, 0, 0, w * xs, h * ys, angle, 0.01f, p);
    // The alpha is converted once and combined with the four corner colours, which blend across
    // the quad.
    uint32_t a = Colour_AlphaToByte(alpha);
    const uint32_t c[4] = {ConvertColourAlpha(c1, a), ConvertColourAlpha(c2, a),
                           ConvertColourAlpha(c3, a), ConvertColourAlpha(c4, a)};
    EmitStandard(t->record, p, left * t->texelWidth, top * t->texelHeight,
                 (left + w) * t->texelWidth, (top + h) * t->texelHeight, c);
    return true;
}

bool TPageEntry_DrawGeneral(TPageEntry* e, float left, float top, float w, float h, float x,
                            float y, float xs, float ys, float angle, uint32_t c1, uint32_t c2,
                            uint32_t c3, uint32_t c4, float alpha) {
    TextureEntry* t = EntryTexture(e);
    if (t == nullptr) return false;
    Trim trim = TrimPart(e, left, top, w, h, x, y, xs, ys, angle);
    Point p[4];
    Corners(trim.x, trim.y, 0, 0, trim.width * xs, trim.height * ys, angle, 0.01f, p);
    float uL = (e->sourceX + trim.left) * t->texelWidth;
    float vT = (e->sourceY + trim.top) * t->texelHeight;
    float uR = (e->sourceX + trim.left + trim.width) * t->texelWidth;
    float vB = (e->sourceY + trim.top + trim.height) * t->texelHeight;
    uint8_t a = AlphaByteRounded(alpha);
    // The colours get their corner numbers here because Texture_EmitQuad writes them as given.
    Texture_EmitQuad(
        t->record, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, uL, vT, uR, vB,
        WithCorner(ConvertColourAlpha(c1, a), 0), WithCorner(ConvertColourAlpha(c2, a), 1),
        WithCorner(ConvertColourAlpha(c3, a), 2), WithCorner(ConvertColourAlpha(c4, a), 3));
    return true;
}

bool TPageEntry_DrawPos(TPageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3,
                        float x4, float y4, uint32_t colour, float alpha) {
    TextureEntry* t = EntryTexture(e);
    if (t == nullptr) return false;
    // The caller's four points are used as they are, in the order top-left, top-right,
    // bottom-right, bottom-left; the entry's target rectangle and origin play no part.
    const Point p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    uint32_t c[4];
    Colours(Colour_ToARGB(colour, alpha), true, c);
    PageUV uv = EntryUV(e, t);
    EmitStandard(t->record, p, uv.uL, uv.vT, uv.uR, uv.vB, c);
    return true;
}

// One triangle fan per tile, the tiles stepping by the scaled image size from the first
// column and row at or before the area's left and top edges.
bool Texture_DrawTiled(int32_t id, float xo, float yo, float x, float y, float xs, float ys,
                       bool htile, bool vtile, float ax, float ay, float aw, float ah,
                       uint32_t colour, float alpha) {
    TextureEntry* t = Valid(id);
    if (t == nullptr) return false;
    // The step is cut to whole pixels: a width of 10 at scale 1.25 steps by 12, though the quad
    // itself is 12.5 wide.
    int32_t stepX = static_cast<int32_t>(t->width * xs),
            stepY = static_cast<int32_t>(t->height * ys);
    // A step of 0 or less would keep the loops below from ever reaching the far edge.
    if (stepX <= 0 || stepY <= 0) return false;
    uint32_t c = ConvertColourAlpha(colour, AlphaByteRounded(alpha));
    // Offsets of a tile's left and right edges from its position, with the origin scaled in; g and
    // hb are the same for top and bottom.
    float e = -xo * xs, f = t->width * xs + e;
    float g = -yo * ys, hb = t->height * ys + g;
    float uR = t->width * t->texelWidth, vB = t->height * t->texelHeight;
    auto first = [](float position, int32_t step, bool tile, float areaStart) {
        int32_t j = static_cast<int32_t>(std::lrint(position));
        if (!tile) return j;
        // The remainder is moved to 0 or below, then stepped up to the tile that reaches the area.
        // Position 35 with step 16 gives 3, then -13; an area starting at 40 moves that to 35,
        // whose tile ends at 51.
        j %= step;
        if (j > 0) j -= step;
        while (areaStart > j + step)
            j += step;
        return j;
    };
    float z = Graphics_Matrices.drawDepth;
    for (int32_t j = first(x, stepX, htile, ax); ax + aw > j; j += stepX) {
        for (int32_t r = first(y, stepY, vtile, ay); ay + ah > r; r += stepY) {
            auto* v = static_cast<QuadVertex*>(
                Graphics_AllocVerts(kTriangleFan, t->record, kVertexSize, 4));
            v[0] = QuadVertex{j + e, r + g, z, c, 0, 0};
            v[1] = QuadVertex{j + f, r + g, z, c, uR, 0};
            v[2] = QuadVertex{j + f, r + hb, z, c, uR, vB};
            v[3] = QuadVertex{j + e, r + hb, z, c, 0, vB};
            // An axis that is not tiled gets one pass, and even that is skipped when its position
            // lies at or past the area's far edge.
            if (!vtile) break;
        }
        if (!htile) break;
    }
    return true;
}

// All tiles of the culling rectangle go into one reservation, or groups of rows under the
// batcher's limit; a single row longer than the limit is split into runs of columns.
bool TPageEntry_DrawTiled(TPageEntry* entry, float xo, float yo, float x, float y, float xs,
                          float ys, bool htile, bool vtile, float, float, float, float,
                          uint32_t colour, float alpha) {
    TextureEntry* t = EntryTexture(entry);
    if (xs < 0.0001f || ys < 0.0001f || t == nullptr) return false;
    if (!htile && !vtile) return TPageEntry_DrawExt(entry, xo, yo, x, y, xs, ys, 0, colour, alpha);
    // Tiles step by the bounding size and not by the stored image, so a trimmed border stays as a
    // gap between them.
    float tx = entry->boundingWidth * xs, ty = entry->boundingHeight * ys;
    if (!(tx > 0.0f) || !(ty > 0.0f)) return false; // a tile of no size would never end
    // The culling rectangle as it was last computed, not brought up to date.
    const int32_t* cull = Graphics_Matrices.cullRect;
    int32_t left = cull[0], top = cull[1], right = cull[2], bottom = cull[3];
    float coveredWidth = tx, coveredHeight = ty;
    if (htile) {
        // The start is moved back to at least a tile before the left edge, or nearly two when the
        // remainder is negative. With left 0 and tx 16, x 35 starts at -13 and x -5 at -21.
        x = left + std::fmod(x - left, tx) - tx;
        // Adds two spare tiles for that early start. A rectangle 100 wide with tx 16 gives 115 /
        // 16 + 2 = 9.1875, cut to 9 columns below.
        coveredWidth = ((static_cast<float>(right - left) + tx - 1) / tx + 2) * tx;
    }
    if (vtile) {
        y = top + std::fmod(y - top, ty) - ty;
        coveredHeight = ((static_cast<float>(bottom - top) + ty - 1) / ty + 2) * ty;
    }
    // An axis that is not tiled covers one tile and gives 1. The counts are 64-bit so that the
    // vertex products below do not overflow.
    int64_t columns = static_cast<int64_t>(coveredWidth / tx);
    int64_t rows = static_cast<int64_t>(coveredHeight / ty);
    if (columns <= 0 || rows <= 0) return true;

    uint32_t c = Colour_ToARGB(colour, alpha);
    const uint32_t cTL = WithCorner(c, 0), cTR = WithCorner(c, 1), cBR = WithCorner(c, 2),
                   cBL = WithCorner(c, 3);
    PageUV uv = EntryUV(entry, t);
    float z = Graphics_Matrices.drawDepth;
    int64_t limit = Batch_MaxVertices();
    int64_t tilesPerRun = limit / 6;
    // With a limit of 65536, 100 columns by 200 rows need 120000 vertices, so the groups hold
    // 65536 / 600 = 109 rows, then 91. At 12000 columns one row needs 72000, the result is 0, and
    // each row is split into runs of 10922 and 1078 tiles.
    int64_t rowsPerGroup = columns * 6 * rows <= limit ? rows : limit / (columns * 6);
    QuadVertex* v = nullptr;
    for (int64_t r = 0; r < rows; ++r) {
        if (rowsPerGroup > 0 && r % rowsPerGroup == 0) {
            // The last group is cut to the rows that are left, so the number reserved is the
            // number written.
            int64_t groupRows = std::min(rowsPerGroup, rows - r);
            v = static_cast<QuadVertex*>(
                Graphics_AllocVerts(kTriangleList, t->record, kVertexSize,
                                    static_cast<int32_t>(columns * 6 * groupRows)));
        }
        // Computed from the row number and not by repeated addition, so rounding errors do not
        // build up over many rows.
        float yt = y + entry->targetY * ys + r * ty, yb = yt + entry->targetHeight * ys;
        for (int64_t col = 0; col < columns; ++col) {
            // Used only when a single row is over the limit. The column count restarts with each
            // row, so a run does not continue into the next one.
            if (rowsPerGroup == 0 && col % tilesPerRun == 0) {
                int64_t run = std::min(tilesPerRun, columns - col);
                v = static_cast<QuadVertex*>(Graphics_AllocVerts(
                    kTriangleList, t->record, kVertexSize, static_cast<int32_t>(run * 6)));
            }
            float xl = x + entry->targetX * xs + col * tx, xr = xl + entry->targetWidth * xs;
            *v++ = QuadVertex{xl, yb, z, cBL, uv.uL, uv.vB};
            *v++ = QuadVertex{xl, yt, z, cTL, uv.uL, uv.vT};
            *v++ = QuadVertex{xr, yt, z, cTR, uv.uR, uv.vT};
            *v++ = QuadVertex{xr, yt, z, cTR, uv.uR, uv.vT};
            *v++ = QuadVertex{xr, yb, z, cBR, uv.uR, uv.vB};
            *v++ = QuadVertex{xl, yb, z, cBL, uv.uL, uv.vB};
        }
    }
    return true;
}
