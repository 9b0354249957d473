/*
 * Carries out the window requests and queries (caption, cursor, position, size, fullscreen,
 * limits) and converts mouse positions between window, view and room. Moves take effect at once,
 * while size and fullscreen changes only set fields and a countdown in MainWindow for a later
 * device reset. For the mouse, the raw position loses the bands around the surface, is scaled to
 * surface and port, and then goes through a view mapping. The mappings and the surface's
 * description are shared globals, so conversions are right only after these have been filled for
 * the current frame.
 */
#include "Graphics_API/Window_Operations.h"

#include "Code/Code_Console.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Hooks.h"
#include "Graphics_API/Graphics_Window.h"
#include "IO/IO_Input.h"
#include "Platform/MemoryManager.h"
#include "host/display/display.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ViewMapping Window_ViewMappings[kViewMappingCount];
int32_t Window_ViewMappingsInUse = 0;
WindowSurfaceInfo Window_Surface;
WindowRoomHooks Window_RoomHooks = {};

namespace {

// Owned here, allocated by Window_SetCaption; null until the first caption is set.
char* g_caption = nullptr;
// The top byte is kept at 0xFF: setting 0x112233 stores 0xFF112233, and the getter strips the byte
// again.
uint32_t g_colour = 0xFF000000u;
int32_t g_cursor = 0;

// Cursor constant c (0 .. -22) -> entry of the cursor table, indexed by -c.
constexpr display::Cursor kCursorForConstant[23] = {
    display::Cursor::Arrow,    display::Cursor::None,        display::Cursor::Arrow,
    display::Cursor::Cross,    display::Cursor::IBeam,       display::Cursor::None,
    display::Cursor::SizeNESW, display::Cursor::SizeNS,      display::Cursor::SizeNWSE,
    display::Cursor::SizeWE,   display::Cursor::UpArrow,     display::Cursor::Wait,
    display::Cursor::Hand,     display::Cursor::No,          display::Cursor::No,
    display::Cursor::No,       display::Cursor::No,          display::Cursor::No,
    display::Cursor::No,       display::Cursor::AppStarting, display::Cursor::Help,
    display::Cursor::Hand,     display::Cursor::SizeAll,
};

display::Display* WindowHost() {
    return Graphics_GetDisplay();
}

// A failed read gives the caller a default rectangle in place of unset fields, so the getters
// below can return a field without a check of their own.
bool ClientRect(display::Rect* client) {
    if (WindowHost()->GetClientRect(client)) return true;
    *client = display::Rect{};
    return false;
}

} // namespace

void Window_SetCaption(const char* text) {
    if (text == nullptr) text = "";
    size_t n = std::strlen(text);
    // The copy is made before the old caption is freed, because the text may be the pointer that
    // Window_GetCaption returned. That pointer stops being valid with this call.
    char* copy = static_cast<char*>(MemoryManager::Alloc(n + 1, __FILE__, __LINE__, false));
    std::memcpy(copy, text, n + 1);
    MemoryManager::Free(g_caption);
    g_caption = copy;
    WindowHost()->SetTitle(g_caption);
}

const char* Window_GetCaption() {
    return g_caption != nullptr ? g_caption : "";
}

void Window_SetColour(uint32_t colour) {
    g_colour = colour | 0xFF000000u;
}

uint32_t Window_GetColour() {
    return g_colour & 0xFFFFFFu;
}

void Window_SetCursorValue(int32_t cursor) {
    // Only records the value; the shown cursor stays. Window_Create uses this after it has set the
    // cursor itself.
    g_cursor = cursor;
}

void Window_SetCursor(int32_t cursor) {
    // Stored before the checks, so Window_GetCursor returns the last value asked for even when it
    // has no table entry or the game hides the cursor.
    g_cursor = cursor;
    if (cursor > 0 || cursor < -22) return;
    if (!Graphics_GameSettings.cursorVisible) return;
    // The checks above keep the index within 0 .. 22; for example -21 picks entry 21, the hand. An
    // entry of None is remembered as -1 in the window state.
    display::Cursor entry = kCursorForConstant[-cursor];
    MainWindow.currentCursor = entry == display::Cursor::None ? -1 : static_cast<int32_t>(entry);
    WindowHost()->SetCursor(entry);
}

