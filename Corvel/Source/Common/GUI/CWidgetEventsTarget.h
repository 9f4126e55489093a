#pragma once
#include "GUI/IWidgetEventsTarget.h"

namespace Corvel::GUI {

// Lets a widget or window class receive its own life-cycle events: it overrides what it
// handles, calling the forwarding version first, and everything else reaches the wrapped
// target (normally the native default handler; borrowed). Without a target nothing is
// forwarded and creation completes.
class CWidgetEventsTarget : public IWidgetEventsTarget
{
public:
    explicit CWidgetEventsTarget(IWidgetEventsTarget* wrapped) : m_Wrapped(wrapped) {}

    void OnSize(const ISizeEvent& event) override;
    void OnMove(const IPositionEvent& event) override;
    void OnEnable(const IEnableEvent& event) override;
    void OnOtherEvent(const IEvent& event) override;
    bool OnCreate(const IEvent& event) override;
    void OnDestroy(const IEvent& event) override;
    void OnNativeWindowChanged(const IEvent& event) override;

private:
    IWidgetEventsTarget* m_Wrapped;
};

} // namespace Corvel::GUI
