/*
 * Loads small skins holding one joystick, pad or zoom selector and checks how its axes bind to
 * parameters, start enabled or disabled, scale their lengths and report a missing binding. Each
 * test builds an SParamSkin, loads the element, takes the built widget with Last and reads its
 * axis controls. Elements with an id also expose objects named "id.option", and these share state
 * with the widget: a value written to the object is read back from the control, or from the
 * parameter behind it. Loading has to come first, because the widget and its objects result from
 * it. A skin lives for one test or one loop pass, so no values carry over.
 */
#include <gtest/gtest.h>

#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "DataModel/GUIWidgets/CGUIImageParamJoystick.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamPad.h"
#include "DataModel/GUIWidgets/CGUIParamMouseCoordinates.h"
#include "DataModel/GUIWidgets/CGUIXYZoomSelector.h"
#include "DataModel/GUIWidgets/CParamScratchPad.h"
#include "Tests/AppEngine/SkinUI/ParamSkinFixture.h"

#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

using namespace DataModel::GUIWidgets;
using Corvel::Test::SParamSkin;
using Corvel::Test::SPictureFolder;
using Messages = std::vector<std::string>;

// All three parameters run from 0 to 1, so a parameter's value equals its normalised position and
// the expected numbers need no range conversion.
constexpr const char* kAxes = R"(<PARAM id="a" min="0" max="1"/><PARAM id="b" min="0" max="1"/>)"
                              R"(<PARAM id="c" min="0" max="1"/>)";

TEST(SkinPads, AJoystickWithOnlyAnXAxisDisablesYAndZAndRunsWithoutZSilently)
{
    SParamSkin skin;
    ASSERT_TRUE(skin.Load(R"(<XYZ_IMAGE_PARAM_JOYSTICK id="j" x_param_id="a"/>)", kAxes));
    auto* joystick = skin.Last<CGUIImageParamJoystick>();
    ASSERT_NE(joystick, nullptr);
    EXPECT_EQ(joystick->GetXControl().GetControlledObject(), skin.Param("a"));
    EXPECT_TRUE(joystick->GetXControl().IsEnabled());
    EXPECT_FALSE(joystick->GetYControl().IsEnabled());
    EXPECT_FALSE(joystick->GetZControl().IsEnabled());
    EXPECT_FALSE(joystick->GetMouseControl().IsFineEditDialogEnabled()) << "the z axis's dialog is gone";
    // Level 1 collects the warnings and level 0 the messages of a failed load. One bound axis out
    // of three is enough to keep both empty.
    EXPECT_EQ(skin.Messages(1), Messages{});
    EXPECT_EQ(skin.Messages(0), Messages{});
    EXPECT_NE(skin.Param("j.x_enabled"), nullptr);
    EXPECT_EQ(skin.Object("j.y_enabled"), nullptr) << "only bound axes expose their enable state";
}

TEST(SkinPads, ABoundAxisOfAJoystickOrClickPadCanStartDisabled)
{
    for (const char* element : {"XYZ_IMAGE_PARAM_JOYSTICK", "XYZ_PARAM_CLICK_PAD"})
    {
        SParamSkin skin;
        ASSERT_TRUE(skin.Load(std::string("<") + element +
                                  R"( id="p" x_param_id="a" y_param_id="b" y_enabled="0" width="10" height="10"/>)",
                              kAxes))
            << element;
        // y_enabled="0" sets the starting value of the exposed object, while x has no such
        // attribute and starts at 1. Both axes are bound, which an axis needs to get this object
        // on a joystick.
        ASSERT_NE(skin.Param("p.y_enabled"), nullptr) << element;
        EXPECT_DOUBLE_EQ(skin.Param("p.y_enabled")->GetValue(), 0.0) << element;
        EXPECT_DOUBLE_EQ(skin.Param("p.x_enabled")->GetValue(), 1.0) << element;
        skin.Param("p.y_enabled")->SetValue(1.0);
        // The two elements build unrelated pad classes, so the widget is fetched by its base type
        // and cast to each in turn. A third class would reach ADD_FAILURE instead of passing
        // unchecked.
        auto* pad = skin.Last<GUI::ILightWidget>();
        if (auto* joystick = dynamic_cast<CGUIImageParamJoystick*>(pad))
            EXPECT_TRUE(joystick->GetYControl().IsEnabled());
        else if (auto* click = dynamic_cast<CGUIInvisibleParamPad*>(pad))
            EXPECT_TRUE(click->GetYControl().IsEnabled());
        else
            ADD_FAILURE() << element;
    }
}

