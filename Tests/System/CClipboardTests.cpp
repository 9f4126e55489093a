/*
 * Tests a clipboard that keeps data by format name on top of a pasteboard, and the two functions
 * that convert between format names and pasteboard types. The fixture holds both layers, so a test
 * can write on one and read on the other. A name that is already a type identifier is used as it
 * is; another one travels as a "dyn." type and has to come back unchanged. Data sizes in these
 * tests often include the closing zero, so that a buffer can be compared as a C string.
 */
#include "System/CClipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Tests/Support/TakeText.h"

namespace Corvel::System {
namespace {

using FormatIterator = std::unique_ptr<Containers::IConstValueIterator<const char*>>;

// Walks the iterator from First, since a new one stands at its end. The caller owns what
// GetFormats returns, and a null iterator counts as no formats.
std::vector<std::string> ListFormats(IClipboard& clipboard)
{
    std::vector<std::string> names;
    FormatIterator formats(clipboard.GetFormats());
    if (formats == nullptr)
        return names;
    for (formats->First(); !formats->IsEnd(); formats->Next())
        names.emplace_back(formats->GetCurrent());
    return names;
}

using Test::TakeText;

class CClipboardTest : public ::testing::Test
{
protected:
    // A pasteboard for each test keeps them apart from each other and from the general one. It
    // must be declared before the clipboard, which is built from it.
    std::shared_ptr<Platform::CPasteboard> m_Pasteboard = std::make_shared<Platform::CPasteboard>();
    CClipboard m_Clipboard{m_Pasteboard};
};

TEST_F(CClipboardTest, DataIsCopiedAndReadBackPerFormat)
{
    char bytes[] = "abc";
    ASSERT_TRUE(m_Clipboard.SetData(bytes, 4, "public.utf8-plain-text"));
    // Changing the source afterwards shows that SetData took a copy.
    bytes[0] = 'x';
    EXPECT_TRUE(m_Clipboard.HasFormat("public.utf8-plain-text"));
    EXPECT_FALSE(m_Clipboard.HasFormat("public.file-url"));

    std::unique_ptr<Core::IConstBuffer> data(m_Clipboard.GetData("public.utf8-plain-text"));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetSize(), 4);
    EXPECT_STREQ(static_cast<const char*>(data->GetData()), "abc");
    EXPECT_EQ(m_Clipboard.GetData("public.file-url"), nullptr);

    // Replacing the data keeps the format's place; a buffer already handed out stays.
    ASSERT_TRUE(m_Clipboard.SetData("z", 2, "second"));
    // The first format is written again after the second, yet stays first in the list.
    ASSERT_TRUE(m_Clipboard.SetData("longer", 7, "public.utf8-plain-text"));
    EXPECT_STREQ(static_cast<const char*>(data->GetData()), "abc");
    EXPECT_EQ(ListFormats(m_Clipboard), (std::vector<std::string>{"public.utf8-plain-text", "second"}));
}

// A drag source offers its types converted; what it offers must read back under the names
// that the receivers look for, and what a clipboard writes must lie where a drag offers it.
TEST_F(CClipboardTest, AFormatNameTravelsAsItsPasteboardTypeAndIsListedUnderItsName)
{
    const char* name = "_Private_-[app]-{object}";
    const std::string type = TakeText(FormatNameToPasteboardType(name));
    ASSERT_NE(type, name);

    // Writes below the clipboard, under the converted type, as a drag source would; the clipboard
    // must then find it under the plain name.
    m_Pasteboard->AddType(type);
    ASSERT_TRUE(m_Pasteboard->SetData(type, "v", 2));
    EXPECT_EQ(ListFormats(m_Clipboard), (std::vector<std::string>{name}));
    EXPECT_TRUE(m_Clipboard.HasFormat(name));
    std::unique_ptr<Core::IConstBuffer> data(m_Clipboard.GetData(name));
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<const char*>(data->GetData()), "v");

    // Now the other direction: written by name through the clipboard, the data must lie on the
    // pasteboard under the converted type alone.
    m_Clipboard.Clear();
    ASSERT_TRUE(m_Clipboard.SetData("w", 2, name));
    EXPECT_EQ(m_Pasteboard->GetTypes(), (std::vector<std::string>{type}));
    EXPECT_EQ(ListFormats(m_Clipboard), (std::vector<std::string>{name}));
}

