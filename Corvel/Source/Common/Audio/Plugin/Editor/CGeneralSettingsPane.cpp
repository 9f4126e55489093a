/*
 * Shows the general settings as a scrollable column of rows and writes edits into values owned
 * elsewhere. The constructor wraps those values as parameters and makes the control objects, which
 * last as long as the pane. OnCreate gives the controls native objects and lays them out, and
 * TakeDown removes that content again, so the two can alternate. A link runs from the global-skin
 * flag to the enabled states of the path box and the browse button.
 */
#include "Audio/Plugin/Editor/CGeneralSettingsPane.h"

#include "AppEngine/GUIActions/DialogProvider.h"
#include "AppEngine/GUIActions/IDialogProvider.h"
#include "DataModel/CMultipleCaptureParamLink.h"
#include "DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Layout/Align.h"
#include "Layout/CGroupLayoutCell.h"
#include "Layout/ELayoutType.h"
#include "System/FileHelpers.h"

#include <new>

namespace Corvel::Audio::Plugin
{

// A null flag or rate leaves its wrapper and box null, and OnCreate then skips that row. The path
// box works on the borrowed path directly, without a wrapper.
CGeneralSettingsPane::CGeneralSettingsPane(DataModel::CCaptureText* skinFilePath, Core::TIValue<bool>* useGlobalSkin,
                                           RealValue* refreshRate)
    : GUI::CWidgetEventsTarget(GUI::Widgets::CScrollablePane::GetEventsTarget()), m_pSkinFilePath(skinFilePath),
      m_PathBox(skinFilePath)
{
    m_BrowseButton.SetText("Browse...");
    m_BrowseButton.GetClickedEvent().Connect(m_BrowseCommand);
    if (useGlobalSkin != nullptr)
    {
        m_pUseGlobalSkin.reset(new (std::nothrow) SettingsPane::CFlagWrapper(
            useGlobalSkin, &Core::TIValue<bool>::GetValue, &Core::TIValue<bool>::SetValue,
            &useGlobalSkin->GetValueChangedEvent()));
        if (m_pUseGlobalSkin != nullptr)
        {
            SettingsPane::MakeBooleanInfo(m_pUseGlobalSkin->GetInfo());
            m_pUseGlobalSkinBox.reset(new (std::nothrow) DataModel::GUIWidgets::CGUISysParamCheckBox(m_pUseGlobalSkin.get()));
            m_pUseGlobalLink.reset(new (std::nothrow) DataModel::Objects::CMultipleCaptureParamLink);
        }
        // The link is made only after the flag's wrapper, so a link that exists implies a wrapper
        // that exists. It is reversed because the flag disables its targets: flag on gives enabled
        // off.
        if (m_pUseGlobalLink != nullptr)
        {
            m_pUseGlobalLink->SetReverse(true);
            m_pUseGlobalLink->SetEnabled(true);
            m_pUseGlobalLink->AddSource(m_pUseGlobalSkin.get());
        }
    }
    if (refreshRate != nullptr)
    {
        m_pRefreshRate.reset(new (std::nothrow) RealWrapper(refreshRate, &RealValue::GetValue, &RealValue::SetValue,
                                                            &refreshRate->GetValueChangedEvent()));
        if (m_pRefreshRate != nullptr)
        {
            // The rate is a real number from 1 to 500 Hz, 20 by default, although its box is set
            // to show whole numbers.
            DataModel::Objects::CParamInfo& info = m_pRefreshRate->GetInfo();
            info.SetValueType(DataModel::Objects::kParamReal);
            info.SetMinValue(1.0);
            info.SetMaxValue(500.0);
            info.SetDefaultValue(20.0);
            m_pRefreshRateBox.reset(new (std::nothrow) DataModel::GUIWidgets::CGUISysParamTextEditBox(m_pRefreshRate.get()));
        }
    }
}

// The content is detached and taken down first. Then the link and the boxes go, because they point
// to the two wrappers that are released last.
CGeneralSettingsPane::~CGeneralSettingsPane()
{
    SetContent(nullptr, false);
    m_BrowseButton.GetClickedEvent().DisconnectAll(&m_BrowseCommand);
    TakeDown();
    m_pUseGlobalLink.reset();
    m_pUseGlobalSkinBox.reset();
    m_pRefreshRateBox.reset();
    m_pUseGlobalSkin.reset();
    m_pRefreshRate.reset();
}

bool CGeneralSettingsPane::OnCreate(const GUI::IEvent& event)
{
    if (!GUI::CWidgetEventsTarget::OnCreate(event))
        return false;
    // Clears whatever an earlier build left, so the page does not collect rows twice.
    TakeDown();
    GUI::CLightWidgetAdapter& adapter = m_Page.GetAdapter();
    // From here on a failure still returns true: the pane exists, but empty or with fewer rows.
    if (!adapter.CreateInWidget(this))
        return true;
    SetContent(&adapter, false);

    auto* column = new (std::nothrow) Layout::CGroupLayoutCell(0, 0, 15, 5, 5, Layout::kLayoutColumn);
    if (column == nullptr)
        return true;
    // m_pRoot owns the column from now on; the lambdas below keep using the plain pointer.
    m_pRoot.reset(column);
    const Layout::CLayoutOptions left = SettingsPane::Aligned(SettingsPane::kLeft, SettingsPane::kMiddle);
    const auto newRow = [&](int spacing) {
        auto* row = new (std::nothrow) Layout::CGroupLayoutCell(0, 0, 0, 0, spacing, Layout::kLayoutRow);
        if (row != nullptr)
            column->InsertCell(row, left, 1);
        return row;
    };
    // Takes the cell over in either case: it goes into the row, or is deleted when there is no
    // row. Callers can therefore pass the results of NativeCell and LightCell unchecked.
    const auto place = [&](Layout::CGroupLayoutCell* row, Layout::ILayoutCell* cell) {
        if (row != nullptr && cell != nullptr)
            row->InsertCell(cell, Layout::CLayoutOptions(), 1);
        else
            delete cell;
    };

    // A control that cannot get its native object loses its whole row, label included.
    if (m_pUseGlobalSkinBox != nullptr && m_pUseGlobalSkinBox->CreateInWidget(&adapter))
    {
        Layout::CGroupLayoutCell* row = newRow(5);
        place(row, m_Page.NativeCell(m_pUseGlobalSkinBox.get()));
        place(row, m_Page.LightCell(m_Page.AddText("Use global skin", nullptr)));
    }
    if (m_SkinChoice)
    {
        // An empty cell sets the path rows apart from the flag above them.
        column->InsertCell(new (std::nothrow) Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutRow), left, 1);
        column->InsertCell(m_Page.LightCell(m_Page.AddText("Skin file path:", nullptr)), left, 1);
        Layout::CGroupLayoutCell* row = newRow(10);
        m_PathBox.SetSize(Core::C2DSize(500, 20));
        if (m_PathBox.CreateInWidget(&adapter))
            place(row, m_Page.NativeCell(&m_PathBox));
        if (m_BrowseButton.CreateInWidget(&adapter))
            place(row, m_Page.NativeCell(&m_BrowseButton));
        // Without the flag there is nothing to follow, and the path box and button keep their own
        // enabled state.
        if (m_pUseGlobalLink != nullptr)
        {
            // Both follow the flag from now on, its present state included.
            m_pPathEnabled.reset(new (std::nothrow) SettingsPane::CEnabledWrapper(
                &m_PathBox, &Core::IEnable::IsEnabled, &Core::IEnable::SetEnabled, &m_PathBox.GetEnableChangedEvent()));
            m_pBrowseEnabled.reset(new (std::nothrow) SettingsPane::CEnabledWrapper(
                &m_BrowseButton, &Core::IEnable::IsEnabled, &Core::IEnable::SetEnabled,
                &m_BrowseButton.GetEnableChangedEvent()));
            // The two wrappers are allocated independently, so one may be missing while the other
            // still works. The boolean range is set before a wrapper joins the link, since joining
            // already applies the flag's state to it.
            for (SettingsPane::CEnabledWrapper* state : {m_pPathEnabled.get(), m_pBrowseEnabled.get()})
            {
                if (state == nullptr)
                    continue;
                SettingsPane::MakeBooleanInfo(state->GetInfo());
                m_pUseGlobalLink->AddTarget(state);
            }
        }
    }
    if (m_pRefreshRateBox != nullptr && m_pRefreshRateBox->CreateInWidget(&adapter))
    {
        SettingsPane::ShowWholeNumbers(m_pRefreshRateBox->GetParamTextControl().GetDataToText());
        // Only the width is fixed, at 35; the height stays what the created control reports.
        const Core::C2DSize natural = m_pRefreshRateBox->GetSize();
        m_pRefreshRateBox->SetSize(Core::C2DSize(35, natural.height));
        Layout::CGroupLayoutCell* row = newRow(5);
        place(row, m_Page.LightCell(m_Page.AddText("Output data refresh rate:", nullptr)));
        place(row, m_Page.NativeCell(m_pRefreshRateBox.get()));
        place(row, m_Page.LightCell(m_Page.AddText("Hz", nullptr)));
    }
    m_Page.LayOut(*column);
    return true;
}

