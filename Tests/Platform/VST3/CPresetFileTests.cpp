#include "Platform/VST3/CPresetFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Platform/VST3/CMemoryStream.h"
#include "Platform/VST3/FUIDText.h"
#include "Tests/Platform/VST3/CFakeStatePlugin.h"

namespace VST3
{
namespace
{

using TestSupport::CFakeStateComponent;
using TestSupport::CFakeStateController;

constexpr Iid kClass{0xF3E2022D, 0xA2854F68, 0x9D9A9BD0, 0x1C3C1479};
constexpr Iid kOtherClass{0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10};

// The format read and written by hand, independent of the code under test.
void PutLE(std::string& bytes, std::size_t at, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

std::uint64_t GetLE(const std::string& bytes, std::size_t at, int size)
{
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)])) << (8 * i);
    return value;
}

void AppendLE(std::string& bytes, std::uint64_t value, int size)
{
    bytes.append(static_cast<std::size_t>(size), '\0');
    PutLE(bytes, bytes.size() - static_cast<std::size_t>(size), value, size);
}

using Chunks = std::vector<std::pair<std::string, std::string>>;

// A well-formed file: header, the chunks in order, then the list.
std::string BuildFile(const Iid& classId, const Chunks& chunks)
{
    std::string bytes = "VST3";
    AppendLE(bytes, 1, 4);
    bytes += ToText(classId);
    AppendLE(bytes, 0, 8);
    std::string list = "List";
    AppendLE(list, chunks.size(), 4);
    for (const auto& [id, data] : chunks)
    {
        list += id;
        AppendLE(list, bytes.size(), 8);
        AppendLE(list, data.size(), 8);
        bytes += data;
    }
    PutLE(bytes, 40, bytes.size(), 8);
    return bytes + list;
}

struct ParsedChunk
{
    std::string id;
    std::uint64_t offset;
    std::uint64_t size;
};

std::vector<ParsedChunk> ParseList(const std::string& bytes)
{
    std::vector<ParsedChunk> chunks;
    const std::size_t list = GetLE(bytes, 40, 8);
    EXPECT_EQ(bytes.substr(list, 4), "List");
    const std::size_t count = GetLE(bytes, list + 4, 4);
    EXPECT_EQ(bytes.size(), list + 8 + 20 * count) << "the list ends the file";
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::size_t entry = list + 8 + 20 * i;
        chunks.push_back({bytes.substr(entry, 4), GetLE(bytes, entry + 4, 8), GetLE(bytes, entry + 12, 8)});
    }
    return chunks;
}

std::string Bytes(const CMemoryStream& stream)
{
    return std::string(stream.GetData().begin(), stream.GetData().end());
}

// A component state long enough that a reader in small pieces crosses into the next chunk
// unless its stream stops it.
const std::string kComponentState = std::string("component\0state", 15) + std::string(40, '\x7f');
const std::string kControllerState = "controller state";

