// The sprite record: construction and freeing, the SPRT entry, frame textures and page
// entries, and the frame queries.
#include "Sprite/Sprite_Class.h"

#include "Graphics/Graphics_Bitmap.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"
#include "Animation/SkeletonAnimation_Class.h"
#include "Graphics/Graphics_Screen.h"
#include "Sprite/Sprite_Vector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// SPRT entry layout: fixed fields up to the frame count, then the frames or the extended
// form's version and kind.
constexpr uint32_t kEntryFixed = 60;    // name .. frame count
constexpr uint32_t kEntryExtended = 72; // .. version, kind, skipped word
// The 72 bytes of the extended form plus five 4-byte words.
constexpr uint32_t kEntrySkeleton = 92; // .. the skeleton's five lengths and sizes
constexpr uint32_t kPageEntrySize = 22; // a TPAG record

// The memory comes zeroed and no constructor runs, so this suits plain types only. Callers rely on
// the zeroes: a pointer not filled in stays null. Where a count may be 0 they ask for at least one
// element.
template <typename T> T* AllocTable(int32_t count) {
    return static_cast<T*>(
        MemoryManager::Alloc(sizeof(T) * static_cast<size_t>(count), __FILE__, __LINE__, true));
}

// The mask of frame pixels set in a SPRT mask: rows of (width + 7) / 8 bytes, the first
// pixel in the top bit.
// Each byte's eight pixels, the top bit first: a whole byte of a row is copied from here.
constexpr auto kMaskBytePixels = [] {
    // Built at compile time. The byte 0xA0 gives 1, 0, 1 and five zeroes.
    std::array<std::array<uint8_t, 8>, 256> pixels{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k)
            pixels[static_cast<size_t>(b)][static_cast<size_t>(k)] =
                static_cast<uint8_t>((b >> (7 - k)) & 1);
    return pixels;
}();

