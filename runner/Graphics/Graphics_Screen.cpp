// Read-back of the current render target and of device textures, rectangle writes and
// copies between textures, and the PNG writer.
#include "Graphics/Graphics_Screen.h"

#include "Code/Code_Console.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Graphics_API/Graphics_Device.h"
#include "IO/IO_LoadSave.h"
#include "Platform/MemoryManager.h"
#include "Support/Support_File.h"
#include "Support/Support_FileBuffer.h"
#include "host/gfx/gfx.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstring>

namespace {

// Widened to size_t before multiplying, since a large image's byte count would overflow 32 bits.
// Callers make sure both sizes are above 0. Texture_ReadPixels counts on the buffer starting as
// zeros, because it fills just the part that lies inside the texture.
uint32_t* NewPixels(int32_t width, int32_t height) {
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    return static_cast<uint32_t*>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, true));
}

// The colour surface that holds a texture's current pixels: a render target's own surface,
// else level 0 of the texture. 0 when there is none.
uint32_t ColourSurface(gfx::Device* device, TextureRecord* record) {
    // The handles are read after the bind, so whatever binding does to the record is taken into
    // account.
    Texture_Bind(record);
    if (record->renderSurface != 0) return record->renderSurface;
    return record->texture != 0 ? device->TextureSurface(record->texture) : 0;
}

// Whether the texture's pixels live in the texture itself (its colour surface is its level
// 0) rather than in a render surface of its own.
bool DrawnInPlace(gfx::Device* device, TextureRecord* record) {
    // True leads Texture_WritePixels to write the texture directly; false sends it through a
    // staging texture to the render surface.
    return record->texture != 0 && ColourSurface(device, record) == device->TextureSurface(record->texture);
}

// Reads n x m pixels at (x, y) of a colour surface into rows `stride` pixels apart.
bool ReadRows(gfx::Device* device, uint32_t surface, int32_t x, int32_t y, int32_t n, int32_t m,
              uint32_t* out, int32_t stride) {
    // With tight rows the device writes straight into the result. Otherwise the rows go through a
    // scratch buffer, as the device call delivers them without gaps: reading 8 pixels at x 60 of a
    // 64-wide texture gives n 4 and stride 8, so four pixels are copied to the start of each
    // 8-pixel row and the other four are left alone.
    if (stride == n) return device->ReadSurface(surface, x, y, n, m, reinterpret_cast<uint8_t*>(out));
    uint32_t* rows = NewPixels(n, m);
    bool ok = device->ReadSurface(surface, x, y, n, m, reinterpret_cast<uint8_t*>(rows));
    if (ok)
        for (int32_t row = 0; row < m; ++row)
            std::memcpy(out + static_cast<size_t>(row) * stride, rows + static_cast<size_t>(row) * n,
                        static_cast<size_t>(n) * 4);
    MemoryManager::Free(rows);
    return ok;
}

// ---- PNG output into a file buffer ----

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    // The io pointer is the FileBuffer that WritePng handed to png_set_write_fn.
    auto* file = static_cast<FileBuffer*>(png_get_io_ptr(png));
    FileBuffer_Write(file, data, 1, static_cast<int32_t>(length));
}

// Empty but needed: given no flush function, libpng would fall back to its own, which treats the
// io pointer as a C FILE.
void PngFlush(png_structp) {}

