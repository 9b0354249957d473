// The map surface on the OpenGL device (surfaceless EGL), read back: an explored cell shows
// its outline frame with its doors and save point drawn over it, a marked cell off the rooms
// shows its mark alone, every other pixel stays transparent, and clearing empties it all.
#include "kit/KitGameFixture.h"

#include "Graphics/Graphics_Screen.h"
#include "Graphics_API/Graphics_Device.h"
#include "SurfaceReadBack.h"
#include "host/gfx/gfx.h"
#include "support/ChildProcess.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var sys_ingame("sys_ingame"), map_surface("map_surface"), map_exits("map_exits"),
    map_explored("map_explored"), mappos_valid("mappos_valid"), map_update("map_update"),
    mapplayer_x("mapplayer_x"), mapplayer_y("mapplayer_y");

constexpr int32_t kWidth = 640, kHeight = 480;

// Colours as read back, 0xAARRGGBB.
constexpr uint32_t kFill = 0xFFDF2424u, kWall = 0xFFFFFFFFu, kDoor = 0xFFB9B8ACu,
                   kDot = 0xFFFEAA2Cu, kClear = 0;

// The 8 x 8 pixels of cell (16, 12), rmForest05's right end with its save point: the fill
// with walls at the top, bottom and right, the right door cut into the wall (grey ends, the
// fill between) and the dot in the middle.
std::vector<uint32_t> SavePointCell() {
    std::vector<uint32_t> cell(64, kFill);
    for (int32_t i = 0; i < 8; ++i) {
        cell[i] = kWall;         // top
        cell[56 + i] = kWall;    // bottom
        cell[i * 8 + 7] = kWall; // right
    }
    cell[2 * 8 + 7] = kDoor;
    cell[3 * 8 + 7] = kFill;
    cell[4 * 8 + 7] = kFill;
    cell[5 * 8 + 7] = kDoor;
    for (int32_t y = 2; y < 6; ++y)
        for (int32_t x = 2; x < 6; ++x)
            cell[y * 8 + x] = kDot;
    return cell;
}

// A cell off the rooms with a save-point mark: the dot alone.
std::vector<uint32_t> DotAlone() {
    std::vector<uint32_t> cell(64, kClear);
    for (int32_t y = 2; y < 6; ++y)
        for (int32_t x = 2; x < 6; ++x)
            cell[y * 8 + x] = kDot;
    return cell;
}

// Prints the cell's pixels as "<label> x,y: AARRGGBB ..." and returns how many pixels outside
// the listed cells are not fully transparent.
void PrintCell(const std::vector<uint32_t>& pixels, const char* label, int32_t column,
               int32_t row) {
    std::printf("%s", label);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            std::printf(" %08X",
                        pixels[static_cast<size_t>(row * 8 + y) * kWidth + column * 8 + x]);
    std::printf("\n");
}
int32_t OpaqueOutside(const std::vector<uint32_t>& pixels,
                      const std::vector<std::pair<int32_t, int32_t>>& cells) {
    int32_t n = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            bool inside = false;
            for (const auto& [c, r] : cells)
                inside = inside || (x / 8 == c && y / 8 == r);
            if (!inside && pixels[static_cast<size_t>(y) * kWidth + x] != 0) ++n;
        }
    return n;
}

std::vector<uint32_t> Parse(const std::string& output, const std::string& label) {
    std::vector<uint32_t> values;
    const size_t at = output.find(label + " ");
    if (at == std::string::npos) return values;
    const char* p = output.c_str() + at + label.size();
    for (int32_t i = 0; i < 64; ++i) {
        char* end = nullptr;
        values.push_back(static_cast<uint32_t>(std::strtoul(p, &end, 16)));
        p = end;
    }
    return values;
}

class WorldMapGl : public KitGame {};

TEST_F(WorldMapGl, ExploredCellsAreDrawnAndClearingEmptiesTheSurface) {
    bool drawn = false;
    const int32_t probe = AddObject("oMapProbe", nullptr);
    game.objects[static_cast<size_t>(probe)].events.push_back(
        {8, 64, h.AddCode(game, "oMapProbe_DrawGui", [&](CInstance* self, CInstance*) {
             if (drawn) return;
             drawn = true;
             sys_ingame(global) = 0; // start-up sets it before the map is built
             Call(vtl_Script_loadMap, self, self);
             sys_ingame(global) = 1;
             mappos_valid(global) = 1;
             map_update(global) = 1;
             mapplayer_x(global) = 16;
             mapplayer_y(global) = 12;
             // A cell off the rooms, explored, with a save-point mark.
             ds_grid_set(self, self, map_exits(global), 1, 1, 16);
             ds_grid_set(self, self, map_explored(global), 1, 1, 1);
             Call(vtl_Script_updateMap, self, self);
             std::vector<uint32_t> pixels = ReadSurfacePixels(map_surface(global).Int(), kWidth, kHeight);
             if (pixels.empty()) return;
             PrintCell(pixels, "saved", 16, 12);
             PrintCell(pixels, "off", 1, 1);
             std::printf("elsewhere %d\n", OpaqueOutside(pixels, {{16, 12}, {1, 1}}));
             Call(vtl_Script_clearMap, self, self);
             pixels = ReadSurfacePixels(map_surface(global).Int(), kWidth, kHeight);
             std::printf("cleared %d\n", OpaqueOutside(pixels, {}));
         })});
    Place(probe, 0, 0);
    room.width = 320;
    room.height = 240;
    ChildResult child = RunInChild([&] {
        h.openGl = true;
        if (!Boot()) return;
        std::printf("device %s\n", Graphics_GetDevice()->Name());
        h.Step();
        std::printf("%s", h.DebugText().c_str());
        std::fflush(stdout);
    });
    ASSERT_EQ(child.exitCode, 0) << child.output;
    if (child.output.find("device OpenGL") == std::string::npos)
        GTEST_SKIP() << "no OpenGL device here";
    EXPECT_EQ(Parse(child.output, "saved"), SavePointCell()) << child.output;
    EXPECT_EQ(Parse(child.output, "off"), DotAlone()) << child.output;
    EXPECT_NE(child.output.find("elsewhere 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("cleared 0\n"), std::string::npos) << child.output;
}

} // namespace
