/*
 * Checks how a bundle is opened from a folder on disk and what it reports when its Info.plist is
 * good, absent or damaged. Each test works in a CTempFolder, writes the files with WriteFile,
 * turns the path into a URL with FolderURL and passes that to CFBundleCreate. An unreadable
 * property list still gives a bundle, with an empty dictionary; only a path that is no existing
 * folder gives none.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Platform/CoreFoundation/CFBundle.h"
#include "Tests/Platform/CoreFoundation/CFTestSupport.h"

using namespace CFTest;
namespace fs = std::filesystem;

namespace
{

// A fresh folder, removed with its contents.
class CTempFolder
{
public:
    // mkdtemp writes the name it chose over the X characters, so it needs a writable string. If it
    // fails, the path stays empty, which the tests assert against before they write anything.
    CTempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "cfbundle-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~CTempFolder()
    {
        // The overload with an error code does not throw, which matters in a destructor. An empty
        // path means there is nothing to remove.
        std::error_code error;
        if (!m_Path.empty())
            fs::remove_all(m_Path, error);
    }
    const fs::path& Path() const { return m_Path; }

private:
    fs::path m_Path;
};

// The last argument marks the URL as a folder. The length is passed separately, and the caller
// owns the result.
CFURLRef FolderURL(const fs::path& path)
{
    const std::string text = path.string();
    return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                                   static_cast<CFIndex>(text.size()), true);
}

// Creates the parent folders first, because opening a stream does not. Binary mode keeps the bytes
// of a binary property list as they are.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Has the library write the property list itself, so the binary case starts from a well-formed
// file with one entry. A failed write gives an empty string, which then fails the case that
// expects an identifier.
std::string BinaryInfo(const std::string& identifier)
{
    CHeld<CFMutableDictionaryRef> info(NewDictionary());
    Put(info.Get(), "CFBundleIdentifier", Str(identifier));
    CHeld<CFDataRef> data(
        CFPropertyListCreateData(nullptr, info.Get(), kCFPropertyListBinaryFormat_v1_0, 0, nullptr));
    if (!data)
        return {};
    // Binary data can contain zero bytes, so the string is built with its length.
    return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data.Get())),
                       static_cast<std::size_t>(CFDataGetLength(data.Get())));
}

// The text starts right behind the opening parenthesis, because an XML declaration must be the
// very first thing in a document. It holds two entries, the count the xml case expects.
const std::string kXmlInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>CFBundleIdentifier</key>
	<string>com.acme.xml</string>
	<key>CFBundleExecutable</key>
	<string>Xml</string>
</dict>
</plist>
)";

} // namespace

TEST(CFBundle, ReadsTheInfoDictionaryOfABundleFolderInEitherFormat)
{
    struct SCase
    {
        const char* name;
        std::optional<std::string> info; // Contents/Info.plist; nullopt: none
        const char* identifier;          // null: none
        CFIndex entries;
    };
    // A wrong type inside a readable list is milder than a damaged list: the integer identifier
    // leaves 1 entry but reads as null. The truncated case keeps 20 bytes, less than the 32-byte
    // trailer that a binary property list ends with.
    const std::vector<SCase> cases = {
        {"xml", kXmlInfo, "com.acme.xml", 2},
        {"binary", BinaryInfo("com.acme.binary"), "com.acme.binary", 1},
        {"missing", std::nullopt, nullptr, 0},
        {"empty file", std::string(), nullptr, 0},
        {"malformed", std::string("<plist><dict><key>a</key>"), nullptr, 0},
        {"not a dictionary", std::string("<plist><array><string>x</string></array></plist>"), nullptr, 0},
        {"identifier not a string",
         std::string("<plist><dict><key>CFBundleIdentifier</key><integer>7</integer>"
                     "</dict></plist>"),
         nullptr, 1},
        {"truncated binary", BinaryInfo("com.acme.cut").substr(0, 20), nullptr, 0},
    };
    CTempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        const fs::path folder = temp.Path() / (std::string(test.name) + ".component");
        // Made even for the case without a property list, because the bundle needs the folder to
        // exist.
        fs::create_directories(folder);
        if (test.info)
            WriteFile(folder / "Contents" / "Info.plist", *test.info);
        CHeld<CFURLRef> url(FolderURL(folder));
        CHeld<CFBundleRef> bundle(CFBundleCreate(nullptr, url.Get()));
        ASSERT_TRUE(bundle);
        EXPECT_EQ(CFGetTypeID(bundle.Get()), CFBundleGetTypeID());
        CFDictionaryRef info = CFBundleGetInfoDictionary(bundle.Get());
        // Never null for a valid bundle; a missing or damaged list shows as a count of 0.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(CFDictionaryGetCount(info), test.entries);
        // A Get function returns a reference that stays with the bundle, so it is not put in a
        // CHeld as the copied URL below is.
        CFStringRef identifier = CFBundleGetIdentifier(bundle.Get());
        if (test.identifier == nullptr)
            EXPECT_EQ(identifier, nullptr);
        else
            EXPECT_EQ(Text(identifier), test.identifier);
        CHeld<CFURLRef> copied(CFBundleCopyBundleURL(bundle.Get()));
        CHeld<CFStringRef> path(CFURLCopyFileSystemPath(copied.Get(), kCFURLPOSIXPathStyle));
        // The path comes back without a trailing slash, although the URL was made as a folder.
        EXPECT_EQ(Text(path.Get()), folder.string());
    }
}

TEST(CFBundle, OnlyAnExistingFolderMakesABundle)
{
    CTempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    WriteFile(temp.Path() / "plain.txt", "text");
    fs::create_directories(temp.Path() / "Folder.component" / "Contents" / "Info.plist");

    for (const fs::path& path : {temp.Path() / "missing.component", temp.Path() / "plain.txt"})
    {
        CHeld<CFURLRef> url(FolderURL(path));
        EXPECT_EQ(CFBundleCreate(nullptr, url.Get()), nullptr) << path;
    }
    EXPECT_EQ(CFBundleCreate(nullptr, nullptr), nullptr);
    CHeld<CFStringRef> notURL(Str("/tmp"));
    // A string passed off as a URL: the function has to look at the type id before it uses the
    // object.
    EXPECT_EQ(CFBundleCreate(nullptr, reinterpret_cast<CFURLRef>(notURL.Get())), nullptr);

    // An Info.plist that is a folder reads as none.
    CHeld<CFURLRef> url(FolderURL(temp.Path() / "Folder.component"));
    CHeld<CFBundleRef> bundle(CFBundleCreate(nullptr, url.Get()));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(CFDictionaryGetCount(CFBundleGetInfoDictionary(bundle.Get())), 0);

    // Null and foreign values are refused, not read.
    EXPECT_EQ(CFBundleGetInfoDictionary(nullptr), nullptr);
    EXPECT_EQ(CFBundleGetIdentifier(nullptr), nullptr);
    EXPECT_EQ(CFBundleCopyBundleURL(nullptr), nullptr);
    // The reverse case, a URL passed off as a bundle. The const_cast is needed because a CFURLRef
    // points to a const object.
    EXPECT_EQ(CFBundleGetInfoDictionary(reinterpret_cast<CFBundleRef>(const_cast<CFURLObject*>(url.Get()))),
              nullptr);
    CHeld<CFStringRef> key(Str("CFBundleIdentifier"));
    EXPECT_EQ(CFBundleGetValueForInfoDictionaryKey(nullptr, key.Get()), nullptr);
}