// Errors inside the library come back here through longjmp: the stage that failed is
// printed and the result is false. Only plain data lives across the jumps.
bool WritePng(FileBuffer* file, const uint32_t* pixels, int32_t width, int32_t height,
              png_bytep* rows) {
    // Without error handlers of our own, libpng uses its default one, which ends in a longjmp to
    // png_jmpbuf. That is why a setjmp has to be in place before the calls that can fail.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        Console_Main->Output("[write_png_file] png_create_write_struct failed\n");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        Console_Main->Output("[write_png_file] png_create_info_struct failed\n");
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Volatile, because a plain local changed after setjmp has no defined value once longjmp
    // returns. It turns true only after png_write_end has come back.
    volatile bool ok = false;
    if (setjmp(png_jmpbuf(png)) != 0) {
        Console_Main->Output("[write_png_file] Error during init_io\n");
    } else {
        png_set_write_fn(png, file, PngWrite, PngFlush);
        // Setting the jump point again moves the landing place to this stage, so an error in the
        // header calls prints the header message and skips the stages nested below.
        if (setjmp(png_jmpbuf(png)) != 0) {
            Console_Main->Output("[write_png_file] Error during writing header\n");
        } else {
            png_set_IHDR(png, info, static_cast<png_uint_32>(width),
                         static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                         PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            if (setjmp(png_jmpbuf(png)) != 0) {
                Console_Main->Output("[write_png_file] Error during writing bytes");
            } else {
                // The row pointers aim into the caller's pixels, so nothing is copied here. The
                // pointer array itself belongs to write_png_file, which frees it whether this
                // function ends normally or after a jump.
                for (int32_t row = 0; row < height; ++row)
                    rows[row] = reinterpret_cast<png_bytep>(
                        const_cast<uint32_t*>(pixels + static_cast<size_t>(row) * width));
                png_write_image(png, rows);
                if (setjmp(png_jmpbuf(png)) != 0) {
                    Console_Main->Output("[write_png_file] Error during end of write");
                } else {
                    png_write_end(png, nullptr);
                    ok = true;
                }
            }
        }
    }
    // Success and every failed stage after the info struct was made meet here, so both structs are
    // released once.
    png_destroy_write_struct(&png, &info);
    return ok;
}

} // namespace

// ---- Reading the current render target ---------------------------------------------------

uint32_t* Graphics_ReadBackBuffer(int32_t areaWidth, int32_t areaHeight, int32_t x, int32_t y,
                                  int32_t* width, int32_t* height) {
    // Draws still waiting in the batch must reach the target first, or the pixels read would lack
    // them.
    GraphicsFlush();
    // Raising a negative start does not shorten the request: x -5 with width 20 reads 20 pixels
    // from column 0, not 15.
    x = std::max(x, 0);
    y = std::max(y, 0);
    // First cut, against the caller's area: area 640, x 600 and width 100 leave 40. As x is not
    // negative here, an area of INT_MAX minus x cannot overflow.
    int32_t w = std::min(*width, areaWidth - x), h = std::min(*height, areaHeight - y);
    if (w <= 0 || h <= 0) return nullptr;
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr) return nullptr;
    uint32_t surface = 0;
    int32_t sourceWidth = 0, sourceHeight = 0;
    // An empty surface stack or a negative entry on top means the back buffer is the target;
    // otherwise the top surface is read through its texture record.
    int32_t top = Surface_StackDepth() > 0 ? Surface_CurrentTarget(0) : -1;
    if (top < 0) {
        gfx::BackBufferDesc back = device->GetBackBuffer();
        sourceWidth = back.width;
        sourceHeight = back.height;
    } else {
        TextureRecord* record = Texture_GetNative(Surface_GetTexture(top));
        if (record == nullptr) return nullptr;
        surface = ColourSurface(device, record);
        sourceWidth = TextureRecord_Width(record);
        sourceHeight = TextureRecord_Height(record);
    }
    // Second cut, against the real target: with a target 620 wide, the 40 pixels from x 600 become
    // 20. The caller's width and height are changed only when something is left after this.
    w = std::min(w, sourceWidth - x);
    h = std::min(h, sourceHeight - y);
    if (w <= 0 || h <= 0) return nullptr;
    *width = w;
    *height = h;
    uint32_t* pixels = NewPixels(w, h);
    auto* out = reinterpret_cast<uint8_t*>(pixels);
    bool ok = top < 0 ? device->ReadBackBuffer(x, y, w, h, out)
                      : surface != 0 && device->ReadSurface(surface, x, y, w, h, out);
    if (!ok) {
        MemoryManager::Free(pixels);
        return nullptr;
    }
    return pixels;
}

