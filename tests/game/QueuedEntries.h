// What a conversation script queued, entry by entry, as short readable lines that a test
// compares with a table: "run playerHop()", "voice sndDialogVoiceGirl1", "wait 75", "style",
// "line \"Hi\" at (200, 198) by 100012", "question \"Well?\" at ...", "emoji sInventoryItems
// 10 \"Take it\" at ...", "shop at (200, 150)"; a line that shakes ends in " shaking 2" (a
// style entry keeps no amplitude of its own: the lines queued after it carry it). The queue is
// left as it was.
#pragma once

#include "kit/KitGameFixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace queued {

inline std::string Number(double value) {
    char out[32];
    std::snprintf(out, sizeof out, "%g", value);
    return out;
}

inline std::string Run(const qfpack::Game& game, int32_t script, const std::vector<double>& args) {
    std::string out = "run " + game.scripts.at(static_cast<size_t>(script)).name + "(";
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + Number(args[i]);
    return out + ")";
}
inline std::string Voice(const qfpack::Game& game, int32_t sound) {
    return "voice " + game.sounds.at(static_cast<size_t>(sound)).name;
}
inline std::string Wait(double steps) { return "wait " + Number(steps); }
// A line's description; a shaking line (a style change before it) ends with its amplitude.
inline std::string Spoken(const std::string& kind, const std::string& words, double x, double y,
                          double speaker, double shake) {
    std::string out = kind + " \"" + words + "\" at (" + Number(x) + ", " + Number(y) + ") by " +
                      Number(speaker);
    return shake != 0 ? out + " shaking " + Number(shake) : out;
}
inline std::string Line(const std::string& words, double x, double y, double speaker,
                        double shake = 0) {
    return Spoken("line", words, x, y, speaker, shake);
}
inline std::string Question(const std::string& words, double x, double y, double speaker,
                            double shake = 0) {
    return Spoken("question", words, x, y, speaker, shake);
}
// A line with an emoji: "emoji sInventoryItems 10 \"Hi\" at ...".
inline std::string Emoji(const qfpack::Game& game, int32_t sprite, double frame,
                         const std::string& words, double x, double y, double speaker,
                         double shake = 0) {
    return Spoken("emoji " + game.sprites.at(static_cast<size_t>(sprite)).name + " " + Number(frame),
                  words, x, y, speaker, shake);
}
// The same with the words first: "emoji sInventoryItems 4 \"Got it\" at ...".
inline std::string Emoji(const qfpack::Game& game, const std::string& words, int32_t sprite,
                         double frame, double x, double y, double speaker) {
    return Emoji(game, sprite, frame, words, x, y, speaker);
}
inline std::string Style() { return "style"; }
// A described line that shakes with `shake`.
inline std::string Shaking(std::string line, double shake) {
    return line + " shaking " + Number(shake);
}
inline std::string Shop(double x, double y) {
    return "shop at (" + Number(x) + ", " + Number(y) + ")";
}

// Bound before the game boots.
struct Vars {
    static inline const vtl::Var sys_dialog_queue{"sys_dialog_queue"}, x{"x"}, y{"y"},
        object_index{"object_index"}, runscript{"runscript"}, script{"script"}, args{"args"},
        arg{"arg"}, setvoice{"setvoice"}, voice{"voice"}, empty{"empty"}, timer{"timer"},
        text{"text"}, target{"target"}, style{"style"}, style_shake{"style_shake"},
        question{"question"}, emoji_sprite{"emoji_sprite"}, emoji_index{"emoji_index"};
};

// The entries on `sys_dialog_queue`, in order, described as above.
inline std::vector<std::string> Entries(const qfpack::Game& game, CInstance* caller) {
    using namespace vtl;
    using V = Vars;
    std::vector<std::string> out;
    const Value queue = V::sys_dialog_queue(global);
    const int32_t size = ds_queue_size(caller, caller, queue).Int();
    for (int32_t i = 0; i < size; ++i) {
        const Value entry = ds_queue_dequeue(caller, caller, queue);
        ds_queue_enqueue(caller, caller, queue, entry);
        if (V::object_index(entry) == oShop) {
            out.push_back(Shop(V::x(entry).Real(), V::y(entry).Real()));
        } else if (V::style(entry) == 1) {
            out.push_back(Style());
        } else if (V::runscript(entry) == 1) {
            std::vector<double> values;
            for (int32_t a = 0; a < V::args(entry).Int(); ++a) values.push_back(V::arg(entry)[a].Real());
            out.push_back(Run(game, V::script(entry).Int(), values));
        } else if (V::setvoice(entry) == 1) {
            out.push_back(Voice(game, V::voice(entry).Int()));
        } else if (V::empty(entry) == 1) {
            out.push_back(Wait(V::timer(entry).Real()));
        } else {
            const Value words = V::text(entry);
            const std::string said = words.IsString() ? words.Text() : "?";
            const double at_x = V::x(entry).Real(), at_y = V::y(entry).Real();
            const double by = V::target(entry).Real(), shake = V::style_shake(entry).Real();
            if (V::question(entry) == 1) {
                out.push_back(Question(said, at_x, at_y, by, shake));
            } else if (V::emoji_sprite(entry).Real() >= 0) {
                out.push_back(Emoji(game, V::emoji_sprite(entry).Int(), V::emoji_index(entry).Real(),
                                    said, at_x, at_y, by, shake));
            } else {
                out.push_back(Line(said, at_x, at_y, by, shake));
            }
        }
    }
    return out;
}

} // namespace queued
