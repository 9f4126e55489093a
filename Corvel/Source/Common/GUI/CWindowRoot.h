#pragma once
#include "Containers/TOwnership.h"
#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/TArgEventProvider.h"
#include "GUI/CDefaultButtonManager.h"
#include "GUI/IWidget.h"
#include "GUI/IWindow.h"
#include "GUI/IWindowProc.h"

namespace Corvel::GUI {

// The root of every native window: keeps the window's settings while the native window
// does not exist and applies what needs only the window's basic messages. The native
// window classes create and close the window, hold the content widget and fire the native
// events. Positions are the top-left corner in top-left screen coordinates. Main thread.
class CWindowRoot : public virtual IWindow, public IWindowProc
{
public:
    CWindowRoot();
    ~CWindowRoot() override;
    CWindowRoot(const CWindowRoot&) = delete;
    CWindowRoot& operator=(const CWindowRoot&) = delete;

    // The toolkit window of a native window, or null.
    static IWindow* FromNativeObject(void* window);

    // IEnable
    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() const override;
    void SetEnabled(bool enabled) override;

    // IObject
    void* GetOwningWindow() override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    bool IsShown() const override;
    Core::IEventProvider& GetVisibilityChangedEvent() override;
    // The window moves there; the stored position follows its move notification.
    Core::C2DPoint SetPosition(const Core::C2DPoint& position) override;
    void Move(const Core::C2DPoint& delta) override;
    Core::C2DPoint GetPosition() override;
    void BringToFront() override;
    bool IsTransparent() const override;
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider& GetFocusChangedEvent() override;
    void SetOpacity(float opacity) override;
    float GetOpacity() const override;
    Core::IEventProvider& GetOpacityChangedEvent() override;
    Core::TIArgEventProvider<const IEvent&>& GetEventsEvent() override;

    // IWindow
    void* GetNativeObject() override;
    void ShowOnTop() override;
    Core::IEventProvider& GetClosedEvent() override;
    Core::IEventProvider& GetFrameChangedEvent() override;
    void SetTitle(const char* title) override;
    const char* GetTitle() override;
    CDefaultButtonManager& GetDefaultButtonManager() override;
    void SetCloseOnCancel(bool close) override;
    void SetHideOnClose(bool hide) override;
    Core::IEventProvider& GetDeletingEvent() override;

    // ISystemObject
    void DestroyNativeObject() override;
    Core::IEventProvider& GetNativeCreatedEvent() override;
    Core::IEventProvider& GetNativeDestroyedEvent() override;
    bool IsCreated() const override;
    Core::C2DSize GetClientSize() override;
    // The content rectangle with its origin as the platform gives it (bottom-left screen
    // coordinates); all zero without a window.
    Core::C2DRectangle GetClientRect() override;
    double GetScaleFactor() const override;
    void ProcessNativeObject(Core::TIArgCommand<void*>& callback) override;

    // I2DSize: the frame size; (0, 0) without a window, whatever was asked for.
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() override;
    void SetSize(const Core::C2DSize& size) override;

protected:
    // The holding part of setting a content widget, for the native class: lets go of the
    // previous widget (destroyed when owned and different), holds the new one and follows
    // its size. A borrowed widget destroyed first is forgotten as it goes.
    void HoldContentWidget(IWidget* widget, bool owned);

    // Sizes the window so that its content area has the content widget's size, keeping
    // the top edge; run by the fit-to-content command.
    void FitToContent();

    void* m_NativeObject = nullptr;
    Core::CEventProvider m_NativeCreatedEvent;
    Core::CEventProvider m_NativeDestroyedEvent;
    Core::CEventProvider m_DeletingEvent;
    Core::CEventProvider m_SizeChangedEvent;
    Core::CEventProvider m_FocusChangedEvent;
    Core::CEventProvider m_OpacityChangedEvent;
    mutable Core::CEventProvider m_EnabledChangedEvent;
    Core::CEventProvider m_VisibilityChangedEvent;
    Core::CEventProvider m_ClosedEvent;
    Core::CEventProvider m_FrameChangedEvent;
    Core::TArgEventProvider<const IEvent&> m_EventsEvent;
    Core::CCharString m_Title;
    bool m_Enabled = true;
    mutable Core::C2DSize m_Size;
    bool m_Visible = true;
    Core::C2DPoint m_Position;
    float m_Opacity = 1.0f;
    Core::TOwnership<IWidget> m_ContentWidget;
    // Connected to the content widget's size-changed event.
    Core::TCommand<CWindowRoot> m_FitToContentCommand;
    // Connected to the content widget's deleting event.
    Core::TCommand<CWindowRoot> m_ContentDeletingCommand;
    CDefaultButtonManager m_DefaultButtonManager;
    bool m_CloseOnCancel = false;
    // Set by the native class when the user's close is accepted.
    bool m_Closing = false;
    bool m_HideOnClose = false;

private:
    void LetGoOfContentWidget();
    void OnContentWidgetDeleting();
};

} // namespace Corvel::GUI
