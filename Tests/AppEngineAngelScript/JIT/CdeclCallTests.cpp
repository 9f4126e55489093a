/*
 * Checks how the JIT emitter sets up calls to C functions on x86-64. One test runs emitted code
 * from an executable page and looks at what the called function received. The others emit into
 * plain buffers that are never executed, then compare the disassembly or the failure text with
 * what is expected. CallText does this for most of them: it prepares the arguments, emits a call
 * through rax, and undoes the stack change.
 */
#include "AppEngineAngelScript/JIT/Emitter.h"
#include "AppEngineAngelScript/JIT/ExecPage.h"

#include "Disassembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace assembler;

namespace {

struct SReceived
{
    // The System V convention passes six integers and eight doubles in registers, so eight and ten
    // leave two of each for the stack.
    long ints[8] = {};
    double doubles[10] = {};
    // Starts false, so a call that never reaches Receive fails the alignment check too.
    bool aligned = false;
};
SReceived g_Received;

void Receive(long i0, long i1, long i2, long i3, long i4, long i5, long i6, long i7, double d0, double d1,
             double d2, double d3, double d4, double d5, double d6, double d7, double d8, double d9)
{
    const long ints[] = {i0, i1, i2, i3, i4, i5, i6, i7};
    const double doubles[] = {d0, d1, d2, d3, d4, d5, d6, d7, d8, d9};
    for (int i = 0; i < 8; ++i)
        g_Received.ints[i] = ints[i];
    for (int i = 0; i < 10; ++i)
        g_Received.doubles[i] = doubles[i];
    // The caller keeps rsp 16-byte aligned at the call, so a local lands aligned.
    alignas(16) volatile char probe[16];
    g_Received.aligned = (reinterpret_cast<std::uintptr_t>(&probe[0]) & 15) == 0;
}

struct CPage
{
    ExecPage* page = ExecPage::Create(ExecPage::kRequestedSize, reinterpret_cast<const void*>(&Receive));
    ~CPage()
    {
        // The destructor also runs when a failed ASSERT returns early from the test, and Create's
        // result may still be null then.
        if (page != nullptr)
            page->Release();
    }
};

TEST(CdeclCall, EightIntegersAndTenDoublesReachACFunction)
{
    CPage page;
    ASSERT_NE(page.page, nullptr);
    // The emitted code reads these through their addresses when it runs, so the array must still
    // exist at the call.
    static double doubles[10];
    for (int i = 0; i < 10; ++i)
        doubles[i] = 0.5 + i;
    Emitter e(*page.page, 32);
    // Entered by a call: the return address is the only thing on the stack.
    e.SetStackDepth(8);
    auto d = [&](int i) { return e.Abs(reinterpret_cast<std::uintptr_t>(&doubles[i])).AsDouble(); };
    // One kind letter per argument, in order. Four arguments overflow to the stack, 32 bytes; with
    // the depth of 8 that makes 40, so 8 more bytes are needed to reach a multiple of 16.
    e.CallCdecl(reinterpret_cast<const void*>(&Receive), "ppppppppmmmmmmmmmm",
                {std::uint64_t{10}, std::uint64_t{11}, std::uint64_t{12}, std::uint64_t{13}, std::uint64_t{14},
                 std::uint64_t{15}, std::uint64_t{16}, std::uint64_t{0x123456789ull}, d(0), d(1), d(2), d(3), d(4),
                 d(5), d(6), d(7), d(8), d(9)});
    // Returns correctly only if the call sequence has put rsp back to its value on entry.
    e.Ret();
    ASSERT_FALSE(e.Failed());
    g_Received = SReceived();
    reinterpret_cast<void (*)()>(page.page->Base())();
    const long ints[] = {10, 11, 12, 13, 14, 15, 16, 0x123456789l};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(g_Received.ints[i], ints[i]) << i;
    // Exact comparison is fine: 0.5 to 9.5 are exact in binary and are only moved, never computed
    // with.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(g_Received.doubles[i], doubles[i]) << i;
    EXPECT_TRUE(g_Received.aligned);
}

// A failure comes back as a single-element list holding its text, or "0" when there is none, so
// callers compare both outcomes the same way.
std::vector<std::string> CallText(std::uint32_t depth, const char* kinds, std::initializer_list<CdeclArg> args)
{
    std::vector<std::uint8_t> buffer(4096);
    Emitter e(buffer.data(), buffer.size(), 32);
    e.SetStackDepth(depth);
    // The returned amount must go to FinishCdeclCall, which takes it off the stack after the call.
    const std::uint32_t pushed = e.PrepareCdeclArgs(kinds, args);
    e.CallReg(e.R(rax));
    e.FinishCdeclCall(pushed);
    if (e.Failed())
        return {e.FailureText() != nullptr ? e.FailureText() : "0"};
    return Corvel::Test::Disassemble(buffer.data(), static_cast<std::size_t>(e.WritePosition() - buffer.data()));
}

TEST(CdeclCall, ArgumentsAlreadyInPlaceAreNotMoved)
{
    std::vector<std::uint8_t> buffer(64);
    // Only builds the operands; CallText emits with its own emitter and buffer.
    Emitter e(buffer.data(), buffer.size(), 32);
    EXPECT_EQ(CallText(80, "rr", {e.R(rdi, 64), e.R(rsi, 64)}), std::vector<std::string>{"call rax"});
}

TEST(CdeclCall, SecondArgumentSetUpFirstMayNotOverwriteTheFirstsSource)
{
    std::vector<std::uint8_t> buffer(64);
    Emitter e(buffer.data(), buffer.size(), 32);
    // Arguments are set up last first, so loading rsi from rdi would destroy the value the first
    // argument still needs. The emitter fails instead of swapping.
    EXPECT_EQ(CallText(80, "rr", {e.R(rsi, 64), e.R(rdi, 64)}),
              std::vector<std::string>{"Invalid out-of-order use of argument register."});
}

TEST(CdeclCall, StackDepth8IsAlignedAroundTheCall)
{
    std::vector<std::uint8_t> buffer(64);
    Emitter e(buffer.data(), buffer.size(), 32);
    EXPECT_EQ(CallText(8, "r", {e.R(rdi, 64)}),
              (std::vector<std::string>{"sub rsp,0x8", "call rax", "add rsp,0x8"}));
}

TEST(CdeclCall, StackArgumentsArePushedLastFirstAndRemovedWithThePadding)
{
    std::vector<std::uint8_t> buffer(64);
    Emitter e(buffer.data(), buffer.size(), 32);
    // Two of the eight integers go on the stack: 80 + 16 = 96 is already aligned, so no padding is
    // added and 0x10 is removed.
    EXPECT_EQ(CallText(80, "cccccccp", {1, 2, 3, 4, 5, 6, 200, std::uint64_t{7}}),
              (std::vector<std::string>{"push 0x7", "push 0xc8", "mov r9d,0x6", "mov r8d,0x5", "mov ecx,0x4",
                                        "mov edx,0x3", "mov esi,0x2", "mov edi,0x1", "call rax", "add rsp,0x10"}));
    // Here 8 + 16 = 24 needs 8 bytes of padding, placed before the pushes so the arguments stay
    // next to the return address; 0x18 is removed. The seventh value does not fit a push
    // immediate, so it goes through r11.
    EXPECT_EQ(CallText(8, "ccccccpc", {1, 2, 3, 4, 5, 6, std::uint64_t{0x123456789ull}, 9}),
              (std::vector<std::string>{"sub rsp,0x8", "push 0x9", "movabs r11,0x123456789", "push r11",
                                        "mov r9d,0x6", "mov r8d,0x5", "mov ecx,0x4", "mov edx,0x3", "mov esi,0x2",
                                        "mov edi,0x1", "call rax", "add rsp,0x18"}));
}

TEST(CdeclCall, RefusedRegistersStopTheCompilation)
{
    std::vector<std::uint8_t> buffer(64);
    Emitter e(buffer.data(), buffer.size(), 32);
    const struct
    {
        const char* kinds;
        std::vector<CdeclArg> args;
        const char* text;
    } cases[] = {
        {"r", {e.R(r15, 64)}, "Cannot use this register for cdecl call wrapper."},
        {"r", {e.R(rsp, 64)}, "Cannot use this register for cdecl call wrapper."},
        {"mc", {e.M(rsi, 8), 1}, "Cannot use this register for cdecl call wrapper address."},
        {"mc", {e.M(r15, 8), 1}, "Cannot use this register for cdecl call wrapper address."},
        {"mc", {e.M(rax).Indexed(e.R(rdx), 4), 1}, "Cannot use this register for cdecl call wrapper address."},
        {"x", {1}, "0"},
    };
    for (const auto& c : cases)
    {
        std::vector<std::uint8_t> code(256);
        Emitter call(code.data(), code.size(), 32);
        call.SetStackDepth(80);
        // An initializer list cannot be made from a vector, so each length is spelled out; a case
        // must have one or two arguments.
        if (c.args.size() == 1)
            call.PrepareCdeclArgs(c.kinds, {c.args[0]});
        else
            call.PrepareCdeclArgs(c.kinds, {c.args[0], c.args[1]});
        ASSERT_TRUE(call.Failed()) << c.kinds;
        EXPECT_STREQ(call.FailureText() != nullptr ? call.FailureText() : "0", c.text) << c.kinds;
    }
}

// A memory argument alone may use an argument register as its base.
TEST(CdeclCall, SingleMemoryArgumentMayUseAnArgumentRegister)
{
    std::vector<std::uint8_t> buffer(64);
    Emitter e(buffer.data(), buffer.size(), 32);
    // With a second argument, as in the refused "mc" case, rsi would be overwritten before the
    // load through it.
    EXPECT_EQ(CallText(80, "m", {e.M(rsi, 8, 64)}),
              (std::vector<std::string>{"mov rdi,QWORD PTR [rsi+0x8]", "call rax"}));
}

} // namespace
