/*
 * Checks the x86-64 emitter against exact bytes where the choice of encoding matters, and against
 * objdump's text where a form is swept over registers, bases and displacements. In a sweep each
 * emitted instruction is followed by its expected line, so the two lists must stay in step by
 * position. An emitter that has failed writes nothing more, which is why the sweeps check for
 * failure before they compare text. The failure cases pin which operands are refused and with
 * which message. The emitted code is read here, never run.
 */
#include "AppEngineAngelScript/JIT/Emitter.h"

#include "Disassembler.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using namespace assembler;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The emitter keeps writing into the vector's memory, so the vector must be declared first, must
// not be resized, and the struct should not be copied: a copy's emitter would still point at the
// first one's bytes.
struct CBuffer
{
    // Two MiB leave ample room for the largest sweeps, which write tens of thousands of
    // instructions.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(1 << 21, 0xCC);
    Emitter emitter{bytes.data(), bytes.size(), 32};

    // Copies what lies between the start and the write position, so an emitter that wrote nothing
    // gives an empty list.
    Bytes Written() const { return Bytes(bytes.data(), bytes.data() + (emitter.WritePosition() - bytes.data())); }
    std::vector<std::string> Text() const
    {
        return Corvel::Test::Disassemble(bytes.data(), static_cast<std::size_t>(emitter.WritePosition() - bytes.data()));
    }
};

std::string Hex(const Bytes& bytes)
{
    std::string text;
    // Two digits, a blank and the closing zero.
    char buffer[4];
    for (std::uint8_t b : bytes)
    {
        std::snprintf(buffer, sizeof buffer, "%02X ", b);
        text += buffer;
    }
    // The literals in the cases have no blank at the end. No bytes at all give "", which is what
    // the exchange of a register with itself expects.
    if (!text.empty())
        text.pop_back();
    return text;
}

struct EncodingCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // Gets a fresh emitter and writes the one form under test.
    std::function<void(Emitter&)> emit;
    const char* bytes;
};

class EncodingMatchesBytes : public testing::TestWithParam<EncodingCase>
{
};

TEST_P(EncodingMatchesBytes, ForTheForm)
{
    CBuffer buffer;
    GetParam().emit(buffer.emitter);
    EXPECT_FALSE(buffer.emitter.Failed());
    EXPECT_EQ(Hex(buffer.Written()), GetParam().bytes);
}

