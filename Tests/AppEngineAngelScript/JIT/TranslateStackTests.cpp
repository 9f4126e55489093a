/*
 * Translates short hand-written byte code sequences through CTranslatedCode and checks two things:
 * the disassembled x64 text and, in most tests, the effect of running it on small frame and stack
 * arrays. In that text r12 addresses the variables, r13 the top of the downward-growing stack and
 * rbx the value register. Run returns the dword index at which control came back, so the length of
 * the code means everything ran and a smaller index names the instruction that was handed back.
 * Each test builds its own translation and state, and asserts Ok() first because Text and Run need
 * a page that was created.
 */
#include "TranslatedCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Corvel::Test;

// Counts the instructions whose text begins with the given prefix. A short prefix such as "sub
// r13" matches every stack adjustment whatever its amount, while a longer one pins the operands
// too.
std::size_t CountStartingWith(const std::vector<std::string>& text, const std::string& start)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [&](const std::string& line) {
        // Searching backwards from position 0 can only match at position 0, so this is a prefix
        // test: a mnemonic or operand further along the line doesn't count.
        return line.rfind(start, 0) == 0;
    }));
}

TEST(TranslateStack, ConsecutivePushesShareOneStackAdjustment)
{
    std::vector<asDWORD> code;
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_PshC4, 0, {1});
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_PshC4, 0, {2});
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_PshV4, 3);
    CTranslatedCode translated(code);
    ASSERT_TRUE(translated.Ok());
    const std::vector<std::uint8_t> bytes = translated.Bytes();
    // Stops the test here on a shorter body, since begin() + 4 below would run past the end of the
    // vector.
    ASSERT_GE(bytes.size(), 4u);
    // The first four bytes are the adjustment by 12, three pushes of one dword each, in its form
    // with a one-byte immediate. The text comparison below can't tell that form from a longer
    // encoding of the same instruction.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4),
              (std::vector<std::uint8_t>{0x49, 0x83, 0xED, 0x0C}));
    // One subtraction makes room for all three values, then each goes to its own slot. The first
    // push lands highest, at +8, and the last at +0, the same layout that three separate pushes
    // would leave.
    const std::vector<std::string> expected = {"sub r13,0xc", "mov DWORD PTR [r13+0x8],0x1",
                                               "mov DWORD PTR [r13+0x4],0x2", "mov eax,DWORD PTR [r12-0xc]",
                                               "mov DWORD PTR [r13+0x0],eax"};
    EXPECT_EQ(translated.Text(), expected);

    asDWORD frame[8] = {};
    // Variable n lies n dwords below the frame pointer, so with frame + 7 passed to Run variable 3
    // is frame[4], the [r12-0xc] in the text.
    frame[4] = 0x77;
    asDWORD stack[8] = {};
    std::uint64_t value = 0;
    // The pushes take 2, 2 and 1 dwords of code, so reaching the end gives index 5. The stack
    // pointer starts one past the array and moves down by three slots.
    EXPECT_EQ(translated.Run(frame + 7, stack + 8, value), 5);
    EXPECT_EQ(translated.StackAfter(), stack + 5);
    EXPECT_EQ(stack[5], 0x77u);
    EXPECT_EQ(stack[6], 2u);
    EXPECT_EQ(stack[7], 1u);
}

TEST(TranslateStack, APushThatIsAJumpTargetStartsANewRun)
{
    std::vector<asDWORD> code;
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_PshC4, 0, {1});
    // A jump counts its offset from the dword after itself: this one sits at index 2 and is two
    // dwords long, so offset 0 targets index 4, the push of 2.
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_JMP, 0, {0});
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_PshC4, 0, {2});
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_PshC4, 0, {3});
    CTranslatedCode translated(code);
    ASSERT_TRUE(translated.Ok());
    const std::vector<std::string> text = translated.Text();
    // The push before the jump adjusts by 4 on its own and the two from the target on share an 8.
    // If one adjustment covered all three, code arriving at the target by a jump would miss its
    // share of the stack space.
    EXPECT_EQ(CountStartingWith(text, "sub r13,0x4"), 1u);
    EXPECT_EQ(CountStartingWith(text, "sub r13,0x8"), 1u);
}

