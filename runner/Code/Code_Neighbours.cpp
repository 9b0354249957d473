/*
 * Sets the startup state: no declared constants, object model off.
 */
#include "Code/Code_Neighbours.h"

GameOptionsConstantList GameOptions_Constants = {0, nullptr, nullptr};
bool Object_ModelOn = false;
