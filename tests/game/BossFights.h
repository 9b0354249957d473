// The boss fights played as a player plays them: from the room's exit she walks up to the
// fight's trigger on held keys, the intro's talk is read through with confirm presses, the
// boss is brought down (by the heroine's own strikes, or by the boss's debug hit where it has
// one), and what follows the defeat is checked: the progress flag the death sets, the music,
// the reward and the way on. The heroine is kept unhurt; the routine writes no progress
// flag, changes no room and moves no instance. Shared by the fights suite and the playthrough.
#pragma once

#include "LateFights.h"
#include "WalkerGame.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace walker {

// How a boss is brought down: the heroine's strikes (a boss with no debug hit), or the debug
// hit with `sys_debug` 1 (the W key, or the second action where that is the boss's key), or
// both: a debug hit that only brings the boss near its end, and her strikes to finish it.
enum class Blow { kStrikes, kKeyW, kAction2, kAction2AndStrikes };

// One fight, from the room she comes in from to what its defeat leaves. The aftermath is
// checked once the defeat has played out: the bosses are gone (or the game has gone on to
// `afterRoom`), any talk is over, and then what the fields ask.
struct Fight {
    // The fight's name, and the part of the world it is fought in.
    const char* name;
    const char* area;
    // The room she comes in from (through its exit to the fight's room), the fight's room,
    // and the object that starts the fight (she walks up to it).
    int32_t from, room, trigger;
    // The fight that must be won first in the same visit of the room (its trigger; -1: none).
    int32_t follows;
    // The bosses the blows bring down, and how.
    std::vector<int32_t> bosses;
    Blow blow;
    // The progress flag checked after the fight (-1: none), and whether its setting is the
    // defeat (else the bosses' going is).
    int32_t flag;
    bool flagIsTheDefeat;
    // The music stream (the global naming it) playing after the defeat (null: not checked),
    // or the music faded out by the defeat.
    const Var* music;
    bool faded;
    // Who she talks to after the defeat for the fight to end (-1: nobody).
    int32_t talker;
    // What the defeat gives: coins (`oMoney`), picked up as they fall, or an item sparkle
    // that she walks up to and takes (-1: nothing).
    int32_t reward;
    // The way on: the arena opens (no fog gate left, the scene over, the camera free); or the
    // room the game goes on to by itself (-1: it stays in the fight's room); or the heroine
    // brought down below this y (0: not checked).
    bool opens;
    int32_t afterRoom;
    double landsBelow;
    // The room the way on leads to, through the exit the fight closed or guarded (-1: the
    // game leaves the room by itself, or the next fight is in the same room).
    int32_t onward;
    // The progress flags of the fights won before this one and of the doors opened on the way
    // in (the choir's door, opened by her hand-over), set by the fights suite only.
    std::vector<int32_t> earlier;
};

// The globals naming the music streams the fights leave playing.
namespace music {
inline const Var bgmNothing{"bgmNothing"}, bgmPinacotheca2{"bgmPinacotheca2"};
} // namespace music

