/*
 * Emits x86-64 code for the arithmetic, bitwise and conversion instructions, and for short runs of
 * floating-point moves that can share registers. Translate reserves room, picks an emitter by
 * opcode and keeps the float cache in step; TranslateGroup first looks whether the following
 * instructions may be merged. Operands are read from the script frame and results written back to
 * it, with xmm0 remembered as a copy of the last float stored. Cases that raise a script exception
 * are not handled here: the emitted code tests for them before it changes a variable and exits to
 * the virtual machine, which runs the instruction again.
 */
#include "AppEngineAngelScript/JIT/TranslateArithmetic.h"

#include "AppEngineAngelScript/JIT/AngelScriptInternals.h"
#include "AppEngineAngelScript/JIT/CJITCompilation.h"
#include "AppEngineAngelScript/JIT/JITRuntimeHelpers.h"
#include "AppEngineAngelScript/JIT/VMLayout.h"
#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include <climits>
#include <cstring>

using namespace assembler;
namespace JITRuntime = Corvel::AngelScriptEngine::JITRuntime;

namespace {

using asDWORD = AS_NAMESPACE_QUALIFIER asDWORD;
using Scalar = Emitter::Scalar;

// Bytes reserved before an instruction is emitted. The sequence must fit, so longer code in one of
// the emitters needs a look at these; those with a helper call take the larger one.
constexpr std::uint32_t kSimpleSpace = 128;
constexpr std::uint32_t kHelperCallSpace = 256;

// Constants the float increments add; they live in the program, not in a page.
const float kOneF = 1.0f;
const double kOneD = 1.0;

using VMByteCode::Word;

// Serves a single instruction or group and is then thrown away. It keeps references to the
// compilation and its emitter, so it must not outlive them.
class CArithmetic
{
public:
    CArithmetic(CJITCompilation& compilation, const asDWORD* instruction)
        : c(compilation), e(compilation.Code()), p(instruction)
    {
    }

    bool Translate();
    // The groups of floating-point moves that start at the instruction; the dwords
    // taken, or 0 with nothing emitted.
    std::uint32_t TranslateGroup();

private:
    // Variables lie below the frame pointer in steps of four bytes: variable 3 is at frame - 12.
    // The index selects the operand word of the instruction, not the variable itself.
    MemRef Var(int index, std::uint32_t width) { return e.M(CJITCompilation::kFrame, -4 * Word(p, index), width); }
    Reg R32(std::uint8_t n) { return e.R(n, 32); }
    Reg R64(std::uint8_t n) { return e.R(n, 64); }
    // Takes the address without reading the variable, for helpers that get pointers to operands
    // and results.
    void AddressOf(std::uint8_t target, int index) { e.Lea(R64(target), Var(index, 64)); }

    void Binary32(void (Emitter::*op)(const Reg&, MemRef));
    void Binary64(void (Emitter::*op)(const Reg&, MemRef));
    void WithConstant(bool subtract);
    void Shift(void (Emitter::*op)(const Reg&, const Reg&), std::uint32_t width);
    void DivideSigned(bool remainder);
    void DivideUnsigned(bool remainder, std::uint32_t width);
    void DivideSigned64(bool remainder);
    void FloatBinary(Scalar op, std::uint32_t width, bool checkDivisor);
    void FloatWithConstant(Scalar op);
    void FloatRemainder(std::uint32_t width);
    void HandBackOnZeroDivisor(std::uint32_t width);
    void FloatStep(Scalar op, std::uint32_t width);
    void Convert(const void* helper);
    void ConvertInline(std::uint32_t fromWidth, bool fromInt, std::uint32_t toWidth);
    void PowerByValue(const void* power);
    void PowerByAddress(const void* helper, bool exponentByValue);
    void HandBackOnOverflow();
    // xmm0 receives variable n unless it holds it already.
    void LoadFloat(std::int32_t n, std::uint32_t width);
    // xmm0 holds what was just stored in variable n.
    void CacheFloat(std::int32_t n, std::uint32_t width);
    // The instruction at index when it may join a group: inside, no jump target, not
    // handed back; else null.
    const asDWORD* Follower(std::uint32_t index, std::uint32_t op) const;
    std::uint32_t CopyThenConvert(const asDWORD* convert);
    std::uint32_t ConstantOperation(const asDWORD* operation, std::uint32_t third);

