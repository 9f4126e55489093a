/*
 * Checks the vector serializer together with two ways of reading back: at the vector's current
 * size, or resized to the stored count. The data lie flat in one stream, as a count and one
 * numbered value per element, which StoreDoubles writes by hand when count and values should
 * disagree. Values turns the result into a std::vector for comparison. The tests with untrue
 * counts measure memory as well as the result, since the count alone must not decide how much is
 * claimed.
 */
#include "Serialization/TDynamicVectorDeSerializer.h"
#include "Serialization/TVectorDeSerializer.h"
#include "Serialization/TVectorSerializer.h"

#include "Tests/Serialization/DoubleVector.h"
#include "Tests/Serialization/TestTreeStream.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvel::Serialization;
using Corvel::Test::CTestTreeStream;

namespace {

using Corvel::Test::DoubleVector;
using Corvel::Test::Fill;

// The copy gives == and readable output on failure; an empty vector yields an empty range.
std::vector<double> Values(const DoubleVector& vector)
{
    return std::vector<double>(vector.GetData(), vector.GetData() + vector.GetCount());
}

// Stores count and elements 0..stored-1 with the values 10, 11, ...
void StoreDoubles(CTestTreeStream& stream, std::int32_t count, std::int32_t stored)
{
    stream.WriteInt32("xCount", count);
    for (std::int32_t i = 0; i < stored; ++i)
        stream.WriteDouble(("x" + std::to_string(i)).c_str(), 10.0 + i);
}

} // namespace

TEST(TVectorSerializer, WritesTheCountAndOneNamedValuePerElement)
{
    DoubleVector vector;
    Fill(vector, {0.5, -1.0, 2.0});
    CTestTreeStream stream;
    ASSERT_TRUE(TVectorSerializer<DoubleVector>(&vector, "id").Serialize(stream));
    // The names come back in key order and not in the order of writing. Digits sort before
    // letters, so "idCount" follows "id2".
    EXPECT_EQ(stream.GetNames(), (std::vector<std::string>{"id0", "id1", "id2", "idCount"}));
    std::int32_t count = 0;
    double second = 0;
    EXPECT_TRUE(stream.ReadInt32("idCount", count));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(stream.ReadDouble("id1", second));
    EXPECT_EQ(second, -1.0);
}

TEST(TVectorSerializer, EmptyVectorIsJustAZeroCountAndReadsBackEmpty)
{
    DoubleVector empty;
    CTestTreeStream stream;
    ASSERT_TRUE(TVectorSerializer<DoubleVector>(&empty, "id").Serialize(stream));
    EXPECT_EQ(stream.GetNames(), (std::vector<std::string>{"idCount"}));

    DoubleVector target;
    // The target starts with two elements, so a size of 0 afterwards comes from the stored count.
    Fill(target, {1, 2});
    EXPECT_TRUE(TDynamicVectorDeSerializer<DoubleVector>(&target, "id").DeSerialize(stream));
    EXPECT_EQ(target.GetCount(), 0);
}

TEST(TVectorDeSerializer, ReadsAtTheCurrentSizeAndAMissingElementFailsOnlyAFullStream)
{
    CTestTreeStream stream;
    StoreDoubles(stream, 3, 3);
    stream.Remove("x1");

    DoubleVector vector;
    Fill(vector, {1, 2, 3});
    // The missing x1 makes the result false but does not stop the loop: x2 is still read as 12,
    // and the second element keeps its 2.
    EXPECT_FALSE(TVectorDeSerializer<DoubleVector>(&vector, "x").DeSerialize(stream));
    EXPECT_EQ(Values(vector), (std::vector<double>{10, 2, 12}));

    stream.SetPartial(true);
    // Refilled so that the 10 and 12 of the first read can't pass for results of the second.
    Fill(vector, {1, 2, 3});
    EXPECT_TRUE(TVectorDeSerializer<DoubleVector>(&vector, "x").DeSerialize(stream));
    EXPECT_EQ(Values(vector), (std::vector<double>{10, 2, 12}));
}

TEST(TDynamicVectorDeSerializer, StoredCountOfThreeIntoAVectorOfFiveLeavesThree)
{
    CTestTreeStream stream;
    StoreDoubles(stream, 3, 3);
    DoubleVector vector;
    Fill(vector, {1, 2, 3, 4, 5});
    EXPECT_TRUE(TDynamicVectorDeSerializer<DoubleVector>(&vector, "x").DeSerialize(stream));
    EXPECT_EQ(Values(vector), (std::vector<double>{10, 11, 12}));
}

