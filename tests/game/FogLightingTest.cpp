// A room's fog and lighting choice: which fog object each kind builds anew, which ones are
// told to leave, the kind that clears them all, the lighting controller's mode, and the
// three soft copies of a fog gate particle. The fog objects' own behaviour is not under
// test: here each only starts wanted (its `byebye` 0), as its create event leaves it.
#include "BuiltinRecorder.h"
#include "kit/KitGameFixture.h"

#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Calls the fog, lighting and particle scripts directly from a probe instance and checks which
// instances exist afterwards, what they hold and what was printed or drawn. SetUp swaps the fog
// objects' events for a stub before Start boots the room and finds the probe, so Start has to run
// before the other helpers. With no step event to act on `byebye`, a fog told to leave stays in
// the room, where the flag can be read. Fog and Lighting also step a frame, so counts taken after
// them no longer include destroyed instances.
const Var x("x"), y("y"), byebye("byebye"), id("id"), a("a"), type("type"), rdm("rdm"),
    sprite_index("sprite_index"), image_index("image_index"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_angle("image_angle"), image_alpha("image_alpha");

// The fog object of each kind 1 to 9.
constexpr int32_t kFogs[] = {
    oForestFogFX,         oCityFogFXBoss,   oDarknessFogFX,
    oWaterFogFX,          oForestOverlayFX, oDarkerDarknessFogFX,
    oChurchDarknessFogFX, oWinterOverlayFX, oGardenOverlayFX,
};

class FogLighting : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        for (int32_t fog : kFogs) {
            // Replaces the whole event list by one create event (type 0, subtype 0), so none of
            // the fog's own code runs, neither on creation nor in later steps.
            qfpack::Object& object = game.objects[static_cast<size_t>(fog)];
            object.events = {{0, 0,
                              h.AddCode(game, object.name + "_Wanted",
                                        [](CInstance* self, CInstance*) { byebye(self) = 0; })}};
        }
        game.objects[oCourtyardFogFxBoss].events.clear();
        // The probe has no code of its own. Its position, 40, 60, is where the scripts are
        // expected to build, which sets their instances apart from those Make puts at 0, 0.
        probe = AddObject("oFogProbe", nullptr);
        Place(probe, 40, 60);
    }
    void Start() {
        ASSERT_TRUE(Boot());
        ASSERT_EQ(h.Instances(probe).size(), 1u);
        caller = h.Instances(probe)[0];
    }
    // Each call, then the end of the frame, where destroyed instances leave the room.
    void Fog(double kind) {
        Call(vtl_Script_CreateFog, caller, caller, kind);
        h.Step();
    }
    void Lighting(double mode) {
        Call(vtl_Script_CreateLighting, caller, caller, mode);
        h.Step();
    }
    CInstance* Make(int32_t object) {
        return h.Find(instance_create(caller, caller, 0, 0, object).Int());
    }
    // The one instance of `object`, or null when there is none; fails on more than one.
    CInstance* One(int32_t object) {
        // An EXPECT, because googletest's ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        const std::vector<CInstance*> all = h.Instances(object);
        EXPECT_LE(all.size(), 1u) << object;
        return all.empty() ? nullptr : all[0];
    }
    // Every fog present, each wanted.
    void AllFogs() {
        // Only missing fogs are made, so ids survive from one round to the next; the second loop
        // takes back the `byebye` left by an earlier call.
        for (int32_t fog : kFogs)
            if (One(fog) == nullptr) Make(fog);
        for (int32_t fog : kFogs)
            byebye(One(fog)) = 0;
    }

    int32_t probe = -1;
    CInstance* caller = nullptr;
};

TEST_F(FogLighting, AKindBuildsItsFogAnewAndSendsEveryOtherAway) {
    Start();
    for (int32_t kind = 1; kind <= 9; ++kind) {
        SCOPED_TRACE(kind);
        AllFogs();
        // Read before the call, which destroys this instance. It was made by AllFogs at 0, 0, so
        // the position checks below also tell the new fog from the old.
        const double old = id(One(kFogs[kind - 1])).Real();
        Fog(kind);
        for (int32_t k = 1; k <= 9; ++k) {
            CInstance* fog = One(kFogs[k - 1]);
            ASSERT_NE(fog, nullptr) << k;
            if (k == kind) {
                EXPECT_NE(id(fog).Real(), old) << "a new instance";
                EXPECT_EQ(byebye(fog).Real(), 0);
                EXPECT_EQ(x(fog).Real(), 40);
                EXPECT_EQ(y(fog).Real(), 60);
            } else {
                EXPECT_EQ(byebye(fog).Real(), 1) << k;
            }
        }
    }
}

TEST_F(FogLighting, NoFogKindsSendTheFogsAwayAndDestroyNothing) {
    Start();
    CInstance* courtyard = Make(oCourtyardFogFxBoss);
    // 1.5 has to match no kind at all: rounded or cut to 1 or 2 it would rebuild a fog, and the
    // ids compared below would differ.
    for (double kind : {0.0, 10.0, -1.0, 1.5}) {
        SCOPED_TRACE(kind);
        AllFogs();
        std::set<double> before;
        for (int32_t fog : kFogs)
            before.insert(id(One(fog)).Real());
        Fog(kind);
        std::set<double> after;
        for (int32_t fog : kFogs) {
            after.insert(id(One(fog)).Real());
            EXPECT_EQ(byebye(One(fog)).Real(), 1);
        }
        EXPECT_EQ(after, before);
    }
    // The courtyard fog belongs to no kind, so neither these calls nor kind 99 may touch it.
    EXPECT_EQ(h.Instances(oCourtyardFogFxBoss), std::vector<CInstance*>{courtyard});
}

