/*
 * Checks the three elements that show a parameter as text: a display, a control that is dragged
 * like a knob, and an edit box. The tests load a skin that declares the gain parameter, fetch the
 * widget, then change the parameter or the widget and compare the text or value on the other side.
 * The colour test instead calls the handler's start and end methods directly with an attribute
 * set. Failure is checked through both the result of the load and the level 0 messages.
 */
#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "DataModel/GUIWidgets/CGUIParamTextWidget.h"
#include "DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Graphics/CTextDrawer.h"
#include "Tests/AppEngine/SkinUI/ParamSkinFixture.h"
#include "Tests/AppEngine/SkinUI/ParsedSkinFixture.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Corvel::AppEngine
{
namespace
{

using Corvel::Test::Attributes;
using Corvel::Test::kGain;
using Corvel::Test::SParsedSkin;
using DataModel::GUIWidgets::CGUIParamTextControl;
using DataModel::GUIWidgets::CGUIParamTextWidget;

TEST(SkinParamTexts, AParamTextShowsItsParametersTextOnceLinkedAndFollowsIt)
{
    SParsedSkin skin;
    ASSERT_TRUE(skin.Load(std::string(kGain) + R"(<PARAM_TEXT param_id="gain" content="{value} dB" value_format=".3"/>)"))
        << ::testing::PrintToString(skin.Messages(0));
    auto* text = skin.Last<CGUIParamTextWidget>();
    ASSERT_NE(text, nullptr);
    // No value has been set yet, so this text can come only from linking the widget to its
    // parameter during the load. The ".3" format gives the three decimals, and the rest of the
    // template is kept as written.
    EXPECT_STREQ(text->GetViewer().GetValue(), "0.000 dB");
    skin.Param("gain")->SetValue(12.0);
    EXPECT_STREQ(text->GetViewer().GetValue(), "12.000 dB");
    EXPECT_FALSE(text->IsMouseSensitive()) << "a parameter text only shows";
}

TEST(SkinParamTexts, AParamTextWithAWidthLaysItsTextOutInThatWidthAtTheElementScale)
{
    // The width scales with the container: 80 at a scale of 2 gives 160. Adding a height in the
    // last case must leave the width at 80.
    const struct
    {
        double containerScale;
        const char* size;
        int width;
    } cases[] = {{1.0, R"(width="80")", 80}, {2.0, R"(width="80")", 160}, {1.0, R"(width="80" height="30")", 80}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.size) + " at " + std::to_string(c.containerScale));
        SParsedSkin skin(c.containerScale);
        ASSERT_TRUE(skin.Load(std::string(kGain) + "<PARAM_TEXT param_id=\"gain\" " + c.size + "/>"));
        auto* text = skin.Last<CGUIParamTextWidget>();
        ASSERT_NE(text, nullptr);
        // Both the drawer and the widget are measured, because the text could be laid out in one
        // width while the widget occupies another.
        EXPECT_EQ(text->GetDrawer().GetSize().width, c.width);
        EXPECT_EQ(text->GetSize().width, c.width);
    }
}

TEST(SkinParamTexts, AParamTextWithoutASizeTakesTheSizeOfItsText)
{
    SParsedSkin skin;
    ASSERT_TRUE(skin.Load(std::string(kGain) + R"(<PARAM_TEXT param_id="gain" content="{value}"/>)" +
                          R"(<PARAM_TEXT param_id="gain" content="{value} and a much longer tail"/>)"));
    // The iterator is created for the caller, who owns it, hence the unique_ptr. Both widgets are
    // needed here, so the test walks the children of the root and relies on getting them in skin
    // order: widths[0] is the short text and widths[1] the long one.
    std::unique_ptr<GUI::ILightWidgetIterator> children(skin.root.CreateChildIterator());
    std::vector<int> widths;
    for (children->First(); !children->IsDone(); children->Next())
        widths.push_back(children->Current()->GetSize().width);
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_GT(widths[0], 0);
    EXPECT_GT(widths[1], widths[0]) << "the longer text is wider";
}

struct SColorCase
{
    const char* name;
    Containers::CNamedAttributes attributes;
    // Disabled, normal, focus, hover, pushed: "n" the element's text colour, else "#rrggbb".
    const char* expected[5];
};

TEST(SkinParamTexts, AParamTextControlsStateColoursFallBackOnTheStateBefore)
{
    // The fallback runs hover to normal, focus to hover, pushed to focus. With only hover red,
    // focus and pushed turn red too; once focus is green, pushed follows it and becomes green
    // while hover stays red. Disabled does not join this chain and falls back on the normal
    // colour.
    const SColorCase cases[] = {
        {"only hover", Attributes({{"text_color_hover", "#ff0000"}}), {"n", "n", "#ff0000", "#ff0000", "#ff0000"}},
        {"focus over hover", Attributes({{"text_color_hover", "#ff0000"}, {"text_color_focus", "#00ff00"}}),
         {"n", "n", "#00ff00", "#ff0000", "#00ff00"}},
        {"all five", Attributes({{"text_color_disabled", "#111111"}, {"text_color_hover", "#222222"},
                                 {"text_color_focus", "#333333"}, {"text_color_pushed", "#444444"}}),
         {"#111111", "n", "#333333", "#222222", "#444444"}},
        {"none", Attributes({}), {"n", "n", "n", "n", "n"}},
    };
    for (const SColorCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SParsedSkin skin;
        // The table entry is constant, so a copy receives the attributes shared by all cases. The
        // text_color added here is the normal colour, shown as "n" in the table, and makes the
        // fifth colour of the "all five" case.
        Containers::CNamedAttributes attributes(c.attributes);
        attributes.SetValue("param_id", "gain");
        attributes.SetValue("text_color", "#0a0b0c");
        ASSERT_TRUE(skin.handler.StartParamTextControl(attributes));
        // The widget is taken from the context between the start and end calls, while its element
        // is still the open one. No parameter is declared in this skin; the state colours are read
        // without it.
        auto* text = dynamic_cast<CGUIParamTextControl*>(skin.handler.GetExplicitContext().lightWidget);
        skin.handler.EndWidget();
        ASSERT_NE(text, nullptr);
        for (int state = 0; state < 5; ++state)
        {
            const std::string expected = std::string(c.expected[state]) == "n" ? "#0a0b0c" : c.expected[state];
            // "#rrggbb" packed with red in the low byte.
            const unsigned long hex = std::stoul(expected.substr(1), nullptr, 16);
            // Swaps the outer two bytes and keeps the middle one: "#0a0b0c" parses to 0x0a0b0c and
            // becomes 0x0a | 0x0b00 | 0x0c0000 = 0x0c0b0a.
            const std::uint32_t wanted = ((hex >> 16) & 0xff) | (hex & 0xff00) | ((hex & 0xff) << 16);
            EXPECT_EQ(text->GetTextGraphics().GetStateTextColor(state).GetRGB(), wanted) << "state " << state;
        }
    }
}

