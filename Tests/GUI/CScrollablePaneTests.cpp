/*
 * Checks scrolling, scrollers and content ownership of the pane by reading the state back from its
 * native scroll view. The fixture sizes the pane but leaves it uncreated, so a test can choose
 * what to set before CreateInWidget. Content is first created inside the pane and then passed to
 * SetContent, whose flag says whether the pane deletes it.
 */
#include <gtest/gtest.h>

#include "GUI/CScrollablePane.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeScrollView.h"
#include "Tests/GUI/RecordingWidget.h"
#include "Tests/GUI/TestViews.h"
#include "Tests/GUI/TextEditBoxFakes.h"

using namespace Corvel;
using namespace NativeUI;
using GUI::Widgets::CScrollablePane;

namespace {

using NativeUI::Detail::Sel;

// Content that says when it is deleted.
class CContent : public Corvel::Test::CRecordingWidget
{
public:
    // The counter is optional, for content whose deletion no test counts. When given, it must
    // outlive the content, since the destructor writes to it.
    explicit CContent(int* deletions = nullptr) : Corvel::Test::CRecordingWidget(false), m_Deletions(deletions) {}
    ~CContent() override
    {
        if (m_Deletions != nullptr)
            ++*m_Deletions;
    }

private:
    int* m_Deletions;
};

class CScrollablePaneTest : public ::testing::Test
{
protected:
    CScrollablePaneTest()
    {
        m_Parent.SetSize(Core::C2DSize(300, 300));
        m_Parent.Create(m_Views.Make(CGRect{{0, 0}, {300, 300}}));
        m_Pane.SetSize(Core::C2DSize(200, 200));
    }

    // Content of the height made in the pane, as owners make it, and shown by it.
    void ShowContent(CContent& content, int height)
    {
        content.SetSize(Core::C2DSize(180, height));
        // On failure ASSERT_TRUE leaves only this helper, not the calling test, and it needs a
        // function that returns void.
        ASSERT_TRUE(content.CreateInWidget(&m_Pane));
        m_Pane.SetContent(&content, false);
    }
    id Pane() { return static_cast<id>(m_Pane.GetNativeObject()); }
    // The origin of the visible part is the scroll position: y is 0 at the top and grows as the
    // content scrolls down.
    CGPoint ScrollPoint() { return objc_msgSend<CGRect>(Pane(), Sel("documentVisibleRect")).origin; }
    // The content's top-left corner in the pane's (flipped) points.
    CGPoint ContentTopLeft(CContent& content)
    {
        id view = static_cast<id>(content.GetNativeObject());
        return objc_msgSend<CGRect, CGRect, id>(view, Sel("convertRect:toView:"), objc_msgSend<CGRect>(view, Sel("bounds")),
                                                Pane())
            .origin;
    }
    void Wheel(id view, double deltaY)
    {
        NativeEventRecord record;
        record.type = NSEventTypeScrollWheel;
        record.deltaY = deltaY;
        NativeUIDispatchEvent(view, record);
    }

    // Members are destroyed in reverse order, so the pane goes before the parent it is created in,
    // and the views go last.
    Corvel::Test::CViews m_Views;
    Corvel::Test::CParentWidget m_Parent;
    CScrollablePane m_Pane;
};

} // namespace

TEST_F(CScrollablePaneTest, TallContentShowsItsTopFirst)
{
    ASSERT_TRUE(m_Pane.CreateInWidget(&m_Parent));
    CContent content;
    ShowContent(content, 600);
    EXPECT_EQ(objc_msgSend<id>(Pane(), Sel("documentView")), static_cast<id>(content.GetNativeObject()));
    EXPECT_EQ(ContentTopLeft(content).y, 0);
    EXPECT_EQ(ScrollPoint().y, 0);
}

