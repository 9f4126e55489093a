/*
 * Turns incoming MIDI into parameter values and preset changes, and parameter values back into
 * control changes. The event handler only notes program changes and preset steps in atomics; the
 * program change timer, the main thread or the editor's idle command applies them later, because
 * loading a preset reads a file. Both directions share the idea of a last 7-bit value, kept per
 * output and per input and channel, which stops a received value from being echoed and an
 * unchanged one from being sent twice.
 */
#include "Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Audio/MIDI/IMIDICCSetting.h"

#include <algorithm>
#include <cmath>

#include "Audio/Plugin/ParamNormalization.h"
#include "System/CMainThreadInvoker.h"

namespace Corvel::Audio::Plugin
{

namespace
{

// Controllers 0 and 32 carry the upper and the lower seven bits of a bank number.
constexpr std::int32_t kBankSelectMSB = 0;
constexpr std::int32_t kBankSelectLSB = 32;

// A controller position as the 7-bit value a control change carries.
std::int32_t ToSevenBits(double normalized) // audio thread
{
    // The negated test sends NaN to 0 as well. Other values are rounded: 0.5 gives 63.5 + 0.5 =
    // 64, and 1.0 gives 127.5, which is cut to 127.
    if (!(normalized > 0.0))
        return 0;
    return std::min(static_cast<std::int32_t>(normalized * 127.0 + 0.5), 127);
}

// Whether a setting sends and receives control changes.
bool IsControlChangeSetting(const IMIDICCSetting& setting) // audio thread
{
    return setting.IsMIDIEnabled() && setting.GetType() == 0;
}

// Channel 0 in a setting accepts every event channel.
bool MatchesChannel(std::int32_t settingChannel, std::int32_t eventChannel) // audio thread
{
    return settingChannel == 0 || settingChannel == eventChannel;
}

void MakeControlChange(MIDI::IMIDIEvent& event, std::int32_t channel, std::int32_t number,
                       std::int32_t value) // audio thread
{
    event.SetSize(3);
    std::uint8_t* data = event.GetData();
    if (data == nullptr)
        return;
    // Channels count from 1 here but from 0 in the status byte: channel 1 gives 0xB0 and channel
    // 16 gives 0xBF. The masks below keep both data bytes under 128, as MIDI requires.
    data[0] = static_cast<std::uint8_t>(0xB0 | ((channel - 1) & 0x0F));
    data[1] = static_cast<std::uint8_t>(number & 0x7F);
    data[2] = static_cast<std::uint8_t>(value & 0x7F);
}

} // namespace

// No 7-bit value equals -1, so after this the next value of each parameter counts as changed and
// can go out.
void CAudioPluginInternalsBase::ResetLastSentMIDIValues()
{
    for (std::int32_t j = 0; j < m_OutputCount; ++j)
        m_LastOutputCC[j].store(-1, std::memory_order_relaxed);
    // The input table is flat, with one row of channels per parameter: parameter i on channel c
    // has the entry i * kMIDIChannelCount + c - 1.
    for (std::int32_t i = 0; i < m_InputCount * kMIDIChannelCount; ++i)
        m_LastInputCC[i].store(-1, std::memory_order_relaxed);
}

// Returns true for a control change while host adapters are connected, whether or not a setting
// matched, and fills the record only then. Program changes are noted first and do not need the
// adapters.
bool CAudioPluginInternalsBase::HandleMIDIEvent(const MIDI::IConstMIDIEvent& event,
                                                MIDICCRecord& record) // audio thread
{
    const MIDI::EMIDIEventType type = event.GetType();
    const std::int32_t channel = event.GetChannel();
    const std::int32_t programChannel = m_ProgramChangeChannel.GetValue();
    // A program channel of -1 turns program changes off, and 0 listens on all channels.
    if (programChannel != -1 && MatchesChannel(programChannel, channel))
    {
        if (type == MIDI::kProgramChange)
        {
            m_PendingProgram.store(event.GetProgram());
            // A bank select counts for the one program change that follows it, after which both
            // halves go back to -1. MSB 1 with LSB 2 gives 1 * 128 + 2 = 130, MSB 1 alone gives 1,
            // and LSB 2 alone gives 2.
            if (m_BankSelectPending.exchange(false))
            {
                const std::int32_t msb = m_BankMSB.load();
                const std::int32_t lsb = m_BankLSB.load();
                if (msb >= 0)
                    m_PendingBank.store(lsb < 0 ? msb : msb * 128 + lsb);
                else
                    m_PendingBank.store(lsb);
                m_BankMSB.store(-1);
                m_BankLSB.store(-1);
            }
            else
            {
                // No bank select since the last program change: whatever bank the current
                // preset is in when the change is applied, even if an earlier bank
                // selected nothing.
                m_PendingBank.store(kCurrentBank);
            }
            // Raised last, so that whoever sees the flag finds the program and the bank already
            // stored.
            m_ProgramChangePending.store(true);
        }
        else if (type == MIDI::kControlChange)
        {
            // A later controller on that channel cancels a program change not yet applied.
            m_ProgramChangePending.store(false);
            if (event.GetCCNumber() == kBankSelectMSB)
            {
                m_BankMSB.store(event.GetCCValue());
                m_BankSelectPending.store(true);
            }
            else if (event.GetCCNumber() == kBankSelectLSB)
            {
                m_BankLSB.store(event.GetCCValue());
                m_BankSelectPending.store(true);
            }
        }
    }

    if (!AreHostAdaptersConnected() || type != MIDI::kControlChange)
        return false;
    const std::int32_t number = event.GetCCNumber();
    const std::int32_t value = event.GetCCValue();
    record.channel = channel;
    record.number = number;
    record.value = value;

    const CMIDICCSettings& settings =
        static_cast<const CMIDIController&>(*m_pMIDIController).GetInputSettings();
    // After Shutdown only the internal bypass is described.
    const std::int32_t count = std::min(settings.GetCount(), m_InputParamsInfo.GetCount());
    const std::int32_t countdownLength = m_CountdownLength.load(std::memory_order_relaxed);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const CMIDICCSetting& setting = settings[i];
        if (!IsControlChangeSetting(setting) || !MatchesChannel(setting.GetChannel(), channel) ||
            setting.GetNumber() != number)
            continue;
        IParam* adapter = GetInputAdapter(i);
        if (adapter == nullptr)
            continue;
        // The clamped value is converted back below with the same info and setting that
        // MakeInputParamCC uses. If the clamp pulls controller value 120 back to the position of
        // 100, then 100 is remembered, and that is what the comparison before sending will find.
        const DataModel::Objects::IConstParamInfo& info = m_InputParamsInfo.GetAt(i);
        // A setting's range may reach past the parameter's: the filter never sees more
        // than the descriptor allows.
        const double parameterValue = ClampToInfo(i, ParamValueFromNormalized(info, setting, value / 127.0));
        adapter->BeginCapture();
        adapter->SetValue(parameterValue);
        // What came in is not echoed back on that channel.
        if (channel >= 1 && channel <= kMIDIChannelCount)
            m_LastInputCC[i * kMIDIChannelCount + channel - 1].store(
                ToSevenBits(NormalizedFromParamValue(info, setting, parameterValue)),
                std::memory_order_relaxed);
        // Each further event for this parameter restarts its countdown at the full length.
        m_Countdowns[i].store(countdownLength, std::memory_order_relaxed);
        m_CountdownsRunning.store(true, std::memory_order_relaxed);
    }

