#include "GUI/CWindowBase.h"

#include "GUI/CWidgetAdapter.h"
#include "GUI/OSXGUIUtils.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeApplication.h"
#include "Platform/NativeUI/NativeNotification.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

namespace Corvel::GUI {

using namespace NativeUI;
using Private::CDummyEvent;
using Private::COSXNativeBoolReturnEvent;
using Private::COSXNativeEvent;
using Private::COSXNativeNSEvent;

namespace {

using NativeUI::Detail::Native;
using NativeUI::Detail::Sel;

const char* const kObservedNotifications[] = {NSWindowDidResizeNotification, NSWindowDidMoveNotification,
                                              NSWindowWillCloseNotification};
const char* const kObserverSelectors[] = {"CWindowBase_OnResized:", "CWindowBase_OnMoved:",
                                          "CWindowBase_OnWillClose:"};

void Observe(id observer, const char* selector, const char* name, id object)
{
    objc_msgSend<void, id, SEL, const char*, id>(NativeUIDefaultNotificationCenter(),
                                                 Sel("addObserver:selector:name:object:"), observer, Sel(selector),
                                                 name, object);
}

void StopObserving(id observer, const char* name, id object)
{
    objc_msgSend<void, id, const char*, id>(NativeUIDefaultNotificationCenter(), Sel("removeObserver:name:object:"),
                                            observer, name, object);
}

// The class the run-time class of the receiver was built over.
Class SuperclassOf(id self) { return class_getSuperclass(object_getClass(self)); }

// A call on a window that has no window object goes to the platform's class.
void PassOn(id self, SEL selector, id argument)
{
    Class superclass = SuperclassOf(self);
    if (superclass == nullptr || !class_respondsToSelector(superclass, selector))
        return;
    const objc_super super{self, superclass};
    objc_msgSendSuper<void, id>(&super, selector, argument);
}

void PassOn(id self, SEL selector)
{
    Class superclass = SuperclassOf(self);
    if (superclass == nullptr || !class_respondsToSelector(superclass, selector))
        return;
    const objc_super super{self, superclass};
    objc_msgSendSuper(&super, selector);
}

// The window object whose class is being built, for the build callback (main thread).
CWindowBase* g_Building = nullptr;
const char* g_BuildingName = nullptr;

} // namespace

// The methods of the run-time window classes.
struct CWindowBase::Methods
{
    static CWindowBase* Of(id self) { return Private::GetWindowOfNative(self); }

    static void Key(id self, SEL selector, id event)
    {
        objc_msgSend(self, Sel("retain"));
        if (CWindowBase* window = Of(self)) {
            COSXNativeNSEvent native(self, selector, event);
            window->OnKeyEvent(native);
        } else
            PassOn(self, selector, event);
        objc_msgSend(self, Sel("release"));
    }

    static void CancelOperation(id self, SEL selector, id sender)
    {
        CWindowBase* window = Of(self);
        if (window == nullptr)
            PassOn(self, selector, sender);
        else if (window->m_CloseOnCancel)
            window->DestroyNativeObject();
    }

    // A responder question: NO without a window object, else the window's answer.
    template <bool (CWindowBase::*Ask)(COSXNativeBoolReturnEvent&)>
    static BOOL Question(id self, SEL selector)
    {
        CWindowBase* window = Of(self);
        if (window == nullptr)
            return NO;
        COSXNativeBoolReturnEvent event(self, selector);
        return (window->*Ask)(event) ? YES : NO;
    }

    static void KeyStateChanged(id self, SEL selector)
    {
        PassOn(self, selector);
        if (CWindowBase* window = Of(self))
            window->m_FocusChangedEvent.Notify();
    }

    static BOOL ShouldClose(id self, SEL selector, id sender)
    {
        CWindowBase* window = Of(self);
        if (window == nullptr)
            return YES;
        Private::COSXNativeShouldCloseEvent event(self, selector, sender);
        event.CallSuper(window->m_NativeSuperclass);
        if (window->m_HideOnClose) {
            window->SetVisible(false);
            window->StopModal();
            window->SetModal(false);
            return NO;
        }
        window->m_Closing = true;
        return YES;
    }

    static void WillClose(id self, SEL, id)
    {
        CWindowBase* window = Of(self);
        if (window == nullptr)
            return;
        window->StopModal();
        window->OnWillClose();
        window->SetParentWindow(nullptr, false);
        CDummyEvent event;
        window->OnClosed(event);
    }

