#include <gtest/gtest.h>

#include "GUI/CButton.h"
#include "GUI/CCheckBoxBase.h"
#include "GUI/CDropDownListWidgetBase.h"
#include "Platform/NativeUI/NativeButton.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Tests/GUI/NativeControlFakes.h"
#include "Tests/GUI/X11/CControlWindowTest.h"

using namespace Corvel;
using namespace NativeUI;
using Corvel::Test::Log;

namespace {

class CCheckBoxBaseX11 : public Corvel::Test::CControlWindowTest
{
};

// Whether the colour is close to black (text and check marks are antialiased).
bool IsDark(long colour)
{
    return colour >= 0 && ((colour >> 16) & 0xFF) < 0x60 && ((colour >> 8) & 0xFF) < 0x60 && (colour & 0xFF) < 0x60;
}

} // namespace

TEST_F(CCheckBoxBaseX11, ADialogShowsItsDefaultButtonCheckBoxAndPopUpAndAClickTogglesTheBox)
{
    Log log;
    Corvel::Test::CRecordingButton ok(log);
    Corvel::Test::CRecordingCheckBox box(log);
    Corvel::Test::CRecordingList list(log);
    ok.SetText("OK");
    ok.SetDefault(true);
    ok.SetPosition(Core::C2DPoint(260, 100));
    box.SetPosition(Core::C2DPoint(20, 20));
    box.SetSize(Core::C2DSize(120, 18));
    list.SetPosition(Core::C2DPoint(20, 60));
    list.SetSize(Core::C2DSize(140, 25));
    ASSERT_TRUE(ok.CreateInWidget(&m_Content));
    ASSERT_TRUE(box.CreateInWidget(&m_Content));
    ASSERT_TRUE(list.CreateInWidget(&m_Content));
    box.SetText("Bypass");
    box.SetChecked(true);
    for (const char* title : {"Humbucker", "Piezo"})
        list.AddItem(title);
    list.SelectItem(1);
    Show();
    SavePicture("CCheckBoxBaseX11_dialog");

    EXPECT_EQ(Pixel(266, 112), kNativeUIButtonDefaultFace) << "the default button's face";
    EXPECT_TRUE(IsDark(Pixel(29, 29))) << "the check mark";
    bool titleDrawn = false;
    for (int x = 38; x < 90 && !titleDrawn; ++x)
        for (int y = 22; y < 36 && !titleDrawn; ++y)
            titleDrawn = IsDark(Pixel(x, y));
    EXPECT_TRUE(titleDrawn) << "the box's title";
    EXPECT_TRUE(IsDark(Pixel(20 + 140 - 10, 60 + 12 - 4))) << "the pop-up's arrow";
    EXPECT_EQ(Pixel(22, 72), kNativeUIButtonFace) << "the pop-up's face";

    ClickAt(27, 29);
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(log, (Log{"click off", "clicked"}));
    EXPECT_FALSE(IsDark(Pixel(29, 29))) << "the check mark has gone";
    ok.DestroyNativeObject();
    box.DestroyNativeObject();
    list.DestroyNativeObject();
}

TEST_F(CCheckBoxBaseX11, QuickClicksOnTwoBoxesToggleBoth)
{
    Log log;
    Corvel::Test::CRecordingCheckBox first(log);
    Corvel::Test::CRecordingCheckBox second(log);
    first.SetPosition(Core::C2DPoint(20, 20));
    second.SetPosition(Core::C2DPoint(20, 60));
    for (Corvel::Test::CRecordingCheckBox* box : {&first, &second}) {
        box->SetSize(Core::C2DSize(120, 18));
        ASSERT_TRUE(box->CreateInWidget(&m_Content));
    }
    Show();

    // One press right after the other, well within a double click's time but far apart.
    for (int y : {29, 69}) {
        ASSERT_TRUE(Corvel::Test::MovePointer(m_Input, kLeft + 27, kTop + y));
        ASSERT_TRUE(Corvel::Test::ClickButton(m_Input, 1));
    }
    Corvel::Test::DrainLayer();
    EXPECT_TRUE(first.IsChecked());
    EXPECT_TRUE(second.IsChecked());
    EXPECT_EQ(log, (Log{"click on", "clicked", "click on", "clicked"}));
    first.DestroyNativeObject();
    second.DestroyNativeObject();
}
