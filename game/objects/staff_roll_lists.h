// The credited names of the staff roll as the texts it draws. "#" breaks a line; every list
// begins with "##", so that its first name stands two lines below the heading drawn at the
// same point, and holds one name a line.
#pragma once

namespace staff_roll {

enum class Credits {
    Phase2,      // 1 name
    Phase4,      // 4 names
    Phase6,      // 2 names
    Phase8,      // 2 names
    Phase10,     // 2 names
    Translators, // 10 lines: the names, then the language's code in brackets; indented by 4
    Page1,       // 5 names (the three pages under one heading)
    Page2,       // 5 names
    Page3,       // 3 names
    Final,       // 107 names, then 11 more line breaks so its end scrolls on past the last
};

// The list's text; it lives as long as the program.
const char* CreditsText(Credits list);

} // namespace staff_roll
