// Surfaces and screen capture on the OpenGL back end (surfaceless EGL, Mesa's software
// rasteriser): pixels cleared into a surface read back through the pixel built-ins, PNG
// files keep or drop alpha as asked and have the sizes read, and copies clip.
#include "SurfaceFixture.h"

#include "Graphics/Graphics_ImageDecode.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"
#include "IO/IO_Roots.h"
#include "Platform/MemoryManager.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A string value (released by the caller).
RValue Text(const char* text) {
    // The value is made undefined first, so String_MakeValue fills an initialised RValue.
    RValue v = RValue_Undefined();
    String_MakeValue(&v, text);
    return v;
}

// A decoded PNG: size and pixels 0xAARRGGBB; width -1 when it could not be read.
struct Png {
    int32_t width = -1, height = -1;
    std::vector<uint32_t> pixels;
    // Rows are stored from the top without padding. The coordinates must lie inside a picture that
    // was read, so the tests assert the size before they call this.
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Png ReadPng(const std::string& path) {
    Png png;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that does not exist also ends here, as an empty string, and the caller sees width -1.
    if (bytes.empty()) return png;
    uint8_t* data = PNG_LoadImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                  &png.width, &png.height);
    if (data != nullptr && png.width > 0 && png.height > 0) {
        png.pixels.resize(static_cast<size_t>(png.width) * png.height);
        // Four bytes a pixel, copied out before PNG_ReleaseReader runs; data is not touched after
        // that call.
        std::memcpy(png.pixels.data(), data, png.pixels.size() * 4);
    }
    PNG_ReleaseReader();
    return png;
}

class SurfaceGlTest : public SurfaceTest {
  protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        // Symbolic links in the temporary path are resolved once, so every path built from root
        // has the same spelling.
        root = fs::canonical(dir.Path()).string();
        fs::create_directories(root + "/prog");
        fs::create_directories(root + "/data");
    }

    // Runs `body` on a fresh OpenGL device inside a frame, in a child whose save area lies
    // in the temporary folder; the child's "key value" lines come back as a map.
    std::map<std::string, std::string> Run(const std::function<void()>& body) {
        // The child keeps the changed environment, working directory and device away from the test
        // process. It also means that variables the body assigns are lost with it: a result has to
        // be printed or saved to a file to reach the test.
        ChildResult child = RunInChild([&] {
            setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
            fs::current_path(root + "/prog");
            Runner_SetProgramDirectory((root + "/prog").c_str());
            Runner_SetWorkingDirectory(nullptr);
            Runner_SetGameIdentity("SurfaceGame", false);
            // This comes after the data folder, the directories and the identity are set, so that
            // the save prefix is worked out from them. Saved spells out the same place: root,
            // data, the game's name, the file.
            Runner_GetSavePrefix();
            // SetUp has already started a device in this process. Its textures and then the device
            // itself are shut down before the back end is changed and StartUp makes a new one.
            TextureTable_Shutdown();
            GR_D3D_Shutdown();
            Graphics_Backend = gfx::Backend::Auto;
            StartUp();
            Start_Frame();
            Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
            std::printf("device %s\n", Graphics_GetDevice()->Name());
            body();
            // Output to a pipe is buffered, so the lines are pushed out before the child ends.
            std::fflush(stdout);
        });
        EXPECT_EQ(child.exitCode, 0) << child.output;
        std::map<std::string, std::string> out;
        std::istringstream lines(child.output);
        std::string line;
        while (std::getline(lines, line)) {
            size_t space = line.find(' ');
            // The line is split at its first space, so "pixel 255" becomes out["pixel"] = "255". A
            // line without a space is dropped, and a repeated key keeps its last value.
            if (space != std::string::npos) out[line.substr(0, space)] = line.substr(space + 1);
        }
        return out;
    }
    std::string Saved(const std::string& name) const {
        return root + "/data/SurfaceGame/" + name;
    }

    // A surface of w x h cleared to `colour` (0xAABBGGRR).
    static int32_t Filled(int32_t w, int32_t h, uint32_t colour) {
        // This needs a running device, so it is called from a body given to Run. The target set
        // for the clear is popped again, which leaves the caller's target as it was and allows a
        // call inside the argument of Surface_SetTarget.
        int32_t id = static_cast<int32_t>(CallReal("surface_create", {double(w), double(h)}));
        Surface_SetTarget(id);
        Graphics_Clear(colour, 1.0f, 0, 1);
        Surface_ResetTarget();
        return id;
    }
    // The format prints whole numbers in full, with no exponent: 0xFF0000FF arrives as 4278190335,
    // which a double holds exactly.
    static void Print(const char* key, double value) { std::printf("%s %.0f\n", key, value); }

    TempDir dir;
    std::string root;
};

