/*
 * Checks the elements that edit or display one parameter: knobs, buttons, switches, menus,
 * sliders, meters and their invisible forms. The tests load an element into an SParamSkin, take
 * the built widget with Last, and compare its control, graphics or exposed objects with what the
 * attributes ask for. Values pass through a normalised position from 0 to 1 between the widget and
 * the parameter, so a change on either side can be read on the other. Tests that look at drawn
 * frames must hand over a resources manager and a root path before loading, since pictures are
 * requested during the load. Attribute tables cover defaults, scaling and odd values, with a fresh
 * skin for each row.
 */
#include <gtest/gtest.h>

#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "DataModel/GUIWidgets/CGUIImageParamButton.h"
#include "DataModel/GUIWidgets/CGUIImageParamDropDownList.h"
#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "DataModel/GUIWidgets/CGUIImageParamLinearMeter.h"
#include "DataModel/GUIWidgets/CGUIImageParamMeter.h"
#include "DataModel/GUIWidgets/CGUIImageParamToggleSwitch.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamButton.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamDropDownList.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamKnob.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamLinearSlider.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamToggleSwitch.h"
#include "DataModel/GUIWidgets/CSkinLinearParamSlider.h"
#include "GUI/CResourcesManager.h"
#include "Tests/AppEngine/SkinUI/ParamSkinFixture.h"
#include "Tests/AppEngine/SkinUI/SkinUIInputEvents.h"
#include "Tests/GUI/LightWidgetFakes.h"

#include <string>
#include <utility>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

using namespace DataModel::GUIWidgets;
using Corvel::Test::kGain;
using Corvel::Test::kWide;
using Corvel::Test::SParamSkin;
using Corvel::Test::SPictureFolder;
using Corvel::Test::WriteGreyStrip;

TEST(SkinParamWidgets, AKnobBindsItsParameterWhenTheModelLinks)
{
    SParamSkin skin;
    ASSERT_TRUE(skin.Load(R"(<IMAGE_PARAM_KNOB param_id="gain" images_count="9"/>)"))
        << ::testing::PrintToString(skin.Messages(0));
    auto* knob = skin.Last<CGUIImageParamKnob>();
    ASSERT_NE(knob, nullptr);
    // The control must hold the very parameter object of the skin, so addresses are compared, not
    // values.
    EXPECT_EQ(knob->GetControl().GetControlledObject(), &skin.Gain());
    skin.Gain().SetValue(12.0);
    // Gain runs from -24 to 24, so 12 lies at (12 + 24) / 48 = 0.75 of the range.
    EXPECT_DOUBLE_EQ(knob->GetControl().GetPosition(), 0.75);
}

// An element left unbound is legal: it must neither fail the load nor report a thing.
TEST(SkinParamWidgets, AKnobShowsTheFrameOfItsValueAndAnUpwardDragMovesItOverItsPixelRange)
{
    SPictureFolder folder;
    WriteGreyStrip(folder.File("strip9.png"), 9);
    // Declared before the skin and therefore destroyed after it, so the pictures outlive the
    // widgets that draw them.
    GUI::CResourcesManager pictures;
    SParamSkin skin;
    skin.UseResources(pictures);
    // Picture names in the skin are relative, and the root path is joined in front of them. The
    // trailing slash keeps the folder and the file name apart.
    skin.parser.SetRootPath((folder.path.string() + "/").c_str());
    ASSERT_TRUE(skin.Load(R"(<IMAGE_PARAM_KNOB param_id="gain" image="strip9.png" images_count="9" pixel_range="100"/>)"))
        << ::testing::PrintToString(skin.Messages(0));
    auto* knob = skin.Last<CGUIImageParamKnob>();
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetSize(), Core::C2DSize(40, 40)) << "one frame of the strip";
    const Core::C2DPoint centre(knob->GetPosition().x + 20, knob->GetPosition().y + 20);
    // A value of 0 is position 0.5, which selects frame 4 of the frames 0 to 8.
    EXPECT_EQ(skin.GreyAt(centre), 120) << "0 dB is the middle frame";

    GUI::IMouseTarget& mouse = *knob->GetMouseTarget();
    mouse.OnLeftButtonDown(Corvel::Test::CPointerEvent(Core::C2DPoint(20, 30), true));
    // Moving from y = 30 to y = 5 is 25 pixels upward. Over a pixel range of 100 that adds 0.25 to
    // the position, or 12 of the 48 units. The new position of 0.75 selects frame 6, two frames
    // on, which is why the grey level changes from 120 to 160.
    mouse.OnMouseDrag(Corvel::Test::CPointerEvent(Core::C2DPoint(20, 5), true));
    mouse.OnLeftButtonUp(Corvel::Test::CPointerEvent(Core::C2DPoint(20, 5)));
    EXPECT_DOUBLE_EQ(skin.Gain().GetValue(), 12.0);
    EXPECT_EQ(skin.GreyAt(centre), 160);
}

