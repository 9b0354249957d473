// A room for the characters' talks: the characters the talks speak for and fire events on
// stand in as bare instances of the game's objects, whose user events only note that they
// fired (in Played(), among the lines as the dialogue opens them) and do what a test gives
// them; every sentence key of the talks answers with its own name, so a queued line shows
// its key. A speaker stands at (200, 150); the heroine, when there is one, at (x, 200).
#pragma once

#include "BareObjects.h"
#include "DialogueGame.h"
#include "QueuedEntries.h"

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TalkScriptGame : public DialogueGame {
  public:
    using Reaction = std::function<void(CInstance* self, CInstance* other)>;
    using Entries = std::vector<std::string>;

    static constexpr double kX = 200, kY = 150;

    // The lines opened and the user events fired, in order, since the test began.
    static Entries& Played() {
        static Entries played;
        return played;
    }

  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        palettes = true; // the heroine's decoy draws through them
        Played().clear();
        for (const char* prefix : kKeyFamilies) {
            for (int n = 1; n <= 60; ++n) {
                char key[32];
                std::snprintf(key, sizeof key, "%s%02d", prefix, n);
                Sentences()[key] = key;
            }
        }
        const Hook before = worldSetup;
        worldSetup = [before](CInstance* self, CInstance* other) {
            before(self, other);
            for (int32_t flag = 0; flag < 256; ++flag) vtl::event[flag] = 0;
            vtl::Call(vtl_Script_loadInventory, self, other);
            vtl::Call(vtl_Script_pal_swap_add_palette, self, other, dudo_palettes);
        };
        for (int32_t object : kCast) MakeBare(game, object);
        talker = AddObject("oTalkScriptSpeaker", nullptr);
    }

    // `object`'s user events: each notes "<object> event <n>" in Played() when fired, then
    // does its reaction (if any).
    void Character(int32_t object, std::initializer_list<std::pair<int32_t, Reaction>> events) {
        const std::string name = game.objects.at(static_cast<size_t>(object)).name;
        for (const auto& [number, reaction] : events) {
            const std::string noted = name + " event " + std::to_string(number);
            const Reaction then = reaction;
            const int32_t code = h.AddCode(game, noted, [noted, then](CInstance* self, CInstance* other) {
                Played().push_back(noted);
                if (then) then(self, other);
            });
            game.objects[static_cast<size_t>(object)].events.push_back({7, 10 + number, code});
        }
    }

    // Boots; with the heroine at (heroineX, 200) unless heroineX is negative.
    void Open(int32_t heroineX = -1) {
        if (heroineX >= 0) StartWithPlayer(heroineX, 200);
        else Start();
    }

    // The speaker: an instance of `object` (the plain test speaker by default) at (200, 150).
    void Speaker(int32_t object = -1) {
        speaker = h.Find(vtl::instance_create(manager, manager, kX, kY, object < 0 ? talker : object).Int());
    }
    // The speaker asked to talk (`talking` := talk) runs `script` once; what was queued.
    Entries Talk(ScriptFunction script, double talk = 1) {
        talking(speaker) = talk;
        vtl::Call(script, speaker, speaker);
        return queued::Entries(game, manager);
    }
    // The answer script as the script entry after a question runs it, with the speaker as
    // the asking character and `answer` given; what the queue holds then.
    Entries Answer(ScriptFunction script, double answer) {
        sys_dialog_answer(vtl::global) = answer;
        vtl::Call(script, manager, manager, Id());
        return queued::Entries(game, manager);
    }
    // Breaks the conversation off: nothing queued, no dialogue.
    void Forget() { vtl::Call(vtl_Script_dialogTerminate, manager, manager); }

    // Plays the running conversation to its end, tapping `key` every other step (confirm
    // takes a question's first answer, cancel its second); at most `limit` steps. Each line
    // is noted in Played() when it opens: "line <text>", "question <text>".
    void Play(int32_t key = kConfirm, int limit = 4000) {
        for (int i = 0; i < limit && dialog(vtl::global) == 1; ++i) {
            if (i % 2 == 0) Tap(key);
            else Idle();
            NoteOpened();
        }
    }

    // What the speaker's entries read as.
    double Id() const { return id(speaker).Real(); }
    std::string Line(const std::string& key, double below, double shake = 0) const {
        return queued::Line(key, kX, kY + below, Id(), shake);
    }
    std::string LineAt(const std::string& key, double dx, double dy, double shake = 0) const {
        return queued::Line(key, kX + dx, kY + dy, Id(), shake);
    }
    std::string Question(const std::string& key, double below) const {
        return queued::Question(key, kX, kY + below, Id());
    }
    std::string Emoji(const std::string& key, double frame, double below) const {
        return queued::Emoji(game, sInventoryItems, frame, key, kX, kY + below, Id());
    }
    std::string Run(int32_t script, const std::vector<double>& args = {}) const {
        return queued::Run(game, script, args);
    }
    std::string Voice(int32_t sound) const { return queued::Voice(game, sound); }
    static std::string Wait(double steps) { return queued::Wait(steps); }
    static std::string Style() { return queued::Style(); }
    // The three entries that put the heroine's decoy in her place showing `pose`.
    Entries Swap(int32_t pose) const {
        return {Run(instanceCreatePlayerPosition, {oPlayerDecoy}),
                Run(setObjectSprite, {oPlayerDecoy, static_cast<double>(pose)}),
                Run(setObjectVisible, {oPlayer, 0})};
    }
    // The entry that turns the decoy back (the heroine returns after it).
    std::string Back() const { return Run(setObjectSprite, {oPlayerDecoy, sDudoTalkBack}); }
    // Lines of one place, each followed by its wait (a wait of 0: none).
    Entries Said(double below, std::initializer_list<std::pair<const char*, double>> lines) const {
        Entries out;
        for (const auto& [key, wait] : lines) {
            out.push_back(Line(key, below));
            if (wait > 0) out.push_back(Wait(wait));
        }
        return out;
    }
    // Pieces of a sequence, in order.
    static Entries Cat(std::initializer_list<Entries> pieces) {
        Entries out;
        for (const Entries& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
        return out;
    }

    CInstance* speaker = nullptr;
    int32_t talker = -1;
    static inline const vtl::Var id{"id"}, x{"x"}, sprite_index{"sprite_index"}, dating{"dating"},
        cat{"cat"};

  private:
    void NoteOpened() {
        for (CInstance* entry : h.Instances(oDialog)) {
            const double which = id(entry).Real();
            if (active(entry).Real() < 1 || hide(entry).Real() != 0 || !noted.insert(which).second)
                continue;
            const vtl::Value words = text(entry).Get();
            Played().push_back((question(entry).Real() == 1 ? "question " : "line ") +
                               std::string(words.IsString() ? words.Text() : "?"));
        }
    }

    std::set<double> noted;

    // The key families of the talks.
    static constexpr const char* kKeyFamilies[] = {
        "eri01_dia",    "eri02_dia",   "eri03_dia",   "rova01_dia",    "rova02_dia",
        "rova03_dia",   "church_dia",  "impnpc_dia",  "sys_dia",       "choir_dia",
        "prudence_dia", "mallory_dia", "merlot_dia",  "verazuva_dia",  "zidivu_dia",
        "deva01_dia",   "deva02_dia"};
    // The characters, bosses and scenes the talks name: bare here.
    static constexpr int32_t kCast[] = {
        oNunNPC_1,     oImpNPC,          oTeaNPC,           oChoir_npc,
        oEri1NPC,      oEri2NPC,         oEri3NPC,          rova_npc_1,
        rova_npc_2,    rova_npc_3,       oChoirBossTrigger, oPrudenceNPC,
        oMalloryNPC,   oMerlotNPC,       oVerazuvaNPC,      oZidivuIntroDecoy,
        oBossDeva,     deva_intro_cutscene_controller,      oRudodoz,
        oEri_Cutscene1_Controller,       oEri_NPC_Decoy};
};