uint32_t Screen_GetPixel(int32_t x, int32_t y) {
    // Refused here because Graphics_ReadBackBuffer would move a negative position to 0 and return
    // an edge pixel instead.
    if (x < 0 || y < 0) return 0;
    int32_t w = 1, h = 1;
    // Areas of INT_MAX leave the target's own size as the only limit, so a position outside it
    // gives null and the result 0.
    uint32_t* pixel = Graphics_ReadBackBuffer(INT_MAX, INT_MAX, x, y, &w, &h);
    if (pixel == nullptr) return 0;
    uint32_t c = *pixel; // 0xAARRGGBB
    MemoryManager::Free(pixel);
    // Alpha and green stay while red and blue trade places: 0xFF112233 becomes 0xFF332211.
    return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
}

// ---- Textures ----------------------------------------------------------------------------

uint32_t* Texture_ReadPixels(TextureRecord* record, int32_t x, int32_t y, int32_t w, int32_t h) {
    GraphicsFlush();
    x = std::max(x, 0);
    y = std::max(y, 0);
    gfx::Device* device = Graphics_GetDevice();
    if (w <= 0 || h <= 0 || device == nullptr || record == nullptr) return nullptr;
    uint32_t surface = ColourSurface(device, record);
    // The sizes left inside the texture after the start was moved; when either is 0 or less, the
    // rectangle lies outside and the result is null.
    int32_t n = std::min(w, TextureRecord_Width(record) - x);
    int32_t m = std::min(h, TextureRecord_Height(record) - y);
    if (n <= 0 || m <= 0 || surface == 0) return nullptr;
    // Sized for the full request rather than the cut one, so a caller can always index rows w
    // apart.
    uint32_t* pixels = NewPixels(w, h);
    if (!ReadRows(device, surface, x, y, n, m, pixels, w)) {
        MemoryManager::Free(pixels);
        return nullptr;
    }
    return pixels;
}

uint32_t* Texture_GetPixels(TextureRecord* record, int32_t x, int32_t y, int32_t w, int32_t h) {
    return Texture_ReadPixels(record, x, y, w, h);
}

void Texture_WritePixels(const uint32_t* pixels, TextureRecord* record, int32_t x, int32_t y,
                         int32_t w, int32_t h) {
    GraphicsFlush();
    // A negative position moves the image instead of cropping it: at x -3 the buffer's first
    // column lands in column 0.
    x = std::max(x, 0);
    y = std::max(y, 0);
    gfx::Device* device = Graphics_GetDevice();
    if (w < 1 || h < 1 || device == nullptr || record == nullptr || pixels == nullptr) return;
    Texture_Bind(record);
    int32_t n = std::min(w, TextureRecord_Width(record) - x);
    int32_t m = std::min(h, TextureRecord_Height(record) - y);
    if (n <= 0 || m <= 0 || record->texture == 0) return;
    if (DrawnInPlace(device, record)) {
        // The pitch is the buffer's full row of w pixels in bytes, even when fewer than w are
        // written.
        device->WriteTexture(record->texture, 0, x, y, n, m, pixels, w * 4);
        // The copy the texture is made again from follows.
        if (record->pixels != nullptr && record->format == kTextureFormatARGB) {
            // Rows of the kept copy are the texture's width apart, rows of the buffer w apart. In
            // a 256-wide texture, buffer row 1 written at (10, 2) starts at pixel 3 * 256 + 10 =
            // 778.
            int32_t stride = TextureRecord_Width(record);
            for (int32_t row = 0; row < m; ++row)
                std::memcpy(record->pixels + static_cast<size_t>(y + row) * stride + x,
                            pixels + static_cast<size_t>(row) * w, static_cast<size_t>(n) * 4);
        }
        return;
    }
    // A render target's pixels live in its own surface: they go there through a staging
    // texture, and reach the texture when it is next used.
    gfx::TextureDesc desc;
    desc.width = n;
    desc.height = m;
    // Made to the cut size, so the whole staging texture is the rectangle to copy; it is released
    // below whether or not its write succeeded.
    uint32_t staging = device->CreateTexture(desc);
    if (staging == 0) return;
    if (device->WriteTexture(staging, 0, 0, 0, n, m, pixels, w * 4))
        device->CopySurfaceRect(device->TextureSurface(staging), 0, 0, n, m,
                                ColourSurface(device, record), x, y);
    device->ReleaseTexture(staging);
    record->flags |= kTextureRenderPending;
}

