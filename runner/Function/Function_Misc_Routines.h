// The parts of the "Misc.." group that live in their own files, registered by
// InitMiscFunctions in its order.
#pragma once

// The 21 external-function rows (Function_Misc_External.cpp).
void InitMiscFunctions_External();
// The 49 date rows (Function_Misc_Date.cpp).
void InitMiscFunctions_Dates();
