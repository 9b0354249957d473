// What every talking character does the same way. The parent oDialogNPC raises `talking`;
// the character's own events call these pieces: turning to the player and following the
// room's lighting in its step, and one of the five looks in its draw event.
#pragma once

#include "vtl.h"

// The palette-swap shader of characters drawn in a palette (shd_color_swapper_22).
inline constexpr double kTalkerShader = 3;

// The talk test of oDialogNPC, shared with the spots that repeat it without that parent: a
// player stands in the talk box around the middle of self's sprite (24 to either side, from
// 32 above its y to 36 below, edges included), up was pressed this step, no cutscene or
// conversation runs and the player is not rolling. False without a player.
bool PlayerAsksToTalk(CInstance* self, CInstance* other);

// A palette-swapped character's start values: the shader, palette row 0.
void UsePalette(CInstance* self);

// Faces the player: right when the player stands further right, otherwise left (a player at
// exactly the character's x gets a left-facing character). Nothing without a player.
void FacePlayer(CInstance* self, CInstance* other);

// Takes the room's lighting mode as the palette row, while a lighting controller exists.
void FollowLighting(CInstance* self, CInstance* other);

// The draw events. Each draws the current frame (rounded down) at the character's place and
// then the talk sign, except where said otherwise.
//   Plain:       scaled by `image_xscale`.
void DrawTalkerPlain(CInstance* self, CInstance* other);
//   In palette:  as plain, through palette row `current_pal` of `palette`.
void DrawTalkerInPalette(CInstance* self, CInstance* other, int32_t palette);
//   Sign while:  as plain (or in palette when `palette` is 0 or more), the talk sign only
//                while `showSign` holds.
void DrawTalkerSignWhile(CInstance* self, CInstance* other, bool showSign, int32_t palette = -1);
//   By facing:   scaled by `facing` instead of `image_xscale`; the sign while `showSign`.
void DrawTalkerByFacing(CInstance* self, CInstance* other, bool showSign = true);
//   Hidden:      nothing at all, no sign either.
void DrawTalkerHidden(CInstance* self, CInstance* other);
