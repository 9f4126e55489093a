/*
 * Feeds one text drawer from two sources: the text gives the content and size, the widget state
 * picks one of five stored colours. Drawer redraws are passed on, and drawer size changes come
 * back through SetSize so that base and drawer agree.
 */
#include "DataModel/GUIWidgets/CTextControlGraphics.h"

#include <algorithm>

namespace Corvel::DataModel::GUIWidgets
{

CTextControlGraphics::CTextControlGraphics(const Core::TIConstValue<const char*>& text, CPushableWidgetState& state,
                                           bool fit)
    : m_Drawer(text, fit), m_State(state)
{
    m_Drawer.GetRedrawEvent().Connect(m_RedrawForwarder);
    m_Drawer.GetSizeChangedEvent().Connect(m_SizeFollower);
    m_State.GetValueChangedEvent().Connect(m_ColorFollower);
    // The follower only hears later changes, so the size the drawer already has is copied here.
    C2DGraphicsBase::SetSize(m_Drawer.GetSize());
    ApplyStateColor();
}

CTextControlGraphics::~CTextControlGraphics()
{
    // The state outlives this object and would otherwise keep a pointer to a destroyed command.
    m_Drawer.GetRedrawEvent().DisconnectAll(&m_RedrawForwarder);
    m_Drawer.GetSizeChangedEvent().DisconnectAll(&m_SizeFollower);
    m_State.GetValueChangedEvent().DisconnectAll(&m_ColorFollower);
}

void CTextControlGraphics::SetSize(const Core::C2DSize& size)
{
    // A request of -5 by 20 is kept as 0 by 20.
    const Core::C2DSize kept(std::max(size.width, 0), std::max(size.height, 0));
    C2DGraphicsBase::SetSize(kept);
    m_Drawer.SetSize(kept);
}

void CTextControlGraphics::SetStateTextColor(int stateIndex, const Core::CColor& color)
{
    // Only the RGB components count.
    const Core::CColor rgb(color.r, color.g, color.b);
    if (stateIndex < 0 || stateIndex >= kStateCount || m_Colors[stateIndex] == rgb)
        return;
    m_Colors[stateIndex] = rgb;
    ApplyStateColor();
}

Core::CColor CTextControlGraphics::GetStateTextColor(int stateIndex) const
{
    return stateIndex >= 0 && stateIndex < kStateCount ? m_Colors[stateIndex] : Core::CColor();
}

void CTextControlGraphics::ApplyStateColor()
{
    // A state outside 0 to 4 leaves the drawer's last colour in place.
    const int state = m_State.GetValue();
    if (state >= 0 && state < kStateCount)
        m_Drawer.SetTextColor(m_Colors[state]);
}

} // namespace Corvel::DataModel::GUIWidgets
