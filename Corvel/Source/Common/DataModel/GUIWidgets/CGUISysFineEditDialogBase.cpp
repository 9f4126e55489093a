/*
 * Runs a one-field editing window from creation to teardown. OnCreate binds the field, builds it
 * inside the content widget, fits the window round it and only then arms the closing triggers;
 * OnDestroy disarms them before undoing the rest. Return or the field's loss of focus destroys the
 * window directly, whereas loss of key state posts the close to the thread invoker. The editing
 * flag lets OnDestroy end a gesture only if one was begun.
 */
#include "DataModel/GUIWidgets/CGUISysFineEditDialogBase.h"

#include "GUI/OSXGUIUtils.h"
#include "Layout/CLayoutOptions.h"
#include "Layout/ELayoutType.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUISysFineEditDialogBase::CGUISysFineEditDialogBase(GUI::Widgets::CTextEditBoxBase& field,
                                                     bool beginEditFirst)
    : GUI::CWidgetEventsTarget(GUI::CWindow::GetEventsTarget()), m_Field(field),
      m_BeginEditFirst(beginEditFirst)
{
}

CGUISysFineEditDialogBase::~CGUISysFineEditDialogBase() = default;

void CGUISysFineEditDialogBase::DestroyBeforeParts()
{
    // Has to run while the subclass's BindField and EndEdit overrides can still be reached; from
    // this class's own destructor they would be pure virtual.
    DestroyNativeObject();
    ConnectClosing(false);
    m_ContentCell.reset();
    m_FieldCell.reset();
}

bool CGUISysFineEditDialogBase::OnCreate(const GUI::IEvent& event)
{
    // The option settles whether the gesture opens before the field is bound or after the window
    // is laid out; m_Editing keeps the later place from opening it again.
    if (m_BeginEditFirst)
    {
        BeginEdit();
        m_Editing = true;
    }
    BindField(true);
    SetCloseOnCancel(true);
    if (!GUI::CWidgetEventsTarget::OnCreate(event))
        return false;
    ConnectClosing(false);
    std::string title;
    if (ReadTitle(title))
        SetTitle(title.c_str());

    GUI::IWidget* content = GetContentWidget();
    if (content == nullptr || !m_Field.CreateInWidget(content))
    {
        BindField(false);
        return false;
    }
    m_FieldCell = std::make_unique<GUI::CWidgetLayoutCell>(&m_Field, 0, 0, 0, Layout::kLayoutRow);
    m_ContentCell = std::make_unique<GUI::CWidgetLayoutCell>(content, 0, 0, 0, Layout::kLayoutRow);
    m_ContentCell->SetFitToContent(true);
    m_ContentCell->InsertCell(m_FieldCell.get(), Layout::CLayoutOptions(), 0);
    m_ContentCell->Layout(Layout::CLayoutOrigin(0, 0));
    // The window is laid out around the field.
    GUI::Private::SetWindowContentSize(static_cast<NativeUI::id>(GetNativeObject()), content->GetSize());
    m_Field.SetFocus(true);

    ConnectClosing(true);
    if (!m_Editing)
    {
        BeginEdit();
        m_Editing = true;
    }
    return true;
}

void CGUISysFineEditDialogBase::OnDestroy(const GUI::IEvent& event)
{
    // Disarmed first, or the field losing focus during teardown could call Close again.
    ConnectClosing(false);
    // The cells go with the content widget they place.
    m_ContentCell.reset();
    m_FieldCell.reset();
    // A close still queued then finds null and does nothing.
    m_CloseFor = nullptr;
    BindField(false);
    m_Field.DestroyNativeObject();
    if (m_Editing)
    {
        m_Editing = false;
        EndEdit();
    }
    GUI::CWidgetEventsTarget::OnDestroy(event);
}

void CGUISysFineEditDialogBase::ConnectClosing(bool connect)
{
    // Disconnecting first keeps a repeated call from connecting a command twice.
    m_Field.GetFocusChangedEvent().DisconnectAll(&m_FieldFocusClose);
    m_Field.GetReturnKeyEvent().DisconnectAll(&m_Close);
    GetFocusChangedEvent().DisconnectAll(&m_DeferredClose);
    if (!connect)
        return;
    m_Field.GetFocusChangedEvent().Connect(m_FieldFocusClose);
    m_Field.GetReturnKeyEvent().Connect(m_Close);
    GetFocusChangedEvent().Connect(m_DeferredClose);
}

void CGUISysFineEditDialogBase::OnFieldFocusChanged()
{
    if (!m_Field.HasFocus())
        Close();
}

// One close on its way at most, and only for the window it was posted for while that
// window is still not key: a window made again meanwhile, or one that became key again
// (hidden while made, then shown in front), stays.
void CGUISysFineEditDialogBase::OnKeyStateChanged()
{
    if (HasFocus() || !IsCreated() || m_CloseFor != nullptr)
        return;
    m_CloseFor = GetNativeObject();
    // A failed post must clear the marker, or later losses of key state would be ignored.
    if (!GetThreadInvoker().Post(&m_PostedClose, 0))
        m_CloseFor = nullptr;
}

void CGUISysFineEditDialogBase::RunDeferredClose()
{
    void* meantFor = m_CloseFor;
    m_CloseFor = nullptr;
    if (meantFor != nullptr && meantFor == GetNativeObject() && !HasFocus())
        DestroyNativeObject();
}

} // namespace Corvel::DataModel::GUIWidgets
