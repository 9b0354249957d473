// Adding sprites and backgrounds while the game runs, or replacing the contents of existing
// ones, from image files or from web addresses: the list-level cores behind sprite_add,
// sprite_replace, background_add and background_replace.
//
// A file name is looked up in the save area first, then through the read path. A name that
// begins with "http://" or "https://" (case counts) is a web address: the resource is made
// (or kept) empty at once and filled when the download completes, in a later frame's
// asynchronous-event stage, which then raises the "Image Loaded" event (other event 60)
// with a map {"filename", "id", "http_status", "status"}. Main thread only.
#pragma once

#include <cstdint>

class HTTP_REQ_CONTEXT;

// Whether the name begins with "http://" or "https://" (case-sensitive).
bool AddResource_IsWebAddress(const char* name);
// Whether the file exists in the save area or through the read path; the full path it is
// read from goes to `path` (1024 bytes) when not null.
bool AddResource_ResolveName(const char* name, char* path);

// A new sprite from a file or a web address: its number, or -1 (nothing added) for a null
// name, a file that is not found or one that cannot be loaded. Remove background is stored
// as the sprite's transparent flag; a ".qfs" file (any case) is a vector sprite file.
int32_t Sprite_Add(const char* name, int32_t frames, bool precise, bool removeBackground,
                   bool smooth, bool preload, int32_t xOrigin, int32_t yOrigin);
// Replaces sprite `index` (0 .. count - 1; an empty slot gets a sprite) from a file: the
// loader's result; false outside the list or for a file that is not found. A web address
// starts the download and answers false at once.
bool Sprite_Replace(int32_t index, const char* name, int32_t frames, bool precise,
                    bool removeBackground, bool smooth, bool preload, int32_t xOrigin,
                    int32_t yOrigin);
// A new background from a file (-1 when not found; a file that cannot be decoded still
// gives a background without an image) or a web address.
int32_t Background_Add(const char* name, bool removeBackground, bool smooth, bool preload);
// Replaces background `index` (an empty slot gets a background): false outside the list,
// for a null name, a file that is not found, and at once for a web address.
bool Background_Replace(int32_t index, const char* name, bool removeBackground, bool smooth,
                        bool preload);

// Download payloads (freed by ImageRequest_Free). Flags of a sprite: bit 0 precise, 1 remove
// background, 2 smooth, 3 preload; of a background: bit 0 remove background, 1 smooth,
// 2 preload.
struct SpriteImagePayload {
    int32_t index, frames, xOrigin, yOrigin, flags;
};
struct BackgroundImagePayload {
    int32_t index, flags;
};

// Completion of a download: makes the result map, decodes the received image into the
// resource when the status is 200, bytes came and the slot still holds the resource; 60.
int32_t Sprite_OnImageLoaded(HTTP_REQ_CONTEXT* request, void* payload, int32_t* map);
int32_t Background_OnImageLoaded(HTTP_REQ_CONTEXT* request, void* payload, int32_t* map);
// Frees the request's payload.
void ImageRequest_Free(HTTP_REQ_CONTEXT* request);