TEST_F(SurfaceGlTest, PixelOfASurfaceReadsBackInBothEncodings) {
    auto out = Run([] {
        int32_t id = Filled(8, 8, 0xFF0000FFu); // opaque red
        Print("pixel", CallReal("surface_getpixel", {double(id), 3, 4}));
        Print("ext", CallReal("surface_getpixel_ext", {double(id), 3, 4}));
        // Column 8 is the first one past the right edge of an 8-pixel surface; reading there gives
        // 0.
        Print("outside", CallReal("surface_getpixel_ext", {double(id), 8, 0}));
        int32_t half = Filled(4, 4, 0x80FF0000u); // blue at alpha 0x80
        Print("half", CallReal("surface_getpixel_ext", {double(half), 0, 0}));
    });
    // Indexing a map with a key it lacks gives an empty string, so this stops the test when the
    // child never got as far as its device line.
    ASSERT_NE(out["device"], "") << "no OpenGL device";
    EXPECT_EQ(out["pixel"], "255");
    EXPECT_EQ(out["ext"], "4278190335");
    EXPECT_EQ(out["outside"], "0");
    EXPECT_EQ(out["half"], std::to_string(0x80FF0000u));
}

TEST_F(SurfaceGlTest, SurfaceSaveKeepsAlpha) {
    Run([] {
        int32_t id = Filled(6, 5, 0x800000FFu); // red at alpha 0x80
        RValue args[] = {RValue_Real(id), Text("half.png")};
        CallBuiltin("surface_save", {args[0], args[1]});
        // The string made by Text belongs to this body, so it is released once the built-in has
        // returned.
        RValue_Release(args[1]);
        RValue part[] = {RValue_Real(id), Text("part.png"), RValue_Real(1),
                         RValue_Real(1), RValue_Real(3), RValue_Real(2)};
        CallBuiltin("surface_save_part",
                    {part[0], part[1], part[2], part[3], part[4], part[5]});
        RValue_Release(part[1]);
    });
    Png png = ReadPng(Saved("half.png"));
    ASSERT_EQ(png.width, 6);
    ASSERT_EQ(png.height, 5);
    // The surface was cleared with 0x800000FF in the order alpha, blue, green, red. The PNG is
    // read as alpha, red, green, blue, so the same half-transparent red is 0x80FF0000 here.
    EXPECT_EQ(png.At(0, 0), 0x80FF0000u); // 0xAARRGGBB
    EXPECT_EQ(png.At(5, 4), 0x80FF0000u);
    Png part = ReadPng(Saved("part.png"));
    EXPECT_EQ(part.width, 3);
    EXPECT_EQ(part.height, 2);
}

TEST_F(SurfaceGlTest, ScreenSavesAreOpaqueAndSizedByTheRead) {
    Run([] {
        int32_t id = Filled(32, 16, 0x000000FFu); // transparent red
        Surface_Draw(id, 0, 0);
        // The draw is still in the batch; the flush puts it on the screen before the capture reads
        // it.
        GraphicsFlush();
        // The second name lies in folders that nothing here has created, so the save has to make
        // them.
        for (const char* name : {"screen.png", "shots/deep/screen.png"}) {
            RValue file = Text(name);
            CallBuiltin("screen_save", {file});
            RValue_Release(file);
        }
        RValue part = Text("part.png");
        // From x = -10, a width of 50 covers columns -10 to 39. The ten outside the screen are cut
        // off, and the file is 40 wide.
        CallBuiltin("screen_save_part",
                    {part, RValue_Real(-10), RValue_Real(0), RValue_Real(50), RValue_Real(50)});
        RValue_Release(part);
        // While a surface is the target, its content is what is captured.
        Surface_SetTarget(Filled(32, 16, 0xFF00FF00u));
        RValue onSurface = Text("surface.png");
        CallBuiltin("screen_save", {onSurface});
        RValue_Release(onSurface);
        Surface_ResetTarget();
    });
    Png screen = ReadPng(Saved("screen.png"));
    ASSERT_EQ(screen.width, 640);
    ASSERT_EQ(screen.height, 480);
    // The pixels are folded into one flag, so a failure is reported once and not 640 x 480 times.
    bool opaque = true;
    for (uint32_t p : screen.pixels)
        opaque = opaque && (p >> 24) == 0xFF;
    EXPECT_TRUE(opaque);
    EXPECT_EQ(ReadPng(Saved("shots/deep/screen.png")).width, 640);
    Png part = ReadPng(Saved("part.png"));
    EXPECT_EQ(part.width, 40);
    EXPECT_EQ(part.height, 50);
    Png surface = ReadPng(Saved("surface.png"));
    ASSERT_EQ(surface.width, 32);
    ASSERT_EQ(surface.height, 16);
    EXPECT_EQ(surface.At(31, 15), 0xFF00FF00u);
}

