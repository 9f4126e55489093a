#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GUI/CWindow.h"
#include "GUI/EKeyCode.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeApplication.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Tests/GUI/RecordingWidget.h"
#include "Tests/GUI/TestViews.h"
#include "Tests/GUI/TestWidget.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CLambdaCommand.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace NativeUI;
using Core::C2DPoint;
using Core::C2DSize;
using Corvel::Platform::CX11Display;
using Corvel::Platform::CX11MainLoop;
using Core::C2DRectangle;
using Core::CColor;
using Corvel::Test::CEventCounter;
using Corvel::Test::CLambdaCommand;
using Corvel::Test::CRecordingWidget;
using Corvel::Test::CRectsDrawer;
using Corvel::Test::CTestWidget;

namespace {

using NativeUI::Detail::Sel;

// What reached the platform's own window class and the owner's views.
int g_SuperKeys = 0;
int g_OwnerKeys = 0;
id g_BounceTo = nullptr;

void RecordSuperKey(id, SEL, id) { ++g_SuperKeys; }

// The owner's key view: counts what the dialog forwards and sends it back, as a host
// that hands keys to the window it belongs to.
void OwnerKey(id, SEL selector, id event)
{
    ++g_OwnerKeys;
    if (g_BounceTo != nullptr)
        objc_msgSend<void, id>(g_BounceTo, selector, event);
}

// A class over the base whose key methods are the function.
Class KeyClass(const char* name, Class base, Private::ObjectArgMethod keys)
{
    Class cls = Private::OSXAllocateClass(name, class_getName(base));
    for (const char* key : {"keyDown:", "keyUp:"})
        Private::OSXAddObjectArgMethod(cls, Sel(key), keys);
    Private::OSXRegisterClass(cls);
    return cls;
}

// A platform window class that counts the keys passed on to it.
Class CountingWindowClass()
{
    static Class cls = KeyClass("WindowX11TestsCountingWindow", NativeUIWindowClass(), &RecordSuperKey);
    return cls;
}

Class OwnerKeyViewClass()
{
    static Class cls = KeyClass("WindowX11TestsOwnerKeyView", NativeUIViewClass(), &OwnerKey);
    return cls;
}

// A keyboard target that takes no key.
class CRefusingKeys : public IKeyboardTarget
{
public:
    void OnKeyDown(const IKeyEvent&) override { ++taken; }
    void OnKeyUp(const IKeyEvent&) override { ++taken; }
    void OnKeyCharacter(const IKeyEvent&) override {}
    bool IsKeyHandled(const IKeyEvent&) override { return false; }
    void OnFocusGained(const IEvent&) override {}
    void OnFocusLost(const IEvent&) override {}
    int taken = 0;
};

// An events target that records the life cycle and may refuse the creation.
class CRecordingEvents : public CNativeWidgetEventsHandler
{
public:
    explicit CRecordingEvents(std::vector<std::string>& log) : CNativeWidgetEventsHandler(nullptr), m_Log(log) {}
    bool OnCreate(const IEvent&) override
    {
        m_Log.push_back("create");
        return accept;
    }
    void OnDestroy(const IEvent&) override { m_Log.push_back("on destroy"); }
    bool accept = true;

private:
    std::vector<std::string>& m_Log;
};

// A dialog as the system's dialogs are: a panel under its parent, with the targets the
// test gives it; its closed and destroyed events go into the log.
class CDialog : public CWindow
{
public:
    explicit CDialog(C2DSize size = C2DSize(120, 80))
        : events(log)
        , m_Closed([this] { log.push_back("closed"); })
        , m_Destroyed([this] { log.push_back("destroyed"); })
    {
        SetSize(size);
        GetClosedEvent().Connect(m_Closed);
        GetNativeDestroyedEvent().Connect(m_Destroyed);
    }
    ~CDialog() override
    {
        GetClosedEvent().DisconnectAll(&m_Closed);
        GetNativeDestroyedEvent().DisconnectAll(&m_Destroyed);
    }
    bool CreateWithNativeParent(void* parent) override { return CreatePanel(parent); }
    IKeyboardTarget* GetKeyboardTarget() override { return keys != nullptr ? keys : CWindow::GetKeyboardTarget(); }
    IWidgetEventsTarget* GetEventsTarget() override { return &events; }
    id Native() { return static_cast<id>(GetNativeObject()); }
    long Count(const char* entry) const { return std::count(log.begin(), log.end(), entry); }

