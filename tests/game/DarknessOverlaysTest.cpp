// The darkness overlays: their strength as they start (with and without the player's light),
// when the layer is set up, leaving without a fade when another fog kind takes the room,
// destroyed outright, room end, a surface lost on the way, and a second instance of one
// overlay; whichever way an overlay goes, its surface goes with it.
#include "BuiltinRecorder.h"
#include "EffectGame.h"

#include "Graphics_API/Graphics_Device.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var default_alpha("default_alpha"), byebye("byebye"), flag("flag"), step("step"),
    light_surface("light_surface"), clarity_step("clarity_step");

// The player's light item runs this many steps.
constexpr double kLightOn = 7200;

class DarknessOverlays : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        game.objects[oPlayer].persistent = false;
        Place(oPlayer, 160, 120);
    }
    void Begin() {
        ASSERT_TRUE(Start());
        caller = Of(maker).at(0);
        player = Of(oPlayer).at(0);
    }
    // A room's fog choice, made between frames.
    void Fog(double kind) { Call(vtl_Script_CreateFog, caller, caller, kind); }
    CInstance* One(int32_t object) {
        const std::vector<CInstance*> all = Of(object);
        EXPECT_EQ(all.size(), 1u) << object;
        return all.empty() ? nullptr : all[0];
    }
    // The latest instance of the object (one destroyed in this frame is still listed).
    CInstance* Newest(int32_t object) {
        CInstance* newest = nullptr;
        for (CInstance* found : Of(object))
            if (newest == nullptr || id(found).Real() > id(newest).Real()) newest = found;
        return newest;
    }
    bool SurfaceExists(const Value& surface) {
        return static_cast<bool>(surface_exists(caller, caller, surface));
    }
    size_t Printed(const std::string& line) const {
        const std::string& text = h.DebugText();
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    }

    CInstance* caller = nullptr;
    CInstance* player = nullptr;
};

TEST_F(DarknessOverlays, EachStartsAtItsStrengthOrAtTheLightsWhileThePlayersLightIsOn) {
    struct Case {
        int32_t kind, object;
        bool lightOn;
        double created, afterFirstStep, resting;
    };
    const Case cases[] = {
        {6, oDarkerDarknessFogFX, false, 0.8, 0.8, 0.8},
        {6, oDarkerDarknessFogFX, true, 0.2, 0.2, 0.8},
        {7, oChurchDarknessFogFX, false, 0.5, 0.5, 0.5},
        {7, oChurchDarknessFogFX, true, 0.2, 0.2, 0.5},
        // The plain darkness sets itself up in its first step.
        {3, oDarknessFogFX, false, 0.5, 0.5, 0.5},
        {3, oDarknessFogFX, true, 0.5, 0.2, 0.5},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.lightOn);
        clarity_step(player) = c.lightOn ? kLightOn : 0;
        Fog(c.kind);
        CInstance* overlay = Newest(c.object);
        ASSERT_NE(overlay, nullptr);
        EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(overlay).Real()),
                        static_cast<float>(c.created));
        EXPECT_DOUBLE_EQ(default_alpha(overlay).Real(), c.resting);
        EXPECT_EQ(byebye(overlay).Real(), 0);
        WatchBuiltins({"draw_surface_ext"});
        h.Step();
        EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(overlay).Real()),
                        static_cast<float>(c.afterFirstStep));
        EXPECT_TRUE(SurfaceExists(light_surface(overlay)));
        // Drawn over the view at its strength, tinted black.
        const std::vector<BuiltinCall> drawn = CallsTo("draw_surface_ext");
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].args[0], light_surface(overlay).Real());
        EXPECT_EQ(drawn[0].args[6], 0);
        EXPECT_FLOAT_EQ(static_cast<float>(drawn[0].args[7]), static_cast<float>(c.afterFirstStep));
    }
}

