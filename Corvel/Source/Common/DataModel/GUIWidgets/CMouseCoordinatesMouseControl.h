#pragma once

#include "DataModel/IParamControl.h"
#include "GUI/CMouseTarget.h"
#include "Graphics/IConst2DSize.h"

namespace Corvel::DataModel::GUIWidgets
{

// Writes the pointer's place over a pad into two parameters as it enters and moves: the
// column into x (left 0, right 1), the row into y (bottom 0, top 1). Plain writes, no gesture.
class CMouseCoordinatesMouseControl : public GUI::CMouseTarget
{
public:
    // None is owned; either control may be null.
    CMouseCoordinatesMouseControl(GUI::IMouseTarget* delegate, const Graphics::IConst2DSize* pad,
                                  Controls::IParamControl* x, Controls::IParamControl* y);

    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseMove(const GUI::IMouseEvent& event) override;

private:
    void WritePointer(const GUI::IMouseEvent& event);

    const Graphics::IConst2DSize* m_Pad;
    Controls::IParamControl* m_X;
    Controls::IParamControl* m_Y;
};

} // namespace Corvel::DataModel::GUIWidgets
