/*
 * Runs CopyObject actions built from markup and reads the system clipboard back to see what they
 * left there. The helpers drain the clipboard's format list and bytes, and CopyOf joins building,
 * seeding, running and reading into one string a case table can compare. The clipboard is a
 * process-wide singleton shared by the tests, so text is put on it before a run whose expected
 * result is an empty clipboard.
 */
#include "Tests/AppEngine/GUIActions/GUIActionsTestSupport.h"

#include "Core/IConstBuffer.h"
#include "GUI/OSXPasteboardUtils.h"
#include "System/CClipboard.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

namespace Corvel::AppEngine::GUIActions
{
namespace
{

using Test::SGUIActionModel;

// The space in the string's default matters: it stays a space when copied as text but becomes %20
// when copied as a file path.
constexpr char kObjects[] = R"(<PARAM id="p" min="0" max="100" default="37.5"/>)"
                            R"(<STRING id="s" default="/tmp/x/a b.wav"/><CURVE id="c"/>)";

std::vector<std::string> ClipboardFormats()
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(
        System::CClipboard::GetInstance().GetFormats());
    std::vector<std::string> names;
    for (formats->First(); !formats->IsEnd(); formats->Next())
        names.emplace_back(formats->GetCurrent());
    return names;
}

std::string ClipboardBytes(const char* format)
{
    std::unique_ptr<Core::IConstBuffer> data(System::CClipboard::GetInstance().GetData(format));
    if (data == nullptr || data->GetData() == nullptr)
        return "<none>";
    return std::string(static_cast<const char*>(data->GetData()), static_cast<std::size_t>(data->GetSize()));
}

std::string CopyOf(const char* objectId, const char* applicativeType, SGUIActionModel& skin)
{
    const std::string action = std::string(R"(<ACTION id="copy" type="CopyObject" object_id=")") + objectId +
                               R"(" applicative_type=")" + applicativeType + R"("/>)";
    EXPECT_TRUE(skin.Build(kObjects + action)) << skin.Log();
    // Seeding must come before the run: "<empty>" then shows that the action cleared the
    // clipboard, not that nothing had been there. These checks are EXPECT because gtest's ASSERT
    // macros need a function returning void.
    EXPECT_TRUE(GUI::WriteTextToPasteboard(&System::CClipboard::GetInstance(), "left over"));
    skin.Run("copy");
    const std::vector<std::string> formats = ClipboardFormats();
    return formats.empty() ? "<empty>" : formats[0] + " " + ClipboardBytes(formats[0].c_str());
}

TEST(CCopyObjectAction, TextAndPathTypesPutThePublicFormatsOnTheClipboard)
{
    // The expected text comes from an identical parameter in a separate model, so the test does
    // not fix how 37.5 is formatted.
    const std::string parameterText = [&]
    {
        SGUIActionModel values;
        EXPECT_TRUE(values.Build(kObjects)) << values.Log();
        const Core::CCharString text(values.ConstParam("p")->GetValueAsText(), true);
        return std::string(text.GetString());
    }();
    const struct
    {
        const char* objectId;
        const char* applicativeType;
        std::string clipboard;
    } cases[] = {
        {"p", "system::text", "public.utf8-plain-text " + parameterText},
        {"s", "system::text", "public.utf8-plain-text /tmp/x/a b.wav"},
        {"s", "system::filepath", "public.file-url file:///tmp/x/a%20b.wav"},
        // What the type cannot express leaves the clipboard emptied.
        {"c", "system::text", "<empty>"},
        {"p", "system::filepath", "<empty>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.objectId) + " " + c.applicativeType);
        SGUIActionModel copying;
        EXPECT_EQ(CopyOf(c.objectId, c.applicativeType, copying), c.clipboard);
    }
}

TEST(CCopyObjectAction, AnyOtherTypeCarriesTheValueAsAnObjectDocumentUnderItsPrivateType)
{
    SGUIActionModel skin;
    ASSERT_TRUE(skin.Build(std::string(kObjects) +
                           R"(<ACTION id="copy" type="CopyObject" object_id="p" applicative_type="Preset" )"
                           R"(copy_context="Preset"/>)"))
        << skin.Log();
    // Differs from the default of 37.5, so finding 62.5 in the document shows that the current
    // value was copied.
    skin.Param("p")->SetValue(62.5);
    skin.Run("copy");
    const std::vector<std::string> formats = ClipboardFormats();
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0], std::string("_FerrandAudio_-[Preset]-{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}") +
                              DataModel::ModelInterfaceIDs::kConstParam);
    const std::string document = ClipboardBytes(formats[0].c_str());
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.Parse(document.c_str()), tinyxml2::XML_SUCCESS) << document;
    ASSERT_NE(xml.RootElement(), nullptr);
    EXPECT_STREQ(xml.RootElement()->Name(), "ClipboardData");
    const tinyxml2::XMLElement* data = xml.RootElement()->FirstChildElement("Data");
    ASSERT_NE(data, nullptr) << document;
    // The fallback of -1 is returned when the attribute is absent or not a number, so neither case
    // can pass as 62.5.
    EXPECT_EQ(data->DoubleAttribute("content", -1), 62.5) << document;
}

TEST(CCopyObjectAction, AMissingObjectIsReportedAndTheCopyWritesNothing)
{
    SGUIActionModel skin;
    // Build returns false for the unknown object, yet the action stays in the model and can be run
    // below, where it still empties the clipboard.
    EXPECT_FALSE(
        skin.Build(std::string(kObjects) + R"(<ACTION id="copy" type="CopyObject" object_id="gone"/>)"));
    EXPECT_EQ(skin.Errors(),
              (std::vector<std::string>{"0:gone: Unknown identifier (object does not exist)."}));
    ASSERT_TRUE(GUI::WriteTextToPasteboard(&System::CClipboard::GetInstance(), "left over"));
    skin.Run("copy");
    EXPECT_TRUE(ClipboardFormats().empty());
}

} // namespace
} // namespace Corvel::AppEngine::GUIActions
