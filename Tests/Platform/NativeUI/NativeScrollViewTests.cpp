/*
 * Drives a scroll view with Objective-C messages and synthetic events and checks which part of its
 * document shows. Make builds the view tree and has to run before the other helpers, since
 * m_Scroll and m_Document start as null. Mouse and Wheel feed events in; Scrolled and DocumentTop
 * then read the position back, one from the document's side and one from the scroll view's. The
 * last test builds its own pair of nested scroll views instead.
 */
#include <gtest/gtest.h>

#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeScrollView.h"
#include "Platform/NativeUI/NativeView.h"

using namespace NativeUI;

namespace {

using NativeUI::Detail::Sel;

BOOL Yes(id, SEL) { return YES; }

Class FlippedClipClass()
{
    // Class names are unique in the Objective-C runtime, so the pair is allocated and registered
    // once and then shared.
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIClipViewClass(), "NativeScrollViewTestsFlippedClip", 0);
        class_addMethod(c, Sel("isFlipped"), reinterpret_cast<IMP>(&Yes), "c@:");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

// A 200-point scroll view over a 180 x 600 document.
class NativeScrollViewTest : public ::testing::Test
{
protected:
    void Make(bool flipped)
    {
        m_Scroll = objc_msgSend<id, CGRect>(objc_alloc(NativeUIScrollViewClass()), Sel("initWithFrame:"),
                                           CGRect{{0, 0}, {200, 200}});
        if (flipped) {
            id clip = objc_msgSend<id, CGRect>(objc_alloc(FlippedClipClass()), Sel("initWithFrame:"), CGRect{{0, 0}, {200, 200}});
            objc_msgSend<void, id>(m_Scroll, Sel("setContentView:"), clip);
            // The scroll view keeps the clip view alive after this release. The same goes for the
            // document below: m_Document is a borrowed pointer, good while m_Scroll lives.
            objc_msgSend(clip, Sel("release"));
        }
        m_Document = NativeUICreateView(CGRect{{0, 0}, {180, 600}});
        objc_msgSend<void, id>(m_Scroll, Sel("setDocumentView:"), m_Document);
        objc_msgSend(m_Document, Sel("release"));
        objc_msgSend<void, BOOL>(m_Scroll, Sel("setHasVerticalScroller:"), YES);
        objc_msgSend<void, BOOL>(m_Scroll, Sel("setAutohidesScrollers:"), YES);
    }
    void TearDown() override { objc_msgSend(m_Scroll, Sel("release")); }

    double Scrolled() { return objc_msgSend<CGRect>(m_Scroll, Sel("documentVisibleRect")).origin.y; }
    // The document's top edge in the scroll view's (flipped) points.
    double DocumentTop()
    {
        // Converted as a rectangle because its origin is the smallest y, which in flipped points
        // is the top edge.
        return objc_msgSend<CGRect, CGRect, id>(m_Document, Sel("convertRect:toView:"), objc_msgSend<CGRect>(m_Document, Sel("bounds")),
                                                m_Scroll)
            .origin.y;
    }
    void Mouse(NSEventType type, CGPoint point)
    {
        NativeEventRecord record;
        record.type = type;
        record.clickCount = 1;
        record.locationInWindow = objc_msgSend<CGPoint, CGPoint, id>(m_Scroll, Sel("convertPoint:toView:"), point, nullptr);
        NativeUIDispatchEvent(m_Scroll, record);
    }
    void Wheel(id view, double deltaY)
    {
        NativeEventRecord record;
        record.type = NSEventTypeScrollWheel;
        record.deltaY = deltaY;
        NativeUIDispatchEvent(view, record);
    }

    id m_Scroll = nullptr;
    id m_Document = nullptr;
};

} // namespace

TEST_F(NativeScrollViewTest, AFlippedClipViewStartsAtTheDocumentsTopAPlainOneAtItsBottom)
{
    for (bool flipped : {true, false}) {
        SCOPED_TRACE(flipped);
        Make(flipped);
        // The plain clip view shows the lowest 200 of 600 points, which puts the top edge at 200 -
        // 600 = -400.
        EXPECT_EQ(DocumentTop(), flipped ? 0 : -400);
        // A notch toward the top moves only the plain one, by the default line step.
        Wheel(m_Document, 1);
        EXPECT_EQ(Scrolled(), flipped ? 0 : 10);
        EXPECT_EQ(DocumentTop(), flipped ? 0 : -390);
        TearDown();
    }
    // The loop has released both scroll views by hand. With null here the framework's own TearDown
    // messages nil, which does nothing.
    m_Scroll = nullptr;
}

