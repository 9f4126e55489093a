#include <gtest/gtest.h>

#include <vector>

#include "Platform/VST3/CMemoryStream.h"

namespace
{

TEST(CMemoryStream, EmptyWritesSucceedWithoutTouchingTheData)
{
    VST3::CMemoryStream stream;
    char byte = 'x';
    VST3::int32 written = -1;
    EXPECT_EQ(stream.write(&byte, 0, &written), VST3::kResultOk);
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(stream.GetData().empty());
}

TEST(CMemoryStream, WritesReadBackAfterASeekAndShortReadsStopAtTheEnd)
{
    VST3::CMemoryStream stream;
    char text[] = "abcdef";
    ASSERT_EQ(stream.write(text, 6, nullptr), VST3::kResultOk);
    VST3::int64 position = -1;
    ASSERT_EQ(stream.seek(2, VST3::IBStream::kIBSeekSet, &position), VST3::kResultOk);
    EXPECT_EQ(position, 2);
    char out[8] = {};
    VST3::int32 read = 0;
    EXPECT_EQ(stream.read(out, 8, &read), VST3::kResultOk);
    EXPECT_EQ(read, 4);
    EXPECT_EQ(std::string(out, 4), "cdef");
    EXPECT_EQ(stream.seek(-7, VST3::IBStream::kIBSeekEnd, nullptr), VST3::kResultFalse);
}

TEST(CMemoryStream, AWriteLimitMakesWritesShortThenRefused)
{
    VST3::CMemoryStream stream;
    stream.SetWriteLimit(4);
    char text[] = "abcdef";
    VST3::int32 written = 0;
    EXPECT_EQ(stream.write(text, 6, &written), VST3::kResultOk);
    EXPECT_EQ(written, 4);
    EXPECT_EQ(stream.write(text, 1, &written), VST3::kResultFalse);
    EXPECT_EQ(written, 0);
}

} // namespace
