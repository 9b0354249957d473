// The controller's screen layers as the drawing built-ins receive them. The game starts in
// rmInit, whose controller moves on to a 320 x 240 test room; each frame the controller's
// post-draw runs the HUD and then the menus on the game image, and a test reads what each
// of the two drew, call by call, with the drawing state in force at each draw. The player
// is posed by the tests (its own frame is left out); the bosses' own events are left out
// too, so the tests set their hit points.
#pragma once

#include "BuiltinRecorder.h"
#include "IO/IO_Gamepad.h"
#include "PlayerFrameEvents.h"
#include "host/input/null_gamepad.h"
#include "kit/KitGameFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// One thing drawn, with the state in force when it was drawn.
struct DrawnItem {
    std::string call;         // draw_sprite, draw_sprite_ext, draw_sprite_stretched, draw_text …
    std::vector<double> args; // as passed (a text argument as NaN)
    std::string text;         // draw_text: the text
    double alpha, colour, blend, font, halign;
};

// What the calls drew, with the state in force at each draw (unknown, NaN, until the
// calls set it).
inline std::vector<DrawnItem> Items(const std::vector<BuiltinCall>& calls) {
    const double unknown = std::nan("");
    double alpha = unknown, colour = unknown, blend = unknown, font = unknown, halign = unknown;
    std::vector<DrawnItem> items;
    for (const BuiltinCall& call : calls) {
        const double first = call.args.empty() ? unknown : call.args[0];
        if (call.name == "draw_set_alpha")
            alpha = first;
        else if (call.name == "draw_set_colour")
            colour = first;
        else if (call.name == "draw_set_blend_mode")
            blend = first;
        else if (call.name == "draw_set_font")
            font = first;
        else if (call.name == "draw_set_halign")
            halign = first;
        else if (call.name.rfind("draw_", 0) == 0)
            items.push_back({call.name, call.args,
                             call.texts.size() > 2 ? call.texts[2] : std::string(), alpha, colour,
                             blend, font, halign});
    }
    return items;
}
// The items of one call drawing `sprite` (all sprites when -1).
inline std::vector<DrawnItem> Sprites(const std::vector<DrawnItem>& items, const std::string& call,
                                      int32_t sprite = -1) {
    std::vector<DrawnItem> found;
    for (const DrawnItem& item : items)
        if (item.call == call && (sprite < 0 || item.args.at(0) == sprite)) found.push_back(item);
    return found;
}
inline std::vector<DrawnItem> Texts(const std::vector<DrawnItem>& items) {
    return Sprites(items, "draw_text");
}
inline std::vector<double> Head(const DrawnItem& item, size_t count) {
    return std::vector<double>(item.args.begin(),
                               item.args.begin() +
                                   static_cast<long>(std::min(count, item.args.size())));
}

class ScreenLayersGame : public KitGame {
  protected:
    // Keys of the default bindings.
    static constexpr int32_t kStart = 16, kConfirm = 65, kCancel = 83, kLeft = 37, kRight = 39,
                             kMap = 9;

    static inline const std::vector<std::string> kWatched = {"surface_set_target",
                                                             "surface_reset_target",
                                                             "draw_sprite",
                                                             "draw_sprite_ext",
                                                             "draw_sprite_stretched",
                                                             "draw_text",
                                                             "draw_rectangle",
                                                             "draw_set_alpha",
                                                             "draw_set_colour",
                                                             "draw_set_blend_mode",
                                                             "draw_set_font",
                                                             "draw_set_halign",
                                                             "draw_surface_stretched",
                                                             "texture_set_interpolation"};
    static inline const int32_t kBosses[] = {oPPBody,   oRodoriBoss, oArsonistBoss, oChoirBoss,
                                             oBossDeva, oRudodoz,    oMosquitoBoss, oZidivuBoss,
                                             oMagBoss2, oQueenBoss1, oQueenBoss2};

    void SetUp() override {
        KitGame::SetUp();
        GamePad_SetHost(std::make_unique<input::NullGamepads>(true));
        bool ok = false;
        qfpack::Game whole = RunnerHarness::GameManifest(&ok);
        ASSERT_TRUE(ok);
        for (const qfpack::Room& r : whole.rooms)
            if (r.name == "rmInit") init = r;
        ASSERT_EQ(init.name, "rmInit");
        room.name = "rmScreenLayersTest";
        room.width = 320;
        room.height = 240;
        room.flags |= 1; // views
        qfpack::RoomView view;
        view.enabled = true;
        view.width = view.portWidth = 320;
        view.height = view.portHeight = 240;
        room.views = {view};
        // The probe's end step runs after the controller's step, just before the drawing.
        const int32_t probe = AddObject("oScreenProbe", nullptr);
        game.objects[probe].events.push_back(
            {3, 2, h.AddCode(game, "oScreenProbe_EndStep", [this](CInstance*, CInstance*) {
                 if (beforeDrawing) beforeDrawing();
             })});
        Place(probe, 0, 0);
        LeaveOutPlayerFrame(game);
        for (int32_t boss : kBosses) {
            game.objects[boss].events.clear();
            game.objects[boss].parent = -1;
        }
    }
    void TearDown() override {
        h.Shutdown();
        GamePad_SetHost(nullptr);
    }

