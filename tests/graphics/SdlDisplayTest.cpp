// The SDL display with a real window: under the driver SDL picks (a desktop when there is
// one, else the offscreen driver), and on a bare X server of the test's own. Skipped when
// SDL's video cannot start at all, or when no X server program is installed.
#include "GraphicsFixture.h"
#include "RenderFixture.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_RoomDraw.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Graphics_TextureTable.h"
#include "support/ChildProcess.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

TEST_F(GraphicsTest, SdlWindowAndDeviceOpenForReal) {
    std::string error;
    if (display::OpenSdlDisplay(false, &error) == nullptr)
        GTEST_SKIP() << "no SDL video: " << error;
    ChildResult child = RunInChild([this] {
        Graphics_SetDisplay(display::OpenSdlDisplay(false, nullptr));
        Graphics_Backend = gfx::Backend::Auto;
        Window_Create(320, 200);
        if (!Runner_InitGraphics()) return;
        Start_Frame();
        Graphics_Clear(0xFF00FF00u, 1.0f, 0, 1);
        std::fprintf(stderr, "device %s\n", Graphics_GetDevice()->Name());
        std::printf("pixel %08X\n", Graphics_GetPixel(5, 5));
        End_Frame(true);
        std::printf("client %d %d\n", MainWindow.clientWidth, MainWindow.clientHeight);
        GR_D3D_Shutdown();
        Window_Destroy();
        Graphics_CloseDisplay();
    });
    EXPECT_NE(child.output.find("pixel FF00FF00\nclient 320 200\n"), std::string::npos)
        << child.output;
}

// The threads of this process that Mesa's software rasterizer started (named llvmpipe-N).
int RasterizerThreadCount() {
    int count = 0;
    std::unique_ptr<DIR, int (*)(DIR*)> tasks(opendir("/proc/self/task"), closedir);
    for (dirent* task = tasks ? readdir(tasks.get()) : nullptr; task != nullptr;
         task = readdir(tasks.get())) {
        std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind("llvmpipe", 0) == 0) ++count;
    }
    return count;
}

TEST_F(GraphicsTest, ASmallGlWindowRasterizesInTheDrawingThread) {
    std::string error;
    if (display::OpenSdlDisplay(false, &error) == nullptr)
        GTEST_SKIP() << "no SDL video: " << error;
    ChildResult child = RunInChild([this] {
        unsetenv("LP_NUM_THREADS");
        Graphics_SetDisplay(display::OpenSdlDisplay(false, nullptr));
        Graphics_Backend = gfx::Backend::Auto;
        Window_Create(320, 200);
        if (!Runner_InitGraphics()) return;
        // No rasterizer threads were started (with another driver there are none either), and
        // the choice is not left in the environment of the programs the game may start.
        std::printf("threads %d, variable %s\n", RasterizerThreadCount(),
                    std::getenv("LP_NUM_THREADS") != nullptr ? "set" : "unset");
        GR_D3D_Shutdown();
        Window_Destroy();
        Graphics_CloseDisplay();
    });
    EXPECT_NE(child.output.find("threads 0, variable unset\n"), std::string::npos)
        << child.output;
}

