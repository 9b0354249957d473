// The fire wall spawner: where its first flames go and how many it makes in all, the column
// that never ends when the view is far right, its end at step 260 with every flame and cat
// figure, how it renders the wall into its surface, and its surface when it is lost, when
// other code removes the spawner and when the room ends.
#include "BuiltinRecorder.h"
#include "EffectGame.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), type("type"), my_surface("my_surface"), image_blend("image_blend");

class FireWall : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        game.objects[oPlayer].persistent = false;
        // The flames stand in with the age they keep and nothing else; the cat figure bare.
        qfpack::Object& flame = game.objects[rudodoz_fire_fx];
        flame.events = {{0, 0,
                         h.AddCode(game, "rudodoz_fire_fx_Fixture_Create",
                                   [this](CInstance* self, CInstance*) {
                                       step(self) = 0;
                                       ++made;
                                   })},
                        {3, 0,
                         h.AddCode(game, "rudodoz_fire_fx_Fixture_Step",
                                   [](CInstance* self, CInstance*) { step(self) += 1; })}};
        game.objects[oCatPeasantDeadDecoy].events.clear();
    }
    // Makes the spawner at (300, 200) in the maker's step (the draws given queued first),
    // boots and runs that frame; `decoy` places a cat figure too.
    void Begin(int32_t viewX, std::vector<double> draws = {}, bool decoy = false) {
        ViewAt(viewX, 0);
        if (decoy) Place(oCatPeasantDeadDecoy, 50, 50);
        spawner = MakeOne(oGeneralRudodozFireBoss, 300, 200, {});
        queued = std::move(draws);
        caller = Of(maker).at(0);
    }
    void StepQueued() {
        if (!queued.empty()) h.QueueRandom(queued);
        queued.clear();
        h.Step();
    }
    bool SurfaceExists(const Value& surface) {
        return static_cast<bool>(surface_exists(caller, caller, surface));
    }

    double spawner = -1;
    int32_t made = 0; // flames created so far
    std::vector<double> queued;
    CInstance* caller = nullptr;
};

TEST_F(FireWall, AtViewX0ItMakesTwoFlamesInItsFirstStepAnd820InAll) {
    // r1, r2 and the frame of each of the first two flames.
    Begin(0, {5, 7, 2.5, 1, 2, 6});
    EXPECT_EQ(Count(rudodoz_fire_fx), 0u);
    StepQueued();
    std::vector<CInstance*> flames = Of(rudodoz_fire_fx);
    ASSERT_EQ(flames.size(), 2u);
    std::vector<std::vector<double>> where;
    for (CInstance* f : flames)
        where.push_back({x(f).Real(), y(f).Real(), type(f).Real()});
    std::sort(where.begin(), where.end());
    // The first at the spawner moved by (r2, r1); the second 80 left and 12 up.
    EXPECT_EQ(where[0], (std::vector<double>{300 - 80 + 2, 200 - 12 + 1, 6}));
    EXPECT_EQ(where[1], (std::vector<double>{300 + 7, 200 + 5, 3}));
    // Two attempts a step in steps 1 to 80, then 3, 4 and from step 241 five; the five of
    // step 260 are made and removed with the rest in that step.
    h.Step(258);
    EXPECT_EQ(Count(rudodoz_fire_fx), 815u);
    EXPECT_TRUE(Exists(spawner));
    h.Step();
    EXPECT_EQ(made, 820);
    EXPECT_EQ(Count(rudodoz_fire_fx), 0u);
}

TEST_F(FireWall, FarRightTheFirstColumnNeverEndsAndStopsAfter45Flames) {
    Begin(600);
    h.Step(30);
    EXPECT_EQ(Count(rudodoz_fire_fx), 45u);
    h.Step(229);
    EXPECT_EQ(Count(rudodoz_fire_fx), 45u);
    EXPECT_TRUE(Exists(spawner));
}

TEST_F(FireWall, AtStep260TheFlamesAndTheCatFiguresGoWithTheSpawnerAndItsSurface) {
    Begin(0, {}, true);
    const Value surface = my_surface(Get(spawner));
    EXPECT_TRUE(SurfaceExists(surface));
    h.Step(259);
    EXPECT_EQ(Count(oCatPeasantDeadDecoy), 1u);
    EXPECT_GT(Count(rudodoz_fire_fx), 0u);
    // A flame made by other code goes too.
    instance_create(caller, caller, 10, 10, rudodoz_fire_fx);
    h.Step();
    EXPECT_FALSE(Exists(spawner));
    EXPECT_EQ(Count(rudodoz_fire_fx), 0u);
    EXPECT_EQ(Count(oCatPeasantDeadDecoy), 0u);
    EXPECT_FALSE(SurfaceExists(surface));
}

