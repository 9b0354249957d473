// Where the foes' attacks strike in the arenas as the game ships them: each fight's arena
// entered as the fights suite enters it (a new game from the program's own way in, the fights
// before won, in through the exit from the room before, up to the trigger, the intro read
// through), the fight under way with the game's own camera and controller, and then, for each
// row, the attack made as its maker makes it (where the maker puts it: over the room's top, at
// the boss, at the view's corner), with the heroine held standing or crouched on her floor
// where it is meant to land. The row's attack (or what it turns into: what it makes, as the
// game's instance_create reports its maker) must hurt her (the hit routine going on to take
// her health, her health refilled and her unhurt time cleared every step) in the steps where
// it strikes; the boss fights on meanwhile, and whatever else touches her (the boss, its other
// attacks) is turned away, its damage set to nothing as it touches her.
#include "ArenaStrikeKinds.h"
#include "BossFights.h"
#include "BuiltinRecorder.h"
#include "FinalFight.h"
#include "ScriptRecorder.h"
#include "UnhurtOnTheRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace walker;

namespace {

const Var x_vel_of("x_vel"), y_vel_of("y_vel"), imageangle("imageangle"),
    target_angle("target_angle"), hspeed("hspeed"), object_index("object_index"),
    view_xview("view_xview"), view_yview("view_yview"), player_hp_of("player_hp"),
    player_maxhp_of("player_maxhp"), player_invul_of("player_invul"), facing_of("facing"),
    type_of("type"), angle_of("angle"), spd_of("spd"), hv_of("hv"), hp_of("hp"), phase_of("phase"),
    pattern_of("pattern"), ignores_of("can_ignore_dmg"), scene_of("cutscene"), radius_of("radius"),
    multiplier_of("multiplier"), d_of("d"), launch_dir_of("launch_dir"), harm_of("dmg");

// `d` pixels from boss `b` on its side toward the middle of the view at `viewX` (the room's
// middle in a one-screen arena), so that a place that far from a boss at the room's edge still
// lies in the room.
double Toward(CInstance* b, double viewX, double d) {
    return x(b).Real() > viewX + 160 ? x(b).Real() - d : x(b).Real() + d;
}

// The side a boss faces (1 or -1).
double Facing(CInstance* b) {
    return facing_of(b).Real() < 0 ? -1 : 1;
}

class StrikesInTheArenas;

// In a row's `turnsInto`: whatever its attack makes (its blasts, its bursts).
constexpr int32_t kAny = -1;

// One row: the fight whose arena it is played in, the boss the maker is (or the first boss
// there), where she stands (given the boss and the view's corner), standing or crouched, the
// attack made (given her x), and the kinds it turns into that strike for it; it must strike in
// some of the steps `first` .. `last` after it was made, and in no other of `last` + `after`.
struct ArenaRow {
    const char* what;
    int32_t kind; // the kind of the foes' side the row is for
    const char* fight;
    int32_t maker;
    std::function<double(CInstance* boss, double viewX, double feet)> herX;
    bool crouched;
    std::function<CInstance*(StrikesInTheArenas& t, CInstance* boss, double herX, double viewX,
                             double viewY)>
        make;
    std::vector<int32_t> turnsInto;
    int first, last;
    // Whether the attack made counts itself (else only what it turns into).
    bool itself = true;
    // Whether it strikes in every step from `first` to `last`.
    bool every = false;
    // Steps watched after `last` in which it must not strike (0: it stays on her, striking
    // on, past the watch).
    int after = 30;
};

class StrikesInTheArenas : public FinalFightGame,
                           public BossFightGame,
                           public virtual UnhurtOnTheRoad {
  public:
    CInstance* Make(int32_t object, double px, double py) {
        const Value made = instance_create(main, main, px, py, object);
        return h.Find(made.Int());
    }

    CInstance* Her() const { return Player(); }
    double Feet() const { return y(Player()).Real(); }
    // Makes `object` at (x, y) flying at `speed` toward (tx, ty).
    CInstance* Aimed(int32_t object, double px, double py, double tx, double ty, double speed) {
        CInstance* shot = Make(object, px, py);
        motion_set(shot, shot, point_direction(px, py, tx, ty), speed);
        return shot;
    }

  protected:
    // The Queen's room as the final fight's suite comes to it (a new game, the castle's save
    // room, the tea taken for her last form, her room's exit) and her opening played through;
    // for her last form her first one is then brought down at once (its hit points set below
    // 12 at each of its two phases) and the last one waited for until it has faded in.
    bool IntoTheQueensFight(bool last) {
        Start();
        PlayTheIntro(1);
        if (HasFatalFailure()) return false;
        GoTo(rmCastle01, 280, kFloor);
        if (HasFatalFailure()) return false;
        if (last) AnswerTheTea(true);
        if (HasFatalFailure()) return false;
        std::string why;
        const std::optional<ExitRow> e = ExitTo(rmCastle02);
        if (!e || !Take(*e, &why)) {
            ADD_FAILURE() << "into the Queen's room: " << why;
            return false;
        }
        MeetTheQueen();
        if (HasFatalFailure()) return false;
        if (!last) return true;
        for (int frame = 0; frame < kFramesToTheLastForm; ++frame) {
            const std::vector<CInstance*> first = h.Instances(oQueenBoss1);
            if (!first.empty() && pattern_of(first[0]) != 7 && pattern_of(first[0]) != 8 &&
                hp_of(first[0]) >= 12)
                hp_of(first[0]) = 11;
            const std::vector<CInstance*> second = h.Instances(oQueenBoss2);
            if (!second.empty() && ignores_of(second[0]) == 0 && scene_of(global) == 0) return true;
            Frame(key_confirm(global).Int());
            KeepHerUp();
        }
        ADD_FAILURE() << "her last form never came";
        return false;
    }

    // Enters the arena of fight `name` as the fights suite does and waits for the fight to be
    // under way: a boss of it there, no scene, no talk.
    // The arena of `name` (a fight of the fights suite, "Queen" or "LastQueen"), the fight
    // under way there for kSettle frames, as a player meets it (the camera settled on the
    // fight as its rule places it).
    bool IntoTheArena(const std::string& name) {
        const bool in = name == "Queen" || name == "LastQueen"
                            ? IntoTheQueensFight(name == "LastQueen")
                            : IntoTheFight(name.c_str()) != nullptr;
        if (!in) return false;
        for (int frame = 0; frame < kSettle; ++frame) {
            Hold({});
            h.Step();
            KeepHerUp();
        }
        return Player() != nullptr;
    }
    const Fight* IntoTheFight(const char* name) {
        const Fight* f = nullptr;
        for (const Fight& each : Fights())
            if (std::string(each.name) == name) f = &each;
        if (!f) {
            ADD_FAILURE() << "no fight " << name;
            return nullptr;
        }
        Start();
        ComeInThroughTheExit(*f);
        if (HasFatalFailure()) return nullptr;
        std::string why;
        if (!ToTheTrigger(*f, &why)) {
            ADD_FAILURE() << why;
            return nullptr;
        }
        for (int frame = 0; frame < kFramesToTheFight; ++frame) {
            if (Under(*f)) return f;
            if (!TalkFrame(frame)) {
                Hold({});
                h.Step();
            }
            KeepHerUp();
        }
        ADD_FAILURE() << "the fight with " << name << " never came under way";
        return nullptr;
    }
    bool Under(const Fight& f) const {
        return BossCount(f) > 0 && scene_of(global) == 0 && dialog(global) == 0;
    }
    void KeepHerUp() {
        player_hp_of(global) = player_maxhp_of(global);
        player_invul_of(global) = 0;
    }

    // Plays row `r` in the arena now: the steps in which it struck her.
    std::set<int> Play(const ArenaRow& r) {
        std::set<int> struck;
        const std::vector<CInstance*> bosses = h.Instances(r.maker);
        if (bosses.empty()) {
            ADD_FAILURE() << "no maker there";
            return struck;
        }
        CInstance* boss = bosses[0];
        const double vx = view_xview(main)[0].Real(), vy = view_yview(main)[0].Real();
        const double herX = r.herX(boss, vx, y(Player()).Real());
        Stand(herX, y(Player()).Real() - 4);
        const double feet = y(Player()).Real();
        // (Watched from the making on: what its create makes is of its line too.)
        WatchBuiltins({"instance_create"});
        CInstance* attack = r.make(*this, boss, herX, vx, vy);
        if (!attack) {
            ADD_FAILURE() << "nothing made";
            return struck;
        }
        where = "the maker at (" + std::to_string(x(boss).Real()) + ", " +
                std::to_string(y(boss).Real()) + "), she at (" + std::to_string(herX) + ", " +
                std::to_string(feet) + ")";
        // What the row made (one attack, or a whole ring of them) and its line: what they
        // make, and what that makes in turn, as the game's instance_create reports them (the
        // boss's other attacks are none of it).
        std::set<double> made{id(attack).Real()};
        for (const BuiltinCall& call : BuiltinCalls())
            if (call.name == "instance_create" && call.self == id(main).Real())
                made.insert(call.result);
        std::set<double> line = made;
        size_t read = 0;
        const auto follow = [&] {
            std::vector<BuiltinCall>& calls = BuiltinCalls();
            for (; read < calls.size(); ++read)
                if (calls[read].name == "instance_create" && line.count(calls[read].self) > 0)
                    line.insert(calls[read].result);
        };
        follow();
        int step = 0;
        // What else touches her (the boss, its own attacks) is turned away: its damage
        // is set to nothing as it touches her, before the hit routine reads it.
        HookScript(vtl_Script_playerHit, [&](CInstance* self) {
            follow();
            if (line.count(id(self).Real()) == 0) harm_of(self) = 0;
        });
        HookScript(vtl_Script_playerHurt, [&](CInstance* self) {
            follow();
            const double who = id(self).Real();
            const int32_t kind = object_index(self).Int();
            const bool turnedInto = std::count(r.turnsInto.begin(), r.turnsInto.end(), kind) > 0 ||
                                    std::count(r.turnsInto.begin(), r.turnsInto.end(), kAny) > 0;
            const bool own = made.count(who) > 0;
            if ((own && r.itself) || (!own && line.count(who) > 0 && turnedInto))
                struck.insert(step);
        });
        for (step = 1; step <= r.last + r.after; ++step) {
            CInstance* p = Player();
            if (!p) break;
            x(p) = herX;
            y(p) = feet;
            KeepHerUp();
            if (r.crouched)
                Hold({&key_down});
            else
                Hold({});
            h.Step();
            follow();
        }
        RemoveScriptHook(vtl_Script_playerHurt);
        RemoveScriptHook(vtl_Script_playerHit);
        // What the row made and what that made are taken away, so that no row stands her on
        // another's block or meets her with another's leavings.
        for (double made_id : line)
            if (CInstance* left = h.Find(static_cast<int32_t>(made_id)))
                instance_destroy(left, left);
        WatchBuiltins({});
        BuiltinCalls().clear();
        Hold({});
        return struck;
    }

    std::string where;
    static constexpr int kFramesToTheFight = 3000, kFramesToTheLastForm = 6000, kSettle = 120;
};

// The Queen's slow triangle, made 16 under her at 2 pixels a step and slowing by 0.0195 a
// step, comes to rest some 100 pixels on: where, on the side of her toward the middle of the
// view at `viewX`, it comes to rest 16 over feet at `feet`; and such a triangle sent toward
// that place over the heroine at `herX`, in `mode`.
constexpr double kTriangleRest = 100;
double RestAside(CInstance* queen, double viewX, double feet) {
    const double down = (feet - 16) - (y(queen).Real() + 16);
    const double aside = std::sqrt(std::max(0.0, kTriangleRest * kTriangleRest - down * down));
    return x(queen).Real() + (x(queen).Real() > viewX + 160 ? -aside : aside);
}
CInstance* Triangle(StrikesInTheArenas& t, CInstance* queen, double herX, const char* mode) {
    const double feet = y(t.Her()).Real();
    const double fromX = x(queen).Real(), fromY = y(queen).Real() + 16;
    CInstance* triangle = t.Make(oQueenAttack3, fromX, fromY);
    angle_of(triangle) = point_direction(fromX, fromY, herX, feet - 16);
    spd_of(triangle) = 2;
    motion_set(triangle, triangle, angle_of(triangle), 2);
    type_of(triangle) = mode;
    return triangle;
}

const ArenaRow kRows[] = {
    // The choir's rain: each drop is made 16 over the room's top about the spot she stood at
    // and falls on her there, the view at the room's top as the camera keeps it.
    {"the choir's rain drop, standing",
     oChoirRain,
     "Choir",
     oChoirBoss,
     [](CInstance*, double vx, double) { return vx + 120; },
     false,
     [](StrikesInTheArenas& t, CInstance*, double herX, double, double) {
         return t.Make(oChoirRain, herX, -16);
     },
     {},
     1,
     30},
    {"the choir's rain drop, crouched",
     oChoirRain,
     "Choir",
     oChoirBoss,
     [](CInstance*, double vx, double) { return vx + 200; },
     true,
     [](StrikesInTheArenas& t, CInstance*, double herX, double, double) {
         return t.Make(oChoirRain, herX, -16);
     },
     {},
     1,
     30},
    // The Arsonist's orb, thrown from 16 over his feet away from his facing at 3 pixels a
    // step, brakes to a hover once she is within 50 pixels of it and bursts into its pillar
    // where it hovers: she stands where it comes to hover, 24 pixels out from him.
    {"the Arsonist's orb",
     oArsonistProjectile,
     "Arsonist",
     oArsonistBoss,
     [](CInstance* b, double, double) { return x(b).Real() - 24 * facing_of(b).Real(); },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         CInstance* orb = t.Make(oArsonistProjectile, x(b).Real(), y(b).Real() - 16);
         hspeed(orb) = -3 * facing_of(b).Real();
         return orb;
     },
     {oArsonistPillar},
     1,
     300},
    // Verazuva's fast arrow, shot down from where she is at 14 pixels a step, on her under it.
    {"Verazuva's fast arrow",
     oMagArrow2,
     "ZidivuAndVerazuva",
     oMagBoss,
     [](CInstance* b, double, double) { return x(b).Real(); },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         CInstance* arrow = t.Make(oMagArrow2, x(b).Real(), y(b).Real());
         y_vel_of(arrow) = 14;
         imageangle(arrow) = 170;
         return arrow;
     },
     {},
     1,
     60},
    // A meteor's spawner, made at 128 and 68 from the view's corner as Rudodoz's pattern makes
    // it, looses its meteor straight down a second later, on her under it.
    {"Rudodoz's meteor, loosed by its spawner",
     RudodozMeteorAttack,
     "SecondRudodoz",
     oRudodoz,
     [](CInstance*, double vx, double) { return vx + 128; },
     false,
     [](StrikesInTheArenas& t, CInstance*, double, double vx, double vy) {
         CInstance* spawner = t.Make(RudodozMeteorBoss, vx + 128, vy + 68);
         target_angle(spawner) = 270;
         return spawner;
     },
     {RudodozMeteorAttack},
     60,
     120},
    // The spawners of Zidivu's second ground strike, made 16 ahead of her and 16 under her
    // position (8 over her floor), launched up and drifting forward 0.9 a step, leave an
    // explosion every third step along their arc: she stands just ahead of the strike.
    {"the explosions of Zidivu's ground strike",
     oKExplosion,
     "ZidivuAndVerazuva",
     oZidivuBoss,
     [](CInstance* b, double, double) { return x(b).Real() - 24 * facing_of(b).Real(); },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         const double feet = y(t.Her()).Real();
         CInstance* spawner =
             t.Make(oKExplosionBoss, x(b).Real() - 16 * facing_of(b).Real(), feet - 8);
         hspeed(spawner) = -0.9 * facing_of(b).Real();
         return spawner;
     },
     {oKExplosion},
     1,
     125,
     false},
    // The Queen's slow triangle, made 16 under her and sent toward her at 2 pixels a step,
    // slowing to a rest some 100 pixels on: she stands on its way, and it strikes on as it
    // rests on her until it has split and faded.
    {"the Queen's slow triangle",
     oQueenAttack3,
     "Queen",
     oQueenBoss1,
     [](CInstance* b, double, double) { return x(b).Real() - 40; },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double) {
         const double feet = y(t.Her()).Real();
         CInstance* triangle = t.Make(oQueenAttack3, x(b).Real(), y(b).Real() + 16);
         angle_of(triangle) = point_direction(x(b).Real(), y(b).Real() + 16, herX, feet - 16);
         spd_of(triangle) = 2;
         motion_set(triangle, triangle, angle_of(triangle), 2);
         type_of(triangle) = "nondanmaku";
         return triangle;
     },
     {},
     1,
     140},
    // The same triangle in its splitting mode, sent to come to rest 16 over her feet, splits
    // at 120 steps into three that stay where they were made, spinning, until they fade.
    {"the three a slow triangle splits into",
     oQueenAttack2,
     "Queen",
     oQueenBoss1,
     [](CInstance* b, double vx, double feet) { return RestAside(b, vx, feet); },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double) {
         return Triangle(t, b, herX, "nondanmaku");
     },
     {oQueenAttack2},
     120,
     220,
     false},
    // In its spraying mode it sprays bullets every fifth step from 121 where it rests, up to
    // its fading at 500; each bullet spirals out for 407 steps (the way it turns read from the
    // view as it is made, shaken or not), so the last, made at 496, may reach her up to 903.
    {"the bullets a slow triangle sprays",
     oQueenDanmaku,
     "Queen",
     oQueenBoss1,
     [](CInstance* b, double vx, double feet) { return RestAside(b, vx, feet); },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double) {
         return Triangle(t, b, herX, "danmaku");
     },
     {oQueenDanmaku},
     121,
     903,
     false},
    // Her last form's bullets, made at her and sent at 16 over the heroine's feet.
    {"the last form's bullet",
     oQueenBullet,
     "LastQueen",
     oQueenBoss2,
     [](CInstance* b, double, double) { return x(b).Real() - 60; },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double) {
         const double feet = y(t.Her()).Real();
         CInstance* bullet = t.Make(oQueenBullet, x(b).Real(), y(b).Real());
         spd_of(bullet) = 5;
         angle_of(bullet) = point_direction(x(b).Real(), y(b).Real(), herX, feet - 16);
         move_towards_point(bullet, bullet, herX, feet - 16, 5);
         return bullet;
     },
     {},
     1,
     60},
    {"the last form's fast bullet, crouched",
     oQueenBullet2,
     "LastQueen",
     oQueenBoss2,
     [](CInstance* b, double, double) { return x(b).Real() + 60; },
     true,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double) {
         const double feet = y(t.Her()).Real();
         CInstance* bullet = t.Make(oQueenBullet2, x(b).Real(), y(b).Real());
         spd_of(bullet) = 7;
         angle_of(bullet) = point_direction(x(b).Real(), y(b).Real(), herX, feet - 16);
         move_towards_point(bullet, bullet, herX, feet - 16, 7);
         return bullet;
     },
     {oKExplosion},
     1,
     60},
    // Her last form's balls, made 88 under her and 8 to a side, thrown up and drifting out,
    // burst where they come down.
    {"the last form's ball",
     oQueen3BallAttack,
     "LastQueen",
     oQueenBoss2,
     [](CInstance* b, double, double) { return x(b).Real() - 8; },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         CInstance* ball = t.Make(oQueen3BallAttack, x(b).Real() - 8, y(b).Real() + 88);
         hv_of(ball) = -2;
         return ball;
     },
     {},
     1,
     300},
    // Rodori's bolt falls from 32 over the room's top about her x and strikes in its steps 50
    // to 54 only, standing or crouched under it.
    {"Rodori's bolt over her, standing",
     oRodoriThunder,
     "Rodori",
     oRodoriBoss,
     [](CInstance*, double vx, double) { return vx + 100; },
     false,
     [](StrikesInTheArenas& t, CInstance*, double herX, double, double) {
         return t.Make(oRodoriThunder, herX, -32);
     },
     {},
     50,
     54,
     true,
     true},
    {"Rodori's bolt beside her, crouched",
     oRodoriThunder,
     "Rodori",
     oRodoriBoss,
     [](CInstance*, double vx, double) { return vx + 200; },
     true,
     [](StrikesInTheArenas& t, CInstance*, double herX, double, double) {
         return t.Make(oRodoriThunder, herX + 10, -32);
     },
     {},
     50,
     54,
     true,
     true},
    // Its shock wave, made 112 over the place its leap lands (its position 16 over the floor
    // there), strikes from the start of its one pass over the landing and beside it.
    {"Rodori's shock wave beside the landing",
     oRodoriAOE,
     "Rodori",
     oRodoriBoss,
     [](CInstance*, double vx, double) { return vx + 200; },
     false,
     [](StrikesInTheArenas& t, CInstance*, double herX, double, double) {
         return t.Make(oRodoriAOE, herX - 40, t.Feet() - 16 - 112);
     },
     {},
     1,
     5},
    {"Rodori's shock wave, crouched under it",
     oRodoriAOE,
     "Rodori",
     oRodoriBoss,
     [](CInstance*, double vx, double) { return vx + 130; },
     true,
     [](StrikesInTheArenas& t, CInstance*, double herX, double, double) {
         return t.Make(oRodoriAOE, herX + 30, t.Feet() - 16 - 112);
     },
     {},
     1,
     5},
    // Deva's pillar, made 20 left of and 48 over a block's point (her position, 16 over her
    // floor, 32 to her side), stands on the floor beside the block for its one pass.
    {"Deva's pillar beside its block",
     energypillar_fx,
     "Deva",
     oBossDeva,
     [](CInstance* b, double, double) { return x(b).Real() + 40; },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         return t.Make(energypillar_fx, x(b).Real() + 32 - 20, t.Feet() - 16 - 48);
     },
     {},
     1,
     5},
    {"Deva's pillar, crouched",
     energypillar_fx,
     "Deva",
     oBossDeva,
     [](CInstance* b, double, double) { return x(b).Real() - 44; },
     true,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         return t.Make(energypillar_fx, x(b).Real() - 32 - 20, t.Feet() - 16 - 48);
     },
     {},
     1,
     5},
    // Her stone blocks rise from her floor beside her, 4 pixels a step, harmful while they
    // rise.
    {"Deva's stone block beside her, crouched",
     oDevaBakBlock,
     "Deva",
     oBossDeva,
     [](CInstance* b, double, double) { return x(b).Real() + 20; },
     true,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         CInstance* block = t.Make(oDevaBakBlock, x(b).Real() + 16, t.Feet() - 16);
         y_vel_of(block) = -4;
         return block;
     },
     {},
     1,
     8},
    // The 64 orbs of her ring, made at her as her pattern makes them, circle 8 under her
    // position at 12 to 48 pixels (16 at each radius, an eighth of a turn apart), fly out at
    // 150 and burst at 400.
    {"Deva's orb ring about her",
     DevaOrb1,
     "Deva",
     oBossDeva,
     [](CInstance* b, double, double) { return x(b).Real() + 36; },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         CInstance* first = nullptr;
         for (int i = 0; i < 64; ++i) {
             CInstance* orb = t.Make(DevaOrb1, x(b).Real(), y(b).Real());
             radius_of(orb) = std::floor(i * 0.0625) * 12 + 12;
             angle_of(orb) = i * 0.392699081698724;
             if (!first) first = orb;
         }
         return first;
     },
     {},
     1,
     400},
    // Her aimed shot flies at her feet at 2 pixels a step, brakes once she is near and bursts
    // into three blasts about where it stopped.
    {"Deva's aimed shot and its blasts",
     DevaAtk1,
     "Deva",
     oBossDeva,
     [](CInstance* b, double vx, double) { return Toward(b, vx, 80); },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double) {
         CInstance* shot = t.Make(DevaAtk1, x(b).Real(), y(b).Real());
         angle_of(shot) = point_direction(x(b).Real(), y(b).Real(), herX, t.Feet());
         motion_set(shot, shot, angle_of(shot), 2);
         spd_of(shot) = 2;
         return shot;
     },
     {kAny},
     30,
     85},
    // The three blasts the shot bursts into, about where it stopped, each of its own.
    {"the blasts of Deva's aimed shot",
     DevaBomb,
     "Deva",
     oBossDeva,
     [](CInstance* b, double vx, double) { return Toward(b, vx, 80); },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double) {
         CInstance* shot = t.Make(DevaAtk1, x(b).Real(), y(b).Real());
         angle_of(shot) = point_direction(x(b).Real(), y(b).Real(), herX, t.Feet());
         motion_set(shot, shot, angle_of(shot), 2);
         spd_of(shot) = 2;
         return shot;
     },
     {DevaBomb},
     30,
     85,
     false},
    // Duva's bombs, thrown from 48 in front of her figure and 80 over her floor, fall and
    // burst.
    {"Duva's poison bomb",
     oPoisonBomb,
     "Duva",
     oDuvaBoss,
     [](CInstance* b, double, double) { return x(b).Real() + 70 * Facing(b); },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         CInstance* bomb = t.Make(oPoisonBomb, x(b).Real() + 48 * Facing(b), t.Feet() - 80);
         x_vel_of(bomb) = 6 * Facing(b);
         y_vel_of(bomb) = 10;
         return bomb;
     },
     {kAny},
     1,
     60},
    // The knight's flying swords rise from under the view and then fly at her.
    {"the knight's flying sword",
     oKnightAttack2,
     "KnightMiniboss",
     oKnightMiniboss,
     [](CInstance* b, double, double) { return x(b).Real() + 90; },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double vy) {
         return t.Make(oKnightAttack2, x(b).Real() + 32, vy + 240);
     },
     {},
     1,
     200},
    // Rudodoz's orbs drift in from beyond the view, halt and then shoot at her.
    {"Rudodoz's sideways orb",
     RudodozSidewaysOrb,
     "SecondRudodoz",
     oRudodoz,
     [](CInstance*, double vx, double) { return vx + 250; },
     false,
     [](StrikesInTheArenas& t, CInstance*, double, double vx, double vy) {
         CInstance* orb = t.Make(RudodozSidewaysOrb, vx - 64, vy + 72);
         x_vel_of(orb) = 0.85;
         return orb;
     },
     {kAny},
     470,
     520},
    {"Rudodoz's sine wave rising through her, crouched",
     RudodozSinAttack,
     "SecondRudodoz",
     oRudodoz,
     [](CInstance*, double vx, double) { return vx + 200; },
     true,
     [](StrikesInTheArenas& t, CInstance*, double herX, double, double) {
         CInstance* wave = t.Make(RudodozSinAttack, herX, t.Feet() + 16);
         multiplier_of(wave) = 1;
         return wave;
     },
     {},
     1,
     20},
    // The mosquito's lasers leave its mouth, 50 under its position, and sweep along.
    {"the mosquito's quick laser",
     oMosquitoQuickLaser,
     "Mosquito",
     oMosquitoBoss,
     [](CInstance* b, double, double) { return x(b).Real() + 90; },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         return t.Make(oMosquitoQuickLaser, x(b).Real() + 8, y(b).Real() + 50);
     },
     {},
     1,
     90},
    {"the mosquito's long laser",
     oMosquitoLongLaser,
     "Mosquito",
     oMosquitoBoss,
     [](CInstance* b, double, double) { return x(b).Real() + 90; },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         return t.Make(oMosquitoLongLaser, x(b).Real() + 8, y(b).Real() + 50);
     },
     {},
     1,
     240},
    // The Arsonist's fire pillar hangs 208 pixels down from the room's top over her; his fire
    // balls spray from 32 over his feet and bounce about.
    {"the Arsonist's fire pillar",
     oArsonistPillar,
     "Arsonist",
     oArsonistBoss,
     [](CInstance*, double vx, double) { return vx + 200; },
     false,
     [](StrikesInTheArenas& t, CInstance*, double herX, double, double) {
         return t.Make(oArsonistPillar, herX, 0);
     },
     {},
     1,
     100},
    {"the Arsonist's fire ball",
     oArsonistBall,
     "Arsonist",
     oArsonistBoss,
     [](CInstance* b, double, double) { return x(b).Real() + 24; },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         CInstance* ball = t.Make(oArsonistBall, x(b).Real() + 20, t.Feet() - 32);
         x_vel_of(ball) = 0.5;
         y_vel_of(ball) = -1.5;
         return ball;
     },
     {},
     1,
     180},
    // Silk's shot flies from her at the heroine; her bats stream at her from over the floor.
    {"Silk's shot",
     oSilkAttack,
     "Silk",
     oSilkBoss,
     [](CInstance* b, double vx, double) { return Toward(b, vx, 80); },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double) {
         return t.Aimed(oSilkAttack, x(b).Real(), y(b).Real(), herX, t.Feet() - 16, 1.5);
     },
     {},
     1,
     120},
    {"Silk's bat",
     oSilkAttack2,
     "Silk",
     oSilkBoss,
     [](CInstance* b, double vx, double) { return Toward(b, vx, 80); },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double vy) {
         CInstance* bat = t.Aimed(oSilkAttack2, x(b).Real(), vy + 40, herX, t.Feet() - 16, 3);
         d_of(bat) = point_direction(x(b).Real(), vy + 40, herX, t.Feet() - 16);
         return bat;
     },
     {},
     1,
     80},
    // Vuzor's leaves ring it; its ring bullets, homing shots, balls and spiral fly at her.
    // (The first leaf makes the rest of the ring; the leaves circle Vuzor 54 across and 48 up
    // and down about 16 under it, and meet her beside it.)
    {"Vuzor's leaf ring",
     oChoirLeafShield,
     "Choir",
     oChoirBoss,
     [](CInstance* b, double, double) { return x(b).Real() + 50; },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         return t.Make(oChoirLeafShield, x(b).Real(), y(b).Real());
     },
     {oChoirLeafShield},
     1,
     450,
     true,
     false,
     0},
    {"Vuzor's ring bullet, crouched",
     oChoirDanmaku2,
     "Choir",
     oChoirBoss,
     [](CInstance* b, double, double) { return x(b).Real() - 70; },
     true,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double) {
         return t.Aimed(oChoirDanmaku2, x(b).Real(), y(b).Real(), herX, t.Feet() - 8, 2);
     },
     {},
     1,
     80},
    {"Vuzor's homing shot",
     oChoirHoming,
     "Choir",
     oChoirBoss,
     [](CInstance* b, double, double) { return x(b).Real() - 70; },
     false,
     [](StrikesInTheArenas& t, CInstance*, double herX, double, double vy) {
         return t.Make(oChoirHoming, herX, vy + 96);
     },
     {},
     1,
     120},
    // Its four balls, made at it as its pattern makes them and thrown along the four
    // diagonals, brake to a stop (the one thrown down toward her may stop on her), dash at
    // her from step 100 to 120 and fizzle at 200.
    {"Vuzor's balls, thrown out and then at her",
     oChoirBall1,
     "Choir",
     oChoirBoss,
     [](CInstance* b, double, double) { return x(b).Real() - 70; },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         CInstance* first = nullptr;
         for (int dir = 1; dir <= 4; ++dir) {
             CInstance* ball = t.Make(oChoirBall1, x(b).Real(), y(b).Real());
             launch_dir_of(ball) = dir;
             if (!first) first = ball;
         }
         return first;
     },
     {},
     1,
     200},
    {"Vuzor's spiral bullet",
     oChoirDanmaku,
     "Choir",
     oChoirBoss,
     [](CInstance* b, double, double) { return x(b).Real() - 80; },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         CInstance* bullet = t.Make(oChoirDanmaku, x(b).Real(), y(b).Real());
         type_of(bullet) = 1;
         return bullet;
     },
     {},
     1,
     300},
    // Ero's wisps leave his raised hand, 55 over his position, and home on her.
    {"Ero's wisp",
     oEroWisp,
     "Ero",
     oMinibossEro,
     [](CInstance* b, double, double) { return x(b).Real() + 60; },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         return t.Make(oEroWisp, x(b).Real(), y(b).Real() - 55);
     },
     {},
     1,
     450},
    // Verazuva's arrows, shot down from where she is in the air at 7 pixels a step.
    {"Verazuva's falling arrow",
     oMagArrow,
     "ZidivuAndVerazuva",
     oMagBoss,
     [](CInstance* b, double, double) { return x(b).Real(); },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         CInstance* arrow = t.Make(oMagArrow, x(b).Real(), y(b).Real());
         y_vel_of(arrow) = 7;
         imageangle(arrow) = 170;
         return arrow;
     },
     {},
     1,
     60},
    // The Queen's aimed triangle, thrown at her feet from 16 under the Queen at 4 pixels a step,
    // comes to rest on the floor where she stands; her last form's mega bomb, made 38 under
    // her, reaches down to the floor.
    {"the Queen's aimed triangle",
     oQueenAttack1,
     "Queen",
     oQueenBoss1,
     [](CInstance* b, double vx, double) {
         return x(b).Real() > vx + 160 ? x(b).Real() - 70 : x(b).Real() + 70;
     },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double) {
         CInstance* shot = t.Make(oQueenAttack1, x(b).Real(), y(b).Real() + 16);
         angle_of(shot) = point_direction(x(b).Real(), y(b).Real(), herX, t.Feet());
         spd_of(shot) = 4;
         motion_set(shot, shot, angle_of(shot), 4);
         return shot;
     },
     {},
     1,
     200},
    {"the last form's mega bomb",
     oQueenMegaBomb,
     "LastQueen",
     oQueenBoss2,
     [](CInstance* b, double, double) { return x(b).Real() + 20; },
     false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         return t.Make(oQueenMegaBomb, x(b).Real(), y(b).Real() + 38);
     },
     {kAny},
     1,
     400},
};

