// Hover steering of the flying enemies (the cat-peasant, the curse skull, the painting and
// the ladybugs): per-axis momentum toward a jittered hover point, capped per axis, with no
// damping, so a hovering enemy overshoots and swings around its point. x and y change
// directly: walls do not stop it.
#pragma once

#include "vtl.h"

// Each enemy's constants, kept in its instance variables of the same names.
struct HoverConstants {
    double hoverdist;        // the hover point's height over the followed point (negative: above)
    double momentx, momenty; // change of `speedx`, `speedy` per step
    double maxspeedx, maxspeedy; // the speeds stay below these, either way
};

// Writes the constants and a standing start (`speedx`, `speedy` 0).
void SetHover(CInstance* self, const HoverConstants& hover);

// One step toward (xx + rdm, yy + rdm + `hoverdist`): `speedy` changes by `momenty` toward
// the point's height unless that would reach `maxspeedy`, y moves by `speedy`; then the
// same across with the x values.
void HoverToward(CInstance* self, const vtl::Value& xx, const vtl::Value& yy,
                 const vtl::Value& rdm);
