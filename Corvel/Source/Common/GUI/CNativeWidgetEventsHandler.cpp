#include "GUI/CNativeWidgetEventsHandler.h"

namespace Corvel::GUI {

void CNativeWidgetEventsHandler::OnSize(const ISizeEvent&) {}
void CNativeWidgetEventsHandler::OnMove(const IPositionEvent&) {}
void CNativeWidgetEventsHandler::OnEnable(const IEnableEvent&) {}
void CNativeWidgetEventsHandler::OnOtherEvent(const IEvent&) {}
bool CNativeWidgetEventsHandler::OnCreate(const IEvent&) { return true; }
void CNativeWidgetEventsHandler::OnDestroy(const IEvent&) {}
void CNativeWidgetEventsHandler::OnNativeWindowChanged(const IEvent&) {}
void CNativeWidgetEventsHandler::CallNative(const IEvent& event) { PassToNative(m_Handler, event); }

} // namespace Corvel::GUI
