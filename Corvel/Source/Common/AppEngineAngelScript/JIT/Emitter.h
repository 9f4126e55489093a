#pragma once

#include "AppEngineAngelScript/JIT/JumpType.h"
#include "AppEngineAngelScript/JIT/MemRef.h"
#include "AppEngineAngelScript/JIT/Reg.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace assembler {

class ExecPage;

// One argument of a cdecl call; its letter in the kind string says how it is read.
struct CdeclArg
{
    enum class Kind : std::uint8_t { Constant, Register, Memory };
    Kind kind = Kind::Constant;
    std::uint64_t constant = 0;
    Reg reg;
    MemRef mem;

    CdeclArg(const Reg& r) : kind(Kind::Register), reg(r) {}
    CdeclArg(const MemRef& m) : kind(Kind::Memory), mem(m) {}
    CdeclArg(std::int32_t v) : constant(static_cast<std::uint32_t>(v)) {}
    CdeclArg(std::uint32_t v) : constant(v) {}
    CdeclArg(std::uint64_t v) : constant(v) {}
    CdeclArg(std::int64_t v) : constant(static_cast<std::uint64_t>(v)) {}
    CdeclArg(const void* p) : constant(reinterpret_cast<std::uintptr_t>(p)) {}
};

// Appends x86-64 machine code at its write position. Addresses it hands out and
// takes are those the code runs at; the bytes go through the page's writable view.
// A failure (a message text, or null for internal misuse) ends the compilation: it is
// kept, and from then on nothing more is written.
class Emitter
{
public:
    Emitter(ExecPage& page, std::uint32_t defaultWidth);
    // Plain writable memory that also runs where it lies (tests, probes).
    Emitter(std::uint8_t* buffer, std::size_t size, std::uint32_t defaultWidth);

    Reg R(std::uint8_t number, std::uint32_t width = 0) { return Reg(*this, number, width); }
    MemRef M(std::uint8_t base, std::int32_t displacement = 0, std::uint32_t width = 0);
    MemRef Abs(std::uint64_t address, std::uint32_t width = 0);
    Reg IntArgReg(unsigned index);
    Reg IntArgReg(unsigned index, const Reg& fallback);
    Reg FloatArgReg(unsigned index);
    static constexpr unsigned kIntArgRegs = 6;
    static constexpr unsigned kFloatArgRegs = 8;
    static constexpr unsigned kStackSlot = 8;

    // Forms.
    void Push(const Reg& r);
    void Pop(const Reg& r);
    void Push(MemRef m);
    void PushImm(std::int32_t value);
    void CallReg(const Reg& r);
    void JumpReg(const Reg& r);
    void Mov(const Reg& dst, const Reg& src);
    void Load(const Reg& dst, MemRef src);
    void Store(MemRef dst, const Reg& src);
    void MoveMem(MemRef dst, MemRef src, const Reg& temp);
    void LoadSignExtended(const Reg& dst, MemRef src);
    void ZeroExtend8(const Reg& dst, const Reg& src);
    void MovImm(const Reg& dst, std::uint64_t value);
    // Returns the address of the immediate, to be patched later.
    std::uint8_t* MovImmPlaceholder(const Reg& dst, std::uint64_t value = 0);
    void MovPointer(Reg& dst, const void* pointer);
    void AddImm(const Reg& r, std::int32_t value);
    void SubImm(const Reg& r, std::int32_t value);
    void AndImm(const Reg& r, std::int32_t value);
    void CmpImm(const Reg& r, std::int32_t value);
    void And(const Reg& dst, const Reg& src);
    void Xor(const Reg& dst, const Reg& src);
    void Xchg(const Reg& a, const Reg& b);
    void Neg(const Reg& r);
    void Not(const Reg& r);
    void Div(const Reg& r);
    void Idiv(const Reg& r);
    void Shl(const Reg& r, const Reg& count);
    void Shr(const Reg& r, const Reg& count);
    void Sar(const Reg& r, const Reg& count);
    void SetCC(JumpType condition, const Reg& r8);
    void Lea(const Reg& dst, MemRef src);
    void Add(const Reg& dst, MemRef src);
    void Sub(const Reg& dst, MemRef src);
    void And(const Reg& dst, MemRef src);
    void Or(const Reg& dst, MemRef src);
    void Xor(const Reg& dst, MemRef src);
    void Imul(const Reg& dst, MemRef src);
    void Cmp(const Reg& r, MemRef m);
    void ImulImm(const Reg& dst, MemRef src, std::int32_t value);
    void Xchg(const Reg& r, MemRef m);
    void Inc(MemRef& m);
    void Dec(MemRef& m);
    void Not(MemRef& m);
    void Neg(MemRef& m);
    void StoreImm(MemRef& m, std::int32_t value);
    void AndImm(MemRef& m, std::int32_t value);
    void StorePointer(MemRef& m, std::uint64_t value);
    void XorImm(MemRef& m, std::int32_t value);

