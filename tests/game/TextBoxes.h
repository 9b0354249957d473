// The boxes of the texts a frame draws, worked out from the recorded draw calls (position,
// alignments, font) and the font's glyph advances and line height, and what is wrong with
// them: a box across the view's edge or two boxes that share a pixel. Shared by the readable
// screens' and rooms' tests.
#pragma once

#include "BuiltinRecorder.h"
#include "Font/Font_Class.h"
#include "Font/Font_Main.h"
#include "Qfpack.h"
#include "Qfpack_Art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace textboxes {

constexpr double kViewWidth = 320, kViewHeight = 240;
constexpr int32_t kLeft = 0, kCentre = 1, kRight = 2, kTop = 0, kMiddle = 1, kBottom = 2;

// One drawn text and the box its glyphs' advances and lines take.
struct TextBox {
    std::string text;
    double left, top, right, bottom;

    std::string Describe() const {
        std::ostringstream out;
        out << '"' << text << "\" (" << left << ", " << top << ")-(" << right << ", " << bottom
            << ")";
        return out.str();
    }
};

// The characters of UTF-8 text.
inline std::vector<uint32_t> Characters(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        uint32_t c = extra == 0 ? byte : byte & (0x3Fu >> extra);
        for (int k = 1; k <= extra && i + static_cast<size_t>(k) < text.size(); ++k)
            c = c << 6 | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3Fu);
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// The lines of a drawn text: "#" breaks a line ("\#" is a plain "#"), as does a newline.
inline std::vector<std::vector<uint32_t>> Lines(const std::string& text) {
    std::vector<std::vector<uint32_t>> lines(1);
    const std::vector<uint32_t> chars = Characters(text);
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == '\\' && i + 1 < chars.size() && chars[i + 1] == '#') {
            lines.back().push_back('#');
            ++i;
        } else if (chars[i] == '#' || chars[i] == '\n') {
            lines.emplace_back();
        } else if (chars[i] != '\r') {
            lines.back().push_back(chars[i]);
        }
    }
    return lines;
}

inline double Advance(CFontVT* font, const std::vector<uint32_t>& line) {
    double width = 0;
    for (uint32_t c : line) {
        const FontGlyph* g = font->FindGlyph(static_cast<uint16_t>(c));
        if (g != nullptr) width += g->shift;
    }
    return width;
}

// Splits a line at its spaces into lines no wider than `width` (draw_text_ext's wrap).
inline std::vector<std::vector<uint32_t>> Wrapped(CFontVT* font, const std::vector<uint32_t>& line,
                                           double width) {
    std::vector<std::vector<uint32_t>> out(1);
    std::vector<uint32_t> word;
    auto place = [&] {
        std::vector<uint32_t> joined = out.back();
        if (!joined.empty()) joined.push_back(' ');
        joined.insert(joined.end(), word.begin(), word.end());
        if (!out.back().empty() && Advance(font, joined) > width)
            out.push_back(word);
        else
            out.back() = joined;
        word.clear();
    };
    for (uint32_t c : line) {
        if (c == ' ')
            place();
        else
            word.push_back(c);
    }
    place();
    return out;
}

// The boxes of the texts the recorded calls drew at an alpha that shows, with the font and
// alignments set before each (`font` until the first draw_set_font).
inline std::vector<TextBox> DrawnBoxes(int32_t font) {
    std::vector<TextBox> boxes;
    int32_t halign = kLeft, valign = kTop;
    double alpha = 1;
    for (const BuiltinCall& call : BuiltinCalls()) {
        if (call.name == "draw_set_font") font = static_cast<int32_t>(call.args[0]);
        if (call.name == "draw_set_halign") halign = static_cast<int32_t>(call.args[0]);
        if (call.name == "draw_set_valign") valign = static_cast<int32_t>(call.args[0]);
        if (call.name == "draw_set_alpha") alpha = call.args[0];
        const bool ext = call.name == "draw_text_ext" || call.name == "draw_text_ext_colour";
        if (call.name != "draw_text" && !ext) continue;
        if (call.name == "draw_text_ext_colour" && call.args.size() > 9) alpha = call.args[9];
        const std::string shown = std::isnan(call.args[2]) ? call.texts[2]
                                                           : std::to_string(static_cast<int64_t>(call.args[2]));
        CFontVT* f = Font_Data(font);
        if (alpha <= 0.05 || shown.empty() || f == nullptr) continue;
        std::vector<std::vector<uint32_t>> lines;
        for (const auto& line : Lines(shown)) {
            if (ext && call.args[4] > 0) {
                for (const auto& part : Wrapped(f, line, call.args[4])) lines.push_back(part);
            } else {
                lines.push_back(line);
            }
        }
        double width = 0;
        auto inked = [](const std::vector<uint32_t>& line) {
            return std::any_of(line.begin(), line.end(), [](uint32_t c) { return c != ' '; });
        };
        for (const auto& line : lines) width = std::max(width, Advance(f, line));
        // The lines without ink before the first that has some (a text that starts with a
        // line break) take no room on screen.
        size_t blank = 0;
        while (blank < lines.size() && !inked(lines[blank])) ++blank;
        if (blank == lines.size()) continue;
        const double step = ext && call.args[3] > 0 ? call.args[3] : f->LineHeight();
        const double height = step * static_cast<double>(lines.size() - 1) + f->LineHeight();
        const double x = call.args[0], y = call.args[1];
        const double left = halign == kCentre ? x - std::floor(width / 2) : halign == kRight ? x - width : x;
        const double top = (valign == kMiddle ? y - std::floor(height / 2) : valign == kBottom ? y - height : y) +
                           step * static_cast<double>(blank);
        boxes.push_back({shown, left, top, left + width, top + height - step * static_cast<double>(blank)});
    }
    return boxes;
}

