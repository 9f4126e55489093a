#pragma once

#include "DataModel/GUIWidgets/TParamKnobWidget.h"
#include "Graphics/C2DEmptyGraphics.h"

namespace Corvel::DataModel::GUIWidgets
{

// Draws nothing and is hit everywhere inside its size; built as the knob's graphics is.
class CInvisibleParamGraphics : public Graphics::C2DEmptyGraphics
{
public:
    CInvisibleParamGraphics(Controls::IParamViewer&, Core::TIValue<PushableWidget::EStateValue>&)
    {
        SetTransparent(true);
        SetHitInside(true);
    }
};

// A knob without a picture ("INVISIBLE_PARAM_KNOB"): the knob's drag, wheel, resets and
// keys over a rectangle that other layers draw.
class CGUIInvisibleParamKnob : public TParamKnobWidget<CInvisibleParamGraphics>
{
public:
    using TParamKnobWidget::TParamKnobWidget;
};

} // namespace Corvel::DataModel::GUIWidgets