    CJITCompilation& c;
    Emitter& e;
    const asDWORD* p;
    // True once an emitter has told the compilation what xmm0 holds. While it is false, Translate
    // drops the cache at the end.
    bool m_CacheSet = false;
};

using ECache = CJITCompilation::ECache;

// The width belongs to the cache key, so a float left in xmm0 is not taken for a double of the
// same variable.
void CArithmetic::LoadFloat(std::int32_t n, std::uint32_t width)
{
    if (!c.Cached(width == 64 ? ECache::Float64 : ECache::Float32, n))
        e.Load(e.R(xmm0), e.M(CJITCompilation::kFrame, -4 * n, width));
}

// Must come after the store to the variable: later instructions may take xmm0 instead of reading
// the frame.
void CArithmetic::CacheFloat(std::int32_t n, std::uint32_t width)
{
    c.SetCache(width == 64 ? ECache::Float64 : ECache::Float32, n);
    m_CacheSet = true;
}

// Works in rax and stores last, so the result may name the same variable as an operand.
void CArithmetic::Binary32(void (Emitter::*op)(const Reg&, MemRef))
{
    e.Load(R32(rax), Var(1, 32));
    (e.*op)(R32(rax), Var(2, 32));
    e.Store(Var(0, 32), R32(rax));
}

void CArithmetic::Binary64(void (Emitter::*op)(const Reg&, MemRef))
{
    e.Load(R64(rax), Var(1, 64));
    (e.*op)(R64(rax), Var(2, 64));
    e.Store(Var(0, 64), R64(rax));
}

void CArithmetic::WithConstant(bool subtract)
{
    const auto constant = static_cast<std::int32_t>(p[2]);
    e.Load(R32(rax), Var(1, 32));
    // Adding zero leaves a plain copy from one variable to the other.
    if (constant != 0)
    {
        if (subtract)
            e.SubImm(R32(rax), constant);
        else
            e.AddImm(R32(rax), constant);
    }
    e.Store(Var(0, 32), R32(rax));
}

void CArithmetic::Shift(void (Emitter::*op)(const Reg&, const Reg&), std::uint32_t width)
{
    e.Load(e.R(rax, width), Var(1, width));
    // The processor takes a variable shift count from cl and masks it to 5 bits, or 6 for 64-bit
    // values: a 32-bit shift by 33 shifts by 1.
    e.Load(R32(rcx), Var(2, 32));
    (e.*op)(e.R(rax, width), e.R(rcx, 8));
    e.Store(Var(0, width), e.R(rax, width));
}

void CArithmetic::DivideSigned(bool remainder)
{
    // Zero and INT_MIN / -1 go back to the virtual machine, which raises them.
    e.Load(R32(rcx), Var(2, 32));
    // Tests the divisor against itself to set the zero flag without changing it.
    e.And(R32(rcx), R32(rcx));
    c.ExitToVM(OnEqual, false);
    e.Load(R32(rax), Var(1, 32));
    // INT_MIN matters for a divisor of -1 alone, so other divisors jump over the second test.
    e.CmpImm(R32(rcx), -1);
    std::uint8_t* divisorNotMinusOne = e.JumpShortForward(OnNotEqual);
    e.CmpImm(R32(rax), INT_MIN);
    c.ExitToVM(OnEqual, false);
    e.PatchShort(divisorNotMinusOne);
    // Idiv divides edx:eax, so edx must repeat the sign of eax: zero, or all ones when the
    // dividend is negative. For -7 / 2 edx becomes 0xFFFFFFFF, and the division leaves -3 in eax
    // and -1 in edx.
    e.Xor(R32(rdx), R32(rdx));
    e.CmpImm(R32(rax), 0);
    std::uint8_t* positive = e.JumpShortForward(OnNoSign);
    // Not leaves the flags alone and turns the zero in edx into all ones.
    e.Not(R32(rdx));
    e.PatchShort(positive);
    e.Idiv(R32(rcx));
    e.Store(Var(0, 32), R32(remainder ? rdx : rax));
}

void CArithmetic::DivideUnsigned(bool remainder, std::uint32_t width)
{
    e.Load(e.R(rcx, width), Var(2, width));
    e.And(e.R(rcx, width), e.R(rcx, width));
    c.ExitToVM(OnEqual, false);
    e.Load(e.R(rax, width), Var(1, width));
    // The upper half of an unsigned dividend is zero. Clearing edx clears the whole of rdx, so
    // this serves both widths.
    e.Xor(R32(rdx), R32(rdx));
    e.Div(e.R(rcx, width));
    e.Store(Var(0, width), e.R(remainder ? rdx : rax, width));
}

void CArithmetic::DivideSigned64(bool remainder)
{
    e.Load(R64(rcx), Var(2, 64));
    e.And(R64(rcx), R64(rcx));
    c.ExitToVM(OnEqual, false);
    e.CmpImm(R64(rcx), -1);
    std::uint8_t* divisorNotMinusOne = e.JumpShortForward(OnNotEqual);
    // A compare takes no 64-bit immediate, so INT64_MIN goes into a register and is compared with
    // the dividend in memory.
    e.MovImm(R64(rax), static_cast<std::uint64_t>(INT64_MIN));
    e.Cmp(R64(rax), Var(1, 64));
    c.ExitToVM(OnEqual, false);
    e.PatchShort(divisorNotMinusOne);
    // The registers follow the helper's parameters: dividend, divisor, result. The helper writes
    // the quotient or remainder to the variable itself, so no store follows the call.
    AddressOf(rdi, 1);
    AddressOf(rsi, 2);
    AddressOf(rdx, 0);
    const void* helper = remainder ? reinterpret_cast<const void*>(&JITRuntime::ModI64)
                                   : reinterpret_cast<const void*>(&JITRuntime::DivI64);
    e.CallCdecl(helper, "rrr", {R64(rdi), R64(rsi), R64(rdx)});
}

void CArithmetic::HandBackOnZeroDivisor(std::uint32_t width)
{
    // Both zeros: the sign bit shifted out leaves nothing.
    e.Load(e.R(rax, width), Var(2, width));
    // Lea doubles the value and pushes the sign bit out of the width: 0x80000000, the float -0.0,
    // becomes 0 in the low 32 bits, while 1.0 (0x3F800000) gives 0x7F000000. It sets no flags,
    // which is why the And follows.
    e.Lea(R64(rax), e.M(rax, 0, 64).Indexed(R64(rax), 1));
    e.And(e.R(rax, width), e.R(rax, width));
    c.ExitToVM(OnEqual, false);
}

void CArithmetic::FloatBinary(Scalar op, std::uint32_t width, bool checkDivisor)
{
    // The check uses rax and leaves xmm0 alone, so a cached left operand is still there for the
    // load below.
    if (checkDivisor)
        HandBackOnZeroDivisor(width);
    LoadFloat(Word(p, 1), width);
    // The right operand is read from memory before the result is stored, so the target may be the
    // same variable.
    e.ScalarOp(op, e.R(xmm0), Var(2, width));
    e.Store(Var(0, width), e.R(xmm0));
    CacheFloat(Word(p, 0), width);
}

void CArithmetic::FloatWithConstant(Scalar op)
{
    LoadFloat(Word(p, 1), 32);
    // The constant is used where it stands in the bytecode, by absolute address. The bytecode must
    // therefore stay in place as long as the emitted code can run.
    e.ScalarOp(op, e.R(xmm0), e.Abs(reinterpret_cast<std::uintptr_t>(p + 2), 32));
    e.Store(Var(0, 32), e.R(xmm0));
    CacheFloat(Word(p, 0), 32);
}

// A zero divisor is handed back first. The helper returns the remainder in xmm0, which after the
// store may serve as the cache.
void CArithmetic::FloatRemainder(std::uint32_t width)
{
    HandBackOnZeroDivisor(width);
    AddressOf(rdi, 1);
    AddressOf(rsi, 2);
    const void* helper = width == 64 ? reinterpret_cast<const void*>(&JITRuntime::FmodD)
                                     : reinterpret_cast<const void*>(&JITRuntime::FmodF);
    e.CallCdecl(helper, "rr", {R64(rdi), R64(rsi)});
    e.Store(Var(0, width), e.R(xmm0));
    CacheFloat(Word(p, 0), width);
}

// Changes the float that the value register points to, not a numbered variable. So there is
// nothing to enter in the cache, and Translate drops it because the target may be the cached
// variable.
void CArithmetic::FloatStep(Scalar op, std::uint32_t width)
{
    const void* one = width == 64 ? static_cast<const void*>(&kOneD) : static_cast<const void*>(&kOneF);
    e.Load(e.R(xmm0), e.M(CJITCompilation::kValue, 0, width));
    e.ScalarOp(op, e.R(xmm0), e.Abs(reinterpret_cast<std::uintptr_t>(one), width));
    e.Store(e.M(CJITCompilation::kValue, 0, width), e.R(xmm0));
}

void CArithmetic::Convert(const void* helper)
{
    // One operand converts in place; two convert the second into the first.
    const auto op = p[0] & 0xFF;
    // The instruction's type in the library's table tells the two forms apart. In place, both
    // addresses are the same, which the helpers allow because they read before they store.
    const bool inPlace = AS_NAMESPACE_QUALIFIER asBCInfo[op].type == AS_NAMESPACE_QUALIFIER asBCTYPE_rW_ARG;
    AddressOf(rdi, inPlace ? 0 : 1);
    AddressOf(rsi, 0);
    e.CallCdecl(helper, "rr", {R64(rdi), R64(rsi)});
}

// Conversions the processor does in one instruction, without a call. The two widths choose the
// direction: 32 to 64 widens a float, 64 to 32 narrows a double.
void CArithmetic::ConvertInline(std::uint32_t fromWidth, bool fromInt, std::uint32_t toWidth)
{
    const auto op = p[0] & 0xFF;
    const bool inPlace = AS_NAMESPACE_QUALIFIER asBCInfo[op].type == AS_NAMESPACE_QUALIFIER asBCTYPE_rW_ARG;
    const MemRef from = Var(inPlace ? 0 : 1, fromWidth);
    if (fromInt)
        e.ConvertFromInt(e.R(xmm0, toWidth), from);
    else
        e.ConvertFloat(e.R(xmm0), from);
    // The result is stored in the target's width, which may differ from the source's, and cached
    // under that width.
    e.Store(Var(0, toWidth), e.R(xmm0));
    CacheFloat(Word(p, 0), toWidth);
}

void CArithmetic::HandBackOnOverflow()
{
    // The virtual machine repeats the power and raises the overflow itself.
    e.Load(e.R(rcx, 8), e.M(rsp, 0, 8));
    e.And(e.R(rcx, 8), e.R(rcx, 8));
    c.ExitToVM(OnNotEqual, false);
}

// For the 32-bit integer powers: base and exponent are passed by value, the address of the flag
// third, and the result comes back in eax.
void CArithmetic::PowerByValue(const void* power)
{
    MemRef flag = e.M(rsp, 0, 8);
    // The overflow flag is one byte at the bottom of the native stack frame, cleared before its
    // address is passed on.
    e.StoreImm(flag, 0);
    e.Lea(R64(rdx), e.M(rsp, 0, 64));
    e.CallCdecl(power, "mmr", {Var(1, 32), Var(2, 32), R64(rdx)});
    HandBackOnOverflow();
    e.Store(Var(0, 32), R32(rax));
}

// For the powers with floating-point or 64-bit operands. The helper stores the result itself and
// leaves the variable unchanged on overflow, so the exit after the call finds the operands as they
// were.
void CArithmetic::PowerByAddress(const void* helper, bool exponentByValue)
{
    MemRef flag = e.M(rsp, 0, 8);
    e.StoreImm(flag, 0);
    AddressOf(rdi, 1);
    // PowDI takes its integer exponent by value in the second register; the other helpers take its
    // address there.
    if (exponentByValue)
        e.Load(R32(rsi), Var(2, 32));
    else
        AddressOf(rsi, 2);
    e.Lea(R64(rdx), e.M(rsp, 0, 64));
    // Fourth argument: the address of the target variable, which may also be an operand.
    AddressOf(rcx, 0);
    e.CallCdecl(helper, "rrrr", {R64(rdi), R64(rsi), R64(rdx), R64(rcx)});
    HandBackOnOverflow();
}

// Returns whether the opcode belongs to this file. The first switch reserves room and the second
// emits, so a new opcode must be added to both.
bool CArithmetic::Translate()
{
    namespace as = AngelScript;
    const auto op = static_cast<as::asEBCInstr>(p[0] & 0xFF);
    const auto helper = [](auto function) { return reinterpret_cast<const void*>(function); };
    switch (op)
    {
    case as::asBC_NEGi: case as::asBC_NEGf: case as::asBC_NEGd: case as::asBC_INCi16: case as::asBC_INCi8:
    case as::asBC_DECi16: case as::asBC_DECi8: case as::asBC_INCi: case as::asBC_DECi: case as::asBC_INCf:
    case as::asBC_DECf: case as::asBC_INCd: case as::asBC_DECd: case as::asBC_IncVi: case as::asBC_DecVi:
    case as::asBC_BNOT: case as::asBC_BAND: case as::asBC_BOR: case as::asBC_BXOR: case as::asBC_BSLL:
    case as::asBC_BSRL: case as::asBC_BSRA: case as::asBC_NEGi64: case as::asBC_INCi64: case as::asBC_DECi64:
    case as::asBC_BNOT64: case as::asBC_ADDi64: case as::asBC_SUBi64: case as::asBC_MULi64: case as::asBC_BAND64:
    case as::asBC_BOR64: case as::asBC_BXOR64: case as::asBC_BSLL64: case as::asBC_BSRL64: case as::asBC_BSRA64:
    case as::asBC_ADDi: case as::asBC_SUBi: case as::asBC_MULi: case as::asBC_ADDIi: case as::asBC_SUBIi:
    case as::asBC_MULIi: case as::asBC_ADDf: case as::asBC_SUBf: case as::asBC_MULf: case as::asBC_ADDd:
    case as::asBC_SUBd: case as::asBC_MULd: case as::asBC_ADDIf: case as::asBC_SUBIf: case as::asBC_MULIf:
    case as::asBC_iTOf: case as::asBC_iTOd: case as::asBC_fTOd: case as::asBC_dTOf: case as::asBC_sbTOi:
    case as::asBC_swTOi: case as::asBC_ubTOi: case as::asBC_uwTOi: case as::asBC_iTOb: case as::asBC_iTOw:
        // True even when no room was given: the opcode is known here but nothing is emitted. False
        // is kept for opcodes another translator has to take.
        if (!c.ReserveCodeSpace(kSimpleSpace))
            return true;
        break;
    case as::asBC_DIVi: case as::asBC_MODi: case as::asBC_DIVu: case as::asBC_MODu: case as::asBC_DIVu64:
    case as::asBC_MODu64: case as::asBC_DIVf: case as::asBC_DIVd:
        if (!c.ReserveCodeSpace(kSimpleSpace))
            return true;
        break;
    case as::asBC_DIVi64: case as::asBC_MODi64: case as::asBC_MODf: case as::asBC_MODd: case as::asBC_fTOi:
    case as::asBC_uTOf: case as::asBC_fTOu: case as::asBC_dTOi: case as::asBC_dTOu: case as::asBC_uTOd:
    case as::asBC_i64TOi: case as::asBC_uTOi64: case as::asBC_iTOi64: case as::asBC_fTOi64: case as::asBC_dTOi64:
    case as::asBC_fTOu64: case as::asBC_dTOu64: case as::asBC_i64TOf: case as::asBC_u64TOf: case as::asBC_i64TOd:
    case as::asBC_u64TOd: case as::asBC_POWi: case as::asBC_POWu: case as::asBC_POWf: case as::asBC_POWd:
    case as::asBC_POWdi: case as::asBC_POWi64: case as::asBC_POWu64:
        if (!c.ReserveCodeSpace(kHelperCallSpace))
            return true;
        break;
    // Leaves before the opcode is counted or the cache touched, so the caller can try elsewhere.
    default: return false;
    }

    c.CountNative(op);
    MemRef value32 = e.M(CJITCompilation::kValue, 0, 32);
    MemRef var0 = Var(0, 32);
    MemRef qvar0 = Var(0, 64);
    switch (op)
    {
    case as::asBC_NEGi: e.Neg(var0); break;
    case as::asBC_BNOT: e.Not(var0); break;
    case as::asBC_IncVi: e.Inc(var0); break;
    case as::asBC_DecVi: e.Dec(var0); break;
    case as::asBC_NEGi64: e.Neg(qvar0); break;
    case as::asBC_BNOT64: e.Not(qvar0); break;
    // Negates by flipping the sign bit in memory, which also turns 0.0 into -0.0 and needs no
    // float register.
    case as::asBC_NEGf: e.XorImm(var0, INT32_MIN); break;
    case as::asBC_NEGd:
    {
        // Little-endian order puts the sign of a double in the top bit of its eighth byte, so one
        // byte is enough.
        MemRef signByte = Var(0, 8) + 7;
        e.XorImm(signByte, 0x80);
        break;
    }
    case as::asBC_INCi: e.Inc(value32); break;
    case as::asBC_DECi: e.Dec(value32); break;
    case as::asBC_INCi16: case as::asBC_DECi16: case as::asBC_INCi8: case as::asBC_DECi8:
    case as::asBC_INCi64: case as::asBC_DECi64:
    {
        // Widths for the value register's target: 16 or 8 for the short forms, 64 for what
        // remains. A narrow step must not carry into the neighbouring bytes.
        const std::uint32_t width = op == as::asBC_INCi16 || op == as::asBC_DECi16 ? 16
                                    : op == as::asBC_INCi8 || op == as::asBC_DECi8 ? 8
                                                                                    : 64;
        MemRef target = e.M(CJITCompilation::kValue, 0, width);
        if (op == as::asBC_INCi16 || op == as::asBC_INCi8 || op == as::asBC_INCi64)
            e.Inc(target);
        else
            e.Dec(target);
        break;
    }
    case as::asBC_INCf: FloatStep(Scalar::Add, 32); break;
    case as::asBC_DECf: FloatStep(Scalar::Sub, 32); break;
    case as::asBC_INCd: FloatStep(Scalar::Add, 64); break;
    case as::asBC_DECd: FloatStep(Scalar::Sub, 64); break;

    case as::asBC_ADDi: Binary32(&Emitter::Add); break;
    case as::asBC_SUBi: Binary32(&Emitter::Sub); break;
    case as::asBC_MULi: Binary32(&Emitter::Imul); break;
    case as::asBC_BAND: Binary32(&Emitter::And); break;
    case as::asBC_BOR: Binary32(&Emitter::Or); break;
    case as::asBC_BXOR: Binary32(&Emitter::Xor); break;
    case as::asBC_ADDi64: Binary64(&Emitter::Add); break;
    case as::asBC_SUBi64: Binary64(&Emitter::Sub); break;
    case as::asBC_MULi64: Binary64(&Emitter::Imul); break;
    case as::asBC_BAND64: Binary64(&Emitter::And); break;
    case as::asBC_BOR64: Binary64(&Emitter::Or); break;
    case as::asBC_BXOR64: Binary64(&Emitter::Xor); break;
    case as::asBC_ADDIi: WithConstant(false); break;
    case as::asBC_SUBIi: WithConstant(true); break;
    case as::asBC_MULIi:
        // The three-operand multiply reads the variable and the constant at once, so no separate
        // load is needed.
        e.ImulImm(R32(rax), Var(1, 32), static_cast<std::int32_t>(p[2]));
        e.Store(var0, R32(rax));
        break;
    case as::asBC_BSLL: Shift(&Emitter::Shl, 32); break;
    case as::asBC_BSRL: Shift(&Emitter::Shr, 32); break;
    case as::asBC_BSRA: Shift(&Emitter::Sar, 32); break;
    case as::asBC_BSLL64: Shift(&Emitter::Shl, 64); break;
    case as::asBC_BSRL64: Shift(&Emitter::Shr, 64); break;
    case as::asBC_BSRA64: Shift(&Emitter::Sar, 64); break;

    case as::asBC_DIVi: DivideSigned(false); break;
    case as::asBC_MODi: DivideSigned(true); break;
    case as::asBC_DIVu: DivideUnsigned(false, 32); break;
    case as::asBC_MODu: DivideUnsigned(true, 32); break;
    case as::asBC_DIVu64: DivideUnsigned(false, 64); break;
    case as::asBC_MODu64: DivideUnsigned(true, 64); break;
    case as::asBC_DIVi64: DivideSigned64(false); break;
    case as::asBC_MODi64: DivideSigned64(true); break;

    case as::asBC_ADDf: FloatBinary(Scalar::Add, 32, false); break;
    case as::asBC_SUBf: FloatBinary(Scalar::Sub, 32, false); break;
    case as::asBC_MULf: FloatBinary(Scalar::Mul, 32, false); break;
    case as::asBC_DIVf: FloatBinary(Scalar::Div, 32, true); break;
    case as::asBC_ADDd: FloatBinary(Scalar::Add, 64, false); break;
    case as::asBC_SUBd: FloatBinary(Scalar::Sub, 64, false); break;
    case as::asBC_MULd: FloatBinary(Scalar::Mul, 64, false); break;
    case as::asBC_DIVd: FloatBinary(Scalar::Div, 64, true); break;
    case as::asBC_ADDIf: FloatWithConstant(Scalar::Add); break;
    case as::asBC_SUBIf: FloatWithConstant(Scalar::Sub); break;
    case as::asBC_MULIf: FloatWithConstant(Scalar::Mul); break;
    case as::asBC_MODf: FloatRemainder(32); break;
    case as::asBC_MODd: FloatRemainder(64); break;

    case as::asBC_iTOf: ConvertInline(32, true, 32); break;
    case as::asBC_iTOd: ConvertInline(32, true, 64); break;
    case as::asBC_fTOd: ConvertInline(32, false, 64); break;
    case as::asBC_dTOf: ConvertInline(64, false, 32); break;
    case as::asBC_sbTOi: case as::asBC_swTOi:
        // Reads the low 8 or 16 bits and repeats their sign upwards: a byte of 0xFE becomes -2 in
        // the whole dword.
        e.LoadSignExtended(e.R(rax, op == as::asBC_sbTOi ? 8 : 16), Var(0, op == as::asBC_sbTOi ? 8 : 16));
        e.Store(var0, R32(rax));
        break;
    // Widening an unsigned byte and narrowing to a byte come to the same: the low 8 bits stay and
    // the rest of the dword becomes zero, so 0x1FF gives 0xFF.
    case as::asBC_ubTOi: case as::asBC_iTOb: e.AndImm(var0, 0xFF); break;
    case as::asBC_uwTOi: case as::asBC_iTOw: e.AndImm(var0, 0xFFFF); break;
    // From here on the conversions call a helper. Their results go to memory and not to a known
    // register, so nothing is cached.
    case as::asBC_fTOi: Convert(helper(&JITRuntime::FloatToInt)); break;
    case as::asBC_uTOf: Convert(helper(&JITRuntime::UIntToFloat)); break;
    case as::asBC_fTOu: Convert(helper(&JITRuntime::FloatToUInt)); break;
    case as::asBC_dTOi: Convert(helper(&JITRuntime::DoubleToInt)); break;
    case as::asBC_dTOu: Convert(helper(&JITRuntime::DoubleToUInt)); break;
    case as::asBC_uTOd: Convert(helper(&JITRuntime::UIntToDouble)); break;
    case as::asBC_i64TOi: Convert(helper(&JITRuntime::Int64ToInt)); break;
    case as::asBC_uTOi64: Convert(helper(&JITRuntime::UIntToInt64)); break;
    case as::asBC_iTOi64: Convert(helper(&JITRuntime::IntToInt64)); break;
    case as::asBC_fTOi64: Convert(helper(&JITRuntime::FloatToInt64)); break;
    case as::asBC_dTOi64: Convert(helper(&JITRuntime::DoubleToInt64)); break;
    case as::asBC_fTOu64: Convert(helper(&JITRuntime::FloatToUInt64)); break;
    case as::asBC_dTOu64: Convert(helper(&JITRuntime::DoubleToUInt64)); break;
    case as::asBC_i64TOf: Convert(helper(&JITRuntime::Int64ToFloat)); break;
    case as::asBC_u64TOf: Convert(helper(&JITRuntime::UInt64ToFloat)); break;
    case as::asBC_i64TOd: Convert(helper(&JITRuntime::Int64ToDouble)); break;
    case as::asBC_u64TOd: Convert(helper(&JITRuntime::UInt64ToDouble)); break;

    // The library's own integer powers fit the by-value form directly; the others go through
    // wrappers that take addresses.
    case as::asBC_POWi: PowerByValue(helper(&as::as_powi)); break;
    case as::asBC_POWu: PowerByValue(helper(&as::as_powu)); break;
    case as::asBC_POWf: PowerByAddress(helper(&JITRuntime::PowF), false); break;
    case as::asBC_POWd: PowerByAddress(helper(&JITRuntime::PowD), false); break;
    case as::asBC_POWdi: PowerByAddress(helper(&JITRuntime::PowDI), true); break;
    case as::asBC_POWi64: PowerByAddress(helper(&JITRuntime::PowI64), false); break;
    case as::asBC_POWu64: PowerByAddress(helper(&JITRuntime::PowU64), false); break;
    default: return false;
    }
    // The emitted code may have overwritten xmm0 or the variable it stood for. Without the drop, a
    // later load could take an outdated value.
    if (!m_CacheSet)
        c.DropCache();
    return true;
}

// Tests the index before the bytecode is read. A jump target must not join a group, because a jump
// into the middle would find no code of its own there.
const asDWORD* CArithmetic::Follower(std::uint32_t index, std::uint32_t op) const
{
    if (index >= c.Length() || c.IsJumpTarget(index) || (c.ByteCode()[index] & 0xFF) != op ||
        asCJITCompiler::IsHandedBack(op))
        return nullptr;
    return c.ByteCode() + index;
}

// Recognises two patterns: a 32-bit copy followed by a conversion of the copy, and a double
// constant followed by an operation on it and a copy. These checks emit nothing, so on 0 the
// caller can translate the first instruction alone.
std::uint32_t CArithmetic::TranslateGroup()
{
    namespace as = AngelScript;
    const std::uint32_t op = p[0] & 0xFF;
    const std::uint32_t second = c.Next(c.Position());
    if (op == as::asBC_CpyVtoV4)
    {
        // Two conversions qualify: fTOd names its source in the second operand word, iTOf converts
        // its one variable in place.
        const asDWORD* convert = Follower(second, as::asBC_fTOd);
        if (convert == nullptr)
            convert = Follower(second, as::asBC_iTOf);
        // The conversion reads the copy.
        const std::int32_t source = convert == nullptr ? 0 : Word(convert, (convert[0] & 0xFF) == as::asBC_fTOd ? 1 : 0);
        // If the conversion reads some other variable, the pair has nothing to share.
        if (convert == nullptr || source != Word(p, 0))
            return 0;
        return CopyThenConvert(convert);
    }
    // The bound on the second instruction comes first, since the third is found by stepping on
    // from it.
    if (op != as::asBC_SetV8 || second >= c.Length())
        return 0;
    const std::uint32_t third = c.Next(second);
    const asDWORD* operation = nullptr;
    // An instruction has one opcode, so at most one of the four matches.
    for (std::uint32_t arithmetic : {as::asBC_ADDd, as::asBC_SUBd, as::asBC_MULd, as::asBC_DIVd})
        if (operation == nullptr)
            operation = Follower(second, arithmetic);
    // The constant is the right operand and the result replaces it.
    if (operation == nullptr || Follower(third, as::asBC_CpyVtoV8) == nullptr || Word(operation, 0) != Word(p, 0) ||
        Word(operation, 2) != Word(p, 0))
        return 0;
    // A zero divisor goes through the division's own check.
    std::uint64_t constant = 0;
    // The constant follows the first dword of the instruction and need not be 8-byte aligned, so
    // it is copied out. Shifting out the sign bit makes 0.0 and -0.0 both zero.
    std::memcpy(&constant, p + 1, sizeof constant);
    if ((operation[0] & 0xFF) == as::asBC_DIVd && (constant << 1) == 0)
        return 0;
    return ConstantOperation(operation, third);
}

// Emits both instructions and returns the dwords they take. Both branches end by caching the
// result, so no drop is needed as in Translate.
std::uint32_t CArithmetic::CopyThenConvert(const asDWORD* convert)
{
    namespace as = AngelScript;
    const std::uint32_t op = convert[0] & 0xFF;
    // The distance to the conversion plus its own size, which is where translation goes on.
    const auto used = static_cast<std::uint32_t>(convert - p) + JITRuntime::InstructionSize(op);
    // Still the full length, not 0: zero would say that there was no group and have the first
    // instruction translated again.
    if (!c.ReserveCodeSpace(kSimpleSpace))
        return used;
    c.CountNative(as::asBC_CpyVtoV4);
    c.CountNative(op);
    const MemRef from = Var(1, 32);
    if (op == as::asBC_fTOd)
    {
        // The copy keeps the float's bits; only the double is converted.
        LoadFloat(Word(p, 1), 32);
        e.Store(Var(0, 32), e.R(xmm0));
        // Reads the original variable instead of the fresh copy; both hold the same bits. Xmm0
        // changes from the float to the double here, so the cache entry below names the
        // conversion's target.
        e.ConvertFloat(e.R(xmm0), from);
        e.Store(e.M(CJITCompilation::kFrame, -4 * Word(convert, 0), 64), e.R(xmm0));
        CacheFloat(Word(convert, 0), 64);
    }
    else
    {
        // The integer copy is not written, because the conversion would overwrite it at once. For
        // a copy of variable 1 to 3 and iTOf on 3, variable 1 is converted and the float stored in
        // 3.
        e.ConvertFromInt(e.R(xmm0, 32), from);
        e.Store(Var(0, 32), e.R(xmm0));
        CacheFloat(Word(p, 0), 32);
    }
    return used;
}

// Emits the operation with its constant taken straight from the bytecode. For 2.0 set in variable
// 4, variable 4 = variable 2 * variable 4, and a copy of 4 to 6: variable 2 is loaded, multiplied
// by the constant in place, and stored in 4 and 6.
std::uint32_t CArithmetic::ConstantOperation(const asDWORD* operation, std::uint32_t third)
{
    namespace as = AngelScript;
    const std::uint32_t op = operation[0] & 0xFF;
    const asDWORD* copy = c.ByteCode() + third;
    // The copy joins only when it copies the result.
    const bool copiesResult = Word(copy, 1) == Word(p, 0);
    // Without the copy the group ends where the copy begins, and that instruction is translated on
    // its own next.
    const auto used = static_cast<std::uint32_t>(copy - p) +
                      (copiesResult ? JITRuntime::InstructionSize(as::asBC_CpyVtoV8) : 0);
    if (!c.ReserveCodeSpace(kSimpleSpace))
        return used;
    const std::int32_t target = Word(p, 0);
    const std::int32_t left = Word(operation, 1);
    // The constant is not stored in its variable first, since the result replaces it there. This
    // is also why a left operand of the same name has to be loaded from the bytecode: the variable
    // still holds an older value.
    const MemRef constant = e.Abs(reinterpret_cast<std::uintptr_t>(p + 1), 64);
    c.CountNative(as::asBC_SetV8);
    c.CountNative(op);
    // The left operand is the constant too when it names the constant's variable.
    if (left == target)
        e.Load(e.R(xmm0), constant);
    else
        LoadFloat(left, 64);
    const Scalar scalar = op == as::asBC_ADDd   ? Scalar::Add
                          : op == as::asBC_SUBd ? Scalar::Sub
                          : op == as::asBC_MULd ? Scalar::Mul
                                                : Scalar::Div;
    // Left operand in xmm0, constant on the right; the order matters for subtraction and division.
    e.ScalarOp(scalar, e.R(xmm0), constant);
    // The first variable gets the result even when the copy joins, as later instructions may still
    // read it.
    e.Store(Var(0, 64), e.R(xmm0));
    if (!copiesResult)
    {
        CacheFloat(target, 64);
        return used;
    }
    c.CountNative(as::asBC_CpyVtoV8);
    e.Store(e.M(CJITCompilation::kFrame, -4 * Word(copy, 0), 64), e.R(xmm0));
    // One variable is entered for xmm0, and it is the copy's target that is named, although the
    // first one holds the same value.
    CacheFloat(Word(copy, 0), 64);
    return used;
}

} // namespace

// False means that the opcode is not an arithmetic one and nothing was emitted.
bool TranslateArithmetic(CJITCompilation& compilation, const asDWORD* instruction)
{
    return CArithmetic(compilation, instruction).Translate();
}

// Starts at the compilation's current position. The result is the number of dwords to skip, or 0
// when the instruction there must be translated singly.
std::uint32_t TranslateFloatGroup(CJITCompilation& compilation)
{
    return CArithmetic(compilation, compilation.ByteCode() + compilation.Position()).TranslateGroup();
}
