/*
 * Checks executable pages by asking the system which code mappings exist, by reading the pages'
 * own bookkeeping, and by running small functions written into them. Each test creates its pages
 * with an optional address to be near, and most then write code through an Emitter and call the
 * page base as an ordinary function. The jump tests use pairs of pages, close together or about 3
 * GiB apart, because the distance decides whether a jump can reach its target directly. Both pages
 * of a pair must stay mapped until the calls are done.
 */
#include "AppEngineAngelScript/JIT/Emitter.h"
#include "AppEngineAngelScript/JIT/ExecPage.h"

#include "CodeMappings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace assembler;

namespace {

// A relative x86-64 jump reaches about 2 GiB either way, so 3 GiB puts the target out of its
// range.
constexpr std::uint64_t kThreeGiB = 3ull << 30;

// Takes over the one reference that Create returns and gives it back at scope end, also when an
// ASSERT leaves the test early. A null page is accepted, but must be ruled out before the arrow
// operator is used.
struct CPageRef
{
    ExecPage* page;
    explicit CPageRef(ExecPage* p) : page(p) {}
    ~CPageRef()
    {
        if (page != nullptr)
            page->Release();
    }
    // A copy would release the same reference a second time.
    CPageRef(const CPageRef&) = delete;
    CPageRef& operator=(const CPageRef&) = delete;
    ExecPage* operator->() const { return page; }
};

struct SRange
{
    std::uint64_t from = 0;
    std::uint64_t to = 0;
};

// Reads the leading "from-to" pair of a mapping line as hexadecimal and ignores the rest. For
// example "10000-50000 r-xp" gives a difference of 0x40000, which is 262144.
SRange RangeOf(const std::string& line)
{
    SRange range;
    char dash = 0;
    std::istringstream(line) >> std::hex >> range.from >> dash >> range.to;
    return range;
}

using IntFunction = int (*)(int);

TEST(ExecPage, RequestedSizeRoundsUpToWholeSystemPages)
{
    CPageRef page(ExecPage::Create(ExecPage::kRequestedSize, reinterpret_cast<const void*>(&RangeOf)));
    ASSERT_NE(page.page, nullptr);
    EXPECT_EQ(page->Size(), 262144u);
    EXPECT_EQ(page->Used(), 0u);
    EXPECT_EQ(page->References(), 1);
    bool found = false;
    for (const std::string& line : Corvel::Test::CodeMappingLines())
    {
        const SRange range = RangeOf(line);
        // Both the start and the length must match, so a larger mapping that merely contains the
        // page does not count.
        if (range.from == reinterpret_cast<std::uintptr_t>(page->Base()) && range.to - range.from == 262144)
            found = true;
    }
    EXPECT_TRUE(found);
}

TEST(ExecPage, NoCodeMappingIsWritableAndExecutable)
{
    CPageRef page(ExecPage::Create(ExecPage::kRequestedSize, nullptr));
    ASSERT_NE(page.page, nullptr);
    const std::vector<std::string> lines = Corvel::Test::CodeMappingLines();
    // One page has two views, so fewer than two lines would mean the loop below proves too little.
    ASSERT_GE(lines.size(), 2u);
    bool executable = false;
    for (const std::string& line : lines)
    {
        std::istringstream fields(line);
        std::string range;
        std::string rights;
        fields >> range >> rights;
        // The rights read like "r-xp": index 1 is the write flag and index 2 the execute flag.
        // Only the two together are refused; a writable view on its own is expected.
        EXPECT_FALSE(rights[1] == 'w' && rights[2] == 'x') << line;
        executable = executable || rights[2] == 'x';
    }
    EXPECT_TRUE(executable);
}

TEST(ExecPage, WrittenCodeRunsAtTheExecutableAddress)
{
    CPageRef page(ExecPage::Create(ExecPage::kRequestedSize, nullptr));
    ASSERT_NE(page.page, nullptr);
    Emitter e(*page.page, 32);
    // The first integer argument arrives in rdi and the result leaves in rax, so calling with 2
    // gives 2 + 40 = 42.
    e.Mov(e.R(rax), e.R(rdi));
    e.AddImm(e.R(rax), 40);
    e.Ret();
    ASSERT_FALSE(e.Failed());
    EXPECT_EQ(reinterpret_cast<IntFunction>(page->Base())(2), 42);
}

// A far conditional jump must still be conditional: taken and not taken.
TEST(ExecPage, ConditionalJumpToAPageThreeGiBAwayRunsBothWays)
{
    CPageRef near(ExecPage::Create(ExecPage::kRequestedSize, nullptr));
    ASSERT_NE(near.page, nullptr);
    CPageRef far(ExecPage::Create(ExecPage::kRequestedSize, near->Base() + kThreeGiB));
    ASSERT_NE(far.page, nullptr);
    const std::int64_t distance = far->Base() - near->Base();
    // The requested address is only a wish, so the real distance is measured, in either direction,
    // before the test relies on it.
    ASSERT_GT(distance < 0 ? -distance : distance, std::int64_t{1} << 31);

    Emitter target(*far.page, 32);
    target.MovImm(target.R(rax), 2);
    target.Ret();
    Emitter e(*near.page, 32);
    e.CmpImm(e.R(rdi), 0);
    e.JumpTo(OnEqual, far->Base());
    e.MovImm(e.R(rax), 1);
    e.Ret();
    ASSERT_FALSE(e.Failed());
    ASSERT_FALSE(target.Failed());
    const auto function = reinterpret_cast<IntFunction>(near->Base());
    // Zero takes the jump and returns 2 from the far page; one falls through and returns 1 from
    // the near page.
    EXPECT_EQ(function(0), 2);
    EXPECT_EQ(function(1), 1);
}

// Two long jumps open at the switch leave two trampoline slots; a near page needs none.
TEST(ExecPage, SwitchPageReservesTrampolineSlotsForOpenLongJumps)
{
    CPageRef first(ExecPage::Create(ExecPage::kRequestedSize, nullptr));
    ASSERT_NE(first.page, nullptr);
    CPageRef second(ExecPage::Create(ExecPage::kRequestedSize, first->End()));
    ASSERT_NE(second.page, nullptr);
    const std::int64_t distance = second->Base() - first->Base();
    ASSERT_LT(distance < 0 ? -distance : distance, std::int64_t{1} << 30);

    Emitter e(*first.page, 32);
    e.CmpImm(e.R(rdi), 0);
    // The returned pointer identifies the open jump until PatchLong aims it at the current write
    // position.
    std::uint8_t* onZero = e.JumpLongForward(OnEqual);
    std::uint8_t* otherwise = e.JumpLongForward(Unconditional);
    // Two open jumps reserve 32 bytes, 16 for each.
    EXPECT_EQ(e.LongJumpReserve(), 32u);
    e.SwitchPage(*first.page, *second.page);
    EXPECT_EQ(e.LongJumpReserve(), 0u);
    // The first page counts the reserved slots as used, so nothing else can be placed over them.
    EXPECT_EQ(first->Used(), static_cast<std::uint32_t>(e.TrampolinePosition() - first->Base()) + 32);
    EXPECT_EQ(e.WritePosition(), second->Base());
    // The jumps are closed in the reverse of their opening order, which shows that each patch
    // follows its own pointer.
    e.PatchLong(otherwise);
    e.MovImm(e.R(rax), 1);
    e.Ret();
    e.PatchLong(onZero);
    e.MovImm(e.R(rax), 2);
    e.Ret();
    ASSERT_FALSE(e.Failed());
    // No trampoline was written: its slot still holds zeros.
    const std::uint8_t* slot = e.TrampolinePosition();
    EXPECT_EQ(slot[0], 0);
    const auto function = reinterpret_cast<IntFunction>(first->Base());
    EXPECT_EQ(function(0), 2);
    EXPECT_EQ(function(1), 1);
}

TEST(ExecPage, LongJumpIntoAFarPageGoesThroughATrampoline)
{
    CPageRef first(ExecPage::Create(ExecPage::kRequestedSize, nullptr));
    ASSERT_NE(first.page, nullptr);
    CPageRef second(ExecPage::Create(ExecPage::kRequestedSize, first->Base() + kThreeGiB));
    ASSERT_NE(second.page, nullptr);

    Emitter e(*first.page, 32);
    e.CmpImm(e.R(rdi), 0);
    std::uint8_t* onZero = e.JumpLongForward(OnEqual);
    e.MovImm(e.R(rax), 1);
    e.Ret();
    e.SwitchPage(*first.page, *second.page);
    // Read after the switch and before the patch, so that the difference below is exactly what
    // this one patch wrote.
    std::uint8_t* trampoline = e.TrampolinePosition();
    e.PatchLong(onZero);
    // The far jump consumes 13 bytes, which fits the 16 reserved per open jump.
    EXPECT_EQ(e.TrampolinePosition(), trampoline + 13);
    e.MovImm(e.R(rax), 2);
    e.Ret();
    ASSERT_FALSE(e.Failed());
    const auto function = reinterpret_cast<IntFunction>(first->Base());
    EXPECT_EQ(function(0), 2);
    EXPECT_EQ(function(1), 1);
}

TEST(ExecPage, ReleasingTheLastReferenceUnmapsBothViews)
{
    // The process may hold other code mappings, so only the change from this count is tested.
    const std::size_t before = Corvel::Test::CodeMappings();
    // Held as a plain pointer because the test itself must decide when each of the two references
    // goes.
    ExecPage* page = ExecPage::Create(ExecPage::kRequestedSize, nullptr);
    ASSERT_NE(page, nullptr);
    page->Retain();
    EXPECT_EQ(Corvel::Test::CodeMappings(), before + 2);
    page->Release();
    EXPECT_EQ(Corvel::Test::CodeMappings(), before + 2);
    page->Release();
    EXPECT_EQ(Corvel::Test::CodeMappings(), before);
}

} // namespace
