/*
 * Uses a system check box, a pop-up list and a text field in a real X11 window through synthetic
 * clicks and keys, and checks what each writes to its parameter. The parameters log every begin,
 * set and end, so a test can compare the whole gesture and not just the final value. SetUp creates
 * the three controls inside the window's content before showing it, and TearDown destroys them
 * before the base takes the window down. Some results are also checked in the saved picture or in
 * the control's own state.
 */
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <cairo.h>

#include <string>

#include "DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Tests/DataModel/GUIWidgets/SysControlFakes.h"
#include "Tests/DataModel/GUIWidgets/X11/LeakSuppressions.h"
#include "Tests/GUI/X11/CControlWindowTest.h"
#include "Tests/GUI/X11/CMenuItemClicker.h"

using namespace Corvel;
using DataModel::GUIWidgets::CGUISysParamCheckBox;
using DataModel::GUIWidgets::CGUISysParamDropDownList;
using DataModel::GUIWidgets::CGUISysParamTextEditBox;
using DataModel::Objects::kParamBoolean;
using DataModel::Objects::kParamInteger;
using DataModel::Objects::kParamReal;
using Corvel::Test::CLoggedParam;
using Corvel::Test::Log;

namespace {

// Where the controls sit in the window's content.
constexpr int kBoxX = 20, kBoxY = 20, kListX = 20, kListY = 60, kFieldX = 200, kFieldY = 60;

// Each colour channel must be below 0x60 and alpha is ignored: 0xFF5F5F5F is dark, while
// 0xFF600000 is not, because of its red.
bool IsDark(std::uint32_t colour)
{
    return ((colour >> 16) & 0xFF) < 0x60 && ((colour >> 8) & 0xFF) < 0x60 && (colour & 0xFF) < 0x60;
}

// A window of a settings dialog: a system check box on a boolean, a system pop-up on an
// enumeration and a parameter field on a gain in dB, used through XTest.
class CSystemControlsWindowX11 : public Corvel::Test::CControlWindowTest
{
protected:
    void SetUp() override
    {
        CControlWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Gain.GetInfo().SetUnit("dB");
        m_Box.SetPosition(Core::C2DPoint(kBoxX, kBoxY));
        m_Box.SetSize(Core::C2DSize(120, 18));
        m_List.SetPosition(Core::C2DPoint(kListX, kListY));
        m_List.SetSize(Core::C2DSize(140, 25));
        m_Field.SetPosition(Core::C2DPoint(kFieldX, kFieldY));
        m_Field.SetSize(Core::C2DSize(120, 23));
        ASSERT_TRUE(m_Box.CreateInWidget(&m_Content));
        ASSERT_TRUE(m_List.CreateInWidget(&m_Content));
        ASSERT_TRUE(m_Field.CreateInWidget(&m_Content));
        m_Box.SetText("Bypass");
        Show();
    }
    void TearDown() override
    {
        // The hook points to a clicker on a test's stack, so it is cleared here too, however the
        // test body ended.
        NativeUI::NativeUISetMenuTrackingHook(nullptr);
        m_Box.DestroyNativeObject();
        m_List.DestroyNativeObject();
        m_Field.DestroyNativeObject();
        CControlWindowTest::TearDown();
    }
    // Whether the saved picture of the window shows ink where the check mark goes.
    bool PictureShowsCheckMark(const char* name)
    {
        SavePicture(name);
        const char* folder = std::getenv("CORVEL_TEST_TMP");
        const std::string path = std::string(folder != nullptr ? folder : "/tmp") + "/" + name + ".png";
        cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
        // Samples one pixel, 9 in and 9 down from the box's corner. A picture that cannot be read
        // gives false.
        const bool dark = cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS &&
                          IsDark(Corvel::Test::PixelAt(picture, kBoxX + 9, kBoxY + 9));
        cairo_surface_destroy(picture);
        return dark;
    }

    CLoggedParam m_Bypass{kParamBoolean, 0, 1, 0};
    // The range 0 to 2 matches the three names, so an item's index is also the parameter's value:
    // Fuzz is 2.
    CLoggedParam m_Mode{kParamInteger, 0, 2, 0, "Clean;Crunch;Fuzz"};
    CLoggedParam m_Gain{kParamReal, -60, 12, 0};
    // The controls take the addresses of the parameters above, so they are declared after them and
    // destroyed first.
    CGUISysParamCheckBox m_Box{&m_Bypass};
    CGUISysParamDropDownList m_List{&m_Mode, true};
    CGUISysParamTextEditBox m_Field{&m_Gain};
};

} // namespace

// One click makes one gesture with two writes: the old value 0 is set again first, then the new
// value 1.
TEST_F(CSystemControlsWindowX11, AClickOnTheBoxSetsTheBooleanAndThePictureShowsTheCheckMark)
{
    EXPECT_FALSE(PictureShowsCheckMark("SystemControls_unchecked"));
    ClickAt(kBoxX + 7, kBoxY + 9);
    EXPECT_EQ(m_Bypass.GetValue(), 1.0);
    EXPECT_EQ(m_Bypass.log, (Log{"begin", "set:0", "set:1", "end"}));
    EXPECT_TRUE(PictureShowsCheckMark("SystemControls_checked"));
}

TEST_F(CSystemControlsWindowX11, ChoosingTheLastItemOfThePopUpSetsTheLastPosition)
{
    Corvel::Test::CMenuItemClicker clicker(m_Input, 2);
    // Installed before the click, because the menu opens and is tracked as a result of it and the
    // clicker must be there to choose the item with index 2.
    NativeUI::NativeUISetMenuTrackingHook(&clicker);
    ClickAt(kListX + 40, kListY + 12);
    NativeUI::NativeUISetMenuTrackingHook(nullptr);
    EXPECT_EQ(clicker.opened, 1);
    EXPECT_EQ(m_Mode.GetValue(), 2.0);
    EXPECT_EQ(m_Mode.log, (Log{"begin", "set:2", "end"}));
    EXPECT_EQ(m_List.GetSelectedIndex(), 2);
    SavePicture("SystemControls_fuzz");
}

TEST_F(CSystemControlsWindowX11, TypingMinusSixAndReturnInTheFieldSetsTheGainOnce)
{
    ClickAt(kFieldX + 60, kFieldY + 11);
    // Keys go to the focused control, so typing waits until the click has given the field the
    // focus.
    ASSERT_TRUE(Corvel::Test::PumpLayerUntil([&] { return m_Field.HasFocus(); }));
    // Control+A selects the old text so that the typed keys replace it. Control is released before
    // the minus, or the following keys would arrive as control combinations.
    Corvel::Test::PressKey(m_Input, XK_Control_L, true);
    Corvel::Test::TypeKey(m_Input, XK_a);
    Corvel::Test::PressKey(m_Input, XK_Control_L, false);
    for (unsigned long key : {XK_minus, XK_6, XK_Return})
        Corvel::Test::TypeKey(m_Input, key);
    Corvel::Test::DrainLayer();
    EXPECT_EQ(m_Gain.GetValue(), -6.0);
    // Three keys give a single set, so the value is written when Return commits the text and not
    // for each character. The field then shows it again with two decimals and the unit.
    EXPECT_EQ(m_Gain.log, (Log{"begin", "set:-6", "end"}));
    EXPECT_STREQ(m_Field.GetParamTextControl().GetValue(), "-6.00 dB");
    SavePicture("SystemControls_gain");
}
