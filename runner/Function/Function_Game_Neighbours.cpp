// The least forms of the neighbouring services declared in Function_Game_Neighbours.h. Each
// is replaced by its owning module's routine when the modules are joined.
#include "Function/Function_Game_Neighbours.h"

#include "IO/IO_LoadSave.h"

#include <cstdint>
#include <png.h>
#include <vector>

// ---- Images ---------------------------------------------------------------------------------

void Bitmap_SwapRedBlue(uint8_t* pixels, int32_t width, int32_t height) {
    // Sizes of zero or less must stop here, since a negative one would turn into a huge count when
    // cast to size_t.
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    // Each side is widened before multiplying, so the product is not formed in 32 bits.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = pixels + i * 4;
        // Bytes 10 20 30 40 become 30 20 10 40; a second pass restores them.
        uint8_t first = p[0];
        p[0] = p[2];
        p[2] = first;
    }
}

bool write_png_file(const char* name, const uint8_t* pixels, int32_t width, int32_t height) {
    if (name == nullptr || pixels == nullptr || width <= 0 || height <= 0) return false;
    png_image image{};
    // libpng checks this field, so it must be set before the first call.
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call does the encoding.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr)) return false;
    std::vector<uint8_t> bytes(size);
    // The size limit protects the narrowing cast below.
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, nullptr) ||
        size > static_cast<png_alloc_size_t>(INT32_MAX))
        return false;
    return LoadSave_WriteFile(name, bytes.data(), static_cast<int32_t>(size));
}
