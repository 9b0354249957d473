// The city's one-time introduction: play held as a cutscene from its second step to its
// 580th, the room's own banner removed at its first, the black fading from step 451 to 650,
// and at 580 the second area's banner, the HUD back and progress flag 36 set. With the flag
// already set it leaves before its first step and shows the HUD. The controller stands in
// without events of its own.
#include "DrawRecorder.h"
#include "kit/KitGameFixture.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var id("id"), step("step"), alpha2("alpha2"), hud_visibility("hud_visibility"),
    cutscene("cutscene"), dialog("dialog"), area_name("area_name"), area2_name("area2_name"),
    sys_debug("sys_debug");

constexpr int32_t kWhite = 16777215;

class CityIntro : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        game.objects[oMain].events.clear();
        probe = AddObject("oCityIntroProbe", [](CInstance*, CInstance*) {
            for (int32_t n = 0; n < 256; ++n)
                event[n] = 0;
            cutscene(global) = 0;
            dialog(global) = 0;
            sys_debug(global) = 0;
            area_name(global) = "Outskirts";
            area2_name(global) = "Zoviz City";
        });
        Place(probe, 0, 0);
        Place(oMain, 0, 0);
    }
    bool Begin() {
        if (!Boot()) return false;
        hud_visibility(Main()) = 1;
        RecordDraws();
        return true;
    }
    CInstance* Main() const { return h.Instances(oMain).at(0); }
    CInstance* Probe() const { return h.Instances(probe).at(0); }
    // The draw_sprite_ext calls of one instance since the record was last cleared.
    static std::vector<DrawCall> DrawsOf(CInstance* of) {
        std::vector<DrawCall> found;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(of).Real())
                found.push_back(call);
        return found;
    }
    int32_t probe = -1;
};

TEST_F(CityIntro, HoldsPlayUnderBlackThenHandsBackWithTheSecondAreasBanner) {
    ASSERT_TRUE(Begin());
    CInstance* banner = h.Find(instance_create(Probe(), Probe(), 0, 0, areaname_display_ob).Int());
    ASSERT_NE(banner, nullptr);
    CInstance* intro = h.Find(instance_create(Probe(), Probe(), 0, 0, oZovizCityIntroCut).Int());
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(hud_visibility(Main()).Real(), 0);

    h.Step(); // step 1: the room's banner goes; play is not held yet
    EXPECT_TRUE(h.Instances(areaname_display_ob).empty());
    EXPECT_EQ(cutscene(global).Real(), 0);
    for (int32_t s = 2; s <= 579; ++s) {
        DrawCalls().clear();
        h.Step();
        ASSERT_EQ(cutscene(global).Real(), 1) << "step " << s;
        ASSERT_EQ(hud_visibility(Main()).Real(), 0) << "step " << s;
        // The black covers the room, fully until step 450, then fading.
        const std::vector<DrawCall> black = DrawsOf(intro);
        ASSERT_EQ(black.size(), 1u) << "step " << s;
        const double expected = s <= 450 ? 1 : 1 - 0.005 * (s - 450);
        ASSERT_NEAR(black[0].args[8], expected, 1e-9) << "step " << s;
        if (s == 2) {
            EXPECT_EQ(black[0].args,
                      (std::vector<double>{sBlackBlock, 0, 0, 0, 640, 480, 0, kWhite, 1}));
        }
    }
    EXPECT_EQ(event[36].Real(), 0);
    EXPECT_TRUE(h.Instances(areaname_display_ob).empty());

    h.Step(); // step 580
    EXPECT_EQ(h.Instances(areaname_display_ob).size(), 1u);
    EXPECT_EQ(std::string(area_name(global).Get().Text()), "Zoviz City");
    EXPECT_EQ(hud_visibility(Main()).Real(), 1);
    EXPECT_EQ(cutscene(global).Real(), 0);
    EXPECT_EQ(event[36].Real(), 1);
    EXPECT_NEAR(alpha2(intro).Real(), 0.35, 1e-9);

    h.Step(69); // step 649
    EXPECT_NEAR(alpha2(intro).Real(), 0.005, 1e-9);
    h.Step(); // step 650: the black is gone, the intro stays
    EXPECT_NEAR(alpha2(intro).Real(), 0, 1e-9);
    h.Step(10);
    EXPECT_EQ(h.Instances(oZovizCityIntroCut).size(), 1u);
    EXPECT_EQ(cutscene(global).Real(), 0);
}

TEST_F(CityIntro, OnceSeenItLeavesBeforeItsFirstStepAndShowsTheHud) {
    ASSERT_TRUE(Begin());
    event[36] = 1;
    hud_visibility(Main()) = 0;
    const double intro = instance_create(Probe(), Probe(), 0, 0, oZovizCityIntroCut).Real();
    EXPECT_EQ(hud_visibility(Main()).Real(), 1);
    DrawCalls().clear();
    h.Step();
    EXPECT_TRUE(h.Instances(oZovizCityIntroCut).empty());
    EXPECT_EQ(cutscene(global).Real(), 0);
    for (const DrawCall& call : DrawCalls())
        EXPECT_NE(call.self, intro);
}

} // namespace
