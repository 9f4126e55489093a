/*
 * Exercises CVSTPresetFile by pairing it with a scripted CPresetTestEffect that logs the calls
 * made to it, so a test can check both the bytes on disk and what the effect was told, in what
 * order. Saving is checked against fixture bytes, and loading starts from those bytes, often
 * altered at a fixed offset, and then inspects the effect. Fixtures 0 to 3 are a program, a
 * program chunk, a parameter bank and a bank chunk; offsets used here follow that layout, with
 * integers stored high byte first. The last test replaces the scripted effect with installed
 * plug-ins and skips itself when none is found.
 */
#include "Audio/VSTHost/CVSTPresetFile.h"

#include "Audio/VSTHost/CVSTPluginAdapter.h"
#include "Tests/Audio/PluginHost/PresetFileDialogSupport.h"

#include "Tests/Audio/VSTHost/CPresetTestEffect.h"
#include "Tests/Audio/VSTHost/VSTPresetFixtures.h"
#include "Tests/Support/CEnvironmentScope.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Corvel;
using Audio::VSTHost::CVSTPresetFile;
using Platform::VST2::effGetChunk;
using Platform::VST2::effGetProgram;
using Platform::VST2::effSetChunk;
using Platform::VST2::effSetProgram;
using Platform::VST2::effSetProgramName;
using Test::CPresetTestEffect;
using Test::CTemporaryFolder;
using Test::ReadWholeFile;
namespace Fixtures = Test::VSTPresetFixtures;

namespace {

// The stream is a temporary, so it is flushed and closed at the end of the statement and a Load on
// the next line sees the complete file. Truncation matters because tests write to the same path
// repeatedly, and a shorter file must not keep the tail of a longer one. A failed write is not
// reported here.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The default size suits a four-byte tag. If the field runs past the end, substr returns what
// there is and the comparison fails; an offset beyond the end throws std::out_of_range.
std::string Field(const std::string& bytes, std::size_t offset, std::size_t size = 4)
{
    return bytes.substr(offset, size);
}

// Overwrites four bytes in place, high byte first: 5 becomes 00 00 00 05. The string must already
// reach offset + 3, since operator[] does not check.
void PutInt(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    bytes[offset] = static_cast<char>(value >> 24);
    bytes[offset + 1] = static_cast<char>(value >> 16);
    bytes[offset + 2] = static_cast<char>(value >> 8);
    bytes[offset + 3] = static_cast<char>(value);
}

// Turns a four-byte field around where it stands, so "FxBk" becomes "kBxF". Applying it twice
// restores the field.
void Reverse(std::string& bytes, std::size_t offset)
{
    std::swap(bytes[offset], bytes[offset + 3]);
    std::swap(bytes[offset + 1], bytes[offset + 2]);
}

// The parentheses of this call keep the commas of a braced list away from the preprocessor, which
// would otherwise split the list into several arguments of EXPECT_EQ.
std::vector<float> Values(std::initializer_list<float> values)
{
    return std::vector<float>(values);
}

// The effect a fixture belongs to, fresh: empty names, values 0.1, empty chunks.
struct SFresh
{
    explicit SFresh(const Fixtures::SFixture& fixture)
        : effect(fixture.parameters, fixture.programs, fixture.chunks), file(effect.Effect())
    {
        // 0.1 serves as the mark of an untouched parameter: the values expected from the program
        // and bank fixtures are 0, 0.25, 0.5, 0.75 and 1, so a parameter that still reads 0.1 was
        // not set.
        for (CPresetTestEffect::SProgram& program : effect.programs)
            program.values.assign(program.values.size(), 0.1f);
    }
    // Members are initialised in the order of declaration, and file is built from effect.Effect().
    // Keep effect first, which also makes it outlive file.
    CPresetTestEffect effect;
    CVSTPresetFile file;
};

using Test::CEnvironmentScope;

} // namespace

// The extension of the fixture decides whether Save writes a bank or a program, and prepare gives
// the effect the state that the expected bytes describe. Comparing whole files also covers header
// fields that no other test looks at.
TEST(CVSTPresetFile, WritesEachKindByteForByte)
{
    CTemporaryFolder folder;
    for (const Fixtures::SFixture& fixture : Fixtures::kFixtures)
    {
        SCOPED_TRACE(fixture.name);
        CPresetTestEffect effect(fixture.parameters, fixture.programs, fixture.chunks);
        fixture.prepare(effect);
        CVSTPresetFile file(effect.Effect());
        const std::string path = folder / (std::string("preset") + fixture.extension);
        ASSERT_TRUE(file.Save(path.c_str()));
        EXPECT_EQ(ReadWholeFile(path), fixture.bytes());
        EXPECT_EQ(effect.outOfRange, 0);
    }
}

