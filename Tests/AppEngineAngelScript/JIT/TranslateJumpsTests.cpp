#include "TranslatedCode.h"

#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Corvel::Test;

constexpr std::uint64_t kNoise = 0x5A5A5A5A00000000ull;

asDWORD Bits(float f)
{
    asDWORD bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// A comparison of variables 1 and 2, the jump, and two RETs that hand back: index 5
// when the jump was taken, 4 when not. With its jump a target of its own, the pair
// is translated apart and the jump reads the value register.
std::vector<asDWORD> CompareAndJump(std::uint8_t compare, std::uint8_t jump, bool apart)
{
    std::vector<asDWORD> code;
    AddInstruction(code, compare, 1, {2});
    if (apart)
        AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_JMP, 0, {0});
    AddInstruction(code, jump, 0, {1});
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_RET, 0);
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_RET, 0);
    return code;
}

TEST(TranslateJumps, ComparisonsFollowedByAJumpBranchAsTheVirtualMachine)
{
    const std::int32_t intMin = std::numeric_limits<std::int32_t>::min();
    const struct
    {
        std::uint8_t compare;
        std::uint8_t jump;
        asDWORD left;
        asDWORD right;
        bool jumps;
    } cases[] = {
        {AS_NAMESPACE_QUALIFIER asBC_CMPi, AS_NAMESPACE_QUALIFIER asBC_JS, static_cast<asDWORD>(-5), 3, true},
        {AS_NAMESPACE_QUALIFIER asBC_CMPi, AS_NAMESPACE_QUALIFIER asBC_JS, static_cast<asDWORD>(intMin), 1, true},
        {AS_NAMESPACE_QUALIFIER asBC_CMPu, AS_NAMESPACE_QUALIFIER asBC_JS, 0xFFFFFFFF, 1, false},
        {AS_NAMESPACE_QUALIFIER asBC_CMPu, AS_NAMESPACE_QUALIFIER asBC_JP, 0xFFFFFFFF, 1, true},
        {AS_NAMESPACE_QUALIFIER asBC_CMPi, AS_NAMESPACE_QUALIFIER asBC_JP, 1, static_cast<asDWORD>(intMin), true},
        {AS_NAMESPACE_QUALIFIER asBC_CMPi, AS_NAMESPACE_QUALIFIER asBC_JZ, 7, 7, true},
        {AS_NAMESPACE_QUALIFIER asBC_CMPi, AS_NAMESPACE_QUALIFIER asBC_JNZ, 7, 7, false},
        {AS_NAMESPACE_QUALIFIER asBC_CMPi, AS_NAMESPACE_QUALIFIER asBC_JNS, 7, 7, true},
        {AS_NAMESPACE_QUALIFIER asBC_CMPu, AS_NAMESPACE_QUALIFIER asBC_JNP, 0, 0xFFFFFFFF, true},
        {AS_NAMESPACE_QUALIFIER asBC_CMPi, AS_NAMESPACE_QUALIFIER asBC_JLowZ, 3, 2, false},
        {AS_NAMESPACE_QUALIFIER asBC_CMPi, AS_NAMESPACE_QUALIFIER asBC_JLowNZ, 2, 3, true},
    };
    for (bool apart : {false, true})
        for (const auto& c : cases)
        {
            CTranslatedCode translated(CompareAndJump(c.compare, c.jump, apart));
            ASSERT_TRUE(translated.Ok());
            asDWORD frame[4] = {0, c.right, c.left, 0};
            std::uint64_t value = kNoise;
            const std::int64_t end = translated.Run(frame + 3, frame, value);
            EXPECT_EQ(end, (c.jumps ? 5 : 4) + (apart ? 2 : 0))
                << c.left << " " << c.right << " jump " << int(c.jump) << (apart ? " apart" : " fused");
            // Fused, the value register is not written.
            if (!apart)
                EXPECT_EQ(value, kNoise);
        }
}

