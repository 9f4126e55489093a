/*
 * Checks how WINDOW elements turn into window style flags, content attributes and objects found by
 * identifier. The first two tests call functions of the handler directly with attribute pairs and
 * need no skin. The SkinWindows tests name the identifiers they will look up with Require, build a
 * skin from text with Build, and then read or write the resulting objects. Tests that build
 * several skins in a loop clear the skin at the start of each round, because every round uses the
 * same window id.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "AppEngine/SkinUI/CWindowController.h"
#include "Core/CNamedAttributes.h"
#include "GUI/CGenericWindow.h"
#include "Tests/AppEngine/SkinUI/AttributesFixture.h"
#include "Tests/AppEngine/SkinUI/ElementsFixture.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

namespace CT = Corvel::Test;
using Handler = CSkinUIElementsHandler;
using GUI::CWindow;

TEST(SkinWindowStyle, TheStyleAttributesChooseTheWindowsButtonsTitleAndResizing)
{
    // The style of a window without attributes. The cases below add or leave out single bits of
    // it: enable_close="false" gives this value without kClosable, floating="1" gives it plus
    // kPanel.
    constexpr std::uint32_t kDefault = CWindow::kClosable | CWindow::kMinimizable | CWindow::kTitled;
    struct Case
    {
        const char* name;
        // Only certain texts switch an option: enable_close goes off for "false" and "0" but not
        // for "no", and borderless goes on for "true" but not for "yes". An unrecognised text
        // leaves the default.
        CT::AttributePairs attributes;
        // The whole expected style, not just the bit in question. enable_maximize="false" counts
        // only beside enable_resize: together they give kResizableWithoutZoom, alone it changes
        // nothing.
        std::uint32_t flags;
    } cases[] = {
        {"nothing given: close, minimise and title, fixed size", {}, kDefault},
        {"enable_close false", {{"enable_close", "false"}}, CWindow::kMinimizable | CWindow::kTitled},
        {"enable_close 0", {{"enable_close", "0"}}, CWindow::kMinimizable | CWindow::kTitled},
        {"enable_close no keeps the close button", {{"enable_close", "no"}}, kDefault},
        {"enable_minimize 0", {{"enable_minimize", "0"}}, CWindow::kClosable | CWindow::kTitled},
        {"borderless", {{"borderless", "true"}}, CWindow::kClosable | CWindow::kMinimizable},
        {"borderless yes is no border option", {{"borderless", "yes"}}, kDefault},
        {"no title bar", {{"enable_titlebar", "false"}}, CWindow::kClosable | CWindow::kMinimizable},
        {"floating", {{"floating", "1"}}, kDefault | CWindow::kPanel},
        {"enable_resize 1", {{"enable_resize", "1"}}, kDefault | CWindow::kResizable},
        {"resizable without maximise",
         {{"enable_resize", "true"}, {"enable_maximize", "false"}},
         kDefault | CWindow::kResizableWithoutZoom},
        {"maximise alone needs resizing", {{"enable_maximize", "false"}}, kDefault},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GUI::CGenericWindow window;
        // Sets many bits beforehand, so the exact comparison below proves that the style is
        // replaced. If the flags were merely added, bits of 0xFFFF would remain in every case.
        window.SetStyle(0xFFFF);
        Handler::ReadWindowStyle(window, CT::Attributes(c.attributes));
        EXPECT_EQ(window.GetStyle(), c.flags);
    }
}

TEST(SkinWindowContent, TheContentTakesTheWindowsAttributesUnderItsOwnIdentifierWithoutTheWindowsSettings)
{
    struct Case
    {
        const char* name;
        CT::AttributePairs attributes;
        // When true, anti_flicker and buffered are added as "false" if the window does not give
        // them, and given values are kept. When false, absent ones stay absent.
        bool antiFlickerDefaults;
        // Only the names listed here are checked. Note that mouse_sensitive comes out as "true"
        // even where the window says "false".
        std::vector<std::pair<const char*, const char*>> expected; // null: absent
    } cases[] = {
        {"an id gets its content part",
         {{"id", "w"}, {"width", "120"}, {"visible", "true"}, {"opacity", "50%"}, {"display", "false"},
          {"h_position", "3"}, {"v_position", "4"}},
         true,
         {{"id", "w.content"}, {"width", "120"}, {"visible", nullptr}, {"opacity", nullptr}, {"display", nullptr},
          {"h_position", nullptr}, {"v_position", nullptr}, {"mouse_sensitive", "true"}, {"anti_flicker", "false"},
          {"buffered", "false"}}},
        {"an empty id stays empty", {{"id", ""}}, true, {{"id", ""}}},
        {"given buffering is kept", {{"anti_flicker", "true"}, {"buffered", "1"}}, true,
         {{"anti_flicker", "true"}, {"buffered", "1"}, {"id", nullptr}}},
        {"without the defaults nothing is added", {{"mouse_sensitive", "false"}}, false,
         {{"mouse_sensitive", "true"}, {"anti_flicker", nullptr}, {"buffered", nullptr}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new target for each case, so a null value can only mean that this call left the
        // attribute out.
        Containers::CNamedAttributes content;
        Handler::MakeWindowContentAttributes(content, CT::Attributes(c.attributes), c.antiFlickerDefaults);
        for (const auto& [name, value] : c.expected)
        {
            // Null and "" are different results here: the empty id must be present as "", while
            // the case without an id expects null.
            const char* actual = content.GetValue(name);
            if (value == nullptr)
                EXPECT_EQ(actual, nullptr) << name;
            else
                EXPECT_STREQ(actual, value) << name;
        }
    }
}

class SkinWindows : public CT::CElementsFixture
{
protected:
    // Gives -1 for a missing parameter, so that an expectation fails instead of a null pointer
    // being followed. Since -1 also lies inside the range of the positions, a test for that very
    // position has to use Param.
    double Value(const char* name)
    {
        auto* param = Param(name);
        return param != nullptr ? param->GetValue() : -1.0;
    }

    void RequireWindowObjects(const char* id)
    {
        // For "w" this requires "w.focus" through "w.v_position". The joined string is a
        // temporary, so the pointer passed to Require is good only until the end of that
        // statement.
        for (const char* property : {"focus", "opacity", "visible", "modal", "title", "h_position", "v_position"})
            Require((std::string(id) + "." + property).c_str());
    }
};

TEST_F(SkinWindows, AModalVisibleWindowStartsHiddenAndExposesItsSettings)
{
    RequireWindowObjects("w");
    ASSERT_TRUE(Build(R"(<WINDOW id="w" modal="true" visible="true" title="Tone" opacity="50%"/>)")) << Depths();
    EXPECT_EQ(Depths(), kBalanced);
    // The skin asks for visible="true", yet the value reads 0 because the window is also modal.
    EXPECT_EQ(Value("w.visible"), 0.0);
    EXPECT_EQ(Value("w.modal"), 1.0);
    EXPECT_EQ(Value("w.opacity"), 0.5);
    EXPECT_EQ(Value("w.focus"), 0.0);
    // The title is a string object and not a numeric parameter, so it is looked up by its kind and
    // not through Value.
    auto* title = Find<LookupKinds::IString>("w.title");
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title->GetValue(), "Tone");
    // Neither position is given in the skin, so both hold the unset value.
    EXPECT_EQ(Value("w.h_position"), CWindowController::kUnsetPosition);
    EXPECT_EQ(Value("w.v_position"), CWindowController::kUnsetPosition);

    Param("w.modal")->SetValue(0.0);
    EXPECT_EQ(Value("w.modal"), 0.0);
    title->SetValue("Amp");
    EXPECT_STREQ(title->GetValue(), "Amp");
}

TEST_F(SkinWindows, OpacityTextsAreFractionsOrPercentsHeldInsideZeroToOne)
{
    struct Case
    {
        // A text with a percent sign is taken as hundredths, any other as a fraction, and the
        // result is held to the range: "150%" is 1.5 and becomes 1, "2" becomes 1, "-1" becomes 0.
        // A lone "%" has no number and gives 1.
        const char* text;
        double opacity;
    } cases[] = {{"50%", 0.5}, {"2", 1.0}, {"0.25", 0.25}, {"-1", 0.0}, {"%", 1.0}, {"150%", 1.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        skin.Clear();
        Require("w.opacity");
        ASSERT_TRUE(Build(std::string(R"(<WINDOW id="w" opacity=")") + c.text + R"("/>)"));
        // Compared as float with a few units of tolerance, so rounding in the percent conversion
        // does not matter.
        EXPECT_FLOAT_EQ(float(Value("w.opacity")), float(c.opacity));
    }
}

TEST_F(SkinWindows, PositionsTakeScreensLeftOfTheMainOneAndTheUnsetValue)
{
    Require("w.h_position");
    Require("w.v_position");
    // Only the vertical position is given, so one build shows both origins of the default value:
    // 30 from the skin for v_position, the unset value for h_position.
    ASSERT_TRUE(Build(R"(<WINDOW id="w" v_position="30"/>)"));
    auto* h = Param("w.h_position");
    ASSERT_NE(h, nullptr);
    // The range starts at the lowest 32-bit integer, so a negative coordinate such as the -1280
    // written below is kept and not raised to 0. The unset value is the upper end of the same
    // range.
    EXPECT_EQ(h->GetInfo().GetMinValue(), -2147483648.0);
    EXPECT_EQ(h->GetInfo().GetMaxValue(), CWindowController::kUnsetPosition);
    EXPECT_EQ(h->GetInfo().GetDefaultValue(), CWindowController::kUnsetPosition);
    EXPECT_STREQ(h->GetInfo().GetName(), "H Position");
    EXPECT_EQ(Param("w.v_position")->GetInfo().GetDefaultValue(), 30.0);

    // Written before the window opens: the listeners hear of it at once.
    int notified = 0;
    CT::CLambdaCommand count([&] { ++notified; });
    h->GetValueChangedEvent().Connect(count);
    h->SetValue(-1280.0);
    EXPECT_EQ(h->GetValue(), -1280.0);
    EXPECT_EQ(notified, 1);
    h->SetValue(-1280.0);
    EXPECT_EQ(notified, 1) << "an unchanged position says nothing";
    // The command is local while the parameter belongs to the fixture's skin, which outlives the
    // test body. The link must be cut before the command goes.
    h->GetValueChangedEvent().DisconnectAll(&count);
}

TEST_F(SkinWindows, HidingAWindowThatResetsItsPositionOnCloseUnsetsBothPositions)
{
    struct Case
    {
        const char* reset;
        // The horizontal position after hiding. 100 means that nothing was reset, which is so for
        // "yes", as only "true" and "1" switch the reset on.
        double expected;
    } cases[] = {{"true", CWindowController::kUnsetPosition}, {"1", CWindowController::kUnsetPosition},
                 {"yes", 100.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reset);
        skin.Clear();
        RequireWindowObjects("w");
        ASSERT_TRUE(Build(std::string(R"(<WINDOW id="w" h_position="100" v_position="50" reset_position_on_close=")") +
                          c.reset + R"("/>)"));
        EXPECT_EQ(Value("w.h_position"), 100.0);
        // Writing 0 to the visible parameter is what hides the window and sets off the reset.
        Param("w.visible")->SetValue(0.0);
        EXPECT_EQ(Value("w.h_position"), c.expected);
        // The two positions are reset together or not at all: with no reset the vertical one keeps
        // its 50, otherwise it is unset like the horizontal one.
        EXPECT_EQ(Value("w.v_position"), c.expected == 100.0 ? 50.0 : c.expected);
    }
}

TEST_F(SkinWindows, TheContentOfAWindowExposesItsLayoutUnderTheContentIdentifier)
{
    Require("w.content.width");
    Require("w.width");
    ASSERT_TRUE(Build(R"(<WINDOW id="w" width="120" height="80"><TEXT text="in" width="40" height="20"/></WINDOW>)"))
        << Depths();
    EXPECT_EQ(Depths(), kBalanced);
    // The width written on the WINDOW element arrives at its content cell, under the id
    // "w.content".
    EXPECT_EQ(Value("w.content.width"), 120.0);
    EXPECT_EQ(Param("w.width"), nullptr) << "the window itself is no layout cell";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SkinWindows, AWindowWithoutIdentifierExposesNothingAndStillBuilds)
{
    // With an empty id, a joined name would be ".visible" and a bare one "visible". Both are asked
    // for, so either way of exposing the object would show.
    Require(".visible");
    Require("visible");
    ASSERT_TRUE(Build(R"(<WINDOW visible="false"><WIDGET width="10" height="10"/></WINDOW>)"));
    EXPECT_EQ(Depths(), kBalanced);
    EXPECT_EQ(Param(".visible"), nullptr);
    EXPECT_EQ(Param("visible"), nullptr);
}

} // namespace
} // namespace Corvel::AppEngine
