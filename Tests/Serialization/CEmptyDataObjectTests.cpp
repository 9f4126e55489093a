#include "Serialization/CEmptyDataObject.h"

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Core/CNamedAttributes.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/ISerialize.h"

namespace Corvel::Serialization {
namespace {

class CCountingDeSerializer : public IDeSerialize
{
public:
    bool DeSerialize(const IReadDataStream&) override
    {
        ++m_Calls;
        return true;
    }
    int m_Calls = 0;
};

class CCountingSerializer : public ISerialize
{
public:
    bool Serialize(IWriteDataStream&) const override
    {
        ++m_Calls;
        return true;
    }
    mutable int m_Calls = 0;
};

// Every read fails, whatever the name, and leaves the caller's variables as they were.
TEST(CEmptyDataObjectTests, EveryReadFailsAndLeavesTheTargetUnchanged)
{
    const CEmptyDataObject stream(false, nullptr);
    bool flag = true;
    std::int32_t i32 = 7;
    std::int64_t i64 = -8;
    float f = 1.5f;
    double d = 2.5;
    char sentinelText[] = "kept";
    char* text = sentinelText;
    char sentinelData = 'x';
    void* data = &sentinelData;
    std::int32_t size32 = 3;
    std::uint64_t size64 = 4;
    char buffer[4] = {'a', 'b', 'c', 'd'};
    std::uint64_t bufferSize = sizeof(buffer);
    CCountingDeSerializer nested;

    const struct
    {
        const char* operation;
        std::function<bool(const char*)> read;
    } reads[] = {
        {"ReadBool", [&](const char* n) { return stream.ReadBool(n, flag); }},
        {"ReadInt32", [&](const char* n) { return stream.ReadInt32(n, i32); }},
        {"ReadInt64", [&](const char* n) { return stream.ReadInt64(n, i64); }},
        {"ReadFloat", [&](const char* n) { return stream.ReadFloat(n, f); }},
        {"ReadDouble", [&](const char* n) { return stream.ReadDouble(n, d); }},
        {"ReadString", [&](const char* n) { return stream.ReadString(n, text); }},
        {"ReadData", [&](const char* n) { return stream.ReadData(n, data, size32); }},
        {"ReadData64", [&](const char* n) { return stream.ReadData64(n, data, size64); }},
        {"ReadObject", [&](const char* n) { return stream.ReadObject(n, nested); }},
        {"ReadBuffer", [&](const char* n) { return stream.ReadBuffer(n, buffer, bufferSize); }},
        {"ReadBuffer (size query)", [&](const char* n) { return stream.ReadBuffer(n, nullptr, bufferSize); }},
    };
    for (const auto& read : reads)
    {
        for (const char* name : {"gain", "", static_cast<const char*>(nullptr)})
            EXPECT_FALSE(read.read(name)) << read.operation << " of " << (name ? name : "<null>");
    }
    EXPECT_TRUE(flag);
    EXPECT_EQ(i32, 7);
    EXPECT_EQ(i64, -8);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(text, sentinelText);
    EXPECT_EQ(data, &sentinelData);
    EXPECT_EQ(size32, 3);
    EXPECT_EQ(size64, 4u);
    EXPECT_EQ(std::string(buffer, sizeof(buffer)), "abcd");
    EXPECT_EQ(bufferSize, sizeof(buffer));
    EXPECT_EQ(nested.m_Calls, 0) << "no nested object is ever entered";
}

// Writes fail and store nothing; the same object, read back, still holds nothing.
TEST(CEmptyDataObjectTests, EveryWriteFailsAndNothingCanBeReadBack)
{
    CEmptyDataObject stream(false, nullptr);
    IWriteDataStream& writer = stream;
    CCountingSerializer nested;
    const char bytes[] = {1, 2, 3};
    const struct
    {
        const char* operation;
        std::function<bool()> write;
    } writes[] = {
        {"WriteBool", [&] { return writer.WriteBool("v", true); }},
        {"WriteInt32", [&] { return writer.WriteInt32("v", 5); }},
        {"WriteInt64", [&] { return writer.WriteInt64("v", 6); }},
        {"WriteFloat", [&] { return writer.WriteFloat("v", 0.5f); }},
        {"WriteDouble", [&] { return writer.WriteDouble("v", 0.25); }},
        {"WriteString", [&] { return writer.WriteString("v", "text"); }},
        {"WriteData", [&] { return writer.WriteData("v", bytes, sizeof(bytes)); }},
        {"WriteObject", [&] { return writer.WriteObject("v", nested); }},
    };
    for (const auto& write : writes)
        EXPECT_FALSE(write.write()) << write.operation;
    EXPECT_EQ(nested.m_Calls, 0);

    std::int32_t value = -1;
    double real = -1.0;
    EXPECT_FALSE(stream.ReadInt32("v", value));
    EXPECT_FALSE(stream.ReadDouble("v", real));
    EXPECT_EQ(value, -1);
    EXPECT_EQ(real, -1.0);
}

// Readers build the stream from the one whose section is missing: both faces report
// the flag and the context given at construction.
TEST(CEmptyDataObjectTests, ReportsTheKeepValuesFlagAndContextGiven)
{
    Containers::CNamedAttributes context;
    for (const bool keepValues : {false, true})
    {
        CEmptyDataObject stream(keepValues, &context);
        const IReadDataStream& reader = stream;
        const IWriteDataStream& writer = stream;
        EXPECT_EQ(reader.IsPartial(), keepValues);
        EXPECT_EQ(reader.GetContext(), &context);
        EXPECT_EQ(writer.GetContext(), &context);
    }
    EXPECT_EQ(CEmptyDataObject(false, nullptr).GetContext(), nullptr);
}

} // namespace
} // namespace Corvel::Serialization
