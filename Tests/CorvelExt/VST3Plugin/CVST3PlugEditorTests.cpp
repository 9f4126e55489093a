#include "CorvelExt/VST3Plugin/CVST3PlugEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>

#include <X11/Xlib.h>

#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/IPluginGUI.h"
#include "Core/CEventProvider.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "Platform/VST3/FUnknownHelpers.h"
#include "Tests/Support/CManualClock.h"
#include "X11/CXvfbServer.h"

using CorvelExt::VST3Plugin::CVST3PlugEditor;
using Corvel::Platform::CThreadRunLoop;
using Corvel::Platform::CX11MainLoop;

namespace
{

// The editor's native face, recording what the view asks of it.
class CFakeEditor : public Corvel::Audio::Plugin::ICustomPluginGUI, public Corvel::Audio::Plugin::IPluginGUI
{
public:
    void SetConnections(const Corvel::Audio::Plugin::IPluginGUIConnections*) override {}
    void* GetNativeHandle() override { return m_Open ? this : nullptr; }
    bool Open(void*) override
    {
        log.push_back("open");
        m_Open = true;
        return true;
    }
    void Close() override
    {
        // Closing makes X requests, which belong to the main thread.
        log.push_back(CThreadRunLoop::GetMain().IsCurrentThread() ? "close" : "close elsewhere");
        m_Open = false;
    }
    bool SetScaleFactor(double) override { return true; }
    void SetVisible(bool) override {}
    Corvel::Core::C2DSize GetSize() const override { return size.load(); }
    Corvel::Core::IEventProvider& GetResizeEvent() override { return resized; }

    // Resizes itself, as a zoom change does.
    void Resize(int width, int height)
    {
        size.store(Corvel::Core::C2DSize(width, height));
        resized.Notify();
    }

    std::vector<std::string> log;
    // Hosts may ask for it from a thread of their own.
    std::atomic<Corvel::Core::C2DSize> size{Corvel::Core::C2DSize{400, 300}};
    Corvel::Core::CEventProvider resized;

private:
    bool m_Open = false;
};

// A host frame that records resizes; with the run loop it records registrations.
class CFakeFrame : public VST3::IPlugFrame, public VST3::Linux::IRunLoop
{
public:
    explicit CFakeFrame(bool offersRunLoop) : m_OffersRunLoop(offersRunLoop) {}
    VST3::tresult queryInterface(const char* iid, void** obj) override
    {
        if (m_OffersRunLoop && VST3::Linux::IRunLoop::iid.Equals(iid))
        {
            ++refs;
            *obj = static_cast<VST3::Linux::IRunLoop*>(this);
            return VST3::kResultOk;
        }
        return VST3::AnswerOwn<VST3::IPlugFrame>(this, iid, obj);
    }
    VST3::uint32 addRef() override { return ++refs; }
    VST3::uint32 release() override { return --refs; }
    VST3::tresult resizeView(VST3::IPlugView*, VST3::ViewRect* rect) override
    {
        resizes.push_back(*rect);
        return VST3::kResultOk;
    }
    VST3::tresult registerEventHandler(VST3::Linux::IEventHandler* handler, VST3::Linux::FileDescriptor fd) override
    {
        ++registrations;
        handlers.emplace_back(handler, fd);
        return VST3::kResultOk;
    }
    VST3::tresult unregisterEventHandler(VST3::Linux::IEventHandler* handler) override
    {
        std::erase_if(handlers, [handler](const auto& entry) { return entry.first == handler; });
        return VST3::kResultOk;
    }
    // The handler registered for the descriptor; null without one.
    VST3::Linux::IEventHandler* HandlerFor(int fd) const
    {
        for (const auto& [handler, descriptor] : handlers)
            if (descriptor == fd)
                return handler;
        return nullptr;
    }
    VST3::tresult registerTimer(VST3::Linux::ITimerHandler*, VST3::Linux::TimerInterval) override
    {
        ++registrations;
        return VST3::kResultOk;
    }
    VST3::tresult unregisterTimer(VST3::Linux::ITimerHandler*) override { return VST3::kResultOk; }

    VST3::uint32 refs = 1;
    int registrations = 0;
    std::vector<std::pair<VST3::Linux::IEventHandler*, int>> handlers;
    std::vector<VST3::ViewRect> resizes;

private:
    const bool m_OffersRunLoop;
};

// The view's posts run on the main loop's next turn: the test thread is the main thread.
void NextTurn()
{
    CThreadRunLoop::GetMain().RunPending();
}

class CRecordRequest : public Corvel::Platform::IRunLoopRequest
{
public:
    CRecordRequest(std::vector<std::string>& log, const char* entry) : m_Log(log), m_Entry(entry) {}
    void Perform() override { m_Log.push_back(m_Entry); }

private:
    std::vector<std::string>& m_Log;
    const char* m_Entry;
};

void* const kSomeParent = reinterpret_cast<void*>(0x400001);

} // namespace

