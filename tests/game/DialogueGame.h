// A test room for conversations: the keyboard bindings of the player's test room, the
// dialogue manager (whose create event makes the queue and gives the conversation globals
// their start values), and helpers that queue entries the way the push scripts do: created
// inactive, kind fields set, appended to the queue. Begin() then starts the conversation.
// Keys: confirm is A (65), cancel is S (83).
#pragma once

#include "PlayerGame.h"
#include "SentenceStandIn.h"
#include "SoundRecorder.h"

#include <functional>
#include <string>
#include <vector>

class DialogueGame : public PlayerGame {
  public:
    static constexpr int32_t kConfirm = kJump, kCancel = kAttack;

  protected:
    using Fields = std::function<void(const vtl::Value& entry)>;

    void SetUp() override {
        PlayerGame::SetUp();
        SoundPlayers().clear();
        // No cutscene runs (the controller's start value).
        const Hook keys = worldSetup;
        worldSetup = [keys](CInstance* self, CInstance* other) {
            keys(self, other);
            cutscene(vtl::global) = 0;
        };
        Place(oDialogManager, 0, 0);
    }
    void TearDown() override { Sentences().clear(); }

    // Boots the room (without a player unless one was placed) and runs the step whose
    // input update takes no keys.
    void Start() {
        ASSERT_TRUE(Boot());
        ASSERT_EQ(h.Instances(oDialogManager).size(), 1u);
        manager = h.Instances(oDialogManager)[0];
        LoadSentences();
        h.Step();
        SoundsPlayed().clear();
    }

    // The same with the game's player at (x, y).
    void StartWithPlayer(int32_t at_x, int32_t at_y) {
        ASSERT_TRUE(BootWithPlayer(at_x, at_y));
        ASSERT_EQ(h.Instances(oDialogManager).size(), 1u);
        manager = h.Instances(oDialogManager)[0];
        LoadSentences();
        SoundsPlayed().clear();
    }

    // Boots the test room in the place of the game's room `asRoom` (every other room of the
    // game there, emptied), so that `room` reads it; the player too when one was placed.
    void BootAs(int32_t asRoom) {
        ASSERT_TRUE(BootAsRoom(asRoom));
        ASSERT_EQ(h.RoomIndex(), asRoom);
        manager = h.Instances(oDialogManager).at(0);
        const std::vector<CInstance*> players = h.Instances(oPlayer);
        if (!players.empty()) player = players[0];
        h.Step();
        SoundsPlayed().clear();
    }

    // An entry at (x, y), inactive, with the fields given, appended to the queue.
    vtl::Value Queue(const Fields& fields, double at_x = 0, double at_y = 0) {
        const vtl::Value entry = vtl::instance_create(manager, manager, at_x, at_y, oDialog);
        active(entry) = 0;
        fields(entry);
        vtl::ds_queue_enqueue(manager, manager, sys_dialog_queue(vtl::global), entry);
        return entry;
    }
    // A line of the conversation (plain or question): numbered as its first and last line.
    vtl::Value Line(const std::string& words, bool asks = false) {
        return Queue([&](const vtl::Value& entry) {
            text(entry) = words.c_str();
            question(entry) = asks ? 1 : 0;
            if (sys_dialog_first(vtl::global) == -1) sys_dialog_first(vtl::global) = index(entry);
            sys_dialog_last(vtl::global) = index(entry);
        }, 160, 120);
    }
    vtl::Value Wait(double steps) {
        return Queue([&](const vtl::Value& entry) {
            empty(entry) = 1;
            timer(entry) = steps;
            hide(entry) = 1;
        });
    }
    // Starts the queued conversation.
    void Begin() {
        dialog(vtl::global) = 1;
        sys_dialog_next(vtl::global) = 1;
    }

    // One step with only `key` down (pressed this step), or none.
    void Tap(int32_t key) { Keys({key}); }
    void Idle(int frames = 1) {
        for (int i = 0; i < frames; ++i) Keys({});
    }
    // Steps with a tap of `key` every other step until the entry has finished (`active`
    // 2 or more, or gone); at most `limit` steps.
    void TapUntilDone(const vtl::Value& entry, int32_t key, int limit = 40) {
        for (int i = 0; i < limit && Running(entry); ++i) {
            if (i % 2 == 0) Tap(key);
            else Idle();
        }
    }
    bool Running(const vtl::Value& entry) const {
        return h.Find(entry.Int()) != nullptr && active(entry).Real() < 2;
    }
    bool Exists(const vtl::Value& instance) const { return h.Find(instance.Int()) != nullptr; }
    std::string Shown(const vtl::Value& entry) const { return text_display(entry).Get().Text(); }

    CInstance* manager = nullptr;

  public:
    static inline const vtl::Var active{"active"}, index{"index"}, text{"text"},
        text_display{"text_display"}, text_speed{"text_speed"}, question{"question"},
        answer{"answer"}, timed{"timed"}, timer{"timer"}, empty{"empty"}, hide{"hide"},
        runscript{"runscript"}, script{"script"}, args{"args"}, arg{"arg"}, dlocal{"dlocal"},
        start{"start"}, target{"target"}, diff_x{"diff_x"}, diff_y{"diff_y"},
        target_x{"target_x"}, target_y{"target_y"}, style_shake{"style_shake"},
        setvoice{"setvoice"}, voice{"voice"}, style{"style"};
    static inline const vtl::Var dialog{"dialog"}, sys_dialog_queue{"sys_dialog_queue"},
        sys_dialog_next{"sys_dialog_next"}, sys_dialog_index{"sys_dialog_index"},
        sys_dialog_first{"sys_dialog_first"}, sys_dialog_last{"sys_dialog_last"},
        sys_dialog_answer{"sys_dialog_answer"}, sys_dialog_voice{"sys_dialog_voice"},
        sys_dialog_shake{"sys_dialog_shake"}, player_money{"player_money"}, cutscene{"cutscene"},
        talking{"talking"};
};
