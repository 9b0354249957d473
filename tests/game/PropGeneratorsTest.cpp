// The prop generators over a test room's tiles: which source cells plant what where, the
// depth and extent of the scan, the draws of the sideways props, and the controller.
#include "BareObjects.h"
#include "kit/KitGameFixture.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), angle2("angle2"), species("species"), amount("amount");

class PropGenerators : public KitGame {
  protected:
    // The props as plain instances: only where the generators put them is tested here.
    void SetUp() override {
        KitGame::SetUp();
        MakeBare(game, oForestProp);
        MakeBare(game, oCourtyardProp);
    }

    // A 16 x 16 tile showing source cell (tx, ty) (1-based) with its corner at (cx, cy).
    void Tile(int32_t tx, int32_t ty, int32_t cx, int32_t cy, int32_t depth = 0) {
        qfpack::RoomTile tile;
        tile.x = cx;
        tile.y = cy;
        tile.background = 0;
        tile.left = (tx - 1) * 16;
        tile.top = (ty - 1) * 16;
        tile.width = 16;
        tile.height = 16;
        tile.depth = depth;
        tile.id = 10000001 + static_cast<int32_t>(room.tiles.size());
        room.tiles.push_back(tile);
    }

    // Runs `script` from a probe's create event with `draws` queued for its random calls.
    void Generate(ScriptFunction script, std::vector<double> draws = {}) {
        const int32_t probe = AddObject("oPropTestFog", [this, script, draws](CInstance* self, CInstance* other) {
            if (!draws.empty()) h.QueueRandom(draws);
            Call(script, self, other);
            const Value left = amount(self);
            if (left.IsReal()) callerAmount = left.Real();
        });
        Place(probe, 0, 0);
        room.width = 2720;
        room.height = 720;
        ASSERT_TRUE(Boot());
    }

    struct Prop {
        double x, y, angle;
        std::string species;
    };
    std::vector<Prop> Props(int32_t object) {
        std::vector<Prop> out;
        for (CInstance* i : h.Instances(object)) {
            const Value kind = species(i);
            out.push_back({x(i).Real(), y(i).Real(), angle2(i).Real(),
                           kind.IsString() ? kind.Text() : ""});
        }
        return out;
    }

    double callerAmount = -1;
};

TEST_F(PropGenerators, AForestFloorTilePlantsFiveGrassPropsAndOneController) {
    Tile(6, 3, 160, 96);
    Generate(vtl_Script_forestPropsGenerator);
    const std::vector<Prop> props = Props(oForestProp);
    ASSERT_EQ(props.size(), 5u);
    for (const Prop& p : props) {
        EXPECT_EQ(p.x, 164);
        EXPECT_EQ(p.y, 112);
        EXPECT_EQ(p.angle, 0);
        EXPECT_EQ(p.species, "grass");
    }
    EXPECT_EQ(h.Instances(oForestPropController).size(), 1u);
    EXPECT_EQ(callerAmount, 5);
    const std::string log = h.DebugText();
    const size_t start = log.find("Forest Prop Generator being run.");
    ASSERT_NE(start, std::string::npos) << log;
    EXPECT_NE(log.find("Done?", start), std::string::npos) << log;
}

TEST_F(PropGenerators, EachForestRulePlantsItsPropsAtItsSpot) {
    // Flower cell, ceiling cell and the two wall cells, each in a cell of its own.
    Tile(4, 3, 32, 32);  // flower (in b) and two grass
    Tile(7, 7, 96, 32);  // ceiling: hanging grass
    Tile(6, 7, 160, 32); // left wall edge: grass growing left
    Tile(7, 9, 224, 32); // right wall edge: grass growing right
    // The wall props take r1 then r2 each, in the order the scan meets them.
    std::vector<double> draws;
    for (int32_t n = 0; n < 5; ++n) {
        draws.push_back(10);
        draws.push_back(3);
    }
    for (int32_t n = 0; n < 5; ++n) {
        draws.push_back(1);
        draws.push_back(11);
    }
    Generate(vtl_Script_forestPropsGenerator, draws);
    int32_t flowers = 0, floor = 0, ceiling = 0, left = 0, right = 0;
    for (const Prop& p : Props(oForestProp)) {
        if (p.species == "flower") {
            ++flowers;
            EXPECT_EQ(p.x, 36);
            EXPECT_EQ(p.y, 40);
        } else if (p.angle == 0) {
            ++floor;
            EXPECT_EQ(p.x, 36);
            EXPECT_EQ(p.y, 48);
        } else if (p.angle == 180) {
            ++ceiling;
            EXPECT_EQ(p.x, 104);
            EXPECT_EQ(p.y, 8);
        } else if (p.angle == -90) {
            ++left;
            EXPECT_EQ(p.x, 160 + 32 + 10 - 3);
            EXPECT_EQ(p.y, 32);
        } else if (p.angle == 90) {
            ++right;
            EXPECT_EQ(p.x, 224 - 16 + 1 - 11);
            EXPECT_EQ(p.y, 32);
        }
    }
    EXPECT_EQ(flowers, 1);
    EXPECT_EQ(floor, 2) << "a flower cell plants two grass, not `amount`";
    EXPECT_EQ(ceiling, 5);
    EXPECT_EQ(left, 5);
    EXPECT_EQ(right, 5);
}

TEST_F(PropGenerators, TilesAtAnotherDepthOrBeyondTheScanPlantNothing) {
    Tile(6, 3, 160, 96, 10);  // not at depth 0
    Tile(6, 3, 640, 96);      // past the 40 columns
    Tile(6, 3, 160, 640);     // past the 40 rows
    Generate(vtl_Script_forestPropsGenerator);
    EXPECT_TRUE(h.Instances(oForestProp).empty());
    EXPECT_EQ(h.Instances(oForestPropController).size(), 1u);
    EXPECT_NE(h.DebugText().find("Done?"), std::string::npos);
}

TEST_F(PropGenerators, TheCourtyardPlantsThreePropsOnItsGroundCellsAcrossItsWideScan) {
    Tile(12, 15, 2400, 96); // inside the 160 columns
    Tile(12, 15, 2560, 96); // past them
    Tile(6, 3, 160, 96);    // a forest cell means nothing here
    Generate(vtl_Script_courtyardPropsGenerator);
    const std::vector<Prop> props = Props(oCourtyardProp);
    ASSERT_EQ(props.size(), 3u);
    int32_t high = 0, low = 0;
    for (const Prop& p : props) {
        EXPECT_EQ(p.x, 2404);
        EXPECT_EQ(p.angle, 0);
        if (p.y == 104) ++high;
        if (p.y == 112) ++low;
    }
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 2);
    EXPECT_EQ(h.Instances(oCourtyardPropController).size(), 1u);
    EXPECT_NE(h.DebugText().find("Courtyard Prop Generator being run."), std::string::npos);
}

} // namespace