TEST(TranslateStack, EqualConstantsSetTogetherShareOneRegister)
{
    // Variables 1, 2 and so on receive the values in order. Equal values go through eax, cleared
    // by xor when they are zero, and differing ones are stored as immediates without a register.
    const struct
    {
        std::vector<asDWORD> values;
        std::vector<std::string> text;
    } cases[] = {
        {{0, 0, 0},
         {"xor eax,eax", "mov DWORD PTR [r12-0x4],eax", "mov DWORD PTR [r12-0x8],eax", "mov DWORD PTR [r12-0xc],eax"}},
        {{0, 1}, {"mov DWORD PTR [r12-0x4],0x0", "mov DWORD PTR [r12-0x8],0x1"}},
        {{5, 5}, {"mov eax,0x5", "mov DWORD PTR [r12-0x4],eax", "mov DWORD PTR [r12-0x8],eax"}},
    };
    for (const auto& c : cases)
    {
        std::vector<asDWORD> code;
        // The loop index is one less than the variable number, so the first value goes to
        // [r12-0x4].
        for (std::size_t i = 0; i < c.values.size(); ++i)
            AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_SetV4, static_cast<std::int16_t>(i + 1), {c.values[i]});
        CTranslatedCode translated(code);
        ASSERT_TRUE(translated.Ok());
        EXPECT_EQ(translated.Text(), c.text);
    }
}

// COPY of n dwords from the object second on the stack into the one on top.
TEST(TranslateStack, CopyTakesTheShapeOfItsSizeAndLeavesTheDestination)
{
    // Each row names a prefix that must occur exactly count times and one that must not occur at
    // all. The three rows of 10 dwords look at different lines of the same loop: 40 bytes are five
    // quadwords, hence a count of 5 in ecx and a single movs in the text that runs five times.
    const struct
    {
        std::int16_t dwords;
        const char* present;
        std::size_t count;
        const char* absent;
    } cases[] = {
        {40, "call", 1, "movs"},
        {2, "mov rcx,QWORD PTR [rdx]", 1, "movs"},
        {3, "movs DWORD PTR es:[rdi],DWORD PTR ds:[rsi]", 3, "loop"},
        {10, "movs QWORD PTR es:[rdi],QWORD PTR ds:[rsi]", 1, "call"},
        {10, "mov ecx,0x5", 1, "call"},
        {10, "loop", 1, "call"},
        {1, "mov ecx,DWORD PTR [rdx]", 1, "movs"},
    };
    for (const auto& c : cases)
    {
        std::vector<asDWORD> code;
        AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_COPY, c.dwords, {0});
        CTranslatedCode translated(code);
        ASSERT_TRUE(translated.Ok());
        const std::vector<std::string> text = translated.Text();
        EXPECT_EQ(CountStartingWith(text, c.present), c.count) << c.dwords << " " << testing::PrintToString(text);
        EXPECT_EQ(CountStartingWith(text, c.absent), 0u) << c.dwords;

        // Both buffers are longer than the largest copy of 40 dwords, and the fill value never
        // occurs in the source, whose largest entry is 63 * 7 + 1 = 442. A copy that runs too far
        // therefore shows up as a changed dword.
        std::vector<asDWORD> source(64), destination(64, 0xEEEEEEEE);
        for (std::size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<asDWORD>(i * 7 + 1);
        asDWORD stack[4] = {};
        const auto* src = source.data();
        auto* dst = destination.data();
        // Pointers take two stack dwords each. They are copied in with memcpy because the dword
        // array promises only four-byte alignment.
        std::memcpy(stack, &dst, 8);
        std::memcpy(stack + 2, &src, 8);
        asDWORD frame[2] = {};
        std::uint64_t value = 0;
        EXPECT_EQ(translated.Run(frame + 1, stack, value), 2);
        // Two pointers go in and one stays, so the stack moves up by two dwords. The slot now on
        // top held the source before, which is why the destination must be written into it and is
        // read back below.
        EXPECT_EQ(translated.StackAfter(), stack + 2);
        asDWORD* top = nullptr;
        std::memcpy(&top, stack + 2, 8);
        EXPECT_EQ(top, destination.data());
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(destination[i], i < c.dwords ? source[i] : 0xEEEEEEEE) << c.dwords << " at " << i;
    }
}