TEST(SkinPads, AScratchPadLeavesItsUnboundAxesEnabled)
{
    SParamSkin skin;
    ASSERT_TRUE(skin.Load(R"(<XYZ_PARAM_SCRATCH_PAD x_param_id="a" y_param_id="b"/>)", kAxes));
    auto* pad = skin.Last<CParamScratchPad>();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetXControl().GetControlledObject(), skin.Param("a"));
    EXPECT_EQ(pad->GetYControl().GetControlledObject(), skin.Param("b"));
    EXPECT_EQ(pad->GetZControl().GetControlledObject(), nullptr);
    // With y and z both left out of the joystick, its axes are disabled; here the unbound z axis
    // stays enabled although it controls no object.
    EXPECT_TRUE(pad->GetZControl().IsEnabled());
    EXPECT_EQ(skin.Messages(1), Messages{});
}

TEST(SkinPads, APadBoundToNothingWarnsWithTheSkinsPathAndIsStillBuilt)
{
    struct SCase
    {
        const char* element;
        const char* warning;
    };
    // A null warning means the element loads silently even with nothing bound, as the zoom
    // selector does. The wording also differs by element: the two-axis pad names x or y, the
    // others x, y or z.
    const SCase cases[] = {
        {"XY_PARAM_PAD", ", not connected to any parameter (x or y)"},
        {"XYZ_PARAM_SCRATCH_PAD", ", not connected to any parameter (x, y or z)"},
        {"XYZ_IMAGE_PARAM_JOYSTICK", ", not connected to any parameter (x, y or z)"},
        {"XYZ_PARAM_CLICK_PAD", ", not connected to any parameter (x, y or z)"},
        {"XY_ZOOM_SELECT_PAD", nullptr},
    };
    for (const SCase& c : cases)
    {
        // The warning starts with the path of the skin, so the skin is loaded from a named file
        // here and the expected text is built as that path plus the suffix from the table.
        SPictureFolder folder;
        const std::string path = folder.File("skin.xml");
        SParamSkin skin;
        EXPECT_TRUE(skin.LoadFile(path, std::string("<") + c.element + "/>")) << c.element;
        EXPECT_NE(skin.Last<GUI::ILightWidget>(), nullptr) << c.element;
        EXPECT_EQ(skin.Messages(1), c.warning != nullptr ? Messages{path + c.warning} : Messages{}) << c.element;
        EXPECT_EQ(skin.Messages(0), Messages{}) << c.element;
    }
}

