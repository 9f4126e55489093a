#pragma once
#include "GUI/IEnableEvent.h"
#include "GUI/IEvent.h"
#include "GUI/IPositionEvent.h"
#include "GUI/ISizeEvent.h"

namespace Corvel::GUI {

// The frame and enabling notifications every native widget sends.
class IWidgetBaseEventsTarget
{
public:
    // After every frame change, before OnMove.
    virtual void OnSize(const ISizeEvent& event) = 0;
    virtual void OnMove(const IPositionEvent& event) = 0;
    virtual void OnEnable(const IEnableEvent& event) = 0;
    // No native class sends it; targets only forward or ignore it.
    virtual void OnOtherEvent(const IEvent& event) = 0;
    virtual ~IWidgetBaseEventsTarget() = default;
};

} // namespace Corvel::GUI