// `out` must hold width * height bytes, one for each pixel, 0 or 1. Each packed row starts on a
// new byte: at width 10 a row takes 2 bytes, the first copied whole from the table, pixels 8 and 9
// taken from the top two bits of the second, and its other six bits ignored.
void UnpackMask(const uint8_t* bits, int32_t width, int32_t height, uint8_t* out) {
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = bits + rowBytes * static_cast<size_t>(y);
        uint8_t* line = out + static_cast<size_t>(y) * static_cast<size_t>(width);
        int32_t x = 0;
        for (; x + 8 <= width; x += 8)
            std::memcpy(line + x, kMaskBytePixels[row[x >> 3]].data(), 8);
        for (; x < width; ++x)
            line[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

} // namespace

// The remainder takes the sign of the frame, so a negative one is moved up: with 4 frames, 9 gives
// 1 and -1 gives 3. A count of 0 or less gives 0 and avoids a division by zero.
int32_t Sprite_WrapFrameSlow(int32_t frame, int32_t count) {
    if (count <= 0) return 0;
    int32_t f = frame % count;
    return f < 0 ? f + count : f;
}

// The two fields set here are not among those Free assigns; Free gives the others their defaults.
CSprite::CSprite() {
    cullRadius = 0;
    separateMasks = true;
    Free();
}

CSprite::~CSprite() {
    Free();
}

// Entries read from the game data point into that data and must not be freed, which is what
// ownPageEntries tells apart. An own entry is first withdrawn from the texture handles, while its
// pointer is still valid. The table itself stays.
void CSprite::FreeOwnPageEntries() {
    if (!ownPageEntries || pageEntries == nullptr) return;
    for (int32_t i = 0; i < pageEntryCount; ++i) {
        if (pageEntries[i] == nullptr) continue;
        TextureHandle_ForgetPageEntry(pageEntries[i]);
        MemoryManager::Free(pageEntries[i]);
        pageEntries[i] = nullptr;
    }
}

// The entries go first, since they are reached through the table. The table is allocated here in
// both cases and so is freed in both; clearing the flag keeps a later table of game entries from
// being taken for an own one.
void CSprite::DropPageEntries() {
    FreeOwnPageEntries();
    MemoryManager::Free(pageEntries);
    pageEntries = nullptr;
    pageEntryCount = 0;
    ownPageEntries = false;
    ownPageEntryCount = 0;
}

// Runs from the constructor, the destructor and failed loads, so it has to cope with a sprite that
// is only partly filled. Each pointer is nulled and each count zeroed after its release, so that a
// repeated call finds nothing to free twice.
void CSprite::Free() {
    if (kind == SPRITE_KIND_VECTOR || vectorCharacters != nullptr || vectorTimeline != nullptr)
        FreeVectorData();
    SkeletonSprite_Free(skeletonData);
    skeletonData = nullptr;
    DropPageEntries();
    for (int32_t i = 0; i < bitmapCount; ++i)
        delete bitmaps[i];
    MemoryManager::Free(bitmaps);
    bitmaps = nullptr;
    bitmapCount = 0;
    // Must run before the table is freed, because it reads the texture ids from it.
    FreeTextures();
    MemoryManager::Free(textures);
    textures = nullptr;
    textureCount = 0;
    FreeMasks();

    frameCount = 0;
    width = height = 1;
    bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
    xOrigin = yOrigin = 0;
    bboxMode = SPRITE_BBOX_AUTOMATIC;
    precise = true;
    transparent = true;
    smooth = false;
    preload = true;
    kind = SPRITE_KIND_BITMAP;
    // Only the pointer is dropped; the text is not freed here.
    name = nullptr;
    index = 0;
    vectorFromGameData = false;
    vectorCharacters = nullptr;
    vectorCharacterCount = 0;
    vectorTimeline = nullptr;
}

// The greatest distance from the origin to one of the four corners, rounded up, so a circle of
// this radius covers the unscaled sprite at any rotation. A 30 x 40 sprite gives 50 with its
// origin at 0, 0 and 25 with it at 15, 20. Width, height and origin must be set before the call.
void CSprite::ComputeCullRadius() {
    const int32_t cx[4] = {0, width, 0, width};
    const int32_t cy[4] = {0, 0, height, height};
    int32_t radius = 0;
    for (int i = 0; i < 4; ++i) {
        const float dx = static_cast<float>(cx[i] - xOrigin);
        const float dy = static_cast<float>(cy[i] - yOrigin);
        const auto r = static_cast<int32_t>(std::ceil(std::sqrt(dx * dx + dy * dy)));
        radius = std::max(radius, r);
    }
    cullRadius = radius;
}

// Every offset and size is checked against the game data before it is used: the frame
// references must name whole TPAG records and the masks must lie inside the block.
bool CSprite::LoadFromChunk(uint32_t offset) {
    // Loading starts from an emptied sprite, and the failures further down call Free again, so a
    // false result leaves no half-read sprite behind.
    Free();
    const uint8_t* entry = GameData_At(offset, kEntryFixed);
    if (entry == nullptr) return false;
    width = GameData_S32(entry + 4);
    height = GameData_S32(entry + 8);
    // The box is stored as left, right, bottom, top, not in the usual order.
    bboxLeft = GameData_S32(entry + 12);
    bboxRight = GameData_S32(entry + 16);
    bboxBottom = GameData_S32(entry + 20);
    bboxTop = GameData_S32(entry + 24);
    transparent = GameData_U32(entry + 28) != 0;
    smooth = GameData_U32(entry + 32) != 0;
    preload = GameData_U32(entry + 36) != 0;
    bboxMode = GameData_S32(entry + 40);
    precise = GameData_U32(entry + 44) != 0;
    xOrigin = GameData_S32(entry + 48);
    yOrigin = GameData_S32(entry + 52);
    const int32_t count = GameData_S32(entry + 56);

    // A count of -1 marks the extended form. Only 60 bytes have been checked so far, so the longer
    // header is checked before its kind is read.
    if (count == -1) {
        const uint8_t* extended = GameData_At(offset, kEntryExtended);
        if (extended == nullptr) {
            Free();
            return false;
        }
        kind = GameData_S32(extended + 64);
        frameCount = 0;
        if (kind == SPRITE_KIND_VECTOR) {
            vectorFromGameData = true;
            // The loader gets the bytes after the header and how many remain in the game data. The
            // subtraction cannot wrap, because the header has just been found to lie inside that
            // data.
            LoadVectorData(extended + kEntryExtended, GameData_Size - (offset + kEntryExtended),
                           xOrigin, yOrigin);
        } else if (kind == SPRITE_KIND_SKELETON) {
            frameCount = kSkeletonFrameCount;
            // Five lengths and sizes at 72, then the texts and the page image from 92.
            if (const uint8_t* head = GameData_At(offset, kEntrySkeleton)) {
                const uint32_t start = offset + kEntrySkeleton;
                skeletonData = SkeletonSprite_LoadFromData(
                    head + kEntrySkeleton, GameData_Size - start, GameData_U32(head + 72),
                    GameData_U32(head + 76), GameData_U32(head + 80), GameData_U32(head + 84),
                    GameData_U32(head + 88));
            }
        } else {
            kind = SPRITE_KIND_BITMAP; // the extended bitmap form carries no frames
        }
        return true;
    }
    // Any other negative count is refused here, before it is widened to an unsigned number below.
    if (count < 0) {
        Free();
        return false;
    }

    kind = SPRITE_KIND_BITMAP;
    // The frame references and the mask count after them.
    const uint8_t* refs = GameData_Items(offset + kEntryFixed, static_cast<uint64_t>(count) + 1, 4);
    // One word more than the frame count was asked for: 3 frames take 16 bytes, the references at
    // 0, 4 and 8 and the mask count at 12, so the later read of that count is covered by this
    // check.
    if (refs == nullptr) {
        Free();
        return false;
    }
    frameCount = count;
    pageEntryCount = count;
    pageEntries = AllocTable<TPageEntry*>(std::max(count, 1));
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t ref = GameData_U32(refs + 4 * i);
        // A zero reference leaves a null entry: the frame exists but has no image, and FrameEntry
        // returns null for it.
        if (ref == 0) continue;
        uint8_t* record = GameData_At(ref, kPageEntrySize);
        // The record is used in place as a TPageEntry with 16-bit fields, so an odd offset is
        // refused along with one outside the data.
        if (record == nullptr || (ref & 1) != 0) {
            Free();
            return false;
        }
        // Points into the game data and is not a copy. ownPageEntries is still false from Free,
        // which keeps these records from being freed.
        pageEntries[i] = reinterpret_cast<TPageEntry*>(record);
    }

    const int32_t masksHere = GameData_S32(refs + 4 * count);
    if (masksHere > 0) {
        // A negative side would turn into a huge number in the unsigned products below.
        if (width < 0 || height < 0) {
            Free();
            return false;
        }
        // Both sizes fit 64 bits (each side is below 2^31); the unpacked mask, a byte a pixel,
        // must fit the int32 size a mask records.
        const uint64_t maskBytes =
            (static_cast<uint64_t>(width) + 7) / 8 * static_cast<uint64_t>(height);
        const uint64_t maskPixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
        const char* text = GameData_Text(GameData_U32(entry));
        const std::string sprite =
            "chunk SPRT: sprite " + GameData_SafeText(text != nullptr ? text : "");
        // An empty mask takes no bytes, so its count is bounded by the frames: a sprite has
        // one mask, or one for each frame.
        if (maskBytes == 0 && masksHere > std::max(count, 1)) {
            GameData_Refuse(sprite + ": mask count " + std::to_string(masksHere) + " for " +
                            std::to_string(count) + " frames of empty masks");
            Free();
            return false;
        }
        // The masks follow the mask count directly: with 3 frames they start 76 bytes after the
        // entry.
        const uint32_t start = offset + kEntryFixed + 4 * static_cast<uint32_t>(count) + 4;
        // Too many pixels gives null without looking at the data, so both cases share the refusal
        // below. Otherwise the cast to 32 bits loses nothing, as a packed mask never takes more
        // bytes than it has pixels.
        const uint8_t* bits = maskPixels > static_cast<uint64_t>(INT32_MAX)
                                  ? nullptr
                                  : GameData_Items(start, static_cast<uint64_t>(masksHere),
                                                   static_cast<uint32_t>(maskBytes));
        if (bits == nullptr) {
            GameData_Refuse(sprite + ": " + std::to_string(masksHere) + " masks of " +
                            std::to_string(width) + " x " + std::to_string(height) +
                            " pixels do not fit the data");
            Free();
            return false;
        }
        // True when each frame has its own mask, which includes one mask for one frame. A single
        // mask for 8 frames gives false.
        separateMasks = masksHere == frameCount;
        masks = AllocTable<CSpriteMask>(masksHere);
        maskCount = masksHere;
        const auto size = static_cast<int32_t>(maskPixels);
        for (int32_t m = 0; m < masksHere; ++m) {
            masks[m].size = size;
            // Not cleared: the unpacking writes every pixel of it.
            masks[m].bytes = static_cast<uint8_t*>(MemoryManager::Alloc(
                static_cast<size_t>(std::max(size, 1)), __FILE__, __LINE__, false));
            // The packed masks lie back to back: at 10 x 4 pixels each takes 8 bytes, so mask 1
            // starts at byte 8 and unpacks to 40.
            UnpackMask(bits + maskBytes * static_cast<uint64_t>(m), width, height, masks[m].bytes);
        }
        hasMasks = true;
    }
    ComputeCullRadius();
    return true;
}

