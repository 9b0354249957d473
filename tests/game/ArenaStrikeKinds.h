// The damaging kinds whose rows of the strike table are played in the shipped arenas, with the
// game's camera and controller (StrikesInTheArenasTest.cpp); the table of made attacks
// (StrikePlacesTest.cpp) counts them among its rows.
#pragma once

#include "vtl.h"

#include <cstdint>

inline constexpr int32_t kArenaStrikeKinds[] = {
    oChoirRain,       oArsonistProjectile, oMagArrow2,         RudodozMeteorAttack,
    oKExplosion,      oQueenAttack3,       oQueenAttack2,      oQueenDanmaku,
    oQueenBullet,     oQueenBullet2,       oQueen3BallAttack,  oRodoriThunder,
    oRodoriAOE,       energypillar_fx,     oDevaBakBlock,      DevaOrb1,
    DevaAtk1,         oPoisonBomb,         oKnightAttack2,     RudodozSidewaysOrb,
    RudodozSinAttack, oMosquitoQuickLaser, oMosquitoLongLaser, oArsonistPillar,
    oArsonistBall,    oSilkAttack,         oSilkAttack2,       oChoirLeafShield,
    oChoirDanmaku2,   oChoirHoming,        oChoirBall1,        oChoirDanmaku,
    oEroWisp,         oMagArrow,           oQueenAttack1,      oQueenMegaBomb,
    DevaBomb,
};