void Texture_CopyRect(TextureRecord* dest, int32_t x, int32_t y, TextureRecord* source,
                      int32_t xs, int32_t ys, int32_t w, int32_t h) {
    GraphicsFlush();
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr || dest == nullptr || source == nullptr) return;
    // A negative source start cuts the missing part off and moves the destination by as much: xs
    // -4, x 10 and w 20 become xs 0, x 14 and w 16.
    if (xs < 0) {
        x -= xs;
        w += xs;
        xs = 0;
    }
    if (ys < 0) {
        y -= ys;
        h += ys;
        ys = 0;
    }
    // The same for the destination. It comes second and only raises xs and ys, so the source start
    // cannot become negative again.
    if (x < 0) {
        xs -= x;
        w += x;
        x = 0;
    }
    if (y < 0) {
        ys -= y;
        h += y;
        y = 0;
    }
    // The cuts above may have made the sizes zero or negative; the minimums keep them so, and the
    // test after them ends the copy.
    w = std::min(w, TextureRecord_Width(dest) - x);
    h = std::min(h, TextureRecord_Height(dest) - y);
    w = std::min(w, TextureRecord_Width(source) - xs);
    h = std::min(h, TextureRecord_Height(source) - ys);
    if (w <= 0 || h <= 0) return;
    if (dest == source) {
        // A surface copied onto itself goes through memory: the rectangles may overlap.
        uint32_t* pixels = Texture_ReadPixels(source, xs, ys, w, h);
        if (pixels == nullptr) return;
        Texture_WritePixels(pixels, dest, x, y, w, h);
        MemoryManager::Free(pixels);
        return;
    }
    uint32_t from = ColourSurface(device, source), to = ColourSurface(device, dest);
    if (from == 0 || to == 0) return;
    device->CopySurfaceRect(from, xs, ys, w, h, to, x, y);
    // The copy went to the colour surface; the flag records that the texture has yet to take over
    // the result.
    dest->flags |= kTextureRenderPending;
}

void GR_D3D_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    gfx::Device* device = Graphics_GetDevice();
    if (device == nullptr) return;
    gfx::Viewport viewport;
    viewport.x = x;
    viewport.y = y;
    viewport.width = width;
    viewport.height = height;
    viewport.minZ = 0.0f;
    viewport.maxZ = 1.0f;
    device->SetViewport(viewport);
}

// ---- Pixel order and PNG files ------------------------------------------------------------

void Bitmap_SwapRedBlue(uint32_t* pixels, int32_t width, int32_t height) {
    // Running it twice restores the pixels. A buffer read by the functions above is in blue-first
    // order and needs one pass before write_png_file, which expects red first.
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = pixels[i];
        pixels[i] = (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
    }
}

// Only the alpha bits are raised, colour stays: 0x00123456 becomes 0xFF123456.
void Bitmap_SetOpaque(uint32_t* pixels, int32_t width, int32_t height) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i)
        pixels[i] |= 0xFF000000u;
}

bool write_png_file(const char* name, const uint32_t* pixels, int32_t width, int32_t height) {
    if (name == nullptr || pixels == nullptr || width <= 0 || height <= 0) return false;
    char path[2048];
    LoadSave_GetSavePath(path, sizeof(path), name);
    // An empty path means the name was refused; leaving here keeps folders and files untouched.
    if (path[0] == '\0') return false;
    Directory_CreateForFile(path);
    FileBuffer* file = OpenFileBuffer(path, "wb");
    if (file == nullptr) return false;
    // Allocated outside WritePng, so that a jump out of libpng cannot lose the pointer.
    auto* rows = static_cast<png_bytep*>(MemoryManager::Alloc(
        static_cast<size_t>(height) * sizeof(png_bytep), __FILE__, __LINE__, true));
    bool ok = WritePng(file, pixels, width, height, rows);
    MemoryManager::Free(rows);
    CloseFileBuffer(file);
    return ok;
}
