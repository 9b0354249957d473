// The game played the way a player plays it: a new game from the file list, the intro, then
// room to room through the exits on foot, with held keys only (the heroine is never moved
// and no room is changed by the test), up to each fight, and the fight fought. The heroine
// is kept unhurt; no progress flag is written: where a scene leaves her the cat, she turns
// back with the cat sphere, equipped in the pause screen's inventory and used with the item
// key.
#include "BossFights.h"
#include "CatSphere.h"
#include "FinalFight.h"
#include "RoadWalker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace walker;

namespace {

// What she does in a room of the journey: fights what stands there (a boss's trigger, or
// the giant monkey itself), inspects it with up (an item sparkle, a character who hands
// something over) until its progress flag is set, touches it (a crest fragment), or, left
// the cat by a scene, turns back with the item that makes the change (the cat sphere); or
// prays at the shrine there and saves, and goes on from that save, continued by the program
// started again from another folder.
enum class Do { kFight, kInspect, kTouch, kTurnBack, kSave };
struct Leg {
    int32_t room;
    Do what;
    int32_t object;
    int32_t flag; // kInspect: the flag that says it is done
    int32_t by;   // the room she comes in from, where it matters (kNone: any)
};
// The journey from the first forest room to the last fight before the Queen's, in the order
// the way opens: each fight opens the way on (its arena's gates), the cat sphere taken on
// the way to the second Rudodoz fight turns her back from the cat its end makes her, the
// key from the cells opens the florist's and the cells' garden doors, Cotillard's key the
// church door on the way to Rodori, the velvet handed to the choir her door, the cinder key
// the cinder door, and the four crest fragments the crest gate into the painting, whose way
// leads on to the castle.
constexpr int32_t kNone = -1;
// At each shrine on the way she saves and goes on from the save; she comes to a shrine from
// the room beside whose exit brings her onto the floor it stands on.
const Leg kJourney[] = {
    {rmForest05, Do::kSave, SavePoint, kNone, rmForest05B},
    {rmForest10B, Do::kFight, oBossMonkey, kNone, kNone},
    {rmForest11B, Do::kSave, SavePoint, kNone, rmForest11},
    {rmWinterForest05, Do::kTouch, CrestFrag03, kNone, kNone},
    {rmForest16, Do::kSave, SavePoint, kNone, rmForest14},
    {rmForest17, Do::kFight, DuvaTrigger, kNone, kNone},
    {rmCity02, Do::kSave, SavePoint2, kNone, rmCity01},
    {rmCity10, Do::kFight, deva_intro_cutscene_controller, kNone, kNone},
    {rmCity10, Do::kFight, oRudodoz1Trigger, kNone, kNone},
    {rmCity11, Do::kSave, SavePoint2, kNone, rmCity12},
    {rmCity14, Do::kFight, KnightMiniBossTrigger, kNone, kNone},
    {rmGarden03, Do::kInspect, ct_sparkle12, 114, kNone},
    {rmGarden02, Do::kSave, SavePoint4, kNone, rmGarden03},
    {rmGarden01, Do::kFight, oRudodoz2Trigger, kNone, kNone},
    {rmGarden04, Do::kTurnBack, oCatSphereFx1, kNone, kNone},
    {rmGarden04B, Do::kSave, SavePoint4, kNone, rmGarden04},
    {rmGarden05, Do::kSave, SavePoint4, kNone, rmGarden01},
    {rmCells13, Do::kInspect, ct_sparkle11, 112, kNone},
    {rmCells05B, Do::kSave, SavePoint3, kNone, rmCells07},
    {rmCells06, Do::kSave, SavePoint3, kNone, rmCells02},
    {rmCells18, Do::kFight, oMosquitoBossController, kNone, kNone},
    {rmCells19, Do::kTouch, CrestFrag02, kNone, kNone},
    {rmCells19, Do::kSave, SavePoint3, kNone, rmCells18},
    {rmChurch03, Do::kSave, SavePoint2, kNone, rmChurch02},
    {rmChurch17, Do::kInspect, oCotillardNPC, 38, kNone},
    {rmChurch08, Do::kSave, SavePoint2, kNone, rmChurch07},
    {rmChurch09, Do::kFight, RodoriTrigger, kNone, kNone},
    {rmChurch09B, Do::kTouch, CrestFrag01, kNone, kNone},
    {rmChurch15, Do::kSave, SavePoint2, kNone, rmChurch14},
    {rmChurch22, Do::kFight, oMinibossEro, kNone, kNone},
    {rmChurch08C, Do::kInspect, ct_sparkle10, 87, kNone},
    {rmChurch04B, Do::kInspect, oChoir_npc, 152, kNone},
    {rmChurch04C, Do::kFight, oChoirBossTrigger, kNone, kNone},
    {rmExile03, Do::kSave, SavePoint5, kNone, rmExile05},
    {rmExile18, Do::kSave, SavePoint5, kNone, rmExile17},
    {rmExile19B, Do::kInspect, ct_sparkle16, 155, kNone},
    {rmExile21, Do::kFight, oArsonistIntroController, kNone, kNone},
    {rmExile23, Do::kTouch, CrestFrag04, kNone, kNone},
    {rmExile23, Do::kSave, SavePoint5, kNone, rmExile21},
    {rmPaint01, Do::kSave, SavePoint5, kNone, rmPaint02},
    {rmPaint08, Do::kSave, SavePoint5, kNone, rmPaint06},
    {rmPaint14, Do::kFight, oZidivuTrigger, kNone, kNone},
    {rmCourtyard, Do::kSave, SavePoint6, kNone, rmPaint14},
    // Silk's fight begins as soon as she is west of its trigger: she comes to it from the east.
    {rmCastle10, Do::kFight, oSilkTrigger, kNone, rmCastle11},
    {rmCastle11B, Do::kSave, SavePoint6, kNone, rmCastle11},
    {rmCastle12, Do::kSave, SavePoint6, kNone, rmCastle09},
};

} // namespace

