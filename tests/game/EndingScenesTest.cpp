// The two ending scenes after the Queen's fight, played in a room of markers (the effects,
// the player and the controller keep no events of their own): the first ending's
// after-images at its changing speed, its timeline, its black screen, the achievements and
// narration at step 1350 and its last red line; the second ending's bursts of particles and
// explosions, the husk, the prayer, its slow fade to black, "ACH_END" with and without
// Steam, its drawing of her last form, and its way to the staff roll.
#include "BareObjects.h"
#include "BuiltinRecorder.h"
#include "DrawRecorder.h"
#include "ScriptRecorder.h"
#include "SentenceStandIn.h"
#include "SoundRecorder.h"
#include "SteamGame.h"
#include "kit/KitGameFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), depth("depth"), visible("visible"), image_alpha("image_alpha"),
    hud_visibility("hud_visibility"), step("step"), queenstep("queenstep"), endflag("endflag"),
    endflaga("endflaga"), rrdx("rrdx"), queen_ii("queen_ii"), queenspriteindex("queenspriteindex"),
    queenx("queenx"), queeny("queeny"), queena("queena"), dudo_ii("dudo_ii"), dudo_is("dudo_is"),
    dudospriteindex("dudospriteindex"), dudox("dudox"), dudoa("dudoa"), finalText("finalText"),
    finalTextAlpha("finalTextAlpha"), mytarget("mytarget"), sprite("sprite"), frame("frame"),
    xscale("xscale"), yscale("yscale"), depthh("depthh"), clr("clr"), type("type"), add("add"),
    xt("xt");
const Var cutscene("cutscene"), sys_debug("sys_debug"), steam_api("steam_api"),
    screenshake_settings("screenshake_settings"), sys_screen_shake("sys_screen_shake"),
    vibration_settings("vibration_settings"), global_death_count("global_death_count");

// The markers: what the scenes make, and the player, the controller and the shields.
constexpr int32_t kMarkers[] = {
    oMain,        oPlayer,      oTrailFx_BmAdd, oModularFlash,       oFxHitEnding,
    oLeafShield,  oLeafShield2, oDudoSpellBoss, oQueenDeathParticle, oFxDarkExplosion,
    DevaIntroFx2, oAbsorbFx,    chargefxring,   oVeryBigRingFx};

class EndingScenes : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        ScriptCalls().clear();
        SoundsPlayed().clear();
        SoundPlayers().clear();
        for (int32_t marker : kMarkers)
            MakeBare(game, marker);
        const int32_t world = AddObject("oEndingTestWorld", [this](CInstance* self, CInstance*) {
            maker = self;
            cutscene(global) = 0;
            sys_debug(global) = 0;
            steam_api(global) = 0;
            screenshake_settings(global) = 1;
            sys_screen_shake(global) = 0;
            vibration_settings(global) = 0;
            global_death_count(global) = 1;
            for (int32_t flag = 0; flag < 256; ++flag)
                event[flag] = 0;
            event[73] = 5; // no achievement of the endings applies
            LoadSentences();
        });
        Place(world, 0, 0);
        Place(oDialogManager, 0, 0);
        Place(oMain, 0, 0);
        Place(oPlayer, 700, 208);
        Place(oLeafShield, 700, 200);
        Place(oDudoSpellBoss, 700, 200);
        UseView(560, 0);
        room.width = 1280;
        room.height = 240;
        Sentences() = {{"ending_dia07", "The last line"}};
        for (const auto& [name, script] : kWatched)
            WatchScript(name, script);
    }
    void TearDown() override {
        for (const auto& watched : kWatched)
            UnwatchScript(watched.second);
        Sentences().clear();
        h.Shutdown();
        steam.Close();
    }

    void Start() {
        ASSERT_TRUE(Boot());
        ASSERT_NE(maker, nullptr);
        hud_visibility(h.Instances(oMain)[0]) = 1;
        RecordDraws();
    }
    // The scene made where the Queen hung; its clock moved on to `from` when given.
    CInstance* Make(int32_t scene, double from = 0) {
        sceneId = instance_create(maker, maker, 800, 112, scene).Int();
        if (from > 0) {
            step(Scene()) = from;
            queenstep(Scene()) = from;
        }
        return Scene();
    }
    CInstance* Scene() const { return h.Find(sceneId); }
    size_t Count(int32_t object) const { return h.Instances(object).size(); }
    std::vector<CInstance*> Of(int32_t object) const { return h.Instances(object); }
    size_t Played(double sound) const {
        size_t n = 0;
        for (double played : SoundsPlayed())
            n += played == sound ? 1 : 0;
        return n;
    }
    // The scene's recorded sprite draws of the last drawn frame.
    std::vector<DrawCall> LastFrameSprites() const {
        std::vector<DrawCall> found;
        const std::vector<DrawCall>& all = DrawCalls();
        if (all.empty()) return found;
        for (const DrawCall& call : all)
            if (call.kind == DrawCall::Kind::Sprite && call.self == sceneId &&
                call.frame == all.back().frame)
                found.push_back(call);
        return found;
    }
    // The order in which the endings' scripts ran.
    static std::vector<std::string> ScriptsRun() {
        std::vector<std::string> names;
        for (const ScriptCall& call : ScriptCalls())
            for (const auto& watched : kWatched)
                if (call.script == watched.first) names.push_back(call.script);
        return names;
    }

    SteamGame steam;
    CInstance* maker = nullptr;
    int32_t sceneId = -1;
    static inline const std::pair<const char*, RecordedScript> kWatched[] = {
        {"scrEndingAchievements", vtl_Script_scrEndingAchievements},
        {"ending1_text", vtl_Script_ending1_text},
        {"ending2_text", vtl_Script_ending2_text}};
};