// Bases rsp and r12 need a SIB byte (the 24 in the bytes), and r13 needs a displacement byte even
// for 0, because the encoding without one means something else. Jumps count from their own end:
// 129 ahead is 129 - 2 = 127, the most a short jump holds; 130 takes the near form with 130 - 5 =
// 125, hex 7D; and the six-byte conditional form turns 1000 into 994, hex 3E2.
INSTANTIATE_TEST_SUITE_P(
    Emitter, EncodingMatchesBytes,
    testing::Values(
        EncodingCase{"LoadRbpMinus8", [](Emitter& e) { e.Load(e.R(rcx, 64), e.M(rbp, -8, 64)); }, "48 8B 4D F8"},
        EncodingCase{"LoadR13NeedsDisplacement", [](Emitter& e) { e.Load(e.R(rcx, 64), e.M(r13, 0, 64)); },
                     "49 8B 4D 00"},
        EncodingCase{"LoadRspNeedsSib", [](Emitter& e) { e.Load(e.R(rcx, 64), e.M(rsp, 0, 64)); }, "48 8B 0C 24"},
        EncodingCase{"LoadR12Plus4096", [](Emitter& e) { e.Load(e.R(rcx, 64), e.M(r12, 0x1000, 64)); },
                     "49 8B 8C 24 00 10 00 00"},
        EncodingCase{"LoadNearAbsolute", [](Emitter& e) { e.Load(e.R(rcx, 64), e.Abs(0x12345678, 64)); },
                     "48 8B 0C 25 78 56 34 12"},
        EncodingCase{"LoadFarAbsoluteThroughR11",
                     [](Emitter& e) { e.Load(e.R(rcx, 64), e.Abs(0x123456789Aull, 64)); },
                     "49 BB 9A 78 56 34 12 00 00 00 49 8B 0B"},
        EncodingCase{"AbsoluteIgnoresDisplacement", [](Emitter& e) { e.Load(e.R(rcx, 64), e.Abs(0x1000, 64) + 8); },
                     "48 8B 0C 25 00 10 00 00"},
        EncodingCase{"PushR9", [](Emitter& e) { e.Push(e.R(r9)); }, "41 51"},
        EncodingCase{"PushRaxWhateverWidth", [](Emitter& e) { e.Push(e.R(rax, 8)); }, "50"},
        EncodingCase{"AddRaxShortForm", [](Emitter& e) { e.AddImm(e.R(rax, 64), 5); }, "48 05 05 00 00 00"},
        EncodingCase{"SubRaxShortForm", [](Emitter& e) { e.SubImm(e.R(rax, 64), 5); }, "48 2D 05 00 00 00"},
        EncodingCase{"SubRbxByteImmediate", [](Emitter& e) { e.SubImm(e.R(rbx, 64), 5); }, "48 83 EB 05"},
        EncodingCase{"AddMinus128IsByteImmediate", [](Emitter& e) { e.AddImm(e.R(rbx, 64), -128); },
                     "48 83 C3 80"},
        EncodingCase{"AddMinus200IsDwordImmediate", [](Emitter& e) { e.AddImm(e.R(rbx, 64), -200); },
                     "48 81 C3 38 FF FF FF"},
        EncodingCase{"Add128IsDwordImmediate", [](Emitter& e) { e.AddImm(e.R(rbx), 128); }, "81 C3 80 00 00 00"},
        EncodingCase{"StoreXmm0Double", [](Emitter& e) { e.Store(e.M(rbp, 8, 64), e.R(xmm0)); },
                     "F2 0F 11 45 08"},
        EncodingCase{"StorePointerFitsImmediate",
                     [](Emitter& e) {
                         MemRef m = e.M(rbx, 16);
                         // A 64-bit store takes a 32-bit immediate that the processor
                         // sign-extends, so a small pointer needs no register.
                         e.StorePointer(m, 0x7FFFFFFE);
                     },
                     "48 C7 43 10 FE FF FF 7F"},
        EncodingCase{"StorePointerThroughR11",
                     [](Emitter& e) {
                         MemRef m = e.M(rbx, 16);
                         // One more than the case before and already sent through r11: the two
                         // cases fix where the immediate form ends. The longer form overwrites
                         // r11.
                         e.StorePointer(m, 0x7FFFFFFF);
                     },
                     "49 BB FF FF FF 7F 00 00 00 00 4C 89 5B 10"},
        EncodingCase{"StorePointerToFarAbsoluteInHalves",
                     [](Emitter& e) {
                         MemRef m = e.Abs(0x100000000ull);
                         // The far address itself occupies r11, so the value cannot travel in it.
                         // It goes out as two 32-bit immediates, 3456789A at the address and 12
                         // four bytes above it.
                         e.StorePointer(m, 0x123456789Aull);
                     },
                     "49 BB 00 00 00 00 01 00 00 00 41 C7 03 9A 78 56 34 "
                     "49 BB 04 00 00 00 01 00 00 00 41 C7 03 12 00 00 00"},
        EncodingCase{"ZeroExtendInto64", [](Emitter& e) { e.ZeroExtend8(e.R(rax, 64), e.R(rcx, 8)); },
                     "48 0F B6 C1"},
        EncodingCase{"MovNullPointerIs32Bit",
                     [](Emitter& e) {
                         Reg r = e.R(rdx);
                         // Writing a 32-bit register clears its upper half, so the short form
                         // still gives a full 64-bit null.
                         e.MovPointer(r, nullptr);
                     },
                     "BA 00 00 00 00"},
        EncodingCase{"XchgSameRegisterWritesNothing", [](Emitter& e) { e.Xchg(e.R(rcx), e.R(rcx)); }, ""},
        EncodingCase{"JumpShort129Ahead", [](Emitter& e) { e.JumpTo(Unconditional, e.WritePosition() + 129); },
                     "EB 7F"},
        EncodingCase{"JumpNear130Ahead", [](Emitter& e) { e.JumpTo(Unconditional, e.WritePosition() + 130); },
                     "E9 7D 00 00 00"},
        EncodingCase{"ConditionalNear1000Ahead", [](Emitter& e) { e.JumpTo(OnEqual, e.WritePosition() + 1000); },
                     "0F 84 E2 03 00 00"}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

// The bytes of a value, lowest first.
std::string LittleEndian(std::uint64_t value, int count)
{
    Bytes bytes;
    // Bits above the asked number of bytes are dropped, so 4 suits a value below 4 GiB: 0x1000
    // gives "00 10 00 00".
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return Hex(bytes);
}

// Of the candidates, the first that a call written at the address cannot reach with a
// 32-bit displacement; 0 when it reaches them all.
std::uint64_t OutOfCallReach(std::uint64_t at, std::initializer_list<std::uint64_t> candidates)
{
    for (std::uint64_t target : candidates)
    {
        // A relative call takes five bytes and counts from its end. The unsigned difference may
        // wrap; as a signed number it is then the distance backwards, for example -0x1005 for a
        // target 0x1000 below the call.
        const auto d = static_cast<std::int64_t>(target - (at + 5));
        if (d < INT32_MIN || d > INT32_MAX)
            return target;
    }
    // Zero can stand for "none" because no caller passes it as a candidate.
    return 0;
}

// The form of a call follows where the code lies, and this buffer lies below 4 GiB in a
// program linked at a fixed address whose heap is there, far above in others. Each
// target is picked from the buffer's real address so that it needs the form it is named for.
TEST(Emitter, CallAddressIsRelativeWithinReachElseThroughR11ByTheTargetsSize)
{
    CBuffer probe;
    // Every case writes its call at the buffer's start.
    const auto at = reinterpret_cast<std::uintptr_t>(probe.bytes.data());
    // One candidate near each end of the low 4 GiB. A buffer almost exactly in the middle would
    // reach both, and the ASSERT below then stops the test.
    const std::uint64_t farBelow4GiB = OutOfCallReach(at, {0x1000, 0xFFFFF000});
    // These two lie far more than 4 GiB apart, so no buffer address can reach both.
    const std::uint64_t farAbove4GiB = OutOfCallReach(at, {0x100000001000ull, 0x300000001000ull});
    ASSERT_NE(farBelow4GiB, 0u) << std::hex << at;
    ASSERT_NE(farAbove4GiB, 0u) << std::hex << at;
    const struct
    {
        const char* name;
        std::uint64_t target;
        // Relative forms hold the target's distance less the call's five bytes: 0x1000 ahead gives
        // FFB, stored as FB 0F 00 00. Past that reach the target is loaded into r11, with four
        // bytes if it fits in 32 bits and eight if not, then called through the register.
        std::string bytes;
    } cases[] = {
        {"near ahead", at + 0x1000, "E8 FB 0F 00 00"},
        {"near behind", at - 0x1000, "E8 FB EF FF FF"},
        {"at the 32-bit displacement's end", at + 5 + INT32_MAX, "E8 FF FF FF 7F"},
        {"one past it", at + 6 + INT32_MAX,
         at + 6 + INT32_MAX <= 0xFFFFFFFFull ? "41 BB " + LittleEndian(at + 6 + INT32_MAX, 4) + " 41 FF D3"
                                             : "49 BB " + LittleEndian(at + 6 + INT32_MAX, 8) + " 41 FF D3"},
        {"far below 4 GiB", farBelow4GiB, "41 BB " + LittleEndian(farBelow4GiB, 4) + " 41 FF D3"},
        {"far above 4 GiB", farAbove4GiB, "49 BB " + LittleEndian(farAbove4GiB, 8) + " 41 FF D3"},
    };
    for (const auto& c : cases)
    {
        // A new emitter over the same memory starts at its first byte again, the address from
        // which the targets and distances were worked out.
        Emitter e(probe.bytes.data(), probe.bytes.size(), 32);
        // The address is only encoded, so nothing needs to exist there.
        e.CallAddress(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c.target)));
        EXPECT_FALSE(e.Failed()) << c.name;
        EXPECT_EQ(Hex(Bytes(probe.bytes.data(), e.WritePosition())), c.bytes) << c.name;
    }
}