// The path has no extension, so the kind of file has to be recognised from its contents. The four
// blocks reuse the path, and a new SFresh in each keeps the call logs apart.
TEST(CVSTPresetFile, ReadsEachKindIntoTheEffect)
{
    CTemporaryFolder folder;
    const std::string path = folder / "preset";
    // A program file: name and values reach the current program only.
    {
        SFresh fresh(Fixtures::kFixtures[0]);
        WriteFile(path, Fixtures::Program());
        ASSERT_TRUE(fresh.file.Load(path.c_str()));
        EXPECT_EQ(fresh.effect.programs[0].name, "Clean");
        EXPECT_EQ(fresh.effect.programs[0].values, Values({0.0f, 0.5f, 1.0f}));
        EXPECT_EQ(fresh.effect.programs[1].values, Values({0.1f, 0.1f, 0.1f}));
    }
    // A program chunk: the chunk as a program (index 1) with its size, then the name.
    {
        SFresh fresh(Fixtures::kFixtures[1]);
        WriteFile(path, Fixtures::ProgramChunk());
        ASSERT_TRUE(fresh.file.Load(path.c_str()));
        const auto changes = fresh.effect.Changes();
        // An assertion that ends the test, because the lines below index both entries.
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].opcode, effSetChunk);
        EXPECT_EQ(changes[0].index, 1);
        EXPECT_EQ(changes[0].value, 5);
        EXPECT_EQ(changes[0].text, Fixtures::Bytes("\x01\x02\x03\x04\x05"));
        EXPECT_EQ(changes[1].opcode, effSetProgramName);
        EXPECT_EQ(changes[1].text, "Warm");
    }
    // A bank, read by an effect on its second program: the other program first, the
    // current one last, and the effect ends where it was.
    {
        SFresh fresh(Fixtures::kFixtures[2]);
        // Set directly on the field rather than by a call, so the switches collected below are
        // just those made by Load.
        fresh.effect.current = 1;
        WriteFile(path, Fixtures::Bank());
        ASSERT_TRUE(fresh.file.Load(path.c_str()));
        EXPECT_EQ(fresh.effect.programs[0].name, "Low");
        EXPECT_EQ(fresh.effect.programs[0].values, Values({0.25f, 0.75f}));
        EXPECT_EQ(fresh.effect.programs[1].name, "High");
        EXPECT_EQ(fresh.effect.programs[1].values, Values({1.0f, 0.0f}));
        EXPECT_EQ(fresh.effect.current, 1);
        std::vector<std::intptr_t> switches;
        for (const auto& call : fresh.effect.Changes())
        {
            if (call.opcode == effSetProgram)
                switches.push_back(call.value);
        }
        // Visiting program 0 and then program 1 takes two switches. Because the current program
        // comes last, no third switch is needed to get back to it.
        EXPECT_EQ(switches, (std::vector<std::intptr_t>{0, 1}));
    }
    // A bank chunk: the chunk as a bank (index 0), nothing else.
    {
        SFresh fresh(Fixtures::kFixtures[3]);
        WriteFile(path, Fixtures::BankChunk());
        ASSERT_TRUE(fresh.file.Load(path.c_str()));
        const auto changes = fresh.effect.Changes();
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].opcode, effSetChunk);
        EXPECT_EQ(changes[0].index, 0);
        // The zero byte in the middle shows that the chunk travels with its size. Treated as a C
        // string it would end after two bytes.
        EXPECT_EQ(changes[0].text, Fixtures::Bytes("\xFE\xED\x00\xBE\xEF\x7F"));
    }
}

