// Rudodoz's fire ending in the city room (view at room x 0, 480 down): its 300 steps of
// flames, sound and shaking, the composition of its surface in every end step, a lost
// surface, and the end of the encounter with and without the reward; and the second
// skeleton that carries the boss's hit boxes.
#include "RudodozGame.h"

#include "Graphics_API/Graphics_Device.h"

#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

class RudodozFire : public RudodozGame {
  protected:
    static constexpr double kBossX = 160, kBossY = 600;
    static constexpr double kViewTop = 480;

    // The city room with the beaten boss, her figure, the two fog gates and her second
    // skeleton, and the fire ending made at the boss.
    void Begin(double itemDrop = 1) {
        room.width = 320;
        room.height = 720;
        UseView(0, static_cast<int32_t>(kViewTop));
        ASSERT_TRUE(StartAt());
        boss = BossWithFigure(kBossX, kBossY);
        item_drop(boss) = itemDrop;
        Make(oFogGate, 0, 480);
        Make(oFogGate, 304, 480);
        skeleton = id(Make(oLubeSkel2, kBossX, kBossY)).Real();
        fire = id(Make(rudodoz_fire_boss, kBossX, kBossY)).Real();
        caller = h.Instances(oDialogManager).at(0);
    }
    bool SurfaceExists(const Value& surface) {
        return static_cast<bool>(surface_exists(caller, caller, surface));
    }

    CInstance* boss = nullptr;
    CInstance* caller = nullptr;
    double skeleton = -1, fire = -1;
};

TEST_F(RudodozFire, ItBurnsThreeHundredStepsWith821FlamesOneBurnSoundAndShakesBetween) {
    Begin();
    // The first flame: its vertical scatter, its horizontal scatter, its spark roll (none)
    // and its frame.
    h.QueueRandom({5, 7, 0, 2.5});
    h.Step();
    std::vector<CInstance*> flames = Of(rudodoz_fire_fx);
    ASSERT_EQ(flames.size(), 1u);
    // The first band starts at the bottom left of the view and scatters up and right.
    EXPECT_DOUBLE_EQ(x(flames[0]).Real(), 7);
    EXPECT_DOUBLE_EQ(y(flames[0]).Real(), kViewTop + 240 - 5);
    EXPECT_DOUBLE_EQ(type(flames[0]).Real(), 3);

    std::vector<int> burnt, shaken;
    std::vector<std::pair<int, size_t>> made;
    for (int s = 2; s <= 299; ++s) {
        const size_t sounds = Played(sndBurn);
        const size_t shakes = CallsOf("shakeScreen").size();
        h.Step();
        ASSERT_TRUE(Exists(fire)) << s;
        EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1) << s;
        if (Played(sndBurn) > sounds) burnt.push_back(s);
        if (CallsOf("shakeScreen").size() > shakes) shaken.push_back(s);
        made.push_back({s, Count(rudodoz_fire_fx)});
    }
    EXPECT_EQ(burnt, std::vector<int>{30});
    ASSERT_FALSE(shaken.empty());
    EXPECT_EQ(shaken.front(), 31);
    EXPECT_EQ(shaken.back(), 259);
    EXPECT_EQ(shaken.size(), 229u);
    for (const ScriptCall& call : CallsOf("shakeScreen"))
        EXPECT_EQ(call.args, std::vector<double>{5});
    // All forty bands are laid by step 191; later steps add nothing.
    EXPECT_EQ(made[190 - 2].second, 816u);
    EXPECT_EQ(made[191 - 2].second, 821u);
    EXPECT_EQ(made.back().second, 821u);
}

