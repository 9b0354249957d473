#include "Function/Function_Math.h"

void InitMathFunctions() {}
