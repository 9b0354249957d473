// The world map's tables, built once at start-up: the grid of room outlines (the frame of
// sMapTiles each cell shows), the grid of passage and save-point marks, the grid of explored
// cells, and the room -> top-left cell look-ups. One cell is one 320 x 240 screen of a room.
#include "vtl.h"

#include <iterator>

using namespace vtl;

namespace {

// Turns a compact table of rooms into the global grids and look-ups that the map scripts share.
// Each table row describes a straight run of cells, and small helpers convert an index along that
// run into a grid position and an outline frame. loadMap resets the globals, creates the
// structures, registers each room's origin through setMapOrigin, and only then writes outlines and
// marks. The covered cells are counted from the finished grid, and updateMap runs last, once all
// of that state is in place. The results are reached through global variables, so the order inside
// loadMap matters more than any return value.
const Var map_width("map_width"), map_height("map_height"), map_grid("map_grid"),
    map_exits("map_exits"), map_explored("map_explored"), rooms_x("rooms_x"), rooms_y("rooms_y"),
    map_tiles_total("map_tiles_total"), map_tiles_discovered("map_tiles_discovered"),
    map_surface("map_surface"), mappos_x("mappos_x"), mappos_y("mappos_y"),
    mappos_valid("mappos_valid"), map_update("map_update"), mapplayer_x("mapplayer_x"),
    mapplayer_y("mapplayer_y"), mapprev_x("mapprev_x"), mapprev_y("mapprev_y"),
    mapoffset_x("mapoffset_x"), mapoffset_y("mapoffset_y");

// Valid columns are 0 to 83 and valid rows 0 to 63. The table's coordinates go to the grids
// without a range check, so a new room has to fit inside these sizes.
constexpr int32_t kMapWidth = 84;
constexpr int32_t kMapHeight = 64;
// mainDrawMap places the player's marker at 8 pixels per cell from the surface's origin, so at
// that scale 640 x 480 spans 80 columns and 60 rows, slightly less than the grid. The table's
// furthest cells are in column 76 and row 34, which fit; a room beyond column 79 or row 59 would
// lie outside the surface.
constexpr int32_t kSurfaceWidth = 640;
constexpr int32_t kSurfaceHeight = 480;

// Outline frames of sMapTiles by a cell's place in its room.
constexpr int32_t kRowLeftEnd = 1, kRowInner = 2, kRowRightEnd = 3;
// All seven frame values are above zero, and loadMap relies on that: it counts a cell as part of
// the map when its outline is greater than 0. A frame numbered 0 would drop out of the total.
constexpr int32_t kColumnTop = 4, kColumnInner = 5, kColumnBottom = 6, kSingleCell = 7;

// Ties a letter of the marks text to its bit. The bits are distinct powers of two, so a cell's
// letters add up to a unique value from 0 to 31: "LR" gives 4 + 8 = 12, and "UDR" gives 1 + 2 + 8
// = 11.
struct MarkLetter {
    char letter;
    int32_t bit;
};
// Passages through the top, bottom, left and right edge, and a save point.
const MarkLetter kMarkLetters[] = {{'U', 1}, {'D', 2}, {'L', 4}, {'R', 8}, {'S', 16}};

// A room is a straight run of cells, and one index i walks it, rightwards when it is one row high
// and otherwise downwards. For rmForest09, at column 23 and row 12 with 1 column and 2 rows, index
// 0 is cell (23, 12) and index 1 is cell (23, 13).
struct MapRoom {
    int32_t room;
    int32_t column, row;   // top-left cell
    int32_t columns, rows; // one of them is 1
    // Cells with marks: the cell's index along the room (from the left end, or the top end
    // of a room one column wide), then its letters; blank-separated.
    const char* marks;
};

// Every room on the map: room, top-left column and row, columns and rows, marks.
// clang-format off
const MapRoom kMapRooms[] = {
    {rmForest01,        4, 12, 2, 1, "0L 1R"},
    {rmForest01B,       3, 12, 1, 1, "0R"},
    {rmForest02,        6, 12, 2, 1, "0DL 1R"},
    {rmForest02B,       6, 13, 1, 1, "0U"},
    {rmForest02C,       8, 12, 1, 1, "0LR"},
    {rmForest03,        9, 12, 2, 1, "0L 1R"},
    {rmForest04,       11, 12, 2, 1, "0L 1R"},
    {rmForest05B,      13, 12, 2, 1, "0L 1R"},
    {rmForest05,       15, 12, 2, 1, "0L 1RS"},
    {rmForest06,       17, 12, 2, 1, "0L 1R"},
    {rmForest07,       19, 12, 2, 1, "0L 1R"},
    {rmForest08,       21, 12, 2, 1, "0L 1R"},
    {rmForest09,       23, 12, 1, 2, "0LR 1D"},
    {rmForest09B,      24, 12, 1, 1, "0L"},
    {rmForest10,       23, 14, 1, 2, "0UL 1LR"},
    {rmForest10B,      19, 15, 2, 1, "1R"},
    {rmForest10C,      21, 15, 2, 1, "0L 1R"},
    {rmForest10D,      22, 14, 1, 1, "0R"},
    {rmForest11,       24, 15, 2, 1, "0L 1R"},
    {rmForest11B,      26, 15, 1, 2, "0LRS"},
    {rmForest12,       27, 15, 2, 1, "0L 1D"},
    {rmForest12B,      28, 16, 1, 2, "0UR 1LR"},
    {rmForest12C,      27, 17, 1, 1, "0DLR"},
    {rmForest12D,      29, 17, 1, 2, "0LR 1L"},
    {rmForest12E,      26, 17, 1, 1, "0R"},
    {rmForest12F,      29, 16, 1, 1, "0L"},
    {rmForest13,       30, 17, 2, 1, "0L 1R"},
    {rmForest14,       32, 17, 2, 1, "0L 1R"},
    {rmForest15,       27, 18, 2, 1, "0UD 1R"},
    {rmForest15B,      27, 19, 1, 1, "0U"},
    {rmForest16,       34, 17, 2, 1, "0DL 1RS"},
    {rmForest17,       36, 17, 2, 1, "0L 1R"},
    {rmForest18,       38, 17, 2, 1, "0L 1R"},
    {rmWinterForest01, 34, 18, 2, 1, "0UL"},
    {rmWinterForest02, 33, 18, 1, 2, "0LR 1LR"},
    {rmWinterForest03, 34, 19, 3, 1, "0L"},
    {rmWinterForest04, 32, 19, 1, 2, "0UR"},
    {rmWinterForest05, 32, 18, 1, 1, "0DR"},
    {rmCity01,         40, 17, 2, 1, "0L 1R"},
    {rmCity02,         42, 17, 2, 1, "0L 1RS"},
    {rmCity03,         44, 16, 1, 2, "0U 1LR"},
    {rmCity03B,        44, 15, 2, 1, "0DL 1D"},
    {rmCity03C,        43, 14, 1, 2, "0L 1R"},
    {rmCity04,         45, 16, 2, 1, "0U 1R"},
    {rmCity05,         47, 16, 2, 1, "0L 1R"},
    {rmCity06,         49, 16, 1, 2, "0LR 1LR"},
    {rmCity07,         50, 16, 1, 2, "0L 1DL"},
    {rmCity08,         47, 17, 2, 1, "0L 1R"},
    {rmCity09,         45, 17, 2, 1, "0DL 1R"},
    {rmCity10,         45, 18, 1, 3, "2LR"},
    {rmCity10B,        44, 20, 1, 1, "0R"},
    {rmCity11,         46, 20, 2, 1, "0LS 1R"},
    {rmCity12,         48, 20, 2, 1, "0L 1R"},
    {rmCity13,         50, 20, 2, 1, "0L 1UDR"},
    {rmCity14,         51, 18, 1, 2, "0LR 1D"},
    {rmCity14B,        50, 18, 1, 1, "0UR"},
    {rmCity15,         52, 18, 2, 1, "0DL 1R"},
    {rmCity15B,        52, 19, 1, 1, "0U"},
    {rmCity16,         54, 18, 2, 1, "0L 1DR"},
    {rmCity16B,        55, 19, 1, 1, "0U"},
    {rmCity17,         56, 18, 1, 2, "0L 1DR"},
    {rmCity18,         57, 19, 1, 1, "0LR"},
    {rmCity19,         58, 19, 2, 1, "0L 1R"},
    {rmCity20,         51, 21, 1, 2, "0U 1L"},
    {rmCity21,         49, 22, 2, 1, "0DL 1R"},
    {rmCity22,         52, 20, 2, 1, "0L 1R"},
    {rmCity23,         54, 20, 1, 1, "0L"},
    {rmChurch01,       60, 19, 2, 1, "0L 1R"},
    {rmChurch02,       62, 19, 2, 1, "0L 1R"},
    {rmChurch03,       64, 19, 1, 1, "0LRS"},
    {rmChurch04,       65, 19, 1, 1, "0UDLR"},
    {rmChurch04B,      65, 20, 1, 7, "0UR 6L"},
    {rmChurch04C,      66, 20, 3, 1, "0L"},
    {rmChurch05,       65, 17, 1, 2, "0U 1D"},
    {rmChurch06,       65, 16, 2, 1, "0DL 1R"},
    {rmChurch07,       67, 16, 2, 1, "0L 1R"},
    {rmChurch08,       69, 16, 2, 1, "0L 1DRS"},
    {rmChurch08B,      70, 17, 1, 1, "0UR"},
    {rmChurch08C,      71, 17, 1, 1, "0L"},
    {rmChurch09,       71, 16, 1, 1, "0LR"},
    {rmChurch09B,      72, 16, 1, 1, "0L"},
    {rmChurch10,       66, 19, 2, 1, "0L 1R"},
    {rmChurch11,       68, 19, 2, 1, "0L 1R"},
    {rmChurch12,       70, 18, 1, 2, "0R 1LR"},
    {rmChurch13,       71, 18, 2, 1, "0L 1R"},
    {rmChurch14,       71, 19, 2, 1, "0L 1R"},
    {rmChurch15,       73, 18, 1, 2, "0L 1LRS"},
    {rmChurch16,       74, 19, 2, 1, "0L 1R"},
    {rmChurch17,       76, 19, 1, 1, "0L"},
    {rmChurch18,       63, 16, 2, 1, "0L 1R"},
    {rmChurch19,       62, 16, 1, 1, "0LR"},
    {rmChurch20,       61, 15, 1, 2, "0R 1R"},
    {rmChurch21,       62, 15, 2, 1, "0L 1R"},
    {rmChurch22,       64, 14, 1, 2, "1L"},
    {rmCells01,        48, 23, 2, 1, "0UL"},
    {rmCells01B,       48, 22, 1, 1, "0DR"},
    {rmCells02,        47, 23, 1, 2, "0LR 1LR"},
    {rmCells03,        48, 24, 2, 1, "0L"},
    {rmCells04,        45, 24, 2, 1, "0L 1R"},
    {rmCells05,        41, 25, 1, 2, "0LR 1L"},
    {rmCells05B,       40, 25, 1, 1, "0LRS"},
    {rmCells06,        46, 23, 1, 1, "0LRS"},
    {rmCells07,        38, 25, 2, 1, "0U 1R"},
    {rmCells08,        42, 25, 2, 1, "0L 1R"},
    {rmCells09,        43, 24, 1, 1, "0RS"},
    {rmCells10,        39, 22, 1, 2, "1LR"},
    {rmCells11,        38, 23, 1, 2, "0R 1D"},
    {rmCells12,        39, 26, 2, 1, "0L 1R"},
    {rmCells13,        38, 26, 1, 1, "0R"},
    {rmCells14,        44, 24, 1, 2, "0LR 1LR"},
    {rmCells14B,       45, 25, 1, 1, "0LR"},
    {rmCells14C,       46, 25, 2, 1, "0L 1R"},
    {rmCells15,        41, 23, 2, 1, "0L 1R"},
    {rmCells16,        43, 23, 2, 1, "0L 1R"},
    {rmCells17,        45, 22, 1, 2, "0L 1LR"},
    {rmCells18,        43, 22, 2, 1, "0L 1R"},
    {rmCells19,        41, 22, 2, 1, "1RS"},
    {rmCells20,        40, 23, 1, 1, "0DLR"},
    {rmCells20B,       40, 24, 1, 1, "0U"},
    {rmCells21,        48, 25, 1, 2, "0L 1R"},
    {rmGarden01,       57, 29, 3, 1, "0L"},
    {rmGarden02,       49, 26, 2, 1, "0L 1RS"},
    {rmGarden03,       51, 26, 2, 1, "0DL 1R"},
    {rmGarden03B,      53, 26, 2, 1, "0L 1DR"},
    {rmGarden03C,      55, 26, 2, 1, "0DL 1U"},
    {rmGarden03D,      55, 27, 1, 1, "0UD"},
    {rmGarden04,       48, 29, 1, 1, "0R"},
    {rmGarden04B,      49, 28, 1, 2, "0LR 1LS"},
    {rmGarden04C,      48, 28, 1, 1, "0UR"},
    {rmGarden04D,      48, 27, 2, 1, "0D 1R"},
    {rmGarden04E,      50, 28, 1, 1, "0ULR"},
    {rmGarden04F,      50, 27, 2, 1, "0DL 1U"},
    {rmGarden04G,      51, 28, 1, 1, "0L"},
    {rmGarden05,       56, 29, 1, 1, "0URS"},
    {rmGarden06,       54, 27, 1, 2, "0U 1R"},
    {rmGarden06B,      55, 28, 4, 1, "0UL 1D"},
    {rmGarden07,       56, 20, 2, 1, "0UD"},
    {rmGarden08,       56, 21, 1, 5, "0UR 4DL"},
    {rmGarden08B,      54, 25, 2, 1, "1R"},
    {rmGarden09,       57, 21, 2, 1, "0L 1DR"},
    {rmGarden10,       58, 22, 1, 2, "0U 1D"},
    {rmGarden11,       59, 21, 3, 1, "0L"},
    {rmExile01,        63, 26, 2, 1, "0L 1R"},
    {rmExile02,        62, 26, 1, 1, "0DLR"},
    {rmExile03,        63, 27, 1, 1, "0LRS"},
    {rmExile04,        60, 26, 2, 1, "0DL 1R"},
    {rmExile05,        62, 27, 1, 2, "0UR 1D"},
    {rmExile06,        62, 29, 2, 1, "0U 1DR"},
    {rmExile07,        64, 27, 2, 1, "0DL 1D"},
    {rmExile08,        64, 28, 2, 1, "0UD 1U"},
    {rmExile09,        59, 25, 1, 2, "0U 1R"},
    {rmExile09B,       58, 24, 2, 1, "0U 1D"},
    {rmExile10,        64, 29, 2, 1, "0L 1D"},
    {rmExile11,        65, 30, 1, 1, "0U"},
    {rmExile12,        61, 30, 2, 1, "0L 1R"},
    {rmExile13,        58, 30, 3, 1, "0L 2UR"},
    {rmExile13B,       60, 27, 1, 3, "0U 2D"},
    {rmExile14,        57, 30, 1, 1, "0R"},
    {rmExile15,        63, 30, 1, 2, "0UL 1DL"},
    {rmExile16,        62, 31, 1, 1, "0R"},
    {rmExile17,        64, 32, 3, 1, "0L 2D"},
    {rmExile18,        63, 32, 1, 2, "0URS 1D"},
    {rmExile19,        63, 34, 1, 1, "0ULR"},
    {rmExile19B,       61, 34, 2, 1, "1R"},
    {rmExile20,        64, 34, 2, 1, "0L 1R"},
    {rmExile21,        66, 34, 2, 1, "0L 1R"},
    {rmExile22,        66, 33, 1, 1, "0D"},
    {rmExile23,        68, 34, 2, 1, "0L 1S"},
    {rmPaint01,        42, 14, 1, 1, "0LRS"},
    {rmPaint02,        39, 14, 3, 1, "0L 2R"},
    {rmPaint03,        38, 13, 1, 2, "0U 1LR"},
    {rmPaint04,        36, 14, 2, 1, "0L 1R"},
    {rmPaint05,        35, 14, 1, 1, "0R"},
    {rmPaint06,        38, 12, 2, 1, "0DL 1R"},
    {rmPaint07,        37, 12, 1, 1, "0R"},
    {rmPaint08,        40, 12, 1, 1, "0ULRS"},
    {rmPaint09,        40, 11, 2, 1, "0UD 1DR"},
    {rmPaint10,        41, 12, 1, 1, "0ULR"},
    {rmPaint11,        42, 12, 2, 1, "0DL 1R"},
    {rmPaint12,        40,  9, 1, 2, "0L 1DL"},
    {rmPaint12B,       39, 10, 1, 1, "0R"},
    {rmPaint13,        39,  9, 1, 1, "0UR"},
    {rmPaint14,        47, 12, 3, 1, "0L 2R"},
    {rmPaint15,        39,  7, 1, 2, "0L 1DLR"},
    {rmPaint15B,       38,  8, 1, 1, "0R"},
    {rmPaint16,        40,  8, 2, 1, "0L 1UD"},
    {rmPaint17,        38,  7, 1, 1, "0LR"},
    {rmPaint18,        36,  7, 2, 1, "1DR"},
    {rmPaint19,        37,  8, 1, 2, "0U 1D"},
    {rmPaint20,        37, 10, 1, 2, "1D"},
    {rmPaint21,        41,  6, 1, 2, "1D"},
    {rmPaint22,        41,  9, 1, 2, "1R"},
    {rmPaint23,        42, 10, 1, 2, "0LR 1LR"},
    {rmPaint24,        44, 12, 3, 1, "0L 1D 2R"},
    {rmPaint25,        43, 10, 2, 1, "0L 1D"},
    {rmPaint26,        43, 11, 2, 1, "0L 1U"},
    {rmPaint27,        42, 13, 2, 1, "0U 1R"},
    {rmPaint28,        44, 13, 2, 1, "0L 1UR"},
    {rmPaint29,        46, 13, 1, 1, "0L"},
    {rmCourtyard,      50, 12, 5, 1, "0L 2DS 4R"},
    {rmCastle01,       61,  1, 1, 1, "0LRS"},
    {rmCastle02,       62,  1, 3, 1, "0L"},
    {rmCastle03,       52, 13, 1, 2, "0U 1D"},
    {rmCastle04,       52, 15, 1, 1, "0UR"},
    {rmCastle05,       53, 15, 2, 1, "0L 1R"},
    {rmCastle06,       55, 15, 2, 1, "0L 1U"},
    {rmCastle06B,      56, 13, 1, 2, "0U 1D"},
    {rmCastle07,       55, 12, 2, 1, "0L 1DR"},
    {rmCastle08,       57, 12, 2, 1, "0L 1UR"},
    {rmCastle08B,      58, 11, 1, 1, "0UD"},
    {rmCastle09,       59, 12, 2, 1, "0L 1R"},
    {rmCastle10,       62,  7, 5, 1, "0L 4R"},
    {rmCastle11,       67,  7, 3, 1, "0L 2DR"},
    {rmCastle11B,      70,  7, 1, 1, "0LRS"},
    {rmCastle11C,      69,  8, 1, 1, "0U"},
    {rmCastle12,       61, 11, 1, 2, "0UR 1LS"},
    {rmCastle13,       62, 11, 5, 1, "0L 4R"},
    {rmCastle14,       58, 10, 2, 1, "0D 1U"},
    {rmCastle15,       58,  9, 2, 1, "0U 1D"},
    {rmCastle16,       58,  8, 1, 1, "0UD"},
    {rmCastle17,       58,  7, 3, 1, "0D 2R"},
    {rmCastle18,       61,  7, 1, 2, "0ULR 1D"},
    {rmCastle18B,      61,  9, 1, 2, "1D"},
    {rmCastle19,       61,  6, 2, 1, "0DL"},
    {rmCastle20,       59,  6, 2, 1, "0L 1R"},
    {rmCastle21,       58,  6, 1, 1, "0UR"},
    {rmCastle22,       58,  1, 1, 5, "0R 4D"},
    {rmCastle23,       67,  9, 1, 1, "0R"},
    {rmCastle24,       59,  1, 2, 1, "0L 1R"},
    {rmCastle25,       71,  7, 1, 3, "0L 2L"},
    {rmCastle26,       67, 11, 3, 1, "0DL 2UR"},
    {rmCastle27,       67, 12, 1, 1, "0UR"},
    {rmCastle28,       68, 12, 2, 1, "0L"},
    {rmCastle29,       70, 11, 2, 1, "0L 1R"},
    {rmCastle30,       72, 11, 2, 1, "0L 1D"},
    {rmCastle31,       73, 12, 1, 1, "0UD"},
    {rmCastle32,       73, 13, 1, 1, "0ULR"},
    {rmCastle33,       72, 13, 1, 1, "0R"},
    {rmCastle34,       74, 13, 2, 1, "0L"},
    {rmCastle35,       69, 10, 2, 1, "0D 1U"},
    {rmCastle36,       68,  9, 3, 1, "0L 2DR"},
};
// clang-format on
static_assert(std::size(kMapRooms) == 241);

// The outline frame of cell `i` of a room.
int32_t Outline(const MapRoom& r, int32_t i) {
    // This test has to come first: a 1 x 1 room also has rows == 1, so the next line would give it
    // the left-end frame.
    if (r.columns == 1 && r.rows == 1) return kSingleCell;
    // The ends are tested before the inner case, so a room two cells wide gets frames 1 and 3 with
    // no inner frame, while rmGarden01, three wide, gets 1, 2, 3.
    if (r.rows == 1) return i == 0 ? kRowLeftEnd : i == r.columns - 1 ? kRowRightEnd : kRowInner;
    // The same scheme downwards: rmCastle22, five cells high, gets 4, 5, 5, 5, 6 from top to
    // bottom.
    return i == 0 ? kColumnTop : i == r.rows - 1 ? kColumnBottom : kColumnInner;
}

// Only a one-row room moves sideways with i; in a taller room each cell shares the room's column.
// A single cell takes the one-row path too, with i at 0, and stays on its origin.
int32_t CellColumn(const MapRoom& r, int32_t i) {
    return r.column + (r.rows == 1 ? i : 0);
}
// The counterpart of CellColumn, testing the same condition, so exactly one of the two coordinates
// advances with i.
int32_t CellRow(const MapRoom& r, int32_t i) {
    return r.row + (r.rows == 1 ? 0 : i);
}

// Writes the room's outline values and the mark sums of its marked cells.
void FillRoom(CInstance* self, CInstance* other, const MapRoom& r) {
    // The product is the length of the run only because one factor is 1. A 2 x 2 entry would not
    // fill a block: it would be laid out as four cells down a single column.
    const int32_t cells = r.columns * r.rows;
    // Outlines go to every cell of the room, marked or not, whereas the loop below touches only
    // cells named in the marks. For rmForest09 this writes frame 4 at (23, 12) and frame 6 at (23,
    // 13).
    for (int32_t i = 0; i < cells; ++i)
        ds_grid_set(self, other, map_grid(global), CellColumn(r, i), CellRow(r, i), Outline(r, i));
    // Each pass consumes one blank-separated group, and the pointer is advanced inside the body,
    // so the loop header has no step. "0LR 1D" takes two passes: index 0 with sum 12, then index 1
    // with sum 2.
    for (const char* at = r.marks; *at != '\0';) {
        while (*at == ' ')
            ++at;
        // Blanks at the end of the text lead here. Without this exit the pass would go on with
        // index 0 and sum 0, and overwrite the first cell's marks with 0.
        if (*at == '\0') break;
        int32_t i = 0;
        // Builds the index digit by digit, so "12" becomes 1 and then 1 * 10 + 2 = 12. The table
        // must keep the index below the room's length, because it is turned straight into grid
        // coordinates.
        while (*at >= '0' && *at <= '9')
            i = i * 10 + (*at++ - '0');
        int32_t sum = 0;
        // Reads letters up to the next blank or the end; a character that is not in kMarkLetters
        // adds nothing. Because the bits are added and not or-ed, a letter may appear only once
        // per group: "LL" would give 8, which is the value of R.
        for (; *at != '\0' && *at != ' '; ++at)
            for (const MarkLetter& m : kMarkLetters)
                if (*at == m.letter) sum += m.bit;
        // This replaces the cell's value and does not merge with it, so all the letters of a cell
        // belong in one group. In rmForest05 the group "1RS" stores 8 + 16 = 24 at (16, 12).
        ds_grid_set(self, other, map_exits(global), CellColumn(r, i), CellRow(r, i), sum);
    }
}

} // namespace