    static void ParentWillClose(id self, SEL, id)
    {
        if (CWindowBase* window = Of(self))
            window->DestroyNativeObject();
    }

    static void Dealloc(id self, SEL selector)
    {
        CWindowBase* window = Of(self);
        if (window == nullptr || window->IsClosing()) {
            PassOn(self, selector);
            return;
        }
        COSXNativeEvent event(self, selector);
        window->OnClosed(event);
    }

    static void Resized(id self, SEL, id)
    {
        CWindowBase* window = Of(self);
        if (window == nullptr)
            return;
        window->GetSize();
        window->GetPosition();
        window->OnResized();
        window->m_FrameChangedEvent.Notify();
        window->m_SizeChangedEvent.Notify();
        NotifyListeners(*window);
    }

    static void Moved(id self, SEL, id)
    {
        CWindowBase* window = Of(self);
        if (window == nullptr)
            return;
        window->GetPosition();
        window->OnMoved();
        window->m_FrameChangedEvent.Notify();
        NotifyListeners(*window);
    }

    // The native-event listeners hear of every geometry change.
    static void NotifyListeners(CWindowBase& window)
    {
        CDummyEvent event;
        window.m_EventsEvent.Notify(event);
    }

    static id OwningWindow(id self, SEL)
    {
        CWindowBase* window = Of(self);
        return window != nullptr ? Native(window->GetParentWindow()) : nullptr;
    }

    // The modal loop asked for by SetModal, started only when it is still wanted and the
    // window is still this object's.
    static void ModalRequest(id self, SEL, id)
    {
        CWindowBase* window = Of(self);
        if (window != nullptr && window->m_NativeObject == self && window->m_ModalRequested &&
            !window->m_ModalRunning)
            window->RunModal();
    }