TEST(SkinParamWidgets, AnAbsentOrEmptyBindingQueuesNothingAndLogsNothing)
{
    // The list mixes elements that lack the attribute with elements that carry it empty, as both
    // must be treated as unbound.
    const char* const elements[] = {
        R"(<IMAGE_PARAM_KNOB/>)",
        R"(<IMAGE_PARAM_KNOB param_id=""/>)",
        R"(<IMAGE_PARAM_BUTTON/>)",
        R"(<IMAGE_PARAM_TOGGLE_SWITCH param_id=""/>)",
        R"(<IMAGE_PARAM_MENU_BUTTON/>)",
        R"(<IMAGE_PARAM_METER param_id=""/>)",
    };
    for (const char* element : elements)
    {
        // A new skin for each element keeps the messages and the last widget from being those of
        // an earlier pass.
        SParamSkin skin;
        EXPECT_TRUE(skin.Load(element)) << element;
        EXPECT_EQ(skin.Messages(0), std::vector<std::string>{}) << element;
        EXPECT_NE(skin.Last<GUI::ILightWidget>(), nullptr) << element;
    }
}

TEST(SkinParamWidgets, AnUnknownIdentifierFailsTheLoadAndStillBuildsTheWidget)
{
    SParamSkin skin;
    // The unknown name is found when the bindings are resolved, after the widget has been built.
    // The load therefore returns false, yet the knob exists with a null controlled object, and
    // code that uses such a knob has to expect that null.
    EXPECT_FALSE(skin.Load(R"(<IMAGE_PARAM_KNOB param_id="nope"/>)"));
    EXPECT_EQ(skin.Messages(0), std::vector<std::string>{"nope: Unknown identifier (object does not exist)."});
    auto* knob = skin.Last<CGUIImageParamKnob>();
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetControl().GetControlledObject(), nullptr);
}

