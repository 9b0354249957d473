// The image libraries are called from this file only. Their error paths return through
// longjmp into the decoding functions below, which therefore hold no C++ objects with
// destructors and keep what they change after setjmp in memory reached by pointer.
#include "Graphics/Graphics_ImageDecode.h"

#include "Code/Code_Console.h"
#include "Graphics/Graphics_Bitmap.h"
#include "Platform/MemoryManager.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

namespace {

// The 64-bit parameters take unsigned 32-bit header fields without turning them negative. The
// product is formed after both sides have passed their limit, so it cannot overflow.
bool SizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kImageMaxSide && height <= kImageMaxSide &&
           width * height <= kImageMaxPixels;
}

uint8_t* AllocPixels(int32_t width, int32_t height) {
    // Widening the first factor makes the whole product size_t arithmetic instead of 32-bit int
    // arithmetic.
    size_t bytes = static_cast<size_t>(width) * height * 4;
    return static_cast<uint8_t*>(MemoryManager::Alloc(bytes, __FILE__, __LINE__, true));
}

// ---- PNG ---------------------------------------------------------------------------------

struct PngReader {
    bool failed = false;
    // The encoded data are borrowed and must stay valid until PngRead has returned.
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Stays at or below size, so that size - cursor cannot wrap in PngReadData.
    size_t cursor = 0;
    int32_t width = 0, height = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    // PngFree releases this, unless a caller takes the pointer over and sets the field to null
    // first.
    uint8_t* image = nullptr;  // tracked memory
    png_bytep* rows = nullptr; // tracked memory
};

// The one reader shared by PNG_LoadImage, PNG_GetSize and PNG_ReleaseReader. While it is set it
// owns the pixels that PNG_LoadImage returned. The ImageLoader functions use readers of their own.
PngReader* g_pngReader = nullptr;

void PngReadData(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    // Comparing with the bytes left avoids an overflow in cursor + length. png_error does not
    // return: it jumps to the setjmp in PngRead, so the copy below is not reached.
    if (length > reader->size - reader->cursor) png_error(png, "read past the end of the data");
    std::memcpy(out, reader->data + reader->cursor, length);
    reader->cursor += length;
}

void PngFree(PngReader* reader) {
    if (reader == nullptr) return;
    // A reader can be released at any stage of PngRead, so the structures that were not created
    // yet are passed as null.
    if (reader->png != nullptr)
        png_destroy_read_struct(&reader->png, reader->info != nullptr ? &reader->info : nullptr,
                                reader->endInfo != nullptr ? &reader->endInfo : nullptr);
    MemoryManager::Free(reader->image);
    MemoryManager::Free(reader->rows);
    delete reader;
}

