/*
 * Checks a tab view of three items: which one is selected, where its view sits, what the delegate
 * hears and who owns what. The delegate is a runtime-made class whose method is a plain function,
 * so it reports through the global g_SelectedIndexes, which SetUp points at the fixture's m_Told
 * and TearDown resets. Tests clear m_Told after their preparing selection, so that what remains
 * comes from the step under test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeTabView.h"
#include "Platform/NativeUI/NativeView.h"

using namespace NativeUI;

namespace {

using NativeUI::Detail::Sel;

// A delegate that writes down the index of every item it is told of.
std::vector<long>* g_SelectedIndexes = nullptr;

// The index is asked for during the call, so after a removal it counts among the items that are
// left.
void DidSelect(id, SEL, id tabView, id item)
{
    if (g_SelectedIndexes != nullptr)
        g_SelectedIndexes->push_back(objc_msgSend<long, id>(tabView, Sel("indexOfTabViewItem:"), item));
}

Class DelegateClass()
{
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIRootClass(), "NativeTabViewTestsDelegate", 0);
        // The encoding reads: returns void, takes self, the selector and two objects.
        class_addMethod(c, Sel("tabView:didSelectTabViewItem:"), reinterpret_cast<IMP>(&DidSelect), "v@:@@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

class NativeTabViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_SelectedIndexes = &m_Told;
        m_TabView = objc_msgSend<id, CGRect>(objc_alloc(NativeUITabViewClass()), Sel("initWithFrame:"),
                                            CGRect{{0, 0}, {300, 200}});
        m_Delegate = objc_msgSend<id>(objc_alloc(DelegateClass()), Sel("init"));
        for (const char* label : {"One", "Two", "Three"}) {
            id item = objc_msgSend<id, id>(objc_alloc(NativeUITabViewItemClass()), Sel("initWithIdentifier:"), nullptr);
            objc_msgSend<void, const char*>(item, Sel("setLabel:"), label);
            id view = NativeUICreateView(CGRect{{0, 0}, {10, 10}});
            objc_msgSend<void, id>(item, Sel("setView:"), view);
            // From here the item holds the view, and after the release below the tab view holds
            // the item. The pointers in m_Items are therefore borrowed.
            objc_msgSend(view, Sel("release"));
            objc_msgSend<void, id>(m_TabView, Sel("addTabViewItem:"), item);
            m_Items.push_back(item);
            objc_msgSend(item, Sel("release"));
        }
        // Set last, so a selection made while the items are added leaves no entry in m_Told.
        objc_msgSend<void, id>(m_TabView, Sel("setDelegate:"), m_Delegate);
    }
    void TearDown() override
    {
        // The tab view goes before its delegate, so it cannot message one that is already freed.
        objc_msgSend(m_TabView, Sel("release"));
        objc_msgSend(m_Delegate, Sel("release"));
        g_SelectedIndexes = nullptr;
    }

    long IndexOf(id item) { return objc_msgSend<long, id>(m_TabView, Sel("indexOfTabViewItem:"), item); }
    id Selected() { return objc_msgSend<id>(m_TabView, Sel("selectedTabViewItem")); }
    id ViewOf(id item) { return objc_msgSend<id>(item, Sel("view")); }
    void Press(CGPoint point)
    {
        NativeEventRecord record;
        record.type = NSEventTypeLeftMouseDown;
        record.clickCount = 1;
        // Converting to a null view gives window points, the space an event's location is in.
        record.locationInWindow = objc_msgSend<CGPoint, CGPoint, id>(m_TabView, Sel("convertPoint:toView:"), point, nullptr);
        NativeUIDispatchEvent(m_TabView, record);
    }

    std::vector<long> m_Told;
    id m_TabView = nullptr;
    id m_Delegate = nullptr;
    std::vector<id> m_Items; // held by the tab view
};

} // namespace

TEST_F(NativeTabViewTest, APressOnALabelSelectsItsItemAndTellsTheDelegateOnce)
{
    // Starts from another item, so that the press on the third label is a real change of
    // selection.
    objc_msgSend<void, long>(m_TabView, Sel("selectTabViewItemAtIndex:"), 0);
    m_Told.clear();
    const CGRect label = NativeUITabViewLabelRect(m_TabView, 2);
    Press(CGPoint{label.origin.x + 2, label.origin.y + label.size.height / 2});
    EXPECT_EQ(Selected(), m_Items[2]);
    EXPECT_EQ(m_Told, std::vector<long>{2});
    // The shown view fills the content area, and only it.
    const CGRect content = objc_msgSend<CGRect>(m_TabView, Sel("contentRect"));
    const CGRect shown = objc_msgSend<CGRect, CGRect, id>(ViewOf(m_Items[2]), Sel("convertRect:toView:"),
                                                          objc_msgSend<CGRect>(ViewOf(m_Items[2]), Sel("bounds")), m_TabView);
    EXPECT_EQ(shown.origin.y, content.origin.y);
    EXPECT_EQ(shown.size.height, content.size.height);
    // The view of the item that lost the selection has left the view tree, though its item still
    // holds it.
    EXPECT_EQ(objc_msgSend<id>(ViewOf(m_Items[0]), Sel("superview")), nullptr);
    // Beside the labels and over the content nothing changes.
    Press(CGPoint{299, 5});
    Press(CGPoint{150, 100});
    // Still the single entry from the press on the label; the two presses above added none.
    EXPECT_EQ(m_Told.size(), 1u);
}

TEST_F(NativeTabViewTest, RemovingTheSelectedItemSelectsTheNextOrElseThePreviousOne)
{
    struct Case
    {
        const char* name;
        long selected;
        long removed;
        long afterwards; // index among the items left, -1 for none
        std::vector<long> told;
    };
    // Removing the first of three moves the second to index 0, where it is selected and told as 0.
    // Removing the last leaves no next one, so the item at 1 takes over. Removing item 0 while
    // item 2 is selected only shifts the selected one from 2 to 1, and the delegate hears nothing.
    const Case cases[] = {
        {"first", 0, 0, 0, {0}},
        {"last", 2, 2, 1, {1}},
        {"not the selected one", 2, 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the framework's SetUp, or that of the previous case; the last SetUp is matched by
        // the framework's TearDown. SetUp appends to m_Items, so the stale pointers have to be
        // cleared in between.
        TearDown();
        m_Items.clear();
        SetUp();
        objc_msgSend<void, long>(m_TabView, Sel("selectTabViewItemAtIndex:"), c.selected);
        m_Told.clear();
        id removed = m_Items[c.removed];
        // The tab view's hold may be the last one, and the removed item is still messaged below.
        objc_msgSend(removed, Sel("retain"));
        objc_msgSend<void, id>(m_TabView, Sel("removeTabViewItem:"), removed);
        EXPECT_EQ(objc_msgSend<long>(m_TabView, Sel("numberOfTabViewItems")), 2);
        EXPECT_EQ(IndexOf(Selected()), c.afterwards);
        EXPECT_EQ(m_Told, c.told);
        EXPECT_EQ(IndexOf(removed), -1);
        EXPECT_EQ(objc_msgSend<id>(removed, Sel("tabView")), nullptr);
        objc_msgSend(removed, Sel("release"));
    }
}

TEST_F(NativeTabViewTest, ANewViewOfTheSelectedItemTakesTheOldOnesPlace)
{
    objc_msgSend<void, long>(m_TabView, Sel("selectTabViewItemAtIndex:"), 1);
    id old = ViewOf(m_Items[1]);
    // Kept alive past setView:, where the item lets go of it, so that its superview can still be
    // asked for.
    objc_msgSend(old, Sel("retain"));
    id replacement = NativeUICreateView(CGRect{{0, 0}, {5, 5}});
    objc_msgSend<void, id>(m_Items[1], Sel("setView:"), replacement);
    objc_msgSend(replacement, Sel("release"));
    EXPECT_EQ(objc_msgSend<id>(old, Sel("superview")), nullptr);
    objc_msgSend(old, Sel("release"));
    EXPECT_NE(objc_msgSend<id>(replacement, Sel("superview")), nullptr);
    // It was created 5 points wide, so a match shows that it was resized to the content area.
    EXPECT_EQ(objc_msgSend<CGRect>(replacement, Sel("frame")).size.width,
              objc_msgSend<CGRect>(m_TabView, Sel("contentRect")).size.width);
}

TEST(NativeTabView, ReleasingTheTabViewFreesItsItemsAndViews)
{
    // Counted before anything is created. Each creation reference below is given up at once, so
    // the release of the tab view has to bring down items and views together; one hold too many
    // would leave the count higher.
    const std::int64_t before = NativeUILiveObjectCount();
    id tabView = objc_msgSend<id, CGRect>(objc_alloc(NativeUITabViewClass()), Sel("initWithFrame:"), CGRect{{0, 0}, {100, 100}});
    for (int i = 0; i < 2; ++i) {
        id item = objc_msgSend<id, id>(objc_alloc(NativeUITabViewItemClass()), Sel("initWithIdentifier:"), nullptr);
        id view = NativeUICreateView(CGRect{{0, 0}, {10, 10}});
        objc_msgSend<void, id>(item, Sel("setView:"), view);
        objc_msgSend(view, Sel("release"));
        objc_msgSend<void, id>(tabView, Sel("addTabViewItem:"), item);
        objc_msgSend(item, Sel("release"));
    }
    // Puts one view into the view tree and leaves the other held by its item alone, so both
    // situations are freed.
    objc_msgSend<void, long>(tabView, Sel("selectTabViewItemAtIndex:"), 1);
    objc_msgSend(tabView, Sel("release"));
    EXPECT_EQ(NativeUILiveObjectCount(), before);
}
