/*
 * Forwards value equality and random draws to their modules, keeping no state itself.
 */
#include "Support/Support_DSLinks.h"

#include "Code/Code_Operators.h"
#include "Support/Support_Random.h"

bool DS_ValueEqual(const RValue* a, const RValue* b) {
    return Value_Equal(a, b);
}

int32_t DS_RandomInt(int32_t n) {
    return Random_Int(n);
}
