#pragma once

#include <cstdint>
#include <vector>

class CJITCompilation;

namespace JITTranslate {

// Translates the jump, switch table, test or comparison at the compilation's position,
// a comparison with the jump that follows it; returns the dwords taken, or 0 (nothing emitted) when
// the instruction is none of these.
std::uint32_t JumpInstruction(CJITCompilation& c);
// Whether the opcode jumps by its first argument: JMP and the conditional jumps.
bool IsJump(std::uint32_t op);
// The opcodes it translates.
const std::vector<std::uint8_t>& JumpOpcodes();

} // namespace JITTranslate
