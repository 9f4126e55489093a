/*
 * Drives a tab widget through its public calls and through synthetic mouse clicks, then compares
 * the index it reports with the page its native tab view really shows. The two can differ: before
 * the native view exists, after it is destroyed and while no tabs are left, the index comes from
 * the widget's own stored value. The fixture supplies a native parent and three pages; most tests
 * first create the widget in that parent and then add pages. Clicks travel from a label rectangle
 * through window coordinates to the native view, whose delegate updates the stored index.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GUI/CTabWidget.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeTabView.h"
#include "Tests/GUI/RecordingWidget.h"
#include "Tests/GUI/TestViews.h"
#include "Tests/GUI/TextEditBoxFakes.h"

using namespace Corvel;
using namespace NativeUI;
using GUI::Widgets::CTabWidget;

namespace {

using NativeUI::Detail::Sel;

class CTabWidgetTest : public ::testing::Test
{
protected:
    CTabWidgetTest()
    {
        m_Parent.SetSize(Core::C2DSize(300, 300));
        m_Parent.Create(m_Views.Make(CGRect{{0, 0}, {300, 300}}));
        for (int i = 0; i < 3; ++i)
            m_Pages.push_back(std::make_unique<Corvel::Test::CRecordingWidget>(false));
    }

    // Starts at page 0 on each call, so a second call does not continue where the first stopped.
    // The count may be at most three, the number of pages and labels. A failed ASSERT_TRUE leaves
    // just this helper; the calling test runs on with the failure recorded.
    void AddPages(int count)
    {
        const char* labels[] = {"Audio", "MIDI", "Display"};
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(m_Tabs.AddTab(m_Pages[i].get(), labels[i]));
    }
    id TabView() { return static_cast<id>(m_Tabs.GetNativeObject()); }
    // The view the tab view shows, as a page's view.
    id ShownView() { return objc_msgSend<id>(objc_msgSend<id>(TabView(), Sel("selectedTabViewItem")), Sel("view")); }
    id PageView(int index) { return static_cast<id>(m_Pages[index]->GetNativeObject()); }

    // Presses and releases the mouse at the centre of a label. A label at x 10 that is 40 wide is
    // hit at x 30, well away from the edges it shares with its neighbours.
    void ClickLabel(std::size_t index)
    {
        const CGRect label = NativeUITabViewLabelRect(TabView(), index);
        const CGPoint centre{label.origin.x + label.size.width / 2, label.origin.y + label.size.height / 2};
        NativeEventRecord record;
        // The label rectangle is in the tab view's coordinates while an event carries window
        // coordinates; a null target view asks for the conversion to the window.
        record.locationInWindow =
            objc_msgSend<CGPoint, CGPoint, id>(TabView(), Sel("convertPoint:toView:"), centre, nullptr);
        record.clickCount = 1;
        // One record serves both events, so the release lands exactly where the press did.
        for (NSEventType type : {NSEventTypeLeftMouseDown, NSEventTypeLeftMouseUp}) {
            record.type = type;
            NativeUIDispatchEvent(TabView(), record);
        }
    }

    // Members are destroyed in reverse order: the tab widget goes first, then the pages, the
    // parent and the holder of the root view.
    Corvel::Test::CViews m_Views;
    Corvel::Test::CParentWidget m_Parent;
    std::vector<std::unique_ptr<Corvel::Test::CRecordingWidget>> m_Pages;
    CTabWidget m_Tabs;
};

} // namespace

TEST_F(CTabWidgetTest, StartsAsATwoHundredPixelSquareWithNoSelection)
{
    EXPECT_EQ(m_Tabs.GetSize().width, 200);
    EXPECT_EQ(m_Tabs.GetSize().height, 200);
    EXPECT_EQ(m_Tabs.GetSelectedTab(), -1);
}

TEST_F(CTabWidgetTest, AnIndexChosenBeforeTheTabsExistIsSelectedOnceTheyDo)
{
    struct Case
    {
        const char* name;
        int chosen;
        int selected;
    };
    // Without a valid choice the first tab, selected when added, stays.
    const Case cases[] = {
        {"third of three", 2, 2},
        {"nothing chosen", -1, 0},
        {"beyond the tabs", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTabWidget tabs;
        std::vector<std::unique_ptr<Corvel::Test::CRecordingWidget>> pages;
        for (int i = 0; i < 3; ++i)
            pages.push_back(std::make_unique<Corvel::Test::CRecordingWidget>(false));
        tabs.SelectTab(c.chosen);
        for (auto& page : pages)
            ASSERT_TRUE(tabs.AddTab(page.get(), "Page"));
        // With no native view the chosen number comes back unchecked, even 5 with three tabs.
        EXPECT_EQ(tabs.GetSelectedTab(), c.chosen);
        // Creation turns the stored tabs into native items and settles the stored index: 2 is
        // within 0 to 2 and is kept, whereas -1 and 5 give way to 0.
        ASSERT_TRUE(tabs.CreateInWidget(&m_Parent));
        id tabView = static_cast<id>(tabs.GetNativeObject());
        ASSERT_EQ(objc_msgSend<long>(tabView, Sel("numberOfTabViewItems")), 3);
        EXPECT_EQ(tabs.GetSelectedTab(), c.selected);
        id shown = objc_msgSend<id>(objc_msgSend<id>(tabView, Sel("selectedTabViewItem")), Sel("view"));
        EXPECT_EQ(shown, static_cast<id>(pages[c.selected]->GetNativeObject()));
    }
}

TEST_F(CTabWidgetTest, TheFirstTabAddedIsSelectedAndASecondKeepsIt)
{
    ASSERT_TRUE(m_Tabs.CreateInWidget(&m_Parent));
    AddPages(1);
    EXPECT_EQ(m_Tabs.GetSelectedTab(), 0);
    EXPECT_EQ(ShownView(), PageView(0));
    AddPages(2);
    EXPECT_EQ(m_Tabs.GetSelectedTab(), 0);
    EXPECT_EQ(ShownView(), PageView(0));
}

TEST_F(CTabWidgetTest, PagesAreMadeInsideTheTabViewAndFillItsContentArea)
{
    ASSERT_TRUE(m_Tabs.CreateInWidget(&m_Parent));
    AddPages(2);
    // The second page has a native view although it has not been shown, so a page's view is made
    // when its tab is added and not when it is first selected.
    ASSERT_NE(PageView(1), nullptr);
    const CGRect content = objc_msgSend<CGRect>(TabView(), Sel("contentRect"));
    // The page's bounds are in its own coordinates; converted to the tab view's they can be
    // compared with the content rectangle edge by edge.
    const CGRect shown = objc_msgSend<CGRect, CGRect, id>(PageView(0), Sel("convertRect:toView:"),
                                                          objc_msgSend<CGRect>(PageView(0), Sel("bounds")), TabView());
    EXPECT_EQ(shown.origin.x, content.origin.x);
    EXPECT_EQ(shown.origin.y, content.origin.y);
    EXPECT_EQ(shown.size.width, content.size.width);
    EXPECT_EQ(shown.size.height, content.size.height);
    // The page not shown has no superview, yet lives on in its item.
    EXPECT_EQ(objc_msgSend<id>(PageView(1), Sel("superview")), nullptr);
}

TEST_F(CTabWidgetTest, AClickOnALabelUpdatesTheSelectedIndexThroughTheDelegate)
{
    ASSERT_TRUE(m_Tabs.CreateInWidget(&m_Parent));
    AddPages(3);
    ClickLabel(1);
    EXPECT_EQ(ShownView(), PageView(1));
    // Without the tab view only the index the delegate stored is left to answer.
    m_Tabs.DestroyNativeObject();
    EXPECT_EQ(m_Tabs.GetSelectedTab(), 1);
}

TEST_F(CTabWidgetTest, SelectingOutOfRangeKeepsTheIndexButSelectsNothing)
{
    ASSERT_TRUE(m_Tabs.CreateInWidget(&m_Parent));
    AddPages(2);
    // With two tabs 2 is the first index past the end and 7 lies well beyond it. Each round
    // selects tab 1 first, so a wrong fallback to tab 0 would show.
    for (int index : {-1, 2, 7}) {
        SCOPED_TRACE(index);
        m_Tabs.SelectTab(1);
        m_Tabs.SelectTab(index);
        EXPECT_EQ(ShownView(), PageView(1));
        EXPECT_EQ(m_Tabs.GetSelectedTab(), 1);
    }
}

TEST_F(CTabWidgetTest, RemovingAllTabsEmptiesTheViewAndANewFirstTabIsSelected)
{
    ASSERT_TRUE(m_Tabs.CreateInWidget(&m_Parent));
    AddPages(3);
    m_Tabs.SelectTab(2);
    m_Tabs.RemoveAllTabs();
    EXPECT_EQ(objc_msgSend<long>(TabView(), Sel("numberOfTabViewItems")), 0);
    EXPECT_EQ(objc_msgSend<id>(TabView(), Sel("selectedTabViewItem")), nullptr);
    // Removing the tabs leaves the stored index alone, so 2 is still reported with nothing
    // selected. The next tab added then becomes the selection and sets it to 0.
    EXPECT_EQ(m_Tabs.GetSelectedTab(), 2);
    AddPages(1);
    EXPECT_EQ(m_Tabs.GetSelectedTab(), 0);
    ClickLabel(0);
    EXPECT_EQ(m_Tabs.GetSelectedTab(), 0);
}

TEST(CTabWidgetLifetime, DestructionReleasesTheDelegateAndTheTabView)
{
    // Counted before the inner scope, which creates and destroys the views, the parent, both pages
    // and the tab widget. An equal count afterwards means that neither the delegate nor a tab item
    // is still held.
    const std::int64_t before = NativeUILiveObjectCount();
    {
        Corvel::Test::CViews views;
        Corvel::Test::CParentWidget parent;
        parent.SetSize(Core::C2DSize(300, 300));
        ASSERT_TRUE(parent.Create(views.Make(CGRect{{0, 0}, {300, 300}})));
        Corvel::Test::CRecordingWidget first(false), second(false);
        CTabWidget tabs;
        ASSERT_TRUE(tabs.CreateInWidget(&parent));
        ASSERT_TRUE(tabs.AddTab(&first, "One"));
        ASSERT_TRUE(tabs.AddTab(&second, "Two"));
    }
    EXPECT_EQ(NativeUILiveObjectCount(), before);
}
