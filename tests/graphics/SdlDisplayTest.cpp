// The SDL display with a real window: under the driver SDL picks (a desktop when there is
// one, else the offscreen driver), and on a bare X server of the test's own. Skipped when
// SDL's video cannot start at all, or when no X server program is installed.
#include "GraphicsFixture.h"
#include "RenderFixture.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Draw.h"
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

// Fullscreen on a display that no window manager serves: the window really covers the
// screen, so the whole picture is seen (the far right of a 1280-pixel screen holds it, not
// what lies beyond a window left at its windowed size), and going back gives the windowed
// size again.
TEST_F(GraphicsTest, FullscreenWithoutAWindowManagerCoversTheScreen) {
    BareXServer x;
    if (x.display.empty()) GTEST_SKIP() << "no X server program here";
    ChildResult child = RunInChild([&] {
        setenv("DISPLAY", x.display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        std::unique_ptr<display::Display> opened = display::OpenSdlDisplay(false, nullptr);
        if (opened == nullptr) return;
        Graphics_SetDisplay(std::move(opened));
        Graphics_Backend = gfx::Backend::Auto;
        Graphics_GameSettings.windowWidth = 960;
        Graphics_GameSettings.windowHeight = 720;
        Window_Create(960, 720);
        if (!Runner_InitGraphics()) return;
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

// On a software rasterizer the application surface's pass over the window is shown by the
// CPU: the X server must show the pixels the GL pass shows, with a 320 x 240 image of
// varied pixels scaled three times; a draw on the window after it, a read-back of the
// window, and a change of the image after it was handed over must see that picture too.
TEST_F(RenderTest, AScaledPictureShowsTheGlPassPixels) {
    BareXServer x;
    if (x.display.empty()) GTEST_SKIP() << "no X server program here";
    ChildResult child = RunInChild([&] {
        setenv("DISPLAY", x.display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        std::unique_ptr<display::Display> opened = display::OpenSdlDisplay(false, nullptr);
        if (opened == nullptr) return;
        Graphics_SetDisplay(std::move(opened));
        Graphics_Backend = gfx::Backend::Auto;
        Graphics_GameSettings.windowWidth = 960;
        Graphics_GameSettings.windowHeight = 720;
        Window_Create(960, 720);
        if (!Runner_InitGraphics()) return;
        gfx::Device* device = Graphics_GetDevice();
        std::printf("device %s %s\n", device->Name(), device->GetCaps().renderer.c_str());
        Graphics_GetDisplay()->Show();
        auto* window = static_cast<SDL_Window*>(Graphics_GetDisplay()->NativeWindow());
        const int32_t image = Surface_Create(320, 240, -1);
        DrawAlpha = 255;
        auto paint = [&](uint32_t tint) {
            Surface_PushTarget(0, image);
            Draw_RectangleColour(0, 0, 320, 240, 0xFF0000u ^ tint, 0x00FF00u, 0x0000FFu,
                                 0xFFFFFFu ^ tint, false);
            Draw_RectangleColour(7, 5, 8, 6, 0x336633u, 0x336633u, 0x336633u, 0x336633u, false);
            Surface_ResetTarget();
            GraphicsFlush();
        };
        auto texture = [&] { return Texture_GetNative(Surface_GetTexture(image))->texture; };
        auto pass = [&] {
            Graphics_BeginGUI();
            Graphics_DrawAppSurface(image, 0, 0, 960, 720, false, true);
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
        std::vector<uint32_t> drawn = frame([&] {
            paint(0);
            pass();
        });
        bool shown = false;
        std::vector<uint32_t> onCpu = frame([&] { shown = device->ShowScaledImage(texture(), 320, 240, false); });
        std::printf("taken %d, pass %s\n", shown, Compare(drawn, onCpu, 960).c_str());
        // Thousands of colours, and the one-pixel mark as whole 3 x 3 blocks.
        std::set<uint32_t> colours(drawn.begin(), drawn.end());
        auto marks = std::count(drawn.begin(), drawn.end(), 0x336633u);
        std::printf("varied %d\n", colours.size() > 5000 && marks >= 9 && marks % 9 == 0);
        std::vector<uint32_t> markedPass = frame([&] {
            pass();
            mark();
        });
        std::vector<uint32_t> marked = frame([&] {
            device->ShowScaledImage(texture(), 320, 240, false);
            mark();
        });
        std::printf("draw after %s\n", Compare(markedPass, marked, 960).c_str());
        uint32_t read = 0;
        std::vector<uint32_t> settled = frame([&] {
            device->ShowScaledImage(texture(), 320, 240, false);
            const uint32_t bgr = Graphics_GetPixel(500, 300);
            read = (bgr & 0xFFu) << 16 | (bgr & 0xFF00u) | (bgr >> 16 & 0xFFu);
        });
        std::printf("read %s, then %s\n",
                    drawn.empty() || read != drawn[500 + 300 * 960] ? "differs" : "same",
                    Compare(drawn, settled, 960).c_str());
        std::vector<uint32_t> kept = frame([&] {
            device->ShowScaledImage(texture(), 320, 240, false);
            paint(0x0F0F0F);
        });
        std::printf("image changed after %s\n", Compare(drawn, kept, 960).c_str());
        GR_D3D_Shutdown();
        Window_Destroy();
        Graphics_CloseDisplay();
    });
    if (child.output.find("device OpenGL llvmpipe") == std::string::npos)
        GTEST_SKIP() << "no software OpenGL window on the X server: " << child.output;
    EXPECT_NE(child.output.find("taken 1, pass same\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("varied 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("draw after same\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("read same, then same\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("image changed after same\n"), std::string::npos)
        << child.output;
}

} // namespace
