#pragma once

#include "Core/TArgCommand.h"
#include "Core/TArgCommandWrapper.h"
#include "Core/TCommand.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/TCaptureValueWrapper.h"
#include "GUI/CButton.h"
#include "GUI/CDropDownList.h"
#include "GUI/CEscapeKeyWatcher.h"
#include "GUI/CWidgetEventsTarget.h"
#include "GUI/CWindow.h"
#include "System/TAsyncCommand.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Corvel::Audio::DSP
{
class CProcessorIOMap;
}

namespace Corvel::Audio::Plugin
{
class IAudioProcessor;
}

namespace Corvel::DataModel::GUIWidgets
{
class CGUISysParamCheckBox;
class CGUISysParamDropDownList;
} // namespace Corvel::DataModel::GUIWidgets

namespace Corvel::GUI
{
class CLightWidget;
class CLightWidgetAdapter;
class ILightWidget;
} // namespace Corvel::GUI

namespace Corvel::Layout
{
class ILayoutCell;
}

namespace Corvel::Audio::PluginHost
{

// The modal window that wires host channels to a hosted plug-in's inputs and outputs.
// Every control writes straight into the borrowed map; the caller keeps or drops its
// copy by what ShowModal answers. The processor is read for channel counts only. Main
// thread only.
class CAudioPluginIOWindow : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    using CountParam =
        DataModel::TCaptureValueWrapper<DSP::CProcessorIOMap, DataModel::Objects::IConstParamInfo,
                                        DataModel::Objects::CParamInfo, int, int>;
    using FlagParam =
        DataModel::TCaptureValueWrapper<DSP::CProcessorIOMap, DataModel::Objects::IConstParamInfo,
                                        DataModel::Objects::CParamInfo, bool, bool>;

    CAudioPluginIOWindow(DSP::CProcessorIOMap& ioMap, Plugin::IAudioProcessor& processor,
                         std::int32_t hostInputChannels, std::int32_t hostOutputChannels);
    ~CAudioPluginIOWindow() override;
    CAudioPluginIOWindow(const CAudioPluginIOWindow&) = delete;
    CAudioPluginIOWindow& operator=(const CAudioPluginIOWindow&) = delete;

    // A titled, closable window.
    bool CreateWithNativeParent(void* parentWindow) override { return Create(parentWindow); }
    GUI::IWidgetEventsTarget* GetEventsTarget() override { return this; }
    bool OnCreate(const GUI::IEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

    // Makes the window (under the parent when given), centres and runs it; true only
    // when "Ok" closed it.
    bool ShowModal(void* parentWindow);

    std::int32_t GetPluginInputCount() const { return m_PluginInputs; }
    std::int32_t GetPluginOutputCount() const { return m_PluginOutputs; }
    // Null while the window is not shown.
    DataModel::GUIWidgets::CGUISysParamDropDownList* GetInputsCountList() const { return m_pInputsCountList; }
    DataModel::GUIWidgets::CGUISysParamDropDownList* GetOutputsCountList() const
    {
        return m_pOutputsCountList;
    }
    DataModel::GUIWidgets::CGUISysParamCheckBox* GetMuteBox() const { return m_pMuteBox; }
    GUI::Widgets::CDropDownList& GetInputChannelList(std::int32_t index) { return *m_InputLists[index]; }
    GUI::Widgets::CDropDownList& GetOutputChannelList(std::int32_t index) { return *m_OutputLists[index]; }
    // Whether the row of a channel (and the title above them) is shown now.
    bool IsInputRowShown(std::int32_t index) const;
    bool IsOutputRowShown(std::int32_t index) const;
    bool IsInputTitleShown() const;
    bool IsOutputTitleShown() const;
    // The "%02d." text of a row; empty while the window is not shown.
    const char* GetInputRowNumber(std::int32_t index) const;
    GUI::Widgets::CButton& GetOkButton() { return m_OkButton; }
    GUI::Widgets::CButton& GetCancelButton() { return m_CancelButton; }

private:
    using ListCommand = Core::TArgCommand<CAudioPluginIOWindow, std::int32_t>;
    using ListSelection = Core::TArgCommandWrapper<ListCommand>;

    // One direction's controls: the count list, the title and the channel rows.
    struct SDirection
    {
        Layout::ILayoutCell* title = nullptr;
        std::vector<Layout::ILayoutCell*> rows;
        std::vector<GUI::ILightWidget*> numbers;
    };

    void CreateContent(GUI::IWidget& content);
    void DestroyContent();
    Layout::ILayoutCell* AddCountRow(const char* label, CountParam& param, bool inputs);
    Layout::ILayoutCell* AddChannelColumn(const char* title, bool inputs);
    GUI::ILightWidget* AddText(const char* text);
    void FillCountList(DataModel::GUIWidgets::CGUISysParamDropDownList& list, bool inputs);
    void UpdateChannelRows();
    void FillChannelLists();
    void RelayOut();
    void OnIOCountChanged();
    void OnInputChannelSelected(std::int32_t index);
    void OnOutputChannelSelected(std::int32_t index);
    void OnOk();
    void OnCancel();

    DSP::CProcessorIOMap& m_IOMap;
    Plugin::IAudioProcessor& m_Processor;
    std::int32_t m_HostInputs;
    std::int32_t m_HostOutputs;
    std::int32_t m_PluginInputs = 0;
    std::int32_t m_PluginOutputs = 0;
    CountParam m_InputsCount;
    CountParam m_OutputsCount;
    FlagParam m_Mute;
    std::vector<std::unique_ptr<GUI::Widgets::CDropDownList>> m_InputLists;
    std::vector<std::unique_ptr<GUI::Widgets::CDropDownList>> m_OutputLists;
    std::vector<std::unique_ptr<ListSelection>> m_InputSelections;
    std::vector<std::unique_ptr<ListSelection>> m_OutputSelections;
    Core::TCommand<CAudioPluginIOWindow> m_InputsCountChanged{this, &CAudioPluginIOWindow::OnIOCountChanged};
    Core::TCommand<CAudioPluginIOWindow> m_OutputsCountChanged{this, &CAudioPluginIOWindow::OnIOCountChanged};
    Core::TAsyncCommand<CAudioPluginIOWindow> m_OkCommand;
    Core::TAsyncCommand<CAudioPluginIOWindow> m_CancelCommand;
    // The platform hands Escape to the focused view only.
    GUI::CEscapeKeyWatcher m_EscapeWatcher{m_CancelCommand};
    GUI::Widgets::CButton m_OkButton;
    GUI::Widgets::CButton m_CancelButton;

    // What CreateContent builds and DestroyContent takes down.
    std::unique_ptr<Layout::ILayoutCell> m_pRoot;
    std::unique_ptr<GUI::CLightWidgetAdapter> m_pBackground;
    std::vector<std::unique_ptr<GUI::CWidget>> m_Widgets;
    std::vector<std::unique_ptr<GUI::CLightWidget>> m_Texts;
    DataModel::GUIWidgets::CGUISysParamDropDownList* m_pInputsCountList = nullptr;
    DataModel::GUIWidgets::CGUISysParamDropDownList* m_pOutputsCountList = nullptr;
    DataModel::GUIWidgets::CGUISysParamCheckBox* m_pMuteBox = nullptr;
    SDirection m_Inputs;
    SDirection m_Outputs;

    bool m_Result = false;
    bool m_Filling = false;
};

} // namespace Corvel::Audio::PluginHost