// Every kind the table of made attacks leaves to this suite has a row here, and every row's
// kind is one of them.
TEST(StrikesInTheArenasKinds, EveryKindLeftToTheArenasHasARowThere) {
    for (int32_t kind : kArenaStrikeKinds) {
        bool found = false;
        for (const ArenaRow& r : kRows)
            found = found || r.kind == kind;
        EXPECT_TRUE(found) << "kind " << kind;
    }
    for (const ArenaRow& r : kRows)
        EXPECT_EQ(std::count(std::begin(kArenaStrikeKinds), std::end(kArenaStrikeKinds), r.kind), 1)
            << r.what;
}

class StrikesInTheArena : public StrikesInTheArenas,
                          public testing::WithParamInterface<const char*> {};

TEST_P(StrikesInTheArena, EachAttackMeetsHerWhereAndWhenItStrikes) {
    const char* fight = GetParam();
    ASSERT_TRUE(IntoTheArena(fight));
    for (const ArenaRow& r : kRows) {
        if (std::string(r.fight) != fight) continue;
        SCOPED_TRACE(r.what);
        const std::set<int> struck = Play(r);
        if (struck.empty()) {
            ADD_FAILURE() << "it never met her (" << where << ")";
            continue;
        }
        EXPECT_GE(*struck.begin(), r.first)
            << "struck in steps " << *struck.begin() << " to " << *struck.rbegin();
        EXPECT_LE(*struck.rbegin(), r.last)
            << "struck in steps " << *struck.begin() << " to " << *struck.rbegin();
        if (r.every) {
            EXPECT_EQ(struck.size(), static_cast<size_t>(r.last - r.first + 1));
        }
    }
}

