// The heroine's own fight against the later bosses (Rodori, Ero, the choir, the Arsonist,
// Zidivu and Verazuva, Silk, the Queen's two forms), played with keys only: her blows, her
// bow (held and let go, charged or not), her roll and her jumps. Nothing keeps her unhurt
// here: she lives on her own health, rolling through what comes at her (a roll's first
// frames let every blow pass) and keeping her distance from a boss that is not reeling.
// Each boss's own ways (where she stands, when she shoots, what she rolls from) are one row
// of the tactics table.
#pragma once

#include "RodoriDuel.h"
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
    // Whether she rolls through what hurts on the boss's side of her (not the boss), on to
    // the boss, rather than away from it: a slow shot flying her way, run from, follows her
    // back across the arena, and a crushing block landed between her and a boss hovering
    // beyond it would turn her back every time.
    bool throughToBoss = false;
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
        // With her body 16 x 32 hanging from where she hovers: at 50 health won on the first
        // try 20 times in 20 (12 fights alone, 8 in the world walk), with 12 to 50 left.
        // Rolling away from the crushing block landed near the arena's left end, she never
        // reached Silk hovering at her leftmost spot behind it: 51 fights in 946 took over
        // 22000 frames, 2 not won in 40000. Rolled through it and through her shots, 476
        // fights in 476 won in 2825-6125 frames, with 56 to 76 of her 76 left.
        {oSilkTrigger, 0, 24, true, 0, true, 1, nullptr, nullptr, false, false, true},
        // Rodori: its moves foreseen from what shows of them, her way picked through them,
        // her blows close beside it and her bow between (see RodoriFrame). Won at the first
        // try in 20 fresh runs of 20 with her 64 health (57 to 64 left, in 5954 to 7825
        // frames) and in 20 of 20 with 48 (35 to 48 left, 4336 to 7205 frames). (Before, when
        // she let its dash come: 8 of 16 and 9 of 24 at the first try, 3 to 50 left.)
        {RodoriTrigger, 0, 0, false, 0, false, 1, RodoriDuel},
        // Zidivu, then Verazuva: on foot as Silk, the small foe brought along struck down
        // first; out of the way of the blows their poses show (to their backs with a roll
        // through them), of the blasts' arcs, and of Verazuva's mark while she is unseen.
        // Won 43 times in 44 on the easiest difficulty, in 6806-10259 frames, with 5 to 48 of
        // her 48 left; at 50 health 12 times in 12 on the first try, with 4 to 48 left.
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
        rodoriReader = {};
        rodoriWayFrom = -1;
        boltsSeen.clear();
        rodoriFloor = -1;
    }
    // Lets go of every key of hers.
    void EndOwnFight() {
        SetKey(key_attack2, false);
        SetKey(key_action1, false);
        Hold({});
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
        // (QF_FIGHT_TRACE=1: what she rolls from.)
        if (std::getenv("QF_FIGHT_TRACE") && danger != 0 && canRoll && !cornered)
            std::printf("own %d: rolls from %s on her %s\n", frame,
                        dangerIsBoss
                            ? "the boss"
                            : game.objects[static_cast<size_t>(dangerObject)].name.c_str(),
                        danger > 0 ? "right" : "left");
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
            // What hurts on the boss's side: through it, on to the boss.
            if (t.throughToBoss && !dangerIsBoss && danger == toBoss) toward = danger;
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
        // Stuck against a step: jump it. (Only a step seen in her way: held still as a roll
        // ends she is not stuck, and a jump then lifts her into the shots.)
        stuckOwn = toward != 0 && grounded(p) != 0 && std::abs(px - lastPx) < 0.01 &&
                           Walled(p, px + toward * 8)
                       ? stuckOwn + 1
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

    // One frame of her duel with Rodori (see RodoriDuel.h): what she sees of it and of the
    // arena read into what it is doing and what stands there, her way picked from the spots
    // she would rather be at (beside the press while it lies on her floor; close at its
    // back, else close in front, to strike; where she is; out of the way, each side, or in
    // the arena's middle), her blow pressed when one leaves her a way on unhurt, her bow
    // drawn between blows.
    void RodoriFrame(CInstance* foe, int frame) {
        CInstance* p = Player();
        const rodori::Body now =
            rodoriReader.Read(rodori::SightOf(foe, h.Instances(chargefx1), tells), frame);
        rodori::World world = RodoriWorld(p, foe, frame);
        const rodori::Her her = HerInTheDuel(p);
        CInstance* block = RodoriPresses(p, world);
        // The spots she would rather be at, in order.
        const double fx = x(foe).Real(), px = her.x;
        const int front = now.Front();
        std::vector<double> spots;
        if (block) {
            const double l = bbox_left(block).Real(), r = bbox_right(block).Real();
            spots.push_back((l + r) / 2 > px ? l - kStrikeGap - rodori::kHerRight
                                             : r + kStrikeGap + rodori::kHerLeft);
        }
        for (int side : {-front, front})
            spots.push_back(fx + side * (rodori::kBodyHalf + rodori::kHerLeft + kStrikeGap));
        spots.push_back(px);
        for (double off : {40.0, -40.0, 80.0, -80.0})
            spots.push_back(px + off);
        spots.push_back((world.lo + world.hi) / 2);
        for (double& spot : spots)
            spot = std::clamp(spot, world.lo, world.hi);
        // Her blow: at the press beside her, else at Rodori in her reach, facing it (not
        // while its buff lets every blow pass), the chain's next asked for as one ends.
        const auto inReach = [&](double l, double r) {
            const double gap =
                (l + r) / 2 > px ? l - bbox_right(p).Real() : bbox_left(p).Real() - r;
            const bool facingIt = ((l + r) / 2 > px) == (facing_(p).Real() > 0);
            return gap <= kStrikeReach && gap >= -4 && facingIt;
        };
        const bool atPress = block && inReach(bbox_left(block).Real(), bbox_right(block).Real());
        const bool atBoss = inReach(bbox_left(foe).Real(), bbox_right(foe).Real()) &&
                            now.move != rodori::Move::kBuffs;
        const bool strike =
            (atPress || atBoss) && roll(p) == 0 && hurt(p) == 0 && attack(p) <= 6 && frame % 3 == 0;
        rodori::Choice choice = rodori::Pick(her, now, world, spots, strike,
                                             rodoriWayFrom == frame - 1 ? &rodoriWay : nullptr,
                                             rodoriWayRank, &rodoriWayRank);
        rodoriWay = choice.plan;
        rodoriWayFrom = frame;
        // Standing where she would strike from, not facing it: turned to it.
        const double target = atPress || (block && !atBoss)
                                  ? (bbox_left(block).Real() + bbox_right(block).Real()) / 2
                                  : fx;
        if (!choice.roll && !choice.swing && choice.toward == 0 &&
            std::abs(choice.plan.to - px) < 2 &&
            std::abs(target - px) < rodori::kBodyHalf + rodori::kHerLeft + kStrikeReach + 8 &&
            (target > px) != (facing_(p).Real() > 0) && attack(p) == 0)
            choice.toward = target > px ? 1 : -1;
        // Her bow between blows: held whenever she is free, let go once charged (an arrow of
        // 2) facing it on her floor, unless she is to roll within the frames the shot holds
        // her. (Never let go as a roll begins: the shot's pose would stop the roll. In
        // a roll the bow is put away uncharged.)
        const bool free =
            roll(p) == 0 && !choice.roll && attack(p) == 0 && hurt(p) == 0 && !choice.swing;
        const bool facingIt = (fx > px) == (facing_(p).Real() > 0);
        const int rollsIn = choice.plan.FirstRoll();
        const bool shoot = free && bowHeld > kBowCharged && facingIt && grounded(foe) != 0 &&
                           now.move != rodori::Move::kBuffs &&
                           (rollsIn < 0 || rollsIn > kShotHolds);
        if (free && !shoot)
            ++bowHeld;
        else if (shoot || roll(p) > kRollProtects)
            bowHeld = 0;
        TraceRodori(foe, frame, now, choice);
        int32_t toward = choice.toward;
        if (toward != 0 && !choice.roll && OutOfRoom(p, px + toward * 24)) toward = 0;
        HoldMoves({}, toward, false, choice.swing, choice.roll);
        SetKey(key_attack2, bowHeld > 0);
        h.Step();
    }

    // The arena of the duel and what stands in it that does not hang on what Rodori does
    // next: each bolt's column for its five frames from 50 after its faint image showed, the
    // wave standing now, the curse clouds rising (harmful while they show at half their
    // alpha or more). Her floor between the walls.
    rodori::World RodoriWorld(CInstance* p, CInstance* foe, int frame) {
        rodori::World w;
        if (grounded(foe) != 0) rodoriFloor = y(foe).Real();
        if (rodoriFloor > 0) w.arena.floorY = rodoriFloor;
        w.arena.right = room_width(p).Real() - w.arena.left;
        const auto [lo, hi] = FloorAbout(p);
        w.lo = lo + rodori::kHerLeft;
        w.hi = hi - rodori::kHerRight;
        const bool buffed = rodoriReader.Buffed();
        std::erase_if(boltsSeen, [&](const auto& b) { return b.second + 60 < frame; });
        const double strikes = buffed ? rodori::kBoltBuffed : rodori::kBolt;
        for (CInstance* b : h.Instances(oRodoriThunder)) {
            const int in =
                boltsSeen.try_emplace(id(b).Int(), frame).first->second + kBoltStrikes - frame;
            if (in + kBoltFor >= -1)
                w.hazards.push_back({BoxOf(b), in - 2, in + kBoltFor + 1, strikes});
        }
        for (CInstance* wave : h.Instances(oRodoriAOE))
            if (dmg(wave) > 0) w.hazards.push_back({BoxOf(wave), 0, rodori::kWaveFor, strikes});
        for (CInstance* c : h.Instances(oEnemyCurse)) {
            if (image_alpha_(c).Real() < 0.5) continue;
            const auto was = seen.find(id(c).Int());
            const double vy = was == seen.end() ? -1 : y(c).Real() - was->second.second;
            w.hazards.push_back({BoxOf(c), 0, rodori::kHorizon, 0, true, vy});
        }
        Look();
        return w;
    }
    rodori::Box BoxOf(CInstance* it) const {
        return {bbox_left(it).Real(), bbox_top(it).Real(), bbox_right(it).Real(),
                bbox_bottom(it).Real()};
    }

    // The arena's presses as she sees them (see rodori::Press), added to `w`: one hanging
    // still, one moving (falling), one resting where it came down. The one resting on her
    // floor nearest her, to be struck down (null: none).
    CInstance* RodoriPresses(CInstance* p, rodori::World& w) {
        CInstance* nearest = nullptr;
        const double feet = bbox_bottom(p).Real(), px = x(p).Real();
        for (const PressSeen& s : LookAtThePresses()) {
            CInstance* b = s.block;
            if (!(dmg(b) > 0)) continue;
            const double bx = x(b).Real(), by = y(b).Real();
            rodori::Press press{bx,
                                by,
                                s.vy,
                                s.does == Press::kHangs,
                                feet - rodori::kPressHalf + 1,
                                dmg(b).Real(),
                                bx - bbox_left(b).Real(),
                                by - bbox_top(b).Real(),
                                bbox_right(b).Real() - bx,
                                bbox_bottom(b).Real() - by};
            if (s.does == Press::kRests) press.restY = press.y;
            w.presses.push_back(press);
            if (s.does == Press::kRests && std::abs(bbox_bottom(b).Real() - feet) < 8 &&
                (!nearest || std::abs(x(b).Real() - px) < std::abs(x(nearest).Real() - px)))
                nearest = b;
        }
        return nearest;
    }

    // Her own state as she knows it: her place, speed, roll, blow, blink.
    rodori::Her HerInTheDuel(CInstance* p) {
        rodori::Her her;
        her.x = x(p).Real();
        her.y = y(p).Real();
        her.v = NumberIn(herSpeed(p));
        her.roll = static_cast<int>(roll(p).Real());
        her.rollV = her.roll > 0 ? her.v : 0;
        her.attack = static_cast<int>(attack(p).Real());
        her.chain = her.attack > 0 ? static_cast<int>(attack_chain(p).Real()) : 0;
        her.unhurt = NumberIn(player_invul(global));
        her.hurt = static_cast<int>(hurt(p).Real());
        her.grounded = grounded(p) != 0;
        her.facing = facing_(p).Real() > 0 ? 1 : -1;
        return her;
    }

    // QF_FIGHT_TRACE=1: what struck her in her duel with Rodori, as she is struck, with what
    // she read of it and the way she took; and the duel's state every 10 frames (every frame
    // with QF_FIGHT_TRACE=2).
    void TraceRodori(CInstance* foe, int frame, const rodori::Body& now, const rodori::Choice& c) {
        const char* trace = std::getenv("QF_FIGHT_TRACE");
        if (!trace) return;
        CInstance* p = Player();
        const bool struck = player_hp(global).Real() < lastHp;
        if (struck) {
            std::printf("rodori %d: struck to %g, roll %g attack %g, by:", frame,
                        player_hp(global).Real(), roll(p).Real(), attack(p).Real());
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
        if (struck || frame % 10 == 0 || std::string(trace) == "2")
            std::printf("R %d: her %.0f v %.2f roll %g attack %g hp %g; boss %.0f,%.0f move %d "
                        "since %d facing %d left %d forced %d; way to %.0f rolls %d (%d %d, "
                        "%d %d) swing %d key %d roll %d: cost %g at %d clouds %d\n",
                        frame, x(p).Real(), NumberIn(herSpeed(p)), roll(p).Real(), attack(p).Real(),
                        player_hp(global).Real(), x(foe).Real(), y(foe).Real(),
                        static_cast<int>(now.move), now.since, now.facing, now.dashesLeft,
                        now.forced ? 1 : 0, c.plan.to, c.plan.rolls, c.plan.rollAt[0],
                        c.plan.rollWay[0], c.plan.rollAt[1], c.plan.rollWay[1], c.swing ? 1 : 0,
                        c.toward, c.roll ? 1 : 0, c.outcome.damage, c.outcome.struckAt,
                        c.outcome.clouded);
    }

    // Rodori's duel: its moves read as they come, the bolts by the frame each showed, the
    // floor it stands on; the press's touch.
    rodori::Reader rodoriReader;
    // The way she took at frame `rodoriWayFrom`, and the place of its spot on her list.
    rodori::Plan rodoriWay;
    int rodoriWayFrom = -1;
    double rodoriWayRank = 0;
    std::map<int32_t, int> boltsSeen;
    double rodoriFloor = -1;
    static constexpr int kBoltStrikes = 50, kBoltFor = 5;
    // Frames her bow is held for an arrow of 2, and the frames its shot holds her from a roll.
    static constexpr int kBowCharged = 21, kShotHolds = 6;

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
                dangerObject = object;
            }
        }
        return side;
    }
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
    int bowHeld = 0, stuckOwn = 0, jumpingOwn = 0;
    bool rolled = false, opened = false, dangerIsBoss = false;
    // The object of what Danger last found nearest.
    int32_t dangerObject = 0;
    double lastPx = -1, lastHp = 0;
};

inline void RodoriDuel(LateFighter& fighter, CInstance* foe, int frame) {
    fighter.RodoriFrame(foe, frame);
}

} // namespace walker