TEST(SkinParamWidgets, KnobOptionsFeedTheControlAndTheMouse)
{
    struct SCase
    {
        const char* attributes;
        double containerScale;
        std::int32_t fineFactor;
        double pixelRange;
        int resetModifier;
        bool wheelReversed;
        bool defaultKeys;
        bool fineEditDialog;
    };
    // The first row gives the defaults, and each later row changes one option. A fine ratio of 0
    // is raised to 1. A given pixel range is multiplied by the container scale or by the element's
    // own scaling, so 100 becomes 150 or 200, while -1 selects the default of 60, which stays
    // unscaled even at a scale of 2. The wheel is reversed by "true" but not by "1".
    const SCase cases[] = {
        {"", 1.0, 10, 60, 0, false, true, true},
        {R"(fine_ratio="0")", 1.0, 1, 60, 0, false, true, true},
        {R"(fine_ratio="4")", 1.0, 4, 60, 0, false, true, true},
        {R"(pixel_range="100")", 1.5, 10, 150, 0, false, true, true},
        {R"(pixel_range="100" scaling="2")", 1.0, 10, 200, 0, false, true, true},
        {R"(pixel_range="-1")", 2.0, 10, 60, 0, false, true, true},
        {R"(reset_modifier_key="ctrl")", 1.0, 10, 60, 3, false, true, true},
        {R"(reset_modifier_key="alt")", 1.0, 10, 60, 0, false, true, true},
        {R"(reverse_mouse_wheel="1")", 1.0, 10, 60, 0, false, true, true},
        {R"(reverse_mouse_wheel="true")", 1.0, 10, 60, 0, true, true, true},
        {R"(default_keys_enabled="0")", 1.0, 10, 60, 0, false, false, true},
        {R"(fine_edit_dialog_enabled="false")", 1.0, 10, 60, 0, false, true, false},
    };
    for (const SCase& c : cases)
    {
        SParamSkin skin(c.containerScale);
        // One frame per unit: a wheel step moves one unit.
        ASSERT_TRUE(skin.Load(std::string(R"(<IMAGE_PARAM_KNOB param_id="wide" images_count="601" )") +
                                  c.attributes + "/>",
                              kWide))
            << c.attributes;
        auto* knob = skin.Last<CGUIImageParamKnob>();
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->GetControl().GetFineFactor(), c.fineFactor) << c.attributes;
        // Mouse and keyboard each keep their own pixel range and dialog setting, so both are
        // checked: one attribute has to reach the two of them.
        EXPECT_DOUBLE_EQ(knob->GetMouseControl().GetPixelRange(), c.pixelRange) << c.attributes;
        EXPECT_DOUBLE_EQ(knob->GetKeyboardControl().GetPixelRange(), c.pixelRange) << c.attributes;
        EXPECT_EQ(knob->GetKeyboardControl().IsEnabled(), c.defaultKeys) << c.attributes;
        EXPECT_EQ(knob->GetMouseControl().IsFineEditDialogEnabled(), c.fineEditDialog) << c.attributes;
        EXPECT_EQ(knob->GetKeyboardControl().IsFineEditDialogEnabled(), c.fineEditDialog) << c.attributes;

        // One wheel step up moves the stepped value one step up, down when reversed.
        knob->GetMouseControl().OnMouseWheel(Corvel::Test::CWheelSteps(1));
        EXPECT_DOUBLE_EQ(skin.Param("wide")->GetValue(), c.wheelReversed ? -1.0 : 1.0) << c.attributes;
    }
}

TEST(SkinParamWidgets, TheResetModifierReachesButtonsAsTheirCode)
{
    // The key name is matched with its case: "ctrl" gives code 3, while "Ctrl" is not recognised
    // and leaves 0, the same as no attribute.
    const std::pair<const char*, int> cases[] = {{"", 0}, {R"(reset_modifier_key="ctrl")", 3},
                                                 {R"(reset_modifier_key="Ctrl")", 0}};
    for (const auto& [attributes, code] : cases)
    {
        SParamSkin skin;
        ASSERT_TRUE(skin.Load(std::string("<IMAGE_PARAM_BUTTON ") + attributes + "/>"));
        auto* button = skin.Last<CGUIImageParamButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetUserControl().GetResetModifierKey(), code) << attributes;
    }
}

