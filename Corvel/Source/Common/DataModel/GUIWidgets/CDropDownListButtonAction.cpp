/*
 * Runs a pop-up menu that sets a parameter. Execute brackets ShowMenu with the running event, and
 * ShowMenu names the items through a private parameter, marks the current one and writes the
 * choice back through the control.
 */
#include "DataModel/GUIWidgets/CDropDownListButtonAction.h"

#include "DataModel/CAction.h"
#include "GUI/CPopupMenu.h"

namespace Corvel::DataModel::GUIWidgets
{

namespace
{

// An index of n positions as a position; one position is always the start.
double IndexToPosition(int index, int n)
{
    // Index 2 of 5 is 2 / 4 = 0.5.
    return n > 1 ? static_cast<double>(index) / (n - 1) : 0.0;
}

} // namespace

CDropDownListButtonAction::CDropDownListButtonAction() = default;

CDropDownListButtonAction::~CDropDownListButtonAction() = default;

void CDropDownListButtonAction::Execute()
{
    // Only the outermost run notifies; IsExecuting is already true by then, and false again at the
    // closing notification.
    if (m_Runs++ == 0)
        m_RunningEvent.Notify();
    if (m_Owner != nullptr && m_Owner->GetNativeParent() != nullptr)
        ShowMenu();
    if (--m_Runs == 0)
        m_RunningEvent.Notify();
}

void CDropDownListButtonAction::ShowMenu()
{
    GUI::CPopupMenu menu;
    const int n = static_cast<int>(m_Control.GetVisibleStepsCount());
    if (n <= 0 || n > kMaxMenuPositions)
        return;
    // The text viewer reads the private parameter, so stepping through the values for their texts
    // leaves the edited one untouched.
    if (const auto* edited = m_Control.GetControlledObject())
        m_Private.GetInfo().CopyFrom(edited->GetInfo());
    for (int i = 0; i < n; ++i)
    {
        m_Private.SetValue(m_Control.PositionToValue(IndexToPosition(i, n)));
        auto* item = new Objects::CAction(nullptr);
        item->GetInfo().SetName(m_TextViewer.GetValue());
        menu.AddItem(item, true, nullptr);
    }
    const double p = m_Control.GetPosition();
    // Rounds to the nearest item: 0.7 of 5 positions is 2.8 + 0.5, item 3.
    if (!m_Control.IsOutOfRange() && p >= 0.0 && p <= 1.0)
        menu.SetItemChecked(static_cast<int>(p * (n - 1) + 0.5), true);
    m_Control.BeginCapture();
    const Core::C2DSize size = m_Owner->GetSize();
    const Core::C2DPoint centre =
        m_Owner->GetScreenPosition() + Core::C2DPoint(size.width / 2, size.height / 2);
    const int chosen = menu.Show(m_Owner->GetNativeParent(), centre);
    // -1 sets nothing, but the capture still has to end.
    if (chosen != -1)
        m_Control.SetPosition(IndexToPosition(chosen, n));
    m_Control.EndCapture();
}

} // namespace Corvel::DataModel::GUIWidgets
