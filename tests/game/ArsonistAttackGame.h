// A room for the Arsonist's attack objects on their own: the enemy room's player stand-in and
// strike, a floor whose top is at y 400, a test creator that makes an attack now (as a
// pattern would, outside any step) and watches over the player's hits and the screen shakes.
// The effects the attacks leave (puffs, smoke, ground flames, charge flashes, after-images)
// and the Arsonist himself are inert markers: a test reads where and with what values they
// were made, and sets on the boss what the attacks read of him.
#pragma once

#include "DrawRecorder.h"
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"

#include <vector>

class ArsonistAttackGame : public FoeRoomGame {
  protected:
    static constexpr double kFloorTop = 400;

    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oFxB, oSmokeCloud, oFire, chargefx1, chargefxring, oTrailFx_BmAdd, oArsonistBoss});
        Solid(0, static_cast<int32_t>(kFloorTop), 40, 1);
    }
    void TearDown() override {
        UnwatchScript(vtl_Script_shakeScreen);
        UnwatchScript(vtl_Script_playerHit);
        FoeRoomGame::TearDown();
    }

    // Boots the room and starts the watches.
    bool Begin() {
        if (!StartAt()) return false;
        WatchScript("shakeScreen", vtl_Script_shakeScreen);
        WatchScript("playerHit", vtl_Script_playerHit);
        ScriptCalls().clear();
        SoundsPlayed().clear();
        SoundPlayers().clear();
        return true;
    }
    // Makes an instance of `object` at (x, y) now, its create run; the strike box is its
    // creator.
    CInstance* Make(int32_t object, double px, double py) {
        CInstance* maker = strike;
        const vtl::Value made = vtl::instance_create(maker, maker, px, py, object);
        return h.Find(made.Int());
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
    static inline const vtl::Var step{"step"}, step2{"step2"}, flag{"flag"}, parent{"parent"},
        sound_flag{"sound_flag"}, f{"f"}, r{"r"}, scale{"scale"}, countdown{"countdown"},
        solid_ignore{"solid_ignore"}, y_bounce{"y_bounce"}, speed_gravity{"speed_gravity"},
        skull_rdm{"skull_rdm"}, grounded{"grounded"}, angle{"angle"}, myson{"myson"},
        mytarget{"mytarget"}, sprite{"sprite"}, frame{"frame"}, xscale{"xscale"}, yscale{"yscale"},
        depthh{"depthh"}, clr{"clr"}, player_dmg{"player_dmg"};
    static inline const vtl::Var image_speed{"image_speed"}, image_xscale{"image_xscale"},
        image_yscale{"image_yscale"}, image_alpha{"image_alpha"}, mask_index{"mask_index"},
        depth{"depth"}, hspeed{"hspeed"}, vspeed{"vspeed"}, ystart{"ystart"},
        player_invul{"player_invul"}, cutscene{"cutscene"}, sys_debug{"sys_debug"};
};
