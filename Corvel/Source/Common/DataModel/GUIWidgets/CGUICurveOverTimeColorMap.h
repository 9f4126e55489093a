#pragma once

#include "Core/ICommand.h"
#include "DataModel/GUIWidgets/CCurveViewer.h"
#include "DataModel/GUIWidgets/CGUICurveOverTimeColorMapDrawer.h"
#include "GUI/CLightWidget.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{

// The history of a curve as a scrolling colour map, sampled on a 50 ms timer of the
// provider it is given, which runs its commands on the thread that draws the widget.
class CGUICurveOverTimeColorMap : public GUI::CLightWidget
{
public:
    static constexpr int kTimerPeriodMs = 50;

    // Neither is owned; without a provider the widget never ticks, without a clock the
    // machine's monotonic clock is used.
    explicit CGUICurveOverTimeColorMap(System::ITimerProvider* timers,
                                       const Controls::ICurveViewer::ViewedCurve* curve = nullptr,
                                       System::IMonotonicClock* clock = nullptr);
    ~CGUICurveOverTimeColorMap() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Drawer; }

    Controls::CCurveViewer& GetViewer() { return m_Viewer; }
    CGUICurveOverTimeColorMapDrawer& GetDrawer() { return m_Drawer; }

private:
    Controls::CCurveViewer m_Viewer;
    CGUICurveOverTimeColorMapDrawer m_Drawer;
    System::ITimerProvider* m_Timers;
    Core::ICommand* m_TickCommand = nullptr; // owned by the provider
};

} // namespace Corvel::DataModel::GUIWidgets