TEST(SkinParamWidgets, ViewerOptionsConfigureTheControlsMapping)
{
    SParamSkin skin;
    // The flags are written as "1" here and are accepted as true, unlike the wheel option of a
    // knob, which needs the word "true".
    ASSERT_TRUE(skin.Load(R"(<IMAGE_PARAM_KNOB param_id="gain" positions_count="5" reverse="1" zoom="2" offset="0.5"
                              enable_positions_zoom="1" positions_zoom_base_factor="3" max_positions_zoom="7"/>)"));
    auto* knob = skin.Last<CGUIImageParamKnob>();
    ASSERT_NE(knob, nullptr);
    const DataModel::Controls::CParamControl& control = knob->GetControl();
    EXPECT_EQ(control.GetStepsCount(), 5);
    EXPECT_TRUE(control.IsReverse());
    EXPECT_DOUBLE_EQ(control.GetZoom(), 2.0);
    EXPECT_DOUBLE_EQ(control.GetZoomOffset(), 0.5);
    EXPECT_TRUE(control.GetZoomSteps());
}

TEST(SkinParamWidgets, TheZoomObjectRangesFromOneToMaxZoomUnlessTheSkinOverridesIt)
{
    // Without attributes the zoom reaches 10. max_zoom replaces that maximum, and zoom.max, set on
    // the exposed object itself, wins over max_zoom, so the last case ends at 3 and not 4.
    const std::pair<const char*, double> cases[] = {
        {"", 10.0}, {R"(max_zoom="4")", 4.0}, {R"(max_zoom="4" zoom.max="3")", 3.0}};
    for (const auto& [attributes, maximum] : cases)
    {
        SParamSkin skin;
        ASSERT_TRUE(skin.Load(std::string(R"(<IMAGE_PARAM_KNOB id="k" param_id="gain" )") + attributes + "/>"));
        ISkinModel::ICaptureParam* zoom = skin.Param("k.zoom");
        ASSERT_NE(zoom, nullptr) << attributes;
        EXPECT_DOUBLE_EQ(zoom->GetInfo().GetMinValue(), 1.0) << attributes;
        EXPECT_DOUBLE_EQ(zoom->GetInfo().GetMaxValue(), maximum) << attributes;
        // The value 3 lies within all three ranges, the narrowest of which ends at exactly 3, so
        // it must reach the control unclamped in each case.
        zoom->SetValue(3.0);
        EXPECT_DOUBLE_EQ(skin.Last<CGUIImageParamKnob>()->GetControl().GetZoom(), 3.0);
    }
}

TEST(SkinParamWidgets, AKnobsValueObjectSetsItsPositionWhileAMetersOnlyReads)
{
    SParamSkin skin;
    ASSERT_TRUE(skin.Load(R"(<IMAGE_PARAM_KNOB id="k" param_id="gain" images_count="9"/>)"
                          R"(<IMAGE_PARAM_METER id="m" param_id="gain" images_count="9"/>)"));
    ISkinModel::ICaptureParam* knobValue = skin.Param("k.value");
    ASSERT_NE(knobValue, nullptr);
    // The position is limited to 1, so writing 1.5 puts the gain at its top of 24 and reads back
    // as 1. Writing 0.25 gives -24 + 0.25 * 48 = -12.
    knobValue->SetValue(1.5);
    EXPECT_DOUBLE_EQ(skin.Gain().GetValue(), 24.0);
    EXPECT_DOUBLE_EQ(knobValue->GetValue(), 1.0);
    knobValue->SetValue(0.25);
    EXPECT_DOUBLE_EQ(skin.Gain().GetValue(), -12.0);

    // Param returns null for an object that can only be read, while ConstParam finds it. The pair
    // of checks therefore proves that the value exists and is not writable.
    EXPECT_EQ(skin.Param("m.value"), nullptr);
    ISkinModel::IConstCaptureParam* meterValue = skin.ConstParam("m.value");
    ASSERT_NE(meterValue, nullptr);
    // The meter is bound to the same gain, so it shows the 0.25 last written through the knob.
    EXPECT_DOUBLE_EQ(meterValue->GetValue(), 0.25);
}

TEST(SkinParamWidgets, AKnobWithoutIdExposesNothingButStillBindsAndReadsItsOptions)
{
    SParamSkin skin;
    ASSERT_TRUE(skin.Load(R"(<IMAGE_PARAM_KNOB param_id="gain" fine_ratio="3"/>)"));
    // Exposed names are the id, a dot and a suffix. With no id the names would start at the dot,
    // and nothing may be registered under them.
    EXPECT_EQ(skin.Object(".value"), nullptr);
    EXPECT_EQ(skin.Object(".pushed"), nullptr);
    auto* knob = skin.Last<CGUIImageParamKnob>();
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetControl().GetControlledObject(), &skin.Gain());
    EXPECT_EQ(knob->GetControl().GetFineFactor(), 3);
}