// ---- The first ending ------------------------------------------------------------------

TEST_F(EndingScenes, TheFirstEndingPlaysItsSceneWithAfterimagesAtItsSpeed) {
    Start();
    Make(ending01_NPC);
    std::vector<int> trails;
    size_t made = 0;
    for (int n = 1; n <= 1299; ++n) {
        h.Step();
        for (; made < Count(oTrailFx_BmAdd); ++made)
            trails.push_back(n);
        EXPECT_EQ(cutscene(global).Real(), 1);
        if (n == 1) {
            EXPECT_EQ(Count(oLeafShield), 0u) << "gone since its creation";
            EXPECT_EQ(Count(oDudoSpellBoss), 0u);
            ASSERT_EQ(Count(oModularFlash), 1u);
            CInstance* flash = Of(oModularFlash)[0];
            EXPECT_EQ(add(flash).Real(), 0.02);
            EXPECT_EQ(xt(flash).Real(), 1) << "drawn as added light";
            EXPECT_EQ(image_alpha(flash).Real(), 2);
            EXPECT_STREQ(type(flash).Get().Text(), "decreasing");
            EXPECT_EQ(visible(Of(oPlayer)[0]).Real(), 0);
            EXPECT_EQ(hud_visibility(Of(oMain)[0]).Real(), 0);
            EXPECT_EQ(queena(Scene()).Real(), 0);
        }
        if (n == 15) {
            EXPECT_NEAR(queena(Scene()).Real(), 0.9, 1e-9);
            EXPECT_EQ(dudoa(Scene()).Real(), 1);
        }
        if (n == 480) {
            ASSERT_EQ(Count(oFxHitEnding), 1u);
            EXPECT_NEAR(x(Of(oFxHitEnding)[0]).Real(), 752 - 24 - 12, 1e-3);
            EXPECT_EQ(y(Of(oFxHitEnding)[0]).Real(), 180);
        }
        if (n == 610) {
            EXPECT_EQ(queenspriteindex(Scene()).Real(), sQueenEndAttack);
        }
        if (n == 620) {
            EXPECT_EQ(queenspriteindex(Scene()).Real(), sQueen1Idle) << "struck once";
        }
    }
    std::vector<int> want;
    for (int n = 1; n <= 236; n += 5)
        want.push_back(n);
    for (int n = 251; n <= 801; n += 50)
        want.push_back(n);
    for (int n = 851; n <= 1299; n += 5)
        want.push_back(n);
    EXPECT_EQ(trails, want);

    CInstance* first = Of(oTrailFx_BmAdd)[0];
    EXPECT_EQ(x(first).Real(), 896);
    EXPECT_EQ(y(first).Real(), 148);
    EXPECT_EQ(image_alpha(first).Real(), 0.5);
    EXPECT_EQ(mytarget(first).Real(), sceneId);
    EXPECT_EQ(sprite(first).Real(), sQueen1Idle);
    EXPECT_EQ(xscale(first).Real(), -1);
    EXPECT_EQ(yscale(first).Real(), 1);
    EXPECT_EQ(depthh(first).Real(), 3);
    EXPECT_EQ(clr(first).Real(), make_colour_rgb(209, 31, 94).Real());

    // Dudo walked 53.9 pixels and lies on the last frame of his fall.
    EXPECT_NEAR(dudox(Scene()).Real(), 752 - 53.9, 1e-6);
    EXPECT_EQ(dudospriteindex(Scene()).Real(), sDudoEndingDeath);
    EXPECT_EQ(dudo_is(Scene()).Real(), 0);
    EXPECT_EQ(dudo_ii(Scene()).Real(), 34);
    EXPECT_TRUE(ScriptsRun().empty());
}

