// The cat's road: a cat cannot climb, and the second fight with Rudodoz leaves the heroine the
// cat in the underground garden, far below the cat sphere that turns her back. From the
// fight's end, without the sphere, she makes her way up to it on held keys (jumping up the
// platforms beside the ladders), takes it, and turns back with it as a player does.
#include "BossFights.h"
#include "CatSphere.h"

#include <gtest/gtest.h>

#include <string>

using namespace walker;

namespace {

// The rooms from where the scene leaves her to the sphere's, one exit at a time, and the flag
// the sphere's taking sets.
constexpr int32_t kRoad[] = {rmGarden04B, rmGarden04E, rmGarden04F, rmGarden03};
constexpr int32_t kSphereTaken = 114;

} // namespace

class CatWays : public BossFightGame, public CatSphereGame {};

TEST_F(CatWays, LeftTheCatBySecondRudodozSheClimbsToTheSphereAndTurnsBack) {
    const Fight& fight = *FightOf(oRudodoz2Trigger);
    Start();
    ASSERT_NO_FATAL_FAILURE(ComeInThroughTheExit(fight));
    std::string why;
    ASSERT_TRUE(WinTheFight(fight.trigger, &why)) << why;
    ASSERT_EQ(h.RoomIndex(), rmGarden04);
    ASSERT_NO_FATAL_FAILURE(UntilTheSceneGivesHerBack());
    ASSERT_EQ(cat(Player()).Real(), 1) << "the fight's end leaves her the cat";
    ASSERT_FALSE(static_cast<bool>(
        Call(vtl_Script_inventoryHasItem, main, main, item_catsphere(global))))
        << "she has the sphere already";

    for (int32_t next : kRoad) {
        const std::string to = game.rooms[static_cast<size_t>(next)].name;
        const std::optional<ExitRow> e = ExitTo(next);
        ASSERT_TRUE(e.has_value()) << "no exit to " << to;
        ASSERT_TRUE(Take(*e, &why)) << "on the way to " << to << ": " << why;
        ASSERT_EQ(cat(Player()).Real(), 1) << "she is still the cat on the way";
    }
    // The sphere's sparkle, asked with up as the playthrough asks it; the message that hands
    // the sphere over read through.
    ASSERT_EQ(h.Instances(ct_sparkle12).size(), 1u);
    ASSERT_TRUE(WalkUpAndAsk(ct_sparkle12, [&] { return event[kSphereTaken] == 1; }))
        << "the cat takes no sphere, at (" << x(Player()).Real() << ", " << y(Player()).Real()
        << ")";
    ASSERT_NO_FATAL_FAILURE(TurnBackWithTheSphere());
}
