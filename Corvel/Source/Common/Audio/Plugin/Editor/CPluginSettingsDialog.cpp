/*
 * Builds a settings window around three panes and reports whether it was confirmed. The
 * constructor only prepares the panes and connects the buttons; OnCreate later adds the tabs and
 * the button row, lays them out and sizes the window to the result. Tabs are added on conditions,
 * so the index of a tab depends on which ones came before it. Both button handlers store m_Result
 * and then destroy the native window, and ShowModal hands that result to its caller.
 */
#include "Audio/Plugin/Editor/CPluginSettingsDialog.h"

#include "GUI/OSXGUIUtils.h"
#include "Layout/Align.h"
#include "Layout/CGroupLayoutCell.h"
#include "Layout/CLayoutOptions.h"
#include "Layout/CWidgetLayoutCell.h"
#include "Layout/ELayoutType.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <new>

namespace Corvel::Audio::Plugin
{

namespace
{

// Puts the standard arrow up while the content is built and the previous cursor back.
class CArrowCursorScope
{
public:
    CArrowCursorScope() : m_Previous(GUI::Private::GetCurrentCursor())
    {
        // This extra reference keeps the previous cursor alive while the arrow is up; the
        // destructor gives it back after restoring the cursor.
        if (m_Previous != nullptr)
            NativeUI::objc_msgSend(m_Previous, NativeUI::sel_registerName("retain"));
        m_Arrow = GUI::Private::CreateSystemCursor(0);
        GUI::Private::SetCurrentCursor(m_Arrow);
    }
    ~CArrowCursorScope()
    {
        if (m_Previous != nullptr)
        {
            GUI::Private::SetCurrentCursor(m_Previous);
            NativeUI::objc_msgSend(m_Previous, NativeUI::sel_registerName("release"));
        }
        // The previous cursor is set again before this release, so the arrow is no longer the one
        // being shown when its reference goes.
        if (m_Arrow != nullptr)
            NativeUI::objc_msgSend(m_Arrow, NativeUI::sel_registerName("release"));
    }
    CArrowCursorScope(const CArrowCursorScope&) = delete;
    CArrowCursorScope& operator=(const CArrowCursorScope&) = delete;

private:
    NativeUI::id m_Previous;
    NativeUI::id m_Arrow = nullptr;
};

} // namespace

CPluginSettingsDialog::CPluginSettingsDialog(const IConstMIDICCMessage* lastMessage,
                                             DataModel::CCaptureText* skinFilePath, const ParamInfos& inputParams,
                                             CMIDICCSettings* inputSettings, const ParamInfos& outputParams,
                                             CMIDICCSettings* outputSettings, Core::TIValue<double>* refreshRate,
                                             Core::TIValue<bool>* useGlobalSkin, Core::TIValue<bool>* useGlobalInput,
                                             Core::TIValue<bool>* useGlobalOutput, Core::TIValue<bool>* sendMIDI)
    : GUI::CWidgetEventsTarget(GUI::CWindow::GetEventsTarget()),
      m_GeneralPane(skinFilePath, useGlobalSkin, refreshRate),
      m_InputPane(lastMessage, inputParams, inputSettings, useGlobalInput),
      m_OutputPane(lastMessage, outputParams, outputSettings, useGlobalOutput), m_RefreshRateGiven(refreshRate != nullptr)
{
    // Both setters must run before a pane builds its content, so they are called here and not in
    // OnCreate. Only the input pane is handed the send-MIDI value.
    m_InputPane.SetSendMIDIValue(sendMIDI);
    m_OutputPane.SetOutputVariant(true);
    SetCloseOnCancel(true);
    m_OkButton.GetClickedEvent().Connect(m_OkCommand);
    m_CancelButton.GetClickedEvent().Connect(m_CancelCommand);
}

CPluginSettingsDialog::~CPluginSettingsDialog()
{
    // The native window goes first, while the tabs, panes and column that OnDestroy works on are
    // still alive. The commands are members too, so the buttons are disconnected from them before
    // either is destroyed.
    DestroyNativeObject();
    m_OkButton.GetClickedEvent().DisconnectAll(&m_OkCommand);
    m_CancelButton.GetClickedEvent().DisconnectAll(&m_CancelCommand);
    m_pColumn.reset();
}

bool CPluginSettingsDialog::OnCreate(const GUI::IEvent& event)
{
    // Lives until the function returns, so the previous cursor also comes back on the early
    // failure returns.
    const CArrowCursorScope arrow;
    if (!GUI::CWidgetEventsTarget::OnCreate(event))
        return false;
    GUI::IWidget* content = GetContentWidget();
    if (content == nullptr)
        return false;
    BuildContent(*content);
    return true;
}

void CPluginSettingsDialog::BuildContent(GUI::IWidget& content)
{
    m_pColumn.reset(new (std::nothrow) GUI::CWidgetLayoutCell(&content, 4, 4, 4, Layout::kLayoutColumn));
    if (m_pColumn == nullptr)
        return;
    // The window's content follows the layout.
    m_pColumn->SetFitToContent(true);

    if (m_TabWidget.CreateInWidget(&content))
    {
        auto* cell = new (std::nothrow) GUI::CWidgetLayoutCell(&m_TabWidget, 0, 0, 0, Layout::kLayoutRow);
        if (cell != nullptr)
        {
            cell->SetFollowAsFixedSize(true);
            m_pColumn->InsertCell(cell, Layout::CLayoutOptions(), 1);
        }
    }
    const auto addTab = [this](GUI::ICreatableWidget& pane, const char* label) {
        // Each pane fits inside the 710 by 540 tab widget set below: from x = 5 it reaches 5 + 695
        // = 700, and from y = 24 it reaches 24 + 510 = 534.
        pane.SetSize(Core::C2DSize(695, 510));
        pane.SetPosition(Core::C2DPoint(5, 24));
        return m_TabWidget.AddTab(&pane, label);
    };
    m_HasGeneralTab = false;
    // One editable item is enough for this tab: a refresh rate or the choice of skin. SelectTab
    // relies on the stored result to correct its index.
    if (m_RefreshRateGiven || m_GeneralPane.IsSkinChoiceEnabled())
        m_HasGeneralTab = addTab(m_GeneralPane, "General");
    if (m_InputPane.HasSettings())
        addTab(m_InputPane, "Control Input");
    if (m_OutputPane.HasSettings())
        addTab(m_OutputPane, "Control Output");
    m_TabWidget.SetSize(Core::C2DSize(710, 540));

    m_OkButton.SetText("Ok");
    m_CancelButton.SetText("Cancel");
    auto* row = new (std::nothrow) Layout::CGroupLayoutCell(0, 0, 2, 2, 5, Layout::kLayoutRow);
    if (row != nullptr)
    {
        Layout::CLayoutOptions right;
        right.SetHAlign(Core::Align::kHAlignRight);
        // The row joins the column before it is filled, so it already has its place in the tree
        // when the buttons are added.
        m_pColumn->InsertCell(row, right, 1);
        for (GUI::Widgets::CButton* button : {&m_OkButton, &m_CancelButton})
        {
            // A button that cannot be created is left out, and the loop still tries the other one.
            if (!button->CreateInWidget(&content))
                continue;
            auto* cell = new (std::nothrow) GUI::CWidgetLayoutCell(button, 0, 0, 0, Layout::kLayoutRow);
            if (cell != nullptr)
                row->InsertCell(cell, Layout::CLayoutOptions(), 1);
        }
    }
    // The layout has to run after the last cell is inserted, because the window takes its content
    // size from the column's computed size.
    m_pColumn->Layout(Layout::CLayoutOrigin(0, 0));
    auto* window = static_cast<NativeUI::id>(GetNativeObject());
    GUI::Private::SetWindowContentSize(window, m_pColumn->GetSize());
    m_EscapeWatcher.Watch(content);
}

void CPluginSettingsDialog::OnDestroy(const GUI::IEvent& event)
{
    // Teardown runs against the order of building: the Escape watcher, the tabs, then the cells
    // that refer to the widgets, and the base class handler last.
    m_EscapeWatcher.Stop();
    m_TabWidget.RemoveAllTabs();
    m_pColumn.reset();
    GUI::CWidgetEventsTarget::OnDestroy(event);
}

void CPluginSettingsDialog::OnOk()
{
    // Stored before the window is destroyed, so the value is already in place when ShowModal reads
    // it after the modal run.
    m_Result = true;
    DestroyNativeObject();
}

void CPluginSettingsDialog::OnCancel()
{
    m_Result = false;
    DestroyNativeObject();
}

bool CPluginSettingsDialog::ShowModal()
{
    // If the window was never created there is nothing to run, and the initial false is returned.
    if (GetNativeObject() != nullptr)
        RunModal();
    return m_Result;
}

void CPluginSettingsDialog::SelectTab(std::int32_t index)
{
    if (index < 0)
        return;
    // Without "General" the later tabs move down: 1 becomes 0 and 2 becomes 1. The test for index
    // > 0 keeps 0 from turning into -1.
    if (!m_HasGeneralTab && index > 0)
        --index;
    m_TabWidget.SelectTab(index);
}

bool CPluginSettingsDialog::Serialize(Serialization::IWriteDataStream& stream) const
{
    const std::int32_t version = 0;
    // This is the tab widget's own index, not the fixed numbering of SelectTab, so DeSerialize
    // gives it straight back to the widget without the shift.
    const std::int32_t tab = m_TabWidget.GetSelectedTab();
    const bool wroteVersion = stream.WriteInt32("v", version);
    // The tab is written first in this expression, so a failed version write does not skip it; the
    // result still reports either failure.
    return stream.WriteInt32("tab", tab) && wroteVersion;
}

bool CPluginSettingsDialog::DeSerialize(const Serialization::IReadDataStream& stream)
{
    std::int32_t version = 0;
    std::int32_t tab = -1;
    const bool hasVersion = stream.ReadInt32("v", version);
    const bool hasTab = stream.ReadInt32("tab", tab);
    // The selection changes only when both fields were found; otherwise the current tab stays and
    // the caller gets false.
    if (hasVersion && hasTab)
        m_TabWidget.SelectTab(tab);
    return hasVersion && hasTab;
}

} // namespace Corvel::Audio::Plugin
