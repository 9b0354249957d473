// Writes a small seed corpus for the decoder fuzz target into the folder named by argv[1].
#include "../graphics/ImageFixtures.h"

#include <cstdio>
#include <string>

namespace {

// Builds small PNG, JPEG, GIF and DDS images in memory with the fixture makers and saves each one
// through Write, replacing a file of the same name. The folder must already exist: a file that
// cannot be opened is skipped silently, and main still returns 0.
void Write(const std::string& folder, const char* name, const Bytes& bytes) {
    std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::string folder = argv[1];
    Write(folder, "rgba.png", MakeRgbaPng(4, 3, Bytes(48, 0x7A)));
    PngImage palette;
    palette.width = 3;
    palette.depth = 4;
    palette.colourType = 3;
    // Three 4-bit indices, 0, 1 and 2, packed in two bytes; the last nibble only fills the byte.
    // tRNS holds a single alpha, so index 0 is transparent and the other two stay opaque.
    palette.rows = {{0x01, 0x20}};
    palette.extra = {PngChunk("PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9}), PngChunk("tRNS", {0})};
    Write(folder, "palette.png", MakePng(palette));
    PngImage grey16;
    grey16.width = 2;
    grey16.depth = 16;
    grey16.colourType = 4;
    // Two pixels of grey and alpha at 16 bits each: 2 x 2 x 2 = 8 bytes.
    grey16.rows = {{1, 2, 3, 4, 5, 6, 7, 8}};
    Write(folder, "grey16.png", MakePng(grey16));
    Bytes rgb;
    for (int i = 0; i < 16 * 16; ++i)
        rgb.insert(rgb.end(), {uint8_t(i), uint8_t(i * 3), 7});
    Write(folder, "colour.jpg", MakeJpeg(16, 16, 3, rgb));
    Write(folder, "grey.jpg", MakeJpeg(8, 8, 1, Bytes(64, 0x80)));
    GifImage gif;
    gif.screenWidth = 4;
    gif.screenHeight = 4;
    gif.globalMap = {0, 0xFFFFFF, 0xFF0000, 0x00FF00};
    gif.left = 1;
    gif.width = 3;
    gif.height = 2;
    gif.control = true;
    gif.controlFlags = 1;
    gif.transparentIndex = 2;
    gif.indices = {0, 1, 2, 3, 2, 1};
    Write(folder, "image.gif", MakeGif(gif));
    // The transparency settings carry over; 3 x 4 pixels now need 12 indices.
    gif.interlace = true;
    gif.height = 4;
    gif.top = 0;
    gif.indices = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 3, 3};
    Write(folder, "interlaced.gif", MakeGif(gif));
    Write(folder, "alpha.dds", MakeAlphaDds(4, 2, {0, 32, 64, 96, 128, 160, 192, 255}));
    return 0;
}
