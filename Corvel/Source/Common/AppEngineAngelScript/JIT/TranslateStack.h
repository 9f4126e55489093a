#pragma once

#include <cstdint>
#include <vector>

class CJITCompilation;

namespace JITTranslate {

// Translates the stack, variable and memory instruction at the compilation's position,
// with the followers it fuses with; returns the dwords taken, or 0 (nothing emitted)
// when the instruction is none of these.
std::uint32_t StackInstruction(CJITCompilation& c);
// The opcodes it translates.
const std::vector<std::uint8_t>& StackOpcodes();

} // namespace JITTranslate