// Reads the header and sets the transforms that bring every image to 8-bit blue, green,
// red, alpha; with `decode` also the pixels. False on any failure.
bool PngRead(PngReader* r, bool decode) {
    // The length test comes first because the signature check reads 8 bytes. Null data also end
    // here, since PngNewReader gives them size 0.
    if (r->size < 8 || png_sig_cmp(r->data, 0, 8) != 0) {
        Console_Main->Output("Not a PNG\n");
        return false;
    }
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (r->png == nullptr) return false;
    r->info = png_create_info_struct(r->png);
    r->endInfo = png_create_info_struct(r->png);
    if (r->info == nullptr || r->endInfo == nullptr) return false;
    // The jump buffer lives inside the png structure, so this can be set only after its creation
    // and must precede the calls below that may fail. A libpng error returns here with a non-zero
    // value; what was allocated by then hangs on the reader and is left to PngFree.
    if (setjmp(png_jmpbuf(r->png))) return false;

    // The signature has been checked already. The cursor and png_set_sig_bytes must agree on the 8
    // bytes skipped, or libpng would look for the first chunk in the wrong place.
    r->cursor = 8;
    png_set_read_fn(r->png, r, PngReadData);
    png_set_sig_bytes(r->png, 8);
    // With these limits png_read_info itself fails on an image with a longer side, before any
    // pixel memory is asked for.
    png_set_user_limits(r->png, kImageMaxSide, kImageMaxSide);
    png_read_info(r->png, r->info);

    int depth = png_get_bit_depth(r->png, r->info);
    int type = png_get_color_type(r->png, r->info);
    // A palette image with transparency entries gets its alpha from them when the palette is
    // expanded; one without them needs the opaque filler byte added below.
    bool paletteAlpha = false;
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_bytep alpha = nullptr;
        int count = 0;
        png_color_16p colour = nullptr;
        paletteAlpha = png_get_tRNS(r->png, r->info, &alpha, &count, &colour) != 0 && count != 0;
    }
    if (depth == 16) png_set_scale_16(r->png);
    if ((type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) && depth < 8)
        png_set_expand_gray_1_2_4_to_8(r->png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r->png);
    // These types have no alpha channel of their own, so 0xFF is put after the three colour bytes
    // to make four bytes per pixel.
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_RGB ||
        (type == PNG_COLOR_TYPE_PALETTE && !paletteAlpha))
        png_set_add_alpha(r->png, 0xFF, PNG_FILLER_AFTER);

    png_uint_32 width = 0, height = 0;
    int interlace = 0;
    // The header values do not reflect the transforms until png_read_update_info, so type still
    // names the file's own colour type in the tests below.
    png_get_IHDR(r->png, r->info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    if (!SizeAllowed(width, height)) return false;
    r->width = static_cast<int32_t>(width);
    r->height = static_cast<int32_t>(height);

    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r->png);
    // Grey images are left out because their three colour bytes are equal and their order does not
    // matter.
    if (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_PALETTE ||
        type == PNG_COLOR_TYPE_RGB_ALPHA)
        png_set_bgr(r->png);
    // An interlaced image needs several passes over the same rows. This has to be requested before
    // png_read_update_info, and png_read_image then runs all the passes.
    png_set_interlace_handling(r->png);
    // Applies the requested transforms to the info structure; png_get_rowbytes below would
    // otherwise give the row length of the file's format.
    png_read_update_info(r->png, r->info);
    if (!decode) return true;

    size_t rowBytes = png_get_rowbytes(r->png, r->info);
    // The image buffer is laid out for 4 bytes per pixel, so a row of 100 pixels must be 400
    // bytes. Any other length would make libpng write past its row.
    if (rowBytes != static_cast<size_t>(r->width) * 4) return false;
    // The buffers are stored in the reader at once, not in locals, so that PngFree finds them when
    // png_read_image fails and jumps.
    r->image = AllocPixels(r->width, r->height);
    r->rows = static_cast<png_bytep*>(
        MemoryManager::Alloc(sizeof(png_bytep) * r->height, __FILE__, __LINE__, false));
    for (int32_t i = 0; i < r->height; ++i)
        r->rows[i] = r->image + rowBytes * i;
    png_read_image(r->png, r->rows);
    return true;
}

PngReader* PngNewReader(const uint8_t* data, size_t size) {
    auto* reader = new PngReader();
    reader->data = data;
    // Null data count as empty whatever size says, which makes the first test in PngRead refuse
    // them.
    reader->size = data != nullptr ? size : 0;
    return reader;
}

// ---- JPEG --------------------------------------------------------------------------------

