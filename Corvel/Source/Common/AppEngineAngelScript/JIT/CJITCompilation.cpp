#include "AppEngineAngelScript/JIT/CJITCompilation.h"

#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"
#include "AppEngineAngelScript/JIT/ExecPage.h"
#include "AppEngineAngelScript/JIT/JITRuntimeHelpers.h"
#include "AppEngineAngelScript/JIT/VMLayout.h"
#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include <cstring>
#include <new>

using namespace assembler;
using Corvel::AngelScriptEngine::CAngelScriptLayout;
using Corvel::AngelScriptEngine::SAngelScriptLayout;

namespace {

using namespace VMRegisters;

constexpr std::int32_t kScratch = 40;
constexpr std::uint8_t kJitEntry = AS_NAMESPACE_QUALIFIER asBC_JitEntry;

template <typename T>
T Field(const void* object, int offset)
{
    T value{};
    std::memcpy(&value, static_cast<const char*>(object) + offset, sizeof value);
    return value;
}

} // namespace

CJITCompilation::CJITCompilation(asCJITCompiler* compiler, Emitter& emitter, asJITFunction entry, asDWORD* byteCode,
                                 std::uint32_t length, std::uint32_t flags)
    : m_pCompiler(compiler), m_Emitter(emitter), m_Entry(entry), m_pByteCode(byteCode), m_Length(length),
      m_Flags(flags)
{
}

std::uint32_t CJITCompilation::Next(std::uint32_t index) const
{
    return index + Corvel::AngelScriptEngine::JITRuntime::InstructionSize(m_pByteCode[index] & 0xFF);
}

void CJITCompilation::EmitJump(JumpType type, std::int64_t target)
{
    if (target > static_cast<std::int64_t>(m_Position) && target < static_cast<std::int64_t>(m_Length))
    {
        m_PendingJumps.emplace(static_cast<std::uint32_t>(target), m_Emitter.JumpLongForward(type));
        return;
    }
    if (target >= 0 && target <= static_cast<std::int64_t>(m_Position) && m_pJumpTargets != nullptr &&
        m_pJumpTargets[target] > 1)
    {
        m_Emitter.JumpTo(type, reinterpret_cast<const void*>(m_pJumpTargets[target]));
        return;
    }
    m_Emitter.MovImm(Q(kProgram), reinterpret_cast<std::uintptr_t>(m_pByteCode + target));
    m_Emitter.JumpTo(type, m_pHandBackStub);
}

void CJITCompilation::ResolveJumpsTo(std::uint32_t index)
{
    auto range = m_PendingJumps.equal_range(index);
    for (auto it = range.first; it != range.second; ++it)
        m_Emitter.PatchLong(it->second);
    m_PendingJumps.erase(range.first, range.second);
}

void CJITCompilation::ResolveLeftoverJumps()
{
    while (!m_PendingJumps.empty() && !m_Emitter.Failed())
    {
        const std::uint32_t target = m_PendingJumps.begin()->first;
        if (!ReserveCodeSpace(32))
            return;
        ResolveJumpsTo(target);
        EmitHandBack(m_pByteCode + target);
    }
}

std::uint64_t* CJITCompilation::AddSwitchTable(std::uint32_t first, std::uint32_t slots)
{
    std::unique_ptr<std::uint64_t[]> table(new (std::nothrow) std::uint64_t[slots]());
    if (table == nullptr)
        return nullptr;
    m_SwitchTables.push_back(SSwitchTable{std::move(table), first, slots});
    return m_SwitchTables.back().slots.get();
}

bool CJITCompilation::FillSwitchSlot(std::uint32_t index, const void* address)
{
    // Tables follow their JMPP in byte-code order: only the last one can still be
    // filling. A slot whose instruction the driver skips stays 0 and hands back.
    if (m_SwitchTables.empty())
        return false;
    SSwitchTable& table = m_SwitchTables.back();
    if (index < table.first || (index - table.first) % 2 != 0 || (index - table.first) / 2 >= table.count)
        return false;
    table.slots[(index - table.first) / 2] = reinterpret_cast<std::uintptr_t>(address);
    return true;
}

std::vector<std::uint64_t*> CJITCompilation::TakeSwitchTables()
{
    std::vector<std::uint64_t*> tables;
    for (SSwitchTable& table : m_SwitchTables)
        tables.push_back(table.slots.release());
    m_SwitchTables.clear();
    return tables;
}

void CJITCompilation::CountNative(std::uint32_t opcode)
{
    std::uint64_t* counters = asCJITCompiler::NativeCounters();
    if (counters == nullptr || opcode > 255)
        return;
    m_Emitter.MovImm(Q(r11), reinterpret_cast<std::uintptr_t>(counters + opcode));
    MemRef counter = m_Emitter.M(r11, 0, 64);
    m_Emitter.Inc(counter);
}

