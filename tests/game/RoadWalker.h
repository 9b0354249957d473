// The road for a player who is going somewhere: the exit graph of every room, read in a run of
// the program of its own before the game is started, and a walk on foot (held keys only) from
// the room she is in to a goal room over the fewest exits. On the way she strikes the openers
// of the rooms she passes, takes an exit that failed again once an opener has been struck,
// keeps out of the rooms of fights she has not come to yet, and goes round a shortcut still
// shut; where only a gate across a ladder still shut stands in her way, she goes to its
// opener first. In a room she can also take a fragment that hangs there.
#pragma once

#include "WalkerGame.h"

#include <cstdio>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace walker {

class RoadWalker : public virtual WalkerGame {
  protected:
    // One exit of the road: the room it leaves from and its row in that room's table.
    using Step = std::pair<int32_t, size_t>;

    // Reads the exit rows of every room of the game in a run of the program that is over when
    // this returns, so that the game is then started afresh.
    void ReadTheRoad() {
        Start();
        for (int32_t index = 0; index < waitRoom; ++index) {
            if (index == rmInit) continue;
            Enter(index);
            road[index] = Exits();
        }
        Hold({});
        h.Shutdown();
    }

    std::string Name(int32_t index) const { return game.rooms[static_cast<size_t>(index)].name; }

    // The fewest exits from `from` to `goal`, leaving out the exits in `closed`, the rooms in
    // `shunned` but the goal and the exits a gate across a ladder shuts, unless its flag is
    // set or in `opening`; empty when there is no such way.
    std::vector<Step> Route(int32_t from, int32_t goal, const std::set<Step>& closed,
                            const std::set<int32_t>& opening = {}) const {
        const auto opened = [&](const shortcut::Shortcut& g) {
            return event[g.flag] == 1 || opening.count(g.flag) > 0;
        };
        std::map<int32_t, Step> cameBy = {{from, {-1, 0}}};
        std::queue<int32_t> open;
        open.push(from);
        while (!open.empty() && !cameBy.count(goal)) {
            const int32_t at = open.front();
            open.pop();
            const auto rows = road.find(at);
            if (rows == road.end()) continue;
            for (size_t i = 0; i < rows->second.size(); ++i) {
                const int32_t to = rows->second[i].room;
                if (closed.count({at, i}) || cameBy.count(to) || Shadowed(rows->second, i) ||
                    ShutNow(at, rows->second[i]) ||
                    shortcut::ShutBy(shortcut::kLadderGates, at, rows->second[i], opened) ||
                    (to != goal && shunned.count(to)))
                    continue;
                cameBy[to] = {at, i};
                open.push(to);
            }
        }
        std::vector<Step> route;
        if (!cameBy.count(goal)) return route;
        for (int32_t at = goal; cameBy[at].first >= 0; at = cameBy[at].first)
            route.insert(route.begin(), cameBy[at]);
        return route;
    }

    // The room of the opener of a gate across a ladder, still shut, that alone stands
    // between her and `goal` where she can come to it; -1 when there is none.
    int32_t OpenerOnTheWayTo(int32_t goal, const std::set<Step>& closed) const {
        const int32_t here = h.RoomIndex();
        for (const shortcut::Shortcut& g : shortcut::kLadderGates) {
            if (event[g.flag] == 1 || Route(here, goal, closed, {g.flag}).empty()) continue;
            for (const Opener& o : kOpeners)
                if (o.flag == g.flag && o.room != here && !Route(here, o.room, closed).empty())
                    return o.room;
        }
        return -1;
    }

    // Strikes each opener of the room she is in whose flag is not set yet; how many it set.
    int StrikeTheOpenersHere() {
        int struck = 0;
        if (Down()) return struck;
        for (const Opener& o : kOpeners) {
            if (o.room != h.RoomIndex() || event[o.flag] == 1) continue;
            const std::vector<CInstance*> placed = h.Instances(o.object);
            SCOPED_TRACE(game.objects[static_cast<size_t>(o.object)].name);
            if (!placed.empty() && !BeyondAShortcut(placed[0]) && !BeyondALadderGate(placed[0]) &&
                WalkUpAndStrike(placed[0], o.flag))
                ++struck;
        }
        return struck;
    }

    // Reads a talk for one frame (TalkFrame), or, while a message holds the game still, steps
    // one frame pressing confirm every fourth; whether either was so.
    bool HeldFrame(int frame) {
        if (TalkFrame(frame)) return true;
        if (h.Instances(oGameFreezeMSG).empty()) return false;
        Hold({});
        if (frame % 4 == 0) h.KeyDown(key_confirm(global).Int());
        h.Step();
        if (frame % 4 == 0) h.KeyUp(key_confirm(global).Int());
        return true;
    }

    // Lets what plays out around her end (a talk, a message, a pickup's scene) until she is
    // back and free; whether she is.
    bool Settle() {
        Hold({});
        for (int frame = 0; frame < 3000 && !Down(); ++frame) {
            if (HeldFrame(frame)) continue;
            if (Player()) return true;
            h.Step();
        }
        return Player() != nullptr;
    }

