// The running tiles of a room (id lookup, depth order, the tile built-ins' operations) and
// the per-step scrolling of its backgrounds.
#include "Room/Room_Class.h"

#include "Platform/MemoryManager.h"
#include "Room/Room_Table.h"

#include <cstring>

namespace {

constexpr int32_t kTileGrowth = 10;

// Whether the tile covers (x, y): left and top edges inside, right and bottom outside.
bool TileContains(const RoomTile& tile, double x, double y) {
    // A tile at x 10, 16 wide with xscale 2, ends at 42: a point at 41.5 is inside and one at 42
    // is not, so tiles laid edge to edge never share a point.
    double right = static_cast<double>(tile.x) + static_cast<double>(tile.width) * tile.xscale;
    double bottom = static_cast<double>(tile.y) + static_cast<double>(tile.height) * tile.yscale;
    return tile.x <= x && x < right && tile.y <= y && y < bottom;
}

} // namespace

// The cached index is only a hint. Sorting and deleting move tiles without updating it, so it
// counts only while it is in range and the tile there still has the wanted id.
int32_t CRoom::FindTile(int32_t id) {
    if (cachedTileIndex >= 0 && cachedTileIndex < tileCount && tiles[cachedTileIndex].id == id)
        return cachedTileIndex;
    for (int32_t i = 0; i < tileCount; ++i) {
        if (tiles[i].id == id) {
            cachedTileIndex = i;
            return i;
        }
    }
    return -1;
}

// Orders by descending depth. The first pass leaves an already ordered list untouched.
void CRoom::SortTiles() {
    bool ordered = true;
    for (int32_t i = 1; i < tileCount && ordered; ++i)
        ordered = tiles[i].depth <= tiles[i - 1].depth;
    if (ordered) return;
    // Insertion sort: stable, and cheap on the nearly ordered lists a room keeps.
    for (int32_t i = 1; i < tileCount; ++i) {
        RoomTile moving = tiles[i];
        int32_t j = i;
        // The strict comparison keeps tiles of equal depth in their existing order. Depths 10, 5,
        // 7 become 10, 7, 5: the 7 passes the 5 and stops at the 10.
        while (j > 0 && moving.depth > tiles[j - 1].depth) {
            tiles[j] = tiles[j - 1];
            --j;
        }
        tiles[j] = moving;
    }
}

// Appends without regard to depth; placing the tile is left to SortTiles. The block may move when
// it grows, so pointers into the array must not be kept across this call.
int32_t CRoom::AddTile(const RoomTile& tile) {
    if (tileCount == tileCapacity) {
        int32_t grown = tileCapacity + kTileGrowth;
        tiles = static_cast<RoomTile*>(MemoryManager::ReAlloc(
            tiles, sizeof(RoomTile) * static_cast<size_t>(grown), __FILE__, __LINE__));
        tileCapacity = grown;
    }
    int32_t index = tileCount++;
    tiles[index] = tile;
    // Overwrites whatever id the caller's tile carried.
    tiles[index].id = ++Room_TileIdCounter;
    cachedTileIndex = index;
    return index;
}

void CRoom::DeleteTile(int32_t index) {
    if (index < 0 || index >= tileCount) return;
    std::memmove(&tiles[index], &tiles[index + 1],
                 sizeof(RoomTile) * static_cast<size_t>(tileCount - index - 1));
    // Null and zero capacity go together: the next AddTile then sees count equal to capacity and
    // allocates again.
    if (--tileCount == 0) {
        MemoryManager::Free(tiles);
        tiles = nullptr;
        tileCapacity = 0;
    }
}

void CRoom::HideTilesAtDepth(float depth) {
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) tiles[i].visible = false;
}

void CRoom::ShowTilesAtDepth(float depth) {
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) tiles[i].visible = true;
}

void CRoom::ShiftTilesAtDepth(float depth, float dx, float dy) {
    for (int32_t i = 0; i < tileCount; ++i) {
        RoomTile& tile = tiles[i];
        if (tile.depth != depth) continue;
        tile.x = static_cast<float>(static_cast<double>(tile.x) + dx);
        tile.y = static_cast<float>(static_cast<double>(tile.y) + dy);
    }
}

// Changes the value only; the array order stays as it was until SortTiles runs.
void CRoom::SetTilesDepth(float depth, float newDepth) {
    for (int32_t i = 0; i < tileCount; ++i)
        if (tiles[i].depth == depth) tiles[i].depth = newDepth;
}

void CRoom::DeleteTilesAtDepth(float depth) {
    // Runs backwards because DeleteTile closes the gap from above, moving only tiles this loop has
    // already checked.
    for (int32_t i = tileCount - 1; i >= 0; --i)
        if (tiles[i].depth == depth) DeleteTile(i);
}

void CRoom::DeleteTilesAt(float depth, float x, float y) {
    for (int32_t i = tileCount - 1; i >= 0; --i)
        if (tiles[i].depth == depth && TileContains(tiles[i], x, y)) DeleteTile(i);
}

int32_t CRoom::FindTileAt(float depth, float x, float y) const {
    int32_t best = -1;
    double bestDistance = 0;
    for (int32_t i = 0; i < tileCount; ++i) {
        const RoomTile& tile = tiles[i];
        if (tile.depth != depth || !TileContains(tile, x, y)) continue;
        double cx = tile.x + static_cast<double>(tile.width) * tile.xscale * 0.5;
        double cy = tile.y + static_cast<double>(tile.height) * tile.yscale * 0.5;
        // Squared distance ranks the centres as well as the true one. On a tie the lower index
        // stays.
        double distance = (cx - x) * (cx - x) + (cy - y) * (cy - y);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void CRoom::ScrollBackgrounds() {
    for (RoomBackground& background : backgrounds) {
        background.x = static_cast<float>(static_cast<double>(background.x) + background.hspeed);
        background.y = static_cast<float>(static_cast<double>(background.y) + background.vspeed);
    }
}
