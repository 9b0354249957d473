// The world walked end to end: a playthrough begins in the first forest room and a scripted
// player, pressing the keys a person would, walks, jumps and climbs through every exit it
// needs until every room the exits reach has been entered. Nobody is teleported: each room
// change is the controller's own, when the player crosses a room edge where an exit is, and no
// progress flag is written: the walk wins each fight it comes to, strikes the openers and takes
// the keys, goes round each shortcut still shut and comes back to open it from behind. And a
// new game walked on foot to the first save point, saved there and continued by the program
// started again from another folder.
#include "CatSphere.h"
#include "UnhurtOnTheRoad.h"
#include "FinalFight.h"
#include "WalkerGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <vector>

using namespace walker;

// The room whose scene makes her the cat the first time she comes in: the second Rudodoz
// fight's end takes her there, and the walk, like the story, comes into it no sooner.
constexpr int32_t kCatSceneRoom = rmGarden04;

class WorldWalk : public CatRoadGame, public FinalFightGame, public virtual UnhurtOnTheRoad {
  protected:
    // Wins each fight whose trigger stands in the room the walk has come into, as the
    // playthrough wins it, in the order of Fights() (a fight that follows another in the same
    // room comes after it); a won fight's trigger is gone when its room is made again, and the
    // way on that its arena held shut is open. Then, where a scene leaves her the cat (the
    // second Rudodoz fight's end, or the scene's room come into before that fight), she
    // climbs to the cat sphere as the cat and turns back with it, as a player does. The names
    // of those fights or scenes it could not get through, with why. A fight whose try is
    // lost, her health run out, and that has tries left sets `triesAgain` and ends the
    // fighting here: her death plays on, and the walk goes back to its last save. With
    // `untilALostFightIsWon`, the fighting ends as soon as a fight lost before is won.
    std::vector<std::string> FightTheFightsHere(bool untilALostFightIsWon = false) {
        std::vector<std::string> lost;
        bool goneOn = false;
        for (const Fight& f : Fights()) {
            if (f.room != h.RoomIndex() || h.Instances(f.trigger).empty()) continue;
            std::string why;
            if (standStillIn && std::string(f.name) == standStillIn) {
                standStill = 1;
                standStillIn = nullptr;
            }
            const Outcome outcome = TryTheFight(f.trigger, &why);
            const bool win = outcome == Outcome::kWon;
            // QF_WALK_ROOMS=1 prints every fight too.
            if (std::getenv("QF_WALK_ROOMS"))
                std::printf("%s: %s %s\n", f.name, win ? "won" : "lost", why.c_str());
            if (outcome == Outcome::kLost) {
                const int tryNumber = ++losses[f.name];
                ReportTheLoss(f.trigger, tryNumber);
                if (tryNumber < kTries && last.made) {
                    triesAgain = true;
                    return lost;
                }
                why += ", on each of " + std::to_string(tryNumber) + " tries" +
                       (last.made ? "" : ", before the first save");
            }
            if (!win)
                lost.push_back(std::string(f.name) + ": " + why);
            else
                won.insert(f.name);
            if (win && untilALostFightIsWon && losses.count(f.name)) return lost;
            goneOn = goneOn || f.afterRoom >= 0;
        }
        // The scene that makes her the cat plays in the room a fight's end takes her to, which
        // may come a few frames after the win.
        for (int frame = 0; goneOn && frame < 600 && Player() && cat(Player()) != 1 &&
                            h.Instances(oCatCutsceneController).empty();
             ++frame)
            StepHolding(0, false);
        if (!Player() || (cat(Player()) != 1 && h.Instances(oCatCutsceneController).empty()))
            return lost;
        UntilTheSceneGivesHerBack();
        if (!Player() || cat(Player()) != 1) return lost;
        std::string why;
        const bool hasSphere = static_cast<bool>(
            Call(vtl_Script_inventoryHasItem, main, main, item_catsphere(global)));
        if (!hasSphere && !ClimbToTheSphere(&why))
            lost.push_back("the cat's road: " + why);
        else
            TurnBackWithTheSphere();
        return lost;
    }
    // The names of the fights the walk has won, and the tries of each it lost.
    std::set<std::string> won;
    std::map<std::string, int> losses;
    // Whether a fight was just lost with tries left; the last save the walk made, at a shrine
    // it came to with progress made since the one before.
    bool triesAgain = false;
    Saved last;
    // The fight she stands still through, the first time the walk comes to it.
    const char* standStillIn = nullptr;
    // The rooms the exits reach from the first forest room, by every room's exit rows read in
    // a run of the program of its own, over when this returns.
    std::set<int32_t> RoomsTheExitsReach() {
        std::map<int32_t, std::vector<ExitRow>> rows;
        Start();
        for (int32_t index = 0; index < waitRoom; ++index) {
            if (index == rmInit) continue;
            Enter(index);
            rows[index] = Exits();
        }
        Hold({});
        h.Shutdown();
        std::set<int32_t> reach = {rmForest01};
        std::queue<int32_t> open;
        open.push(rmForest01);
        while (!open.empty()) {
            const int32_t at = open.front();
            open.pop();
            for (const ExitRow& e : rows[at])
                if (e.room >= 0 && e.room < waitRoom && reach.insert(e.room).second)
                    open.push(e.room);
        }
        return reach;
    }
    // Strikes each opener of the room the walk has come into whose flag is not set yet and
    // that no shut gate parts her from (one beyond a gate across the room's ladder, in
    // another row, the walk strikes when it comes in on its side); the names of those whose
    // flag the strikes did not set.
    std::vector<std::string> StrikeTheOpenersHere() {
        std::vector<std::string> missed;
        for (const Opener& o : kOpeners) {
            if (o.room != h.RoomIndex() || event[o.flag] == 1) continue;
            const std::vector<CInstance*> placed = h.Instances(o.object);
            SCOPED_TRACE(game.objects[static_cast<size_t>(o.object)].name);
            if (!placed.empty() && (BeyondALadderGate(placed[0]) || BeyondAShortcut(placed[0])))
                continue;
            if (!WalkUpAndStrike(placed.empty() ? nullptr : placed[0], o.flag))
                missed.push_back(game.objects[static_cast<size_t>(o.object)].name);
        }
        return missed;
    }
    // Takes each key of the room the walk has come into whose flag is not set yet; the names
    // of those it could not take.
    std::vector<std::string> TakeTheKeysHere() {
        std::vector<std::string> missed;
        for (const Key& k : kKeys) {
            if (k.room != h.RoomIndex() || event[k.flag] == 1) continue;
            if (k.after >= 0 && event[k.after] != 1) continue;
            // A character who comes only later in the story (the choir's, once the second
            // Rudodoz fight has begun) is asked when the walk comes back.
            const std::vector<CInstance*> placed = h.Instances(k.object);
            if (placed.empty() && k.how == Taken::kAsked) continue;
            SCOPED_TRACE(game.objects[static_cast<size_t>(k.object)].name);
            if (!WalkUpAndTake(placed.empty() ? nullptr : placed[0], k.flag, k.how))
                missed.push_back(game.objects[static_cast<size_t>(k.object)].name);
        }
        return missed;
    }