    const CMIDIController& controller = *m_pMIDIController;
    auto triggers = [&](const CMIDIActionTriggerSetting& trigger)
    {
        return trigger.IsMIDIEnabled() && trigger.GetType() == 0 &&
               MatchesChannel(trigger.GetChannel(), channel) && trigger.GetNumber() == number;
    };
    // Steps are summed here and applied later: two "next" and one "previous" before
    // OnProgramChange runs make a single step forward.
    if (triggers(controller.GetNextPresetSetting()))
        m_PresetSteps.fetch_add(1);
    if (triggers(controller.GetPrevPresetSetting()))
        m_PresetSteps.fetch_sub(1);
    return true;
}

bool CAudioPluginInternalsBase::IsMIDIOutForInputParamsEnabled() const // audio thread
{
    return m_pMIDIController->IsMIDIOutForInputParamsEnabled();
}

// Makes at most one control change per call. For a setting on any channel it can be called again
// with callNumber 1, 2 and so on until it returns false. m_FirstChannelOffset is shared by all
// parameters, so the calls for one index must not be mixed with those for another.
bool CAudioPluginInternalsBase::MakeInputParamCC(std::int32_t index, MIDI::IMIDIEvent& event,
                                                 std::int32_t callNumber) // audio thread
{
    const CMIDICCSettings& settings =
        static_cast<const CMIDIController&>(*m_pMIDIController).GetInputSettings();
    if (index < 0 || index >= std::min(settings.GetCount(), m_InputParamsInfo.GetCount()))
        return false;
    const CMIDICCSetting& setting = settings[index];
    if (!IsControlChangeSetting(setting) || !m_pMIDIController->IsMIDIOutForInputParamsEnabled())
        return false;
    const std::int32_t settingChannel = setting.GetChannel();
    // Call 0 starts a new round. A setting with a channel of its own has had its one chance by
    // then, so later calls for it end here.
    if (callNumber == 0)
        m_FirstChannelOffset = 0;
    else if (callNumber > 15 || settingChannel != 0)
        return false;

    IParam* adapter = GetInputAdapter(index);
    if (adapter == nullptr)
        return false;
    const std::int32_t x =
        ToSevenBits(NormalizedFromParamValue(m_InputParamsInfo.GetAt(index), setting, adapter->GetValue()));
    std::atomic<std::int32_t>* last = &m_LastInputCC[index * kMIDIChannelCount];

    std::int32_t channel = 0;
    if (settingChannel <= 0 || settingChannel > kMIDIChannelCount)
    {
        // The offset counts the channels skipped in this round. If only the first channel already
        // has x, call 0 moves from slot 0 to slot 1 and sends on channel 2; call 1 then starts at
        // slot 1 + 1 = 2 and sends on channel 3.
        std::int32_t slot = callNumber + m_FirstChannelOffset;
        while (slot < kMIDIChannelCount && last[slot].load(std::memory_order_relaxed) == x)
        {
            ++slot;
            ++m_FirstChannelOffset;
        }
        if (slot >= kMIDIChannelCount)
            return false;
        channel = slot + 1;
    }
    else
    {
        channel = settingChannel;
        if (last[channel - 1].load(std::memory_order_relaxed) == x)
            return false;
    }
    last[channel - 1].store(x, std::memory_order_relaxed);
    MakeControlChange(event, channel, setting.GetNumber(), x);
    return true;
}