TEST(CVST3PlugEditor, OnlyTheX11EmbedTypeIsSupportedAndAnotherTypeOpensNothing)
{
    CFakeEditor editor;
    auto* view = new CVST3PlugEditor(&editor, nullptr);
    const struct
    {
        const char* type;
        VST3::tresult expected;
    } cases[] = {
        {"X11EmbedWindowID", VST3::kResultOk},
        {"NSView", VST3::kInvalidArgument},
        {"X11EmbedWindowIDs", VST3::kInvalidArgument},
        {nullptr, VST3::kInvalidArgument},
    };
    CFakeFrame frame(true);
    view->setFrame(&frame);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type != nullptr ? c.type : "null");
        EXPECT_EQ(view->isPlatformTypeSupported(c.type), c.expected);
        if (c.expected != VST3::kResultOk)
            EXPECT_EQ(view->attached(kSomeParent, c.type), VST3::kInvalidArgument);
    }
    EXPECT_TRUE(editor.log.empty());
    EXPECT_EQ(frame.registrations, 0);
    EXPECT_EQ(view->release(), 0u);
}

TEST(CVST3PlugEditor, WithoutAHostRunLoopAttachedGivesFalseAndOpensNothing)
{
    const struct
    {
        const char* how;
        bool frame;
        bool runLoop;
        bool otherThread;
    } cases[] = {
        {"no frame", false, false, false},
        {"a frame without run loop", true, false, false},
        {"a call off the main thread", true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        CFakeEditor editor;
        CFakeFrame frame(c.runLoop);
        auto* view = new CVST3PlugEditor(&editor, nullptr);
        if (c.frame)
            view->setFrame(&frame);
        VST3::tresult result = VST3::kResultOk;
        if (c.otherThread)
            std::thread([&] { result = view->attached(kSomeParent, "X11EmbedWindowID"); }).join();
        else
            result = view->attached(kSomeParent, "X11EmbedWindowID");
        EXPECT_EQ(result, VST3::kResultFalse);
        EXPECT_TRUE(editor.log.empty());
        EXPECT_EQ(frame.registrations, 0);
        EXPECT_EQ(frame.refs, 1u);
        EXPECT_EQ(view->release(), 0u);
    }
}

TEST(CVST3PlugEditor, AnswersItsOwnInterfacesAndTheLastReleaseClosesTheEditor)
{
    CFakeEditor editor;
    auto* view = new CVST3PlugEditor(&editor, nullptr);
    EXPECT_EQ(editor.resized.GetListenerCount(), 1u);
    for (const VST3::Iid* iid : {&VST3::FUnknown::iid, &VST3::IPlugView::iid})
    {
        void* object = nullptr;
        ASSERT_EQ(view->queryInterface(iid->bytes, &object), VST3::kResultOk);
        EXPECT_EQ(object, static_cast<VST3::IPlugView*>(view));
        EXPECT_EQ(view->release(), 1u);
    }
    void* object = view;
    EXPECT_EQ(view->queryInterface(VST3::IPlugFrame::iid.bytes, &object), VST3::kNoInterface);
    EXPECT_EQ(object, nullptr);

    const std::function<VST3::tresult()> notImplemented[] = {
        [&] { return view->onWheel(1.0f); },
        [&] { return view->onKeyDown(u'a', 0, 0); },
        [&] { return view->onKeyUp(u'a', 0, 0); },
        [&] {
            VST3::ViewRect rect{0, 0, 10, 10};
            return view->onSize(&rect);
        },
        [&] { return view->onFocus(1); },
        [&] { return view->canResize(); },
        [&] {
            VST3::ViewRect rect{0, 0, 10, 10};
            return view->checkSizeConstraint(&rect);
        },
    };
    for (const auto& call : notImplemented)
        EXPECT_EQ(call(), VST3::kNotImplemented);

    EXPECT_EQ(view->release(), 0u);
    EXPECT_EQ(editor.log, std::vector<std::string>{"close"});
    EXPECT_EQ(editor.resized.GetListenerCount(), 0u);
}

TEST(CVST3PlugEditor, GetSizeOpensTheEditorOnceAndGivesItsSize)
{
    CFakeEditor editor;
    auto* view = new CVST3PlugEditor(&editor, nullptr);
    EXPECT_EQ(view->getSize(nullptr), VST3::kResultFalse);
    VST3::ViewRect rect{-1, -1, -1, -1};
    ASSERT_EQ(view->getSize(&rect), VST3::kResultOk);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 400);
    EXPECT_EQ(rect.bottom, 300);
    ASSERT_EQ(view->getSize(&rect), VST3::kResultOk);
    EXPECT_EQ(editor.log, std::vector<std::string>{"open"});
    EXPECT_EQ(view->release(), 0u);

    // Without an editor every size request fails.
    auto* empty = new CVST3PlugEditor(nullptr, nullptr);
    EXPECT_EQ(empty->getSize(&rect), VST3::kResultFalse);
    EXPECT_EQ(empty->release(), 0u);
}

