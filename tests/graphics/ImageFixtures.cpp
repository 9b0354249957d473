/*
 * Writes tiny PNG, JPEG, GIF and DDS files into byte vectors. PNG chunks and the DDS header are
 * put together by hand, while zlib packs the PNG rows and libjpeg and giflib encode the other two
 * formats. The pixel vectors are read by the dimensions given, so callers must supply enough
 * samples.
 */
#include "ImageFixtures.h"

#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <zlib.h>

namespace {

// Most significant byte first, as PNG stores its numbers: 0x01020304 is written 01 02 03 04.
void PutU32BE(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void PutU32LE(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// UserData is the vector given to EGifOpen. Giflib compares the returned count with what it asked
// to write, so a smaller number would count as an error.
int GifWrite(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// An empty list means no map and gives null; giflib also gives null for a count that is not a
// power of two. The colours are copied into the new object, which the caller frees.
ColorMapObject* GifMap(const std::vector<uint32_t>& entries) {
    if (entries.empty()) return nullptr;
    std::vector<GifColorType> colours;
    for (uint32_t e : entries)
        colours.push_back(GifColorType{static_cast<GifByteType>(e >> 16),
                                       static_cast<GifByteType>(e >> 8),
                                       static_cast<GifByteType>(e)});
    return GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
}

} // namespace

Bytes PngChunk(const char* type, const Bytes& data) {
    Bytes out;
    PutU32BE(out, static_cast<uint32_t>(data.size()));
    // The CRC covers type and data but not the length, so it starts after the four length bytes.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32BE(out, static_cast<uint32_t>(crc));
    return out;
}

Bytes MakePng(const PngImage& layout) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    PutU32BE(header, layout.width);
    PutU32BE(header, layout.height);
    header.insert(header.end(), {layout.depth, layout.colourType, 0, 0, 0});
    Bytes chunk = PngChunk("IHDR", header);
    out.insert(out.end(), chunk.begin(), chunk.end());
    for (const Bytes& e : layout.extra)
        out.insert(out.end(), e.begin(), e.end());
    Bytes raw;
    for (const Bytes& row : layout.rows) {
        // Each row begins with its filter type; 0 means the samples are stored unfiltered.
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // This is the worst-case size. compress writes the real size back into packedSize, and the
    // resize cuts the buffer to it.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    chunk = PngChunk("IDAT", packed);
    out.insert(out.end(), chunk.begin(), chunk.end());
    chunk = PngChunk("IEND", {});
    out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

Bytes MakeRgbaPng(uint32_t width, uint32_t height, const Bytes& rgba) {
    PngImage layout;
    layout.width = width;
    layout.height = height;
    layout.colourType = 6;
    // At width 2, row 1 is the slice of bytes 8 to 15.
    for (uint32_t y = 0; y < height; ++y)
        layout.rows.emplace_back(rgba.begin() + y * width * 4, rgba.begin() + (y + 1) * width * 4);
    return MakePng(layout);
}

Bytes MakeJpeg(int width, int height, int components, const Bytes& samples) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates the memory itself. The final pointer and size are
    // set by jpeg_finish_compress, and jpeg_destroy_compress does not free the memory, so it is
    // copied and freed below.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // The defaults halve the chroma resolution of colour images. This must come after
    // jpeg_set_defaults, which would overwrite the factors.
    for (int i = 0; i < info.num_components; ++i)
        info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(samples.data() + info.next_scanline * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

Bytes MakeGif(const GifImage& layout) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    // Must come before the screen descriptor, because that call writes the version into the file
    // header.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = GifMap(layout.globalMap);
    ColorMapObject* local = GifMap(layout.localMap);
    int bits = global != nullptr ? global->BitsPerPixel : 8;
    EGifPutScreenDesc(gif, layout.screenWidth, layout.screenHeight, bits, 0, global);
    if (layout.control) {
        GifByteType block[4] = {layout.controlFlags, 0, 0, layout.transparentIndex};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
    }
    EGifPutImageDesc(gif, layout.left, layout.top, layout.width, layout.height, layout.interlace, local);
    // EGifPutLine takes a non-const pointer and may mask the pixels in place, so it works on a
    // copy.
    Bytes indices = layout.indices;
    if (!layout.interlace) {
        for (int y = 0; y < layout.height; ++y)
            EGifPutLine(gif, indices.data() + y * layout.width, layout.width);
    } else {
        // Giflib writes lines in the order given, so the four passes are made here: at height 5
        // the rows go out as 0, 4, 2, 1, 3.
        static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < layout.height; y += kStep[pass])
                EGifPutLine(gif, indices.data() + y * layout.width, layout.width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(global);
    GifFreeMapObject(local);
    return out;
}

Bytes MakeAlphaDds(uint32_t width, uint32_t height, const Bytes& alpha) {
    Bytes out = {'D', 'D', 'S', ' '};
    // 31 words are the 124 bytes that word 0 states; with the four-byte magic the pixels begin at
    // byte 128.
    uint32_t header[31] = {};
    header[0] = 124;
    header[1] = 0x1 | 0x2 | 0x4 | 0x1000 | 0x8; // caps, height, width, pixel format, pitch
    header[2] = height;
    header[3] = width;
    header[4] = width;
    header[18] = 32;     // pixel format size
    header[19] = 0x2;    // alpha only
    header[21] = 8;      // bits per pixel
    header[25] = 0xFF;   // alpha mask
    header[26] = 0x1000; // texture
    for (uint32_t word : header)
        PutU32LE(out, word);
    out.insert(out.end(), alpha.begin(), alpha.end());
    return out;
}
