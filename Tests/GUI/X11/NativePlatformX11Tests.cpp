#include <gtest/gtest.h>

#include <memory>

#include <X11/cursorfont.h>

#include "GUI/CCursor.h"
#include "GUI/NativePlatform.h"
#include "Platform/NativeUI/NativeCursor.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"

using namespace Corvel;
using namespace Corvel::GUI;

namespace {

class NativePlatformX11 : public Corvel::Test::CLayerDisplayTest
{
};

void Release(void* object) { NativeUI::objc_msgSend(static_cast<NativeUI::id>(object), NativeUI::sel_registerName("release")); }

} // namespace

TEST_F(NativePlatformX11, KindsOutsideTheTableGiveTheArrowCursor)
{
    void* arrow = NativeUI::NativeUIFontCursor(XC_left_ptr);
    ASSERT_NE(arrow, nullptr);
    for (int kind : {0, 14, -1, 99}) {
        void* cursor = GUI::CreateSystemCursor(kind);
        EXPECT_EQ(cursor, arrow) << kind;
        Release(cursor);
        std::unique_ptr<CCursor> standard(CCursor::CreateStandard(kind));
        ASSERT_NE(standard, nullptr) << kind;
        EXPECT_EQ(standard->GetCursorHandle(), arrow) << kind;
    }
    std::unique_ptr<CCursor> beam(CCursor::CreateStandard(12));
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(NativeUI::NativeUICursorShape(static_cast<NativeUI::id>(beam->GetCursorHandle())), XC_xterm);
}

TEST_F(NativePlatformX11, SettingTheCurrentCursorMakesItCurrent)
{
    std::unique_ptr<CCursor> hand(CCursor::CreateStandard(1));
    ASSERT_NE(hand, nullptr);
    SetNativeCursor(hand->GetCursorHandle());
    EXPECT_EQ(GUI::GetCurrentCursor(), hand->GetCursorHandle());
    SetNativeCursor(nullptr);
    EXPECT_EQ(GUI::GetCurrentCursor(), hand->GetCursorHandle());
}
