// Where the foes' attacks strike: the hit boxes that ride on a boss's or foe's body, the
// presses and the ordinary foes' attacks, made as their makers make them over a floor whose
// top is at y 224 (the floor of every 240-high arena), with the heroine standing (or crouched)
// on that floor where the attack is meant to land, its owner standing there without acting.
// Each must take her health in the steps where it strikes, and in no other; the kinds that
// never reach her are listed apart, with why. The attacks that fly free of their maker are
// played in their arenas as the game ships them (StrikesInTheArenasTest.cpp); every kind of
// the foes' side has its row in one table or the other, or is listed as no attack.
//
// The ordinary foes' attacks are also met in rooms that ship their makers, made by the live
// foe (StrikesInTheArenasTest.cpp, the foes' table). Their rows stay here for what only an
// owner that does not act can show: the window of steps, counted from the making, in which
// each strikes and the steps after it in which it must not (a live foe makes its attack when
// its own timing and rolls say, and the room rows show only that the attack meets her). Two
// kinds have their rows here alone: the spikes of a spike block (no room row yet), and the
// burning cloud, which in the shipped rooms no statue breathes: the
// statue takes its fire only when `current_area_name` is the exile's name, and no room's
// code sets that global (the rooms set `area_name`).
#include "ArenaStrikeKinds.h"
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var hspeed("hspeed"), parent("parent"), mask_index("mask_index"), buffed("buffed"),
    player_invul("player_invul"), radius("radius"), angle("angle"), spd("spd"),
    multiplier("multiplier"), d("d"), full("full"), launch_dir("launch_dir"), type("type"),
    imageangle("imageangle"), dir("dir"), object_index("object_index"), orbit_angle("orbit_angle"),
    my_type("my_type"), harm("dmg"), spd1("spd1"), spd2("spd2");

constexpr double kFloor = 224; // the top of the arena's floor, where her feet are

class StrikePlaces : public FoeRoomGame {
  public:
    // A boss the attacks read (inert: it only stands there), at (x, y) facing `side`.
    void Boss(int32_t object, double bx, double by, double side) {
        PlaceWith(object, static_cast<int32_t>(bx), static_cast<int32_t>(by),
                  [side](CInstance* self, CInstance*) {
                      facing(self) = side;
                      buffed(self) = 0;
                      angle(self) = 0;
                  });
    }
    CInstance* BossOf(int32_t object) const { return Of(object).at(0); }
    CInstance* FirstOf(int32_t object) const { return Of(object).at(0); }
    // Makes an instance of `object` at (x, y) now, its create run, as a pattern would.
    CInstance* Make(int32_t object, double px, double py) {
        const Value made = instance_create(strike, strike, px, py, object);
        return h.Find(made.Int());
    }

    // Makes the hit box `object` on the first instance of `owner`, as the owner's pattern does:
    // at the owner's position, the owner's id in its `parent`.
    CInstance* OnOwner(int32_t object, int32_t owner) {
        CInstance* o = BossOf(owner);
        CInstance* box = Make(object, x(o).Real(), y(o).Real());
        parent(box) = id(o);
        return box;
    }
    // Makes `object` at (x, y) flying at `speed` toward (tx, ty).
    CInstance* Aimed(int32_t object, double px, double py, double tx, double ty, double speed) {
        CInstance* shot = Make(object, px, py);
        motion_set(shot, shot, point_direction(px, py, tx, ty), speed);
        return shot;
    }

  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        // The bosses and foes the attacks ride on or read stand there without acting, and the
        // effects the attacks leave only mark where they were made.
        Inert({oRodoriBoss,
               oBossDeva,
               oRudodoz,
               oDuvaBoss,
               oBossMonkey,
               oMonkey,
               oKnightMiniboss,
               oShadowAssassin,
               oSlugSpider,
               oLanternWander,
               oSkeletonEnemyPatrol,
               oZidivuBoss,
               oMagBoss2,
               oArsonistBoss,
               oSilkBoss,
               oChoirBoss,
               oMosquitoBoss,
               oQueenBoss1,
               oSmokeCloud,
               chargefx1,
               chargefxring,
               oFxRedCircle,
               RudodozMeteorFx,
               RudodozMeteorFx2,
               RudodozMeteorFx3,
               oEnemyCurse,
               oFxDarkExplosion,
               oYellowMage,
               oCatPheasant,
               oMimicEnemy});
        // The palettes the shots draw through, as the controller's start-up adds them.
        PlacePalettes("oStrikePalettes", {assassin_palettes, arrow_palettes, purplegirl_palettes});
        room.width = 640;
        room.height = 240;
        UseView(0, 0);
        Solid(0, static_cast<int32_t>(kFloor), 40, 1);
    }
};