// The fights in the order the game reaches them. Fields: name, area; from, room, trigger;
// follows; bosses, blow; flag, flagIsTheDefeat; music, faded; talker, reward; opens,
// afterRoom, landsBelow, onward; earlier.
inline const std::vector<Fight>& Fights() {
    using music::bgmNothing, music::bgmPinacotheca2;
    // clang-format off
    static const std::vector<Fight> fights = {
        {"GiantMonkey", "Forest", rmForest10C, rmForest10B, oBossMonkey, -1, {oBossMonkey},
         Blow::kStrikes, -1, false, nullptr, false, -1, oMoney, true, -1, 0, rmForest10C, {}},
        {"Duva", "Forest", rmForest16, rmForest17, DuvaTrigger, -1, {oPPBody}, Blow::kStrikes,
         14, true, &bgmNothing, false, -1, ct_sparkle3, true, -1, 0, rmForest18, {}},
        {"Deva", "City", rmCity09, rmCity10, deva_intro_cutscene_controller, -1, {oBossDeva},
         Blow::kAction2, 76, false, nullptr, false, -1, -1, false, -1, 624, -1, {14}},
        {"FirstRudodoz", "City", rmCity09, rmCity10, oRudodoz1Trigger,
         deva_intro_cutscene_controller, {oRudodoz}, Blow::kAction2, 76, false, &bgmNothing,
         false, -1, ct_sparkle8, true, -1, 0, rmCity11, {14}},
        {"KnightMiniboss", "City", rmCity13, rmCity14, KnightMiniBossTrigger, -1,
         {oKnightMiniboss}, Blow::kAction2, 77, true, nullptr, true, -1, -1, true, -1, 0,
         rmCity13, {14, 76}},
        {"SecondRudodoz", "Garden", rmGarden05, rmGarden01, oRudodoz2Trigger, -1, {oRudodoz},
         Blow::kAction2, 89, false, &bgmNothing, false, -1, -1, false, rmGarden04, 0, -1,
         {14, 76, 77}},
        {"Mosquito", "Cells", rmCells17, rmCells18, oMosquitoBossController, -1,
         {oMosquitoBoss}, Blow::kAction2AndStrikes, 116, false, &bgmNothing, false, -1,
         ct_sparkle14, true, -1, 0, rmCells19, {14, 76, 77, 86, 89}},
        {"Rodori", "Church", rmChurch08, rmChurch09, RodoriTrigger, -1, {oRodoriBoss},
         Blow::kKeyW, 61, true, nullptr, true, -1, ct_sparkle4, true, -1, 0, rmChurch09B,
         {14, 76, 77, 86, 89, 116}},
        {"Ero", "Church", rmChurch21, rmChurch22, oMinibossEro, -1, {oMinibossEro},
         Blow::kStrikes, 78, true, nullptr, false, -1, oMoney, true, -1, 0, rmChurch21,
         {14, 76, 77, 86, 89, 116, 61}},
        {"Choir", "Church", rmChurch04B, rmChurch04C, oChoirBossTrigger, -1, {oChoirBoss},
         Blow::kKeyW, 106, true, &bgmNothing, false, -1, ct_sparkle22, true, -1, 0, rmChurch04B,
         {14, 76, 77, 86, 89, 116, 61, 78, 152}},
        {"Arsonist", "Exile", rmExile20, rmExile21, oArsonistIntroController, -1,
         {oArsonistBoss}, Blow::kKeyW, 158, true, nullptr, true, -1, ct_sparkle17, true, -1, 0,
         rmExile23, {14, 76, 77, 86, 89, 116, 61, 78, 106}},
        {"ZidivuAndVerazuva", "Paint", rmPaint24, rmPaint14, oZidivuTrigger, -1,
         {oZidivuBoss, oMagBoss, oMagBoss2}, Blow::kKeyW, 102, false, &bgmPinacotheca2, false,
         oVerazuvaNPC, ct_sparkle20, true, -1, 0, rmCourtyard,
         {14, 76, 77, 86, 89, 116, 61, 78, 106, 158}},
        {"Silk", "Castle", rmCastle11, rmCastle10, oSilkTrigger, -1, {oSilkBoss}, Blow::kKeyW,
         100, true, nullptr, true, -1, -1, true, -1, 0, rmCastle18,
         {14, 76, 77, 86, 89, 116, 61, 78, 106, 158, 102}},
    };
    // clang-format on
    return fights;
}

// A fight's name in test output.
inline void PrintTo(const Fight& f, std::ostream* os) {
    *os << f.name;
}

// The fights of one part of the world.
inline std::vector<Fight> FightsIn(const std::string& area) {
    std::vector<Fight> them;
    for (const Fight& f : Fights())
        if (area == f.area) them.push_back(f);
    return them;
}

// The fight started by `trigger` (its trigger object), or null.
inline const Fight* FightOf(int32_t trigger) {
    for (const Fight& f : Fights())
        if (f.trigger == trigger) return &f;
    return nullptr;
}

// Frames the walk up to the trigger, the fight with its intro, and the aftermath may take.
constexpr int kFramesToTrigger = 3000, kFramesToWin = 30000, kFramesAfter = 3000;
// Frames of a fight (its boss there, no scene running) before the first blow.
constexpr int kFramesBeforeBlows = 120;