std::string ArenaName(const testing::TestParamInfo<const char*>& info) {
    return info.param;
}

INSTANTIATE_TEST_SUITE_P(Arenas, StrikesInTheArena,
                         testing::Values("Duva", "Deva", "KnightMiniboss", "SecondRudodoz",
                                         "Mosquito", "Rodori", "Ero", "Choir", "Arsonist",
                                         "ZidivuAndVerazuva", "Silk", "Queen", "LastQueen"),
                         ArenaName);

// The hazards the rooms hang or set in their path, each met in a room that ships it: a new
// game begun as the program begins one, the room entered with the game's camera and
// controller, and the heroine held standing (or crouched) where the hazard is placed to meet
// her. The hazard of the row's kind (the placed one, or the parts its hub makes) must hurt her
// in some of the steps `first` .. `last` after she stands there; whatever else of the room
// touches her is turned away.
struct RoomRow {
    const char* what;
    int32_t room;
    int32_t kind;
    // Where she stands (her x on the ground under the hazard) and whether crouched.
    double herX;
    bool crouched;
    int first, last;
};

const RoomRow kRoomRows[] = {
    // A press hangs 16 under the top (moved to its middle, 8 right of where it was placed) and
    // drops on her once she is under it: it reaches her standing or crouched.
    {"a press of rmChurch02, over her", rmChurch02, oPress, 160 + 8, false, 20, 100},
    {"a press of rmChurch02, over her crouched", rmChurch02, oPress, 480 + 8, true, 20, 100},
    // The big press hangs where it is placed and drops on her under it.
    {"the big press of rmPaint24, over her", rmPaint24, oBigPress, 160, false, 20, 100},
    // A castle press sends its probes out and flies down the one that found her.
    {"the castle press of rmCastle04, over her", rmCastle04, oStalkerPress, 119 + 8, false, 20,
     100},
    // A spike pole's arm hangs down from its hub, 160 down the room, and turns (each of the
    // room's three hubs turning every arm): it sweeps through her within a turn.
    {"a spike pole's arm of rmCastle04, over her", rmCastle04, oSpinningSpikePoleChild, 208, false,
     1, 210},
    // The moving spike ball of rmCells14C runs right from where it is placed, its box 16 to 48
    // over the floor: it meets her standing (crouched, she is under it).
    {"the moving spike ball of rmCells14C, running at her", rmCells14C, oMovingSpikeBall, 272 + 48,
     false, 1, 128},
};

