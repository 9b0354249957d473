// The tile built-ins. Tiles are addressed by id; a missing one is the non-fatal run-time
// error "Tile does not exist." after which getters give 0 and setters change nothing. No
// field is range-checked and nothing is re-sorted here: the room orders its tiles by depth
// before it draws them.
#include "Function/Function_Tile.h"

#include "Background/Background_Main.h"
#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Room/Room_Class.h"

#include <vector>

namespace {

// Gives every routine below the one signature that the table's TRoutine field takes, so a routine
// needs nothing but its name here. It is undefined again at the end of the file.
#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// The running tiles of the current room; none outside a room.
int32_t TileCount() {
    // Answering 0 without a room lets callers bound an index by this count and then use Run_Room
    // without a test of their own.
    return Run_Room != nullptr ? Run_Room->tileCount : 0;
}
// Turns a tile id into its index in the room's tile array. It gives -1 both for an unknown id and
// outside a room, so an index of 0 or more proves that Run_Room is set. It reports nothing, which
// is why tile_exists uses it directly.
int32_t FindIndex(int32_t id) {
    return Run_Room != nullptr ? Run_Room->FindTile(id) : -1;
}

// The tile named by argument 0; null after "Tile does not exist.".
RoomTile* FindTile(RValue* args) {
    int32_t index = FindIndex(Arg_GetInt32(args, 0));
    if (index < 0) {
        RuntimeError_Report("Tile does not exist.", false);
        return nullptr;
    }
    // The pointer leads into the room's own array, so setters write straight to the running tile.
    // Use it within the same call and do not keep it across an add or a delete.
    return &Run_Room->tiles[index];
}

// Getters: a missing tile gives 0 after the error.
#define TILE_GETTER(name, expr)                                                                    \
    QF_ROUTINE(name) {                                                                             \
        RoomTile* t = FindTile(args);                                                              \
        SetReal(result, t != nullptr ? static_cast<double>(expr) : 0.0);                          \
    }
// The second macro argument is an expression over the macro's local `t`, evaluated only when the
// tile was found. Everything is returned as a real, so visibility is spelt out as 1 or 0.
TILE_GETTER(F_TileGetX, t->x)
TILE_GETTER(F_TileGetY, t->y)
TILE_GETTER(F_TileGetLeft, t->left)
TILE_GETTER(F_TileGetTop, t->top)
TILE_GETTER(F_TileGetWidth, t->width)
TILE_GETTER(F_TileGetHeight, t->height)
TILE_GETTER(F_TileGetDepth, t->depth)
TILE_GETTER(F_TileGetVisible, t->visible ? 1 : 0)
TILE_GETTER(F_TileGetXScale, t->xscale)
TILE_GETTER(F_TileGetYScale, t->yscale)
TILE_GETTER(F_TileGetBlend, t->blend)
TILE_GETTER(F_TileGetAlpha, t->alpha)
TILE_GETTER(F_TileGetBackground, t->background)
#undef TILE_GETTER

QF_ROUTINE(F_TileSetPosition) {
    // Argument 0 is the tile id in all the setters, and the new values start at argument 1. A null
    // tile skips the whole body, so a tile is never half changed.
    if (RoomTile* t = FindTile(args)) {
        t->x = Arg_GetFloat(args, 1);
        t->y = Arg_GetFloat(args, 2);
    }
}

QF_ROUTINE(F_TileSetVisible) {
    if (RoomTile* t = FindTile(args)) t->visible = Arg_GetBool(args, 1);
}

QF_ROUTINE(F_TileSetBackground) {
    if (RoomTile* t = FindTile(args)) t->background = Arg_GetInt32(args, 1);
}

// Replaces all four numbers of the tile's region within its background together. The position,
// scale and the background itself stay as they are.
QF_ROUTINE(F_TileSetRegion) {
    if (RoomTile* t = FindTile(args)) {
        t->left = Arg_GetInt32(args, 1);
        t->top = Arg_GetInt32(args, 2);
        t->width = Arg_GetInt32(args, 3);
        t->height = Arg_GetInt32(args, 4);
    }
}

// The tile_layer_ built-ins select tiles by depth, so a new depth also moves the tile to another
// layer.
QF_ROUTINE(F_TileSetDepth) {
    if (RoomTile* t = FindTile(args)) t->depth = Arg_GetFloat(args, 1);
}

QF_ROUTINE(F_TileSetScale) {
    if (RoomTile* t = FindTile(args)) {
        t->xscale = Arg_GetFloat(args, 1);
        t->yscale = Arg_GetFloat(args, 2);
    }
}

// The colour is read as a signed integer and cast, which keeps its bit pattern.
QF_ROUTINE(F_TileSetBlend) {
    if (RoomTile* t = FindTile(args)) t->blend = static_cast<uint32_t>(Arg_GetInt32(args, 1));
}

QF_ROUTINE(F_TileSetAlpha) {
    if (RoomTile* t = FindTile(args)) t->alpha = Arg_GetFloat(args, 1);
}

QF_ROUTINE(F_TileGetCount) {
    SetReal(result, TileCount());
}

// The argument is a position in the room's tile array, not an id. With 3 tiles, 0 to 2 give an id,
// and 3 or -1 give -1 without an error. Outside a room the count is 0, so Run_Room is not touched.
QF_ROUTINE(F_TileGetId) {
    int32_t index = Arg_GetInt32(args, 0);
    bool inside = index >= 0 && index < TileCount();
    SetReal(result, inside ? Run_Room->tiles[index].id : -1);
}

// `result` becomes a one-row array of reals, empty when `count` is 0.
void MakeIdArray(RValue& result, const int32_t* ids, int32_t count) {
    // The old content has to be released before the kind and pointer are overwritten, or the
    // reference it held would be lost.
    RValue_Release(result);
    result.kind = VALUE_ARRAY;
    result.flags = 0;
    result.pRefArray = RefArray_New(&result);
    for (int32_t i = count - 1; i >= 0; --i) { // the last first: the row grows once
        RValue id = RValue_Real(ids[i]);
        RefArray_SetElement(&result, &id, i);
    }
}

// Without tiles the function returns before it touches `result`, which then stays as the caller
// set it and does not become an empty array.
QF_ROUTINE(F_TileGetIds) {
    int32_t count = TileCount();
    if (count == 0) return;
    if (argc != 0) {
        RuntimeError_Report("Incorrect argument count", false);
        return;
    }
    // The ids are gathered in array order first, because MakeIdArray fills the row from its last
    // element backwards and needs the count beforehand.
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i)
        ids.push_back(Run_Room->tiles[i].id);
    MakeIdArray(result, ids.data(), count);
}