    // Boots into the test room with a quiet game running: nothing paused, no fade. With
    // `everyRoom` the game holds every room of the game's own table at its index (emptied),
    // so flows that leave for the title find their room.
    void Start(bool everyRoom = false) {
        game.rooms = {init, room};
        if (everyRoom) {
            bool ok = false;
            game.rooms = RunnerHarness::GameManifest(&ok).rooms;
            ASSERT_TRUE(ok);
            for (qfpack::Room& r : game.rooms) {
                r.creationCode = -1;
                r.instances.clear();
            }
            game.rooms[rmInit] = init;
            game.rooms[1] = room;
        }
        game.header.roomOrder = {0, 1};
        ASSERT_TRUE(h.BootGame(game));
        h.Step(1);
        ASSERT_EQ(h.RoomIndex(), 1);
        ASSERT_EQ(h.Instances(oMain).size(), 1u);
        main = h.Instances(oMain)[0];
        sys_ingame(vtl::global) = 1;
        transition(vtl::global) = 0;
        loading(vtl::global) = 0;
        dialog(vtl::global) = 0;
        cutscene(vtl::global) = 0;
        h.Step(); // the first input update drops pending keys
    }
    CInstance* Make(int32_t object, double at_x = 0, double at_y = 0) {
        return h.Find(vtl::instance_create(main, main, at_x, at_y, object).Int());
    }
    // Leaves out the own events of objects a test only places to be drawn.
    void Silence(std::initializer_list<int32_t> objects) {
        for (int32_t object : objects)
            game.objects[object].events.clear();
    }
    CInstance* MakePlayer(double at_x = 160, double at_y = 120) {
        CInstance* player = Make(oPlayer, at_x, at_y);
        cat(player) = 0;
        curse(player) = 0;
        item(player) = 0;
        return player;
    }

    // One frame; keeps what the HUD and the menus drew.
    void Frame() {
        WatchBuiltins(kWatched);
        h.Step();
        SplitLayers();
    }
    // One frame with the keys pressed in it, then let go (the release frame is not kept).
    void Press(std::initializer_list<int32_t> keys) {
        for (int32_t key : keys)
            h.KeyDown(key);
        h.Step();
        for (int32_t key : keys)
            h.KeyUp(key);
        h.Step();
    }

    qfpack::Room init;
    CInstance* main = nullptr;
    // Run after the controller's step in each frame while the world is awake.
    std::function<void()> beforeDrawing;
    // The calls of the last frame's HUD and menus, and their whole frame.
    std::vector<BuiltinCall> hud, menus;
    std::vector<DrawnItem> hudItems, menuItems;

    static inline const vtl::Var sys_ingame{"sys_ingame"}, transition{"transition"},
        loading{"loading"}, dialog{"dialog"}, cutscene{"cutscene"}, cat{"cat"}, curse{"curse"},
        item{"item"}, application_surface{"application_surface"};

  private:
    // The HUD and the menus are the last two drawings of the frame onto the game image
    // (each between its own target change), after the controller's own passes.
    void SplitLayers() {
        const double screen = application_surface(main).Real();
        std::vector<std::vector<BuiltinCall>> blocks;
        int depth = 0;
        bool onScreen = false;
        for (const BuiltinCall& call : BuiltinCalls()) {
            if (call.name == "surface_set_target") {
                if (depth == 0) {
                    onScreen = call.args.at(0) == screen;
                    if (onScreen) blocks.emplace_back();
                }
                ++depth;
                continue;
            }
            if (call.name == "surface_reset_target") {
                --depth;
                continue;
            }
            if (depth > 0 && onScreen) blocks.back().push_back(call);
        }
        hud.clear();
        menus.clear();
        if (blocks.size() >= 2) {
            hud = blocks[blocks.size() - 2];
            menus = blocks.back();
        }
        // The menus start from the drawing state the HUD leaves.
        std::vector<BuiltinCall> both = hud;
        both.insert(both.end(), menus.begin(), menus.end());
        hudItems = Items(hud);
        menuItems = Items(both);
        menuItems.erase(menuItems.begin(), menuItems.begin() + static_cast<long>(hudItems.size()));
    }
};
