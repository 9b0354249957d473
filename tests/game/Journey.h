// The journey of a playthrough, leg by leg: the rooms a player goes through from the first
// forest room to the last fight before the Queen's, and what she does in each. Read by the
// playthrough, which walks it, and by the fights suite, which gives each fight the maximum
// health the journey has brought her to by then.
#pragma once

#include "WalkerGame.h"

#include <cstdint>
#include <iterator>

namespace walker {

// What she does in a room of the journey: fights what stands there (a boss's trigger, or
// the giant monkey itself), inspects it with up (an item sparkle, a character who hands
// something over) until its progress flag is set, touches it (a crest or vitality
// fragment), or, left the cat by a scene, turns back with the item that makes the change
// (the cat sphere); or prays at the shrine there and saves, and goes on from that save,
// continued by the program started again from another folder.
enum class Do { kFight, kInspect, kTouch, kTurnBack, kSave };
struct Leg {
    int32_t room;
    Do what;
    int32_t object;
    int32_t flag; // kInspect: the flag that says it is done
    int32_t by;   // the room she comes in from, where it matters (kNone: any)
};
// The journey from the first forest room to the last fight before the Queen's, in the order
// the way opens: each fight opens the way on (its arena's gates), the cat sphere taken on
// the way to the second Rudodoz fight turns her back from the cat its end makes her, the
// key from the cells opens the florist's and the cells' garden doors, Cotillard's key the
// church door on the way to Rodori, the velvet handed to the choir her door, the cinder key
// the cinder door, and the four crest fragments the crest gate into the painting, whose way
// leads on to the castle. A thorough player takes each vitality fragment as soon as the way
// to it is open, before the fights that follow.
inline constexpr int32_t kNone = -1;
// At each shrine on the way she saves and goes on from the save; she comes to a shrine from
// the room beside whose exit brings her onto the floor it stands on.
inline constexpr Leg kJourney[] = {
    {rmForest05, Do::kSave, SavePoint, kNone, rmForest05B},
    {rmForest10B, Do::kFight, oBossMonkey, kNone, kNone},
    {rmForest10D, Do::kTouch, VitFrag1, kNone, kNone},
    {rmForest11B, Do::kSave, SavePoint, kNone, rmForest11},
    {rmForest09B, Do::kTouch, VitFrag17, kNone, kNone},
    {rmForest12F, Do::kTouch, VitFrag5, kNone, kNone},
    {rmWinterForest03, Do::kTouch, VitFrag8, kNone, kNone},
    {rmWinterForest05, Do::kTouch, CrestFrag03, kNone, kNone},
    {rmForest16, Do::kSave, SavePoint, kNone, rmForest14},
    {rmForest17, Do::kFight, DuvaTrigger, kNone, kNone},
    {rmCity02, Do::kSave, SavePoint2, kNone, rmCity01},
    {rmCity04, Do::kTouch, VitFrag3, kNone, kNone},
    {rmCity10, Do::kFight, deva_intro_cutscene_controller, kNone, kNone},
    {rmCity10, Do::kFight, oRudodoz1Trigger, kNone, kNone},
    {rmCity11, Do::kSave, SavePoint2, kNone, rmCity12},
    {rmCity14, Do::kFight, KnightMiniBossTrigger, kNone, kNone},
    {rmCity15B, Do::kTouch, VitFrag7, kNone, kNone},
    {rmGarden03, Do::kInspect, ct_sparkle12, 114, kNone},
    {rmGarden02, Do::kSave, SavePoint4, kNone, rmGarden03},
    {rmGarden11, Do::kTouch, VitFrag9, kNone, kNone},
    {rmGarden01, Do::kFight, oRudodoz2Trigger, kNone, kNone},
    {rmGarden04, Do::kTurnBack, oCatSphereFx1, kNone, kNone},
    {rmGarden04B, Do::kSave, SavePoint4, kNone, rmGarden04},
    {rmGarden05, Do::kSave, SavePoint4, kNone, rmGarden01},
    {rmCells13, Do::kInspect, ct_sparkle11, 112, kNone},
    {rmCells05B, Do::kSave, SavePoint3, kNone, rmCells07},
    {rmCells06, Do::kSave, SavePoint3, kNone, rmCells02},
    {rmCells18, Do::kFight, oMosquitoBossController, kNone, kNone},
    {rmCells19, Do::kTouch, CrestFrag02, kNone, kNone},
    {rmCells19, Do::kSave, SavePoint3, kNone, rmCells18},
    {rmCells20B, Do::kTouch, VitFrag4, kNone, kNone},
    {rmChurch03, Do::kSave, SavePoint2, kNone, rmChurch02},
    {rmChurch17, Do::kInspect, oCotillardNPC, 38, kNone},
    {rmChurch08, Do::kSave, SavePoint2, kNone, rmChurch07},
    {rmChurch09, Do::kFight, RodoriTrigger, kNone, kNone},
    {rmChurch09B, Do::kTouch, CrestFrag01, kNone, kNone},
    {rmChurch12, Do::kTouch, VitFrag2, kNone, kNone},
    {rmChurch15, Do::kSave, SavePoint2, kNone, rmChurch14},
    {rmChurch22, Do::kFight, oMinibossEro, kNone, kNone},
    {rmChurch08C, Do::kInspect, ct_sparkle10, 87, kNone},
    {rmChurch04B, Do::kInspect, oChoir_npc, 152, kNone},
    {rmChurch04C, Do::kFight, oChoirBossTrigger, kNone, kNone},
    {rmExile03, Do::kSave, SavePoint5, kNone, rmExile05},
    {rmExile18, Do::kSave, SavePoint5, kNone, rmExile17},
    {rmExile19B, Do::kInspect, ct_sparkle16, 155, kNone},
    {rmExile19B, Do::kTouch, VitFrag10, kNone, kNone},
    // Beyond the cinder door of rmExile13, which the cinder key opens.
    {rmExile14, Do::kTouch, VitFrag6, kNone, kNone},
    {rmExile21, Do::kFight, oArsonistIntroController, kNone, kNone},
    {rmExile23, Do::kTouch, CrestFrag04, kNone, kNone},
    {rmExile23, Do::kSave, SavePoint5, kNone, rmExile21},
    {rmPaint02, Do::kTouch, VitFrag11, kNone, kNone},
    {rmPaint01, Do::kSave, SavePoint5, kNone, rmPaint02},
    {rmPaint08, Do::kTouch, VitFrag12, kNone, kNone},
    {rmPaint08, Do::kSave, SavePoint5, kNone, rmPaint06},
    {rmPaint12B, Do::kTouch, VitFrag13, kNone, kNone},
    {rmPaint14, Do::kFight, oZidivuTrigger, kNone, kNone},
    {rmCourtyard, Do::kSave, SavePoint6, kNone, rmPaint14},
    // Silk's fight begins as soon as she is west of its trigger: she comes to it from the east.
    {rmCastle10, Do::kFight, oSilkTrigger, kNone, rmCastle11},
    {rmCastle11C, Do::kTouch, VitFrag15, kNone, kNone},
    {rmCastle11B, Do::kSave, SavePoint6, kNone, rmCastle11},
    {rmCastle12, Do::kSave, SavePoint6, kNone, rmCastle09},
    {rmCastle28, Do::kTouch, VitFrag14, kNone, kNone},
    {rmCastle34, Do::kTouch, VitFrag16, kNone, kNone},
};

// The vitality fragments; each taken raises her maximum health by the amount its difficulty
// gives, on the easiest difficulty this much.
inline constexpr int32_t kVitalityFragments[] = {
    VitFrag1,  VitFrag2,  VitFrag3,  VitFrag4,  VitFrag5,  VitFrag6,
    VitFrag7,  VitFrag8,  VitFrag9,  VitFrag10, VitFrag11, VitFrag12,
    VitFrag13, VitFrag14, VitFrag15, VitFrag16, VitFrag17,
};
inline constexpr double kVitalityGainAtTheEasiest = 2;

inline bool IsVitalityFragment(int32_t object) {
    for (int32_t v : kVitalityFragments)
        if (v == object) return true;
    return false;
}

// How many vitality fragments the journey has taken when it first comes to the fight that
// `trigger` starts (all of them when the journey has no such fight).
inline int VitalityFragmentsBefore(int32_t trigger) {
    int taken = 0;
    for (const Leg& leg : kJourney) {
        if (leg.what == Do::kFight && leg.object == trigger) break;
        if (leg.what == Do::kTouch && IsVitalityFragment(leg.object)) ++taken;
    }
    return taken;
}

} // namespace walker