TEST_F(RudodozFire, EachEndStepPaintsTheFigureEdgesItWithYoungFlamesAndCutsThemOut) {
    Begin();
    WatchBuiltins({"surface_set_target", "draw_clear_alpha", "draw_sprite_ext",
                   "draw_set_blend_mode_ext", "draw_set_blend_mode", "surface_reset_target",
                   "draw_surface"});
    h.Step();
    const double surface = my_surface(h.Find(static_cast<int32_t>(fire))).Real();
    std::vector<BuiltinCall> calls = BuiltinCalls();
    ASSERT_FALSE(calls.empty());
    ASSERT_EQ(calls[0].name, "surface_set_target");
    EXPECT_EQ(calls[0].args, std::vector<double>{surface});
    // One flame so far, young: four outline draws in its colour and one cut in black.
    CInstance* flame = First(rudodoz_fire_fx);
    ASSERT_NE(flame, nullptr);
    const double fx = x(flame).Real(), fy = y(flame).Real() - kViewTop;
    struct Expected {
        std::string name;
        std::vector<double> args; // the first arguments that matter
    };
    std::vector<Expected> expected = {{"surface_set_target", {surface}},
                                      {"draw_clear_alpha", {16777215, 0}}};
    // The head, then every bone by its number, all in view coordinates.
    const int32_t painted[] = {sRudodozHead, sRudodozArmL,  sRudodozArmR,    sRudodozBody,
                               sRudodozHead, sRudodozBoobs, sRudodozLowerArm};
    for (int32_t sprite : painted)
        expected.push_back(
            {"draw_sprite_ext", {static_cast<double>(sprite), 0, kBossX, kBossY - kViewTop}});
    expected.push_back({"draw_set_blend_mode_ext", {7, 2}});
    const double around[][2] = {{0, 2}, {0, -2}, {2, 0}, {-2, 0}};
    for (const auto& at : around)
        expected.push_back(
            {"draw_sprite_ext", {sRudodozFireFX, type(flame).Real(), fx + at[0], fy + at[1]}});
    expected.push_back({"draw_set_blend_mode", {3}});
    expected.push_back({"draw_sprite_ext", {sRudodozFireFX, type(flame).Real(), fx, fy}});
    expected.push_back({"draw_set_blend_mode", {0}});
    expected.push_back({"surface_reset_target", {}});
    ASSERT_GE(calls.size(), expected.size());
    for (size_t n = 0; n < expected.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(calls[n].name, expected[n].name);
        for (size_t a = 0; a < expected[n].args.size(); ++a)
            EXPECT_DOUBLE_EQ(calls[n].args.at(a), expected[n].args[a]) << a;
    }
    // Outlines in the flame's own colour, the cut in black.
    EXPECT_EQ(calls[10].args.at(7), 16777215);
    EXPECT_EQ(calls[15].args.at(7), 0);
    // The figure is seen only on the surface now; the eyes are no bones and stay.
    for (int32_t piece : kFigure)
        EXPECT_DOUBLE_EQ(visible(First(piece)).Real(), 0) << piece;
    EXPECT_DOUBLE_EQ(visible(First(oRudodozHair)).Real(), 0);
    EXPECT_DOUBLE_EQ(visible(First(oRudodozEyeL)).Real(), 1);
    EXPECT_DOUBLE_EQ(visible(First(oRudodozEyeR)).Real(), 1);
    // The draw shows the surface over the view.
    const std::vector<BuiltinCall> shown = CallsTo("draw_surface");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].args, (std::vector<double>{surface, 0, kViewTop}));

    // A flame 30 steps old is cut out but no longer outlined.
    BuiltinCalls().clear();
    h.Step(29);
    const std::vector<CInstance*> flames = Of(rudodoz_fire_fx);
    BuiltinCalls().clear();
    h.Step();
    size_t outlines = 0, cuts = 0;
    bool cutting = false;
    for (const BuiltinCall& call : BuiltinCalls()) {
        if (call.name == "draw_set_blend_mode") cutting = call.args.at(0) == 3;
        if (call.name != "draw_sprite_ext" || call.args.at(0) != sRudodozFireFX) continue;
        (cutting ? cuts : outlines) += 1;
    }
    // 31 flames now, the first of them 30 steps old.
    EXPECT_EQ(flames.size(), 30u);
    EXPECT_EQ(cuts, 31u);
    EXPECT_EQ(outlines, 4u * 30u);
}

TEST_F(RudodozFire, ALostSurfaceIsMadeAgainAndComposedFromTheNextEndStep) {
    Begin();
    h.Step(3);
    const Value lost = my_surface(h.Find(static_cast<int32_t>(fire)));
    // A device reset (a window resize, a switch to full screen) frees every surface.
    ASSERT_TRUE(Graphics_ResetDevice());
    ASSERT_FALSE(SurfaceExists(lost));
    WatchBuiltins({"surface_create", "draw_clear_alpha", "draw_surface"});
    h.Step();
    EXPECT_EQ(CallsTo("surface_create").size(), 1u);
    EXPECT_TRUE(CallsTo("draw_clear_alpha").empty()) << "nothing is composed in that step";
    const Value made = my_surface(h.Find(static_cast<int32_t>(fire)));
    EXPECT_TRUE(SurfaceExists(made));
    BuiltinCalls().clear();
    h.Step();
    EXPECT_EQ(CallsTo("draw_clear_alpha").size(), 1u);
    EXPECT_TRUE(CallsTo("surface_create").empty());
    ASSERT_EQ(CallsTo("draw_surface").size(), 1u);
    EXPECT_EQ(CallsTo("draw_surface")[0].args[0], made.Real());
}