    std::vector<std::string> log;
    CRecordingEvents events;
    IKeyboardTarget* keys = nullptr;

private:
    CLambdaCommand m_Closed;
    CLambdaCommand m_Destroyed;
};

id MakeKeyEvent(NSEventType type, const char* characters)
{
    NativeEventRecord record;
    record.type = type;
    record.characters = characters;
    record.charactersIgnoringModifiers = characters;
    return NativeUICreateEvent(record);
}

void SendKey(id window, NSEventType type, const char* characters)
{
    id event = MakeKeyEvent(type, characters);
    objc_msgSend<void, id>(window, Sel(type == NSEventTypeKeyDown ? "keyDown:" : "keyUp:"), event);
    objc_msgSend(event, Sel("release"));
}

// The test's Xvfb, the layer's connection and one of the test's own for reading what the
// server holds.
class CWindowX11 : public Corvel::Test::CLayerDisplayTest
{
protected:
    void SetUp() override
    {
        CLayerDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Input = XOpenDisplay(m_Server.GetDisplayName().c_str());
        ASSERT_NE(m_Input, nullptr);
        g_SuperKeys = g_OwnerKeys = 0;
        g_BounceTo = nullptr;
    }
    void TearDown() override
    {
        for (id window : m_Plain) {
            objc_msgSend(window, Sel("close"));
            objc_msgSend(window, Sel("release"));
        }
        if (m_Input != nullptr)
            XCloseDisplay(m_Input);
        CLayerDisplayTest::TearDown();
    }

    // A plain platform window, closed after the test.
    id MakePlainWindow(const CGRect& frame)
    {
        id window = NativeUICreateWindow(NativeUIWindowClass(), frame, NSWindowStyleMaskTitled | NSWindowStyleMaskClosable);
        objc_msgSend<void, BOOL>(window, Sel("setReleasedWhenClosed:"), NO);
        m_Plain.push_back(window);
        return window;
    }

    static bool PumpUntil(const std::function<bool()>& done) { return Corvel::Test::PumpLayerUntil(done); }
    static void Pump(int passes)
    {
        for (int i = 0; i < passes; ++i)
            CX11MainLoop::GetMain().RunPass(CX11MainLoop::GetMain().GetCurrentMode(), 5);
    }

