#pragma once

#include "AppEngineAngelScript/JIT/CJITCompilation.h"
#include "AppEngineAngelScript/JIT/JITRuntimeHelpers.h"
#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include <cstdint>
#include <cstring>

// What every family's translation of the instruction at a compilation's position
// needs: its opcode, size and arguments, and the operands generated code works on.
class CInstructionTranslator
{
public:
    using asDWORD = AS_NAMESPACE_QUALIFIER asDWORD;

    explicit CInstructionTranslator(CJITCompilation& c)
        : m_C(c), m_E(c.Code()), m_pCode(c.ByteCode() + c.Position()), m_Op(m_pCode[0] & 0xFF),
          m_Size(Corvel::AngelScriptEngine::JITRuntime::InstructionSize(m_Op))
    {
    }

protected:
    // The signed 16-bit arguments after the opcode (0, 1, 2), and the dwords after it.
    static std::int32_t Word(const asDWORD* code, int index)
    {
        std::int16_t v = 0;
        std::memcpy(&v, reinterpret_cast<const char*>(code) + 2 + 2 * index, sizeof v);
        return v;
    }
    static std::uint32_t UWord(const asDWORD* code, int index) { return static_cast<std::uint16_t>(Word(code, index)); }
    static std::uint32_t Dword(const asDWORD* code, int index = 1) { return code[index]; }
    static std::uint64_t Qword(const asDWORD* code, int index = 1)
    {
        std::uint64_t v = 0;
        std::memcpy(&v, code + index, sizeof v);
        return v;
    }

    assembler::Reg R(std::uint8_t n, std::uint32_t w) { return m_E.R(n, w); }
    // Variable n (a byte-code offset) and the top of the stack at an offset.
    assembler::MemRef Var(std::int32_t n, std::uint32_t w = 32) { return m_E.M(CJITCompilation::kFrame, -4 * n, w); }
    assembler::MemRef Top(std::int32_t offset = 0, std::uint32_t w = 64)
    {
        return m_E.M(CJITCompilation::kStack, offset, w);
    }
    assembler::Reg Value(std::uint32_t w) { return R(CJITCompilation::kValue, w); }
    // An instruction at the index that may join this one: no jump target, not handed back.
    bool FollowerIs(std::uint32_t at, std::uint8_t op) const
    {
        return at < m_C.Length() && !m_C.IsJumpTarget(at) && (m_C.ByteCode()[at] & 0xFF) == op &&
               !asCJITCompiler::IsHandedBack(op);
    }
    // Hands back to the instruction at index when the last test found zero.
    void HandBackIfZero(std::uint32_t index)
    {
        const std::uint32_t position = m_C.Position();
        m_C.SetPosition(index);
        m_C.ExitToVM(assembler::OnEqual, false);
        m_C.SetPosition(position);
    }

    CJITCompilation& m_C;
    assembler::Emitter& m_E;
    const asDWORD* m_pCode;
    std::uint32_t m_Op;
    std::uint32_t m_Size;
};
