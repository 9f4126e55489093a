#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

#include "GUI/CIsolationWidget.h"
#include "GUI/OSXGUIUtils.h"
#include "GUI/CWidgetAdapter.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"
#include "Tests/GUI/TestViews.h"

using namespace Corvel;
using namespace NativeUI;
using Corvel::Test::CViews;

namespace {

using NativeUI::Detail::Sel;

std::size_t SubviewCount(id view) { return NativeUIViewSubviewCount(view); }

} // namespace

TEST(CIsolationWidget, ItsViewLivesInsideTheGivenParentAtItsSizeAndLeavesItOnDestroy)
{
    struct Case
    {
        const char* how;
        std::function<bool(GUI::CIsolationWidget&, id)> create;
    } cases[] = {
        {"inside a host's view", [](GUI::CIsolationWidget& w, id host) { return w.CreateInParentView(host); }},
        {"under a parent widget",
         [](GUI::CIsolationWidget& w, id host) {
             GUI::CWidgetAdapter parent(host);
             return w.CreateInWidget(&parent);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        CViews views;
        id host = views.Make(CGRect{{0, 0}, {300, 200}});
        GUI::CIsolationWidget widget;
        widget.SetSize(Core::C2DSize(120, 80));
        ASSERT_TRUE(c.create(widget, host));
        id view = static_cast<id>(widget.GetNativeObject());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(objc_msgSend<id>(view, Sel("superview")), host);
        const CGRect frame = objc_msgSend<CGRect>(view, Sel("frame"));
        EXPECT_EQ(frame.size.width, 120);
        EXPECT_EQ(frame.size.height, 80);
        // The editor asks the view to keep its place while it is resized.
        const BOOL keepsPlace =
            objc_msgSend<BOOL, SEL>(view, Sel("respondsToSelector:"), Sel("qzxExtSetShouldNotMoveWhileResize:"));
        EXPECT_EQ(keepsPlace, YES);
        EXPECT_EQ(SubviewCount(host), 1u);

        widget.DestroyNativeObject();
        EXPECT_EQ(widget.GetNativeObject(), nullptr);
        EXPECT_EQ(SubviewCount(host), 0u);
    }
}

TEST(CIsolationWidget, ASecondCreationReplacesTheFirstView)
{
    CViews views;
    id first = views.Make(CGRect{{0, 0}, {300, 200}});
    id second = views.Make(CGRect{{0, 0}, {300, 200}});
    GUI::CIsolationWidget widget;
    widget.SetSize(Core::C2DSize(50, 40));
    ASSERT_TRUE(widget.CreateInParentView(first));
    ASSERT_TRUE(widget.CreateInParentView(second));
    EXPECT_EQ(SubviewCount(first), 0u);
    EXPECT_EQ(SubviewCount(second), 1u);
    widget.DestroyNativeObject();
}