class StrikesInTheRoom : public StrikesInTheArenas, public testing::WithParamInterface<RoomRow> {
  protected:
    // The steps in which a hazard of the row's kind hurt her, held where the row has her.
    std::set<int> Meet(const RoomRow& r) {
        std::set<int> struck;
        Start();
        PlayTheIntro(1);
        if (HasFatalFailure()) return struck;
        GoTo(r.room, r.herX, 64);
        if (HasFatalFailure() || !Player()) return struck;
        const double feet = y(Player()).Real();
        int step = 0;
        HookScript(vtl_Script_playerHit, [&](CInstance* self) {
            if (object_index(self).Int() != r.kind) harm_of(self) = 0;
        });
        HookScript(vtl_Script_playerHurt, [&](CInstance* self) {
            if (object_index(self).Int() == r.kind) struck.insert(step);
        });
        for (step = 1; step <= r.last + 30; ++step) {
            CInstance* p = Player();
            if (!p) break;
            x(p) = r.herX;
            y(p) = feet;
            KeepHerUp();
            if (r.crouched)
                Hold({&key_down});
            else
                Hold({});
            h.Step();
        }
        RemoveScriptHook(vtl_Script_playerHurt);
        RemoveScriptHook(vtl_Script_playerHit);
        Hold({});
        return struck;
    }
};