// An id of -1 means no texture. Each freed id is set to -1 so that a second call skips it; the
// table and its count stay for reuse.
void CSprite::FreeTextures() {
    for (int32_t i = 0; i < textureCount; ++i) {
        if (textures[i] == -1) continue;
        Texture_Free(textures[i]);
        textures[i] = -1;
    }
}

void CSprite::InitTextures() {
    FreeTextures();
    // A sprite drawn from the game's texture pages needs no textures of its own.
    if (kind != SPRITE_KIND_BITMAP || UsesGamePageEntries()) return;
    // The table is replaced only when it is too short. Nothing is copied over, since the old
    // textures have just been freed.
    if (textureCount < frameCount) {
        MemoryManager::Free(textures);
        textures = AllocTable<int32_t>(std::max(frameCount, 1));
    }
    textureCount = frameCount;
    for (int32_t i = 0; i < frameCount; ++i) {
        const CBitmap32* bitmap = i < bitmapCount ? bitmaps[i] : nullptr;
        // A frame without a bitmap keeps its place with -1, so texture and frame indices stay the
        // same.
        textures[i] = bitmap != nullptr ? TextureTable_CreateFromBitmap(bitmap) : -1;
        if (preload && textures[i] != -1) Texture_Preload(textures[i]);
    }
}