// One attack as the game lays it out: made by `make` (with the heroine and the room in place),
// struck at `herX` on the floor, standing or crouched, in some of the steps `first` .. `last`
// after it was made and in no other (all of them where `every`).
struct Landing {
    const char* what;
    std::function<CInstance*(StrikePlaces&)> make;
    double herX;
    bool crouched;
    int first, last;
    bool every = false;
    // The bosses the attack reads: (object, x, y, facing), placed before the boot.
    std::vector<std::vector<double>> bosses = {};
    // Steps watched after `last` in which it must not strike (0: it rests where it struck, on
    // her, and strikes on).
    int after = 30;
};

// Rodori stands at (160, 208): its position is the middle of its 32-high body, its feet on the
// floor.
const Landing kLandings[] = {
    // The ground slash, made at the boss when she is 16 to 112 pixels in front of it, cuts from
    // its first sound (frame 5 reached) to its second (frame 14).
    {"Rodori's ground slash in front of it",
     [](StrikePlaces& t) {
         CInstance* sword = t.Make(oRodoriSwordAttack, 160, 208);
         parent(sword) = StrikePlaces::id(t.BossOf(oRodoriBoss));
         return sword;
     },
     100,
     false,
     14,
     47,
     false,
     {{oRodoriBoss, 160, 208, 1}}},
    {"Rodori's ground slash, facing right, crouched",
     [](StrikePlaces& t) {
         CInstance* sword = t.Make(oRodoriSwordAttack, 160, 208);
         parent(sword) = StrikePlaces::id(t.BossOf(oRodoriBoss));
         return sword;
     },
     250,
     true,
     14,
     47,
     false,
     {{oRodoriBoss, 160, 208, -1}}},
    {"Rodori's air slash in front of it",
     [](StrikePlaces& t) {
         CInstance* sword = t.Make(oRodoriSwordAttack2, 160, 208);
         parent(sword) = StrikePlaces::id(t.BossOf(oRodoriBoss));
         return sword;
     },
     90,
     false,
     1,
     25,
     false,
     {{oRodoriBoss, 160, 208, 1}}},
    // A press hung under the top drops straight on her once she is under its right side, at 4
    // pixels a step, and rests on the floor where she stands.
    {"a press hung over her",
     [](StrikePlaces& t) { return t.Make(oPress, 152, 16); },
     163,
     false,
     40,
     120,
     false,
     {},
     0},
    {"a press hung over her, crouched",
     [](StrikePlaces& t) { return t.Make(oPress, 152, 16); },
     163,
     true,
     40,
     120,
     false,
     {},
     0},
    // A castle press sends its probes out every third step; the one sent down finds her under
    // it and the press flies down that line at 6 pixels a step.
    // Duva's claw and tail ride 44 and 40 pixels in front of the controller (on its feet, facing
    // left), the claw from its sound at frame 6 (ceil) on, the tail from its sound at frame 11.
    {"Duva's claw in front of it",
     [](StrikePlaces& t) { return t.OnOwner(oClawAttack, oDuvaBoss); },
     300 - 54,
     false,
     20,
     56,
     false,
     {{oDuvaBoss, 300, kFloor, -1}}},
    {"Duva's claw, crouched",
     [](StrikePlaces& t) { return t.OnOwner(oClawAttack, oDuvaBoss); },
     300 - 54,
     true,
     20,
     56,
     false,
     {{oDuvaBoss, 300, kFloor, -1}}},
    {"Duva's tail slam, crouched, 120 in front",
     [](StrikePlaces& t) { return t.OnOwner(oTailAttack, oDuvaBoss); },
     300 - 120,
     true,
     42,
     100,
     false,
     {{oDuvaBoss, 300, kFloor, -1}}},
    // The giant monkey's blow and the monkey's, riding on them in front.
    {"the giant monkey's blow",
     [](StrikePlaces& t) { return t.OnOwner(oBossMonkeyAttack, oBossMonkey); },
     160 + 60,
     false,
     1,
     80,
     false,
     {{oBossMonkey, 160, kFloor, 1}}},
    {"a monkey's blow, crouched",
     [](StrikePlaces& t) { return t.OnOwner(oMonkeyAttack, oMonkey); },
     160 + 20,
     true,
     1,
     45,
     false,
     {{oMonkey, 160, kFloor, 1}}},
    // The knight's sword cut in front of him (his body 96 high about his position).
    {"the knight's cut",
     [](StrikePlaces& t) { return t.OnOwner(oKnightAttack, oKnightMiniboss); },
     160 + 40,
     true,
     1,
     75,
     false,
     {{oKnightMiniboss, 160, kFloor - 48, 1}}},
    {"the mosquito's bite",
     [](StrikePlaces& t) { return t.OnOwner(oRuzozAttack, oMosquitoBoss); },
     160 + 40,
     true,
     1,
     95,
     false,
     {{oMosquitoBoss, 160, 134, 1}}},
    // Zidivu's and Verazuva's boxes ride on them (their position the top of a 16-high body).
    {"Zidivu's lunge",
     [](StrikePlaces& t) { return t.OnOwner(oZidivuAttack1, oZidivuBoss); },
     200 - 30,
     false,
     20,
     40,
     false,
     {{oZidivuBoss, 200, kFloor - 16, 1}}},
    {"Zidivu's slash, crouched",
     [](StrikePlaces& t) { return t.OnOwner(oZidivuAttack2, oZidivuBoss); },
     200 - 15,
     true,
     5,
     25,
     false,
     {{oZidivuBoss, 200, kFloor - 16, 1}}},
    {"Zidivu's ground strike",
     [](StrikePlaces& t) { return t.OnOwner(oZidivuGroundAttack, oZidivuBoss); },
     200 - 24,
     true,
     15,
     35,
     false,
     {{oZidivuBoss, 200, kFloor - 16, 1}}},
    {"Zidivu's second ground strike",
     [](StrikePlaces& t) { return t.OnOwner(oZidivuGroundAttack2, oZidivuBoss); },
     200 + 24,
     true,
     55,
     90,
     false,
     {{oZidivuBoss, 200, kFloor - 16, -1}}},
    {"Verazuva's strike",
     [](StrikePlaces& t) { return t.OnOwner(oMagAttack, oMagBoss2); },
     200 - 20,
     false,
     10,
     25,
     false,
     {{oMagBoss2, 200, kFloor - 16, 1}}},
    // The Arsonist's lash strikes in its frames 10 to 12 in front of him.
    {"the Arsonist's lash",
     [](StrikePlaces& t) { return t.OnOwner(oArsonistWhipAttack, oArsonistBoss); },
     160 - 40,
     false,
     40,
     70,
     false,
     {{oArsonistBoss, 160, kFloor, 1}}},
    // The ordinary foes' blows ride on them in front; their shots fly at her.
    {"a skeleton's slash",
     [](StrikePlaces& t) { return t.OnOwner(oSkeletonAttack, oSkeletonEnemyPatrol); },
     160 + 30,
     true,
     1,
     50,
     false,
     {{oSkeletonEnemyPatrol, 160, kFloor, 1}}},
    {"a skeleton's fireball, spat 32 over its feet",
     [](StrikePlaces& t) {
         CInstance* ball = t.Make(oSkeletonAttack2, 160, kFloor - 32);
         hspeed(ball) = 3.5;
         StrikePlaces::facing(ball) = 1;
         return ball;
     },
     220, false, 10, 25},
    {"a slug spider's stab",
     [](StrikePlaces& t) { return t.OnOwner(oSlugSpiderAttack, oSlugSpider); },
     160 + 20,
     true,
     1,
     30,
     false,
     {{oSlugSpider, 160, kFloor, 1}}},
    {"an assassin's claw",
     [](StrikePlaces& t) { return t.OnOwner(oAssassinAttack, oShadowAssassin); },
     160 + 20,
     true,
     1,
     55,
     false,
     {{oShadowAssassin, 160, kFloor - 16, 1}}},
    {"the lantern carrier's slash",
     [](StrikePlaces& t) { return t.OnOwner(oLanternCarrierAttack1, oLanternWander); },
     160 + 40,
     true,
     1,
     75,
     false,
     {{oLanternWander, 160, kFloor - 64, 1}}},
    {"an imp's dagger",
     [](StrikePlaces& t) {
         CInstance* dagger = t.Make(oImpDagger, 160 + 8, kFloor - 16);
         StrikePlaces::x_vel(dagger) = 3;
         return dagger;
     },
     220, false, 5, 25},
    {"a bakman's bomb, thrown and burst",
     [](StrikePlaces& t) {
         CInstance* bomb = t.Make(oBakBomb, 164, kFloor - 16);
         full(bomb) = 0;
         StrikePlaces::x_vel(bomb) = 2;
         StrikePlaces::y_vel(bomb) = -3;
         return bomb;
     },
     190, false, 1, 90},
    {"an assassin's bomb",
     [](StrikePlaces& t) {
         CInstance* bomb = t.Make(oAssassinBomb, 176, kFloor - 16);
         full(bomb) = 0;
         StrikePlaces::x_vel(bomb) = 2;
         StrikePlaces::y_vel(bomb) = -3;
         return bomb;
     },
     200, false, 1, 90},
    {"a purple girl's spell, at her mark",
     [](StrikePlaces& t) { return t.Make(PurpleGirlAtk, 200, kFloor); }, 200, true, 1, 60},
    {"a catacomb arrow along the floor",
     [](StrikePlaces& t) {
         CInstance* arrow = t.Make(oCatacombsArrow, 100, kFloor - 12);
         StrikePlaces::x_vel(arrow) = 6;
         return arrow;
     },
     200, true, 10, 25},
    {"an icicle falling on her", [](StrikePlaces& t) { return t.Make(oIcicleAttack, 200, 100); },
     200, false, 1, 20},
    {"a fire on the floor",
     [](StrikePlaces& t) { return t.Make(oFire, 192, kFloor - 32); },
     200,
     true,
     1,
     30,
     false,
     {},
     0},
    {"spikes on the floor",
     [](StrikePlaces& t) { return t.Make(oSpikes, 192, kFloor - 16); },
     200,
     true,
     1,
     30,
     false,
     {},
     0},
    {"a blast beside her", [](StrikePlaces& t) { return t.Make(oBombBlast, 220, kFloor - 16); },
     200, true, 1, 30},
    {"a castle press hung over her",
     [](StrikePlaces& t) { return t.Make(oStalkerPress, 152, 16); },
     160,
     false,
     40,
     120,
     false,
     {},
     0},
    // A big press hangs where it is placed (not moved to its middle) and drops on her once
    // she comes under it, and rests where it struck.
    {"a big press hung over her",
     [](StrikePlaces& t) { return t.Make(oBigPress, 160, 16); },
     160,
     false,
     30,
     120,
     false,
     {},
     0},
    // The lantern carrier's second slash rides on him in front, as the first does.
    {"the lantern carrier's second slash",
     [](StrikePlaces& t) { return t.OnOwner(oLanternCarrierAttack2, oLanternWander); },
     160 + 40,
     true,
     1,
     50,
     false,
     {{oLanternWander, 160, kFloor - 64, 1}}},
    // The yellow mage's stars start 8 ahead of its hands and 8 under its position: the white
    // one aims at 16 over her feet once and flies on at 2 pixels a step.
    {"the yellow mage's white star",
     [](StrikePlaces& t) {
         CInstance* star = t.Make(oWhiteStarAttack, 160 + 8, kFloor - 24 + 8);
         parent(star) = StrikePlaces::id(t.BossOf(oYellowMage));
         return star;
     },
     240,
     false,
     20,
     60,
     false,
     {{oYellowMage, 160, kFloor - 24, 1}}},
    // A blue star circles the mage 54 across and 50 up and down about its position (here
    // from the ring's right end, beside her), then shoots off the way the mage faces.
    {"the yellow mage's blue star circling it",
     [](StrikePlaces& t) {
         CInstance* star = t.Make(oBlueStarAttack, 160 + 8, kFloor - 24 + 8);
         parent(star) = StrikePlaces::id(t.BossOf(oYellowMage));
         orbit_angle(star) = 0;
         return star;
     },
     160 + 54,
     false,
     1,
     60,
     false,
     {{oYellowMage, 160, kFloor - 24, 1}}},
    // A red star swings 32 to and fro on a line through the white star that carries it (that
    // white star made harmless here, so only the red one counts).
    {"the yellow mage's red star about its white star",
     [](StrikePlaces& t) {
         CInstance* white = t.Make(oWhiteStarAttack, 160 + 8, kFloor - 24 + 8);
         parent(white) = StrikePlaces::id(t.BossOf(oYellowMage));
         CInstance* red = t.Make(oRedStarAttack, 160 + 8, kFloor - 24 + 8);
         parent(red) = StrikePlaces::id(white);
         my_type(red) = 1;
         harm(white) = 0;
         return red;
     },
     240,
     false,
     30,
     60,
     false,
     {{oYellowMage, 160, kFloor - 24, 1}}},
    // The cat's staff, thrown from the cat straight at her, passes her and comes back.
    {"the cat's staff",
     [](StrikePlaces& t) { return t.Make(oCatStaff, 160, kFloor - 16); },
     220,
     false,
     1,
     40,
     false,
     {{oCatPheasant, 160, kFloor - 16, 1}}},
    // The mimic's eight orbs leave 48 over its feet, one every 45 degrees, fly out, stop and
    // race back through where they left.
    {"the mimic's orbs",
     [](StrikePlaces& t) {
         CInstance* first = nullptr;
         for (double way = 0; way < 360; way += 45) {
             CInstance* orb = t.Make(oMimicAttack, 160, kFloor - 48);
             dir(orb) = way;
             parent(orb) = StrikePlaces::id(t.BossOf(oMimicEnemy));
             if (!first) first = orb;
         }
         return first;
     },
     160 + 40,
     false,
     1,
     200,
     false,
     {{oMimicEnemy, 160, kFloor, 1}}},
    // A turret's shot creeps out of its wall for 60 steps and then flies on at 7 pixels a
    // step.
    {"a turret's shot",
     [](StrikePlaces& t) {
         CInstance* shot = t.Make(oPinaBakAttack, 120, kFloor - 16);
         angle(shot) = -90;
         spd1(shot) = 0.2;
         spd2(shot) = 7;
         motion_set(shot, shot, 0, 0.2);
         return shot;
     },
     200, false, 60, 80},
    // The red girl's spell, alike the purple girl's, at her mark.
    {"a red girl's spell, at her mark",
     [](StrikePlaces& t) { return t.Make(RedGirlAtk, 200, kFloor); }, 200, true, 1, 60},
    // The summoning girl's wisps rise from her mark at 6 pixels a step.
    {"a summoned wisp rising from her mark",
     [](StrikePlaces& t) { return t.Make(oEnemyWisp, 200, kFloor); }, 200, true, 1, 10},
    // The fire statue's burning cloud burns until it has faded to half (100 steps).
    {"a burning cloud on her", [](StrikePlaces& t) { return t.Make(oEnemyFire, 200, kFloor - 16); },
     200, true, 1, 101},
    // A moving spike ball runs along its line (left, unless its room says otherwise), 128
    // steps a run.
    {"a moving spike ball running at her",
     [](StrikePlaces& t) { return t.Make(oMovingSpikeBall, 240, kFloor - 16); }, 170, true, 1, 128},
    // A spike pole's arm hangs straight down from its hub when made, and turns.
    {"a spike pole's arm over her",
     [](StrikePlaces& t) {
         t.Make(oSpinningSpikePoleBoss, 160, 160);
         return t.FirstOf(oSpinningSpikePoleChild);
     },
     160, false, 1, 30},
};

