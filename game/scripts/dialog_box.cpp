// The speech box of a dialogue entry, drawn over the play field every frame: a frame sized
// to the whole sentence above the speaker and kept on screen, the letters revealed so far
// with their inline marks (line break, grey, wave, jitter and two silent marks), the emoji,
// the continue arrow or the answer box of a question, and the speaker's voice blip as
// letters appear. The entry's step runs the reveal, the fades and the answer; this only
// reads them.
#include "language_font.h"
#include "vtl.h"

#include <cmath>

using namespace vtl;

namespace {

const Var draw_x("draw_x"), draw_y("draw_y"), depth("depth"), view_xview("view_xview"),
    view_yview("view_yview"), active("active"), empty("empty"), hide("hide"), dlocal("dlocal"),
    text("text"), text_display("text_display"), target_x("target_x"), target_y("target_y"),
    alpha("alpha"), question("question"), question_alpha("question_alpha"), answer("answer"),
    emoji_sprite("emoji_sprite"), emoji_index("emoji_index"), style_shake("style_shake"),
    step("step"), line_spacing("line_spacing"), f("f"), text_fx_x("text_fx_x"),
    text_fx_y("text_fx_y"), text_pad("text_pad"), my_draw_x("my_draw_x"),
    my_draw_y("my_draw_y"), text_shake_toggle("text_shake_toggle"),
    text_shake_step("text_shake_step"), angry_dist("angry_dist"), angry_dist_a("angry_dist_a"),
    angry_step("angry_step"), angry_max("angry_max"), angry_seed("angry_seed"),
    letter_count_prev("letter_count_prev"), skip_voice("skip_voice"), i("i");
const Var language("language"), ftDialogue("ftDialogue"), dialog("dialog"),
    sys_dialog_voice("sys_dialog_voice");

constexpr double kNoSprite = -4;
constexpr int32_t kWhite = 16777215, kGrey = 8421504;
constexpr int32_t kAlignTop = 0, kAlignMiddle = 1;
constexpr double kLocalDepth = -9;
constexpr double kAboveAnchor = 36; // the text's bottom stands this far above the anchor
constexpr double kEmojiRoom = 25;
constexpr double kLeftLimit = 16, kRightLimit = 304, kTopLimit = 48;
constexpr double kAnswerMoveFrom = 272; // text ending past this moves the answer box left
constexpr double kPiece = 16;           // the frame's corner and edge size

// The inline marks of a sentence; every other character is a letter.
constexpr const char* kLineBreak = "#";
constexpr const char* kWave = "$";
constexpr const char* kJitter = "\xC2\xA3"; // pound sign
constexpr const char* kGreyMark = "@";
constexpr const char* kWideBlank = "\xC2\xA2"; // cent sign
constexpr const char* kBlank = "|";

bool Is(const Value& ch, const char* mark) { return ch == Value(mark); }

// The width of one character as text; "#" is a line break when drawn, so its own width is
// measured escaped.
Value CharacterWidth(const Value& ch) {
    if (Is(ch, kLineBreak)) return string_width("\\#");
    return string_width(ch);
}

bool Truncated(const Value& v) { return div(v, 1) > 0; }

// A nine-slice frame of sSaveMenuBorder around (x1, y1)-(x2, y2).
void DrawFrame(CInstance* self, CInstance* other, const Value& x1, const Value& y1,
               const Value& x2, const Value& y2, const Value& opacity) {
    const Value fw = max(x2 - x1 - 2 * kPiece, 0);
    const Value fh = max(y2 - y1 - 2 * kPiece, 0);
    const Value sx = fw / kPiece, sy = fh / kPiece;
    struct Piece {
        int32_t frame;
        Value x, y, xscale, yscale;
    };
    const Piece pieces[] = {
        {4, x2 - kPiece, y1 + kPiece, 1, sy},       // right edge
        {5, x1, y1 + kPiece, 1, sy},                // left edge
        {6, x1 + kPiece, y1, sx, 1},                // top edge
        {7, x1 + kPiece, y2 - kPiece, sx, 1},       // bottom edge
        {8, x1 + kPiece, y1 + kPiece, sx, sy},      // centre
        {0, x1, y1, 1, 1},                          // corners
        {1, x1, y2 - kPiece, 1, 1},
        {2, x2 - kPiece, y2 - kPiece, 1, 1},
        {3, x2 - kPiece, y1, 1, 1},
    };
    for (const Piece& p : pieces)
        draw_sprite_ext(self, other, sSaveMenuBorder, p.frame, p.x, p.y, p.xscale, p.yscale, 0,
                        kWhite, opacity);
}

// The answer box of a question below the frame's right end, with both answers.
void DrawAnswers(CInstance* self, CInstance* other, const Value& w, const Value& h,
                 const Value& l) {
    draw_set_alpha(self, other, question_alpha(self));
    const Value right = my_draw_x(self) + w + text_pad(self);
    const bool near_edge =
        my_draw_x(self) + w > view_xview(self)[0] + draw_x(self) + (320 - 48);
    Value x1 = right - 24, x2 = right + 32, tx = my_draw_x(self) + w - 8;
    if (near_edge) {
        x1 = right - 56;
        x2 = right - 8;
        tx = my_draw_x(self) + w - 40;
    }
    const Value y1 = my_draw_y(self) + h;
    const Value y2 = my_draw_y(self) + h + text_pad(self) + 24;
    DrawFrame(self, other, x1, y1, x2, y2, question_alpha(self));
    const char* const keys[] = {"sys_dia32", "sys_dia33"};
    for (int32_t n = 0; n < 2; ++n) {
        draw_set_colour(self, other, answer(self) == n ? kWhite : kGrey);
        const Value words = Call(vtl_Script_stringGet, self, other, keys[n]);
        draw_text(self, other, tx, my_draw_y(self) + h + l * (n + 1) - 6, words);
    }
    draw_set_colour(self, other, kWhite);
    draw_set_alpha(self, other, alpha(self));
}

// The revealed letters; returns how many letters were drawn.
int32_t DrawLetters(CInstance* self, CInstance* other, const Value& w, const Value& l,
                    bool one_line) {
    Value o = 0;
    Value t = l * 0.5;
    if (one_line) t += l * 0.5;
    bool jitter = false, grey = false;
    angry_dist(self) = 0.9;
    text_shake_toggle(self) = 0;
    text_shake_step(self) = mod(text_shake_step(self) + 0.002, 360);
    Value u = text_shake_step(self);

    // One jitter pattern lasts angry_max + 1 frames.
    if (angry_step(self) < angry_max(self)) {
        angry_step(self) += 1;
    } else {
        angry_seed(self) = randomize(self, other);
        angry_step(self) -= angry_max(self);
    }
    random_set_seed(angry_seed(self));

    const Value shown = text_display(self);
    const Value whole_length = string_length(text(self));
    const Value left = floor(my_draw_x(self));
    const Value top = floor(my_draw_y(self));
    int32_t count = 0;
    const int32_t length = string_length(shown).Int();
    for (i(self) = 1; i(self) <= length; i(self) += 1) {
        const Value ch = string_char_at(shown, i(self));
        angry_dist_a(self) = random(angry_dist(self));
        if (Is(ch, kLineBreak)) {
            o = 0;
            t += l;
        } else if (Is(ch, kWave)) {
            text_shake_toggle(self) = text_shake_toggle(self) ? 0 : 1;
        } else if (Is(ch, kJitter)) {
            jitter = !jitter;
        } else if (Is(ch, kGreyMark)) {
            grey = !grey;
            draw_set_colour(self, other, grey ? make_colour_rgb(145, 145, 145) : Value(kWhite));
        } else if (!Is(ch, kWideBlank) && !Is(ch, kBlank)) {
            if (text_shake_toggle(self)) {
                const Value wave = 2 * sin(u * 180 / M_PI);
                draw_text(self, other, left + o, top + t + wave, ch);
            } else {
                const Value reach = (jitter ? 1 : 0) * angry_dist_a(self);
                // The call's arguments are taken last to first: the y offset is drawn first.
                const Value dy = random_range(-reach, reach);
                const Value dx = random_range(-reach, reach);
                draw_text(self, other, left + o + dx, top + t + dy, ch);
            }
            o += string_width(ch);
            if (i(self) == whole_length && emoji_sprite(self) != kNoSprite)
                draw_sprite(self, other, emoji_sprite(self), emoji_index(self), left + w - kEmojiRoom,
                            top + t - 12);
            count += 1;
        }
        u += 8;
    }
    return count;
}

// A blip on every second change of the letter count.
void Voice(CInstance* self, CInstance* other, int32_t count) {
    if (letter_count_prev(self) != count && sys_dialog_voice(global) != -1) {
        if (skip_voice(self) == 0) {
            skip_voice(self) = 1;
            // The call's arguments are taken last to first.
            const Value down = random(0.1);
            const Value up = random(0.05);
            Call(vtl_Script_playSoundExt, self, other, sys_dialog_voice(global), up, down);
        } else {
            skip_voice(self) = 0;
        }
    }
    letter_count_prev(self) = count;
}

void DrawBox(CInstance* self, CInstance* other) {
    f(self) = language_font::ForLanguage(language(global), ftDialogue(global));
    draw_set_font(self, other, f(self));
    draw_set_valign(self, other, kAlignMiddle);
    draw_set_colour(self, other, kWhite);
    draw_set_alpha(self, other, alpha(self));

    const Value shake_x = random(style_shake(self));
    text_fx_x(self) = floor(shake_x - style_shake(self) * 0.5);
    const Value shake_y = random(style_shake(self));
    text_fx_y(self) = floor(shake_y - style_shake(self) * 0.5);

    // The whole sentence sets the size, so the box does not grow as letters appear.
    const Value l = line_spacing(self);
    Value h = l, line = 0, w = 0;
    text_pad(self) = l * 0.5;
    const Value whole = text(self);
    const int32_t length = string_length(whole).Int();
    for (i(self) = 1; i(self) <= length; i(self) += 1) {
        const Value ch = string_char_at(whole, i(self));
        if (Is(ch, kLineBreak)) {
            line = 0;
            h += l;
            line += CharacterWidth(ch);
        } else if (!Is(ch, kWave) && !Is(ch, kJitter) && !Is(ch, kGreyMark) && !Is(ch, kBlank)) {
            line += CharacterWidth(ch);
        }
        w = max(w, line);
    }
    bool one_line = false;
    if (emoji_sprite(self) != kNoSprite) {
        w += kEmojiRoom;
        if (h == l) {
            h += l;
            one_line = true;
        } else {
            h += l * 0.5;
        }
    }

    my_draw_x(self) = floor(target_x(self) + text_fx_x(self) + draw_x(self) - w * 0.5);
    my_draw_y(self) = floor(target_y(self) - h + text_fx_y(self) - kAboveAnchor + draw_y(self));
    if (question(self)) my_draw_y(self) -= 2 * l;

    // Held on screen, except boxes floating over a speaker of their own.
    if (!dlocal(self)) {
        const Value view_left = view_xview(self)[0] + draw_x(self);
        const Value view_top = view_yview(self)[0] + draw_y(self);
        if (my_draw_x(self) < view_left + kLeftLimit)
            my_draw_x(self) = view_left + kLeftLimit;
        else if (my_draw_x(self) + w > view_left + kRightLimit)
            my_draw_x(self) = view_left + kRightLimit - w;
        if (my_draw_y(self) < view_top + kTopLimit) my_draw_y(self) = view_top + kTopLimit;
    }

    DrawFrame(self, other, my_draw_x(self) - text_pad(self), my_draw_y(self) - text_pad(self),
              my_draw_x(self) + w + text_pad(self), my_draw_y(self) + h + text_pad(self), alpha(self));

    const bool revealed = string_length(text_display(self)) == string_length(whole);
    if (revealed && Truncated(dialog(global)) && !dlocal(self) && !question(self))
        draw_sprite_ext(self, other, sDialogArrow, 0, my_draw_x(self) + w - 4,
                        my_draw_y(self) + h + floor(step(self) / 30), 1, 1, 0, kWhite, alpha(self));
    if (Truncated(question(self)) && revealed) DrawAnswers(self, other, w, h, l);

    Voice(self, other, DrawLetters(self, other, w, l, one_line));
}

} // namespace

RValue* vtl_Script_oDialogDrawEvent(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    draw_x(self) = -view_xview(self)[0];
    draw_y(self) = -view_yview(self)[0];
    if (dlocal(self)) depth(self) = kLocalDepth;
    if (Truncated(active(self)) && !empty(self) && !hide(self)) DrawBox(self, other);
    randomize(self, other);
    draw_set_valign(self, other, kAlignTop);
    draw_set_colour(self, other, kWhite);
    draw_set_alpha(self, other, 1);
    return s.Return();
}
