#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"
#include "AppEngineAngelScript/JIT/CJITCompilation.h"
#include "AppEngineAngelScript/JIT/Emitter.h"
#include "AppEngineAngelScript/JIT/ExecPage.h"
#include "AppEngineAngelScript/JIT/JITRuntimeHelpers.h"
#include "AppEngineAngelScript/JIT/TranslateArithmetic.h"
#include "AppEngineAngelScript/JIT/TranslateJumps.h"
#include "AppEngineAngelScript/JIT/TranslateObjects.h"
#include "AppEngineAngelScript/JIT/TranslateStack.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace assembler;
using Corvel::AngelScriptEngine::CAngelScriptLayout;
namespace JITRuntime = Corvel::AngelScriptEngine::JITRuntime;

namespace {

using asDWORD = AS_NAMESPACE_QUALIFIER asDWORD;
using asPWORD = AS_NAMESPACE_QUALIFIER asPWORD;

// Key of the compiler among an engine's user data ("JITC").
constexpr asPWORD kCompilerUserData = 0x4A495443;
constexpr std::uint32_t kMinimumFree = 256;
constexpr std::uint32_t kTargetSpace = 48;
constexpr std::uint32_t kInstructionSpace = 64;

std::atomic<int> g_Forced{-1};
std::atomic<std::uint64_t> g_HandedBack[4] = {};
std::atomic<std::uint64_t*> g_NativeCounters{nullptr};

// The families of translated instructions, tried in turn; 0 hands the instruction back.
std::uint32_t Translate(CJITCompilation& compilation)
{
    const std::uint32_t op = compilation.ByteCode()[compilation.Position()] & 0xFF;
    if (asCJITCompiler::IsHandedBack(op))
        return 0;
    // Float groups start with a stack instruction that would otherwise go alone.
    if (const std::uint32_t used = TranslateFloatGroup(compilation))
        return used;
    if (const std::uint32_t used = JITTranslate::StackInstruction(compilation))
        return used;
    if (const std::uint32_t used = JITTranslate::JumpInstruction(compilation))
        return used;
    // The families below clobber the scratch registers and translate one instruction;
    // arithmetic leaves the value cache as its translation says.
    const asDWORD* instruction = compilation.ByteCode() + compilation.Position();
    const bool closed = compilation.FallThroughClosed();
    compilation.SetFallThroughClosed(false);
    if (TranslateArithmetic(compilation, instruction))
        return JITRuntime::InstructionSize(op);
    if (TranslateObjects(compilation, instruction))
    {
        compilation.DropCache();
        return JITRuntime::InstructionSize(op);
    }
    compilation.SetFallThroughClosed(closed);
    return 0;
}

} // namespace

asCJITCompiler::asCJITCompiler(std::uint32_t flags) : m_pLock(new std::mutex), m_Flags(flags) {}

asCJITCompiler::~asCJITCompiler()
{
    for (auto& record : m_CodePages)
        record.second->Release();
    if (m_pActivePage != nullptr)
        m_pActivePage->Release();
    for (auto& table : m_SwitchTables)
        delete[] table.second;
}

bool asCJITCompiler::IsForced()
{
    int forced = g_Forced.load();
    if (forced < 0)
    {
        const char* value = std::getenv("CORVEL_SCRIPT_JIT");
        forced = value != nullptr && std::strcmp(value, "force") == 0 ? 1 : 0;
        g_Forced.store(forced);
    }
    return forced == 1;
}

void asCJITCompiler::SetForced(bool forced)
{
    g_Forced.store(forced ? 1 : 0);
}

void asCJITCompiler::SetHandedBack(const std::vector<std::uint8_t>& opcodes)
{
    std::uint64_t words[4] = {};
    for (std::uint8_t op : opcodes)
        words[op / 64] |= std::uint64_t{1} << (op % 64);
    for (int i = 0; i < 4; ++i)
        g_HandedBack[i].store(words[i]);
}

bool asCJITCompiler::IsHandedBack(std::uint32_t opcode)
{
    return opcode > 255 || (g_HandedBack[opcode / 64].load() >> (opcode % 64) & 1) != 0;
}

void asCJITCompiler::SetNativeCounters(std::uint64_t* counters)
{
    g_NativeCounters.store(counters);
}

std::uint64_t* asCJITCompiler::NativeCounters()
{
    return g_NativeCounters.load();
}

std::string asCJITCompiler::Attach(asIScriptEngine* engine)
{
    if (engine == nullptr)
        return "no engine";
    std::string refusal = CAngelScriptLayout::Verify();
    if (!refusal.empty())
        return refusal;
    // Suspension stays on: a loop's SUSPEND is where an abort reaches native code.
    auto* compiler = new (std::nothrow) asCJITCompiler(0);
    if (compiler == nullptr)
        return "out of memory";
    if (engine->SetEngineProperty(AS_NAMESPACE_QUALIFIER asEP_INCLUDE_JIT_INSTRUCTIONS, 1) < 0 ||
        engine->SetJITCompiler(compiler) < 0)
    {
        delete compiler;
        return "the engine refuses a JIT compiler";
    }
    engine->SetUserData(compiler, kCompilerUserData);
    engine->SetEngineUserDataCleanupCallback(EngineCleanup, kCompilerUserData);
    return {};
}