TEST_P(StrikesInTheRoom, EachHazardMeetsHerWhereItIsPlaced) {
    const RoomRow& r = GetParam();
    const std::set<int> struck = Meet(r);
    ASSERT_FALSE(struck.empty()) << "it never met her";
    EXPECT_GE(*struck.begin(), r.first)
        << "struck in steps " << *struck.begin() << " to " << *struck.rbegin();
    EXPECT_LE(*struck.begin(), r.last)
        << "struck in steps " << *struck.begin() << " to " << *struck.rbegin();
}

std::string RoomRowName(const testing::TestParamInfo<RoomRow>& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rooms, StrikesInTheRoom, testing::ValuesIn(kRoomRows), RoomRowName);

// The ordinary foes' attacks, each met in a room that ships its maker: a new game begun as the
// program begins one, the room entered with the game's camera and controller, and the heroine
// held standing (or crouched) `herDx` pixels across from the placed foe (from where it is
// each step) on the ground under her, until the foe itself makes the attack and it hurts her.
// Only an attack of the row's kind that came of that foe (made by it, or by what it made)
// counts; whatever else of the room touches her is turned away.
struct FoeRow {
    const char* what;
    int32_t room;
    int32_t maker;
    // Where the foe is placed in the room (the placed one nearest it is the row's).
    double placedX, placedY;
    int32_t kind;
    double herDx;
    bool crouched;
    // It must first hurt her within this many steps.
    int within;
    // Whether the foe is one the rooms keep for the runs after the first (the game's count of
    // runs then 1).
    bool harder = false;
};

