// The game's 320 x 240 screen shown in a 1280 x 720 window, on the OpenGL device (surfaceless
// EGL): after a fullscreen switch over a 1280 x 720 desktop and after the game sizes its
// window, the application surface fills the window scaled, with bars left and right when the
// game keeps its aspect, and the window size built-ins report the new size.
#include "RunFixture.h"

#include "Code/Code_Conversion.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics_API/Graphics_Device.h"
#include "support/BuiltinByName.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace {

constexpr uint32_t kInfoKeepAspect = 0x10;
constexpr uint32_t kGreen = 0x00FF00; // the room's colour (0xBBGGRR)
constexpr uint32_t kRed = 0x0000FF;   // the window colour: the bars

struct ScalingCase {
    const char* name;
    int32_t screenWidth, screenHeight;
    bool fullscreen;   // window_set_fullscreen(true), else window_set_size(1280, 720)
    bool keepAspect;
    int frames;        // frames until the new size is in use
};

class WindowScalingTest : public RunTest,
                          public ::testing::WithParamInterface<ScalingCase> {};

// "key value" lines of a child's output.
std::map<std::string, std::string> Values(const std::string& output) {
    std::map<std::string, std::string> out;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        size_t space = line.find(' ');
        if (space != std::string::npos) out[line.substr(0, space)] = line.substr(space + 1);
    }
    return out;
}

double Real(const char* name) {
    RValue v = CallBuiltinByName(name, {});
    double d = Value_ToReal(&v);
    RValue_Release(v);
    return d;
}

TEST_P(WindowScalingTest, GameIsScaledToTheWindowAndTheSizeIsReported) {
    const ScalingCase& c = GetParam();
    ChildResult child = RunInChild([&] {
        qfpack::Game game = RunnerHarness::MinimalGame();
        game.header.infoFlags = c.keepAspect ? kInfoKeepAspect : 0;
        qfpack::Room room = RoomOf("r0", {});
        room.colour = kGreen;
        room.drawColour = true;
        game.rooms = {room};
        h.openGl = true;
        h.screenWidth = c.screenWidth;
        h.screenHeight = c.screenHeight;
        if (!h.Boot(game)) return;
        std::printf("device %s\n", Graphics_GetDevice()->Name());
        CallBuiltinByName("window_set_colour", {RValue_Real(kRed)});
        h.Step(2);
        std::printf("before %d %d\n", int(Real("window_get_width")), int(Real("window_get_height")));
        if (c.fullscreen)
            CallBuiltinByName("window_set_fullscreen", {RValue_Bool(1)});
        else
            CallBuiltinByName("window_set_size", {RValue_Real(1280), RValue_Real(720)});
        h.Step(c.frames);
        std::printf("after %d %d\n", int(Real("window_get_width")), int(Real("window_get_height")));
        std::printf("fullscreen %d\n", int(Real("window_get_fullscreen")));
        auto pixel = [](const char* name, int32_t x, int32_t y) {
            std::printf("%s 0x%06X\n", name, Screen_GetPixel(x, y) & 0xFFFFFFu);
        };
        pixel("leftBar", 80, 360);
        pixel("rightBar", 1200, 360);
        pixel("leftEdge", 165, 360);
        pixel("rightEdge", 1115, 360);
        pixel("corner", 161, 715);
        pixel("centre", 640, 360);
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    std::map<std::string, std::string> out = Values(child.output);
    if (out["device"].rfind("OpenGL", 0) != 0) GTEST_SKIP() << "no OpenGL device here";
    EXPECT_EQ(out["before"], "320 240");
    EXPECT_EQ(out["after"], "1280 720");
    EXPECT_EQ(out["fullscreen"], c.fullscreen ? "1" : "0");
    // 320 x 240 kept in aspect in 1280 x 720 is 960 x 720 at x = 160.
    const std::string bar = c.keepAspect ? "0x0000FF" : "0x00FF00"; // read as 0xBBGGRR
    EXPECT_EQ(out["leftBar"], bar);
    EXPECT_EQ(out["rightBar"], bar);
    EXPECT_EQ(out["leftEdge"], "0x00FF00");
    EXPECT_EQ(out["rightEdge"], "0x00FF00");
    EXPECT_EQ(out["corner"], "0x00FF00") << "the picture reaches the bottom of the window";
    EXPECT_EQ(out["centre"], "0x00FF00");
}

const ScalingCase kCases[] = {
    {"FullscreenKeepingAspect", 1280, 720, true, true, 2},
    {"FullscreenStretched", 1280, 720, true, false, 2},
    // A resize waits for the window to settle: the reset comes ten frames later.
    {"ResizedKeepingAspect", 1920, 1080, false, true, 11},
};

INSTANTIATE_TEST_SUITE_P(Window, WindowScalingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScalingCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