// Tiles whose depth equals the argument, both as floats compared exactly; an empty array
// when the room has tiles but none at that depth.
QF_ROUTINE(F_TileGetIdsAtDepth) {
    int32_t count = TileCount();
    if (count == 0) return;
    // Narrowing the argument to float is what makes the exact comparison work: a depth of 0.1 set
    // through tile_set_depth was narrowed the same way, so asking for 0.1 finds that tile.
    float depth = Arg_GetFloat(args, 0);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i)
        if (Run_Room->tiles[i].depth == depth) ids.push_back(Run_Room->tiles[i].id);
    // `count` above is the number of tiles in the room; the array takes the number of matches,
    // which may be 0.
    MakeIdArray(result, ids.data(), static_cast<int32_t>(ids.size()));
}

QF_ROUTINE(F_TileAdd) {
    // Set first, so that every early return below answers -1.
    SetReal(result, -1);
    int32_t background = Arg_GetInt32(args, 0);
    // The background is checked before the room, so a missing one is reported even when no room is
    // running.
    if (!Background_Exists(background)) {
        RuntimeError_Report("Background does not exist.", false);
        return;
    }
    // Visibility, scales, blend and alpha are not arguments of tile_add and keep what a new
    // RoomTile starts with.
    RoomTile tile;
    tile.background = background;
    tile.left = Arg_GetInt32(args, 1);
    tile.top = Arg_GetInt32(args, 2);
    tile.width = Arg_GetInt32(args, 3);
    tile.height = Arg_GetInt32(args, 4);
    tile.x = Arg_GetFloat(args, 5);
    tile.y = Arg_GetFloat(args, 6);
    tile.depth = Arg_GetFloat(args, 7);
    if (Run_Room == nullptr) return;
    int32_t index = Run_Room->AddTile(tile);
    // AddTile answers with an index, while scripts address tiles by id. The id is therefore read
    // from the room's stored entry, after a range check that leaves the -1 in place if no tile was
    // added.
    if (index >= 0 && index < TileCount()) SetReal(result, Run_Room->tiles[index].id);
}

QF_ROUTINE(F_TileExists) {
    SetReal(result, FindIndex(Arg_GetInt32(args, 0)) >= 0 ? 1 : 0);
}

// The index is looked up anew for each call. Run_Room needs no test in the last branch, as an
// index of 0 or more cannot come from a missing room.
QF_ROUTINE(F_TileDelete) {
    int32_t index = FindIndex(Arg_GetInt32(args, 0));
    if (index < 0)
        RuntimeError_Report("Tile does not exist.", false);
    else
        Run_Room->DeleteTile(index);
}

