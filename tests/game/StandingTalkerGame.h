// A room for characters that stand and talk, run with their real events: the dialogue
// manager, the player (its own frame events left out), a new game's flags with the test's own
// on top, the inventory, the palettes the characters draw through and the talk sign's font.
// The lamps they carry and the sparkles of turning back from cat form stand still, bare. A
// test places its characters, meets them with the player somewhere, and asks to talk by
// standing in a character's talk box and pressing up.
#pragma once

#include "BareObjects.h"
#include "BuiltinRecorder.h"
#include "DialogueGame.h"
#include "QueuedEntries.h"
#include "ScriptRecorder.h"

#include <map>
#include <string>
#include <vector>

class StandingTalkerGame : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        palettes = true;
        for (int32_t bare : {oLampSmall, healfx2boss, chargefx1, healfx2, oCatSphereFx1})
            MakeBare(game, bare);
        const Hook before = worldSetup;
        worldSetup = [this, before](CInstance* self, CInstance* other) {
            before(self, other);
            for (int32_t n = 0; n < 256; ++n) vtl::event[n] = 0;
            vtl::event[110] = 1.2;
            vtl::event[153] = 1;
            for (const auto& [n, value] : flags) vtl::event[n] = value;
            vtl::Call(vtl_Script_loadInventory, self, other);
            for (int32_t palette : {dudo_palettes, cat_palettes, paramol_palettes, mimic_palettes})
                vtl::Call(vtl_Script_pal_swap_add_palette, self, other, palette);
            ftGame(vtl::global) = ftDialogue2;
        };
    }

    // Boots with `object` at (kX, kY) and the player at (px, py); the character.
    CInstance* Meet(int32_t object, int32_t px = 400, int32_t py = 300) {
        Place(object, kX, kY);
        StartWithPlayer(px, py);
        const std::vector<CInstance*> found = h.Instances(object);
        return found.empty() ? nullptr : found[0];
    }
    // Puts the player in the middle of the character's talk box.
    void StandBy(CInstance* npc) {
        x(player) = x(npc).Real() + sprite_width(npc).Real() / 2 - sprite_xoffset(npc).Real();
        y(player) = y(npc).Real() + 20;
    }
    // Beside the character, up pressed: whether a conversation began.
    bool AskToTalk(CInstance* npc) {
        StandBy(npc);
        Press({kUp});
        return dialog(vtl::global) == 1;
    }
    // Closes every box of the running conversation with confirm until it is over, then waits
    // for the player's decoy (which holds the cutscene) to give the player back.
    void PlayOut(int limit = 4000) {
        for (int i = 0; i < limit && dialog(vtl::global) == 1; ++i) {
            if (i % 2 == 0) Tap(kConfirm);
            else Idle();
        }
        ASSERT_EQ(dialog(vtl::global).Real(), 0) << "the conversation did not end";
        for (int i = 0; i < 600 && !h.Instances(oPlayerDecoy).empty(); ++i) Idle();
        ASSERT_TRUE(h.Instances(oPlayerDecoy).empty()) << "the decoy stayed";
    }
    // The queued entries, described as QueuedEntries.h does.
    std::vector<std::string> Queued() const { return queued::Entries(game, manager); }
    // The words of the queued lines, in order.
    std::vector<std::string> QueuedWords() const {
        std::vector<std::string> words;
        for (const std::string& entry : Queued()) {
            if (entry.rfind("line \"", 0) != 0) continue;
            const size_t end = entry.find("\" at (");
            words.push_back(entry.substr(6, end - 6));
        }
        return words;
    }
    // How often `sound` was played since the start.
    size_t Played(double sound) const {
        size_t n = 0;
        for (double played : SoundsPlayed())
            if (played == sound) ++n;
        return n;
    }

    static constexpr int32_t kX = 200, kY = 300;
    std::map<int32_t, double> flags;

  public:
    static inline const vtl::Var x{"x"}, y{"y"}, id{"id"}, sprite_width{"sprite_width"},
        sprite_xoffset{"sprite_xoffset"}, sprite_index{"sprite_index"}, mask_index{"mask_index"},
        image_index{"image_index"}, image_speed{"image_speed"}, image_xscale{"image_xscale"},
        image_yscale{"image_yscale"}, image_blend{"image_blend"}, image_alpha{"image_alpha"},
        facing{"facing"}, human{"human"}, current_pal{"current_pal"}, my_shader{"my_shader"},
        type{"type"}, sonny{"sonny"}, cat{"cat"}, flag{"flag"}, step{"step"}, size{"size"},
        maxsize{"maxsize"}, ftGame{"ftGame"};
};