// Loads the same preset twice, once with its tags turned round and once as the fixture has it,
// into two equal effects, and expects matching call logs. Only the tags are reversed; counts and
// values keep their byte order.
TEST(CVSTPresetFile, ReadsTagsStoredWithTheirBytesReversed)
{
    CTemporaryFolder folder;
    const std::string path = folder / "reversed";
    for (const Fixtures::SFixture& fixture : Fixtures::kFixtures)
    {
        SCOPED_TRACE(fixture.name);
        std::string bytes = fixture.bytes();
        std::vector<std::size_t> tags{0, 8};
        // A bank repeats the pair of tags in its records, at 0 and 8 from the start of each. The
        // first record starts at 156 and takes 56 + 2 * 4 = 64 bytes, so the second starts at 220,
        // which gives 156, 164, 220 and 228.
        if (std::string(fixture.name) == "FxBk")
            tags.insert(tags.end(), {156, 164, 220, 228});
        for (std::size_t offset : tags)
            Reverse(bytes, offset);
        // Guards the test itself: if the reversal changed nothing, the comparison below would pass
        // without proving anything.
        ASSERT_NE(bytes, fixture.bytes());
        WriteFile(path, bytes);

        SFresh reversed(fixture);
        SFresh plain(fixture);
        ASSERT_TRUE(reversed.file.Load(path.c_str()));
        // The path is overwritten only after the reversed file has been loaded, so the order of
        // these steps matters.
        WriteFile(path, fixture.bytes());
        ASSERT_TRUE(plain.file.Load(path.c_str()));
        ASSERT_EQ(reversed.effect.calls.size(), plain.effect.calls.size());
        for (std::size_t i = 0; i < plain.effect.calls.size(); ++i)
        {
            EXPECT_EQ(reversed.effect.calls[i].opcode, plain.effect.calls[i].opcode);
            EXPECT_EQ(reversed.effect.calls[i].text, plain.effect.calls[i].text);
            EXPECT_EQ(reversed.effect.calls[i].parameter, plain.effect.calls[i].parameter);
        }
    }
}

TEST(CVSTPresetFile, AcceptsFormatVersionsUpToOne)
{
    CTemporaryFolder folder;
    const std::string path = folder / "version";
    const struct
    {
        std::uint32_t version;
        bool accepted;
    } cases[] = {{0, true}, {1, true}, {2, false}, {0x7FFFFFFF, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        std::string bytes = Fixtures::Program();
        // The version is the integer at offset 12; the rest of the file stays valid, so it alone
        // decides the result.
        PutInt(bytes, 12, c.version);
        WriteFile(path, bytes);
        SFresh fresh(Fixtures::kFixtures[0]);
        EXPECT_EQ(fresh.file.Load(path.c_str()), c.accepted);
        // Ties the two outcomes together: an accepted file must change something, and a refused
        // one must change nothing.
        EXPECT_EQ(fresh.effect.Changes().empty(), !c.accepted);
    }
}

// Each file is refused, and nothing of it reaches the effect.
TEST(CVSTPresetFile, RefusesHostileFilesBeforeTouchingTheEffect)
{
    using Maker = std::string (*)();
    // Rows start from a valid fixture, chosen by index, and usually alter one thing. Counts sit at
    // 24, a program chunk's size at 56 with its data from 60, and a bank chunk's size at 156 with
    // its data from 160. For example, the program chunk holds 5 bytes and is 65 long, so a size of
    // 6 asks for one byte too many. The bank is 156 + 2 * 64 = 284 bytes, and a count of 3 would
    // need 348. The first record's own count is at 156 + 24 = 180.
    const struct
    {
        const char* what;
        std::size_t fixture;
        // Takes the fixture's function rather than its bytes, so a row can build a private copy to
        // alter, or ignore it as the empty file does. The lambdas must stay without captures to
        // convert to this pointer type.
        std::string (*make)(Maker);
    } cases[] = {
        {"empty file", 0, [](Maker) { return std::string(); }},
        {"27 bytes", 0, [](Maker f) { return f().substr(0, 27); }},
        {"another first tag", 0, [](Maker f) { return "RIFF" + f().substr(4); }},
        {"unknown kind", 0, [](Maker f) { auto b = f(); b.replace(8, 4, "FxXX"); return b; }},
        {"foreign effect", 0, [](Maker f) { auto b = f(); b.replace(16, 4, "Prb2"); return b; }},
        {"foreign effect, chunk", 1, [](Maker f) { auto b = f(); PutInt(b, 16, 0); return b; }},
        {"program without its name", 0, [](Maker f) { return f().substr(0, 40); }},
        {"program short of one value", 0, [](Maker f) { auto b = f(); b.pop_back(); return b; }},
        {"program counting past the end", 0, [](Maker f) { auto b = f(); PutInt(b, 24, 0x7FFFFFFF); return b; }},
        {"program chunk header cut", 1, [](Maker f) { return f().substr(0, 58); }},
        {"program chunk one byte short", 1, [](Maker f) { auto b = f(); PutInt(b, 56, 6); return b; }},
        {"program chunk size -1", 1, [](Maker f) { auto b = f(); PutInt(b, 56, 0xFFFFFFFF); return b; }},
        {"program chunk size 2^31-1", 1, [](Maker f) { auto b = f(); PutInt(b, 56, 0x7FFFFFFF); return b; }},
        {"bank chunk header cut", 3, [](Maker f) { return f().substr(0, 159); }},
        {"bank chunk size -2^31", 3, [](Maker f) { auto b = f(); PutInt(b, 156, 0x80000000); return b; }},
        // 160 + size wraps to 0 in 32 bits.
        {"bank chunk size -160", 3, [](Maker f) { auto b = f(); PutInt(b, 156, 0xFFFFFF60); return b; }},
        {"bank header cut", 2, [](Maker f) { return f().substr(0, 150); }},
        {"bank with -1 programs", 2, [](Maker f) { auto b = f(); PutInt(b, 24, 0xFFFFFFFF); return b; }},
        {"bank declaring more programs than it holds", 2, [](Maker f) { auto b = f(); PutInt(b, 24, 3); return b; }},
        {"bank short of one byte", 2, [](Maker f) { auto b = f(); b.pop_back(); return b; }},
        {"bank without its records", 2, [](Maker f) { return f().substr(0, 156); }},
        {"bank record of another kind", 2, [](Maker f) { auto b = f(); b.replace(164, 4, "FPCh"); return b; }},
        {"bank record with another tag", 2, [](Maker f) { auto b = f(); b.replace(156, 4, "XXXX"); return b; }},
        {"bank record counting -1", 2, [](Maker f) { auto b = f(); PutInt(b, 180, 0xFFFFFFFF); return b; }},
        {"bank record counting past the end", 2, [](Maker f) { auto b = f(); PutInt(b, 180, 0x40000000); return b; }},
        // Programs times record size passes 2^64.
        {"bank of 2^31-1 records of 2^31-1 values", 2, [](Maker f) {
             auto b = f();
             // A record of 2^31-1 values takes 56 + 4 * (2^31-1) bytes, and 2^31-1 of those come
             // to slightly more than 2^64. A plain 64-bit product would wrap to a smaller number,
             // so the size check must not rely on it.
             PutInt(b, 24, 0x7FFFFFFF);
             PutInt(b, 180, 0x7FFFFFFF);
             return b;
         }},
    };
    CTemporaryFolder folder;
    const std::string path = folder / "hostile";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Fixtures::SFixture& fixture = Fixtures::kFixtures[c.fixture];
        WriteFile(path, c.make(fixture.bytes));
        SFresh fresh(fixture);
        // On the second program, the bank's first record belongs to another program.
        fresh.effect.current = 1;
        EXPECT_FALSE(fresh.file.Load(path.c_str()));
        // Refusal alone is not enough. Load has to finish the checks these rows aim at before its
        // first setter, or a half-applied preset would show up here.
        EXPECT_TRUE(fresh.effect.Changes().empty());
        EXPECT_EQ(fresh.effect.outOfRange, 0);
    }
}

