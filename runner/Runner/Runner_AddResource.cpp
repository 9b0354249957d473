/*
 * Creates or refills sprites and backgrounds from an image named by a file name or a web address.
 * Files are resolved and loaded within the call; a web address instead reserves or empties the
 * slot, packs the load options into a heap payload and hands that to an HTTP request. When the
 * request finishes, the completion routine fills a result map, looks the slot up again by its
 * number and picks a decoder from the first bytes of the data. The payload belongs to the request
 * once one exists, and ImageRequest_Free releases it.
 */
#include "Runner/Runner_AddResource.h"

#include "Background/Background_Main.h"
#include "Code/Code_Console.h"
#include "Graphics/Graphics_Bitmap.h"
#include "Graphics/Graphics_ImageDecode.h"
#include "IO/IO_LoadSave.h"
#include "Networking/Async_Request.h"
#include "Platform/MemoryManager.h"
#include "Networking/HTTP_Client.h"
#include "Sprite/Sprite_Main.h"
#include "Support/Support_DSMap.h"

#include <strings.h>

#include <cstring>

namespace {

// AddResource_ResolveName passes this size for the caller's buffer too, so a non-null path
// argument must have room for this many bytes.
constexpr size_t kPathSize = 1024;

// The two sets share the same bits with different meanings, so a payload's flags must be tested
// with the set of its own kind. Smooth plus preload is 4 + 8 = 12 for a sprite but 2 + 4 = 6 for a
// background.
enum : int32_t {
    SPRITE_FLAG_PRECISE = 1,
    SPRITE_FLAG_REMOVE_BACKGROUND = 2,
    SPRITE_FLAG_SMOOTH = 4,
    SPRITE_FLAG_PRELOAD = 8,
    BACKGROUND_FLAG_REMOVE_BACKGROUND = 1,
    BACKGROUND_FLAG_SMOOTH = 2,
    BACKGROUND_FLAG_PRELOAD = 4,
};

// The length test keeps name + n - 4 inside the string: "a.q" has 3 characters and is refused
// before the comparison, while "ship.QFS" matches because the comparison ignores case.
bool HasVectorExtension(const char* name) {
    const size_t n = std::strlen(name);
    return n >= 4 && strcasecmp(name + n - 4, ".qfs") == 0;
}

// Fills a sprite from a vector sprite file.
bool LoadVectorFile(CSprite* sprite, const char* name, int32_t xOrigin, int32_t yOrigin) {
    sprite->Free();
    return sprite->LoadVectorFile(name, xOrigin, yOrigin);
}

// Fills `sprite` from the file `name` (found already) as sprite_add and sprite_replace do.
bool LoadSpriteFile(CSprite* sprite, const char* name, int32_t frames, bool precise,
                    bool removeBackground, bool smooth, bool preload, int32_t xOrigin,
                    int32_t yOrigin) {
    // The vector route uses only the name and the origin; the frame count, precise, remove
    // background, smooth and preload have no effect on such a file.
    if (HasVectorExtension(name)) return LoadVectorFile(sprite, name, xOrigin, yOrigin);
    return sprite->LoadFromFile(name, frames, precise, removeBackground, smooth, preload, xOrigin,
                                yOrigin, !removeBackground);
}

// The loaders empty the sprite first: it gets its list number and name back.
void RestorePlace(CSprite* sprite, int32_t index) {
    sprite->index = index;
    sprite->name = Sprite_GetName(index);
}

// Packs the sprite options into a payload that outlives this call, since the completion routine
// needs them later. The caller gets no word on whether a request was made.
void StartSpriteDownload(int32_t index, const char* url, int32_t frames, bool precise,
                         bool removeBackground, bool smooth, bool preload, int32_t xOrigin,
                         int32_t yOrigin) {
    auto* payload = static_cast<SpriteImagePayload*>(
        MemoryManager::Alloc(sizeof(SpriteImagePayload), __FILE__, __LINE__, true));
    payload->index = index;
    payload->frames = frames;
    payload->xOrigin = xOrigin;
    payload->yOrigin = yOrigin;
    payload->flags = (precise ? SPRITE_FLAG_PRECISE : 0) |
                     (removeBackground ? SPRITE_FLAG_REMOVE_BACKGROUND : 0) |
                     (smooth ? SPRITE_FLAG_SMOOTH : 0) | (preload ? SPRITE_FLAG_PRELOAD : 0);
    // The next request number is read before HTTP_Get and compared afterwards. If it has not
    // moved, no request took the payload and ImageRequest_Free will not run for it, so it is freed
    // here. Reading the number after the call would make the two always equal and free a payload
    // still in use.
    const int32_t id = Async_PeekRequestId();
    HTTP_Get(url, 0, Sprite_OnImageLoaded, ImageRequest_Free, payload);
    if (Async_PeekRequestId() == id) MemoryManager::Free(payload); // no request was made
}

void StartBackgroundDownload(int32_t index, const char* url, bool removeBackground, bool smooth,
                             bool preload) {
    auto* payload = static_cast<BackgroundImagePayload*>(
        MemoryManager::Alloc(sizeof(BackgroundImagePayload), __FILE__, __LINE__, true));
    payload->index = index;
    payload->flags = (removeBackground ? BACKGROUND_FLAG_REMOVE_BACKGROUND : 0) |
                     (smooth ? BACKGROUND_FLAG_SMOOTH : 0) |
                     (preload ? BACKGROUND_FLAG_PRELOAD : 0);
    // Same ownership test as for sprites: an unchanged request number means the payload is still
    // ours to free.
    const int32_t id = Async_PeekRequestId();
    HTTP_Get(url, 0, Background_OnImageLoaded, ImageRequest_Free, payload);
    if (Async_PeekRequestId() == id) MemoryManager::Free(payload); // no request was made
}

// Unknown covers both data too short to test and data with an unfamiliar start; neither reaches a
// decoder.
enum class ImageFormat { Unknown, Jpeg, Gif, Png };

// Judges by content, so neither the address's extension nor a content type matters. The size is
// checked before memcmp, so a 2-byte download is never read past its end and comes out as Unknown.
// "GIF8" covers both the GIF87a and GIF89a signatures.
ImageFormat FormatOf(const uint8_t* data, int32_t size) {
    auto starts = [&](const char* magic, int32_t length) {
        return size >= length && std::memcmp(data, magic, static_cast<size_t>(length)) == 0;
    };
    if (starts("\xFF\xD8\xFF", 3)) return ImageFormat::Jpeg;
    if (starts("GIF8", 4)) return ImageFormat::Gif;
    if (starts("\x89PNG", 4)) return ImageFormat::Png;
    return ImageFormat::Unknown;
}

// The result map of a finished download; whether the image may be decoded into the slot.
bool MakeResultMap(HTTP_REQ_CONTEXT* request, int32_t index, int32_t* map) {
    // The map is made for failed downloads as well, so the event can report them. Its "id" is the
    // sprite or background number, not the request's, and "status" depends only on whether bytes
    // came: a 404 with a 500-byte error page gives http_status 404 and status 0, yet the function
    // returns false and nothing is decoded.
    const int32_t status = request->status.load();
    const int32_t received = request->received.load();
    const DS_MapItem items[] = {
        {"filename", 0.0, request->url != nullptr ? request->url : ""},
        {"id", static_cast<double>(index), nullptr},
        {"http_status", static_cast<double>(status), nullptr},
        {"status", received > 0 ? 0.0 : -1.0, nullptr},
    };
    *map = DS_MapCreateFilled(4, items);
    return status == 200 && received > 0 && request->receiveBuffer != nullptr;
}

// Decodes an image of a known format into the background (its only contents); false for an
// unknown format or a failed decode, which leave the background as it was.
bool LoadBackgroundImage(CBackground* background, const uint8_t* data, int32_t size,
                         bool removeBackground, bool smooth, bool preload) {
    const size_t n = static_cast<size_t>(size);
    int32_t w = 0, h = 0;
    uint8_t* pixels = nullptr;
    switch (FormatOf(data, size)) {
    case ImageFormat::Jpeg:
        pixels = JPEG_DecodeImage(data, n, &w, &h);
        break;
    case ImageFormat::Gif:
        pixels = GIF_DecodeImage(data, n, &w, &h);
        break;
    case ImageFormat::Png: {
        // The PNG pixels are held by the reader, unlike those of the other two decoders, so they
        // are copied into a block of our own before PNG_ReleaseReader. That lets all three formats
        // share the single Free below. The release also runs when decoding failed.
        const uint8_t* held = PNG_LoadImage(data, n, &w, &h);
        if (held != nullptr && w > 0 && h > 0) {
            // Widening before multiplying keeps the product out of 32-bit arithmetic. At four
            // bytes a pixel, a 640 by 480 image takes 1,228,800 bytes.
            const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
            pixels = static_cast<uint8_t*>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, false));
            std::memcpy(pixels, held, bytes);
        }
        PNG_ReleaseReader();
        break;
    }
    case ImageFormat::Unknown:
        break;
    }
    if (pixels == nullptr) return false;
    BitmapLoader* loader = BitmapLoader_Create(pixels, w, h);
    MemoryManager::Free(pixels);
    TBitmap* image = loader != nullptr ? loader->GetImage(0) : nullptr;
    // The background is touched only once a bitmap exists, which is why every earlier failure
    // leaves its contents alone. The last argument is the inverse of remove background, as in the
    // file loaders.
    if (image != nullptr)
        background->CreateFromBitmap(image, removeBackground, smooth, preload, !removeBackground);
    const bool loaded = image != nullptr;
    delete image;
    delete loader;
    return loaded;
}

} // namespace

