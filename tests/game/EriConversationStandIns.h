// Test-only conversations of Eri in the city and the forest (eri_4, eri_5 and the forest's
// answer questionEri3), for the tests of her characters. Each call that found its talk
// request raised is noted with the character that made it; the forest conversation and its
// answer queue the branches Eri's forest talk has (the owl badge trade), without voices.
#pragma once

#include <cstdint>
#include <vector>

struct EriTalk {
    int32_t script; // eri_4 or eri_5
    double speaker; // the id of the calling character
};

// The talks started since the last clear, in order.
std::vector<EriTalk>& EriTalks();