TEST_F(DarknessOverlays, AnotherKindRemovesItInItsNextStepWithoutAFadeAndFreesItsSurface) {
    const int32_t kinds[] = {3, 6, 7};
    Begin();
    for (const int32_t kind : kinds) {
        SCOPED_TRACE(kind);
        Fog(kind);
        h.Step(2);
        const int32_t object = kind == 3   ? oDarknessFogFX
                               : kind == 6 ? oDarkerDarknessFogFX
                                           : oChurchDarknessFogFX;
        CInstance* overlay = One(object);
        ASSERT_NE(overlay, nullptr);
        const Value surface = light_surface(overlay);
        ASSERT_TRUE(SurfaceExists(surface));
        const size_t freed = Printed("Freed light_surface.");

        Fog(0);
        EXPECT_EQ(byebye(overlay).Real(), 1);
        EXPECT_EQ(Count(object), 1u) << "still there until its step";
        WatchBuiltins({"surface_set_target", "surface_create", "draw_surface_ext"});
        h.Step();
        EXPECT_EQ(Count(object), 0u) << "gone in that one step";
        EXPECT_EQ(CallsTo("surface_set_target").size(), 1u) << "its layer redrawn on the way";
        EXPECT_TRUE(CallsTo("surface_create").empty());
        EXPECT_TRUE(CallsTo("draw_surface_ext").empty()) << "never drawn fading";
        EXPECT_FALSE(SurfaceExists(surface));
        // Only the plain darkness says so; the others free it in their destroy event.
        EXPECT_EQ(Printed("Freed light_surface."), freed + (kind == 3 ? 1 : 0));
    }
}

// Destroyed outright in the middle of a room (kind 99 clears every fog; a room that asks for
// the kind again replaces the overlay), it takes its surface along. The plain darkness
// destroyed before its first step has no surface yet, and the 0 it holds is left alone.
TEST_F(DarknessOverlays, DestroyedOutrightItFreesItsSurface) {
    struct Case {
        int32_t kind, object;
        double clearedBy; // the fog kind asked for next
        int steps;        // steps the overlay ran before
    };
    const Case cases[] = {
        {3, oDarknessFogFX, 99, 2},       {6, oDarkerDarknessFogFX, 99, 2},
        {7, oChurchDarknessFogFX, 99, 0}, {7, oChurchDarknessFogFX, 7, 1},
        {6, oDarkerDarknessFogFX, 6, 0},  {3, oDarknessFogFX, 3, 1},
        {3, oDarknessFogFX, 99, 0},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.clearedBy);
        SCOPED_TRACE(c.steps);
        Fog(c.kind);
        h.Step(c.steps);
        CInstance* overlay = One(c.object);
        ASSERT_NE(overlay, nullptr);
        const Value surface = light_surface(overlay);
        const bool made = c.kind != 3 || c.steps > 0;
        EXPECT_EQ(SurfaceExists(surface), made);
        WatchBuiltins({"surface_free", "surface_create"});
        Fog(c.clearedBy);
        EXPECT_FALSE(SurfaceExists(surface));
        const std::vector<BuiltinCall> freed = CallsTo("surface_free");
        ASSERT_EQ(freed.size(), made ? 1u : 0u) << "never the 0 of the plain darkness";
        if (made) {
            EXPECT_EQ(freed[0].args[0], surface.Real());
        }
        // A replacement makes its own (the plain darkness in its first step).
        h.Step();
        const size_t live = c.clearedBy == 99 ? 0u : 1u;
        EXPECT_EQ(Count(c.object), live);
        EXPECT_EQ(CallsTo("surface_create").size(), live);
        Fog(99);
        h.Step();
    }
}

TEST_F(DarknessOverlays, ThePlainDarknessNeitherDrawsNorMakesASurfaceBeforeItsFirstStep) {
    Value made;
    MakeIn(Stage::EndStep, [&](CInstance* self, CInstance* other) {
        made = instance_create(self, other, 0, 0, oDarknessFogFX);
    });
    Begin();
    WatchBuiltins({"surface_create", "draw_surface_ext", "surface_set_target"});
    h.Step();
    CInstance* overlay = h.Find(made.Int());
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(BuiltinCalls().empty()) << "drawn once before its first step, and nothing shown";
    EXPECT_EQ(flag(overlay).Real(), 0);
    EXPECT_EQ(light_surface(overlay).Real(), 0);
    EXPECT_EQ(Printed("Declaring light_surface"), 1u);
    EXPECT_EQ(Printed("Created light_surface."), 0u);

    h.Step();
    EXPECT_EQ(flag(overlay).Real(), 1);
    EXPECT_EQ(step(overlay).Real(), 1);
    EXPECT_EQ(CallsTo("surface_create").size(), 1u);
    EXPECT_EQ(CallsTo("surface_set_target").size(), 1u) << "the layer drawn in that first step";
    EXPECT_EQ(CallsTo("draw_surface_ext").size(), 1u);
    EXPECT_EQ(Printed("Created light_surface."), 1u);
}

