// The staff roll's name lists, built once from the names below.
#include "staff_roll_lists.h"

#include <array>
#include <initializer_list>
#include <string>

namespace staff_roll {

namespace {

// "##" and the lines joined by "#".
std::string Join(std::initializer_list<const char*> lines) {
    std::string text = "##";
    bool first = true;
    for (const char* line : lines) {
        // Puts the break between lines only: "A" and "B" give "##A#B", and an empty list gives
        // just "##".
        if (!first) text += "#";
        text += line;
        first = false;
    }
    return text;
}

// The final list: every given name with every family name, in that order, the first 107.
constexpr const char* kGiven[] = {"Ada",  "Bram", "Cleo", "Dario", "Edda", "Fenn",
                                  "Gale", "Hale", "Ines", "Joss",  "Kira", "Lio"};
constexpr const char* kFamily[] = {"Ashgrove", "Brightwater", "Coldmoor", "Dunmere", "Elmstead",
                                   "Fairholm", "Greywick",    "Hollin",   "Ivyridge"};
// 12 given names times 9 family names make 108 pairs, so this cap leaves out only the last one.
constexpr int kFinalNames = 107;
constexpr int kFinalTrailingBreaks = 11;

std::string FinalList() {
    std::string text = "##";
    int count = 0;
    // The family is the outer loop, so the whole run of given names passes before the family
    // changes.
    for (const char* family : kFamily) {
        for (const char* given : kGiven) {
            // Leaves the inner loop only. The cap is reached within the last family, so the outer
            // loop ends there too.
            if (count == kFinalNames) break;
            if (count > 0) text += "#";
            text += std::string(given) + " " + family;
            ++count;
        }
    }
    return text + std::string(kFinalTrailingBreaks, '#');
}

const std::array<std::string, 10>& Texts() {
    // Built on the first call and kept unchanged, which keeps the pointers handed out by
    // CreditsText valid. The entries must stand in the order of the Credits enumerators; a missing
    // one at the end would compile as an empty string.
    static const std::array<std::string, 10> texts = {
        Join({"Nell Varrow"}),
        Join({"Orrin Tamsey", "Pia Lockhart", "Quill Ambers", "Rhea Solvik"}),
        Join({"Sef Hartigan", "Tove Marlin"}),
        Join({"Ulla Brennick", "Vance Ormond"}),
        Join({"Wren Calloway", "Yara Pellin"}),
        Join({"Aiko Marubeni (ja)",
              "    Beatriz Olmedo, Caio Ventura (es)",
              "    Delphine Aubrac (fr)",
              "    Esben Kjaergaard (da)",
              "    Fyodor Lesnov (ru)",
              "    Gabriela Serrano (pt)",
              "    Hanno Weidlich, Ilse Brandt (de)",
              "    Jun Wei Lao (zh)",
              "    Lucia Ferrante (it)",
              "    Min-seo Harn (ko)"}),
        Join({"Mara Quennel", "Nico Dalloway", "Oona Fairbeck", "Piet Verhoost", "Rosa Linden"}),
        Join({"Sami Okoro", "Tilde Armand", "Udo Kessling", "Vera Moss", "Wim Hallard"}),
        Join({"Xan Trevis", "Yosef Barak", "Zelda Rook"}),
        FinalList(),
    };
    return texts;
}

} // namespace

const char* CreditsText(Credits list) {
    // The enumerator's value is the index, Phase2 being 0 and Final 9, so `list` must be a
    // declared enumerator.
    return Texts()[static_cast<size_t>(list)].c_str();
}

} // namespace staff_roll
