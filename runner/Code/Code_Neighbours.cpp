#include "Code/Code_Neighbours.h"

#include "Code/Code_Console.h"

GameOptionsConstantList GameOptions_Constants = {0, nullptr, nullptr};
bool Object_ModelOn = false;

void Error_ShowMessage(const char* text) {
    Console_Main->Output("%s\n", text != nullptr ? text : "");
}
