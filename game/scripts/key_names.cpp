// Key and button names: the short text the game shows for a bound key or gamepad button in
// its prompts, menus and tutorials.
#include "vtl.h"

#include <cmath>
#include <string>

using namespace vtl;

namespace {

enum class Shown : uint8_t {
    Text,     // the row's text
    Sentence, // the localised text of the row's sentence key, fetched on every call
    Char,     // the character of the code itself (digits and capital letters)
    Numpad,   // the row's text followed by the digit (code - first)
};

// One row per code or run of codes: first code, last code, how the name is made, its text
// or sentence key. Rows in code order; codes without a row have no name. Key codes (the
// virtual-key numbers) come first, then the gamepad buttons from 32769 (the first face
// button) to 32784 (right on the D-pad).
const struct KeyName {
    int32_t first, last;
    Shown shown;
    const char* text;
} kKeyNames[] = {
    {8, 8, Shown::Text, "Backspace"},
    {9, 9, Shown::Text, "Tab"},
    {13, 13, Shown::Text, "Enter"},
    {16, 16, Shown::Text, "Shift"},
    {17, 17, Shown::Text, "Ctrl"},
    {18, 18, Shown::Text, "Alt"},
    {32, 32, Shown::Text, "Space"},
    {33, 33, Shown::Text, "Page Up"},
    {34, 34, Shown::Text, "Page Down"},
    {35, 35, Shown::Text, "End"},
    {36, 36, Shown::Text, "Home"},
    {37, 37, Shown::Sentence, "sys_tut24"}, // left arrow
    {38, 38, Shown::Sentence, "sys_tut22"}, // up arrow
    {39, 39, Shown::Sentence, "sys_tut25"}, // right arrow
    {40, 40, Shown::Sentence, "sys_tut23"}, // down arrow
    {45, 45, Shown::Text, "Insert"},
    {46, 46, Shown::Text, "Delete"},
    {48, 57, Shown::Char, nullptr},
    {65, 90, Shown::Char, nullptr},
    {96, 105, Shown::Numpad, "Numpad "},
    {160, 160, Shown::Text, "LShift"},
    {161, 161, Shown::Text, "RShift"},
    {162, 162, Shown::Text, "Left Ctrl"},
    {163, 163, Shown::Text, "Right Ctrl"},
    {164, 164, Shown::Text, "Left Alt"},
    {165, 165, Shown::Text, "Right Alt"},
    {32769, 32769, Shown::Text, "A"},
    {32770, 32770, Shown::Text, "B"},
    {32771, 32771, Shown::Text, "X"},
    {32772, 32772, Shown::Text, "Y"},
    {32773, 32773, Shown::Text, "LB"},
    {32774, 32774, Shown::Text, "RB"},
    {32775, 32775, Shown::Text, "LT"},
    {32776, 32776, Shown::Text, "RT"},
    {32777, 32777, Shown::Text, "Select"},
    {32778, 32778, Shown::Text, "Start"},
    {32779, 32779, Shown::Text, "Left Stick"},
    {32780, 32780, Shown::Text, "Right Stick"},
    {32781, 32781, Shown::Text, "D-Pad Up"},
    {32782, 32782, Shown::Text, "D-Pad Down"},
    {32783, 32783, Shown::Text, "D-Pad Left"},
    {32784, 32784, Shown::Text, "D-Pad Right"},
};

const KeyName* FindName(double code) {
    for (const KeyName& row : kKeyNames)
        if (code >= row.first && code <= row.last) return &row;
    return nullptr;
}

} // namespace

// buttToString(code): the name of a key code or gamepad button constant, "" when it has
// none. The code is truncated toward zero first (38.9 names the up arrow); the four arrows
// are localised and follow the current language.
RValue* vtl_Script_buttToString(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    const double code = std::trunc(s.Arg(0).Real());
    const KeyName* row = FindName(code);
    if (row == nullptr) return s.Return("");
    const int32_t n = static_cast<int32_t>(code);
    switch (row->shown) {
    case Shown::Text:
        return s.Return(row->text);
    case Shown::Sentence:
        return s.Return(Call(vtl_Script_stringGet, self, other, row->text));
    case Shown::Char:
        return s.Return(std::string(1, static_cast<char>(n)).c_str());
    case Shown::Numpad:
        return s.Return((row->text + std::to_string(n - row->first)).c_str());
    }
    return s.Return("");
}
