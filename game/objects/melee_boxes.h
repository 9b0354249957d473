// What every hit box that rides on its owner does after the owner has moved.
#pragma once

#include "vtl.h"

// The box takes its owner's (`parent`) place, shifted by (dx, dy), and its facing times
// `facingSign`, mirroring its picture to match; an owner that is gone leaves it where it was.
void FollowOwner(CInstance* self, CInstance* other, double dx = 0, double dy = 0,
                 double facingSign = 1);