struct JpegError {
    // Must stay the first member: libjpeg keeps a pointer to the manager, and JpegErrorExit casts
    // that pointer back to the whole JpegError.
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info) {
    (*info->err->output_message)(info);
    // libjpeg expects its error_exit handler not to return, so control goes back to the setjmp in
    // JpegRun.
    longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Nothing has to be set up or closed for a memory buffer, but libjpeg calls both hooks, so they
// must exist.
void JpegInitSource(j_decompress_ptr) {}
void JpegTermSource(j_decompress_ptr) {}

// All the data are handed over at the start: asking for more means the file is cut short.
boolean JpegFillInput(j_decompress_ptr info) {
    // ERREXIT ends in JpegErrorExit and does not come back; the return below only satisfies the
    // signature.
    ERREXIT(info, JERR_INPUT_EOF);
    return FALSE;
}

void JpegSkipInput(j_decompress_ptr info, long count) {
    jpeg_source_mgr* source = info->src;
    if (count <= 0) return;
    size_t skip = static_cast<size_t>(count);
    // Skipping past the end just empties the buffer: with 10 bytes left, a skip of 50 leaves 0.
    // The next read then asks for more input and fails in JpegFillInput.
    if (skip > source->bytes_in_buffer) skip = source->bytes_in_buffer;
    source->next_input_byte += skip;
    source->bytes_in_buffer -= skip;
}

// The job lives on the heap, so row and result keep their values across a longjmp and
// JPEG_DecodeImage can free them afterwards.
struct JpegJob {
    jpeg_decompress_struct info;
    JpegError error;
    jpeg_source_mgr source;
    uint8_t* row = nullptr;    // tracked memory
    uint8_t* result = nullptr; // tracked memory
};

bool JpegRun(JpegJob* job, const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
    // Errors in the calls below come back here as a failure. The buffers stay in the job for the
    // caller to free.
    if (setjmp(job->error.jump)) return false;
    job->source.next_input_byte = data;
    job->source.bytes_in_buffer = data != nullptr ? size : 0;
    job->source.init_source = JpegInitSource;
    job->source.fill_input_buffer = JpegFillInput;
    job->source.skip_input_data = JpegSkipInput;
    job->source.resync_to_restart = jpeg_resync_to_restart;
    job->source.term_source = JpegTermSource;
    job->info.src = &job->source;

    int header;
    // A stream holding only tables is legal and may be followed by the one with the image, so
    // reading goes on. The loop ends at the latest when the data run out, because JpegFillInput
    // then raises an error.
    while ((header = jpeg_read_header(&job->info, FALSE)) == JPEG_HEADER_TABLES_ONLY) {
    }
    if (header != JPEG_HEADER_OK) return false;
    // The header's size is checked before jpeg_start_decompress sets up its working memory. The
    // output size is checked again below because it is the one the buffers are made from.
    if (!SizeAllowed(job->info.image_width, job->info.image_height)) return false;
    jpeg_start_decompress(&job->info);
    int32_t w = static_cast<int32_t>(job->info.output_width);
    int32_t h = static_cast<int32_t>(job->info.output_height);
    int components = job->info.output_components;
    if (!SizeAllowed(w, h)) return false;
    *width = w;
    *height = h;
    // Holds one decoded scanline of w pixels with their interleaved components; each line is
    // converted before the next is read.
    job->row = static_cast<uint8_t*>(MemoryManager::Alloc(
        static_cast<size_t>(w) * (components > 0 ? components : 1), __FILE__, __LINE__, false));
    job->result = AllocPixels(w, h);
    // Pixels are written as words 0xAARRGGBB, which a little-endian machine stores as blue, green,
    // red, alpha, the same byte order as the PNG path.
    uint32_t* out = reinterpret_cast<uint32_t*>(job->result);
    while (job->info.output_scanline < job->info.output_height) {
        JSAMPROW rows[1] = {job->row};
        // The target line is worked out before the read, because jpeg_read_scanlines advances
        // output_scanline.
        uint32_t* line = out + static_cast<size_t>(job->info.output_scanline) * w;
        jpeg_read_scanlines(&job->info, rows, 1);
        const uint8_t* c = job->row;
        for (int32_t x = 0; x < w; ++x, c += components) {
            switch (components) {
            case 1:
                // The multiplication copies the grey value into all three colour bytes: 0x80 gives
                // 0x808080, and with full alpha 0xFF808080.
                line[x] = 0xFF000000u | c[0] * 0x010101u;
                break;
            case 3:
                line[x] = 0xFF000000u | uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
                break;
            case 4:
                line[x] = uint32_t{c[3]} << 24 | uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
                break;
            default:
                break;
            }
        }
    }
    // This call can still raise an error, in which case the finished pixels are given up as well.
    jpeg_finish_decompress(&job->info);
    return true;
}

// ---- GIF ---------------------------------------------------------------------------------

struct GifSource {
    const uint8_t* next;
    size_t left;
};

int GifRead(GifFileType* gif, GifByteType* out, int length) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    size_t count = length > 0 ? static_cast<size_t>(length) : 0;
    // At the end of the data fewer bytes than asked for are returned, and giflib takes the short
    // count as a read error.
    if (count > source->left) count = source->left;
    if (count == 0) return 0;
    std::memcpy(out, source->next, count);
    source->next += count;
    source->left -= count;
    return static_cast<int>(count);
}

