// The routines of the game group, shared between the files that define them and the
// registration table in Function_Game.cpp. Not for use outside this module: other code
// calls them through the built-in table.
#pragma once

#include "Code/Code_Function.h"

#define GAME_ROUTINE(name)                                                                         \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

namespace GameRoutines {

// Collision searches, place and position tests, geometry (Function_Game_Collision.cpp).
GAME_ROUTINE(F_PlaceFree);
GAME_ROUTINE(F_PlaceEmpty);
GAME_ROUTINE(F_PlaceMeeting);
GAME_ROUTINE(F_PlaceSnapped);
GAME_ROUTINE(F_CollisionPoint);
GAME_ROUTINE(F_CollisionRectangle);
GAME_ROUTINE(F_CollisionCircle);
GAME_ROUTINE(F_CollisionEllipse);
GAME_ROUTINE(F_CollisionLine);
GAME_ROUTINE(F_InstancePosition);
GAME_ROUTINE(F_InstancePlace);
GAME_ROUTINE(F_PositionEmpty);
GAME_ROUTINE(F_PositionMeeting);
GAME_ROUTINE(F_PointInRectangle);
GAME_ROUTINE(F_PointInTriangle);
GAME_ROUTINE(F_PointInCircle);
GAME_ROUTINE(F_RectangleInRectangle);
GAME_ROUTINE(F_RectangleInTriangle);
GAME_ROUTINE(F_RectangleInCircle);

} // namespace GameRoutines
