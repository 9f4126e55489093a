#pragma once

#include <string>
#include <vector>

#include "Audio/Plugin/Editor/CGUISetupDialogBase.h"

namespace Corvel::Audio::Plugin
{

class IConstMIDICCMessage;
class IMIDIActionTriggerSetting;

// The set-up window of a MIDI-triggered action: MIDI on, channel, controller number and
// learn. Every edit goes straight into the trigger setting. Main thread only.
class CGUIActionTriggerSetupDialog : public CGUISetupDialogBase
{
public:
    // The setting, the messages and the capture are not owned and must outlive the window;
    // the name is copied. Makes no native window.
    CGUIActionTriggerSetupDialog(IMIDIActionTriggerSetting* setting, const IConstMIDICCMessage* messages,
                                 const char* displayName, Core::ICapture* skinCapture);
    ~CGUIActionTriggerSetupDialog() override;

protected:
    std::string MakeTitle() const override;
    std::vector<SColumn> GetColumns() const override;

private:
    std::string m_DisplayName;
};

} // namespace Corvel::Audio::Plugin