bool AddResource_IsWebAddress(const char* name) {
    return name != nullptr &&
           (std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0);
}

// With a null path the result goes to a local buffer and only the answer counts. A name found
// nowhere sets the path to an empty string, but a null name returns before the path is written.
bool AddResource_ResolveName(const char* name, char* path) {
    if (name == nullptr) return false;
    char buffer[kPathSize];
    char* out = path != nullptr ? path : buffer;
    if (LoadSave_SaveFileExists(name)) {
        LoadSave_GetSavePath(out, kPathSize, name);
        return true;
    }
    if (LoadSave_FileExists(name)) {
        LoadSave_GetReadPath(out, kPathSize, name);
        return true;
    }
    out[0] = '\0';
    return false;
}

int32_t Sprite_Add(const char* name, int32_t frames, bool precise, bool removeBackground,
                   bool smooth, bool preload, int32_t xOrigin, int32_t yOrigin) {
    if (name == nullptr) return -1;
    // The slot is taken before the name is examined, because a download needs a number to return
    // at once; the file route has to give it back on failure.
    const int32_t index = Sprite_AddEmpty();
    if (AddResource_IsWebAddress(name)) {
        StartSpriteDownload(index, name, frames, precise, removeBackground, smooth, preload,
                            xOrigin, yOrigin);
        return index;
    }
    CSprite* sprite = Sprite_Data(index);
    if (!AddResource_ResolveName(name, nullptr) ||
        !LoadSpriteFile(sprite, name, frames, precise, removeBackground, smooth, preload, xOrigin,
                        yOrigin)) {
        // Takes back the slot added above, so a failed call does not leave an empty sprite in the
        // list.
        Sprite_GiveUpLast(index);
        return -1;
    }
    RestorePlace(sprite, index);
    return index;
}

