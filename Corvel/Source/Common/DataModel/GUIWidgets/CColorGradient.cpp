/*
 * Keeps both colours beside the scale built from them, so that setting an equal colour can be
 * answered with false and leaves the scale untouched.
 */
#include "DataModel/GUIWidgets/CColorGradient.h"

namespace Corvel::DataModel::GUIWidgets
{

CColorGradient::CColorGradient()
{
    Graphics::ColorScaleInit(m_Scale);
}

bool CColorGradient::SetLowColor(const Core::CColor& color)
{
    if (color == m_Low)
        return false;
    m_Low = color;
    Graphics::ColorScaleSetFromBytes(m_Scale, color.r, color.g, color.b);
    return true;
}

bool CColorGradient::SetHighColor(const Core::CColor& color)
{
    if (color == m_High)
        return false;
    m_High = color;
    Graphics::ColorScaleUpdateFromBytes(m_Scale, color.r, color.g, color.b);
    return true;
}

} // namespace Corvel::DataModel::GUIWidgets