// With either pointer null the result must be index 0 and an unmoved stack, so that the virtual
// machine can execute the COPY again from its start with both operands in place.
TEST(TranslateStack, CopyWithANullPointerHandsBackWithBothPointersOnTheStack)
{
    std::vector<asDWORD> code;
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_COPY, 3, {0});
    // The sizes 3 and 40 cover the inline copy and the one made through a call, as each has to
    // test its pointers before touching memory.
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_COPY, 40, {0});
    asDWORD object[40] = {};
    asDWORD* some = object;
    for (bool nullSource : {true, false})
        for (std::size_t at : {0u, 2u})
        {
            // Each COPY is two dwords long, so the pair starting at 0 or 2 is cut out and
            // translated alone. That makes the expected hand-back index 0 for both sizes.
            std::vector<asDWORD> one(code.begin() + static_cast<std::ptrdiff_t>(at),
                                     code.begin() + static_cast<std::ptrdiff_t>(at + 2));
            CTranslatedCode translated(one);
            ASSERT_TRUE(translated.Ok());
            asDWORD stack[4] = {};
            asDWORD* none = nullptr;
            // The destination is on top and the source two dwords above it. Exactly one of them is
            // null in each round, so a test of only one pointer would fail in the other round.
            std::memcpy(stack, nullSource ? &some : &none, 8);
            std::memcpy(stack + 2, nullSource ? &none : &some, 8);
            asDWORD frame[2] = {};
            std::uint64_t value = 0;
            EXPECT_EQ(translated.Run(frame + 1, stack, value), 0);
            EXPECT_EQ(translated.StackAfter(), stack);
        }
}

TEST(TranslateStack, LoadThisAddsOnlyANonZeroOffset)
{
    const struct
    {
        std::int16_t offset;
        const char* arithmetic;
    } cases[] = {{0, nullptr}, {8, "add rbx,0x8"}, {-8, "sub rbx,0x8"}};
    for (const auto& c : cases)
    {
        std::vector<asDWORD> code;
        AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_LoadThisR, c.offset, {0});
        CTranslatedCode translated(code);
        ASSERT_TRUE(translated.Ok());
        const std::vector<std::string> text = translated.Text();
        // For offset 0 both counts must be 0, so an addition of zero is caught as well. A negative
        // offset has to appear as a subtraction of its absolute value.
        EXPECT_EQ(CountStartingWith(text, "add rbx"), c.arithmetic != nullptr && c.offset > 0 ? 1u : 0u);
        EXPECT_EQ(CountStartingWith(text, "sub rbx"), c.arithmetic != nullptr && c.offset < 0 ? 1u : 0u);
        if (c.arithmetic != nullptr)
            EXPECT_EQ(CountStartingWith(text, c.arithmetic), 1u);

        alignas(8) asDWORD frame[2] = {};
        char object[16] = {};
        // Pointing at the middle of the 16 bytes keeps self - 8 and self + 8 within the array or
        // just past its end. The instruction only computes the address and reads nothing there.
        char* self = object + 8;
        // The object pointer is variable 0, stored at the frame pointer itself rather than below
        // it, so frame is passed to Run without an offset.
        std::memcpy(frame, &self, 8);
        std::uint64_t value = 0;
        EXPECT_EQ(translated.Run(frame, frame, value), 2);
        EXPECT_EQ(value, reinterpret_cast<std::uint64_t>(self + c.offset));
        // A null object hands back to the instruction, the VM raises there.
        std::memset(frame, 0, sizeof frame);
        EXPECT_EQ(translated.Run(frame, frame, value), 0);
    }
}