// The damaging kinds the game keeps off her, and why.
struct KeptOff {
    int32_t object;
    const char* why;
};
const KeptOff kKeptOff[] = {
    {oQueenExplosion1, "its damage is 0: the puffs of the Queen's rising columns never hurt"},
    {oPrinceAttack, "no object of the game makes the forward stab"},
    {oPrinceAttackUp, "no object of the game makes the upward stab (its box lies 607 to 663 "
                      "pixels over its position)"},
    {oKnightMoonlightSlash, "no object, script or room of the game makes the moonlight slash"},
    {oQueenAttack4, "nothing in the game makes the triangle that circles the Queen's first form"},
};

// The kinds of the foes' side (the enemy parent's descendants) that are no attack of theirs,
// each with what it is: bodies, which her blows and arrows meet (the bodies table) and which
// hurt by touch; and things that stand in the rooms.
struct NoAttack {
    int32_t object;
    const char* what;
};
const char* const kBody = "a body her blows and arrows meet, hurting by touch";
const char* const kThing = "a thing of the rooms that her blows meet (a bell, a chest, a prop, a "
                           "lever, a test room's object)";
const NoAttack kNoAttacks[] = {
    {oBossMonkey, kBody},
    {oBossDeva, kBody},
    {oRodoriBoss, kBody},
    {oArsonistBoss, kBody},
    {oZidivuBoss, kBody},
    {oMagBoss2, kBody},
    {oSilkBoss, kBody},
    {oKnightMiniboss, kBody},
    {oMosquitoBoss, kBody},
    {oRudodoz, kBody},
    {oQueenBoss1, kBody},
    {oQueenBoss2, kBody},
    {oPPBody, kBody},
    {oMonkey, kBody},
    {oSkeletonEnemyPatrol, kBody},
    {oSlugSpider, kBody},
    {oImp, kBody},
    {oBakman, kBody},
    {oImpShield, kBody},
    {oShadowAssassin, kBody},
    {oHimehorn, kBody},
    {oMimicEnemy, kBody},
    {oLanternWander, kBody},
    {oPurpleGirl, kBody},
    {oEnemyDog, kBody},
    {oMiniRuzoz, kBody},
    {oStatueEnemy, kBody},
    {oMamaLadybug, kBody},
    {oTomato, kBody},
    {oYellowMage, kBody},
    {oCatPheasant, kBody},
    {oPinaBakman, kBody},
    {oFroreEnemy, kBody},
    {oBakgirl, kBody},
    {oMinibossEro, kBody},
    {oPPPart1, kBody},
    {oPPPart2, kBody},
    {oPPPart3, kBody},
    {oPPTail, kBody},
    {oSpider, kBody},
    {oBatHead, kBody},
    {oRedGirl, kBody},
    {oSkeletonEnemyGuard, kBody},
    {oSkeletonEnemySniper, kBody},
    {oSinBat, kBody},
    {oPurpleGirl2, kBody},
    {oPaintingEnemy, kBody},
    {oSmallLady, kBody},
    {oCursedLadybug, kBody},
    {oPolenEnemy, kBody},
    {oDamageSponge, kBody},
    {oSilkFakeBoss, kBody},
    {oCurseSkull, kBody},
    {oSaveBell, kThing},
    {oMazzelNPC, kThing},
    {oBakBlock, kThing},
    {oCageProp, kThing},
    {oCagePropB, kThing},
    {oCagePropFx, kThing},
    {oExplosiveBarrel, kThing},
    {oPinaEggProp, kThing},
    {oStatuePieceProp, kThing},
    {oZovizProp1, kThing},
    {oZovizProp2, kThing},
    {oZovizProp3, kThing},
    {oZovizProp4, kThing},
    {SmallChest1, kThing},
    {SmallChest2, kThing},
    {SmallChest3, kThing},
    {SmallChest4, kThing},
    {SmallChest5, kThing},
    {SmallChest6, kThing},
    {SmallChest7, kThing},
    {SmallChest8, kThing},
    {SmallChest9, kThing},
    {SmallChest10, kThing},
    {SmallChest11, kThing},
    {SmallChest12, kThing},
    {SmallChest13, kThing},
    {SmallChest14, kThing},
    {SmallChestDecoy, kThing},
    {LeverParent, kThing},
    {Lever1, kThing},
    {Lever2, kThing},
    {Lever3, kThing},
    {Lever4, kThing},
    {oLever5, kThing},
    {oGiantBell, kThing},
    {city_ambush1, kThing},
    {oldRudodozTest, kThing},
    {otestSoccerball, kThing},
};

