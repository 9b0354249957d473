// The abstract comparisons of the script object model: the relational comparison behind
// <, >, <= and >=, the loose equality behind == and !=, and the default order of
// Array.prototype.sort.
#pragma once

#include "Code/Code_Value.h"

// Status of the comparisons: compared; a conversion failed and a TypeError has been thrown
// here; a script exception was already pending from a "valueOf" or "toString" it called.
enum : int { JS_COMPARE_DONE = 0, JS_COMPARE_FAILED = 1, JS_COMPARE_THROWN = 2 };

// Abort codes of sort comparators: an exception is pending; an entry could not be converted.
enum : int { JS_SORT_THROWN = -4, JS_SORT_FAILED = -5 };

// x < y. Both operands go to primitives with a number hint, x first when `leftFirst`, else
// y first. Two strings compare by code points; anything else as numbers. `result` becomes
// the real 1 or 0, or undefined when a NaN took part (its old content is not looked at). A
// failed conversion throws TypeError "Comparison failed to convert left argument to
// primitive value." for either operand.
int JS_CompareLess(RValue* result, const RValue* x, const RValue* y, bool leftFirst);

// x == y into `result` (1.0 equal, 0.0 not). undefined equals null; numbers, strings and
// booleans meet as numbers; an object meets a string or number through its primitive
// (number hint). Numbers of the integer kinds count by their value, like reals.
int JS_LooseEquals(double* result, const RValue* x, const RValue* y);

// The order of sort without a comparison function: undefined last (two undefined values
// equal), everything else by the unsigned bytes of its text. -1, 0 or 1, or JS_SORT_FAILED
// / JS_SORT_THROWN when a conversion to text failed or threw. `context` is not used.
int JS_SortCompareDefault(void* context, const RValue* x, const RValue* y);