// Gives a sprite made from bitmaps one page entry for each of them. Call it after InitTextures,
// whose texture ids are copied into the entries; with no textures they get -1.
void CSprite::CreateTexturePageEntries() {
    if (UsesGamePageEntries()) return;
    DropPageEntries();
    if (bitmapCount <= 0) return;
    pageEntries = AllocTable<TPageEntry*>(bitmapCount);
    pageEntryCount = bitmapCount;
    for (int32_t i = 0; i < bitmapCount; ++i) {
        auto* e = static_cast<TPageEntry*>(
            MemoryManager::Alloc(sizeof(TPageEntry), __FILE__, __LINE__, true));
        const CBitmap32* bitmap = bitmaps[i];
        const auto w = static_cast<int16_t>(bitmap != nullptr ? bitmap->GetWidth() : 0);
        const auto h = static_cast<int16_t>(bitmap != nullptr ? bitmap->GetHeight() : 0);
        // Each entry covers its whole bitmap: 64 x 32 pixels give that source, target and bounding
        // size, and the offsets stay 0 from the cleared allocation.
        e->sourceWidth = e->targetWidth = e->boundingWidth = w;
        e->sourceHeight = e->targetHeight = e->boundingHeight = h;
        e->textureId = static_cast<int16_t>(i < textureCount ? textures[i] : -1);
        pageEntries[i] = e;
    }
    // Marks the entries as allocated here, so that DropPageEntries frees them as well as the
    // table.
    ownPageEntries = true;
    ownPageEntryCount = bitmapCount;
}

// The frame is not wrapped: one out of range gives null, as does a frame without a page record.
// Callers must test for it.
TPageEntry* CSprite::FrameEntry(int32_t frame) const {
    return pageEntries != nullptr && frame >= 0 && frame < pageEntryCount ? pageEntries[frame]
                                                                          : nullptr;
}

int32_t CSprite::FrameTexture(int32_t frame) const {
    return textures != nullptr && frame >= 0 && frame < textureCount ? textures[frame] : -1;
}

// Wraps the frame first, so frame 5 of a 4-frame sprite gives frame 1. The number returned is a
// page entry handle for a sprite on the game's pages and a texture id otherwise; -1 stands for
// none in both cases.
int64_t CSprite::GetTexture(int32_t frame) const {
    if (kind != SPRITE_KIND_BITMAP || frameCount <= 0) return -1;
    const int32_t f = Sprite_WrapFrame(frame, frameCount);
    if (UsesGamePageEntries()) {
        TPageEntry* entry = FrameEntry(f);
        return entry != nullptr ? TextureHandle_OfPageEntry(entry) : -1;
    }
    return FrameTexture(f);
}

// Unlike GetTexture it does not wrap: a frame out of range gives the default rectangle. Page
// entries are preferred to bitmaps when both exist.
SpriteRect CSprite::FrameBBox(int32_t frame) const {
    SpriteRect r;
    if (frame < 0 || frame >= frameCount) return r;
    if (kind == SPRITE_KIND_VECTOR) return VectorTimeline_FrameBounds(vectorTimeline, frame);
    if (pageEntries != nullptr) {
        const TPageEntry* e = FrameEntry(frame);
        if (e == nullptr) return r;
        r.left = e->targetX;
        r.top = e->targetY;
        // The right and bottom edges are exclusive: a target offset of 4 and a source width of 10
        // span 4 to 14.
        r.right = e->targetX + e->sourceWidth;
        r.bottom = e->targetY + e->sourceHeight;
        return r;
    }
    if (frame < bitmapCount && bitmaps[frame] != nullptr) {
        BitmapRect b = bitmaps[frame]->GetBoundingBox();
        r = SpriteRect{b.left, b.top, b.right, b.bottom};
    }
    return r;
}

