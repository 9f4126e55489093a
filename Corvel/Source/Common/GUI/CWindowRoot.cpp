#include "GUI/CWindowRoot.h"

#include "GUI/ClampOpacity.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"

namespace Corvel::GUI {

namespace {
using NativeUI::Detail::Native;
} // namespace

CWindowRoot::CWindowRoot()
    : m_ContentWidget(nullptr, 1)
    , m_FitToContentCommand(this, &CWindowRoot::FitToContent)
    , m_ContentDeletingCommand(this, &CWindowRoot::OnContentWidgetDeleting)
{
}

CWindowRoot::~CWindowRoot()
{
    m_DefaultButtonManager.RemoveAllButtons();
    m_DeletingEvent.Notify();
    m_NativeObject = nullptr;
    // A borrowed content widget may outlive the window: it must not keep resizing it.
    LetGoOfContentWidget();
}

IWindow* CWindowRoot::FromNativeObject(void* window)
{
    // A native window class has this root as its first base, so the window object the
    // native window points back to starts with its root.
    return reinterpret_cast<CWindowRoot*>(Private::GetWindowOfNative(Native(window)));
}

bool CWindowRoot::IsEnabled() const { return m_Enabled; }

Core::IEventProvider& CWindowRoot::GetEnableChangedEvent() const { return m_EnabledChangedEvent; }

void CWindowRoot::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    m_EnabledChangedEvent.Notify();
}

void* CWindowRoot::GetOwningWindow() { return Private::GetOwningWindow(Native(m_NativeObject)); }

void CWindowRoot::SetVisible(bool visible)
{
    if (visible == m_Visible)
        return;
    m_Visible = visible;
    Private::SetWindowVisible(Native(m_NativeObject), visible);
    m_VisibilityChangedEvent.Notify();
}

bool CWindowRoot::IsVisible() const { return m_Visible; }

bool CWindowRoot::IsShown() const
{
    return m_NativeObject == nullptr || Private::IsWindowVisible(Native(m_NativeObject));
}

Core::IEventProvider& CWindowRoot::GetVisibilityChangedEvent() { return m_VisibilityChangedEvent; }

Core::C2DPoint CWindowRoot::SetPosition(const Core::C2DPoint& position)
{
    m_Position = position;
    const Core::C2DPoint current = GetPosition();
    if (m_NativeObject != nullptr && current != position)
        Private::SetWindowPosition(Native(m_NativeObject), position);
    return m_Position;
}

void CWindowRoot::Move(const Core::C2DPoint& delta)
{
    if (m_NativeObject != nullptr)
        Private::MoveWindowBy(Native(m_NativeObject), delta);
    else
        m_Position += delta;
}

Core::C2DPoint CWindowRoot::GetPosition()
{
    if (m_NativeObject != nullptr)
        m_Position = Private::GetWindowScreenPosition(Native(m_NativeObject));
    return m_Position;
}

void CWindowRoot::BringToFront() { Private::ShowWindowFront(Native(m_NativeObject)); }

bool CWindowRoot::IsTransparent() const
{
    return m_NativeObject == nullptr || !Private::IsWindowOpaque(Native(m_NativeObject));
}

void CWindowRoot::SetFocus(bool focus)
{
    // A window gives up the key state only to another window that takes it.
    if (focus)
        Private::MakeWindowKey(Native(m_NativeObject));
}

bool CWindowRoot::HasFocus() const { return Private::IsKeyWindow(Native(m_NativeObject)); }

Core::IEventProvider& CWindowRoot::GetFocusChangedEvent() { return m_FocusChangedEvent; }

void CWindowRoot::SetOpacity(float opacity)
{
    opacity = ClampOpacity(opacity);
    if (opacity == m_Opacity)
        return;
    m_Opacity = opacity;
    Private::SetWindowOpacity(Native(m_NativeObject), opacity);
    m_OpacityChangedEvent.Notify();
}

float CWindowRoot::GetOpacity() const { return m_Opacity; }

Core::IEventProvider& CWindowRoot::GetOpacityChangedEvent() { return m_OpacityChangedEvent; }

Core::TIArgEventProvider<const IEvent&>& CWindowRoot::GetEventsEvent() { return m_EventsEvent; }

void* CWindowRoot::GetNativeObject() { return m_NativeObject; }

void CWindowRoot::ShowOnTop() { Private::ShowWindowTopmost(Native(m_NativeObject)); }

Core::IEventProvider& CWindowRoot::GetClosedEvent() { return m_ClosedEvent; }

Core::IEventProvider& CWindowRoot::GetFrameChangedEvent() { return m_FrameChangedEvent; }

