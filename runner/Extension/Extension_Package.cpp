#include "Extension/Extension_Package.h"

int Extension_FindFunction(const char*) {
    return -1;
}

bool Extension_Call(int32_t, int, RValue*, RValue*) {
    return false;
}
