#pragma once
#include "GUI/COSXNativeEvent.h"
#include "GUI/CWindowRoot.h"
#include "GUI/TWeakHandle.h"
#include "System/COSXThreadInvoker.h"
#include "System/COSXTimerProvider.h"

namespace Corvel::GUI {

// The native window: the platform's calls on a window of a class built at run time (keys,
// key changes, the close button, closing, deallocation, resizing, moving) reach this object
// through the window's back-pointer and become its events and operations. It keeps the
// content widget's view as the window's content, runs modal loops, follows an owner window
// and runs commands and timers on the window's thread. Main thread only.
class CWindowBase : public CWindowRoot
{
public:
    CWindowBase();
    ~CWindowBase() override;

    // IWindow: the widget of the window's content view (adopted when it has none); null
    // without a window.
    IWidget* GetContentWidget() override;
    // The widget's view becomes the window's content and the window follows its size.
    void SetContentWidget(IWidget* widget, bool owned) override;

    // Closes the native window; the window object stays and may make a new one. Does
    // nothing while the window's closing runs.
    void DestroyNativeObject() override;

    // IWindowProc: the call goes to the platform's own window class.
    void HandleNativeEvent(INativeEvent* event) override;

    // Observed for closing, not made a parent.
    void SetOwnerWindow(void* window) { SetParentWindow(window, false); }
    // Returns when the loop is stopped.
    virtual void RunModal();
    virtual void StopModal();
    // True starts a modal loop at the next turn of the main run loop, if the window is then
    // still there and the request not withdrawn; false withdraws it or stops the loop.
    virtual void SetModal(bool modal);
    bool IsModalRunning() const { return m_ModalRunning; }

    System::ITimerProvider& GetTimerProvider() { return m_TimerProvider; }
    System::IThreadInvoker& GetThreadInvoker() { return m_ThreadInvoker; }

    // As a child the window moves with the owner; else it only closes with it. Either way
    // it is raised to the owner's level when below it.
    virtual void SetParentWindow(void* window, bool asChild);
    // The owner observed, else the parent window; null without.
    virtual void* GetParentWindow();

protected:
    // The run-time class of this window kind over the platform's class: found or built
    // once; remembers the platform's class for the calls passed on.
    NativeUI::Class GetWindowClass(NativeUI::Class nativeBase, const char* className);
    virtual void RegisterWindowMethods(NativeUI::Class cls, const char* name);
    virtual void AddObservers();
    virtual void RemoveObservers();
    virtual void OnClosed(const IEvent& event);
    virtual void OnKeyEvent(Private::COSXNativeNSEvent& event);
    virtual void CallNative(const IEvent& event);
    virtual void OnDestroyed(const IEvent& event);
    virtual void OnKey(Private::COSXNativeNSEvent& event);
    virtual void OnResized() {}
    virtual void OnMoved() {}
    virtual bool OnAcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& event);
    virtual bool OnCanBecomeKeyWindow(Private::COSXNativeBoolReturnEvent& event);
    virtual void OnWillClose() {}
    virtual void BindToCurrentThread();

    bool IsClosing() const { return m_ClosingDepth > 0; }

    NativeUI::Class m_NativeSuperclass = nullptr;
    COSXTimerProvider m_TimerProvider;
    COSXThreadInvoker m_ThreadInvoker;
    bool m_ContentConnected = false;
    NativeUI::id m_OwnerWindow = nullptr;
    bool m_ModalRunning = false;
    bool m_ModalRequested = false;

private:
    struct Methods;

    // The platform's class answers the question.
    bool AskNative(Private::COSXNativeBoolReturnEvent& event);

    // Set while OnClosed runs, so that work it flushes cannot close the window again.
    int m_ClosingDepth = 0;
    // Cleared when the object goes: a modal loop outliving it must not touch it.
    Private::TWeakHandle<CWindowBase>* m_Self;
};

} // namespace Corvel::GUI
