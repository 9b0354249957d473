// The walking enemies' probes: a wall directly ahead, and whether one more pixel keeps the
// enemy in the room, clear of barriers and on ground it can follow.
#include "ActorGame.h"

using namespace vtl;

namespace {

const Var x_vel("x_vel");

// One probe per actor: its x_vel, and the answer recorded on the first step.
struct Probe {
    const char* what;
    double x_vel;
    int32_t x, y;
    double expected;
};

class GroundProbes : public ActorGame {
  protected:
    // Places one actor per probe, runs `script` once on each and returns the answers.
    std::vector<double> Run(const std::vector<Probe>& probes, ScriptFunction script) {
        std::vector<CInstance*> actors;
        std::vector<double> got(probes.size(), -1);
        int32_t object = AddActor(
            [&actors, &probes](CInstance* self, CInstance*) {
                x_vel(self) = probes[actors.size()].x_vel;
                actors.push_back(self);
            },
            [&actors, &got, script](CInstance* self, CInstance* other) {
                for (size_t i = 0; i < actors.size(); ++i)
                    if (actors[i] == self) got[i] = Call(script, self, other).Real();
            });
        for (const Probe& p : probes) Place(object, p.x, p.y);
        if (!Boot()) return {};
        h.Step();
        return got;
    }
};

TEST_F(GroundProbes, AWallBlocksASlopeDoesNot) {
    // Actors stand on floors at y 100, 200, 300 and 400 with their masks' right edge at 107.
    Row(oSolid, 0, 640, 100);
    Place(oSolid, 108, 84); // a wall
    Row(oSolid, 0, 640, 200);
    Place(oSlopeR, 108, 184); // the foot of a slope rising one pixel per column
    Row(oSolid, 0, 640, 300);
    Place(oSolid, 108, 299); // a one-pixel rise
    Row(oSolid, 0, 640, 400);
    Place(oSolid, 76, 384); // a wall behind
    const std::vector<Probe> probes = {
        {"wall ahead", 1, 100, 100, 1},         {"wall ahead, walking slowly", 0.2, 100, 100, 1},
        {"foot of a slope", 1, 100, 200, 0},    {"one-pixel rise", 1, 100, 300, 0},
        {"wall behind", 1, 100, 400, 0},        {"wall behind, walking toward it", -1, 100, 400, 1},
    };
    const std::vector<double> got = Run(probes, vtl_Script_isBlockedAhead);
    ASSERT_EQ(got.size(), probes.size());
    for (size_t i = 0; i < probes.size(); ++i) EXPECT_EQ(got[i], probes[i].expected) << probes[i].what;
}

TEST_F(GroundProbes, RoomEdgesAndBarriersStopTheEnemy) {
    // oNPCWall has no sprite of its own in the game's data; give it a 4 x 4 one here.
    game.objects[static_cast<size_t>(oNPCWall)].spriteWord =
        static_cast<uint32_t>(AddSprite("sNPCWallTest", 4, 4, 0, 0));
    Row(oSolid, 0, 640, 100);
    Row(oSolid, 0, 640, 200);
    Row(oSolid, 0, 640, 300);
    Place(oNPCWall, 108, 196); // covers the front corner's column 108 at row 199
    Place(oNPCWall, 88, 296);  // covers columns 88 .. 91 at row 299: the rear corner
    const std::vector<Probe> probes = {
        {"left edge moving left", -1, 8, 100, 0},   {"left edge moving right", 1, 8, 100, 1},
        {"right edge moving right", 1, 632, 100, 0}, {"right edge moving left", -1, 632, 100, 1},
        {"barrier at the front corner", 1, 100, 200, 0},
        {"barrier at the rear corner", 1, 100, 300, 1},
        {"barrier behind, walking toward it", -1, 100, 300, 0},
        {"standing still", 0, 300, 100, 1},
    };
    const std::vector<double> got = Run(probes, vtl_Script_canMoveAhead);
    ASSERT_EQ(got.size(), probes.size());
    for (size_t i = 0; i < probes.size(); ++i) EXPECT_EQ(got[i], probes[i].expected) << probes[i].what;
}

TEST_F(GroundProbes, TheGroundAheadMayFallOnePixelPerColumn) {
    // Floors at y 100 .. 400; what lies ahead of the mask (columns 92 .. 107) differs.
    Row(oSolid, 0, 96, 100);
    Place(oSolid, 92, 100);   // the floor ends at column 107
    Place(oSlopeL, 108, 100); // going down one pixel per column from its top-left corner
    Row(oSolid, 0, 96, 200);  // a ledge: nothing under columns 96 .. 107
    Row(oSolid, 0, 96, 300);
    Place(oSolid, 96, 302);   // columns 96 .. 111 two pixels lower
    Row(oSolid, 0, 640, 400);
    Place(oSolid, 108, 399);  // a one-pixel rise
    Row(oSolid, 0, 96, 460);
    Place(oSolid, 96, 461);   // columns 96 .. 111 one pixel lower
    const std::vector<Probe> probes = {
        {"half over a slope going down", 1, 108, 100, 1},
        {"over a ledge", 1, 100, 200, 0},
        {"over a two-pixel drop", 1, 100, 300, 0},
        {"a one-pixel rise", 1, 100, 400, 1},
        {"a one-pixel step down", 1, 100, 460, 1},
        {"a one-pixel step down behind", -1, 100, 460, 1},
        {"in the air", 1, 300, 40, 0},
    };
    const std::vector<double> got = Run(probes, vtl_Script_canMoveAhead);
    ASSERT_EQ(got.size(), probes.size());
    for (size_t i = 0; i < probes.size(); ++i) EXPECT_EQ(got[i], probes[i].expected) << probes[i].what;
}

TEST_F(GroundProbes, PlatformsAheadAtTheSameHeightOrOnePixelOff) {
    // Each actor stands on nothing solid; a platform lies ahead of it with its top at the
    // actor's feet (y), one pixel higher, one pixel lower, or two pixels lower.
    Place(oPlatform, 100, 100);
    Place(oPlatform, 100, 199);
    Place(oPlatform, 100, 301);
    Place(oPlatform, 100, 402);
    const std::vector<Probe> probes = {
        {"level", 1, 100, 100, 1},
        {"one pixel higher", 1, 100, 200, 1},
        {"one pixel lower", 1, 100, 300, 1},
        {"two pixels lower", 1, 100, 400, 0},
    };
    const std::vector<double> got = Run(probes, vtl_Script_canMoveAhead);
    ASSERT_EQ(got.size(), probes.size());
    for (size_t i = 0; i < probes.size(); ++i) EXPECT_EQ(got[i], probes[i].expected) << probes[i].what;
}

} // namespace
