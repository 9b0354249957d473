// The game played the way a player plays it: a new game from the file list, the intro, then
// room to room through the exits on foot, with held keys only (the heroine is never moved
// and no room is changed by the test), up to each fight, and the fight fought; a fight lost
// on her health is tried again from the last save, through the game-over panel, and so is a
// leg of the road on which her health runs out. Nothing is written to her, on the road as in
// the fights, and no progress flag is written: where a scene leaves her the cat, she turns
// back with the cat sphere, equipped in the pause screen's inventory and used with the item
// key.
#include "BossFights.h"
#include "CatSphere.h"
#include "FinalFight.h"
#include "RoadWalker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace walker;

class Playthrough : public RoadWalker,
                    public BossFightGame,
                    public FinalFightGame,
                    public CatSphereGame {
  protected:
    // From the game's start on, the game is played by keys alone: she walks on her own health
    // as a wary player walks, and any routine of the walks that writes to the game fails the
    // test (byKeysOnly).
    void PlayByKeysOnly() {
        wary = true;
        byKeysOnly = true;
    }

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

    // The progress flag counting the vitality fragments taken, and her maximum health at a new
    // game on the easiest difficulty.
    static constexpr int32_t kVitalityCount = 174;
    static constexpr double kNewGameHealth = 48;
    // Below this share of her maximum health after a fight won she goes back to pray first.
    static constexpr double kPrayBelow = 0.5;

    // Her health as she comes to the shrine of the room she is in, and what the road since
    // the last shrine took of it, by room; printed.
    void ReportTheRoad() {
        std::string where;
        double took = 0;
        for (const auto& [room, lost] : roadLossIn) {
            where += " " + Name(room) + " " + std::to_string(static_cast<int>(lost)) + ";";
            took += lost;
        }
        std::printf("shrine %s: her health %g of %g; the road took %g%s%s\n",
                    Name(h.RoomIndex()).c_str(), player_hp(global).Real(),
                    player_maxhp(global).Real(), took, where.empty() ? "" : " in", where.c_str());
        roadLossIn.clear();
    }
    // The room of the next shrine of the journey from `leg` on, or -1.
    static int32_t NextShrine(const Leg* leg, const Leg* end) {
        for (; leg != end; ++leg)
            if (leg->what == Do::kSave) return leg->room;
        return -1;
    }

    // Plays `legs` from the room she is in: the way to each leg's room on foot, and there what
    // the leg asks. A fight lost is tried again as a player tries it: Restart on the game-over
    // panel, back at the last save, and the legs since walked again, up to kTries tries of
    // each fight. So is a leg of the road on which her health runs out, up to kTries tries
    // from each shrine. A fight won with less than kPrayBelow of her health left sends her
    // back to the shrine she last saved at, to pray and save there before the road goes on.
    // Stops at the first leg that fails.
    static constexpr int kWaysOn = 3;
    void Journey(const Leg* begin, const Leg* end, SaveArea& saves) {
        const auto shun = [&](const Leg* from) {
            for (const Leg* leg = from; leg != end; ++leg)
                if (leg->what == Do::kFight) shunned.insert(leg->room);
        };
        shun(begin);
        const Leg* resume = begin;
        roadLossIn.clear();
        FreshOnTheRoad();
        for (const Leg* leg = begin; leg != end; ++leg) {
            const std::string name = game.objects[static_cast<size_t>(leg->object)].name;
            SCOPED_TRACE(Name(leg->room) + ": " + name);
            std::string why;
            // Her health run out on the road: back to the last save by the game-over panel's
            // Restart, and the legs since walked again.
            const auto lost = [&](const std::string& where) {
                idleIn = -1;
                const int tryNumber = ++roadTries[resume];
                const int32_t to = NextShrine(leg, end);
                std::printf("road %s to %s: lost try %d, %s\n",
                            last.made ? Name(last.at.room).c_str() : "the start",
                            to >= 0 ? Name(to).c_str() : "the end", tryNumber, where.c_str());
                ASSERT_LT(tryNumber, kTries) << where << ", on each of " << kTries << " tries";
                ASSERT_NO_FATAL_FAILURE(RestartFromTheSave(last));
                shun(resume);
                roadLossIn.clear();
                leg = resume - 1;
            };
            // At the shrine of the room she is in: prays and saves, and goes on from the save
            // (the program started again from folder `folder`), the legs up to this one done
            // by it. Her health run out before the save: the road lost.
            const auto pray = [&](const std::string& folder) {
                ReportTheRoad();
                Resume at;
                if (!Pray(saves, &at, &why)) {
                    ASSERT_TRUE(Down()) << why;
                    ASSERT_NO_FATAL_FAILURE(lost("her health ran out at the shrine of " +
                                                Name(h.RoomIndex())));
                    return;
                }
                ASSERT_NO_FATAL_FAILURE(ContinueAt(saves, at, folder));
                last = Keep(at);
                resume = leg + 1;
                FreshOnTheRoad();
            };
            // A way on that fails with her alive (thrown back, or come back in where she
            // set off) is set off on again from where she stands, as a player tries again.
            bool there = false;
            for (int attempt = 0; attempt < kWaysOn && !there && !Down(); ++attempt) {
                if (attempt > 0)
                    std::printf("the way on to %s set off on again from %s: %s\n",
                                Name(leg->room).c_str(), Name(h.RoomIndex()).c_str(),
                                why.c_str());
                there = (leg->by == kNone || GoTo(leg->by, &why)) && GoTo(leg->room, &why);
            }
            if (!there) {
                ASSERT_TRUE(Down()) << why;
                ASSERT_NO_FATAL_FAILURE(lost(why));
                continue;
            }
            switch (leg->what) {
            case Do::kFight: {
                const int tryNumber = ++tries[leg];
                std::printf("%s: try %d, her health %g of %g\n", FightOf(leg->object)->name,
                            tryNumber, player_hp(global).Real(), player_maxhp(global).Real());
                const Outcome outcome = TryTheFight(leg->object, &why);
                if (outcome == Outcome::kWon) {
                    shunned.erase(leg->room);
                    // Won with little of her health left: back to the shrine she last saved
                    // at, to pray before the road goes on (a leg lost after it would lose
                    // the fight too); not where the fight's end takes her on (a scene that
                    // makes her the cat, who turns back first), nor when the next fight
                    // follows in the same visit of the room (Deva's the first Rudodoz's: the
                    // room stays shut between them).
                    const Leg* shrine = resume - 1;
                    const auto followedAtOnce = [](int32_t trigger) {
                        for (const Fight& f : Fights())
                            if (f.follows == trigger) return true;
                        return false;
                    };
                    if (!last.made || resume == begin || shrine->what != Do::kSave ||
                        FightOf(leg->object)->afterRoom >= 0 || followedAtOnce(leg->object) ||
                        event[kCatForm] == 1 ||
                        player_hp(global) >= player_maxhp(global) * kPrayBelow)
                        break;
                    std::printf("back to the shrine of %s\n", Name(shrine->room).c_str());
                    if ((shrine->by != kNone && !GoTo(shrine->by, &why)) ||
                        !GoTo(shrine->room, &why)) {
                        ASSERT_TRUE(Down()) << why;
                        ASSERT_NO_FATAL_FAILURE(lost(why));
                        break;
                    }
                    ASSERT_NO_FATAL_FAILURE(pray("again after " + Name(shrine->room)));
                    break;
                }
                ASSERT_EQ(outcome, Outcome::kLost) << why;
                ReportTheLoss(leg->object, tryNumber);
                ASSERT_LT(tryNumber, kTries) << why << ", on each of " << kTries << " tries";
                ASSERT_NO_FATAL_FAILURE(RestartFromTheSave(last));
                // The legs since the save were undone by the restart: walked again.
                shun(resume);
                roadLossIn.clear();
                leg = resume - 1;
                break;
            }
            case Do::kInspect: {
                ASSERT_FALSE(h.Instances(leg->object).empty()) << "not in its room";
                const auto handed = [&] { return event[leg->flag] == 1; };
                // What it hands over is hers once the message that announces it is read. A
                // press that comes down across the way may stop her for a while: she goes on
                // trying.
                for (int tries = 0; tries < 8 && !handed() && !Down(); ++tries) {
                    // Come in on a ladder, up would only climb it.
                    OffTheLadder();
                    WalkUpAndAsk(leg->object, handed);
                    Settle();
                }
                if (Down()) {
                    ASSERT_NO_FATAL_FAILURE(lost("her health ran out in " + Name(leg->room)));
                    break;
                }
                ASSERT_TRUE(handed()) << "asked, it hands nothing over" << Where(leg->object);
                break;
            }
            case Do::kTouch: {
                const bool vitality = IsVitalityFragment(leg->object);
                // A fragment may be taken already on the way through its room (an earlier
                // leg there): the count of vitality fragments taken says so.
                if (!vitality || !h.Instances(leg->object).empty()) {
                    ASSERT_FALSE(h.Instances(leg->object).empty()) << "not in its room";
                    const bool taken = Touch(leg->object) && Settle();
                    if (Down()) {
                        ASSERT_NO_FATAL_FAILURE(lost("her health ran out in " + Name(leg->room)));
                        break;
                    }
                    ASSERT_TRUE(taken) << "never taken, or the pickup never gives her back";
                }
                if (vitality) {
                    int taken = 0;
                    for (const Leg* l = begin; l <= leg; ++l)
                        taken += l->what == Do::kTouch && IsVitalityFragment(l->object);
                    EXPECT_EQ(event[kVitalityCount].Real(), taken);
                    EXPECT_EQ(player_maxhp(global).Real(),
                              kNewGameHealth + kVitalityGainAtTheEasiest * taken);
                    std::printf("%s taken in %s: her maximum health %g\n", name.c_str(),
                                Name(leg->room).c_str(), player_maxhp(global).Real());
                }
                break;
            }
            case Do::kTurnBack:
                ASSERT_NO_FATAL_FAILURE(TurnBackWithTheSphere());
                break;
            case Do::kSave: {
                ASSERT_NO_FATAL_FAILURE(pray("after " + Name(leg->room)));
                break;
            }
            }
        }
    }
    // From the castle's save room, saved in as `castle`: the tea taken when `tea`, the Queen's
    // fight and the ending it comes to. A fight lost is tried again from the save, as the
    // other fights are, up to kTries tries.
    void ToTheQueenAndTheEnd(SaveArea& saves, const Saved& castle, bool tea) {
        for (int tryNumber = 1;; ++tryNumber) {
            if (tea) {
                ASSERT_NO_FATAL_FAILURE(AnswerTheTea(true));
            }
            std::string why;
            if (!GoTo(rmCastle02, &why)) {
                ASSERT_TRUE(Down()) << why;
                std::printf("road %s to %s: lost try %d, %s\n", Name(rmCastle01).c_str(),
                            Name(rmCastle02).c_str(), tryNumber, why.c_str());
                ASSERT_LT(tryNumber, kTries) << why << ", on each of " << kTries << " tries";
                ASSERT_NO_FATAL_FAILURE(RestartFromTheSave(castle));
                continue;
            }
            std::printf("the Queen: try %d, her health %g of %g\n", tryNumber,
                        player_hp(global).Real(), player_maxhp(global).Real());
            ASSERT_NO_FATAL_FAILURE(FightTheQueenToTheEnd(saves));
            if (!queenLost) return;
            ASSERT_LT(tryNumber, kTries) << "the Queen is lost on each of " << kTries << " tries";
            ASSERT_NO_FATAL_FAILURE(RestartFromTheSave(castle));
        }
    }

    // The last save made, and what a continue of it brings back.
    Saved last;
    // The tries of each fight leg so far, and of each leg of the road by the leg after its
    // shrine.
    std::map<const Leg*, int> tries, roadTries;
};

