#pragma once

#include "DataModel/CParamViewerConfig.h"
#include "DataModel/GUIWidgets/CGUIRulerGraphics.h"
#include "GUI/CLightWidget.h"

namespace Corvel::DataModel::GUIWidgets {

// A ruler over a parameter axis of the model, seen through a configuration of its own.
// It lets the mouse through to the widgets beneath it. Main thread only.
class CGUIRuler : public GUI::CLightWidget
{
public:
    // The descriptor (not owned, may be null) is usually connected later.
    explicit CGUIRuler(const Objects::IConstParamInfo* info = nullptr);
    ~CGUIRuler() override;

    Graphics::I2DGraphics* GetGraphics() override;
    using GUI::CLightWidget::GetGraphics;

    Controls::CParamViewerConfig& GetConfig() { return m_Config; }
    CGUIRulerGraphics& GetRulerGraphics() { return m_Graphics; }

private:
    Controls::CParamViewerConfig m_Config;
    CGUIRulerGraphics m_Graphics;
};

} // namespace Corvel::DataModel::GUIWidgets
