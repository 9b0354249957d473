/*
 * Holds a background's picture in one of two forms and draws it: a page entry inside the loaded
 * game data, or a bitmap it owns with a texture made from it. The drawing methods and GetTexture
 * test the page entry first and use the texture only when there is none. The creation methods
 * start with Clear, set size and flags, build the bitmap and end in CreateTexture, which reads the
 * bitmap and the preload flag and so must come last. LoadFromFile decodes a file and passes the
 * image to CreateFromBitmap, while CreateBitmapFromTexturePage moves a background from the first
 * form to the second.
 */
#include "Background/Background_Class.h"

#include "Code/Code_Console.h"
#include "Graphics/Graphics_Bitmap.h"
#include "Graphics/Graphics_ImageDecode.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"
#include "Runner/Runner_GameData.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Surface.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kEntrySize = 20;     // a BGND entry
constexpr uint32_t kPageEntrySize = 22; // a TPAG record

// Works in double and rounds to float once at the end, so 90 degrees gives about 1.5707964.
float Radians(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * static_cast<double>(3.1415927f) /
                              180.0);
}

// A 32-bit image of width x height pixels of one device colour.
TBitmap* FilledImage(int32_t width, int32_t height, uint32_t argb) {
    // The caller owns the returned image and must delete it.
    TBitmap* image = TBitmap_Create();
    image->SetFormat(kBitmapFormat32);
    image->SetWidth(width);
    image->SetHeight(height);
    auto* pixels = reinterpret_cast<uint32_t*>(image->Lock(0, nullptr, nullptr));
    // Fills the pixels as one run, which relies on 32-bit rows following each other without
    // padding. Widening width first keeps the product out of 32-bit arithmetic.
    std::fill(pixels, pixels + static_cast<size_t>(width) * height, argb);
    return image;
}

// The decoded pixels (bytes blue, green, red, alpha) of an image file, or null; the caller
// frees them with MemoryManager::Free.
uint8_t* Decode(const uint8_t* data, int32_t size, int32_t* width, int32_t* height) {
    // The format is chosen by the leading bytes, not the file name. A negative size counts as 0,
    // so no signature matches and the result is null.
    const size_t n = static_cast<size_t>(std::max(size, 0));
    auto starts = [&](const char* magic, size_t length) {
        // The length test comes first so that memcmp never reads past the end of a very short
        // file.
        return n >= length && std::memcmp(data, magic, length) == 0;
    };
    if (starts("\xFF\xD8\xFF", 3))
        if (uint8_t* pixels = JPEG_DecodeImage(data, n, width, height)) return pixels;
    if (starts("GIF8", 4))
        if (uint8_t* pixels = GIF_DecodeImage(data, n, width, height)) return pixels;
    if (starts("\x89PNG", 4)) {
        // The PNG pixels stay with the reader, unlike the JPEG and GIF results, which are handed
        // straight to the caller. They are therefore copied into a block of their own before
        // PNG_ReleaseReader; a 64 x 32 image copies 64 * 32 * 4 = 8192 bytes.
        uint8_t* held = PNG_LoadImage(data, n, width, height);
        uint8_t* pixels = nullptr;
        if (held != nullptr && *width > 0 && *height > 0) {
            const size_t bytes = static_cast<size_t>(*width) * static_cast<size_t>(*height) * 4;
            pixels = static_cast<uint8_t*>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, false));
            std::memcpy(pixels, held, bytes);
        }
        // Runs after a failed load too, when pixels is still null.
        PNG_ReleaseReader();
        return pixels;
    }
    return nullptr;
}

} // namespace

CBackground::~CBackground() {
    delete m_bitmap;
    Texture_Free(m_texture);
}

// Only for objects made with new; the pointer must not be used after this call.
void CBackground::Delete() {
    delete this;
}

void CBackground::Clear() {
    delete m_bitmap;
    m_bitmap = nullptr;
    // The entry is dropped without being freed because it points into the game data, which this
    // object does not own.
    m_pageEntry = nullptr;
    m_width = m_height = 0;
    m_transparent = m_smooth = m_preload = false;
    FreeTexture();
}

// Clears first, so a false result leaves an empty background. A page offset of 0 is accepted and
// gives a background with flags but no picture and size 0.
bool CBackground::LoadFromChunk(uint32_t offset) {
    Clear();
    const uint8_t* entry = GameData_At(offset, kEntrySize);
    if (entry == nullptr) return false;
    const uint32_t page = GameData_U32(entry + 16);
    if (page != 0) {
        uint8_t* record = GameData_At(page, kPageEntrySize);
        if (record == nullptr || (page & 1) != 0) return false;
        // The record is used in place, not copied, so the game data must stay loaded and unmoved
        // for as long as this background refers to it.
        m_pageEntry = reinterpret_cast<TPageEntry*>(record);
        m_width = m_pageEntry->boundingWidth;
        m_height = m_pageEntry->boundingHeight;
    }
    m_transparent = GameData_U32(entry + 4) != 0;
    m_smooth = GameData_U32(entry + 8) != 0;
    m_preload = GameData_U32(entry + 12) != 0;
    return true;
}