class BossFightGame : public virtual WalkerGame, public virtual LateFighter {
  public:
    // With the heroine in the fight's room (come in through an exit, or still there after
    // the fight the table says comes first), walks her up to the fight's trigger `trigger`,
    // reads the intro through, brings the bosses down and checks what the defeat leaves; true
    // when all of it happened, else false with the reason in `why`. Holds keys and presses
    // confirm (and the debug keys) only; the heroine is kept unhurt; `sys_debug` is 1 only
    // while a debug hit is due.
    bool WinTheFight(int32_t trigger, std::string* why) {
        const Fight* fight = FightOf(trigger);
        if (!fight) {
            *why = "no fight starts at object " + std::to_string(trigger);
            return false;
        }
        if (h.RoomIndex() != fight->room) {
            *why = std::string("not in the room of the fight with ") + fight->name;
            return false;
        }
        reward = false;
        owed = true;
        money = player_money(global).Real() + money_queue(global).Real();
        OffTheLadder();
        if (!ToTheTrigger(*fight, why)) return false;
        if (!BringDown(*fight, why)) return false;
        return Aftermath(*fight, why);
    }

    // A game begun in the room fight `f` is come to from, with the heroine standing before
    // its exit to the fight's room, in the zone the exit leaves from, and the earlier fights'
    // flags set; takes the exit.
    void ComeInThroughTheExit(const Fight& f) {
        Enter(f.from);
        const std::optional<ExitRow> out = ExitTo(f.room);
        ASSERT_TRUE(out.has_value())
            << "no exit from " << game.rooms[static_cast<size_t>(f.from)].name;
        const double left = out->x * kZoneWidth, top = out->y * kZoneHeight;
        // Far enough in from the side to stand clear of a gate across the way out and the
        // wall over it.
        const double at = out->side == kLeft    ? left + 80
                          : out->side == kRight ? left + kZoneWidth - 80
                                                : left + kZoneWidth / 2;
        BeginAt(f.from, at, top + 64);
        for (int32_t flag : f.earlier)
            event[flag] = 1;
        std::string why;
        ASSERT_TRUE(Take(*ExitTo(f.room), &why)) << why;
    }

  protected:
    static inline const Var sys_debug{"sys_debug"}, key_action2{"key_action2"},
        cutscene{"cutscene"}, cam_focus{"cam_focus"}, facing{"facing"}, hp{"hp"},
        sys_bgm_target{"sys_bgm_target"}, player_money{"player_money"}, money_queue{"money_queue"},
        item_drop{"item_drop"};
    static constexpr int32_t kKeyW = 87;

    // QF_FIGHT_TRACE=1 prints the heroine, the first boss there and the fight's state every
    // 30 frames.
    void Trace(const Fight& f, const char* stage, int frame) const {
        if (!std::getenv("QF_FIGHT_TRACE") || frame % 30 != 0) return;
        CInstance* p = Player();
        CInstance* boss = nullptr;
        // (Only an enemy has hit points: reading them of another is an error.)
        for (int32_t b : f.bosses)
            if (!boss && !h.Instances(b).empty() && object_is_ancestor(b, oEnemy) == 1)
                boss = h.Instances(b)[0];
        std::printf("%s %d: room %d, heroine (%.1f, %.1f), boss (%.1f, %.1f) hp %g, dialog %g, "
                    "cutscene %g, cam_focus %g, music target %g\n",
                    stage, frame, h.RoomIndex(), p ? x(p).Real() : -1, p ? y(p).Real() : -1,
                    boss ? x(boss).Real() : -1, boss ? y(boss).Real() : -1,
                    boss ? hp(boss).Real() : -1, dialog(global).Real(), cutscene(global).Real(),
                    cam_focus(global).Real(), sys_bgm_target(global).Real());
    }