    // What a walk through the rooms comes to: the exit rows of each room entered, read when
    // the walk comes in; the rooms entered; the exits it could not take, with why; the names
    // of the openers it did not strike, the keys it did not take and the fights it lost.
    struct Walked {
        std::map<int32_t, std::vector<ExitRow>> exits;
        std::set<int32_t> entered;
        std::map<std::pair<int32_t, size_t>, std::string> failures;
        std::vector<std::string> unstruck, untaken, lost;
    };
    // From the first forest room, the walk to the nearest room not entered yet, by exits that
    // have not failed, again and again until every room it can come to is entered. In each
    // room come into it wins the fights, strikes the openers and takes the keys there, and
    // saves at a shrine when it has made progress since its last save; a fight lost is tried
    // again from that save. With `untilALostFightIsWon`, it stops as soon as a fight it lost
    // has been won on a later try.
    void WalkTheRooms(SaveArea& saves, Walked& walked, bool untilALostFightIsWon = false) {
        std::map<int32_t, std::vector<ExitRow>>& exits = walked.exits;
        std::set<int32_t>& entered = walked.entered;
        std::map<std::pair<int32_t, size_t>, std::string>& failures = walked.failures;
        std::vector<std::string>&unstruck = walked.unstruck, &untaken = walked.untaken,
        &lost = walked.lost;
        exits = {{h.RoomIndex(), Exits()}};
        entered = {h.RoomIndex()};
        // The exits that failed; those not tried again since an opener was last struck are
        // left out of the walk's routes.
        std::set<std::pair<int32_t, size_t>> failed, again;
        const auto struck = [&] {
            int count = 0;
            for (const Opener& o : kOpeners)
                count += event[o.flag] == 1 ? 1 : 0;
            for (const Key& k : kKeys)
                count += event[k.flag] == 1 ? 1 : 0;
            for (const Fight& f : Fights())
                count += f.flag >= 0 && event[f.flag] == 1 ? 1 : 0;
            return count;
        };
        // What the walk knows at its last save: a Restart after a lost fight brings the game back
        // to that save, and the walk with it; the rooms it has entered since are entered again,
        // their openers struck again, their keys taken again and their fights fought again.
        struct Known {
            std::set<int32_t> entered;
            std::map<std::pair<int32_t, size_t>, std::string> failures;
            std::set<std::pair<int32_t, size_t>> failed, again;
            std::set<std::string> won;
            std::vector<std::string> unstruck, untaken;
            int struck = -1;
        } known;
        // At a shrine of the room she stands in with progress made since the last save, as the
        // human she prays and saves there; a shrine she cannot come to is passed by.
        const auto saveHere = [&] {
            if (!Player() || cat(Player()) == 1 || !Shrine() || struck() == known.struck) return;
            Resume at;
            std::string why;
            const bool saved = Pray(saves, &at, &why);
            if (std::getenv("QF_WALK_ROOMS"))
                std::printf("%s: %s %s\n",
                            game.rooms[static_cast<size_t>(h.RoomIndex())].name.c_str(),
                            saved ? "saved" : "not saved", why.c_str());
            if (!saved) return;
            last = Keep(at);
            known = {entered, failures, failed, again, won, unstruck, untaken, struck()};
        };
        for (;;) {
            // The nearest room known and not entered yet, by exits that have not failed.
            const int32_t here = h.RoomIndex();
            std::map<int32_t, std::pair<int32_t, size_t>> cameBy;
            std::queue<int32_t> open;
            open.push(here);
            cameBy[here] = {-1, 0};
            int32_t goal = -1;
            while (!open.empty() && goal < 0) {
                const int32_t at = open.front();
                open.pop();
                for (size_t i = 0; i < exits[at].size(); ++i) {
                    const int32_t to = exits[at][i].room;
                    if (failed.count({at, i}) || cameBy.count(to) || Shadowed(exits[at], i) ||
                        ShutNow(at, exits[at][i]) ||
                        (to == kCatSceneRoom && event[FightOf(oRudodoz2Trigger)->flag] != 1))
                        continue;
                    cameBy[to] = {at, i};
                    if (!entered.count(to)) {
                        goal = to;
                        break;
                    }
                    open.push(to);
                }
            }
            // Every room entered: an exit that failed before an opener was struck is tried
            // again, the gate across it may be open now.
            std::optional<std::pair<int32_t, size_t>> retry;
            if (goal < 0) {
                for (const auto& a : again)
                    if (cameBy.count(a.first)) retry = a;
                if (!retry) break;
                again.erase(*retry);
                goal = retry->first;
            }
            std::vector<std::pair<int32_t, size_t>> route;
            for (int32_t at = goal; cameBy[at].first >= 0; at = cameBy[at].first)
                route.insert(route.begin(), cameBy[at]);
            if (retry) route.push_back(*retry);
            for (const auto& [at, i] : route) {
                ASSERT_EQ(h.RoomIndex(), at);
                std::string why;
                const ExitRow e = exits[at][i];
                const bool taken = Take(e, &why);
                // QF_WALK_ROOMS=1 prints every exit the walk takes or fails to take.
                if (std::getenv("QF_WALK_ROOMS"))
                    std::printf("%s -> %s: %s %s\n",
                                game.rooms[static_cast<size_t>(at)].name.c_str(),
                                game.rooms[static_cast<size_t>(e.room)].name.c_str(),
                                taken ? "entered" : "failed", why.c_str());
                if (!exits.count(h.RoomIndex())) exits[h.RoomIndex()] = Exits();
                entered.insert(h.RoomIndex());
                const int before = struck();
                const int32_t cameInto = h.RoomIndex();
                for (const std::string& name : FightTheFightsHere(untilALostFightIsWon))
                    lost.push_back(name);
                if (triesAgain) {
                    // Lost, as a player loses a fight: Restart on the game-over panel, back at the
                    // last save, and on from there.
                    triesAgain = false;
                    ASSERT_NO_FATAL_FAILURE(RestartFromTheSave(last));
                    entered = known.entered;
                    failures = known.failures;
                    failed = known.failed;
                    again = known.again;
                    won = known.won;
                    unstruck = known.unstruck;
                    untaken = known.untaken;
                    break;
                }
                // A fight that ends in another room leaves the route there.
                const bool movedOn = h.RoomIndex() != cameInto;
                if (movedOn) {
                    if (!exits.count(h.RoomIndex())) exits[h.RoomIndex()] = Exits();
                    entered.insert(h.RoomIndex());
                }
                ASSERT_TRUE(lost.empty()) << ::testing::PrintToString(lost);
                if (untilALostFightIsWon &&
                    std::any_of(losses.begin(), losses.end(),
                                [&](const auto& loss) { return won.count(loss.first) > 0; }))
                    return;
                for (const std::string& name : StrikeTheOpenersHere())
                    unstruck.push_back(name);
                for (const std::string& name : TakeTheKeysHere())
                    untaken.push_back(name);
                if (struck() > before) {
                    again.insert(failed.begin(), failed.end());
                    failed.clear();
                }
                saveHere();
                if (!taken) {
                    failures[{at, i}] = game.rooms[static_cast<size_t>(at)].name + " exit " +
                                        std::to_string(i) + " to " +
                                        game.rooms[static_cast<size_t>(e.room)].name + ": " + why;
                    failed.insert({at, i});
                    again.erase({at, i});
                    break;
                }
                failures.erase({at, i});
                again.erase({at, i});
                if (movedOn) break;
            }
            ASSERT_NE(Player(), nullptr);
        }
    }
};

