/*
 * Emits x86-64 machine code for one AngelScript bytecode instruction that deals with objects,
 * handles, calls, returns or suspension. Translate classifies the opcode, reserves code space,
 * counts the instruction and then runs the emitter for it. The emitted code keeps the script stack
 * and frame pointers in machine registers, so SaveState copies them to the virtual machine's
 * registers before a runtime helper that may look at them. Cases the native code does not finish,
 * such as a null pointer or a raised exception, go back to the virtual machine with the stack laid
 * out as it expects.
 */
#include "AppEngineAngelScript/JIT/TranslateObjects.h"

#include "AppEngineAngelScript/JIT/AngelScriptInternals.h"
#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"
#include "AppEngineAngelScript/JIT/CJITCompilation.h"
#include "AppEngineAngelScript/JIT/JITRuntimeHelpers.h"
#include "AppEngineAngelScript/JIT/VMLayout.h"
#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include <cstring>

using namespace assembler;
namespace JITRuntime = Corvel::AngelScriptEngine::JITRuntime;
using Corvel::AngelScriptEngine::CAngelScriptLayout;

namespace {

namespace as = AngelScript;
using asDWORD = as::asDWORD;

using namespace VMRegisters;
using VMByteCode::Word;

constexpr std::int32_t kContextActive = as::asEXECUTION_ACTIVE;

// These are the amounts Translate asks ReserveCodeSpace for before anything is emitted. An emitter
// that grows must still fit the class its opcode is listed under.
constexpr std::uint32_t kSmallSpace = 128;
constexpr std::uint32_t kCallSpace = 256;
constexpr std::uint32_t kLargeSpace = 512;
// More dwords than this go through memcpy.
constexpr std::uint32_t kInlineCopy = 32;
// Counts moves, not dwords: 8 dwords make 4 eight-byte moves and are written out one by one, while
// 10 dwords make 5 and become a loop.
constexpr std::uint32_t kLoopFrom = 5;

// Reads the eight-byte argument that follows the opcode dword. Bytecode is a stream of dwords, so
// the argument may sit at an address that is not a multiple of eight, hence the memcpy instead of
// a direct read.
std::uint64_t Pointer(const asDWORD* instruction)
{
    std::uint64_t value = 0;
    std::memcpy(&value, instruction + 1, sizeof value);
    return value;
}

// An application call that raised, asked to suspend or was aborted: the context then
// stops where the virtual machine would.
void AfterSystemCall(as::asIScriptContext* context)
{
    const auto& layout = CAngelScriptLayout::Current();
    auto* bytes = reinterpret_cast<unsigned char*>(context);
    std::int32_t status = 0;
    std::memcpy(&status, bytes + layout.contextStatus, sizeof status);
    // Only a context that is still active becomes suspended. If the call raised or aborted, the
    // status already says so and has to survive, even with a suspend request pending.
    if (bytes[layout.contextSuspendRequest] != 0 && status == kContextActive)
    {
        const std::int32_t suspended = as::asEXECUTION_SUSPENDED;
        std::memcpy(bytes + layout.contextStatus, &suspended, sizeof suspended);
    }
}

// Lives for a single instruction. It borrows the compilation and its emitter, and its methods run
// while translating: what they write is code that executes later, so a C++ branch here is settled
// at translation time and an emitted jump at run time.
class CObjects
{
public:
    CObjects(CJITCompilation& compilation, const asDWORD* instruction)
        : c(compilation), e(compilation.Code()), p(instruction), m_pEngine(EngineOf(compilation))
    {
    }

    bool Translate();

private:
    // A compilation without a function gives a null engine. Translate then accepts only the
    // opcodes that never touch m_pEngine.
    static as::asIScriptEngine* EngineOf(CJITCompilation& compilation)
    {
        return compilation.Function() != nullptr ? compilation.Function()->GetEngine() : nullptr;
    }
    // Variables are numbered in dwords downwards from the frame pointer: n = 3 is frame - 12, and
    // a negative n such as -2 is frame + 8. The width is in bits.
    MemRef Var(int n, std::uint32_t width) { return e.M(CJITCompilation::kFrame, -4 * n, width); }
    Reg R32(std::uint8_t n) { return e.R(n, 32); }
    Reg R64(std::uint8_t n) { return e.R(n, 64); }
    // The address just past this instruction, used wherever execution has to resume after it and
    // not repeat it.
    const asDWORD* Next() const { return p + JITRuntime::InstructionSize(p[0] & 0xFF); }
    as::asIScriptFunction* Behaviour(as::asITypeInfo* type, as::asEBehaviours wanted) const;

