#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeString.h"
#include "Platform/NativeUI/NativeToolTips.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "X11/CLayerInputTest.h"

using namespace NativeUI;
using Corvel::Platform::CX11Display;

namespace {

using NativeUI::Detail::Sel;

// What an owner was asked, and the text it answers (its user data names it).
struct Request
{
    id view;
    long tag;
    CGPoint point;
    void* userData;
};
std::vector<Request> g_Requests;
id g_ToolTip = nullptr; // kept by the test, as owners keep what they hand out

id ToolTipFor(id, SEL, id view, long tag, CGPoint point, void* userData)
{
    g_Requests.push_back(Request{view, tag, point, userData});
    objc_msgSend(g_ToolTip, Sel("release"));
    g_ToolTip = NativeUICreateString(static_cast<const char*>(userData));
    return g_ToolTip;
}

Class ToolTipOwnerClass()
{
    static const Class cls = [] {
        Class made = objc_allocateClassPair(NativeUIRootClass(), "ToolTipTestsOwner", 0);
        class_addMethod(made, Sel("view:stringForToolTip:point:userData:"), reinterpret_cast<IMP>(&ToolTipFor),
                        "@@:@q{CGPoint=dd}^v");
        objc_registerClassPair(made);
        return made;
    }();
    return cls;
}

long AddRect(id view, const CGRect& rect, id owner, const char* text)
{
    return objc_msgSend<long, CGRect, id, void*>(view, Sel("addToolTipRect:owner:userData:"), rect, owner,
                                                const_cast<char*>(text));
}

struct CToolTipScope
{
    CToolTipScope()
    {
        g_Requests.clear();
        view = NativeUICreateView(CGRect{{0, 0}, {200, 100}});
        owner = objc_alloc(ToolTipOwnerClass());
    }
    ~CToolTipScope()
    {
        objc_msgSend(view, Sel("release"));
        objc_msgSend(owner, Sel("release"));
        objc_msgSend(g_ToolTip, Sel("release"));
        g_ToolTip = nullptr;
    }
    id view;
    id owner;
};

} // namespace

TEST(NativeToolTips, TheOwnerOfTheRectangleUnderThePointGivesTheTextWithItsTagPointAndUserData)
{
    CToolTipScope scope;
    const long left = AddRect(scope.view, CGRect{{0, 0}, {100, 100}}, scope.owner, "left");
    const long inner = AddRect(scope.view, CGRect{{50, 20}, {20, 20}}, scope.owner, "inner");
    EXPECT_GT(left, 0);
    EXPECT_NE(left, inner);
    struct Case
    {
        const char* name;
        CGPoint point;
        const char* text;
        long tag;
    };
    const Case cases[] = {
        {"inside the first", {10, 90}, "left", left},
        {"the last added lies on top", {55, 25}, "inner", inner},
        {"the far edge is outside", {100, 50}, "", 0},
        {"outside every rectangle", {150, 50}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Requests.clear();
        EXPECT_EQ(NativeUIToolTipTextAtPoint(scope.view, c.point), c.text);
        if (c.tag == 0) {
            EXPECT_TRUE(g_Requests.empty());
            continue;
        }
        ASSERT_EQ(g_Requests.size(), 1u);
        EXPECT_EQ(g_Requests[0].view, scope.view);
        EXPECT_EQ(g_Requests[0].tag, c.tag);
        EXPECT_EQ(g_Requests[0].point.x, c.point.x);
        EXPECT_EQ(g_Requests[0].point.y, c.point.y);
        EXPECT_STREQ(static_cast<const char*>(g_Requests[0].userData), c.text);
    }
}

TEST(NativeToolTips, RemovedRectanglesAskNobody)
{
    CToolTipScope scope;
    const long left = AddRect(scope.view, CGRect{{0, 0}, {100, 100}}, scope.owner, "left");
    AddRect(scope.view, CGRect{{0, 0}, {200, 100}}, scope.owner, "all");
    EXPECT_EQ(NativeUIToolTipCount(scope.view), 2u);
    objc_msgSend<void, long>(scope.view, Sel("removeToolTip:"), left);
    EXPECT_EQ(NativeUIToolTipCount(scope.view), 1u);
    EXPECT_EQ(NativeUIToolTipTextAtPoint(scope.view, CGPoint{10, 10}), "all");
    objc_msgSend(scope.view, Sel("removeAllToolTips"));
    EXPECT_EQ(NativeUIToolTipCount(scope.view), 0u);
    g_Requests.clear();
    EXPECT_EQ(NativeUIToolTipTextAtPoint(scope.view, CGPoint{10, 10}), "");
    EXPECT_TRUE(g_Requests.empty());
    // Without an owner there is nobody to ask.
    EXPECT_EQ(AddRect(scope.view, CGRect{{0, 0}, {10, 10}}, nullptr, "none"), 0);
    EXPECT_EQ(NativeUIToolTipCount(scope.view), 0u);
}

namespace {

class NativeToolTipsX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        g_Requests.clear();
        CLayerInputTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The window's top-left corner sits at root (0, 100).
        m_Window = NativeUICreateWindow(NativeUIWindowClass(), CGRect{{0, 500}, {300, 200}}, NSWindowStyleMaskBorderless);
        ASSERT_NE(m_Window, nullptr);
        m_Owner = objc_alloc(ToolTipOwnerClass());
        m_Content = objc_msgSend<id>(m_Window, Sel("contentView"));
        // The content view's top-left quarter, bottom-up.
        AddRect(m_Content, CGRect{{0, 100}, {150, 100}}, m_Owner, "Drive");
        objc_msgSend<void, id>(m_Window, Sel("makeKeyAndOrderFront:"), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return Shows(NativeUIWindowXID(m_Window)); }));
    }
    void TearDown() override
    {
        NativeUIToolTipDismiss();
        objc_msgSend(m_Content, Sel("removeAllToolTips"));
        objc_msgSend(m_Window, Sel("close"));
        objc_msgSend(m_Owner, Sel("release"));
        objc_msgSend(g_ToolTip, Sel("release"));
        g_ToolTip = nullptr;
        CLayerInputTest::TearDown();
    }

    bool Shows(unsigned long xid)
    {
        XSync(CX11Display::Get(), False);
        XWindowAttributes attributes{};
        return xid != 0 && XGetWindowAttributes(m_Input, xid, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    // Asked through the root's children: a gone window raises no error this way.
    bool IsRootChild(unsigned long xid)
    {
        XSync(CX11Display::Get(), False);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        bool found = false;
        if (XQueryTree(m_Input, DefaultRootWindow(m_Input), &root, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count; ++i)
                found = found || children[i] == xid;
            XFree(children);
        }
        return found;
    }

    // Rests the pointer at a root point until the tooltip shows; the time it took.
    std::chrono::milliseconds RestUntilShown(int x, int y)
    {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(Corvel::Test::MovePointer(m_Input, x, y));
        EXPECT_TRUE(PumpUntil([] { return NativeUIToolTipWindowXID() != 0; }));
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    }

    id m_Window = nullptr;
    id m_Owner = nullptr;
    id m_Content = nullptr;
};

} // namespace

