#pragma once

#include <memory>
#include <string>

#include "Audio/MIDI/CMIDITriggerLearner.h"
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "Audio/Plugin/Editor/CGUIActionTriggerSetupDialog.h"
#include "DataModel/ICapture.h"
#include "Core/ICommand.h"

namespace Corvel::GUI
{
class IWidget;
}

namespace Corvel::Audio::Plugin
{

// The context menu of a MIDI-triggered action: learn, unlearn and its set-up window, one
// capture of the skin's data per execution. Main thread only.
class CAudioPluginSkinGUI::CMIDITriggerSetupCommand : public Core::ICommand
{
public:
    // Nothing but the name (copied) is owned; the rest must outlive the command. The
    // listener, may be null, is told of every change of the setting.
    CMIDITriggerSetupCommand(GUI::IWidget* parentView, IMIDIActionTriggerSetting* setting,
                             const IConstMIDICCMessage* messages, const char* displayName,
                             Core::ICapture* skinCapture, Core::ICommand* changeListener);
    ~CMIDITriggerSetupCommand() override;
    CMIDITriggerSetupCommand(const CMIDITriggerSetupCommand&) = delete;
    CMIDITriggerSetupCommand& operator=(const CMIDITriggerSetupCommand&) = delete;

    void Execute() override;

    bool IsLearning() const { return m_pLearner != nullptr; }
    CGUIActionTriggerSetupDialog* GetSetupWindow() { return m_pWindow.get(); }

private:
    GUI::IWidget* m_pParentView;
    IMIDIActionTriggerSetting* m_pSetting;
    const IConstMIDICCMessage* m_pMessages;
    std::string m_DisplayName;
    Core::ICapture* m_pSkinCapture;
    Core::ICommand* m_pChangeListener;
    std::unique_ptr<CMIDITriggerLearner> m_pLearner;
    std::unique_ptr<CGUIActionTriggerSetupDialog> m_pWindow;
};

} // namespace Corvel::Audio::Plugin
