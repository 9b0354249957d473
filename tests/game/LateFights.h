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
    // What the boss shows of a blow coming by its pose, the blow striking only in front of
    // it (null: it shows none): while it does, she stays at its back, or gets there with a
    // roll through it, or out of its reach in front.
    struct Shown {
        // How far in front of the boss's middle the blow reaches, its lunge included (0: no
        // blow coming yet), and up to where in front of it she rolls through it to its back.
        double reach = 0, through = 0;
    };
    Shown (*striking)(CInstance* boss) = nullptr;
    // Whether, while the boss is out of sight (gone to strike from elsewhere), she keeps away
    // from the mark gathering where it will come back, else to the arena's middle.
    bool awayFromMarks = false;
    // Whether she keeps clear of where the blast throwers' explosions will come down on her
    // floor (a thrower's arc is seen as it flies).
    bool blasts = false;
};

// Zidivu and Verazuva's second form show their blows by their poses; every blow strikes in
// front of them. Zidivu's blows strike 20 frames or more after her pose shows (her second
// ground strike only once its swing has begun): a roll through her gets her to her back in
// time. Her roll comes at her harmless, then hurts as it slows: she gets out of its way.
// Verazuva's blow comes 15 frames after her pose, and standing in it poisons her even in a
// roll: she rolls away from it, never through it.
inline const Var pose{"sprite_index"}, poseFrame{"image_index"};
inline Tactics::Shown ZidivuStriking(CInstance* boss) {
    if (pose(boss) == sZidivuAttack4 && poseFrame(boss) < 7) return {};
    for (int32_t attack : {sZidivuAttack1, sZidivuAttack2, sZidivuAttack3, sZidivuAttack4})
        if (pose(boss) == attack) return {88, 56};
    if (pose(boss) == sMagAttack) return {64, 0};
    if (pose(boss) == sZidivuRoll) return {72, 0};
    return {};
}