TEST(SkinPads, AScratchPadsPixelRangesScaleAxisByAxisAndAreExposed)
{
    SParamSkin skin(2.0);
    ASSERT_TRUE(skin.Load(R"(<XYZ_PARAM_SCRATCH_PAD id="s" x_param_id="a" x_pixel_range="20" z_pixel_range="7"/>)",
                          kAxes));
    auto* pad = skin.Last<CParamScratchPad>();
    ASSERT_NE(pad, nullptr);
    // The element scale of 2 applies to each range separately: 20 becomes 40 and 7 becomes 14,
    // even though the z axis is bound to nothing.
    EXPECT_EQ(pad->GetXPixelRange(), 40);
    EXPECT_EQ(pad->GetZPixelRange(), 14);
    ISkinModel::ICaptureParam* x = skin.Param("s.x_pixel_range");
    ASSERT_NE(x, nullptr);
    EXPECT_DOUBLE_EQ(x->GetValue(), 40.0);
    EXPECT_DOUBLE_EQ(x->GetInfo().GetMaxValue(), 2147483647.0);
    // A value written through the object is already in scaled pixels: 30 stays 30 and is not
    // doubled again.
    x->SetValue(30.0);
    EXPECT_EQ(pad->GetXPixelRange(), 30);
    // The y range is exposed although the skin neither sets it nor binds that axis. Its value is
    // compared with the pad's own, so the test does not fix the default.
    ASSERT_NE(skin.Param("s.y_pixel_range"), nullptr);
    EXPECT_DOUBLE_EQ(skin.Param("s.y_pixel_range")->GetValue(), pad->GetYPixelRange());
}

TEST(SkinPads, EachAxisReadsItsOwnControlOptions)
{
    SParamSkin skin;
    ASSERT_TRUE(skin.Load(R"(<XY_PARAM_PAD id="p" x_param_id="a" y_param_id="b" x_reverse="1" y_fine_ratio="3"
                              y_positions_count="4"/>)",
                          kAxes));
    auto* pad = skin.Last<CGUIParamMouseCoordinates>();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->GetXControl().IsReverse());
    EXPECT_FALSE(pad->GetYControl().IsReverse());
    EXPECT_EQ(pad->GetYControl().GetFineFactor(), 3);
    // The ratio of 3 given for y must not leak into x, which keeps the default factor of 10.
    EXPECT_EQ(pad->GetXControl().GetFineFactor(), 10);
    EXPECT_EQ(pad->GetYControl().GetStepsCount(), 4);
    ASSERT_NE(skin.Param("p.x_value"), nullptr);
    // The exposed value is the position of the control, and x is reversed, so a position of 0.25
    // writes 1 - 0.25 = 0.75 to the parameter.
    skin.Param("p.x_value")->SetValue(0.25);
    EXPECT_DOUBLE_EQ(skin.Param("a")->GetValue(), 0.75) << "x is reversed";
}

TEST(SkinPads, AZoomSelectorBindsEachOfItsSixAxesAndDrawsItsSelectionInItsColour)
{
    struct SCase
    {
        const char* colour;
        std::uint32_t expected;
    };
    // An element without a colour draws its selection in white. The second case shows that the
    // given hex digits are what ColourAt returns, in the same order.
    const SCase cases[] = {{"", 0xFFFFFF}, {R"(color="#3366CC")", 0x3366CC}};
    for (const SCase& c : cases)
    {
        SParamSkin skin;
        ASSERT_TRUE(skin.Load(std::string(R"(<XY_ZOOM_SELECT_PAD x_param_id="a" y_zoom_param_id="b")"
                                          R"( x_offset_param_id="c" width="100" height="50" )") +
                                  c.colour + "/>",
                              kAxes));
        auto* selector = skin.Last<CGUIXYZoomSelector>();
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->GetXControl().GetControlledObject(), skin.Param("a"));
        EXPECT_EQ(selector->GetYZoomControl().GetControlledObject(), skin.Param("b"));
        EXPECT_EQ(selector->GetXOffsetControl().GetControlledObject(), skin.Param("c"));
        EXPECT_EQ(selector->GetYControl().GetControlledObject(), nullptr);
        selector->GetSelectorGraphics().SetSelection(Core::C2DRectangle(10, 10, 30, 20));
        // The selection is given relative to the widget, whereas ColourAt takes a point of the
        // whole skin, so the widget's position is added. The sampled x of 10 is the left edge of
        // the selection.
        const Core::C2DPoint at = selector->GetPosition();
        EXPECT_EQ(skin.ColourAt(Core::C2DPoint(at.x + 10, at.y + 20)), c.expected) << c.colour;
    }
}

} // namespace
} // namespace Corvel::AppEngine
