// Sprites made at run time: from image files and decoded images, from a screen or surface
// image, as copies, by merging and by taking alpha from another sprite. Every sprite made
// here is a bitmap sprite whose frames are bitmaps with one texture and one own page entry
// each.
#include "Sprite/Sprite_Class.h"

#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Graphics/Graphics_Bitmap.h"
#include "Graphics/Graphics_ImageDecode.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"
#include "Animation/SkeletonAnimation_Class.h"
#include "Graphics/Graphics_Screen.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// The new bitmap passes to the caller, which stores it in the sprite's bitmap table.
CBitmap32* FrameOf(const TBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha) {
    return keepAlpha ? CBitmap32::FromBitmapWithAlpha(bitmap, removeBackground, smooth)
                     : CBitmap32::FromBitmapOpaque(bitmap, removeBackground, smooth);
}

bool EndsWithJson(const char* name) {
    // The length check keeps the pointer from starting before the name; ".json" alone, five
    // characters, still qualifies. Case is ignored.
    const size_t n = std::strlen(name);
    return n > 4 && strcasecmp(name + n - 5, ".json") == 0;
}

// The whole file from the save area when it is there, else through the read path.
uint8_t* ReadWhole(const char* name, int32_t* size) {
    // A file in the save area hides one of the same name elsewhere. The caller releases the
    // returned buffer with MemoryManager::Free.
    if (LoadSave_SaveFileExists(name)) return LoadSave_ReadSaveFile(name, size);
    if (LoadSave_FileExists(name)) return LoadSave_ReadFile(name, size);
    return nullptr;
}

bool Starts(const uint8_t* data, int32_t size, const char* magic, int32_t length) {
    // The length is compared first, so a file shorter than the signature is not read past its end.
    return size >= length && std::memcmp(data, magic, static_cast<size_t>(length)) == 0;
}

} // namespace

// The shared last step of building a bitmap sprite. Size, frame count, bitmaps, box mode and the
// precise flag must be set before, since the box and masks are computed from them. It also
// discards masks made by SetCollisionMask.
void CSprite::Finish() {
    InitTextures();
    CreateTexturePageEntries();
    ComputeBoundingBox();
    CreateMasks();
}

bool CSprite::LoadFromFile(const char* fileName, int32_t frames, bool precise_,
                           bool removeBackground, bool smooth_, bool, int32_t xo, int32_t yo,
                           bool keepAlpha) {
    if (fileName == nullptr) return false;
    if (EndsWithJson(fileName)) {
        // The sprite is cleared only once the skeleton has loaded, and it then holds the skeleton
        // pointer. If loading fails, the file is still tried as an image below.
        SkeletonSprite* skeleton = SkeletonSprite_LoadFromFile(fileName);
        if (skeleton != nullptr) {
            Free();
            skeletonData = skeleton;
            kind = SPRITE_KIND_SKELETON;
            frameCount = kSkeletonFrameCount;
            return true;
        }
    }
    int32_t size = 0;
    uint8_t* data = ReadWhole(fileName, &size);
    // An unreadable file returns before anything in the sprite has changed.
    if (data == nullptr) return false;
    bool loaded = false;
    // The leading bytes decide, not the file extension. "GIF8" covers both GIF87a and GIF89a.
    if (Starts(data, size, "\xFF\xD8\xFF", 3))
        loaded = LoadFromJPEG(data, size, frames, precise_, removeBackground, smooth_, xo, yo,
                              keepAlpha);
    if (!loaded && Starts(data, size, "GIF8", 4))
        loaded =
            LoadFromGIF(data, size, frames, precise_, removeBackground, smooth_, xo, yo, keepAlpha);
    // PNG comes last and has no signature check here, so it also receives data that the JPEG or
    // GIF path could not decode.
    if (!loaded)
        loaded =
            LoadFromPNG(data, size, frames, precise_, removeBackground, smooth_, xo, yo, keepAlpha);
    MemoryManager::Free(data);
    return loaded;
}

