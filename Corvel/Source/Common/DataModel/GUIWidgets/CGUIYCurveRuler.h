#pragma once

#include "DataModel/GUIWidgets/CGUICurveRuler.h"

namespace Corvel::DataModel::GUIWidgets {

// A curve ruler vertical, over the curve's y axis.
class CGUIYCurveRuler : public CGUICurveRuler
{
public:
    explicit CGUIYCurveRuler(const Controls::ICurveViewer::ViewedCurve* curve = nullptr)
        : CGUICurveRuler(curve, CGUIRulerGraphics::kVertical)
    {
    }
};

} // namespace Corvel::DataModel::GUIWidgets