    // The zone row of the room that a point at height `at` is in.
    int32_t RowOf(double at) const {
        const int32_t rows = std::max(
            1, (static_cast<int32_t>(game.rooms[static_cast<size_t>(h.RoomIndex())].height) +
                kZoneHeight - 1) /
                   kZoneHeight);
        return std::clamp(static_cast<int32_t>(std::floor((at - 1) / kZoneHeight)), 0, rows - 1);
    }

    size_t BossCount(const Fight& f) const {
        size_t n = 0;
        for (int32_t boss : f.bosses)
            n += h.Instances(boss).size();
        return n;
    }
    // Whether the fight has begun: its talk or scene runs, a boss is there, or the trigger
    // has gone (a boss that is its own trigger begins when she comes near it).
    bool Started(const Fight& f) const {
        if (f.trigger == f.bosses[0]) {
            const std::vector<CInstance*> it = h.Instances(f.trigger);
            return it.empty() || std::abs(x(it[0]).Real() - x(Player()).Real()) < 96;
        }
        return dialog(global) != 0 || cutscene(global) == 1 || BossCount(f) > 0 ||
               h.Instances(f.trigger).empty();
    }

    // Walks her toward the trigger, and on past it the same way, until the fight has begun.
    bool ToTheTrigger(const Fight& f, std::string* why) {
        const std::vector<CInstance*> placed = h.Instances(f.trigger);
        if (placed.empty()) {
            *why = std::string("no ") + game.objects[static_cast<size_t>(f.trigger)].name +
                   " in the room";
            return false;
        }
        const double target = x(placed[0]).Real();
        // A trigger in another row of the room: up or down the ladders to that row first,
        // the way the walk to an exit there goes.
        const int32_t row = RowOf(y(placed[0]).Real());
        const auto there = [&] {
            CInstance* p = Player();
            return Started(f) || (p && RowOf(y(p).Real()) == row && grounded(p) != 0 &&
                                  useladder(p) == 0 && usingladder(p) == 0);
        };
        if (!there()) {
            const int32_t side = target > x(Player()).Real() ? kRight : kLeft;
            const ExitRow toward{static_cast<int32_t>(target) / kZoneWidth, row, side, 0, 0, -1};
            if (!Take(toward, why, there)) return false;
        }
        const int32_t onward = target > x(Player()).Real() ? 1 : -1;
        bool passed = false;
        jumping = stuck = 0;
        lastX = -1;
        for (int frame = 0; frame < kFramesToTrigger; ++frame) {
            CInstance* p = Player();
            if (!p) {
                *why = "the heroine is gone";
                return false;
            }
            Trace(f, "to the trigger", frame);
            if (Started(f)) return true;
            const double px = x(p).Real();
            // Once at the trigger or past it, on the same way.
            passed = passed || std::abs(target - px) <= 4 || (target - px) * onward < 0;
            const int32_t toward = passed ? onward : target > px ? 1 : -1;
            stuck = grounded(p) != 0 && std::abs(px - lastX) < 0.01 ? stuck + 1 : 0;
            lastX = px;
            if (stuck > 2 && jumping == 0) jumping = 16;
            StepHolding(toward, jumping > 1);
            if (jumping > 0) --jumping;
        }
        *why = std::string("the fight with ") + f.name + " never began";
        return false;
    }

    // One frame of the heroine's fight on foot against `foe`: closes in under the middle of
    // its box, turns to it, jumps and strikes at the top of the jump (a narrow or floating
    // foe is reached only from close by and from the air).
    void StrikeFrame(CInstance* foe, int frame) {
        CInstance* p = Player();
        const double off = (bbox_left(foe).Real() + bbox_right(foe).Real()) / 2 - x(p).Real();
        int32_t toward = 0;
        if (std::abs(off) > 12)
            toward = off > 0 ? 1 : -1;
        else if ((off > 0) != (facing(p).Real() > 0) && std::abs(off) > 1 && frame % 8 == 0)
            toward = off > 0 ? 1 : -1;
        stuck =
            toward != 0 && grounded(p) != 0 && std::abs(x(p).Real() - lastX) < 0.01 ? stuck + 1 : 0;
        if (stuck > 2 && jumping == 0) jumping = 16;
        lastX = x(p).Real();
        bool jump = jumping > 1, strike = false;
        if (jumping > 0) --jumping;
        if (std::abs(off) <= 40 && jumping == 0) {
            const int beat = frame % 40;
            jump = beat < 12;
            strike = beat >= 6 && beat < 20 && beat % 2 == 0;
        }
        StepHolding(toward, jump, strike);
    }

