// Device textures: the TextureRecord of each texture (the device texture with the
// surfaces that rendering into it needs, plus the data it can be made again from),
// creation from sizes, raw pixels, "RAW " blocks and encoded images, textures created
// on demand, render targets with their save stack, and binding to texture stages.
//
// "RAW " block: "RAW " magic, u32 width, u32 height, u32 kind (0: 32-bit pixels as bytes
// red, green, blue, alpha; 1: 16-bit pixels of four bits a channel), then the pixels.
// Everything here runs on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Format numbers of records: 0 the image loader's default, 1..5 DXT1..DXT5, 6 A8R8G8B8
// (the usual one), 7 D32, 8 D24S8, 9 R16F, 10 R32F, 11 A4R4G4B4 (16-bit pixels).
enum : int32_t { kTextureFormatARGB = 6, kTextureFormatARGB4 = 11 };

// Record flags.
enum : uint32_t {
    kTextureRenderPending = 0x1, // the render surface holds pixels not yet in the texture
    kTextureDefaultPool = 0x8,   // not lockable: written through a staging copy
    kTextureManagedPool = 0x10,  // lockable
};

struct TextureRecord {
    int32_t format = 0;
    uint32_t size = 0; // bits 0-12 width - 1, 13-25 height - 1, 26-31 levels - 1
    uint32_t flags = 0;
    uint32_t texture = 0;            // device texture (gfx handle), owned; 0 for none
    uint32_t renderSurface = 0;      // level 0 of the texture, or a render target's own surface
    uint32_t depthSurface = 0;       // a render target's depth-stencil surface
    uint32_t* pixels = nullptr;      // copy of width x height pixels (tracked memory), or null
    const uint8_t* source = nullptr; // "RAW " block or encoded image (not owned)
    int32_t sourceSize = 0;          // bytes
    TextureRecord* next = nullptr;
};

// Sizes and mip levels packed in a record.
int32_t TextureRecord_Width(const TextureRecord* record);
int32_t TextureRecord_Height(const TextureRecord* record);
int32_t TextureRecord_Levels(const TextureRecord* record);

// What the creation operations report of an image; callers read width and height.
struct TextureImageInfo {
    int32_t width = 0, height = 0;
    int32_t depth = 0; // bits per pixel
    int32_t mipLevels = 0;
    int32_t format = 0;
    int32_t resourceType = 0; // -1 for "RAW " blocks
    int32_t fileFormat = 0;
};

// Settings: textures are created on demand (options file, CreateTexturesOnDemand); the
// number of texture swaps (set to 0 by the frame statistics each frame).
extern bool Texture_CreateOnDemand;
extern int32_t Texture_SwapCount;
// A program that starts the same game data over and over (a test program) keeps each
// encoded image it decodes, with its pixels, for the process's life (the most recently
// used up to a budget): an image met again is not decoded again. Off in the program.
extern bool Texture_KeepDecodedImages;
// A folder where each image decoded while Texture_KeepDecodedImages is on is also written
// (its encoded bytes with its pixels, named by a digest of the encoded bytes): a later
// process that meets the same image maps that file instead of decoding it (a test program
// run suite by suite). A file is only ever replaced whole (written beside and renamed) or
// removed, never cut short in place while a process may have it mapped. Empty (the default): no file is read or written. The folder keeps
// the newest images up to a budget (768 MB); an image read counts as new again.
extern std::string Texture_DecodedImageFolder;
// Drops every kept decoded image (their files stay).
void Texture_ForgetDecodedImages();

// Width and height at least 1, rounded up to powers of two (limited to the device's
// maximum) unless textures are created on demand or it is a render target. Null when the
// device objects cannot be made ("CreateTexture failed - %08x").
TextureRecord* TextureRecord_Create(int32_t width, int32_t height, int32_t ignored,
                                    bool renderTarget, int32_t format);
// A record of width x height raw pixels (the image in the texture's top-left corner).
TextureRecord* Texture_CreateNativeFromPixels(const uint8_t* pixels, int32_t width, int32_t height,
                                              TextureImageInfo* info, int32_t format);
// A record from a "RAW " block (converted to the device's pixel order in place) or an
// encoded image (PNG or DDS). Null for an unknown "RAW " kind, a block shorter than its
// pixels, or (on demand) an image whose size cannot be read. A record whose image cannot
// be decoded is made without a device texture.
TextureRecord* Texture_CreateNative(uint8_t* data, size_t size, TextureImageInfo* info,
                                    int32_t format, int32_t ignored = 0);
// Makes the device objects of a record from its source data, pixel copy, or as a render
// target when it has neither.
void SetupD3DTexture(TextureRecord* record);
void Texture_Bind(TextureRecord* record);
void Texture_Prefetch(TextureRecord* record);
void TextureRecord_Evict(TextureRecord* record);
void TextureRecord_Free(TextureRecord* record);
bool TextureRecord_SetPixels(TextureRecord* record, int32_t level, int32_t width, int32_t height,
                             const uint8_t* pixels);
bool TextureRecord_UpdateRect(TextureRecord* record, int32_t x, int32_t y, int32_t width,
                              int32_t height);
void TextureRecord_ReadPNGSize(TextureRecord* record);
int32_t Texture_GetMaxSize();
// Pool 0 default, 1 managed.
void TextureRecord_SetPoolFlags(TextureRecord* record, int32_t pool);
void TextureRecord_ResolveTarget(TextureRecord* record);
// The first record of the list of all records (newest first).
TextureRecord* TextureRecord_First();

// ---- Render targets ----------------------------------------------------------------------
constexpr int32_t kRenderTargetStackDepth = 8;

bool Texture_SetRenderTarget(TextureRecord* record, int32_t slot);
// The record drawn into through slot 0..3 (null: the back buffer or none).
TextureRecord* RenderTarget_Current(int32_t slot);
int32_t RenderTarget_Depth();
bool RenderTarget_Push();
bool RenderTarget_Pop();
void RenderTarget_PopAll();
// Frame begin and end, device resets: the stack is emptied and every target returns to
// the back buffer.
void RenderTarget_Reset();
// Frame end: with one saved frame it is restored; any other depth is dropped.
void RenderTarget_Unwind();

// ---- Texture stages ----------------------------------------------------------------------
// Stage 0..8; null unsets the stage. A render target's pending content is copied into
// its texture first.
void Texture_SetStage(int32_t stage, TextureRecord* record);
// Stage 0's colour and alpha: texture times diffuse (on) or the texture alone (off).
void Texture_SetStageBlending(bool on);
// Drops the memory of the last texture bound (after a device reset).
void Texture_ForgetStages();
// Whether the record's texture holds one colour all over, as its device knows (a whole
// clear was the last thing written into it): the colour (0xAABBGGRR) into `colour`.
bool Texture_FilledWith(const TextureRecord* record, uint32_t* colour);