TEST(CVST3PlugEditor, GetSizeOffTheMainThreadGivesTheSizeWithoutOpeningTheEditor)
{
    CFakeEditor editor;
    auto* view = new CVST3PlugEditor(&editor, nullptr);
    VST3::ViewRect rect{-1, -1, -1, -1};
    VST3::tresult result = VST3::kResultFalse;
    std::thread([&] { result = view->getSize(&rect); }).join();
    EXPECT_EQ(result, VST3::kResultOk);
    EXPECT_EQ(rect.right, 400);
    EXPECT_EQ(rect.bottom, 300);
    EXPECT_TRUE(editor.log.empty());
    EXPECT_EQ(view->release(), 0u);
}

TEST(CVST3PlugEditor, TheHostHearsOfANewSizeOnTheNextTurnOnceAFrameIsSetAndNotAfterRemoved)
{
    CFakeEditor editor;
    CFakeFrame frame(true);
    auto* view = new CVST3PlugEditor(&editor, nullptr);
    VST3::ViewRect rect{};
    view->getSize(&rect);

    // Before setFrame the change is not reported, now or later.
    editor.Resize(500, 300);
    view->setFrame(&frame);
    NextTurn();
    EXPECT_TRUE(frame.resizes.empty());

    // Two changes within one turn: one request, of the size the editor has then.
    editor.Resize(600, 450);
    editor.Resize(800, 600);
    EXPECT_TRUE(frame.resizes.empty());
    NextTurn();
    ASSERT_EQ(frame.resizes.size(), 1u);
    EXPECT_EQ(frame.resizes[0].left, 0);
    EXPECT_EQ(frame.resizes[0].top, 0);
    EXPECT_EQ(frame.resizes[0].right, 800);
    EXPECT_EQ(frame.resizes[0].bottom, 600);

    // The size the host already has is no news.
    editor.Resize(800, 600);
    NextTurn();
    EXPECT_EQ(frame.resizes.size(), 1u);

    // Removed drops a resize still waiting for its turn.
    editor.Resize(300, 200);
    EXPECT_EQ(view->removed(), VST3::kResultOk);
    NextTurn();
    EXPECT_EQ(frame.resizes.size(), 1u);
    EXPECT_EQ(view->release(), 0u);
}

TEST(CVST3PlugEditor, RemovedRunsWhatWaitsForTheMainThreadBeforeItClosesTheEditor)
{
    CFakeEditor editor;
    auto* view = new CVST3PlugEditor(&editor, nullptr);
    VST3::ViewRect rect{};
    view->getSize(&rect);
    // A state restored on another thread hands its editor part to the main thread.
    std::thread([&] { CThreadRunLoop::GetMain().Perform(new CRecordRequest(editor.log, "restore")); }).join();
    EXPECT_EQ(view->removed(), VST3::kResultOk);
    EXPECT_EQ(editor.log, (std::vector<std::string>{"open", "restore", "close"}));
    EXPECT_EQ(view->release(), 0u);
}

// A host that removes the view and lets it go from its own thread: the editor closes on the
// main loop's next turn, and the view lives until then.
TEST(CVST3PlugEditor, RemovedOffTheMainThreadClosesTheEditorOnTheMainLoopsNextTurn)
{
    CFakeEditor editor;
    auto* view = new CVST3PlugEditor(&editor, nullptr);
    VST3::ViewRect rect{};
    view->getSize(&rect);
    VST3::tresult result = VST3::kResultFalse;
    std::thread([&] {
        result = view->removed();
        view->release();
    }).join();
    EXPECT_EQ(result, VST3::kResultOk);
    EXPECT_EQ(editor.log, std::vector<std::string>{"open"});
    EXPECT_EQ(editor.resized.GetListenerCount(), 1u) << "the view is still there";
    NextTurn();
    ASSERT_GE(editor.log.size(), 2u);
    for (std::size_t i = 1; i < editor.log.size(); ++i)
        EXPECT_EQ(editor.log[i], "close");
    EXPECT_EQ(editor.resized.GetListenerCount(), 0u) << "the view is gone";
}