TEST_F(FogLighting, KindNinetyNineClearsEveryFogAtOnce) {
    Start();
    AllFogs();
    CInstance* courtyard = Make(oCourtyardFogFxBoss);
    Fog(99);
    for (int32_t fog : kFogs)
        EXPECT_EQ(One(fog), nullptr) << fog;
    EXPECT_EQ(h.Instances(oCourtyardFogFxBoss), std::vector<CInstance*>{courtyard});
    const size_t instances = h.Instances().size();
    // The debug text keeps growing, so its length is noted first and only what comes after it is
    // compared.
    const size_t printed = h.DebugText().size();
    // With no fog left to tell, kind 0 must still work: it prints its line and makes nothing.
    Fog(0);
    EXPECT_EQ(h.Instances().size(), instances);
    EXPECT_EQ(h.DebugText().substr(printed), "Changing Fog to: 0\n");
}

TEST_F(FogLighting, TheSameKindTwiceLeavesOneNewFog) {
    Start();
    Fog(1);
    CInstance* first = One(oForestFogFX);
    ASSERT_NE(first, nullptr);
    // The id is read now because the second call destroys this instance.
    const double first_id = id(first).Real();
    Fog(1);
    CInstance* second = One(oForestFogFX);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(id(second).Real(), first_id);
    EXPECT_EQ(byebye(second).Real(), 0);
    Fog(0);
    EXPECT_EQ(One(oForestFogFX), second);
    EXPECT_EQ(byebye(second).Real(), 1);
}

TEST_F(FogLighting, TheDarknessFogAnnouncesItself) {
    Start();
    const size_t printed = h.DebugText().size();
    Fog(3);
    Fog(2);
    // Kind 3 prints a second line for its creation; kind 2 prints only the change.
    EXPECT_EQ(h.DebugText().substr(printed),
              "Changing Fog to: 3\nCreating oDarknessFogFX\nChanging Fog to: 2\n");
}

TEST_F(FogLighting, LightingReplacesTheControllerByOneOfTheMode) {
    struct Case {
        double mode;
        bool made;
        const char* line;
    };
    // Mode 1 comes before each of the others so that there is a controller to replace or remove.
    // Modes 2 and -1 remove it, make no new one and print nothing.
    const Case cases[] = {
        {1, true, "changing palette to 1.. night mode\n"},
        {0, true, "changing palette to 0.. default sprite palette\n"},
        {1, true, "changing palette to 1.. night mode\n"},
        {2, false, ""},
        {1, true, "changing palette to 1.. night mode\n"},
        {-1, false, ""},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A marker no controller's id is expected to equal: it is overwritten by the new
        // controller's id when one is made, and stays when none is.
        a(caller) = 12345;
        const size_t printed = h.DebugText().size();
        Lighting(c.mode);
        const std::vector<CInstance*> all = h.Instances(oLightingController);
        EXPECT_EQ(h.DebugText().substr(printed), c.line);
        if (!c.made) {
            EXPECT_TRUE(all.empty());
            EXPECT_EQ(a(caller).Real(), 12345) << "the caller's a is kept";
            continue;
        }
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(type(all[0]).Real(), c.mode);
        EXPECT_EQ(a(caller).Real(), id(all[0]).Real());
        EXPECT_EQ(x(all[0]).Real(), 40);
    }
}

TEST_F(FogLighting, AFogGateParticleIsDrawnThriceAtHalfItsAlpha) {
    struct Case {
        double rdm;
        std::vector<double> scales; // x scale of the three copies (y the same less 0.5)
    };
    // The spread is added to the scale, not multiplied with it. With 0.25 the x scales are 2 -
    // 0.125, 2 - 0.25 and 2 + 0.25, and the y scales, starting from 1.5, are 1.375, 1.25 and 1.75.
    const Case cases[] = {
        {0, {2, 2, 2}},
        {0.25, {1.875, 1.75, 2.25}},
    };
    Start();
    CInstance* particle = Make(oFogGateFX);
    // Set after creation, so whatever the particle drew at random for itself has no effect on the
    // expected numbers.
    sprite_index(particle) = sprite155;
    image_index(particle) = 1;
    x(particle) = 100;
    y(particle) = 80;
    image_xscale(particle) = 2;
    image_yscale(particle) = 1.5;
    image_angle(particle) = 90;
    image_alpha(particle) = 0.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rdm);
        rdm(particle) = c.rdm;
        WatchBuiltins({"draw_sprite_ext"});
        Call(vtl_Script_drawFogGateFX, particle, particle);
        const std::vector<BuiltinCall> drawn = CallsTo("draw_sprite_ext");
        ASSERT_EQ(drawn.size(), 3u);
        // The alpha is 0.5 * 0.5 = 0.25. Exact comparison works because all these values are sums
        // of powers of two.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(drawn[i].args, (std::vector<double>{sprite155, 1, 100, 80, c.scales[i],
                                                          c.scales[i] - 0.5, 90, 16777215, 0.25}))
                << i;
    }
}

} // namespace