TEST_F(DarknessOverlays, RoomEndRestsItsStrengthAndFreesItsSurfaceAndTheNextRoomMakesOne) {
    Begin();
    clarity_step(player) = kLightOn;
    Fog(6);
    h.Step();
    CInstance* overlay = One(oDarkerDarknessFogFX);
    ASSERT_NE(overlay, nullptr);
    const double overlay_id = id(overlay).Real();
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(overlay).Real()), 0.2f);
    const Value surface = light_surface(overlay);
    ASSERT_TRUE(SurfaceExists(surface));

    room_goto(caller, caller, h.RoomIndex());
    h.Step();
    overlay = One(oDarkerDarknessFogFX);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(id(overlay).Real(), overlay_id) << "persistent";
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(overlay).Real()), 0.8f)
        << "even while the light is on";
    EXPECT_FALSE(SurfaceExists(surface));
    EXPECT_EQ(Printed("Freed light_surface."), 1u);

    caller = Of(maker).at(0);
    h.Step(2);
    EXPECT_EQ(Printed("Creating light_surface because it was supposed to exist at this point"), 1u);
    EXPECT_TRUE(SurfaceExists(light_surface(overlay)));
}

TEST_F(DarknessOverlays, ALostSurfaceIsMadeAgainInTheNextStepAndDrawnFromTheOneAfter) {
    Begin();
    Fog(7);
    h.Step();
    CInstance* overlay = One(oChurchDarknessFogFX);
    ASSERT_NE(overlay, nullptr);
    const Value lost = light_surface(overlay);
    ASSERT_TRUE(SurfaceExists(lost));
    // A device reset (a window resize, a switch to full screen) frees every surface.
    ASSERT_TRUE(Graphics_ResetDevice());
    ASSERT_FALSE(SurfaceExists(lost));

    WatchBuiltins({"draw_surface_ext"});
    h.Step();
    EXPECT_EQ(Printed("Creating light_surface because it was supposed to exist at this point"), 1u);
    const Value made = light_surface(overlay);
    EXPECT_TRUE(SurfaceExists(made));
    h.Step();
    ASSERT_FALSE(CallsTo("draw_surface_ext").empty());
    EXPECT_EQ(CallsTo("draw_surface_ext").back().args[0], made.Real());
}

TEST_F(DarknessOverlays, ASecondInstanceOfAnOverlayRemovesItself) {
    struct Case {
        int32_t object;
        size_t setUps; // "Created light_surface." lines of the two creates
    };
    // The church and darker overlays set up in their create events, which run to the end.
    const Case cases[] = {
        {oChurchDarknessFogFX, 2}, {oDarkerDarknessFogFX, 2}, {oDarknessFogFX, 0}};
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const size_t before = Printed("Created light_surface.");
        WatchBuiltins({"surface_create", "surface_free"});
        const Value first = instance_create(caller, caller, 0, 0, c.object);
        instance_create(caller, caller, 0, 0, c.object);
        EXPECT_EQ(Printed("Created light_surface."), before + c.setUps);
        // The second one's surface goes with it; the first keeps its own.
        EXPECT_EQ(CallsTo("surface_create").size(), c.setUps);
        EXPECT_EQ(CallsTo("surface_free").size(), c.setUps / 2);
        h.Step();
        const std::vector<CInstance*> left = Of(c.object);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(id(left[0]).Real(), first.Real());
        EXPECT_TRUE(SurfaceExists(light_surface(left[0])));
        Fog(99);
        h.Step();
    }
}

} // namespace
