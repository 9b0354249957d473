// The cat's road: a cat cannot climb, and the second fight with Rudodoz leaves the heroine the
// cat in the underground garden, far below the cat sphere that turns her back. From the
// fight's end, without the sphere, she makes her way up to it on held keys (jumping up the
// platforms beside the ladders), takes it, and turns back with it as a player does.
#include "CatSphere.h"
#include "UnhurtOnTheRoad.h"

#include <gtest/gtest.h>

#include <string>

using namespace walker;

class CatWays : public CatRoadGame, public virtual UnhurtOnTheRoad {};

TEST_F(CatWays, LeftTheCatBySecondRudodozSheClimbsToTheSphereAndTurnsBack) {
    const Fight& fight = *FightOf(oRudodoz2Trigger);
    Start();
    ASSERT_NO_FATAL_FAILURE(ComeInAndWin(fight));
    std::string why;
    ASSERT_EQ(h.RoomIndex(), rmGarden04);
    ASSERT_NO_FATAL_FAILURE(UntilTheSceneGivesHerBack());
    ASSERT_EQ(cat(Player()).Real(), 1) << "the fight's end leaves her the cat";
    ASSERT_FALSE(static_cast<bool>(
        Call(vtl_Script_inventoryHasItem, main, main, item_catsphere(global))))
        << "she has the sphere already";

    ASSERT_TRUE(ClimbToTheSphere(&why)) << why;
    ASSERT_NO_FATAL_FAILURE(TurnBackWithTheSphere());
}