// The back jumps need their padding: compare only the jump's own bytes.
TEST(Emitter, JumpBackPicksShortAt126AndNearAt127)
{
    const struct
    {
        // Going back, the jump's own length adds to the distance: 126 + 2 = 128 just fits a signed
        // byte as 80, while 127 would need 129 and so takes the near form with -(127 + 5) = -132,
        // hex FFFFFF7C.
        int back;
        const char* bytes;
    } cases[] = {{126, "EB 80"}, {127, "E9 7C FF FF FF"}};
    for (const auto& c : cases)
    {
        CBuffer buffer;
        // The padding makes the target, which is the buffer's start, lie inside memory already
        // written.
        for (int i = 0; i < c.back; ++i)
            buffer.emitter.Put8(0x90);
        std::uint8_t* start = buffer.emitter.WritePosition();
        buffer.emitter.JumpTo(Unconditional, start - c.back);
        EXPECT_EQ(Hex(Bytes(start, buffer.emitter.WritePosition())), c.bytes) << c.back;
    }
}

// Both kinds of failure stop the emitter; they differ in whether FailureText gives a message or
// null.
struct FailureCase
{
    const char* name;
    std::function<void(Emitter&)> emit;
    const char* text; // null: internal misuse
};

class EmitterFailure : public testing::TestWithParam<FailureCase>
{
};

TEST_P(EmitterFailure, EndsTheCompilationWithItsText)
{
    CBuffer buffer;
    GetParam().emit(buffer.emitter);
    // An ASSERT, because the text means nothing unless the emitter has failed.
    ASSERT_TRUE(buffer.emitter.Failed());
    if (GetParam().text == nullptr)
        EXPECT_EQ(buffer.emitter.FailureText(), nullptr);
    else
        EXPECT_STREQ(buffer.emitter.FailureText(), GetParam().text);
    // Nothing is written once failed.
    std::uint8_t* at = buffer.emitter.WritePosition();
    // A healthy emitter would write a byte here, so an unmoved position shows that the failure
    // lasts.
    buffer.emitter.Ret();
    EXPECT_EQ(buffer.emitter.WritePosition(), at);
}

