#pragma once

#include <angelscript.h>

#include <cstdint>
#include <cstring>

// asSVMRegisters, as generated code reaches it through CJITCompilation::kRegisters.
namespace VMRegisters {

constexpr std::int32_t kProgramPointer = 0;
constexpr std::int32_t kFramePointer = 8;
constexpr std::int32_t kStackPointer = 16;
constexpr std::int32_t kValueRegister = 24;
constexpr std::int32_t kObjectRegister = 32;
constexpr std::int32_t kObjectType = 40;
constexpr std::int32_t kProcessSuspend = 48;
constexpr std::int32_t kContext = 56;

} // namespace VMRegisters

namespace VMByteCode {

// The signed 16-bit argument (0, 1, 2) after an instruction's opcode; byte code is
// only dword aligned.
inline std::int16_t Word(const AS_NAMESPACE_QUALIFIER asDWORD* instruction, int index)
{
    std::int16_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(instruction) + 2 + 2 * index, sizeof value);
    return value;
}

} // namespace VMByteCode
