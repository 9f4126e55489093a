#pragma once

#include "Core/TCommand.h"
#include "DataModel/GUIWidgets/CParamPadMouseTarget.h"
#include "DataModel/GUIWidgets/TXYZParamPad.h"

namespace Corvel::DataModel::GUIWidgets
{

// The click pad of a skin ("XYZ_PARAM_CLICK_PAD"): a press puts x and y on the pressed
// point and the pixel ranges follow the pad's size, so the point under the mouse always
// stands for the values.
class CGUIInvisibleParamPad : public TXYZParamPad<CParamPadMouseTarget>
{
public:
    CGUIInvisibleParamPad(ControlledObject* x, ControlledObject* y, ControlledObject* z,
                          System::ITimerProvider* timers);
    ~CGUIInvisibleParamPad() override;

private:
    void OnSizeChanged();

    Core::TCommand<CGUIInvisibleParamPad> m_SizeCommand{this, &CGUIInvisibleParamPad::OnSizeChanged};
};

} // namespace Corvel::DataModel::GUIWidgets