// A bare X server of its own (no window manager), 1280 x 720, on a display number it picks
// itself, while this lives; not running when no X server program is installed.
class BareXServer {
  public:
    BareXServer() {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        if (child < 0) {
            close(ready[0]);
            return;
        }
        pid = child;
        // The server writes its display number once it takes connections.
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (!number.empty()) display = ":" + number;
    }
    ~BareXServer() {
        if (pid < 0) return;
        // Ended so that it takes its lock file and socket away; killed when it does not go.
        kill(pid, SIGTERM);
        for (int wait = 0; wait < 100; ++wait) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return;
            usleep(20000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    BareXServer(const BareXServer&) = delete;
    BareXServer& operator=(const BareXServer&) = delete;

    pid_t pid = -1;
    std::string display; // ":N" once it runs
};

// In a child: the runner's SDL display on server `x` and its graphics with a 960 x 720
// window; false when either cannot start.
bool StartOn(const BareXServer& x) {
    setenv("DISPLAY", x.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::unique_ptr<display::Display> opened = display::OpenSdlDisplay(false, nullptr);
    if (opened == nullptr) return false;
    Graphics_SetDisplay(std::move(opened));
    Graphics_Backend = gfx::Backend::Auto;
    Graphics_GameSettings.windowWidth = 960;
    Graphics_GameSettings.windowHeight = 720;
    Window_Create(960, 720);
    return Runner_InitGraphics();
}

// Fullscreen on a display that no window manager serves: the window really covers the
// screen, so the whole picture is seen (the far right of a 1280-pixel screen holds it, not
// what lies beyond a window left at its windowed size), and going back gives the windowed
// size again.
TEST_F(GraphicsTest, FullscreenWithoutAWindowManagerCoversTheScreen) {
    BareXServer x;
    if (x.display.empty()) GTEST_SKIP() << "no X server program here";
    ChildResult child = RunInChild([&] {
        if (!StartOn(x)) return;
        std::printf("device %s\n", Graphics_GetDevice()->Name());
        Window_SetFullscreen(true);
        // The server carries the new size out while the first frame is drawn.
        for (uint32_t colour : {0xFF00FF00u, 0xFF0000FFu}) {
            Graphics_FrameTick();
            Start_Frame();
            Graphics_Clear(colour, 1.0f, 0, 1);
            End_Frame(true);
        }
        std::printf("right %08X\n", Graphics_GetPixel(1270, 700));
        display::Rect client;
        Graphics_GetDisplay()->GetClientRect(&client);
        std::printf("fullscreen %d %d %d %d\n", client.x, client.y, client.width, client.height);
        Window_SetFullscreen(false);
        Graphics_FrameTick();
        Graphics_GetDisplay()->GetClientRect(&client);
        std::printf("windowed %d %d\n", client.width, client.height);
        GR_D3D_Shutdown();
        Window_Destroy();
        Graphics_CloseDisplay();
    });
    if (child.output.find("device OpenGL") == std::string::npos)
        GTEST_SKIP() << "no OpenGL window on the X server: " << child.output;
    EXPECT_NE(child.output.find("right FF0000FF\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("fullscreen 0 0 1280 720\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("windowed 960 720\n"), std::string::npos) << child.output;
}

// What the X server shows in `window` (w x h pixels, 0xRRGGBB each, rows top first), read
// through the X library SDL loaded; empty when it cannot be read.
std::vector<uint32_t> ShownPixels(SDL_Window* window, int w, int h) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (x11 == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
    auto getImage = reinterpret_cast<XImage* (*)(Display*, Drawable, int, int, unsigned,
                                                 unsigned, unsigned long, int)>(
        dlsym(x11, "XGetImage"));
    if (sync == nullptr || getImage == nullptr) return {};
    sync(info.info.x11.display, False);
    XImage* image = getImage(info.info.x11.display, info.info.x11.window, 0, 0, w, h, AllPlanes,
                             ZPixmap);
    if (image == nullptr) return {};
    std::vector<uint32_t> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.push_back(static_cast<uint32_t>(image->f.get_pixel(image, x, y)) & 0xFFFFFFu);
    image->f.destroy_image(image);
    return pixels;
}

// "same", or where two pictures first differ.
std::string Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w) {
    if (a.empty() || a.size() != b.size()) return "unreadable";
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return "differs at " + std::to_string(i % w) + "," + std::to_string(i / w);
    return "same";
}

// On a software rasterizer a surface stretched over the window is shown by the CPU: the X
// server must show the pixels GL shows for the same draw (a 320 x 240 image of varied
// pixels scaled three times, drawn by GL as a surface scaled by 3; and a 960 x 720 one at
// its own size, which is read straight into the window's surface), copied, and blended by
// alpha over the window's clear colour with pixels of every alpha. A draw on the window
// after it, a read-back of the window (alpha too) and a change of the image after it was
// handed over must see that picture too.
TEST_F(RenderTest, AScaledPictureShowsTheGlPixels) {
    BareXServer x;
    if (x.display.empty()) GTEST_SKIP() << "no X server program here";
    ChildResult child = RunInChild([&] {
        if (!StartOn(x)) return;
        gfx::Device* device = Graphics_GetDevice();
        std::printf("device %s %s\n", device->Name(), device->GetCaps().renderer.c_str());
        Graphics_GetDisplay()->Show();
        auto* window = static_cast<SDL_Window*>(Graphics_GetDisplay()->NativeWindow());
        RenderState_Set(kRSAlphaBlendEnable, 1);
        RenderState_SetBlendMode(0);
        for (const int scale : {3, 1}) {
        const int32_t width = 960 / scale, height = 720 / scale;
        const int32_t image = Surface_Create(width, height, -1);
        // Opaque: a gradient and a one-pixel mark; see-through: the gradient in 32 strips of
        // alphas from 0 to 255 over a clear of alpha 0.
        auto paint = [&](uint32_t tint, bool seeThrough) {
            Surface_PushTarget(0, image);
            Graphics_Clear(0x00000000u, 1.0f, 0, 1);
            for (int k = 0; k < 32; ++k) {
                DrawAlpha = !seeThrough || k == 31 ? 255 : k * 8 + 3;
                const int32_t strip = width / 32;
                Draw_RectangleColour(k * strip, 0, k * strip + strip, height, 0xFF0000u ^ tint,
                                     0x00FF00u, 0x0000FFu, 0xFFFFFFu ^ tint, false);
            }
            DrawAlpha = 255;
            Draw_RectangleColour(7, 5, 8, 6, 0x336633u, 0x336633u, 0x336633u, 0x336633u, false);
            Surface_ResetTarget();
            GraphicsFlush();
        };
        auto texture = [&] { return Texture_GetNative(Surface_GetTexture(image))->texture; };
        auto clear = [] {
            Graphics_Clear(0xFF336699u, 1.0f, 0, 1);
            GraphicsFlush();
        };
        auto drawn = [&] {
            clear();
            Surface_DrawExt(image, 0, 0, scale, scale, 0, 0xFFFFFF, 1);
            GraphicsFlush();
        };
        auto mark = [] {
            Draw_RectangleColour(30, 40, 90, 70, 0xFF8000u, 0xFF8000u, 0xFF8000u, 0xFF8000u,
                                 false);
            GraphicsFlush();
        };
        auto frame = [&](const std::function<void()>& body) {
            Graphics_FrameTick();
            Start_Frame();
            Graphics_BeginGUI();
            body();
            End_Frame(true);
            return ShownPixels(window, 960, 720);
        };
        for (bool seeThrough : {false, true}) {
            const std::string kindText =
                std::to_string(scale) + (seeThrough ? " blended" : " copied");
            const char* kind = kindText.c_str();
            auto shown = [&] {
                clear();
                return device->ShowScaledImage(texture(), width, height, seeThrough);
            };
            uint32_t readDrawn[2] = {}, readShown[2] = {};
            auto read = [](uint32_t* out) {
                out[0] = Graphics_GetPixel(500, 300);
                out[1] = Graphics_GetPixel(30, 300);
            };
            std::vector<uint32_t> reference = frame([&] {
                paint(0, seeThrough);
                drawn();
                read(readDrawn);
            });
            bool taken = false;
            std::vector<uint32_t> onCpu = frame([&] { taken = shown(); });
            std::printf("%s: taken %d, %s\n", kind, taken,
                        Compare(reference, onCpu, 960).c_str());
            // A thousand colours or more, and the one-pixel mark as whole blocks of the scale.
            std::set<uint32_t> colours(reference.begin(), reference.end());
            auto marks = std::count(reference.begin(), reference.end(), 0x336633u);
            std::printf("%s: varied %d\n", kind,
                        colours.size() > 1000 && marks >= scale * scale &&
                            marks % (scale * scale) == 0);
            std::vector<uint32_t> markedDrawn = frame([&] {
                drawn();
                mark();
            });
            std::vector<uint32_t> marked = frame([&] {
                shown();
                mark();
            });
            std::printf("%s: draw after %s\n", kind, Compare(markedDrawn, marked, 960).c_str());
            std::vector<uint32_t> settled = frame([&] {
                shown();
                read(readShown);
            });
            std::printf("%s: read %s, then %s\n", kind,
                        readDrawn[0] == readShown[0] && readDrawn[1] == readShown[1] ? "same"
                                                                                   : "differs",
                        Compare(reference, settled, 960).c_str());
            std::vector<uint32_t> kept = frame([&] {
                shown();
                paint(0x0F0F0F, seeThrough);
            });
            std::printf("%s: image changed after %s\n", kind,
                        Compare(reference, kept, 960).c_str());
        }
        // A see-through picture over a picture still waiting is not blended over the clear
        // colour beneath: it is left to be drawn, over the first one.
        bool over = true;
        paint(0, true);
        std::vector<uint32_t> twiceDrawn = frame([&] {
            clear();
            RenderState_Set(kRSAlphaBlendEnable, 0); // the first one copied
            Surface_DrawExt(image, 0, 0, scale, scale, 0, 0xFFFFFF, 1);
            GraphicsFlush();
            RenderState_Set(kRSAlphaBlendEnable, 1);
            Surface_DrawExt(image, 0, 0, scale, scale, 0, 0xFFFFFF, 1);
            GraphicsFlush();
        });
        std::vector<uint32_t> twiceShown = frame([&] {
            clear();
            device->ShowScaledImage(texture(), width, height, false);
            over = device->ShowScaledImage(texture(), width, height, true);
            if (!over) {
                Surface_DrawExt(image, 0, 0, scale, scale, 0, 0xFFFFFF, 1);
                GraphicsFlush();
            }
        });
        std::printf("%d over a picture: taken %d, %s\n", scale, over,
                    Compare(twiceDrawn, twiceShown, 960).c_str());
        Surface_Free(image, true);
        }
        GR_D3D_Shutdown();
        Window_Destroy();
        Graphics_CloseDisplay();
    });
    if (child.output.find("device OpenGL llvmpipe") == std::string::npos)
        GTEST_SKIP() << "no llvmpipe OpenGL window on the X server: " << child.output;
    for (const char* scale : {"3", "1"}) {
        for (const char* kind : {" copied", " blended"}) {
            const std::string k = std::string(scale) + kind + ": ";
            for (const char* line : {"taken 1, same\n", "varied 1\n", "draw after same\n",
                                     "read same, then same\n", "image changed after same\n"})
                EXPECT_NE(child.output.find(k + line), std::string::npos)
                    << k << line << child.output;
        }
        EXPECT_NE(child.output.find(std::string(scale) + " over a picture: taken 0, same\n"),
                  std::string::npos)
            << child.output;
    }
}

} // namespace
