#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "GUI/CButton.h"
#include "Platform/NativeUI/NativeButton.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Tests/GUI/NativeControlFakes.h"

using namespace Corvel;
using namespace NativeUI;
using Corvel::Test::CExactSizeFont;
using Corvel::Test::CRecordingButton;

namespace {

using NativeUI::Detail::Sel;

using CButtonTest = Corvel::Test::CControlInViewTest<CRecordingButton>;

} // namespace

TEST_F(CButtonTest, TheBezelStaysRoundedForFontsWithinOnePointOfTheDefaultAndTurnsSquareBeyond)
{
    struct Case
    {
        std::optional<double> points; // from the default size; none: no font set
        unsigned long bezel;
    } cases[] = {
        {std::nullopt, NSBezelStyleRounded}, {0.0, NSBezelStyleRounded},         {1.0, NSBezelStyleRounded},
        {-1.0, NSBezelStyleRounded},         {1.5, NSBezelStyleRegularSquare},   {-1.5, NSBezelStyleRegularSquare},
        {6.0, NSBezelStyleRegularSquare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points ? std::to_string(*c.points) : "no font");
        CRecordingButton button(m_Log);
        if (c.points)
            button.SetFont(CExactSizeFont::AroundDefault(*c.points));
        ASSERT_TRUE(button.CreateInWidget(&m_Parent));
        id view = static_cast<id>(button.GetNativeObject());
        EXPECT_EQ(objc_msgSend<unsigned long>(view, Sel("bezelStyle")), c.bezel);
        EXPECT_EQ(objc_msgSend<void*>(view, Sel("font")) != nullptr, c.points.has_value());
        button.DestroyNativeObject();
    }
}

TEST_F(CButtonTest, SettingsMadeBeforeCreationReachTheView)
{
    m_Control.SetText("Save");
    m_Control.SetEnabled(false);
    ASSERT_TRUE(m_Control.CreateInWidget(&m_Parent));
    EXPECT_STREQ(objc_msgSend<const char*>(View(), Sel("title")), "Save");
    EXPECT_EQ(objc_msgSend<BOOL>(View(), Sel("isEnabled")), NO);
    EXPECT_EQ(objc_msgSend<unsigned long>(View(), Sel("buttonType")), NSButtonTypeMomentaryLight);
    EXPECT_EQ(objc_msgSend<BOOL>(View(), Sel("allowsMixedState")), NO);
    m_Control.SetText("Save As");
    EXPECT_STREQ(objc_msgSend<const char*>(View(), Sel("title")), "Save As");
}

TEST_F(CButtonTest, APressRunsTheHookThenTheClickedEventAndADisabledButtonIgnoresIt)
{
    ASSERT_TRUE(m_Control.CreateInWidget(&m_Parent));
    m_Control.Click();
    EXPECT_EQ(m_Log, (Corvel::Test::Log{"hook", "clicked"}));
    m_Control.SetEnabled(false);
    m_Control.Click();
    EXPECT_EQ(m_Log.size(), 2u);
}

TEST_F(CButtonTest, WithoutAViewNothingIsSentAndTheFontIsACopyOfTheDefault)
{
    m_Control.SetText("Later");
    m_Control.Click();
    m_Control.SetDefault(true);
    EXPECT_TRUE(m_Control.IsDefault());
    EXPECT_TRUE(m_Log.empty());
    ASSERT_NE(m_Control.GetFont(), nullptr);
    EXPECT_NE(m_Control.GetFont(), &Graphics::CFontManager::GetDefaultFont());
    EXPECT_DOUBLE_EQ(m_Control.GetFont()->GetNativeFontSize(nullptr),
                     Graphics::CFontManager::GetDefaultFont().GetNativeFontSize(nullptr));
}
