#pragma once

#include "AppEngineAngelScript/JIT/Emitter.h"

#include <angelscript.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class asCJITCompiler;

// The state of one function's compilation: its emitter, where it stands in the byte
// code, the hand-back and leave stubs, and the ways native code returns to the
// virtual machine or calls other compiled functions.
class CJITCompilation
{
public:
    using asDWORD = AS_NAMESPACE_QUALIFIER asDWORD;
    using asIScriptFunction = AS_NAMESPACE_QUALIFIER asIScriptFunction;
    using asJITFunction = AS_NAMESPACE_QUALIFIER asJITFunction;

    // Register roles of generated code.
    static constexpr std::uint8_t kRegisters = assembler::rbp;
    static constexpr std::uint8_t kFrame = assembler::r12;
    static constexpr std::uint8_t kStack = assembler::r13;
    static constexpr std::uint8_t kValue = assembler::rbx;
    static constexpr std::uint8_t kProgram = assembler::r10;
    // Bytes below the caller's frame once the prologue ran: return address, four
    // saved registers and the helper scratch.
    static constexpr std::uint32_t kFrameDepth = 8 + 32 + 40;

    // compiler may be null for code that takes no page and records no call patch.
    CJITCompilation(asCJITCompiler* compiler, assembler::Emitter& emitter, asJITFunction entry, asDWORD* byteCode,
                    std::uint32_t length, std::uint32_t flags);

    assembler::Emitter& Code() { return m_Emitter; }
    void SetPosition(std::uint32_t dword) { m_Position = dword; }
    std::uint32_t Position() const { return m_Position; }
    bool FallThroughClosed() const { return m_FallThroughClosed; }
    void SetFallThroughClosed(bool closed) { m_FallThroughClosed = closed; }
    std::uint8_t* HandBackStub() const { return m_pHandBackStub; }
    // The function being compiled; null for code that belongs to no function.
    asIScriptFunction* Function() const { return m_pFunction; }
    void SetFunction(asIScriptFunction* function) { m_pFunction = function; }

    // What rax or eax holds from the previous translation: the value just stored at
    // the top of the stack (8 or 4 bytes), or in a variable (4 or 8 bytes); or what
    // xmm0 holds: the float or double just stored in a variable.
    enum class ECache : std::uint8_t { Empty, Top64, Top32, Var32, Var64, Float32, Float64 };
    void SetCache(ECache cache, std::int32_t variable = 0)
    {
        m_Cache = cache;
        m_CachedVariable = variable;
    }
    void DropCache() { m_Cache = ECache::Empty; }
    bool Cached(ECache cache, std::int32_t variable = 0) const
    {
        return m_Cache == cache && (cache == ECache::Top64 || cache == ECache::Top32 || m_CachedVariable == variable);
    }
    // A float or double cached in xmm0 that the 4 or 8 bytes of variable n do not
    // touch: a store there leaves it valid.
    bool FloatCacheSurvives(std::int32_t variable, std::uint32_t width) const
    {
        if (m_Cache != ECache::Float32 && m_Cache != ECache::Float64)
            return false;
        const std::int32_t cachedLow = m_CachedVariable - (m_Cache == ECache::Float64 ? 1 : 0);
        const std::int32_t low = variable - (width == 64 ? 1 : 0);
        return variable < cachedLow || low > m_CachedVariable;
    }
    // Bytes still unfilled in the stack space the first push of a run reserved.
    std::uint32_t& PushUnfilled() { return m_PushUnfilled; }