    void SaveState(const asDWORD* at, bool withFrame);
    void CallObjectMethod(as::asIScriptFunction* method, const Reg& object);
    void ReferenceCopy(bool pop);
    void Free();
    void Cast();
    void Copy();
    bool Allocate();
    bool Call();
    void SystemCall();
    void BoundOrInterfaceCall(bool bound);
    void CallPointer();
    void Return();
    void Suspend();

    CJITCompilation& c;
    Emitter& e;
    const asDWORD* p;
    as::asIScriptEngine* m_pEngine;
};

// Walks the type's behaviours and answers the first of the wanted kind, or null when the type has
// none. Callers test for null while translating and then emit no call at all.
as::asIScriptFunction* CObjects::Behaviour(as::asITypeInfo* type, as::asEBehaviours wanted) const
{
    for (as::asUINT i = 0; i < type->GetBehaviourCount(); ++i)
    {
        as::asEBehaviours behaviour = as::asBEHAVE_CONSTRUCT;
        as::asIScriptFunction* function = type->GetBehaviourByIndex(i, &behaviour);
        if (behaviour == wanted)
            return function;
    }
    return nullptr;
}

// Publishes the position and the stack and frame registers to the virtual machine's register
// block. Pass the instruction itself when a helper should see it as current, and Next() when a
// called script function must return to the instruction after it.
void CObjects::SaveState(const asDWORD* at, bool withFrame)
{
    MemRef program = e.M(CJITCompilation::kRegisters, kProgramPointer, 64);
    e.StorePointer(program, reinterpret_cast<std::uintptr_t>(at));
    e.Store(e.M(CJITCompilation::kRegisters, kStackPointer, 64), R64(CJITCompilation::kStack));
    if (withFrame)
        e.Store(e.M(CJITCompilation::kRegisters, kFramePointer, 64), R64(CJITCompilation::kFrame));
}

void CObjects::CallObjectMethod(as::asIScriptFunction* method, const Reg& object)
{
    // The engine calls the behaviour with its own description, native or generic.
    if (object.number != rsi)
        e.Mov(R64(rsi), object);
    // The format string has one letter per argument, in order: p for a pointer known now, r for a
    // register read at run time, c for an integer constant. It must match the list in length and
    // kind.
    e.CallCdecl(reinterpret_cast<const void*>(&JITRuntime::ObjectMethod), "prp",
                {static_cast<const void*>(m_pEngine), R64(rsi), static_cast<const void*>(method)});
}

// Assigns the handle on the stack to a destination. With pop set, the destination's address is
// taken off the stack first; otherwise it is the address of a variable named by the instruction.
// The source handle stays on the stack either way.
void CObjects::ReferenceCopy(bool pop)
{
    auto* type = reinterpret_cast<as::asITypeInfo*>(Pointer(p));
    const bool counted = (type->GetFlags() & as::asOBJ_NOCOUNT) == 0;
    // The destination's address.
    if (pop)
        e.Load(R64(rax), e.M(CJITCompilation::kStack, 0, 64));
    else
        e.Lea(R64(rax), Var(Word(p, 0), 64));
    if (pop)
        e.AddImm(R64(CJITCompilation::kStack), 8);
    // A type without reference counting needs no helper calls, so the copy is a plain pointer
    // store and no state is saved.
    if (!counted)
    {
        e.Load(R64(rcx), e.M(CJITCompilation::kStack, 0, 64));
        e.Store(e.M(rax, 0, 64), R64(rcx));
        return;
    }
    SaveState(p, true);
    // Helper calls may overwrite rax and rsi, so the destination address is parked at rsp + 8 and
    // the new handle at rsp. The code after each call reads them back from there.
    e.Store(e.M(rsp, 8, 64), R64(rax));
    e.Load(R64(rsi), e.M(CJITCompilation::kStack, 0, 64));
    e.Store(e.M(rsp, 0, 64), R64(rsi));
    // The new handle gets its reference before the old one is released, so that a
    // copy of the held object keeps it alive.
    if (as::asIScriptFunction* addRef = Behaviour(type, as::asBEHAVE_ADDREF))
    {
        e.And(R64(rsi), R64(rsi));
        std::uint8_t* none = e.JumpShortForward(OnEqual);
        CallObjectMethod(addRef, R64(rsi));
        e.PatchShort(none);
    }
    if (as::asIScriptFunction* release = Behaviour(type, as::asBEHAVE_RELEASE))
    {
        // Two loads: the first fetches the destination's address, the second the handle it still
        // holds. A null old handle skips the release.
        e.Load(R64(rsi), e.M(rsp, 8, 64));
        e.Load(R64(rsi), e.M(rsi, 0, 64));
        e.And(R64(rsi), R64(rsi));
        std::uint8_t* none = e.JumpShortForward(OnEqual);
        CallObjectMethod(release, R64(rsi));
        e.PatchShort(none);
    }
    // The destination is overwritten last, since the release above has to find the old handle in
    // it.
    e.Load(R64(rax), e.M(rsp, 0, 64));
    e.Load(R64(rdx), e.M(rsp, 8, 64));
    e.Store(e.M(rdx, 0, 64), R64(rax));
}

void CObjects::Free()
{
    auto* type = reinterpret_cast<as::asITypeInfo*>(Pointer(p));
    const as::asQWORD flags = type->GetFlags();
    MemRef variable = Var(Word(p, 0), 64);
    // A reference type without counting owns nothing through this variable, so clearing it is the
    // whole job.
    if ((flags & as::asOBJ_REF) != 0 && (flags & as::asOBJ_NOCOUNT) != 0)
    {
        e.Xor(R32(rax), R32(rax));
        e.Store(variable, R64(rax));
        return;
    }
    // An empty variable has nothing to release. The emitted jump passes over the helper calls and
    // the clearing, as the variable is null already.
    e.Load(R64(rsi), variable);
    e.And(R64(rsi), R64(rsi));
    std::uint8_t* none = e.JumpLongForward(OnEqual);
    SaveState(p, true);
    // The choice is made while translating. Reference types get their release behaviour, or no
    // call if they have none. Among the others a destructor comes first, then the list pattern,
    // which needs the type to walk its buffer, and what remains only gives its memory back.
    if ((flags & as::asOBJ_REF) != 0)
    {
        if (as::asIScriptFunction* release = Behaviour(type, as::asBEHAVE_RELEASE))
            CallObjectMethod(release, R64(rsi));
    }
    else if (as::asIScriptFunction* destructor = Behaviour(type, as::asBEHAVE_DESTRUCT))
        e.CallCdecl(reinterpret_cast<const void*>(&JITRuntime::Destroy), "prc",
                    {static_cast<const void*>(m_pEngine), R64(rsi), destructor->GetId()});
    else if ((flags & as::asOBJ_LIST_PATTERN) != 0)
        e.CallCdecl(reinterpret_cast<const void*>(&JITRuntime::DestroyList), "ppr",
                    {static_cast<const void*>(m_pEngine), static_cast<const void*>(type), R64(rsi)});
    else
        e.CallCdecl(reinterpret_cast<const void*>(&JITRuntime::Free), "pr",
                    {static_cast<const void*>(m_pEngine), R64(rsi)});
    // Clearing the variable keeps a second FREE of it harmless, because the null test above then
    // skips everything. The 32-bit xor also zeroes the upper half of rax, so the store writes
    // eight zero bytes.
    e.Xor(R32(rax), R32(rax));
    e.Store(Var(Word(p, 0), 64), R64(rax));
    e.PatchLong(none);
}

// The stack top holds the address of a handle, not the handle, so there are two loads with a null
// test after each. Either null skips the cast without calling the helper.
void CObjects::Cast()
{
    as::asITypeInfo* target = m_pEngine->GetTypeInfoById(static_cast<int>(p[1]));
    e.Load(R64(rsi), e.M(CJITCompilation::kStack, 0, 64));
    e.And(R64(rsi), R64(rsi));
    std::uint8_t* nullHandle = e.JumpLongForward(OnEqual);
    e.Load(R64(rdi), e.M(rsi, 0, 64));
    e.And(R64(rdi), R64(rdi));
    std::uint8_t* nullObject = e.JumpLongForward(OnEqual);
    SaveState(p, true);
    e.CallCdecl(reinterpret_cast<const void*>(&JITRuntime::Cast), "rp", {R64(rdi), static_cast<const void*>(target)});
    e.And(R64(rax), R64(rax));
    // A null answer means the object is not of the target type. The object register is then left
    // as it was, just as on the two null paths.
    std::uint8_t* failed = e.JumpShortForward(OnEqual);
    e.Store(e.M(CJITCompilation::kRegisters, kObjectRegister, 64), R64(rax));
    e.Xor(R32(rcx), R32(rcx));
    e.Store(e.M(CJITCompilation::kRegisters, kObjectType, 64), R64(rcx));
    e.PatchShort(failed);
    e.PatchLong(nullHandle);
    e.PatchLong(nullObject);
    // All the paths meet here, so the address is popped exactly once whatever the outcome.
    e.AddImm(R64(CJITCompilation::kStack), 8);
}

// Pops the destination address, copies the block from the source address beneath it, and leaves
// the destination address in the source's slot. The stack ends up one pointer shorter.
void CObjects::Copy()
{
    // Word is signed, but a size is not: 40000 dwords would read as -25536. The cast restores the
    // unsigned value before it is widened.
    const std::uint32_t dwords = static_cast<std::uint16_t>(Word(p, 0));
    e.Load(R64(rax), e.M(CJITCompilation::kStack, 0, 64));
    e.AddImm(R64(CJITCompilation::kStack), 8);
    e.And(R64(rax), R64(rax));
    std::uint8_t* destinationNull = e.JumpLongForward(OnEqual);
    e.Load(R64(rdx), e.M(CJITCompilation::kStack, 0, 64));
    e.And(R64(rdx), R64(rdx));
    std::uint8_t* sourceNull = e.JumpLongForward(OnEqual);
    // The source slot is overwritten only after both null tests have passed. On the failing path
    // the virtual machine runs the instruction again and needs both addresses still in place.
    e.Store(e.M(CJITCompilation::kStack, 0, 64), R64(rax));
    if (dwords > kInlineCopy)
    {
        e.Mov(R64(rsi), R64(rdx));
        e.Mov(R64(rdi), R64(rax));
        e.CallCdecl(reinterpret_cast<const void*>(&std::memcpy), "rrc", {R64(rdi), R64(rsi), 4 * dwords});
    }
    else if (dwords == 2)
    {
        e.Load(R64(rcx), e.M(rdx, 0, 64));
        e.Store(e.M(rax, 0, 64), R64(rcx));
    }
    else if (dwords == 1)
    {
        e.Load(R32(rcx), e.M(rdx, 0, 32));
        e.Store(e.M(rax, 0, 32), R32(rcx));
    }
    else if (dwords > 0)
    {
        // The string moves take their source from rsi and their destination from rdi. Exchanging
        // parks the previous contents of both in rdx and rax, from where they are put back after
        // the copy.
        e.Xchg(R64(rdx), R64(rsi));
        e.Xchg(R64(rax), R64(rdi));
        // An even size is copied in eight-byte moves, an odd one entirely in four-byte moves: 6
        // dwords give 3 moves of 8 bytes, 7 dwords give 7 moves of 4, which is enough for the
        // loop.
        const bool wide = dwords % 2 == 0;
        const std::uint32_t count = wide ? dwords / 2 : dwords;
        e.Direction(true);
        if (count >= kLoopFrom)
        {
            e.MovImm(R32(rcx), count);
            std::uint8_t* loop = e.WritePosition();
            e.StringCopy(wide ? 8 : 4);
            e.Loop(loop, Unconditional);
        }
        else
            for (std::uint32_t i = 0; i < count; ++i)
                e.StringCopy(wide ? 8 : 4);
        e.Mov(R64(rsi), R64(rdx));
        e.Mov(R64(rdi), R64(rax));
    }
    std::uint8_t* done = e.JumpShortForward(Unconditional);
    e.PatchLong(destinationNull);
    e.PatchLong(sourceNull);
    // The virtual machine repeats the pop and raises the null pointer itself.
    e.SubImm(R64(CJITCompilation::kStack), 8);
    c.EmitHandBack(p);
    e.PatchShort(done);
}

// Answers false only when a script object's constructor cannot be found, and does so before
// emitting anything. Script objects are built by a helper and then run their constructor as a
// script call; application objects get raw memory and, if there is an id, a system call on it.
bool CObjects::Allocate()
{
    auto* type = reinterpret_cast<as::asITypeInfo*>(Pointer(p));
    // The constructor's id follows the type pointer. A pointer takes two dwords on a 64-bit
    // platform, so this reads p[3].
    const auto constructorId = static_cast<std::int32_t>(p[1 + AS_PTR_SIZE]);
    const MemRef object = e.M(rsp, 16, 64);
    // This reference is relative to rax, so the context has to be loaded into rax right before
    // each comparison that uses it.
    const MemRef status = e.M(rax, CAngelScriptLayout::Current().contextStatus, 32);
    if ((type->GetFlags() & as::asOBJ_SCRIPT_OBJECT) != 0)
    {
        as::asIScriptFunction* constructor = m_pEngine->GetFunctionById(constructorId);
        if (constructor == nullptr)
            return false;
        SaveState(p, true);
        // The helper pushes the new object for its constructor and moves the program
        // pointer past the ALLOC; the constructor is then called like any script.
        e.CallCdecl(reinterpret_cast<const void*>(&JITRuntime::AllocScriptObject), "pppr",
                    {static_cast<const void*>(type), static_cast<const void*>(constructor),
                     static_cast<const void*>(m_pEngine), R64(CJITCompilation::kRegisters)});
        // The helper pushed onto the script stack through the register block, so the copy held in
        // the machine register is out of date and must be reloaded.
        e.Load(R64(CJITCompilation::kStack), e.M(CJITCompilation::kRegisters, kStackPointer, 64));
        if (c.EmitScriptCall(constructor))
            c.EmitChainedScriptCall(constructor, Next());
        else
            c.EmitLeave();
        return true;
    }
    e.CallCdecl(reinterpret_cast<const void*>(&JITRuntime::EngineAlloc), "pp",
                {static_cast<const void*>(m_pEngine), static_cast<const void*>(type)});
    if (constructorId != 0)
    {
        // The application constructor takes the memory from the stack as its object.
        e.Store(object, R64(rax));
        e.SubImm(R64(CJITCompilation::kStack), 8);
        e.Store(e.M(CJITCompilation::kStack, 0, 64), R64(rax));
        SaveState(p, true);
        e.Load(R64(rsi), e.M(CJITCompilation::kRegisters, kContext, 64));
        e.CallCdecl(reinterpret_cast<const void*>(&as::CallSystemFunction), "cr", {constructorId, R64(rsi)});
        // The call returns a 32-bit count of dwords and leaves the upper half of rax unspecified.
        // Moving eax to itself clears that half, so the count can serve as a 64-bit index: 3
        // dwords move the stack up by 12 bytes.
        e.Mov(R32(rax), R32(rax));
        e.Lea(R64(CJITCompilation::kStack), e.M(CJITCompilation::kStack, 0, 64).Indexed(R64(rax), 4));
        // A constructor that raised leaves no object: its memory goes back, and the
        // virtual machine handles the exception after the ALLOC.
        e.Load(R64(rax), e.M(CJITCompilation::kRegisters, kContext, 64));
        e.MovImm(R32(rcx), as::asEXECUTION_EXCEPTION);
        e.Cmp(R32(rcx), status);
        std::uint8_t* constructed = e.JumpLongForward(OnNotEqual);
        e.Load(R64(rsi), object);
        e.CallCdecl(reinterpret_cast<const void*>(&JITRuntime::Free), "pr",
                    {static_cast<const void*>(m_pEngine), R64(rsi)});
        // Drops the slot with the address the object would have gone to, so the stack is as deep
        // as after a successful ALLOC. Nothing is written through that address.
        e.AddImm(R64(CJITCompilation::kStack), 8);
        c.EmitHandBack(Next());
        e.PatchLong(constructed);
        e.Load(R64(rax), object);
    }
    // The address the object goes to, when there is one, lies under it.
    e.Load(R64(rcx), e.M(CJITCompilation::kStack, 0, 64));
    e.AddImm(R64(CJITCompilation::kStack), 8);
    e.And(R64(rcx), R64(rcx));
    std::uint8_t* nowhere = e.JumpShortForward(OnEqual);
    e.Store(e.M(rcx, 0, 64), R64(rax));
    e.PatchShort(nowhere);
    if (constructorId != 0)
    {
        // Aborted or suspended inside the constructor: the virtual machine stops after
        // the ALLOC.
        e.Load(R64(rax), e.M(CJITCompilation::kRegisters, kContext, 64));
        e.MovImm(R32(rcx), kContextActive);
        e.Cmp(R32(rcx), status);
        c.ExitToVM(OnNotEqual, true);
    }
    return true;
}

// The saved position is already the next instruction, so the callee's return continues there. An
// unknown function id answers false with nothing emitted, and Translate hands the instruction
// back.
bool CObjects::Call()
{
    as::asIScriptFunction* callee = m_pEngine->GetFunctionById(static_cast<int>(p[1]));
    if (callee == nullptr)
        return false;
    SaveState(Next(), true);
    if (c.EmitScriptCall(callee))
        c.EmitChainedScriptCall(callee);
    else
        c.EmitLeave();
    return true;
}

void CObjects::SystemCall()
{
    SaveState(p, true);
    e.Load(R64(rsi), e.M(CJITCompilation::kRegisters, kContext, 64));
    e.CallCdecl(reinterpret_cast<const void*>(&as::CallSystemFunction), "cr",
                {static_cast<std::int32_t>(p[1]), R64(rsi)});
    // The call answers the dwords its arguments took on the stack.
    e.Mov(R32(rax), R32(rax));
    e.Lea(R64(CJITCompilation::kStack), e.M(CJITCompilation::kStack, 0, 64).Indexed(R64(rax), 4));
    // The call may have changed the value register in the register block, so the machine copy is
    // refreshed before any later instruction reads it.
    e.Load(R64(CJITCompilation::kValue), e.M(CJITCompilation::kRegisters, kValueRegister, 64));
    // Two separate reasons to stop. A set suspend flag goes straight to the stop code; otherwise
    // the status is compared, and only an active context skips ahead to the next instruction.
    e.Load(e.R(rcx, 8), e.M(CJITCompilation::kRegisters, kProcessSuspend, 8));
    e.And(e.R(rcx, 8), e.R(rcx, 8));
    std::uint8_t* stop = e.JumpShortForward(OnNotEqual);
    e.Load(R64(rax), e.M(CJITCompilation::kRegisters, kContext, 64));
    e.MovImm(R32(rcx), kContextActive);
    e.Cmp(R32(rcx), e.M(rax, CAngelScriptLayout::Current().contextStatus, 32));
    std::uint8_t* running = e.JumpShortForward(OnEqual);
    e.PatchShort(stop);
    e.Load(R64(rdi), e.M(CJITCompilation::kRegisters, kContext, 64));
    e.CallCdecl(reinterpret_cast<const void*>(&AfterSystemCall), "r", {R64(rdi)});
    c.EmitHandBack(Next());
    e.PatchShort(running);
}

void CObjects::BoundOrInterfaceCall(bool bound)
{
    // Both kinds save the next instruction as the return position, then ask a helper to find the
    // real target from the context at run time: a bound call by its id, an interface call by the
    // interface method's description.
    SaveState(Next(), true);
    e.Load(R64(rdi), e.M(CJITCompilation::kRegisters, kContext, 64));
    if (bound)
        e.CallCdecl(reinterpret_cast<const void*>(&JITRuntime::BoundFunction), "rc",
                    {R64(rdi), static_cast<std::int32_t>(p[1])});
    else
        e.CallCdecl(reinterpret_cast<const void*>(&JITRuntime::InterfaceCall), "rp",
                    {R64(rdi), static_cast<const void*>(m_pEngine->GetFunctionById(static_cast<int>(p[1])))});
    // In this mode the helper's work is followed by leaving native code in every case. A bound
    // call that answered null first exits to the virtual machine.
    if ((c.Flags() & asCJITCompiler::kNoNativeScriptCalls) != 0)
    {
        if (bound)
        {
            e.And(R64(rax), R64(rax));
            c.ExitToVM(OnEqual, false);
        }
        c.EmitLeave();
        return;
    }
    e.And(R64(rax), R64(rax));
    c.LeaveIf(OnEqual);
    c.EmitRuntimeChainedCall();
}

void CObjects::CallPointer()
{
    const auto& layout = CAngelScriptLayout::Current();
    e.Load(R64(rsi), Var(Word(p, 0), 64));
    // Null has to be ruled out before the function's type is read through the pointer. Only plain
    // script functions carry on natively.
    e.And(R64(rsi), R64(rsi));
    std::uint8_t* nullPointer = e.JumpShortForward(OnEqual);
    e.MovImm(R32(rcx), as::asFUNC_SCRIPT);
    e.Cmp(R32(rcx), e.M(rsi, layout.functionType, 32));
    std::uint8_t* script = e.JumpLongForward(OnEqual);
    e.PatchShort(nullPointer);
    // Null, application functions and delegates are the virtual machine's.
    c.EmitHandBack(p);
    e.PatchLong(script);
    SaveState(Next(), true);
    e.Load(R64(rdi), e.M(CJITCompilation::kRegisters, kContext, 64));
    e.CallCdecl(reinterpret_cast<const void*>(&JITRuntime::ScriptCall), "rr", {R64(rdi), R64(rsi)});
    c.EmitLeave();
}

// The helper unwinds the call, after which the stack pointer is reloaded from the register block
// and the callee's arguments are dropped: an argument size of 3 dwords adds 12 bytes. Stack and
// value registers are written back before leaving, because the caller may resume outside this
// code.
void CObjects::Return()
{
    if ((c.Flags() & asCJITCompiler::kNoNativeScriptCalls) != 0)
    {
        c.EmitHandBack(p);
        c.SetFallThroughClosed(true);
        return;
    }
    e.Load(R64(rdi), e.M(CJITCompilation::kRegisters, kContext, 64));
    e.CallCdecl(reinterpret_cast<const void*>(&JITRuntime::Return), "r", {R64(rdi)});
    e.Load(R64(CJITCompilation::kStack), e.M(CJITCompilation::kRegisters, kStackPointer, 64));
    const auto arguments = static_cast<std::uint16_t>(Word(p, 0));
    if (arguments != 0)
        e.AddImm(R64(CJITCompilation::kStack), 4 * arguments);
    e.Store(e.M(CJITCompilation::kRegisters, kStackPointer, 64), R64(CJITCompilation::kStack));
    e.Store(e.M(CJITCompilation::kRegisters, kValueRegister, 64), R64(CJITCompilation::kValue));
    c.EmitLeave();
}

void CObjects::Suspend()
{
    // Nothing is emitted in this mode, yet Translate still reports the instruction as handled, so
    // it simply vanishes from the native code.
    if ((c.Flags() & asCJITCompiler::kNoSuspend) != 0)
        return;
    // The flag is tested inline, so the helper call is paid for only when something asked for
    // attention. The helper's answer then decides whether to exit.
    e.Load(e.R(rcx, 8), e.M(CJITCompilation::kRegisters, kProcessSuspend, 8));
    e.And(e.R(rcx, 8), e.R(rcx, 8));
    std::uint8_t* over = e.JumpLongForward(OnEqual);
    SaveState(p, true);
    e.Load(R64(rdi), e.M(CJITCompilation::kRegisters, kContext, 64));
    e.CallCdecl(reinterpret_cast<const void*>(&JITRuntime::Suspend), "r", {R64(rdi)});
    e.And(e.R(rax, 8), e.R(rax, 8));
    c.ExitToVM(OnNotEqual, false);
    e.PatchLong(over);
}

bool CObjects::Translate()
{
    const auto op = static_cast<as::asEBCInstr>(p[0] & 0xFF);
    std::uint32_t space = 0;
    switch (op)
    {
    case as::asBC_LOADOBJ: case as::asBC_STOREOBJ: case as::asBC_GETOBJ: case as::asBC_GETOBJREF:
    case as::asBC_GETREF: case as::asBC_CHKREF: case as::asBC_LoadThisR: space = kSmallSpace; break;
    case as::asBC_COPY: case as::asBC_FREE: case as::asBC_SUSPEND: case as::asBC_RET: case as::asBC_CallPtr:
        space = kCallSpace;
        break;
    case as::asBC_REFCPY: case as::asBC_RefCpyV: case as::asBC_Cast: case as::asBC_CALL: case as::asBC_CALLSYS:
    case as::asBC_CALLBND: case as::asBC_CALLINTF: case as::asBC_ALLOC: space = kLargeSpace; break;
    default: return false;
    }
    // Moves and copies need no engine; everything else reads types and functions.
    const bool plain = op == as::asBC_COPY || op == as::asBC_LoadThisR || op == as::asBC_CHKREF ||
                       op == as::asBC_LOADOBJ || op == as::asBC_STOREOBJ || op == as::asBC_GETOBJ ||
                       op == as::asBC_GETOBJREF || op == as::asBC_GETREF || op == as::asBC_SUSPEND ||
                       op == as::asBC_RET;
    if (m_pEngine == nullptr && !plain)
        return false;
    // Without room nothing is emitted, but the answer is still true: the opcode belongs to this
    // family and must not be offered to another.
    if (!c.ReserveCodeSpace(space))
        return true;
    c.CountNative(op);

    const MemRef top = e.M(CJITCompilation::kStack, 0, 64);
    // These cases have to mirror the first switch. An opcode added only there would reserve space
    // and be counted, then be refused here.
    switch (op)
    {
    // The handle moves from the variable to the object register and the variable is cleared, so
    // just one of them owns the reference. STOREOBJ does the same in the other direction.
    case as::asBC_LOADOBJ:
        e.Load(R64(rax), Var(Word(p, 0), 64));
        e.Xor(R32(rcx), R32(rcx));
        e.Store(e.M(CJITCompilation::kRegisters, kObjectType, 64), R64(rcx));
        e.Store(e.M(CJITCompilation::kRegisters, kObjectRegister, 64), R64(rax));
        e.Store(Var(Word(p, 0), 64), R64(rcx));
        break;
    case as::asBC_STOREOBJ:
        e.Xor(R32(rcx), R32(rcx));
        e.Load(R64(rax), e.M(CJITCompilation::kRegisters, kObjectRegister, 64));
        e.Store(Var(Word(p, 0), 64), R64(rax));
        e.Store(e.M(CJITCompilation::kRegisters, kObjectRegister, 64), R64(rcx));
        break;
    // The stack slot k dwords up holds a variable number, which is replaced by that variable's
    // handle; the variable is then cleared. The number is negated because variables lie below the
    // frame: 3 becomes an index of -3 dwords, or frame - 12.
    case as::asBC_GETOBJ:
    {
        const auto k = static_cast<std::uint16_t>(Word(p, 0));
        e.Lea(R64(rax), e.M(CJITCompilation::kStack, 4 * k, 64));
        e.Load(R64(rdx), e.M(rax, 0, 64));
        e.Neg(R64(rdx));
        e.Lea(R64(rcx), e.M(CJITCompilation::kFrame, 0, 64).Indexed(R64(rdx), 4));
        e.Load(R64(rdx), e.M(rcx, 0, 64));
        e.Store(e.M(rax, 0, 64), R64(rdx));
        e.Xor(R32(rdx), R32(rdx));
        e.Store(e.M(rcx, 0, 64), R64(rdx));
        break;
    }
    // Works on the same kind of slot as GETOBJ but leaves the variable alone. GETOBJREF puts the
    // variable's contents in the slot, GETREF the variable's address.
    case as::asBC_GETOBJREF: case as::asBC_GETREF:
    {
        const auto k = static_cast<std::uint16_t>(Word(p, 0));
        e.Lea(R64(rax), e.M(CJITCompilation::kStack, 4 * k, 64));
        e.Load(R64(rcx), e.M(rax, 0, 64));
        e.Neg(R64(rcx));
        const MemRef variable = e.M(CJITCompilation::kFrame, 0, 64).Indexed(R64(rcx), 4);
        if (op == as::asBC_GETOBJREF)
            e.Load(R64(rdx), variable);
        else
            e.Lea(R64(rdx), variable);
        e.Store(e.M(rax, 0, 64), R64(rdx));
        break;
    }
    case as::asBC_CHKREF:
        e.Load(R64(rax), top);
        e.And(R64(rax), R64(rax));
        c.ExitToVM(OnEqual, false);
        break;
    case as::asBC_LoadThisR:
    {
        const std::int16_t k = Word(p, 0);
        e.Load(R64(CJITCompilation::kValue), e.M(CJITCompilation::kFrame, 0, 64));
        // The null test comes before the offset is added, since null plus an offset would no
        // longer be zero.
        e.And(R64(CJITCompilation::kValue), R64(CJITCompilation::kValue));
        c.ExitToVM(OnEqual, false);
        if (k > 0)
            e.AddImm(R64(CJITCompilation::kValue), k);
        else if (k < 0)
            e.SubImm(R64(CJITCompilation::kValue), -k);
        break;
    }
    case as::asBC_COPY: Copy(); break;
    case as::asBC_REFCPY: ReferenceCopy(true); break;
    case as::asBC_RefCpyV: ReferenceCopy(false); break;
    case as::asBC_FREE: Free(); break;
    case as::asBC_Cast: Cast(); break;
    case as::asBC_ALLOC:
        // Both Allocate and Call refuse before emitting a byte, so the hand-back is the
        // instruction's entire code. Nothing runs on past it, which the flag records.
        if (!Allocate())
        {
            c.EmitHandBack(p);
            c.SetFallThroughClosed(true);
        }
        break;
    case as::asBC_CALL:
        if (!Call())
        {
            c.EmitHandBack(p);
            c.SetFallThroughClosed(true);
        }
        break;
    // Thiscall1 stays with the virtual machine: its direct call of the method is
    // faster than the general application call made here.
    case as::asBC_CALLSYS: SystemCall(); break;
    case as::asBC_CALLBND: BoundOrInterfaceCall(true); break;
    case as::asBC_CALLINTF: BoundOrInterfaceCall(false); break;
    case as::asBC_CallPtr: CallPointer(); break;
    case as::asBC_RET: Return(); break;
    case as::asBC_SUSPEND: Suspend(); break;
    default: return false;
    }
    return true;
}

} // namespace

bool TranslateObjects(CJITCompilation& compilation, const asDWORD* instruction)
{
    return CObjects(compilation, instruction).Translate();
}