// Step 1300: in front of everything, black over the whole room, the sound heard as the
// player's; step 1350: the achievements, then the narration.
TEST_F(EndingScenes, TheFirstEndingTurnsBlackThenNarrates) {
    Start();
    Make(ending01_NPC, 1299);
    WatchBuiltins({"draw_rectangle", "draw_set_colour", "draw_set_alpha"});
    h.Step();
    EXPECT_EQ(depth(Scene()).Real(), -50);
    EXPECT_EQ(endflag(Scene()).Real(), 1);
    EXPECT_EQ(Played(sndSuddenBlack), 1u);
    EXPECT_EQ(SoundPlayers().back(), id(Of(oPlayer)[0]).Real());
    const std::vector<BuiltinCall> rectangles = CallsTo("draw_rectangle");
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_EQ(rectangles[0].args, (std::vector<double>{0, 0, 1280, 240, 0}));
    WatchBuiltins({});

    h.Step(49);
    EXPECT_TRUE(ScriptsRun().empty());
    h.Step();
    EXPECT_EQ(ScriptsRun(), (std::vector<std::string>{"scrEndingAchievements", "ending1_text"}));
}

// User event 1 shows the red line, fading in at 0.05 a frame; fired again it hides it, and
// the alpha falls back at the same pace without the line being drawn.
TEST_F(EndingScenes, TheLastLineFadesInAndOut) {
    Start();
    Make(ending01_NPC, 1400);
    event_user(Scene(), Scene(), 1);
    EXPECT_EQ(finalText(Scene()).Real(), 1);
    WatchBuiltins({"draw_text", "draw_set_colour", "draw_set_halign"});
    h.Step(4);
    EXPECT_NEAR(finalTextAlpha(Scene()).Real(), 0.2, 1e-9);
    std::vector<BuiltinCall> lines = CallsTo("draw_text");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].args[0], 560 + 160);
    EXPECT_EQ(lines[0].args[1], 64);
    EXPECT_EQ(lines[0].texts[2], "The last line");
    const std::vector<BuiltinCall> colours = CallsTo("draw_set_colour");
    EXPECT_EQ(colours[colours.size() - 2].args[0], 255) << "red";
    EXPECT_EQ(colours.back().args[0], 16777215);

    event_user(Scene(), Scene(), 1);
    EXPECT_EQ(finalText(Scene()).Real(), 0);
    BuiltinCalls().clear();
    h.Step(3);
    EXPECT_NEAR(finalTextAlpha(Scene()).Real(), 0.05, 1e-9);
    EXPECT_TRUE(CallsTo("draw_text").empty());
    WatchBuiltins({});
}

// ---- The second ending -----------------------------------------------------------------

