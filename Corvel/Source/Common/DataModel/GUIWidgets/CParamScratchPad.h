#pragma once

#include "DataModel/GUIWidgets/CScratchPadMouseControl.h"
#include "DataModel/GUIWidgets/TXYZParamPad.h"

namespace Corvel::DataModel::GUIWidgets
{

// The trackpad of a skin ("XYZ_PARAM_SCRATCH_PAD"): drags move x and y relative to where
// they began, the wheel moves z.
class CParamScratchPad : public TXYZParamPad<CScratchPadMouseControl>
{
public:
    using TXYZParamPad::TXYZParamPad;
};

} // namespace Corvel::DataModel::GUIWidgets
