#include "Platform/VST3/CHostAttributeList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace VST3
{
namespace
{

// Heap-made like the host's own lists; released at the end of each test.
struct ListHolder
{
    CHostAttributeList* list = new CHostAttributeList;
    ~ListHolder() { list->release(); }
};

enum class Kind
{
    Int,
    Float,
    String,
    Binary
};

// Reads the id as the given kind; true when the list answers kResultOk.
bool Has(IAttributeList& list, const char* id, Kind kind)
{
    int64 i = 0;
    double f = 0;
    TChar text[8];
    const void* data = nullptr;
    uint32 size = 0;
    switch (kind)
    {
    case Kind::Int: return list.getInt(id, i) == kResultOk;
    case Kind::Float: return list.getFloat(id, f) == kResultOk;
    case Kind::String: return list.getString(id, text, sizeof text) == kResultOk;
    case Kind::Binary: return list.getBinary(id, data, size) == kResultOk;
    }
    return false;
}

TEST(CHostAttributeList, KeepsEachKindAndAnswersOnlyThatKind)
{
    ListHolder holder;
    IAttributeList& list = *holder.list;
    const std::u16string text = u"Gain \u00e9\u20ac";
    const char bytes[] = {0, 1, 2, '\xff', 0};
    ASSERT_EQ(list.setInt("i", -7000000000LL), kResultOk);
    ASSERT_EQ(list.setFloat("f", 0.25), kResultOk);
    ASSERT_EQ(list.setString("s", text.c_str()), kResultOk);
    ASSERT_EQ(list.setBinary("b", bytes, sizeof bytes), kResultOk);

    int64 i = 0;
    ASSERT_EQ(list.getInt("i", i), kResultOk);
    EXPECT_EQ(i, -7000000000LL);
    double f = 0;
    ASSERT_EQ(list.getFloat("f", f), kResultOk);
    EXPECT_EQ(f, 0.25);
    TChar read[32];
    ASSERT_EQ(list.getString("s", read, sizeof read), kResultOk);
    EXPECT_EQ(std::u16string(read), text);
    const void* data = nullptr;
    uint32 size = 0;
    ASSERT_EQ(list.getBinary("b", data, size), kResultOk);
    ASSERT_EQ(size, sizeof bytes);
    EXPECT_EQ(std::memcmp(data, bytes, sizeof bytes), 0);

    const struct
    {
        const char* id;
        Kind kind;
    } stored[] = {{"i", Kind::Int}, {"f", Kind::Float}, {"s", Kind::String}, {"b", Kind::Binary}};
    for (const auto& entry : stored)
        for (Kind asked : {Kind::Int, Kind::Float, Kind::String, Kind::Binary})
            EXPECT_EQ(Has(list, entry.id, asked), asked == entry.kind) << entry.id << " as " << static_cast<int>(asked);
    for (Kind asked : {Kind::Int, Kind::Float, Kind::String, Kind::Binary})
        EXPECT_FALSE(Has(list, "missing", asked));
}

TEST(CHostAttributeList, SettingAnIdAgainReplacesItsValueAndKind)
{
    ListHolder holder;
    IAttributeList& list = *holder.list;
    ASSERT_EQ(list.setInt("x", 1), kResultOk);
    ASSERT_EQ(list.setFloat("x", 2.5), kResultOk);
    EXPECT_FALSE(Has(list, "x", Kind::Int));
    double f = 0;
    ASSERT_EQ(list.getFloat("x", f), kResultOk);
    EXPECT_EQ(f, 2.5);
}

TEST(CHostAttributeList, CopiesWhatItIsGiven)
{
    ListHolder holder;
    IAttributeList& list = *holder.list;
    std::vector<char> bytes = {'a', 'b', 'c'};
    std::u16string text = u"abc";
    ASSERT_EQ(list.setBinary("b", bytes.data(), 3), kResultOk);
    ASSERT_EQ(list.setString("s", text.c_str()), kResultOk);
    bytes.assign({'x', 'y', 'z'});
    text = u"xyz";
    const void* data = nullptr;
    uint32 size = 0;
    ASSERT_EQ(list.getBinary("b", data, size), kResultOk);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), "abc");
    TChar read[8];
    ASSERT_EQ(list.getString("s", read, sizeof read), kResultOk);
    EXPECT_EQ(std::u16string(read), u"abc");
}

TEST(CHostAttributeList, StringsAreCutToTheBufferAndAlwaysTerminated)
{
    ListHolder holder;
    IAttributeList& list = *holder.list;
    ASSERT_EQ(list.setString("s", u"abcdef"), kResultOk);
    struct Case
    {
        uint32 sizeInBytes;
        tresult result;
        const char16_t* expected;
    };
    const Case cases[] = {
        {0, kInvalidArgument, nullptr}, {1, kInvalidArgument, nullptr}, {2, kResultOk, u""},
        {3, kResultOk, u""},           {8, kResultOk, u"abc"},         {14, kResultOk, u"abcdef"},
        {64, kResultOk, u"abcdef"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sizeInBytes);
        TChar buffer[40];
        for (TChar& unit : buffer)
            unit = u'#';
        EXPECT_EQ(list.getString("s", buffer, c.sizeInBytes), c.result);
        if (c.expected != nullptr)
        {
            EXPECT_EQ(std::u16string(buffer), c.expected);
            EXPECT_EQ(buffer[c.sizeInBytes / 2], u'#') << "nothing written past the buffer";
        }
    }
}

TEST(CHostAttributeList, RefusesNullArguments)
{
    ListHolder holder;
    IAttributeList& list = *holder.list;
    EXPECT_EQ(list.setInt(nullptr, 1), kInvalidArgument);
    EXPECT_EQ(list.setString("s", nullptr), kInvalidArgument);
    EXPECT_EQ(list.setBinary("b", nullptr, 4), kInvalidArgument);
    int64 i = 0;
    EXPECT_EQ(list.getInt(nullptr, i), kResultFalse);
    TChar text[4];
    EXPECT_EQ(list.getString("s", nullptr, sizeof text), kInvalidArgument);
    // An empty binary value is a value.
    ASSERT_EQ(list.setBinary("empty", nullptr, 0), kResultOk);
    const void* data = &i;
    uint32 size = 7;
    ASSERT_EQ(list.getBinary("empty", data, size), kResultOk);
    EXPECT_EQ(size, 0u);
}

TEST(CHostAttributeList, AnswersItsInterfaceAndCountsReferences)
{
    auto* list = new CHostAttributeList;
    void* obj = nullptr;
    ASSERT_EQ(list->queryInterface(IAttributeList::iid.bytes, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IAttributeList*>(list));
    EXPECT_EQ(list->queryInterface(IBStream::iid.bytes, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(list->addRef(), 3u);
    EXPECT_EQ(list->release(), 2u);
    EXPECT_EQ(list->release(), 1u);
    EXPECT_EQ(list->release(), 0u);
}

TEST(CHostAttributeList, ReferencesMayComeAndGoOnSeveralThreads)
{
    auto* list = new CHostAttributeList;
    ASSERT_EQ(list->setInt("kept", 5), kResultOk);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([list] {
            for (int i = 0; i < 2000; ++i)
            {
                list->addRef();
                list->release();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    int64 value = 0;
    EXPECT_EQ(list->getInt("kept", value), kResultOk) << "no release on the way freed the list";
    EXPECT_EQ(value, 5);
    EXPECT_EQ(list->release(), 0u);
}

} // namespace
} // namespace VST3