TEST(TranslateJumps, ComparisonFollowedByAJumpIsACompareAndAConditionalJump)
{
    CTranslatedCode translated(CompareAndJump(AS_NAMESPACE_QUALIFIER asBC_CMPi, AS_NAMESPACE_QUALIFIER asBC_JS, false));
    ASSERT_TRUE(translated.Ok());
    const std::vector<std::string> text = translated.Text();
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text[0], "mov eax,DWORD PTR [r12-0x4]");
    EXPECT_EQ(text[1], "cmp eax,DWORD PTR [r12-0x8]");
    EXPECT_EQ(text[2].rfind("jl ", 0), 0u) << text[2];
}

// The value register after a comparison alone holds -1, 0 or 1 in 32 bits, as the
// virtual machine's tests and jumps read it.
TEST(TranslateJumps, ComparisonWritesMinusOneZeroOrOneAsThirtyTwoBits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        std::uint8_t op;
        asDWORD left;
        asDWORD right;
        std::int32_t expected;
    } cases[] = {
        {AS_NAMESPACE_QUALIFIER asBC_CMPi, static_cast<asDWORD>(-5), 3, -1},
        {AS_NAMESPACE_QUALIFIER asBC_CMPi, 3, 3, 0},
        {AS_NAMESPACE_QUALIFIER asBC_CMPi, 3, static_cast<asDWORD>(-5), 1},
        {AS_NAMESPACE_QUALIFIER asBC_CMPu, 0xFFFFFFFF, 1, 1},
        {AS_NAMESPACE_QUALIFIER asBC_CMPu, 1, 0xFFFFFFFF, -1},
        {AS_NAMESPACE_QUALIFIER asBC_CMPf, Bits(nan), Bits(1.0f), 1},
        {AS_NAMESPACE_QUALIFIER asBC_CMPf, Bits(1.0f), Bits(nan), 1},
        {AS_NAMESPACE_QUALIFIER asBC_CMPf, Bits(-0.0f), Bits(0.0f), 0},
        {AS_NAMESPACE_QUALIFIER asBC_CMPf, Bits(inf), Bits(inf), 0},
        {AS_NAMESPACE_QUALIFIER asBC_CMPf, Bits(1.0f), Bits(2.0f), -1},
        {AS_NAMESPACE_QUALIFIER asBC_CMPf, Bits(1e-40f), Bits(0.0f), 1},
    };
    for (const auto& c : cases)
    {
        std::vector<asDWORD> code;
        AddInstruction(code, c.op, 1, {2});
        CTranslatedCode translated(code);
        ASSERT_TRUE(translated.Ok());
        asDWORD frame[3] = {c.right, c.left, 0};
        std::uint64_t value = 0xFFFFFFFFFFFFFFFFull;
        EXPECT_EQ(translated.Run(frame + 2, frame, value), 2);
        EXPECT_EQ(static_cast<std::int32_t>(value), c.expected) << int(c.op) << " " << c.left << " " << c.right;
    }
}

TEST(TranslateJumps, DoubleAndConstantComparisonsGiveOneWhenUnordered)
{
    const double nan = std::nan("");
    const struct
    {
        double left;
        double right;
        std::int32_t expected;
    } cases[] = {{nan, 1.0, 1}, {1.0, nan, 1}, {-0.0, 0.0, 0}, {1.0, 2.0, -1}, {2.0, 1.0, 1}};
    for (const auto& c : cases)
    {
        std::vector<asDWORD> code;
        AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_CMPd, 2, {4});
        CTranslatedCode translated(code);
        ASSERT_TRUE(translated.Ok());
        asDWORD frame[6] = {};
        std::memcpy(frame + 0, &c.right, 8);
        std::memcpy(frame + 2, &c.left, 8);
        std::uint64_t value = 0;
        EXPECT_EQ(translated.Run(frame + 4, frame, value), 2);
        EXPECT_EQ(static_cast<std::int32_t>(value), c.expected) << c.left << " " << c.right;

        std::vector<asDWORD> constant;
        AddInstruction(constant, AS_NAMESPACE_QUALIFIER asBC_CMPIf, 1, {Bits(static_cast<float>(c.right))});
        CTranslatedCode withConstant(constant);
        ASSERT_TRUE(withConstant.Ok());
        asDWORD floats[2] = {Bits(static_cast<float>(c.left)), 0};
        EXPECT_EQ(withConstant.Run(floats + 1, floats, value), 2);
        EXPECT_EQ(static_cast<std::int32_t>(value), c.expected) << c.left << " " << c.right;
    }
}

