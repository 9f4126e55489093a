#pragma once

#include <atomic>
#include <cstdint>

#include "Audio/Plugin/IMIDIController.h"
#include "System/CMTEventProvider.h"

namespace Corvel::Audio::Plugin
{

// The plug-in's MIDI assignments. Input settings start as input settings do
// (automation on), output settings as plain ones; the triggers off; the last
// message zero; MIDI out for input parameters off.
class CMIDIController : public virtual IMIDIController
{
public:
    // Negative counts give empty vectors.
    CMIDIController(std::int32_t inputCount, std::int32_t outputCount);
    CMIDIController(const CMIDIController&) = delete;
    CMIDIController& operator=(const CMIDIController&) = delete;

    bool IsMIDIOutForInputParamsEnabled() const override; // audio thread
    void SetMIDIOutForInputParamsEnabled(bool enabled) override;
    CMIDICCSettings& GetInputSettings() override;
    const CMIDICCSettings& GetInputSettings() const override; // audio thread
    CMIDICCSettings& GetOutputSettings() override;
    const CMIDICCSettings& GetOutputSettings() const override; // audio thread
    CMIDIActionTriggerSetting& GetNextPresetSetting() override;
    const CMIDIActionTriggerSetting& GetNextPresetSetting() const override; // audio thread
    CMIDIActionTriggerSetting& GetPrevPresetSetting() override;
    const CMIDIActionTriggerSetting& GetPrevPresetSetting() const override; // audio thread
    CMIDICCMessage& GetLastMessage() override;
    ~CMIDIController() override = default;
    Core::IEventProvider& GetChangeEvent() override;

private:
    CMIDICCSettings m_InputSettings;
    CMIDICCSettings m_OutputSettings;
    CMIDIActionTriggerSetting m_NextPresetSetting;
    CMIDIActionTriggerSetting m_PrevPresetSetting;
    CMIDICCMessage m_LastMessage;
    // Thread-safe: the flag is set from the editor, the settings commands and state reads.
    System::CMTEventProvider m_ChangeEvent;
    std::atomic<bool> m_MIDIOutForInputParamsEnabled{false};
};

} // namespace Corvel::Audio::Plugin
