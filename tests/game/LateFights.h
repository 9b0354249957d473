// The heroine's own fight against the later bosses (Rodori, Ero, the choir, the Arsonist,
// Zidivu and Verazuva, Silk, the Queen's two forms), played with keys only: her blows, her
// bow (held and let go, charged or not), her roll and her jumps. Nothing keeps her unhurt
// here: she lives on her own health, rolling through what comes at her (a roll's first
// frames let every blow pass) and keeping her distance from a boss that is not reeling.
// Each boss's own ways (where she stands, when she shoots, what she rolls from) are one row
// of the tactics table.
#pragma once

#include "WalkerGame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace walker {

class LateFighter;
// A boss fought by moves of its own, one frame of them (see LateFighter::RodoriFrame).
inline void RodoriDuel(LateFighter& fighter, CInstance* foe, int frame);

// How she fights one boss.
struct Tactics {
    // The object that starts the fight (its trigger).
    int32_t trigger;
    // The distance she keeps from the boss's middle while it is not reeling, shooting from
    // there; 0: she fights it on foot only, staying close.
    double keep;
    // Frames the bow is held before it is let go (20 or more: a charged arrow of 2).
    int charge;
    // Whether she closes in with her blows while the boss reels from a blow (its hurt or
    // hit-stop running), its touch then harmless.
    bool closeInWhenReeling;
    // Frames the bow is held for her first shot, from her distance before the boss has
    // stirred (120 or more: three arrows of 2); 0: none.
    int opening;
    // Whether she rolls away from the boss's touch while it does not reel (through it when
    // her back is to a wall).
    bool rollFromTouch;
    // The hardest difficulty on which she wins it so far (harder: the fight is left to the
    // fights' own way).
    int upToDifficulty;
    // A fight of its own moves, in place of the ones above, once the talk and the scene are
    // over (null: the moves above).
    void (*duel)(LateFighter& fighter, CInstance* foe, int frame) = nullptr;
};

inline const std::vector<Tactics>& LateTactics() {
    static const std::vector<Tactics> table = {
        // Ero stirs only when struck or seen close in front: the three arrows first, then her
        // blows kept up, so that Ero reels (and her touch is harmless) until she falls.
        {oMinibossEro, 0, 24, true, 125, false, 2},
        // Silk: on foot, close in with her blows, rolling from her touch while she does not
        // reel. On the normal difficulty (32 health) she falls in some fights.
        {oSilkTrigger, 0, 24, true, 0, true, 1},
        // Rodori: her blows from just outside its touch, a roll through each dash and leap
        // (see RodoriFrame). Won 28 times in 28 runs, in 7900 to 15100 frames, with 33 to 48
        // of her 48 health left.
        {RodoriTrigger, 0, 0, false, 0, false, 1, RodoriDuel},
    };
    return table;
}

inline const Tactics* TacticsFor(int32_t trigger, int difficulty) {
    for (const Tactics& t : LateTactics())
        if (t.trigger == trigger && difficulty <= t.upToDifficulty) return &t;
    return nullptr;
}

class LateFighter : public virtual WalkerGame {
  protected:
    static inline const Var roll{"roll"}, attack{"attack"}, hurt{"hurt"}, freeze{"freeze"},
        dmg{"dmg"}, facing_{"facing"}, bow_attack{"bow_attack"}, key_action1{"key_action1"},
        attack_chain{"attack_chain"},
        key_attack2{"key_attack2"}, cutscene_{"cutscene"}, hp_{"hp"},
        sprite_index{"sprite_index"}, object_index{"object_index"},
        room_width{"room_width"};

    // Begins a fight of hers: her keys of the bow and the roll let go, what she has seen
    // forgotten.
    void BeginOwnFight() {
        seen.clear();
        bowHeld = 0;
        rolled = false;
        opened = false;
        lastHp = player_hp(global).Real();
        lastPx = -1;
        stuckOwn = jumpingOwn = 0;
        tells.clear();
        dashAt = -1000;
    }
    // Lets go of every key of hers.
    void EndOwnFight() {
        SetKey(key_attack2, false);
        SetKey(key_action1, false);
        Hold({});
    }
    // Prints one line of the fight's report: its frames and the health she ended it with.
    void ReportOwnFight(const char* name, int frames) const {
        std::printf("fight %s: %d frames, her health %g of %g\n", name, frames,
                    player_hp(global).Real(), player_maxhp(global).Real());
    }