// The program's own way in: a new game from the title, through the input and difficulty
// screens and the intro, and then the heroine walks out of the first room into the next.
TEST_F(WorldWalk, ANewGameWalksFromTheFirstRoomIntoTheNext) {
    SaveArea saves;
    Start();
    PlayTheIntro(3);
    const std::optional<ExitRow> next = ExitTo(rmForest02);
    ASSERT_TRUE(next.has_value());
    std::string why;
    EXPECT_TRUE(Take(*next, &why)) << why;
    EXPECT_EQ(h.RoomIndex(), rmForest02);
}

// A new game walked on foot from the first room to the forest's first save point, through
// the rooms between (striking the switch that raises the bridge on the way); the prayer saves
// there, and the program started again from another folder finds the slot and continues at
// the shrine.
TEST_F(WorldWalk, ANewGameWalkedToTheFirstSavePointSavesThereAndContinuesThereStartedElsewhere) {
    SaveArea saves;
    saves.StartFrom("first");
    Start();
    PlayTheIntro(1);
    for (int32_t next :
         {rmForest02, rmForest02C, rmForest03, rmForest04, rmForest05B, rmForest05}) {
        const std::optional<ExitRow> e = ExitTo(next);
        ASSERT_TRUE(e.has_value()) << "no exit to " << room_get_name(next).Text();
        std::string why;
        ASSERT_TRUE(Take(*e, &why)) << why;
        StrikeTheOpenersHere();
    }
    ASSERT_EQ(event[17], 1) << "the bridge's switch struck";
    ASSERT_EQ(h.Instances(SavePoint).size(), 1u);
    CInstance* shrine = h.Instances(SavePoint)[0];
    const double middle = std::floor((bbox_left(shrine).Real() + bbox_right(shrine).Real()) / 2);
    // Up to the shrine, on foot, and stand before it.
    double lastX = -1;
    int stuck = 0, jumping = 0;
    for (int frame = 0; frame < 2000 && std::abs(x(Player()).Real() - middle) > 2; ++frame) {
        OnTheRoad();
        const double px = x(Player()).Real(), off = middle - px;
        const Var* toward = off > 0 ? &key_right : &key_left;
        // Far off: run; near: short taps, so as not to overshoot.
        const bool far = std::abs(off) > 12;
        // Stuck against a step: jump it.
        stuck = far && grounded(Player()) != 0 && std::abs(px - lastX) < 0.01 ? stuck + 1 : 0;
        if (stuck > 2 && jumping == 0) jumping = 16;
        lastX = px;
        if (jumping > 1)
            Hold({toward, &key_jump});
        else if (far || frame % 3 == 0)
            Hold({toward});
        else
            Hold({});
        if (jumping > 0) --jumping;
        h.Step();
    }
    Hold({});
    h.Step(10);
    CInstance* heroine = Player();
    ASSERT_GE(x(heroine).Real(), bbox_left(shrine).Real()) << "she comes to the shrine";
    ASSERT_LE(x(heroine).Real(), bbox_right(shrine).Real()) << "she comes to the shrine";
    ASSERT_EQ(grounded(heroine).Real(), 1);
    // The game resumes at the shrine's resume point, 24 along and 48 down from its corner:
    // the ground she stands on.
    const double atX = x(shrine).Real() + 24, atY = y(shrine).Real() + 48;
    EXPECT_EQ(y(heroine).Real(), atY) << "she stands on the shrine's ground";

    // Up at the shrine: the prayer; its first entry saves the game in its slot.
    ASSERT_TRUE(PressUntil(
        key_up(global).Int(), [&] { return !h.Instances(oPray).empty(); }, 200))
        << "the prayer opens";
    const auto saved = [&] {
        const std::filesystem::path slot = saves.Find("slot1.sav");
        return !slot.empty() &&
               ReadFileText(slot.string()).find("\"room\": \"rmForest05\"") != std::string::npos;
    };
    ASSERT_TRUE(PressUntil(key_confirm(global).Int(), saved, 200)) << "the prayer saves";
    const std::string text = ReadFileText(saves.Find("slot1.sav").string());
    for (const std::string& at :
         {"\"save_x\": " + std::to_string(atX), "\"save_y\": " + std::to_string(atY)})
        EXPECT_NE(text.find(at), std::string::npos) << at << " in " << text;

    // The program again, started from another folder: continuing the slot brings the
    // heroine back to the shrine.
    Hold({});
    h.Shutdown();
    const std::filesystem::path second = saves.StartFrom("second");
    Start();
    ASSERT_EQ(std::string(working_directory(main).Get().Text()).rfind(second.string(), 0),
              std::string::npos)
        << "the save area does not follow the folder the program starts from";
    ASSERT_NO_FATAL_FAILURE(ContinueFromTheFileList(1));
    EXPECT_EQ(h.RoomIndex(), rmForest05);
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(x(Player()).Real(), atX);
    EXPECT_EQ(y(Player()).Real(), atY);
}

