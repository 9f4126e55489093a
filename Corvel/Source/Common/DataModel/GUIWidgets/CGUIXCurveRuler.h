#pragma once

#include "DataModel/GUIWidgets/CGUICurveRuler.h"

namespace Corvel::DataModel::GUIWidgets {

// A curve ruler horizontal, over the curve's x axis.
class CGUIXCurveRuler : public CGUICurveRuler
{
public:
    explicit CGUIXCurveRuler(const Controls::ICurveViewer::ViewedCurve* curve = nullptr)
        : CGUICurveRuler(curve, CGUIRulerGraphics::kHorizontal)
    {
    }
};

} // namespace Corvel::DataModel::GUIWidgets
