#pragma once

#include "DataModel/CParamControl.h"
#include "DataModel/GUIWidgets/CGUIXYZoomSelectorGraphics.h"
#include "DataModel/GUIWidgets/CGUIXYZoomSelectorMouseControl.h"
#include "GUI/CLightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A pad over an XY display ("XY_ZOOM_SELECT_PAD"): dragging a rectangle writes zooms and
// offsets for both axes so that the rectangle fills the display; the pointer's place goes
// to x and y parameters as on the hover pad. Every control starts unbound.
class CGUIXYZoomSelector : public GUI::CLightWidget
{
public:
    CGUIXYZoomSelector();
    ~CGUIXYZoomSelector() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_MouseControl; }

    Controls::CParamControl& GetXControl() { return m_X; }
    Controls::CParamControl& GetYControl() { return m_Y; }
    Controls::CParamControl& GetXZoomControl() { return m_XZoom; }
    Controls::CParamControl& GetYZoomControl() { return m_YZoom; }
    Controls::CParamControl& GetXOffsetControl() { return m_XOffset; }
    Controls::CParamControl& GetYOffsetControl() { return m_YOffset; }
    CGUIXYZoomSelectorGraphics& GetSelectorGraphics() { return m_Graphics; }
    CGUIXYZoomSelectorMouseControl& GetMouseControl() { return m_MouseControl; }

private:
    Controls::CParamControl m_X;
    Controls::CParamControl m_Y;
    Controls::CParamControl m_XZoom;
    Controls::CParamControl m_YZoom;
    Controls::CParamControl m_XOffset;
    Controls::CParamControl m_YOffset;
    CGUIXYZoomSelectorGraphics m_Graphics;
    CGUIXYZoomSelectorMouseControl m_MouseControl;
};

} // namespace Corvel::DataModel::GUIWidgets
