// The pressure plates and the arrow machines they switch on: who presses a plate and when,
// the action five steps later (coins, a progress flag, machines on), and each machine's
// firing steps, arrow places, speeds and angles.
#include "SoundRecorder.h"
#include "TerrainGame.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var grounded("grounded"), flag("flag"), x_vel("x_vel"), y_vel("y_vel"),
    imageangle("imageangle"), xstart("xstart"), ystart("ystart");

class PressurePlates : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        worldSetup = [](CInstance*, CInstance*) { NewGameFlags({}); };
        // The player as a plain 32 x 32 box whose `grounded` the test sets.
        PlainPlayer(32);
        // The coins stay where they were dropped: their own flight is not this test's.
        std::erase_if(game.objects[oMoney].events,
                      [](const qfpack::Event& e) { return e.type == 3; });
        // Nor is the arrows' drawing (it reads the palette system, which no controller set up).
        std::erase_if(game.objects[oCatacombsArrow].events,
                      [](const qfpack::Event& e) { return e.type == 8; });
    }
    // A plate at (px, py) with the player box over it (id 100003).
    void PlateUnderPlayer(int32_t plate, int32_t px, int32_t py, double onGround) {
        PlaceAt(plate, px, py);
        PlaceAt(oPlayer, px - 8, py - 8, 1, 1,
                [onGround](CInstance* self, CInstance*) { grounded(self) = onGround; });
    }
    static int64_t Presses() {
        return std::count(SoundsPlayed().begin(), SoundsPlayed().end(), sndPressurePlate);
    }

    // What an arrow was given, read in the step that made it.
    struct Arrow {
        double id, xstart, ystart, xv, yv, angle;
    };
    // The arrows made in each of `frames` steps, by step, in creation order.
    std::map<int32_t, std::vector<Arrow>> ArrowsBorn(int32_t frames) {
        std::map<int32_t, std::vector<Arrow>> born;
        for (int32_t frame = 1; frame <= frames; ++frame) {
            h.Step();
            for (CInstance* a : h.Instances(oCatacombsArrow))
                if (seen.insert(id(a).Int()).second)
                    born[frame].push_back({id(a).Real(), xstart(a).Real(), ystart(a).Real(),
                                           x_vel(a).Real(), y_vel(a).Real(), imageangle(a).Real()});
            if (born.count(frame))
                std::sort(born[frame].begin(), born[frame].end(),
                          [](const Arrow& a, const Arrow& b) { return a.id < b.id; });
        }
        return born;
    }
    std::set<int32_t> seen;
};

TEST_F(PressurePlates, AGroundedPlayerPressesOnceAndTheCoinsComeFiveStepsLater) {
    PlateUnderPlayer(PressurePlate1, 100, 200, 1);
    ASSERT_TRUE(Boot());
    CInstance* plate = h.Find(100002);
    EXPECT_EQ(y(plate).Real(), 199) << "an unpressed plate stands a pixel up";
    SoundsPlayed().clear();
    h.Step();
    EXPECT_EQ(Presses(), 1);
    EXPECT_EQ(y(plate).Real(), 200);
    EXPECT_EQ(visible(plate).Real(), 1) << "drawn in the step of the press";
    h.Step(4);
    EXPECT_TRUE(h.Instances(oMoney).empty());
    EXPECT_EQ(visible(plate).Real(), 0);
    h.Step();
    const std::vector<CInstance*> coins = h.Instances(oMoney);
    EXPECT_EQ(coins.size(), 100u);
    for (CInstance* coin : coins) {
        EXPECT_GE(x(coin).Real(), 100 - 16);
        EXPECT_LE(x(coin).Real(), 100 + 16);
        EXPECT_GE(y(coin).Real(), 200 - 64 - 16);
        EXPECT_LE(y(coin).Real(), 200 - 64 + 16);
    }
    h.Step(100);
    EXPECT_EQ(Presses(), 1) << "standing on it acts once";
    EXPECT_EQ(flag(plate).Real(), 1);
}

TEST_F(PressurePlates, NobodyOrAnAirbornePlayerPressesNothing) {
    PlaceAt(PressurePlate2, 100, 200);
    ASSERT_TRUE(Boot());
    h.Step(20);
    EXPECT_EQ(flag(h.Find(100002)).Real(), 0) << "no player in the room";

    StartOver();
    PlateUnderPlayer(PressurePlate2, 100, 200, 0);
    ASSERT_TRUE(Boot());
    SoundsPlayed().clear();
    h.Step(30);
    EXPECT_EQ(Presses(), 0);
    EXPECT_EQ(event[18].Real(), 0);
    grounded(h.Find(100003)) = 1; // lands
    h.Step();
    EXPECT_EQ(Presses(), 1);
    h.Step(5);
    EXPECT_EQ(event[18].Real(), 1);
}