TEST_F(FireWall, ItRendersTheWinterLayerThenOutlinesYoungFlamesAndCutsEveryFlameOut) {
    MakeIn(Stage::Create, [](CInstance* self, CInstance* other) {
        instance_create(self, other, 0, 0, oWinterOverlayFX);
    });
    Begin(40);
    WatchBuiltins({"surface_set_target", "draw_clear_alpha", "draw_sprite_tiled_ext",
                   "draw_set_blend_mode_ext", "draw_set_blend_mode", "surface_reset_target",
                   "draw_surface"});
    h.Step();
    std::vector<std::string> order;
    for (const BuiltinCall& call : BuiltinCalls())
        if (order.empty() || order.back() != call.name) order.push_back(call.name);
    // The winter layer paints itself (and sets normal blending) inside the surface first;
    // in the draw pass the spawner (depth -1) shows the surface before the layer draws.
    const std::vector<std::string> expected = {"surface_set_target",      "draw_clear_alpha",
                                               "draw_sprite_tiled_ext",   "draw_set_blend_mode",
                                               "draw_set_blend_mode_ext", "draw_set_blend_mode",
                                               "surface_reset_target",    "draw_surface",
                                               "draw_sprite_tiled_ext",   "draw_set_blend_mode"};
    EXPECT_EQ(order, expected);
    const std::vector<BuiltinCall> ext = CallsTo("draw_set_blend_mode_ext");
    ASSERT_EQ(ext.size(), 1u);
    EXPECT_EQ(ext[0].args, (std::vector<double>{7, 2}));
    const std::vector<BuiltinCall> surfaces = CallsTo("draw_surface");
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_EQ(surfaces[0].args, (std::vector<double>{my_surface(Get(spawner)).Real(), 40, 0}));

    // Each young flame: four outline draws in its colour, then one in black; an old one only
    // the black one. Positions are in view coordinates.
    std::vector<CInstance*> flames = Of(rudodoz_fire_fx);
    ASSERT_EQ(flames.size(), 2u);
    const double young = id(flames[0]).Real(), old = id(flames[1]).Real();
    step(flames[1]) = 40;
    image_blend(flames[0]) = 255;
    DrawCalls().clear();
    h.Step();
    const std::vector<DrawCall> youngDraws = SpritesOf(young);
    ASSERT_EQ(youngDraws.size(), 5u);
    CInstance* f = Get(young);
    const double offsets[][2] = {{0, 2}, {0, -2}, {2, 0}, {-2, 0}, {0, 0}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(youngDraws[i].args[0], sRudodozFireFX);
        EXPECT_EQ(youngDraws[i].args[1], type(f).Real());
        EXPECT_DOUBLE_EQ(youngDraws[i].args[2], x(f).Real() - 40 + offsets[i][0]);
        EXPECT_DOUBLE_EQ(youngDraws[i].args[3], y(f).Real() + offsets[i][1]);
        EXPECT_EQ(youngDraws[i].args[7], i < 4 ? 255 : 0);
    }
    EXPECT_EQ(SpritesOf(old).size(), 1u);
}

TEST_F(FireWall, ALostSurfaceIsOnlyMadeAgainAndEveryWayOfGoingFreesIt) {
    Begin(0);
    h.Step(3);
    const Value lost = my_surface(Get(spawner));
    surface_free(caller, caller, lost);
    WatchBuiltins({"surface_create", "draw_clear_alpha", "draw_surface"});
    h.Step();
    EXPECT_EQ(CallsTo("surface_create").size(), 1u);
    EXPECT_TRUE(CallsTo("draw_clear_alpha").empty()) << "nothing rendered this step";
    const Value remade = my_surface(Get(spawner));
    EXPECT_TRUE(SurfaceExists(remade));
    ASSERT_EQ(CallsTo("draw_surface").size(), 1u);
    EXPECT_EQ(CallsTo("draw_surface")[0].args[0], remade.Real());
    BuiltinCalls().clear();
    h.Step();
    EXPECT_EQ(CallsTo("draw_clear_alpha").size(), 1u);
    EXPECT_TRUE(CallsTo("surface_create").empty());

    // Removed by other code before its end.
    instance_destroy(Get(spawner), caller);
    h.Step();
    EXPECT_FALSE(Exists(spawner));
    EXPECT_FALSE(SurfaceExists(remade));

    // Gone with its room.
    StartOver();
    Begin(0);
    const Value surface = my_surface(Get(spawner));
    room_goto(caller, caller, h.RoomIndex());
    h.Step();
    EXPECT_FALSE(Exists(spawner));
    EXPECT_FALSE(SurfaceExists(surface));
}

} // namespace
