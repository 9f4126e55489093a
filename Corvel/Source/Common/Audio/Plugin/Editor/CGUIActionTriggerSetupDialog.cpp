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
    using Setting = IMIDIActionTriggerSetting;
    Core::IEventProvider* changed = &setting->GetChangedEvent();
    DescribeRange(AddSettingParam<Setting, bool>("midiEnabled", setting, &Setting::IsMIDIEnabled,
                                                 &Setting::SetMIDIEnabled, changed),
                  DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0);
    DescribeRange(AddSettingParam<Setting, std::int32_t>("channel", setting, &Setting::GetChannel,
                                                         &Setting::SetChannel, changed),
                  DataModel::Objects::kParamInteger, 0.0, 16.0, 0.0);
    DescribeRange(AddSettingParam<Setting, std::int32_t>("number", setting, &Setting::GetNumber,
                                                         &Setting::SetNumber, changed),
                  DataModel::Objects::kParamInteger, 0.0, 127.0, 65.0);
    SetLearner(new (std::nothrow) CMIDITriggerLearner(messages, setting, false));
}

CGUIActionTriggerSetupDialog::~CGUIActionTriggerSetupDialog() { DestroyBeforeParts(); }

std::string CGUIActionTriggerSetupDialog::MakeTitle() const
{
    return "\"" + m_DisplayName + "\" - MIDI Control Settings";
}

std::vector<CGUISetupDialogBase::SColumn> CGUIActionTriggerSetupDialog::GetColumns() const
{
    return {
        {"Enable", "MIDI", false, EControl::kCheckBox, "midiEnabled", 0, 0},
        {"Channel", "(0-16)", true, EControl::kEditBox, "channel", 30, 20},
        {"CC", "(0-127)", true, EControl::kEditBox, "number", 30, 20},
        {"", "", false, EControl::kLearnButton, "learn", 60, 25},
        {"", "", false, EControl::kNone, nullptr, 0, 0},
        {"", "", false, EControl::kNone, nullptr, 0, 0},
    };
}

} // namespace Corvel::Audio::Plugin
