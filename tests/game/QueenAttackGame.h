// A room for the Queen fight's attack and effect objects on their own: the enemy room's player
// stand-in and strike, a test creator that makes an attack now (as a pattern would, outside
// any step), and watches over the screen shakes and the player's hits. The dark puffs and the
// smoke the attacks leave, and the Queen's two forms, are inert markers: a test reads where
// and with what values they were made. The watches end with each test.
#pragma once

#include "DrawRecorder.h"
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"

#include <cmath>
#include <set>
#include <vector>

class QueenAttackGame : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oQueenExplosion1, oSmokeCloud2, oQueenBoss1, oQueenBoss2});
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
    // Destroys every instance of `object` as a boss's with-block does.
    void DestroyAll(int32_t object) {
        CInstance* self = strike;
        CInstance* other = strike;
        for (vtl::With w(self, other, object); w.Next();)
            vtl::instance_destroy(self, other);
    }
    // The strengths of the screen shakes asked for since the last clear.
    std::vector<double> Shakes() const {
        std::vector<double> got;
        for (const ScriptCall& call : CallsOf("shakeScreen"))
            got.push_back(call.args.empty() ? -1 : call.args[0]);
        return got;
    }
    // Adds the ids of the instances of `object` now in the room to `seen`; the number new.
    size_t Collect(int32_t object, std::set<double>& seen) const {
        size_t added = 0;
        for (CInstance* instance : Of(object))
            added += seen.insert(id(instance).Real()).second ? 1 : 0;
        return added;
    }
    // The sprites an instance drew since the record was cleared, in order.
    static std::vector<DrawCall> SpritesOf(double instanceId) {
        std::vector<DrawCall> found;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == instanceId)
                found.push_back(call);
        return found;
    }
    // Angles in degrees, compared round the circle.
    static double AngleApart(double a, double b) {
        const double d = std::fmod(std::fabs(a - b), 360.0);
        return d > 180 ? 360 - d : d;
    }

  public:
    static inline const vtl::Var step{"step"}, step2{"step2"}, angle{"angle"}, dir{"dir"},
        parent{"parent"}, image_alpha{"image_alpha"}, image_speed{"image_speed"},
        image_xscale{"image_xscale"}, image_yscale{"image_yscale"}, image_angle{"image_angle"},
        mask_index{"mask_index"}, depth{"depth"}, hspeed{"hspeed"}, vspeed{"vspeed"},
        speed{"speed"}, direction{"direction"}, gravity{"gravity"}, player_invul{"player_invul"},
        sys_debug{"sys_debug"};
};