const FoeRow kFoeRows[] = {
    // The blows, slashes and claws that ride on their owners, in front of them.
    {"a skeleton's slash, crouched", rmPaint12, oSkeletonEnemyPatrol, 120, 224, oSkeletonAttack, 30,
     true, 600},
    {"a slug spider's stab, crouched", rmExile10, oSlugSpider, 120, 224, oSlugSpiderAttack, 20,
     true, 600},
    {"an assassin's claw, crouched", rmCity21, oShadowAssassin, 408, 200, oAssassinAttack, 20, true,
     600},
    // The lantern carriers of rmExile17 are there only in the runs after the first.
    {"the lantern carrier's slash, crouched", rmExile17, oLanternWander, 336, 160,
     oLanternCarrierAttack1, 40, true, 900, true},
    {"the lantern carrier's second slash, crouched", rmExile17, oLanternWander, 336, 160,
     oLanternCarrierAttack2, 40, true, 900, true},
    {"a monkey's blow, crouched", rmForest03, oMonkey, 240, 176, oMonkeyAttack, 20, true, 600},
    // The blast that ends a slug spider's charge, about it.
    {"a slug spider's blast", rmExile10, oSlugSpider, 120, 224, oBombBlast, 20, false, 900},
    // The shots and throws, flying at her from further off (she stands on the side the sniper
    // of rmPaint03 shoots to; an imp throws only when its roll, once in 200 steps, says so).
    {"a skeleton's fireball", rmPaint03, oSkeletonEnemySniper, 120, 224, oSkeletonAttack2, -100,
     false, 600},
    {"an assassin's bomb", rmCity21, oShadowAssassin, 408, 200, oAssassinBomb, 120, false, 900},
    {"an imp's dagger", rmForest11, oImp, 288, 208, oImpDagger, 60, false, 3000},
    {"a bakman's bomb", rmGarden06, oBakman, 80, 192, oBakBomb, 60, false, 900},
    // The bakman of rmCastle24 is of the plain kind, whose bombs set the ground on fire where
    // they burst on it: she meets that fire crouched 140 pixels from it.
    {"a bakman's bomb's fire, crouched", rmCastle24, oBakman, 400, 224, oFire, 140, true, 1500},
    {"a purple girl's spell, crouched", rmCastle14, oPurpleGirl, 112, 160, PurpleGirlAtk, 80, true,
     600},
    {"a red girl's spell, crouched", rmCastle16, oRedGirl, 64, 232, RedGirlAtk, 80, true, 600},
    {"a summoned wisp", rmCity07, oPurpleGirl2, 272, 176, oEnemyWisp, 80, false, 600},
    // The yellow mage casts one of its three star spells at random, a spell a cast.
    {"the yellow mage's white star", rmPaint18, oYellowMage, 184, 208, oWhiteStarAttack, 80, false,
     2400},
    {"the yellow mage's blue star", rmPaint18, oYellowMage, 184, 208, oBlueStarAttack, 54, false,
     2400},
    {"the yellow mage's red star", rmPaint18, oYellowMage, 184, 208, oRedStarAttack, 80, false,
     2400},
    // The cats of rmGarden04F are there only in the runs after the first.
    {"the cat's staff", rmGarden04F, oCatPheasant, 160, 128, oCatStaff, 60, false, 900, true},
    {"the mimic's orbs", rmPaint07, oMimicEnemy, 112, 176, oMimicAttack, 24, false, 900},
    // The turret of rmPaint05 stands in the floor and shoots straight up, through her over it.
    {"a turret's shot", rmPaint05, oPinaBakman, 64, 216, oPinaBakAttack, 0, false, 900},
    // The frost foe drops its icicles from where it floats, on her under it.
    {"an icicle", rmWinterForest04, oFroreEnemy, 72, 200, oIcicleAttack, 0, false, 900},
    // The arrow machine of rmExile06 shoots along the floor once she stands on its plate, 304
    // pixels left of it.
    {"a catacomb arrow, crouched", rmExile06, oArrowMachine1, 592, 200, oCatacombsArrow, -304, true,
     600},
};