// This and the other layer built-ins that change tiles do nothing outside a room and raise no
// error. They also leave `result` alone.
QF_ROUTINE(F_TileLayerHide) {
    if (Run_Room != nullptr) Run_Room->HideTilesAtDepth(Arg_GetFloat(args, 0));
}

QF_ROUTINE(F_TileLayerShow) {
    if (Run_Room != nullptr) Run_Room->ShowTilesAtDepth(Arg_GetFloat(args, 0));
}

QF_ROUTINE(F_TileLayerDelete) {
    if (Run_Room != nullptr) Run_Room->DeleteTilesAtDepth(Arg_GetFloat(args, 0));
}

QF_ROUTINE(F_TileLayerShift) {
    if (Run_Room != nullptr) Run_Room->ShiftTilesAtDepth(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1),
                               Arg_GetFloat(args, 2));
}

QF_ROUTINE(F_TileLayerDeleteAt) {
    if (Run_Room != nullptr) Run_Room->DeleteTilesAt(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

QF_ROUTINE(F_TileLayerDepth) {
    if (Run_Room != nullptr) Run_Room->SetTilesDepth(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

// The room answers with an index, which is turned into the tile's id. No room and no tile found
// both give -1, without an error.
QF_ROUTINE(F_TileLayerFind) {
    int32_t index = Run_Room == nullptr ? -1
                                        : Run_Room->FindTileAt(Arg_GetFloat(args, 0),
                                                               Arg_GetFloat(args, 1),
                                                               Arg_GetFloat(args, 2));
    SetReal(result, index >= 0 ? Run_Room->tiles[index].id : -1);
}

// Registration order and argument counts; fields: name, routine, argument count.
struct TileEntry {
    const char* name;
    TRoutine routine;
    // Counts every script argument, the leading id included: tile_set_region takes the id and four
    // numbers, hence 5.
    int argCount;
};
// Apart from tile_get_ids, the routines read `args` without looking at `argc`, so a count here
// must cover the highest index its routine reads. For example, tile_add reads up to argument 7 and
// is listed with 8.
const TileEntry kTileFunctions[] = {
    {"tile_get_x", F_TileGetX, 1},
    {"tile_get_y", F_TileGetY, 1},
    {"tile_get_left", F_TileGetLeft, 1},
    {"tile_get_top", F_TileGetTop, 1},
    {"tile_get_width", F_TileGetWidth, 1},
    {"tile_get_height", F_TileGetHeight, 1},
    {"tile_get_depth", F_TileGetDepth, 1},
    {"tile_get_visible", F_TileGetVisible, 1},
    {"tile_get_xscale", F_TileGetXScale, 1},
    {"tile_get_yscale", F_TileGetYScale, 1},
    {"tile_get_blend", F_TileGetBlend, 1},
    {"tile_get_alpha", F_TileGetAlpha, 1},
    {"tile_get_background", F_TileGetBackground, 1},
    {"tile_set_position", F_TileSetPosition, 3},
    {"tile_set_visible", F_TileSetVisible, 2},
    {"tile_set_background", F_TileSetBackground, 2},
    {"tile_set_region", F_TileSetRegion, 5},
    {"tile_set_depth", F_TileSetDepth, 2},
    {"tile_set_scale", F_TileSetScale, 3},
    {"tile_set_blend", F_TileSetBlend, 2},
    {"tile_set_alpha", F_TileSetAlpha, 2},
    {"tile_get_count", F_TileGetCount, 0},
    {"tile_get_id", F_TileGetId, 1},
    {"tile_get_ids", F_TileGetIds, 0},
    {"tile_get_ids_at_depth", F_TileGetIdsAtDepth, 1},
    {"tile_add", F_TileAdd, 8},
    {"tile_exists", F_TileExists, 1},
    {"tile_delete", F_TileDelete, 1},
    {"tile_layer_hide", F_TileLayerHide, 1},
    {"tile_layer_show", F_TileLayerShow, 1},
    {"tile_layer_delete", F_TileLayerDelete, 1},
    {"tile_layer_shift", F_TileLayerShift, 3},
    {"tile_layer_delete_at", F_TileLayerDeleteAt, 3},
    {"tile_layer_depth", F_TileLayerDepth, 2},
    {"tile_layer_find", F_TileLayerFind, 3},
};

} // namespace

void InitTileFunctions() {
    for (const TileEntry& e : kTileFunctions)
        Function_Add(e.name, e.routine, e.argCount, true);
}

#undef QF_ROUTINE