// A fight lost on the walk is tried again as a player tries it: her death, Restart on the
// game-over panel, back at the walk's last save with the state of that save, the rooms since
// walked again, and the fight won on the next try. She stands still through Deva's fight
// and loses it.
TEST_F(WorldWalk, AFightLostOnTheWayIsTriedAgainFromTheLastSave) {
    SaveArea saves;
    Start();
    PlayTheIntro(3);
    standStillIn = "Deva";
    Walked walked;
    ASSERT_NO_FATAL_FAILURE(WalkTheRooms(saves, walked, true));
    ASSERT_EQ(losses.size(), 1u) << "one fight lost";
    EXPECT_EQ(losses.begin()->first, "Deva");
    EXPECT_EQ(losses.begin()->second, 1) << "lost once";
    EXPECT_EQ(won.count(losses.begin()->first), 1u) << "and won on the next try";
    EXPECT_TRUE(walked.lost.empty()) << ::testing::PrintToString(walked.lost);
}

TEST_F(WorldWalk, EveryRoomTheExitsReachIsEnteredOnFoot) {
    const std::set<int32_t> reach = RoomsTheExitsReach();
    ASSERT_GT(reach.size(), 100u);
    // The program's own new game, up to the heroine free in the first forest room.
    SaveArea saves;
    Start();
    PlayTheIntro(3);
    // The fights that stand in the way the walk fights where it comes to them, the switches
    // and levers it strikes, the keys and the crest fragments it takes, and the locked doors
    // and the crest gate open by the game's own checks when she comes to them with what opens
    // them. No progress flag is written.
    Walked walked;
    ASSERT_NO_FATAL_FAILURE(WalkTheRooms(saves, walked));
    std::map<int32_t, std::vector<ExitRow>>& exits = walked.exits;
    const std::set<int32_t>& entered = walked.entered;
    const std::map<std::pair<int32_t, size_t>, std::string>& failures = walked.failures;
    std::vector<std::string>&unstruck = walked.unstruck, &untaken = walked.untaken;
    // The shortcut doors the walk did not come to from behind: to the room beyond each, and
    // back in through the exit the door stands before, onto the plate that opens it.
    const auto routeTo = [&](int32_t goal) {
        std::map<int32_t, std::pair<int32_t, size_t>> cameBy = {{h.RoomIndex(), {-1, 0}}};
        std::queue<int32_t> open;
        open.push(h.RoomIndex());
        while (!open.empty() && !cameBy.count(goal)) {
            const int32_t at = open.front();
            open.pop();
            for (size_t i = 0; i < exits[at].size(); ++i) {
                const int32_t to = exits[at][i].room;
                if (cameBy.count(to) || Shadowed(exits[at], i) || ShutNow(at, exits[at][i]))
                    continue;
                cameBy[to] = {at, i};
                open.push(to);
            }
        }
        std::vector<std::pair<int32_t, size_t>> route;
        for (int32_t at = goal; cameBy.count(goal) && cameBy[at].first >= 0; at = cameBy[at].first)
            route.insert(route.begin(), cameBy[at]);
        return route;
    };
    for (const shortcut::Shortcut& s : shortcut::kShortcuts) {
        if (!s.opensFromBehind || event[s.flag] == 1) continue;
        SCOPED_TRACE(game.objects[static_cast<size_t>(s.object)].name);
        std::optional<ExitRow> out;
        for (const ExitRow& e : exits[s.room])
            if (e.side == s.side && e.x == s.zone_x && e.y == s.zone_y) out = e;
        ASSERT_TRUE(out.has_value()) << "the walk never came into the room; it failed at "
                                     << ::testing::PrintToString(failures);
        std::vector<std::pair<int32_t, size_t>> route = routeTo(out->room);
        for (size_t i = 0; i < exits[out->room].size(); ++i) {
            const ExitRow& back = exits[out->room][i];
            if (back.room == s.room && back.side == (s.side ^ 1) && back.to_x == s.zone_x &&
                back.to_y == s.zone_y)
                route.push_back({out->room, i});
        }
        for (const auto& [at, i] : route) {
            ASSERT_EQ(h.RoomIndex(), at);
            std::string why;
            ASSERT_TRUE(Take(exits[at][i], &why)) << why;
            if (!exits.count(h.RoomIndex())) exits[h.RoomIndex()] = Exits();
        }
        for (const std::string& name : StrikeTheOpenersHere())
            unstruck.push_back(name);
    }
    std::set<std::string> missed;
    for (const auto& [at, rows] : exits)
        for (const ExitRow& e : rows)
            if (!entered.count(e.room)) missed.insert(game.rooms[static_cast<size_t>(e.room)].name);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
    EXPECT_TRUE(unstruck.empty()) << ::testing::PrintToString(unstruck);
    // A key missed once and taken when the walk came back is no miss.
    std::erase_if(untaken, [&](const std::string& name) {
        return std::any_of(std::begin(kKeys), std::end(kKeys), [&](const Key& k) {
            return game.objects[static_cast<size_t>(k.object)].name == name && event[k.flag] == 1;
        });
    });
    EXPECT_TRUE(untaken.empty()) << ::testing::PrintToString(untaken);
    // Every opener of the passages was struck and every key taken on the way, none forced.
    for (const Opener& o : kOpeners)
        EXPECT_EQ(event[o.flag], 1) << game.objects[static_cast<size_t>(o.object)].name << " in "
                                    << game.rooms[static_cast<size_t>(o.room)].name;
    for (const Key& k : kKeys)
        EXPECT_EQ(event[k.flag], 1) << game.objects[static_cast<size_t>(k.object)].name << " in "
                                    << game.rooms[static_cast<size_t>(k.room)].name;
    // Every fight of the world was won from its trigger where the walk came to it, and the
    // flag its defeat sets is set, none forced.
    for (const Fight& f : Fights()) {
        EXPECT_TRUE(won.count(f.name)) << f.name;
        if (f.flag >= 0) {
            EXPECT_EQ(event[f.flag], 1) << f.name;
        }
    }
    // And the locked ways that stand on the only way into the rooms behind them opened on
    // their own checks as the walk came to them: the church and cinder doors touched with
    // their keys (each door records its own flag), and the crest gate come to with the four
    // fragments (its scene records the gate opened).
    for (const auto& [name, flag] : std::vector<std::pair<const char*, int32_t>>{
             {"the church door", 68}, {"the cinder door", 156}, {"the crest gate", 179}})
        EXPECT_EQ(event[flag], 1) << name;
    // The walk came into every room the exits reach from the first forest room, and into
    // no other.
    std::set<std::string> unreached, beyond;
    for (int32_t room : reach)
        if (!entered.count(room)) unreached.insert(game.rooms[static_cast<size_t>(room)].name);
    for (int32_t room : entered)
        if (!reach.count(room)) beyond.insert(game.rooms[static_cast<size_t>(room)].name);
    EXPECT_TRUE(unreached.empty()) << ::testing::PrintToString(unreached);
    EXPECT_TRUE(beyond.empty()) << ::testing::PrintToString(beyond);
    EXPECT_EQ(entered.size(), reach.size());
    RecordProperty("rooms_entered", static_cast<int>(entered.size()));
}

