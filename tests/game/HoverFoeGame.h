// The enemy room for the hovering enemies (the curse skull, the painting, the ladybugs): the
// clouds, blasts and effects they leave are inert markers, a player stand-in can be placed
// and moved by the test, and each step's position and hover speed of an enemy can be kept.
#pragma once

#include "FoeRoomGame.h"

#include <vector>

class HoverFoeGame : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oEnemyCurse, oBombBlast, oFxDarkExplosion, purplechargefxring, oFxRedCircle,
               oFxCurse, oTrailFx_BmAdd, enemy_dead_fx, oMoney});
        // The skull draws in a palette row, as the controller's start-up provides them.
        PlacePalettes("oHoverFoePalettes", {bakman_palettes, cursehead_palettes});
    }

    // Where an enemy was after a step, with its hover speeds.
    struct At {
        double x, y, speedx, speedy;
    };
    static At Now(CInstance* self) {
        return {x(self).Real(), y(self).Real(), speedx(self).Real(), speedy(self).Real()};
    }

    // Starts a fresh game for the next case of a table (the first case may call it too).
    void Again() {
        h.Shutdown();
        room = qfpack::Room();
        enemies.clear();
        players.clear();
        strike = nullptr;
        SetUp();
    }

    // The player can be hurt: no invulnerability, no scene, no roll, normal difficulty.
    void PlayerOpen() {
        using vtl::global;
        for (const vtl::Var* off : {&player_invul, &cutscene, &dialog, &defense_buff_timer})
            (*off)(global) = 0;
        vtl::event[110] = 1;
        for (CInstance* player : players) {
            roll(player) = 0;
            hurt(player) = 0;
        }
    }

    CInstance* Player() { return Of(oPlayer).at(0); }
    // The first instance of `object` placed at (atX, atY).
    CInstance* PlacedAt(int32_t object, double atX, double atY) {
        for (CInstance* self : Of(object))
            if (xstart(self).Real() == atX && ystart(self).Real() == atY) return self;
        return nullptr;
    }

  public:
    static inline const vtl::Var xstart{"xstart"}, ystart{"ystart"}, speedx{"speedx"},
        speedy{"speedy"}, maxspeedx{"maxspeedx"}, maxspeedy{"maxspeedy"}, momentx{"momentx"},
        momenty{"momenty"}, hoverdist{"hoverdist"}, rdm{"rdm"}, step{"step"}, step2{"step2"},
        step3{"step3"}, alert{"alert"}, depth{"depth"}, image_xscale{"image_xscale"},
        image_yscale{"image_yscale"}, image_speed{"image_speed"}, mask_index{"mask_index"},
        current_pal{"current_pal"}, parent{"parent"}, target{"target"},
        player_collide{"player_collide"}, shake_max{"shake_max"}, player_dmg{"player_dmg"};
    static inline const vtl::Var player_invul{"player_invul"}, cutscene{"cutscene"},
        dialog{"dialog"}, defense_buff_timer{"defense_buff_timer"}, roll{"roll"};
};