void CJITCompilation::EmitPrologueAndHandBackStub()
{
    Emitter& e = m_Emitter;
    e.Push(Q(r13));
    e.Push(Q(r12));
    e.Push(Q(rbx));
    e.Push(Q(rbp));
    e.SubImm(Q(rsp), kScratch);
    e.Mov(Q(kRegisters), Q(rdi));
    e.Mov(Q(rax), Q(rsi));
    e.Load(Q(kFrame), e.M(kRegisters, kFramePointer, 64));
    e.Load(Q(kStack), e.M(kRegisters, kStackPointer, 64));
    e.Load(Q(kValue), e.M(kRegisters, kValueRegister, 64));
    e.JumpReg(Q(rax));

    m_pHandBackStub = e.WritePosition();
    e.Store(e.M(kRegisters, kProgramPointer, 64), Q(kProgram));
    e.Store(e.M(kRegisters, kFramePointer, 64), Q(kFrame));
    e.Store(e.M(kRegisters, kStackPointer, 64), Q(kStack));
    e.Store(e.M(kRegisters, kValueRegister, 64), Q(kValue));
    EmitEpilogue();
    e.SetStackDepth(kFrameDepth);
}

void CJITCompilation::EmitEpilogue()
{
    Emitter& e = m_Emitter;
    e.AddImm(Q(rsp), kScratch);
    e.Pop(Q(rbp));
    e.Pop(Q(rbx));
    e.Pop(Q(r12));
    e.Pop(Q(r13));
    e.Ret();
}

void CJITCompilation::EmitHandBack(const asDWORD* address)
{
    m_Emitter.MovImm(Q(kProgram), reinterpret_cast<std::uintptr_t>(address));
    m_Emitter.JumpTo(Unconditional, m_pHandBackStub);
}

void CJITCompilation::ExitToVM(JumpType type, bool skip)
{
    const asDWORD* address = m_pByteCode + m_Position;
    if (skip)
        address += Corvel::AngelScriptEngine::JITRuntime::InstructionSize(m_pByteCode[m_Position] & 0xFF);
    if (type == OnEqual)
    {
        std::uint8_t* over = m_Emitter.JumpShortForward(OnNotEqual);
        EmitHandBack(address);
        m_Emitter.PatchShort(over);
        return;
    }
    m_Emitter.MovImm(Q(kProgram), reinterpret_cast<std::uintptr_t>(address));
    m_Emitter.JumpTo(type, m_pHandBackStub);
}

void CJITCompilation::EmitLeave()
{
    Emitter& e = m_Emitter;
    if (m_pLeaveStub != nullptr)
        e.JumpTo(Unconditional, m_pLeaveStub);
    else
    {
        m_pLeaveStub = e.WritePosition();
        EmitEpilogue();
    }
    m_FallThroughClosed = true;
}

void CJITCompilation::LeaveIf(JumpType type)
{
    // The code goes on when the condition fails: the fall-through stays as it was.
    if (m_pLeaveStub != nullptr)
    {
        m_Emitter.JumpTo(type, m_pLeaveStub);
        return;
    }
    const bool closed = m_FallThroughClosed;
    std::uint8_t* over = m_Emitter.JumpShortForward(Inverted(type));
    EmitLeave();
    m_Emitter.PatchShort(over);
    m_FallThroughClosed = closed;
}

bool CJITCompilation::ReserveCodeSpace(std::uint32_t bytes)
{
    if (m_pCompiler == nullptr || m_Emitter.Failed())
        return !m_Emitter.Failed();
    ExecPage* current = m_pCompiler->m_pActivePage;
    const std::uint8_t* end = current->End();
    const std::int64_t free = end - m_Emitter.WritePosition();
    if (free >= static_cast<std::int64_t>(bytes + m_Emitter.LongJumpReserve()))
        return true;
    ExecPage* next = ExecPage::Create(ExecPage::kRequestedSize, end);
    if (next == nullptr)
    {
        m_Emitter.Fail("Code page refused.");
        return false;
    }
    m_Emitter.SwitchPage(*current, *next);
    current->Release();
    m_pCompiler->m_pActivePage = next;
    next->Retain();
    m_pCompiler->AddPageRecord(m_Entry, next);
    return !m_Emitter.Failed();
}

void CJITCompilation::ReadEntries(asIScriptFunction* function, void*& entry, void*& firstEntry)
{
    const SAngelScriptLayout& l = CAngelScriptLayout::Current();
    entry = nullptr;
    firstEntry = nullptr;
    const void* data = Field<const void*>(function, l.functionScriptData);
    AS_NAMESPACE_QUALIFIER asUINT length = 0;
    const asDWORD* code = function->GetByteCode(&length);
    if (data == nullptr || code == nullptr || length < 1 + AS_PTR_SIZE || (code[0] & 0xFF) != kJitEntry)
        return;
    entry = Field<void*>(data, l.scriptDataJitFunction);
    firstEntry = Field<void*>(code, 4);
}

bool CJITCompilation::EmitScriptCall(asIScriptFunction* callee)
{
    Emitter& e = m_Emitter;
    e.Load(Q(rdi), e.M(kRegisters, kContext, 64));
    e.CallCdecl(reinterpret_cast<const void*>(&Corvel::AngelScriptEngine::JITRuntime::ScriptCall), "rp",
                {Q(rdi), static_cast<const void*>(callee)});
    AS_NAMESPACE_QUALIFIER asUINT length = 0;
    const asDWORD* code = callee->GetByteCode(&length);
    return code != nullptr && length > 0 && (m_Flags & asCJITCompiler::kNoNativeScriptCalls) == 0 &&
           (code[0] & 0xFF) == kJitEntry;
}

