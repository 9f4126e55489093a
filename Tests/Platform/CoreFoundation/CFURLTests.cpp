#include "Tests/Platform/CoreFoundation/CFTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace CFTest;

namespace {

TEST(CFURL, KeepsAPosixPath)
{
    CHeld<CFStringRef> path(Str("/tmp/My Presets/caf\xC3\xA9.aupreset"));
    CHeld<CFURLRef> url(CFURLCreateWithFileSystemPath(nullptr, path.Get(), kCFURLPOSIXPathStyle, false));
    ASSERT_TRUE(url);
    CHeld<CFStringRef> back(CFURLCopyFileSystemPath(url.Get(), kCFURLPOSIXPathStyle));
    EXPECT_EQ(Text(back.Get()), "/tmp/My Presets/caf\xC3\xA9.aupreset");
    CHeld<CFStringRef> escaped(CFURLCopyPath(url.Get()));
    EXPECT_EQ(Text(escaped.Get()), "/tmp/My%20Presets/caf%C3%A9.aupreset");
    EXPECT_EQ(Text(CFURLGetString(url.Get())), "file:///tmp/My%20Presets/caf%C3%A9.aupreset");
    // Escapes undone give the path again.
    CHeld<CFStringRef> unescaped(CFURLCreateStringByReplacingPercentEscapes(nullptr, escaped.Get(), CFSTR("")));
    EXPECT_EQ(Text(unescaped.Get()), "/tmp/My Presets/caf\xC3\xA9.aupreset");
}

TEST(CFURL, DirectoriesEndInASlash)
{
    const char* path = "/Library/Audio/Plug-Ins/Components/X.component";
    CHeld<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path),
                                                                 static_cast<CFIndex>(std::string(path).size()), true));
    CHeld<CFStringRef> escaped(CFURLCopyPath(url.Get()));
    EXPECT_EQ(Text(escaped.Get()), std::string(path) + "/");
    UInt8 buffer[256];
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(url.Get(), true, buffer, sizeof buffer));
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer), path);
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(url.Get(), true, buffer, 10));
}

TEST(CFURL, RefusesEmptyPathsAndBadEscapes)
{
    CHeld<CFStringRef> empty(Str(""));
    EXPECT_EQ(CFURLCreateWithFileSystemPath(nullptr, empty.Get(), kCFURLPOSIXPathStyle, false), nullptr);
    for (const char* bad : {"%", "%4", "%zz", "%FF"})
    {
        CHeld<CFStringRef> text(Str(bad));
        EXPECT_EQ(CFURLCreateStringByReplacingPercentEscapes(nullptr, text.Get(), CFSTR("")), nullptr) << bad;
    }
}

TEST(CFURL, WritesAndReadsAWholeFile)
{
    char folder[] = "/tmp/cfurl-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/data.bin";
    CHeld<CFStringRef> path(Str(file));
    CHeld<CFURLRef> url(CFURLCreateWithFileSystemPath(nullptr, path.Get(), kCFURLPOSIXPathStyle, false));
    CHeld<CFDataRef> data(Bytes({0, 1, 2, 255}));
    SInt32 code = 1;
    EXPECT_TRUE(CFURLWriteDataAndPropertiesToResource(url.Get(), data.Get(), nullptr, &code));
    EXPECT_EQ(code, 0);
    CHeld<CFDataRef> read;
    EXPECT_TRUE(CFURLCreateDataAndPropertiesFromResource(nullptr, url.Get(), read.Out(), nullptr, nullptr, &code));
    EXPECT_TRUE(CFEqual(read.Get(), data.Get()));
    std::remove(file.c_str());
    CHeld<CFDataRef> missing;
    EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(nullptr, url.Get(), missing.Out(), nullptr, nullptr, &code));
    EXPECT_EQ(missing.Get(), nullptr);
    EXPECT_EQ(code, -10);
    rmdir(folder);
}

TEST(CFURL, ReadsOnlyRegularFiles)
{
    char folder[] = "/tmp/cfurl-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string pipe = std::string(folder) + "/Info.plist";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A pipe without a writer would block the open; a device would never end.
    for (const std::string& file : {pipe, std::string("/dev/zero")})
    {
        CHeld<CFStringRef> path(Str(file));
        CHeld<CFURLRef> url(CFURLCreateWithFileSystemPath(nullptr, path.Get(), kCFURLPOSIXPathStyle, false));
        CHeld<CFDataRef> read;
        SInt32 code = 0;
        EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(nullptr, url.Get(), read.Out(), nullptr, nullptr, &code))
            << file;
        EXPECT_EQ(read.Get(), nullptr);
        EXPECT_EQ(code, -11);
    }
    std::remove(pipe.c_str());
    rmdir(folder);
}

} // namespace
