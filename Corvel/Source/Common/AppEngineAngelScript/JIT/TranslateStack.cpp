/*
 * Emits x86-64 code for the bytecode that pushes, pops, loads, stores and copies values between
 * the script stack, variables, globals and the value register. Translate first tries to fuse the
 * instruction with its followers, then treats it as a push, and finally as a single operation. Two
 * pieces of state in the compilation link successive instructions: the cache, which tells what rax
 * or xmm0 still holds so that a reload can be skipped, and the unfilled bytes of a push run, which
 * let neighbouring pushes share one stack adjustment. Both must be kept true on each path that
 * continues.
 */
#include "AppEngineAngelScript/JIT/TranslateStack.h"

#include "AppEngineAngelScript/JIT/CInstructionTranslator.h"

#include <cstring>

using namespace assembler;
using ECache = CJITCompilation::ECache;
namespace JITRuntime = Corvel::AngelScriptEngine::JITRuntime;

namespace {

using asDWORD = AS_NAMESPACE_QUALIFIER asDWORD;

// The library's opcodes under short names.
enum : std::uint8_t
{
    PopPtr = AS_NAMESPACE_QUALIFIER asBC_PopPtr,
    PshGPtr = AS_NAMESPACE_QUALIFIER asBC_PshGPtr,
    PshC4 = AS_NAMESPACE_QUALIFIER asBC_PshC4,
    PshV4 = AS_NAMESPACE_QUALIFIER asBC_PshV4,
    PSF = AS_NAMESPACE_QUALIFIER asBC_PSF,
    SwapPtr = AS_NAMESPACE_QUALIFIER asBC_SwapPtr,
    NOT = AS_NAMESPACE_QUALIFIER asBC_NOT,
    PshG4 = AS_NAMESPACE_QUALIFIER asBC_PshG4,
    LdGRdR4 = AS_NAMESPACE_QUALIFIER asBC_LdGRdR4,
    PshC8 = AS_NAMESPACE_QUALIFIER asBC_PshC8,
    PshVPtr = AS_NAMESPACE_QUALIFIER asBC_PshVPtr,
    RDSPtr = AS_NAMESPACE_QUALIFIER asBC_RDSPtr,
    PopRPtr = AS_NAMESPACE_QUALIFIER asBC_PopRPtr,
    PshRPtr = AS_NAMESPACE_QUALIFIER asBC_PshRPtr,
    PshNull = AS_NAMESPACE_QUALIFIER asBC_PshNull,
    ClrVPtr = AS_NAMESPACE_QUALIFIER asBC_ClrVPtr,
    OBJTYPE = AS_NAMESPACE_QUALIFIER asBC_OBJTYPE,
    TYPEID = AS_NAMESPACE_QUALIFIER asBC_TYPEID,
    SetV1 = AS_NAMESPACE_QUALIFIER asBC_SetV1,
    SetV2 = AS_NAMESPACE_QUALIFIER asBC_SetV2,
    SetV4 = AS_NAMESPACE_QUALIFIER asBC_SetV4,
    SetV8 = AS_NAMESPACE_QUALIFIER asBC_SetV8,
    ADDSi = AS_NAMESPACE_QUALIFIER asBC_ADDSi,
    CpyVtoV4 = AS_NAMESPACE_QUALIFIER asBC_CpyVtoV4,
    CpyVtoV8 = AS_NAMESPACE_QUALIFIER asBC_CpyVtoV8,
    CpyVtoR4 = AS_NAMESPACE_QUALIFIER asBC_CpyVtoR4,
    CpyVtoR8 = AS_NAMESPACE_QUALIFIER asBC_CpyVtoR8,
    CpyVtoG4 = AS_NAMESPACE_QUALIFIER asBC_CpyVtoG4,
    CpyRtoV4 = AS_NAMESPACE_QUALIFIER asBC_CpyRtoV4,
    CpyRtoV8 = AS_NAMESPACE_QUALIFIER asBC_CpyRtoV8,
    CpyGtoV4 = AS_NAMESPACE_QUALIFIER asBC_CpyGtoV4,
    WRTV1 = AS_NAMESPACE_QUALIFIER asBC_WRTV1,
    WRTV2 = AS_NAMESPACE_QUALIFIER asBC_WRTV2,
    WRTV4 = AS_NAMESPACE_QUALIFIER asBC_WRTV4,
    WRTV8 = AS_NAMESPACE_QUALIFIER asBC_WRTV8,
    RDR1 = AS_NAMESPACE_QUALIFIER asBC_RDR1,
    RDR2 = AS_NAMESPACE_QUALIFIER asBC_RDR2,
    RDR4 = AS_NAMESPACE_QUALIFIER asBC_RDR4,
    RDR8 = AS_NAMESPACE_QUALIFIER asBC_RDR8,
    LDG = AS_NAMESPACE_QUALIFIER asBC_LDG,
    LDV = AS_NAMESPACE_QUALIFIER asBC_LDV,
    PGA = AS_NAMESPACE_QUALIFIER asBC_PGA,
    VAR = AS_NAMESPACE_QUALIFIER asBC_VAR,
    SetG4 = AS_NAMESPACE_QUALIFIER asBC_SetG4,
    ChkRefS = AS_NAMESPACE_QUALIFIER asBC_ChkRefS,
    ChkNullV = AS_NAMESPACE_QUALIFIER asBC_ChkNullV,
    ChkNullS = AS_NAMESPACE_QUALIFIER asBC_ChkNullS,
    ClrHi = AS_NAMESPACE_QUALIFIER asBC_ClrHi,
    FuncPtr = AS_NAMESPACE_QUALIFIER asBC_FuncPtr,
    LoadThisR = AS_NAMESPACE_QUALIFIER asBC_LoadThisR,
    PshV8 = AS_NAMESPACE_QUALIFIER asBC_PshV8,
    LoadRObjR = AS_NAMESPACE_QUALIFIER asBC_LoadRObjR,
    LoadVObjR = AS_NAMESPACE_QUALIFIER asBC_LoadVObjR,
    AllocMem = AS_NAMESPACE_QUALIFIER asBC_AllocMem,
    SetListSize = AS_NAMESPACE_QUALIFIER asBC_SetListSize,
    SetListType = AS_NAMESPACE_QUALIFIER asBC_SetListType,
    PshListElmnt = AS_NAMESPACE_QUALIFIER asBC_PshListElmnt,
    COPY = AS_NAMESPACE_QUALIFIER asBC_COPY,
};

// Copy reserves this much before emitting, so each of its variants has to fit.
constexpr std::uint32_t kCopySpace = 128;
// Above this many dwords COPY calls memcpy.
constexpr std::uint32_t kInlineCopyDwords = 32;
// From this many moves on COPY loops.
constexpr std::uint32_t kLoopMoves = 5;

// Gives the bytes an opcode adds to a push run, or 0 when it cannot be part of one. PshListElmnt
// pushes a pointer too, but lowers the stack itself, so it counts as 0 and ends a run. An opcode
// with a size here needs a case in Push that fills its slot.
std::uint32_t PushSize(std::uint32_t op)
{
    switch (op)
    {
    case PshGPtr:
    case PSF:
    case PshC8:
    case PshVPtr:
    case PshRPtr:
    case PshNull:
    case OBJTYPE:
    case PGA:
    case VAR:
    case FuncPtr:
    case PshV8: return 8;
    case PshC4:
    case PshV4:
    case PshG4:
    case TYPEID: return 4;
    default: return 0;
    }
}

class CStackTranslator : public CInstructionTranslator
{
public:
    using CInstructionTranslator::CInstructionTranslator;
    std::uint32_t Translate();

private:
    static std::int32_t Word0(const asDWORD* code) { return Word(code, 0); }
    static std::int32_t Word1(const asDWORD* code) { return Word(code, 1); }
    static std::uint32_t UWord0(const asDWORD* code) { return UWord(code, 0); }
    // Afterwards rax holds the pointer at the stack top. The load is skipped when the previous
    // instruction left it there, so call this before anything else overwrites rax.
    void LoadTopUnlessCached()
    {
        if (!m_C.Cached(ECache::Top64))
            m_E.Load(R(rax, 64), Top());
    }
    // The slot of a push of size bytes inside its run, opening the run when needed.
    MemRef Slot(std::uint32_t size);
    void ClosePush(ECache cache);
    std::uint32_t Push();
    std::uint32_t Copy();
    std::uint32_t TryGroup();
};

// The first push of a run looks ahead, adds up the sizes and lowers the stack once; each push then
// fills its place from the top down. PshV4, PshVPtr, PshC4 make 4 + 8 + 4 = 16 bytes, and their
// slots are at offsets 12, 4 and 0. The instruction at the compilation's position must itself be a
// push, or the total would not cover its size.
MemRef CStackTranslator::Slot(std::uint32_t size)
{
    std::uint32_t& unfilled = m_C.PushUnfilled();
    if (unfilled == 0)
    {
        std::uint32_t total = 0;
        const std::uint32_t start = m_C.Position();
        for (std::uint32_t at = start; at < m_C.Length(); at = m_C.Next(at))
        {
            const std::uint32_t op = m_C.ByteCode()[at] & 0xFF;
            const std::uint32_t bytes = PushSize(op);
            // A run ends before a jump target, because code jumping there would have missed the
            // shared adjustment, and before an opcode handed back to the virtual machine, which
            // needs the true stack pointer. The first push may be a jump target, as the adjustment
            // is emitted with it.
            if (bytes == 0 || asCJITCompiler::IsHandedBack(op) || (at != start && m_C.IsJumpTarget(at)))
                break;
            total += bytes;
        }
        m_E.SubImm(R(CJITCompilation::kStack, 64), static_cast<std::int32_t>(total));
        unfilled = total;
    }
    // Subtracting first turns the remainder into this push's offset. It reaches 0 with the last
    // push of the run, whose slot is the stack top.
    unfilled -= size;
    return Top(static_cast<std::int32_t>(unfilled), size * 8);
}

// The claim that rax holds the stack top is true only after the run's last push. Before that, the
// stack pointer already lies below the slot just written, so nothing may be cached.
void CStackTranslator::ClosePush(ECache cache)
{
    m_C.SetCache(m_C.PushUnfilled() == 0 ? cache : ECache::Empty);
}

// Emits one push into its slot of the run. Cases that leave the pushed value in rax offer it to
// ClosePush as cached; those that store an immediate or the value register do not pass through rax
// and offer nothing.
std::uint32_t CStackTranslator::Push()
{
    const std::uint32_t size = PushSize(m_Op);
    switch (m_Op)
    {
    case PshGPtr:
        m_E.Load(R(rax, 64), m_E.Abs(Qword(m_pCode), 64));
        m_E.Store(Slot(size), R(rax, 64));
        ClosePush(ECache::Top64);
        break;
    case PshC4:
    {
        MemRef slot = Slot(size);
        m_E.StoreImm(slot, static_cast<std::int32_t>(Dword(m_pCode)));
        ClosePush(ECache::Empty);
        break;
    }
    case PshV4:
        m_E.Load(R(rax, 32), Var(Word0(m_pCode)));
        m_E.Store(Slot(size), R(rax, 32));
        ClosePush(ECache::Top32);
        break;
    case PSF:
        m_E.Lea(R(rax, 64), Var(Word0(m_pCode)));
        m_E.Store(Slot(size), R(rax, 64));
        ClosePush(ECache::Top64);
        break;
    case PshG4:
        m_E.Load(R(rax, 32), m_E.Abs(Qword(m_pCode), 32));
        m_E.Store(Slot(size), R(rax, 32));
        ClosePush(ECache::Top32);
        break;
    case PshC8:
        m_E.MovImm(R(rax, 64), Qword(m_pCode));
        m_E.Store(Slot(size), R(rax, 64));
        ClosePush(ECache::Empty);
        break;
    case PshVPtr:
    case PshV8:
        m_E.Load(R(rax, 64), Var(Word0(m_pCode), 64));
        m_E.Store(Slot(size), R(rax, 64));
        ClosePush(m_Op == PshVPtr ? ECache::Top64 : ECache::Empty);
        break;
    case PshRPtr:
        m_E.Store(Slot(size), Value(64));
        ClosePush(ECache::Empty);
        break;
    case PshNull:
        // Zeroing the 32-bit register clears all of rax, so the 64-bit store below pushes a full
        // null pointer.
        m_E.Xor(R(rax, 32), R(rax, 32));
        m_E.Store(Slot(size), R(rax, 64));
        ClosePush(ECache::Top64);
        break;
    case OBJTYPE:
    case PGA:
    case FuncPtr:
    {
        MemRef slot = Slot(size);
        m_E.StorePointer(slot, Qword(m_pCode));
        ClosePush(ECache::Empty);
        break;
    }
    case VAR:
    {
        MemRef slot = Slot(size);
        // The variable number is sign-extended to fill the pointer-sized slot: -2 is stored as
        // eight bytes and still reads as -2. GETOBJ, GETOBJREF and GETREF later read the slot as
        // 64 bits and negate it to find the variable.
        m_E.StorePointer(slot, static_cast<std::uint64_t>(static_cast<std::int64_t>(Word0(m_pCode))));
        ClosePush(ECache::Empty);
        break;
    }
    case TYPEID:
    {
        MemRef slot = Slot(size);
        m_E.StoreImm(slot, static_cast<std::int32_t>(Dword(m_pCode)));
        ClosePush(ECache::Empty);
        break;
    }
    default: return 0;
    }
    return m_Size;
}

// Pops the destination address into rax, copies from the source address beneath it, and leaves the
// destination in the source's slot. If there is no room, the instruction still counts as taken.
std::uint32_t CStackTranslator::Copy()
{
    if (!m_C.ReserveCodeSpace(kCopySpace))
        return m_Size;
    const std::uint32_t dwords = UWord0(m_pCode);
    // Both variants collect the jumps of their null tests here, so that one hand-back serves them
    // all.
    std::uint8_t* toFail[4] = {};
    int fails = 0;
    LoadTopUnlessCached();
    m_E.AddImm(R(CJITCompilation::kStack, 64), 8);
    if (dwords > kInlineCopyDwords)
    {
        m_E.Load(R(rsi, 64), Top());
        m_E.And(R(rax, 64), R(rax, 64));
        // A short jump reaches at most 127 bytes forward, so the code from the first test to the
        // hand-back has to stay within that distance.
        toFail[fails++] = m_E.JumpShortForward(OnEqual);
        m_E.And(R(rsi, 64), R(rsi, 64));
        toFail[fails++] = m_E.JumpShortForward(OnEqual);
        // Written only when neither pointer is null. The hand-back path needs the source address
        // still in its slot, because the virtual machine starts the instruction over.
        m_E.Store(Top(), R(rax, 64));
        m_E.CallCdecl(reinterpret_cast<const void*>(&std::memcpy), "rrc",
                      {R(rax, 64), R(rsi, 64), static_cast<std::uint32_t>(dwords * 4)});
    }
    else
    {
        m_E.And(R(rax, 64), R(rax, 64));
        toFail[fails++] = m_E.JumpShortForward(OnEqual);
        m_E.Load(R(rdx, 64), Top());
        m_E.And(R(rdx, 64), R(rdx, 64));
        toFail[fails++] = m_E.JumpShortForward(OnEqual);
        m_E.Store(Top(), R(rax, 64));
        if (dwords == 2)
        {
            m_E.Load(R(rcx, 64), m_E.M(rdx, 0, 64));
            m_E.Store(m_E.M(rax, 0, 64), R(rcx, 64));
        }
        else if (dwords == 1)
        {
            m_E.Load(R(rcx, 32), m_E.M(rdx, 0, 32));
            m_E.Store(m_E.M(rax, 0, 32), R(rcx, 32));
        }
        else if (dwords != 0)
        {
            // The string moves read through rsi and write through rdi. The exchange sets both up
            // and keeps their former contents in rdx and rax, to be restored after the copy.
            m_E.Xchg(R(rdx, 64), R(rsi, 64));
            m_E.Xchg(R(rax, 64), R(rdi, 64));
            // Even sizes go in eight-byte moves, odd ones in four-byte moves: 8 dwords give 4
            // moves written out in a row, 12 dwords give 6 and use the loop, 5 dwords give 5 small
            // moves and loop as well.
            const bool even = dwords % 2 == 0;
            const std::uint32_t moves = even ? dwords / 2 : dwords;
            const unsigned step = even ? 8 : 4;
            if (moves >= kLoopMoves)
            {
                m_E.MovImm(R(rcx, 32), moves);
                m_E.Direction(true);
                std::uint8_t* loop = m_E.WritePosition();
                m_E.StringCopy(step);
                m_E.Loop(loop, Unconditional);
            }
            else
            {
                m_E.Direction(true);
                for (std::uint32_t i = 0; i < moves; ++i)
                    m_E.StringCopy(step);
            }
            m_E.Mov(R(rsi, 64), R(rdx, 64));
            m_E.Mov(R(rdi, 64), R(rax, 64));
        }
    }
    // Without this jump a successful copy would run on into the hand-back.
    std::uint8_t* over = m_E.JumpShortForward(Unconditional);
    for (int i = 0; i < fails; ++i)
        m_E.PatchShort(toFail[i]);
    // The virtual machine repeats the pop and raises its exception.
    m_E.SubImm(R(CJITCompilation::kStack, 64), 8);
    m_C.EmitHandBack(m_pCode);
    m_E.PatchShort(over);
    // The hand-back ends only its own path; the successful copy continues with the next
    // instruction, so the fall-through is open again.
    m_C.SetFallThroughClosed(false);
    // The copy has used rax for its own ends, and memcpy may overwrite xmm0 too, so no earlier
    // knowledge about them holds.
    m_C.DropCache();
    return m_Size;
}

// Looks for short sequences that are cheaper when emitted together. It answers the dwords of
// everything it consumed, so the caller skips the followers, or 0 with nothing emitted when no
// pattern fits.
std::uint32_t CStackTranslator::TryGroup()
{
    const std::uint32_t at = m_C.Position();
    const std::uint32_t second = at + m_Size;
    // A follower that is a jump target needs an entry point of its own, which fused code would not
    // have.
    if (second >= m_C.Length() || m_C.IsJumpTarget(second))
        return 0;
    const asDWORD* next = m_C.ByteCode() + second;
    const std::uint32_t third = m_C.Next(second);

    // Equal constants set in a row share one load of eax. Three SetV4 of 0 become one xor and
    // three stores; at two dwords each, the group answers 6.
    if (m_Op == SetV4 && FollowerIs(second, SetV4) && Dword(next) == Dword(m_pCode))
    {
        const std::uint32_t value = Dword(m_pCode);
        const bool triple = FollowerIs(third, SetV4) && Dword(m_C.ByteCode() + third) == value;
        m_C.CountNative(SetV4);
        m_C.CountNative(SetV4);
        if (triple)
            m_C.CountNative(SetV4);
        if (value == 0)
            m_E.Xor(R(rax, 32), R(rax, 32));
        else
            m_E.MovImm(R(rax, 32), value);
        m_E.Store(Var(Word0(m_pCode)), R(rax, 32));
        m_E.Store(Var(Word0(next)), R(rax, 32));
        if (triple)
            m_E.Store(Var(Word0(m_C.ByteCode() + third)), R(rax, 32));
        m_C.DropCache();
        return triple ? m_C.Next(third) - at : third - at;
    }
    // The second instruction copies the variable the first has just written, so both stores can
    // come straight from the value register without reading the variable back.
    if (m_Op == CpyRtoV4 && FollowerIs(second, CpyVtoV4) && Word1(next) == Word0(m_pCode))
    {
        m_C.CountNative(CpyRtoV4);
        m_C.CountNative(CpyVtoV4);
        m_E.Store(Var(Word0(m_pCode)), Value(32));
        m_E.Store(Var(Word0(next)), Value(32));
        m_C.DropCache();
        return third - at;
    }
    // This is a member read through a pointer variable: push the pointer, add the member's offset,
    // read what is there. Fused, it takes one null test and one load with a displacement, and the
    // usual path writes the stack slot just once.
    if (m_Op == PshVPtr && FollowerIs(second, ADDSi) && FollowerIs(third, RDSPtr))
    {
        m_C.CountNative(PshVPtr);
        m_C.CountNative(ADDSi);
        m_C.CountNative(RDSPtr);
        // The push is the last (or only) one of its run: its slot is the top.
        m_E.Load(R(rax, 64), Var(Word0(m_pCode), 64));
        // ADDSi is not a push and ends the run, so this slot is at offset 0. That holds for a run
        // opened here and for one with exactly 8 bytes left, the two states in which Translate
        // lets this pattern through.
        MemRef top = Slot(8);
        m_E.And(R(rax, 64), R(rax, 64));
        std::uint8_t* ok = m_E.JumpShortForward(OnNotEqual);
        // The virtual machine resumes at the ADDSi with the null pushed and raises there.
        m_E.Store(top, R(rax, 64));
        m_C.EmitHandBack(m_C.ByteCode() + second);
        m_E.PatchShort(ok);
        m_E.Load(R(rax, 64), m_E.M(rax, Word0(next), 64));
        m_E.Store(top, R(rax, 64));
        m_C.SetFallThroughClosed(false);
        m_C.SetCache(ECache::Top64);
        return m_C.Next(third) - at;
    }
    // The same member read with the pointer already on the stack. The null test comes before any
    // store, so on a hand-back the virtual machine finds the stack as it was before the ADDSi.
    if (m_Op == ADDSi && FollowerIs(second, RDSPtr))
    {
        m_C.CountNative(ADDSi);
        m_C.CountNative(RDSPtr);
        LoadTopUnlessCached();
        m_E.And(R(rax, 64), R(rax, 64));
        HandBackIfZero(at);
        m_E.Load(R(rax, 64), m_E.M(rax, Word0(m_pCode), 64));
        m_E.Store(Top(), R(rax, 64));
        m_C.SetFallThroughClosed(false);
        m_C.SetCache(ECache::Top64);
        return third - at;
    }
    if (m_Op == RDR4 && FollowerIs(second, PshV4) && Word0(next) == Word0(m_pCode))
    {
        m_C.CountNative(RDR4);
        m_C.CountNative(PshV4);
        m_E.Load(R(rax, 32), m_E.M(CJITCompilation::kValue, 0, 32));
        m_E.Store(Var(Word0(m_pCode)), R(rax, 32));
        // Slot scans from the compilation's position, which still points at the RDR4. That is not
        // a push, so the scan would stop at once with a total of 0; the position is therefore
        // moved to the PshV4 for the call and put back afterwards.
        m_C.SetPosition(second);
        m_E.Store(Slot(4), R(rax, 32));
        m_C.SetPosition(at);
        ClosePush(ECache::Top32);
        return third - at;
    }
    return 0;
}

std::uint32_t CStackTranslator::Translate()
{
    // Inside an open run the stack is already lowered for pushes still to come, so groups are
    // normally tried only outside one. The exception is a PshVPtr that fills the run's last 8
    // bytes, since its slot is then the stack top.
    if (m_C.PushUnfilled() == 0 || (m_Op == PshVPtr && m_C.PushUnfilled() == 8))
        if (const std::uint32_t used = TryGroup())
            return used;
    if (PushSize(m_Op) != 0)
    {
        m_C.CountNative(m_Op);
        return Push();
    }
    const std::int32_t n = Word0(m_pCode);
    // This switch only decides whether the opcode is handled and counts it. An opcode has to
    // appear both here and in the switch below: missing here it is refused, missing there it is
    // counted and then refused.
    switch (m_Op)
    {
    case PopPtr:
    case SwapPtr:
    case NOT:
    case LdGRdR4:
    case RDSPtr:
    case PopRPtr:
    case ClrVPtr:
    case SetV1:
    case SetV2:
    case SetV4:
    case SetV8:
    case ADDSi:
    case CpyVtoV4:
    case CpyVtoV8:
    case CpyVtoR4:
    case CpyVtoR8:
    case CpyVtoG4:
    case CpyRtoV4:
    case CpyRtoV8:
    case CpyGtoV4:
    case WRTV1:
    case WRTV2:
    case WRTV4:
    case WRTV8:
    case RDR1:
    case RDR2:
    case RDR4:
    case RDR8:
    case LDG:
    case LDV:
    case SetG4:
    case ChkRefS:
    case ChkNullV:
    case ChkNullS:
    case ClrHi:
    case LoadThisR:
    case LoadRObjR:
    case LoadVObjR:
    case AllocMem:
    case SetListSize:
    case SetListType:
    case PshListElmnt:
    case COPY: m_C.CountNative(m_Op); break;
    default: return 0;
    }
    // Unless a case says otherwise, whatever rax or xmm0 held is forgotten at the end. A case may
    // name a cache only if the register really holds that value when its code finishes.
    ECache cache = ECache::Empty;
    switch (m_Op)
    {
    case PopPtr: m_E.AddImm(R(CJITCompilation::kStack, 64), 8); break;
    case SwapPtr:
        // Plain moves: an exchange with memory is a locked operation, and a pointer on the
        // stack (whose slots are four bytes) may straddle two cache lines, which locks the
        // bus; a kernel that traps such locks throttles the script thread for each one.
        LoadTopUnlessCached();
        m_E.Load(R(rcx, 64), Top(8));
        m_E.Store(Top(8), R(rax, 64));
        m_E.Mov(R(rax, 64), R(rcx, 64));
        m_E.Store(Top(), R(rax, 64));
        cache = ECache::Top64;
        break;
    case NOT:
        // When the variable is already in rax the load is skipped. Only the low byte is tested,
        // and the result is widened before the store, so all four bytes are defined: a low byte of
        // 0 gives 1, and 5 gives 0.
        if (!m_C.Cached(ECache::Var32, n) && !m_C.Cached(ECache::Var64, n))
            m_E.Load(R(rax, 8), Var(n, 8));
        m_E.And(R(rax, 8), R(rax, 8));
        m_E.SetCC(OnEqual, R(rax, 8));
        m_E.ZeroExtend8(R(rax, 32), R(rax, 8));
        m_E.Store(Var(n), R(rax, 32));
        cache = ECache::Var32;
        break;
    case LdGRdR4:
        // The global's address stays in the value register as well, so later instructions can read
        // or write through it.
        m_E.MovImm(Value(64), Qword(m_pCode));
        m_E.Load(R(rax, 32), m_E.M(CJITCompilation::kValue, 0, 32));
        m_E.Store(Var(n), R(rax, 32));
        cache = ECache::Var32;
        break;
    case RDSPtr:
    case ADDSi:
        LoadTopUnlessCached();
        m_E.And(R(rax, 64), R(rax, 64));
        // A null pointer goes back to the virtual machine at this very instruction. The stack top
        // has not been changed yet, so it can be repeated from the start.
        HandBackIfZero(m_C.Position());
        if (m_Op == RDSPtr)
            m_E.Load(R(rax, 64), m_E.M(rax, 0, 64));
        else
            m_E.AddImm(R(rax, 64), n);
        m_E.Store(Top(), R(rax, 64));
        m_C.SetFallThroughClosed(false);
        cache = ECache::Top64;
        break;
    case PopRPtr:
        m_E.Load(Value(64), Top());
        m_E.AddImm(R(CJITCompilation::kStack, 64), 8);
        break;
    case ClrVPtr:
        m_E.Xor(R(rax, 32), R(rax, 32));
        m_E.Store(Var(n, 64), R(rax, 64));
        break;
    case SetV1:
    case SetV2:
    case SetV4:
    {
        MemRef var = Var(n);
        m_E.StoreImm(var, static_cast<std::int32_t>(Dword(m_pCode)));
        // A constant set between two float operations leaves xmm0 to the second.
        if (m_C.FloatCacheSurvives(n, 32))
            return m_Size;
        break;
    }
    case SetV8:
        // x86-64 has no store of a full 64-bit immediate to memory, so the constant goes through
        // rax.
        m_E.MovImm(R(rax, 64), Qword(m_pCode));
        m_E.Store(Var(n, 64), R(rax, 64));
        if (m_C.FloatCacheSurvives(n, 64))
            return m_Size;
        break;
    case CpyVtoV4:
    case CpyVtoV8:
    {
        const std::uint32_t width = m_Op == CpyVtoV4 ? 32 : 64;
        const ECache inXmm = width == 32 ? ECache::Float32 : ECache::Float64;
        // If the source variable is still in xmm0, it is stored from there with no load. The cache
        // then names the destination variable, and the early return keeps that entry from being
        // cleared below.
        if (m_C.Cached(inXmm, Word1(m_pCode)))
        {
            m_E.Store(Var(n, width), R(xmm0, width));
            m_C.SetCache(inXmm, n);
            return m_Size;
        }
        m_E.Load(R(rax, width), Var(Word1(m_pCode), width));
        m_E.Store(Var(n, width), R(rax, width));
        break;
    }
    case CpyVtoR4: m_E.Load(Value(32), Var(n)); break;
    case CpyVtoR8: m_E.Load(Value(64), Var(n, 64)); break;
    case CpyVtoG4:
        m_E.Load(R(rax, 32), Var(n));
        m_E.Store(m_E.Abs(Qword(m_pCode), 32), R(rax, 32));
        cache = ECache::Var32;
        break;
    case CpyRtoV4: m_E.Store(Var(n), Value(32)); break;
    case CpyRtoV8: m_E.Store(Var(n, 64), Value(64)); break;
    case CpyGtoV4:
        m_E.Load(R(rax, 32), m_E.Abs(Qword(m_pCode), 32));
        m_E.Store(Var(n), R(rax, 32));
        cache = ECache::Var32;
        break;
    case WRTV1:
    case WRTV2:
    case WRTV4:
    case WRTV8:
    {
        const std::uint32_t w = m_Op == WRTV1 ? 8 : m_Op == WRTV2 ? 16 : m_Op == WRTV4 ? 32 : 64;
        m_E.Load(R(rax, w), Var(n, w));
        m_E.Store(m_E.M(CJITCompilation::kValue, 0, w), R(rax, w));
        // An 8- or 16-bit load leaves the other bits of rax as they were, so after those rax must
        // not be taken for the variable's 32-bit value.
        cache = m_Op == WRTV4 ? ECache::Var32 : ECache::Empty;
        break;
    }
    // The byte is widened with zeros to fill the variable's slot: 0xFF is stored as 255, with
    // nothing left over from earlier contents. RDR2 does the same for 16 bits by masking.
    case RDR1:
        m_E.Load(R(rax, 8), m_E.M(CJITCompilation::kValue, 0, 8));
        m_E.ZeroExtend8(R(rax, 32), R(rax, 8));
        m_E.Store(Var(n), R(rax, 32));
        cache = ECache::Var32;
        break;
    case RDR2:
        m_E.Load(R(rax, 16), m_E.M(CJITCompilation::kValue, 0, 16));
        m_E.AndImm(R(rax, 32), 0xFFFF);
        m_E.Store(Var(n), R(rax, 32));
        cache = ECache::Var32;
        break;
    case RDR4:
        m_E.Load(R(rax, 32), m_E.M(CJITCompilation::kValue, 0, 32));
        m_E.Store(Var(n), R(rax, 32));
        cache = ECache::Var32;
        break;
    case RDR8:
        m_E.Load(R(rax, 64), m_E.M(CJITCompilation::kValue, 0, 64));
        m_E.Store(Var(n, 64), R(rax, 64));
        break;
    case LDG: m_E.MovImm(Value(64), Qword(m_pCode)); break;
    case LDV: m_E.Lea(Value(64), Var(n)); break;
    case SetG4:
    {
        MemRef global = m_E.Abs(Qword(m_pCode), 32);
        // The global's address takes up the two dwords after the opcode, which puts the constant
        // in dword 3.
        m_E.StoreImm(global, static_cast<std::int32_t>(Dword(m_pCode, 3)));
        break;
    }
    case ChkRefS:
        LoadTopUnlessCached();
        m_E.Load(R(rax, 32), m_E.M(rax, 0, 32));
        m_E.And(R(rax, 32), R(rax, 32));
        HandBackIfZero(m_C.Position());
        break;
    case ChkNullV:
        if (!m_C.Cached(ECache::Var32, n) && !m_C.Cached(ECache::Var64, n))
            m_E.Load(R(rax, 32), Var(n));
        m_E.And(R(rax, 32), R(rax, 32));
        HandBackIfZero(m_C.Position());
        break;
    case ChkNullS:
    {
        const std::uint32_t dwords = UWord0(m_pCode);
        if (!(dwords == 0 && m_C.Cached(ECache::Top64)))
            m_E.Load(R(rax, 32), Top(static_cast<std::int32_t>(4 * dwords), 32));
        m_E.And(R(rax, 32), R(rax, 32));
        HandBackIfZero(m_C.Position());
        m_C.SetFallThroughClosed(false);
        break;
    }
    case ClrHi:
        // The tests and jumps read 32 bits: a bool in the low byte must not carry the
        // bytes above it along.
        m_E.ZeroExtend8(Value(32), Value(8));
        break;
    case LoadThisR:
    case LoadRObjR:
    {
        // LoadThisR finds its pointer at the frame's base and its offset in the first word.
        // LoadRObjR names a variable in the first word and has the offset in the second.
        const std::int32_t offset = m_Op == LoadThisR ? n : Word1(m_pCode);
        m_E.Load(Value(64), Var(m_Op == LoadThisR ? 0 : n, 64));
        // Tested before the offset is applied: null plus an offset of 16 would be 16 and pass for
        // an object. The offset is signed, so it is added or subtracted, and zero emits nothing.
        m_E.And(Value(64), Value(64));
        HandBackIfZero(m_C.Position());
        if (offset > 0)
            m_E.AddImm(Value(64), offset);
        else if (offset < 0)
            m_E.SubImm(Value(64), -offset);
        m_C.SetFallThroughClosed(false);
        break;
    }
    // The object itself lies in the variables, so its address is computed without a load or a null
    // test. Variable 4 with an offset of 8 gives frame - 16 + 8 = frame - 8.
    case LoadVObjR: m_E.Lea(Value(64), Var(n) + Word1(m_pCode)); break;
    case AllocMem:
        m_E.CallCdecl(reinterpret_cast<const void*>(&JITRuntime::ListMemory), "c", {Dword(m_pCode)});
        // The helper's answer arrives in rax and stays there, so list instructions that follow on
        // the same variable need not load the buffer's address again.
        m_E.Store(Var(n, 64), R(rax, 64));
        cache = ECache::Var64;
        break;
    case SetListSize:
    case SetListType:
    {
        if (!m_C.Cached(ECache::Var64, n))
            m_E.Load(R(rax, 64), Var(n, 64));
        // The first dword argument is the field's byte offset in the list buffer, the second the
        // value to write. The immediate store leaves rax alone, so it still holds the buffer's
        // address for the next instruction.
        MemRef field = m_E.M(rax, static_cast<std::int32_t>(Dword(m_pCode)), 32);
        m_E.StoreImm(field, static_cast<std::int32_t>(Dword(m_pCode, 2)));
        cache = ECache::Var64;
        break;
    }
    case PshListElmnt:
        if (!m_C.Cached(ECache::Var64, n))
            m_E.Load(R(rax, 64), Var(n, 64));
        // The stack is lowered here and not through Slot, because this opcode has no part in push
        // runs. The buffer's variable is addressed from the frame, so the change does not affect
        // it.
        m_E.SubImm(R(CJITCompilation::kStack, 64), 8);
        m_E.Lea(R(rax, 64), m_E.M(rax, static_cast<std::int32_t>(Dword(m_pCode)), 64));
        m_E.Store(Top(), R(rax, 64));
        cache = ECache::Top64;
        break;
    // Copy has already dropped the cache, so it returns its size directly and does not pass the
    // SetCache below.
    case COPY: return Copy();
    default: return 0;
    }
    m_C.SetCache(cache, n);
    return m_Size;
}

} // namespace

