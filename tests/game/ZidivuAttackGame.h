// A room for the damaging objects of the Zidivu and Verazuva fight on their own: the enemy
// room's player stand-in and strike, a floor whose top is at y 400, and a maker that creates an
// object now (as a pattern would) and watches over the player's hits, the screen shakes and
// the palette swaps (the arrow palettes set up). The bosses and the effects the attacks leave
// (smoke, explosion spawners, puffs, stuck arrows, ricochets, trail streaks) are inert markers: a
// test reads where and with what values they were made, and sets on a boss what the attacks read of
// it.
#pragma once

#include "DrawRecorder.h"
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"

#include <vector>

class ZidivuAttackGame : public FoeRoomGame {
  protected:
    static constexpr double kFloorTop = 400;

    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oZidivuBoss, oMagBoss, oMagBoss2, oSmokeCloud2, oKExplosionBoss, oFxB, oFxProjectile,
               oFxRicochet, arrowfx});
        Solid(0, static_cast<int32_t>(kFloorTop), 40, 1);
        // The arrows draw through the arrow palettes, as the controller's start-up adds them.
        PlacePalettes("oZidivuRoomPalettes", {bakman_palettes, arrow_palettes});
    }
    void TearDown() override {
        UnwatchScript(vtl_Script_shakeScreen);
        UnwatchScript(vtl_Script_playerHit);
        UnwatchScript(vtl_Script_pal_swap_set);
        using vtl::global;
        sys_debug(global) = 0;
        FoeRoomGame::TearDown();
    }

    // Boots the room and starts the watches.
    bool Begin() {
        if (!StartAt()) return false;
        WatchScript("shakeScreen", vtl_Script_shakeScreen);
        WatchScript("playerHit", vtl_Script_playerHit);
        WatchScript("pal_swap_set", vtl_Script_pal_swap_set);
        ScriptCalls().clear();
        SoundsPlayed().clear();
        SoundPlayers().clear();
        return true;
    }
    // Makes an instance of `object` at (x, y) now, its create run; the strike box is its maker.
    CInstance* Make(int32_t object, double px, double py) {
        CInstance* maker = strike;
        const vtl::Value made = vtl::instance_create(maker, maker, px, py, object);
        return h.Find(made.Int());
    }
    bool Exists(double instanceId) const {
        return h.Find(static_cast<int32_t>(instanceId)) != nullptr;
    }
    CInstance* Player() const { return Of(oPlayer).at(0); }
    // The player's hits (calls of playerHit by `attacker`) since the record was cleared.
    size_t HitsBy(double attacker) const {
        size_t hits = 0;
        for (const ScriptCall& call : CallsOf("playerHit"))
            hits += call.self == attacker ? 1 : 0;
        return hits;
    }
    // The strengths of the screen shakes asked for since the record was cleared.
    std::vector<double> Shakes() const {
        std::vector<double> got;
        for (const ScriptCall& call : CallsOf("shakeScreen"))
            got.push_back(call.args.empty() ? -1 : call.args[0]);
        return got;
    }
    // The sprites an instance drew since the record was cleared, in order.
    static std::vector<DrawCall> SpritesOf(double instanceId) {
        std::vector<DrawCall> found;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == instanceId)
                found.push_back(call);
        return found;
    }

  public:
    static inline const vtl::Var parent{"parent"}, sound_flag{"sound_flag"}, step{"step"},
        spd{"spd"}, dir{"dir"}, imageangle{"imageangle"}, my_shader{"my_shader"},
        current_pal{"current_pal"}, wall{"wall"}, father{"father"}, meeting{"meeting"},
        roll{"roll"};
    static inline const vtl::Var image_speed{"image_speed"}, image_xscale{"image_xscale"},
        image_angle{"image_angle"}, mask_index{"mask_index"}, hspeed{"hspeed"}, speed{"speed"},
        direction{"direction"}, xstart{"xstart"}, ystart{"ystart"}, player_invul{"player_invul"},
        sys_debug{"sys_debug"};
};
