#include "Code/Code_Neighbours.h"

#include "Code/Code_Console.h"

GameOptionsConstantList GameOptions_Constants = {0, nullptr, nullptr};
bool Object_ModelOn = false;

int Extension_FindFunction(const char* name) {
    return -1;
}

bool Extension_CallById(int32_t id, int argc, RValue* args, RValue* result) {
    return false;
}

void Error_ShowMessage(const char* text) {
    Console_Main->Output("%s\n", text != nullptr ? text : "");
}
