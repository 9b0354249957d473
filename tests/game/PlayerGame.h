// A terrain test room with the game's own player in it: the set-up gives the player's form
// (event[118]), the keyboard bindings of the input set-up and an idle room transition; the
// test then holds keys step by step and calls the player's scripts itself. The player's mask
// (16 x 32, origin at the middle of its bottom edge) covers x - 7 .. x + 6 and y - 29 .. y - 1.
#pragma once

#include "PlayerFrameEvents.h"
#include "TerrainGame.h"

#include <algorithm>
#include <map>
#include <vector>

class PlayerGame : public TerrainGame {
  public:
    // The keys of the default bindings.
    static constexpr int32_t kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kJump = 65,
                             kAttack = 83, kAttack2 = 68, kAction1 = 81, kAction2 = 87;

  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        worldSetup = [this](CInstance* self, CInstance* other) {
            using vtl::global;
            const std::pair<const vtl::Var*, int32_t> bindings[] = {
                {&kb_confirm, 65}, {&kb_cancel, 83},  {&kb_option, 16},  {&kb_right, kRight},
                {&kb_left, kLeft}, {&kb_up, kUp},     {&kb_down, kDown}, {&kb_jump, kJump},
                {&kb_action1, 81}, {&kb_action2, 87}, {&kb_action3, 69}, {&kb_action4, 9},
                {&kb_attack, 83},  {&kb_attack2, 68}, {&kb_start, 16}};
            for (const auto& [stored, key] : bindings)
                (*stored)(global) = key;
            input_mode(global) = 1;
            game_build_type(global) = "PC";
            language(global) = "en";
            vtl::Call(vtl_Script_loadUserInput, self, other);
            vtl::event[118] = form;
            trans_to(global) = 0;
            trans_x(global) = 0;
            trans_y(global) = 0;
        };
    }

    // Places the player at (x, y), boots and runs the step whose input update takes no keys.
    // Without `beginStep` the player's begin step, animation end, room start and drawing are
    // left out, so a test drives the player's scripts alone.
    bool BootWithPlayer(int32_t at_x, int32_t at_y) {
        PlaceAt(oPlayer, at_x, at_y);
        if (!beginStep) LeaveOutPlayerFrame(game);
        if (!Boot()) return false;
        const std::vector<CInstance*> players = h.Instances(oPlayer);
        if (players.size() != 1) return false;
        player = players[0];
        h.Step();
        return true;
    }

    // One step with exactly these keys down: a key already down stays held (not pressed
    // again), a key not listed is let go.
    void Keys(const std::vector<int32_t>& down) {
        for (int32_t key : {kLeft, kUp, kRight, kDown, kJump, kAttack, kAttack2, kAction1, kAction2}) {
            const bool want = std::find(down.begin(), down.end(), key) != down.end();
            if (want && !isDown[key]) h.KeyDown(key);
            if (!want && isDown[key]) h.KeyUp(key);
            isDown[key] = want;
        }
        h.Step();
    }
    // One step with no key down, then one in which these keys are pressed.
    void Press(const std::vector<int32_t>& down) {
        Keys({});
        Keys(down);
    }

    vtl::Value Move() { return vtl::Call(vtl_Script_playerMove, player, player); }
    vtl::Value Jump() { return vtl::Call(vtl_Script_playerJump, player, player); }

    double form = 0; // event[118] at start: 0 human, 1 cat
    bool beginStep = false; // the player runs its own begin step
    CInstance* player = nullptr;
    std::map<int32_t, bool> isDown;

  public:
    static inline const vtl::Var kb_confirm{"kb_confirm"}, kb_cancel{"kb_cancel"},
        kb_option{"kb_option"}, kb_right{"kb_right"}, kb_left{"kb_left"}, kb_up{"kb_up"},
        kb_down{"kb_down"}, kb_jump{"kb_jump"}, kb_action1{"kb_action1"}, kb_action2{"kb_action2"},
        kb_action3{"kb_action3"}, kb_action4{"kb_action4"}, kb_attack{"kb_attack"},
        kb_attack2{"kb_attack2"}, kb_start{"kb_start"}, input_mode{"input_mode"},
        game_build_type{"game_build_type"}, language{"language"}, trans_to{"trans_to"},
        trans_x{"trans_x"}, trans_y{"trans_y"};
};