TEST(TranslateStack, ReadsThroughTheValueRegisterTakeExactlyTheirWidth)
{
    const struct
    {
        std::uint8_t op;
        asDWORD expected;
    } cases[] = {{AS_NAMESPACE_QUALIFIER asBC_RDR1, 0x81u},
                 {AS_NAMESPACE_QUALIFIER asBC_RDR2, 0x8281u},
                 {AS_NAMESPACE_QUALIFIER asBC_RDR4, 0x84838281u}};
    for (const auto& c : cases)
    {
        std::vector<asDWORD> code;
        AddInstruction(code, c.op, 1);
        CTranslatedCode translated(code);
        ASSERT_TRUE(translated.Ok());
        // Every byte has its top bit set, so a sign-extending read would give 0xFFFFFF81 in place
        // of 0x81, and the differing bytes show how many were read.
        const std::uint8_t memory[8] = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88};
        // The variable starts with all bits set: a narrow read that stored only its own bytes
        // would leave ones above them, and the comparison of the whole dword would fail.
        asDWORD frame[2] = {0xFFFFFFFF, 0xFFFFFFFF};
        std::uint64_t value = reinterpret_cast<std::uint64_t>(memory);
        EXPECT_EQ(translated.Run(frame + 1, frame, value), 1);
        EXPECT_EQ(frame[0], c.expected);
    }
}

// The instructions the library's compiler emits for none of the differential corpus's
// constructs, run on hand-made state: the null checks hand back to themselves.
TEST(TranslateStack, RarelyEmittedInstructionsRunAsTheVirtualMachineDefinesThem)
{
    alignas(8) asDWORD cell[2] = {};
    asDWORD* cellAddress = cell;
    const struct
    {
        const char* name;
        std::uint8_t op;
        std::int16_t argument;
        std::vector<asDWORD> more;
        // Stack dwords 4..7 before (top at 4), value register before.
        std::vector<asDWORD> stack;
        std::uint64_t value;
        // 0 means the instruction handed back to itself. Otherwise it is the length of the
        // instruction: 1, or 2 for TYPEID with its extra dword.
        std::int64_t handsBackAt;
        std::vector<asDWORD> stackAfter;
        // Counted in dwords and negative for a push, as the stack grows down: -2 for a pointer, -1
        // for a type id.
        std::int64_t stackMoved;
        std::uint32_t valueAfterLow;
    } cases[] = {
        {"PshNull", AS_NAMESPACE_QUALIFIER asBC_PshNull, 0, {}, {9, 9, 9, 9}, 0, 1, {0, 0, 9, 9}, -2, 0},
        {"TYPEID", AS_NAMESPACE_QUALIFIER asBC_TYPEID, 0, {0x1234}, {9, 9, 9, 9}, 0, 2, {0x1234, 9, 9, 9}, -1, 0},
        {"SwapPtr", AS_NAMESPACE_QUALIFIER asBC_SwapPtr, 0, {}, {1, 2, 3, 4}, 0, 1, {3, 4, 1, 2}, 0, 0},
        {"ChkNullS null", AS_NAMESPACE_QUALIFIER asBC_ChkNullS, 2, {}, {1, 1, 0, 0}, 0, 0, {1, 1, 0, 0}, 0, 0},
        {"ChkNullS set", AS_NAMESPACE_QUALIFIER asBC_ChkNullS, 2, {}, {0, 0, 5, 0}, 0, 1, {0, 0, 5, 0}, 0, 0},
        {"ClrHi", AS_NAMESPACE_QUALIFIER asBC_ClrHi, 0, {}, {9, 9, 9, 9}, 0x11223344AABBCCDDull, 1, {9, 9, 9, 9}, 0,
         0xDD},
    };
    for (const auto& c : cases)
    {
        std::vector<asDWORD> code;
        AddInstruction(code, c.op, c.argument, c.more);
        CTranslatedCode translated(code);
        ASSERT_TRUE(translated.Ok()) << c.name;
        // The top starts in the middle, which leaves four free dwords below it for the
        // instructions that push.
        asDWORD stack[8] = {};
        std::copy(c.stack.begin(), c.stack.end(), stack + 4);
        asDWORD frame[2] = {};
        std::uint64_t value = c.value;
        EXPECT_EQ(translated.Run(frame + 1, stack + 4, value), c.handsBackAt) << c.name;
        // The window begins at the new top, so after PshNull it covers stack[2] to stack[5], the
        // two new zeros and then the first two old values.
        const std::vector<asDWORD> after(stack + 4 + c.stackMoved, stack + 8 + c.stackMoved);
        EXPECT_EQ(std::vector<asDWORD>(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(c.stackAfter.size())),
                  c.stackAfter)
            << c.name;
        EXPECT_EQ(translated.StackAfter(), stack + 4 + c.stackMoved) << c.name;
        // Of the value register only the low 32 bits are compared, and only for ClrHi: 0xAABBCCDD
        // must become 0xDD.
        if (c.op == AS_NAMESPACE_QUALIFIER asBC_ClrHi)
            EXPECT_EQ(static_cast<std::uint32_t>(value), c.valueAfterLow);
    }

    // ChkRefS tests the pointer the reference on top points at; ChkNullV a variable.
    for (bool null : {true, false})
    {
        // Any non-null value will do, since the check compares the pointer without following it.
        // cell[1] stays 0, so the eight bytes read as 0 or 7.
        cell[0] = null ? 0 : 7;
        std::vector<asDWORD> refCheck;
        AddInstruction(refCheck, AS_NAMESPACE_QUALIFIER asBC_ChkRefS);
        CTranslatedCode checkRef(refCheck);
        ASSERT_TRUE(checkRef.Ok());
        asDWORD stack[2] = {};
        // This puts the address of cell on the stack, not its content: the reference itself is
        // non-null in both rounds and only what it points at changes.
        std::memcpy(stack, &cellAddress, 8);
        asDWORD frame[4] = {};
        std::uint64_t value = 0;
        EXPECT_EQ(checkRef.Run(frame + 3, stack, value), null ? 0 : 1);

        std::vector<asDWORD> varCheck;
        AddInstruction(varCheck, AS_NAMESPACE_QUALIFIER asBC_ChkNullV, 3);
        CTranslatedCode checkVar(varCheck);
        ASSERT_TRUE(checkVar.Ok());
        const asDWORD* pointer = null ? nullptr : cellAddress;
        // With frame + 3 as the frame pointer, variable 3 starts at frame[0] and its pointer fills
        // frame[0] and frame[1].
        std::memcpy(frame, &pointer, 8);
        EXPECT_EQ(checkVar.Run(frame + 3, stack, value), null ? 0 : 1);
    }
}