TEST_F(RudodozFire, AtStepThreeHundredTheEncounterEndsAndTheRewardIsLeftOnlyWhenOwed) {
    struct Case {
        double itemDrop;
        size_t sparkles;
    };
    const Case cases[] = {{1, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemDrop);
        StartOver();
        Begin(c.itemDrop);
        h.Step(299);
        ASSERT_TRUE(Exists(fire));
        EXPECT_EQ(Count(oFogGate), 2u);
        EXPECT_DOUBLE_EQ(event[76].Real(), 0);
        EXPECT_EQ(Count(rudodoz_fire_fx), 821u);
        const Value surface = my_surface(h.Find(static_cast<int32_t>(fire)));
        h.Step();
        EXPECT_FALSE(Exists(fire));
        EXPECT_FALSE(SurfaceExists(surface));
        ASSERT_EQ(Count(ct_sparkle8), c.sparkles);
        if (c.sparkles == 1) {
            EXPECT_DOUBLE_EQ(x(First(ct_sparkle8)).Real(), 160);
            EXPECT_DOUBLE_EQ(y(First(ct_sparkle8)).Real(), 654);
        }
        EXPECT_EQ(Count(oFogGate), 0u);
        EXPECT_DOUBLE_EQ(event[76].Real(), 1);
        EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
        for (int32_t gone :
             {oRudodoz, oRudodozArmL, oRudodozArmR, oRudodozBody, oRudodozBoobs, oRudodozEyeL,
              oRudodozEyeR, oRudodozHead, oRudodozHair, oRudodozLowerArm, rudodoz_fire_fx})
            EXPECT_EQ(Count(gone), 0u) << gone;
        // The second skeleton and its three hit boxes stay.
        EXPECT_TRUE(Exists(skeleton));
        for (int32_t box : {oRudodozArmAttackL, oRudodozBodyAttack, oRudodozArmAttackR})
            EXPECT_EQ(Count(box), 1u) << box;
    }
}

TEST_F(RudodozFire, TheSecondSkeletonCarriesTheHitBoxesUndrawnAndFollowsTheBossWhileSheIsThere) {
    room.width = 320;
    room.height = 720;
    ASSERT_TRUE(StartAt());
    CInstance* boss = Make(oRudodoz, kBossX, kBossY);
    CInstance* skel = Make(oLubeSkel2, kBossX, kBossY + 480);
    const double skelId = id(skel).Real();
    const int32_t hitBoxes[] = {oRudodozArmAttackL, oRudodozBodyAttack, oRudodozArmAttackR};
    for (int32_t n = 0; n < 3; ++n) {
        CInstance* bone = h.Find(bones(skel)[n].Int());
        ASSERT_NE(bone, nullptr) << n;
        EXPECT_EQ(object_index(bone).Int(), hitBoxes[n]);
        EXPECT_DOUBLE_EQ(parent(bone).Real(), skelId);
    }
    EXPECT_DOUBLE_EQ(drawBones(skel).Real(), 0);
    EXPECT_DOUBLE_EQ(skeletal_index(skel).Real(), 0);

    h.Step();
    EXPECT_DOUBLE_EQ(x(skel).Real(), kBossX);
    EXPECT_DOUBLE_EQ(y(skel).Real(), kBossY);
    x(boss) = 100;
    h.Step();
    EXPECT_DOUBLE_EQ(x(skel).Real(), 100);
    instance_destroy(boss, boss);
    h.Step(2);
    EXPECT_DOUBLE_EQ(x(skel).Real(), 100);
    EXPECT_DOUBLE_EQ(y(skel).Real(), kBossY);

    // The end of an animation hands the drawing to the boss and rests on the first
    // keyframe of the attack wind-up.
    CInstance* next = Make(oRudodoz, 50, 50);
    drawBones(next) = 0;
    skeletal_speed(skel) = 1;
    event_user(skel, skel, 0);
    EXPECT_DOUBLE_EQ(drawBones(next).Real(), 1);
    EXPECT_DOUBLE_EQ(drawBones(skel).Real(), 0);
    EXPECT_DOUBLE_EQ(skeletal_speed(skel).Real(), 0);
    EXPECT_DOUBLE_EQ(skeletal_index(skel).Real(), aRudodozAttackReady);
    h.Step(3);
    EXPECT_DOUBLE_EQ(keyFrame(skel).Real(), 0);
    EXPECT_DOUBLE_EQ(x(skel).Real(), 50);
}

} // namespace
