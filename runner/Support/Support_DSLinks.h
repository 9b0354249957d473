// The few services the data structures take from neighbouring modules, gathered in one
// place: value equality of map keys and the runner's random generator.
#pragma once

#include "Code/Code_Value.h"

#include <cstdint>

// Value_Equal: equal kinds; reals within the maths epsilon; strings with the same text;
// undefined always; arrays the same record or row table; pointers, objects and 32-bit
// integers the same payload word; 64-bit integers the same bytes; anything else false.
bool DS_ValueEqual(const RValue* a, const RValue* b);
// The maths epsilon that DS_ValueEqual compares reals within (the maths module's own).
extern double Math_Epsilon;
inline double DS_Epsilon() { return Math_Epsilon; }
// Random_Int: the next word of the runner's generator modulo |n| (0 to |n| - 1).
int32_t DS_RandomInt(int32_t n);
