#include "GUI/CNullWindow.h"

#include "GUI/OSXGUIUtils.h"

namespace Corvel::GUI {

CNullWindow::CNullWindow() : CWidgetEventsTarget(CWindow::GetEventsTarget()) { SetVisible(false); }

bool CNullWindow::OnCreate(const IEvent& event)
{
    CWidgetEventsTarget::OnCreate(event);
    if (m_NativeObject != nullptr)
        Private::SetNullWindowMark(static_cast<NativeUI::id>(m_NativeObject), true);
    return true;
}

} // namespace Corvel::GUI