    // Walks from the room she is in to `goal` on foot. An exit she could not take is left out
    // of the routes until an opener has been struck; the way is planned again from wherever
    // she is. A hit that throws her back over an exit into another room leaves the exit open:
    // she walks on from that room, up to kThrownBack times an exit. Whether she came into
    // `goal`; when not, `why` lists the exits that failed (or says that her health ran out).
    static constexpr int kThrownBack = 3;
    bool GoTo(int32_t goal, std::string* why) {
        std::set<Step> closed;
        std::map<Step, std::string> failures;
        std::map<Step, int> thrown;
        if (!Settle()) {
            if (Down()) {
                *why = "her health ran out in " + Name(h.RoomIndex());
                return false;
            }
            *why = "the heroine never comes back in " + Name(h.RoomIndex());
            return false;
        }
        StrikeTheOpenersHere();
        for (int plans = 0; h.RoomIndex() != goal && plans < 64; ++plans) {
            const std::vector<Step> route = Route(h.RoomIndex(), goal, closed);
            if (route.empty()) {
                // Shut in by a gate across a ladder: to its opener, and the way planned again.
                const int32_t opener = OpenerOnTheWayTo(goal, closed);
                std::string detour;
                if (opener < 0) break;
                if (!GoTo(opener, &detour)) {
                    *why = "on the way to " + Name(goal) + ", to a gate's opener: " + detour;
                    return false;
                }
                closed.clear();
                continue;
            }
            for (const auto& [at, i] : route) {
                const ExitRow e = road.at(at)[i];
                std::string failed;
                if (!Settle()) {
                    *why = Down() ? "her health ran out in " + Name(h.RoomIndex())
                                  : "the heroine never comes back in " + Name(h.RoomIndex());
                    return false;
                }
                const bool taken = Take(e, &failed);
                if (Down()) {
                    *why = failed.empty() ? "her health ran out in " + Name(h.RoomIndex()) : failed;
                    return false;
                }
                // Come into a room: its openers struck, and when that opens something, every
                // exit that failed is worth trying again.
                if (StrikeTheOpenersHere() > 0) closed.clear();
                // Held still on the way (a message, a scene): the same way again once she is
                // back.
                if (!taken && !Player()) break;
                // Thrown back over an exit by a hit: on from the room she is in.
                if (!taken && h.RoomIndex() != at && Player() &&
                    ++thrown[{at, i}] <= kThrownBack) {
                    ++thrownBack;
                    std::printf("thrown back into %s on the way from %s to %s\n",
                                Name(h.RoomIndex()).c_str(), Name(at).c_str(),
                                Name(e.room).c_str());
                    break;
                }
                if (!taken) {
                    closed.insert({at, i});
                    failures[{at, i}] = Name(at) + " to " + Name(e.room) + ": " + failed;
                    break;
                }
            }
        }
        if (h.RoomIndex() == goal) return true;
        *why = "no way on from " + Name(h.RoomIndex()) + " to " + Name(goal) + "; failed:";
        for (const auto& [step, text] : failures)
            *why += "\n  " + text;
        return false;
    }

    // Walks under `thing` and jumps into it, up the platforms below it where it hangs high,
    // until it is gone (a fragment taken); whether it is.
    // The wary walk hops only near it (within kHopNear) or where a step stops her: hopping
    // all the way, she would come down on the foes and ledges along it.
    static constexpr double kHopNear = 64;
    bool Touch(int32_t object) {
        OffTheLadder();
        // In another zone row: up or down the ladders to its row first.
        if (!h.Instances(object).empty()) ToTheRowOf(h.Instances(object)[0]);
        double lastX = -1;
        int stuck = 0, hop = 0;
        ForgetTheSkeletons();
        for (int frame = 0; frame < 3000 && !h.Instances(object).empty() && !Down(); ++frame) {
            if (HeldFrame(frame)) continue;
            CInstance* p = Player();
            if (!p) {
                h.Step();
                continue;
            }
            CInstance* thing = h.Instances(object)[0];
            const double off =
                (bbox_left(thing).Real() + bbox_right(thing).Real()) / 2 - x(p).Real();
            // A skeleton with a sword in her way: shot down from out of its reach.
            if (wary && SkeletonFrame(off > 0 ? 1 : -1)) continue;
            std::vector<const Var*> keys;
            if (std::abs(off) > 4) keys.push_back(off > 0 ? &key_right : &key_left);
            stuck = grounded(p) != 0 && std::abs(x(p).Real() - lastX) < 0.01 ? stuck + 1 : 0;
            lastX = x(p).Real();
            if (stuck > 2 && hop == 0) hop = 16;
            const bool hopping = !wary || std::abs(off) < kHopNear || hop > 0;
            if (hopping && frame % 16 < 14) keys.push_back(&key_jump);
            if (hop > 0) --hop;
            Hold(keys);
            h.Step();
        }
        Hold({});
        return h.Instances(object).empty();
    }

    // The exit rows of every room, by room.
    std::map<int32_t, std::vector<ExitRow>> road;
    // The rooms of fights not yet come to: routes keep out of them unless they are the goal.
    std::set<int32_t> shunned;
    // The times a hit threw her back over an exit on her way (GoTo).
    int thrownBack = 0;
};

} // namespace walker