// Things placed above the floor stand on a platform with a stack of one-way platforms below
// it: the walker reaches each by jumping up the stack from the floor under it.
TEST_F(WorldWalk, ThingsPlacedHighAreReachedByJumpingUpThePlatformsBelow) {
    struct Case {
        int32_t room, object;
    };
    const Case cases[] = {
        {rmForest11, oTriangleBug15}, // near the top of the room: eight platforms
        {rmCastle19, oTriangleBug17}, //
        {rmChurch17, oCotCat},        //
        {rmTest, oTriangleBug1},      // in the second row
        {rmForest15, oTriangleBug2},  // on a block: the ground's steps lead up
        {rmForest12F, VitFrag5},      // the fragments hang above the floor
        {rmCells19, CrestFrag02},     //
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(room_get_name(c.room).Text());
        // Into the room, and then onto the floor of the row below the thing.
        BeginAt(c.room, 32, kFloor);
        ASSERT_FALSE(h.Instances(c.object).empty());
        CInstance* thing = h.Instances(c.object)[0];
        const double tx = (bbox_left(thing).Real() + bbox_right(thing).Real()) / 2;
        const double feet = bbox_bottom(thing).Real();
        const int32_t row = static_cast<int32_t>(feet) / kZoneHeight;
        // A clear spot on the floor beside it.
        CInstance* p = Player();
        const double floorY = row * kZoneHeight + kFloor;
        std::optional<double> spot;
        for (double dx : {-64.0, 64.0, -96.0, 96.0, -128.0, 128.0, -160.0, 160.0}) {
            const double at = tx + dx;
            if (at < 16 || at > game.rooms[static_cast<size_t>(c.room)].width - 16) continue;
            if (place_meeting(p, p, at, floorY, oSolid) ||
                !place_meeting(p, p, at, floorY + 1, oSolid))
                continue;
            spot = at;
            break;
        }
        ASSERT_TRUE(spot.has_value()) << "no clear floor beside the thing";
        Stand(*spot, floorY);
        const double thingId = id(thing).Real();
        bool reached = false;
        for (int frame = 0; frame < 1500 && !reached; ++frame) {
            // A bug is caught at her touch: gone, its message read on.
            if (h.Instances(c.object).empty()) {
                reached = true;
                break;
            }
            p = Player();
            OnTheRoad();
            const double off = tx - x(p).Real();
            std::vector<const Var*> keys;
            if (std::abs(off) > 4) keys.push_back(off > 0 ? &key_right : &key_left);
            if (frame % 16 < 14) keys.push_back(&key_jump);
            Hold(keys);
            h.Step();
            // Reached: the player touches it.
            p = Player();
            reached = p && static_cast<bool>(place_meeting(p, p, x(p), y(p), thingId));
        }
        ReadOn();
        Hold({});
        ASSERT_NE(Player(), nullptr);
        EXPECT_TRUE(reached) << "the player stands at (" << x(Player()).Real() << ", "
                             << y(Player()).Real() << "), the thing's feet at " << feet;
    }
}

