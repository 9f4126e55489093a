#pragma once

#include "DataModel/CParamViewer.h"
#include "DataModel/GUIWidgets/CGUIImageParamMeterGraphics.h"
#include "DataModel/GUIWidgets/CInactiveWidgetState.h"
#include "GUI/CLightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// The film-strip meter of a skin ("IMAGE_PARAM_METER"): the frame of a strip follows the
// value, without editing; the mouse goes to the widgets beneath.
class CGUIImageParamMeter : public GUI::CLightWidget
{
public:
    // The object may be null (the skin binds later).
    explicit CGUIImageParamMeter(const Controls::CParamViewer::ViewedObject* object);
    ~CGUIImageParamMeter() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }

    Controls::CParamViewer& GetViewer() { return m_Viewer; }
    CInactiveWidgetState& GetInactiveState() { return m_State; }
    CGUIImageParamMeterGraphics& GetMeterGraphics() { return m_Graphics; }

private:
    Controls::CParamViewer m_Viewer;
    CInactiveWidgetState m_State{*this};
    CGUIImageParamMeterGraphics m_Graphics{m_Viewer, m_State};
};

} // namespace Corvel::DataModel::GUIWidgets