bool Sprite_Replace(int32_t index, const char* name, int32_t frames, bool precise,
                    bool removeBackground, bool smooth, bool preload, int32_t xOrigin,
                    int32_t yOrigin) {
    if (index < 0 || index >= Sprite_Number() || name == nullptr) return false;
    if (AddResource_IsWebAddress(name)) {
        Sprite_Refill(index);
        StartSpriteDownload(index, name, frames, precise, removeBackground, smooth, preload,
                            xOrigin, yOrigin);
        return false;
    }
    // The lookup comes before Sprite_Refill, so a missing file leaves the existing sprite as it
    // was.
    if (!AddResource_ResolveName(name, nullptr)) return false;
    CSprite* sprite = Sprite_Refill(index);
    bool loaded = LoadSpriteFile(sprite, name, frames, precise, removeBackground, smooth, preload,
                                 xOrigin, yOrigin);
    // Done whatever the loader answered, since the slot stays in the list even after a failed load
    // and must keep its number and name.
    RestorePlace(sprite, index);
    return loaded;
}

int32_t Background_Add(const char* name, bool removeBackground, bool smooth, bool preload) {
    if (name == nullptr) return -1;
    if (AddResource_IsWebAddress(name)) {
        const int32_t index = Background_AddEmpty();
        StartBackgroundDownload(index, name, removeBackground, smooth, preload);
        return index;
    }
    // Here the lookup precedes the new slot, so a missing file needs no undoing. The result of
    // LoadFromFile is not examined, and the number is returned either way.
    if (!AddResource_ResolveName(name, nullptr)) return -1;
    const int32_t index = Background_AddEmpty();
    Background_Data(index)->LoadFromFile(name, removeBackground, smooth, preload,
                                         !removeBackground);
    return index;
}

