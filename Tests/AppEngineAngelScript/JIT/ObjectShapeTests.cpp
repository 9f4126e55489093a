#include "AppEngineAngelScript/JIT/CJITCompilation.h"
#include "AppEngineAngelScript/JIT/TranslateObjects.h"

#include "Disassembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace as = AngelScript;
using asDWORD = as::asDWORD;

// The instructions one translation writes, as objdump reads them.
std::vector<std::string> Translated(as::asEBCInstr op, std::uint16_t word)
{
    std::vector<std::uint8_t> buffer(1 << 16, 0xCC);
    assembler::Emitter emitter(buffer.data(), buffer.size(), 32);
    asDWORD code[4] = {static_cast<asDWORD>(op) | static_cast<asDWORD>(word) << 16, 0, 0, 0};
    CJITCompilation compilation(nullptr, emitter, nullptr, code, 4, 0);
    compilation.EmitPrologueAndHandBackStub();
    std::uint8_t* start = emitter.WritePosition();
    EXPECT_TRUE(TranslateObjects(compilation, code));
    EXPECT_FALSE(emitter.Failed());
    return Corvel::Test::Disassemble(start, static_cast<std::size_t>(emitter.WritePosition() - start));
}

std::size_t Count(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) == 0; }));
}

struct SCopyShape
{
    const char* name;
    std::uint16_t dwords;
    std::size_t calls;
    std::size_t quadMoves;
    std::size_t dwordMoves;
    std::size_t wideStringMoves;
    std::size_t narrowStringMoves;
    std::size_t loops;
};

class CopyShape : public testing::TestWithParam<SCopyShape>
{
};

TEST_P(CopyShape, FollowsTheBlockSize)
{
    const SCopyShape& shape = GetParam();
    const std::vector<std::string> lines = Translated(as::asBC_COPY, shape.dwords);
    EXPECT_EQ(Count(lines, "call"), shape.calls);
    EXPECT_EQ(Count(lines, "mov rcx,QWORD PTR [rdx]"), shape.quadMoves);
    EXPECT_EQ(Count(lines, "mov ecx,DWORD PTR [rdx]"), shape.dwordMoves);
    EXPECT_EQ(Count(lines, "movs QWORD PTR es:[rdi],QWORD PTR ds:[rsi]"), shape.wideStringMoves);
    EXPECT_EQ(Count(lines, "movs DWORD PTR es:[rdi],DWORD PTR ds:[rsi]"), shape.narrowStringMoves);
    EXPECT_EQ(Count(lines, "loop"), shape.loops);
    if (shape.loops != 0)
        EXPECT_EQ(Count(lines, "mov ecx,0x5"), 1u);
    // The destination replaces the source on the stack in every case.
    EXPECT_EQ(Count(lines, "mov QWORD PTR [r13+0x0],rax"), 1u);
}

INSTANTIATE_TEST_SUITE_P(ObjectShapes, CopyShape,
                         testing::Values(SCopyShape{"FortyDwordsCallMemcpy", 40, 1, 0, 0, 0, 0, 0},
                                         SCopyShape{"TwoDwordsAreOneWideMove", 2, 0, 1, 0, 0, 0, 0},
                                         SCopyShape{"ThreeDwordsAreThreeNarrowMoves", 3, 0, 0, 0, 0, 3, 0},
                                         SCopyShape{"TenDwordsAreAFiveRoundLoop", 10, 0, 0, 0, 1, 0, 1},
                                         SCopyShape{"OneDwordIsOneNarrowMove", 1, 0, 0, 1, 0, 0, 0}),
                         [](const testing::TestParamInfo<SCopyShape>& info) { return info.param.name; });

TEST(ObjectShapes, LoadThisWithOffsetZeroAddsNothing)
{
    const std::vector<std::string> lines = Translated(as::asBC_LoadThisR, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "mov rbx,QWORD PTR [r12]");
    for (const std::string& line : lines)
    {
        EXPECT_NE(line.rfind("add rbx", 0), 0u) << line;
        EXPECT_NE(line.rfind("sub rbx", 0), 0u) << line;
    }
    const std::vector<std::string> offset = Translated(as::asBC_LoadThisR, 8);
    EXPECT_EQ(Count(offset, "add rbx,0x8"), 1u);
}

} // namespace