// Her last form breaks apart: 30 particles every 10 steps from 1 to 511, two dark explosions
// and one intro effect every 5 steps from 6 to 336, all around her; at 400 the flash leaves
// her husk and Dudo shows.
TEST_F(EndingScenes, TheSecondEndingBreaksHerApart) {
    Start();
    Make(ending02_NPC);
    const double jitter = rrdx(Scene()).Real();
    h.QueueRandom({30, 10, 8, 20}); // the first step's place: 20 right, 64 - 8 - 20 down
    std::vector<int> bursts, explosions;
    for (int n = 1; n <= 530; ++n) {
        const size_t particles = Count(oQueenDeathParticle), dark = Count(oFxDarkExplosion),
                     intro = Count(DevaIntroFx2);
        h.Step();
        if (Count(oQueenDeathParticle) != particles) {
            EXPECT_EQ(Count(oQueenDeathParticle), particles + 30) << n;
            bursts.push_back(n);
        }
        if (Count(oFxDarkExplosion) != dark) {
            EXPECT_EQ(Count(oFxDarkExplosion), dark + 2) << n;
            EXPECT_EQ(Count(DevaIntroFx2), intro + 1) << n;
            explosions.push_back(n);
        }
        if (n == 1) {
            EXPECT_EQ(Count(oLeafShield), 0u) << "gone since its creation";
            for (CInstance* particle : Of(oQueenDeathParticle)) {
                EXPECT_EQ(x(particle).Real(), 820);
                EXPECT_EQ(y(particle).Real(), 148);
            }
            EXPECT_EQ(Played(sndQueenHurt), 1u);
            EXPECT_EQ(queena(Scene()).Real(), 1);
        }
        if (n <= 60) {
            EXPECT_EQ(rrdx(Scene()).Real(), jitter) << n;
        }
        if (n == 61) {
            EXPECT_NE(rrdx(Scene()).Real(), jitter);
        }
        if (n == 399) {
            EXPECT_EQ(Count(oModularFlash), 0u);
        }
        if (n == 400) {
            EXPECT_EQ(Count(oModularFlash), 1u);
            EXPECT_EQ(queenspriteindex(Scene()).Real(), sQueenEndDeadDark);
            EXPECT_EQ(queenx(Scene()).Real(), 880);
            EXPECT_EQ(queeny(Scene()).Real(), 144);
            EXPECT_EQ(dudoa(Scene()).Real(), 1);
            EXPECT_EQ(visible(Of(oPlayer)[0]).Real(), 0);
            EXPECT_EQ(Played(sndRudodozAppear), 1u);
        }
    }
    std::vector<int> wantBursts, wantExplosions;
    for (int n = 1; n <= 511; n += 10)
        wantBursts.push_back(n);
    for (int n = 6; n <= 336; n += 5)
        wantExplosions.push_back(n);
    EXPECT_EQ(bursts.size(), 52u);
    EXPECT_EQ(bursts, wantBursts);
    EXPECT_EQ(explosions, wantExplosions);
    EXPECT_EQ(Played(sndRudodozExplosion), wantExplosions.size());
}

// Dudo kneels at 640 into the prayer loop at 670, glowing with her spell; light gathers under
// the husk every 5 steps and rings pulse every 120 until 1239; she falls at 1180 and holds
// her last frame; at 1420 the spell ends and the husk turns human in a blue after-image.
TEST_F(EndingScenes, TheSecondEndingsPrayer) {
    Start();
    Make(ending02_NPC, 639);
    queenx(Scene()) = 880; // where her flash at 400 left the husk
    queeny(Scene()) = 144;
    std::vector<int> rings;
    size_t ringCount = 0;
    for (int n = 640; n <= 1470; ++n) {
        h.Step();
        for (; ringCount < Count(oVeryBigRingFx); ++ringCount)
            rings.push_back(n);
        if (n == 640) {
            EXPECT_EQ(dudospriteindex(Scene()).Real(), sDudoToPraying);
        }
        if (n == 669) {
            EXPECT_EQ(Count(oDudoSpellBoss), 0u);
        }
        if (n == 670) {
            EXPECT_EQ(dudospriteindex(Scene()).Real(), sDudoPraying);
            EXPECT_NEAR(dudo_is(Scene()).Real(), 0.1, 1e-12);
            EXPECT_EQ(Count(oDudoSpellBoss), 1u);
        }
        if (n == 685) {
            EXPECT_EQ(Played(sndZovizCrest1), 1u);
        }
        if (n == 1240) {
            EXPECT_EQ(Count(oAbsorbFx), 4u * 111);
            EXPECT_EQ(Played(sndFinalPrayer), 61u); // 694, 703, ... 1234
        }
        if (n == 1420) {
            EXPECT_EQ(Count(oDudoSpellBoss), 0u);
            EXPECT_EQ(queenspriteindex(Scene()).Real(), sQueenEndDeadHuman);
            ASSERT_EQ(Count(oTrailFx_BmAdd), 1u);
            CInstance* trail = Of(oTrailFx_BmAdd)[0];
            EXPECT_EQ(sprite(trail).Real(), sQueenEndDeadHuman);
            EXPECT_EQ(frame(trail).Real(), 0);
            EXPECT_EQ(depthh(trail).Real(), 0);
            EXPECT_EQ(clr(trail).Real(), make_colour_rgb(87, 204, 242).Real());
            EXPECT_EQ(x(trail).Real(), 880);
        }
    }
    EXPECT_EQ(rings, (std::vector<int>{721, 841, 961, 1081, 1201}));
    for (CInstance* absorbed : Of(oAbsorbFx)) {
        EXPECT_EQ(x(absorbed).Real(), 880);
        EXPECT_EQ(y(absorbed).Real(), 204);
    }
    EXPECT_EQ(dudospriteindex(Scene()).Real(), sDudoEndingDeath2);
    EXPECT_EQ(dudo_ii(Scene()).Real(), 27);
    EXPECT_EQ(dudo_is(Scene()).Real(), 0);
}