int32_t Window_GetCursor() {
    return g_cursor;
}

void Window_SetFullscreen(bool on) {
    if (on == MainWindow.fullscreen) return;
    // The windowed size has to be noted before the switch, since the reset gives the device
    // another size. Leaving fullscreen must not overwrite it.
    if (on) {
        MainWindow.savedWidth = GraphicsDevice.deviceWidth;
        MainWindow.savedHeight = GraphicsDevice.deviceHeight;
    }
    MainWindow.fullscreen = on;
    // The mode changes at the next device reset, one frame away; only the flag changes now.
    MainWindow.resetCountdown = 1;
}

bool Window_GetFullscreen() {
    return MainWindow.fullscreen;
}

int32_t Window_GetWidth() {
    display::Rect client;
    if (!ClientRect(&client)) {
        // The 0 returned here is what Window_Proc's size handling takes as a window without a
        // size.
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
    if (!WindowHost()->GetClientRect(&client) || !WindowHost()->GetOuterRect(&outer)) return;
    // The position asked for is the client area's, so the frame's offset is taken off. With the
    // client at (108, 131) and the outer corner at (100, 100), a request for (200, 200) puts the
    // outer corner at (192, 169).
    outer.x = x - (client.x - outer.x);
    outer.y = y - (client.y - outer.y);
    WindowHost()->SetOuterRect(outer);
}

void Window_SetSize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    // The request is kept even when no reset follows, that is, in fullscreen or when the client
    // area already has this size.
    MainWindow.requestedWidth = width;
    MainWindow.requestedHeight = height;
    display::Rect client;
    ClientRect(&client);
    if ((client.width == width && client.height == height) || MainWindow.fullscreen) return;
    // A count of 1 is a reset due at the next frame, such as a fullscreen switch, and is not put
    // off. Other counts up to 10 start again at 10, and longer ones run on.
    if (MainWindow.resetCountdown <= 10 && MainWindow.resetCountdown != 1)
        MainWindow.resetCountdown = 10;
}

void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
    Window_SetPosition(x, y);
    Window_SetSize(width, height);
    // Makes the reset keep the window where it was just placed.
    MainWindow.userResized = true;
}

void Window_Center() {
    display::Rect outer;
    if (!WindowHost()->GetOuterRect(&outer)) return;
    outer.x = (Display_GetScreenWidth() - outer.width) / 2;
    outer.y = (Display_GetScreenHeight() - outer.height) / 2;
    WindowHost()->SetOuterRect(outer);
}

