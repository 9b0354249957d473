// The test room's warps: a grounded player on one who presses up goes to its room and place;
// in the air, beside it, or with up held from before, nothing happens.
#include "RoomChangeGame.h"

#include <string>

using namespace vtl;

namespace {

class DebugWarps : public RoomChangeGame {
  protected:
    static constexpr int32_t vk_up = 38;
    static constexpr double kWarpX = 320, kWarpY = 288;

    // A warp at (kWarpX, kWarpY) and a player standing on it (or `beside` it), on the ground
    // or not.
    CInstance* Set(int32_t warp, bool onGround, double beside = 0) {
        const Value made = instance_create(main, main, kWarpX, kWarpY, warp);
        CInstance* player = MakePlayer(kWarpX + 8 + beside, kWarpY + 8);
        grounded(player) = onGround ? 1 : 0;
        EXPECT_EQ(
            static_cast<bool>(place_meeting(h.Find(made.Int()), main, kWarpX, kWarpY, oPlayer)),
            beside == 0);
        return player;
    }
    void PressUp() {
        h.KeyDown(vk_up);
        Step();
        h.KeyUp(vk_up);
        Step();
    }

    static inline const Var grounded{"grounded"}, id{"id"};
};

TEST_F(DebugWarps, EachWarpTakesAGroundedPlayerToItsRoomAndPlace) {
    struct Member {
        int32_t warp, room;
        double to_x, to_y;
    };
    const Member members[] = {
        {debug_warp_to_duva, rmForest17, 32, 144},
        {debug_warp_to_rodori, rmChurch09, 48, 96},
        {debug_warp_to_church, rmChurch01, 16, 0},
        {debug_warp_to_city, rmCity01, 16, 0},
    };
    ASSERT_EQ(rmForest17, 53);
    Start();
    for (const Member& m : members) {
        SCOPED_TRACE(object_get_name(m.warp).Text());
        const int32_t player_id = id(Set(m.warp, true)).Int();
        h.KeyDown(vk_up);
        Step();
        h.KeyUp(vk_up);
        EXPECT_EQ(h.RoomIndex(), m.room);
        ASSERT_EQ(h.Instances(oPlayer).size(), 1u);
        CInstance* player = Player();
        EXPECT_EQ(id(player).Int(), player_id) << "the same player, carried over";
        EXPECT_DOUBLE_EQ(x(player).Real(), m.to_x);
        EXPECT_DOUBLE_EQ(y(player).Real(), m.to_y);
        instance_destroy(player, player);
        BackToTestRoom();
    }
}

TEST_F(DebugWarps, InTheAirBesideItOrWithUpHeldNothingHappens) {
    struct Case {
        const char* name;
        bool onGround;
        double beside;
    };
    const Case cases[] = {{"in the air", false, 0}, {"beside it", true, 24}};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* player = Set(debug_warp_to_duva, c.onGround, c.beside);
        const double from_x = x(player).Real();
        PressUp();
        EXPECT_EQ(h.RoomIndex(), kTestRoom);
        EXPECT_DOUBLE_EQ(x(player).Real(), from_x);
        instance_destroy(player, player);
        for (CInstance* warp : h.Instances(debug_warp_to_duva))
            instance_destroy(warp, warp);
        Step();
    }

    // Up went down while the player was in the air; landing with it still held is no press.
    CInstance* player = Set(debug_warp_to_duva, false);
    h.KeyDown(vk_up);
    Step();
    grounded(player) = 1;
    Step(3);
    h.KeyUp(vk_up);
    Step();
    EXPECT_EQ(h.RoomIndex(), kTestRoom);
    PressUp();
    EXPECT_EQ(h.RoomIndex(), rmForest17) << "a new press does";
}

} // namespace
