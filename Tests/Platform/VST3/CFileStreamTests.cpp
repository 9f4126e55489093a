#include "Platform/VST3/CFileStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Tests/System/TemporaryFolder.h"

namespace VST3
{
namespace
{

using Corvel::Test::CTemporaryFolder;
using Corvel::Test::ReadWholeFile;

TEST(CFileStream, WritesAndReadsAFile)
{
    CTemporaryFolder folder;
    const std::string path = folder / "data.bin";
    {
        CFileStream stream(std::fopen(path.c_str(), "wb"));
        ASSERT_TRUE(stream.IsOpen());
        char text[] = "0123456789";
        int32 written = -1;
        ASSERT_EQ(stream.write(text, 10, &written), kResultOk);
        EXPECT_EQ(written, 10);
        int64 position = -1;
        ASSERT_EQ(stream.seek(2, IBStream::kIBSeekSet, &position), kResultOk);
        EXPECT_EQ(position, 2);
        char patch[] = "ab";
        ASSERT_EQ(stream.write(patch, 2, &written), kResultOk);
        ASSERT_EQ(stream.tell(&position), kResultOk);
        EXPECT_EQ(position, 4);
        EXPECT_EQ(stream.release(), 0u);
        EXPECT_FALSE(stream.IsOpen()) << "the last release closes the file";
        EXPECT_EQ(stream.write(patch, 2, &written), kResultFalse);
        EXPECT_EQ(written, 0);
    }
    EXPECT_EQ(ReadWholeFile(path), "01ab456789");

    CFileStream stream(std::fopen(path.c_str(), "rb"));
    ASSERT_TRUE(stream.IsOpen());
    struct Step
    {
        int64 pos;
        int32 mode;
        int64 reached;
        int32 asked;
        std::string expected;
    };
    const Step steps[] = {
        {0, IBStream::kIBSeekSet, 0, 4, "01ab"},
        {2, IBStream::kIBSeekCur, 6, 2, "67"},
        {-3, IBStream::kIBSeekEnd, 7, 10, "789"}, // a short read at the end is no error
        {0, IBStream::kIBSeekEnd, 10, 4, ""},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.expected);
        int64 reached = -1;
        ASSERT_EQ(stream.seek(step.pos, step.mode, &reached), kResultOk);
        EXPECT_EQ(reached, step.reached);
        char buffer[16] = {};
        int32 got = -1;
        ASSERT_EQ(stream.read(buffer, step.asked, &got), kResultOk);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), step.expected);
    }
    int64 reached = -1;
    EXPECT_EQ(stream.seek(-1, IBStream::kIBSeekSet, &reached), kResultFalse);
    EXPECT_EQ(stream.seek(0, 7, &reached), kInvalidArgument);
    int32 got = -1;
    EXPECT_EQ(stream.read(nullptr, 4, &got), kInvalidArgument);
    EXPECT_EQ(got, 0);
    char buffer[4];
    EXPECT_EQ(stream.read(buffer, -1, &got), kInvalidArgument);
    EXPECT_EQ(stream.tell(nullptr), kInvalidArgument);
}

TEST(CFileStream, AWriteToAFileOpenedForReadingStoresNothing)
{
    CTemporaryFolder folder;
    const std::string path = folder.MakeFile("kept.txt", "kept");
    {
        CFileStream stream(std::fopen(path.c_str(), "rb"));
        char text[] = "over";
        int32 written = -1;
        EXPECT_EQ(stream.write(text, 4, &written), kResultFalse);
        EXPECT_EQ(written, 0);
    }
    EXPECT_EQ(ReadWholeFile(path), "kept");
}

TEST(CFileStream, ReferencesOfOthersKeepTheFileOpen)
{
    CTemporaryFolder folder;
    const std::string path = folder.MakeFile("a.txt", "abc");
    CFileStream stream(std::fopen(path.c_str(), "rb"));
    void* obj = nullptr;
    ASSERT_EQ(stream.queryInterface(IBStream::iid.bytes, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IBStream*>(&stream));
    EXPECT_EQ(stream.release(), 1u);
    EXPECT_TRUE(stream.IsOpen());
    char buffer[3];
    int32 got = 0;
    ASSERT_EQ(stream.read(buffer, 3, &got), kResultOk);
    EXPECT_EQ(got, 3);
    EXPECT_TRUE(stream.Close());
    EXPECT_FALSE(stream.Close()) << "closing twice is refused";
    EXPECT_EQ(stream.read(buffer, 3, &got), kResultFalse);
    int64 position = 0;
    EXPECT_EQ(stream.tell(&position), kResultFalse);
    EXPECT_EQ(stream.seek(0, IBStream::kIBSeekSet, &position), kResultFalse);
}

TEST(CFileStream, AFullDiskShowsWhenTheFileIsClosed)
{
    std::FILE* file = std::fopen("/dev/full", "wb");
    if (file == nullptr)
        GTEST_SKIP() << "no /dev/full";
    CFileStream stream(file);
    char text[] = "lost";
    int32 written = 0;
    stream.write(text, 4, &written);
    EXPECT_FALSE(stream.Close());
}

} // namespace
} // namespace VST3
