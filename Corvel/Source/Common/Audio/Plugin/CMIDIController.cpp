/*
 * Keeps the plug-in's MIDI settings and gives out references to them, so callers work on the live
 * objects and not on copies. The one value with logic of its own is the switch for MIDI out from
 * input parameters: an atomic flag that the audio thread can read while another thread sets it,
 * with an event raised when it really changes.
 */
#include "Audio/Plugin/CMIDIController.h"

#include "Audio/MIDI/CInputMIDICCSetting.h"

namespace Corvel::Audio::Plugin
{

CMIDIController::CMIDIController(std::int32_t inputCount, std::int32_t outputCount)
    : m_InputSettings(inputCount > 0 ? inputCount : 0), m_OutputSettings(outputCount > 0 ? outputCount : 0)
{
    // The vector holds plain settings; an input setting differs only in its
    // automation default, which assignment carries over.
    const CInputMIDICCSetting inputDefault;
    for (std::int32_t i = 0; i < m_InputSettings.GetCount(); ++i)
        m_InputSettings[i] = inputDefault;
}

bool CMIDIController::IsMIDIOutForInputParamsEnabled() const // audio thread
{
    // The acquire load pairs with the exchange in the setter, so a thread that sees the new flag
    // also sees what was written before it was set.
    return m_MIDIOutForInputParamsEnabled.load(std::memory_order_acquire);
}

void CMIDIController::SetMIDIOutForInputParamsEnabled(bool enabled)
{
    // The exchange stores the new value and returns the old one in a single step. Going from false
    // to true notifies, while setting true again does not, and of two threads setting true at once
    // only one notifies. The flag is already stored when listeners run.
    if (m_MIDIOutForInputParamsEnabled.exchange(enabled, std::memory_order_acq_rel) != enabled)
        m_ChangeEvent.Notify();
}

CMIDICCSettings& CMIDIController::GetInputSettings()
{
    return m_InputSettings;
}

const CMIDICCSettings& CMIDIController::GetInputSettings() const // audio thread
{
    return m_InputSettings;
}

CMIDICCSettings& CMIDIController::GetOutputSettings()
{
    return m_OutputSettings;
}

const CMIDICCSettings& CMIDIController::GetOutputSettings() const // audio thread
{
    return m_OutputSettings;
}

CMIDIActionTriggerSetting& CMIDIController::GetNextPresetSetting()
{
    return m_NextPresetSetting;
}

const CMIDIActionTriggerSetting& CMIDIController::GetNextPresetSetting() const // audio thread
{
    return m_NextPresetSetting;
}

CMIDIActionTriggerSetting& CMIDIController::GetPrevPresetSetting()
{
    return m_PrevPresetSetting;
}

const CMIDIActionTriggerSetting& CMIDIController::GetPrevPresetSetting() const // audio thread
{
    return m_PrevPresetSetting;
}

CMIDICCMessage& CMIDIController::GetLastMessage()
{
    return m_LastMessage;
}

Core::IEventProvider& CMIDIController::GetChangeEvent()
{
    return m_ChangeEvent;
}

} // namespace Corvel::Audio::Plugin