TEST(CVSTPresetFile, RefusesAMissingOrUnreadableFile)
{
    CTemporaryFolder folder;
    CPresetTestEffect effect(3, 2, false);
    CVSTPresetFile file(effect.Effect());
    EXPECT_FALSE(file.Load((folder / "missing.fxp").c_str()));
    // Passes the folder itself as the file. On Linux a directory can be opened for reading while
    // reads from it fail, so a successful open does not prove there is content.
    EXPECT_FALSE(file.Load(folder.Path().c_str()));
    // Stricter than an empty Changes(): the effect must not receive any logged call, queries
    // included.
    EXPECT_TRUE(effect.calls.empty());
}

TEST(CVSTPresetFile, LimitsCountsToTheEffectsOwnParametersAndPrograms)
{
    CTemporaryFolder folder;
    const std::string path = folder / "counts";
    // Five values for an effect of three: the first three are set.
    {
        // Appends two more values, 0x3E000000 or 0.125 each, so the file really holds the five
        // values it is about to declare: 56 + 5 * 4 = 76 bytes. The file is valid in itself, and
        // only the effect is smaller.
        std::string bytes = Fixtures::Program() + Fixtures::Bytes("\x3E\x00\x00\x00" "\x3E\x00\x00\x00");
        PutInt(bytes, 24, 5);
        WriteFile(path, bytes);
        SFresh fresh(Fixtures::kFixtures[0]);
        ASSERT_TRUE(fresh.file.Load(path.c_str()));
        EXPECT_EQ(fresh.effect.programs[0].values, Values({0.0f, 0.5f, 1.0f}));
        EXPECT_EQ(fresh.effect.outOfRange, 0);
    }
    // A bank of four programs for an effect of two: the first two are applied.
    {
        std::string bytes = Fixtures::Bank();
        // Repeats both records after the originals, giving 156 + 4 * 64 = 412 bytes to match the
        // count of 4 set next. The substr copy is complete before the append starts.
        bytes += bytes.substr(156);
        PutInt(bytes, 24, 4);
        WriteFile(path, bytes);
        SFresh fresh(Fixtures::kFixtures[2]);
        ASSERT_TRUE(fresh.file.Load(path.c_str()));
        EXPECT_EQ(fresh.effect.programs[0].values, Values({0.25f, 0.75f}));
        EXPECT_EQ(fresh.effect.programs[1].values, Values({1.0f, 0.0f}));
        EXPECT_EQ(fresh.effect.outOfRange, 0);
    }
    // Records of three values for an effect of two: two are set from each.
    {
        // Records of three values are 56 + 12 = 68 bytes long, so the second one starts at 224. A
        // reader that stepped by the effect's own two parameters would look at 220 and miss it;
        // the step has to come from the file's count.
        CPresetTestEffect three(3, 2, false);
        three.programs[0] = {"A", {0.1f, 0.2f, 0.3f}};
        three.programs[1] = {"B", {0.4f, 0.5f, 0.6f}};
        ASSERT_TRUE(CVSTPresetFile(three.Effect()).Save((path + ".fxb").c_str()));
        SFresh fresh(Fixtures::kFixtures[2]);
        ASSERT_TRUE(fresh.file.Load((path + ".fxb").c_str()));
        EXPECT_EQ(fresh.effect.programs[0].values, Values({0.1f, 0.2f}));
        EXPECT_EQ(fresh.effect.programs[1].values, Values({0.4f, 0.5f}));
        EXPECT_EQ(fresh.effect.outOfRange, 0);
    }
}

