// The pad on the paint room's lower elevator block: it makes the two still blocks and the
// sniper on every visit, a touch sets flag 168, and 60 counted steps later the dust rises
// and the blocks start, once per visit. The sniper stands bare: only where it is counts here.
#include "BareObjects.h"
#include "BuiltinRecorder.h"
#include "TerrainGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var properties("properties"), freq("freq"), mtime("mtime"), mpause("mpause");

class ElevatorActivator : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        PlainPlayer(16);
        MakeBare(game, oSkeletonEnemySniper);
        FlagAtStart(0);
    }
    void FlagAtStart(double value) {
        worldSetup = [value](CInstance*, CInstance*) {
            NewGameFlags({});
            event[168] = value;
        };
    }
    void Lay() {
        PlaceAt(oPinaElevatorActivator, 112, 384);
        PlaceAt(oPlayer, 400, 300);
    }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
    // The block standing at (bx, by), or null.
    CInstance* BlockAt(double bx, double by) const {
        for (CInstance* block : h.Instances(oHMovingPlat))
            if (x(block).Real() == bx && y(block).Real() == by) return block;
        return nullptr;
    }
    static int64_t Dust() {
        int64_t made = 0;
        for (const BuiltinCall& c : CallsTo("instance_create"))
            if (c.args.at(2) == oDustFX) ++made;
        return made;
    }
    static size_t Activations(const std::string& text) {
        size_t count = 0;
        for (size_t at = text.find("activated"); at != std::string::npos;
             at = text.find("activated", at + 1))
            ++count;
        return count;
    }
};

TEST_F(ElevatorActivator, ATouchStartsTheBlocksSixtyStepsLaterOncePerVisit) {
    Lay();
    ASSERT_TRUE(Boot());
    ASSERT_EQ(h.Instances(oHMovingPlat).size(), 2u);
    for (const auto& [bx, by] : {std::pair{112.0, 400.0}, std::pair{208.0, 80.0}}) {
        CInstance* block = BlockAt(bx, by);
        ASSERT_NE(block, nullptr) << bx << ", " << by;
        EXPECT_EQ(sprite_index(block).Real(), sPinaMovingBlock);
        EXPECT_STREQ(properties(block).Get().Text(), "none");
        EXPECT_EQ(freq(block).Real(), 2);
        EXPECT_EQ(mtime(block).Real(), 292);
        EXPECT_EQ(mpause(block).Real(), 180);
    }
    const std::vector<CInstance*> snipers = h.Instances(oSkeletonEnemySniper);
    ASSERT_EQ(snipers.size(), 1u);
    EXPECT_EQ(x(snipers[0]).Real(), 224);
    EXPECT_EQ(y(snipers[0]).Real(), 80);
    EXPECT_EQ(image_alpha(h.Find(100002)).Real(), 0);
    h.Step(30);
    EXPECT_NE(BlockAt(112, 400), nullptr) << "still without a touch";
    EXPECT_NE(BlockAt(208, 80), nullptr) << "still without a touch";

    WatchBuiltins({"instance_create"});
    const size_t before = Activations(h.DebugText());
    x(Player()) = 120;
    y(Player()) = 380;
    h.Step(3); // the first touch: in the first of these
    EXPECT_EQ(event[168].Real(), 1);
    EXPECT_EQ(Activations(h.DebugText()) - before, 3u) << "one line per step of contact";
    x(Player()) = 400; // gone before the start: the blocks start all the same
    y(Player()) = 300;
    h.Step(57); // 59 counted
    EXPECT_EQ(Dust(), 0);
    EXPECT_STREQ(properties(BlockAt(112, 400)).Get().Text(), "none");
    h.Step(); // the 60th
    EXPECT_EQ(Dust(), 6);
    for (const BuiltinCall& c : CallsTo("instance_create")) {
        if (c.args.at(2) != oDustFX) continue;
        EXPECT_GE(c.args.at(0), 112);
        EXPECT_LT(c.args.at(0), 144);
        EXPECT_GE(c.args.at(1), 400);
        EXPECT_LT(c.args.at(1), 416);
    }
    bool up = false, down = false;
    for (CInstance* block : h.Instances(oHMovingPlat)) {
        const std::string way = properties(block).Get().Text();
        up = up || (way == "up" && x(block).Real() == 112);
        down = down || (way == "down" && x(block).Real() == 208);
    }
    EXPECT_TRUE(up);
    EXPECT_TRUE(down);
    // Touching again starts nothing more.
    x(Player()) = 120;
    y(Player()) = 380;
    h.Step(100);
    EXPECT_EQ(Dust(), 6);
}

// On a visit after the activation the blocks start at the 60th step untouched; any other
// flag value is no activation. The sniper comes every visit.
TEST_F(ElevatorActivator, ALaterVisitStartsTheBlocksWithoutATouch) {
    for (const double value : {1.0, 2.0, 0.5}) {
        SCOPED_TRACE(value);
        StartOver();
        MakeBare(game, oSkeletonEnemySniper);
        FlagAtStart(value);
        Lay();
        ASSERT_TRUE(Boot());
        EXPECT_EQ(h.Instances(oSkeletonEnemySniper).size(), 1u);
        WatchBuiltins({"instance_create"});
        h.Step(59);
        EXPECT_EQ(Dust(), 0);
        h.Step();
        EXPECT_EQ(Dust(), value == 1 ? 6 : 0);
    }
}

} // namespace
