#pragma once

#include <cstdint>

namespace assembler {

class Emitter;

// Register numbers as the x86 encoding has them; 16 and up are xmm0 to xmm15.
enum RegNumber : std::uint8_t
{
    rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi, r8, r9, r10, r11, r12, r13, r14, r15,
    xmm0, xmm1, xmm2, xmm3, xmm4, xmm5, xmm6, xmm7,
    xmm8, xmm9, xmm10, xmm11, xmm12, xmm13, xmm14, xmm15,
};

// A register operand; a width of 0 stands for the emitter's default width.
struct Reg
{
    Emitter* emitter = nullptr;
    std::uint8_t number = 0;
    std::uint32_t width = 0;

    Reg() = default;
    Reg(Emitter& e, std::uint8_t n, std::uint32_t w = 0) : emitter(&e), number(n), width(w) {}

    bool IsVector() const { return number >= 16; }
    // The low four bits the encoding uses, for both register files.
    std::uint8_t Code() const { return number & 15; }
    Reg WithWidth(std::uint32_t w) const { return Reg(*emitter, number, w); }
    bool operator==(const Reg& other) const { return number == other.number; }
};

} // namespace assembler
