// The last stretch of a playthrough, played with held keys: the tea offered in the castle's
// save room (the answer that picks the ending), the prayer at a shrine and a continue from
// it, and the Queen's fight from her trigger to the ending that progress flag 96 selects,
// through the staff roll, up to the title. Both of the Queen's forms are fought on the
// heroine's own health with the keys alone (no debug key, nothing written to her or to the
// Queen); everything else runs as it would for a player.
// Shared by the final fight's suite, the characters met in their rooms and the playthrough.
//
// A playthrough that has walked into the castle's save room (rmCastle01) calls, in order:
// SaveAtTheShrine (and ContinueAt to check the save in a program started again),
// AnswerTheTea(true) for the second ending or AnswerTheTea(false) for the first, Take of the
// exit to rmCastle02, and FightTheQueenToTheEnd, which plays to the title.
#pragma once

#include "LateFights.h"
#include "WalkerGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace walker {

class FinalFightGame : public virtual WalkerGame, public virtual LateFighter {
  protected:
    // The progress flag the tea sets; 0: the first ending follows the Queen's first form, 1: her
    // second form and the second ending.
    static constexpr int32_t kTeaTaken = 96;
    // The progress flag that holds the difficulty chosen for the game (3 unlocks the hardest).
    static constexpr int32_t kDifficulty = 99;
    // The progress flag that counts the games played through again.
    static constexpr int32_t kGamesPlus = 98;
    // The progress flag that holds the running game's save slot.
    static constexpr int32_t kSlot = 250;
    // The trigger's x in the Queen's room and where her two walls stand.
    static constexpr double kQueenTriggerX = 672, kQueenWallLeft = 624, kQueenWallRight = 944;
    // How near the middle of a talk spot or shrine she stops, in pixels (either talk area
    // reaches 24 to each side of it).
    static constexpr double kNearSpot = 8;
    // Frames the stages may take at most: her opening (420), the change of her phase, the end of
    // her first form (840 with the tea), the second form's fade-in (250), each ending up to its
    // road out (the second one's narration begins at 2600), and the staff roll (10060).
    static constexpr int kOpeningFrames = 600, kPhaseFrames = 1500, kFormEndFrames = 1000,
                         kLastFormFrames = 600, kEndingFrames = 4000, kStaffRollFrames = 11000,
                         kOfferFrames = 1500;

    static inline const Var hp{"hp"}, phase{"phase"}, pattern{"pattern"}, step{"step"},
        item_drop{"item_drop"}, can_ignore_dmg{"can_ignore_dmg"}, image_alpha{"image_alpha"},
        sys_debug{"sys_debug"}, cutscene{"cutscene"}, cam_focus{"cam_focus"}, focus_x{"focus_x"},
        bgmCastle3{"bgmCastle3"}, bgmBoss4{"bgmBoss4"}, bgmBoss6{"bgmBoss6"},
        bgmEnding{"bgmEnding"}, item_queen{"item_queen"}, item_mapleleaf{"item_mapleleaf"},
        item_freshleaf{"item_freshleaf"}, hud_visibility{"hud_visibility"}, canAct{"canAct"},
        endflag{"endflag"}, finalText{"finalText"}, key_cancel{"key_cancel"}, text{"text"},
        active{"active"}, empty{"empty"}, insane_dif{"insane_dif"}, item_select{"item_select"};

    // The shrines: the save point and its five looks.
    static inline constexpr int32_t kShrines[] = {SavePoint,  SavePoint2, SavePoint3,
                                                  SavePoint4, SavePoint5, SavePoint6};

    // ---- Frames --------------------------------------------------------------------------