TEST(SkinParamWidgets, ButtonsExposeAReadOnlyPushedStateAndAWritableLoop)
{
    // Looping is on by default. "false" and "0" switch it off, but "no" is not understood as a
    // boolean and leaves the default in place.
    const std::pair<const char*, bool> cases[] = {{"", true}, {R"(loop="false")", false}, {R"(loop="0")", false},
                                                  {R"(loop="no")", true}};
    for (const auto& [attributes, loop] : cases)
    {
        SParamSkin skin;
        ASSERT_TRUE(skin.Load(std::string(R"(<IMAGE_PARAM_BUTTON id="b" param_id="gain" )") + attributes + "/>"));
        auto* button = skin.Last<CGUIImageParamButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetLoop(), loop) << attributes;

        EXPECT_EQ(skin.Param("b.pushed"), nullptr) << "read-only";
        ISkinModel::IConstCaptureParam* pushed = skin.ConstParam("b.pushed");
        ASSERT_NE(pushed, nullptr);
        EXPECT_STREQ(pushed->GetInfo().GetName(), "Pushed");
        EXPECT_DOUBLE_EQ(pushed->GetValue(), 0.0);
        // The state is changed on the button after the object was fetched, which shows that the
        // object reads the live state and does not keep a copy from the load.
        button->GetPushableState().SetPushed(true);
        EXPECT_DOUBLE_EQ(pushed->GetValue(), 1.0);

        ISkinModel::ICaptureParam* loopObject = skin.Param("b.loop");
        ASSERT_NE(loopObject, nullptr);
        EXPECT_STREQ(loopObject->GetInfo().GetName(), "Loop");
        EXPECT_DOUBLE_EQ(loopObject->GetValue(), loop ? 1.0 : 0.0);
        // Writes the opposite of the starting value, so the check fails for either case if the
        // write does not reach the button.
        loopObject->SetValue(loop ? 0.0 : 1.0);
        EXPECT_EQ(button->GetLoop(), !loop);
    }
}

TEST(SkinParamWidgets, StateImagesComeFromTheNamedFileOrAFileBesideItWithTheStateSuffix)
{
    // Requested in the order normal, disabled, hover, focus, pushed.
    struct SCase
    {
        const char* attributes;
        const char* hover;
        const char* pushed;
    };
    // An image named for a state wins. Otherwise a file beside the normal image with the state
    // suffix is used if the folder has it, and else the normal image. The folder holds
    // knob_hover.png but no pushed counterpart, so in the first row hover gets its own file while
    // pushed falls back to knob.png.
    const SCase cases[] = {
        {R"(image="knob.png")", "knob_hover.png", "knob.png"},
        {R"(image="knob.png" image_hover="other.png")", "other.png", "knob.png"},
        {R"(image="knob.png" image_pushed="other.png")", "knob_hover.png", "other.png"},
    };
    for (const SCase& c : cases)
    {
        // These files have to exist before the load, because the choice of image depends on which
        // names are found in the folder.
        SPictureFolder folder({"knob.png", "knob_hover.png", "other.png"});
        SParamSkin skin;
        skin.parser.SetRootPath((folder.path.string() + "/").c_str());
        ASSERT_TRUE(skin.Load(std::string("<IMAGE_PARAM_KNOB ") + c.attributes + "/>"));
        std::vector<std::string> requested;
        // Other kinds of resources can be recorded in the same list, so only the two image kinds
        // are kept. Their order is then the order of the states.
        for (const auto& request : skin.resources.requests)
            if (request.kind == "image" || request.kind == "masked image")
                requested.push_back(request.name);
        // An assertion and not an expectation, because the lines below index into the list and
        // would read past its end if fewer images had been requested.
        ASSERT_EQ(requested.size(), 5u) << c.attributes;
        EXPECT_EQ(requested[0], folder.File("knob.png")) << c.attributes;
        EXPECT_EQ(requested[2], folder.File(c.hover)) << c.attributes;
        EXPECT_EQ(requested[4], folder.File(c.pushed)) << c.attributes;
    }
}

