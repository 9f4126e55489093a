#pragma once

#include "DataModel/CParamViewer.h"
#include "DataModel/GUIWidgets/CGUIImageParamLinearMeterGraphics.h"
#include "GUI/CLightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// The bar meter of a skin ("IMAGE_PARAM_LINEAR_METER"): the slider's picture of a value,
// without editing; the mouse goes to the widgets beneath.
class CGUIImageParamLinearMeter : public GUI::CLightWidget
{
public:
    // The object may be null (the skin binds later).
    explicit CGUIImageParamLinearMeter(const Controls::CParamViewer::ViewedObject* object);
    ~CGUIImageParamLinearMeter() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }

    Controls::CParamViewer& GetViewer() { return m_Viewer; }
    CGUIImageParamLinearMeterGraphics& GetMeterGraphics() { return m_Graphics; }

private:
    Controls::CParamViewer m_Viewer;
    CGUIImageParamLinearMeterGraphics m_Graphics;
};

} // namespace Corvel::DataModel::GUIWidgets