TBitmap* CSprite::GetFrameBitmap(int32_t frame) const {
    // Both counts are tested because a sprite can have more frames than bitmaps, for example one
    // on the game's pages before its bitmaps have been made.
    if (kind != SPRITE_KIND_BITMAP || frame < 0 || frame >= frameCount || frame >= bitmapCount ||
        bitmaps[frame] == nullptr)
        return nullptr;
    return bitmaps[frame]->ToTBitmap();
}

// Makes room for `count` bitmaps, keeps the first ones and deletes those beyond. bitmapCount
// counts the kept ones only: growing from 3 to 8 leaves it at 3 with five null places, shrinking
// from 5 to 2 makes it 2. The caller raises it as it fills the places.
void CSprite::ReserveBitmaps(int32_t count) {
    auto* table = AllocTable<CBitmap32*>(std::max(count, 1));
    for (int32_t i = 0; i < std::min(count, bitmapCount); ++i)
        table[i] = bitmaps[i];
    for (int32_t i = count; i < bitmapCount; ++i)
        delete bitmaps[i];
    MemoryManager::Free(bitmaps);
    bitmaps = table;
    // Updated last, since both loops above need the old count.
    bitmapCount = std::min(bitmapCount, count);
}

namespace {

// Frame image of the bounding size: the entry's source texels placed at its target offset,
// the rest transparent black. Null when the page cannot be read.
CBitmap32* FrameFromPage(const TPageEntry* e) {
    if (e == nullptr || e->boundingWidth <= 0 || e->boundingHeight <= 0) return nullptr;
    TextureRecord* page = Texture_GetNative(e->textureId);
    uint32_t* source =
        Texture_ReadPixels(page, e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight);
    if (source == nullptr) return nullptr;
    TBitmap image;
    image.SetFormat(kBitmapFormat32);
    image.SetWidth(e->boundingWidth);
    image.SetHeight(e->boundingHeight);
    auto* pixels = reinterpret_cast<uint32_t*>(image.Lock(0, nullptr, nullptr));
    // Needed because the loops below write only the trimmed texels; the border around them would
    // otherwise be undefined. The rows are taken to be packed, boundingWidth pixels apart.
    std::memset(pixels, 0, static_cast<size_t>(e->boundingWidth) * e->boundingHeight * 4);
    for (int32_t y = 0; y < e->sourceHeight; ++y) {
        const int32_t ty = e->targetY + y;
        // Texels that the target offset moves outside the bounding size are dropped, which keeps
        // the write below inside the image. They are placed one to one, so source column 3 with a
        // target offset of 4 lands in column 7.
        if (ty < 0 || ty >= e->boundingHeight) continue;
        for (int32_t x = 0; x < e->sourceWidth; ++x) {
            const int32_t tx = e->targetX + x;
            if (tx < 0 || tx >= e->boundingWidth) continue;
            pixels[static_cast<size_t>(ty) * e->boundingWidth + tx] =
                source[static_cast<size_t>(y) * e->sourceWidth + x];
        }
    }
    // The pixels read from the page belong to this function and are no longer needed once copied.
    MemoryManager::Free(source);
    CBitmap32* bitmap = CBitmap32::FromBitmapWithAlpha(&image, false, false);
    // An invalid bitmap is turned into null, so the caller has one failure to test.
    if (bitmap != nullptr && !bitmap->IsValid()) {
        delete bitmap;
        bitmap = nullptr;
    }
    return bitmap;
}

} // namespace

bool CSprite::CreateBitmapsFromTexturePages() {
    if (kind != SPRITE_KIND_BITMAP || !UsesGamePageEntries()) return false;
    ReserveBitmaps(frameCount);
    // Starts after the bitmaps already present, so a repeated call makes only the missing ones.
    for (int32_t i = bitmapCount; i < frameCount; ++i) {
        CBitmap32* bitmap = FrameFromPage(FrameEntry(i));
        if (bitmap == nullptr) return false;
        bitmaps[i] = bitmap;
        // Raised after each frame, so when a later one fails the count covers exactly the bitmaps
        // made, and Free deletes those. They are kept after a false result.
        bitmapCount = i + 1;
    }
    return true;
}