bool CSprite::LoadFromPNG(const uint8_t* data, int32_t size, int32_t frames, bool precise_,
                          bool removeBackground, bool smooth_, int32_t xo, int32_t yo,
                          bool keepAlpha) {
    int32_t w = 0, h = 0;
    // A negative size is raised to 0, because the cast would turn it into a huge length. This
    // holds for all three decoders.
    uint8_t* pixels = PNG_LoadImage(data, static_cast<size_t>(std::max(size, 0)), &w, &h);
    if (pixels == nullptr) {
        PNG_ReleaseReader();
        return false;
    }
    bool result =
        LoadFromImage(pixels, w, h, frames, precise_, removeBackground, smooth_, xo, yo, keepAlpha);
    // The reader is released only after LoadFromImage has finished with the pixels, and on the
    // failing path as well. The pixels are not freed separately, unlike those of the JPEG and GIF
    // decoders.
    PNG_ReleaseReader();
    return result;
}

bool CSprite::LoadFromJPEG(const uint8_t* data, int32_t size, int32_t frames, bool precise_,
                           bool removeBackground, bool smooth_, int32_t xo, int32_t yo,
                           bool keepAlpha) {
    int32_t w = 0, h = 0;
    uint8_t* pixels = JPEG_DecodeImage(data, static_cast<size_t>(std::max(size, 0)), &w, &h);
    if (pixels == nullptr) return false;
    bool result =
        LoadFromImage(pixels, w, h, frames, precise_, removeBackground, smooth_, xo, yo, keepAlpha);
    // The decoded pixels belong to this function, and the sprite is complete by now, so they can
    // go.
    MemoryManager::Free(pixels);
    return result;
}

bool CSprite::LoadFromGIF(const uint8_t* data, int32_t size, int32_t frames, bool precise_,
                          bool removeBackground, bool smooth_, int32_t xo, int32_t yo,
                          bool keepAlpha) {
    int32_t w = 0, h = 0;
    uint8_t* pixels = GIF_DecodeImage(data, static_cast<size_t>(std::max(size, 0)), &w, &h);
    if (pixels == nullptr) return false;
    bool result =
        LoadFromImage(pixels, w, h, frames, precise_, removeBackground, smooth_, xo, yo, keepAlpha);
    MemoryManager::Free(pixels);
    return result;
}

bool CSprite::LoadFromImage(const uint8_t* pixels, int32_t w, int32_t h, int32_t frames,
                            bool precise_, bool removeBackground, bool smooth_, int32_t xo,
                            int32_t yo, bool keepAlpha) {
    BitmapLoader* loader = BitmapLoader_Create(pixels, w, h);
    // An animated image brings its own frame count, so `frames` and `keepAlpha` apply only to the
    // strip path.
    if (loader != nullptr && loader->IsAnimated())
        LoadFrames(loader, removeBackground, smooth_);
    else
        LoadStrip(loader, removeBackground, smooth_, frames, keepAlpha);
    delete loader;
    // These are set after loading, since both loaders start with Free, and before Finish, which
    // reads the box mode and the precise flag.
    xOrigin = xo;
    yOrigin = yo;
    bboxMode = SPRITE_BBOX_AUTOMATIC;
    preload = true;
    precise = precise_;
    Finish();
    return true;
}

void CSprite::LoadStrip(const IBitmapLoader* loader, bool removeBackground, bool smooth_, int32_t n,
                        bool keepAlpha) {
    // A null loader and a missing image end the same way: the sprite is cleared and a message goes
    // to the console. The image belongs to this function, which deletes it after conversion.
    TBitmap* image = loader != nullptr ? loader->GetImage(0) : nullptr;
    Free();
    transparent = removeBackground;
    smooth = smooth_;
    if (image == nullptr) {
        Console_Main->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return;
    }
    // At least one frame is assumed, which also keeps the division below from dividing by 0.
    if (n < 1) n = 1;
    frameCount = n;
    // The division rounds down: an image 100 wide cut into 3 frames gives frames 33 wide, and the
    // last column is dropped.
    width = image->GetWidth() / n;
    height = image->GetHeight();
    // The strip is converted once as a whole and then cut, so background removal and smoothing
    // work on the strip and not on single frames. With keepAlpha both are switched off.
    CBitmap32 whole = keepAlpha ? CBitmap32(image, false, false, true)
                                : CBitmap32(image, removeBackground, smooth_, false);
    delete image;
    ReserveBitmaps(n);
    for (int32_t i = 0; i < n; ++i)
        bitmaps[i] = new CBitmap32(whole, i * width, 0, width, height);
    bitmapCount = n;
}

