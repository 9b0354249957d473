// A test room for the terrain objects: the game's own objects placed by the test (with
// scales and instance creation code of their own), a set-up instance placed first that
// gives the sentence map, the area names, the debug flag and the graphics setting, and
// the built-in recorder for what the objects draw.
#pragma once

#include "BuiltinRecorder.h"
#include "ScriptRecorder.h"
#include "SentenceStandIn.h"
#include "SoundRecorder.h"
#include "kit/KitGameFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

class TerrainGame : public KitGame {
  protected:
    using Hook = std::function<void(CInstance* self, CInstance* other)>;

    void SetUp() override {
        KitGame::SetUp();
        SoundsPlayed().clear();
        ScriptCalls().clear();
        const int32_t world =
            AddObject("oTerrainTestWorld", [this](CInstance* self, CInstance* other) {
                using vtl::global;
                LoadSentences(); // the sentence map, with the test's texts
                // The palette system as the controller sets it up, with the pads' palettes and the
                // leaves' (the jump and hit leaves draw through them).
                if (palettes) {
                    vtl::Call(vtl_Script_pal_swap_init_system, self, other);
                    vtl::Call(vtl_Script_pal_swap_add_palette, self, other, jumppad_palettes);
                    vtl::Call(vtl_Script_pal_swap_add_palette, self, other, jumpleaf_palettes);
                }
                for (int32_t n = 1; n <= 9; ++n)
                    AreaName(n)(global) = ("Area " + std::to_string(n)).c_str();
                area_name(global) = area.c_str();
                sys_debug(global) = debug;
                graphic_settings(global) = graphics;
                if (worldSetup) worldSetup(self, other);
            });
        Place(world, 0, 0);
    }

    // The progress flags as a new game has them (all 0), but for `set`, which are 1 (for the
    // set-up's hook: before any placed object is created).
    static void NewGameFlags(const std::vector<int32_t>& set) {
        for (int32_t n = 0; n < 256; ++n)
            vtl::event[n] = 0;
        for (const int32_t f : set)
            vtl::event[f] = 1;
    }

    // The localised name of area n (1 to 9) as the set-up gives it.
    static std::string Area(int32_t n) { return "Area " + std::to_string(n); }
    static const vtl::Var& AreaName(int32_t n) {
        static const vtl::Var* names[] = {&area1_name, &area2_name, &area3_name,
                                          &area4_name, &area5_name, &area6_name,
                                          &area7_name, &area8_name, &area9_name};
        return *names[n - 1];
    }

    // Places an instance with its scale and, when given, instance creation code.
    void PlaceAt(int32_t object, int32_t x, int32_t y, float xscale = 1, float yscale = 1,
                 Hook creation = nullptr) {
        Place(object, x, y);
        qfpack::RoomInstance& placed = room.instances.back();
        placed.xscale = xscale;
        placed.yscale = yscale;
        if (creation)
            placed.creationCode =
                h.AddCode(game, "oTerrainTestCC" + std::to_string(room.instances.size()),
                          std::move(creation));
    }

    // The player as a plain box of `size` pixels (origin at its top-left corner) with no
    // events, so only the objects under test move it or change its `grounded`.
    void PlainPlayer(int32_t size = 16) {
        const int32_t box = AddSprite("sTerrainTestPlayer", size, size, 0, 0);
        qfpack::Object& player = game.objects[static_cast<size_t>(oPlayer)];
        player.events.clear();
        player.spriteWord = static_cast<uint32_t>(box);
        player.mask = -1;
        player.persistent = false;
    }
    // How often `sound` played, and how many screen shakes of `strength` were asked for (the
    // fixture that counts them watches vtl_Script_shakeScreen), since the records were cleared.
    static int64_t Played(int32_t sound) {
        return std::count(SoundsPlayed().begin(), SoundsPlayed().end(), sound);
    }
    static int64_t Shakes(double strength) {
        const std::vector<ScriptCall> calls = CallsOf("shakeScreen");
        return std::count_if(calls.begin(), calls.end(),
                             [strength](const ScriptCall& c) { return c.args.at(0) == strength; });
    }
    // Whether the mask of an instance of `object` covers the point (asked by the set-up
    // instance, id 100001).
    bool Covers(double px, double py, int32_t object) {
        CInstance* world = h.Find(100001);
        return vtl::collision_point(world, world, px, py, object, 0, 0).Int() != -4;
    }

    // The set-up's globals.
    std::string area = "Nowhere";
    double debug = 0, graphics = 1;
    bool palettes = false; // set up the palette system (reading palettes draws)
    Hook worldSetup;       // more set-up, run last by the set-up instance

  public:
    static inline const vtl::Var area_name{"area_name"}, area1_name{"area1_name"},
        area2_name{"area2_name"}, area3_name{"area3_name"}, area4_name{"area4_name"},
        area5_name{"area5_name"}, area6_name{"area6_name"}, area7_name{"area7_name"},
        area8_name{"area8_name"}, area9_name{"area9_name"}, sys_debug{"sys_debug"},
        graphic_settings{"graphic_settings"};
    static inline const vtl::Var x{"x"}, y{"y"}, id{"id"}, visible{"visible"},
        image_alpha{"image_alpha"}, mask_index{"mask_index"}, sprite_index{"sprite_index"},
        image_xscale{"image_xscale"}, image_yscale{"image_yscale"}, footstep_sfx{"footstep_sfx"},
        slope_angle{"slope_angle"}, step{"step"}, bbox_left{"bbox_left"}, bbox_right{"bbox_right"},
        bbox_top{"bbox_top"}, bbox_bottom{"bbox_bottom"}, image_index{"image_index"};
};