// Each case makes its own pane and so starts at the top. The distance is notches times step, kept
// within the content: three notches of 150 would be 450, but content of 600 in a pane of 200 can
// scroll by 400 at most. A notch up at the top stays at 0.
TEST_F(CScrollablePaneTest, AWheelNotchOverTheContentScrollsOneLineStepWithinTheContent)
{
    struct Case
    {
        const char* name;
        int step;
        double deltaY; // per notch: negative scrolls down
        int notches;
        double scrolled;
    };
    const Case cases[] = {
        {"one notch down, step 1", 1, -1, 1, 1},
        {"one notch down, step 13", 13, -1, 1, 13},
        {"up at the top stays", 13, 1, 1, 0},
        {"down past the end stops at the end", 150, -1, 3, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScrollablePane pane;
        pane.SetSize(Core::C2DSize(200, 200));
        pane.SetVerticalLineScroll(c.step);
        ASSERT_TRUE(pane.CreateInWidget(&m_Parent));
        CContent content;
        content.SetSize(Core::C2DSize(180, 600));
        ASSERT_TRUE(content.CreateInWidget(&pane));
        pane.SetContent(&content, false);
        // The wheel goes to the content's view, not to the pane, so it has to find its way up to
        // the scroll view.
        for (int i = 0; i < c.notches; ++i)
            Wheel(static_cast<id>(content.GetNativeObject()), c.deltaY);
        id scrollView = static_cast<id>(pane.GetNativeObject());
        EXPECT_EQ(objc_msgSend<CGRect>(scrollView, Sel("documentVisibleRect")).origin.y, c.scrolled);
    }
}

// No native view exists yet when the steps are set, so the pane has to remember them and apply
// them on creation.
TEST_F(CScrollablePaneTest, LineStepsSetBeforeCreationReachTheScrollView)
{
    m_Pane.SetVerticalLineScroll(7);
    m_Pane.SetHorizontalLineScroll(9);
    ASSERT_TRUE(m_Pane.CreateInWidget(&m_Parent));
    EXPECT_EQ(objc_msgSend<double>(Pane(), Sel("verticalLineScroll")), 7);
    EXPECT_EQ(objc_msgSend<double>(Pane(), Sel("horizontalLineScroll")), 9);
}

// A height of 600 does not fit into 200, while the width of 180 does, so only the vertical
// scroller shows. Resizing the content to 150 must hide it with no further call on the pane.
TEST_F(CScrollablePaneTest, AScrollerShowsOnlyWhileTheContentDoesNotFit)
{
    ASSERT_TRUE(m_Pane.CreateInWidget(&m_Parent));
    m_Pane.SetHasVerticalScroller(true);
    CContent content;
    ShowContent(content, 600);
    EXPECT_TRUE(NativeUIScrollViewShowsScroller(Pane(), true));
    EXPECT_FALSE(NativeUIScrollViewShowsScroller(Pane(), false));
    content.SetSize(Core::C2DSize(180, 150));
    EXPECT_FALSE(NativeUIScrollViewShowsScroller(Pane(), true));
}

TEST_F(CScrollablePaneTest, ReplacingContentDeletesOnlyAnOwnedPredecessor)
{
    for (bool owned : {true, false}) {
        SCOPED_TRACE(owned);
        int deletions = 0;
        CScrollablePane pane;
        ASSERT_TRUE(pane.CreateInWidget(&m_Parent));
        auto* first = new CContent(&deletions);
        ASSERT_TRUE(first->CreateInWidget(&pane));
        pane.SetContent(first, owned);
        // Setting the same content again must not count as replacing it, or an owned widget would
        // be deleted while still in use.
        pane.SetContent(first, owned);
        EXPECT_EQ(deletions, 0);
        CContent second;
        ASSERT_TRUE(second.CreateInWidget(&pane));
        // The second content lives on the stack, so ownership must stay with the test.
        pane.SetContent(&second, false);
        EXPECT_EQ(deletions, owned ? 1 : 0);
        id scrollView = static_cast<id>(pane.GetNativeObject());
        EXPECT_EQ(objc_msgSend<id>(scrollView, Sel("documentView")), static_cast<id>(second.GetNativeObject()));
        pane.SetContent(nullptr, false);
        EXPECT_EQ(objc_msgSend<id>(scrollView, Sel("documentView")), nullptr);
        // When owned, first was already deleted on replacement; otherwise the test still has to
        // free it.
        if (!owned)
            delete first;
    }
}

TEST_F(CScrollablePaneTest, DestructionDeletesOwnedContent)
{
    // Declared outside the inner block because the content writes to it while the pane is being
    // destroyed.
    int deletions = 0;
    {
        CScrollablePane pane;
        ASSERT_TRUE(pane.CreateInWidget(&m_Parent));
        auto* content = new CContent(&deletions);
        ASSERT_TRUE(content->CreateInWidget(&pane));
        pane.SetContent(content, true);
    }
    EXPECT_EQ(deletions, 1);
}
