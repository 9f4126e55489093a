/*
 * Moves both axes to the pressed point and only then starts the press; with the reset modifier
 * held, the point is not used.
 */
#include "DataModel/GUIWidgets/CParamPadMouseTarget.h"

#include "Graphics/I2DGraphics.h"

namespace Corvel::DataModel::GUIWidgets
{

void CParamPadMouseTarget::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    CMouseTarget::OnLeftButtonDown(event);
    if (!IsResetModifierDown(event))
    {
        Graphics::I2DGraphics* graphics = GetWidget().GetGraphics();
        const Core::C2DSize size = graphics != nullptr ? graphics->GetSize() : Core::C2DSize();
        const Core::C2DPoint point = const_cast<GUI::IMouseEvent&>(event).GetPosition();
        GetX().BeginCapture();
        GetY().BeginCapture();
        GetX().SetPosition(size.width < 1 ? 0.0 : double(point.x) / size.width);
        // Flipped so that up is larger: y = 50 in a height of 200 gives 0.75. An empty size gives
        // 0 instead of dividing by zero.
        GetY().SetPosition(size.height < 1 ? 0.0 : 1.0 - double(point.y) / size.height);
    }
    StartPress(event);
}

} // namespace Corvel::DataModel::GUIWidgets