// The adapter is taken out of the scrollable pane before its native children are destroyed, and
// the base class handles the event last.
void CGeneralSettingsPane::OnDestroy(const GUI::IEvent& event)
{
    SetContent(nullptr, false);
    TakeDown();
    GUI::CWidgetEventsTarget::OnDestroy(event);
}

// Undoes OnCreate but keeps the control objects, the wrappers and the link for the next build. It
// also runs when nothing has been built, as at the start of the first OnCreate.
void CGeneralSettingsPane::TakeDown()
{
    // The link keeps its source; only the targets of this content go.
    if (m_pUseGlobalLink != nullptr)
    {
        // Disconnecting is followed by adding the flag again, which leaves the link with its one
        // source and no targets. This must precede the release of the two enabled-state wrappers,
        // which the link refers to.
        m_pUseGlobalLink->Disconnect();
        if (m_pUseGlobalSkin != nullptr)
            m_pUseGlobalLink->AddSource(m_pUseGlobalSkin.get());
    }
    m_pPathEnabled.reset();
    m_pBrowseEnabled.reset();
    // The cells refer to the controls and go before the native objects do. The page is cleared
    // last, with m_pRoot already empty.
    m_pRoot.reset();
    m_PathBox.DestroyNativeObject();
    m_BrowseButton.DestroyNativeObject();
    if (m_pUseGlobalSkinBox != nullptr)
        m_pUseGlobalSkinBox->DestroyNativeObject();
    if (m_pRefreshRateBox != nullptr)
        m_pRefreshRateBox->DestroyNativeObject();
    m_Page.Clear(m_pRoot);
}

// The path box edits the same path object, so a chosen file is written there and not to the box.
void CGeneralSettingsPane::OnBrowse()
{
    const std::unique_ptr<AppEngine::GUIActions::IFileDialog> dialog(
        AppEngine::GUIActions::GetDialogProvider().CreateFileOpenDialog());
    if (dialog == nullptr || m_pSkinFilePath == nullptr)
        return;
    // The description is not shown on this platform: the pattern is what counts.
    dialog->SetFileTypes("*.xml");
    const char* current = m_pSkinFilePath->GetValue();
    // The dialog is pointed at the present path only if that file exists; an empty or stale path
    // leaves it at its own starting place.
    if (current != nullptr && *current != '\0' && System::FileExists(current))
        dialog->SetInitialFile(current);
    char* chosen = nullptr;
    if (dialog->Show(&chosen) && chosen != nullptr)
        m_pSkinFilePath->SetValue(chosen);
    // Show hands over an array that this method must free. This line also covers a cancelled
    // dialog, where the pointer is still null and deleting it does nothing.
    delete[] chosen;
}

} // namespace Corvel::Audio::Plugin
