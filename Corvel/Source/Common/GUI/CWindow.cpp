/*
 * Creates native windows and panels and routes their key events. The public Create methods choose
 * a base class and style mask and go through CreateNative, which builds the native object, links
 * it to this window and asks the events target for consent before showing it; button changes
 * follow only on success. Keys go to cancel handling, the keyboard target, the owning window and
 * finally the native handler, in that order, until one takes them.
 */
#include "GUI/CWindow.h"

#include "GUI/COSXKeyEvent.h"
#include "GUI/COSXOpenEvent.h"
#include "GUI/EKeyCode.h"
#include "GUI/IWidget.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeWindow.h"

namespace Corvel::GUI {

using namespace NativeUI;
using Private::COSXNativeNSEvent;

namespace {

using NativeUI::Detail::Native;
using NativeUI::Detail::Sel;

const char* const kClassName = "CWindow";

void SetStandardButton(id window, NSWindowButton button, const char* selector, BOOL value)
{
    // A window whose style lacks the button returns nil for it, and then nothing is set.
    if (id control = objc_msgSend<id, unsigned long>(window, Sel("standardWindowButton:"), button))
        objc_msgSend<void, BOOL>(control, Sel(selector), value);
}

void HideMinimizeAndZoom(id window)
{
    SetStandardButton(window, NSWindowMiniaturizeButton, "setHidden:", YES);
    SetStandardButton(window, NSWindowZoomButton, "setHidden:", YES);
}

} // namespace

// The window starts out as its own events target and keyboard target.
CWindow::CWindow() : m_EventsTarget(this), m_KeyboardTarget(this) {}

CWindow::~CWindow() = default;

// Returns true only if the window still exists at the end. Event handlers run on the way and may
// close it, so m_NativeObject is tested again after them instead of relying on the local pointer.
bool CWindow::CreateNative(void* parent, Class nativeBase, const char* className, unsigned long styleMask)
{
    if (m_NativeObject != nullptr)
        DestroyNativeObject();
    // A window still closing cannot be replaced from inside its close.
    if (m_NativeObject != nullptr)
        return false;
    id parentWindow = Native(parent);
    if (parentWindow != nullptr && Private::IsNullWindow(parentWindow))
        return false;
    Class cls = GetWindowClass(nativeBase, className);
    if (cls == nullptr) {
        // Cleared on both failure paths, so no superclass stays recorded for a window that was not
        // made.
        m_NativeSuperclass = nullptr;
        return false;
    }
    const Core::C2DRectangle frame(m_Position, m_Size);
    // m_Size is the outer frame, but the initialiser takes the content area. With a title bar 28
    // points high, a 300 x 200 frame gives 300 x 172 of content.
    const CGRect content = NativeUIContentRectForFrameRect(Private::ToNativeRectOnScreen(frame), styleMask);
    id window = objc_msgSend<id, CGRect, unsigned long, unsigned long, BOOL>(
        objc_alloc(cls), Sel("initWithContentRect:styleMask:backing:defer:"), content, styleMask, 2, YES);
    if (window == nullptr) {
        m_NativeSuperclass = nullptr;
        return false;
    }
    Private::SetWindowPosition(window, m_Position);
    // The link back to this object has to exist before events arrive; ForwardToOwner also uses it
    // to tell whether the window is still there.
    Private::SetWindowOwner(window, this);
    Private::SetNullWindowMark(window, false);
    objc_msgSend<void, BOOL>(window, Sel("setAutorecalculatesKeyViewLoop:"), YES);

    m_NativeObject = window;
    // A window closed while forwarding a key leaves its flag set, which would stop forwarding for
    // the next window made by this object.
    m_ForwardingKeyDown = m_ForwardingKeyUp = false;
    BindToCurrentThread();
    if (m_NativeObject != nullptr)
        AddObservers();
    // Closing the window then gives up the reference obtained from the allocation.
    objc_msgSend<void, BOOL>(window, Sel("setReleasedWhenClosed:"), YES);
    objc_msgSend(window, Sel("recalculateKeyViewLoop"));
    objc_msgSend(window, Sel("disableCursorRects"));
    // The manager outlasts any one native window, so the button it already holds is handed to it
    // again for the new one.
    m_DefaultButtonManager.SetDefaultButton(m_DefaultButtonManager.GetDefaultButton());
    SetParentWindow(parent, false);

    Private::COSXOpenEvent open(frame);
    // The target may refuse the window by returning false; the created event is then not sent and
    // the window is taken down.
    if (GetEventsTarget()->OnCreate(open))
        m_NativeCreatedEvent.Notify();
    else {
        DestroyNativeObject();
        m_NativeObject = nullptr;
    }
    if (m_NativeObject == nullptr)
        return false;
    {
        Private::CScopedAutoreleasePool pool;
        Private::SetWindowTitle(window, m_Title);
    }
    // Opacity and visibility come last, so the window does not appear before its title and the
    // target's set-up are in place.
    Private::SetWindowOpacity(window, m_Opacity);
    Private::SetWindowVisible(window, m_Visible);
    return m_NativeObject != nullptr;
}

bool CWindow::Create(void* parent)
{
    return CreateNative(parent, NativeUIWindowClass(), kClassName, NSWindowStyleMaskTitled | NSWindowStyleMaskClosable);
}

bool CWindow::CreateChild(void* parent) { return Create(parent); }

bool CWindow::CreatePanel(void* parent)
{
    if (!CreateNative(parent, NativeUIPanelClass(), kClassName,
                      NSWindowStyleMaskTitled | NSWindowStyleMaskClosable | NSWindowStyleMaskUtilityWindow))
        return false;
    HideMinimizeAndZoom(Native(m_NativeObject));
    return true;
}

bool CWindow::CreateToolPanel(void* parent)
{
    if (!CreateNative(parent, NativeUIPanelClass(), kClassName, NSWindowStyleMaskTitled | NSWindowStyleMaskUtilityWindow))
        return false;
    HideMinimizeAndZoom(Native(m_NativeObject));
    return true;
}

bool CWindow::CreateWithFlags(void* parent, unsigned flags)
{
    const bool panel = (flags & kPanel) != 0;
    unsigned long style = 0;
    if (flags & kTitled)
        style |= NSWindowStyleMaskTitled;
    if (flags & kClosable)
        style |= NSWindowStyleMaskClosable;
    if (flags & kMinimizable)
        style |= NSWindowStyleMaskMiniaturizable;
    // Both flags make the window resizable, but only kResizable keeps the zoom button. kTitled
    // with kResizableWithoutZoom gives a titled, resizable window whose zoom button is disabled,
    // or hidden on a panel.
    if (flags & (kResizable | kResizableWithoutZoom))
        style |= NSWindowStyleMaskResizable;
    if (panel)
        style |= NSWindowStyleMaskUtilityWindow;
    if (!CreateNative(parent, panel ? NativeUIPanelClass() : NativeUIWindowClass(), kClassName, style))
        return false;
    id window = Native(m_NativeObject);
    if (panel) {
        if ((flags & kResizable) == 0)
            SetStandardButton(window, NSWindowZoomButton, "setHidden:", YES);
        if ((flags & kMinimizable) == 0)
            SetStandardButton(window, NSWindowMiniaturizeButton, "setHidden:", YES);
    } else if ((flags & kResizable) == 0)
        SetStandardButton(window, NSWindowZoomButton, "setEnabled:", NO);
    return true;
}

void CWindow::Center()
{
    if (id window = Private::OSXCastToWindow(Native(m_NativeObject)))
        objc_msgSend(window, Sel("center"));
}

bool CWindow::CreateInObject(IObject* parent)
{
    // A null parent or an object that is not a widget gives null from the cast, and so false.
    auto* widget = dynamic_cast<IWidget*>(parent);
    return widget != nullptr && CreateInWidget(widget);
}

bool CWindow::CreateInWidget(IWidget* parent)
{
    // The native parent is the window that holds the widget's view, so the widget must already be
    // in a window.
    id window = parent != nullptr ? Private::GetViewWindow(Native(parent->GetNativeObject())) : nullptr;
    return window != nullptr && CreateWithNativeParent(window);
}

bool CWindow::CreateInWindow(IWindow* parent)
{
    void* window = parent != nullptr ? parent->GetNativeObject() : nullptr;
    return window != nullptr && CreateWithNativeParent(window);
}

void CWindow::RegisterWindowMethods(Class cls, const char* name)
{
    CWindowBase::RegisterWindowMethods(cls, name);
    // The alignment is given as a power of two: 3 means 8 bytes, the size of a 64-bit pointer.
    // Instance variables can only be added before the class is registered with the runtime.
    class_addIvar(cls, Private::GetWindowVariableName(), sizeof(void*), 3, "^v");
}

void CWindow::OnDestroyed(const IEvent& event)
{
    Private::CDummyEvent destroyed;
    // The target hears of the destruction before the base class does its own handling.
    GetEventsTarget()->OnDestroy(destroyed);
    CWindowBase::OnDestroyed(event);
}

void CWindow::OnKey(COSXNativeNSEvent& event)
{
    id nsEvent = event.GetEvent();
    // A null event gets type 0, which is neither key type, and so goes to the native handler.
    const auto type = nsEvent != nullptr ? objc_msgSend<unsigned long>(nsEvent, Sel("type")) : 0ul;
    if (type != NSEventTypeKeyDown && type != NSEventTypeKeyUp) {
        CallNative(event);
        return;
    }
    const bool down = type == NSEventTypeKeyDown;
    Private::COSXKeyEvent key(event);
    // Checked before the keyboard target, so a target cannot keep Escape from closing a window
    // with m_CloseOnCancel set. Only the key-down counts, and nothing of the window is used after
    // the close.
    if (down && m_CloseOnCancel && key.GetKeyCode() == kKeyEscape) {
        DestroyNativeObject();
        return;
    }
    IKeyboardTarget* target = GetKeyboardTarget();
    if (target != nullptr && target->IsKeyHandled(key)) {
        if (down)
            target->OnKeyDown(key);
        else
            target->OnKeyUp(key);
        return;
    }
    if (!ForwardToOwner(event, down ? m_ForwardingKeyDown : m_ForwardingKeyUp))
        CallNative(event);
}

// Returns false when there is no owner or this window is already forwarding, which sends the event
// to the native handler. If the owner passes the event back here, the flag ends the loop on the
// second entry. Key-down and key-up have their own flags, so one does not block the other.
bool CWindow::ForwardToOwner(COSXNativeNSEvent& event, bool& forwarding)
{
    id owner = Native(GetOwningWindow());
    if (owner == nullptr || forwarding)
        return false;
    id self = Native(event.GetReceiver());
    forwarding = true;
    objc_msgSend<void, id>(owner, Sel("sendEvent:"), event.GetEvent());
    // The owner may have closed this window and its object with it.
    if (Private::GetWindowOfNative(self) == this)
        forwarding = false;
    return true;
}

} // namespace Corvel::GUI