void Window_SetMinWidth(int32_t size) {
    // The limit is stored even if there is no window to apply it to yet; Window_Create applies the
    // stored limits at its end.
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

bool Window_HasFocus() {
    // The focus flag starts out true, so the existence test is what gives false before the window
    // is made.
    return MainWindow.exists && MainWindow.focus;
}

bool Window_IsVisible() {
    if (!MainWindow.exists) return false;
    display::Display* d = Graphics_GetDisplay();
    return d != nullptr && d->IsVisible();
}

int32_t Window_GetBaseWidth() {
    return GraphicsDevice.deviceWidth;
}

int32_t Window_GetBaseHeight() {
    return GraphicsDevice.deviceHeight;
}

std::vector<double> Window_GetVisibleRects(double x1, double y1, double x2, double y2) {
    int32_t n = WindowHost()->MonitorCount();
    std::vector<double> out;
    for (int32_t i = 0; i < n; ++i) {
        // Each monitor adds eight numbers: the overlap's left, top, right and bottom, then the
        // same for its work area. A monitor that cannot be read still adds eight zeros, so monitor
        // i starts at index 8 * i.
        double r[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        display::Monitor m;
        if (WindowHost()->GetMonitor(i, &m)) {
            double left = m.workArea.x, top = m.workArea.y;
            double right = left + m.workArea.width, bottom = top + m.workArea.height;
            r[4] = left, r[5] = top, r[6] = right, r[7] = bottom;
            // Strict comparisons: a rectangle that merely touches a monitor's edge has no overlap
            // and leaves four zeros. On a work area of 1920 x 1040 at the origin, (1800, 100) to
            // (2100, 300) is cut to (1800, 100) to (1920, 300).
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

// ---- mouse ----

namespace {

// Float to int32: toward zero, or to the nearest (ties to even); NaN and values out of
// range give 0.
bool InIntRange(float v) {
    // The upper bound is excluded because 2147483648 does not fit an int32, and converting it
    // would be undefined. The lower bound is excluded too, so exactly -2147483648 gives 0. NaN
    // fails both comparisons.
    return v > -2147483648.0f && v < 2147483648.0f;
}
int32_t TruncateToInt(float v) {
    return InIntRange(v) ? static_cast<int32_t>(v) : 0;
}
int32_t RoundToInt(float v) {
    // Rounded before the range check, so the value tested is the one converted. In the default
    // rounding mode 2.5 gives 2 and 3.5 gives 4.
    float r = std::nearbyint(v);
    return InIntRange(r) ? static_cast<int32_t>(r) : 0;
}

// The raw client position of a device; before the input state starts, the window's own
// last mouse position stands for device 0.
void RawPosition(int32_t device, int32_t* x, int32_t* y) {
    if (IO_IsInitialised()) {
        *x = IO_RawMouseX(device);
        *y = IO_RawMouseY(device);
    } else {
        *x = device == 0 ? MainWindow.mouseX : 0;
        *y = device == 0 ? MainWindow.mouseY : 0;
    }
}

// The application surface's size; the display size when it is not in use.
void SurfaceSize(float* width, float* height) {
    bool own = Window_Surface.inUse;
    *width = static_cast<float>(own ? Window_Surface.width : GraphicsDevice.deviceWidth);
    *height = static_cast<float>(own ? Window_Surface.height : GraphicsDevice.deviceHeight);
}

bool RoomRunning(int32_t* width, int32_t* height) {
    // Width and height may be read only after a true result; without the hook they are not
    // written.
    return Window_RoomHooks.roomSize != nullptr && Window_RoomHooks.roomSize(width, height);
}

// A view that the window's mouse position is converted through: in use and drawn to the
// screen.
bool IsCandidateView(int32_t index) {
    const ViewMapping& m = Window_ViewMappings[index];
    if (!m.inUse) return false;
    if (Window_RoomHooks.viewDrawsToScreen != nullptr)
        return Window_RoomHooks.viewDrawsToScreen(index);
    // Without the hook, a mapping with surface id -1 counts as drawn to the screen.
    return m.surfaceId == -1;
}

bool MappingIndex(int32_t index) {
    // As an unsigned number -1 becomes 4294967295, so one comparison refuses negative and too
    // large indices alike.
    return static_cast<uint32_t>(index) < static_cast<uint32_t>(kViewMappingCount);
}

} // namespace

int32_t Window_MouseGetX() {
    int32_t x, y;
    RawPosition(0, &x, &y);
    return x;
}

int32_t Window_MouseGetY() {
    int32_t x, y;
    RawPosition(0, &x, &y);
    return y;
}

void Window_SetMousePosition(int32_t x, int32_t y) {
    if (!MainWindow.focus) return;
    display::Rect r;
    // The position is relative to the client area; if that cannot be read, the outer corner serves
    // as the origin.
    if (WindowHost()->GetClientRect(&r) || WindowHost()->GetOuterRect(&r))
        WindowHost()->SetGlobalMouse(r.x + x, r.y + y);
}

int32_t Window_ViewMouseGetX(int32_t view) {
    int32_t xOffset, yOffset, right, bottom, x, y;
    Window_GetSurfacePlacement(&xOffset, &yOffset, &right, &bottom);
    RawPosition(0, &x, &y);
    // Window_WindowToView writes nothing when it cannot convert, so these offsets are then the
    // answer: 0 when there are no bands.
    int32_t roomX = xOffset, roomY = yOffset;
    Window_WindowToView(view, x - xOffset, y - yOffset, &roomX, &roomY);
    return roomX;
}

int32_t Window_ViewMouseGetY(int32_t view) {
    int32_t xOffset, yOffset, right, bottom, x, y;
    Window_GetSurfacePlacement(&xOffset, &yOffset, &right, &bottom);
    RawPosition(0, &x, &y);
    int32_t roomX = xOffset, roomY = yOffset;
    Window_WindowToView(view, x - xOffset, y - yOffset, &roomX, &roomY);
    return roomY;
}

void Window_DeviceMouseToRoom(int32_t* roomX, int32_t* roomY, int32_t device) {
    *roomX = *roomY = 0;
    if (static_cast<uint32_t>(device) >= static_cast<uint32_t>(kInputDeviceCount)) return;
    int32_t x, y, width, height;
    RawPosition(device, &x, &y);
    // Without a room the raw position is returned with the bands still in it, unlike the branch
    // for the same case in Window_WindowToRoom.
    if (!RoomRunning(&width, &height)) {
        *roomX = x;
        *roomY = y;
        return;
    }
    // Takes the raw position, as Window_WindowToRoom removes the bands itself; Window_WindowToView
    // expects them already removed.
    Window_WindowToRoom(x, y, roomX, roomY);
}

int32_t Window_ViewsMouseGetX(int32_t device) {
    int32_t x, y;
    Window_DeviceMouseToRoom(&x, &y, device);
    return x;
}

int32_t Window_ViewsMouseGetY(int32_t device) {
    int32_t x, y;
    Window_DeviceMouseToRoom(&x, &y, device);
    return y;
}

// ---- views and the application surface ----

void Window_SetViewMapping(int32_t index, float portX, float portY, float portWidth,
                           float portHeight, float viewX, float viewY, float viewWidth,
                           float viewHeight, float angle, int32_t surfaceId) {
    if (!MappingIndex(index)) return;
    ViewMapping& m = Window_ViewMappings[index];
    // Replacing a mapping in use must not count it twice, so the count rises only for a free slot.
    if (!m.inUse) ++Window_ViewMappingsInUse;
    // The initialiser lists the view before the port, the other way round from the parameters. All
    // of these are floats, so the compiler would not notice a mix-up.
    m = ViewMapping{true,  viewX,     viewY,      viewWidth, viewHeight, portX,
                    portY, portWidth, portHeight, angle,     surfaceId};
}

void Window_ClearViewMapping(int32_t index) {
    if (!MappingIndex(index)) return;
    ViewMapping& m = Window_ViewMappings[index];
    // Clearing a free slot leaves the count alone, which keeps it equal to the number of mappings
    // in use.
    if (m.inUse) --Window_ViewMappingsInUse;
    m.inUse = false;
}

void Window_ClearAllViewMappings() {
    for (ViewMapping& m : Window_ViewMappings)
        m.inUse = false;
    Window_ViewMappingsInUse = 0;
}

// With the keep-aspect option and the application surface in use, the surface keeps its
// proportions: it fills the display's full width (bands above and below) or its full
// height (bands left and right). Ratios in 32-bit floats.
void Window_GetSurfacePlacement(int32_t* xOffset, int32_t* yOffset, int32_t* right,
                                int32_t* bottom) {
    int32_t displayWidth = GraphicsDevice.deviceWidth, displayHeight = GraphicsDevice.deviceHeight;
    *xOffset = *yOffset = 0;
    *right = displayWidth;
    *bottom = displayHeight;
    if (!GraphicsDevice.keepAspect || !Window_Surface.inUse) return;
    // Guards the divisions by the surface's size; the placement then stays the whole display.
    if (Window_Surface.width <= 0 || Window_Surface.height <= 0) return;
    float W = static_cast<float>(displayWidth), H = static_cast<float>(displayHeight);
    float w = static_cast<float>(Window_Surface.width),
          h = static_cast<float>(Window_Surface.height);
    // Compares the display's height with the height the surface needs at full width. A 1280 x 720
    // surface on a 1280 x 1024 display needs 720, so the bands go above and below: yOffset is 152
    // and bottom 872. Right and bottom are edges, not sizes.
    if (H > W / (w / h)) {
        float scaled = h / w * W;
        *yOffset = TruncateToInt((H - scaled) / 2.0f);
        *bottom = TruncateToInt(static_cast<float>(*yOffset) + scaled);
    } else {
        // A 640 x 480 surface on a 1920 x 1080 display would need a height of 1440, so it fills
        // the height instead: 1080 * 640 / 480 = 1440 wide, with xOffset 240 and right 1680.
        float scaled = H * w / h;
        *xOffset = TruncateToInt((W - scaled) / 2.0f);
        *right = TruncateToInt(static_cast<float>(*xOffset) + scaled);
    }
}

// Window pixels to surface pixels (the client area without the bands, scaled to the
// surface, and the surface to the ports' extent), then port to view, turned about the
// view's centre when the view is rotated.
bool Window_WindowToView(int32_t index, int32_t x, int32_t y, int32_t* roomX, int32_t* roomY) {
    if (!MappingIndex(index)) return false;
    const ViewMapping& m = Window_ViewMappings[index];
    // Refusals return before the outputs are written, so callers can preset them. A port without
    // width or height would mean dividing by zero below.
    if (!m.inUse || m.portWidth == 0.0f || m.portHeight == 0.0f) return false;
    int32_t xOffset, yOffset, right, bottom;
    Window_GetSurfacePlacement(&xOffset, &yOffset, &right, &bottom);
    float surfaceWidth, surfaceHeight;
    SurfaceSize(&surfaceWidth, &surfaceHeight);
    // The offset counts twice, for the band on either side.
    float spanX = static_cast<float>(MainWindow.clientWidth - 2 * xOffset);
    float spanY = static_cast<float>(MainWindow.clientHeight - 2 * yOffset);
    if (spanX == 0.0f || spanY == 0.0f) return false;
    if (Window_Surface.portScaleX == 0.0f || Window_Surface.portScaleY == 0.0f) return false;
    float sx = (surfaceWidth / spanX) / Window_Surface.portScaleX;
    float sy = (surfaceHeight / spanY) / Window_Surface.portScaleY;
    // Both terms are cut to whole pixels before subtracting. Surface 640 over a span of 1280 with
    // port scale 1 gives sx = 0.5, so x = 300 becomes 150; with the port at 0 and 640 wide, and a
    // view 320 wide at 100, t is 75 and the room position 175.
    int32_t px = TruncateToInt(static_cast<float>(x) * sx) - TruncateToInt(m.portX);
    int32_t py = TruncateToInt(static_cast<float>(y) * sy) - TruncateToInt(m.portY);
    float t = static_cast<float>(px) * m.viewWidth / m.portWidth;
    float u = static_cast<float>(py) * m.viewHeight / m.portHeight;
    if (std::fabs(m.angle) < 0.01f) {
        *roomX = RoundToInt(m.viewX + t);
        *roomY = RoundToInt(m.viewY + u);
        return true;
    }
    // Window_ViewToWindow turns by the angle itself, so the way back takes the opposite sign. In a
    // 200 x 100 view at the origin turned by 90 degrees, t = 150 and u = 50 lie 50 right of the
    // centre and come out 50 below it, at (100, 100).
    float a = -m.angle * kPiSingle / 180.0f;
    float dx = t - m.viewWidth / 2.0f, dy = u - m.viewHeight / 2.0f;
    float c = std::cos(a), s = std::sin(a);
    *roomX = RoundToInt(m.viewX + m.viewWidth / 2.0f + c * dx + s * dy);
    *roomY = RoundToInt(m.viewY + m.viewHeight / 2.0f - s * dx + c * dy);
    return true;
}

// Views are tried from the highest number down; the first whose view rectangle holds the
// converted point answers, else the lowest-numbered one tried. Without a view the client
// area is scaled to the room; without a room the position stays.
void Window_WindowToRoom(int32_t x, int32_t y, int32_t* roomX, int32_t* roomY) {
    int32_t xOffset, yOffset, right, bottom;
    Window_GetSurfacePlacement(&xOffset, &yOffset, &right, &bottom);
    // Window_WindowToView and the scaling at the end both count from the surface's corner, so the
    // bands come off first.
    x -= xOffset;
    y -= yOffset;
    int32_t width, height;
    if (!RoomRunning(&width, &height)) {
        *roomX = x;
        *roomY = y;
        return;
    }
    bool candidate = false;
    int32_t cx = x, cy = y;
    // IsCandidateView does not check its index, so the first number tried must stay below
    // kViewMappingCount.
    for (int32_t i = 7; i >= 0; --i) {
        if (!IsCandidateView(i)) continue;
        candidate = true;
        // A view that cannot convert leaves cx and cy alone, so the fallback after the loop is the
        // last conversion that worked, or the position without bands if none did.
        if (!Window_WindowToView(i, x, y, &cx, &cy)) continue;
        const ViewMapping& m = Window_ViewMappings[i];
        float fx = static_cast<float>(cx), fy = static_cast<float>(cy);
        // Left and top edges belong to the view, right and bottom do not, so two views side by
        // side never both claim a point. The rectangle tested is the unturned one, whatever the
        // view's angle.
        if (m.viewX <= fx && fx < m.viewX + m.viewWidth && m.viewY <= fy &&
            fy < m.viewY + m.viewHeight) {
            *roomX = cx;
            *roomY = cy;
            return;
        }
    }
    if (candidate) {
        *roomX = cx;
        *roomY = cy;
        return;
    }
    // Reached when no view is drawn to the screen. The product is taken in double, where it cannot
    // overflow an int32: x = 320 in a span of 640 with a room 1280 wide gives 640. A zero span
    // leaves the position unscaled.
    int32_t spanX = MainWindow.clientWidth - 2 * xOffset;
    int32_t spanY = MainWindow.clientHeight - 2 * yOffset;
    *roomX =
        spanX != 0 ? static_cast<int32_t>(std::trunc(static_cast<double>(x) * width / spanX)) : x;
    *roomY =
        spanY != 0 ? static_cast<int32_t>(std::trunc(static_cast<double>(y) * height / spanY)) : y;
}

void Window_ViewToWindow(int32_t index, float roomX, float roomY, int32_t* x, int32_t* y) {
    *x = RoundToInt(roomX);
    *y = RoundToInt(roomY);
    // An index or mapping that cannot be used leaves the rounded room position as the answer.
    if (!MappingIndex(index)) return;
    const ViewMapping& m = Window_ViewMappings[index];
    if (!m.inUse || m.viewWidth == 0.0f || m.viewHeight == 0.0f) return;
    // The result stays in port coordinates, with neither the bands nor the client area's scale
    // applied. A room x of 175 with a view 320 wide at 100 and a port 640 wide gives 150.
    float px = (roomX - m.viewX) * m.portWidth / m.viewWidth;
    float py = (roomY - m.viewY) * m.portHeight / m.viewHeight;
    if (std::fabs(m.angle) < 0.01f) {
        *x = RoundToInt(m.portX + px);
        *y = RoundToInt(m.portY + py);
        return;
    }
    // The turn is about the port's centre, after scaling, whereas Window_WindowToView turns about
    // the view's centre; a change to the sign here has to be matched there.
    float a = m.angle * kPiSingle / 180.0f;
    float dx = px - m.portWidth / 2.0f, dy = py - m.portHeight / 2.0f;
    float c = std::cos(a), s = std::sin(a);
    *x = RoundToInt(m.portX + m.portWidth / 2.0f + c * dx + s * dy);
    *y = RoundToInt(m.portY + m.portHeight / 2.0f - s * dx + c * dy);
}