bool Background_Replace(int32_t index, const char* name, bool removeBackground, bool smooth,
                        bool preload) {
    if (index < 0 || index >= Background_Number() || name == nullptr) return false;
    if (AddResource_IsWebAddress(name)) {
        // The old image goes when the download starts, not when it ends, so the background stays
        // empty until the data arrives.
        Background_Refill(index);
        StartBackgroundDownload(index, name, removeBackground, smooth, preload);
        return false;
    }
    if (!AddResource_ResolveName(name, nullptr)) return false;
    return Background_Refill(index)->LoadFromFile(name, removeBackground, smooth, preload,
                                                  !removeBackground);
}

int32_t Sprite_OnImageLoaded(HTTP_REQ_CONTEXT* request, void* payload, int32_t* map) {
    const auto* p = static_cast<const SpriteImagePayload*>(payload);
    if (!MakeResultMap(request, p->index, map)) return ASYNC_IMAGE_LOADED;
    // The payload carries a number rather than a pointer because the sprite may have been removed
    // while the download ran. The result map is already made by then, so the event still has its
    // data.
    CSprite* sprite = Sprite_Data(p->index);
    if (sprite == nullptr) return ASYNC_IMAGE_LOADED;
    const uint8_t* data = request->receiveBuffer;
    const int32_t size = request->received.load();
    const bool precise = (p->flags & SPRITE_FLAG_PRECISE) != 0;
    const bool remove = (p->flags & SPRITE_FLAG_REMOVE_BACKGROUND) != 0;
    const bool smooth = (p->flags & SPRITE_FLAG_SMOOTH) != 0;
    bool loaded = false;
    switch (FormatOf(data, size)) {
    case ImageFormat::Jpeg:
        loaded = sprite->LoadFromJPEG(data, size, p->frames, precise, remove, smooth, p->xOrigin,
                                      p->yOrigin, !remove);
        break;
    case ImageFormat::Gif:
        loaded = sprite->LoadFromGIF(data, size, p->frames, precise, remove, smooth, p->xOrigin,
                                     p->yOrigin, !remove);
        break;
    case ImageFormat::Png:
        loaded = sprite->LoadFromPNG(data, size, p->frames, precise, remove, smooth, p->xOrigin,
                                     p->yOrigin, !remove);
        break;
    case ImageFormat::Unknown:
        break;
    }
    if (loaded)
        RestorePlace(sprite, p->index);
    else
        Console_Main->Output("Failed to decode data in Sprite_Add %s\n",
                             request->url != nullptr ? request->url : "");
    return ASYNC_IMAGE_LOADED;
}

int32_t Background_OnImageLoaded(HTTP_REQ_CONTEXT* request, void* payload, int32_t* map) {
    const auto* p = static_cast<const BackgroundImagePayload*>(payload);
    if (!MakeResultMap(request, p->index, map)) return ASYNC_IMAGE_LOADED;
    // Looked up afresh for the same reason as the sprite; a background that is gone ends the work
    // with the map filled and nothing decoded.
    CBackground* background = Background_Data(p->index);
    if (background == nullptr) return ASYNC_IMAGE_LOADED;
    const uint8_t* data = request->receiveBuffer;
    const int32_t size = request->received.load();
    const bool remove = (p->flags & BACKGROUND_FLAG_REMOVE_BACKGROUND) != 0;
    const bool smooth = (p->flags & BACKGROUND_FLAG_SMOOTH) != 0;
    const bool preload = (p->flags & BACKGROUND_FLAG_PRELOAD) != 0;
    const bool loaded = LoadBackgroundImage(background, data, size, remove, smooth, preload);
    if (!loaded)
        Console_Main->Output("Failed to decode data in Background_Add %s\n",
                             request->url != nullptr ? request->url : "");
    return ASYNC_IMAGE_LOADED;
}

// Clearing the pointer after the free makes sure the request no longer refers to the released
// payload.
void ImageRequest_Free(HTTP_REQ_CONTEXT* request) {
    MemoryManager::Free(request->payload);
    request->payload = nullptr;
}