// Sets up the whole map state in one go. Each call creates new grids, look-ups and a surface and
// stores their handles over the previous ones without destroying them, so it belongs at start-up
// and is not a way to reset the map during play.
RValue* vtl_Script_loadMap(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    show_debug_message(self, other, "MAP LOADING DS MAP CREATING");
    mappos_valid(global) = 0;
    map_update(global) = 0;
    // Grid columns and rows start at 0, so -1 matches no cell until a real position is stored.
    mapplayer_x(global) = -1;
    mapplayer_y(global) = -1;
    mapprev_x(global) = -1;
    mapprev_y(global) = -1;
    // mainDrawMap scrolls by changing these offsets, between -480 and 160 across and between -160
    // and 160 down; 0 lies inside both ranges.
    mapoffset_x(global) = 0;
    mapoffset_y(global) = 0;
    mappos_x(global) = 0;
    mappos_y(global) = 0;
    map_width(global) = kMapWidth;
    map_height(global) = kMapHeight;

    // The three grids share one size, so the same column and row address the same cell in each of
    // them.
    map_grid(global) = ds_grid_create(self, other, map_width(global), map_height(global));
    map_exits(global) = ds_grid_create(self, other, map_width(global), map_height(global));
    map_explored(global) = ds_grid_create(self, other, map_width(global), map_height(global));
    // Surfaces are volatile and can be lost while the game runs. mainDrawMap therefore checks that
    // this one exists before drawing it, and calls updateMap when it does not.
    map_surface(global) = surface_create(self, other, kSurfaceWidth, kSurfaceHeight);
    map_tiles_discovered(global) = 0;
    // Has to be zeroed before the counting loop below, which only adds to it. mainDrawMap also
    // skips the completion label while it is 0, which keeps the label's division from having a
    // zero divisor.
    map_tiles_total(global) = 0;
    // Both look-ups must exist before the first setMapOrigin call, which adds to them through
    // these globals.
    rooms_x(global) = ds_map_create(self, other);
    rooms_y(global) = ds_map_create(self, other);
    // -1 marks a cell that no room covers, distinct from every outline frame. The clearing has to
    // precede FillRoom, or it would wipe the outlines. map_exits is not cleared here: a new grid
    // starts at 0, which already means no marks.
    ds_grid_clear(self, other, map_grid(global), -1);
    ds_grid_clear(self, other, map_explored(global), 0);

    // Only the origin is registered per room; positions of further cells are derived from it by
    // adding the screen offset, as CellPixels does when it places the marker.
    for (const MapRoom& r : kMapRooms)
        Call(vtl_Script_setMapOrigin, self, other, r.room, r.column, r.row);
    for (const MapRoom& r : kMapRooms)
        FillRoom(self, other, r);

    const int32_t columns = map_width(global).Int(), rows = map_height(global).Int();
    // Counting the finished grid, not the table's lengths, means that a cell claimed by two rooms
    // would count once. The total is the divisor of the completion label, which rounds down but
    // shows at least 1 once something is discovered: 3 of 400 cells is 0.75 per cent and appears
    // as 1.
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r)
            if (ds_grid_get(self, other, map_grid(global), c, r) > 0) map_tiles_total(global) += 1;

    // Comes last so that the script runs with the grids filled, the surface created and the total
    // known. It is the same script mainDrawMap calls when the surface has gone.
    Call(vtl_Script_updateMap, self, other);
    return s.Return();
}

// setMapOrigin(room, column, row): the room's top-left cell; a room already listed keeps
// its first cell.
RValue* vtl_Script_setMapOrigin(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    // ds_map_add leaves an existing key alone. Both look-ups use the same room as key and the same
    // kind of add, so a room's column and row stem from the same call; replacing the value in just
    // one of them could pair coordinates from two different entries.
    ds_map_add(self, other, rooms_x(global), s.Arg(0), s.Arg(1));
    ds_map_add(self, other, rooms_y(global), s.Arg(0), s.Arg(2));
    return s.Return();
}
