/*
 * Exercises byte buffers in four independent tests: growth, the capacity limit, who frees the
 * bytes, and copying a range. Objects sit in CHeld locals, and results are read back as a length,
 * a pointer or plain bytes.
 */
#include "Tests/Platform/CoreFoundation/CFTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace CFTest;

namespace {

TEST(CFData, MutableDataGrowsByAppending)
{
    CHeld<CFMutableDataRef> data(CFDataCreateMutable(nullptr, 0));
    EXPECT_EQ(CFDataGetLength(data.Get()), 0);
    EXPECT_EQ(CFDataGetBytePtr(data.Get()), nullptr);
    const UInt8 first[] = {1, 2};
    const UInt8 second[] = {3};
    CFDataAppendBytes(data.Get(), first, 2);
    CFDataAppendBytes(data.Get(), second, 1);
    EXPECT_EQ(DataBytes(data.Get()), (std::vector<std::uint8_t>{1, 2, 3}));
    CFDataSetLength(data.Get(), 5);
    EXPECT_EQ(DataBytes(data.Get()), (std::vector<std::uint8_t>{1, 2, 3, 0, 0}));
}

TEST(CFData, CapacityBoundsTheLength)
{
    CHeld<CFMutableDataRef> data(CFDataCreateMutable(nullptr, 2));
    const UInt8 bytes[] = {1, 2, 3};
    // Three bytes do not fit a capacity of 2, and the append is dropped whole: the length stays 0,
    // not 2.
    CFDataAppendBytes(data.Get(), bytes, 3);
    EXPECT_EQ(CFDataGetLength(data.Get()), 0);
    CFDataAppendBytes(data.Get(), bytes, 2);
    EXPECT_EQ(CFDataGetLength(data.Get()), 2);
}

TEST(CFData, NoCopyDataLeavesTheBytesToTheirOwner)
{
    UInt8 bytes[] = {9, 8, 7};
    {
        // kCFAllocatorNull as deallocator keeps the release from freeing a stack array.
        CHeld<CFDataRef> data(CFDataCreateWithBytesNoCopy(nullptr, bytes, 3, kCFAllocatorNull));
        EXPECT_EQ(CFDataGetBytePtr(data.Get()), bytes);
    }
    EXPECT_EQ(bytes[0], 9);
    // With the default deallocator the data frees them (the sanitizer build checks).
    auto* owned = static_cast<UInt8*>(std::malloc(4));
    std::memcpy(owned, "abcd", 4);
    // No free() follows, because the data now owns the malloc block.
    CHeld<CFDataRef> data(CFDataCreateWithBytesNoCopy(nullptr, owned, 4, kCFAllocatorDefault));
    EXPECT_EQ(CFDataGetLength(data.Get()), 4);
}

TEST(CFData, GetBytesCopiesOnlyWhatExists)
{
    CHeld<CFDataRef> data(Bytes({1, 2, 3, 4}));
    UInt8 out[4] = {0, 0, 0, 0};
    // Asks for 10 bytes from index 2 of 4, so two are copied and out[2] keeps its 0.
    CFDataGetBytes(data.Get(), CFRangeMake(2, 10), out);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(out[2], 0);
}

} // namespace
