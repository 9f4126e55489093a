#include "Audio/Plugin/Editor/CGUIActionTriggerSetupDialog.h"

#include "Audio/MIDI/CMIDITriggerLearner.h"
#include "Audio/MIDI/IMIDIActionTriggerSetting.h"

namespace Corvel::Audio::Plugin
{

CGUIActionTriggerSetupDialog::CGUIActionTriggerSetupDialog(IMIDIActionTriggerSetting* setting,
                                                           const IConstMIDICCMessage* messages,
                                                           const char* displayName, Core::ICapture* skinCapture)
    : CGUISetupDialogBase(skinCapture), m_DisplayName(displayName != nullptr ? displayName : "")
{
    if (setting == nullptr)
        return;
    AddMIDIParams(setting, &setting->GetChangedEvent(), 0.0);
    SetLearner(new (std::nothrow) CMIDITriggerLearner(messages, setting, false));
}

CGUIActionTriggerSetupDialog::~CGUIActionTriggerSetupDialog() { DestroyBeforeParts(); }

std::string CGUIActionTriggerSetupDialog::MakeTitle() const
{
    return "\"" + m_DisplayName + "\" - MIDI Control Settings";
}

std::vector<CGUISetupDialogBase::SColumn> CGUIActionTriggerSetupDialog::GetColumns() const
{
    return GetMIDIColumns("(0-16)");
}

} // namespace Corvel::Audio::Plugin
