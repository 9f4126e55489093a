#pragma once

#include "Audio/Plugin/Editor/SettingsPaneParts.h"
#include "Core/TCommand.h"
#include "DataModel/CCaptureText.h"
#include "GUI/CButton.h"
#include "GUI/CScrollablePane.h"
#include "GUI/CTextEditBoxBase.h"
#include "GUI/CWidgetEventsTarget.h"

#include <memory>

namespace Corvel::DataModel::Objects
{
class CMultipleCaptureParamLink;
}
namespace Corvel::DataModel::GUIWidgets
{
class CGUISysParamCheckBox;
class CGUISysParamTextEditBox;
} // namespace Corvel::DataModel::GUIWidgets

namespace Corvel::Audio::Plugin
{

// The scrollable page of the "General" settings: the skin file path with "Browse...",
// the preset's "Use global skin" flag (which disables the path while on) and the output
// data refresh rate, each control writing straight into the borrowed value it edits. A
// null value hides its row; the path rows show only while the skin choice is offered.
// Main thread only.
class CGeneralSettingsPane : public GUI::Widgets::CScrollablePane, public GUI::CWidgetEventsTarget
{
public:
    using RealValue = Core::TIValue<double>;
    using RealWrapper = DataModel::TCaptureValueWrapper<RealValue, DataModel::Objects::IConstParamInfo,
                                                        DataModel::Objects::CParamInfo, double, double>;

    // The path must outlive the pane; the flag and the rate may be null.
    CGeneralSettingsPane(DataModel::CCaptureText* skinFilePath, Core::TIValue<bool>* useGlobalSkin,
                         RealValue* refreshRate);
    ~CGeneralSettingsPane() override;
    CGeneralSettingsPane(const CGeneralSettingsPane&) = delete;
    CGeneralSettingsPane& operator=(const CGeneralSettingsPane&) = delete;

    // Before the content is built.
    void SetSkinChoiceEnabled(bool enabled) { m_SkinChoice = enabled; }
    bool IsSkinChoiceEnabled() const { return m_SkinChoice; }
    bool HasRefreshRate() const { return m_pRefreshRateBox != nullptr; }

    GUI::IWidgetEventsTarget* GetEventsTarget() override { return this; }
    bool OnCreate(const GUI::IEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    // "Browse...": a chosen skin file becomes the path; a cancelled dialog changes nothing.
    void OnBrowse();

    GUI::Widgets::CTextEditBoxBase& GetPathBox() { return m_PathBox; }
    GUI::Widgets::CButton& GetBrowseButton() { return m_BrowseButton; }
    DataModel::GUIWidgets::CGUISysParamCheckBox* GetUseGlobalSkinBox() const { return m_pUseGlobalSkinBox.get(); }
    DataModel::GUIWidgets::CGUISysParamTextEditBox* GetRefreshRateBox() const { return m_pRefreshRateBox.get(); }
    GUI::CLightWidgetAdapter& GetAdapter() { return m_Page.GetAdapter(); }

private:
    void TakeDown();

    SettingsPane::CPage m_Page;
    std::unique_ptr<Layout::ILayoutCell> m_pRoot;
    DataModel::CCaptureText* m_pSkinFilePath;
    GUI::Widgets::CTextEditBoxBase m_PathBox;
    GUI::Widgets::CButton m_BrowseButton;
    Core::TCommand<CGeneralSettingsPane> m_BrowseCommand{this, &CGeneralSettingsPane::OnBrowse};
    std::unique_ptr<SettingsPane::CFlagWrapper> m_pUseGlobalSkin;
    std::unique_ptr<RealWrapper> m_pRefreshRate;
    std::unique_ptr<DataModel::GUIWidgets::CGUISysParamCheckBox> m_pUseGlobalSkinBox;
    std::unique_ptr<DataModel::GUIWidgets::CGUISysParamTextEditBox> m_pRefreshRateBox;
    std::unique_ptr<DataModel::Objects::CMultipleCaptureParamLink> m_pUseGlobalLink;
    // The enabled states of the path box and the button while the content stands.
    std::unique_ptr<SettingsPane::CEnabledWrapper> m_pPathEnabled;
    std::unique_ptr<SettingsPane::CEnabledWrapper> m_pBrowseEnabled;
    bool m_SkinChoice = true;
};

} // namespace Corvel::Audio::Plugin