    static void Build(Class cls)
    {
        if (g_Building != nullptr)
            g_Building->RegisterWindowMethods(cls, g_BuildingName);
    }
};

CWindowBase::CWindowBase()
    : m_TimerProvider(nullptr)
    , m_ThreadInvoker(nullptr)
    , m_Self(Private::TWeakHandle<CWindowBase>::Create(this))
{
    EnsureActivationPolicy();
}

CWindowBase::~CWindowBase()
{
    if (m_NativeObject != nullptr) {
        StopModal();
        SetModal(false);
        id window = Native(m_NativeObject);
        Private::SetWindowOwner(window, nullptr);
        RemoveObservers();
        m_NativeObject = nullptr;
        m_NativeSuperclass = nullptr;
        // Closed last, so that no notification reaches the dying object.
        Private::CScopedAutoreleasePool pool;
        Private::CloseWindow(window);
    }
    if (m_Self != nullptr) {
        m_Self->Clear();
        m_Self->Release();
    }
}

IWidget* CWindowBase::GetContentWidget()
{
    if (m_NativeObject == nullptr)
        return nullptr;
    return GetWidgetForView(objc_msgSend<id>(Native(m_NativeObject), Sel("contentView")));
}

void CWindowBase::SetContentWidget(IWidget* widget, bool owned)
{
    if (m_ContentConnected) {
        if (IWidget* content = m_ContentWidget.Get())
            content->GetSizeChangedEvent().DisconnectAll(&m_FitToContentCommand);
        m_ContentConnected = false;
    }
    HoldContentWidget(widget, owned);
    if (widget == nullptr)
        return;
    id view = Private::OSXCastToView(Native(widget->GetNativeObject()));
    if (m_NativeObject != nullptr && view != nullptr) {
        Private::SetWindowContentSize(Native(m_NativeObject), Private::GetViewSize(view));
        objc_msgSend<void, id>(Native(m_NativeObject), Sel("setContentView:"), view);
    }
    m_ContentConnected = true;
}

void CWindowBase::DestroyNativeObject()
{
    if (m_NativeObject == nullptr || IsClosing())
        return;
    id window = Native(m_NativeObject);
    {
        Private::CScopedAutoreleasePool pool;
        Private::CloseWindow(window);
    }
    // Closing normally ran OnClosed; a window that did not close is let go here.
    if (m_NativeObject == nullptr)
        return;
    m_NativeDestroyedEvent.Notify();
    COSXNativeEvent event(nullptr, nullptr);
    OnDestroyed(event);
    Private::SetWindowOwner(window, nullptr);
    RemoveObservers();
    m_NativeObject = nullptr;
    m_NativeSuperclass = nullptr;
}

void CWindowBase::HandleNativeEvent(INativeEvent* event)
{
    if (event != nullptr)
        event->CallSuper(m_NativeSuperclass);
}

void CWindowBase::RunModal()
{
    Private::CScopedAutoreleasePool pool;
    if (m_NativeObject == nullptr || m_Self == nullptr)
        return;
    id window = Native(m_NativeObject);
    Private::TWeakHandle<CWindowBase>* self = m_Self;
    self->Retain();
    m_ModalRunning = true;
    objc_msgSend(window, Sel("retain"));
    objc_msgSend<long, id>(NativeUIApplication(), Sel("runModalForWindow:"), window);
    if (self->Get() != nullptr)
        m_ModalRunning = false;
    self->Release();
    objc_msgSend(window, Sel("release"));
}

void CWindowBase::StopModal()
{
    if (!m_ModalRunning)
        return;
    m_ModalRunning = false;
    objc_msgSend(NativeUIApplication(), Sel("stopModal"));
}

void CWindowBase::SetModal(bool modal)
{
    if (modal == m_ModalRequested)
        return;
    m_ModalRequested = modal;
    if (!modal) {
        // Withdrawing a request whose loop has not started stops nobody else's loop.
        StopModal();
        return;
    }
    // The application object brings the main-thread send with it.
    if (m_NativeObject != nullptr && NativeUIApplication() != nullptr)
        objc_msgSend<void, SEL, id, BOOL>(Native(m_NativeObject),
                                          Sel("performSelectorOnMainThread:withObject:waitUntilDone:"),
                                          Sel("CWindowBase_OnModalRequest:"), nullptr, NO);
}

void CWindowBase::SetParentWindow(void* window, bool asChild)
{
    id native = Native(m_NativeObject);
    if (m_OwnerWindow != nullptr && native != nullptr)
        StopObserving(native, NSWindowWillCloseNotification, m_OwnerWindow);
    m_OwnerWindow = nullptr;
    if (native == nullptr)
        return;
    if (id parent = objc_msgSend<id>(native, Sel("parentWindow")))
        objc_msgSend<void, id>(parent, Sel("removeChildWindow:"), native);
    id owner = Private::OSXCastToWindow(Native(window));
    if (owner == nullptr || owner == native)
        return;
    if (asChild)
        objc_msgSend<void, id, long>(owner, Sel("addChildWindow:ordered:"), native, 1);
    else {
        m_OwnerWindow = owner;
        Observe(native, "CWindowBase_OnParentWillClose:", NSWindowWillCloseNotification, owner);
    }
    const long ownerLevel = objc_msgSend<long>(owner, Sel("level"));
    if (objc_msgSend<long>(native, Sel("level")) < ownerLevel)
        objc_msgSend<void, long>(native, Sel("setLevel:"), ownerLevel);
}

void* CWindowBase::GetParentWindow()
{
    if (m_OwnerWindow != nullptr)
        return m_OwnerWindow;
    if (m_NativeObject == nullptr)
        return nullptr;
    return objc_msgSend<id>(Native(m_NativeObject), Sel("parentWindow"));
}

Class CWindowBase::GetWindowClass(Class nativeBase, const char* className)
{
    m_NativeSuperclass = nativeBase;
    if (nativeBase == nullptr || className == nullptr)
        return nullptr;
    Core::CCharString name(Private::OSXMakeUniqueClassName(className), true);
    name.Append("_");
    name.Append(class_getName(nativeBase));
    CWindowBase* const previous = g_Building;
    const char* const previousName = g_BuildingName;
    g_Building = this;
    g_BuildingName = className;
    Class cls = Private::OSXFindOrBuildClass(name, class_getName(nativeBase), &Methods::Build);
    g_Building = previous;
    g_BuildingName = previousName;
    return cls;
}

void CWindowBase::RegisterWindowMethods(Class cls, const char*)
{
    for (const char* key : {"keyDown:", "keyUp:"})
        Private::OSXAddObjectArgMethod(cls, Sel(key), &Methods::Key);
    Private::OSXAddObjectArgMethod(cls, Sel("cancelOperation:"), &Methods::CancelOperation);
    Private::OSXAddBoolMethod(cls, Sel("acceptsFirstResponder"),
                              &Methods::Question<&CWindowBase::OnAcceptsFirstResponder>);
    Private::OSXAddBoolMethod(cls, Sel("canBecomeKeyWindow"), &Methods::Question<&CWindowBase::OnCanBecomeKeyWindow>);
    for (const char* key : {"becomeKeyWindow", "resignKeyWindow"})
        Private::OSXAddVoidMethod(cls, Sel(key), &Methods::KeyStateChanged);
    class_addMethod(cls, Sel("windowShouldClose:"), reinterpret_cast<IMP>(&Methods::ShouldClose), "c@:@");
    Private::OSXAddObjectArgMethod(cls, Sel("CWindowBase_OnWillClose:"), &Methods::WillClose);
    Private::OSXAddObjectArgMethod(cls, Sel("CWindowBase_OnParentWillClose:"), &Methods::ParentWillClose);
    Private::OSXAddVoidMethod(cls, Sel("dealloc"), &Methods::Dealloc);
    Private::OSXAddObjectArgMethod(cls, Sel("CWindowBase_OnResized:"), &Methods::Resized);
    Private::OSXAddObjectArgMethod(cls, Sel("CWindowBase_OnMoved:"), &Methods::Moved);
    class_addMethod(cls, Sel("CWindowBase_GetOwningWindow"), reinterpret_cast<IMP>(&Methods::OwningWindow), "@@:");
    Private::OSXAddObjectArgMethod(cls, Sel("CWindowBase_OnModalRequest:"), &Methods::ModalRequest);
    class_addIvar(cls, Private::kNullWindowVariableName, sizeof(void*), 3, "^v");
}

void CWindowBase::AddObservers()
{
    id window = Native(m_NativeObject);
    if (window == nullptr)
        return;
    for (std::size_t i = 0; i < std::size(kObservedNotifications); ++i)
        Observe(window, kObserverSelectors[i], kObservedNotifications[i], window);
}

void CWindowBase::RemoveObservers()
{
    if (id window = Native(m_NativeObject))
        for (const char* name : kObservedNotifications)
            StopObserving(window, name, window);
    if (m_ContentConnected) {
        if (IWidget* content = m_ContentWidget.Get())
            content->GetSizeChangedEvent().DisconnectAll(&m_FitToContentCommand);
        m_ContentConnected = false;
    }
    SetParentWindow(nullptr, false);
}

void CWindowBase::OnClosed(const IEvent& event)
{
    if (IsClosing())
        return;
    ++m_ClosingDepth;
    id window = Native(m_NativeObject);
    if (m_Closing) {
        m_Closing = false;
        m_ClosedEvent.Notify();
    }
    // Posted work must still run to clean up; a close it asks for is this one.
    m_ThreadInvoker.Flush();
    m_NativeDestroyedEvent.Notify();
    StopModal();
    SetModal(false);
    OnDestroyed(event);
    RemoveObservers();
    m_EventsEvent.Notify(event);
    Private::SetWindowOwner(window, nullptr);
    CallNative(event);
    m_NativeObject = nullptr;
    m_NativeSuperclass = nullptr;
    m_OwnerWindow = nullptr;
    --m_ClosingDepth;
}

void CWindowBase::OnKeyEvent(COSXNativeNSEvent& event) { OnKey(event); }

void CWindowBase::CallNative(const IEvent& event) { PassToNative(this, event); }

void CWindowBase::OnDestroyed(const IEvent&) {}

void CWindowBase::OnKey(COSXNativeNSEvent& event) { CallNative(event); }

bool CWindowBase::OnAcceptsFirstResponder(COSXNativeBoolReturnEvent& event) { return AskNative(event); }

bool CWindowBase::OnCanBecomeKeyWindow(COSXNativeBoolReturnEvent& event) { return AskNative(event); }

bool CWindowBase::AskNative(COSXNativeBoolReturnEvent& event)
{
    event.CallSuper(m_NativeSuperclass);
    return event.GetResult();
}

void CWindowBase::BindToCurrentThread()
{
    Platform::CThreadRunLoop& main = Platform::CThreadRunLoop::GetMain();
    Platform::CThreadRunLoop* loop = main.IsCurrentThread() ? &main : nullptr;
    m_ThreadInvoker.SetThread(loop);
    m_TimerProvider.SetRunLoop(loop);
}

} // namespace Corvel::GUI