// Her last form is one figure of five layers at her alpha, the heart added as light and the
// front layers at the near jitter; Dudo is drawn after her.
TEST_F(EndingScenes, TheSecondEndingDrawsHerLastFormInLayers) {
    Start();
    Make(ending02_NPC);
    h.Step();
    const std::vector<DrawCall> drawn = LastFrameSprites();
    ASSERT_EQ(drawn.size(), 6u);
    const double layers[] = {sQueen2Back,      sQueen2CageBack, sQueen2Heart,
                             sQueen2CageFront, sQueen2Front,    sDudoIdle};
    const double alphas[] = {1, 1, 1 - 0.41, 1 - 0.31, 1 - 0.31, 0};
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].args[0], layers[i]);
        EXPECT_LT(drawn[i].args[1], 1) << "her first frame";
        EXPECT_NEAR(drawn[i].args[8], alphas[i], 1e-9);
        EXPECT_EQ(drawn[i].blend, i == 2 ? 1 : 0);
    }
    const double near = 0.5 * rrdx(Scene()).Real() + 1, wide = rrdx(Scene()).Real() + 1;
    EXPECT_NEAR(drawn[0].args[4], wide, 1e-9);
    EXPECT_NEAR(drawn[4].args[4], near, 1e-9);
    EXPECT_EQ(BlendInForce(), 0);
}

// From 1700 the screen fades to black over 1000 drawn frames, in front of everything.
TEST_F(EndingScenes, TheSecondEndingFadesToBlack) {
    Start();
    Make(ending02_NPC, 1699);
    h.Step();
    EXPECT_EQ(endflag(Scene()).Real(), 1);
    EXPECT_EQ(depth(Scene()).Real(), -50);
    EXPECT_NEAR(endflaga(Scene()).Real(), 0.001, 1e-12);
    h.Step(1000);
    EXPECT_NEAR(endflaga(Scene()).Real(), 1, 1e-9);
    h.Step(5);
    EXPECT_NEAR(endflaga(Scene()).Real(), 1, 1e-9) << "and stays";
}

// Step 2600: the ending achievements, "ACH_END" only with Steam and only when not held yet,
// then the narration. The scene's user event 0 goes to the staff roll.
TEST_F(EndingScenes, TheSecondEndingGrantsItsAchievementAndGoesToTheStaffRoll) {
    for (const char* name : {"ACH_END", "ACH_INSANE", "ACH_NODEATH", "ACH_PEACE"})
        steam.Declare(name);
    steam.DeliverStats();
    steam.Use(game);
    roomIndex = rmStaffRoll + 1;
    Start();
    h.Step(); // Steam's stats arrive
    steam.Take();
    struct Case {
        const char* what;
        double steamApi;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"Steam, not held: granted", 1, {"GetAchievement ACH_END", "SetAchievement ACH_END"}},
        {"Steam, held: not set again", 1, {"GetAchievement ACH_END"}},
        {"no Steam: nothing", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        steam_api(global) = c.steamApi;
        ScriptCalls().clear();
        Make(ending02_NPC, 2599);
        h.Step();
        std::vector<std::string> calls;
        for (const std::string& line : steam.Take())
            if (line.find("Achievement ") != std::string::npos) calls.push_back(line);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(ScriptsRun(),
                  (std::vector<std::string>{"scrEndingAchievements", "ending2_text"}));
        Call(vtl_Script_dialogTerminate, maker, maker);
        instance_destroy(Scene(), Scene());
        h.Step();
    }
    Make(ending02_NPC, 2700);
    event_user(Scene(), Scene(), 0);
    h.Step();
    EXPECT_EQ(h.RoomIndex(), rmStaffRoll);
}

} // namespace