inline const std::vector<Tactics>& LateTactics() {
    static const std::vector<Tactics> table = {
        // Ero stirs only when struck or seen close in front: the three arrows first, then her
        // blows kept up, so that Ero reels (and her touch is harmless) until she falls.
        {oMinibossEro, 0, 24, true, 125, false, 2},
        // Silk: on foot, close in with her blows, rolling from her touch while she does not
        // reel. Won 34 times in 34 on the easiest difficulty, in 3285-7808 frames, with 13 to
        // 48 of her 48 left; on the normal difficulty (32 health) she falls in some fights.
        {oSilkTrigger, 0, 24, true, 0, true, 1},
        // Rodori: out of the way of its slashes, bolts, wave and dash as she sees them come,
        // her blows from its back and while it reels or she blinks (see RodoriFrame). With its
        // sword cutting 16 to 112 pixels in front of it and its bolts and wave striking the
        // floor, and a roll kept for the frame where it shields her best (its shield counted
        // as the game counts it): won 97 of 137 tries in 100 fresh runs, in 4737 to 8921
        // frames, with 1 to 52 of her 64 health left; 3 runs lost all three tries. (With the
        // shield a frame short, 94 of 147 in 100; rolling at once for what came later, 55 of
        // 96, and 5 runs of 60 lost all three. Before, with a sword as small as its body, 28
        // of 28.)
        {RodoriTrigger, 0, 0, false, 0, false, 1, RodoriDuel},
        // Zidivu, then Verazuva: on foot as Silk, the small foe brought along struck down
        // first; out of the way of the blows their poses show (to their backs with a roll
        // through them), of the blasts' arcs, and of Verazuva's mark while she is unseen.
        // Won 43 times in 44 on the easiest difficulty, in 6806-10259 frames, with 5 to 48 of
        // her 48 left.
        {oZidivuTrigger, 0, 24, true, 0, true, 1, nullptr, ZidivuStriking, true, true},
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
    // ---- Strikes she sees coming -------------------------------------------------------
    // A strike to come that she has seen marked (a bolt's faint image, a landing foreseen by
    // a leap's flight): the box it will hurt in and the frames (of the fight's count) it
    // hurts in.
    struct Strike {
        double left, top, right, bottom;
        int from, to;
        // Whether it only stands there: her walk stops short of it, only a roll comes out in it.
        bool stands = false;
        // Its motion: `vx` a frame from frame `moveFrom` to `moveTo` (the box is where it
        // stands at `moveFrom`).
        double vx = 0, vy = 0;
        int moveFrom = 0, moveTo = 0;
        double Moved(int at) const { return std::clamp(at, moveFrom, moveTo) - moveFrom; }
    };
    // What she does about the strikes to come: nothing when they all miss her where she
    // stands (`needed` false), else the way she walks (0: she stands) or rolls now, and the
    // frames that keeps her clear.
    struct Dodge {
        bool needed = false, roll = false;
        int32_t toward = 0;
        int clear = 0, stay = 0;
    };
    static inline const Var roll{"roll"}, attack{"attack"}, hurt{"hurt"}, freeze{"freeze"},
        dmg{"dmg"}, facing_{"facing"}, bow_attack{"bow_attack"}, attack_chain{"attack_chain"},
        cutscene_{"cutscene"}, hp_{"hp"},
        sprite_index{"sprite_index"}, object_index{"object_index"},
        room_width{"room_width"};
    static inline const Var image_index_{"image_index"}, hspeed_{"hspeed"}, vspeed_{"vspeed"},
        gravity_{"gravity"}, step_{"step"}, image_alpha_{"image_alpha"},
        image_xscale_{"image_xscale"};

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
        bolts.clear();
        leapSeen = -1;
        bossFloor = -1;
        rodoriBuffed = false;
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
        // Blasts about to come down on her (the side she leaves them by), and the boss's
        // blow shown coming (the way it faces, and how far in front of its middle she is).
        const int blastSide = t.blasts ? BlastSide(p, 24, px) : 0;
        const Tactics::Shown shown = t.striking && !reeling ? t.striking(foe) : Tactics::Shown{};
        const bool striking = shown.reach > 0;
        const int32_t front = facing_(foe).Real() > 0 ? -1 : 1;
        const double inFront = (px - fx) * front;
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
            // (A boss that shows its blows turns them on her: away from it, so that her roll
            // does not end in front of the next one.)
            toward = dangerIsBoss && !t.striking ? danger : -danger;
            // Against a wall: through what comes instead.
            if (Walled(p, px - danger * 96)) toward = danger;
        } else if (blastSide != 0) {
            // Where blasts will come down on her: out of there, with a roll when they are
            // about to.
            const bool walled = Walled(p, px + blastSide * 24);
            toward = walled ? -blastSide : blastSide;
            rollNow = canRoll && (walled || BlastSide(p, 6, px) != 0);
        } else if (striking && inFront > -10) {
            // The boss's blow shown coming, she in front of it: through it to its back with a
            // roll while that ends behind it, else back out of its reach.
            if (inFront < shown.reach) {
                const bool walled = Walled(p, px + front * 24);
                rollNow = canRoll;
                toward = inFront < shown.through || walled ? -front : front;
            }
        } else if (t.awayFromMarks && image_alpha_(foe).Real() <= 0) {
            // The boss out of sight: away from the mark of where it will strike from, else to
            // the arena's middle, with room on both sides.
            const double mark = Mark(foe);
            const double to = mark < 0 ? ArenaMiddle(p) : mark;
            if (mark >= 0 && std::abs(px - mark) < 80)
                toward = px < mark ? -1 : 1;
            else if (mark < 0 && std::abs(px - to) > 24)
                toward = to > px ? 1 : -1;
            if (toward != 0 && Walled(p, px + toward * 24)) toward = -toward;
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
        } else if (CInstance* pest = Nearest(p, oMiniRuzoz, 64)) {
            // A small foe the boss brought at her side: struck down first, facing it.
            const int32_t toPest = x(pest).Real() > px ? 1 : -1;
            const bool facingIt = (toPest > 0) == (facing_(p).Real() > 0);
            if (!facingIt) toward = toPest;
            strike = facingIt && frame % 6 == 0 && !threat;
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
            // (A boss that shows its blows: no swing begun as its reel ends, so that she is
            // free to roll when its next blow shows.)
            const bool reelEnding = t.striking && reeling && freeze(foe) <= 0 && hurt(foe) < 24;
            strike = gap <= 30 && facingIt && frame % 6 == 0 && !threat && !reelEnding;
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
        // Never out through the room's side, nor on foot into where blasts will come down.
        if (toward != 0 && !rollNow && OutOfRoom(p, px + toward * 24)) toward = 0;
        if (t.blasts && toward != 0 && !rollNow && blastSide == 0 &&
            BlastSide(p, 24, px + toward * 6) != 0)
            toward = 0;
        // Stuck against a step: jump it.
        stuckOwn = toward != 0 && grounded(p) != 0 && std::abs(px - lastPx) < 0.01 ? stuckOwn + 1
                                                                                 : 0;
        lastPx = px;
        // (Where blasts fall, only on her way to the boss: not up into their arcs.)
        if (stuckOwn > 2 && jumpingOwn == 0 && std::abs(off) > 100 &&
            (!t.blasts || toward == toBoss))
            jumpingOwn = 16;
        if (jumpingOwn > 0) {
            jump = jumpingOwn > 1;
            --jumpingOwn;
        }
        (void)pmid;
        HoldMoves(keys, toward, jump, strike, rollNow);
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

    // One frame of her duel with Rodori. Its sword cuts far in front of it (its slash's box
    // stands 16 to 112 pixels out from the pose's fifth frame to its end, the air slash's
    // as it hops), its bolts strike the columns their faint images marked, its leap's wave
    // the ground about its landing: she sees each coming (DodgeStrikes, RodoriStrikes) and
    // walks or rolls out of it, through it to its back where the sword never cuts. She keeps
    // close in front of it or at its back, where a roll through its slash takes her clear,
    // never in the band between, nor caught against a wall in front of it. Its dash is told
    // by its lightning's pose 29 frames before and by charge rings gathering at it 23 frames
    // before (a second ring 14 before): she backs out of its reach when there is time, else
    // rolls through it to its back once it has turned to her for the last time, so that it
    // dashes away from her, else lets it come (its touch takes little, and she blinks unhurt
    // after it through the slash that follows at once). Her blows: while it reels, and
    // while she blinks after a hit, chained; else one asked for only as the last ends, and
    // none she could not roll out of before a move of its comes. The arena's press she
    // strikes down once it lies on the floor.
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
        // Its strikes from afar she has seen marked, and the room's presses (one falling, the
        // column under it; one resting on the floor, its box), and the way out of them.
        std::vector<Strike> strikes = RodoriStrikes(foe, vx, vy, frame);
        CInstance* block = PressStrikes(p, frame, strikes);
        const auto [lo, hi] = FloorAbout(p);
        const Dodge dodge = DodgeStrikes(p, strikes, frame, lo, hi, fx);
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
        if (pose == sRodoriBuff) rodoriBuffed = true;
        const int untilFree = UntilFreeToRoll(p);
        const bool calm = reeling || CalmForASwing(foe, untilFree, untilDash, leaping, vx);
        TraceRodori(foe, frame, gap, vx, untilDash, coming, strikes, dodge, block);

        std::vector<const Var*> keys;
        bool rollNow = false, strike = false;
        int32_t toward = 0;
        const bool facingIt = (off > 0) == (facing_(p).Real() > 0);
        // Its sword: the way it faces (the drawn figure's mirror), how far in front of it she
        // stands, and whether it shows a slash.
        const int32_t front = image_xscale_(foe) > 0 ? -1 : 1;
        const double ahead = (px - x(foe).Real()) * front;
        const double roomBehind = front > 0 ? hi - px : px - lo;
        const bool dashTold = !reeling && untilDash > 0 && untilDash <= 23;
        // She blinks for a while after a hit, and nothing hurts her meanwhile: at it with her
        // chain, whatever it does, up to the last frames of the blink (from then on she is to
        // be free to roll when it ends).
        const double blinks = NumberIn(player_invul(global));
        // (Not in front of a slash that outlasts her blink: from its back then.)
        const bool cutOutlasts = pose == sRodoriAttack && !reeling &&
                                 (14 - NumberIn(image_index_(foe))) / 0.3 > blinks;
        if (blinks > untilFree + kBlinkSpare && !(cutOutlasts && ahead > -kBehindIt)) {
            if (gap > 14 || (!facingIt && gap > 6))
                toward = toBoss;
            else if (gap < 2)
                toward = -toBoss;
            else if (!facingIt && attack(p) == 0)
                toward = toBoss;
            strike = gap <= 28 && facingIt && frame % 6 == 0;
        } else if (dodge.needed && dodge.clear > dodge.stay && !dodge.roll) {
            // Out of the strikes to come on foot (its bolts' columns), whatever else comes.
            toward = dodge.toward;
        } else if (dashTold && gap >= kOutOfTheDash) {
            // Its dash told, she beyond its reach: she stands; it stops short of her, in
            // front of her, and then slashes, which she rolls through.
        } else if (dashTold && gap + 2 * (untilDash - 3) >= kOutOfTheDash &&
                   !Walled(p, px - toBoss * 24)) {
            // Back out of its reach on foot.
            toward = -toBoss;
        } else if (dashTold && untilDash <= kAfterItsLastTurn && canRoll &&
                   !RollsInto(p, strikes, frame, lo, hi, toBoss) &&
                   (toBoss > 0 ? hi - br : bl - lo) > kOpenFloor) {
            // Too near to get out of its reach, with room beyond it: through it to its back
            // once it has turned to her for the last time, so that it dashes away from her
            // (her roll is hers again by the time a slash after the dash could reach her).
            rollNow = true;
            toward = toBoss;
        } else if (dashTold) {
            // Too near to get out of its reach: she lets it come. Its touch takes little,
            // and she blinks after it, unhurt by the slash that follows it at once; a roll
            // spent on the dash would leave her none for the slash.
        } else if (dodge.needed && dodge.clear > dodge.stay) {
            // Out of the strikes to come: on foot, or with a roll through them.
            rollNow = dodge.roll && canRoll;
            toward = dodge.toward;
        } else if (coming && canRoll && std::abs(vx) < kDashSpeed && !dashNear) {
            rollNow = true;
            toward = atHer || walled ? toBoss : -toBoss;
            // (The other way when only that one comes out clear of the strikes to come, and
            // not against a wall, where its slash would find her with no way out.)
            const double end = RollPath(p, -toward, lo, hi).back();
            if (RollsInto(p, strikes, frame, lo, hi, toward) &&
                !RollsInto(p, strikes, frame, lo, hi, -toward) && end > lo + 40 && end < hi - 40)
                toward = -toward;
        } else if (coming) {
            toward = -toBoss;
        } else if (block &&
                   !Walled(p, px + ((bbox_left(block) + bbox_right(block)) / 2 > px ? 16 : -16))) {
            // A press come down on her floor, a block that hurts at a touch and stands in the
            // way of her rolls: struck down first.
            StrikeThePress(p, block, frame, toward, strike);
        } else if (!reeling && ahead > kCloseInFront &&
                   (ahead < kOutOfTheCut || roomBehind < kRoomToWait)) {
            // In front of it, too far to roll through its slash to its back and too near to
            // roll out of its reach: out of there, the nearer way, toward it when the floor
            // behind her ends too soon (its dash would bring it near enough to cut her there,
            // against the wall).
            const bool back = ahead - kCloseInFront > kOutOfTheCut - ahead &&
                              roomBehind >= kRoomToWait + (kOutOfTheCut - ahead);
            toward = back ? front : -front;
        } else if (!reeling && ahead >= kOutOfTheCut) {
            // Out of its reach in front, with room behind her: she waits for it there.
        } else {
            // At its back (or at it while it reels), just outside its touch, her blows
            // chained while it reels, else one asked for only as the last ends.
            const double nearest = reeling ? 8 : 10, farthest = reeling ? 20 : 18;
            if (gap > farthest || (!facingIt && gap > nearest + 2))
                toward = toBoss;
            else if (gap < nearest)
                toward = -toBoss;
            else if (!facingIt && attack(p) == 0)
                toward = toBoss;
            strike = calm && gap <= 28 && facingIt &&
                     (reeling ? frame % 6 == 0 : frame % 3 == 0 && attack(p) <= 6);
        }
        if (toward != 0 && !rollNow && OutOfRoom(p, px + toward * 24)) toward = 0;
        HoldMoves(keys, toward, false, strike, rollNow);
        SetKey(key_attack2, false);
        h.Step();
    }

    // The frames before she could roll out of the swing a press of her blow now brings: a
    // swing runs 22 to 38 frames (the next of the chain, 22, 25 or 38 frames long, from when
    // the one running ends), and a roll begins only in its last 15.
    int UntilFreeToRoll(CInstance* p) const {
        const int running = static_cast<int>(attack(p).Real());
        const int chainAt = running > 0 ? static_cast<int>(attack_chain(p).Real()) : 0;
        return running + (chainAt == 1 ? 25 : chainAt == 2 ? 38 : 22) - 14;
    }
    // Whether Rodori (not reeling) leaves her time for a swing she could roll out of by
    // `untilFree`: no move of its may come by then. Its dash comes `untilDash` frames on, or
    // 29 frames after its lightning's pose; no swing while it leaps or runs at her; and once
    // it has buffed itself (its pose for that seen), its ground slash is followed at once by
    // its air slash, which hops at her: none that she could not roll out of by the ground
    // slash's end (14 frames at 0.3 a frame).
    bool CalmForASwing(CInstance* foe, int untilFree, int untilDash, bool leaping,
                       double vx) const {
        const Value pose = sprite_index(foe);
        const int dashIn = pose == sRodoriSlam && untilDash < -6 ? 29 : untilDash;
        const bool slashEnds = rodoriBuffed && pose == sRodoriAttack &&
                               (14 - NumberIn(image_index_(foe))) / 0.3 < untilFree + 4;
        return (dashIn < -6 || dashIn - 4 >= untilFree) && !leaping && std::abs(vx) < 3 &&
               !slashEnds;
    }

    // Her way to a press that rests on her floor, and her blows at it from beside it, out of
    // its touch.
    void StrikeThePress(CInstance* p, CInstance* block, int frame, int32_t& toward,
                        bool& strike) const {
        const double px = x(p).Real();
        const double l = bbox_left(block).Real(), r = bbox_right(block).Real();
        const int32_t toBlock = (l + r) / 2 > px ? 1 : -1;
        const double near = toBlock > 0 ? l - bbox_right(p).Real() : bbox_left(p).Real() - r;
        const bool facingBlock = (toBlock > 0) == (facing_(p).Real() > 0);
        if (near > 14 || (!facingBlock && attack(p) == 0))
            toward = toBlock;
        else if (near < kStrikeSlack + 2)
            toward = -toBlock;
        strike = near <= 20 && facingBlock && frame % 3 == 0 && attack(p) <= 6;
    }

    // QF_FIGHT_TRACE=1: what struck her in her duel with Rodori, as she is struck, and the
    // duel's state every 10 frames (every frame with QF_FIGHT_TRACE=2).
    void TraceRodori(CInstance* foe, int frame, double gap, double vx, int untilDash,
                     bool coming, const std::vector<Strike>& strikes, const Dodge& dodge,
                     CInstance* block) {
        CInstance* p = Player();
        const double px = x(p).Real(), bl = bbox_left(foe).Real(), br = bbox_right(foe).Real();
        if (std::getenv("QF_FIGHT_TRACE") && player_hp(global).Real() < lastHp) {
            std::printf("rodori %d: struck to %g, gap %.0f, vx %.1f, untilDash %d, roll %g, "
                        "attack %g, sprite %s, by:",
                        frame, player_hp(global).Real(), gap, vx, untilDash, roll(p).Real(),
                        attack(p).Real(), sprite_get_name(sprite_index(foe)).Text());
            for (CInstance* it : h.Instances()) {
                const int32_t kind = object_index(it).Int();
                if (object_is_ancestor(kind, oEnemy) == 1 && dmg(it) > 0 &&
                    bbox_right(it) >= bbox_left(p) - 4 && bbox_left(it) <= bbox_right(p) + 4 &&
                    bbox_bottom(it) >= bbox_top(p) - 4 && bbox_top(it) <= bbox_bottom(p) + 4)
                    std::printf(" %s", game.objects[static_cast<size_t>(kind)].name.c_str());
            }
            std::printf("\n");
        }
        lastHp = player_hp(global).Real();
        if (std::getenv("QF_FIGHT_TRACE") &&
            (frame % 10 == 0 || std::string(std::getenv("QF_FIGHT_TRACE")) == "2"))
            std::printf("R %d: her %.0f roll %g attack %g hp %g; boss %.0f..%.0f vx %.1f %s; "
                        "untilDash %d coming %d; strikes %zu dodge %d (%d, %d clear %d of %d); "
                        "press %.0f hp %g; frame %.1f sword %s\n",
                        frame, px, roll(p).Real(), attack(p).Real(), player_hp(global).Real(), bl,
                        br, vx, sprite_get_name(sprite_index(foe)).Text(), untilDash, coming,
                        strikes.size(), dodge.needed ? 1 : 0, dodge.toward, dodge.roll ? 1 : 0,
                        dodge.clear, dodge.stay, block ? x(block).Real() : -1,
                        block ? hp_(block).Real() : -1, NumberIn(image_index_(foe)),
                        [&] {
                            std::string boxes;
                            for (CInstance* w : h.Instances(oRodoriSwordAttack))
                                boxes += std::to_string(bbox_left(w).Int()) + ".." +
                                         std::to_string(bbox_right(w).Int()) + " ";
                            return boxes;
                        }().c_str());
    }

    // How far in front of Rodori's place the slash cuts (its box 16 to 112 pixels out, the
    // lunge of 24 on it, her half width and a step's slack), how far behind its place she is
    // at its back, how near in front of it a roll through its slash takes her clear to its
    // back, the floor she needs behind her to wait out of its reach (its dash brings it 75
    // pixels on), and how far from its body its dash does not reach her.
    static constexpr double kOutOfTheCut = 112 + 24 + 7 + 6, kBehindIt = 4,
                            kCloseInFront = 46, kRoomToWait = 80, kOutOfTheDash = 75 + 10;
    // The frames before its dash at which it turns to her for the last time (its second
    // charge ring shows then).
    static constexpr int kAfterItsLastTurn = 12;
    // The speed above which its body coming at her is its dash.
    static constexpr double kDashSpeed = 10;
    // The frames of her blink left over at the end of a swing begun in it.
    static constexpr int kBlinkSpare = 12;
    // Rodori's strikes from afar, as she has seen them marked. Each bolt shows its faint
    // image in its column as the boss slams, and strikes there 50 frames later for five
    // frames (`bolts`, by id, from the frame each first showed). The shock wave of its leap
    // covers the ground about where it lands for as long as it shows; while the boss flies
    // on its leap she foresees that place by its flight (it rises for some 28 frames, then
    // plunges at 10 a frame), the wave's reach about its place learnt from the waves seen
    // (`wave`, from the wave's place; before the first, a guess).
    std::map<int32_t, Strike> bolts;
    bool rodoriBuffed = false;
    Strike wave{-56, 48, 56, 120, 0, 0};
    int leapSeen = -1;
    double bossFloor = -1;
    static constexpr int kBoltStrikes = 50, kBoltFor = 5, kLeapRise = 28, kWaveShows = 20;
    static constexpr double kCutFrom = 16, kCutTo = 112, kCutHalfHeight = 32;
    std::vector<Strike> RodoriStrikes(CInstance* foe, double vx, double vy, int frame) {
        std::vector<Strike> strikes;
        std::erase_if(bolts, [&](const auto& b) { return b.second.to < frame; });
        for (CInstance* b : h.Instances(oRodoriThunder))
            if (!bolts.count(id(b).Int()) && image_alpha_(b) > 0)
                bolts[id(b).Int()] = {bbox_left(b).Real(), bbox_top(b).Real(),
                                      bbox_right(b).Real(), bbox_bottom(b).Real(),
                                      frame + kBoltStrikes - 2, frame + kBoltStrikes + kBoltFor};
        for (const auto& [key, bolt] : bolts)
            strikes.push_back(bolt);
        // Its sword, by the slash's pose: the ground slash cuts 16 to 112 pixels in front of
        // its place and 32 above and below it from the pose's fifth frame to its end (14
        // frames at 0.3 a frame), lunging on 24 pixels meanwhile; the air slash cuts there
        // through its whole pose (10 frames at 0.4) as it hops on at 3.5 a frame.
        const bool reeling = hurt(foe) > 0 || freeze(foe) > 0;
        const double posed = NumberIn(image_index_(foe));
        const int32_t front = image_xscale_(foe) > 0 ? -1 : 1;
        const double bx = x(foe).Real(), by = y(foe).Real();
        // (The frame of the fight at which the pose reaches frame `f`.)
        const auto posedAt = [&](double f, double speed) {
            return frame + static_cast<int>(std::round((f - posed) / speed));
        };
        // (The cut toward `side`, from frame `from` to `to`, moving on at `speed` a frame from
        // `moveFrom` to `moveTo`, from where it stands now: what it has moved already is in
        // its place.)
        const auto cut = [&](int32_t side, int from, int to, double speed, int moveFrom,
                             int moveTo) {
            const double a = bx + side * kCutFrom, b = bx + side * kCutTo;
            Strike s{std::min(a, b), by - kCutHalfHeight, std::max(a, b), by + kCutHalfHeight,
                     from, to};
            s.vx = side * speed;
            s.moveFrom = std::max(moveFrom, frame);
            s.moveTo = std::max(moveTo, s.moveFrom);
            strikes.push_back(s);
        };
        // (The ground slash's lunge: 2 a frame from its pose's frame 4.2 to 7.8.)
        if (!reeling && sprite_index(foe) == sRodoriAttack && posed < 14)
            cut(front, posedAt(4, 0.3) - 1, posedAt(14, 0.3) + 1, 2, posedAt(4.2, 0.3),
                posedAt(7.8, 0.3));
        if (!reeling && sprite_index(foe) == sRodoriAttackAir && posed < 10)
            cut(front, frame - 1, posedAt(10, 0.4) + 1, 3.5, frame, posedAt(10, 0.4));
        // Once buffed, its air slash follows the ground slash at once, turned to her
        // wherever she is then: on either side (she keeps her roll for it).
        if (!reeling && rodoriBuffed && sprite_index(foe) == sRodoriAttack && posed < 14) {
            const int at = posedAt(14, 0.3);
            for (int32_t side : {-1, 1})
                cut(side, at, at + 26, 3.5, at, at + 25);
        }
        // The wave there, its reach noted.
        for (CInstance* w : h.Instances(oRodoriAOE)) {
            const double wx = x(w).Real(), wy = y(w).Real();
            wave = {bbox_left(w).Real() - wx, bbox_top(w).Real() - wy, bbox_right(w).Real() - wx,
                    bbox_bottom(w).Real() - wy, 0, 0};
            if (dmg(w) > 0)
                strikes.push_back({bbox_left(w).Real(), bbox_top(w).Real(), bbox_right(w).Real(),
                                   bbox_bottom(w).Real(), frame, frame + kWaveShows});
        }
        // Its body flying at her on its leap, or its air slash's hop, as it goes on.
        if (!reeling && grounded(foe) == 0 && dmg(foe) > 0) {
            Strike s{bbox_left(foe).Real(), bbox_top(foe).Real(), bbox_right(foe).Real(),
                     bbox_bottom(foe).Real(), frame, frame + 12};
            s.vx = vx;
            s.vy = vy;
            s.moveFrom = frame;
            s.moveTo = frame + 12;
            strikes.push_back(s);
        }
        // The wave foreseen: where the leap comes down, and when.
        const bool grounded_ = grounded(foe) != 0;
        if (grounded_) bossFloor = y(foe).Real();
        const bool leaping = sprite_index(foe) == sRodoriJump && !grounded_;
        if (!leaping) leapSeen = -1;
        if (leaping && bossFloor >= 0) {
            if (leapSeen < 0) leapSeen = frame;
            const double fall = std::max(0.0, bossFloor - y(foe).Real()) / 10;
            const int rise = vy < 5 ? std::max(0, leapSeen + kLeapRise - frame) : 0;
            const int lands = frame + rise + static_cast<int>(std::ceil(fall));
            const double lx = x(foe).Real() + vx * (lands - frame), ly = bossFloor - 112;
            strikes.push_back({lx + wave.left, ly + wave.top, lx + wave.right, ly + wave.bottom,
                               lands - 2, lands + kWaveShows});
        }
        return strikes;
    }

    // The strikes of the room's presses, added to `strikes`: under one hanging over her
    // floor, the column from when it would be down at her head were she under it; under one
    // falling, the column down to her floor until it is there; one resting, its box, which
    // only a roll comes out in. The resting one on her floor nearest her, to be struck down
    // (null: none).
    CInstance* PressStrikes(CInstance* p, int frame, std::vector<Strike>& strikes) {
        const double feet = bbox_bottom(p).Real(), px = x(p).Real();
        CInstance* nearest = nullptr;
        for (const PressSeen& s : LookAtThePresses()) {
            CInstance* b = s.block;
            if (!(dmg(b) > 0)) continue;
            const double l = bbox_left(b).Real(), t = bbox_top(b).Real(),
                         r = bbox_right(b).Real(), bo = bbox_bottom(b).Real();
            if (s.does == Press::kHangs && bo < feet - 8) {
                // Come under it, she is seen, and it falls on her at 4 a frame: the column
                // under it from when it would be down at her head.
                const int down = frame + static_cast<int>((bbox_top(p).Real() - bo) / 4);
                strikes.push_back({l + 8, t, r, feet + 8, down, down + kStrikesAhead});
            } else if (s.does == Press::kMoves) {
                const double fall = s.vy > 0.5 ? std::max(0.0, feet - bo) / s.vy : 20;
                const int until = frame + static_cast<int>(std::ceil(fall)) + 4;
                strikes.push_back({std::min(l, l + s.vx * 20), t, std::max(r, r + s.vx * 20),
                                   s.vy > 0.5 ? feet + 8 : bo, frame, until});
            } else if (s.does == Press::kRests) {
                strikes.push_back({l, t, r, bo, frame, frame + kStrikesAhead, true});
                if (std::abs(bo - feet) < 8 &&
                    (!nearest || std::abs(x(b).Real() - px) < std::abs(x(nearest).Real() - px)))
                    nearest = b;
            }
        }
        return nearest;
    }

    // Holds this frame's moves, with `keys`: the walk toward `toward`, a jump, a blow; and
    // presses the roll afresh while `rollNow` holds.
    void HoldMoves(std::vector<const Var*> keys, int32_t toward, bool jump, bool strike,
                   bool rollNow) {
        if (toward < 0) keys.push_back(&key_left);
        if (toward > 0) keys.push_back(&key_right);
        if (jump) keys.push_back(&key_jump);
        if (strike) keys.push_back(&key_attack);
        Hold(keys);
        SetKey(key_action1, rollNow && !rolled);
        rolled = rollNow && !rolled;
    }

    // The side (-1 left, 1 right of her) of the nearest thing about to strike her, 0 none:
    // a foe's attack whose box, carried on the way it has moved, meets hers within a few
    // frames, or the boss itself coming within touch while its touch hurts. Attacks of the
    // kind `ignored` are left out (-1: none).
    int Danger(CInstance* p, CInstance* foe, bool reeling, double ahead, int32_t ignored = -1) {
        const double l = bbox_left(p).Real(), r = bbox_right(p).Real(), t = bbox_top(p).Real(),
                     b = bbox_bottom(p).Real(), px = x(p).Real();
        int side = 0;
        double nearest = 1e9;
        for (CInstance* it : h.Instances()) {
            const int32_t object = object_index(it).Int();
            if (it == foe ? reeling : false) continue;
            if (object_is_ancestor(object, oEnemy) != 1 && object != oEnemy) continue;
            if (object == ignored || dmg(it) <= 0) continue;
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
    // Frames she looks ahead for strikes, and the slack kept about her box.
    static constexpr int kStrikesAhead = 70;
    static constexpr double kStrikeSlack = 4;
    // The first frame ahead that one of `strikes` meets her on her way `path` (her x after
    // each frame, from frame `now` of the fight), a roll's first `shielded` frames passing
    // through them (a roll begun `rollAt` frames on: those from then); kStrikesAhead when
    // none does.
    int FirstMet(CInstance* p, const std::vector<Strike>& strikes, int now,
                 const std::vector<double>& path, int shielded, int rollAt = 0) const {
        const double px = x(p).Real();
        const double left = bbox_left(p).Real() - px - kStrikeSlack,
                     right = bbox_right(p).Real() - px + kStrikeSlack,
                     top = bbox_top(p).Real() - kStrikeSlack,
                     bottom = bbox_bottom(p).Real() + kStrikeSlack;
        int first = kStrikesAhead;
        // (While she blinks after a hit nothing hurts her either.)
        const int unhurt = static_cast<int>(NumberIn(player_invul(global)));
        for (const Strike& s : strikes) {
            if (s.stands && shielded == 0) continue;
            for (int k = rollAt > 0 ? unhurt : std::max(shielded, unhurt); k < first; ++k) {
                if (k >= rollAt && k < rollAt + shielded) continue;
                const int at = now + k;
                const double hx = path[static_cast<size_t>(k)], dx = s.vx * s.Moved(at),
                             dy = s.vy * s.Moved(at);
                if (at >= s.from && at <= s.to && s.left + dx < hx + right &&
                    s.right + dx > hx + left && s.top + dy < bottom && s.bottom + dy > top)
                    first = k;
            }
        }
        return first;
    }
    // Her way on foot toward `to`, between `lo` and `hi`: at up to 2 a frame (0.2 more each
    // frame), braking by 0.15 to stop on it.
    std::vector<double> WalkPath(CInstance* p, double to, double lo, double hi) const {
        std::vector<double> path;
        double at = x(p).Real(), v = NumberIn(herSpeed(p));
        for (int k = 0; k < kStrikesAhead; ++k) {
            const double off = to - at;
            const bool brake =
                std::abs(off) <= v * v / 0.3 + 1 || (v != 0 && (v > 0) != (off > 0));
            if (brake)
                v = v > 0 ? std::max(0.0, v - 0.15) : std::min(0.0, v + 0.15);
            else
                v = std::clamp(v + (off > 0 ? 0.2 : -0.2), -2.0, 2.0);
            at = std::clamp(at + v, lo, hi);
            path.push_back(at);
        }
        return path;
    }
    // Her way in a roll begun now toward `toward`: at 3.6 a frame, slowing to her run, for
    // its 47 frames; its first kRollShields frames pass through everything (its count, 47
    // when pressed and 46 by the end of that step, shields her while above 20).
    static constexpr int kRollShields = 26;
    // (Begun `after` frames on, she standing till then.)
    std::vector<double> RollPath(CInstance* p, int32_t toward, double lo, double hi,
                                 int after = 0) const {
        std::vector<double> path;
        double at = x(p).Real(), speed = 3.6;
        for (int k = 0; k < kStrikesAhead; ++k) {
            if (k >= after) {
                if (k - after < 47) at = std::clamp(at + toward * speed, lo, hi);
                speed = std::max(2.0, speed - 0.15);
            }
            path.push_back(at);
        }
        return path;
    }
    // Whether a roll begun now toward `toward` comes out into one of `strikes`.
    bool RollsInto(CInstance* p, const std::vector<Strike>& strikes, int now, double lo,
                   double hi, int32_t toward) const {
        return FirstMet(p, strikes, now, RollPath(p, toward, lo, hi), kRollShields) <
               kStrikesAhead;
    }
    // The way out of `strikes` from where she stands, frame `now` of the fight, on her floor
    // between `lo` and `hi` (walls, gates), never past `barrier` on foot (a boss's body
    // there; a roll goes through it): for each place she may walk to, and a roll either way
    // now, the first frame a strike meets her on the way; the place that stays clear
    // longest, the nearest such to where she is, on foot rather than in a roll.
    Dodge DodgeStrikes(CInstance* p, const std::vector<Strike>& strikes, int now, double lo,
                       double hi, double barrier = -1) const {
        const double px = x(p).Real();
        Dodge best;
        best.clear = best.stay = FirstMet(p, strikes, now, WalkPath(p, px, lo, hi), 0);
        if (best.clear >= kStrikesAhead) return best;
        best.needed = true;
        // The longest clear first; then where the way ends, the farther from a wall the
        // better (up to kOpenFloor: caught against one, the next strike finds her with no way
        // out), on foot rather than in a roll, and the nearer to where she is.
        double bestScore = -1e18;
        const auto consider = [&](int clear, double end, double off, bool roll, int32_t toward) {
            const double open = std::min({end - lo, hi - end, kOpenFloor});
            const double score = clear * 1000.0 + open - (roll ? 8 : 0) - off * 0.05;
            if (score <= bestScore) return;
            bestScore = score;
            best.clear = clear;
            best.toward = toward;
            best.roll = roll;
        };
        consider(best.stay, px, 0, false, 0);
        for (double to = lo; to <= hi; to += 4) {
            if (barrier >= 0 && (to - barrier) * (px - barrier) <= 0) continue;
            const int c = FirstMet(p, strikes, now, WalkPath(p, to, lo, hi), 0);
            consider(c, to, std::abs(to - px), false, std::abs(to - px) < 2 ? 0 : to > px ? 1 : -1);
        }
        // (A roll only for what comes within its shield: a roll begun sooner is spent
        // before it comes.)
        for (int32_t toward : {-1, 1}) {
            if (best.stay > kRollShields) break;
            const std::vector<double> path = RollPath(p, toward, lo, hi);
            const int c = FirstMet(p, strikes, now, path, kRollShields);
            if (std::getenv("QF_DODGE_TRACE"))
                std::printf("  dodge %d: roll %d clear %d (stay %d; %zu strikes, floor "
                            "%.0f..%.0f)\n",
                            now, toward, c, best.stay, strikes.size(), lo, hi);
            consider(c, path.back(), std::abs(path.back() - px), true, toward);
        }
        // A roll later, she standing till then, whose shield covers what comes better than
        // one begun now would, which is spent before it comes: she stands for now.
        const bool rollNow = best.roll;
        for (int32_t toward : {-1, 1})
            for (int after = 2; rollNow && after < best.stay; after += 2) {
                const std::vector<double> path = RollPath(p, toward, lo, hi, after);
                const int c = FirstMet(p, strikes, now, path, kRollShields, after);
                if (c <= best.clear) continue;
                best.clear = c;
                best.roll = false;
                best.toward = 0;
            }
        return best;
    }
    static constexpr double kOpenFloor = 48;
    // The span of her floor between the walls (or the room's sides) on either side of her.
    std::pair<double, double> FloorAbout(CInstance* p) {
        const double px = x(p).Real();
        double lo = px, hi = px;
        while (lo > 0 && !Walled(p, lo - 8)) lo -= 8;
        while (hi < room_width(p).Real() && !Walled(p, hi + 8)) hi += 8;
        return {lo, hi};
    }
    static inline const Var herSpeed{"x_vel"};

    // The side (-1 left, 1 right) by which her box, at x `at`, leaves the explosions that
    // will burn on her floor within `ahead` frames: those burning now, and those the blast
    // throwers will drop along their arcs; 0: none meets it.
    int BlastSide(CInstance* p, int ahead, double at) {
        const double px = x(p).Real(), top = bbox_top(p).Real() - 2,
                     bottom = bbox_bottom(p).Real() + 2;
        const double l = bbox_left(p).Real() - px + at - 6, r = bbox_right(p).Real() - px + at + 6;
        // The spans of x the blasts cover (a blast's box is 24 wide from its x).
        std::vector<std::pair<double, double>> spans;
        const auto blast = [&](double bx, double by) {
            if (by + 24 >= top && by <= bottom) spans.push_back({bx, bx + 24});
        };
        for (CInstance* it : h.Instances(oKExplosion))
            if (image_index_(it).Real() < 2) blast(x(it).Real(), y(it).Real());
        for (CInstance* it : h.Instances(oKExplosionBoss)) {
            double bx = x(it).Real(), by = y(it).Real(), vy = vspeed_(it).Real();
            const double vx = hspeed_(it).Real(), g = gravity_(it).Real();
            const int left = 120 - step_(it).Int();
            for (int k = 0; k <= std::min(ahead, left); ++k) {
                blast(bx, by);
                vy += g;
                bx += vx;
                by += vy;
            }
        }
        // The stretch of blasts around her, joined where they touch.
        double lo = l, hi = r;
        bool met = false;
        for (bool grown = true; grown;) {
            grown = false;
            for (const auto& [a, b] : spans)
                if (a <= hi && b >= lo) {
                    grown = grown || a < lo || b > hi;
                    met = true;
                    lo = std::min(lo, a);
                    hi = std::max(hi, b);
                }
        }
        if (!met) return 0;
        return at - lo < hi - at ? -1 : 1;
    }
    // The x of a charge gathering away from `boss` (where it will come back), -1: none.
    double Mark(CInstance* boss) {
        for (CInstance* charge : h.Instances(chargefx1))
            if (std::abs(x(charge).Real() - x(boss).Real()) > 24) return x(charge).Real() + 8;
        return -1;
    }
    // The middle between the arena's gates (the room's middle without them).
    double ArenaMiddle(CInstance* p) {
        const std::vector<CInstance*> gates = h.Instances(oFogGate);
        if (gates.size() < 2) return room_width(p).Real() / 2;
        return (x(gates[0]).Real() + x(gates[1]).Real() + 16) / 2;
    }
    // The nearest `object` within `reach` of her x, on her floor; nullptr: none.
    CInstance* Nearest(CInstance* p, int32_t object, double reach) {
        CInstance* best = nullptr;
        for (CInstance* it : h.Instances(object)) {
            const double d = std::abs(x(it).Real() - x(p).Real());
            if (d < reach && std::abs(y(it).Real() - y(p).Real()) < 40 &&
                (!best || d < std::abs(x(best).Real() - x(p).Real())))
                best = it;
        }
        return best;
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