// The elevator's stops and its travel (1 down, -1 up, 0 at rest).
const Var miny("miny"), maxy("maxy"), dir("dir");

// The forest elevator as the game runs it: five frames into the room it drops to its lower
// stop, the one on her side, clear of the ladder between the rows; she walks up the landing
// beside it onto its floor and its plate, it carries her up its shaft through the floor
// above, and at its upper stop she steps off onto the ground beside the shaft.
TEST_F(WorldWalk, TheForestElevatorCarriesHerUpFromItsLowerStop) {
    Start();
    BeginAt(rmForest09, 40, kZoneHeight + 8);
    h.Step(10);
    ASSERT_EQ(h.Instances(ElevatorTest).size(), 1u);
    CInstance* elevator = h.Instances(ElevatorTest)[0];
    ASSERT_EQ(y(elevator).Real(), maxy(elevator).Real()) << "it rests at its lower stop";
    for (const Box& l : Ladders())
        EXPECT_FALSE(l.left < bbox_right(elevator).Real() && bbox_left(elevator).Real() < l.right &&
                     l.top < bbox_bottom(elevator).Real() && bbox_top(elevator).Real() < l.bottom)
            << "it stands in the ladder at x " << l.left;
    // Onto the middle of its floor, where the plate lies.
    const double middle =
        std::floor((bbox_left(elevator).Real() + bbox_right(elevator).Real()) / 2);
    ASSERT_TRUE(WalkUntil(middle, [&] {
        CInstance* p = Player();
        return p && grounded(p) != 0 && std::abs(x(p).Real() - middle) < 3 &&
               y(p).Real() == bbox_top(elevator).Real();
    })) << "she walks onto it";
    // It goes up with her on it.
    bool left = false;
    for (int frame = 0; frame < 400 && y(elevator).Real() != miny(elevator).Real(); ++frame) {
        StepHolding(0, false);
        left = left || dir(elevator) == -1;
    }
    EXPECT_TRUE(left) << "it travels up";
    ASSERT_EQ(y(elevator).Real(), miny(elevator).Real()) << "it comes to its upper stop";
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(y(Player()).Real(), miny(elevator).Real()) << "she rides it up";
    h.Step(5);
    // Off it onto the ground beside the shaft.
    const double off = bbox_right(elevator).Real() + 12;
    EXPECT_TRUE(WalkUntil(off,
                          [&] {
                              CInstance* p = Player();
                              return p && grounded(p) != 0 && x(p).Real() > off - 3 &&
                                     y(p).Real() <= miny(elevator).Real();
                          }))
        << "she steps off at the top, at (" << x(Player()).Real() << ", " << y(Player()).Real()
        << ")";
}
