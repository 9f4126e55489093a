#pragma once

#include "DataModel/CParamViewerConfig.h"
#include "DataModel/GUIWidgets/CGridGraphics.h"
#include "GUI/CLightWidget.h"

namespace Corvel::DataModel::GUIWidgets {

// A grid over two parameter axes of the model, each seen through a configuration of its
// own. It lets the mouse through to the widgets beneath it. Main thread only.
class CGUIGrid : public GUI::CLightWidget
{
public:
    // The descriptors (not owned, may be null) are usually connected later.
    explicit CGUIGrid(const Objects::IConstParamInfo* xInfo = nullptr, const Objects::IConstParamInfo* yInfo = nullptr);
    ~CGUIGrid() override;

    Graphics::I2DGraphics* GetGraphics() override;
    using GUI::CLightWidget::GetGraphics;

    Controls::CParamViewerConfig& GetXConfig() { return m_XConfig; }
    Controls::CParamViewerConfig& GetYConfig() { return m_YConfig; }
    CGridGraphics& GetGridGraphics() { return m_Graphics; }

private:
    Controls::CParamViewerConfig m_XConfig;
    Controls::CParamViewerConfig m_YConfig;
    CGridGraphics m_Graphics;
};

} // namespace Corvel::DataModel::GUIWidgets
