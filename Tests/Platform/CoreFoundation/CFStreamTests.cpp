#include "Tests/Platform/CoreFoundation/CFTestSupport.h"

#include <gtest/gtest.h>

using namespace CFTest;

namespace {

TEST(CFStream, WriteStreamCollectsWhatIsWrittenWhileOpen)
{
    CHeld<CFWriteStreamRef> stream(CFWriteStreamCreateWithAllocatedBuffers(nullptr, nullptr));
    const UInt8 bytes[] = {1, 2, 3};
    EXPECT_EQ(CFWriteStreamWrite(stream.Get(), bytes, 3), -1);
    ASSERT_TRUE(CFWriteStreamOpen(stream.Get()));
    EXPECT_EQ(CFWriteStreamWrite(stream.Get(), bytes, 3), 3);
    EXPECT_EQ(CFWriteStreamWrite(stream.Get(), bytes, 1), 1);
    CFWriteStreamClose(stream.Get());
    EXPECT_EQ(CFWriteStreamWrite(stream.Get(), bytes, 1), -1);
    CHeld<CFTypeRef> written(CFWriteStreamCopyProperty(stream.Get(), kCFStreamPropertyDataWritten));
    ASSERT_EQ(CFGetTypeID(written.Get()), CFDataGetTypeID());
    EXPECT_EQ(DataBytes(static_cast<CFDataRef>(written.Get())), (std::vector<std::uint8_t>{1, 2, 3, 1}));
    EXPECT_EQ(CFWriteStreamCopyProperty(stream.Get(), CFSTR("other")), nullptr);
}

TEST(CFStream, ReadStreamReadsTheBytesInOrder)
{
    const UInt8 bytes[] = {5, 6, 7};
    CHeld<CFReadStreamRef> stream(CFReadStreamCreateWithBytesNoCopy(nullptr, bytes, 3, kCFAllocatorNull));
    UInt8 out[4] = {};
    EXPECT_EQ(CFReadStreamRead(stream.Get(), out, 2), -1);
    ASSERT_TRUE(CFReadStreamOpen(stream.Get()));
    EXPECT_EQ(CFReadStreamRead(stream.Get(), out, 2), 2);
    EXPECT_EQ(CFReadStreamRead(stream.Get(), out + 2, 2), 1);
    EXPECT_EQ(CFReadStreamRead(stream.Get(), out, 2), 0);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[2], 7);
}

} // namespace