void CSprite::LoadFrames(const IBitmapLoader* loader, bool removeBackground, bool smooth_) {
    Free();
    transparent = removeBackground;
    smooth = smooth_;
    // With no loader or no images, the sprite stays cleared with only its two flags set.
    const int32_t count = loader != nullptr ? loader->GetImageCount() : 0;
    if (count <= 0) return;
    ReserveBitmaps(count);
    for (int32_t i = 0; i < count; ++i) {
        TBitmap* image = loader->GetImage(i);
        bitmaps[i] = CBitmap32::FromBitmapOpaque(image, removeBackground, smooth_);
        // The first image sets the size of the sprite. Later images of another size are not
        // stretched here; CreateMasks reads only the part that fits.
        if (i == 0 && image != nullptr) {
            width = image->GetWidth();
            height = image->GetHeight();
        }
        delete image;
    }
    bitmapCount = count;
    frameCount = count;
}

void CSprite::CreateFromBitmap(const TBitmap* bitmap, bool precise_, bool removeBackground,
                               bool smooth_, bool preload_, int32_t xo, int32_t yo,
                               bool keepAlpha) {
    // Clearing comes before the null check, so passing no bitmap empties the sprite.
    Free();
    if (bitmap == nullptr) return;
    frameCount = 1;
    width = bitmap->GetWidth();
    height = bitmap->GetHeight();
    transparent = removeBackground;
    smooth = smooth_;
    preload = preload_;
    precise = precise_;
    xOrigin = xo;
    yOrigin = yo;
    bboxMode = SPRITE_BBOX_AUTOMATIC;
    ReserveBitmaps(1);
    bitmaps[0] = FrameOf(bitmap, removeBackground, smooth_, keepAlpha);
    bitmapCount = 1;
    Finish();
}

// A sprite whose frames lie in the game's texture pages has no bitmaps to extend: it is
// refused like a merge into it.
void CSprite::AddFromBitmap(const TBitmap* bitmap, bool removeBackground, bool smooth_,
                            bool keepAlpha) {
    if (bitmap == nullptr || kind != SPRITE_KIND_BITMAP) return;
    if (frameCount > 0 && bitmapCount < frameCount) {
        RuntimeError_Report(
            "sprite_add_from_screen() and sprite_add_from_surface() require the destination "
            "sprite to have been duplicated",
            false);
        return;
    }
    // An empty sprite takes the size of its first bitmap; after that the size is fixed and new
    // frames adapt to it.
    if (frameCount == 0) {
        width = bitmap->GetWidth();
        height = bitmap->GetHeight();
    }
    CBitmap32* frame = FrameOf(bitmap, removeBackground, smooth_, keepAlpha);
    // The old entries cover one frame too few. They are dropped here so that Finish can make a
    // full set.
    DropPageEntries();
    ReserveBitmaps(frameCount + 1);
    bitmaps[frameCount] = frame;
    ++frameCount;
    bitmapCount = frameCount;
    // All frames share one size, so a 64 by 64 bitmap added to a 32 by 32 sprite is scaled down to
    // 32 by 32.
    if (frame != nullptr) frame->Stretch(width, height);
    Finish();
}