    const asDWORD* ByteCode() const { return m_pByteCode; }
    std::uint32_t Length() const { return m_Length; }
    std::uint32_t Flags() const { return m_Flags; }
    // The dword index of the instruction after the one at index.
    std::uint32_t Next(std::uint32_t index) const;
    // The jump-target table of the first pass: an entry not yet passed is non-zero when
    // some jump targets it; a passed one holds its native address.
    void SetJumpTargets(std::uintptr_t* table) { m_pJumpTargets = table; }
    bool IsJumpTarget(std::uint32_t index) const
    {
        return m_pJumpTargets != nullptr && index < m_Length && m_pJumpTargets[index] != 0;
    }
    // Jumps on the condition to the instruction at target: forward ones wait for it,
    // backward ones go to its code, and one without code hands back to it.
    void EmitJump(assembler::JumpType type, std::int64_t target);
    // Points the jumps that wait for the instruction at index to the write position.
    void ResolveJumpsTo(std::uint32_t index);
    // Jumps to targets the walk never reached hand back there.
    void ResolveLeftoverJumps();
    // A JMPP's table of slots, zeroed: slot k is for the instruction at dword first + 2k
    // and receives its native address when the driver passes it. Null when memory is
    // refused. The tables belong to the compilation until taken.
    std::uint64_t* AddSwitchTable(std::uint32_t first, std::uint32_t slots);
    // The driver passes the instruction at index, whose code starts at address; true
    // when a switch table selects it.
    bool FillSwitchSlot(std::uint32_t index, const void* address);
    // Hands the tables over; the caller frees them with delete[].
    std::vector<std::uint64_t*> TakeSwitchTables();
    // Counts a run of the opcode when the test counters are on.
    void CountNative(std::uint32_t opcode);

    // The prologue that loads the virtual machine's registers and jumps to the entry
    // argument, followed by the stub that stores them back.
    void EmitPrologueAndHandBackStub();
    // mov r10, address; jump to the hand-back stub.
    void EmitHandBack(const asDWORD* address);
    // Hands back to the current (or, with skip, the next) instruction when the
    // condition holds.
    void ExitToVM(assembler::JumpType type, bool skip);
    // Returns to the virtual machine without storing its registers.
    void EmitLeave();
    void LeaveIf(assembler::JumpType type);
    // Room for the next piece of code, moving into a new page when needed; false when
    // the system refuses a page.
    bool ReserveCodeSpace(std::uint32_t bytes);

    // The script-call helper; true when a chained native call may follow.
    bool EmitScriptCall(asIScriptFunction* callee);
    // The callee returns to next; null is the instruction after the current two-dword one.
    void EmitChainedScriptCall(asIScriptFunction* callee, const asDWORD* next = nullptr);
    // Checks after a chained call; null expects the instruction after the current
    // two-dword one.
    void EmitChainedReturn(const asDWORD* next);
    // The call of a script function that the helper returned in rax.
    void EmitRuntimeChainedCall();

    // Script calls nested natively at most, per context.
    static constexpr std::uint32_t kChainDepth = 256;

private:
    // Leaves to the virtual machine when the context is not active or its call stack
    // is deep; clobbers rax and rcx.
    void EmitChainGuard();
    // Undoes the prologue and returns to the virtual machine.
    void EmitEpilogue();
    // Reads a function's native entry and first entry point; null when not compiled.
    static void ReadEntries(asIScriptFunction* function, void*& entry, void*& firstEntry);
    assembler::Reg Q(std::uint8_t number) { return m_Emitter.R(number, 64); }

    asCJITCompiler* m_pCompiler;
    assembler::Emitter& m_Emitter;
    asJITFunction m_Entry;
    asDWORD* m_pByteCode;
    std::uint32_t m_Length;
    std::uint32_t m_Flags;
    std::uint32_t m_Position = 0;
    bool m_FallThroughClosed = true;
    std::uint8_t* m_pHandBackStub = nullptr;
    std::uint8_t* m_pLeaveStub = nullptr;
    asIScriptFunction* m_pFunction = nullptr;
    ECache m_Cache = ECache::Empty;
    std::int32_t m_CachedVariable = 0;
    std::uint32_t m_PushUnfilled = 0;
    std::uintptr_t* m_pJumpTargets = nullptr;
    std::multimap<std::uint32_t, std::uint8_t*> m_PendingJumps;
    struct SSwitchTable
    {
        std::unique_ptr<std::uint64_t[]> slots;
        std::uint32_t first;
        std::uint32_t count;
    };
    std::vector<SSwitchTable> m_SwitchTables;
};