TEST_F(SurfaceGlTest, DrawGetPixelReadsTheCurrentTarget) {
    auto out = Run([] {
        Graphics_Clear(0xFF00FF00u, 1.0f, 0, 1); // the screen green
        Print("screen", CallReal("draw_getpixel", {5, 5}));
        Print("screenExt", CallReal("draw_getpixel_ext", {5, 5}));
        Print("outside", CallReal("draw_getpixel", {-3, 5}));
        Print("beyond", CallReal("draw_getpixel", {5000, 5}));
        Surface_SetTarget(Filled(4, 4, 0xFF0000FFu));
        Print("surface", CallReal("draw_getpixel", {1, 1}));
        // Column 6 is past the 4-pixel surface but would be on the green screen, so a 0 shows that
        // the limits are those of the current target.
        Print("pastSurface", CallReal("draw_getpixel", {6, 1}));
        Surface_ResetTarget();
    });
    EXPECT_EQ(out["screen"], std::to_string(0x00FF00));
    EXPECT_EQ(out["screenExt"], std::to_string(0xFF00FF00u));
    EXPECT_EQ(out["outside"], "0");
    EXPECT_EQ(out["beyond"], "0");
    EXPECT_EQ(out["surface"], "255");
    EXPECT_EQ(out["pastSurface"], "0");
}

// Writes 20 x 4 pixels into a surface: columns 0..9 green, 10..19 red (0xAARRGGBB).
void StripedSource(int32_t id) {
    std::vector<uint32_t> pixels(20 * 4);
    // i % 20 is the column. Written pixels are 0xAARRGGBB while the pixel built-ins return red in
    // the low byte, so the red written as 0xFFFF0000 reads back as 255.
    for (int32_t i = 0; i < 80; ++i)
        pixels[i] = (i % 20) < 10 ? 0xFF00FF00u : 0xFFFF0000u;
    Texture_WritePixels(pixels.data(), Texture_GetNative(Surface_GetTexture(id)), 0, 0, 20, 4);
}

TEST_F(SurfaceGlTest, CopiesClipToBothSurfaces) {
    auto out = Run([] {
        int32_t source = Filled(20, 4, 0xFF000000u);
        StripedSource(source);
        Print("written", CallReal("surface_getpixel", {double(source), 12, 2}));
        int32_t dest = Filled(16, 4, 0xFF000000u);
        // At x = -10, source column 10 lands on column 0, so the red half fills columns 0 to 9.
        // Columns 10 to 15 keep the opaque black they were cleared to.
        CallVoid("surface_copy", {double(dest), -10, 0, double(source)});
        Print("left0", CallReal("surface_getpixel", {double(dest), 0, 0}));
        Print("left9", CallReal("surface_getpixel", {double(dest), 9, 3}));
        Print("left10", CallReal("surface_getpixel_ext", {double(dest), 10, 0}));
        // Near the right edge only what fits is copied.
        int32_t edge = Filled(16, 4, 0xFF000000u);
        // At (12, 1), columns 12 to 15 and rows 1 to 3 of the 16 x 4 surface are left to fill,
        // from the green source columns 0 to 3. Column 11 and row 0 must stay black.
        CallVoid("surface_copy", {double(edge), 12, 1, double(source)});
        Print("edge11", CallReal("surface_getpixel", {double(edge), 11, 1}));
        Print("edge15", CallReal("surface_getpixel", {double(edge), 15, 3}));
        Print("edgeTop", CallReal("surface_getpixel", {double(edge), 15, 0}));
        // Source columns 8 to 11 straddle the stripe edge, so destination columns 0 and 1 turn
        // green and 2 and 3 red.
        CallVoid("surface_copy_part", {double(edge), 0, 0, double(source), 8, 0, 4, 1});
        Print("part1", CallReal("surface_getpixel", {double(edge), 1, 0}));
        Print("part2", CallReal("surface_getpixel", {double(edge), 2, 0}));
        // A surface copied onto itself.
        CallVoid("surface_copy_part", {double(source), 0, 0, double(source), 10, 0, 10, 4});
        Print("self", CallReal("surface_getpixel", {double(source), 0, 0}));
        // The copy reaches the texture that drawing samples.
        Surface_Draw(dest, 100, 100);
        GraphicsFlush();
        Print("drawn", CallReal("draw_getpixel", {100, 100}));
    });
    ASSERT_NE(out["device"], "") << "no OpenGL device";
    const std::string red = std::to_string(0x0000FF), green = std::to_string(0x00FF00);
    EXPECT_EQ(out["written"], red);
    EXPECT_EQ(out["left0"], red);
    EXPECT_EQ(out["left9"], red);
    EXPECT_EQ(out["left10"], std::to_string(0xFF000000u));
    EXPECT_EQ(out["edge11"], "0");
    EXPECT_EQ(out["edge15"], green);
    EXPECT_EQ(out["edgeTop"], "0");
    EXPECT_EQ(out["part1"], green);
    EXPECT_EQ(out["part2"], red);
    EXPECT_EQ(out["self"], red);
    EXPECT_EQ(out["drawn"], red);
}

} // namespace