void asCJITCompiler::EngineCleanup(asIScriptEngine* engine)
{
    if (auto* compiler = static_cast<asCJITCompiler*>(engine->GetUserData(kCompilerUserData)))
        compiler->OnEngineGone();
}

void asCJITCompiler::OnEngineGone()
{
    bool last = false;
    {
        std::lock_guard lock(*m_pLock);
        m_EngineGone = true;
        last = m_Functions.empty();
    }
    if (last)
        delete this;
}

std::size_t asCJITCompiler::CodePageRecords() const
{
    std::lock_guard lock(*m_pLock);
    return m_CodePages.size();
}

std::vector<const ExecPage*> asCJITCompiler::PagesOf(asJITFunction entry) const
{
    std::lock_guard lock(*m_pLock);
    std::vector<const ExecPage*> pages;
    auto range = m_CodePages.equal_range(entry);
    for (auto it = range.first; it != range.second; ++it)
        pages.push_back(it->second);
    return pages;
}

std::size_t asCJITCompiler::SwitchTableRecords() const
{
    std::lock_guard lock(*m_pLock);
    return m_SwitchTables.size();
}

std::size_t asCJITCompiler::PendingCallPatches() const
{
    std::lock_guard lock(*m_pLock);
    return m_CallPatches.size();
}

void asCJITCompiler::AddCallPatch(asIScriptFunction* callee, asJITFunction caller, std::uint8_t* entryCell,
                                  std::uint8_t* firstEntryCell)
{
    m_CallPatches.emplace(callee, SCallPatch{caller, entryCell, firstEntryCell});
}

bool asCJITCompiler::TakeActivePage(const void* hint)
{
    ExecPage* page = ExecPage::Create(ExecPage::kRequestedSize, hint);
    if (page == nullptr)
        return false;
    if (m_pActivePage != nullptr)
        m_pActivePage->Release();
    m_pActivePage = page;
    return true;
}

void asCJITCompiler::AddPageRecord(asJITFunction entry, ExecPage* page)
{
    m_CodePages.emplace(entry, page);
}

void asCJITCompiler::DropRecords(asJITFunction entry, bool keepActivePage)
{
    auto range = m_CodePages.equal_range(entry);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second == m_pActivePage && !keepActivePage)
        {
            m_pActivePage->Release();
            m_pActivePage = nullptr;
        }
        it->second->Release();
    }
    m_CodePages.erase(range.first, range.second);
    auto tables = m_SwitchTables.equal_range(entry);
    for (auto it = tables.first; it != tables.second; ++it)
        delete[] it->second;
    m_SwitchTables.erase(tables.first, tables.second);
    // Cells inside released code must never be written.
    for (auto it = m_CallPatches.begin(); it != m_CallPatches.end();)
        it = it->second.caller == entry ? m_CallPatches.erase(it) : std::next(it);
}

bool asCJITCompiler::WriteCell(std::uint8_t* cell, const void* value)
{
    for (auto& record : m_CodePages)
    {
        ExecPage* page = record.second;
        if (page->Contains(cell) && page->Contains(cell + 7))
        {
            std::memcpy(cell + page->WriteOffset(), &value, sizeof value);
            return true;
        }
    }
    return false;
}

void asCJITCompiler::FillCallPatches(asIScriptFunction* callee, asJITFunction entry, void* firstEntry)
{
    auto range = m_CallPatches.equal_range(callee);
    for (auto it = range.first; it != range.second; ++it)
    {
        WriteCell(it->second.entryCell, reinterpret_cast<const void*>(entry));
        WriteCell(it->second.firstEntryCell, firstEntry);
    }
}

