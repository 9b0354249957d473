// The maths, random, string, type-test and array built-ins.
#pragma once

// Registers the maths group of built-ins, in their fixed order.
void InitMathFunctions();
