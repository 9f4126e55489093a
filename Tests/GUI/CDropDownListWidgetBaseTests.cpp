#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "GUI/CDropDownListWidgetBase.h"
#include "Platform/NativeUI/NativeButton.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeString.h"
#include "Tests/GUI/NativeControlFakes.h"

using namespace Corvel;
using namespace NativeUI;
using Corvel::Test::CExactSizeFont;
using Corvel::Test::CRecordingList;
using Corvel::Test::Log;

namespace {

using NativeUI::Detail::Sel;

class CDropDownListWidgetBaseTest : public Corvel::Test::CControlInViewTest<CRecordingList>
{
protected:
    // The user's choice as the menu delivers it: the item's action to its target.
    void Choose(long index)
    {
        objc_msgSend<void, long>(objc_msgSend<id>(View(), Sel("menu")), Sel("performActionForItemAtIndex:"), index);
    }
    std::string ShownTitle() { return objc_msgSend<const char*>(View(), Sel("title")); }
};

} // namespace

TEST_F(CDropDownListWidgetBaseTest, WithoutAViewAddItemAnswersMinusOneAndTheListIsEmpty)
{
    EXPECT_EQ(m_Control.AddItem("Humbucker"), -1);
    EXPECT_EQ(m_Control.GetItemCount(), 0);
    EXPECT_EQ(m_Control.GetSelectedIndex(), 0);
    m_Control.SelectItem(0);
    m_Control.RemoveAllItems();
    EXPECT_EQ(m_Control.GetSize(), Core::C2DSize(80, 25));
}

TEST_F(CDropDownListWidgetBaseTest, ItemsGetTheirIndicesAndTheFirstIsSelected)
{
    ASSERT_TRUE(m_Control.CreateInWidget(&m_Parent));
    EXPECT_EQ(m_Control.GetSelectedIndex(), -1);
    EXPECT_EQ(m_Control.AddItem("Humbucker"), 0);
    EXPECT_EQ(m_Control.AddItem("Single Coil"), 1);
    EXPECT_EQ(m_Control.AddItem("Piezo"), 2);
    EXPECT_EQ(m_Control.GetItemCount(), 3);
    EXPECT_EQ(m_Control.GetSelectedIndex(), 0);
    EXPECT_EQ(ShownTitle(), "Humbucker");
    m_Control.SelectItem(2);
    EXPECT_EQ(m_Control.GetSelectedIndex(), 2);
    EXPECT_EQ(ShownTitle(), "Piezo");
    EXPECT_TRUE(m_Log.empty()) << "selecting in code tells no handler";
    m_Control.RemoveAllItems();
    EXPECT_EQ(m_Control.GetItemCount(), 0);
    EXPECT_EQ(m_Control.GetSelectedIndex(), -1);
}

TEST_F(CDropDownListWidgetBaseTest, ChoosingAnItemEvenTheSelectedOneSelectsItAndCallsBeginChangedEnd)
{
    ASSERT_TRUE(m_Control.CreateInWidget(&m_Parent));
    for (const char* title : {"Humbucker", "Single Coil", "Piezo"})
        m_Control.AddItem(title);
    struct Case
    {
        long chosen;
        const char* title;
    } cases[] = {{1, "Single Coil"}, {1, "Single Coil"}, {2, "Piezo"}, {0, "Humbucker"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        m_Log.clear();
        Choose(c.chosen);
        const std::string changed = "changed " + std::to_string(c.chosen) + " shown " + std::to_string(c.chosen);
        EXPECT_EQ(m_Log, (Log{"begin", changed, "end"}));
        EXPECT_EQ(ShownTitle(), c.title);
    }
}

TEST_F(CDropDownListWidgetBaseTest, AFontBeyondOnePointFromTheDefaultGivesTheSquareBezelAndTheArrowAtTheBottom)
{
    struct Case
    {
        std::optional<double> points;
        unsigned long bezel;
        unsigned long arrow;
    } cases[] = {
        {std::nullopt, NSBezelStyleRounded, NSPopUpArrowAtCenter},
        {1.0, NSBezelStyleRounded, NSPopUpArrowAtCenter},
        {-1.5, NSBezelStyleRegularSquare, NSPopUpArrowAtBottom},
        {1.5, NSBezelStyleRegularSquare, NSPopUpArrowAtBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points ? std::to_string(*c.points) : "no font");
        CRecordingList list(m_Log);
        if (c.points)
            list.SetFont(CExactSizeFont::AroundDefault(*c.points));
        ASSERT_TRUE(list.CreateInWidget(&m_Parent));
        id view = static_cast<id>(list.GetNativeObject());
        EXPECT_EQ(objc_msgSend<unsigned long>(view, Sel("bezelStyle")), c.bezel);
        EXPECT_EQ(objc_msgSend<unsigned long>(objc_msgSend<id>(view, Sel("cell")), Sel("arrowPosition")), c.arrow);
        EXPECT_EQ(objc_msgSend<BOOL>(view, Sel("pullsDown")), NO);
        list.DestroyNativeObject();
    }
}