// Limits are tried at the first value outside them where there is one: six integer argument
// registers make index 6 the first bad one, and eight vector registers make it 8. A scale of 3
// fails because the encoding knows just 1, 2, 4 and 8.
INSTANTIATE_TEST_SUITE_P(
    Emitter, EmitterFailure,
    testing::Values(
        FailureCase{"ShiftByR12", [](Emitter& e) { e.Shl(e.R(rax, 64), e.R(r12)); }, "Can only rotate by ECX"},
        FailureCase{"XmmTo16BitMemory", [](Emitter& e) { e.Store(e.M(rbp, 8, 16), e.R(xmm0)); },
                    "Unsupported bitmode for xmm register"},
        FailureCase{"StringCopyStep3", [](Emitter& e) { e.StringCopy(3); }, "Invalid string copy step size."},
        FailureCase{"IntArgIndex6", [](Emitter& e) { e.IntArgReg(6); }, "Integer64 argument index out of bounds"},
        FailureCase{"FloatArgIndex8", [](Emitter& e) { e.FloatArgReg(8); }, "Float64 argument index out of bounds"},
        FailureCase{"ShortJumpTooLong",
                    [](Emitter& e) {
                        // Returns the place of the displacement byte, which stays open until the
                        // target is known.
                        std::uint8_t* d = e.JumpShortForward(OnEqual);
                        for (int i = 0; i < 128; ++i)
                            e.Put8(0x90);
                        // The distance is 128, one more than a signed byte holds, and it is
                        // discovered here because the jump was written before its length was
                        // known.
                        e.PatchShort(d);
                    },
                    "Short jump too long."},
        FailureCase{"LoopOnLess", [](Emitter& e) { e.Loop(e.WritePosition(), OnLess); }, "Unsupported loop type."},
        FailureCase{"Loop200Back",
                    [](Emitter& e) {
                        for (int i = 0; i < 200; ++i)
                            e.Put8(0x90);
                        // A loop instruction has nothing but a signed byte for its distance, so
                        // 200 back is out of reach.
                        e.Loop(e.WritePosition() - 200, Unconditional);
                    },
                    "Loop offset too far."},
        FailureCase{"IndexR12", [](Emitter& e) { e.Load(e.R(rax), e.M(rax).Indexed(e.R(r12), 4)); }, nullptr},
        FailureCase{"Scale3", [](Emitter& e) { e.Load(e.R(rax), e.M(rax).Indexed(e.R(rcx), 3)); }, nullptr},
        FailureCase{"ZeroExtendInto16", [](Emitter& e) { e.ZeroExtend8(e.R(rax, 16), e.R(rcx, 8)); }, nullptr},
        FailureCase{"MixedRegisterMove", [](Emitter& e) { e.Mov(e.R(rax), e.R(xmm1)); }, nullptr},
        FailureCase{"XorOfVector", [](Emitter& e) { e.Xor(e.R(xmm1), e.R(xmm1)); }, nullptr},
        FailureCase{"SetccAbove15", [](Emitter& e) { e.SetCC(Unconditional, e.R(rax, 8)); }, nullptr},
        FailureCase{"MemoryMoveOfUnequalWidths",
                    [](Emitter& e) { e.MoveMem(e.M(rax, 0, 32), e.M(rcx, 0, 64), e.R(rdx)); }, nullptr},
        FailureCase{"ScalarOfSixteenBits",
                    [](Emitter& e) { e.ScalarOp(Emitter::Scalar::Add, e.R(xmm0), e.M(rax, 0, 16)); },
                    "Unsupported bitmode for xmm register"},
        FailureCase{"ScalarIntoGeneralRegister",
                    [](Emitter& e) { e.ScalarOp(Emitter::Scalar::Add, e.R(rax), e.M(rax, 0, 32)); }, nullptr},
        FailureCase{"TruncationIntoVector", [](Emitter& e) { e.TruncateToInt(e.R(xmm1), e.M(rax, 0, 32)); }, nullptr},
        FailureCase{"VectorXorWithGeneral", [](Emitter& e) { e.XorVector(e.R(xmm1), e.R(rax)); }, nullptr}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Expected Intel texts, as objdump writes them.
const char* const kNames64[] = {"rax", "rcx", "rdx", "rbx", "rsp", "rbp", "rsi", "rdi",
                                "r8",  "r9",  "r10", "r11", "r12", "r13", "r14", "r15"};
// The position in each table is the processor's register number, hence the order a, c, d, b. All
// four tables must keep it, since Name uses one number for every width.
const char* const kNames32[] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi",
                                "r8d", "r9d", "r10d", "r11d", "r12d", "r13d", "r14d", "r15d"};
const char* const kNames16[] = {"ax", "cx", "dx", "bx", "sp", "bp", "si", "di",
                                "r8w", "r9w", "r10w", "r11w", "r12w", "r13w", "r14w", "r15w"};
// Entries 4 to 7 are the names that apply without a REX byte; Byte swaps them when there is one.
const char* const kNames8[] = {"al", "cl", "dl", "bl", "ah", "ch", "dh", "bh",
                               "r8b", "r9b", "r10b", "r11b", "r12b", "r13b", "r14b", "r15b"};

// Byte registers 4 to 7 are ah to bh without a REX byte, spl to dil with one.
std::string Byte(unsigned number, bool rex)
{
    static const char* const kRexBytes[] = {"spl", "bpl", "sil", "dil"};
    // For example, register 6 is dh without REX and sil with it. Numbers from 8 up have one name,
    // as they cannot be reached without REX.
    return rex && number >= 4 && number < 8 ? kRexBytes[number - 4] : kNames8[number];
}

std::string Name(unsigned number, unsigned width)
{
    // Numbers from 16 up are vector registers, whose name has no width; callers pass 0 for it.
    // Name(19, 0) is xmm3.
    if (number >= 16)
        return "xmm" + std::to_string(number - 16);
    switch (width)
    {
    // Gives the name without REX. Where an instruction may carry one, the tests call Byte instead.
    case 8: return kNames8[number];
    case 16: return kNames16[number];
    case 32: return kNames32[number];
    default: return kNames64[number];
    }
}

std::string Ptr(unsigned width)
{
    // The blank at the end is part of the text, so an address can follow directly.
    switch (width)
    {
    case 8: return "BYTE PTR ";
    case 16: return "WORD PTR ";
    case 32: return "DWORD PTR ";
    default: return "QWORD PTR ";
    }
}

std::string HexNumber(std::int64_t value)
{
    char buffer[32];
    // A negative value prints as its 64-bit pattern, as objdump shows sign-extended immediates:
    // -128 becomes 0xffffffffffffff80.
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
    return buffer;
}

// Builds the operand as objdump prints it. A negative index means there is none, and the scale is
// then ignored.
std::string Address(unsigned base, int displacement, int index = -1, int scale = 0)
{
    std::string text = "[" + std::string(kNames64[base]);
    if (index >= 0)
        text += "+" + std::string(kNames64[index]) + "*" + std::to_string(scale);
    // Bases 5 and 13 (rbp and r13) cannot be encoded without a displacement, so objdump shows the
    // zero: Address(13, 0) is "[r13+0x0]", while Address(12, 0) is "[r12]".
    const bool forced = displacement == 0 && (base & 7) == 5;
    if (displacement > 0 || forced)
        text += "+" + HexNumber(displacement);
    else if (displacement < 0)
        text += "-" + HexNumber(-static_cast<std::int64_t>(displacement));
    return text + "]";
}

// One value for each size of displacement: none, a byte and four bytes, the latter two with both
// signs. -0x80 is the lowest that still fits in a byte.
const int kDisplacements[] = {0, 0x10, -0x80, 0x1000, -0x12345};

// Each form over every register, base and displacement size disassembles as meant.
TEST(Emitter, MemoryFormsOverAllRegistersDisassembleAsIntended)
{
    CBuffer buffer;
    Emitter& e = buffer.emitter;
    std::vector<std::string> expected;
    // 16 registers, 16 bases and 5 displacements with 16 instructions each make 20480 lines, so a
    // new form here adds 1280 or more.
    for (unsigned reg = 0; reg < 16; ++reg)
        for (unsigned base = 0; base < 16; ++base)
            for (int d : kDisplacements)
            {
                const std::string at = Address(base, d);
                for (unsigned width : {32u, 64u})
                {
                    e.Load(e.R(reg, width), e.M(base, d, width));
                    expected.push_back("mov " + Name(reg, width) + "," + Ptr(width) + at);
                    e.Store(e.M(base, d, width), e.R(reg, width));
                    expected.push_back("mov " + Ptr(width) + at + "," + Name(reg, width));
                    e.Add(e.R(reg, width), e.M(base, d, width));
                    expected.push_back("add " + Name(reg, width) + "," + Ptr(width) + at);
                    e.Cmp(e.R(reg, width), e.M(base, d, width));
                    expected.push_back("cmp " + Name(reg, width) + "," + Ptr(width) + at);
                    e.Imul(e.R(reg, width), e.M(base, d, width));
                    expected.push_back("imul " + Name(reg, width) + "," + Ptr(width) + at);
                }
                e.Lea(e.R(reg, 64), e.M(base, d));
                expected.push_back("lea " + Name(reg, 64) + "," + at);
                // The register is given without a width; the memory operand decides between movsd
                // for 64 bits and movss for 32.
                e.Load(e.R(static_cast<std::uint8_t>(xmm0 + reg)), e.M(base, d, 64));
                expected.push_back("movsd " + Name(16 + reg, 0) + "," + Ptr(64) + at);
                e.Store(e.M(base, d, 32), e.R(static_cast<std::uint8_t>(xmm0 + reg)));
                expected.push_back("movss " + Ptr(32) + at + "," + Name(16 + reg, 0));
                // The widths given do not show in the instruction: it reads 32 bits and fills the
                // whole 64-bit register.
                e.LoadSignExtended(e.R(reg, 32), e.M(base, d, 64));
                expected.push_back("movsxd " + Name(reg, 64) + "," + Ptr(32) + at);
                e.Sub(e.R(reg, 32), e.M(base, d, 32));
                expected.push_back("sub " + Name(reg, 32) + "," + Ptr(32) + at);
                e.Xor(e.R(reg, 64), e.M(base, d, 64));
                expected.push_back("xor " + Name(reg, 64) + "," + Ptr(64) + at);
            }
    // After a failure the text would simply end early; stopping here names the real cause.
    ASSERT_FALSE(e.Failed());
    EXPECT_EQ(buffer.Text(), expected);
}

TEST(Emitter, IndexedOperandsDisassembleAsIntended)
{
    CBuffer buffer;
    Emitter& e = buffer.emitter;
    std::vector<std::string> expected;
    for (unsigned base = 0; base < 16; ++base)
        for (unsigned index = 0; index < 16; ++index)
        {
            // Skips rsp and r12. In the encoding rsp's number means "no index", and the emitter
            // fails on r12 as an index, which would silence everything after it.
            if ((index & 7) == 4)
                continue;
            for (int scale : {1, 2, 4, 8})
                for (int d : {0, 0x10, 0x1000})
                {
                    e.Load(e.R(rdx, 64), e.M(base, d, 64).Indexed(e.R(index), static_cast<std::uint8_t>(scale)));
                    // objdump writes the scale even when it is 1, so no case needs a text of its
                    // own.
                    expected.push_back("mov rdx,QWORD PTR " + Address(base, d, static_cast<int>(index), scale));
                }
        }
    ASSERT_FALSE(e.Failed());
    EXPECT_EQ(buffer.Text(), expected);
}

TEST(Emitter, RegisterFormsOverAllRegistersDisassembleAsIntended)
{
    CBuffer buffer;
    Emitter& e = buffer.emitter;
    std::vector<std::string> expected;
    for (unsigned a = 0; a < 16; ++a)
    {
        for (unsigned b = 0; b < 16; ++b)
        {
            for (unsigned width : {32u, 64u})
            {
                e.Mov(e.R(a, width), e.R(b, width));
                expected.push_back("mov " + Name(a, width) + "," + Name(b, width));
                e.And(e.R(a, width), e.R(b, width));
                expected.push_back("and " + Name(a, width) + "," + Name(b, width));
                e.Xor(e.R(a, width), e.R(b, width));
                expected.push_back("xor " + Name(a, width) + "," + Name(b, width));
                // An exchange of a register with itself writes nothing, so an expected line for it
                // would shift all that follow.
                if (a != b)
                {
                    e.Xchg(e.R(a, width), e.R(b, width));
                    // objdump names the register of the short rax form first.
                    if (a == rax || b == rax)
                        expected.push_back("xchg " + Name(a == rax ? b : a, width) + "," + Name(rax, width));
                    else
                        expected.push_back("xchg " + Name(a, width) + "," + Name(b, width));
                }
            }
            // Between vector registers the width of the operands picks movsd or movss.
            e.Mov(e.R(16 + a, 64), e.R(16 + b, 64));
            expected.push_back("movsd " + Name(16 + a, 0) + "," + Name(16 + b, 0));
            e.Mov(e.R(16 + a, 32), e.R(16 + b, 32));
            expected.push_back("movss " + Name(16 + a, 0) + "," + Name(16 + b, 0));
            e.ZeroExtend8(e.R(a, 32), e.R(b, 8));
            // A REX byte appears if either register is 8 or above, and it renames the source: with
            // source 6, destination 0 gives "movzx eax,dh" and destination 8 gives "movzx
            // r8d,sil".
            expected.push_back("movzx " + Name(a, 32) + "," + Byte(b, a >= 8 || b >= 8));
        }
        for (unsigned width : {32u, 64u})
        {
            e.Neg(e.R(a, width));
            expected.push_back("neg " + Name(a, width));
            e.Not(e.R(a, width));
            expected.push_back("not " + Name(a, width));
            e.Div(e.R(a, width));
            expected.push_back("div " + Name(a, width));
            e.Idiv(e.R(a, width));
            expected.push_back("idiv " + Name(a, width));
            e.Shl(e.R(a, width), e.R(rcx));
            expected.push_back("shl " + Name(a, width) + ",cl");
            e.Sar(e.R(a, width), e.R(rcx));
            expected.push_back("sar " + Name(a, width) + ",cl");
            // The values lie on both sides of the byte immediate's range, -128 to 127, so the
            // short and the long encoding are both read back.
            for (std::int32_t value : {5, -128, 127, 128, -200, 0x12345})
            {
                e.AddImm(e.R(a, width), value);
                e.SubImm(e.R(a, width), value);
                // objdump shows the immediate at the operand's width: -128 is 0xffffff80 for a
                // 32-bit register and 0xffffffffffffff80 for a 64-bit one.
                const std::int64_t shown = width == 64 ? static_cast<std::int64_t>(value) : static_cast<std::int64_t>(static_cast<std::uint32_t>(value));
                expected.push_back("add " + Name(a, width) + "," + HexNumber(shown));
                expected.push_back("sub " + Name(a, width) + "," + HexNumber(shown));
            }
            e.MovImm(e.R(a, width), 0x12345678);
            // For a 64-bit register the immediate takes eight bytes even when the value is small,
            // and objdump calls that form movabs.
            expected.push_back((width == 64 ? "movabs " : "mov ") + Name(a, width) + ",0x12345678");
        }
        e.Push(e.R(a));
        expected.push_back("push " + Name(a, 64));
        e.Pop(e.R(a));
        expected.push_back("pop " + Name(a, 64));
        // Passed as a 32-bit register, yet the call goes through all 64 bits, since long mode has
        // no narrower form.
        e.CallReg(e.R(a, 32));
        expected.push_back("call " + Name(a, 64));
        for (unsigned cc = 0; cc < 16; ++cc)
        {
            static const char* const kConditions[] = {"o", "no", "b", "ae", "e", "ne", "be", "a",
                                                      "s", "ns", "p", "np", "l", "ge", "le", "g"};
            // JumpType's first 16 values are the processor's condition codes in order, so a loop
            // number converts directly. Registers 4 to 7 are expected as ah to bh here, the names
            // without REX.
            e.SetCC(static_cast<JumpType>(cc), e.R(a, 8));
            expected.push_back("set" + std::string(kConditions[cc]) + " " + Name(a, 8));
        }
    }
    ASSERT_FALSE(e.Failed());
    const std::vector<std::string> text = buffer.Text();
    // The sizes must agree before the loop indexes both lists. Comparing line by line then names
    // the position of a mismatch instead of printing two huge lists.
    ASSERT_EQ(text.size(), expected.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(text[i], expected[i]) << i;
}

TEST(Emitter, MemoryDestinationFormsFollowTheOperandWidth)
{
    CBuffer buffer;
    Emitter& e = buffer.emitter;
    std::vector<std::string> expected;
    for (unsigned width : {8u, 16u, 32u, 64u})
        for (unsigned base : {rax, rbp, r12, r13})
        {
            MemRef m = e.M(base, 8, width);
            const std::string at = Ptr(width) + Address(base, 8);
            e.Inc(m);
            expected.push_back("inc " + at);
            e.Dec(m);
            expected.push_back("dec " + at);
            e.Not(m);
            expected.push_back("not " + at);
            e.Neg(m);
            expected.push_back("neg " + at);
            // 0x12 is positive and fits in a byte, so it prints alike at all four widths.
            e.StoreImm(m, 0x12);
            expected.push_back("mov " + at + ",0x12");
            // Memory cannot be moved to memory in one such instruction, so this writes a load and
            // a store through the register given last, whose old value is lost. Hence two expected
            // lines for one call.
            e.MoveMem(e.M(base, 8, width), e.M(rsi, 0, width), e.R(rcx));
            expected.push_back("mov " + Name(rcx, width) + "," + Ptr(width) + "[rsi]");
            expected.push_back("mov " + at + "," + Name(rcx, width));
        }
    e.StringCopy(1);
    expected.push_back("movs BYTE PTR es:[rdi],BYTE PTR ds:[rsi]");
    e.StringCopy(8);
    expected.push_back("movs QWORD PTR es:[rdi],QWORD PTR ds:[rsi]");
    // True clears the direction flag, so string copies run upwards; false sets it and they run
    // downwards.
    e.Direction(true);
    expected.push_back("cld");
    e.Direction(false);
    expected.push_back("std");
    e.Ret();
    expected.push_back("ret");
    ASSERT_FALSE(e.Failed());
    EXPECT_EQ(buffer.Text(), expected);
}

} // namespace

namespace {

// The byte and word forms, the immediate forms and the three-operand multiply.
TEST(Emitter, NarrowAndImmediateFormsDisassembleAsIntended)
{
    CBuffer buffer;
    Emitter& e = buffer.emitter;
    std::vector<std::string> expected;
    for (unsigned reg = 0; reg < 16; ++reg)
    {
        for (unsigned base : {rax, rbp, rsp, r9, r12, r13})
            for (int d : {0, 0x10, 0x1000})
            {
                const std::string at = Address(base, d);
                e.Load(e.R(reg, 16), e.M(base, d, 16));
                expected.push_back("mov " + Name(reg, 16) + "," + Ptr(16) + at);
                e.Store(e.M(base, d, 16), e.R(reg, 16));
                expected.push_back("mov " + Ptr(16) + at + "," + Name(reg, 16));
                e.Cmp(e.R(reg, 16), e.M(base, d, 16));
                expected.push_back("cmp " + Name(reg, 16) + "," + Ptr(16) + at);
                // The register is passed first, but objdump prints the memory operand first.
                e.Xchg(e.R(reg, 32), e.M(base, d, 32));
                expected.push_back("xchg " + Ptr(32) + at + "," + Name(reg, 32));
                // A REX byte comes from either the register or the base, so register 4 is ah over
                // rax and spl over r9.
                const bool rex = reg >= 8 || base >= 8;
                e.Load(e.R(reg, 8), e.M(base, d, 8));
                expected.push_back("mov " + Byte(reg, rex) + "," + Ptr(8) + at);
                e.Store(e.M(base, d, 8), e.R(reg, 8));
                expected.push_back("mov " + Ptr(8) + at + "," + Byte(reg, rex));
                // 5 fits a byte immediate and 1000 does not, so the two calls cover both lengths
                // of the multiply.
                e.ImulImm(e.R(reg, 32), e.M(base, d, 32), 5);
                expected.push_back("imul " + Name(reg, 32) + "," + Ptr(32) + at + ",0x5");
                e.ImulImm(e.R(reg, 64), e.M(base, d, 64), 1000);
                expected.push_back("imul " + Name(reg, 64) + "," + Ptr(64) + at + ",0x3e8");
                // Given as 32 bits wide, but a push from memory in 64-bit code moves eight bytes,
                // so the expected text is QWORD.
                e.Push(e.M(base, d, 32));
                expected.push_back("push " + Ptr(64) + at);
            }
        for (unsigned width : {8u, 16u, 32u, 64u})
        {
            // With no base register in play, REX depends on the register alone.
            const std::string name = width == 8 ? Byte(reg, reg >= 8) : Name(reg, width);
            e.AndImm(e.R(reg, width), 0x12);
            expected.push_back("and " + name + ",0x12");
            e.CmpImm(e.R(reg, width), 0x12);
            expected.push_back("cmp " + name + ",0x12");
        }
        e.MovImm(e.R(reg, 8), 0x12);
        expected.push_back("mov " + Byte(reg, reg >= 8) + ",0x12");
        e.MovImm(e.R(reg, 16), 0x1234);
        expected.push_back("mov " + Name(reg, 16) + ",0x1234");
    }
    ASSERT_FALSE(e.Failed());
    const std::vector<std::string> text = buffer.Text();
    ASSERT_EQ(text.size(), expected.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(text[i], expected[i]) << i;
}


// The SSE2 scalar forms over every vector register, base and displacement size.
TEST(Emitter, ScalarFloatFormsOverAllRegistersDisassembleAsIntended)
{
    struct SOp
    {
        Emitter::Scalar op;
        // The stem of the name; "sd" or "ss" is added according to the width.
        const char* name;
    };
    const SOp ops[] = {{Emitter::Scalar::Add, "add"}, {Emitter::Scalar::Sub, "sub"},
                       {Emitter::Scalar::Mul, "mul"}, {Emitter::Scalar::Div, "div"}};
    CBuffer buffer;
    Emitter& e = buffer.emitter;
    std::vector<std::string> expected;
    for (unsigned reg = 0; reg < 16; ++reg)
    {
        // The emitter wants its own register number, while the expected text needs the name; both
        // come from the same loop value.
        const auto x = static_cast<std::uint8_t>(xmm0 + reg);
        const std::string xn = Name(16 + reg, 0);
        for (unsigned base = 0; base < 16; ++base)
            for (int d : kDisplacements)
            {
                const std::string at = Address(base, d);
                for (unsigned width : {32u, 64u})
                {
                    const std::string suffix = width == 64 ? "sd" : "ss";
                    for (const SOp& op : ops)
                    {
                        e.ScalarOp(op.op, e.R(x), e.M(base, d, width));
                        expected.push_back(op.name + suffix + " " + xn + "," + Ptr(width) + at);
                    }
                    // The register's width chooses the float type and the memory's width the
                    // integer's size, so all four pairs are covered together with the next call.
                    e.ConvertFromInt(e.R(x, width), e.M(base, d, 32));
                    expected.push_back("cvtsi2" + suffix + " " + xn + "," + Ptr(32) + at);
                    e.ConvertFromInt(e.R(x, width), e.M(base, d, 64));
                    expected.push_back("cvtsi2" + suffix + " " + xn + "," + Ptr(64) + at);
                    // The memory width names the source, and the result is the other float type:
                    // 64 bits in gives cvtsd2ss.
                    e.ConvertFloat(e.R(x), e.M(base, d, width));
                    expected.push_back(std::string(width == 64 ? "cvtsd2ss " : "cvtss2sd ") + xn + "," + Ptr(width) +
                                       at);
                    e.UnorderedCompare(e.R(x), e.M(base, d, width));
                    expected.push_back("ucomi" + suffix + " " + xn + "," + Ptr(width) + at);
                    for (unsigned intWidth : {32u, 64u})
                    {
                        // Here the roles are reversed: the general register's width is the
                        // integer's and the memory's width is the float's.
                        e.TruncateToInt(e.R(reg, intWidth), e.M(base, d, width));
                        expected.push_back("cvtt" + suffix + "2si " + Name(reg, intWidth) + "," + Ptr(width) + at);
                    }
                }
            }
        for (unsigned other = 0; other < 16; ++other)
        {
            const auto y = static_cast<std::uint8_t>(xmm0 + other);
            // Between registers there is no memory operand to set the precision, so the registers
            // carry the width themselves.
            e.ScalarOp(Emitter::Scalar::Mul, e.R(x, 64), e.R(y, 64));
            expected.push_back("mulsd " + xn + "," + Name(16 + other, 0));
            e.ScalarOp(Emitter::Scalar::Sub, e.R(x, 32), e.R(y, 32));
            expected.push_back("subss " + xn + "," + Name(16 + other, 0));
            e.XorVector(e.R(x), e.R(y));
            expected.push_back("xorps " + xn + "," + Name(16 + other, 0));
        }
    }
    ASSERT_FALSE(e.Failed());
    EXPECT_EQ(buffer.Text(), expected);
}

TEST(Emitter, XorImmediateFollowsTheOperandWidth)
{
    CBuffer buffer;
    Emitter& e = buffer.emitter;
    MemRef byte = e.M(r12, -0x1C, 8);
    // Flips the top bit of a single byte with a one-byte immediate. The displacement -0x1C is
    // stored as E4.
    e.XorImm(byte, 0x80);
    MemRef dword = e.M(r12, 8, 32);
    // The same flip on 32 bits needs the full four-byte immediate; the cast keeps the bit pattern
    // while making it signed.
    e.XorImm(dword, static_cast<std::int32_t>(0x80000000u));
    ASSERT_FALSE(e.Failed());
    // The first six bytes are the byte form, opcode 80, and the other nine the dword form, opcode
    // 81. Comparing bytes shows the immediate's length directly.
    EXPECT_EQ(Hex(buffer.Written()), "41 80 74 24 E4 80 41 81 74 24 08 00 00 00 80");
}

} // namespace
