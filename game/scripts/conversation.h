// A conversation as the sequence of dialogue entries it queues, written the way the
// conversations are told:
//
//   Conversation c(self, other, Conversation::Below(16));
//   if (!c.Asked()) return s.Return();          // a talk on request waits for its request
//   c.Run(playerHop).Voice(sndDialogVoiceGirl2).Wait(75).Line("eri01_dia07").Wait(20);
//   if (event[131] == 0) c.Swap(sDudoTalk).Question("eri02_dia07").Run(questionEri2, c.Id());
//   c.Begin();
//
// Everything is taken when the entry is queued: a line's text is looked up then, its place
// is the speaker's position then (plus the conversation's offset) and its target is the
// speaker's id; a script entry's arguments are the values given here. Entries act only when
// the dialogue manager reaches them, so conditions the conversation tests are fixed for the
// whole of it even when its own entries change them later.
#pragma once

#include "vtl.h"

#include <optional>

namespace conversation_detail {
inline const vtl::Var x{"x"}, y{"y"}, id{"id"}, talking{"talking"};
} // namespace conversation_detail

class Conversation {
  public:
    // Where the lines stand: an offset from the speaker's origin, or a fixed point.
    struct Place {
        double dx = 0, dy = 0;
        std::optional<double> fixedX, fixedY;
    };
    static Place Below(double dy) { return Place{0, dy, {}, {}}; }
    static Place Offset(double dx, double dy) { return Place{dx, dy, {}, {}}; }
    static Place Fixed(double atX, double atY) { return Place{0, 0, atX, atY}; }

    Conversation(CInstance* self, CInstance* other, Place place)
        : m_self(self), m_other(other), m_place(place) {}

    // A talk on request runs only after the player asked (the speaker's `talking` above 0.5).
    bool Asked() const { return conversation_detail::talking(m_self) > 0.5; }
    // The speaker's id, for script entries that name it.
    vtl::Value Id() const { return conversation_detail::id(m_self).Get(); }

    Conversation& Voice(int32_t sound) {
        vtl::Call(vtl_Script_dialogPushVoice, m_self, m_other, sound);
        return *this;
    }
    Conversation& Wait(double steps) {
        vtl::Call(vtl_Script_dialogPushWait, m_self, m_other, steps);
        return *this;
    }
    Conversation& Style(double shake) {
        vtl::Call(vtl_Script_dialogPushStyle, m_self, m_other, shake);
        return *this;
    }
    // A line with the sentence of `key`, at the conversation's place.
    Conversation& Line(const char* key) { return Text(Sentence(key)); }
    // A line with the sentence of `key` at its own offset from the speaker.
    Conversation& LineAt(const char* key, double dx, double dy) {
        Push(vtl_Script_dialogPush, vtl::Value(OriginX() + dx), vtl::Value(OriginY() + dy),
             Sentence(key));
        return *this;
    }
    // A line with words of its own (no lookup).
    Conversation& Text(const vtl::Value& words) {
        Push(vtl_Script_dialogPush, X(), Y(), words);
        return *this;
    }
    // A question: a line whose answer the next entry's answer script acts on.
    Conversation& Question(const char* key) {
        Push(vtl_Script_dialogPushQuestion, X(), Y(), Sentence(key));
        return *this;
    }
    // A line with an emoji beside its text.
    Conversation& Emoji(const char* key, int32_t sprite, double frame) {
        vtl::Call(vtl_Script_dialogPushEmoji, m_self, m_other, X(), Y(), Sentence(key), Id(),
                  sprite, frame);
        return *this;
    }
    // A script entry: `script` (a script resource) runs with the arguments when reached.
    template <class... A> Conversation& Run(int32_t script, const A&... args) {
        vtl::Call(vtl_Script_dialogPushScript, m_self, m_other, script, args...);
        return *this;
    }
    // The player's decoy takes her place showing `sprite`, and she is hidden.
    Conversation& Swap(int32_t sprite) {
        Run(instanceCreatePlayerPosition, oPlayerDecoy);
        Run(setObjectSprite, oPlayerDecoy, sprite);
        return Run(setObjectVisible, oPlayer, 0);
    }
    // The decoy turns back; at the end of that animation the player returns.
    Conversation& Back() { return Run(setObjectSprite, oPlayerDecoy, sDudoTalkBack); }
    // The player hops away from the speaker's side: left when she stands left of it,
    // right otherwise; no entry without a player.
    Conversation& SideHop() {
        if (!vtl::instance_exists(m_self, m_other, oPlayer)) return *this;
        const bool leftOfSpeaker = conversation_detail::x(oPlayer) < conversation_detail::x(m_self).Get();
        return Run(leftOfSpeaker ? playerHopLeft : playerHop);
    }
    // Starts the dialogue; the speaker's talk request is answered.
    void Begin() { vtl::Call(vtl_Script_dialogBegin, m_self, m_other); }

    // The sentence of a key, looked up now.
    vtl::Value Sentence(const char* key) const {
        return vtl::Call(vtl_Script_stringGet, m_self, m_other, key);
    }

  private:
    double OriginX() const { return conversation_detail::x(m_self).Real(); }
    double OriginY() const { return conversation_detail::y(m_self).Real(); }
    vtl::Value X() const { return m_place.fixedX ? *m_place.fixedX : OriginX() + m_place.dx; }
    vtl::Value Y() const { return m_place.fixedY ? *m_place.fixedY : OriginY() + m_place.dy; }
    void Push(::ScriptFunction push, const vtl::Value& atX, const vtl::Value& atY,
              const vtl::Value& words) {
        vtl::Call(push, m_self, m_other, atX, atY, words, Id());
    }

    CInstance* m_self;
    CInstance* m_other;
    Place m_place;
};