    // One frame of her fight against the first of `bosses` there, by the tactics `t`: a talk
    // read (confirm pressed every fourth frame), a scene waited through, or the fight.
    void OwnFightFrame(const Tactics& t, const std::vector<int32_t>& bosses, int frame) {
        if (dialog(global) != 0) {
            EndOwnFight();
            if (frame % 4 == 0) h.KeyDown(key_confirm(global).Int());
            h.Step();
            if (frame % 4 == 0) h.KeyUp(key_confirm(global).Int());
            return;
        }
        CInstance* foe = nullptr;
        for (int32_t boss : bosses)
            if (!foe && !h.Instances(boss).empty()) foe = h.Instances(boss)[0];
        CInstance* p = Player();
        if (!foe || !p || cutscene_(global) == 1) {
            EndOwnFight();
            h.Step();
            return;
        }
        if (t.duel) {
            t.duel(*this, foe, frame);
            return;
        }
        const double px = x(p).Real(), pmid = (bbox_top(p).Real() + bbox_bottom(p).Real()) / 2;
        const double fx = (bbox_left(foe).Real() + bbox_right(foe).Real()) / 2;
        const double off = fx - px;
        const int32_t toBoss = off > 0 ? 1 : -1;
        const bool reeling = hurt(foe) > 0 || freeze(foe) > 0;
        // QF_FIGHT_TRACE=1: what struck her, as she is struck,
        if (std::getenv("QF_FIGHT_TRACE") && player_hp(global).Real() < lastHp) {
            std::printf("own %d: struck to %g (grounded %g attack %g roll %g), near her:", frame,
                        player_hp(global).Real(), grounded(p).Real(), attack(p).Real(),
                        roll(p).Real());
            for (CInstance* it : h.Instances()) {
                const int32_t object = object_index(it).Int();
                if (object_is_ancestor(object, oEnemy) != 1) continue;
                if (std::abs(x(it).Real() - px) > 64) continue;
                std::printf(" %s(%.0f,%.0f dmg %g spr %s)",
                            game.objects[static_cast<size_t>(object)].name.c_str(), x(it).Real(),
                            y(it).Real(), dmg(it).Real(), sprite_get_name(sprite_index(it)).Text());
            }
            std::printf("\n");
        }
        lastHp = player_hp(global).Real();
        // and her health and moves, and the boss's, every 10 frames.
        // (Verazuva's first form, no foe of hers, has no health to show.)
        if (std::getenv("QF_FIGHT_TRACE") && frame % 10 == 0 &&
            object_is_ancestor(object_index(foe).Int(), oEnemy) == 1)
            std::printf("own %d: her (%.0f, %.0f) hp %g roll %g attack %g; boss %s (%.0f, %.0f) "
                        "hp %g reeling %d sprite %s\n",
                        frame, px, y(p).Real(), player_hp(global).Real(), roll(p).Real(),
                        attack(p).Real(), game.objects[static_cast<size_t>(object_index(foe).Int())].name.c_str(),
                        fx, y(foe).Real(), hp_(foe).Real(), reeling ? 1 : 0,
                        sprite_get_name(sprite_index(foe)).Text());

        // What comes at her: she rolls (through it when it is on both sides, else away).
        const bool onFoot = t.keep == 0 || (t.closeInWhenReeling && reeling);
        const bool boss = !reeling && (!onFoot || t.rollFromTouch);
        const int danger = Danger(p, foe, !boss, 8);
        // What will come at her before a swing ends: no swing begun then.
        const bool threat = boss && Danger(p, foe, false, 30) != 0;
        Look();
        const bool canRoll = grounded(p) != 0 && roll(p).Real() <= 10 && attack(p) < 15 &&
                             hurt(p) == 0;
        std::vector<const Var*> keys;
        bool rollNow = false, shoot = false, strike = false, jump = false;
        int32_t toward = 0;
        // Her back to a wall with the boss close in front: through it with a roll.
        const bool cornered = t.rollFromTouch && !reeling && std::abs(off) < 64 &&
                              Walled(p, px - toBoss * 24);
        if (cornered && canRoll) {
            rollNow = true;
            toward = toBoss;
        } else if (danger != 0 && canRoll) {
            rollNow = true;
            // The boss itself coming at her: through it (a roll passes through a foe), so
            // that it runs on past her; anything else: away from it.
            toward = dangerIsBoss ? danger : -danger;
            // Against a wall: through what comes instead.
            if (Walled(p, px - danger * 96)) toward = danger;
        } else if (t.opening > 0 && !opened) {
            // The opening shot, from her distance: held while she stands off, let go once it
            // is charged and she faces the boss.
            const double dist = std::abs(off);
            if (dist < 130)
                toward = -toBoss;
            else if (dist > 200)
                toward = toBoss;
            const bool facingIt = (off > 0) == (facing_(p).Real() > 0);
            if (toward == 0 && !facingIt && bowHeld > t.opening) toward = toBoss;
            ++bowHeld;
            const bool release = bowHeld > t.opening && toward == 0 && facingIt;
            SetKey(key_attack2, !release);
            if (release) {
                opened = true;
                bowHeld = 0;
            }
        } else if (onFoot) {
            // On foot: up to the boss's near side, within the reach of her swing (its box
            // reaches 32 in front of her) but clear of its touch while it does not reel;
            // facing it, the blows chained.
            const double gap = off > 0 ? bbox_left(foe).Real() - px : px - bbox_right(foe).Real();
            const bool facingIt = (off > 0) == (facing_(p).Real() > 0);
            if (gap > 22 || (!facingIt && gap > 12))
                toward = toBoss;
            else if (gap < 12 && !reeling)
                toward = -toBoss;
            else if (!facingIt)
                toward = toBoss;
            strike = gap <= 30 && facingIt && frame % 6 == 0 && !threat;
        } else {
            // At her distance: back off when too near, up when too far, and shoot facing it.
            const double dist = std::abs(off);
            if (dist < t.keep - 24)
                toward = -toBoss;
            else if (dist > t.keep + 40)
                toward = toBoss;
            const bool facingIt = (off > 0) == (facing_(p).Real() > 0);
            if (!facingIt && bowHeld == 0) toward = toBoss;
            shoot = facingIt || bowHeld > 0;
        }
        // Never out through the room's side.
        if (toward != 0 && !rollNow && OutOfRoom(p, px + toward * 24)) toward = 0;
        // Stuck against a step: jump it.
        stuckOwn = toward != 0 && grounded(p) != 0 && std::abs(px - lastPx) < 0.01 ? stuckOwn + 1
                                                                                 : 0;
        lastPx = px;
        if (stuckOwn > 2 && jumpingOwn == 0 && std::abs(off) > 100) jumpingOwn = 16;
        if (jumpingOwn > 0) {
            jump = jumpingOwn > 1;
            --jumpingOwn;
        }
        (void)pmid;
        if (toward < 0) keys.push_back(&key_left);
        if (toward > 0) keys.push_back(&key_right);
        if (jump) keys.push_back(&key_jump);
        if (strike) keys.push_back(&key_attack);
        Hold(keys);
        // The roll: pressed afresh.
        SetKey(key_action1, rollNow && !rolled);
        rolled = rollNow && !rolled;
        // The bow: held for its charge, then let go (a press of the roll lets it go too).
        if (t.opening > 0 && !opened) {
        } else if (shoot && !rollNow) {
            ++bowHeld;
            SetKey(key_attack2, bowHeld <= t.charge);
            if (bowHeld > t.charge + 1) bowHeld = 0;
        } else {
            bowHeld = 0;
            SetKey(key_attack2, false);
        }
        h.Step();
    }

