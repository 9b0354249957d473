// Grass and flowers of the forest and courtyard areas: the area's fog or overlay object scans
// the room's ground tiles at depth 0 when it is created and plants props on the tiles that
// show ground, ceilings or wall edges.
#include "vtl.h"

using namespace vtl;

namespace {

const Var a("a"), b("b"), amount("amount"), angle2("angle2"), species("species");

constexpr double kCell = 16;
constexpr int32_t kTileDepth = 0;

// A tile's source cell in its tile set, 1-based columns and rows of 16-pixel cells.
struct Cell {
    double tx, ty;
};

// Where a rule plants its props, relative to the cell's top-left corner (cx, cy).
enum class Spot { Flower, Floor, Ceiling, LeftWall, RightWall };

// One forest rule: the tile cells it matches and what it plants there.
struct ForestRule {
    Cell cells[3];
    int32_t cellCount;
    Spot spot;
};

const ForestRule kForestRules[] = {
    {{{4, 3}, {5, 3}, {8, 3}}, 3, Spot::Flower},
    {{{6, 3}, {7, 3}}, 2, Spot::Floor},
    {{{7, 7}, {8, 7}}, 2, Spot::Ceiling},
    {{{6, 7}, {6, 8}}, 2, Spot::LeftWall},
    {{{7, 8}, {7, 9}}, 2, Spot::RightWall},
};

const Cell kCourtyardCells[] = {{11, 15}, {12, 15}, {13, 15}};

bool Matches(const Cell* cells, int32_t count, double tx, double ty) {
    for (int32_t i = 0; i < count; ++i)
        if (cells[i].tx == tx && cells[i].ty == ty) return true;
    return false;
}

// A new prop whose id passes through the caller's `into`; its base angle and, in the forest,
// its species are set after its own create event has run.
void Plant(CInstance* self, CInstance* other, const Var& into, int32_t object, const Value& px,
           const Value& py, double angle, const char* kind) {
    into(self) = instance_create(self, other, px, py, object);
    angle2(into(self)) = angle;
    if (kind != nullptr) species(into(self)) = kind;
}

// A prop growing sideways from a wall: its own two draws, the first added, the second taken.
Value WallX(double base) {
    const Value r1 = random(12);
    const Value r2 = random(12);
    return base + r1 - r2;
}

void PlantForest(CInstance* self, CInstance* other, const ForestRule& rule, double cx, double cy) {
    const int32_t count = amount(self).Int();
    switch (rule.spot) {
    case Spot::Flower:
        Plant(self, other, b, oForestProp, cx + 4, cy + 8, 0, "flower");
        for (int32_t n = 0; n < 2; ++n) Plant(self, other, a, oForestProp, cx + 4, cy + 16, 0, "grass");
        break;
    case Spot::Floor:
        for (int32_t n = 0; n < count; ++n) Plant(self, other, a, oForestProp, cx + 4, cy + 16, 0, "grass");
        break;
    case Spot::Ceiling:
        for (int32_t n = 0; n < count; ++n) Plant(self, other, a, oForestProp, cx + 8, cy - 24, 180, "grass");
        break;
    case Spot::LeftWall:
        for (int32_t n = 0; n < count; ++n) Plant(self, other, a, oForestProp, WallX(cx + 32), cy, -90, "grass");
        break;
    case Spot::RightWall:
        for (int32_t n = 0; n < count; ++n) Plant(self, other, a, oForestProp, WallX(cx - 16), cy, 90, "grass");
        break;
    }
}

// The scan over grid points (i, j): row 0 from column 0, every later row from column 1, up to
// and including column `width` and row `height`. Each probe looks at the pixel just above and
// left of the point; `plant` gets the tile's source cell and the probed cell's corner.
template <class Plant>
void Scan(CInstance* self, CInstance* other, int32_t width, int32_t height, Plant plant) {
    int32_t i = 0, j = 0;
    for (;;) {
        const Value tile = tile_layer_find(kTileDepth, kCell * i - 1, kCell * j - 1);
        if (tile.Real() != -1) {
            const double tx = tile_get_left(tile).Real() / kCell + 1;
            const double ty = tile_get_top(tile).Real() / kCell + 1;
            plant(tx, ty, kCell * (i - 1), kCell * (j - 1));
        }
        if (i == width) {
            i = 1;
            if (j == height) {
                show_debug_message(self, other, "Done?");
                return;
            }
            j += 1;
        } else {
            i += 1;
        }
    }
}

} // namespace

// forestPropsGenerator(): grass and flowers on the forest tile set's ground, ceiling and wall
// edges of the first 40 x 40 cells, and one controller that sways and draws them.
RValue* vtl_Script_forestPropsGenerator(CInstance* self, CInstance* other, RValue* result,
                                        int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    show_debug_message(self, other, "Forest Prop Generator being run.");
    instance_create(self, other, 0, 0, oForestPropController);
    amount(self) = 5;
    Scan(self, other, 40, 40, [&](double tx, double ty, double cx, double cy) {
        for (const ForestRule& rule : kForestRules)
            if (Matches(rule.cells, rule.cellCount, tx, ty)) PlantForest(self, other, rule, cx, cy);
    });
    return s.Return();
}

// courtyardPropsGenerator(): the courtyard's grass on its ground tiles of the first 160 x 40
// cells, and one controller.
RValue* vtl_Script_courtyardPropsGenerator(CInstance* self, CInstance* other, RValue* result,
                                           int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    show_debug_message(self, other, "Courtyard Prop Generator being run.");
    instance_create(self, other, 0, 0, oCourtyardPropController);
    Scan(self, other, 160, 40, [&](double tx, double ty, double cx, double cy) {
        if (!Matches(kCourtyardCells, 3, tx, ty)) return;
        Plant(self, other, b, oCourtyardProp, cx + 4, cy + 8, 0, nullptr);
        for (int32_t n = 0; n < 2; ++n) Plant(self, other, a, oCourtyardProp, cx + 4, cy + 16, 0, nullptr);
    });
    return s.Return();
}
