/*
 * Sends text and file paths through a clipboard and checks both the stored bytes and what is read
 * back. Text is stored as UTF-8 and paths as file URLs; a read hands out a new string that the
 * caller must delete[], or null when it fails. The fixture puts a clipboard on a pasteboard of its
 * own, so tests can place raw bytes or lazy providers beneath the functions they check. The
 * expected file URLs come from Python's pathlib, so the path test needs python3.
 */
#include "GUI/OSXPasteboardUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "Platform/Clipboard/Pasteboard.h"
#include "System/CClipboard.h"

namespace Corvel::GUI {
namespace {

// Takes ownership of the text and frees it, so the caller's pointer must not be used afterwards.
// The marker "<null>" keeps a null result apart from an empty string in comparisons; delete[]
// accepts null.
std::string TakeText(char* text)
{
    std::string copy = text != nullptr ? text : "<null>";
    delete[] text;
    return copy;
}

// Builds the string from the reported size instead of stopping at a NUL, so a terminator stored by
// mistake would show up in a comparison. The unique_ptr frees the buffer that GetData hands over.
std::string StoredBytes(System::IClipboard& clipboard, const char* type)
{
    std::unique_ptr<Core::IConstBuffer> buffer(clipboard.GetData(type));
    if (buffer == nullptr || buffer->GetData() == nullptr)
        return "<none>";
    return std::string(static_cast<const char*>(buffer->GetData()), static_cast<std::size_t>(buffer->GetSize()));
}

// What Python's pathlib prints for the path: the yardstick of file URLs.
std::string PythonFileURI(const std::string& path)
{
    std::string quoted = "'";
    // Inside single quotes the shell leaves everything alone but the quote itself, which is
    // written by closing, escaping and reopening: it's becomes 'it'\''s'.
    for (char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    // The empty end stops print from adding a newline, which would make every comparison fail.
    const std::string command =
        "python3 -c 'import pathlib,sys; print(pathlib.PurePosixPath(sys.argv[1]).as_uri(), end=\"\")' " + quoted;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "<no python3>";
    std::string out;
    char chunk[256];
    std::size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, count);
    // A missing python3 also ends here, because popen starts a shell and it is the shell that
    // exits with an error. The marker equals no file URL, so the test fails instead of passing
    // unnoticed.
    return pclose(pipe) == 0 ? out : "<python3 failed>";
}

class OSXPasteboardUtilsTest : public ::testing::Test
{
protected:
    // Has to be declared before m_Clipboard, whose initializer uses it: members are initialized in
    // the order of their declaration.
    std::shared_ptr<Platform::CPasteboard> m_Pasteboard = std::make_shared<Platform::CPasteboard>();
    System::CClipboard m_Clipboard{m_Pasteboard};
};

TEST_F(OSXPasteboardUtilsTest, PathsAreStoredAsFileURIsAndReadBackUnchanged)
{
    const std::string folder = std::filesystem::temp_directory_path().string();
    // The files need not exist, as only their names are converted. In the second one the bytes C3
    // A9 become %C3%A9, the space %20, "#" %23 and "%" %25.
    for (const char* tail : {"x/a b.wav", "x/\xC3\xA9t\xC3\xA9 #1%.wav", "x/semi;colon+plus=eq@at,(1)~_-.wav"})
    {
        SCOPED_TRACE(tail);
        const std::string path = folder + "/" + tail;
        ASSERT_TRUE(WriteFilePathToPasteboard(&m_Clipboard, path.c_str()));
        EXPECT_TRUE(HasFileURLData(&m_Clipboard));
        EXPECT_EQ(StoredBytes(m_Clipboard, GetFileURLPasteboardType()), PythonFileURI(path));
        char* back = reinterpret_cast<char*>(1);
        EXPECT_TRUE(ReadFilePathFromPasteboard(&m_Clipboard, back));
        EXPECT_EQ(TakeText(back), path);
    }
    EXPECT_EQ(StoredBytes(m_Clipboard, "public.file-url").find(' '), std::string::npos);
}

TEST_F(OSXPasteboardUtilsTest, AnEmptyClipboardGivesFalseAndNull)
{
    // Address 1 is a junk value that a failed read must replace with null; otherwise a caller that
    // goes on to delete[] the pointer would free garbage.
    char* text = reinterpret_cast<char*>(1);
    EXPECT_FALSE(HasTextData(&m_Clipboard));
    EXPECT_FALSE(ReadTextFromPasteboard(&m_Clipboard, text));
    EXPECT_EQ(text, nullptr);
    char* path = reinterpret_cast<char*>(1);
    EXPECT_FALSE(HasFileURLData(&m_Clipboard));
    EXPECT_FALSE(ReadFilePathFromPasteboard(&m_Clipboard, path));
    EXPECT_EQ(path, nullptr);
    // Null arguments.
    EXPECT_FALSE(WriteTextToPasteboard(nullptr, "x"));
    // A path may be neither null nor empty, whereas a null text is accepted and stored as an empty
    // entry.
    EXPECT_FALSE(WriteFilePathToPasteboard(&m_Clipboard, nullptr));
    EXPECT_FALSE(WriteFilePathToPasteboard(&m_Clipboard, ""));
    EXPECT_FALSE(ReadTextFromPasteboard(nullptr, text));
    EXPECT_FALSE(HasTextData(nullptr));
}

TEST_F(OSXPasteboardUtilsTest, TextIsStoredWithoutNulAndReadBackInFull)
{
    ASSERT_TRUE(WriteTextToPasteboard(&m_Clipboard, "Gain 3 dB"));
    EXPECT_EQ(StoredBytes(m_Clipboard, "public.utf8-plain-text"), "Gain 3 dB");
    char* text = nullptr;
    ASSERT_TRUE(ReadTextFromPasteboard(&m_Clipboard, text));
    EXPECT_EQ(TakeText(text), "Gain 3 dB");

    // A NUL inside: every byte comes back, the C string ends at the NUL.
    ASSERT_TRUE(m_Clipboard.SetData("a\0b", 3, GetTextPasteboardType()));
    ASSERT_TRUE(ReadTextFromPasteboard(&m_Clipboard, text));
    ASSERT_NE(text, nullptr);
    // Four bytes are compared: the three stored ones and the terminator that the read adds.
    EXPECT_EQ(std::memcmp(text, "a\0b\0", 4), 0);
    EXPECT_EQ(std::strlen(text), 1u);
    // The next read overwrites the pointer without freeing what it held, so the old text has to go
    // first.
    delete[] text;

    // A null text stores nothing but an empty entry.
    ASSERT_TRUE(WriteTextToPasteboard(&m_Clipboard, nullptr));
    ASSERT_TRUE(ReadTextFromPasteboard(&m_Clipboard, text));
    EXPECT_EQ(TakeText(text), "");
}

// A clipboard whose buffer reports a size it cannot have.
class CNegativeSizeClipboard : public System::IClipboard
{
public:
    class CBuffer : public Core::IConstBuffer
    {
    public:
        const void* GetData() const override { return "abc"; }
        // The data pointer is valid and HasFormat says yes, so the size is what must be rejected.
        // Cast to size_t, -1 would become the largest length there is.
        std::int32_t GetSize() const override { return -1; }
    };
    bool Clear() override { return true; }
    bool SetData(const void*, std::int32_t, const char*) override { return true; }
    bool HasFormat(const char*) override { return true; }
    std::int32_t GetChangeCount() override { return 0; }
    // A new buffer for each call, which the caller has to delete.
    Core::IConstBuffer* GetData(const char*) override { return new CBuffer; }
    Containers::IConstValueIterator<const char*>* GetFormats() override { return nullptr; }
};

TEST(OSXPasteboardUtils, ANegativeSizeGivesNoTextAndFalse)
{
    CNegativeSizeClipboard clipboard;
    char* text = reinterpret_cast<char*>(1);
    EXPECT_FALSE(ReadTextFromPasteboard(&clipboard, text));
    EXPECT_EQ(text, nullptr);
    char* path = reinterpret_cast<char*>(1);
    EXPECT_FALSE(ReadFilePathFromPasteboard(&clipboard, path));
    EXPECT_EQ(path, nullptr);
}

TEST_F(OSXPasteboardUtilsTest, FileURLsOfOtherHostsOrWithEscapedNulGiveNoPath)
{
    struct Case
    {
        const char* url;
        const char* path;  // null: none
    };
    const Case cases[] = {
        {"file:///tmp/a%20b.wav", "/tmp/a b.wav"},
        {"file://localhost/tmp/a", "/tmp/a"},
        {"FILE:///tmp/%c3%a9", "/tmp/\xC3\xA9"},
        {"file://otherhost/etc/passwd", nullptr},
        {"file://127.0.0.1/etc/passwd", nullptr},
        {"file:///tmp/a%00b", nullptr},
        {"file:///tmp/a%0", nullptr},
        {"file:///tmp/a%zz", nullptr},
        {"file:///tmp/a?x=1", nullptr},
        {"file:///tmp/a#frag", nullptr},
        {"http:///tmp/a", nullptr},
        {"file://", nullptr},
        {"/tmp/a", nullptr},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.url);
        ASSERT_TRUE(m_Clipboard.SetData(item.url, static_cast<std::int32_t>(std::strlen(item.url)),
                                        GetFileURLPasteboardType()));
        char* path = reinterpret_cast<char*>(1);
        // Return value and pointer must agree: a refused URL gives false and also null.
        EXPECT_EQ(ReadFilePathFromPasteboard(&m_Clipboard, path), item.path != nullptr);
        EXPECT_EQ(TakeText(path), item.path != nullptr ? item.path : "<null>");
    }
    // A NUL byte itself in the URL.
    ASSERT_TRUE(m_Clipboard.SetData("file:///a\0b", 11, GetFileURLPasteboardType()));
    char* path = nullptr;
    EXPECT_FALSE(ReadFilePathFromPasteboard(&m_Clipboard, path));
    EXPECT_EQ(path, nullptr);
}

TEST_F(OSXPasteboardUtilsTest, ARelativePathNamesAFileOfTheCurrentFolder)
{
    // A file URL needs an absolute path, so what comes back is longer than what was written.
    ASSERT_TRUE(WriteFilePathToPasteboard(&m_Clipboard, "take 1.wav"));
    char* path = nullptr;
    ASSERT_TRUE(ReadFilePathFromPasteboard(&m_Clipboard, path));
    EXPECT_EQ(TakeText(path), (std::filesystem::current_path() / "take 1.wav").string());
}

TEST_F(OSXPasteboardUtilsTest, LazyTextIsMadeOnceWhenFirstRead)
{
    int made = 0;
    // The provider refers to a local counter, so it must not be called after the test body has
    // ended.
    m_Pasteboard->AddLazyType(GetTextPasteboardType(), [&](const std::string& type, Platform::CPasteboard::Bytes& bytes) {
        ++made;
        EXPECT_EQ(type, "public.utf8-plain-text");
        const char text[] = "Drive 7";
        // Seven characters, leaving out the terminator that the array also holds.
        bytes.assign(text, text + 7);
        return true;
    });
    // Asking whether there is text must not run the provider; that is left to the first read.
    EXPECT_TRUE(HasTextData(&m_Clipboard));
    EXPECT_EQ(made, 0);
    for (int read = 0; read < 2; ++read)
    {
        char* text = nullptr;
        ASSERT_TRUE(ReadTextFromPasteboard(&m_Clipboard, text));
        EXPECT_EQ(TakeText(text), "Drive 7");
    }
    // The second read was served from the bytes kept by the first.
    EXPECT_EQ(made, 1);

    // A provider that fails gives no data, and is asked again next time.
    m_Pasteboard->AddLazyType(GetFileURLPasteboardType(), [&](const std::string&, Platform::CPasteboard::Bytes&) {
        ++made;
        return false;
    });
    char* path = nullptr;
    EXPECT_FALSE(ReadFilePathFromPasteboard(&m_Clipboard, path));
    EXPECT_FALSE(ReadFilePathFromPasteboard(&m_Clipboard, path));
    // One call for the text and one for each of the two failed URL reads.
    EXPECT_EQ(made, 3);
}

TEST(OSXPasteboardUtils, TheDraggingPasteboardIsApartFromTheGeneralOne)
{
    // Without an argument the clipboard works on the general pasteboard. Both are cleared first,
    // since neither belongs to this test and either may hold earlier data.
    System::CClipboard general;
    System::CClipboard dragging(Platform::CPasteboard::GetDragging());
    ASSERT_TRUE(dragging.Clear());
    ASSERT_TRUE(general.Clear());
    ASSERT_TRUE(WriteFilePathToPasteboard(&dragging, "/tmp/x/a b.wav"));
    EXPECT_TRUE(HasFileURLData(&dragging));
    EXPECT_FALSE(HasFileURLData(&general));
    char* path = nullptr;
    ASSERT_TRUE(ReadFilePathFromPasteboard(&dragging, path));
    EXPECT_EQ(TakeText(path), "/tmp/x/a b.wav");
}

TEST(OSXPasteboardUtils, CoreFoundationStringsBecomeUTF8Text)
{
    Core::CCharString text("kept");
    // On failure the target keeps its old content, unlike the pasteboard reads, which set their
    // pointer to null.
    EXPECT_FALSE(CFStringToCharString(nullptr, text));
    EXPECT_STREQ(text.GetString(), "kept");

    // The same target is used for each value, so the empty string also shows that old text is
    // replaced. The last character takes four bytes in UTF-8 and two units in UTF-16, which a
    // conversion by single units would break.
    for (const char* value : {"Gain 3 dB", "", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xB8"})
    {
        CFStringRef string = CFStringCreateWithCString(nullptr, value, kCFStringEncodingUTF8);
        ASSERT_NE(string, nullptr);
        EXPECT_TRUE(CFStringToCharString(string, text));
        EXPECT_STREQ(text.GetString(), value);
        // A string from a Create function belongs to the caller.
        CFRelease(string);
    }
}

} // namespace
} // namespace Corvel::GUI
