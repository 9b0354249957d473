// Surfaces: off-screen images that the game draws into and then draws like textures. A
// surface is a render-target texture of the texture table under an integer id; the
// application surface, into which rooms are drawn, is one of them. This module keeps the
// surface table, the surface-target stack that surface_set_target and
// surface_reset_target move (with the view state saved per level), the draw cores of the
// draw_surface family and the reading of a surface into a bitmap. Main thread only.
#pragma once

#include <cstdint>

class TBitmap;

struct SurfaceRecord {
    int32_t id;
    int32_t texture; // texture id, -1 while it has none
    int32_t width;   // pixels
    int32_t height;
};

// The application surface id while there is none (start-up, after Surface_FreeAll).
constexpr int32_t kNoApplicationSurface = static_cast<int32_t>(0xFEEEDEADu);
// Levels of surface_set_target that can be nested (the render-target save stack's depth).
constexpr int32_t kSurfaceStackDepth = 8;

// The application surface: its id and the size that stands for it in the size queries
// (-1 until it is first created). Room drawing creates it and sets the id.
extern int32_t Surface_ApplicationId;
extern int32_t Surface_ApplicationWidth;
extern int32_t Surface_ApplicationHeight;
// surface_resize of the application surface only records the size asked for and raises
// the flag; the frame code applies it (and lowers the flag).
extern bool Surface_ApplicationResizePending;
extern int32_t Surface_ApplicationRequestWidth;
extern int32_t Surface_ApplicationRequestHeight;

// Set while a surface is the slot-0 render target (saved and restored with each level of
// the stack); sprite drawing skips its culling then.
extern bool Surface_DrawingToSurface;
// Set by room drawing while the GUI layer is drawn: surface_reset_target then sets the GUI
// projection again through it instead of the saved view. Null otherwise.
extern void (*Surface_GuiProjection)();

// A new surface (id < 0) or a new texture for an existing surface (id >= 0, the
// re-creation of Surface_Resize). The id, or -1 when id >= 0 names no surface. A device
// texture that cannot be made still gives a surface: it cannot be a target.
int32_t Surface_Create(int32_t width, int32_t height, int32_t id);
bool Surface_Exists(int32_t id);
SurfaceRecord* Surface_Get(int32_t id);
// The application surface's tracked size for its id; else the record's; -1 when none.
int32_t Surface_GetWidth(int32_t id);
int32_t Surface_GetHeight(int32_t id);
// The surface's texture id, -1 when none.
int32_t Surface_GetTexture(int32_t id);
// Frees the surface's texture (leaving a target it is bound to first); the record stays.
SurfaceRecord* Surface_ReleaseTexture(int32_t id);
// Frees a surface; the application surface only when forced.
void Surface_Free(int32_t id, bool force);
// A new texture of width x height under the same id; false when there is no such surface.
bool Surface_Resize(int32_t id, int32_t width, int32_t height);
// Every surface goes (device loss and reset, shutdown); the application id is reset.
void Surface_FreeAll();
// The number of surfaces in the table.
int32_t Surface_Count();

// Makes the surface the render target of slot 0..3. Slot 0 pushes a level of the stack
// (at most kSurfaceStackDepth) and sets the viewport and view area to the surface.
bool Surface_PushTarget(int32_t slot, int32_t id);
// Pops one level; false (slot 0 left without a target) when nothing was pushed.
bool Surface_ResetTarget();
// The surface bound to slot 0..3, -1 for none.
int32_t Surface_CurrentTarget(int32_t slot);
// Levels on the stack.
int32_t Surface_StackDepth();
// Forgets the stack and the current targets (frame begin, device reset); the device side
// is the render-target module's.
void Surface_ClearStack();

// Draw cores; nothing for an id without a record (Surface_DrawPart reports it). Angles in
// degrees, colours 0x00BBGGRR, alpha 0..1.
void Surface_Draw(int32_t id, float x, float y);
void Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, float alpha);
void Surface_DrawStretched(int32_t id, float x, float y, float width, float height,
                           uint32_t colour, float alpha);
bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x,
                      float y, float xscale, float yscale, uint32_t colour, float alpha);
void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float angle, uint32_t c1,
                         uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
void Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool htile,
                       bool vtile, float areaX, float areaY, float areaWidth, float areaHeight,
                       uint32_t colour, float alpha);

// The rectangle of the surface as a new 32-bit bitmap (bytes blue, green, red, alpha) that
// the caller deletes; null without a device, the surface or its texture, or when it
// cannot be read.
TBitmap* Surface_ReadToBitmap(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);

// Installs the surface calls in the device's hook table (surfaces freed before a device
// reset and at shutdown) and the buffer module's surface service. Called at start-up
// before the device is made.
void Graphics_SurfaceInit();
