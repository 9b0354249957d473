#include "Support/Support_Random.h"

namespace {

constexpr uint32_t kMaskDefault = 0xDA442D24u;
constexpr uint32_t kMaskOld = 0xDA442D20u;

struct RandomState {
    uint32_t state[16];
    int32_t index;
    uint32_t mask;
    int32_t seed;
};

// Each word is the next 15-bit value, and the next step starts from that value rather
// than from the full product, so every word is below 32768.
constexpr void FillState(RandomState& r, int32_t seed) {
    uint32_t x = static_cast<uint32_t>(seed);
    for (uint32_t& word : r.state) {
        x = ((x * 214013u + 2531011u) >> 16) & 0x7FFFu;
        word = x;
    }
    r.index = 0;
    r.seed = seed;
}

constexpr RandomState SeededState(int32_t seed) {
    RandomState r = {{}, 0, kMaskDefault, 0};
    FillState(r, seed);
    return r;
}

// Seeded with 0 at load (constant-initialised, so no start-up order can see it unseeded).
constinit RandomState g_random = SeededState(0);

} // namespace

int32_t Random_SetSeed(int32_t seed) {
    FillState(g_random, seed);
    return seed;
}

uint32_t Random_Seed() {
    return static_cast<uint32_t>(g_random.seed);
}

void Random_SetOldVersion(bool old) {
    g_random.mask = old ? kMaskOld : kMaskDefault;
}

uint32_t Random_Next32() {
    uint32_t* s = g_random.state;
    uint32_t i = static_cast<uint32_t>(g_random.index);
    uint32_t a = s[i];
    uint32_t c = s[(i + 13) & 15];
    uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = s[(i + 9) & 15];
    c ^= c >> 11;
    a = b ^ c;
    s[i] = a;
    uint32_t d = a ^ ((a << 5) & g_random.mask);
    i = (i + 15) & 15;
    a = s[i];
    s[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    g_random.index = static_cast<int32_t>(i);
    return s[i];
}

double Random_Real(double x) {
    double unit = static_cast<double>(Random_Next32()) / 4294967296.0;
    return x * unit;
}

int32_t Random_Int(int32_t x) {
    uint32_t word = Random_Next32();
    // |x| in unsigned arithmetic, so the most negative bound gives 2^31.
    uint32_t bound = x < 0 ? 0u - static_cast<uint32_t>(x) : static_cast<uint32_t>(x);
    if (bound == 0) return 0;
    return static_cast<int32_t>(word % bound);
}