TEST_F(CClipboardTest, EmptyDataIsStoredButInvalidArgumentsAreRefused)
{
    // A null pointer is accepted only together with size 0. Reading it back gives a buffer of size
    // 0, not null, which tells an empty entry from a missing one.
    ASSERT_TRUE(m_Clipboard.SetData(nullptr, 0, "empty"));
    std::unique_ptr<Core::IConstBuffer> data(m_Clipboard.GetData("empty"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetSize(), 0);
    EXPECT_EQ(data->GetData(), nullptr);

    EXPECT_FALSE(m_Clipboard.SetData("a", 1, nullptr));
    EXPECT_FALSE(m_Clipboard.SetData("a", -1, "bad"));
    EXPECT_FALSE(m_Clipboard.SetData(nullptr, 3, "bad"));
    EXPECT_FALSE(m_Clipboard.HasFormat(nullptr));
    EXPECT_EQ(m_Clipboard.GetData(nullptr), nullptr);
    // The refused calls have not left an empty "bad" entry behind.
    EXPECT_FALSE(m_Clipboard.HasFormat("bad"));
}

TEST_F(CClipboardTest, ClearEmptiesAndAdvancesTheChangeCount)
{
    const std::int32_t before = m_Clipboard.GetChangeCount();
    EXPECT_GE(before, 0);
    ASSERT_TRUE(m_Clipboard.SetData("a", 1, "one"));
    ASSERT_TRUE(m_Clipboard.Clear());
    EXPECT_NE(m_Clipboard.GetChangeCount(), before);
    EXPECT_FALSE(m_Clipboard.HasFormat("one"));
    EXPECT_TRUE(ListFormats(m_Clipboard).empty());
}

TEST_F(CClipboardTest, FormatIteratorWalksTheTypesTakenWhenItWasMade)
{
    ASSERT_TRUE(m_Clipboard.SetData("1", 1, "one"));
    ASSERT_TRUE(m_Clipboard.SetData("2", 1, "two"));
    FormatIterator formats(m_Clipboard.GetFormats());
    ASSERT_NE(formats, nullptr);
    // A new iterator has no current item until First is called, and then GetCurrent gives an empty
    // string rather than null.
    EXPECT_TRUE(formats->IsEnd());
    EXPECT_STREQ(formats->GetCurrent(), "");

    // Emptying the clipboard before the walk shows that the iterator holds its own list of types.
    m_Clipboard.Clear();
    formats->First();
    ASSERT_FALSE(formats->IsEnd());
    EXPECT_STREQ(formats->GetCurrent(), "one");
    formats->Next();
    EXPECT_STREQ(formats->GetCurrent(), "two");
    formats->Next();
    EXPECT_TRUE(formats->IsEnd());
    EXPECT_STREQ(formats->GetCurrent(), "");
    // Next at the end stays at the end.
    formats->Next();
    EXPECT_TRUE(formats->IsEnd());

    formats->First();
    formats->SetEnd();
    EXPECT_TRUE(formats->IsEnd());

    // An empty clipboard still gives an iterator, one whose First is already its end.
    FormatIterator empty(m_Clipboard.GetFormats());
    ASSERT_NE(empty, nullptr);
    empty->First();
    EXPECT_TRUE(empty->IsEnd());
}

TEST(CClipboard, InstanceIsOneClipboardOverTheGeneralPasteboard)
{
    CClipboard& instance = CClipboard::GetInstance();
    EXPECT_EQ(&instance, &CClipboard::GetInstance());
    // A separate object made without a pasteboard: what it stores must show up in the shared
    // instance, as both use the general pasteboard.
    CClipboard general;
    const std::string format = "com.corvel.test.instance";
    ASSERT_TRUE(general.SetData("x", 1, format.c_str()));
    EXPECT_TRUE(instance.HasFormat(format.c_str()));
    EXPECT_TRUE(Platform::CPasteboard::GetGeneral()->HasType(format));
}

TEST(ClipboardFormatNames, TypeIdentifiersStayAndOtherNamesBecomeDynamicTypes)
{
    struct Case
    {
        const char* name;
        bool kept;
    };
    // A name is kept when it has a dot, starts with an ASCII letter or digit and otherwise holds
    // only letters, digits, hyphens and dots. So "a." stays, while "plain" has no dot, "-lead.x"
    // starts wrongly and "under_score.x" has a forbidden character.
    const Case cases[] = {
        {"public.utf8-plain-text", true},
        {"com.example.my-type", true},
        {"9lives.x", true},
        {"a.", true},
        {"_FerrandAudio_-[App]-{X}", false},
        {"plain", false},
        {"-lead.x", false},
        {".dot", false},
        {"under_score.x", false},
        {"space .x", false},
        {"caf\xc3\xa9.x", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        const std::string type = TakeText(FormatNameToPasteboardType(c.name));
        if (c.kept)
        {
            EXPECT_EQ(type, c.name);
            // A kept name is not a dynamic type, so there is no name to decode from it.
            EXPECT_EQ(TakeText(PasteboardTypeToFormatName(type.c_str())), "<null>") << c.name;
        }
        else
        {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            EXPECT_EQ(type.rfind("dyn.", 0), 0u) << c.name;
            // A dynamic type is itself a type identifier, and leads back to the name.
            EXPECT_EQ(TakeText(FormatNameToPasteboardType(type.c_str())), type) << c.name;
            EXPECT_EQ(TakeText(PasteboardTypeToFormatName(type.c_str())), c.name);
        }
    }
    EXPECT_EQ(FormatNameToPasteboardType(nullptr), nullptr);
}

TEST(ClipboardFormatNames, OnlyDynamicTypesGiveAFormatName)
{
    // After "dyn." come pairs of hexadecimal digits, one pair a byte. "dyn.6" has half a pair,
    // "dyn.4G" a character that is no digit, and "dyn.0041" a zero byte, which would end the C
    // string early. "Dyn.61" shows that the prefix is case-sensitive.
    for (const char* type : {"public.utf8-plain-text", "dyn.6", "dyn.zz", "dyn.0041", "dyn.4G", "dyn.61_62",
                             "Dyn.61", "dyn"})
        EXPECT_EQ(TakeText(PasteboardTypeToFormatName(type)), "<null>") << type;
    EXPECT_EQ(PasteboardTypeToFormatName(nullptr), nullptr);
    // 61 and 62 are the codes of "a" and "b".
    EXPECT_EQ(TakeText(PasteboardTypeToFormatName("dyn.6162")), "ab");
}

} // namespace
} // namespace Corvel::System
