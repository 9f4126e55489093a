/*
 * Makes the undrawn pad hit all over; the mouse control is declared last, so the graphics and
 * parameter controls it points to outlive it.
 */
#include "DataModel/GUIWidgets/CGUIParamMouseCoordinates.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIParamMouseCoordinates::CGUIParamMouseCoordinates(Param* x, Param* y)
    : m_X(x), m_Y(y), m_MouseControl(CLightWidget::GetMouseTarget(), &m_Graphics, &m_X, &m_Y)
{
    m_Graphics.SetTransparent(true);
    m_Graphics.SetHitInside(true);
}

} // namespace Corvel::DataModel::GUIWidgets