void CWindowRoot::SetTitle(const char* title)
{
    m_Title = title != nullptr ? title : "";
    if (m_NativeObject == nullptr)
        return;
    Private::CScopedAutoreleasePool pool;
    Private::SetWindowTitle(Native(m_NativeObject), m_Title);
}

const char* CWindowRoot::GetTitle()
{
    if (m_NativeObject != nullptr)
        Private::GetWindowTitle(Native(m_NativeObject), m_Title);
    return m_Title;
}

CDefaultButtonManager& CWindowRoot::GetDefaultButtonManager() { return m_DefaultButtonManager; }

void CWindowRoot::SetCloseOnCancel(bool close) { m_CloseOnCancel = close; }

void CWindowRoot::SetHideOnClose(bool hide) { m_HideOnClose = hide; }

Core::IEventProvider& CWindowRoot::GetDeletingEvent() { return m_DeletingEvent; }

void CWindowRoot::DestroyNativeObject()
{
    if (m_NativeObject == nullptr)
        return;
    Private::CScopedAutoreleasePool pool;
    Private::CloseWindow(Native(m_NativeObject));
    // Closing may release it.
    m_NativeObject = nullptr;
}

Core::IEventProvider& CWindowRoot::GetNativeCreatedEvent() { return m_NativeCreatedEvent; }

Core::IEventProvider& CWindowRoot::GetNativeDestroyedEvent() { return m_NativeDestroyedEvent; }

bool CWindowRoot::IsCreated() const { return m_NativeObject != nullptr; }

Core::C2DSize CWindowRoot::GetClientSize()
{
    const Core::C2DRectangle content = Private::GetWindowContentRect(Native(m_NativeObject));
    return Core::C2DSize(content.width, content.height);
}

Core::C2DRectangle CWindowRoot::GetClientRect() { return Private::GetWindowContentRect(Native(m_NativeObject)); }

double CWindowRoot::GetScaleFactor() const { return Private::GetWindowScaleFactor(Native(m_NativeObject)); }

void CWindowRoot::ProcessNativeObject(Core::TIArgCommand<void*>& callback)
{
    if (m_NativeObject != nullptr)
        callback.Execute(m_NativeObject);
}

Core::C2DSize CWindowRoot::GetSize() const
{
    m_Size = m_NativeObject != nullptr ? Private::GetWindowSize(Native(m_NativeObject)) : Core::C2DSize();
    return m_Size;
}

Core::IEventProvider& CWindowRoot::GetSizeChangedEvent() { return m_SizeChangedEvent; }

void CWindowRoot::SetSize(const Core::C2DSize& size)
{
    m_Size = size;
    if (m_NativeObject != nullptr && GetSize() != size)
        Private::SetWindowSize(Native(m_NativeObject), size);
}

void CWindowRoot::HoldContentWidget(IWidget* widget, bool owned)
{
    if (widget != m_ContentWidget.Get())
        LetGoOfContentWidget();
    else if (widget != nullptr)
        widget->GetSizeChangedEvent().DisconnectAll(&m_FitToContentCommand);
    if (widget == nullptr)
        return;
    if (widget == m_ContentWidget.Get())
        m_ContentWidget.SetOwned(owned ? 1 : 0);
    else {
        m_ContentWidget.Set(widget, owned ? 1 : 0);
        widget->GetDeletingEvent().Connect(m_ContentDeletingCommand);
    }
    widget->GetSizeChangedEvent().Connect(m_FitToContentCommand);
}

void CWindowRoot::LetGoOfContentWidget()
{
    IWidget* content = m_ContentWidget.Get();
    if (content == nullptr)
        return;
    content->GetSizeChangedEvent().DisconnectAll(&m_FitToContentCommand);
    content->GetDeletingEvent().DisconnectAll(&m_ContentDeletingCommand);
    m_ContentWidget.Release();
}

void CWindowRoot::OnContentWidgetDeleting()
{
    // The widget is being destroyed, by its owner or by this holder: only forget it.
    if (IWidget* content = m_ContentWidget.Get()) {
        content->GetSizeChangedEvent().DisconnectAll(&m_FitToContentCommand);
        content->GetDeletingEvent().DisconnectAll(&m_ContentDeletingCommand);
    }
    m_ContentWidget.SetOwned(0);
    m_ContentWidget.Set(nullptr, 1);
}

void CWindowRoot::FitToContent()
{
    if (IWidget* content = GetContentWidget())
        Private::SetWindowContentSize(Native(m_NativeObject), content->GetSize());
}

} // namespace Corvel::GUI
