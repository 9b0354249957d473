// The window operations behind the window built-ins: caption, colour, cursor, position
// and size requests, fullscreen, size limits, the monitors' visible areas, the system
// cursor, and the conversion of mouse positions from window pixels to room coordinates
// through the room's views. Requests are recorded here; the frame loop applies size and
// fullscreen changes through the device reset. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

void Window_SetCaption(const char* text); // null or empty: ""
const char* Window_GetCaption();
void Window_SetColour(uint32_t colour); // stored with an opaque top byte
uint32_t Window_GetColour();            // the stored colour without its top byte
// Cursor constants 0 to -22 (cr_default .. cr_size_all) pick a system cursor, shown when
// the game's show-cursor option is on; other values are only stored.
void Window_SetCursor(int32_t cursor);
int32_t Window_GetCursor();
// Stores the cursor constant without changing the cursor (window creation).
void Window_SetCursorValue(int32_t cursor);
// Takes effect at the next frame tick (the display is reset then).
void Window_SetFullscreen(bool on);
bool Window_GetFullscreen();
// Client area: size, and screen position of its top-left corner.
int32_t Window_GetWidth();
int32_t Window_GetHeight();
int32_t Window_GetX();
int32_t Window_GetY();
// The client size chosen at the last display reset.
int32_t Window_GetBaseWidth();
int32_t Window_GetBaseHeight();
void Window_SetPosition(int32_t x, int32_t y); // the client area starts at screen x, y
void Window_SetSize(int32_t width, int32_t height);
void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
void Window_Center();
void Window_SetMinWidth(int32_t size);
void Window_SetMaxWidth(int32_t size);
void Window_SetMinHeight(int32_t size);
void Window_SetMaxHeight(int32_t size);
// True while the main window has the keyboard focus.
bool Window_HasFocus();
// The window is shown and not minimised, as the display reports it (the mouse stage runs
// only then).
bool Window_IsVisible();
// Eight reals per monitor: the part of the rectangle on it (all 0 when it misses the
// monitor), then the monitor's work area (left, top, right, bottom).
std::vector<double> Window_GetVisibleRects(double x1, double y1, double x2, double y2);

// ---- mouse ----

// Device 0's position in the client area (the input state's raw position; before the
// input state starts, the window's last mouse position).
int32_t Window_MouseGetX();
int32_t Window_MouseGetY();
// Moves the system cursor to client x, y while the window is active.
void Window_SetMousePosition(int32_t x, int32_t y);
inline void Window_SetMouse(int32_t x, int32_t y) {
    Window_SetMousePosition(x, y);
}
// Device 0's position through one view's mapping (room units); without a usable mapping
// the application surface's offset.
int32_t Window_ViewMouseGetX(int32_t view);
int32_t Window_ViewMouseGetY(int32_t view);
// A device's position in room units through the view under it (mouse_x, mouse_y).
int32_t Window_ViewsMouseGetX(int32_t device);
int32_t Window_ViewsMouseGetY(int32_t device);
void Window_DeviceMouseToRoom(int32_t* roomX, int32_t* roomY, int32_t device);

// ---- views and the application surface ----

// How one room view relates to the window. The views' set-up fills entries 0 to 7, one
// per visible view, whenever the views are set up; entries 8 to 31 stay unused.
struct ViewMapping {
    bool inUse;
    float viewX, viewY, viewWidth, viewHeight; // room units
    float portX, portY, portWidth, portHeight; // application-surface pixels
    float angle;                               // degrees
    int32_t surfaceId;                         // -1: the view draws to the screen
};
constexpr int32_t kViewMappingCount = 32;
extern ViewMapping Window_ViewMappings[kViewMappingCount];
extern int32_t Window_ViewMappingsInUse;
// Indices above 31 are ignored.
void Window_SetViewMapping(int32_t index, float portX, float portY, float portWidth,
                           float portHeight, float viewX, float viewY, float viewWidth,
                           float viewHeight, float angle, int32_t surfaceId);
void Window_ClearViewMapping(int32_t index);
void Window_ClearAllViewMappings();

// The application surface as the graphics code sets it up: when it is in use the views
// draw into it and it is drawn into the display area, scaled, letterboxed when the
// keep-aspect option is on (GraphicsDevice.keepAspect).
struct WindowSurfaceInfo {
    bool inUse = false;
    int32_t width = 0, height = 0; // pixels
    // Surface size over the extent of all view ports (set when the views are set up).
    float portScaleX = 1.0f, portScaleY = 1.0f;
};
extern WindowSurfaceInfo Window_Surface;

// The running room as the conversions need it, installed by the room code; null
// entries: no room is running.
struct WindowRoomHooks {
    // The running room's size in room units; false when no room runs.
    bool (*roomSize)(int32_t* width, int32_t* height);
    // Whether room view 0..7 is visible and draws to the screen (surface id -1).
    bool (*viewDrawsToScreen)(int32_t view);
};
extern WindowRoomHooks Window_RoomHooks;

// Where the application surface lies in the display area (pixels).
void Window_GetSurfacePlacement(int32_t* xOffset, int32_t* yOffset, int32_t* right,
                                int32_t* bottom);
// Window pixels relative to the surface placement -> room units through one view's
// mapping; false (nothing written) unless the entry is in use with a port size.
bool Window_WindowToView(int32_t index, int32_t x, int32_t y, int32_t* roomX, int32_t* roomY);
// Client pixels -> room units through the view under the point.
void Window_WindowToRoom(int32_t x, int32_t y, int32_t* roomX, int32_t* roomY);
// Room units -> application-surface pixels through one view's mapping; without a usable
// mapping the room position rounded.
void Window_ViewToWindow(int32_t index, float roomX, float roomY, int32_t* x, int32_t* y);
