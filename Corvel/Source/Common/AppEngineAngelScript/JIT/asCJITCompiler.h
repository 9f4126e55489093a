#pragma once

#include <angelscript.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace assembler {
class ExecPage;
}

class CJITCompilation;

// The script JIT compiler: translates a script function's byte code in one forward
// pass into x86-64 code in shared code pages. What it does not translate hands control
// back to the virtual machine, which runs that instruction itself and re-enters native
// code at the next JitEntry.
class asCJITCompiler : public AS_NAMESPACE_QUALIFIER asIJITCompiler
{
public:
    using asIScriptFunction = AS_NAMESPACE_QUALIFIER asIScriptFunction;
    using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;
    using asJITFunction = AS_NAMESPACE_QUALIFIER asJITFunction;

    // Compilation switches.
    static constexpr std::uint32_t kNoSuspend = 0x01;
    static constexpr std::uint32_t kNoObjectCheck = 0x02;
    static constexpr std::uint32_t kNoContextBookkeeping = 0x04;
    static constexpr std::uint32_t kFastFree = 0x08;
    static constexpr std::uint32_t kNoSwitchTables = 0x10;
    static constexpr std::uint32_t kNoNativeScriptCalls = 0x20;
    static constexpr std::uint32_t kSafeBehaviourCalls = 0x40;

    explicit asCJITCompiler(std::uint32_t flags);
    ~asCJITCompiler() override;
    asCJITCompiler(const asCJITCompiler&) = delete;
    asCJITCompiler& operator=(const asCJITCompiler&) = delete;

    // 0 with the entry set; 1 with a null entry when the function has no byte code;
    // -1 with a null entry, and nothing left behind, when the compilation fails.
    int CompileFunction(asIScriptFunction* function, asJITFunction* output) override;
    void ReleaseJITFunction(asJITFunction entry) override;

    // Attaches a new compiler to an engine that has built nothing yet, which then owns
    // it: the compiler lives until the engine and every function it compiled are gone.
    // Empty when attached, else why not (nothing is attached then).
    static std::string Attach(asIScriptEngine* engine);

    // Test switch: every engine attaches the compiler (also set by the environment
    // variable CORVEL_SCRIPT_JIT=force).
    static bool IsForced();
    static void SetForced(bool forced);
    // Test switches: opcodes that are always handed back, and 256 counters (or null)
    // that generated code bumps for every translated instruction it runs.
    static void SetHandedBack(const std::vector<std::uint8_t>& opcodes);
    static bool IsHandedBack(std::uint32_t opcode);
    static void SetNativeCounters(std::uint64_t* counters);
    static std::uint64_t* NativeCounters();

    // What the last failed compilation stopped on; for tests and logs.
    const char* LastFailure() const { return m_pLastFailure; }
    std::size_t CodePageRecords() const;
    // The pages recorded under an entry, in the order the code runs through them.
    std::vector<const assembler::ExecPage*> PagesOf(asJITFunction entry) const;
    std::size_t PendingCallPatches() const;
    // The JMPP tables of the compiled functions.
    std::size_t SwitchTableRecords() const;
    // Records the two cells of a chained call, in the caller's code, that wait for the
    // callee's entry and first entry point.
    void AddCallPatch(asIScriptFunction* callee, asJITFunction caller, std::uint8_t* entryCell,
                      std::uint8_t* firstEntryCell);

private:
    friend class CJITCompilation;

    struct SCallPatch
    {
        asJITFunction caller;
        std::uint8_t* entryCell;
        std::uint8_t* firstEntryCell;
    };

    // A new active page; false when the system refuses one.
    bool TakeActivePage(const void* hint);
    void AddPageRecord(asJITFunction entry, assembler::ExecPage* page);
    // An aborted compilation keeps the active page, whose rest is still free.
    void DropRecords(asJITFunction entry, bool keepActivePage);
    void FillCallPatches(asIScriptFunction* callee, asJITFunction entry, void* firstEntry);
    bool WriteCell(std::uint8_t* cell, const void* value);
    void OnEngineGone();
    static void EngineCleanup(asIScriptEngine* engine);

    assembler::ExecPage* m_pActivePage = nullptr;
    std::multimap<asJITFunction, assembler::ExecPage*> m_CodePages;
    std::unique_ptr<std::mutex> m_pLock;
    std::uint32_t m_Flags;
    std::multimap<asJITFunction, std::uint64_t*> m_SwitchTables;
    std::vector<std::uintptr_t> m_JumpTargets;
    std::multimap<asIScriptFunction*, SCallPatch> m_CallPatches;
    // The function of each compiled entry, so that its release drops its patches too.
    std::map<asJITFunction, asIScriptFunction*> m_Functions;
    const char* m_pLastFailure = nullptr;
    bool m_EngineGone = false;
};