// Reads records up to the first image, keeping the last graphics-control transparency.
bool GifFindImage(GifFileType* gif, int* transparent) {
    for (;;) {
        GifRecordType type;
        // The records must be read in file order; the image descriptor ends the search with the
        // decoder standing at the first line of pixels. Reaching the terminator first means there
        // is no image.
        if (DGifGetRecordType(gif, &type) != GIF_OK) return false;
        if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) == GIF_OK;
        if (type == TERMINATE_RECORD_TYPE) return false;
        if (type != EXTENSION_RECORD_TYPE) continue;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
        bool control = code == GRAPHICS_EXT_FUNC_CODE;
        while (block != nullptr) {
            // block[0] is the length of the sub-block, 4 for a graphics control. Bit 0 of block[1]
            // says that a transparent colour exists and block[4] is its index: the bytes 4, 1, 0,
            // 0, 7 make index 7 transparent.
            if (control && block[0] == 4 && (block[1] & 1) != 0) *transparent = block[4];
            // Only the first sub-block has that layout, so later ones are passed over without
            // being interpreted.
            control = false;
            // The sub-blocks must be read until block is null, or the next record type would be
            // taken from the middle of the extension.
            if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
        }
    }
}

// The image's indices, rows in display order (interlaced images come in four passes).
bool GifReadIndices(GifFileType* gif, uint8_t* indices) {
    const GifImageDesc& d = gif->Image;
    // Reads the next line of the file into the given display row; the calls must follow the file's
    // order of lines.
    auto line = [&](int row) {
        return DGifGetLine(gif, indices + static_cast<size_t>(row) * d.Width, d.Width) == GIF_OK;
    };
    if (!d.Interlace) {
        for (int row = 0; row < d.Height; ++row)
            if (!line(row)) return false;
        return true;
    }
    // The passes together visit each row once. For height 10 they are rows 0 and 8, then 4, then 2
    // and 6, then 1, 3, 5, 7 and 9.
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int row = kStart[pass]; row < d.Height; row += kStep[pass])
            if (!line(row)) return false;
    return true;
}

