#pragma once

#include <cstdint>

namespace assembler {

// Numbered as the x86 condition codes: a short conditional jump is 0x70 + type, a
// near one 0x0F 0x80 + type, and type ^ 1 is the opposite condition.
enum JumpType : std::uint8_t
{
    OnOverflow = 0,
    OnNoOverflow = 1,
    OnBelow = 2,
    OnAboveEqual = 3,
    OnEqual = 4,
    OnNotEqual = 5,
    OnBelowEqual = 6,
    OnAbove = 7,
    OnSign = 8,
    OnNoSign = 9,
    OnParity = 10,
    OnNoParity = 11,
    OnLess = 12,
    OnGreaterEqual = 13,
    OnLessEqual = 14,
    OnGreater = 15,
    Unconditional = 16,
};

inline JumpType Inverted(JumpType type)
{
    return type == Unconditional ? type : static_cast<JumpType>(type ^ 1);
}

} // namespace assembler
