#pragma once
#include "GUI/IWidgetEventsTarget.h"
#include "GUI/IWindowProc.h"

namespace Corvel::GUI {

// The events target a native widget or window starts with: it lets every creation
// complete and ignores the other notifications.
class CNativeWidgetEventsHandler : public IWidgetEventsTarget
{
public:
    explicit CNativeWidgetEventsHandler(IWindowProc* handler) : m_Handler(handler) {}

    void OnSize(const ISizeEvent& event) override;
    void OnMove(const IPositionEvent& event) override;
    void OnEnable(const IEnableEvent& event) override;
    void OnOtherEvent(const IEvent& event) override;
    bool OnCreate(const IEvent& event) override;
    void OnDestroy(const IEvent& event) override;
    void OnNativeWindowChanged(const IEvent& event) override;

    // Hands the event's native call to the platform; no notification above reaches it.
    virtual void CallNative(const IEvent& event);

private:
    IWindowProc* m_Handler;
};

} // namespace Corvel::GUI
