#pragma once

#include "AppEngineAngelScript/JIT/CJITCompilation.h"
#include "AppEngineAngelScript/JIT/Emitter.h"
#include "AppEngineAngelScript/JIT/ExecPage.h"
#include "AppEngineAngelScript/JIT/JITRuntimeHelpers.h"
#include "AppEngineAngelScript/JIT/TranslateArithmetic.h"
#include "AppEngineAngelScript/JIT/TranslateJumps.h"
#include "AppEngineAngelScript/JIT/TranslateObjects.h"
#include "AppEngineAngelScript/JIT/TranslateStack.h"

#include "Disassembler.h"

#include <angelscript.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Corvel::Test {

using asDWORD = AS_NAMESPACE_QUALIFIER asDWORD;

// Byte code written by hand: an opcode with up to two 16-bit arguments, then dwords.
inline void AddInstruction(std::vector<asDWORD>& code, std::uint8_t op, std::int16_t a = 0,
                           std::vector<asDWORD> more = {})
{
    code.push_back(static_cast<asDWORD>(op) | static_cast<asDWORD>(static_cast<std::uint16_t>(a)) << 16);
    code.insert(code.end(), more.begin(), more.end());
}

// Translates hand-made byte code as the driver does (jump targets, float groups,
// hand-backs for what no family translates, a hand-back at the end) into an executable page, and
// runs it on a register record of its own. Given a function, whose engine the object
// instructions read their types from, the object family translates too. Without
// filling, switch tables keep every slot 0.
class CTranslatedCode
{
public:
    explicit CTranslatedCode(std::vector<asDWORD> code,
                             AS_NAMESPACE_QUALIFIER asIScriptFunction* function = nullptr,
                             std::uint32_t flags = 0, bool fillSwitchSlots = true)
        : m_Code(std::move(code))
    {
        m_pPage = assembler::ExecPage::Create(65536, reinterpret_cast<const void*>(&AddInstruction));
        if (m_pPage == nullptr)
            return;
        const auto length = static_cast<std::uint32_t>(m_Code.size());
        std::vector<std::uintptr_t> targets(length + 1, 0);
        for (std::uint32_t i = 0; i < length; i += Size(i))
        {
            const std::uint32_t op = m_Code[i] & 0xFF;
            const bool jump = (op >= AS_NAMESPACE_QUALIFIER asBC_JMP && op <= AS_NAMESPACE_QUALIFIER asBC_JNP) ||
                              op == AS_NAMESPACE_QUALIFIER asBC_JLowZ || op == AS_NAMESPACE_QUALIFIER asBC_JLowNZ;
            // Only a jump has an offset word; a one-word instruction may end the code.
            if (!jump || i + 1 >= length)
                continue;
            const std::int64_t target = static_cast<std::int64_t>(i) + 2 + static_cast<std::int32_t>(m_Code[i + 1]);
            if (target >= 0 && target < length)
                targets[static_cast<std::size_t>(target)] = 1;
        }
        assembler::Emitter e(*m_pPage, 32);
        CJITCompilation c(nullptr, e, nullptr, m_Code.data(), length, flags);
        c.SetJumpTargets(targets.data());
        c.SetFunction(function);
        c.EmitPrologueAndHandBackStub();
        m_pStart = e.WritePosition();
        c.SetFallThroughClosed(false);
        for (std::uint32_t i = 0; i < length && !e.Failed();)
        {
            c.SetPosition(i);
            c.ResolveJumpsTo(i);
            const bool target = targets[i] != 0;
            targets[i] = reinterpret_cast<std::uintptr_t>(e.WritePosition());
            const bool slot = fillSwitchSlots && c.FillSwitchSlot(i, e.WritePosition());
            if (target || slot)
                c.DropCache();
            std::uint32_t used = TranslateFloatGroup(c);
            if (used == 0)
                used = JITTranslate::StackInstruction(c);
            if (used == 0)
                used = JITTranslate::JumpInstruction(c);
            if (used == 0 && TranslateArithmetic(c, m_Code.data() + i))
                used = Size(i);
            if (used == 0 && function != nullptr && TranslateObjects(c, m_Code.data() + i))
                used = Size(i);
            if (used == 0)
            {
                c.EmitHandBack(m_Code.data() + i);
                c.DropCache();
                used = Size(i);
            }
            i += used;
        }
        c.ResolveLeftoverJumps();
        m_pBodyEnd = e.WritePosition();
        c.SetPosition(length);
        c.EmitHandBack(m_Code.data() + length);
        m_Failed = e.Failed();
        m_SwitchTables = c.TakeSwitchTables();
    }
    ~CTranslatedCode()
    {
        if (m_pPage != nullptr)
            m_pPage->Release();
        for (std::uint64_t* table : m_SwitchTables)
            delete[] table;
    }
    CTranslatedCode(const CTranslatedCode&) = delete;
    CTranslatedCode& operator=(const CTranslatedCode&) = delete;

    bool Ok() const { return m_pPage != nullptr && !m_Failed; }
    // The translation of the whole byte code, without the final hand-back.
    std::vector<std::string> Text() const
    {
        return Disassemble(m_pStart, static_cast<std::size_t>(m_pBodyEnd - m_pStart));
    }
    std::vector<std::uint8_t> Bytes() const { return {m_pStart, m_pBodyEnd}; }

    // Runs from the start with the variables (variable n at frame[-n]) and the stack;
    // returns the dword index the code handed back at.
    std::int64_t Run(asDWORD* frame, asDWORD* stack, std::uint64_t& value)
    {
        AS_NAMESPACE_QUALIFIER asSVMRegisters registers{};
        registers.stackFramePointer = frame;
        registers.stackPointer = stack;
        registers.valueRegister = value;
        const std::int64_t at = Run(registers);
        value = registers.valueRegister;
        return at;
    }
    // Runs from the start on a register record the caller filled in.
    std::int64_t Run(AS_NAMESPACE_QUALIFIER asSVMRegisters& registers)
    {
        auto entry = reinterpret_cast<AS_NAMESPACE_QUALIFIER asJITFunction>(m_pPage->Base());
        entry(&registers, reinterpret_cast<AS_NAMESPACE_QUALIFIER asPWORD>(m_pStart));
        m_pStackAfter = registers.stackPointer;
        return registers.programPointer - m_Code.data();
    }
    asDWORD* StackAfter() const { return m_pStackAfter; }
    // The translated copy of the byte code, whose constants the code may address.
    const asDWORD* Code() const { return m_Code.data(); }

private:
    std::uint32_t Size(std::uint32_t i) const
    {
        return Corvel::AngelScriptEngine::JITRuntime::InstructionSize(m_Code[i] & 0xFF);
    }

    std::vector<asDWORD> m_Code;
    assembler::ExecPage* m_pPage = nullptr;
    std::uint8_t* m_pStart = nullptr;
    std::uint8_t* m_pBodyEnd = nullptr;
    asDWORD* m_pStackAfter = nullptr;
    bool m_Failed = true;
    std::vector<std::uint64_t*> m_SwitchTables;
};

} // namespace Corvel::Test