// A new game played from the file list through the intro, and then the whole journey on
// foot: every fight from its trigger to the boss's defeat, every key and crest fragment the
// gates ahead need picked up, every opener struck on the way, a save at every shrine and the
// game continued from it each time, up to the castle's save room, where she saves at the
// shrine. The first run leaves the tea there alone and goes on to the
// Queen: her first form's end is the first ending, and the title. The second run is the
// program started again, continuing the save at the shrine: she takes the tea, and the
// Queen's second form, the second ending and the staff roll follow.
//
// The whole of it is played on her own health: nothing is written to her on the road either.
// She prays and saves at each shrine, her health there printed, and a leg of the road on
// which her health runs out is tried again from the last save, as a fight is.
TEST_F(Playthrough, ANewGameIsPlayedThroughToBothEndings) {
    ReadTheRoad();
    SaveArea saves;
    saves.StartFrom("first");
    Start();
    PlayByKeysOnly();
    PlayTheIntro(1);
    // The journey, and the castle's save room after its last leg.
    std::vector<Leg> legs(std::begin(kJourney), std::end(kJourney));
    legs.push_back({rmCastle01, Do::kSave, SavePoint6, kNone, kNone});
    ASSERT_NO_FATAL_FAILURE(Journey(legs.data(), legs.data() + legs.size(), saves));
    ASSERT_EQ(last.at.room, rmCastle01);
    const Saved castle = last;
    ASSERT_NO_FATAL_FAILURE(ToTheQueenAndTheEnd(saves, castle, false));

    ASSERT_NO_FATAL_FAILURE(ContinueAt(saves, castle.at, "second"));
    ASSERT_NO_FATAL_FAILURE(ToTheQueenAndTheEnd(saves, castle, true));
}