TEST(SkinParamTexts, AParamTextControlEditsItsParameterLikeAKnobAndShowsItsText)
{
    SParsedSkin skin;
    ASSERT_TRUE(skin.Load(std::string(kGain) +
                          R"(<PARAM_TEXT_CONTROL id="t" param_id="gain" content="{value}" value_format=".2" fine_edit_dialog_enabled="0"/>)"))
        << ::testing::PrintToString(skin.Messages(0));
    auto* text = skin.Last<CGUIParamTextControl>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetControl().GetControlledObject(), skin.Param("gain"));
    EXPECT_STREQ(text->GetTextViewer().GetValue(), "0.00");
    EXPECT_FALSE(text->GetMouseControl().IsFineEditDialogEnabled());
    EXPECT_TRUE(text->IsMouseSensitive());
    ISkinModel::ICaptureParam* value = skin.Param("t.value");
    ASSERT_NE(value, nullptr) << "the control options expose the normalised value";
    // The exposed object takes a position from 0 to 1, not decibels. Position 1 is the top of the
    // range, so the parameter becomes 24 and the text follows through its own link.
    value->SetValue(1.0);
    EXPECT_EQ(skin.Param("gain")->GetValue(), 24.0);
    EXPECT_STREQ(text->GetTextViewer().GetValue(), "24.00");
}

TEST(SkinParamTexts, AParamTextEditBoxBindsAWritableParameterAndCountsItsEditsAsGestures)
{
    SParsedSkin skin;
    ASSERT_TRUE(skin.Load(std::string(kGain) + R"(<PARAM_TEXT_EDIT_BOX param_id="gain" content="{value}" value_format=".3"/>)"))
        << ::testing::PrintToString(skin.Messages(0));
    // The edit box is read from the widget member of the effective context, not fetched with Last
    // as the light widgets of the other two elements are.
    auto* box = dynamic_cast<DataModel::GUIWidgets::CGUISysParamTextEditBox*>(skin.handler.GetEffectiveContext().widget);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetParamTextControl().GetControlledObject(), skin.Param("gain"));
    EXPECT_STREQ(box->GetParamTextControl().GetValue(), "0.000");
    // The begin and end calls must be paired around the edit. The capture is seen on the skin's
    // shared data, so an end left out would leave the whole skin marked as captured.
    box->GetParamTextControl().BeginCapture();
    EXPECT_TRUE(skin.skinData.IsCaptured()) << "an edit of the box is a gesture of the skin";
    // The typed text is converted back to a number, so "12" without decimals or a unit writes 12.0
    // to the parameter.
    box->GetParamTextControl().SetValue("12");
    box->GetParamTextControl().EndCapture();
    EXPECT_FALSE(skin.skinData.IsCaptured());
    EXPECT_EQ(skin.Param("gain")->GetValue(), 12.0);
}

TEST(SkinParamTexts, ATextElementNamingAnUnknownParameterFailsTheLoadOncePerBinding)
{
    // The text control holds both a control and a text viewer on the same parameter, so one wrong
    // identifier is reported twice. The other two elements bind once and report once.
    const struct
    {
        const char* element;
        std::size_t bindings;
    } cases[] = {{R"(<PARAM_TEXT param_id="nope"/>)", 1},
                 {R"(<PARAM_TEXT_CONTROL param_id="nope"/>)", 2},
                 {R"(<PARAM_TEXT_EDIT_BOX param_id="nope"/>)", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        SParsedSkin skin;
        EXPECT_FALSE(skin.Load(std::string(kGain) + c.element));
        EXPECT_EQ(skin.Messages(0),
                  std::vector<std::string>(c.bindings, "nope: Unknown identifier (object does not exist)."));
    }
}

TEST(SkinParamTexts, TextElementsWithoutABindingLoadAndReportNothing)
{
    // An empty param_id counts as no binding at all, not as an unknown identifier, so it gives no
    // message. The skin declares no parameter here, which shows that these elements do not need
    // one.
    for (const char* element : {R"(<PARAM_TEXT/>)", R"(<PARAM_TEXT_CONTROL param_id=""/>)", R"(<PARAM_TEXT_EDIT_BOX/>)"})
    {
        SCOPED_TRACE(element);
        SParsedSkin skin;
        EXPECT_TRUE(skin.Load(element));
        EXPECT_TRUE(skin.Messages(0).empty());
    }
}

} // namespace
} // namespace Corvel::AppEngine