void CJITCompilation::EmitChainGuard()
{
    // A chained call nests a native frame: a deep recursion leaves to the virtual
    // machine, whose own stack grows instead, and so does a call the context refused.
    Emitter& e = m_Emitter;
    const SAngelScriptLayout& l = CAngelScriptLayout::Current();
    e.Load(Q(rax), e.M(kRegisters, kContext, 64));
    e.MovImm(e.R(rcx, 32), AS_NAMESPACE_QUALIFIER asEXECUTION_ACTIVE);
    e.Cmp(e.R(rcx, 32), e.M(rax, l.contextStatus, 32));
    LeaveIf(OnNotEqual);
    e.MovImm(e.R(rcx, 32), kChainDepth * SAngelScriptLayout::kCallStateWords);
    e.Cmp(e.R(rcx, 32), e.M(rax, l.contextCallStack + 8, 32));
    LeaveIf(OnBelowEqual);
}

void CJITCompilation::EmitChainedScriptCall(asIScriptFunction* callee, const asDWORD* next)
{
    Emitter& e = m_Emitter;
    EmitChainGuard();
    e.Mov(Q(rdi), Q(kRegisters));
    void* entry = nullptr;
    void* firstEntry = nullptr;
    ReadEntries(callee, entry, firstEntry);
    if (entry != nullptr && firstEntry != nullptr)
    {
        e.MovImm(Q(rsi), reinterpret_cast<std::uintptr_t>(firstEntry));
        e.MovImm(Q(rax), reinterpret_cast<std::uintptr_t>(entry));
    }
    else
    {
        std::uint8_t* firstEntryCell = e.MovImmPlaceholder(Q(rsi));
        std::uint8_t* entryCell = e.MovImmPlaceholder(Q(rax));
        if (m_pCompiler != nullptr)
            m_pCompiler->AddCallPatch(callee, m_Entry, entryCell, firstEntryCell);
        // A callee whose compilation fails leaves the cells at 0: the virtual machine,
        // which the helper prepared for the callee, runs it instead.
        e.And(Q(rax), Q(rax));
        LeaveIf(OnEqual);
        e.And(Q(rsi), Q(rsi));
        LeaveIf(OnEqual);
    }
    const std::uint32_t pushed = e.PrepareCdeclArgs("rr", {Q(rdi), Q(rsi)});
    e.CallReg(Q(rax));
    e.FinishCdeclCall(pushed);
    EmitChainedReturn(next);
}

void CJITCompilation::EmitChainedReturn(const asDWORD* next)
{
    Emitter& e = m_Emitter;
    if (next == nullptr)
        next = m_pByteCode + m_Position + 2;
    e.MovImm(Q(rcx), reinterpret_cast<std::uintptr_t>(next));
    e.Cmp(Q(rcx), e.M(kRegisters, kProgramPointer, 64));
    LeaveIf(OnNotEqual);
    e.MovImm(e.R(rcx, 32), 0);
    e.Load(Q(rax), e.M(kRegisters, kContext, 64));
    e.Cmp(e.R(rcx, 32), e.M(rax, CAngelScriptLayout::Current().contextStatus, 32));
    LeaveIf(OnEqual);
    e.Load(Q(kStack), e.M(kRegisters, kStackPointer, 64));
    e.Load(Q(kValue), e.M(kRegisters, kValueRegister, 64));
}

void CJITCompilation::EmitRuntimeChainedCall()
{
    Emitter& e = m_Emitter;
    const SAngelScriptLayout& l = CAngelScriptLayout::Current();
    // Nothing of the callee is taken on trust: without byte code that starts with a
    // JitEntry, or without native code, the virtual machine runs it.
    e.Load(Q(rax), e.M(rax, l.functionScriptData, 64));
    e.Load(Q(rsi), e.M(rax, l.scriptDataByteCode, 64));
    e.And(Q(rsi), Q(rsi));
    LeaveIf(OnEqual);
    e.Load(e.R(rcx, 8), e.M(rsi, 0, 8));
    e.CmpImm(e.R(rcx, 8), kJitEntry);
    LeaveIf(OnNotEqual);
    e.Load(Q(rsi), e.M(rsi, 4, 64));
    e.And(Q(rsi), Q(rsi));
    LeaveIf(OnEqual);
    e.Load(Q(rax), e.M(rax, l.scriptDataJitFunction, 64));
    e.And(Q(rax), Q(rax));
    LeaveIf(OnEqual);
    e.Mov(Q(rdx), Q(rax));
    EmitChainGuard();
    e.Mov(Q(rax), Q(rdx));
    e.Mov(Q(rdi), Q(kRegisters));
    const std::uint32_t pushed = e.PrepareCdeclArgs("rr", {Q(rdi), Q(rsi)});
    e.CallReg(Q(rax));
    e.FinishCdeclCall(pushed);
    EmitChainedReturn(nullptr);
}