    bool IsMapped(unsigned long xid)
    {
        XSync(CX11Display::Get(), False);
        XWindowAttributes attributes{};
        return xid != 0 && XGetWindowAttributes(m_Input, xid, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    std::vector<unsigned long> PropertyOf(unsigned long xid, const char* property)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        XSync(CX11Display::Get(), False);
        if (XGetWindowProperty(m_Input, xid, XInternAtom(m_Input, property, False), 0, 64, False, AnyPropertyType,
                               &type, &format, &count, &left, &data) == Success &&
            data != nullptr) {
            for (unsigned long i = 0; i < count; ++i)
                values.push_back(reinterpret_cast<unsigned long*>(data)[i]);
            XFree(data);
        }
        return values;
    }

    Display* m_Input = nullptr;
    std::vector<id> m_Plain;
};

} // namespace

TEST_F(CWindowX11, TheCloseButtonFiresClosedThenDestroyedOnceEachOrOnlyHidesAHideOnCloseWindow)
{
    for (const bool hideOnClose : {false, true}) {
        SCOPED_TRACE(hideOnClose ? "hide on close" : "close");
        CDialog dialog(C2DSize(200, 100));
        dialog.SetHideOnClose(hideOnClose);
        ASSERT_TRUE(dialog.Create(nullptr));
        const unsigned long xid = NativeUIWindowXID(dialog.Native());
        ASSERT_TRUE(PumpUntil([&] { return IsMapped(xid); }));

        Corvel::Test::SendDeleteWindow(m_Input, xid);
        if (hideOnClose) {
            ASSERT_TRUE(PumpUntil([&] { return !IsMapped(xid); }));
            Pump(5);
            EXPECT_TRUE(dialog.IsCreated());
            EXPECT_EQ(dialog.log, std::vector<std::string>{"create"});
            dialog.SetVisible(true);
            EXPECT_TRUE(PumpUntil([&] { return IsMapped(xid); })) << "shown again";
        } else {
            ASSERT_TRUE(PumpUntil([&] { return !dialog.IsCreated(); }));
            Pump(5);
            EXPECT_EQ(dialog.log, (std::vector<std::string>{"create", "closed", "destroyed", "on destroy"}));
        }
    }
}

TEST_F(CWindowX11, ACommandPostedToAClosingWindowThatDestroysItLeavesOneDestroyedEvent)
{
    enum How { kDestroy, kCloseButton, kLastRelease };
    for (const How how : {kDestroy, kCloseButton, kLastRelease}) {
        SCOPED_TRACE(how);
        CDialog dialog(C2DSize(200, 100));
        ASSERT_TRUE(dialog.Create(nullptr));
        Pump(3); // the first display pass lets go of the window
        int ran = 0;
        dialog.GetThreadInvoker().Post(new CLambdaCommand([&] {
                                           ++ran;
                                           dialog.DestroyNativeObject();
                                       }),
                                       1);
        if (how == kCloseButton)
            objc_msgSend<void, id>(dialog.Native(), Sel("performClose:"), nullptr);
        else if (how == kLastRelease) {
            ASSERT_EQ(objc_msgSend<unsigned long>(dialog.Native(), Sel("retainCount")), 1u);
            objc_msgSend(dialog.Native(), Sel("release"));
        }
        else
            dialog.DestroyNativeObject();
        EXPECT_EQ(ran, 1) << "the closing runs what was posted";
        EXPECT_FALSE(dialog.IsCreated());
        EXPECT_EQ(dialog.Count("destroyed"), 1);
        EXPECT_EQ(dialog.Count("on destroy"), 1);
        EXPECT_EQ(dialog.Count("closed"), how == kCloseButton ? 1 : 0);
        Pump(5);
        EXPECT_EQ(ran, 1);
    }
}

TEST_F(CWindowX11, A300By200ContentWidgetGivesA300By200WindowWithItsTopEdgeKeptAndShowsItsDrawing)
{
    NativeUISetBackingScaleOverride(1);
    CDialog dialog(C2DSize(200, 100));
    dialog.SetPosition(C2DPoint(100, 50));
    ASSERT_TRUE(dialog.Create(nullptr));
    const C2DPoint top = dialog.GetPosition();
    CRectsDrawer drawer(true, CColor(255, 255, 255), {{C2DRectangle(20, 20, 100, 50), CColor(255, 0, 0)}});
    CRecordingWidget content(false, &drawer);
    content.SetSize(C2DSize(300, 200));
    ASSERT_TRUE(content.CreateInWindow(&dialog));
    EXPECT_EQ(objc_msgSend<id>(dialog.Native(), Sel("contentView")), content.GetNativeObject());
    EXPECT_EQ(dialog.GetContentWidget(), static_cast<IWidget*>(&content));
    EXPECT_EQ(dialog.GetClientSize(), C2DSize(300, 200));
    EXPECT_EQ(dialog.GetPosition(), top);

    const unsigned long xid = NativeUIWindowXID(dialog.Native());
    EXPECT_TRUE(PumpUntil([&] { return IsMapped(xid) && Corvel::Test::ProbeWindowPixel(m_Input, xid, 70, 45) == 0xFF0000; }));
    const char* folder = std::getenv("CORVEL_TEST_TMP");
    Corvel::Test::SaveWindowPNG(m_Input, xid, std::string(folder != nullptr ? folder : "/tmp") + "/CWindowX11_content.png");
    EXPECT_EQ(Corvel::Test::ProbeWindowPixel(m_Input, xid, 200, 150), 0xFFFFFF);
    EXPECT_EQ(Corvel::Test::ProbeWindowPixel(m_Input, xid, 19, 45), 0xFFFFFF);

    content.SetSize(C2DSize(250, 150));
    EXPECT_EQ(dialog.GetClientSize(), C2DSize(250, 150));
    EXPECT_EQ(dialog.GetPosition(), top);
    NativeUISetBackingScaleOverride(0);
}

TEST_F(CWindowX11, AnOwnedContentWidgetIsDeletedWhenReplacedAndKeptWhenSetAgain)
{
    CDialog dialog;
    auto* owned = new CTestWidget;
    int deleted = 0;
    CLambdaCommand onDeleting([&] { ++deleted; });
    owned->GetDeletingEvent().Connect(onDeleting);
    dialog.SetContentWidget(owned, true);
    dialog.SetContentWidget(owned, true);
    EXPECT_EQ(deleted, 0);
    CTestWidget other;
    dialog.SetContentWidget(&other, false);
    EXPECT_EQ(deleted, 1);
    dialog.SetContentWidget(nullptr, false);
}

TEST_F(CWindowX11, EscapeClosesACloseOnEscapeWindowAsKeyDownAndAsCancelOperation)
{
    struct Case
    {
        bool closeOnEscape;
        bool asCancelOperation;
        bool closes;
    } cases[] = {{true, false, true}, {true, true, true}, {false, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "close on Escape " << c.closeOnEscape << ", cancelOperation "
                                        << c.asCancelOperation);
        CDialog dialog;
        dialog.SetCloseOnCancel(c.closeOnEscape);
        ASSERT_TRUE(dialog.Create(nullptr));
        if (c.asCancelOperation)
            objc_msgSend<void, id>(dialog.Native(), Sel("cancelOperation:"), nullptr);
        else
            SendKey(dialog.Native(), NSEventTypeKeyDown, "\x1b");
        EXPECT_EQ(dialog.IsCreated(), !c.closes);
        EXPECT_EQ(dialog.Count("destroyed"), c.closes ? 1 : 0);
    }
}

TEST_F(CWindowX11, AKeyTheDialogDoesNotTakeReachesItsOwnerOnceAndAKeyComingBackGoesToThePlatform)
{
    Corvel::Test::CViews views;
    for (const NSEventType type : {NSEventTypeKeyDown, NSEventTypeKeyUp}) {
        SCOPED_TRACE(type == NSEventTypeKeyDown ? "key down" : "key up");
        g_SuperKeys = g_OwnerKeys = 0;
        id owner = MakePlainWindow(CGRect{{0, 500}, {300, 200}});
        id keyView = views.Make(OwnerKeyViewClass(), CGRect{{0, 0}, {300, 200}});
        objc_msgSend<void, id>(objc_msgSend<id>(owner, Sel("contentView")), Sel("addSubview:"), keyView);
        const BOOL responder = objc_msgSend<BOOL, id>(owner, Sel("makeFirstResponder:"), keyView);
        ASSERT_EQ(responder, YES);

        CDialog dialog;
        CRefusingKeys keys;
        dialog.keys = &keys;
        ASSERT_TRUE(dialog.CreateNative(owner, CountingWindowClass(), "CWindow", NSWindowStyleMaskTitled));
        EXPECT_EQ(dialog.GetOwningWindow(), owner);

        SendKey(dialog.Native(), type, "a");
        EXPECT_EQ(g_OwnerKeys, 1);
        EXPECT_EQ(g_SuperKeys, 0);

        g_BounceTo = dialog.Native();
        SendKey(dialog.Native(), type, "a");
        g_BounceTo = nullptr;
        EXPECT_EQ(g_OwnerKeys, 2) << "forwarded once, not again when it comes back";
        EXPECT_EQ(g_SuperKeys, 1) << "the key that came back went to the platform";

        SendKey(dialog.Native(), type, "a");
        EXPECT_EQ(g_OwnerKeys, 3) << "forwarding works again afterwards";
        EXPECT_EQ(keys.taken, 0);
    }
}

TEST_F(CWindowX11, AKeyTheKeyboardTargetTakesStaysWithTheDialog)
{
    id owner = MakePlainWindow(CGRect{{0, 500}, {300, 200}});
    CDialog dialog;
    ASSERT_TRUE(dialog.CreateNative(owner, CountingWindowClass(), "CWindow", NSWindowStyleMaskTitled));
    SendKey(dialog.Native(), NSEventTypeKeyDown, "a");
    EXPECT_EQ(g_OwnerKeys, 0);
    EXPECT_EQ(g_SuperKeys, 1) << "the platform's handling through the built-in keyboard target";
}

TEST_F(CWindowX11, EachCreationEntryGivesItsWindowTypeAndWindowManagerFunctions)
{
    enum : unsigned long { kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32 };
    struct Case
    {
        const char* name;
        std::function<bool(CWindow&)> create;
        unsigned long style;
        const char* type;
        unsigned long functions;
    } cases[] = {
        {"Create", [](CWindow& w) { return w.Create(nullptr); }, 3, "_NET_WM_WINDOW_TYPE_NORMAL", kClose},
        {"CreateChild", [](CWindow& w) { return w.CreateChild(nullptr); }, 3, "_NET_WM_WINDOW_TYPE_NORMAL", kClose},
        {"CreatePanel", [](CWindow& w) { return w.CreatePanel(nullptr); }, 19, "_NET_WM_WINDOW_TYPE_UTILITY", kClose},
        {"CreateToolPanel", [](CWindow& w) { return w.CreateToolPanel(nullptr); }, 17, "_NET_WM_WINDOW_TYPE_UTILITY",
         0},
        {"resizable panel", [](CWindow& w) { return w.CreateWithFlags(nullptr, 64 | 32 | 1 | 2 | 4); }, 31,
         "_NET_WM_WINDOW_TYPE_UTILITY", kClose | kMinimize | kMaximize | kResize},
        {"panel resizable without zoom",
         [](CWindow& w) { return w.CreateWithFlags(nullptr, 64 | 32 | 1 | 128); }, 27, "_NET_WM_WINDOW_TYPE_UTILITY",
         kClose | kResize},
        {"window", [](CWindow& w) { return w.CreateWithFlags(nullptr, 32 | 1 | 2 | 4); }, 15,
         "_NET_WM_WINDOW_TYPE_NORMAL", kClose | kMinimize | kMaximize | kResize},
        {"window resizable without zoom", [](CWindow& w) { return w.CreateWithFlags(nullptr, 32 | 2 | 128); }, 13,
         "_NET_WM_WINDOW_TYPE_NORMAL", kMinimize | kResize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialog dialog(C2DSize(100, 80));
        ASSERT_TRUE(c.create(dialog));
        EXPECT_EQ(objc_msgSend<unsigned long>(dialog.Native(), Sel("styleMask")), c.style);
        const unsigned long xid = NativeUIWindowXID(dialog.Native());
        EXPECT_EQ(PropertyOf(xid, "_NET_WM_WINDOW_TYPE"),
                  std::vector<unsigned long>{XInternAtom(m_Input, c.type, False)});
        const std::vector<unsigned long> motif = PropertyOf(xid, "_MOTIF_WM_HINTS");
        ASSERT_EQ(motif.size(), 5u);
        EXPECT_EQ(motif[1], c.functions | kMove);
    }
}

TEST_F(CWindowX11, ShowingOnTopSetsTheAboveState)
{
    CDialog dialog(C2DSize(100, 80));
    ASSERT_TRUE(dialog.Create(nullptr));
    const unsigned long xid = NativeUIWindowXID(dialog.Native());
    EXPECT_TRUE(PropertyOf(xid, "_NET_WM_STATE").empty());
    dialog.ShowOnTop();
    EXPECT_EQ(PropertyOf(xid, "_NET_WM_STATE"),
              std::vector<unsigned long>{XInternAtom(m_Input, "_NET_WM_STATE_ABOVE", False)});
}

TEST_F(CWindowX11, TheOwnersClosingDestroysAWindowThatIsNotItsChild)
{
    for (const bool asChild : {false, true}) {
        SCOPED_TRACE(asChild ? "child" : "owned");
        id owner = MakePlainWindow(CGRect{{0, 500}, {300, 200}});
        CDialog dialog;
        ASSERT_TRUE(dialog.Create(nullptr));
        dialog.SetParentWindow(owner, asChild);
        EXPECT_EQ(dialog.GetParentWindow(), owner);
        EXPECT_EQ(objc_msgSend<id>(dialog.Native(), Sel("parentWindow")), asChild ? owner : nullptr);
        objc_msgSend(owner, Sel("close"));
        EXPECT_EQ(dialog.IsCreated(), asChild);
        EXPECT_EQ(dialog.Count("destroyed"), asChild ? 0 : 1);
    }
}

TEST_F(CWindowX11, AWindowRisesToAnOwnerOfHigherLevelAndKeepsItsLevelOverALowerOne)
{
    struct Case
    {
        long ownerLevel;
        long level;
    } cases[] = {{3, 5}, {5, 5}, {8, 8}, {1000, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownerLevel);
        id owner = MakePlainWindow(CGRect{{0, 500}, {300, 200}});
        objc_msgSend<void, long>(owner, Sel("setLevel:"), c.ownerLevel);
        CDialog dialog;
        ASSERT_TRUE(dialog.Create(nullptr));
        objc_msgSend<void, long>(dialog.Native(), Sel("setLevel:"), 5);
        dialog.SetOwnerWindow(owner);
        EXPECT_EQ(objc_msgSend<long>(dialog.Native(), Sel("level")), c.level);
    }
}

TEST_F(CWindowX11, CreationUnderANullWindowOrRefusedByTheEventsTargetLeavesNoWindow)
{
    CDialog marked(C2DSize(100, 80));
    ASSERT_TRUE(marked.Create(nullptr));
    Private::SetNullWindowMark(marked.Native(), true);
    ASSERT_TRUE(Private::IsNullWindow(marked.Native()));

    struct Case
    {
        const char* name;
        bool nullParent;
        bool accept;
        bool created;
        std::vector<std::string> log;
    } cases[] = {
        {"null window parent", true, true, false, {}},
        {"refused", false, false, false, {"create", "destroyed", "on destroy"}},
        {"accepted", false, true, true, {"create"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialog dialog(C2DSize(100, 80));
        dialog.events.accept = c.accept;
        CEventCounter created(dialog.GetNativeCreatedEvent());
        EXPECT_EQ(c.nullParent ? dialog.CreateInWindow(&marked) : dialog.Create(nullptr), c.created);
        EXPECT_EQ(dialog.IsCreated(), c.created);
        EXPECT_EQ(created.Count(), c.created ? 1 : 0);
        EXPECT_EQ(dialog.log, c.log);
    }
}

TEST_F(CWindowX11, AModalRequestStartsItsLoopOnlyWhileStillRequestedAndTheWindowLives)
{
    enum Then { kClose, kWithdraw, kKeep };
    for (const Then then : {kClose, kWithdraw, kKeep}) {
        SCOPED_TRACE(then);
        CDialog dialog;
        ASSERT_TRUE(dialog.Create(nullptr));
        id native = dialog.Native();
        dialog.SetModal(true);
        EXPECT_EQ(NativeUIModalWindow(), nullptr) << "the loop starts at the next turn, not inside SetModal";
        if (then == kClose)
            dialog.DestroyNativeObject();
        else if (then == kWithdraw)
            dialog.SetModal(false);

        // Fires in the outer loop and inside any modal loop, which it ends.
        int ticks = 0;
        id seen = nullptr;
        CLambdaCommand tick([&] {
            ++ticks;
            if (id modal = NativeUIModalWindow()) {
                seen = modal;
                if (dialog.IsModalRunning())
                    dialog.SetModal(false);
                else
                    objc_msgSend(NativeUIApplication(), Sel("abortModal"));
            }
        });
        COSXTimerProvider timers(&Platform::CThreadRunLoop::GetMain());
        timers.AddTimer(5, &tick);
        ASSERT_TRUE(PumpUntil([&] { return ticks >= 10; }));
        timers.RemoveTimer(&tick, false);
        EXPECT_EQ(seen, then == kKeep ? native : nullptr);
        EXPECT_EQ(NativeUIModalWindow(), nullptr);
        EXPECT_FALSE(dialog.IsModalRunning());
        EXPECT_EQ(CX11MainLoop::GetMain().GetDepth(), 0u);
    }
}

TEST_F(CWindowX11, ResizingMovingAndKeyChangesOfTheNativeWindowFireTheirEvents)
{
    CDialog dialog(C2DSize(200, 100));
    ASSERT_TRUE(dialog.Create(nullptr));
    CEventCounter sized(dialog.GetSizeChangedEvent()), framed(dialog.GetFrameChangedEvent()),
        keyed(dialog.GetFocusChangedEvent());

    objc_msgSend<void, CGRect, BOOL>(dialog.Native(), Sel("setFrame:display:"), CGRect{{10, 300}, {240, 120}}, YES);
    EXPECT_EQ(dialog.GetSize(), C2DSize(240, 120));
    EXPECT_EQ(sized.Count(), 1);
    EXPECT_GE(framed.Count(), 1);
    const int framedBefore = framed.Count();
    dialog.SetPosition(C2DPoint(30, 40));
    EXPECT_EQ(sized.Count(), 1) << "a move is no resize";
    EXPECT_EQ(framed.Count(), framedBefore + 1);
    EXPECT_EQ(dialog.GetPosition(), C2DPoint(30, 40));

    dialog.SetFocus(true);
    EXPECT_TRUE(dialog.HasFocus());
    EXPECT_EQ(keyed.Count(), 1);
    id other = MakePlainWindow(CGRect{{400, 500}, {100, 80}});
    objc_msgSend<void, id>(other, Sel("makeKeyAndOrderFront:"), nullptr);
    EXPECT_FALSE(dialog.HasFocus());
    EXPECT_EQ(keyed.Count(), 2);
}

TEST_F(CWindowX11, AChildDialogIsMadeUnderTheWindowOfItsParentObjectWidgetOrWindow)
{
    id host = MakePlainWindow(CGRect{{0, 500}, {300, 200}});
    Corvel::Test::CViews views;
    id view = views.Make(CGRect{{0, 0}, {50, 40}});
    objc_msgSend<void, id>(objc_msgSend<id>(host, Sel("contentView")), Sel("addSubview:"), view);
    CTestWidget inWindow;
    inWindow.Attach(view);
    CTestWidget withoutView;
    CDialog parentDialog(C2DSize(100, 80));
    ASSERT_TRUE(parentDialog.Create(nullptr));
    CDialog uncreatedDialog;

    struct Case
    {
        const char* name;
        std::function<bool(CWindow&)> create;
        id owner; // null: no window made
    } cases[] = {
        {"object that is a widget in a window", [&](CWindow& w) { return w.CreateInObject(&inWindow); }, host},
        {"object that is no widget", [&](CWindow& w) { return w.CreateInObject(&parentDialog); }, nullptr},
        {"widget in a window", [&](CWindow& w) { return w.CreateInWidget(&inWindow); }, host},
        {"widget without view", [&](CWindow& w) { return w.CreateInWidget(&withoutView); }, nullptr},
        {"window", [&](CWindow& w) { return w.CreateInWindow(&parentDialog); }, parentDialog.Native()},
        {"window without native window", [&](CWindow& w) { return w.CreateInWindow(&uncreatedDialog); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDialog dialog(C2DSize(100, 80));
        EXPECT_EQ(c.create(dialog), c.owner != nullptr);
        EXPECT_EQ(dialog.IsCreated(), c.owner != nullptr);
        EXPECT_EQ(dialog.GetOwningWindow(), c.owner);
        if (c.owner != nullptr)
            EXPECT_EQ(objc_msgSend<unsigned long>(dialog.Native(), Sel("styleMask")), 19u) << "made as its panel";
    }
    inWindow.Attach(nullptr);
}
