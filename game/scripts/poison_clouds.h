// The clouds a poison arrow leaves where it strikes (an enemy or a wall), shared by the
// enemy side (game/scripts/enemy_damage.cpp) and the arrow itself.
#pragma once

class CInstance;

// Makes 4 to 6 oEnemyPoison clouds around self, each placed below then across.
void PoisonClouds(CInstance* self, CInstance* other);