int asCJITCompiler::CompileFunction(asIScriptFunction* function, asJITFunction* output)
{
    AS_NAMESPACE_QUALIFIER asUINT length = 0;
    asDWORD* code = function != nullptr ? function->GetByteCode(&length) : nullptr;
    if (output != nullptr)
        *output = nullptr;
    if (code == nullptr || length == 0 || output == nullptr)
        return 1;

    std::lock_guard lock(*m_pLock);
    m_pLastFailure = nullptr;
    if (m_JumpTargets.size() < length)
        m_JumpTargets.resize(length);
    std::fill(m_JumpTargets.begin(), m_JumpTargets.begin() + length, 0);

    // Jump targets, and a walk that ends exactly at the end of the byte code.
    for (std::uint32_t i = 0; i < length;)
    {
        const std::uint32_t op = code[i] & 0xFF;
        const std::uint32_t size = JITRuntime::InstructionSize(op);
        if (size == 0 || i + size > length)
        {
            m_pLastFailure = "Unknown instruction.";
            return -1;
        }
        if (JITTranslate::IsJump(op))
        {
            const std::int64_t target = static_cast<std::int64_t>(i) + 2 + static_cast<std::int32_t>(code[i + 1]);
            if (target >= 0 && target < static_cast<std::int64_t>(length))
                m_JumpTargets[static_cast<std::size_t>(target)] = 1;
        }
        i += size;
    }

    if (m_pActivePage == nullptr || m_pActivePage->Size() - m_pActivePage->Used() < kMinimumFree)
    {
        if (!TakeActivePage(reinterpret_cast<const void*>(&JITRuntime::InstructionSize)))
        {
            m_pLastFailure = "Code page refused.";
            return -1;
        }
    }
    ExecPage* firstPage = m_pActivePage;
    const std::uint32_t firstUsed = firstPage->Used();
    auto entry = reinterpret_cast<asJITFunction>(firstPage->Base() + firstUsed);
    firstPage->Retain();
    AddPageRecord(entry, firstPage);

    Emitter emitter(*firstPage, 32);
    CJITCompilation compilation(this, emitter, entry, code, length, m_Flags);
    compilation.SetJumpTargets(m_JumpTargets.data());
    compilation.SetFunction(function);
    compilation.EmitPrologueAndHandBackStub();
    std::vector<std::uint32_t> jitEntries;
    void* firstEntry = nullptr;

    for (std::uint32_t i = 0; i < length && !emitter.Failed();)
    {
        const std::uint32_t op = code[i] & 0xFF;
        const std::uint32_t size = JITRuntime::InstructionSize(op);
        compilation.SetPosition(i);
        if (emitter.WritePosition() > m_pActivePage->End())
        {
            emitter.Fail("Page exceeded...");
            break;
        }
        const bool target = m_JumpTargets[i] != 0;
        const bool isEntry = op == AS_NAMESPACE_QUALIFIER asBC_JitEntry;
        const bool unreached = target && !isEntry && compilation.FallThroughClosed();
        // Counting test runs put a few more bytes in front of every translation.
        const std::uint32_t counting = NativeCounters() != nullptr ? kInstructionSpace : 0;
        if (!compilation.ReserveCodeSpace(unreached ? kTargetSpace : kInstructionSpace + counting))
            break;
        compilation.ResolveJumpsTo(i);
        m_JumpTargets[i] = reinterpret_cast<std::uintptr_t>(emitter.WritePosition());
        // A hand-back to a target fills its slot too: the slots stay in step with the
        // instructions they select.
        const bool slot = compilation.FillSwitchSlot(i, emitter.WritePosition());
        // Control may arrive here by a jump, a switch table, or from the virtual machine
        // at a JitEntry.
        if (target || isEntry || slot)
            compilation.DropCache();
        if (isEntry)
        {
            const auto address = reinterpret_cast<asPWORD>(emitter.WritePosition());
            // Byte-code arguments are only dword aligned.
            std::memcpy(code + i + 1, &address, sizeof address);
            jitEntries.push_back(i);
            if (firstEntry == nullptr)
                firstEntry = emitter.WritePosition();
            compilation.SetFallThroughClosed(false);
            i += size;
            continue;
        }
        // Only jumps reach code after an unconditional hand-back: the target hands back
        // to itself and the virtual machine runs on to the next JitEntry.
        std::uint32_t used = unreached ? 0 : Translate(compilation);
        if (used == 0)
        {
            compilation.EmitHandBack(code + i);
            compilation.SetFallThroughClosed(true);
            compilation.DropCache();
            used = size;
        }
        i += used;
    }
    if (!emitter.Failed())
        compilation.ResolveLeftoverJumps();
    if (!emitter.Failed() && !compilation.FallThroughClosed())
    {
        compilation.SetPosition(length);
        if (compilation.ReserveCodeSpace(kInstructionSpace))
            compilation.EmitHandBack(code + length);
    }
    if (!emitter.Failed() && emitter.WritePosition() > m_pActivePage->End())
        emitter.Fail("Page exceeded...");

    if (emitter.Failed())
    {
        // Nothing of the aborted function stays: no record, no used bytes, no patch,
        // and the virtual machine never enters it.
        m_pLastFailure = emitter.FailureText() != nullptr ? emitter.FailureText() : "Internal assembler misuse.";
        const asPWORD none = 0;
        for (std::uint32_t at : jitEntries)
            std::memcpy(code + at + 1, &none, sizeof none);
        firstPage->RollBackUsed(firstUsed);
        DropRecords(entry, true);
        return -1;
    }

    m_Functions[entry] = function;
    for (std::uint64_t* table : compilation.TakeSwitchTables())
        m_SwitchTables.emplace(entry, table);
    if (firstEntry != nullptr)
        FillCallPatches(function, entry, firstEntry);
    m_pActivePage->MarkUsed(static_cast<std::uint32_t>(emitter.WritePosition() - m_pActivePage->Base()));
    *output = entry;
    return 0;
}

void asCJITCompiler::ReleaseJITFunction(asJITFunction entry)
{
    bool last = false;
    {
        std::lock_guard lock(*m_pLock);
        DropRecords(entry, false);
        auto function = m_Functions.find(entry);
        if (function != m_Functions.end())
        {
            // Cells that wait for this function would otherwise receive a later
            // function that happens to get its address.
            m_CallPatches.erase(function->second);
            m_Functions.erase(function);
        }
        last = m_EngineGone && m_Functions.empty();
    }
    if (last)
        delete this;
}
