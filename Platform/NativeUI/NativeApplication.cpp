/*
 * Builds the application object at run time as an Objective-C class whose methods are the plain
 * functions here, and runs modal windows for it. Each modal run puts a session on a shared stack
 * and spins the main loop until a stop call marks that session done; the innermost session decides
 * which windows take input. Sends from other threads are queued to the main loop, because the
 * session stack has no lock and belongs to the main thread.
 */
#include "Platform/NativeUI/NativeApplication.h"

#include <vector>

#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

namespace NativeUI {

namespace {

using Detail::Sel;

using Corvel::Platform::CThreadRunLoop;
using Corvel::Platform::CX11MainLoop;

// Lives in the stack frame of RunModalForWindow; the shared list holds only a pointer to it, valid
// until that call pops it.
struct Session
{
    id window;
    bool done;
    long response;
};
// Innermost last; main thread only.
std::vector<Session*>& Sessions()
{
    static std::vector<Session*> sessions;
    return sessions;
}

long RunModalForWindow(id, SEL, id window)
{
    // A null window or a call off the main thread reports an abort without opening a session.
    if (window == nullptr || !CThreadRunLoop::GetMain().IsCurrentThread())
        return NSModalResponseAbort;
    Session session{window, false, NSModalResponseStop};
    // Keeps the window alive even if a handler running inside the loop releases it.
    objc_msgSend(window, Sel("retain"));
    Sessions().push_back(&session);
    NativeUISetWindowIsDialog(window);
    objc_msgSend<void, id>(window, Sel("makeKeyAndOrderFront:"), nullptr);
    CX11MainLoop::GetMain().RunWhileNot(Corvel::Platform::kRunLoopModalPanelMode, session.done);
    // Nested runs happen inside the loop call above and pop themselves before it returns, so the
    // last entry is this session again.
    Sessions().pop_back();
    objc_msgSend(window, Sel("release"));
    return session.response;
}

void StopModalWithCode(id, SEL, long code)
{
    // Without a modal run this does nothing. Otherwise only the innermost session ends, and a
    // second stop before its loop returns just replaces the code.
    if (Sessions().empty())
        return;
    Sessions().back()->done = true;
    Sessions().back()->response = code;
}

void StopModal(id self, SEL) { StopModalWithCode(self, nullptr, NSModalResponseStop); }
void AbortModal(id self, SEL) { StopModalWithCode(self, nullptr, NSModalResponseAbort); }
id ModalWindow(id, SEL) { return Sessions().empty() ? nullptr : Sessions().back()->window; }

// A send queued for the main run loop; it holds the receiver and the argument.
class CMainThreadSend final : public Corvel::Platform::IRunLoopRequest
{
public:
    CMainThreadSend(id receiver, SEL selector, id argument) : m_Receiver(receiver), m_Selector(selector), m_Argument(argument)
    {
        // Both objects must survive until the loop gets to the request, which may be after the
        // sender has dropped them; the destructor balances these retains.
        objc_msgSend(m_Receiver, Sel("retain"));
        objc_msgSend(m_Argument, Sel("retain"));
    }
    ~CMainThreadSend() override
    {
        objc_msgSend(m_Argument, Sel("release"));
        objc_msgSend(m_Receiver, Sel("release"));
    }
    void Perform() override { objc_msgSend<void, id>(m_Receiver, m_Selector, m_Argument); }

private:
    id m_Receiver;
    SEL m_Selector;
    id m_Argument;
};

void PerformOnMainThread(id self, SEL, SEL selector, id argument, BOOL wait)
{
    CThreadRunLoop& main = CThreadRunLoop::GetMain();
    // Only a waiting call on the main thread sends at once. Without wait the send is queued even
    // there, so it runs after the current handler.
    if (wait != NO && main.IsCurrentThread()) {
        objc_msgSend<void, id>(self, selector, argument);
        return;
    }
    // Waiting from another thread is not offered: the layer's objects belong to the main thread.
    main.Perform(new CMainThreadSend(self, selector, argument), Corvel::Platform::kRunLoopCommonModes);
}

// A null target is the key window's first responder; true when someone answered the action.
BOOL SendAction(id, SEL, SEL action, id target, id sender)
{
    if (target == nullptr)
        target = objc_msgSend<id>(NativeUIKeyWindow(), Sel("firstResponder"));
    // Asking first keeps an unimplemented action from being sent; the result says whether it was
    // delivered, not what it did.
    if (action == nullptr || objc_msgSend<BOOL, SEL>(target, Sel("respondsToSelector:"), action) == NO)
        return NO;
    objc_msgSend<void, id>(target, action, sender);
    return YES;
}

Class ApplicationClass()
{
    static const Class cls = [] {
        // Added to the root class, so any object derived from it can be the receiver, not only the
        // application. The encoding lists the return type, self, the selector and then the
        // arguments, and must match the C function.
        class_addMethod(NativeUIRootClass(), Sel("performSelectorOnMainThread:withObject:waitUntilDone:"),
                        reinterpret_cast<IMP>(&PerformOnMainThread), "v@::@c");
        Class c = objc_allocateClassPair(NativeUIRootClass(), "NSApplication", 0);
        // No pair is made when the name is already registered; the existing class is then used as
        // it is.
        if (c == nullptr)
            return objc_getClass("NSApplication");
        class_addMethod(c, Sel("runModalForWindow:"), reinterpret_cast<IMP>(&RunModalForWindow), "q@:@");
        class_addMethod(c, Sel("stopModal"), reinterpret_cast<IMP>(&StopModal), "v@:");
        class_addMethod(c, Sel("stopModalWithCode:"), reinterpret_cast<IMP>(&StopModalWithCode), "v@:q");
        class_addMethod(c, Sel("abortModal"), reinterpret_cast<IMP>(&AbortModal), "v@:");
        class_addMethod(c, Sel("modalWindow"), reinterpret_cast<IMP>(&ModalWindow), "@@:");
        class_addMethod(c, Sel("sendAction:to:from:"), reinterpret_cast<IMP>(&SendAction), "c@::@@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

} // namespace

double NSAppKitVersionNumber = 2299.0;

id NativeUIApplication()
{
    // Made on first use, and every later call returns the same object.
    static id const application = [] {
        id made = objc_alloc(ApplicationClass());
        NativeUIKeepForever(made);
        return made;
    }();
    return application;
}

id NativeUIModalWindow() { return Sessions().empty() ? nullptr : Sessions().back()->window; }

bool NativeUIWindowTakesInput(id window)
{
    id modal = NativeUIModalWindow();
    if (modal == nullptr)
        return true;
    // Walks up the parents, so a child of the modal window, at any depth, still takes input. With
    // B run modally over A, A is refused unless B is among its ancestors.
    for (id w = window; w != nullptr; w = objc_msgSend<id>(w, Sel("parentWindow")))
        if (w == modal)
            return true;
    return false;
}

} // namespace NativeUI