bool CAudioPluginInternalsBase::MakeOutputParamCC(std::int32_t index, MIDI::IMIDIEvent& event) // audio thread
{
    if (m_pFilter == nullptr)
        return false;
    const CMIDICCSettings& settings =
        static_cast<const CMIDIController&>(*m_pMIDIController).GetOutputSettings();
    const DSP::OutputParamsValues& values = m_pFilter->GetOutputParamsValues();
    // The index is used in the settings, the table of last values and the filter's values, so the
    // smallest of the three counts is the limit.
    if (index < 0 || index >= std::min({settings.GetCount(), m_OutputCount, values.GetCount()}))
        return false;
    const CMIDICCSetting& setting = settings[index];
    if (!IsControlChangeSetting(setting))
        return false;
    const std::int32_t x = ToSevenBits(
        NormalizedFromParamValue(GetOutputParamsInfo().GetAt(index), setting, values.GetValue(index)));
    // The exchange records the new value and compares it with the old one in one step. A movement
    // too small to change the 7-bit value sends nothing.
    if (m_LastOutputCC[index].exchange(x, std::memory_order_relaxed) == x)
        return false;
    // "Any channel" sends on the first one.
    const std::int32_t channel = setting.GetChannel();
    const std::int32_t sentChannel = channel >= 1 && channel <= kMIDIChannelCount ? channel : 1;
    MakeControlChange(event, sentChannel, setting.GetNumber(), x);
    return true;
}

// Decides where OnProgramChange runs: right here on the timer, or posted to the main thread with
// no second post while the flag is up.
void CAudioPluginInternalsBase::OnProgramChangeTimer()
{
    if (m_Options.programChangeOnMainThread)
    {
        const bool pending = m_ProgramChangePending.load() || m_PresetSteps.load() != 0;
        System::IThreadInvoker* invoker = m_pMainThreadInvoker.get();
        // Without an invoker the editor's idle command does the work.
        if (pending && invoker != nullptr && !m_ProgramChangePosted.exchange(true))
        {
            // After a refused post the flag goes down, so that the next tick tries again.
            if (!invoker->Post(&m_ProgramChangeCommand, 0))
                m_ProgramChangePosted.store(false);
        }
        return;
    }
    OnProgramChange();
}

// The program change goes first, so the steps count from whatever preset is current after it.
void CAudioPluginInternalsBase::OnProgramChange()
{
    // Lowered before the work, so that a change arriving meanwhile can be posted again.
    m_ProgramChangePosted.store(false);
    bool pending = true;
    // Succeeds only while the flag is still raised; if a controller has cancelled the program
    // change since the post, nothing is loaded.
    if (m_ProgramChangePending.compare_exchange_strong(pending, false))
    {
        const std::int32_t bank = m_PendingBank.load();
        ApplyProgramChange(bank == kCurrentBank ? GetCurrentPresetBank() : bank, m_PendingProgram.load());
    }
    // Fetched and zeroed together, so steps added afterwards wait for the next round. With 10
    // presets, three steps from index 8 ask for 11, which SelectPreset turns into 0.
    const std::int32_t steps = m_PresetSteps.exchange(0);
    if (steps != 0)
        SelectPreset(GetCurrentPresetIndex() + steps);
}

} // namespace Corvel::Audio::Plugin
