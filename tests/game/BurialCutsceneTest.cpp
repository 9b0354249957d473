// Rova's burial, step by step: the flag at once, the black veil, the change of set behind
// it (the heroine turned to the grave and praying, Rova's body replaced by her reward and
// her grave light), the veil lifting, and the end.
#include "BareObjects.h"
#include "DialogueGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var ftGame("ftGame"), alpha("alpha"), hud_visibility("hud_visibility"), facing("facing"),
    image_speed("image_speed");

constexpr int32_t kRovaBuried = 188, kRovaDied = 104;
constexpr int32_t kRovaX = 200, kRovaY = 300;

struct SideCase {
    const char* name;
    int32_t playerX;
    double facing; // the player's facing after the change of set
};

class Burial : public DialogueGame, public ::testing::WithParamInterface<SideCase> {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        palettes = true;
        const Hook keys = worldSetup;
        worldSetup = [keys](CInstance* self, CInstance* other) {
            keys(self, other);
            Call(vtl_Script_pal_swap_add_palette, self, other, rova_palettes);
            Call(vtl_Script_pal_swap_add_palette, self, other, dudo_palettes);
            // The talk sign's font, as the controller's start-up gives it.
            ftGame(global) = ftDialogue2;
            for (int32_t flag = 0; flag < 256; ++flag)
                event[flag] = 0;
        };
        // A controller that only holds the HUD's visibility.
        MakeBare(game, oMain);
        Place(oMain, 0, 0);
    }
};

TEST_P(Burial, TheSceneRunsItsTimeline) {
    const SideCase& c = GetParam();
    Place(rova_npc_3, kRovaX, kRovaY);
    StartWithPlayer(c.playerX, kRovaY);
    CInstance* main = h.Instances(oMain).at(0);
    CInstance* rova = h.Instances(rova_npc_3).at(0);
    hud_visibility(main) = 1;
    facing(player) = -c.facing;
    // The player agreed: Rova's user event 0 starts the burial.
    Call(vtl_Script_fireEvent, manager, manager, rova_npc_3, 0);
    event[kRovaDied] = 1;
    ASSERT_EQ(h.Instances(oRovaBurialCutscene).size(), 1u);
    CInstance* burial = h.Instances(oRovaBurialCutscene)[0];
    EXPECT_EQ(event[kRovaBuried].Real(), 1) << "buried from the start";

    const auto stepTo = [&](int target) {
        while (step(burial).Real() < target)
            Idle();
    };
    stepTo(1);
    EXPECT_EQ(hud_visibility(main).Real(), 1);
    EXPECT_EQ(cutscene(global).Real(), 1);
    stepTo(2);
    EXPECT_EQ(hud_visibility(main).Real(), 0);
    // Half way through the fade a half-opaque black veil is drawn over the whole room.
    WatchBuiltins({"draw_set_alpha", "draw_set_colour", "draw_rectangle"});
    stepTo(10);
    EXPECT_NEAR(alpha(burial).Real(), 0.5, 1e-9);
    const std::vector<BuiltinCall>& calls = BuiltinCalls();
    const std::vector<double> wholeRoom = {0, 0, 640, 480, 0};
    size_t veil = calls.size();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == "draw_rectangle" && calls[i].args == wholeRoom) veil = i;
    ASSERT_LT(veil, calls.size());
    ASSERT_GT(veil, 1u);
    ASSERT_LT(veil + 1, calls.size());
    EXPECT_EQ(calls[veil - 2].name, "draw_set_alpha");
    EXPECT_NEAR(calls[veil - 2].args.at(0), 0.5, 1e-9);
    EXPECT_EQ(calls[veil - 1].name, "draw_set_colour");
    EXPECT_EQ(calls[veil - 1].args.at(0), 0) << "black";
    EXPECT_EQ(calls[veil + 1].name, "draw_set_alpha");
    EXPECT_EQ(calls[veil + 1].args.at(0), 1);
    stepTo(19);
    EXPECT_LT(alpha(burial).Real(), 1 - 1e-9);
    stepTo(20);
    EXPECT_NEAR(alpha(burial).Real(), 1, 1e-9) << "black after 20 steps";
    stepTo(21);
    EXPECT_NEAR(alpha(burial).Real(), 1, 1e-9) << "and no blacker";

    stepTo(119);
    EXPECT_TRUE(h.Instances(oRovaBurialLight).empty());
    EXPECT_TRUE(h.Instances(oPlayerDecoy).empty());
    EXPECT_EQ(visible(rova).Real(), 1);
    stepTo(120);
    EXPECT_EQ(facing(player).Real(), c.facing);
    EXPECT_EQ(visible(rova).Real(), 0);
    EXPECT_EQ(visible(player).Real(), 0);
    const std::vector<CInstance*> rewards = h.Instances(ct_sparkle21);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(x(rewards[0]).Real(), kRovaX - 15);
    EXPECT_EQ(y(rewards[0]).Real(), kRovaY + 30);
    const std::vector<CInstance*> lights = h.Instances(oRovaBurialLight);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(x(lights[0]).Real(), kRovaX + 0.5) << "the light sits half a pixel right";
    EXPECT_EQ(y(lights[0]).Real(), kRovaY + 48);
    const std::vector<CInstance*> decoys = h.Instances(oPlayerDecoy);
    ASSERT_EQ(decoys.size(), 1u);
    CInstance* decoy = decoys[0];
    EXPECT_EQ(x(decoy).Real(), c.playerX);
    EXPECT_EQ(y(decoy).Real(), kRovaY);
    EXPECT_EQ(sprite_index(decoy).Real(), sDudoPraying);
    EXPECT_FLOAT_EQ(image_speed(decoy).Real(), 0.1);

    stepTo(240);
    EXPECT_NEAR(alpha(burial).Real(), 1, 1e-9) << "still black";
    stepTo(259);
    EXPECT_GT(alpha(burial).Real(), 1e-9);
    stepTo(260);
    EXPECT_NEAR(alpha(burial).Real(), 0, 1e-9) << "clear again";
    stepTo(261);
    EXPECT_NEAR(alpha(burial).Real(), 0, 1e-9);

    stepTo(519);
    EXPECT_EQ(hud_visibility(main).Real(), 0);
    EXPECT_EQ(sprite_index(decoy).Real(), sDudoPraying);
    const int32_t burialId = id(burial).Int();
    Idle();
    EXPECT_EQ(h.Find(burialId), nullptr) << "the burial is over";
    EXPECT_EQ(hud_visibility(main).Real(), 1);
    ASSERT_EQ(h.Instances(oPlayerDecoy).size(), 1u);
    EXPECT_EQ(sprite_index(decoy).Real(), sDudoFromPraying);
    EXPECT_FLOAT_EQ(image_speed(decoy).Real(), 0.2);
    // The reward stands once: the dead Rova of a later visit leaves it in the same place.
    EXPECT_EQ(h.Instances(ct_sparkle21).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(PlayerSides, Burial,
                         ::testing::Values(SideCase{"PlayerRightOfTheGrave", kRovaX + 60, -1},
                                           SideCase{"PlayerLeftOfTheGrave", kRovaX - 60, 1},
                                           SideCase{"PlayerAtTheGrave", kRovaX, 1}),
                         [](const ::testing::TestParamInfo<SideCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