// Every kind kept off her is one of the foes' damaging kinds; the harmless one, made on her,
// takes nothing.
TEST_F(StrikePlaces, TheKindsKeptOffHerAreFoesAndTheHarmlessOneTakesNothing) {
    Place(oPlayer, 208, static_cast<int32_t>(kFloor));
    ASSERT_TRUE(StartAt());
    PlayerReady();
    for (const KeptOff& k : kKeptOff) {
        SCOPED_TRACE(k.why);
        EXPECT_EQ(object_is_ancestor(k.object, oEnemy).Real(), 1);
    }
    CInstance* her = Of(oPlayer).at(0);
    x(her) = 208;
    y(her) = kFloor;
    CInstance* puff = Make(oQueenExplosion1, 200, 208);
    dir(puff) = 90;
    const double puffId = id(puff).Real();
    for (int n = 0; n < 60 && Exists(puffId); ++n) {
        player_invul(global) = 0;
        player_hp(global) = 100;
        h.Step();
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), 100) << "step " << n + 1;
    }
}

TEST_F(StrikePlaces, EachAttackTakesHerHealthWhereAndWhenItStrikes) {
    for (const Landing& s : kLandings) {
        SCOPED_TRACE(s.what);
        StartOver();
        Place(oPlayer, static_cast<int32_t>(s.herX), static_cast<int32_t>(kFloor));
        for (const std::vector<double>& b : s.bosses)
            Boss(static_cast<int32_t>(b[0]), b[1], b[2], b[3]);
        ASSERT_TRUE(StartAt());
        PlayerReady();
        CInstance* her = Of(oPlayer).at(0);
        if (s.crouched) mask_index(her) = sPlayerCrouchMask;
        CInstance* attack = s.make(*this);
        ASSERT_NE(attack, nullptr);
        std::set<int> struck;
        // What it makes as it goes (the blasts of a burst, the pillar of an orb) strikes on
        // after it has gone.
        for (int n = 1; n <= s.last + s.after; ++n) {
            x(her) = s.herX;
            y(her) = kFloor;
            player_invul(global) = 0;
            player_hp(global) = 100;
            h.Step();
            if (player_hp(global).Real() < 100) struck.insert(n);
        }
        if (struck.empty()) {
            ADD_FAILURE() << "it never met her";
            continue;
        }
        EXPECT_GE(*struck.begin(), s.first)
            << "struck in steps " << *struck.begin() << " to " << *struck.rbegin();
        EXPECT_LE(*struck.rbegin(), s.last)
            << "struck in steps " << *struck.begin() << " to " << *struck.rbegin();
        if (s.every) {
            EXPECT_EQ(struck.size(), static_cast<size_t>(s.last - s.first + 1));
        }
    }
}

