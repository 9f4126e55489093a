#include "DataModel/GUIWidgets/CMouseCoordinatesMouseControl.h"

namespace Corvel::DataModel::GUIWidgets
{

CMouseCoordinatesMouseControl::CMouseCoordinatesMouseControl(GUI::IMouseTarget* delegate,
                                                             const Graphics::IConst2DSize* pad,
                                                             Controls::IParamControl* x,
                                                             Controls::IParamControl* y)
    : GUI::CMouseTarget(delegate), m_Pad(pad), m_X(x), m_Y(y)
{
}

// The tree makes the first move over the pad an enter without a move: that place is written
// as any later one, so the pad's first row and column are reachable by sliding onto them.
void CMouseCoordinatesMouseControl::OnMouseEnter(const GUI::IMouseEvent& event)
{
    GUI::CMouseTarget::OnMouseEnter(event);
    WritePointer(event);
}

void CMouseCoordinatesMouseControl::OnMouseMove(const GUI::IMouseEvent& event)
{
    GUI::CMouseTarget::OnMouseMove(event);
    WritePointer(event);
}

void CMouseCoordinatesMouseControl::WritePointer(const GUI::IMouseEvent& event)
{
    const Core::C2DSize size = m_Pad->GetSize();
    const Core::C2DPoint point = const_cast<GUI::IMouseEvent&>(event).GetPosition();
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
        return;
    if (size.width >= 2 && m_X != nullptr)
        m_X->SetPosition(static_cast<double>(point.x) / (size.width - 1));
    if (size.height >= 2 && m_Y != nullptr)
        m_Y->SetPosition(static_cast<double>(size.height - 1 - point.y) / (size.height - 1));
}

} // namespace Corvel::DataModel::GUIWidgets