TEST(TDynamicVectorDeSerializer, GrowsToTheStoredCountWithEveryElementRead)
{
    CTestTreeStream stream;
    // Growing from 2 to 40 takes far more than one extra element, and the distinct values 10 to 49
    // show a skipped or misplaced one.
    StoreDoubles(stream, 40, 40);
    DoubleVector vector;
    Fill(vector, {1, 2});
    EXPECT_TRUE(TDynamicVectorDeSerializer<DoubleVector>(&vector, "x").DeSerialize(stream));
    ASSERT_EQ(vector.GetCount(), 40);
    for (std::int32_t i = 0; i < 40; ++i)
        EXPECT_EQ(vector[i], 10.0 + i);

    // The same deserializer also has to work with a standard vector. Reading does not use up the
    // stream, so it serves twice.
    std::vector<double> standard{7, 8};
    EXPECT_TRUE(TDynamicVectorDeSerializer<std::vector<double>>(&standard, "x").DeSerialize(stream));
    EXPECT_EQ(standard.size(), 40u);
}

TEST(TDynamicVectorDeSerializer, MissingCountFailsAFullStreamWithoutReadingAndAPartialOneAfterReading)
{
    CTestTreeStream stream;
    StoreDoubles(stream, 0, 2);
    stream.Remove("xCount");

    DoubleVector vector;
    Fill(vector, {1, 2, 3});
    EXPECT_FALSE(TDynamicVectorDeSerializer<DoubleVector>(&vector, "x").DeSerialize(stream));
    EXPECT_EQ(stream.GetReadCount(), 1); // the count only
    EXPECT_EQ(Values(vector), (std::vector<double>{1, 2, 3}));

    stream.SetPartial(true);
    // With no count the current size of 3 is used: x0 and x1 give 10 and 11, and the absent x2
    // leaves the 3. The result is false even though the stream is partial.
    EXPECT_FALSE(TDynamicVectorDeSerializer<DoubleVector>(&vector, "x").DeSerialize(stream));
    EXPECT_EQ(Values(vector), (std::vector<double>{10, 11, 3}));
}

TEST(TDynamicVectorDeSerializer, ForgedCountsFailWithoutClaimingMemoryTheDocumentDoesNotHold)
{
    struct Case
    {
        const char* what;
        std::int32_t count;
        std::int32_t stored;
        bool partial;
    };
    // The last case is the narrowest: five values are present and the sixth is missing, so the
    // count is wrong by one.
    const Case cases[] = {
        {"negative", -1, 0, false},
        {"most negative", INT32_MIN, 0, false},
        {"huge, nothing stored", INT32_MAX, 0, false},
        {"huge, a few stored", INT32_MAX, 5, false},
        {"huge in a partial stream", INT32_MAX, 5, true},
        {"one more than stored", 6, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestTreeStream stream(c.partial);
        StoreDoubles(stream, c.count, c.stored);
        DoubleVector vector;
        Fill(vector, {1, 2});
        // Started after the stream and the vector are filled, so that their memory is not counted.
        Corvel::Test::CAllocationCounter counter;
        EXPECT_FALSE(TDynamicVectorDeSerializer<DoubleVector>(&vector, "x").DeSerialize(stream));
        // Room for INT32_MAX doubles of 8 bytes would take about 17 GB, so trusting the count
        // would break this bound at once.
        EXPECT_LE(counter.GetBytes(), 4096u);
        // The vector may keep its two elements or grow to the values that exist. With 5 stored the
        // bound is 5, with none it is 2.
        EXPECT_LE(vector.GetCount(), std::max<std::int32_t>(2, c.stored));
    }
}

TEST(TDynamicVectorDeSerializer, TypeMismatchedElementFailsTheRead)
{
    CTestTreeStream stream;
    StoreDoubles(stream, 3, 3);
    // Writing under an existing name replaces the double with a string, so x2 is present but of
    // another kind.
    stream.WriteString("x2", "not a number");
    DoubleVector vector;
    EXPECT_FALSE(TDynamicVectorDeSerializer<DoubleVector>(&vector, "x").DeSerialize(stream));
}