uint8_t* GifDecode(GifFileType* gif, int32_t* width, int32_t* height) {
    // The result has the size of the logical screen, while the frame has a size and position of
    // its own and is checked separately below.
    if (!SizeAllowed(gif->SWidth, gif->SHeight)) return nullptr;
    // No pixel index can equal -1, so without a transparent colour the whole frame is opaque.
    int transparent = -1;
    if (!GifFindImage(gif, &transparent)) return nullptr;
    const GifImageDesc& d = gif->Image;
    // A frame's own colour map takes precedence over the one for the whole file; with neither, the
    // indices have no meaning.
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    if (map == nullptr || !SizeAllowed(d.Width, d.Height)) return nullptr;

    auto* indices = static_cast<uint8_t*>(
        MemoryManager::Alloc(static_cast<size_t>(d.Width) * d.Height, __FILE__, __LINE__, false));
    bool ok = GifReadIndices(gif, indices);
    size_t count = static_cast<size_t>(d.Width) * d.Height;
    // The colour table has ColorCount entries, so an index at or above that would read past its
    // end: with 16 colours, 16 is refused. Starting from ok skips the check when reading the lines
    // failed and the indices are incomplete.
    for (size_t i = 0; ok && i < count; ++i)
        ok = indices[i] < map->ColorCount;
    if (!ok) {
        MemoryManager::Free(indices);
        return nullptr;
    }
    int32_t w = gif->SWidth, h = gif->SHeight;
    uint8_t* result = AllocPixels(w, h);
    for (int row = 0; row < d.Height; ++row) {
        int y = d.Top + row;
        // The frame may reach beyond the screen, and its outside parts are dropped. With Left 10
        // and a screen 100 wide, column 95 would land at x = 105 and is skipped.
        if (y < 0 || y >= h) continue;
        for (int column = 0; column < d.Width; ++column) {
            int x = d.Left + column;
            if (x < 0 || x >= w) continue;
            uint8_t index = indices[static_cast<size_t>(row) * d.Width + column];
            const GifColorType& c = map->Colors[index];
            uint8_t* p = result + (static_cast<size_t>(y) * w + x) * 4;
            p[0] = c.Blue;
            p[1] = c.Green;
            p[2] = c.Red;
            // A transparent pixel keeps its palette colour; just its alpha is 0.
            p[3] = index == transparent ? 0 : 255;
        }
    }
    MemoryManager::Free(indices);
    *width = w;
    *height = h;
    return result;
}

// ---- DDS ---------------------------------------------------------------------------------

uint32_t U32(const uint8_t* p) {
    // Assembles a little-endian value byte by byte, so the address needs no alignment: 0, 1, 0, 0
    // gives 256. Widening each byte first keeps the shift by 24 out of signed int.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The pixel layouts that DDS_DecodeImage can convert; kDdsNone stands for every file it refuses.
enum DdsKind { kDdsNone, kDdsAlpha8, kDdsLuminance8, kDdsArgb32, kDdsXrgb32 };

constexpr size_t kDdsHeaderSize = 128;

DdsKind DdsReadHeader(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
    // The length is tested first because all the fields read below lie within these 128 bytes. 124
    // and 32 are the sizes that the header and its pixel-format part state for themselves.
    if (data == nullptr || size < kDdsHeaderSize || std::memcmp(data, "DDS ", 4) != 0 ||
        U32(data + 4) != 124 || U32(data + 76) != 32)
        return kDdsNone;
    // The height is stored before the width in this header.
    uint32_t h = U32(data + 12), w = U32(data + 16);
    uint32_t flags = U32(data + 80), bits = U32(data + 88);
    uint32_t r = U32(data + 92), g = U32(data + 96), b = U32(data + 100), a = U32(data + 104);
    if (!SizeAllowed(w, h)) return kDdsNone;
    DdsKind kind = kDdsNone;
    if (flags & 0x4) return kDdsNone; // compressed (four-character code)
    // A layout is accepted only when its flag, bit count and masks all match. A 32-bit image
    // counts as having alpha when both the alpha flag and the mask 0xFF000000 are present;
    // otherwise its top byte is disregarded.
    if (bits == 8 && (flags & 0x2) && a == 0xFF)
        kind = kDdsAlpha8;
    else if (bits == 8 && (flags & 0x20000) && r == 0xFF)
        kind = kDdsLuminance8;
    else if (bits == 32 && (flags & 0x40) && r == 0xFF0000 && g == 0xFF00 && b == 0xFF)
        kind = (flags & 0x1) && a == 0xFF000000u ? kDdsArgb32 : kDdsXrgb32;
    if (kind == kDdsNone) return kind;
    size_t bytes = static_cast<size_t>(w) * h * (bits / 8);
    // The subtraction cannot wrap, since size is at least 128 here. A 64 by 64 image of 32 bits
    // needs 16384 bytes after the header; anything beyond that, such as smaller mip levels, is
    // ignored.
    if (size - kDdsHeaderSize < bytes) return kDdsNone;
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    return kind;
}

} // namespace

// ---- PNG interface -----------------------------------------------------------------------

