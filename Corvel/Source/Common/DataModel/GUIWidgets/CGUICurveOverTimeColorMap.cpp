/*
 * Ties a curve viewer, a drawer that reads it and a periodic timer command together, so that the
 * drawer's Tick samples the curve while the widget lives.
 */
#include "DataModel/GUIWidgets/CGUICurveOverTimeColorMap.h"

#include <new>

#include "Core/TCommand.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUICurveOverTimeColorMap::CGUICurveOverTimeColorMap(System::ITimerProvider* timers,
                                                     const Controls::ICurveViewer::ViewedCurve* curve,
                                                     System::IMonotonicClock* clock)
    : m_Viewer(curve), m_Drawer(m_Viewer, clock), m_Timers(timers)
{
    ConnectGraphics();
    if (m_Timers != nullptr)
    {
        m_TickCommand = new (std::nothrow) Core::TCommand<CGUICurveOverTimeColorMapDrawer>(
            &m_Drawer, &CGUICurveOverTimeColorMapDrawer::Tick);
        // If the allocation failed, no timer is added and the map just never ticks.
        if (m_TickCommand != nullptr)
            m_Timers->AddTimer(kTimerPeriodMs, m_TickCommand);
    }
}

CGUICurveOverTimeColorMap::~CGUICurveOverTimeColorMap()
{
    // The command points at m_Drawer, so the timer goes before the drawer is destroyed.
    if (m_TickCommand != nullptr)
        m_Timers->RemoveTimer(m_TickCommand, true);
    DisconnectGraphics();
}

} // namespace Corvel::DataModel::GUIWidgets