class Playthrough : public RoadWalker,
                    public BossFightGame,
                    public FinalFightGame,
                    public CatSphereGame {
  protected:
    // Where she and the first `object` stand, for a failure's message.
    std::string Where(int32_t object) const {
        std::string at;
        if (CInstance* p = Player())
            at += "; she stands at (" + std::to_string(x(p).Real()) + ", " +
                  std::to_string(y(p).Real()) + ")";
        if (!h.Instances(object).empty())
            at += ", it at (" + std::to_string(x(h.Instances(object)[0]).Real()) + ", " +
                  std::to_string(y(h.Instances(object)[0]).Real()) + ")";
        return at;
    }

    // Plays `legs` from the room she is in: the way to each leg's room on foot, and there what
    // the leg asks. Stops at the first leg that fails.
    void Journey(const Leg* begin, const Leg* end, SaveArea& saves) {
        for (const Leg* leg = begin; leg != end; ++leg)
            if (leg->what == Do::kFight) shunned.insert(leg->room);
        for (const Leg* leg = begin; leg != end; ++leg) {
            const std::string name = game.objects[static_cast<size_t>(leg->object)].name;
            SCOPED_TRACE(Name(leg->room) + ": " + name);
            std::string why;
            if (leg->by != kNone) ASSERT_TRUE(GoTo(leg->by, &why)) << why;
            ASSERT_TRUE(GoTo(leg->room, &why)) << why;
            switch (leg->what) {
            case Do::kFight:
                ASSERT_TRUE(WinTheFight(leg->object, &why)) << why;
                shunned.erase(leg->room);
                break;
            case Do::kInspect: {
                ASSERT_FALSE(h.Instances(leg->object).empty()) << "not in its room";
                const auto handed = [&] { return event[leg->flag] == 1; };
                // What it hands over is hers once the message that announces it is read. A
                // press that comes down across the way may stop her for a while: she goes on
                // trying.
                for (int tries = 0; tries < 8 && !handed(); ++tries) {
                    // Come in on a ladder, up would only climb it.
                    OffTheLadder();
                    WalkUpAndAsk(leg->object, handed);
                    Settle();
                }
                ASSERT_TRUE(handed()) << "asked, it hands nothing over" << Where(leg->object);
                break;
            }
            case Do::kTouch:
                ASSERT_FALSE(h.Instances(leg->object).empty()) << "not in its room";
                ASSERT_TRUE(Touch(leg->object)) << "never taken";
                break;
            case Do::kTurnBack:
                ASSERT_NO_FATAL_FAILURE(TurnBackWithTheSphere());
                break;
            case Do::kSave: {
                const Resume at = SaveAtTheShrine(saves);
                ASSERT_TRUE(at.saved);
                ASSERT_NO_FATAL_FAILURE(ContinueAt(saves, at, "after " + Name(leg->room)));
                break;
            }
            }
        }
    }
};

// A new game played from the file list through the intro, and then the whole journey on
// foot: every fight from its trigger to the boss's defeat, every key and crest fragment the
// gates ahead need picked up, every opener struck on the way, a save at every shrine and the
// game continued from it each time, up to the castle's save room, where she saves at the
// shrine. The first run leaves the tea there alone and goes on to the
// Queen: her first form's end is the first ending, and the title. The second run is the
// program started again, continuing the save at the shrine: she takes the tea, and the
// Queen's second form, the second ending and the staff roll follow.
TEST_F(Playthrough, ANewGameIsPlayedThroughToBothEndings) {
    ReadTheRoad();
    SaveArea saves;
    saves.StartFrom("first");
    Start();
    PlayTheIntro(1);
    ASSERT_NO_FATAL_FAILURE(Journey(std::begin(kJourney), std::end(kJourney), saves));
    std::string why;
    ASSERT_TRUE(GoTo(rmCastle01, &why)) << why;
    const Resume at = SaveAtTheShrine(saves);
    ASSERT_TRUE(at.saved);
    ASSERT_TRUE(GoTo(rmCastle02, &why)) << why;
    ASSERT_NO_FATAL_FAILURE(FightTheQueenToTheEnd(saves));

    ASSERT_NO_FATAL_FAILURE(ContinueAt(saves, at, "second"));
    ASSERT_NO_FATAL_FAILURE(AnswerTheTea(true));
    ASSERT_TRUE(GoTo(rmCastle02, &why)) << why;
    ASSERT_NO_FATAL_FAILURE(FightTheQueenToTheEnd(saves));
}
