// qfpack's assembler: byte code written as text, one instruction a line, in the syntax the
// runner's disassembler prints (tools/README.md describes it).
#pragma once

#include "Qfpack.h"

#include <string>

namespace qfpack {

// Assembles `text` into the words of code entry `entry` of `bc`: string operands are noted
// for the string table, variable and function names become references of `bc.variables`
// and `bc.functions` (a name declared there keeps its kind and slot; others get the next
// slot of their table), local names join the entry's locals block. The VARI counts and the
// entry's local count grow to cover what the text uses. False with a message naming the
// entry and the line.
bool Assemble(ByteCode& bc, int32_t entry, const std::string& text, std::string& error);

} // namespace qfpack
