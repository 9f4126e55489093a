/*
 * Keeps the x and y pixel ranges equal to the pad's width and height through the size event of its
 * graphics. At 300 x 100, x has a range of 300 and y of 100; z is left alone.
 */
#include "DataModel/GUIWidgets/CGUIInvisibleParamPad.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIInvisibleParamPad::CGUIInvisibleParamPad(ControlledObject* x, ControlledObject* y, ControlledObject* z,
                                             System::ITimerProvider* timers)
    : TXYZParamPad(x, y, z, timers)
{
    GetEmptyGraphics().GetSizeChangedEvent().Connect(m_SizeCommand);
}

CGUIInvisibleParamPad::~CGUIInvisibleParamPad()
{
    // m_SizeCommand is destroyed before the base class, so it must be off the event by then.
    GetEmptyGraphics().GetSizeChangedEvent().DisconnectAll(&m_SizeCommand);
}

void CGUIInvisibleParamPad::OnSizeChanged()
{
    const Core::C2DSize size = GetEmptyGraphics().GetSize();
    SetXPixelRange(size.width);
    SetYPixelRange(size.height);
}

} // namespace Corvel::DataModel::GUIWidgets