class StrikesOfTheFoe : public StrikesInTheArenas, public testing::WithParamInterface<FoeRow> {
  protected:
    // The first step in which an attack of the row's kind that came of the row's foe hurt her
    // (0: none did within the row's steps).
    int Meet(const FoeRow& r) {
        Start();
        PlayTheIntro(1);
        if (HasFatalFailure()) return 0;
        if (r.harder) event[98] = 1;
        // One run of the foe's chances (the talk of the way in reseeds them from the clock).
        random_set_seed(1);
        // (Watched from the room's start on: what the foe makes as it starts is of its line.)
        WatchBuiltins({"instance_create"});
        GoTo(r.room, r.placedX + r.herDx, r.placedY - 48);
        if (HasFatalFailure() || !Player()) return 0;
        CInstance* foe = nullptr;
        double best = 1e9;
        for (CInstance* each : h.Instances(r.maker)) {
            const double far = std::hypot(x(each).Real() - r.placedX, y(each).Real() - r.placedY);
            if (far < best) best = far, foe = each;
        }
        if (!foe) {
            ADD_FAILURE() << "no such foe in the room";
            return 0;
        }
        const double foeId = id(foe).Real();
        const double feet = y(Player()).Real();
        // The foe's line: what it makes, and what that makes in turn, as the game's
        // instance_create reports its maker.
        std::set<double> line{foeId};
        size_t read = 0;
        const auto follow = [&] {
            std::vector<BuiltinCall>& calls = BuiltinCalls();
            for (; read < calls.size(); ++read)
                if (calls[read].name == "instance_create" && line.count(calls[read].self) > 0)
                    line.insert(calls[read].result);
        };
        int step = 0, struck = 0;
        const auto ours = [&](CInstance* self) {
            follow();
            return object_index(self).Int() == r.kind && line.count(id(self).Real()) > 0;
        };
        HookScript(vtl_Script_playerHit, [&](CInstance* self) {
            if (!ours(self)) harm_of(self) = 0;
        });
        HookScript(vtl_Script_playerHurt, [&](CInstance* self) {
            if (!struck && ours(self)) struck = step;
        });
        for (step = 1; step <= r.within && !struck; ++step) {
            CInstance* p = Player();
            CInstance* f = h.Find(static_cast<int32_t>(foeId));
            if (!p || !f) break;
            x(p) = x(f).Real() + r.herDx;
            y(p) = feet;
            KeepHerUp();
            if (r.crouched)
                Hold({&key_down});
            else
                Hold({});
            h.Step();
        }
        RemoveScriptHook(vtl_Script_playerHurt);
        RemoveScriptHook(vtl_Script_playerHit);
        WatchBuiltins({});
        BuiltinCalls().clear();
        Hold({});
        if (!struck) {
            size_t madeOfKind = 0;
            for (double each : line)
                if (CInstance* i = h.Find(static_cast<int32_t>(each)))
                    madeOfKind += object_index(i).Int() == r.kind;
            ADD_FAILURE() << "it never met her; the foe made " << line.size() - 1 << " things, "
                          << madeOfKind << " of the kind still there; the foe "
                          << (h.Find(static_cast<int32_t>(foeId)) ? "there" : "gone");
        }
        return struck;
    }
};

TEST_P(StrikesOfTheFoe, EachFoeMeetsHerWithItsAttack) {
    const FoeRow& r = GetParam();
    const int struck = Meet(r);
    EXPECT_GE(struck, 1);
    EXPECT_LE(struck, r.within);
}

std::string FoeRowName(const testing::TestParamInfo<FoeRow>& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Foes, StrikesOfTheFoe, testing::ValuesIn(kFoeRows), FoeRowName);

} // namespace