// The counterpart of the refused bank whose first record has a wrong tag. There the bad record
// belongs to a program other than the current one and the whole file is rejected. Here it belongs
// to the current program: Load still succeeds, applies program 0, and leaves program 1 at 0.1.
TEST(CVSTPresetFile, SkipsAMalformedRecordOfTheCurrentProgram)
{
    CTemporaryFolder folder;
    const std::string path = folder / "bank.fxb";
    std::string bytes = Fixtures::Bank();
    // 220 is 156 + 64, the tag that opens the second record.
    bytes.replace(220, 4, "XXXX");
    WriteFile(path, bytes);
    SFresh fresh(Fixtures::kFixtures[2]);
    fresh.effect.current = 1;
    ASSERT_TRUE(fresh.file.Load(path.c_str()));
    EXPECT_EQ(fresh.effect.programs[0].values, Values({0.25f, 0.75f}));
    EXPECT_EQ(fresh.effect.programs[1].values, Values({0.1f, 0.1f}));
    EXPECT_EQ(fresh.effect.current, 1);
}

// Reading the parameters of another program means switching the effect to it, so saving a bank
// disturbs the effect for a while. The test checks that Save undoes this and that the detour does
// not leak into the file.
TEST(CVSTPresetFile, SavingAParameterBankLeavesTheEffectWhereItWas)
{
    CTemporaryFolder folder;
    CPresetTestEffect effect(2, 3, false);
    effect.programs[0] = {"One", {0.1f, 0.2f}};
    effect.programs[1] = {"Two", {0.3f, 0.4f}};
    effect.programs[2] = {"Three", {0.5f, 0.6f}};
    effect.current = 1;
    CVSTPresetFile file(effect.Effect());
    const std::string path = folder / "bank.fxb";
    ASSERT_TRUE(file.Save(path.c_str()));

    EXPECT_EQ(effect.current, 1);
    const auto changes = effect.Changes();
    // Programs 0 and 2 were visited, then program 1 came back with its name and values.
    ASSERT_GE(changes.size(), 6u);
    const auto last = changes.end() - 4;
    EXPECT_EQ(last[0].opcode, effSetProgram);
    EXPECT_EQ(last[0].value, 1);
    EXPECT_EQ(last[1].opcode, effSetProgramName);
    EXPECT_EQ(last[1].text, "Two");
    EXPECT_EQ(last[2].parameter, 0.3f);
    EXPECT_EQ(last[3].parameter, 0.4f);

    // The bank holds every program in order, the current one as it stood.
    const std::string bytes = ReadWholeFile(path);
    // Header of 156 bytes plus three records of 56 + 2 * 4 = 64, so 348 bytes. Within a record the
    // name is at 28 and the values begin at 56.
    ASSERT_EQ(bytes.size(), 156u + 3 * 64);
    EXPECT_EQ(Field(bytes, 156 + 28, 3), "One");
    // Reads one byte more than the name in order to see its terminator.
    EXPECT_EQ(Field(bytes, 156 + 64 + 28, 4), Fixtures::Bytes("Two\0"));
    EXPECT_EQ(Field(bytes, 156 + 128 + 28, 5), "Three");
    // 0x3E99999A is 0.3f, the first value of program 1, stored high byte first.
    EXPECT_EQ(Field(bytes, 156 + 64 + 56), Fixtures::Bytes("\x3E\x99\x99\x9A"));
}