TEST_F(NativeToolTipsX11, AfterARestTheTextShowsInATooltipWindowBelowThePointer)
{
    const auto waited = RestUntilShown(40, 130);
    EXPECT_GE(waited.count(), kNativeUIToolTipDelayMs);
    EXPECT_EQ(NativeUIShownToolTipText(), "Drive");
    ASSERT_EQ(g_Requests.size(), 1u);
    EXPECT_EQ(g_Requests[0].view, m_Content);
    EXPECT_EQ(g_Requests[0].point.x, 40);
    EXPECT_EQ(g_Requests[0].point.y, 199 - 30);

    const unsigned long tip = NativeUIToolTipWindowXID();
    ASSERT_TRUE(Shows(tip));
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_Input, tip, &attributes);
    EXPECT_TRUE(attributes.override_redirect);
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(m_Input, tip, DefaultRootWindow(m_Input), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 40);
    EXPECT_GT(y, 130);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(m_Input, tip, XInternAtom(m_Input, "_NET_WM_WINDOW_TYPE", False), 0, 4, False, XA_ATOM,
                                 &type, &format, &count, &left, &data),
              Success);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(reinterpret_cast<unsigned long*>(data)[0], XInternAtom(m_Input, "_NET_WM_WINDOW_TYPE_TOOLTIP", False));
    XFree(data);
    // Its picture: the tooltip's background inside the border, ink of the text.
    EXPECT_EQ(Corvel::Test::ProbeWindowPixel(m_Input, tip, 1, 1) & 0xFFFFFF, static_cast<long>(kNativeUIToolTipBackground));
    EXPECT_EQ(Corvel::Test::ProbeWindowPixel(m_Input, tip, 0, 0) & 0xFFFFFF, static_cast<long>(kNativeUIToolTipBorder));
    Corvel::Test::SaveWindowPNG(m_Input, tip, ::testing::TempDir() + "native-tooltip.png");
}

TEST_F(NativeToolTipsX11, LeavingTheRectanglePressingAButtonOrAKeyHidesTheTooltip)
{
    struct Case
    {
        const char* name;
        std::function<void(Display*)> act;
    };
    const Case cases[] = {
        {"moving out", [](Display* d) { Corvel::Test::MovePointer(d, 250, 250); }},
        {"a button", [](Display* d) { Corvel::Test::ClickButton(d, 1); }},
        {"a key", [](Display* d) { Corvel::Test::TypeKey(d, XK_Shift_L); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestUntilShown(40, 130);
        const unsigned long tip = NativeUIToolTipWindowXID();
        ASSERT_NE(tip, 0u);
        c.act(m_Input);
        EXPECT_TRUE(PumpUntil([] { return NativeUIToolTipWindowXID() == 0; }));
        EXPECT_FALSE(IsRootChild(tip));
        // Away from the rectangle before the next case.
        Corvel::Test::MovePointer(m_Input, 250, 250);
        Drain();
    }
}

TEST_F(NativeToolTipsX11, MovesOutsideEveryRectangleAskNobody)
{
    ASSERT_TRUE(Corvel::Test::MovePointer(m_Input, 250, 250));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kNativeUIToolTipDelayMs + 300);
    PumpUntil([&] { return std::chrono::steady_clock::now() > end; });
    EXPECT_EQ(NativeUIToolTipWindowXID(), 0u);
    EXPECT_TRUE(g_Requests.empty());
}