TEST_F(PressurePlates, EachFlagPlateSetsItsOwnFlag) {
    for (const auto& [plate, flagIndex] :
         {std::pair{PressurePlate2, 18}, {oPlatePinaShorcut1, 163}, {oPlatePinaShorcut2, 164}}) {
        SCOPED_TRACE(flagIndex);
        StartOver();
        PlateUnderPlayer(plate, 100, 200, 1);
        ASSERT_TRUE(Boot());
        h.Step(5);
        EXPECT_EQ(event[flagIndex].Real(), 0);
        h.Step();
        for (const int32_t f : {18, 163, 164})
            EXPECT_EQ(event[f].Real(), f == flagIndex ? 1 : 0) << "flag " << f;
    }
}

TEST_F(PressurePlates, TheArrowPlateDropsACurtainFromItsSevenMachines) {
    PlateUnderPlayer(oArrowPlate4, 40, 400, 1);
    for (int32_t n = 0; n < 7; ++n)
        PlaceAt(oArrowMachine4, 200 + 16 * n, 32);
    ASSERT_TRUE(Boot());
    // Pressed in step 1, switched on in the alarm stage of step 6: the 40th step of activity
    // is step 45.
    const std::map<int32_t, std::vector<Arrow>> born = ArrowsBorn(150);
    std::vector<int32_t> frames;
    size_t arrows = 0;
    for (const auto& [frame, list] : born) {
        frames.push_back(frame);
        arrows += list.size();
        ASSERT_EQ(list.size(), 7u) << "frame " << frame;
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{45, 55, 65, 75, 85, 95}));
    EXPECT_EQ(arrows, 42u);
    for (const Arrow& arrow : born.at(45)) {
        EXPECT_EQ(arrow.yv, 12);
        EXPECT_EQ(arrow.angle, 270);
    }
}

TEST_F(PressurePlates, EachMachinePlacesItsArrowsAndOnlyTheFifthStartsOn) {
    struct Case {
        int32_t machine;
        int32_t plate;
        std::vector<int32_t> frames; // steps of the first arrows of each firing
        std::vector<double> dx, dy;  // the first firing's arrows from the machine
        double xv, yv, angle;
    };
    const Case cases[] = {
        {oArrowMachine1, -1, {}, {}, {}, 0, 0, 0},
        {oArrowMachine1, oArrowPlate1, {105, 165, 225}, {16}, {8}, -12, 0, 180},
        {oArrowMachine2, oArrowPlate2, {15, 20, 25, 30, 35}, {-24, 24}, {8, 8}, 0, 12, 270},
        {oArrowMachine3, oArrowPlate3, {45, 55, 65}, {32, 32, 32}, {8, -8, 24}, -12, 0, 180},
        {oArrowMachine5, -1, {40, 50, 60, 70, 80, 240, 250}, {8}, {8}, 0, -12, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("machine " + std::to_string(c.machine));
        StartOver();
        if (c.plate >= 0) {
            PlateUnderPlayer(c.plate, 40, 400, 1);
        } else {
            PlaceAt(oPlayer, 40, 400); // no plate: the player stands aside
        }
        PlaceAt(c.machine, 300, 200);
        ASSERT_TRUE(Boot());
        seen.clear();
        const std::map<int32_t, std::vector<Arrow>> born = ArrowsBorn(250);
        std::vector<int32_t> frames;
        for (const auto& [frame, list] : born)
            frames.push_back(frame);
        EXPECT_EQ(frames, c.frames);
        if (c.frames.empty()) continue;
        const std::vector<Arrow>& first = born.at(c.frames[0]);
        ASSERT_EQ(first.size(), c.dx.size());
        for (size_t n = 0; n < first.size(); ++n) {
            EXPECT_EQ(first[n].xstart, 300 + c.dx[n]) << n;
            EXPECT_EQ(first[n].ystart, 200 + c.dy[n]) << n;
            EXPECT_EQ(first[n].xv, c.xv);
            EXPECT_EQ(first[n].yv, c.yv);
            EXPECT_EQ(first[n].angle, c.angle);
        }
    }
}

} // namespace
