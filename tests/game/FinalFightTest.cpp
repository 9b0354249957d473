// The final fight played with held keys from the castle's save room: the tea offered there,
// and the Queen's fight from her trigger to each ending (each in a run of its own): without
// the tea the first ending and the title; with it her second form, the second ending, the
// staff roll, the offer of a new game plus declined, and the title. Nothing of the castle's
// last rooms reads how the fights before them went: the game begins there with none of them
// fought (the playthrough comes to the castle through every one of them). The game is begun as
// a player begins one, on the easiest difficulty; both of the Queen's forms are fought on the
// heroine's own health with the keys alone (FinalFight.h).
#include "BossFights.h"
#include "CameraRule.h"
#include "UnhurtOnTheRoad.h"
#include "FinalFight.h"

#include <gtest/gtest.h>

#include <string>

using namespace walker;

class FinalFight : public FinalFightGame, public BossFightGame, public virtual UnhurtOnTheRoad {
  protected:
    // A new game begun from the file list in slot 1 on the easiest difficulty, as a player
    // begins one (its 48 health, its armour and regeneration, the maple leaf), taken to the
    // castle's save room a little before its way to the Queen's room; she takes the tea there
    // when `tea`, and walks into the Queen's room.
    void ComeToTheQueen(bool tea, int32_t slot) {
        ASSERT_NO_FATAL_FAILURE(PlayTheIntro(slot));
        ASSERT_NO_FATAL_FAILURE(GoTo(rmCastle01, 280, kFloor));
        if (tea) {
            ASSERT_NO_FATAL_FAILURE(AnswerTheTea(true));
        }
        const std::optional<ExitRow> e = ExitTo(rmCastle02);
        ASSERT_TRUE(e.has_value());
        std::string why;
        ASSERT_TRUE(Take(*e, &why)) << why;
    }
    // One road from the castle's save room: the fight and the ending it comes to, in a save
    // area of its own. A fight lost is tried again as a player without a save tries it: Title
    // on the game-over panel and a new game in the next file slot, up to kTries tries.
    void PlayTheRoad(bool tea, bool again = false) {
        SaveArea saves;
        saves.StartFrom("game");
        Start();
        // Every frame's view where the camera's rule puts it, the Queen's bar up or not.
        camera_rule::Watch camera;
        camera.barUp = camera_rule::BarUp;
        camera.Start(h);
        for (int32_t slot = 1;; ++slot) {
            ASSERT_NO_FATAL_FAILURE(ComeToTheQueen(tea, slot));
            ASSERT_NO_FATAL_FAILURE(FightTheQueenToTheEnd(saves, again));
            if (!queenLost) {
                camera.Stop();
                EXPECT_EQ(camera.departures, 0) << camera_rule::Departures(camera);
                EXPECT_GT(camera.judgedWithABar, 0) << "no frame with the Queen's bar up";
                return;
            }
            ++lost;
            ASSERT_LT(slot, kTries) << "the Queen is lost on each of " << kTries << " tries";
            std::string why;
            ASSERT_TRUE(ThroughTheGameOver(kTitleRow, &why)) << why;
            ASSERT_EQ(h.RoomIndex(), rmMenu);
        }
    }
    // The Queen's fights lost on the road.
    int lost = 0;
};

// Without the tea: her first form's end is the first ending, which stops the game and
// returns to the title (nothing unlocked on the easiest difficulty).
TEST_F(FinalFight, WithoutTheTeaTheQueensFirstFormEndsInTheFirstEndingAndTheTitle) {
    ASSERT_NO_FATAL_FAILURE(PlayTheRoad(false));
    EXPECT_NE(insane_dif(global).Real(), 1);
    EXPECT_TRUE(h.Instances(oStaffRoll).empty()) << "no staff roll on this road";
}

// With the tea: her second form, the second ending, the whole staff roll,
// the new game plus declined, and the title; nothing unlocked.
TEST_F(FinalFight, WithTheTeaHerSecondFormAndTheSecondEndingRollTheStaffUpToTheTitle) {
    ASSERT_NO_FATAL_FAILURE(PlayTheRoad(true));
    EXPECT_NE(insane_dif(global).Real(), 1);
}

// With the tea, the new game plus taken after the staff roll: the intro plays again.
TEST_F(FinalFight, AfterTheStaffRollANewGamePlusBeginsWithTheIntro) {
    ASSERT_NO_FATAL_FAILURE(PlayTheRoad(true, true));
}

// A lost fight is tried again: she stands idle before the Queen until her health runs out,
// her death brings the game-over panel, its Title the title screen, and a new game in the next
// slot comes to the Queen again and wins, to the first ending.
TEST_F(FinalFight, ALostFightWithTheQueenIsTriedAgainFromANewGame) {
    idleBeforeTheQueen = true;
    ASSERT_NO_FATAL_FAILURE(PlayTheRoad(false));
    EXPECT_EQ(lost, 1) << "lost once, won on the second try";
    EXPECT_FALSE(idleBeforeTheQueen);
}

// The tea in the castle's save room: declined, nothing changes and it is offered again;
// taken, flag 96 is set and the spot stays away when she comes back to the room.
TEST_F(FinalFight, TheTeaInTheCastlesSaveRoomIsDeclinedThenTaken) {
    Start();
    ASSERT_NO_FATAL_FAILURE(BeginAt(rmCastle24, 280, kFloor));
    Call(vtl_Script_inventoryGive, main, main, item_mapleleaf(global));
    std::string why;
    ASSERT_TRUE(Take(*ExitTo(rmCastle01), &why)) << why;
    ASSERT_NO_FATAL_FAILURE(AnswerTheTea(false));
    EXPECT_EQ(event[kTeaTaken].Real(), 0);
    ASSERT_NO_FATAL_FAILURE(AnswerTheTea(true));
    ASSERT_TRUE(Take(*ExitTo(rmCastle02), &why)) << why;
    ASSERT_TRUE(Take(*ExitTo(rmCastle01), &why)) << why;
    EXPECT_TRUE(h.Instances(oTeaNPC).empty()) << "the tea is made once";
    EXPECT_EQ(event[kTeaTaken].Real(), 1);
}
