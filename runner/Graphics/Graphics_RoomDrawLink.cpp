// The current room's drawing fields and running tiles as room drawing and the tile
// built-ins use them, and the surface calls as they answer without surfaces.
#include "Graphics/Graphics_RoomDrawLink.h"

#include "Room/Room_Class.h"
#include "Room/Room_Table.h"
#include "Sprite/Sprite_Neighbours.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Kept whether or not a room runs; RoomLink_Fields hides it by answering null while Run_Room is
// null, so callers must test the pointer.
RoomDrawFields g_fields;
std::vector<RoomTile> g_tiles;

// The box is half-open, so tiles laid side by side never both contain a point on their shared
// edge. A negative scale puts the far edge before the near one, hence the swaps: x 100, width 16
// and xscale -2 give 100 and 68, tested as 68 <= x < 100. A zero scale or size contains nothing.
bool ContainsPoint(const RoomTile& t, float x, float y) {
    float x0 = t.x, x1 = t.x + static_cast<float>(t.width) * t.xscale;
    float y0 = t.y, y1 = t.y + static_cast<float>(t.height) * t.yscale;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    return x >= x0 && x < x1 && y >= y0 && y < y1;
}

} // namespace

RoomDrawFields* RoomLink_Fields() {
    return Run_Room != nullptr ? &g_fields : nullptr;
}

void RoomLink_Reset() {
    g_fields = RoomDrawFields{};
    g_tiles.clear();
}

int32_t RoomLink_TileCount() {
    return static_cast<int32_t>(g_tiles.size());
}

RoomTile* RoomLink_Tiles() {
    return g_tiles.data();
}

int32_t RoomLink_FindTile(int32_t id) {
    for (size_t i = 0; i < g_tiles.size(); ++i)
        if (g_tiles[i].id == id) return static_cast<int32_t>(i);
    return -1;
}

void RoomLink_SortTiles() {
    std::stable_sort(g_tiles.begin(), g_tiles.end(),
                     [](const RoomTile& a, const RoomTile& b) { return a.depth > b.depth; });
}

// Growing the vector can move the records, so pointers taken from RoomLink_Tiles before this call
// must be fetched again. The id in the passed tile is overwritten. The tile goes to the end
// whatever its depth; RoomLink_SortTiles puts it in its place.
int32_t RoomLink_AddTile(const RoomTile& tile) {
    g_tiles.push_back(tile);
    g_tiles.back().id = ++Room_TileIdCounter;
    return static_cast<int32_t>(g_tiles.size()) - 1;
}

// Later tiles move down by one, so indexes kept from earlier lookups no longer fit; ids still do.
void RoomLink_DeleteTile(int32_t index) {
    if (index < 0 || index >= RoomLink_TileCount()) return;
    g_tiles.erase(g_tiles.begin() + index);
}

void RoomLink_HideTilesAtDepth(float depth) {
    for (RoomTile& t : g_tiles)
        if (t.depth == depth) t.visible = false;
}

void RoomLink_ShowTilesAtDepth(float depth) {
    for (RoomTile& t : g_tiles)
        if (t.depth == depth) t.visible = true;
}

void RoomLink_ShiftTilesAtDepth(float depth, float dx, float dy) {
    for (RoomTile& t : g_tiles)
        if (t.depth == depth) {
            t.x += dx;
            t.y += dy;
        }
}

// The records stay where they are, so the list may be out of depth order until RoomLink_SortTiles
// runs.
void RoomLink_SetTilesDepth(float depth, float newDepth) {
    for (RoomTile& t : g_tiles)
        if (t.depth == depth) t.depth = newDepth;
}

void RoomLink_DeleteTilesAtDepth(float depth) {
    std::erase_if(g_tiles, [depth](const RoomTile& t) { return t.depth == depth; });
}

void RoomLink_DeleteTilesAt(float depth, float x, float y) {
    std::erase_if(g_tiles,
                  [&](const RoomTile& t) { return t.depth == depth && ContainsPoint(t, x, y); });
}

int32_t RoomLink_FindTileAt(float depth, float x, float y) {
    int32_t best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < g_tiles.size(); ++i) {
        const RoomTile& t = g_tiles[i];
        if (t.depth != depth || !ContainsPoint(t, x, y)) continue;
        // Centre minus point, and squared lengths suffice for comparing. For 32 x 32 tiles at (0,
        // 0) and (16, 0) and the point (20, 10), the centres (16, 16) and (32, 16) give 16 + 36 =
        // 52 and 144 + 36 = 180, so the first wins.
        float cx = t.x + static_cast<float>(t.width) * t.xscale / 2 - x;
        float cy = t.y + static_cast<float>(t.height) * t.yscale / 2 - y;
        float d = cx * cx + cy * cy;
        // A tie keeps the earlier tile, because only a strictly smaller distance replaces it.
        if (best < 0 || d < bestDistance) {
            best = static_cast<int32_t>(i);
            bestDistance = d;
        }
    }
    return best;
}

// ---- Surfaces: none exist until the surface module answers these ----

bool RoomLink_SurfaceExists(int32_t) {
    return false;
}
int32_t RoomLink_SurfaceWidth(int32_t) {
    return 0;
}
int32_t RoomLink_SurfaceHeight(int32_t) {
    return 0;
}
int32_t RoomLink_SurfaceCreate(int32_t, int32_t) {
    return -1;
}
void RoomLink_SurfaceFree(int32_t) {}
bool RoomLink_SurfaceResize(int32_t, int32_t, int32_t) {
    return false;
}
bool RoomLink_SurfaceHasTexture(int32_t) {
    return false;
}
bool RoomLink_PushTarget(int32_t, int32_t) {
    return false;
}
bool RoomLink_ResetTarget() {
    return false;
}
int32_t RoomLink_StackDepth() {
    return 0;
}
void RoomLink_SurfaceDrawStretched(int32_t, float, float, float, float, uint32_t, float) {}

void RoomLink_SetDrawingToSurface(bool on) {
    Surface_DrawingToSurface = on;
}
