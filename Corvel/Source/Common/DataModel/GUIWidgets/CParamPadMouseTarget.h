#pragma once

#include "DataModel/GUIWidgets/CScratchPadMouseControl.h"

namespace Corvel::DataModel::GUIWidgets
{

// The click pad's mouse: a press first puts x and y on the pressed point (x grows to the
// right, y upward over the graphics' size), then drags as the scratch pad does.
class CParamPadMouseTarget : public CScratchPadMouseControl
{
public:
    using CScratchPadMouseControl::CScratchPadMouseControl;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
};

} // namespace Corvel::DataModel::GUIWidgets