// Every kind of the foes' side the game has (the enemy parent's descendants) is an attack
// with a row (made by a row here, played in its arena, or kept off her with the reason), or
// no attack (a body or a thing, listed with what it is): a new kind fails here until it has
// its row.
TEST_F(StrikePlaces, EveryDamagingKindOfTheFoesHasARow) {
    std::set<int32_t> rowed(std::begin(kArenaStrikeKinds), std::end(kArenaStrikeKinds));
    for (const KeptOff& k : kKeptOff)
        rowed.insert(k.object);
    for (const Landing& s : kLandings) {
        StartOver();
        Place(oPlayer, static_cast<int32_t>(s.herX), static_cast<int32_t>(kFloor));
        for (const std::vector<double>& b : s.bosses)
            Boss(static_cast<int32_t>(b[0]), b[1], b[2], b[3]);
        ASSERT_TRUE(StartAt());
        CInstance* attack = s.make(*this);
        ASSERT_NE(attack, nullptr) << s.what;
        rowed.insert(object_index(attack).Int());
    }
    std::set<int32_t> other;
    for (const NoAttack& n : kNoAttacks)
        other.insert(n.object);
    for (int32_t object = 0; object < static_cast<int32_t>(game.objects.size()); ++object) {
        if (object_is_ancestor(object, oEnemy) != 1) continue;
        const std::string& name = game.objects[static_cast<size_t>(object)].name;
        EXPECT_TRUE(rowed.count(object) > 0 || other.count(object) > 0)
            << name << " is a kind of the foes' side with no row and no place in the lists";
        EXPECT_FALSE(rowed.count(object) > 0 && other.count(object) > 0)
            << name << " has a row and is listed as no attack";
    }
}

} // namespace