TEST(SkinParamWidgets, AMenuButtonWritesItsCaptionWithTheSkinsTemplateAndFormat)
{
    SParamSkin skin;
    ASSERT_TRUE(skin.Load(R"(<IMAGE_PARAM_MENU_BUTTON param_id="gain" content="Gain {value}" value_format=".1"/>)"));
    auto* menu = skin.Last<CGUIImageParamDropDownList>();
    ASSERT_NE(menu, nullptr);
    // The stored template is compared before any value is put in, so the placeholder must still be
    // there unchanged.
    EXPECT_STREQ(menu->GetMenuAction().GetTextViewer().GetDataToText().GetTemplate(), "Gain {value}");
    EXPECT_EQ(menu->GetControl().GetControlledObject(), &skin.Gain());
}

TEST(SkinParamWidgets, AMeterTakesItsFramesCountAndBindsReadOnly)
{
    SParamSkin skin;
    ASSERT_TRUE(skin.Load(R"(<IMAGE_PARAM_METER param_id="gain" images_count="9"/>)"));
    auto* meter = skin.Last<CGUIImageParamMeter>();
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->GetMeterGraphics().GetImagesCount(), 9);
    // A meter views its parameter through the read-only interface, so the expected object is taken
    // from ConstParam and not from Gain.
    EXPECT_EQ(meter->GetViewer().GetViewedObject(), skin.ConstParam("gain"));
}

// Gives the test table one function signature for widget classes that each have their own
// GetControl. It returns null when the element built a different class than the row names, so the
// caller must check the result before using it.
template <class Widget>
DataModel::Controls::CParamControl* ControlOf(GUI::ILightWidget* widget)
{
    auto* typed = dynamic_cast<Widget*>(widget);
    return typed != nullptr ? &typed->GetControl() : nullptr;
}

TEST(SkinParamWidgets, InvisibleElementsTakeTheirSizeAtTheElementScaleAndBind)
{
    struct SCase
    {
        const char* element;
        DataModel::Controls::CParamControl* (*control)(GUI::ILightWidget*);
    };
    const SCase cases[] = {
        {"INVISIBLE_PARAM_KNOB", &ControlOf<CGUIInvisibleParamKnob>},
        {"INVISIBLE_PARAM_BUTTON", &ControlOf<CGUIInvisibleParamButton>},
        {"INVISIBLE_PARAM_TOGGLE_SWITCH", &ControlOf<CGUIInvisibleParamToggleSwitch>},
        {"INVISIBLE_PARAM_SLIDER", &ControlOf<CGUIInvisibleParamLinearSlider>},
        {"INVISIBLE_PARAM_MENU_BUTTON", &ControlOf<CGUIInvisibleParamDropDownList>},
    };
    for (const SCase& c : cases)
    {
        SParamSkin skin(2.0);
        ASSERT_TRUE(skin.Load(std::string("<") + c.element + R"( param_id="gain" width="30" height="20"/>)"))
            << c.element << ::testing::PrintToString(skin.Messages(0));
        GUI::ILightWidget* widget = skin.Last<GUI::ILightWidget>();
        ASSERT_NE(widget, nullptr) << c.element;
        // The scale of 2 turns 30 by 20 into 60 by 40. An invisible element has no picture to take
        // a size from, so width and height are what define the area that reacts to the mouse.
        EXPECT_EQ(widget->GetSize(), Core::C2DSize(60, 40)) << c.element;
        DataModel::Controls::CParamControl* control = c.control(widget);
        ASSERT_NE(control, nullptr) << c.element;
        EXPECT_EQ(control->GetControlledObject(), &skin.Gain()) << c.element;
    }
}