// The tests read the 32 bits the virtual machine reads; the low-byte jumps one byte.
TEST(TranslateJumps, TestsAndJumpsReadTheValueRegistersWidth)
{
    const struct
    {
        std::uint8_t op;
        std::uint64_t value;
        std::uint64_t expected;
    } tests[] = {
        {AS_NAMESPACE_QUALIFIER asBC_TZ, 0x100, 0},        {AS_NAMESPACE_QUALIFIER asBC_TNZ, 0x100, 1},
        {AS_NAMESPACE_QUALIFIER asBC_TZ, kNoise, 1},       {AS_NAMESPACE_QUALIFIER asBC_TS, 0xFFFFFF00, 1},
        {AS_NAMESPACE_QUALIFIER asBC_TNS, 0xFFFFFF00, 0},  {AS_NAMESPACE_QUALIFIER asBC_TP, 0x100, 1},
        {AS_NAMESPACE_QUALIFIER asBC_TP, 1, 1},            {AS_NAMESPACE_QUALIFIER asBC_TNP, 1, 0},
        {AS_NAMESPACE_QUALIFIER asBC_TNP, 0x80000000, 1},  {AS_NAMESPACE_QUALIFIER asBC_TS, kNoise | 1, 0},
    };
    for (const auto& t : tests)
    {
        std::vector<asDWORD> code;
        AddInstruction(code, t.op, 0);
        CTranslatedCode translated(code);
        ASSERT_TRUE(translated.Ok());
        asDWORD frame[1] = {};
        std::uint64_t value = t.value;
        EXPECT_EQ(translated.Run(frame, frame, value), 1);
        EXPECT_EQ(value, t.expected) << int(t.op) << " of " << t.value;
    }
    const struct
    {
        std::uint8_t op;
        std::uint64_t value;
        bool jumps;
    } jumps[] = {
        {AS_NAMESPACE_QUALIFIER asBC_JZ, 0x100, false},    {AS_NAMESPACE_QUALIFIER asBC_JNZ, 0x100, true},
        {AS_NAMESPACE_QUALIFIER asBC_JLowZ, 0x100, true},  {AS_NAMESPACE_QUALIFIER asBC_JLowNZ, 0x100, false},
        {AS_NAMESPACE_QUALIFIER asBC_JZ, kNoise, true},    {AS_NAMESPACE_QUALIFIER asBC_JS, 0xFFFFFF00, true},
        {AS_NAMESPACE_QUALIFIER asBC_JNS, 0x80, true},     {AS_NAMESPACE_QUALIFIER asBC_JP, 0x100, true},
        {AS_NAMESPACE_QUALIFIER asBC_JNP, 0xFFFFFFFF, true}, {AS_NAMESPACE_QUALIFIER asBC_JMP, 0, true},
    };
    for (const auto& j : jumps)
    {
        std::vector<asDWORD> code;
        AddInstruction(code, j.op, 0, {1});
        AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_RET, 0);
        AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_RET, 0);
        CTranslatedCode translated(code);
        ASSERT_TRUE(translated.Ok());
        asDWORD frame[1] = {};
        std::uint64_t value = j.value;
        EXPECT_EQ(translated.Run(frame, frame, value), j.jumps ? 3 : 2) << int(j.op) << " of " << j.value;
    }
}

