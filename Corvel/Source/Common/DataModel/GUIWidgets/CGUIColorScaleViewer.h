#pragma once

#include "DataModel/CParamViewerConfig.h"
#include "DataModel/GUIWidgets/CColorScaleGraphics.h"
#include "GUI/CLightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// The colour legend of an axis as a light widget ("COLOR_SCALE"): it owns the axis
// configuration and the drawer, and lets the mouse through to the widgets beneath.
class CGUIColorScaleViewer : public GUI::CLightWidget
{
public:
    // The descriptor may be null: the skin connects it when its model is linked.
    explicit CGUIColorScaleViewer(const Objects::IConstParamInfo* info = nullptr);
    ~CGUIColorScaleViewer() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }

    Controls::CParamViewerConfig& GetConfig() { return m_Config; }
    CColorScaleGraphics& GetColorScaleGraphics() { return m_Graphics; }

private:
    Controls::CParamViewerConfig m_Config;
    CColorScaleGraphics m_Graphics;
};

} // namespace Corvel::DataModel::GUIWidgets