TEST(CPresetFile, SavesTheStatesInThePublishedLayoutAndLoadsThemBack)
{
    enum class Controller
    {
        None,
        WithState,
        WithoutState
    };
    struct Case
    {
        const char* name;
        Controller controller;
        const char* xml;
    };
    const Case cases[] = {
        {"component only", Controller::None, nullptr},
        {"with controller", Controller::WithState, nullptr},
        {"controller without state", Controller::WithoutState, nullptr},
        {"with meta information", Controller::WithState, "<MetaInfo/>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFakeStateComponent component;
        component.state = kComponentState;
        CFakeStateController controller;
        controller.state = kControllerState;
        controller.failGetState = c.controller == Controller::WithoutState;
        IEditController* savedController = c.controller == Controller::None ? nullptr : &controller;

        CMemoryStream file;
        ASSERT_TRUE(CPresetFile::SavePreset(&file, kClass, &component, savedController, c.xml));
        const std::string bytes = Bytes(file);
        ASSERT_GE(bytes.size(), 48u);
        EXPECT_EQ(bytes.substr(0, 4), "VST3");
        EXPECT_EQ(GetLE(bytes, 4, 4), 1u);
        EXPECT_EQ(bytes.substr(8, 32), "F3E2022DA2854F689D9A9BD01C3C1479");

        Chunks expected = {{"Comp", kComponentState}};
        if (c.controller == Controller::WithState)
            expected.emplace_back("Cont", kControllerState);
        if (c.xml != nullptr)
            expected.emplace_back("Info", c.xml);
        EXPECT_EQ(bytes, BuildFile(kClass, expected));
        const std::vector<ParsedChunk> chunks = ParseList(bytes);
        ASSERT_EQ(chunks.size(), expected.size());
        for (std::size_t i = 0; i < chunks.size(); ++i)
        {
            EXPECT_EQ(chunks[i].id, expected[i].first);
            EXPECT_EQ(bytes.substr(chunks[i].offset, chunks[i].size), expected[i].second);
        }

        CFakeStateComponent loadedComponent;
        CFakeStateController loadedController;
        file.Rewind();
        ASSERT_TRUE(CPresetFile::LoadPreset(&file, kClass, &loadedComponent, &loadedController));
        EXPECT_EQ(loadedComponent.setStateCalls, 1);
        EXPECT_EQ(loadedComponent.received, kComponentState) << "the component reads its chunk, no more";
        EXPECT_EQ(loadedController.setComponentStateCalls, 1);
        EXPECT_EQ(loadedController.componentState, kComponentState);
        const bool hasControllerChunk = c.controller == Controller::WithState;
        EXPECT_EQ(loadedController.setStateCalls, hasControllerChunk ? 1 : 0);
        EXPECT_EQ(loadedController.received, hasControllerChunk ? kControllerState : "");
        EXPECT_EQ(loadedController.otherCalls, 0);
    }
}

TEST(CPresetFile, LoadsWithoutAControllerTheComponentOnly)
{
    CMemoryStream file(
        [] {
            const std::string bytes = BuildFile(kClass, {{"Comp", "abc"}, {"Cont", "def"}});
            return std::vector<char>(bytes.begin(), bytes.end());
        }());
    CFakeStateComponent component;
    ASSERT_TRUE(CPresetFile::LoadPreset(&file, kClass, &component, nullptr));
    EXPECT_EQ(component.received, "abc");
}

TEST(CPresetFile, AFileMayStartInsideTheStream)
{
    CFakeStateComponent component;
    component.state = kComponentState;
    CFakeStateController controller;
    controller.state = kControllerState;
    CMemoryStream file;
    char prefix[] = "junk!";
    ASSERT_EQ(file.write(prefix, 5, nullptr), kResultOk);
    ASSERT_TRUE(CPresetFile::SavePreset(&file, kClass, &component, &controller));
    EXPECT_EQ(Bytes(file).substr(5), BuildFile(kClass, {{"Comp", kComponentState}, {"Cont", kControllerState}}));

    ASSERT_EQ(file.seek(5, IBStream::kIBSeekSet, nullptr), kResultOk);
    CFakeStateComponent loaded;
    CFakeStateController loadedController;
    ASSERT_TRUE(CPresetFile::LoadPreset(&file, kClass, &loaded, &loadedController));
    EXPECT_EQ(loaded.received, kComponentState);
    EXPECT_EQ(loadedController.received, kControllerState);
}

TEST(CPresetFile, EveryShortWriteFailsTheSave)
{
    CFakeStateComponent component;
    component.state = kComponentState;
    CFakeStateController controller;
    controller.state = kControllerState;
    CMemoryStream whole;
    ASSERT_TRUE(CPresetFile::SavePreset(&whole, kClass, &component, &controller, "<x/>"));
    const std::size_t size = whole.GetData().size();
    for (std::size_t limit = 0; limit < size; ++limit)
    {
        CMemoryStream file;
        file.SetWriteLimit(limit);
        EXPECT_FALSE(CPresetFile::SavePreset(&file, kClass, &component, &controller, "<x/>")) << "limit " << limit;
    }
    CMemoryStream exact;
    exact.SetWriteLimit(size);
    EXPECT_TRUE(CPresetFile::SavePreset(&exact, kClass, &component, &controller, "<x/>"));
}

TEST(CPresetFile, AComponentWithoutStateSavesNothing)
{
    CFakeStateComponent component;
    component.failGetState = true;
    CMemoryStream file;
    EXPECT_FALSE(CPresetFile::SavePreset(&file, kClass, &component, nullptr));
    EXPECT_TRUE(file.GetData().empty());
    EXPECT_FALSE(CPresetFile::SavePreset(&file, kClass, nullptr, nullptr));
    EXPECT_FALSE(CPresetFile::SavePreset(nullptr, kClass, &component, nullptr));
}

TEST(CPresetFile, TheResultSaysWhetherThePluginTookItsState)
{
    struct Case
    {
        const char* name;
        bool withControllerChunk;
        bool useController;
        bool componentRefuses;
        bool controllerRefuses;
        bool expected;
    };
    const Case cases[] = {
        {"both accept", true, true, false, false, true},
        {"component refuses", true, true, true, false, false},
        {"controller refuses its chunk", true, true, false, true, false},
        {"no controller chunk to refuse", false, true, false, true, true},
        {"no controller to refuse", true, false, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Chunks chunks = {{"Comp", "comp"}};
        if (c.withControllerChunk)
            chunks.emplace_back("Cont", "cont");
        const std::string bytes = BuildFile(kClass, chunks);
        CMemoryStream file(std::vector<char>(bytes.begin(), bytes.end()));
        CFakeStateComponent component;
        component.refuseState = c.componentRefuses;
        CFakeStateController controller;
        controller.refuseState = c.controllerRefuses;
        EXPECT_EQ(CPresetFile::LoadPreset(&file, kClass, &component, c.useController ? &controller : nullptr),
                  c.expected);
        if (c.componentRefuses)
        {
            EXPECT_EQ(controller.setComponentStateCalls + controller.setStateCalls, 0)
                << "a refused state goes no further";
        }
    }
}

TEST(CPresetFile, RefusesMalformedAndForeignFilesBeforeThePluginSeesThem)
{
    const std::string valid = BuildFile(kClass, {{"Comp", kComponentState}, {"Cont", kControllerState}});
    const std::size_t list = GetLE(valid, 40, 8);
    const std::size_t entry0 = list + 8;
    const std::size_t entry1 = entry0 + 20;
    const std::uint64_t size = valid.size();
    constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    using Mutation = std::function<void(std::string&)>;
    struct Case
    {
        const char* name;
        Mutation mutate;
    };
    const Case cases[] = {
        {"empty stream", [](std::string& b) { b.clear(); }},
        {"header cut at 47 bytes", [](std::string& b) { b.resize(47); }},
        {"wrong magic", [](std::string& b) { b[3] = '2'; }},
        {"version 0", [](std::string& b) { PutLE(b, 4, 0, 4); }},
        {"version 2", [](std::string& b) { PutLE(b, 4, 2, 4); }},
        {"class id not hexadecimal", [](std::string& b) { b[20] = 'G'; }},
        {"class id of another plug-in", [](std::string& b) { b.replace(8, 32, ToText(kOtherClass)); }},
        {"list offset beyond the stream", [&](std::string& b) { PutLE(b, 40, size + 100, 8); }},
        {"list header cut by the stream end", [&](std::string& b) { PutLE(b, 40, size - 7, 8); }},
        {"list offset negative", [](std::string& b) { PutLE(b, 40, ~std::uint64_t{0}, 8); }},
        {"list offset inside the header", [](std::string& b) { PutLE(b, 40, 0, 8); }},
        {"list offset just before the data", [](std::string& b) { PutLE(b, 40, 47, 8); }},
        {"list without its tag", [&](std::string& b) { b[list] = 'l'; }},
        {"entry count negative", [&](std::string& b) { PutLE(b, list + 4, 0xFFFFFFFF, 4); }},
        {"entry count beyond the stream", [&](std::string& b) { PutLE(b, list + 4, 3, 4); }},
        {"entry count at its maximum", [&](std::string& b) { PutLE(b, list + 4, 0x7FFFFFFF, 4); }},
        {"list cut by one byte", [](std::string& b) { b.pop_back(); }},
        {"entry offset negative", [&](std::string& b) { PutLE(b, entry0 + 4, ~std::uint64_t{4}, 8); }},
        {"entry offset inside the header", [&](std::string& b) { PutLE(b, entry0 + 4, 10, 8); }},
        {"entry size negative", [&](std::string& b) { PutLE(b, entry1 + 12, ~std::uint64_t{0}, 8); }},
        {"entry beyond the stream end", [&](std::string& b) { PutLE(b, entry1 + 12, size, 8); }},
        {"entry offset at the maximum", [&](std::string& b) { PutLE(b, entry1 + 4, kMax - 4, 8); }},
        {"entry size at the maximum", [&](std::string& b) { PutLE(b, entry0 + 12, kMax, 8); }},
        {"entry offset and size overflowing together",
         [&](std::string& b) {
             PutLE(b, entry0 + 4, kMax / 2 + 1, 8);
             PutLE(b, entry0 + 12, kMax / 2 + 1, 8);
         }},
        {"no component chunk", [&](std::string& b) { b[entry0] = 'X'; }},
    };
    // The untouched file loads: each mutation alone makes the difference.
    {
        CMemoryStream file(std::vector<char>(valid.begin(), valid.end()));
        CFakeStateComponent component;
        CFakeStateController controller;
        ASSERT_TRUE(CPresetFile::LoadPreset(&file, kClass, &component, &controller));
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string bytes = valid;
        c.mutate(bytes);
        CMemoryStream file(std::vector<char>(bytes.begin(), bytes.end()));
        CFakeStateComponent component;
        CFakeStateController controller;
        EXPECT_FALSE(CPresetFile::LoadPreset(&file, kClass, &component, &controller));
        EXPECT_EQ(component.setStateCalls, 0);
        EXPECT_EQ(controller.setComponentStateCalls, 0);
        EXPECT_EQ(controller.setStateCalls, 0);
    }
}

TEST(CPresetFile, ReadsTheChunkListOfAWellFormedFile)
{
    const std::string bytes = BuildFile(kOtherClass, {{"Comp", "12345"}, {"Prog", ""}, {"Info", "<a/>"}});
    CMemoryStream file(std::vector<char>(bytes.begin(), bytes.end()));
    Iid classId;
    std::vector<CPresetFile::Entry> entries;
    ASSERT_TRUE(CPresetFile::ReadChunkList(&file, classId, entries));
    EXPECT_TRUE(classId == kOtherClass);
    const struct
    {
        const char* id;
        int64 offset;
        int64 size;
    } expected[] = {{"Comp", 48, 5}, {"Prog", 53, 0}, {"Info", 53, 4}};
    ASSERT_EQ(entries.size(), 3u);
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(std::string(entries[i].id.data(), 4), expected[i].id);
        EXPECT_EQ(entries[i].offset, expected[i].offset);
        EXPECT_EQ(entries[i].size, expected[i].size);
    }
    // A class of another plug-in is read, but no plug-in of this class takes it.
    CFakeStateComponent component;
    file.Rewind();
    EXPECT_FALSE(CPresetFile::LoadPreset(&file, kClass, &component, nullptr));
    EXPECT_EQ(component.setStateCalls, 0);
}

} // namespace
} // namespace VST3