TEST(TranslateJumps, BackwardJumpToTranslatedCodeLoopsNatively)
{
    // The loop's body clears v1, the jump back reaches the test again natively, and
    // only the RET after the loop hands back.
    std::vector<asDWORD> code;
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_CMPIi, 1, {0});
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_JZ, 0, {4});
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_SetV4, 1, {0});
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_JMP, 0, {static_cast<asDWORD>(-8)});
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_RET, 0);
    CTranslatedCode translated(code);
    ASSERT_TRUE(translated.Ok());
    asDWORD frame[2] = {9, 0};
    std::uint64_t value = 0;
    EXPECT_EQ(translated.Run(frame + 1, frame, value), 8);
    EXPECT_EQ(frame[0], 0u);
}

} // namespace

namespace
{

// JMPP over variable 1 and a table of n JMPs, then n + 1 RETs that hand back; JMP k
// goes to the RET at 2 + 3n - k, and the first RET follows the table as slot n.
std::vector<asDWORD> SwitchOver(int n)
{
    std::vector<asDWORD> code;
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_JMPP, 1);
    for (int k = 0; k < n; ++k)
        AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_JMP, 0,
                       {static_cast<asDWORD>((2 + 3 * n - k) - (3 + 2 * k))});
    for (int r = 0; r <= n; ++r)
        AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_RET, 0);
    return code;
}

// Where the virtual machine goes for the index: the instruction of the slot, or, for
// an index outside the table, the JMPP again, which it runs itself.
std::int64_t SwitchDestination(int n, std::int64_t index, bool filled)
{
    if (index < 0 || index > n)
        return 0;
    if (!filled)
        return 1 + 2 * index;
    return index == n ? 1 + 2 * n : 2 + 3 * n - index;
}

std::int64_t RunSwitch(CTranslatedCode& translated, std::int32_t index)
{
    asDWORD frame[2] = {static_cast<asDWORD>(index), 0};
    std::uint64_t value = 0;
    return translated.Run(frame + 1, frame, value);
}

const std::int32_t kSwitchIndices[] = {
    -1, 0, 1, 2, 3, 4, 5, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};

TEST(TranslateJumps, SwitchTableGoesToTheSelectedSlotAndHandsBackOutsideIt)
{
    for (int n : {0, 1, 4})
    {
        CTranslatedCode translated(SwitchOver(n));
        ASSERT_TRUE(translated.Ok());
        for (std::int32_t index : kSwitchIndices)
            EXPECT_EQ(RunSwitch(translated, index), SwitchDestination(n, index, true))
                << n << " slots, index " << index;
    }
}

TEST(TranslateJumps, UnfilledSwitchSlotHandsBackToTheJumpItSelects)
{
    CTranslatedCode translated(SwitchOver(4), nullptr, 0, false);
    ASSERT_TRUE(translated.Ok());
    for (std::int32_t index : kSwitchIndices)
        EXPECT_EQ(RunSwitch(translated, index), SwitchDestination(4, index, false)) << "index " << index;
}

TEST(TranslateJumps, SwitchTableIsAnIndirectJumpUnlessSwitchTablesAreOff)
{
    CTranslatedCode translated(SwitchOver(3));
    ASSERT_TRUE(translated.Ok());
    const std::vector<std::string> text = translated.Text();
    ASSERT_GE(text.size(), 12u);
    EXPECT_EQ(text[1], "movsxd rdx,DWORD PTR [r12-0x4]");
    EXPECT_EQ(text[2], "cmp rdx,0x4");
    EXPECT_EQ(text[5], "mov rcx,QWORD PTR [rax+rdx*8]");
    EXPECT_NE(text[8].find("jmp rcx"), std::string::npos) << text[8];
    EXPECT_EQ(text[10], "lea r10,[rcx+rdx*8]");

    CTranslatedCode off(SwitchOver(3), nullptr, asCJITCompiler::kNoSwitchTables);
    ASSERT_TRUE(off.Ok());
    for (const std::string& line : off.Text())
        EXPECT_EQ(line.find("rdx*8"), std::string::npos) << line;
    for (std::int32_t index : kSwitchIndices)
        EXPECT_EQ(RunSwitch(off, index), 0) << "index " << index;
}

} // namespace
