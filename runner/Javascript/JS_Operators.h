// The object-model rules of the interpreter's operator instructions: the handlers that run
// when an instruction's variant field (bits 8 to 11) selects them, under the script object
// model. They pop their operands as values (right operand first), convert them with the
// object model's conversions, and raise script exceptions instead of run-time errors.
//
// Results: a number is pushed as a 16-byte real value (its flags word left as the stack had
// it), a string as a 16-byte string value holding a new record, a boolean as a 4-byte int
// (1 or 0). After a throw the operands are popped and nothing is pushed. An operand that was
// never set raises a ReferenceError, the left operand tested first.
#pragma once

// Installs the rules and the exception raisers into the interpreter's object-model services
// (the set-up of the standard objects does this); the removal takes them out again.
void JS_InstallOperatorRules();
void JS_RemoveOperatorRules();