namespace JITTranslate {

std::uint32_t StackInstruction(CJITCompilation& c)
{
    return CStackTranslator(c).Translate();
}

// The list is built once, on the first call, and later calls share it by reference. It has to
// agree with PushSize and the switches in Translate, since an opcode listed here but missing there
// would be answered with 0.
const std::vector<std::uint8_t>& StackOpcodes()
{
    static const std::vector<std::uint8_t> opcodes = {
        PopPtr,   PshGPtr,  PshC4,     PshV4,     PSF,     SwapPtr,     NOT,         PshG4,     LdGRdR4,
        PshC8,    PshVPtr,  RDSPtr,    PopRPtr,   PshRPtr, PshNull,     ClrVPtr,     OBJTYPE,   TYPEID,
        SetV1,    SetV2,    SetV4,     SetV8,     ADDSi,   CpyVtoV4,    CpyVtoV8,    CpyVtoR4,  CpyVtoR8,
        CpyVtoG4, CpyRtoV4, CpyRtoV8,  CpyGtoV4,  WRTV1,   WRTV2,       WRTV4,       WRTV8,     RDR1,
        RDR2,     RDR4,     RDR8,      LDG,       LDV,     PGA,         VAR,         SetG4,     ChkRefS,
        ChkNullV, ChkNullS, ClrHi,     FuncPtr,   LoadThisR, PshV8,     LoadRObjR,   LoadVObjR, AllocMem,
        SetListSize, SetListType, PshListElmnt, COPY,
    };
    return opcodes;
}

} // namespace JITTranslate