    // One frame of her duel with Rodori, whose harm is its body (its touch, and its sword's
    // box that rides on it) coming at her: she stands just outside its touch and chains
    // her blows (at once while it reels, else one blow asked for only as the last ends); its
    // dash is told by its lightning's pose 29 frames before and by charge rings gathering at
    // it 23 frames before (a second ring 14 before), its leap by its crouch: no blow is begun
    // that she could not roll out of before it comes, and a roll through the dash (whose
    // first frames let it pass) begins as it comes. Whatever of it is about to meet
    // her she rolls from: through it when it comes her way or a wall is at her back.
    void RodoriFrame(CInstance* foe, int frame) {
        CInstance* p = Player();
        const double px = x(p).Real();
        const double bl = bbox_left(foe).Real(), br = bbox_right(foe).Real(),
                     bt = bbox_top(foe).Real(), bb = bbox_bottom(foe).Real();
        const double fx = (bl + br) / 2, off = fx - px;
        const int32_t toBoss = off > 0 ? 1 : -1;
        const double gap = off > 0 ? bl - bbox_right(p).Real() : bbox_left(p).Real() - br;
        const bool reeling = hurt(foe) > 0 || freeze(foe) > 0;
        // The tells: charge rings at its feet.
        for (CInstance* ring : h.Instances(chargefx1)) {
            const int32_t key = id(ring).Int();
            if (tells.count(key) || std::abs(y(ring).Real() - (bt + bb) / 2) > 12 ||
                std::abs(x(ring).Real() - fx) > 24)
                continue;
            tells.insert(key);
            dashAt = dashAt > frame ? frame + 14 : frame + 23;
        }
        // Its motion since the frame before, and where that takes it within a few frames.
        const auto was = seen.find(id(foe).Int());
        const double vx = was == seen.end() ? 0 : x(foe).Real() - was->second.first;
        const double vy = was == seen.end() ? 0 : y(foe).Real() - was->second.second;
        Look();
        // Meeting her within a few frames at the speed it has (a dash goes 15 a frame).
        bool coming = false;
        if (!reeling && dmg(foe) > 0)
            for (int k = 0; k <= 3 && !coming; ++k)
                coming = bl + vx * k < bbox_right(p).Real() + 4 &&
                         br + vx * k > bbox_left(p).Real() - 4 &&
                         bt + vy * k < bbox_bottom(p).Real() + 2 &&
                         bb + vy * k > bbox_top(p).Real() - 2;
        const int untilDash = dashAt - frame;
        // The dash carries it 75 pixels her way.
        const bool dashNear = untilDash >= -1 && untilDash <= 3 && gap < 80;
        // Coming her way: through it (it goes on past her); else away from it, but for a wall
        // at her back.
        const bool atHer = dashNear || (vx != 0 && (vx > 0) == (px > fx));
        const bool walled = Walled(p, px - toBoss * 64);
        const Value pose = sprite_index(foe);
        const bool leaping = pose == sRodoriPreJump || pose == sRodoriJump ||
                             pose == sRodoriAttackAir;
        const bool canRoll = grounded(p) != 0 && roll(p).Real() <= 10 && attack(p) < 15 &&
                             hurt(p) == 0;
        // A swing runs 22 to 38 frames, and a roll begins only in its last 15: no swing begun
        // or chained on while a move of its may come by then (the lightning's pose comes 29
        // frames before the dash that follows it).
        // The frames before she could roll out of the swing a press now brings (the next of
        // the chain, 22, 25 or 38 frames long, from when the one running ends).
        const int running = static_cast<int>(attack(p).Real());
        const int chainAt = running > 0 ? static_cast<int>(attack_chain(p).Real()) : 0;
        const int untilFree = running + (chainAt == 1 ? 25 : chainAt == 2 ? 38 : 22) - 14;
        // The lightning's pose: its dash comes 29 frames on.
        const int dashIn = pose == sRodoriSlam && untilDash < -6 ? 29 : untilDash;
        const bool calm = reeling || ((dashIn < -6 || dashIn - 4 >= untilFree) && !leaping &&
                                      std::abs(vx) < 3);
        if (std::getenv("QF_FIGHT_TRACE") && player_hp(global).Real() < lastHp)
            std::printf("rodori %d: struck to %g, gap %.0f, vx %.1f, untilDash %d, roll %g, "
                        "attack %g, sprite %s\n",
                        frame, player_hp(global).Real(), gap, vx, untilDash, roll(p).Real(),
                        attack(p).Real(), sprite_get_name(sprite_index(foe)).Text());
        lastHp = player_hp(global).Real();
        if (std::getenv("QF_FIGHT_TRACE") && frame % 10 == 0)
            std::printf("R %d: her %.0f roll %g attack %g hp %g; boss %.0f..%.0f vx %.1f %s; "
                        "untilDash %d coming %d\n",
                        frame, px, roll(p).Real(), attack(p).Real(), player_hp(global).Real(), bl,
                        br, vx, sprite_get_name(sprite_index(foe)).Text(), untilDash, coming);

        std::vector<const Var*> keys;
        bool rollNow = false, strike = false;
        int32_t toward = 0;
        const bool facingIt = (off > 0) == (facing_(p).Real() > 0);
        if ((coming || dashNear) && canRoll) {
            rollNow = true;
            toward = atHer || walled ? toBoss : -toBoss;
        } else if (coming) {
            toward = -toBoss;
        } else {
            // Just outside its sword's box (which turns with it a frame late) while it does
            // not reel.
            const double nearest = reeling ? 8 : 16, farthest = reeling ? 20 : 24;
            if (gap > farthest || (!facingIt && gap > nearest + 2))
                toward = toBoss;
            else if (gap < nearest)
                toward = -toBoss;
            else if (!facingIt && attack(p) == 0)
                toward = toBoss;
            // The next blow of the chain asked for only as a swing ends, so that no chain runs
            // on into a move of its (while it reels, at once).
            strike = calm && gap <= 28 && facingIt &&
                     (reeling ? frame % 6 == 0 : frame % 3 == 0 && attack(p) <= 6);
        }
        if (toward != 0 && !rollNow && OutOfRoom(p, px + toward * 24)) toward = 0;
        if (toward < 0) keys.push_back(&key_left);
        if (toward > 0) keys.push_back(&key_right);
        if (strike) keys.push_back(&key_attack);
        Hold(keys);
        SetKey(key_action1, rollNow && !rolled);
        rolled = rollNow && !rolled;
        SetKey(key_attack2, false);
        h.Step();
    }

