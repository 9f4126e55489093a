/*
 * Checks a record of three buffers and a bit mask that are built together from three counts and
 * released together. The first count sizes one buffer, the second sizes the other two, and the
 * third gives the number of low bits in the mask. The tests release the record explicitly with
 * ReleaseAllocatorBuffers, and a logging allocator makes the order of release visible.
 */
#include "Containers/FilterWorkRecord.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Corvel::Core::FilterWorkCounts;
using Corvel::Core::FilterWorkRecord;
using Corvel::Core::IBufferAllocator;
using Corvel::Core::ReleaseAllocatorBuffers;

// Logs Free and Release but not Allocate, so the log shows only the tear-down. It keeps a
// reference to the log, which must outlive it.
class CNamedAllocator : public IBufferAllocator
{
public:
    CNamedAllocator(std::vector<std::string>& log, std::string name)
        : m_Log(log)
        , m_Name(std::move(name))
    {
    }
    void* Allocate(std::size_t bytes) override { return std::malloc(bytes); }
    void Free(void* data, std::size_t bytes) override
    {
        m_Log.push_back(m_Name + ".Free " + std::to_string(bytes));
        std::free(data);
    }
    void Release() override { m_Log.push_back(m_Name + ".Release"); }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

TEST(FilterWorkRecordTests, BuildSizesZeroFillsAndSetsMask)
{
    FilterWorkRecord record;
    ASSERT_TRUE(record.Build(FilterWorkCounts{3, 5, 4}));
    EXPECT_EQ(record.shared.GetCapacity(), 5);
    EXPECT_EQ(record.first.GetCapacity(), 3);
    EXPECT_EQ(record.second.GetCapacity(), 5);
    EXPECT_EQ(record.shared.GetAllocator(), nullptr);
    for (std::int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(record.shared[i], 0.0);
        EXPECT_EQ(record.second[i][0], 0.0);
        EXPECT_EQ(record.second[i][1], 0.0);
    }
    EXPECT_EQ(record.mask, 0xFu);
    ReleaseAllocatorBuffers(record);
}

TEST(FilterWorkRecordTests, MaskHasAsManyLowBitsAsTheThirdCount)
{
    const struct
    {
        // Counts below zero give an empty mask and counts from 32 up give a full one. They need
        // their own handling, because shifting a 32-bit value by 32 or more is undefined in C++.
        std::int32_t bits;
        std::uint32_t mask;
    } cases[] = {{-3, 0u}, {0, 0u}, {1, 1u}, {7, 0x7Fu}, {31, 0x7FFFFFFFu}, {32, 0xFFFFFFFFu}, {40, 0xFFFFFFFFu}};
    for (const auto& c : cases)
    {
        FilterWorkRecord record;
        ASSERT_TRUE(record.Build(FilterWorkCounts{1, 1, c.bits}));
        EXPECT_EQ(record.mask, c.mask) << c.bits;
        ReleaseAllocatorBuffers(record);
    }
}

TEST(FilterWorkRecordTests, ReleasingEmptyRecordLeavesThreeNullPointers)
{
    FilterWorkRecord record;
    ASSERT_TRUE(record.Build(FilterWorkCounts{0, 0, 0}));
    ReleaseAllocatorBuffers(record);
    EXPECT_EQ(record.shared.GetData(), nullptr);
    EXPECT_EQ(record.first.GetData(), nullptr);
    EXPECT_EQ(record.second.GetData(), nullptr);
}

TEST(FilterWorkRecordTests, ReleaseGoesThirdSecondFirstWithCapacityBytes)
{
    std::vector<std::string> log;
    CNamedAllocator a(log, "shared"), b(log, "first"), c(log, "second");
    FilterWorkRecord record;
    ASSERT_TRUE(record.shared.Build(6, &a));
    ASSERT_TRUE(record.first.Build(2, &b));
    ASSERT_TRUE(record.second.Build(6, &c));
    record.shared.SetCount(4);
    ReleaseAllocatorBuffers(record);
    // The byte sizes follow the capacity and not the count of 4: 6 * 16 = 96, 2 * 16 = 32 and 6 *
    // 8 = 48.
    const std::vector<std::string> expected = {"second.Free 96", "second.Release", "first.Free 32",
        "first.Release", "shared.Free 48", "shared.Release"};
    EXPECT_EQ(log, expected);
}

} // namespace
