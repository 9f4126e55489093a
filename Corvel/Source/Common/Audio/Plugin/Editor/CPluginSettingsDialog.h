#pragma once

#include "Audio/Plugin/Editor/CGeneralSettingsPane.h"
#include "Audio/Plugin/Editor/CMIDICCSettingsPane.h"
#include "Core/TCommand.h"
#include "GUI/CButton.h"
#include "GUI/CEscapeKeyWatcher.h"
#include "GUI/CTabWidget.h"
#include "GUI/CWidgetEventsTarget.h"
#include "GUI/CWindow.h"
#include "Serialization/ISerializable.h"

#include <cstdint>
#include <memory>

namespace Corvel::GUI
{
class CWidgetLayoutCell;
}

namespace Corvel::Audio::Plugin
{

// The plug-in's settings window, built in code: up to three tabs ("General", "Control
// Input", "Control Output") over "Ok" and "Cancel". It edits the copies it is handed
// (borrowed; they outlive the window) and never the plug-in; only "Ok" makes ShowModal
// true. Its own state is the selected tab. Main thread only.
class CPluginSettingsDialog : public virtual Serialization::ISerializable,
                              public GUI::CWindow,
                              public GUI::CWidgetEventsTarget
{
public:
    using ParamInfos = CMIDICCSettingsPane::ParamInfos;

    // Null values hide the controls that would edit them.
    CPluginSettingsDialog(const IConstMIDICCMessage* lastMessage, DataModel::CCaptureText* skinFilePath,
                          const ParamInfos& inputParams, CMIDICCSettings* inputSettings,
                          const ParamInfos& outputParams, CMIDICCSettings* outputSettings,
                          Core::TIValue<double>* refreshRate, Core::TIValue<bool>* useGlobalSkin,
                          Core::TIValue<bool>* useGlobalInput, Core::TIValue<bool>* useGlobalOutput,
                          Core::TIValue<bool>* sendMIDI);
    ~CPluginSettingsDialog() override;
    CPluginSettingsDialog(const CPluginSettingsDialog&) = delete;
    CPluginSettingsDialog& operator=(const CPluginSettingsDialog&) = delete;

    // A titled, closable, fixed-size window.
    bool CreateWithNativeParent(void* parentWindow) override { return Create(parentWindow); }
    GUI::IWidgetEventsTarget* GetEventsTarget() override { return this; }
    bool OnCreate(const GUI::IEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

    // True only when "Ok" closed the window.
    bool ShowModal();
    // Before the content is built.
    void SetSkinChoiceEnabled(bool enabled) { m_GeneralPane.SetSkinChoiceEnabled(enabled); }
    // 0 "General", 1 "Control Input", 2 "Control Output", lowered by one without the
    // "General" tab; negative does nothing, and a tab that is not there is not selected.
    void SelectTab(std::int32_t index);

    // "v" (0) and "tab", the selected index.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    GUI::Widgets::CTabWidget& GetTabWidget() { return m_TabWidget; }
    CGeneralSettingsPane& GetGeneralPane() { return m_GeneralPane; }
    CMIDICCSettingsPane& GetInputPane() { return m_InputPane; }
    CMIDICCSettingsPane& GetOutputPane() { return m_OutputPane; }
    GUI::Widgets::CButton& GetOkButton() { return m_OkButton; }
    GUI::Widgets::CButton& GetCancelButton() { return m_CancelButton; }
    bool HasGeneralTab() const { return m_HasGeneralTab; }

private:
    void BuildContent(GUI::IWidget& content);
    void OnOk();
    void OnCancel();

    mutable GUI::Widgets::CTabWidget m_TabWidget;
    CGeneralSettingsPane m_GeneralPane;
    CMIDICCSettingsPane m_InputPane;
    CMIDICCSettingsPane m_OutputPane;
    GUI::Widgets::CButton m_OkButton;
    GUI::Widgets::CButton m_CancelButton;
    bool m_Result = false;
    bool m_RefreshRateGiven;
    bool m_HasGeneralTab = false;
    Core::TCommand<CPluginSettingsDialog> m_OkCommand{this, &CPluginSettingsDialog::OnOk};
    // The Cancel button and Escape cancel alike.
    Core::TCommand<CPluginSettingsDialog> m_CancelCommand{this, &CPluginSettingsDialog::OnCancel};
    std::unique_ptr<GUI::CWidgetLayoutCell> m_pColumn;
    GUI::CEscapeKeyWatcher m_EscapeWatcher{m_CancelCommand};
};

} // namespace Corvel::Audio::Plugin
