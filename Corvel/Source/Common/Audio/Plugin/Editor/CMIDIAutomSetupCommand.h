#pragma once

#include <memory>

#include "Audio/MIDI/CMIDILearner.h"
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "Audio/Plugin/Editor/CGUIControlSetupDialog.h"
#include "DataModel/ICapture.h"
#include "Core/ICommand.h"
#include "Core/TCommand.h"
#include "DataModel/TIValue.h"

namespace Corvel::GUI
{
class IWidget;
}

namespace Corvel::Audio::Plugin
{

// The context menu of a control driven by a MIDI controller setting: learn, unlearn, the
// automation switch, its set-up window and the all-controls settings. One execution is one
// capture of the skin's data, whatever is chosen. Main thread only.
class CAudioPluginSkinGUI::CMIDIAutomSetupCommand : public Core::ICommand
{
public:
    struct SLinks
    {
        // Where the menu pops up and the parent of the set-up window.
        GUI::IWidget* parentView = nullptr;
        IMIDICCSetting* setting = nullptr;
        const IConstMIDICCMessage* messages = nullptr;
        const DataModel::Objects::IConstParamInfo* param = nullptr;
        Core::ICapture* skinCapture = nullptr;
        // The preset's use-global flag, may be null.
        Core::TIValue<bool>* defaultFlag = nullptr;
        bool isOutput = false;
        // Told of every change of the setting and of the flag, may be null.
        Core::ICommand* changeListener = nullptr;
        // Opens the settings window of every control, may be null.
        Core::ICommand* allControlsCommand = nullptr;
        bool automationEntry = false;
    };

    // Nothing of the links is owned; all must outlive the command.
    explicit CMIDIAutomSetupCommand(const SLinks& links);
    ~CMIDIAutomSetupCommand() override;
    CMIDIAutomSetupCommand(const CMIDIAutomSetupCommand&) = delete;
    CMIDIAutomSetupCommand& operator=(const CMIDIAutomSetupCommand&) = delete;

    void Execute() override;

    bool IsLearning() const { return m_pLearner != nullptr; }
    // Null until "Control Settings..." was first chosen.
    CGUIControlSetupDialog* GetSetupWindow() { return m_pWindow.get(); }

private:
    void Act(int chosen);
    void ClearDefaultFlag();
    void OpenWindow();
    void OnWindowEdit();

    SLinks m_Links;
    std::unique_ptr<CMIDILearner> m_pLearner;
    std::unique_ptr<CGUIControlSetupDialog> m_pWindow;
    Core::TCommand<CMIDIAutomSetupCommand> m_WindowEditCommand{this, &CMIDIAutomSetupCommand::OnWindowEdit};
};

} // namespace Corvel::Audio::Plugin