    // One frame of the road (OnTheRoad) with no key held but `vk`, pressed on every
    // fourth frame while a talk is open (it reads the lines and answers a question: confirm
    // takes the first answer, cancel the second). Notes the lines shown.
    void Frame(int32_t vk) {
        OnTheRoad();
        Hold({});
        const bool press = dialog(global) != 0 && frames % 4 == 0;
        if (press) h.KeyDown(vk);
        h.Step();
        if (press) h.KeyUp(vk);
        ++frames;
        NoteShown();
    }
    // Frames (reading with `vk`) until `done` holds, at most `limit`; whether it holds.
    template <class Done> bool FramesUntil(int32_t vk, Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i)
            Frame(vk);
        return done();
    }
    // The texts of the talk lines shown so far, each line once as it comes up.
    void NoteShown() {
        for (CInstance* entry : h.Instances(oDialog)) {
            if (active(entry) < 1 || empty(entry) == 1) continue;
            const Value words = text(entry);
            if (!words.IsString() || *words.Text() == '\0') continue;
            if (seenLines.insert(id(entry).Int()).second) shown.push_back(words.Text());
        }
    }
    std::string Sentence(const char* key) {
        return Call(vtl_Script_stringGet, main, main, key).Text();
    }
    bool Plays(const Var& stream) {
        return audio_is_playing(main, main, stream(global)).Real() > 0.5;
    }
    // The one instance of `object`, or null.
    CInstance* One(int32_t object) const {
        const std::vector<CInstance*> all = h.Instances(object);
        return all.size() == 1 ? all[0] : nullptr;
    }
    bool Owns(const Var& item) {
        return Call(vtl_Script_inventoryHasItem, main, main, item(global)).Real() > 0.5;
    }

    // ---- Her own fight with the Queen --------------------------------------------------------
    //
    // Keys only, on her own health: nothing is written to her or to the Queen. She strikes
    // the Queen with her chained blows wherever the Queen's body comes within a blow of the
    // floor, shoots charged arrows when it hangs at the height of her bow, and otherwise waits
    // at a side of it; she rolls through (a roll's first frames let everything pass) or away
    // from what is about to strike her, and strikes down a small foe that comes at hand. What
    // she has learned of the Queen's rhythm (when her shots, bombs and balls come) is read
    // from the pattern the Queen is in and its clock, as a player learns it by its warnings.

    static inline const Var visible_{"visible"}, mask_index_{"mask_index"};

    // Her health and frames over the fight under way, for its report.
    int queenFought = 0;
    double queenLowest = 0;

    // Whether her health ran out in the Queen's fight under way (the fight stops there, and
    // the caller tries it again as a player does), and whether she stands idle in the next
    // one until she loses it (to show a loss is tried again).
    bool queenLost = false, idleBeforeTheQueen = false;

    // Begins her fight with the Queen's form there.
    void BeginQueenFight() {
        queenLost = false;
        BeginOwnFight();
        guarded = false;
        queenFought = 0;
        queenLowest = player_hp(global).Real();
        queenHpBefore = queenLowest;
    }
    // Ends her fight with the Queen's form there (back on the road after it when `guard`) and
    // reports it.
    void EndQueenFight(const char* name, bool guard = true) {
        EndOwnFight();
        guarded = guard;
        EXPECT_EQ(sys_debug(global).Real(), 0) << "no debugging in her fight";
        std::printf("%s: won in %d frames, her health %g of %g (lowest %g)\n", name, queenFought,
                    player_hp(global).Real(), player_maxhp(global).Real(), queenLowest);
    }

    // Whether her health has run out in the fight with `form` (named `name`): the fight is
    // ended there and reported lost.
    bool LostToTheQueen(const char* name, CInstance* form) {
        if (!Down()) return false;
        EndOwnFight();
        Hold({});
        queenLost = true;
        idleBeforeTheQueen = false;
        std::printf("%s: lost after %d frames, the Queen's health %g\n", name, queenFought,
                    hp(form).Real());
        return true;
    }

    // One frame of her fight with `queen` (either form).
    void QueenFrame(CInstance* queen) {
        CInstance* p = Player();
        if (dialog(global) != 0 || !p || !queen || cutscene(global) == 1) {
            EndOwnFight();
            h.Step();
            ++frames;
            return;
        }
        ++queenFought;
        if (idleBeforeTheQueen) {
            Hold({});
            h.Step();
            ++frames;
            return;
        }
        const bool last = object_index(queen).Int() == oQueenBoss2;
        const double px = x(p).Real(), py = y(p).Real();
        const bool touchable =
            mask_index_(queen) != sNothing && visible_(queen) != 0 && can_ignore_dmg(queen) == 0;
        const double ql = bbox_left(queen).Real(), qr = bbox_right(queen).Real(),
                     qt = bbox_top(queen).Real(), qb = bbox_bottom(queen).Real();
        const double qx = touchable ? (ql + qr) / 2 : x(queen).Real();
        const double off = qx - px;
        const int32_t toQueen = off > 0 ? 1 : -1;
        const bool facingHer = (off > 0) == (facing_(p).Real() > 0);
        // Her body hurts only as the big triangle (the first form's touch is slight).
        const bool bodyHurts = !last && dmg(queen).Real() > 2;
        // (The danmaku bullets' spirals are kept clear of as a whole: FirstFormTimings.)
        const int danger = Danger(p, queen, !bodyHurts, 5, oQueenDanmaku);
        Look();
        const bool canRoll =
            grounded(p) != 0 && roll(p).Real() <= 10 && attack(p) < 15 && hurt(p) == 0;
        if (std::getenv("QF_FIGHT_TRACE") && queenFought % 10 == 0)
            std::printf("queen %d: her (%.0f, %.0f) hp %g roll %g attack %g; queen %s (%.0f..%.0f, "
                        "%.0f..%.0f) hp %g pattern %g step %g dmg %g touchable %d danger %d\n",
                        queenFought, px, py, player_hp(global).Real(), roll(p).Real(),
                        attack(p).Real(), last ? "last" : "first", ql, qr, qt, qb, hp(queen).Real(),
                        pattern(queen).Real(), step(queen).Real(), dmg(queen).Real(),
                        touchable ? 1 : 0, danger);
        if (std::getenv("QF_FIGHT_TRACE") && player_hp(global).Real() < queenHpBefore) {
            std::printf("queen %d: struck to %g at (%.0f, %.0f), roll %g:", queenFought,
                        player_hp(global).Real(), px, py, roll(p).Real());
            for (CInstance* it : h.Instances()) {
                const int32_t object = object_index(it).Int();
                if (object_is_ancestor(object, oEnemy) != 1 || dmg(it) <= 0) continue;
                std::printf(" %s(%.0f..%.0f, %.0f..%.0f dmg %g)",
                            game.objects[static_cast<size_t>(object)].name.c_str(),
                            bbox_left(it).Real(), bbox_right(it).Real(), bbox_top(it).Real(),
                            bbox_bottom(it).Real(), dmg(it).Real());
            }
            std::printf("\n");
        }
        queenHpBefore = player_hp(global).Real();
        std::vector<const Var*> keys;
        int32_t toward = 0;
        bool rollNow = false, strike = false, shoot = false;
        // In reach of her blows from the floor: the band from her feet to 40 above them.
        const bool inReach = touchable && qb >= py - 40 && qt <= py - 2;
        // At her bow's height.
        const bool level = touchable && qt <= py - 23 && qb >= py - 29;
        if (last) {
            LastFormPlan(queen, p, canRoll, &toward, &rollNow, &strike);
        } else if (danger != 0 && canRoll) {
            rollNow = true;
            toward = dangerIsBoss ? danger : -danger;
            if (WalledIn(p, px - danger * 96)) toward = danger;
        } else if (inReach) {
            // Up to her near side, facing her, the blows chained.
            const double gap = off > 0 ? ql - px : px - qr;
            if (gap > 16 || (!facingHer && gap > 8))
                toward = toQueen;
            else if (gap < 2 && !WalledIn(p, px - toQueen * 24))
                toward = -toQueen;
            else if (!facingHer && attack(p) == 0)
                toward = toQueen;
            strike = gap <= 24 && queenFought % 6 < 3;
        } else if (level) {
            const double dist = std::abs(off);
            if (dist < 48 && !WalledIn(p, px - toQueen * 24))
                toward = -toQueen;
            else if (dist > 140)
                toward = toQueen;
            if (!facingHer && bowHeld == 0) toward = toQueen;
            shoot = facingHer || bowHeld > 0;
        } else if (touchable || visible_(queen) != 0) {
            // Out of reach: waiting at a side of her, clear of what she lets fall under her.
            const double dist = std::abs(off);
            if (dist > 110)
                toward = toQueen;
            else if (dist < 72 && !WalledIn(p, px - toQueen * 24))
                toward = -toQueen;
            else if (dist < 72)
                toward = toQueen;
        }
        if (!last) FirstFormTimings(queen, p, canRoll, &toward, &rollNow, &strike, &shoot);
        // A small foe come into the arena (a hopping crow): struck down when it is at hand.
        if (!last && !rollNow) {
            for (CInstance* crow : h.Instances(oMiniRuzoz)) {
                const double cx = (bbox_left(crow).Real() + bbox_right(crow).Real()) / 2;
                if (std::abs(cx - px) > 40 || bbox_bottom(crow).Real() < py - 40) continue;
                const int32_t toCrow = cx > px ? 1 : -1;
                toward = (toCrow > 0) == (facing_(p).Real() > 0) ? 0 : toCrow;
                strike = queenFought % 6 < 3;
                shoot = false;
                break;
            }
        }
        if (toward != 0 && !rollNow && OutOfRoom(p, px + toward * 24)) toward = 0;
        HoldMoves(keys, toward, false, strike, rollNow);
        if (shoot && !rollNow) {
            ++bowHeld;
            SetKey(key_attack2, bowHeld <= 22);
            if (bowHeld > 23) bowHeld = 0;
        } else {
            bowHeld = 0;
            SetKey(key_attack2, false);
        }
        h.Step();
        ++frames;
        NoteShown();
        queenLowest = std::min(queenLowest, player_hp(global).Real());
    }
    // Her last form hangs still over the middle of the arena (x 800), its heart within her
    // blows from the floor under it, and fights in a fixed cycle she learns: she stands under
    // the heart striking it, which is also the one place the two mega bombs of its drifting
    // triangles leave clear; she walks off to a side before its four balls burst out under it
    // (they land within 30 pixels of the middle) and comes back once they have burst; she runs
    // off to a side while its four aimed bullets come, so that each flies at where she was;
    // and she rolls from its one fast bullet as it is loosed. Anything else about to strike
    // her she rolls from, but never out from between the bombs.
    static constexpr double kHeart = 800;
    void LastFormPlan(CInstance* queen, CInstance* p, bool canRoll, int32_t* toward, bool* rollNow,
                      bool* strike) {
        const double px = x(p).Real(), pat = pattern(queen).Real(), st = step(queen).Real();
        bool bombs = false;
        for (CInstance* b : h.Instances(oQueenMegaBomb))
            bombs = bombs || dmg(b) > 0;
        const int32_t side = px <= kHeart ? -1 : 1;
        double target = px < kHeart ? kHeart - 6 : kHeart + 6;
        bool striking = true;
        // While the bombs come and stand (the triangles burst into them at the pattern's step
        // 230, and they hurt for 180 steps) she keeps well between them, and her blows' lunges
        // must not take her out.
        const bool bombTime = pat == 3 && st >= 140 && st < 420;
        // Then she strikes only facing right from left of the heart, where the lunge of her
        // third blow (about 25 pixels) leaves her between the bombs.
        if (bombTime) target = kHeart - 14;
        const bool ballTime = pat == 4 && st >= 0 && st < 100;
        if (ballTime) {
            target = kHeart + side * 100;
            striking = false;
        } else if (pat == 1 && st >= 148 && st < 205) {
            if (st == 148) runSide = side;
            target = kHeart + runSide * 130;
            striking = false;
        }
        // Her swing over before the fast bullet comes, so that she can roll.
        if (pat == 2 && st >= 130 && st < 170) striking = false;
        const bool fastShot = pat == 2 && st >= 160 && st <= 166;
        const int danger = bombs ? 0 : Danger(p, queen, true, 10, oQueenMegaBomb);
        if (canRoll && (fastShot || danger != 0)) {
            int32_t way = fastShot ? side : (dangerIsBoss ? danger : -danger);
            if (WalledIn(p, px + way * 96)) way = -way;
            // Not back under the heart while the balls come.
            if (!(ballTime && way == -side)) {
                *rollNow = true;
                *toward = way;
                return;
            }
        }
        if (std::abs(px - target) > 3) *toward = target > px ? 1 : -1;
        const bool facingHeart = (kHeart > px) == (facing_(p).Real() > 0);
        const bool room = bombTime ? facing_(p).Real() > 0 && px >= kHeart - 20 && px <= kHeart - 6
                                   : std::abs(px - kHeart) <= 16;
        if (striking && bombTime && std::abs(px - target) <= 3 && facing_(p).Real() < 0)
            *toward = 1;
        if (striking && room) {
            if (!facingHeart && attack(p) == 0) *toward = kHeart > px ? 1 : -1;
            *strike = queenFought % 6 < 3;
        }
    }
    int32_t runSide = 1;
    // What she has learned of the first form's rhythm: the aimed triangle it throws at the
    // end of its dives (pattern 1 and 2, at their step 240, after two charge flashes) comes
    // from its feet at her, so her swing is over before it and she rolls away as it is thrown,
    // then keeps clear of where it bursts; the mega bomb of its second phase (pattern 6, at its
    // step 60, after three charge rings) is dropped where the Queen is, so she is off to a
    // side by then and stays out of it while it hurts; its dive through the floor in the
    // second phase bursts out where it lands, so she rolls off as it dives; and while the
    // danmaku triangles of the second phase spray their spirals she stands where none of them
    // sweeps the floor.
    void FirstFormTimings(CInstance* queen, CInstance* p, bool canRoll, int32_t* toward,
                          bool* rollNow, bool* strike, bool* shoot) {
        const double px = x(p).Real(), pat = pattern(queen).Real(), st = step(queen).Real();
        const double qx = x(queen).Real();
        const int32_t away = qx > px ? -1 : 1;
        const bool dive = pat == 1 || pat == 2;
        if (dive && st >= 212 && st < 238) *strike = false;
        if (dive && st >= 238 && st <= 250 && canRoll && !*rollNow && std::abs(qx - px) < 120) {
            *rollNow = true;
            *toward = WalledIn(p, px + away * 96) ? -away : away;
            return;
        }
        if (*rollNow) return;
        // The spirals of the danmaku triangles: out of every place of the floor they sweep.
        if (!h.Instances(oQueenDanmaku).empty() ||
            (phase(queen) == 2 && pat == 5 && !h.Instances(oQueenAttack3).empty())) {
            const double spot = ClearOfSpirals(p);
            if (std::abs(spot - px) > 2) *toward = spot > px ? 1 : -1;
            *strike = false;
            *shoot = false;
            return;
        }
        // Places to keep clear of: (middle, half width).
        std::vector<std::pair<double, double>> clear;
        if (phase(queen) == 2 && pat == 6 && st >= 3 && st <= 62) clear.push_back({qx, 96});
        // (Her swing over as the bomb pattern ends, for the roll may bring the bomb again.)
        if (phase(queen) == 2 && pat == 6 && st >= 455) *strike = false;
        // Her dive through the floor in the second phase bursts out under her as she lands.
        if (phase(queen) == 2 && pat == 1 && st >= 0 && st <= 70) clear.push_back({qx, 72});
        if (phase(queen) == 2 && pat == 1 && st >= 1 && st <= 8 && canRoll &&
            std::abs(qx - px) < 72) {
            *rollNow = true;
            *toward = WalledIn(p, px + away * 96) ? -away : away;
            return;
        }
        for (CInstance* b : h.Instances(oQueenMegaBomb))
            if (dmg(b) > 0)
                clear.push_back({(bbox_left(b).Real() + bbox_right(b).Real()) / 2,
                                 (bbox_right(b).Real() - bbox_left(b).Real()) / 2 + 16});
        for (CInstance* b : h.Instances(oQueenTriangleExpBoss))
            clear.push_back({x(b).Real(), 64});
        for (const auto& [mid, half] : clear) {
            if (std::abs(px - mid) >= half) continue;
            // Out on her side of it, unless that side's way out lies past the arena's wall
            // (a bomb dropped by a wall leaves room on its other side only).
            int32_t out = px < mid ? -1 : 1;
            if (!InTheArena(mid + out * half) || OutOfRoom(p, mid + out * (half + 16)) ||
                place_meeting(p, p, mid + out * (half + 8), y(p), oSolid))
                out = -out;
            *toward = out;
            *strike = false;
            *shoot = false;
            // Out by a roll when one can be made (faster, and what comes passes through it).
            *rollNow = canRoll;
            return;
        }
    }
    // Whether she can stand at `at` between the Queen's walls (each 16 wide, at their x).
    static bool InTheArena(double at) {
        return at >= kQueenWallLeft + 24 && at <= kQueenWallRight - 10;
    }
    // Whether her way to `at` is shut: a solid there, or the Queen's wall on the way (a place
    // past the wall is free of solids, but she stops at the wall).
    bool WalledIn(CInstance* p, double at) { return Walled(p, at) || !InTheArena(at); }
    // Every danmaku bullet of one triangle flies the same spiral, each five steps after the
    // one before; the nearest place to her on the arena's floor that none of the spirals of
    // the bullets there (and of those the triangles will still loose) crosses at her height.
    static inline const Var angle_{"angle"}, radius_{"radius"}, anglevalue_{"anglevalue"},
        angle2_{"angle2"};
    double ClearOfSpirals(CInstance* p) {
        const double px = x(p).Real(), py = y(p).Real();
        std::vector<std::pair<double, double>> swept;
        const auto trace = [&](double bx, double by, double angle, double radius, double turn,
                               double age) {
            for (; age < 407; ++age) {
                angle += turn;
                radius += 0.02;
                bx += std::cos(angle * M_PI / 180) * radius;
                by -= std::sin(angle * M_PI / 180) * radius;
                if (by + 12 >= py - 34 && by - 12 <= py + 2) swept.push_back({bx - 12, bx + 12});
            }
        };
        double turn = -4;
        for (CInstance* b : h.Instances(oQueenDanmaku)) {
            turn = anglevalue_(b).Real();
            trace(x(b).Real(), y(b).Real(), angle_(b).Real(), radius_(b).Real(), turn,
                  angle2_(b).Real());
        }
        for (CInstance* t : h.Instances(oQueenAttack3))
            trace(x(t).Real(), y(t).Real(), 0, 0, x(t).Real() < 640 ? 4 : -4, 0);
        double best = px, bestDistance = 1e9;
        for (double at = kQueenWallLeft + 24; InTheArena(at); at += 2) {
            bool clear = true;
            for (const auto& [l, r] : swept)
                clear = clear && (r < at - 11 || l > at + 10);
            if (clear && std::abs(at - px) < bestDistance) {
                best = at;
                bestDistance = std::abs(at - px);
            }
        }
        return best;
    }
    double queenHpBefore = 0;

    // ---- Walks -----------------------------------------------------------------------------

    // Walks up to the talk spot or shrine `spot` until she stands over its middle, on the
    // ground; whether she does. Both stand on the floor of the row she is in.
    bool WalkUpTo(CInstance* spot) {
        if (!spot) return false;
        OffTheLadder();
        const double middle = std::floor((bbox_left(spot).Real() + bbox_right(spot).Real()) / 2);
        const bool there = WalkUntil(middle, [&] {
            CInstance* p = Player();
            return p && grounded(p) != 0 && std::abs(x(p).Real() - middle) <= kNearSpot;
        });
        Hold({});
        StepHolding(0, false);
        return there;
    }
    // Presses up where she stands, to talk or pray, and waits until `opened` holds (pressing
    // again after a while, a few times at most); whether it does. Up is pressed only while
    // nothing is open, so it never reaches the menu or talk it opens.
    template <class Opened> bool AskUp(Opened opened) {
        for (int tries = 0; tries < 3 && !opened() && !Down(); ++tries) {
            Press(key_up(global).Int());
            for (int i = 0; i < 120 && !opened(); ++i)
                StepHolding(0, false);
        }
        return opened();
    }

    // ---- The tea -----------------------------------------------------------------------------

    // In the castle's save room: walks to the tea spot, asks, and answers the offer: confirm
    // takes the tea (flag 96 set, the maple leaf traded for the fresh one, the spot gone);
    // cancel declines (nothing changes, the spot stays). Her talk is read to its end.
    void AnswerTheTea(bool take) {
        CInstance* spot = One(oTeaNPC);
        ASSERT_NE(spot, nullptr) << "the tea spot is in " << room_get_name(h.RoomIndex()).Text();
        ASSERT_TRUE(WalkUpTo(spot)) << "she comes to the tea spot";
        const double before = event[kTeaTaken].Real();
        const bool hadLeaf = Owns(item_mapleleaf);
        shown.clear();
        ASSERT_TRUE(AskUp([&] { return dialog(global) != 0; })) << "the tea spot asks";
        const int32_t answer = take ? key_confirm(global).Int() : key_cancel(global).Int();
        ASSERT_TRUE(FramesUntil(
            answer, [&] { return dialog(global) == 0; }, 1200))
            << "the talk ends";
        Frame(answer);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), Sentence("sys_dia46")) << "the offer is asked first";
        if (take) {
            EXPECT_EQ(event[kTeaTaken].Real(), 1);
            EXPECT_TRUE(Owns(item_freshleaf));
            EXPECT_FALSE(Owns(item_mapleleaf));
            EXPECT_TRUE(h.Instances(oTeaNPC).empty()) << "the spot is gone once the tea is made";
            EXPECT_NE(std::find(shown.begin(), shown.end(), Sentence("sys_dia58")), shown.end());
        } else {
            EXPECT_EQ(event[kTeaTaken].Real(), before);
            EXPECT_EQ(Owns(item_mapleleaf), hadLeaf);
            EXPECT_EQ(h.Instances(oTeaNPC).size(), 1u) << "declined, the spot stays";
            EXPECT_EQ(shown.size(), 1u) << "declined, nothing more is said";
        }
    }

    // ---- Shrines ---------------------------------------------------------------------------

    // Where a continue of the slot brings her, and whether the save was made.
    struct Resume {
        int32_t room;
        double x, y;
        bool saved = false;
        int32_t slot = 0; // the slot saved into (flag 250 is cleared at the title)
    };
    CInstance* Shrine() const {
        for (int32_t look : kShrines)
            for (CInstance* s : h.Instances(look))
                return s;
        return nullptr;
    }
    // At the shrine of the room she is in: walks up to it, prays, and saves with the prayer's
    // first entry into the running game's slot (flag 250); waits until she stands up again.
    // Returns where a continue of the slot will bring her (24 along and 48 down from the
    // shrine's corner: the ground before it), after checking the slot file says so.
    Resume SaveAtTheShrine(SaveArea& saves) {
        Resume at;
        std::string why;
        EXPECT_TRUE(Pray(saves, &at, &why)) << why;
        return at;
    }
    // SaveAtTheShrine's walk, prayer and save, failing with the reason in `why` instead of
    // the test: for a walk that saves where it can and goes on where it cannot. `at` says
    // where a continue will bring her, `saved` whether the save was made.
    bool Pray(SaveArea& saves, Resume* at, std::string* why) {
        *at = Resume{h.RoomIndex(), 0, 0};
        at->slot = event[kSlot].Int();
        const std::string room = room_get_name(at->room).Text();
        CInstance* shrine = Shrine();
        if (!shrine) {
            *why = "no shrine in " + room;
            return false;
        }
        at->x = x(shrine).Real() + 24;
        at->y = y(shrine).Real() + 48;
        if (!WalkUpTo(shrine)) {
            *why = "she never comes to the shrine of " + room;
            return false;
        }
        if (!AskUp([&] { return !h.Instances(oPray).empty(); })) {
            *why = "the prayer never opens in " + room;
            return false;
        }
        const std::string slot = "slot" + std::to_string(at->slot) + ".sav";
        const auto slotText = [&] {
            const std::filesystem::path file = saves.Find(slot);
            return file.empty() ? std::string() : ReadFileText(file.string());
        };
        // A new save: the file written anew (each save counts itself in it), in this room.
        const std::string before = slotText();
        const auto saved = [&] {
            const std::string now = slotText();
            return now != before && now.find("\"room\": \"" + room + "\"") != std::string::npos;
        };
        if (item_select(h.Instances(oPray).at(0)).Real() != 0) {
            *why = "the prayer does not open on its save in " + room;
            return false;
        }
        if (!PressUntil(key_confirm(global).Int(), saved, 200)) {
            *why = "the prayer never saves in " + slot;
            return false;
        }
        at->saved = true;
        const std::string file = slotText();
        for (const std::string& want :
             {"\"save_x\": " + std::to_string(at->x), "\"save_y\": " + std::to_string(at->y)})
            if (file.find(want) == std::string::npos) {
                *why = want + " not in " + file;
                return false;
            }
        // The save's talk read through; the prayer closes and she rises.
        if (!FramesUntil(
                key_confirm(global).Int(),
                [&] {
                    return h.Instances(oPray).empty() && dialog(global) == 0 &&
                           h.Instances(oPlayerDecoy).empty() && Player() && visible(Player()) == 1;
                },
                600)) {
            *why = "she never stands up again after the prayer in " + room;
            return false;
        }
        return true;
    }
    // The game's state at a save, as a continue of it brings it back: the progress flags
    // and her maximum health.
    struct Saved {
        bool made = false;
        Resume at{};
        std::vector<double> flags;
        double maxHp = 0;
    };
    static constexpr int32_t kFlags = 256;
    Saved Keep(const Resume& at) const {
        Saved kept{true, at, {}, player_maxhp(global).Real()};
        for (int32_t i = 0; i < kFlags; ++i)
            kept.flags.push_back(event[i].Real());
        return kept;
    }
    // After a lost fight: Restart on the game-over panel brings her back to the shrine of the
    // last save, with the state of that save.
    void RestartFromTheSave(const Saved& last) {
        ASSERT_TRUE(last.made) << "a fight lost before the first save";
        std::string why;
        ASSERT_TRUE(ThroughTheGameOver(kRestartRow, &why)) << why;
        ASSERT_EQ(h.RoomIndex(), last.at.room) << "the restart comes back to the shrine's room";
        EXPECT_EQ(x(Player()).Real(), last.at.x);
        EXPECT_EQ(y(Player()).Real(), last.at.y);
        EXPECT_EQ(player_maxhp(global).Real(), last.maxHp);
        EXPECT_EQ(player_hp(global).Real(), last.maxHp) << "her health as the save filled it";
        for (int32_t i = 0; i < kFlags; ++i)
            EXPECT_EQ(event[i].Real(), last.flags[static_cast<size_t>(i)]) << "flag " << i;
    }

    // The program started again, from the save area's folder `folder`: continuing the
    // slot the save at `at` went into brings her to `at`.
    void ContinueAt(SaveArea& saves, const Resume& at, const std::string& folder) {
        const int32_t slot = at.slot;
        Hold({});
        held.clear();
        h.Shutdown();
        saves.StartFrom(folder);
        Start();
        ASSERT_NO_FATAL_FAILURE(ContinueFromTheFileList(slot));
        ASSERT_EQ(h.RoomIndex(), at.room) << "the continue comes back to the shrine's room";
        ASSERT_NE(Player(), nullptr);
        EXPECT_EQ(x(Player()).Real(), at.x);
        EXPECT_EQ(y(Player()).Real(), at.y);
    }

    // ---- The Queen ---------------------------------------------------------------------------

    // With the heroine in the Queen's room, come in by its exit: she walks right past the
    // trigger; its opening runs (the camera held on the arena, the shell fruits burnt away,
    // the Queen and her mist come with her music, her two walls close the arena) and hands
    // control back at its end with the heroine inside the arena.
    void MeetTheQueen() {
        ASSERT_EQ(h.RoomIndex(), rmCastle02);
        ASSERT_NE(One(oQueenTrigger), nullptr);
        EXPECT_TRUE(Plays(bgmCastle3)) << "the castle's last halls have their music";
        ASSERT_TRUE(WalkUntil(kQueenTriggerX + 24, [&] { return cutscene(global) == 1; }))
            << "she walks past the trigger";
        Hold({});
        const double slot96 = event[kTeaTaken].Real();
        // The trigger's clock when each thing was first seen.
        double clock = 0, shellfruitsGone = -1, queenCame = -1;
        for (int frame = 0; frame < kOpeningFrames && !h.Instances(oQueenTrigger).empty();
             ++frame) {
            clock = step(h.Instances(oQueenTrigger)[0]).Real();
            if (shellfruitsGone < 0 && h.Instances(oQueenShellfruit).empty())
                shellfruitsGone = clock;
            if (queenCame < 0 && !h.Instances(oQueenBoss1).empty()) queenCame = clock;
            if (clock == 100) {
                EXPECT_EQ(cutscene(global).Real(), 1) << "she cannot act during the opening";
                EXPECT_EQ(cam_focus(global).Real(), 1);
                EXPECT_EQ(focus_x(global).Real(), 640) << "the camera is held on the arena";
            }
            Frame(key_confirm(global).Int());
        }
        ASSERT_TRUE(h.Instances(oQueenTrigger).empty()) << "the opening ends";
        EXPECT_EQ(shellfruitsGone, 200) << "the shell fruits burn away";
        EXPECT_EQ(queenCame, 360) << "the Queen comes";
        EXPECT_EQ(clock, 419) << "control comes back at the opening's end";
        EXPECT_EQ(cutscene(global).Real(), 0) << "control comes back";
        CInstance* queen = One(oQueenBoss1);
        ASSERT_NE(queen, nullptr);
        EXPECT_EQ(x(queen).Real(), kQueenTriggerX + 128);
        EXPECT_NEAR(image_alpha(queen).Real(), 0.9, 1e-6) << "she has faded in";
        EXPECT_EQ(h.Instances(oQueenBGFx).size(), 1u) << "her mist";
        EXPECT_TRUE(Plays(bgmBoss4)) << "her music";
        int walls = 0;
        for (CInstance* wall : h.Instances(oSolid))
            walls += (x(wall) == kQueenWallLeft || x(wall) == kQueenWallRight) && y(wall) == 16;
        EXPECT_EQ(walls, 2) << "her two walls close the arena";
        EXPECT_GT(x(Player()).Real(), kQueenWallLeft + 16);
        EXPECT_LT(x(Player()).Real(), kQueenWallRight);
        EXPECT_EQ(event[kTeaTaken].Real(), slot96) << "the fight writes no flag 96";
    }

    // Frames each stage of her own fight may take at most.
    static constexpr int kPhaseFightFrames = 24000, kLastFormFightFrames = 12000;
    // Fights `queen` on her own until `done` holds, her health runs out or `limit` frames
    // have passed; whether `done` holds.
    template <class Done> bool FightUntil(CInstance* queen, Done done, int limit) {
        const int32_t form = object_index(queen).Int();
        for (int i = 0; i < limit && !done() && !Down(); ++i) {
            if (h.Instances(form).empty()) break;
            QueenFrame(queen);
        }
        return done();
    }

    // Her first form brought down on her own: the first phase ends below 12 hit points (her
    // health refilled to 150 for the second), the second ends the form. Then, as flag 96 says,
    // the first ending begins where she stood, or, after her transformation, her second form
    // at (800, 112) with what her first form would drop.
    void BringDownTheFirstForm() {
        CInstance* queen = One(oQueenBoss1);
        ASSERT_NE(queen, nullptr);
        ASSERT_EQ(phase(queen).Real(), 1);
        BeginQueenFight();
        const bool firstPhaseDown = FightUntil(
            queen, [&] { return phase(queen) != 1; }, kPhaseFightFrames);
        if (LostToTheQueen("QueenFirstForm", queen)) return;
        ASSERT_TRUE(firstPhaseDown)
            << "her first phase is not brought down: her health " << player_hp(global).Real()
            << ", the Queen's " << hp(queen).Real() << " after " << queenFought << " frames";
        ASSERT_NE(One(oQueenBoss1), nullptr) << "a phase's end does not end her";
        EXPECT_EQ(phase(queen).Real(), 2);
        EXPECT_EQ(pattern(queen).Real(), 7) << "the change of phase runs";
        const bool changed = FightUntil(
            queen, [&] { return pattern(queen) != 7; }, kPhaseFrames);
        if (LostToTheQueen("QueenFirstForm", queen)) return;
        ASSERT_TRUE(changed) << "the change of phase ends";
        EXPECT_EQ(hp(queen).Real(), 150) << "her health is refilled for the second phase";
        const bool secondPhaseDown = FightUntil(
            queen, [&] { return phase(queen) != 2; }, kPhaseFightFrames);
        if (LostToTheQueen("QueenFirstForm", queen)) return;
        ASSERT_TRUE(secondPhaseDown)
            << "her second phase is not brought down: her health " << player_hp(global).Real()
            << ", the Queen's " << hp(queen).Real() << " after " << queenFought << " frames";
        // With the tea her last form follows: her health is not made whole in between.
        EndQueenFight("QueenFirstForm", event[kTeaTaken] == 0);
        ASSERT_NE(One(oQueenBoss1), nullptr);
        EXPECT_EQ(phase(queen).Real(), 3);
        EXPECT_EQ(pattern(queen).Real(), 8) << "the end of her first form runs";
        const double drop = item_drop(queen).Real();
        const double qx = x(queen).Real(), qy = y(queen).Real();
        const bool tea = event[kTeaTaken] != 0;
        double clock = 0;
        for (int frame = 0; frame < kFormEndFrames && !h.Instances(oQueenBoss1).empty(); ++frame) {
            clock = step(queen).Real();
            Frame(key_confirm(global).Int());
        }
        ASSERT_TRUE(h.Instances(oQueenBoss1).empty()) << "her first form ends";
        if (!tea) {
            EXPECT_EQ(clock, 239) << "without the tea she is gone at its step 240";
            CInstance* ending = One(ending01_NPC);
            ASSERT_NE(ending, nullptr) << "the first ending begins";
            EXPECT_NEAR(x(ending).Real(), qx, 2);
            EXPECT_NEAR(y(ending).Real(), qy, 2);
            EXPECT_TRUE(h.Instances(oQueenBoss2).empty());
        } else {
            EXPECT_EQ(clock, 839) << "with the tea she transforms at its step 840";
            CInstance* last = One(oQueenBoss2);
            ASSERT_NE(last, nullptr) << "her second form comes";
            EXPECT_EQ(x(last).Real(), 800);
            EXPECT_EQ(y(last).Real(), 112);
            EXPECT_EQ(item_drop(last).Real(), drop) << "what she would drop is handed on";
            EXPECT_TRUE(h.Instances(ending01_NPC).empty());
        }
    }

    // Her second form: untouchable while it fades in, then its own music and her own fight
    // down to below 12 hit points: the reward when nothing cancelled it, and the second ending
    // begins.
    void BringDownTheLastForm() {
        CInstance* last = One(oQueenBoss2);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(cutscene(global).Real(), 0) << "she may act again";
        BeginQueenFight();
        const bool fadedIn = FightUntil(
            last, [&] { return can_ignore_dmg(last) == 0; }, kLastFormFrames);
        if (LostToTheQueen("QueenLastForm", last)) return;
        ASSERT_TRUE(fadedIn)
            << "the second form fades in and can be hurt";
        QueenFrame(last);
        EXPECT_TRUE(Plays(bgmBoss6)) << "the last form's music";
        const bool hadReward = Owns(item_queen);
        double drop = item_drop(last).Real();
        for (int i = 0;
             i < kLastFormFightFrames && !h.Instances(oQueenBoss2).empty() && !Down();
             ++i) {
            drop = item_drop(last).Real();
            QueenFrame(last);
        }
        if (!h.Instances(oQueenBoss2).empty() && LostToTheQueen("QueenLastForm", last)) return;
        const double hpLeft = h.Instances(oQueenBoss2).empty() ? 0 : hp(last).Real();
        ASSERT_TRUE(h.Instances(oQueenBoss2).empty())
            << "her last form is not brought down: her health " << player_hp(global).Real()
            << ", the Queen's " << hpLeft << " after " << queenFought << " frames";
        EndQueenFight("QueenLastForm");

        EXPECT_EQ(Owns(item_queen), hadReward || drop == 1)
            << "the reward comes when nothing cancelled it";
        ASSERT_NE(One(ending02_NPC), nullptr) << "the second ending begins";
    }

    // The first ending: the heroine's figure hidden, the scene, the screen black, the
    // narration with its last red line shown and hidden, then the game stops and the title
    // follows. Nothing is saved in a slot on the way; the hardest difficulty is unlocked (and
    // written to the settings) when the game was played on difficulty 3.
    void PlayTheFirstEnding(SaveArea& saves) {
        CInstance* ending = One(ending01_NPC);
        ASSERT_NE(ending, nullptr);
        const std::vector<std::string> slots = SlotFiles(saves);
        const bool unlock = event[kDifficulty] == 3;
        shown.clear();
        bool hidden = false, black = false;
        std::vector<double> lastLine;
        ASSERT_TRUE(FramesUntil(
            key_confirm(global).Int(),
            [&] {
                if (h.RoomIndex() == rmMenu) return true;
                if (CInstance* e = One(ending01_NPC)) {
                    hidden = hidden || (Player() && visible(Player()) == 0);
                    if (!black && endflag(e) == 1) {
                        EXPECT_EQ(cutscene(global).Real(), 1) << "the scene holds her still";
                        EXPECT_EQ(hud_visibility(main).Real(), 0) << "the HUD is hidden";
                    }
                    black = black || endflag(e) == 1;
                    if (lastLine.empty() || lastLine.back() != finalText(e).Real())
                        lastLine.push_back(finalText(e).Real());
                }
                return false;
            },
            kEndingFrames))
            << "the first ending returns to the title";
        EXPECT_TRUE(hidden) << "her figure is hidden for the scene";
        EXPECT_TRUE(black) << "the screen turns black";
        std::vector<std::string> want = {Sentence("ending_dia01"), Sentence("ending_dia02")};
        if (unlock) want.push_back(Sentence("sys_dia56"));
        EXPECT_EQ(shown, want) << "the narration";
        EXPECT_EQ(lastLine, (std::vector<double>{0, 1, 0})) << "the last line shown, then hidden";
        ExpectAtTheTitle(saves, slots, unlock);
    }

    // The second ending up to the staff roll: the heroine hidden from the flash on, the
    // narration, then the credits room with its music.
    void PlayTheSecondEnding() {
        ASSERT_NE(One(ending02_NPC), nullptr);
        shown.clear();
        bool hidden = false, hud = false;
        ASSERT_TRUE(FramesUntil(
            key_confirm(global).Int(),
            [&] {
                if (h.RoomIndex() == rmStaffRoll) return true;
                hidden = hidden || (Player() && visible(Player()) == 0);
                CInstance* e = One(ending02_NPC);
                hud = hud || (e && step(e) > 0 && hud_visibility(main) != 0);
                return false;
            },
            kEndingFrames))
            << "the second ending goes to the staff roll";
        EXPECT_TRUE(hidden) << "her figure is hidden for the scene";
        EXPECT_FALSE(hud) << "the HUD is hidden throughout";
        EXPECT_EQ(shown,
                  (std::vector<std::string>{Sentence("ending_dia03"), Sentence("ending_dia04"),
                                            Sentence("ending_dia05"), Sentence("ending_dia06")}))
            << "the narration";
        Frame(key_confirm(global).Int());
        EXPECT_EQ(h.Instances(oStaffRoll).size(), 1u) << "the roll starts";
        EXPECT_TRUE(Plays(bgmEnding)) << "the ending music";
    }

    // The staff roll through its rooms to its closing line; a key then ends it and brings the
    // offer of a new game plus.
    void WatchTheStaffRoll() {
        ASSERT_EQ(h.RoomIndex(), rmStaffRoll);
        std::vector<int32_t> rooms = {h.RoomIndex()};
        ASSERT_TRUE(FramesUntil(
            key_confirm(global).Int(),
            [&] {
                if (rooms.back() != h.RoomIndex()) rooms.push_back(h.RoomIndex());
                CInstance* roll = One(oStaffRoll);
                return roll && canAct(roll) == 1;
            },
            kStaffRollFrames))
            << "the roll comes to its closing line";
        EXPECT_EQ(rooms, (std::vector<int32_t>{rmStaffRoll, rmStaffRoll1, rmStaffRoll2,
                                               rmStaffRoll3, rmStaffRoll4, rmStaffRoll5,
                                               rmStaffRoll7, rmStaffRoll6, rmStaffRoll}))
            << "the roll's rooms";
        shown.clear();
        Press(key_cancel(global).Int());
        EXPECT_TRUE(h.Instances(oStaffRoll).empty()) << "a key ends the roll";
        EXPECT_EQ(h.Instances(ngplus_NPC).size(), 1u) << "the offer of a new game plus";
    }
    // The offer declined: the game stops and the title follows. Nothing is saved in a slot;
    // the hardest difficulty is unlocked after a game on difficulty 3.
    void DeclineTheNewGamePlus(SaveArea& saves, const std::vector<std::string>& slots,
                               bool unlock) {
        const int32_t no = key_cancel(global).Int();
        ASSERT_TRUE(FramesUntil(
            no, [&] { return h.RoomIndex() == rmMenu; }, kOfferFrames))
            << "declined, the game returns to the title";
        std::vector<std::string> want;
        if (unlock) want.push_back(Sentence("sys_dia56"));
        for (const char* key : {"newgameplus_dia01", "newgameplus_dia02", "newgameplus_dia03"})
            want.push_back(Sentence(key));
        EXPECT_EQ(shown, want) << "the offer";
        ExpectAtTheTitle(saves, slots, unlock);
    }
    // The offer taken: the story begins again with the intro, up to the heroine free in the
    // first forest room; the count of games played through goes up, the tea stays taken.
    void TakeTheNewGamePlus() {
        const double played = event[kGamesPlus].Real(), tea = event[kTeaTaken].Real();
        ASSERT_TRUE(FramesUntil(
            key_confirm(global).Int(), [&] { return h.Instances(ngplus_NPC).empty(); },
            kOfferFrames))
            << "the offer is answered";
        EXPECT_EQ(h.Instances(oIntroCutscene).size(), 1u) << "the intro begins again";
        EXPECT_EQ(event[kGamesPlus].Real(), played + 1);
        EXPECT_EQ(event[kTeaTaken].Real(), tea) << "the tea stays taken";
        ASSERT_TRUE(PressUntil(
            key_confirm(global).Int(),
            [&] {
                return h.RoomIndex() == rmForest01 && h.Instances(oIntroCutscene).empty() &&
                       h.Instances(oPlayerDecoy).empty();
            },
            8000))
            << "the intro ends in the first forest room";
        ASSERT_NE(Player(), nullptr);
        EXPECT_EQ(visible(Player()).Real(), 1);
        EXPECT_EQ(cutscene(global).Real(), 0);
    }

    // With the heroine in the Queen's room, come in by its exit: the whole final fight and
    // the ending that flag 96 (as play left it) selects, to the title; after the second
    // ending's staff roll the new game plus is declined, or, when `again`, taken. When her
    // health runs out in either form it stops there with `queenLost` set, her death under way.
    void FightTheQueenToTheEnd(SaveArea& saves, bool again = false) {
        ASSERT_NO_FATAL_FAILURE(MeetTheQueen());
        ASSERT_NO_FATAL_FAILURE(BringDownTheFirstForm());
        if (queenLost) return;
        if (!h.Instances(ending01_NPC).empty()) {
            ASSERT_NO_FATAL_FAILURE(PlayTheFirstEnding(saves));
            return;
        }
        ASSERT_NO_FATAL_FAILURE(BringDownTheLastForm());
        if (queenLost) return;
        ASSERT_NO_FATAL_FAILURE(PlayTheSecondEnding());
        const std::vector<std::string> slots = SlotFiles(saves);
        const bool unlock = event[kDifficulty] == 3;
        ASSERT_NO_FATAL_FAILURE(WatchTheStaffRoll());
        if (again)
            ASSERT_NO_FATAL_FAILURE(TakeTheNewGamePlus());
        else
            ASSERT_NO_FATAL_FAILURE(DeclineTheNewGamePlus(saves, slots, unlock));
    }

    // The texts of the slot files in the save area, in name order.
    static std::vector<std::string> SlotFiles(SaveArea& saves) {
        std::vector<std::string> texts;
        for (int slot = 1; slot <= 3; ++slot) {
            const std::filesystem::path file = saves.Find("slot" + std::to_string(slot) + ".sav");
            texts.push_back(file.empty() ? "" : ReadFileText(file.string()));
        }
        return texts;
    }
    // At the title after an ending: no heroine, the game's clock stopped, the slots as they
    // were, and the hardest difficulty unlocked in the settings when `unlock`.
    void ExpectAtTheTitle(SaveArea& saves, const std::vector<std::string>& slots, bool unlock) {
        main = h.Instances(oMain).at(0);
        EXPECT_EQ(h.RoomIndex(), rmMenu);
        EXPECT_EQ(Player(), nullptr) << "the heroine is gone with the game";
        EXPECT_EQ(game_timer_on(global).Real(), 0) << "the game's clock stops";
        EXPECT_EQ(SlotFiles(saves), slots) << "an ending saves nothing in a slot";
        if (unlock) {
            EXPECT_EQ(insane_dif(global).Real(), 1) << "the hardest difficulty is unlocked";
            const std::filesystem::path settings = saves.Find("config.ini");
            ASSERT_FALSE(settings.empty());
            EXPECT_NE(ReadFileText(settings.string()).find("insane dif=\"1.000000\""),
                      std::string::npos)
                << "and written to the settings";
        }
    }

    int frames = 0;
    std::vector<std::string> shown;
    std::set<int32_t> seenLines;
};

} // namespace walker