// A member's handle read through a variable: the push, the offset and the read are one
// unit; a null object is pushed and handed back to the offset, where the VM raises.
// A pointer slot of the stack is only four-byte aligned, so it may straddle two cache
// lines: swapping with a locked exchange there locks the bus (and a kernel that traps bus
// locks throttles the thread for each). The swap is plain moves, also across a line.
TEST(TranslateStack, SwapPtrTakesNoLockAndSwapsPointersAcrossACacheLine)
{
    std::vector<asDWORD> code;
    AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_SwapPtr, 0);
    CTranslatedCode translated(code);
    ASSERT_TRUE(translated.Ok());
    EXPECT_EQ(CountStartingWith(translated.Text(), "xchg"), 0u) << testing::PrintToString(translated.Text());
    EXPECT_EQ(CountStartingWith(translated.Text(), "lock"), 0u) << testing::PrintToString(translated.Text());

    // The second pointer at dwords 15 and 16 of a line-aligned block: bytes 60 to 67.
    alignas(64) asDWORD stack[32] = {};
    // The top pointer takes dwords 13 and 14, bytes 52 to 59, so it stays within the first line
    // and only the second pointer crosses over.
    asDWORD* top = stack + 13;
    const asDWORD before[4] = {1, 2, 3, 4};
    std::copy(before, before + 4, top);
    asDWORD frame[2] = {};
    std::uint64_t value = 0;
    EXPECT_EQ(translated.Run(frame + 1, top, value), 1);
    EXPECT_EQ(std::vector<asDWORD>(top, top + 4), (std::vector<asDWORD>{3, 4, 1, 2}));
}

