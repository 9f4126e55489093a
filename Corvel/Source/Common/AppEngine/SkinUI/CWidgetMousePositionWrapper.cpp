/*
 * Records each mouse move in pixels and derives the other coordinates on request: skin units by
 * division, screen pixels by adding the widget's origin. The origin is looked up at most once per
 * move, on the first screen read.
 */
#include "AppEngine/SkinUI/CWidgetMousePositionWrapper.h"

#include "GUI/ILightWidget.h"
#include "GUI/IWidget.h"

namespace Corvel::AppEngine
{

CWidgetMousePositionWrapper::CWidgetMousePositionWrapper(GUI::IWidgetBase& widget, double divisor)
    // A zero scale would make every position infinite: it counts as 1 too.
    : m_Widget(widget),
      m_pLight(dynamic_cast<GUI::ILightWidget*>(&widget)),
      m_pNative(m_pLight == nullptr ? dynamic_cast<GUI::IWidget*>(&widget) : nullptr),
      m_Divisor(divisor > 0.0 ? divisor : 1.0)
{
    m_Widget.GetMouseMoveEvent().Connect(m_MoveCommand);
}

CWidgetMousePositionWrapper::~CWidgetMousePositionWrapper() { m_Widget.GetMouseMoveEvent().DisconnectAll(&m_MoveCommand); }

// With a divisor of 2, a pixel position of 30 reads as 15.
double CWidgetMousePositionWrapper::GetX() const { return m_Position.x / m_Divisor; }

double CWidgetMousePositionWrapper::GetY() const { return m_Position.y / m_Divisor; }

double CWidgetMousePositionWrapper::GetScreenX() const { return GetOrigin().x + static_cast<double>(m_Position.x); }

double CWidgetMousePositionWrapper::GetScreenY() const { return GetOrigin().y + static_cast<double>(m_Position.y); }

Core::C2DPoint CWidgetMousePositionWrapper::GetOrigin() const
{
    // If the widget is neither kind, the origin stays (0, 0) and the screen position equals the
    // local one.
    if (!m_OriginKnown)
    {
        if (m_pLight != nullptr)
            m_Origin = m_pLight->GetScreenPosition();
        else if (m_pNative != nullptr)
            m_Origin = m_pNative->GetScreenPosition();
        m_OriginKnown = true;
    }
    return m_Origin;
}

void CWidgetMousePositionWrapper::OnMouseMove(const Core::C2DPoint& position)
{
    // Position and origin flag are updated before either signal, so a listener to X already reads
    // the new Y and a fresh origin.
    const Core::C2DPoint previous = m_Position;
    m_Position = position;
    m_OriginKnown = false;
    if (position.x != previous.x)
        m_XChanged.Notify();
    if (position.y != previous.y)
        m_YChanged.Notify();
}

} // namespace Corvel::AppEngine
