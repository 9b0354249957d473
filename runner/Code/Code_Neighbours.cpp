#include "Code/Code_Neighbours.h"

GameOptionsConstantList GameOptions_Constants = {0, nullptr, nullptr};
bool Object_ModelOn = false;
int32_t VM_ArgCount = 0;
RValue* VM_ArgValues = nullptr;
QFObjectBase* VM_ScopeHead = nullptr;

int Extension_FindFunction(const char* name) {
    return -1;
}

bool Extension_CallById(int32_t id, int argc, RValue* args, RValue* result) {
    return false;
}
