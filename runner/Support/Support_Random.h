// The runner's one random generator: WELL512a over sixteen 32-bit words, seeded through a
// linear congruence. Every random number of the runner and the game comes from here, so
// one seed fixes the whole sequence. Main thread only; no lock.
#pragma once

#include <cstdint>

// Fills the sixteen state words from `seed` (each word below 32768), restarts at word 0
// and remembers the seed. Returns the seed. The generator starts seeded with 0.
int32_t Random_SetSeed(int32_t seed);
// The last seed given to Random_SetSeed, as an unsigned 32-bit number.
uint32_t Random_Seed();
// Selects the old tempering mask (0xDA442D20) when `old`, else the default (0xDA442D24).
// Takes effect from the next word on; the state is not touched.
void Random_SetOldVersion(bool old);
// One step of the generator: the next unsigned 32-bit word.
uint32_t Random_Next32();
// x * (next word / 2^32): in [0, x) for positive x, in (x, 0] for negative x.
double Random_Real(double x);
// The next word modulo |x| in unsigned arithmetic: 0 to |x| - 1. For 0 a word is still
// drawn and the result is 0.
int32_t Random_Int(int32_t x);
