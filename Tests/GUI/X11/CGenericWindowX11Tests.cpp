#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GUI/CFrameWindow.h"
#include "GUI/CGenericWindow.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"

using namespace Corvel;
using namespace NativeUI;
using Corvel::Platform::CX11Display;

namespace {

using NativeUI::Detail::Sel;

enum : unsigned long { kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32 };
enum : unsigned long { kTitleDecorations = 2 | 8 | 16, kResizeDecoration = 4, kMinimizeDecoration = 32, kMaximizeDecoration = 64 };

// What the window manager is told of a window, read on a connection of the test's own.
struct WindowFacts
{
    unsigned long style = 0;
    std::string type;
    unsigned long functions = 0;
    unsigned long decorations = 0;
    bool fixedSize = false;
    bool minimiseHidden = false;
    bool zoomHidden = false;
    bool closeHidden = false;
};

class CGenericWindowX11 : public Corvel::Test::CLayerDisplayTest
{
protected:
    void SetUp() override
    {
        CLayerDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Reader = XOpenDisplay(m_Server.GetDisplayName().c_str());
        ASSERT_NE(m_Reader, nullptr);
    }
    void TearDown() override
    {
        if (m_Reader != nullptr)
            XCloseDisplay(m_Reader);
        CLayerDisplayTest::TearDown();
    }

    std::vector<unsigned long> Property(unsigned long xid, const char* name)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        if (XGetWindowProperty(m_Reader, xid, XInternAtom(m_Reader, name, False), 0, 64, False, AnyPropertyType, &type,
                               &format, &count, &left, &data) == Success &&
            data != nullptr) {
            for (unsigned long i = 0; i < count; ++i)
                values.push_back(reinterpret_cast<unsigned long*>(data)[i]);
            XFree(data);
        }
        return values;
    }

    WindowFacts Read(GUI::CWindow& window)
    {
        XSync(CX11Display::Get(), False);
        auto native = static_cast<id>(window.GetNativeObject());
        const unsigned long xid = NativeUIWindowXID(native);
        WindowFacts facts;
        facts.style = objc_msgSend<unsigned long>(native, Sel("styleMask"));
        const std::vector<unsigned long> type = Property(xid, "_NET_WM_WINDOW_TYPE");
        if (type.size() == 1)
            if (char* name = XGetAtomName(m_Reader, type[0])) {
                facts.type = name;
                XFree(name);
            }
        const std::vector<unsigned long> motif = Property(xid, "_MOTIF_WM_HINTS");
        if (motif.size() == 5) {
            facts.functions = motif[1];
            facts.decorations = motif[2];
        }
        XSizeHints hints{};
        long supplied = 0;
        if (XGetWMNormalHints(m_Reader, xid, &hints, &supplied) != 0)
            facts.fixedSize = (hints.flags & PMinSize) != 0 && (hints.flags & PMaxSize) != 0 &&
                              hints.min_width == hints.max_width && hints.min_height == hints.max_height;
        auto hidden = [&](NSWindowButton which) {
            id button = objc_msgSend<id, unsigned long>(native, Sel("standardWindowButton:"), which);
            return objc_msgSend<BOOL>(button, Sel("isHidden")) == YES;
        };
        facts.closeHidden = hidden(NSWindowCloseButton);
        facts.minimiseHidden = hidden(NSWindowMiniaturizeButton);
        facts.zoomHidden = hidden(NSWindowZoomButton);
        return facts;
    }

    Display* m_Reader = nullptr;
};

} // namespace

TEST_F(CGenericWindowX11, TheStyleFlagsChooseTheKindTitleButtonsAndResizing)
{
    const unsigned long titled = NSWindowStyleMaskTitled, closable = NSWindowStyleMaskClosable,
                        minimisable = NSWindowStyleMaskMiniaturizable, resizable = NSWindowStyleMaskResizable,
                        utility = NSWindowStyleMaskUtilityWindow;
    struct Case
    {
        std::uint32_t flags;
        WindowFacts facts;
    } cases[] = {
        // A titled utility panel with its close button, without minimise and zoom.
        {0x61, {titled | closable | utility, "_NET_WM_WINDOW_TYPE_UTILITY", kMove | kClose, kTitleDecorations, true,
                true, true, false}},
        // An ordinary titled window of fixed size: its zoom button is disabled.
        {0x21, {titled | closable, "_NET_WM_WINDOW_TYPE_NORMAL", kMove | kClose, kTitleDecorations, true, false, false,
                false}},
        // A panel without title bits keeps only what its flags give.
        {0x40, {utility, "_NET_WM_WINDOW_TYPE_UTILITY", kMove, 0, true, true, true, false}},
        {0x27, {titled | closable | minimisable | resizable, "_NET_WM_WINDOW_TYPE_NORMAL",
                kMove | kClose | kMinimize | kResize | kMaximize,
                kTitleDecorations | kMinimizeDecoration | kResizeDecoration | kMaximizeDecoration, false, false, false,
                false}},
        // Resizable through bit 7: a panel then hides its zoom button.
        {0xE1, {titled | closable | resizable | utility, "_NET_WM_WINDOW_TYPE_UTILITY", kMove | kClose | kResize,
                kTitleDecorations | kResizeDecoration, false, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags));
        GUI::CGenericWindow window;
        window.SetSize(Core::C2DSize(120, 80));
        window.SetStyle(c.flags);
        ASSERT_TRUE(window.CreateChild(nullptr));
        const WindowFacts facts = Read(window);
        EXPECT_EQ(facts.style, c.facts.style);
        EXPECT_EQ(facts.type, c.facts.type);
        EXPECT_EQ(facts.functions, c.facts.functions);
        EXPECT_EQ(facts.decorations, c.facts.decorations);
        EXPECT_EQ(facts.fixedSize, c.facts.fixedSize);
        EXPECT_EQ(facts.minimiseHidden, c.facts.minimiseHidden);
        EXPECT_EQ(facts.zoomHidden, c.facts.zoomHidden);
        EXPECT_EQ(facts.closeHidden, c.facts.closeHidden);
        window.DestroyNativeObject();
    }
}

TEST_F(CGenericWindowX11, FlagsChangedAfterCreationLeaveTheWindowAsItWasMade)
{
    GUI::CGenericWindow window;
    window.SetSize(Core::C2DSize(120, 80));
    window.SetStyle(0x61);
    ASSERT_TRUE(window.CreateChild(nullptr));
    window.SetStyle(0x27);
    EXPECT_EQ(Read(window).type, "_NET_WM_WINDOW_TYPE_UTILITY");
    window.DestroyNativeObject();
}

TEST_F(CGenericWindowX11, AFrameWindowIsTitledAndClosableOnlyWithAFixedSize)
{
    struct Case
    {
        const char* how;
        std::function<bool(GUI::CFrameWindow&)> create;
    } cases[] = {
        {"CreateChild", [](GUI::CFrameWindow& w) { return w.CreateChild(nullptr); }},
        {"as a child of a window object", [](GUI::CFrameWindow& w) { return w.CreateWithNativeParent(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GUI::CFrameWindow window;
        window.SetSize(Core::C2DSize(120, 80));
        ASSERT_TRUE(c.create(window));
        const WindowFacts facts = Read(window);
        EXPECT_EQ(facts.style, 3u);
        EXPECT_EQ(facts.type, "_NET_WM_WINDOW_TYPE_NORMAL");
        EXPECT_EQ(facts.functions, kMove | kClose);
        EXPECT_EQ(facts.decorations, kTitleDecorations);
        EXPECT_TRUE(facts.fixedSize);
        window.DestroyNativeObject();
    }
}
