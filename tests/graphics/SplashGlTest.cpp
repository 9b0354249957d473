// The splash image read back on the OpenGL back end (surfaceless EGL, Mesa's software
// rasteriser): "splash.png" beside the game is drawn letterboxed into the window.
#include "RenderFixture.h"

#include "Graphics/Graphics_Screen.h"
#include "Graphics/Graphics_TextureTable.h"
#include "IO/IO_Roots.h"
#include "Linux/Linux_Main.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include "Qfpack_Art.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

class SplashGlTest : public RenderTest {};

// A 100 x 100 window shows a 50 x 25 opaque red image: the image is twice as wide as
// high, so it fills the width and bars of a quarter of the height stay black above and
// below it.
TEST_F(SplashGlTest, SplashImageIsDrawnLetterboxedIntoTheWindow) {
    TempDir dir;
    qfpack::ArtImage image;
    image.width = 50;
    image.height = 25;
    image.rgba.assign(static_cast<size_t>(50 * 25 * 4), 0);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 0xFF;     // red
        image.rgba[i + 3] = 0xFF; // opaque
    }
    std::vector<uint8_t> png = qfpack::Art_EncodePng(image);
    std::ofstream(dir.File("splash.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    ChildResult child = RunInChild([&] {
        Graphics_Backend = gfx::Backend::Auto;
        Graphics_GameSettings.windowWidth = 100;
        Graphics_GameSettings.windowHeight = 100;
        StartUp();
        if (chdir(dir.Path().c_str()) != 0) std::exit(3);
        Runner_SetProgramDirectory(dir.Path().c_str());
        std::printf("device %s\n", Graphics_GetDevice()->Name());
        Start_Frame();
        Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
        Splash_Draw(0);
        std::printf("frames %d\n", Splash_FramesDrawn());
        struct Probe {
            const char* name;
            int x, y;
        };
        for (Probe p : {Probe{"centre", 50, 50}, Probe{"left", 2, 50}, Probe{"right", 97, 50},
                        Probe{"top", 50, 10}, Probe{"bottom", 50, 90}, Probe{"inside_top", 50, 30},
                        Probe{"inside_bottom", 50, 70}})
            std::printf("%s 0x%08X\n", p.name, Screen_GetPixel(p.x, p.y));
        Splash_Draw(-1);
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    std::map<std::string, std::string> out;
    std::istringstream lines(child.output);
    std::string line;
    while (std::getline(lines, line)) {
        size_t space = line.find(' ');
        if (space != std::string::npos) out[line.substr(0, space)] = line.substr(space + 1);
    }
    if (out["device"].rfind("OpenGL", 0) != 0) GTEST_SKIP() << "no OpenGL device here";
    EXPECT_EQ(out["frames"], "1");
    const std::string red = "0xFF0000FF", black = "0xFF000000";
    EXPECT_EQ(out["centre"], red);
    EXPECT_EQ(out["left"], red);
    EXPECT_EQ(out["right"], red);
    EXPECT_EQ(out["inside_top"], red);
    EXPECT_EQ(out["inside_bottom"], red);
    EXPECT_EQ(out["top"], black);
    EXPECT_EQ(out["bottom"], black);
}

} // namespace
