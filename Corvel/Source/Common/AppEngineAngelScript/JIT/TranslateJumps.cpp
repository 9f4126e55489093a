#include "AppEngineAngelScript/JIT/TranslateJumps.h"

#include "AppEngineAngelScript/JIT/CInstructionTranslator.h"

#include <cstring>

using namespace assembler;
using ECache = CJITCompilation::ECache;
namespace JITRuntime = Corvel::AngelScriptEngine::JITRuntime;

namespace {

using asDWORD = AS_NAMESPACE_QUALIFIER asDWORD;

enum : std::uint8_t
{
    JMP = AS_NAMESPACE_QUALIFIER asBC_JMP,
    JZ = AS_NAMESPACE_QUALIFIER asBC_JZ,
    JNZ = AS_NAMESPACE_QUALIFIER asBC_JNZ,
    JS = AS_NAMESPACE_QUALIFIER asBC_JS,
    JNS = AS_NAMESPACE_QUALIFIER asBC_JNS,
    JP = AS_NAMESPACE_QUALIFIER asBC_JP,
    JNP = AS_NAMESPACE_QUALIFIER asBC_JNP,
    JLowZ = AS_NAMESPACE_QUALIFIER asBC_JLowZ,
    JLowNZ = AS_NAMESPACE_QUALIFIER asBC_JLowNZ,
    JMPP = AS_NAMESPACE_QUALIFIER asBC_JMPP,
    TZ = AS_NAMESPACE_QUALIFIER asBC_TZ,
    TNZ = AS_NAMESPACE_QUALIFIER asBC_TNZ,
    TS = AS_NAMESPACE_QUALIFIER asBC_TS,
    TNS = AS_NAMESPACE_QUALIFIER asBC_TNS,
    TP = AS_NAMESPACE_QUALIFIER asBC_TP,
    TNP = AS_NAMESPACE_QUALIFIER asBC_TNP,
    CMPi = AS_NAMESPACE_QUALIFIER asBC_CMPi,
    CMPu = AS_NAMESPACE_QUALIFIER asBC_CMPu,
    CMPIi = AS_NAMESPACE_QUALIFIER asBC_CMPIi,
    CMPIu = AS_NAMESPACE_QUALIFIER asBC_CMPIu,
    CMPf = AS_NAMESPACE_QUALIFIER asBC_CMPf,
    CMPd = AS_NAMESPACE_QUALIFIER asBC_CMPd,
    CMPIf = AS_NAMESPACE_QUALIFIER asBC_CMPIf,
    CmpPtr = AS_NAMESPACE_QUALIFIER asBC_CmpPtr,
    CMPi64 = AS_NAMESPACE_QUALIFIER asBC_CMPi64,
    CMPu64 = AS_NAMESPACE_QUALIFIER asBC_CMPu64,
};

// Room for a switch table's dispatch, counter and far hand-backs included.
constexpr std::uint32_t kSwitchSpace = 128;

// The virtual machine's three-way floating-point comparison: equal 0, less -1, and 1
// otherwise, an unordered pair (a NaN) included. Variables are only dword aligned.
template <typename T>
std::int32_t CompareFloating(const T* left, const T* right)
{
    T a{};
    T b{};
    std::memcpy(&a, left, sizeof a);
    std::memcpy(&b, right, sizeof b);
    if (a == b)
        return 0;
    return a < b ? -1 : 1;
}

bool IsConditionalJump(std::uint32_t op)
{
    return op != JMP && JITTranslate::IsJump(op);
}

// The condition of a jump after a comparison of the two operands themselves.
JumpType FusedCondition(std::uint32_t jump, bool isUnsigned)
{
    switch (jump)
    {
    case JZ:
    case JLowZ: return OnEqual;
    case JNZ:
    case JLowNZ: return OnNotEqual;
    case JS: return isUnsigned ? OnBelow : OnLess;
    case JNS: return isUnsigned ? OnAboveEqual : OnGreaterEqual;
    case JP: return isUnsigned ? OnAbove : OnGreater;
    default: return isUnsigned ? OnBelowEqual : OnLessEqual;
    }
}

// The condition on the value register, compared with 0, under which a jump is taken or
// a test gives 1.
JumpType RegisterCondition(std::uint32_t op)
{
    switch (op)
    {
    case JZ:
    case JLowZ:
    case TZ: return OnEqual;
    case JNZ:
    case JLowNZ:
    case TNZ: return OnNotEqual;
    case JS:
    case TS: return OnLess;
    case JNS:
    case TNS: return OnGreaterEqual;
    case JP:
    case TP: return OnGreater;
    default: return OnLessEqual;
    }
}

class CJumpTranslator : public CInstructionTranslator
{
public:
    using CInstructionTranslator::CInstructionTranslator;
    std::uint32_t Translate();

private:
    // The target of the jump at index.
    std::int64_t TargetOf(std::uint32_t index) const
    {
        return static_cast<std::int64_t>(index) + 2 + static_cast<std::int32_t>(m_C.ByteCode()[index + 1]);
    }
    // The flags of the last comparison as -1, 0 or 1 in the 32-bit value register.
    void ThreeWay(bool isUnsigned)
    {
        m_E.MovImm(Value(32), 0);
        m_E.SetCC(isUnsigned ? OnAbove : OnGreater, Value(8));
        std::uint8_t* over = m_E.JumpShortForward(isUnsigned ? OnAboveEqual : OnGreaterEqual);
        m_E.MovImm(Value(32), 0xFFFFFFFFu);
        m_E.PatchShort(over);
    }
    void CompareOperands(bool withConstant)
    {
        m_E.Load(R(rax, 32), Var(Word(m_pCode, 0)));
        if (withConstant)
            m_E.CmpImm(R(rax, 32), static_cast<std::int32_t>(m_pCode[1]));
        else
            m_E.Cmp(R(rax, 32), Var(Word(m_pCode, 1)));
    }
    void CallCompare(const void* helper, const MemRef& right)
    {
        m_E.Lea(R(rdi, 64), Var(Word(m_pCode, 0)));
        m_E.Lea(R(rsi, 64), right);
        m_E.CallCdecl(helper, "rr", {R(rdi, 64), R(rsi, 64)});
        m_E.Mov(Value(32), R(rax, 32));
    }
    std::uint32_t SwitchTable();
};

std::uint32_t CJumpTranslator::SwitchTable()
{
    const std::uint32_t first = m_C.Position() + m_Size;
    std::uint32_t slots = 1;
    for (std::uint32_t at = first; at + 2 <= m_C.Length() && (m_C.ByteCode()[at] & 0xFF) == JMP; at += 2)
        ++slots;
    if (!m_C.ReserveCodeSpace(kSwitchSpace))
        return m_Size;
    const std::uint64_t* table = m_C.AddSwitchTable(first, slots);
    if (table == nullptr)
        return 0;
    m_C.CountNative(m_Op);
    m_E.MovImm(R(rax, 64), reinterpret_cast<std::uintptr_t>(table));
    m_E.LoadSignExtended(R(rdx, 32), Var(Word(m_pCode, 0), 64));
    // An index outside the table reads no memory of others: the virtual machine
    // runs such a JMPP itself.
    m_E.CmpImm(R(rdx, 64), static_cast<std::int32_t>(slots));
    m_C.ExitToVM(OnAboveEqual, false);
    m_E.Load(R(rcx, 64), m_E.M(rax, 0, 64).Indexed(R(rdx, 64), 8));
    m_E.And(R(rcx, 64), R(rcx, 64));
    std::uint8_t* unfilled = m_E.JumpShortForward(OnEqual);
    m_E.JumpReg(R(rcx, 64));
    m_E.PatchShort(unfilled);
    // A slot without code yet hands back to the JMP it selects.
    m_E.MovImm(R(rcx, 64), reinterpret_cast<std::uintptr_t>(m_C.ByteCode() + first));
    m_E.Lea(R(CJITCompilation::kProgram, 64), m_E.M(rcx, 0, 64).Indexed(R(rdx, 64), 8));
    m_E.JumpTo(Unconditional, m_C.HandBackStub());
    m_C.SetFallThroughClosed(true);
    m_C.DropCache();
    return m_Size;
}

std::uint32_t CJumpTranslator::Translate()
{
    const std::uint32_t at = m_C.Position();
    const bool integerCompare = m_Op == CMPi || m_Op == CMPu || m_Op == CMPIi || m_Op == CMPIu;
    if (integerCompare)
    {
        const std::uint32_t jump = at + m_Size;
        const std::uint32_t jumpOp = jump < m_C.Length() ? m_C.ByteCode()[jump] & 0xFF : 0;
        if (jump < m_C.Length() && !m_C.IsJumpTarget(jump) && IsConditionalJump(jumpOp) &&
            !asCJITCompiler::IsHandedBack(jumpOp))
        {
            // The jump tests the flags of the comparison itself; the value register is
            // not written.
            m_C.CountNative(m_Op);
            m_C.CountNative(jumpOp);
            CompareOperands(m_Op == CMPIi || m_Op == CMPIu);
            m_C.SetPosition(jump);
            m_C.EmitJump(FusedCondition(jumpOp, m_Op == CMPu || m_Op == CMPIu), TargetOf(jump));
            m_C.SetPosition(at);
            m_C.DropCache();
            return m_C.Next(jump) - at;
        }
    }
    switch (m_Op)
    {
    case JMP:
    case JZ:
    case JNZ:
    case JS:
    case JNS:
    case JP:
    case JNP:
    case JLowZ:
    case JLowNZ:
        m_C.CountNative(m_Op);
        if (m_Op != JMP)
            m_E.CmpImm(Value(m_Op == JLowZ || m_Op == JLowNZ ? 8 : 32), 0);
        m_C.EmitJump(m_Op == JMP ? Unconditional : RegisterCondition(m_Op), TargetOf(at));
        break;
    case TZ:
    case TNZ:
    case TS:
    case TNS:
    case TP:
    case TNP:
        m_C.CountNative(m_Op);
        m_E.CmpImm(Value(32), 0);
        m_E.SetCC(RegisterCondition(m_Op), Value(8));
        m_E.ZeroExtend8(Value(32), Value(8));
        break;
    case CMPi:
    case CMPu:
    case CMPIi:
    case CMPIu:
        m_C.CountNative(m_Op);
        CompareOperands(m_Op == CMPIi || m_Op == CMPIu);
        ThreeWay(m_Op == CMPu || m_Op == CMPIu);
        break;
    case CmpPtr:
        m_C.CountNative(m_Op);
        if (!m_C.Cached(ECache::Var64, Word(m_pCode, 0)))
            m_E.Load(R(rax, 64), Var(Word(m_pCode, 0), 64));
        m_E.Cmp(R(rax, 64), Var(Word(m_pCode, 1), 64));
        ThreeWay(true);
        break;
    case CMPf:
        m_C.CountNative(m_Op);
        CallCompare(reinterpret_cast<const void*>(&CompareFloating<float>), Var(Word(m_pCode, 1)));
        break;
    case CMPd:
        m_C.CountNative(m_Op);
        CallCompare(reinterpret_cast<const void*>(&CompareFloating<double>), Var(Word(m_pCode, 1)));
        break;
    case CMPIf:
        m_C.CountNative(m_Op);
        // The constant as the byte code stores it.
        m_E.MovImm(R(rsi, 64), reinterpret_cast<std::uintptr_t>(m_pCode + 1));
        m_E.Lea(R(rdi, 64), Var(Word(m_pCode, 0)));
        m_E.CallCdecl(reinterpret_cast<const void*>(&CompareFloating<float>), "rr", {R(rdi, 64), R(rsi, 64)});
        m_E.Mov(Value(32), R(rax, 32));
        break;
    case CMPi64:
    case CMPu64:
        // Variables are only dword aligned: the compare reads them where they lie.
        m_C.CountNative(m_Op);
        m_E.Load(R(rax, 64), Var(Word(m_pCode, 0), 64));
        m_E.Cmp(R(rax, 64), Var(Word(m_pCode, 1), 64));
        ThreeWay(m_Op == CMPu64);
        break;
    case JMPP:
        if ((m_C.Flags() & asCJITCompiler::kNoSwitchTables) != 0)
            return 0;
        return SwitchTable();
    default: return 0;
    }
    m_C.DropCache();
    return m_Size;
}

} // namespace

namespace JITTranslate {

bool IsJump(std::uint32_t op)
{
    return (op >= JMP && op <= JNP) || op == JLowZ || op == JLowNZ;
}

std::uint32_t JumpInstruction(CJITCompilation& c)
{
    return CJumpTranslator(c).Translate();
}

const std::vector<std::uint8_t>& JumpOpcodes()
{
    static const std::vector<std::uint8_t> opcodes = {
        JMP, JZ,  JNZ,  JS,   JP,    JNS,   JNP,  JLowZ, JLowNZ, TZ,     TNZ,    TS,     TNS,
        TP,  TNP, CMPi, CMPu, CMPIi, CMPIu, CMPf, CMPd,  CMPIf,  CmpPtr, CMPi64, CMPu64, JMPP,
    };
    return opcodes;
}

} // namespace JITTranslate
