#include "Code/Code_Neighbours.h"

#include "Code/Code_Console.h"

GameOptionsConstantList GameOptions_Constants = {0, nullptr, nullptr};
bool Object_ModelOn = false;
int32_t VM_ArgCount = 0;
RValue* VM_ArgValues = nullptr;
QFObjectBase* VM_ScopeHead = nullptr;

void Error_ShowMessage(const char* text) {
    Console_Main->Output("%s\n", text != nullptr ? text : "");
}