    // Notes what the defeat gives as soon as it is there (coins are picked up at once), and
    // whether the bosses still owe their reward (a poisoning, which no invulnerability keeps
    // off, takes it away as a hit does).
    void LookForTheReward(const Fight& f) {
        if (f.reward < 0) return;
        for (int32_t boss : f.bosses)
            for (CInstance* b : h.Instances(boss))
                owed = item_drop(b) == 1;
        reward = reward || !h.Instances(f.reward).empty() ||
                 (f.reward == oMoney &&
                  player_money(global).Real() + money_queue(global).Real() > money);
    }

    // Reads the intro through and brings the bosses down: until the defeat sets its flag, or
    // the bosses, once there, are all gone, or the game has gone on to the room it goes to.
    bool BringDown(const Fight& f, std::string* why) {
        const bool strikes = f.blow == Blow::kStrikes || f.blow == Blow::kAction2AndStrikes;
        const bool debug = f.blow != Blow::kStrikes;
        const int32_t debugKey = f.blow == Blow::kKeyW ? kKeyW : key_action2(global).Int();
        const bool flagged = f.flagIsTheDefeat && event[f.flag] != 1;
        bool seen = false;
        int fought = 0;
        double firstHp = -1;
        jumping = stuck = 0;
        lastX = -1;
        const Tactics* own = TacticsFor(f.trigger, difficulty);
        if (own) BeginOwnFight();
        for (int frame = 0; frame < kFramesToWin; ++frame) {
            LookForTheReward(f);
            const size_t bosses = BossCount(f);
            seen = seen || bosses > 0;
            const bool goneOn = f.afterRoom >= 0 && h.RoomIndex() == f.afterRoom;
            if (goneOn || (flagged ? event[f.flag] == 1 : seen && bosses == 0)) {
                sys_debug(global) = 0;
                if (own) {
                    EndOwnFight();
                    ReportOwnFight(f.name, frame);
                }
                Hold({});
                return true;
            }
            if (h.RoomIndex() != f.room || !Player()) {
                sys_debug(global) = 0;
                if (own) EndOwnFight();
                *why = std::string("the fight with ") + f.name + " left the room or her";
                return false;
            }
            Trace(f, "fight", frame);
            // A boss with tactics of her own is fought on her own health (LateFights.h).
            if (own) {
                OwnFightFrame(*own, f.bosses, frame);
                continue;
            }
            if (TalkFrame(frame)) continue;
            CInstance* foe = nullptr;
            for (int32_t boss : f.bosses)
                if (!foe && !h.Instances(boss).empty()) foe = h.Instances(boss)[0];
            if (!foe || cutscene(global) == 1) {
                StepHolding(0, false);
                continue;
            }
            // The debug key is pressed on one frame of every four, the boss's step reads it;
            // from a while into the fight, as a player would land her blows (a boss beaten
            // at once would end before its own start has played: its music, its moves).
            if (++fought < kFramesBeforeBlows) {
                StepHolding(0, false);
                continue;
            }
            // A debug hit that only brings the boss near its end is dealt once.
            const bool once = f.blow == Blow::kAction2AndStrikes;
            if (once && firstHp < 0) firstHp = hp(foe).Real();
            const bool press = debug && frame % 4 == 0 && (!once || hp(foe) == firstHp);
            if (debug) sys_debug(global) = 1;
            if (press) h.KeyDown(debugKey);
            if (strikes)
                StrikeFrame(foe, frame);
            else
                StepHolding(0, false);
            if (press) h.KeyUp(debugKey);
        }
        sys_debug(global) = 0;
        if (own) EndOwnFight();
        Hold({});
        *why = std::string(f.name) + " is not beaten after " + std::to_string(kFramesToWin) +
               " frames";
        return false;
    }

