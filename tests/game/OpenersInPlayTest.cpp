// The levers and switches where the rooms place them, thrown in play: the heroine comes into
// the opener's room from the side the way there leads in, walks up to it, strikes it with her
// own attack, and the wall, door, gate, bridge, trapdoor or chains it works open (or stop), in
// the same room or when she walks on into the next.
#include "WalkerGame.h"
#include "UnhurtOnTheRoad.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step2("step2"), mask_index("mask_index"), image_angle("image_angle");

class OpenersInPlay : public walker::UnhurtOnTheRoad {
  protected:
    void SetUp() override {
        WalkerGame::SetUp();
        Start();
    }

    // The one instance of `object` in the room.
    CInstance* One(int32_t object) const {
        const std::vector<CInstance*> all = h.Instances(object);
        return all.size() == 1 ? all[0] : nullptr;
    }
    // Walks out of the room by its left or right edge (`toward` -1 or 1) into room `to`.
    bool WalkOutInto(int32_t toward, int32_t to) {
        const int32_t from = h.RoomIndex();
        const bool out = WalkUntil(toward < 0 ? -100 : 1e6, [&] { return h.RoomIndex() != from; });
        main = h.Instances(oMain).at(0);
        return out && h.RoomIndex() == to;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            StepHolding(0, false);
    }
};

// Each opener whose gate stands in its own room: where the heroine comes in (the room, the x
// and the zone row she arrives at), the openers in the order she strikes them and their flags,
// and how the gate shows that it opens some frames after the last strike.
enum class Opens { Sinks, Rises, SlidesRight, Swings, Fades };
struct InRoom {
    const char* name;
    int32_t room;
    double at_x;
    int32_t row;
    std::vector<std::pair<int32_t, int32_t>> openers; // (object, flag)
    int frames;
    int32_t gate;
    Opens opens;
};

TEST_F(OpenersInPlay, AStruckOpenerOpensTheGateOfItsRoom) {
    // clang-format off
    const std::vector<InRoom> cases = {
        {"the forest wall", rmForest11, 16, 0, {{Switch1, 11}}, 130, ArabellaWall1, Opens::Sinks},
        {"the forest bridge", rmForest05B, 48, 0, {{Switch2, 17}}, 130, ArabellaBridge1,
         Opens::Rises},
        {"the city's trapdoor", rmCity15, 100, 0, {{Switch3, 74}, {Switch4, 75}}, 60, CityBallWall,
         Opens::Swings},
        {"the cells' trapdoor", rmCells16, 620, 0, {{Switch6, 128}}, 60, oUndergroundTrapdoor,
         Opens::Swings},
        {"the paint block door", rmPaint15, 160, 1,
         {{Switch7, 165}, {Switch8, 166}, {Switch9, 167}}, 130, oPinaBlockDoor, Opens::Sinks},
        {"the castle shortcut", rmCastle12, 16, 1, {{oLever5, 139}}, 60, oCastleShortcutdoor,
         Opens::SlidesRight},
        {"the garden wall", rmGarden08, 48, 2, {{Lever2, 136}}, 30, oGardenWall, Opens::Fades},
    };
    // clang-format on
    for (const InRoom& c : cases) {
        SCOPED_TRACE(c.name);
        BeginAt(c.room, c.at_x, c.row * walker::kZoneHeight + walker::kFloor);
        const std::vector<CInstance*> gates = h.Instances(c.gate);
        ASSERT_FALSE(gates.empty());
        std::vector<std::pair<double, double>> closed;
        for (CInstance* g : gates)
            closed.emplace_back(x(g).Real(), y(g).Real());
        for (const auto& [object, flag] : c.openers) {
            SCOPED_TRACE(game.objects[static_cast<size_t>(object)].name);
            EXPECT_TRUE(WalkUpAndStrike(One(object), flag));
        }
        Run(c.frames);
        for (size_t i = 0; i < gates.size(); ++i) {
            CInstance* g = gates[i];
            switch (c.opens) {
            case Opens::Sinks:
                EXPECT_GT(y(g).Real(), closed[i].second);
                break;
            case Opens::Rises:
                EXPECT_LT(y(g).Real(), closed[i].second);
                break;
            case Opens::SlidesRight:
                EXPECT_GT(x(g).Real(), closed[i].first);
                break;
            case Opens::Swings:
            case Opens::Fades:
                EXPECT_EQ(mask_index(g).Int(), sNothing) << "still blocks";
                break;
            }
        }
    }
}

// Each lever whose gate stands in the next room: the heroine strikes it where she comes in,
// walks out by the room's `toward` edge (-1 left, 1 right) into room `into`, and finds the
// gate open (or opening) there: `opened` checks the room's instances of `gate`.
struct NextRoom {
    const char* name;
    int32_t room;
    double at_x;
    int32_t lever, flag, toward, into, gate;
    std::function<void(const std::vector<CInstance*>& gates)> opened;
};