// A fight lost is tried again from the last save: the first shrine saved at, the giant
// monkey's fight, where she stands still and her health runs out; her death, the game-over
// panel and its Restart bring her back to the shrine with the state of the save, she walks
// to the fight again and wins it.
TEST_F(Playthrough, ALostFightIsTriedAgainFromTheLastSave) {
    ReadTheRoad();
    SaveArea saves;
    saves.StartFrom("first");
    Start();
    PlayByKeysOnly();
    PlayTheIntro(1);
    const Leg legs[] = {kJourney[0], kJourney[1]};
    ASSERT_EQ(legs[0].what, Do::kSave);
    ASSERT_EQ(legs[1].object, oBossMonkey);
    standStill = 1;
    ASSERT_NO_FATAL_FAILURE(Journey(std::begin(legs), std::end(legs), saves));
    EXPECT_EQ(tries[&legs[1]], 2) << "lost once, won on the second try";
    EXPECT_TRUE(h.Instances(oBossMonkey).empty());
}

// A leg of the road lost is tried again from the last save: the first shrine saved at, she
// stands idle in rmForest10C on her way to the giant monkey until its imps' daggers have
// taken all her health; her death, the game-over panel and its Restart bring her back to the
// shrine with the state of the save, and she walks the leg again and wins the fight.
TEST_F(Playthrough, ALostLegOfTheRoadIsTriedAgainFromTheLastSave) {
    ReadTheRoad();
    SaveArea saves;
    saves.StartFrom("first");
    Start();
    PlayByKeysOnly();
    PlayTheIntro(1);
    const Leg legs[] = {kJourney[0], kJourney[1]};
    ASSERT_EQ(legs[0].what, Do::kSave);
    ASSERT_EQ(legs[1].object, oBossMonkey);
    idleIn = rmForest10C;
    ASSERT_NO_FATAL_FAILURE(Journey(std::begin(legs), std::end(legs), saves));
    EXPECT_EQ(roadTries[&legs[1]], 1) << "lost once on the road";
    EXPECT_EQ(tries[&legs[1]], 1) << "the fight won at the first try";
    EXPECT_TRUE(h.Instances(oBossMonkey).empty());
}
