/*
 * Forwards a widget's double-click event to its own event, connected from construction to
 * destruction, so listeners need not handle the mouse event's argument.
 */
#include "AppEngine/SkinUI/CWidgetMouseDoubleClickEventWrapper.h"

#include "GUI/IWidgetBase.h"

namespace Corvel::AppEngine
{

CWidgetMouseDoubleClickEventWrapper::CWidgetMouseDoubleClickEventWrapper(GUI::IWidgetBase& widget)
    : m_Widget(widget)
{
    m_Widget.GetMouseDoubleClickEvent().Connect(m_Command);
}

CWidgetMouseDoubleClickEventWrapper::~CWidgetMouseDoubleClickEventWrapper()
{
    m_Widget.GetMouseDoubleClickEvent().DisconnectAll(&m_Command);
}

} // namespace Corvel::AppEngine