TEST_F(OpenersInPlay, AStruckLeverOpensTheGateOfTheNextRoom) {
    const auto chainsStand = [&](const std::vector<CInstance*>& chains) {
        ASSERT_EQ(chains.size(), 2u);
        std::vector<double> before;
        for (CInstance* c : chains)
            before.push_back(step2(c).Real());
        Run(30);
        for (size_t i = 0; i < chains.size(); ++i)
            EXPECT_EQ(step2(chains[i]).Real(), before[i]) << "the chain's cycle stands";
    };
    const std::vector<NextRoom> cases = {
        {"the courtyard gate", rmCastle07, 620, Lever4, 138, -1, rmCourtyard, oCastleGate,
         [&](const std::vector<CInstance*>& gates) {
             ASSERT_EQ(gates.size(), 1u);
             EXPECT_EQ(image_angle(gates[0]).Real(), 0) << "lies flat";
         }},
        {"the gallery's metal door", rmPaint29, 16, Lever3, 137, -1, rmPaint28, oPinaMetalDoor,
         [&](const std::vector<CInstance*>& gates) {
             ASSERT_EQ(gates.size(), 1u);
             Run(60);
             EXPECT_GT(x(gates[0]).Real(), xstart(gates[0]).Real()) << "slides open";
         }},
        {"the exile's spiked balls", rmExile14, 280, Lever1, 135, 1, rmExile13, oChain2,
         chainsStand},
    };
    for (const NextRoom& c : cases) {
        SCOPED_TRACE(c.name);
        BeginAt(c.room, c.at_x, walker::kFloor);
        ASSERT_TRUE(WalkUpAndStrike(One(c.lever), c.flag));
        ASSERT_TRUE(WalkOutInto(c.toward, c.into));
        c.opened(h.Instances(c.gate));
    }
}

// Every small chest where its room places it: the heroine, standing on the ground a little
// way off on the side she comes from, walks up to it and strikes it open from beside it (a
// shut chest stops her walk); its flag is set once it opens.
TEST_F(OpenersInPlay, EveryChestIsStruckOpenFromTheGroundBesideIt) {
    struct Chest {
        int32_t room, chest, flag;
        double from; // -1 from her left of it, 1 from her right
    };
    // The forest's first chest has a jump pad at its left; the church's has the top of a
    // ladder at its right.
    const Chest chests[] = {
        {rmForest08, SmallChest1, 2, 1},      {rmForest02B, SmallChest2, 3, 1},
        {rmForest13, SmallChest3, 4, -1},     {rmCity06, SmallChest4, 5, 1},
        {rmCity20, SmallChest5, 6, 1},        {rmCells02, SmallChest6, 7, 1},
        {rmCells08, SmallChest7, 8, 1},       {rmCells09, SmallChest8, 9, 1},
        {rmForest15B, SmallChest9, 83, 1},    {rmChurch04B, SmallChest10, 129, -1},
        {rmPaint07, SmallChest11, 161, 1},    {rmPaint07, SmallChest12, 162, -1},
        {rmCastle27, SmallChest13, 172, -1},  {rmCastle23, SmallChest14, 176, 1},
    };
    for (const Chest& c : chests) {
        SCOPED_TRACE(game.objects[static_cast<size_t>(c.chest)].name);
        BeginAt(c.room, 16, walker::kFloor);
        CInstance* chest = One(c.chest);
        ASSERT_NE(chest, nullptr);
        Stand(x(chest).Real() + c.from * 64, walker::kFloor - 8);
        EXPECT_TRUE(WalkUpAndStrike(chest, c.flag));
    }
}

} // namespace

// The city's trapdoor holds the ball: with both switches struck its leaves swing open, the
// ball drops through to the ground with its thud and lies clear of the way down out of the
// room, which the heroine then takes.
TEST_F(OpenersInPlay, TheCityTrapdoorDropsItsBallClearOfTheWayDown) {
    BeginAt(rmCity15, 100, walker::kFloor);
    CInstance* ball = One(TestBall);
    ASSERT_NE(ball, nullptr);
    const double restingOnTheLeaves = y(ball).Real();
    Run(10);
    EXPECT_EQ(y(ball).Real(), restingOnTheLeaves) << "the closed leaves hold it";
    ASSERT_TRUE(WalkUpAndStrike(One(Switch3), 74));
    ASSERT_TRUE(WalkUpAndStrike(One(Switch4), 75));
    Run(240);
    EXPECT_GT(y(ball).Real(), restingOnTheLeaves + 100) << "it dropped";
    EXPECT_EQ(walker::grounded(ball).Real(), 1) << "on the ground";
    std::optional<ExitRow> down;
    for (const ExitRow& e : Exits())
        if (e.side == walker::kDown) down = e;
    ASSERT_TRUE(down.has_value());
    for (CInstance* l : h.Instances(oLadder))
        if (walker::bbox_bottom(l).Real() >= 240) {
            EXPECT_TRUE(walker::bbox_right(l).Real() < walker::bbox_left(ball).Real() ||
                        walker::bbox_left(l).Real() > walker::bbox_right(ball).Real())
                << "the ladder down at x " << walker::bbox_left(l).Real() << " under the ball";
        }
    std::string why;
    EXPECT_TRUE(Take(*down, &why)) << why;
}