// What is wrong with a page's texts: a box across an edge of the view (a box wholly past it
// belongs to a row a list has scrolled away), two boxes that share a pixel (letters drawn
// one by one along a row only touch), and pages that draw no text.
inline std::vector<std::string> Faults(std::vector<TextBox> boxes) {
    std::vector<std::string> faults;
    std::erase_if(boxes, [](const TextBox& b) {
        return b.right <= 0 || b.bottom <= 0 || b.left >= kViewWidth || b.top >= kViewHeight;
    });
    if (boxes.empty()) faults.push_back("no text drawn");
    for (const TextBox& b : boxes)
        if (b.left < 0 || b.top < 0 || b.right > kViewWidth || b.bottom > kViewHeight)
            faults.push_back("crosses the view's edge: " + b.Describe());
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const TextBox &a = boxes[i], &b = boxes[j];
            // The same text drawn again a pixel or two off is its own shadow or outline.
            if (a.text == b.text && std::abs(a.left - b.left) <= 2 && std::abs(a.top - b.top) <= 2)
                continue;
            const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
            const double down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            if (across > 0 && down > 0)
                faults.push_back("overlap: " + a.Describe() + " and " + b.Describe());
        }
    return faults;
}

// The boxes the ink of the marks beside a page's letters (the arrows around a choice, the
// spinning cursors, a notice's icon: `marks`, by sprite index) takes where the recorded
// draw_sprite and draw_sprite_ext calls drew them at an alpha that shows: every inked pixel of
// the frame's placeholder art scaled, turned and moved as the runner draws it. A mark that
// spins (its x scale between -1 and 1) takes the box of its whole turn.
inline std::vector<TextBox> MarkBoxes(const qfpack::Game& game, const std::vector<int32_t>& marks) {
    std::vector<TextBox> boxes;
    double alpha = 1;
    for (const BuiltinCall& call : BuiltinCalls()) {
        if (call.name == "draw_set_alpha") alpha = call.args[0];
        const bool ext = call.name == "draw_sprite_ext";
        if ((call.name != "draw_sprite" && !ext) || call.args.size() < 4) continue;
        const int32_t sprite = static_cast<int32_t>(call.args[0]);
        if (std::find(marks.begin(), marks.end(), sprite) == marks.end()) continue;
        const double shown = ext && call.args.size() > 8 ? call.args[8] : alpha;
        if (shown <= 0.05) continue;
        const qfpack::Sprite& s = game.sprites[static_cast<size_t>(sprite)];
        const int32_t frames = std::max(1, s.frames);
        const int32_t frame = std::max(0, static_cast<int32_t>(call.args[1])) % frames;
        const qfpack::ArtImage art = qfpack::Art_SpriteFrame(s, frame);
        const double xs = ext ? call.args[4] : 1, ys = ext ? call.args[5] : 1;
        const double turn = (ext ? call.args[6] : 0) * 3.14159265358979 / 180;
        std::vector<double> scales{xs};
        if (std::abs(xs) < 1) scales = {1, -1};
        TextBox box{s.name, 1e9, 1e9, -1e9, -1e9};
        for (int32_t y = 0; y < art.height; ++y)
            for (int32_t x = 0; x < art.width; ++x) {
                if (art.rgba[(static_cast<size_t>(y) * art.width + x) * 4 + 3] == 0) continue;
                for (const double scale : scales)
                    for (const int corner : {0, 1, 2, 3}) {
                        const double dx = (x + corner % 2 - s.xOrigin) * scale;
                        const double dy = (y + corner / 2 - s.yOrigin) * ys;
                        const double sx = call.args[2] + dx * std::cos(turn) + dy * std::sin(turn);
                        const double sy = call.args[3] - dx * std::sin(turn) + dy * std::cos(turn);
                        box = {s.name, std::min(box.left, sx), std::min(box.top, sy),
                               std::max(box.right, sx), std::max(box.bottom, sy)};
                    }
            }
        if (box.right > box.left) boxes.push_back(box);
    }
    return boxes;
}

// The marks that share a pixel with a text.
inline std::vector<std::string> MarksOverTexts(const std::vector<TextBox>& marks,
                                               const std::vector<TextBox>& texts) {
    std::vector<std::string> faults;
    for (const TextBox& m : marks)
        for (const TextBox& t : texts) {
            const double across = std::min(m.right, t.right) - std::max(m.left, t.left);
            const double down = std::min(m.bottom, t.bottom) - std::max(m.top, t.top);
            if (across > 0 && down > 0)
                faults.push_back("touches its letters: " + m.Describe() + " and " + t.Describe());
        }
    return faults;
}

// The language codes of the sentence folders the game ships.
inline const char* const kLanguages[] = {"en", "da", "de", "es", "fr", "it", "ja", "ko", "pt", "ru", "zh"};

} // namespace textboxes