    // SSE2 scalar forms. A memory operand's width (32 or 64) picks single or double,
    // as does a vector register's own width in the register forms.
    enum class Scalar : std::uint8_t { Add = 0x58, Mul = 0x59, Sub = 0x5C, Div = 0x5E };
    void ScalarOp(Scalar op, const Reg& dst, MemRef src);
    void ScalarOp(Scalar op, const Reg& dst, const Reg& src);
    // cvtsi2ss / cvtsi2sd: the integer's width is the memory operand's.
    void ConvertFromInt(const Reg& dst, MemRef src);
    // cvtss2sd from a 32-bit operand, cvtsd2ss from a 64-bit one.
    void ConvertFloat(const Reg& dst, MemRef src);
    // cvttss2si / cvttsd2si into a 32- or 64-bit general register.
    void TruncateToInt(const Reg& dst, MemRef src);
    // ucomiss / ucomisd.
    void UnorderedCompare(const Reg& a, MemRef b);
    void XorVector(const Reg& dst, const Reg& src);
    void StringCopy(unsigned step);
    void Direction(bool forward);
    void Ret();

    // Jumps.
    void JumpTo(JumpType type, const void* target);
    std::uint8_t* JumpShortForward(JumpType type);
    void PatchShort(std::uint8_t* displacement);
    std::uint8_t* JumpLongForward(JumpType type);
    void PatchLong(std::uint8_t* displacement);
    void Loop(const void* target, JumpType type);
    // Jumps from the current page into the next and continues there.
    void SwitchPage(ExecPage& oldPage, ExecPage& newPage);

    // Cdecl calls (System V x86-64).
    void CallCdecl(const void* function, const char* kinds, std::initializer_list<CdeclArg> args);
    // The argument setup alone; returns the bytes pushed.
    std::uint32_t PrepareCdeclArgs(const char* kinds, std::initializer_list<CdeclArg> args);
    void FinishCdeclCall(std::uint32_t pushed);
    void AlignStack(std::uint32_t toBePushed);
    void CallAddress(const void* target);

    std::uint8_t* WritePosition() const { return m_pWrite; }
    std::uint8_t* RegionStart() const { return m_pRegionStart; }
    std::uint32_t DefaultWidth() const { return m_DefaultWidth; }
    std::uint32_t StackDepth() const { return m_StackDepth; }
    void SetStackDepth(std::uint32_t depth) { m_StackDepth = depth; }
    std::uint32_t LongJumpReserve() const { return m_LongJumpReserve; }
    std::uint8_t* TrampolinePosition() const { return m_pTrampoline; }

    bool Failed() const { return m_Failed; }
    // The failure's text; null for internal misuse.
    const char* FailureText() const { return m_pFailure; }
    void Fail(const char* text);

    // Writes raw bytes or values at the write position.
    void Put8(std::uint8_t value);
    void Put16(std::uint16_t value);
    void Put32(std::uint32_t value);
    void Put64(std::uint64_t value);
    // Stores a value at an address already written (patches).
    void Patch32(std::uint8_t* at, std::uint32_t value);
    void Patch8(std::uint8_t* at, std::uint8_t value);

private:
    struct Region
    {
        std::uint8_t* begin;
        std::uint8_t* end;
        std::intptr_t writeOffset;
    };

    std::uint32_t WidthOf(const Reg& r) const { return r.width != 0 ? r.width : m_DefaultWidth; }
    std::uint8_t* Writable(std::uint8_t* at, std::size_t bytes);
    void Rex(bool w, std::uint8_t reg, std::uint8_t index, std::uint8_t base);
    // Opcode bytes with a register-direct ModRM.
    void EncodeRR(std::uint8_t prefix66, std::uint8_t prefixF, bool w, std::initializer_list<std::uint8_t> opcode,
                  std::uint8_t regField, std::uint8_t rm);
    // Opcode bytes with a memory ModRM; the operand's register field is the reg field.
    void EncodeRM(std::uint8_t prefix66, std::uint8_t prefixF, bool w, std::initializer_list<std::uint8_t> opcode,
                  const MemRef& m);
    void ArithMem(std::uint8_t opcode, bool twoByte, const Reg& dst, MemRef src);
    void ShiftCl(std::uint8_t extension, const Reg& r, const Reg& count);
    void AddSubImm(bool subtract, const Reg& r, std::int32_t value);
    void UnaryMem(std::uint8_t opcode8, MemRef& m, std::uint8_t extension);
    // False, and the failure kept, for a vector width other than 32 or 64.
    bool ScalarWidth(std::uint32_t width);
    // F3 (single) or F2 (double) 0F opcode with a memory operand; internal misuse
    // unless the operands fit.
    void ScalarMem(bool operandsFit, std::uint32_t scalarWidth, bool w, std::uint8_t opcode, std::uint8_t reg,
                   MemRef src);

    std::uint8_t* m_pWrite = nullptr;
    std::uint8_t* m_pRegionStart = nullptr;
    std::uint32_t m_DefaultWidth = 32;
    std::uint32_t m_StackDepth = 8;
    std::uint32_t m_LongJumpReserve = 0;
    std::uint8_t* m_pTrampoline = nullptr;
    // The current region first, then the older pages of this compilation.
    std::vector<Region> m_Regions;
    bool m_Failed = false;
    const char* m_pFailure = nullptr;
};

} // namespace assembler