    // The side (-1 left, 1 right of her) of the nearest thing about to strike her, 0 none:
    // a foe's attack whose box, carried on the way it has moved, meets hers within a few
    // frames, or the boss itself coming within touch while its touch hurts.
    int Danger(CInstance* p, CInstance* foe, bool reeling, double ahead) {
        const double l = bbox_left(p).Real(), r = bbox_right(p).Real(), t = bbox_top(p).Real(),
                     b = bbox_bottom(p).Real(), px = x(p).Real();
        int side = 0;
        double nearest = 1e9;
        for (CInstance* it : h.Instances()) {
            const int32_t object = object_index(it).Int();
            if (it == foe ? reeling : false) continue;
            if (object_is_ancestor(object, oEnemy) != 1 && object != oEnemy) continue;
            if (dmg(it) <= 0) continue;
            const auto was = seen.find(id(it).Int());
            const double vx = was == seen.end() ? 0 : x(it).Real() - was->second.first;
            const double vy = was == seen.end() ? 0 : y(it).Real() - was->second.second;
            const double margin = it == foe ? 4 : 4;
            const double il = bbox_left(it).Real() + std::min(0.0, vx * ahead) - margin,
                         ir = bbox_right(it).Real() + std::max(0.0, vx * ahead) + margin,
                         itop = bbox_top(it).Real() + std::min(0.0, vy * ahead) - margin,
                         ib = bbox_bottom(it).Real() + std::max(0.0, vy * ahead) + margin;
            if (ir < l || il > r || ib < t || itop > b) continue;
            const double mid = (bbox_left(it).Real() + bbox_right(it).Real()) / 2;
            if (std::abs(mid - px) < nearest) {
                nearest = std::abs(mid - px);
                side = mid >= px ? 1 : -1;
                dangerIsBoss = it == foe;
            }
        }
        return side;
    }
    // Whether a wall or the room's side stands between her and `at`.
    bool Walled(CInstance* p, double at) {
        return place_meeting(p, p, at, y(p), oSolid) || OutOfRoom(p, at);
    }
    // Whether `at` is past the room's side (where an arena open at its side lets her out).
    bool OutOfRoom(CInstance* p, double at) { return at < 16 || at > room_width(p).Real() - 16; }
    // Notes where every instance is, to see next frame how it moved.
    void Look() {
        seen.clear();
        for (CInstance* it : h.Instances())
            seen[id(it).Int()] = {x(it).Real(), y(it).Real()};
    }

    friend void RodoriDuel(LateFighter& fighter, CInstance* foe, int frame);

    void SetKey(const Var& key, bool down) {
        const int32_t vk = key(global).Int();
        if (down && !own.count(vk)) {
            h.KeyDown(vk);
            own.insert(vk);
        } else if (!down && own.count(vk)) {
            h.KeyUp(vk);
            own.erase(vk);
        }
    }

    std::map<int32_t, std::pair<double, double>> seen;
    std::set<int32_t> own, tells;
    int dashAt = -1000;
    int bowHeld = 0, stuckOwn = 0, jumpingOwn = 0;
    bool rolled = false, opened = false, dangerIsBoss = false;
    double lastPx = -1, lastHp = 0;
};

inline void RodoriDuel(LateFighter& fighter, CInstance* foe, int frame) {
    fighter.RodoriFrame(foe, frame);
}

} // namespace walker
