// The window operations behind the window built-ins: caption, colour, cursor, position
// and size requests, fullscreen, size limits, monitors' visible areas and the mouse
// position relative to the window. Requests are recorded here; the frame loop applies
// size and fullscreen changes through the device reset.
#pragma once

#include <cstdint>
#include <vector>

void Window_SetCaption(const char* text); // null or empty: ""
const char* Window_GetCaption();
void Window_SetColour(uint32_t colour);   // stored with an opaque top byte
uint32_t Window_GetColour();              // the stored colour without its top byte
// Cursor constants 0 to -22 (cr_default .. cr_size_all); others are only stored.
void Window_SetCursor(int32_t cursor);
int32_t Window_GetCursor();
// Stores the cursor constant without changing the cursor (window creation).
void Window_SetCursorValue(int32_t cursor);
void Window_SetFullscreen(bool on);
bool Window_GetFullscreen();
// Client area: size, and screen position of its top-left corner.
int32_t Window_GetWidth();
int32_t Window_GetHeight();
int32_t Window_GetX();
int32_t Window_GetY();
void Window_SetPosition(int32_t x, int32_t y); // the client area starts at screen x, y
void Window_SetSize(int32_t width, int32_t height);
void Window_SetRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
void Window_Center();
void Window_SetMinWidth(int32_t size);
void Window_SetMaxWidth(int32_t size);
void Window_SetMinHeight(int32_t size);
void Window_SetMaxHeight(int32_t size);
// Eight reals per monitor: the part of the rectangle on it (all 0 when it misses the
// monitor), then the monitor's work area (left, top, right, bottom).
std::vector<double> Window_GetVisibleRects(double x1, double y1, double x2, double y2);
// Mouse position in the window's client area.
int32_t Window_MouseGetX();
int32_t Window_MouseGetY();
// Moves the cursor to client x, y while the window has the focus.
void Window_SetMouse(int32_t x, int32_t y);
// Mouse position in room units through one view, or through the views (device 0).
int32_t Window_ViewMouseGetX(int32_t view);
int32_t Window_ViewMouseGetY(int32_t view);
int32_t Window_ViewsMouseGetX(int32_t device);
int32_t Window_ViewsMouseGetY(int32_t device);
