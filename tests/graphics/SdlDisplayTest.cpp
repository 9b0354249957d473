// The SDL display with a real window: under the driver SDL picks (a desktop when there is
// one, else the offscreen driver), and on a bare X server of the test's own. Skipped when
// SDL's video cannot start at all, or when no X server program is installed.
#include "GraphicsFixture.h"

#include "support/ChildProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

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

} // namespace