TEST(SkinParamWidgets, SliderLengthsScaleWhileItsPositionsCountIsSetEvenWhenAbsent)
{
    struct SCase
    {
        const char* attributes;
        int stepsCount;
        int marginBefore;
        int marginAfter;
        double pixelRange;
    };
    // At an element scale of 2; without pictures the track has no length of its own.
    const SCase cases[] = {
        {"", -1, 0, 0, -1},
        {R"(positions_count="5" margin_before="3" margin_after="2")", 5, 6, 4, -1},
        {R"(pixel_range="40")", -1, 0, 0, 80},
    };
    for (const SCase& c : cases)
    {
        SParamSkin skin(2.0);
        ASSERT_TRUE(skin.Load(std::string(R"(<IMAGE_PARAM_SLIDER param_id="gain" )") + c.attributes + "/>"))
            << c.attributes;
        auto* slider = skin.Last<CSkinLinearParamSlider>();
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetControl().GetStepsCount(), c.stepsCount) << c.attributes;
        EXPECT_EQ(slider->GetSliderGraphics().GetTrack().GetStartMargin(), c.marginBefore) << c.attributes;
        EXPECT_EQ(slider->GetSliderGraphics().GetTrack().GetEndMargin(), c.marginAfter) << c.attributes;
        // In the table -1 marks a row that does not check the pixel range; it is not an expected
        // value.
        if (c.pixelRange != -1)
            EXPECT_DOUBLE_EQ(slider->GetMouseControl().GetPixelRange(), c.pixelRange) << c.attributes;
        EXPECT_EQ(slider->GetControl().GetControlledObject(), &skin.Gain());
    }
}

TEST(SkinParamWidgets, ALinearMeterBindsReadOnlyAndExposesAReadOnlyValue)
{
    // At a scale of 1.5 the margins of 2 and 4 become 3 and 6, whole numbers, so the test does not
    // depend on how fractions are rounded.
    SParamSkin skin(1.5);
    ASSERT_TRUE(skin.Load(R"(<IMAGE_PARAM_LINEAR_METER id="m" param_id="gain" orientation="horizontal"
                              margin_before="2" margin_after="4"/>)"));
    auto* meter = skin.Last<CGUIImageParamLinearMeter>();
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->GetViewer().GetViewedObject(), skin.ConstParam("gain"));
    EXPECT_TRUE(meter->GetMeterGraphics().GetTrack().IsHorizontal());
    EXPECT_EQ(meter->GetMeterGraphics().GetTrack().GetStartMargin(), 3);
    EXPECT_EQ(meter->GetMeterGraphics().GetTrack().GetEndMargin(), 6);
    EXPECT_EQ(skin.Param("m.value"), nullptr);
    // The gain changes after the load, so the exposed value has to follow it: 24 is the top of the
    // range and reads as 1.
    skin.Gain().SetValue(24.0);
    ASSERT_NE(skin.ConstParam("m.value"), nullptr);
    EXPECT_DOUBLE_EQ(skin.ConstParam("m.value")->GetValue(), 1.0);
}

