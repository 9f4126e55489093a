#pragma once

#include "DataModel/CParamControl.h"
#include "DataModel/GUIWidgets/CMouseCoordinatesMouseControl.h"
#include "GUI/CLightWidget.h"
#include "Graphics/C2DEmptyGraphics.h"

namespace Corvel::DataModel::GUIWidgets
{

// An invisible pad ("XY_PARAM_PAD") that writes the pointer's place into an x and a y
// parameter while the pointer moves over it; no button needs to be held.
class CGUIParamMouseCoordinates : public GUI::CLightWidget
{
public:
    using Param = Controls::CParamControl::ControlledObject;

    // Either parameter may be null; the skin binds them later.
    CGUIParamMouseCoordinates(Param* x = nullptr, Param* y = nullptr);

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_MouseControl; }

    Controls::CParamControl& GetXControl() { return m_X; }
    Controls::CParamControl& GetYControl() { return m_Y; }

private:
    Controls::CParamControl m_X;
    Controls::CParamControl m_Y;
    Graphics::C2DEmptyGraphics m_Graphics;
    CMouseCoordinatesMouseControl m_MouseControl;
};

} // namespace Corvel::DataModel::GUIWidgets
