// What room drawing and the tile built-ins need of the running room and of surfaces, in one
// place. The room records below are the room module's (same names, same fields); until that
// module holds them the current room's drawing fields and running tiles are kept here, and
// the surface calls answer as when no surface exists. Main thread only.
#pragma once

#include <cstdint>

constexpr int32_t kRoomBackgroundCount = 8;
constexpr int32_t kRoomViewCount = 8;

// One of a room's eight backgrounds.
struct RoomBackground {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1; // background resource, -1 none
    float x = 0;        // room pixels
    float y = 0;
    bool htiled = true;
    bool vtiled = true;
    float hspeed = 0; // pixels per step
    float vspeed = 0;
    float xscale = 1;
    float yscale = 1;
    uint32_t blend = 0xFFFFFF; // 0x00BBGGRR
    float alpha = 1;           // 0..1
};

// One of a room's eight views.
struct RoomView {
    bool enabled = false;
    float xview = 0; // the room area shown, room pixels
    float yview = 0;
    float wview = 640;
    float hview = 480;
    int32_t xport = 0; // where it is shown, window pixels
    int32_t yport = 0;
    int32_t wport = 640;
    int32_t hport = 480;
    float angle = 0; // degrees
    int32_t hborder = 32;
    int32_t vborder = 32;
    int32_t hspeed = -1; // -1: follow at once
    int32_t vspeed = -1;
    int32_t object = -1;    // followed object or instance, -1 none
    int32_t surfaceId = -1; // -1: the view draws to its port
};

// A running tile: part (left, top, width, height) of a background drawn at (x, y).
struct RoomTile {
    float x = 0;
    float y = 0;
    int32_t background = -1;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    float depth = 0;
    int32_t id = 0;
    float xscale = 1;
    float yscale = 1;
    uint32_t blend = 0xFFFFFF; // 0x00BBGGRR
    float alpha = 1;
    bool visible = true;
};

// The drawing fields of the current room.
struct RoomDrawFields {
    uint32_t backgroundColour = 0; // 0x00BBGGRR
    bool drawBackgroundColour = false;
    RoomBackground backgrounds[kRoomBackgroundCount];
    bool viewsEnabled = false;
    bool clearWindow = true;        // clear the whole window before the views are drawn
    bool clearDisplayBuffer = true; // clear the display buffer each frame
    RoomView views[kRoomViewCount];
};

// The current room's drawing fields; null outside a room.
RoomDrawFields* RoomLink_Fields();
// Fields and tiles back to a fresh room's (no tiles; the tile-id counter is kept).
void RoomLink_Reset();

// ---- Running tiles of the current room (kept in decreasing depth order by SortTiles) ----
int32_t RoomLink_TileCount();
RoomTile* RoomLink_Tiles(); // RoomLink_TileCount() records
// The index of the tile with that id, -1 when none.
int32_t RoomLink_FindTile(int32_t id);
// Orders the tiles by decreasing depth, keeping the order of equal depths.
void RoomLink_SortTiles();
// Appends a copy of the tile with the next tile id (Room_TileIdCounter + 1); returns its
// index.
int32_t RoomLink_AddTile(const RoomTile& tile);
// Removes tile `index` (nothing outside 0 .. count - 1).
void RoomLink_DeleteTile(int32_t index);
void RoomLink_HideTilesAtDepth(float depth);
void RoomLink_ShowTilesAtDepth(float depth);
void RoomLink_ShiftTilesAtDepth(float depth, float dx, float dy);
void RoomLink_SetTilesDepth(float depth, float newDepth);
void RoomLink_DeleteTilesAtDepth(float depth);
// Removes every tile at `depth` that contains (x, y).
void RoomLink_DeleteTilesAt(float depth, float x, float y);
// The tile at exactly `depth` containing (x, y) whose centre is nearest; -1 when none.
int32_t RoomLink_FindTileAt(float depth, float x, float y);

// ---- Surfaces (the surface module's calls) ----
bool RoomLink_SurfaceExists(int32_t id);
int32_t RoomLink_SurfaceWidth(int32_t id);
int32_t RoomLink_SurfaceHeight(int32_t id);
int32_t RoomLink_SurfaceCreate(int32_t width, int32_t height); // -1 when none was made
void RoomLink_SurfaceFree(int32_t id);
bool RoomLink_SurfaceResize(int32_t id, int32_t width, int32_t height);
bool RoomLink_SurfaceHasTexture(int32_t id);
bool RoomLink_PushTarget(int32_t slot, int32_t id);
bool RoomLink_ResetTarget();
int32_t RoomLink_StackDepth();
void RoomLink_SurfaceDrawStretched(int32_t id, float x, float y, float width, float height,
                                   uint32_t colour, float alpha);
// While set, sprite drawing is not culled against the view (drawing to a surface).
void RoomLink_SetDrawingToSurface(bool on);
