/*
 * Runs a small modal window in which the user picks one of several texts. The items are gathered
 * in m_Items first; OnCreate then builds the controls, copies the items into the list, lays
 * everything out and connects the buttons. A button press goes through its command to Finish,
 * which stores the outcome in m_Accepted and m_SelectedIndex for ShowModal to return.
 */
#include "GUI/CDropDownDialog.h"

#include <algorithm>

#include "Core/TCommand.h"
#include "GUI/OSXGUIUtils.h"

namespace Corvel::GUI::Dialogs
{

namespace
{

// The content column: margins around it, a gap between its entries and between the
// buttons of its last row.
constexpr int kHMargin = 20;
constexpr int kVMargin = 10;
constexpr int kSpacing = 5;
constexpr int kButtonSpacing = 10;

} // namespace

// The qualified call takes the window's own events target; an unqualified one would name the
// override, which returns this same object.
CDropDownDialog::CDropDownDialog() : CWidgetEventsTarget(CWindow::GetEventsTarget())
{
    m_DefaultButtonManager.AddButton(&m_Ok);
    m_DefaultButtonManager.AddButton(&m_Cancel);
    SetText("");
    SetCloseOnCancel(true);
}

CDropDownDialog::~CDropDownDialog()
{
    // Both commands point back at this dialog, so they leave the buttons' events before the
    // members are destroyed.
    m_Ok.GetClickedEvent().Disconnect(m_OkCommand, true);
    m_Cancel.GetClickedEvent().Disconnect(m_CancelCommand, true);
    m_Items.clear();
    // The manager belongs to a base class and outlives the buttons, whose addresses it was given,
    // so it must let go of them here.
    m_DefaultButtonManager.RemoveAllButtons();
}

void CDropDownDialog::SetText(const char* text)
{
    m_Message.text.SetValue(text != nullptr ? text : "");
}

void CDropDownDialog::AddItem(const char* text)
{
    // Kept until OnCreate, because the list takes items only once its view exists; an item added
    // after that does not reach the list.
    m_Items.emplace_back(text != nullptr ? text : "");
}

bool CDropDownDialog::ShowModal(int& index)
{
    // Stays -1 when the window closes without a button press, since Finish is what replaces it.
    m_SelectedIndex = -1;
    RunModal();
    index = m_SelectedIndex;
    return m_Accepted;
}

bool CDropDownDialog::OnCreate(const IEvent& event)
{
    if (!CWidgetEventsTarget::OnCreate(event))
        return false;
    IWidget* content = GetContentWidget();
    if (content == nullptr)
        return false;
    if (!m_List.CreateInWidget(content))
        return false;
    for (const Core::CCharString& item : m_Items)
        m_List.AddItem(item);
    // The first item is chosen up front, so pressing Ok at once gives index 0.
    m_List.SelectItem(0);

    if (!m_Ok.CreateInWidget(content) || !m_Cancel.CreateInWidget(content) ||
        !m_MessageHost.CreateInWidget(content))
        return false;
    m_DefaultButtonManager.SetDefaultButton(&m_Ok);
    m_Ok.SetText("Ok");
    m_Cancel.SetText("Cancel");
    // Comes after the button texts and the creation of all four widgets, because it works from
    // their current sizes.
    LayOut();

    // The null checks keep a second OnCreate from connecting another command to the same button,
    // which would run Finish twice for one click.
    if (m_OkCommand == nullptr)
    {
        m_OkCommand = new Core::TCommand<CDropDownDialog>(this, &CDropDownDialog::OnOk);
        m_Ok.GetClickedEvent().Connect(m_OkCommand);
    }
    if (m_CancelCommand == nullptr)
    {
        m_CancelCommand = new Core::TCommand<CDropDownDialog>(this, &CDropDownDialog::OnCancel);
        m_Cancel.GetClickedEvent().Connect(m_CancelCommand);
    }
    m_List.SetFocus(true);
    return true;
}

// A column fitted to its entries: the message centred, the list across the full width, an
// empty entry, and the buttons' row at the right; the window then takes the column's size
// and is centred on the screen.
void CDropDownDialog::LayOut()
{
    const Core::C2DSize message = m_MessageHost.GetSize();
    const Core::C2DSize list = m_List.GetSize();
    const Core::C2DSize ok = m_Ok.GetSize();
    const Core::C2DSize cancel = m_Cancel.GetSize();
    const int rowWidth = ok.width + kButtonSpacing + cancel.width;
    const int rowHeight = std::max(ok.height, cancel.height);
    // With a 200x16 message, an 80x25 list and two 70x24 buttons, the row is 150 wide and the
    // column 200. The list lands at y 31, the buttons at y 66 with x 70 and 150, and the content
    // becomes 240x100.
    const int width = std::max({message.width, list.width, rowWidth});

    int y = kVMargin;
    m_MessageHost.SetPosition(Core::C2DPoint(kHMargin + (width - message.width) / 2, y));
    y += message.height + kSpacing;
    m_List.SetSize(Core::C2DSize(width, list.height));
    m_List.SetPosition(Core::C2DPoint(kHMargin, y));
    y += list.height + kSpacing;
    // The empty entry has no height but keeps its gap.
    y += kSpacing;
    const int rowLeft = kHMargin + width - rowWidth;
    // The lower button is centred in the row: heights of 24 and 30 move the first one down by 3.
    m_Ok.SetPosition(Core::C2DPoint(rowLeft, y + (rowHeight - ok.height) / 2));
    m_Cancel.SetPosition(
        Core::C2DPoint(rowLeft + ok.width + kButtonSpacing, y + (rowHeight - cancel.height) / 2));
    y += rowHeight + kVMargin;

    const Core::C2DSize size(width + 2 * kHMargin, y);
    if (IWidget* content = GetContentWidget())
        content->SetSize(size);
    Private::SetWindowContentSize(static_cast<NativeUI::id>(m_NativeObject), size);
    Center();
}

void CDropDownDialog::Finish(bool accepted)
{
    m_Accepted = accepted;
    // Must be read before the native object is destroyed, as a list without a view reports 0
    // whatever was chosen.
    m_SelectedIndex = m_List.GetSelectedIndex();
    DestroyNativeObject();
}

} // namespace Corvel::GUI::Dialogs
