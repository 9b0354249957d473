// Drawing the room each frame: the application surface, the views (each clearing and
// drawing its own port), backgrounds, instances, tiles and particle systems merged by depth,
// foregrounds, the post-draw and GUI events and the mouse cursor. Main thread only.
#pragma once

#include <cstdint>

// The application surface's switches. Its id, its size and a pending resize are the
// surface module's (Surface_ApplicationId, Surface_ApplicationWidth/Height,
// Surface_ApplicationResizePending with its requested size); DrawRoom creates, resizes and
// frees it from these.
struct AppSurfaceState {
    bool enabled = true;           // application_surface_enable
    bool drawAutomatically = true; // application_surface_draw_enable
    bool inUse = true;             // in use this frame
    int32_t enableWidth = -1, enableHeight = -1; // size taken when it is used again
    // This frame's window colour clear was left out (depth and stencil still cleared)
    // because the surface's pass was sure to write every pixel of the window.
    bool windowClearSkipped = false;
    // This frame's pass was a clear of the window: the surface held one colour all over.
    bool passCleared = false;
};
extern AppSurfaceState Graphics_AppSurface;

// Draws the frame (profiler section "DrawRoom"); nothing outside a room.
void DrawRoom();
// Draws the room for one view area (world rectangle, room pixels, edges included).
void DrawTheRoom(int32_t left, int32_t top, int32_t right, int32_t bottom);
// View following, the views' mappings to the window and the view scale.
void Room_UpdateViews();
// Runs the draw event (type, number) of every drawn instance from the greatest depth down,
// with the screen bounds set to the rectangle.
void Room_PerformDrawEvent(const int32_t rect[4], int32_t type, int32_t number);
// As above; with `clear` the target is cleared to the window colour just before the first
// instance that runs the event. True when it cleared.
bool Room_PerformDrawEventClearing(const int32_t rect[4], int32_t type, int32_t number,
                                   bool clear);
// The rectangle (x, y, w, h) in which a sw x sh surface is drawn into (x, y, w, h), kept to
// its proportions when `keep` (floats).
void Graphics_AppSurfaceTarget(float sw, float sh, float x, float y, float w, float h, bool keep,
                               float out[4]);
// Draws a surface stretched into (x, y, w, h), letterboxed when `keep`; `direct` turns off
// culling, depth test, lighting, fog, blending, alpha test and stencil on the device for it.
void Graphics_DrawAppSurface(int32_t surface, float x, float y, float w, float h, bool keep,
                             bool direct);
// The GUI transform and its inverse (16 floats each) with its scales and offsets.
void Graphics_GetGUITransform(float matrix[16], float inverse[16], float* sx, float* sy, float* ox,
                              float* oy);
// Viewport := the whole back buffer; GUI projection; screen bounds from the GUI transform.
void Graphics_BeginGUI();
void Graphics_UpdateScreenBounds();
