#include "Graphics_API/Window_Operations.h"

#include "Code/Code_Console.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics_API/Graphics_Window.h"
#include "Platform/MemoryManager.h"
#include "host/display/display.h"

#include <algorithm>
#include <cstring>

namespace {

char* g_caption = nullptr;
uint32_t g_colour = 0xFF000000u;
int32_t g_cursor = 0;

// Cursor constant c (0 .. -22) -> entry of the cursor table, indexed by -c.
constexpr display::Cursor kCursorForConstant[23] = {
    display::Cursor::Arrow,    display::Cursor::None,   display::Cursor::Arrow,
    display::Cursor::Cross,    display::Cursor::IBeam,  display::Cursor::None,
    display::Cursor::SizeNESW, display::Cursor::SizeNS, display::Cursor::SizeNWSE,
    display::Cursor::SizeWE,   display::Cursor::UpArrow, display::Cursor::Wait,
    display::Cursor::Hand,     display::Cursor::No,     display::Cursor::No,
    display::Cursor::No,       display::Cursor::No,     display::Cursor::No,
    display::Cursor::No,       display::Cursor::AppStarting, display::Cursor::Help,
    display::Cursor::Hand,     display::Cursor::SizeAll,
};

display::Display* Host() { return Graphics_GetDisplay(); }

bool ClientRect(display::Rect* client) {
    if (Host()->GetClientRect(client)) return true;
    *client = display::Rect{};
    return false;
}

} // namespace

void Window_SetCaption(const char* text) {
    if (text == nullptr) text = "";
    size_t n = std::strlen(text);
    char* copy = static_cast<char*>(MemoryManager::Alloc(n + 1, __FILE__, __LINE__, false));
    std::memcpy(copy, text, n + 1);
    MemoryManager::Free(g_caption);
    g_caption = copy;
    Host()->SetTitle(g_caption);
}

const char* Window_GetCaption() { return g_caption != nullptr ? g_caption : ""; }

void Window_SetColour(uint32_t colour) { g_colour = colour | 0xFF000000u; }

uint32_t Window_GetColour() { return g_colour & 0xFFFFFFu; }

void Window_SetCursorValue(int32_t cursor) { g_cursor = cursor; }

void Window_SetCursor(int32_t cursor) {
    g_cursor = cursor;
    if (cursor > 0 || cursor < -22) return;
    if (!Graphics_GameSettings.cursorVisible) return;
    display::Cursor entry = kCursorForConstant[-cursor];
    MainWindow.currentCursor = entry == display::Cursor::None ? -1 : static_cast<int32_t>(entry);
    Host()->SetCursor(entry);
}

int32_t Window_GetCursor() { return g_cursor; }

void Window_SetFullscreen(bool on) {
    if (on == MainWindow.fullscreen) return;
    if (on) {
        MainWindow.savedWidth = GraphicsDevice.deviceWidth;
        MainWindow.savedHeight = GraphicsDevice.deviceHeight;
    }
    MainWindow.fullscreen = on;
    MainWindow.resetCountdown = 1;
}

bool Window_GetFullscreen() { return MainWindow.fullscreen; }

int32_t Window_GetWidth() {
    display::Rect client;
    if (!ClientRect(&client)) {
        Console_Main->Output("GetClientRect failed\n");
        return 0;
    }
    return client.width;
}

int32_t Window_GetHeight() {
    display::Rect client;
    ClientRect(&client);
    return client.height;
}

int32_t Window_GetX() {
    display::Rect client;
    ClientRect(&client);
    return client.x;
}

int32_t Window_GetY() {
    display::Rect client;
    ClientRect(&client);
    return client.y;
}

void Window_SetPosition(int32_t x, int32_t y) {
    display::Rect client, outer;
    if (!Host()->GetClientRect(&client) || !Host()->GetOuterRect(&outer)) return;
    outer.x = x - (client.x - outer.x);
    outer.y = y - (client.y - outer.y);
    Host()->SetOuterRect(outer);
}

void Window_SetSize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    MainWindow.requestedWidth = width;
    MainWindow.requestedHeight = height;
    display::Rect client;
    ClientRect(&client);
    if ((client.width == width && client.height == height) || MainWindow.fullscreen) return;
    if (MainWindow.resetCountdown <= 10 && MainWindow.resetCountdown != 1)
        MainWindow.resetCountdown = 10;
}

void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
    Window_SetPosition(x, y);
    Window_SetSize(width, height);
    MainWindow.userResized = true;
}

void Window_Center() {
    display::Rect outer;
    if (!Host()->GetOuterRect(&outer)) return;
    outer.x = (Display_GetScreenWidth() - outer.width) / 2;
    outer.y = (Display_GetScreenHeight() - outer.height) / 2;
    Host()->SetOuterRect(outer);
}

void Window_SetMinWidth(int32_t size) {
    MainWindow.minWidth = size;
    Window_ApplySizeLimits();
}

void Window_SetMaxWidth(int32_t size) {
    MainWindow.maxWidth = size;
    Window_ApplySizeLimits();
}

void Window_SetMinHeight(int32_t size) {
    MainWindow.minHeight = size;
    Window_ApplySizeLimits();
}

void Window_SetMaxHeight(int32_t size) {
    MainWindow.maxHeight = size;
    Window_ApplySizeLimits();
}

std::vector<double> Window_GetVisibleRects(double x1, double y1, double x2, double y2) {
    int32_t n = Host()->MonitorCount();
    std::vector<double> out;
    for (int32_t i = 0; i < n; ++i) {
        double r[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        display::Monitor m;
        if (Host()->GetMonitor(i, &m)) {
            double left = m.workArea.x, top = m.workArea.y;
            double right = left + m.workArea.width, bottom = top + m.workArea.height;
            r[4] = left, r[5] = top, r[6] = right, r[7] = bottom;
            if (x2 > left && x1 < right && y2 > top && y1 < bottom) {
                r[0] = std::max(x1, left);
                r[1] = std::max(y1, top);
                r[2] = std::min(x2, right);
                r[3] = std::min(y2, bottom);
            }
        }
        out.insert(out.end(), r, r + 8);
    }
    return out;
}

int32_t Window_MouseGetX() { return MainWindow.mouseX; }

int32_t Window_MouseGetY() { return MainWindow.mouseY; }

void Window_SetMouse(int32_t x, int32_t y) {
    if (!MainWindow.focus) return;
    display::Rect client;
    if (!Host()->GetClientRect(&client)) return;
    Host()->SetGlobalMouse(client.x + x, client.y + y);
}

// Without the room views' mapping to the window, a view converts nothing: its position
// is the application surface's offset, 0 when the surface fills the window.
int32_t Window_ViewMouseGetX(int32_t view) { return 0; }

int32_t Window_ViewMouseGetY(int32_t view) { return 0; }

// With no room running the position is the device's raw position (devices above 9: 0).
int32_t Window_ViewsMouseGetX(int32_t device) { return device > 9 ? 0 : MainWindow.mouseX; }

int32_t Window_ViewsMouseGetY(int32_t device) { return device > 9 ? 0 : MainWindow.mouseY; }