// The host's thread asks for the size while the main thread reports resizes.
TEST(CVST3PlugEditor, ASizeAskedFromTheHostsThreadDuringResizesIsOneTheEditorHad)
{
    CFakeEditor editor;
    CFakeFrame frame(true);
    auto* view = new CVST3PlugEditor(&editor, nullptr);
    VST3::ViewRect rect{};
    view->getSize(&rect);
    view->setFrame(&frame);
    std::vector<VST3::ViewRect> asked(200);
    std::thread host([&] {
        for (VST3::ViewRect& answer : asked)
            view->getSize(&answer);
    });
    for (int i = 0; i < 200; ++i)
    {
        editor.Resize(i % 2 == 0 ? 800 : 500, i % 2 == 0 ? 600 : 300);
        NextTurn();
    }
    host.join();
    for (const VST3::ViewRect& answer : asked)
    {
        const bool known = (answer.right == 400 && answer.bottom == 300) || (answer.right == 500 && answer.bottom == 300) ||
                           (answer.right == 800 && answer.bottom == 600);
        EXPECT_TRUE(known) << answer.right << "x" << answer.bottom;
    }
    EXPECT_EQ(view->release(), 0u);
}

namespace
{

// Counts the client messages the main loop delivers for one window.
class CClientMessageCounter : public Corvel::Platform::IX11EventHandler
{
public:
    explicit CClientMessageCounter(Window window) : m_Window(window) {}
    void HandleX11Event(XEvent& event) override
    {
        if (event.type == ClientMessage && event.xclient.window == m_Window)
            ++count;
    }
    int count = 0;

private:
    const Window m_Window;
};

// Without a native view of its own: the view's calls on the editor's view stay out.
class CViewlessEditor : public CFakeEditor
{
public:
    void* GetNativeHandle() override { return nullptr; }
};

} // namespace

// A host spinning on writability calls the connection's handler on every turn: called again
// within a millisecond of a call that found nothing, the handler leaves the socket unread;
// the first call after that span, and any call after one that found work, read it at once.
TEST(CVST3PlugEditor, TheConnectionsHandlerSoonAfterAnEmptyCallLeavesTheSocketUnreadUntilTheSpanEnds)
{
    Corvel::Test::CXvfbServer server;
    CORVEL_START_XVFB(server);
    server.Export();
    ASSERT_TRUE(Corvel::Platform::CX11Display::Open());
    Display* display = Corvel::Platform::CX11Display::Get();
    ASSERT_NE(display, nullptr);
    Display* other = XOpenDisplay(server.GetDisplayName().c_str());
    ASSERT_NE(other, nullptr);
    const Window parent = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 400, 300, 0, 0, 0);
    XSync(other, False);
    // Ours, so that a client message sent to it comes to our connection.
    const Window target = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    CClientMessageCounter counter(target);
    CX11MainLoop& loop = CX11MainLoop::GetMain();
    loop.AddEventHandler(&counter);

    Corvel::Test::CManualClock clock(1000);
    CViewlessEditor editor;
    CFakeFrame frame(true);
    auto* view = new CVST3PlugEditor(&editor, nullptr, false, nullptr, &clock);
    ASSERT_EQ(view->setFrame(&frame), VST3::kResultOk);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)), "X11EmbedWindowID"),
              VST3::kResultOk);
    const int fd = loop.GetX11Descriptor();
    VST3::Linux::IEventHandler* handler = frame.HandlerFor(fd);
    ASSERT_NE(handler, nullptr);

    // Everything answered and read: the next call finds nothing.
    XSync(display, False);
    while (loop.RunOnce())
    {
    }
    ASSERT_FALSE(loop.HasWork(loop.GetCurrentMode()));
    handler->onFDIsSet(fd);

    auto sendMessage = [&] {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = target;
        message.xclient.format = 32;
        XSendEvent(other, target, False, 0, &message);
        XSync(other, False);
        pollfd ready{fd, POLLIN, 0};
        return poll(&ready, 1, 10000) == 1;
    };
    ASSERT_TRUE(sendMessage());
    handler->onFDIsSet(fd);
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(XEventsQueued(display, QueuedAlready), 0);
    pollfd unread{fd, POLLIN, 0};
    EXPECT_EQ(poll(&unread, 1, 0), 1);

    // The span over: read and handled.
    clock.Advance(1);
    handler->onFDIsSet(fd);
    EXPECT_EQ(counter.count, 1);

    // After a call that found work the next one reads at once, the clock unmoved.
    ASSERT_TRUE(sendMessage());
    handler->onFDIsSet(fd);
    EXPECT_EQ(counter.count, 2);

    EXPECT_EQ(view->removed(), VST3::kResultOk);
    EXPECT_EQ(view->release(), 0u);
    loop.RemoveEventHandler(&counter);
    XDestroyWindow(display, target);
    XCloseDisplay(other);
    Corvel::Platform::CX11Display::Close();
}
