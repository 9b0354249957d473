// Fuzz target of the image decoders: every decoder reads the same input. Built with
// -DQF_FUZZ=ON and clang (libFuzzer); never part of the test suite.
#include "Graphics/Graphics_ImageDecode.h"
#include "Linux/Linux_CommandLine.h"
#include "Platform/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Runner_ParseCommandLine("runner -headless"); // console text is not printed
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so that any read past the end is seen.
    std::vector<uint8_t> bytes(data, data + size);
    int32_t width = 0, height = 0;
    if (PNG_LoadImage(bytes.data(), size, &width, &height) != nullptr) PNG_ReleaseReader();
    PNG_GetSize(bytes.data(), size, &width, &height);
    using Decoder = uint8_t* (*)(const uint8_t*, size_t, int32_t*, int32_t*);
    for (Decoder decode :
         {JPEG_DecodeImage, GIF_DecodeImage, DDS_DecodeImage, ImageLoader_Decode}) {
        uint8_t* pixels = decode(bytes.data(), size, &width, &height);
        if (pixels != nullptr) {
            volatile uint8_t last = pixels[static_cast<size_t>(width) * height * 4 - 1];
            (void)last;
            MemoryManager::Free(pixels);
        }
    }
    return 0;
}
