// A room for the characters' talks: the dialogue room with every flag at 0 and the game's
// inventory, a speaker made at (200, 150) that is asked to talk and runs its conversation
// script once, and the queued entries read back as the short lines of QueuedEntries.h. Every
// sentence a test names reads as its own key, so a line shows which key it was queued with.
#pragma once

#include "BareObjects.h"
#include "DialogueGame.h"
#include "PlayerFrameEvents.h"
#include "QueuedEntries.h"

#include <initializer_list>
#include <string>
#include <vector>

class TalkGame : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        const Hook keys = worldSetup;
        worldSetup = [keys](CInstance* self, CInstance* other) {
            keys(self, other);
            for (int32_t flag = 0; flag < 256; ++flag) vtl::event[flag] = 0;
            vtl::Call(vtl_Script_loadInventory, self, other);
        };
        talker = AddObject("oTalkerTest", nullptr);
    }

    // The texts of these keys are the keys themselves.
    static void KeysAsTexts(std::initializer_list<const char*> keys) {
        for (const char* key : keys) Sentences()[key] = key;
    }
    // The same for keys `prefix` + 01, 02 ... `last` (two digits).
    static void NumberedKeys(const std::string& prefix, int last) {
        for (int n = 1; n <= last; ++n) {
            const std::string key = prefix + (n < 10 ? "0" : "") + std::to_string(n);
            Sentences()[key] = key;
        }
    }

    // Boots with the player standing at (playerX, kPlayerY), or without one when playerX is
    // below 0; the player's own frame events are left out.
    void StartWith(int32_t playerX) {
        if (playerX >= 0) PlaceAt(oPlayer, playerX, kPlayerY);
        LeaveOutPlayerFrame(game);
        Start();
        const std::vector<CInstance*> players = h.Instances(oPlayer);
        player = players.empty() ? nullptr : players[0];
    }

    // A speaker of `object` (the test talker by default) at (kX, kY), with `talk` as its talk
    // request, runs `script` once; the entries queued.
    std::vector<std::string> Talk(ScriptFunction script, double talk = 1, int32_t object = -1) {
        speaker = h.Find(vtl::instance_create(manager, manager, kX, kY, object < 0 ? talker : object).Int());
        speakerId = id(speaker).Int();
        talking(speaker) = talk;
        vtl::Call(script, speaker, speaker);
        return queued::Entries(game, manager);
    }
    // Clears the queue and removes the speaker.
    void Forget() {
        vtl::Call(vtl_Script_dialogTerminate, manager, manager);
        if (CInstance* still = h.Find(speakerId)) vtl::instance_destroy(still, still);
        speaker = nullptr;
        h.Step();
    }
    // Plays the running conversation to its end, confirming every other step.
    void PlayThrough(int limit = 4000) {
        for (int i = 0; i < limit && dialog(vtl::global) == 1; ++i) {
            if (i % 2 == 0) Tap(kConfirm);
            else Idle();
        }
        ASSERT_EQ(dialog(vtl::global).Real(), 0) << "the conversation did not end";
    }

    // The entries as QueuedEntries.h describes them, for the current speaker.
    std::string Run(int32_t script, const std::vector<double>& args = {}) const {
        return queued::Run(game, script, args);
    }
    std::string Voice(int32_t sound) const { return queued::Voice(game, sound); }
    static std::string Wait(double steps) { return queued::Wait(steps); }
    std::string Line(const std::string& key, double below, double right = 0) const {
        return queued::Line(key, kX + right, kY + below, Speaker());
    }
    std::string Question(const std::string& key, double below) const {
        return queued::Question(key, kX, kY + below, Speaker());
    }
    std::string Emoji(const std::string& key, double frame, double atX, double atY) const {
        return queued::Emoji(game, key, sInventoryItems, frame, atX, atY, Speaker());
    }
    // The three entries that put the player's decoy in her place, showing `sprite`.
    std::vector<std::string> Swap(int32_t sprite) const {
        return {Run(instanceCreatePlayerPosition, {oPlayerDecoy}),
                Run(setObjectSprite, {oPlayerDecoy, static_cast<double>(sprite)}),
                Run(setObjectVisible, {oPlayer, 0})};
    }
    std::string Back() const { return Run(setObjectSprite, {oPlayerDecoy, sDudoTalkBack}); }
    double Speaker() const { return speakerId; }

    static constexpr double kX = 200, kY = 150;
    static constexpr int32_t kPlayerY = 200;
    int32_t talker = -1;
    CInstance* speaker = nullptr; // gone once a pickup took it away
    int32_t speakerId = -4;

  public:
    static inline const vtl::Var cat{"cat"};
};

// Appends `more` to `to`: expected sequences are built piece by piece.
inline void Add(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}