TEST(TranslateStack, PushOffsetAndReadOfAPointerAreOneUnit)
{
    for (bool afterAnotherPush : {false, true})
    {
        std::vector<asDWORD> code;
        if (afterAnotherPush)
            AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_PshC4, 0, {5});
        // The index of PshVPtr is 0, or 2 after the extra push. The expected hand-back is measured
        // from it.
        const auto first = static_cast<std::int64_t>(code.size());
        AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_PshVPtr, 2);
        AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_ADDSi, 8, {0});
        AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_RDSPtr);
        CTranslatedCode translated(code);
        ASSERT_TRUE(translated.Ok());
        const std::vector<std::string> text = translated.Text();
        // A push ahead of the unit joins its adjustment, so there is still only one subtraction,
        // of 12 bytes in place of 8.
        EXPECT_EQ(CountStartingWith(text, "sub r13"), 1u) << testing::PrintToString(text);
        EXPECT_EQ(CountStartingWith(text, "mov rax,QWORD PTR [rax+0x8]"), 1u) << testing::PrintToString(text);

        // The wanted value sits at byte 8, matching the offset in the code. Reading at offset 0 by
        // mistake would give 0 instead.
        alignas(8) std::uint64_t object[2] = {0, 0x1122334455667788ull};
        for (bool null : {false, true})
        {
            alignas(8) asDWORD frame[4] = {};
            const std::uint64_t* pointer = null ? nullptr : object;
            std::memcpy(frame, &pointer, 8);
            alignas(8) asDWORD stack[6] = {};
            std::uint64_t value = 0;
            const std::int64_t end = translated.Run(frame + 2, stack + 6, value);
            // PshVPtr is one dword long, so first + 1 is the offset instruction. By then the null
            // must already be on the stack, because the virtual machine continues after the push
            // and finds its operand there.
            EXPECT_EQ(end, null ? first + 1 : static_cast<std::int64_t>(code.size()));
            // The pointer takes two of the six dwords and the constant one more, in the null case
            // too, so the top ends at index 4 or 3.
            EXPECT_EQ(translated.StackAfter(), stack + (afterAnotherPush ? 3 : 4));
            std::uint64_t top = 0;
            std::memcpy(&top, translated.StackAfter(), 8);
            EXPECT_EQ(top, null ? 0 : object[1]);
        }
    }
}

// Translates pairs in which the first instruction leaves in rax what the second needs, and looks
// for the load that would fetch it again. Nothing is run here: a needless load gives the same
// result and shows only in the text.
TEST(TranslateStack, ValuesLeftInRaxAreNotLoadedAgain)
{
    const struct
    {
        std::vector<std::uint8_t> ops;
        const char* reload;
    } cases[] = {
        // A run ending in PshVPtr leaves the pointer for SwapPtr and RDSPtr.
        {{AS_NAMESPACE_QUALIFIER asBC_PshVPtr, AS_NAMESPACE_QUALIFIER asBC_SwapPtr}, "mov rax,QWORD PTR [r13+0x0]"},
        {{AS_NAMESPACE_QUALIFIER asBC_PshVPtr, AS_NAMESPACE_QUALIFIER asBC_RDSPtr}, "mov rax,QWORD PTR [r13+0x0]"},
        // NOT after a read into the same variable.
        {{AS_NAMESPACE_QUALIFIER asBC_RDR4, AS_NAMESPACE_QUALIFIER asBC_NOT}, "mov al,BYTE PTR [r12-0x4]"},
    };
    for (bool target : {false, true})
        for (const auto& c : cases)
        {
            std::vector<asDWORD> code;
            AddInstruction(code, c.ops[0], 1);
            // Control may reach a jump target from elsewhere: it loads again.
            if (target)
                AddInstruction(code, AS_NAMESPACE_QUALIFIER asBC_JMP, 0, {0});
            AddInstruction(code, c.ops[1], 1);
            CTranslatedCode translated(code);
            ASSERT_TRUE(translated.Ok());
            // The load must be absent when the second instruction directly follows the first, and
            // present exactly once when it is a target. The second half also proves that the
            // searched text is the one really emitted.
            EXPECT_EQ(CountStartingWith(translated.Text(), c.reload), target ? 1u : 0u)
                << testing::PrintToString(translated.Text());
        }
}

} // namespace