uint8_t* PNG_LoadImage(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
    // While a reader is held, its image is returned again and data is not looked at, so
    // PNG_ReleaseReader must be called before another image can be loaded. The pixels belong to
    // the reader, not to the caller.
    if (g_pngReader != nullptr) {
        *width = g_pngReader->width;
        *height = g_pngReader->height;
        return g_pngReader->image;
    }
    g_pngReader = PngNewReader(data, size);
    if (!PngRead(g_pngReader, true)) {
        g_pngReader->failed = true;
        Console_Main->Output("ReadPNG :: a PNG error occured\n");
        // The failed reader must go at once, or the next call would take it for a loaded image.
        PNG_ReleaseReader();
        *width = *height = -1;
        return nullptr;
    }
    *width = g_pngReader->width;
    *height = g_pngReader->height;
    return g_pngReader->image;
}

void PNG_ReleaseReader() {
    // Pixels returned by PNG_LoadImage are freed here, so pointers to them are invalid afterwards.
    PngFree(g_pngReader);
    g_pngReader = nullptr;
}

bool PNG_GetSize(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
    bool ok = true;
    // A held reader answers with the size of its own image, without parsing data.
    if (g_pngReader == nullptr) {
        g_pngReader = PngNewReader(data, size);
        ok = PngRead(g_pngReader, false);
        if (!ok) Console_Main->Output("ReadPNG :: a PNG error occured\n");
    }
    *width = ok ? g_pngReader->width : -1;
    *height = ok ? g_pngReader->height : -1;
    // Releases a reader that was already held too, so pixels from an earlier PNG_LoadImage do not
    // survive this call. The sizes have been copied out by now.
    PNG_ReleaseReader();
    return ok;
}

// ---- JPEG, GIF and DDS interface ---------------------------------------------------------

uint8_t* JPEG_DecodeImage(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
    auto* job = new JpegJob();
    // The error manager must be in place before jpeg_create_decompress. jpeg_std_error fills in
    // all the handlers, so error_exit has to be replaced after it.
    job->info.err = jpeg_std_error(&job->error.manager);
    job->error.manager.error_exit = JpegErrorExit;
    jpeg_create_decompress(&job->info);
    bool ok = JpegRun(job, data, size, width, height);
    jpeg_destroy_decompress(&job->info);
    uint8_t* result = job->result;
    if (!ok) {
        // After an error the image may be half decoded, so it is dropped. width and height may
        // have been set already, which makes the returned pointer the sign of success.
        MemoryManager::Free(result);
        result = nullptr;
    }
    MemoryManager::Free(job->row);
    delete job;
    return result;
}

uint8_t* GIF_DecodeImage(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
    // giflib keeps a pointer to this local through UserData, so it has to outlive the decoder,
    // which is closed before the function returns.
    GifSource source{data, data != nullptr ? size : 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, GifRead, &error);
    if (gif == nullptr) return nullptr;
    uint8_t* result = GifDecode(gif, width, height);
    DGifCloseFile(gif, &error);
    return result;
}

uint8_t* DDS_DecodeImage(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
    // The header goes into locals, so width and height stay untouched when the image is refused.
    int32_t w = 0, h = 0;
    DdsKind kind = DdsReadHeader(data, size, &w, &h);
    if (kind == kDdsNone) return nullptr;
    uint8_t* result = AllocPixels(w, h);
    const uint8_t* in = data + kDdsHeaderSize;
    uint8_t* out = result;
    size_t count = static_cast<size_t>(w) * h;
    for (size_t i = 0; i < count; ++i, out += 4) {
        switch (kind) {
        case kDdsAlpha8:
            // An alpha-only image becomes white with the stored alpha.
            out[0] = out[1] = out[2] = 0xFF;
            out[3] = *in++;
            break;
        case kDdsLuminance8:
            out[0] = out[1] = out[2] = *in++;
            out[3] = 0xFF;
            break;
        default:
            // The accepted masks mean that the file's bytes are already in the order blue, green,
            // red, alpha. Without a valid alpha the fourth byte is replaced by 255.
            std::memcpy(out, in, 4);
            if (kind == kDdsXrgb32) out[3] = 0xFF;
            in += 4;
            break;
        }
    }
    *width = w;
    *height = h;
    return result;
}