void CBackground::FreeTexture() {
    Texture_Free(m_texture);
    // -1 marks "no texture"; resetting it keeps a later call from freeing the same handle twice.
    m_texture = -1;
}

// Can be called again whenever m_bitmap changes: the old texture is released first. Without a
// bitmap the handle stays -1 and nothing is preloaded.
void CBackground::CreateTexture() {
    FreeTexture();
    m_texture = m_bitmap != nullptr ? TextureTable_CreateFromBitmap(m_bitmap) : -1;
    if (m_preload && m_texture != -1) Texture_Preload(m_texture);
}

int64_t CBackground::GetTexture() const {
    if (m_pageEntry != nullptr) return TextureHandle_OfPageEntry(m_pageEntry);
    return m_texture;
}

// ---- Drawing ------------------------------------------------------------------------------------

void CBackground::Draw(float x, float y) {
    if (m_pageEntry != nullptr)
        TPageEntry_Draw(m_pageEntry, x, y);
    else
        Texture_Draw(m_texture, x, y);
}

void CBackground::DrawExt(float x, float y, float xscale, float yscale, float angle,
                          uint32_t colour, float alpha) {
    const float a = Radians(angle);
    if (m_pageEntry != nullptr)
        TPageEntry_DrawExt(m_pageEntry, 0, 0, x, y, xscale, yscale, a, colour, alpha);
    else
        Texture_DrawExt(m_texture, 0, 0, x, y, xscale, yscale, a, colour, alpha);
}

void CBackground::DrawStretched(float x, float y, float w, float h, uint32_t colour, float alpha) {
    // Besides skipping empty targets, this keeps the divisions below from dividing by zero when no
    // picture is loaded.
    if (w <= 0 || h <= 0 || m_width <= 0 || m_height <= 0) return;
    // The scale is target size over picture size: a 100 pixel wide background stretched to 250
    // gets xs = 2.5.
    const float xs = w / static_cast<float>(m_width), ys = h / static_cast<float>(m_height);
    if (m_pageEntry != nullptr)
        TPageEntry_DrawExt(m_pageEntry, 0, 0, x, y, xs, ys, 0, colour, alpha);
    else
        Texture_DrawExt(m_texture, 0, 0, x, y, xs, ys, 0, colour, alpha);
}

void CBackground::DrawPart(float left, float top, float width, float height, float x, float y,
                           float xscale, float yscale, uint32_t colour, float alpha) {
    if (m_pageEntry != nullptr)
        TPageEntry_DrawPart(m_pageEntry, left, top, width, height, x, y, xscale, yscale, 0, colour,
                            alpha);
    else
        Texture_DrawPart(m_texture, left, top, width, height, x, y, xscale, yscale, 0, colour,
                         alpha);
}

void CBackground::DrawGeneral(float left, float top, float width, float height, float x, float y,
                              float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                              uint32_t c3, uint32_t c4, float alpha) {
    const float a = Radians(angle);
    if (m_pageEntry != nullptr)
        TPageEntry_DrawGeneral(m_pageEntry, left, top, width, height, x, y, xscale, yscale, a, c1,
                               c2, c3, c4, alpha);
    else
        Texture_DrawGeneral(m_texture, left, top, width, height, x, y, xscale, yscale, a, c1, c2,
                            c3, c4, alpha);
}

void CBackground::DrawTiled(float x, float y, float xscale, float yscale, bool htile, bool vtile,
                            float areaX, float areaY, float areaWidth, float areaHeight,
                            uint32_t colour, float alpha) {
    if (m_pageEntry != nullptr)
        TPageEntry_DrawTiled(m_pageEntry, 0, 0, x, y, xscale, yscale, htile, vtile, areaX, areaY,
                             areaWidth, areaHeight, colour, alpha);
    else
        Texture_DrawTiled(m_texture, 0, 0, x, y, xscale, yscale, htile, vtile, areaX, areaY,
                          areaWidth, areaHeight, colour, alpha);
}

// ---- Creation -----------------------------------------------------------------------------------

void CBackground::CreateFromBitmap(const TBitmap* bitmap, bool removeBackground, bool smooth,
                                   bool preload, bool keepAlpha) {
    // Clear resets the flags as well, so they are assigned after it. The passed bitmap stays the
    // caller's.
    Clear();
    if (bitmap == nullptr) return;
    m_transparent = removeBackground;
    m_smooth = smooth;
    m_preload = preload;
    m_width = bitmap->GetWidth();
    m_height = bitmap->GetHeight();
    const int32_t max = Texture_GetMaxSize();
    TBitmap* placeholder = nullptr;
    if (m_width > max || m_height > max) {
        Console_Main->Output(
            "Error creating background: image width or height exceeds maximum texture size of "
            "%d\n",
            max);
        // Each side is clamped on its own: with a limit of 4096, a 5000 x 300 image becomes a 4096
        // x 300 placeholder, and the real pixels are not used.
        m_width = std::min(m_width, max);
        m_height = std::min(m_height, max);
        placeholder = FilledImage(m_width, m_height, 0xFF0000FFu); // opaque blue
        bitmap = placeholder;
    }
    m_bitmap = keepAlpha ? CBitmap32::FromBitmapWithAlpha(bitmap, removeBackground, smooth)
                         : CBitmap32::FromBitmapOpaque(bitmap, removeBackground, smooth);
    // Null unless the image was too large; it can go only now, since the conversion above reads
    // from it.
    delete placeholder;
    CreateTexture();
}