TEST_F(NativeScrollViewTest, APressBesideTheThumbPagesByTheVisibleHeightLessALine)
{
    Make(true);
    objc_msgSend<void, double>(m_Scroll, Sel("setVerticalLineScroll:"), 20);
    const CGRect thumb = NativeUIScrollViewThumbRect(m_Scroll, true);
    ASSERT_GT(thumb.size.height, 0);
    // Below the thumb, as the document is still at its top. A page is the 200 visible points less
    // the 20-point line, so 180.
    Mouse(NSEventTypeLeftMouseDown, CGPoint{thumb.origin.x + 5, 190});
    Mouse(NSEventTypeLeftMouseUp, CGPoint{thumb.origin.x + 5, 190});
    EXPECT_EQ(Scrolled(), 200 - 20);
    // The thumb has moved down by now and y = 1 lies above it; a page back of 180 ends at 0.
    Mouse(NSEventTypeLeftMouseDown, CGPoint{thumb.origin.x + 5, 1});
    EXPECT_EQ(Scrolled(), 0);
}

TEST_F(NativeScrollViewTest, ScrollersHideWhileTheDocumentFitsAndGiveTheClipViewTheirRoom)
{
    Make(true);
    id clip = objc_msgSend<id>(m_Scroll, Sel("contentView"));
    EXPECT_TRUE(NativeUIScrollViewShowsScroller(m_Scroll, true));
    EXPECT_EQ(objc_msgSend<CGRect>(clip, Sel("frame")).size.width, 200 - kNativeUIScrollerWidth);
    // 150 points fit into the 200 of the view, so the scroller goes and the clip view gets its
    // width back.
    objc_msgSend<void, CGSize>(m_Document, Sel("setFrameSize:"), CGSize{180, 150});
    EXPECT_FALSE(NativeUIScrollViewShowsScroller(m_Scroll, true));
    EXPECT_EQ(objc_msgSend<CGRect>(clip, Sel("frame")).size.width, 200);
    objc_msgSend<void, BOOL>(m_Scroll, Sel("setAutohidesScrollers:"), NO);
    EXPECT_TRUE(NativeUIScrollViewShowsScroller(m_Scroll, true));
}

TEST_F(NativeScrollViewTest, AShrinkingDocumentKeepsTheScrollPointInsideIt)
{
    Make(true);
    objc_msgSend<void, CGPoint>(objc_msgSend<id>(m_Scroll, Sel("contentView")), Sel("scrollToPoint:"), CGPoint{0, 400});
    EXPECT_EQ(Scrolled(), 400);
    // The furthest scroll point falls from 600 - 200 = 400 to 300 - 200 = 100, and the old 400 is
    // pulled back to it.
    objc_msgSend<void, CGSize>(m_Document, Sel("setFrameSize:"), CGSize{180, 300});
    EXPECT_EQ(Scrolled(), 100);
    EXPECT_EQ(DocumentTop(), -100);
}

TEST(NativeScrollView, AWheelTheInnerPaneCannotUseGoesToTheOuterOne)
{
    id outer = objc_msgSend<id, CGRect>(objc_alloc(NativeUIScrollViewClass()), Sel("initWithFrame:"), CGRect{{0, 0}, {100, 100}});
    id page = NativeUICreateView(CGRect{{0, 0}, {100, 300}});
    objc_msgSend<void, id>(outer, Sel("setDocumentView:"), page);
    id inner = objc_msgSend<id, CGRect>(objc_alloc(NativeUIScrollViewClass()), Sel("initWithFrame:"), CGRect{{0, 0}, {50, 50}});
    objc_msgSend<void, id>(page, Sel("addSubview:"), inner);
    id small = NativeUICreateView(CGRect{{0, 0}, {10, 10}});
    objc_msgSend<void, id>(inner, Sel("setDocumentView:"), small);
    // Plain clip views start at the bottom: a notch up has room in the outer one only.
    NativeEventRecord record;
    record.type = NSEventTypeScrollWheel;
    record.deltaY = 1;
    // The event enters at the innermost view. Its 10 points fit into the inner pane's 50, so that
    // pane has nothing to scroll and the outer one takes the notch.
    NativeUIDispatchEvent(small, record);
    EXPECT_EQ(objc_msgSend<CGRect>(outer, Sel("documentVisibleRect")).origin.y, 10);
    EXPECT_EQ(objc_msgSend<CGRect>(inner, Sel("documentVisibleRect")).origin.y, 0);
    for (id object : {small, inner, page, outer})
        objc_msgSend(object, Sel("release"));
}
