/*
 * Checks how a buffer takes its storage from an optional allocator and gives it back. With an
 * allocator, the block is returned with its full byte size and the allocator is then released
 * once, also when building fails. Test allocators log or count these calls, so that both their
 * order and their number can be compared. Inner scopes make the buffer's destructor run before the
 * final checks, which would reveal a second release.
 */
#include "Containers/TAllocatorBackedBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Corvel::Core::IBufferAllocator;
using Corvel::Core::TAllocatorBackedBuffer;

// Serves blocks from malloc and logs every call, so that a test can check which
// block came back, with which byte size, and in which order.
class CLoggingAllocator : public IBufferAllocator
{
public:
    explicit CLoggingAllocator(std::vector<std::string>& log, std::string name = "A")
        : m_Log(log)
        , m_Name(std::move(name))
    {
    }

    void* Allocate(std::size_t bytes) override
    {
        m_Log.push_back(m_Name + ".Allocate " + std::to_string(bytes));
        // Only the latest block is remembered, so "same" in the log means that the block freed is
        // the one handed out last. A request for zero bytes gives null.
        m_Allocated = bytes == 0 ? nullptr : std::malloc(bytes);
        return m_Allocated;
    }
    void Free(void* data, std::size_t bytes) override
    {
        m_Log.push_back(m_Name + ".Free " + std::to_string(bytes) + (data == m_Allocated ? " same" : " other"));
        std::free(data);
    }
    void Release() override { m_Log.push_back(m_Name + ".Release"); }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
    void* m_Allocated = nullptr;
};

// Hands out a block one byte past an aligned one.
class CMisalignedAllocator : public IBufferAllocator
{
public:
    void* Allocate(std::size_t bytes) override
    {
        // malloc returns a block aligned for a double, so one byte further on is not. The 16 extra
        // bytes keep the shifted block within the allocation.
        m_Block = static_cast<char*>(std::malloc(bytes + 16));
        return m_Block + 1;
    }
    void Free(void* data, std::size_t) override
    {
        freedOwnBlock = data == m_Block + 1;
        // free needs the pointer that malloc returned, so the original block is released and not
        // the shifted one.
        std::free(m_Block);
    }
    void Release() override { ++releases; }

    bool freedOwnBlock = false;
    int releases = 0;

private:
    char* m_Block = nullptr;
};

TEST(TAllocatorBackedBufferTests, BuildWithoutAllocatorGivesZeroFilledElements)
{
    TAllocatorBackedBuffer<double> buffer;
    EXPECT_FALSE(buffer.IsBuilt());
    ASSERT_TRUE(buffer.Build(7));
    EXPECT_TRUE(buffer.IsBuilt());
    EXPECT_EQ(buffer.GetCapacity(), 7);
    // After a build the count equals the capacity, without a call to SetCount.
    EXPECT_EQ(buffer.GetCount(), 7);
    for (std::int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(buffer[i], 0.0);

    buffer.Release();
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetCapacity(), 0);
}

TEST(TAllocatorBackedBufferTests, AllocatorGetsWholeCapacityBackThenRelease)
{
    std::vector<std::string> log;
    CLoggingAllocator allocator(log);
    TAllocatorBackedBuffer<double> buffer;
    ASSERT_TRUE(buffer.Build(6, &allocator));
    buffer.SetCount(4);
    EXPECT_EQ(buffer.GetCount(), 4);
    buffer.Release();
    // Lowering the count to 4 does not change the size given back: 6 doubles are 48 bytes both
    // ways.
    const std::vector<std::string> expected = {"A.Allocate 48", "A.Free 48 same", "A.Release"};
    EXPECT_EQ(log, expected);
}

// A released buffer holds neither data nor allocator, so the destructor that follows an
// explicit release neither frees the block twice nor releases the allocator twice.
TEST(TAllocatorBackedBufferTests, SecondReleaseDoesNothing)
{
    std::vector<std::string> log;
    CLoggingAllocator allocator(log);
    {
        TAllocatorBackedBuffer<std::int64_t> withAllocator;
        ASSERT_TRUE(withAllocator.Build(3, &allocator));
        withAllocator.Release();
        EXPECT_EQ(withAllocator.GetData(), nullptr);
        EXPECT_EQ(withAllocator.GetAllocator(), nullptr);
        withAllocator.Release();

        TAllocatorBackedBuffer<std::int64_t> withoutAllocator;
        ASSERT_TRUE(withoutAllocator.Build(3));
        withoutAllocator.Release();
        withoutAllocator.Release();
    }
    const std::vector<std::string> expected = {"A.Allocate 24", "A.Free 24 same", "A.Release"};
    EXPECT_EQ(log, expected);
}

TEST(TAllocatorBackedBufferTests, RebuildReleasesPreviousStorage)
{
    std::vector<std::string> log;
    CLoggingAllocator first(log, "A");
    CLoggingAllocator second(log, "B");
    TAllocatorBackedBuffer<float> buffer;
    ASSERT_TRUE(buffer.Build(2, &first));
    // Building again first frees the old block and releases allocator A, and only then asks B for
    // memory. The log shows this order, with 2 * 4 = 8 bytes for A and 5 * 4 = 20 for B.
    ASSERT_TRUE(buffer.Build(5, &second));
    EXPECT_EQ(buffer.GetCapacity(), 5);
    buffer.Release();
    const std::vector<std::string> expected = {
        "A.Allocate 8", "A.Free 8 same", "A.Release", "B.Allocate 20", "B.Free 20 same", "B.Release"};
    EXPECT_EQ(log, expected);
}

TEST(TAllocatorBackedBufferTests, CountIsClampedToCapacity)
{
    TAllocatorBackedBuffer<double> buffer;
    ASSERT_TRUE(buffer.Build(3));
    // Each pair holds the count asked for and the count expected with a capacity of 3, so -1
    // becomes 0 and 9 becomes 3.
    const std::int32_t cases[][2] = {{-1, 0}, {0, 0}, {2, 2}, {3, 3}, {9, 3}};
    for (const auto& c : cases)
    {
        buffer.SetCount(c[0]);
        EXPECT_EQ(buffer.GetCount(), c[1]) << c[0];
    }
}

TEST(TAllocatorBackedBufferTests, AllocatorThatFailsOrMisalignsLeavesBufferEmpty)
{
    struct CNullAllocator : IBufferAllocator
    {
        void* Allocate(std::size_t) override { return nullptr; }
        void Free(void*, std::size_t) override { ++frees; }
        void Release() override { ++releases; }
        int frees = 0;
        int releases = 0;
    } nullAllocator;
    {
        TAllocatorBackedBuffer<double> buffer;
        EXPECT_FALSE(buffer.Build(4, &nullAllocator));
        EXPECT_EQ(buffer.GetData(), nullptr);
        EXPECT_EQ(buffer.GetCapacity(), 0);
    }
    // There was no block to free, yet the allocator is still released, because Build takes it over
    // even when it fails.
    EXPECT_EQ(nullAllocator.frees, 0);
    EXPECT_EQ(nullAllocator.releases, 1);

    CMisalignedAllocator misaligned;
    {
        TAllocatorBackedBuffer<double> buffer;
        EXPECT_FALSE(buffer.Build(4, &misaligned));
        EXPECT_EQ(buffer.GetData(), nullptr);
        // Checked while the buffer still exists, so the unusable block must have gone back during
        // Build and not in the destructor.
        EXPECT_TRUE(misaligned.freedOwnBlock);
    }
    // Checked after the destructor has run, so a second release there would make this 2.
    EXPECT_EQ(misaligned.releases, 1);
}

} // namespace