void CBackground::CreateFromColour(int32_t width, int32_t height, uint32_t colour, bool preload) {
    Clear();
    m_width = width;
    m_height = height;
    m_preload = preload;
    m_bitmap = new CBitmap32(width, height, colour);
    CreateTexture();
}

void CBackground::CreateFromGradient(int32_t width, int32_t height, uint32_t colour1,
                                     uint32_t colour2, int32_t kind, bool preload) {
    Clear();
    m_width = width;
    m_height = height;
    m_preload = preload;
    m_bitmap = new CBitmap32(width, height, colour1, colour2, kind);
    CreateTexture();
}

void CBackground::Assign(const CBackground* source) {
    // Assigning a background to itself must stop here, because Clear would destroy the very data
    // about to be copied.
    if (source == nullptr || source == this) return;
    Clear();
    m_width = source->m_width;
    m_height = source->m_height;
    m_transparent = source->m_transparent;
    m_smooth = source->m_smooth;
    m_preload = source->m_preload;
    // The page entry is shared between both backgrounds, while the bitmap is duplicated and gets
    // its own texture, so later pixel changes to one do not reach the other.
    m_pageEntry = source->m_pageEntry;
    if (source->m_bitmap != nullptr) m_bitmap = new CBitmap32(*source->m_bitmap);
    CreateTexture();
}

// Returns false, changing nothing, when a bitmap already exists or there is no page entry to read
// from.
bool CBackground::CreateBitmapFromTexturePage() {
    if (m_bitmap != nullptr || m_pageEntry == nullptr) return false;
    const TPageEntry* e = m_pageEntry;
    if (e->sourceWidth <= 0 || e->sourceHeight <= 0) return false;
    uint32_t* pixels = Texture_ReadPixels(Texture_GetNative(e->textureId), e->sourceX, e->sourceY,
                                          e->sourceWidth, e->sourceHeight);
    if (pixels == nullptr) return false;
    TBitmap image;
    image.SetFormat(kBitmapFormat32);
    image.SetWidth(e->sourceWidth);
    image.SetHeight(e->sourceHeight);
    std::memcpy(image.Lock(0, nullptr, nullptr), pixels,
                static_cast<size_t>(e->sourceWidth) * e->sourceHeight * 4);
    // The read-back block belongs to this method and is released once copied into the image.
    MemoryManager::Free(pixels);
    CBitmap32* bitmap = CBitmap32::FromBitmapWithAlpha(&image, false, false);
    if (bitmap == nullptr || !bitmap->IsValid()) {
        delete bitmap;
        return false;
    }
    m_bitmap = bitmap;
    // Dropped only after the bitmap has proved valid, so any earlier failure leaves the background
    // drawing from its page. From here on, drawing uses m_texture.
    m_pageEntry = nullptr;
    CreateTexture();
    return true;
}

// Needs pixels in memory on both sides; a background still on a texture page has none until
// CreateBitmapFromTexturePage has run.
void CBackground::SetAlphaFromBackground(const CBackground* source) {
    if (source == nullptr || m_bitmap == nullptr || source->m_bitmap == nullptr) {
        Console_Main->Output("Both bitmaps need to be duplicated first\n");
        return;
    }
    m_bitmap->SetAlphaFromBitmap(*source->m_bitmap);
    // The texture was made from the old pixels, so it has to be rebuilt for the new alpha to show.
    CreateTexture();
}

bool CBackground::LoadFromFile(const char* name, bool removeBackground, bool smooth, bool preload,
                               bool keepAlpha) {
    if (name == nullptr) return true;
    int32_t size = 0;
    uint8_t* data = nullptr;
    // A file in the save area takes precedence over one of the same name on the read path.
    if (LoadSave_SaveFileExists(name))
        data = LoadSave_ReadSaveFile(name, &size);
    else if (LoadSave_FileExists(name))
        data = LoadSave_ReadFile(name, &size);
    FreeTexture();
    if (data == nullptr) return true;
    int32_t w = 0, h = 0;
    uint8_t* pixels = Decode(data, size, &w, &h);
    if (pixels != nullptr) {
        BitmapLoader* loader = BitmapLoader_Create(pixels, w, h);
        MemoryManager::Free(pixels);
        TBitmap* image = loader != nullptr ? loader->GetImage(0) : nullptr;
        // CreateFromBitmap converts the image into a bitmap of its own, so the image and the
        // loader are deleted here afterwards.
        if (image != nullptr) CreateFromBitmap(image, removeBackground, smooth, preload, keepAlpha);
        delete image;
        delete loader;
    } else {
        Console_Main->Output("Failed to decode background data in %s\n", name);
    }
    MemoryManager::Free(data);
    return true;
}
