#pragma once

#include "AppEngineAngelScript/JIT/Reg.h"

#include <cstdint>

namespace assembler {

// A memory operand: an absolute address, or base + index * scale + displacement.
struct MemRef
{
    Emitter* emitter = nullptr;
    std::uint64_t absolute = 0;
    std::int32_t displacement = 0;
    std::uint32_t width = 32;
    std::uint8_t base = 0;
    std::uint8_t index = 0;
    // The ModRM reg field; operations fill it with their register or extension.
    std::uint8_t regField = 0;
    std::uint8_t scale = 0;
    std::uint8_t isFloat = 0;
    std::uint8_t second = 0;

    MemRef() = default;
    // [reg] at the emitter's default width.
    explicit MemRef(const Reg& reg);
    // An absolute address at the emitter's default width.
    MemRef(Emitter& e, std::uint64_t address);

    MemRef operator+(std::int32_t offset) const
    {
        MemRef m = *this;
        m.displacement += offset;
        return m;
    }
    MemRef operator-(std::int32_t offset) const
    {
        MemRef m = *this;
        m.displacement -= offset;
        return m;
    }
    MemRef Indexed(const Reg& indexReg, std::uint8_t indexScale) const
    {
        MemRef m = *this;
        m.index = indexReg.number;
        m.scale = indexScale;
        return m;
    }
    MemRef WithWidth(std::uint32_t w) const
    {
        MemRef m = *this;
        m.width = w;
        return m;
    }
    // The float views: single or double precision, passed in vector registers.
    MemRef AsFloat() const { return FloatView(32); }
    MemRef AsDouble() const { return FloatView(64); }

    // An absolute address past the signed 32-bit range goes through r11.
    bool NeedsScratch() const { return absolute >= 0x80000000ull; }

private:
    MemRef FloatView(std::uint32_t w) const
    {
        MemRef m = *this;
        m.width = w;
        m.isFloat = 1;
        m.second = 1;
        return m;
    }
};

} // namespace assembler