// Values a skin may carry by mistake or on purpose: each builds a widget that draws and
// takes a drag and the wheel without harm.
TEST(SkinParamWidgets, HostileOptionValuesBuildWidgetsThatDrawAndTakeInput)
{
    // The rows cover zero and negative counts, a frame count too large for 32 bits, a maximum that
    // is not a number, and margins larger than the widget. Each is a value the load has to accept,
    // so it returns true for every row.
    const char* const cases[] = {
        R"(<IMAGE_PARAM_KNOB param_id="gain" image="strip9.png" images_count="0"/>)",
        R"(<IMAGE_PARAM_KNOB param_id="gain" image="strip9.png" images_count="-5"/>)",
        R"(<IMAGE_PARAM_KNOB param_id="gain" image="strip9.png" images_count="99999999999"/>)",
        R"(<IMAGE_PARAM_KNOB param_id="gain" image="strip9.png" pixel_range="0"/>)",
        R"(<IMAGE_PARAM_KNOB param_id="gain" image="strip9.png" pixel_range="-40"/>)",
        R"(<IMAGE_PARAM_KNOB param_id="gain" image="strip9.png" positions_count="-7" fine_ratio="-3"/>)",
        R"(<IMAGE_PARAM_KNOB param_id="gain" image="strip9.png" zoom="-2" offset="7" max_zoom="nan"/>)",
        R"(<IMAGE_PARAM_KNOB param_id="gain" image="strip9.png" positions_zoom_base_factor="-1"
                            enable_positions_zoom="true" max_positions_zoom="0"/>)",
        R"(<IMAGE_PARAM_KNOB param_id="gain" image="strip9.png" mouse_wheel_end_capture_delay_ms="-1"/>)",
        R"(<IMAGE_PARAM_BUTTON param_id="gain" image="strip9.png" images_count="-1"/>)",
        R"(<IMAGE_PARAM_METER param_id="gain" image="strip9.png" images_count="0"/>)",
        R"(<IMAGE_PARAM_SLIDER param_id="gain" image="strip9.png" thumb_image="strip9.png" margin_before="-50"
                              margin_after="99999" pixel_range="0"/>)",
        R"(<XYZ_PARAM_SCRATCH_PAD x_param_id="gain" x_pixel_range="0" y_pixel_range="-3" width="-5"/>)",
        R"(<XYZ_IMAGE_PARAM_JOYSTICK x_param_id="gain" thumb_image="strip9.png" margin="-30" thumb_width="-9"
                                    width="20" height="20"/>)",
    };
    SPictureFolder folder;
    WriteGreyStrip(folder.File("strip9.png"), 9);
    // Shared by all rows and declared outside the loop, so it outlives each of the skins that draw
    // from it.
    GUI::CResourcesManager pictures;
    for (const char* element : cases)
    {
        SParamSkin skin;
        skin.UseResources(pictures);
        skin.parser.SetRootPath((folder.path.string() + "/").c_str());
        EXPECT_TRUE(skin.Load(element)) << element << ::testing::PrintToString(skin.Messages(0));
        GUI::ILightWidget* widget = skin.Last<GUI::ILightWidget>();
        ASSERT_NE(widget, nullptr) << element;
        // The colour is ignored; the call is made to have the widget drawn once with its starting
        // value. The same call at the end of the loop draws it again after the input has changed
        // its state.
        skin.ColourAt(Core::C2DPoint(1, 1));
        GUI::IMouseTarget& mouse = *widget->GetMouseTarget();
        mouse.OnLeftButtonDown(Corvel::Test::CPointerEvent(Core::C2DPoint(2, 2), true));
        // The drag ends at y = -40, above the widget's top edge, so the movement is 42 pixels and
        // continues outside the widget.
        mouse.OnMouseDrag(Corvel::Test::CPointerEvent(Core::C2DPoint(2, -40), true));
        mouse.OnLeftButtonUp(Corvel::Test::CPointerEvent(Core::C2DPoint(2, -40)));
        mouse.OnMouseWheel(Corvel::Test::CWheelSteps(3));
        const double value = skin.Gain().GetValue();
        // Whatever the options did to the mapping, the gain must stay within its own range.
        // Comparisons with a value that is not a number are false, so such a result fails here as
        // well.
        EXPECT_TRUE(value >= -24.0 && value <= 24.0) << element << ": " << value;
        skin.ColourAt(Core::C2DPoint(1, 1));
    }
}

} // namespace
} // namespace Corvel::AppEngine