    // Whether the defeat has played out: the game gone on to the room it goes to, or the
    // bosses gone, their talk over and, where the arena opens, its gates gone and the scene
    // over.
    bool PlayedOut(const Fight& f) const {
        if (f.afterRoom >= 0) return h.RoomIndex() == f.afterRoom;
        // A boss may stay where it fell (as stone) once its defeat's flag is set.
        const bool fell = f.flagIsTheDefeat && event[f.flag] == 1;
        if ((!fell && BossCount(f) > 0) || dialog(global) != 0) return false;
        if (f.opens)
            return h.Instances(oFogGate).empty() && cutscene(global) == 0 && cam_focus(global) == 0;
        return f.landsBelow == 0 || (Player() && y(Player()).Real() > f.landsBelow);
    }
    // Steps (any talk read through) until `done` holds or `limit` frames have run.
    template <class Done> bool WaitUntil(const Fight& f, Done done, int limit) {
        for (int frame = 0; frame < limit && !done(); ++frame) {
            Trace(f, "after", frame);
            LookForTheReward(f);
            if (!TalkFrame(frame)) StepHolding(0, false);
        }
        return done();
    }

    // Walks up to the first `object` and presses up until `done` holds (a talk it starts is
    // read through); whether it came to hold.
    template <class Done> bool WalkUpAndAsk(int32_t object, Done done) {
        for (int tries = 0; tries < 4 && !done(); ++tries) {
            const std::vector<CInstance*> them = h.Instances(object);
            if (them.empty()) return done();
            const double centre = (bbox_left(them[0]).Real() + bbox_right(them[0]).Real()) / 2;
            WalkUntil(centre, [&] {
                CInstance* p = Player();
                return p && grounded(p) != 0 && std::abs(x(p).Real() - centre) < 6;
            });
            PressUntil(
                key_up(global).Int(), [&] { return done() || dialog(global) != 0; }, 60);
            for (int frame = 0; frame < 2000 && dialog(global) != 0; ++frame)
                TalkFrame(frame);
            Hold({});
        }
        return done();
    }

    // Lets the defeat play out (its talks read through, the one she must ask for asked),
    // takes the reward and checks what the defeat leaves.
    bool Aftermath(const Fight& f, std::string* why) {
        if (f.talker >= 0) {
            WaitUntil(
                f, [&] { return BossCount(f) == 0 && !h.Instances(f.talker).empty(); },
                kFramesAfter);
            WalkUpAndAsk(f.talker, [&] { return f.flag < 0 || event[f.flag] == 1; });
        }
        WaitUntil(
            f, [&] { return PlayedOut(f); }, kFramesAfter);
        // A few frames more: whatever the defeat's last step set off has run.
        WaitUntil(
            f, [] { return false; }, 30);
        std::string missing;
        if (!PlayedOut(f)) missing += "; the defeat has not played out";
        if (f.flag >= 0 && event[f.flag] != 1)
            missing += "; flag " + std::to_string(f.flag) + " is not set";
        if (f.music && audio_is_playing(main, main, (*f.music)(global)) != 1)
            missing += std::string("; its music (") + f.music->Name() + ") is not playing";
        if (f.faded && sys_bgm_target(global) != 0) missing += "; the music is not faded out";
        if (f.reward >= 0 && !reward && (owed || f.reward == oMoney))
            missing += std::string("; no ") + game.objects[static_cast<size_t>(f.reward)].name;
        // An item sparkle is hers when she has taken it.
        if (f.reward >= 0 && f.reward != oMoney && reward &&
            !WalkUpAndAsk(f.reward, [&] { return h.Instances(f.reward).empty(); }))
            missing += std::string("; she could not take the ") +
                       game.objects[static_cast<size_t>(f.reward)].name;
        if (missing.empty()) return true;
        *why = std::string("after ") + f.name + ":" + missing.substr(1);
        return false;
    }

    // The state of the walk on foot in a fight, and what the fight has given.
    int jumping = 0, stuck = 0;
    double lastX = -1;
    bool reward = false, owed = true;
    double money = 0;
};

} // namespace walker