void CSprite::Assign(const CSprite* source) {
    // Copying a sprite onto itself is refused, because Free would destroy the source before it is
    // read.
    if (source == nullptr || source == this || source->kind != SPRITE_KIND_BITMAP) return;
    Free();
    width = source->width;
    height = source->height;
    bboxLeft = source->bboxLeft;
    bboxTop = source->bboxTop;
    bboxRight = source->bboxRight;
    bboxBottom = source->bboxBottom;
    transparent = source->transparent;
    smooth = source->smooth;
    preload = source->preload;
    bboxMode = source->bboxMode;
    precise = source->precise;
    xOrigin = source->xOrigin;
    yOrigin = source->yOrigin;
    frameCount = source->frameCount;
    cullRadius = source->cullRadius;
    // Only the pointers are copied: both sprites refer to the same game page entries, each through
    // its own table. Other sprites get entries of their own further down.
    if (source->UsesGamePageEntries()) {
        pageEntryCount = source->pageEntryCount;
        pageEntries = static_cast<TPageEntry**>(MemoryManager::Alloc(
            sizeof(TPageEntry*) * static_cast<size_t>(std::max(pageEntryCount, 1)), __FILE__,
            __LINE__, true));
        std::copy(source->pageEntries, source->pageEntries + pageEntryCount, pageEntries);
    }
    ReserveBitmaps(source->bitmapCount);
    // Bitmaps are copied in full, so later edits to one sprite's pixels leave the other alone.
    // Empty slots stay empty.
    for (int32_t i = 0; i < source->bitmapCount; ++i)
        bitmaps[i] = source->bitmaps[i] != nullptr ? new CBitmap32(*source->bitmaps[i]) : nullptr;
    bitmapCount = source->bitmapCount;
    InitTextures();
    if (!source->UsesGamePageEntries()) CreateTexturePageEntries();
    // Finish is not used because the box was copied and must not be recomputed. Masks are rebuilt
    // from alpha rather than copied, so masks made by SetCollisionMask do not carry over.
    CreateMasks();
}

void CSprite::Merge(const CSprite* source) {
    if (source == nullptr) return;
    if (frameCount == 0) {
        width = source->width;
        height = source->height;
    }
    // Both sprites need a bitmap for each of their frames, since frames lying in texture pages
    // cannot be copied or stretched.
    if (bitmapCount <= 0 || bitmapCount < frameCount) {
        RuntimeError_Report(
            "sprite_merge() requires the destination sprite to have been duplicated", false);
        return;
    }
    if (source->bitmapCount <= 0 || source->bitmapCount < source->frameCount) {
        RuntimeError_Report("sprite_merge() requires the source sprite to have been duplicated",
                            false);
        return;
    }
    // The copies are made before the table grows: the source may be this sprite.
    const int32_t added = source->bitmapCount;
    auto** copies = static_cast<CBitmap32**>(MemoryManager::Alloc(
        sizeof(CBitmap32*) * static_cast<size_t>(added), __FILE__, __LINE__, true));
    for (int32_t i = 0; i < added; ++i) {
        if (source->bitmaps[i] == nullptr) continue;
        copies[i] = new CBitmap32(*source->bitmaps[i]);
        copies[i]->Stretch(width, height);
    }
    const int32_t first = bitmapCount;
    ReserveBitmaps(first + added);
    for (int32_t i = 0; i < added; ++i)
        bitmaps[first + i] = copies[i];
    // Only the temporary table is freed; the bitmaps in it now belong to the sprite.
    MemoryManager::Free(copies);
    bitmapCount = first + added;
    frameCount = bitmapCount;
    Finish();
}

void CSprite::SetAlphaFromSprite(const CSprite* source) {
    // A source with frames is required, which also keeps the modulo below from dividing by 0.
    if (source == nullptr || source->frameCount <= 0) return;
    if (UsesGamePageEntries() || bitmapCount < frameCount) {
        RuntimeError_Report("sprite_set_alpha_from_sprite() requires the destination sprite to "
                            "have been duplicated",
                            false);
        return;
    }
    if (source->UsesGamePageEntries() || source->bitmapCount < source->frameCount) {
        RuntimeError_Report("sprite_set_alpha_from_sprite() requires the source sprite to have "
                            "been duplicated",
                            false);
        return;
    }
    for (int32_t i = 0; i < frameCount; ++i) {
        // A shorter source repeats: with 5 frames here and 2 in the source, the source frames used
        // are 0, 1, 0, 1, 0.
        const CBitmap32* from = source->bitmaps[i % source->frameCount];
        if (bitmaps[i] != nullptr && from != nullptr) bitmaps[i]->SetAlphaFromBitmap(*from);
    }
    // The changed pixels need new textures and entries. The bounding box and masks are left as
    // they were, so collisions still follow the earlier alpha until something rebuilds them.
    InitTextures();
    CreateTexturePageEntries();
}