// Only a path that ends in .fxb gives a bank. Other endings, no extension, and "a.fxb.old", where
// the text is merely inside the name, give a program.
TEST(CVSTPresetFile, ChoosesBankOrProgramByTheExtension)
{
    CTemporaryFolder folder;
    const struct
    {
        const char* name;
        const char* kind;
    } cases[] = {{"a.fxb", "FxBk"}, {"a.fxp", "FxCk"}, {"a.txt", "FxCk"}, {"a", "FxCk"}, {"a.fxb.old", "FxCk"},
                 {"b.fxb", "FxBk"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPresetTestEffect effect(2, 2, false);
        const std::string path = folder / c.name;
        ASSERT_TRUE(CVSTPresetFile(effect.Effect()).Save(path.c_str()));
        EXPECT_EQ(Field(ReadWholeFile(path), 8), c.kind);
    }
    // A chunk effect is asked for the bank (0) or the program (1) likewise.
    CPresetTestEffect chunks(0, 2, true);
    // One object does both saves and the log keeps growing, so the indexes collected below appear
    // in the order of the saves: 0 for the bank, then 1 for the program.
    CVSTPresetFile file(chunks.Effect());
    ASSERT_TRUE(file.Save((folder / "c.fxb").c_str()));
    ASSERT_TRUE(file.Save((folder / "c.fxp").c_str()));
    std::vector<std::int32_t> asked;
    for (const auto& call : chunks.calls)
    {
        if (call.opcode == effGetChunk)
            asked.push_back(call.index);
    }
    EXPECT_EQ(asked, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(Field(ReadWholeFile(folder / "c.fxb"), 8), "FBCh");
    EXPECT_EQ(Field(ReadWholeFile(folder / "c.fxp"), 8), "FPCh");
}

TEST(CVSTPresetFile, KeepsAtMost27CharactersOfAName)
{
    CTemporaryFolder folder;
    const std::string name30 = "abcdefghijklmnopqrstuvwxyz0123";
    // Parameter programs and chunk programs both keep the name at 28, so the limit is checked for
    // both.
    for (bool chunks : {false, true})
    {
        SCOPED_TRACE(chunks);
        CPresetTestEffect effect(1, 1, chunks);
        effect.Current().name = name30;
        const std::string path = folder / "long.fxp";
        ASSERT_TRUE(CVSTPresetFile(effect.Effect()).Save(path.c_str()));
        // The field is 28 bytes, the last of them reserved for the terminator. From this
        // 30-character name the 26 letters and "0" are kept, followed by a zero byte.
        EXPECT_EQ(Field(ReadWholeFile(path), 28, 28), name30.substr(0, 27) + '\0');
    }
    // A name field without a terminator reaches the effect as its first 27 characters.
    std::string bytes = Fixtures::Program();
    // Fills the field to its last byte. Without a limit, a reader looking for the terminator would
    // run on into the parameter values at 56.
    bytes.replace(28, 28, std::string(28, 'N'));
    WriteFile(folder / "full.fxp", bytes);
    SFresh fresh(Fixtures::kFixtures[0]);
    ASSERT_TRUE(fresh.file.Load((folder / "full.fxp").c_str()));
    EXPECT_EQ(fresh.effect.Current().name, std::string(27, 'N'));
}

TEST(CVSTPresetFile, ReportsFilesItCannotWrite)
{
    CTemporaryFolder folder;
    // Not created: false, and the effect is not asked anything.
    {
        CPresetTestEffect effect(2, 2, false);
        EXPECT_FALSE(CVSTPresetFile(effect.Effect()).Save((folder / "missing/a.fxb").c_str()));
        // Save has to open the file before it queries the effect, otherwise calls would be logged
        // here.
        EXPECT_TRUE(effect.calls.empty());
    }
    // Created but full: every kind reports the lost write, and a parameter bank still
    // ends on its program.
    for (const char* name : {"full.fxp", "full.fxb"})
    {
        const std::string path = folder / name;
        // /dev/full is a Linux device that opens normally but fails writes for lack of space. The
        // link gives it a name with the extension that selects the kind. Buffered output may show
        // the failure only when flushed, so Save must not judge by the write calls alone.
        std::filesystem::create_symlink("/dev/full", path);
        for (bool chunks : {false, true})
        {
            SCOPED_TRACE(std::string(name) + (chunks ? " chunks" : " parameters"));
            CPresetTestEffect effect(2, 2, chunks);
            // Both slots are filled because a bank is asked for at index 0 and a program at index
            // 1.
            effect.chunk[0] = effect.chunk[1] = "data";
            effect.programs[1] = {"Kept", {0.25f, 0.5f}};
            effect.current = 1;
            EXPECT_FALSE(CVSTPresetFile(effect.Effect()).Save(path.c_str()));
            // The way back to the current program, with its name and values, must also be taken
            // when the write has failed.
            EXPECT_EQ(effect.current, 1);
            EXPECT_EQ(effect.programs[1].name, "Kept");
            EXPECT_EQ(effect.programs[1].values, Values({0.25f, 0.5f}));
        }
    }
}

TEST(CVSTPresetFile, RefusesChunksTheFormatCannotHold)
{
    CTemporaryFolder folder;
    // The size is what the effect reports, whatever it really holds. A program chunk file has 60
    // bytes before its data and its byte size leaves out the first 8, so the third row gives 52 +
    // 2^31 - 1 - 51 = 2^31, one more than a signed 32-bit field can hold. In the fourth row, 2^40
    // cut to 32 bits would become 0 and look like a valid empty chunk, so the check needs the full
    // width. An empty chunk may come with a null pointer.
    const struct
    {
        const char* what;
        std::intptr_t size;
        bool nullChunk;
        bool saved;
    } cases[] = {
        {"negative size", -1, false, false},
        {"bytes promised, none given", 5, true, false},
        {"beyond the 32-bit byte size", std::intptr_t{0x7FFFFFFF} - 51, false, false},
        {"beyond 32 bits", std::intptr_t{1} << 40, false, false},
        {"empty", 0, true, true},
    };
    for (const auto& c : cases)
    {
        for (const char* name : {"c.fxp", "c.fxb"})
        {
            SCOPED_TRACE(std::string(c.what) + " " + name);
            CPresetTestEffect effect(0, 1, true);
            // Only four bytes stand behind the larger sizes, so Save must refuse them before it
            // reads the data.
            effect.chunk[0] = effect.chunk[1] = "tiny";
            effect.chunkSize = c.size;
            effect.nullChunk = c.nullChunk;
            const std::string path = folder / name;
            EXPECT_EQ(CVSTPresetFile(effect.Effect()).Save(path.c_str()), c.saved);
            if (c.saved)
            {
                const std::string bytes = ReadWholeFile(path);
                // With no data the file ends on the size field, which must be zero: at 56 in a
                // program, at 156 in a bank.
                EXPECT_EQ(Field(bytes, bytes.size() - 4), Fixtures::Bytes("\0\0\0\0"));
            }
        }
    }
}

TEST(CVSTPresetFile, RoundTripsEveryValueBitForBit)
{
    // Values that a careless conversion would alter: the sign of zero, a denormal that flushing
    // would turn into 0, numbers outside 0 to 1 that clamping would change, and a fraction that
    // needs its full precision.
    const float values[] = {-0.0f, std::numeric_limits<float>::denorm_min(), 1e30f, -2.5f,
                            std::numeric_limits<float>::infinity(), 0.3333333f};
    CTemporaryFolder folder;
    for (const char* name : {"r.fxp", "r.fxb"})
    {
        SCOPED_TRACE(name);
        CPresetTestEffect source(6, 2, false);
        source.programs[0] = {"Edge", std::vector<float>(std::begin(values), std::end(values))};
        source.programs[1] = {"Mid", std::vector<float>(6, 0.5f)};
        const std::string path = folder / name;
        ASSERT_TRUE(CVSTPresetFile(source.Effect()).Save(path.c_str()));
        CPresetTestEffect target(6, 2, false);
        ASSERT_TRUE(CVSTPresetFile(target.Effect()).Load(path.c_str()));
        // A program file carries only the current program, which is 0 here, so program 1 is
        // compared for the bank alone.
        const std::size_t programs = std::string(name) == "r.fxb" ? 2 : 1;
        for (std::size_t p = 0; p < programs; ++p)
        {
            EXPECT_EQ(target.programs[p].name, source.programs[p].name);
            // Compares bits because -0.0f == 0.0f holds, and an ordinary comparison would miss a
            // lost sign.
            EXPECT_EQ(std::memcmp(target.programs[p].values.data(), source.programs[p].values.data(), 6 * sizeof(float)), 0);
        }
    }
}

TEST(CVSTPresetFile, OffersItsFileTypesAndTheLibraryPresetsFolder)
{
    CTemporaryFolder folder;
    const CEnvironmentScope library("XDG_DATA_HOME", folder.Path());
    CPresetTestEffect effect(1, 1, false);
    EXPECT_STREQ(CVSTPresetFile(effect.Effect()).GetFileTypes(), "*.fxp;*.fxb");
    // Expects the Audio folder while Audio/Presets does not exist yet; once that is created below,
    // it is preferred. The result is copied into a std::string within the same expression, while
    // the temporary CVSTPresetFile is still alive.
    EXPECT_EQ(std::string(CVSTPresetFile(effect.Effect()).GetDefaultFolder()), folder / "Audio");
    folder.MakeFolder("Audio/Presets");
    EXPECT_EQ(std::string(CVSTPresetFile(effect.Effect()).GetDefaultFolder()), folder / "Audio/Presets");
    Audio::PluginHost::TestSupport::ExpectLoaderAndSaverOffer(CVSTPresetFile(effect.Effect()), "*.fxp;*.fxb",
                                                              folder / "Audio/Presets");
}

// Through real plug-ins from Debian: a parameter plug-in and a chunk plug-in (where
// installed). Every parameter is moved, saved, moved away and loaded back.
TEST(CVSTPresetFile, RestoresEveryParameterOfARealPlugin)
{
    const char* const modules[] = {"/usr/lib/vst/MaFreeverb-vst.so", "/usr/lib/vst/3BandEQ-vst.so",
                                   "/usr/lib/lxvst/DragonflyRoomReverb-vst.so"};
    CTemporaryFolder folder;
    int tried = 0;
    for (const char* module : modules)
    {
        if (!std::filesystem::exists(module))
            continue;
        for (const char* name : {"real.fxp", "real.fxb"})
        {
            SCOPED_TRACE(std::string(module) + " " + name);
            // A new plug-in instance for each file name. The adapter has to stay alive as long as
            // effect and file are used, as both work on the plug-in it loaded.
            const std::unique_ptr<Audio::VSTHost::CVSTPluginAdapter> adapter(
                Audio::VSTHost::CreateVSTPluginAdapter(module));
            ASSERT_NE(adapter, nullptr);
            Platform::VST2::AEffect* effect = adapter->GetEffect();
            ASSERT_GT(effect->numParams, 0);
            ++tried;
            std::vector<float> saved;
            for (std::int32_t i = 0; i < effect->numParams; ++i)
            {
                // Spreads the parameters over 0.2 to 0.8 in steps of 0.1, repeating after seven:
                // index 3 gets 0.5 and index 7 gets 0.2 again. These stay clear of the 0 and 1
                // used below to move the parameters away.
                effect->setParameter(effect, i, 0.2f + 0.6f * static_cast<float>(i % 7) / 6.0f);
                // Records what the plug-in reports, not what was requested, since a plug-in may
                // round or step a value.
                saved.push_back(effect->getParameter(effect, i));
            }
            CVSTPresetFile file(effect);
            const std::string path = folder / name;
            ASSERT_TRUE(file.Save(path.c_str()));
            for (std::int32_t i = 0; i < effect->numParams; ++i)
                effect->setParameter(effect, i, i % 2 == 0 ? 0.0f : 1.0f);
            ASSERT_TRUE(file.Load(path.c_str()));
            // A small tolerance, because a real plug-in may convert the value to its own units and
            // back.
            for (std::int32_t i = 0; i < effect->numParams; ++i)
                EXPECT_NEAR(effect->getParameter(effect, i), saved[static_cast<std::size_t>(i)], 1e-6) << "parameter " << i;
        }
    }
    // Reports a skip when no module was found, so that a run without plug-ins is not mistaken for
    // a pass.
    if (tried == 0)
        GTEST_SKIP() << "dpf-plugins-vst and dragonfly-reverb-vst are not installed";
}