// ---- The device's image loader -----------------------------------------------------------

uint8_t* ImageLoader_Decode(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
    if (data != nullptr && size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        return DDS_DecodeImage(data, size, width, height);
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
    PngReader* reader = PngNewReader(data, size);
    uint8_t* result = nullptr;
    if (PngRead(reader, true)) {
        result = reader->image;
        // The caller takes over the pixels; clearing the field keeps PngFree from releasing them.
        reader->image = nullptr;
        *width = reader->width;
        *height = reader->height;
    }
    PngFree(reader);
    return result;
}

bool ImageLoader_GetInfo(const uint8_t* data, size_t size, int32_t* width, int32_t* height) {
    // DdsReadHeader also requires all the pixel bytes to be there, so a truncated DDS file fails
    // here as well.
    if (data != nullptr && size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        return DdsReadHeader(data, size, width, height) != kDdsNone;
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    PngReader* reader = PngNewReader(data, size);
    // Only the header part is read, so true does not promise that the pixels can be decoded.
    bool ok = PngRead(reader, false);
    if (ok) {
        *width = reader->width;
        *height = reader->height;
    }
    PngFree(reader);
    return ok;
}

size_t ImageLoader_EncodedLength(const uint8_t* data, size_t size) {
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) return size;
    size_t at = 8;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so 12 bytes is
    // the least it can take. The position stays at or below size, which keeps the subtraction from
    // wrapping.
    while (size - at >= 12) {
        // PNG stores lengths with the high byte first, the reverse of what U32 reads.
        const uint32_t length = uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 |
                                uint32_t{data[at + 2]} << 8 | uint32_t{data[at + 3]};
        // A chunk that claims more than is left means that the end cannot be found, and the whole
        // size is returned.
        if (length > size - at - 12) return size;
        const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        at += 12 + size_t{length};
        // The result includes the end chunk itself: an empty IEND at offset 100 gives 112, and
        // trailing bytes are not counted.
        if (end) return at;
    }
    return size;
}

// ---- BitmapLoader ------------------------------------------------------------------------

BitmapLoader* BitmapLoader_Create(const uint8_t* pixels, int32_t width, int32_t height) {
    size_t bytes = static_cast<size_t>(width) * height * 4;
    size_t size = bytes + kBitmapHeaderSize;
    // One block holds the bitmap header followed directly by the pixels. The loader's destructor
    // frees it.
    auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(size, __FILE__, __LINE__, true));
    Bitmap_WriteHeader(block, width, height, 32);
    // With null pixels the block keeps its header and the pixel area stays as it was allocated.
    if (bytes != 0 && pixels != nullptr) std::memcpy(block + kBitmapHeaderSize, pixels, bytes);
    return new BitmapLoader(block, size);
}

BitmapLoader::~BitmapLoader() {
    MemoryManager::Free(m_block);
}

TBitmap* BitmapLoader::GetImage(int32_t index) const {
    if (index < 0 || index >= m_count) return nullptr;
    // The size is read back from the header written by BitmapLoader_Create, width at byte 16 and
    // height at byte 20.
    int32_t width = static_cast<int32_t>(U32(m_block + 16));
    int32_t height = static_cast<int32_t>(U32(m_block + 20));
    size_t size = static_cast<size_t>(width) * height * 4 + kBitmapHeaderSize;
    // The copy must not read past the block, whatever size the header gives.
    if (size > m_size) size = m_size;
    auto* copy = static_cast<uint8_t*>(MemoryManager::Alloc(size, __FILE__, __LINE__, false));
    std::memcpy(copy, m_block, size);
    TBitmap* bitmap = TBitmap_Create();
    // The bitmap gets a fresh copy on each call, so it does not depend on m_block, which goes away
    // with the loader.
    bitmap->Attach(copy, size);
    return bitmap;
}
