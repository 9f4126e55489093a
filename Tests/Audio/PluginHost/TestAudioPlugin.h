/*
 * Gives plug-in host tests a plug-in whose audio output is predictable and whose calls can be read
 * back. CTestAudioPlugin owns a CIdentityTestProcessor and hands it out as its audio processor;
 * the processor passes audio through and stores calls, counts and block data in public fields.
 * Tests set some of those fields beforehand, such as the latency or the MIDI to send, and read the
 * others afterwards. The records have no locking, so a test must not read them while another
 * thread is processing.
 */
#pragma once

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/MIDI/IMIDITarget.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Corvel::Audio::PluginHost::TestSupport {

// A vector of an abstract element type that holds nothing.
template <class I>
class CEmptyVector : public Containers::IVector<I>
{
public:
    std::int32_t GetCount() const override { return 0; }
    // With a count of 0 no index is valid, and there is no element to return a reference to, so a
    // call ends the test program at once.
    const I& GetAt(std::int32_t) const override { std::abort(); }
    I& GetAt(std::int32_t) override { std::abort(); }
};

// A processor that copies input i to output i (clearing outputs beyond the inputs) and
// records what it is given. Its records are pre-sized vectors, so that processing
// allocates nothing as long as a test reserves room for the MIDI it expects.
class CIdentityTestProcessor : public virtual Plugin::IAudioProcessor
{
public:
    CIdentityTestProcessor(std::int32_t inputs = 2, std::int32_t outputs = 2)
        : m_Configurations(inputs, outputs)
    {
        // Room for 256 entries; a test that expects more has to reserve it before processing, as
        // entries beyond the capacity are dropped.
        midiInputTimes.reserve(256);
        blockLengths.reserve(256);
    }

    const DSP::IProcessInfo& GetIOConfigurations() const override { return m_Configurations; }
    // One object serves as both the list of configurations and the current one, so the two cannot
    // disagree.
    const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override { return m_Configurations; }
    std::int32_t GetTailLength() const override { return tail; }
    std::int32_t GetLatency() const override { return latency; }
    void Prepare(const DSP::CProcessSetup& setup, double sampleRate) override
    {
        preparedSetup = setup;
        preparedRate = sampleRate;
        ++prepareCount;
    }
    void Start() override { ++startCount; }
    void Process(const DSP::CProcessData& data) override
    {
        lastData = data;
        // -1 marks a missing collection, as opposed to 0 for an empty one. The counts are taken
        // now because the pointers copied into lastData may not outlive the call.
        lastInputCount = data.inputs != nullptr ? data.inputs->GetCount() : -1;
        lastOutputCount = data.outputs != nullptr ? data.outputs->GetCount() : -1;
        // Appending only below the capacity keeps push_back from allocating during processing.
        if (blockLengths.size() < blockLengths.capacity())
            blockLengths.push_back(data.sampleCount);
        if (data.midiInput != nullptr)
            for (std::int32_t i = 0; i < data.midiInput->GetCount(); ++i)
                if (midiInputTimes.size() < midiInputTimes.capacity())
                    midiInputTimes.push_back(data.midiInput->GetAt(i).GetTime());
        // Comes before the check for outputs, so a block without audio outputs still sends its
        // MIDI.
        if (data.midiOutput != nullptr)
            for (double time : midiOutputTimes)
            {
                MIDI::CMIDIEvent event;
                event.SetTime(time);
                data.midiOutput->ReceiveEvent(event);
            }
        // Cleared even when the block has no MIDI output, so times set for one block do not turn
        // up in a later one. The capacity stays.
        midiOutputTimes.clear();
        if (data.outputs == nullptr)
            return;
        const std::int32_t inputs = data.inputs != nullptr ? data.inputs->GetCount() : 0;
        // With one input and two outputs, output 0 gets the copy and output 1 is cleared. Without
        // inputs every output is cleared, and inputs beyond the outputs are ignored.
        for (std::int32_t i = 0; i < data.outputs->GetCount(); ++i)
        {
            if (i < inputs)
                DSP::CopyAudioStream(data.inputs->GetAt(i), data.outputs->GetAt(i), data.sampleCount);
            else
                DSP::ClearAudioStreamSamples(data.outputs->GetAt(i), data.sampleCount);
        }
    }
    void Reset() override { ++resetCount; }
    void Stop() override { ++stopCount; }
    // Only recorded: Process copies the audio in the same way whether bypassed or not.
    void SetBypass(bool value) override { bypassed = value; }
    bool IsBypassed() const override { return bypassed; }
    Core::IEventProvider* GetBypassChangedEvent() override { return nullptr; }
    Containers::IVector<Parameter>& GetParameters() override { return m_Parameters; }
    const Containers::IConstVector<Parameter>& GetParameters() const override { return m_Parameters; }
    Containers::IVector<InputString>* GetInputStrings() override { return nullptr; }
    const Containers::IConstVector<InputString>* GetInputStrings() const override { return nullptr; }
    // Keeps just the latest hand-over; an earlier one is overwritten.
    void SetParameterValue(std::int32_t index, double value) override
    {
        lastParameterIndex = index;
        lastParameterValue = value;
    }

    // What the processor reports, for a test to set. The audio itself is not delayed to match.
    std::int32_t latency = 0;
    std::int32_t tail = 0;
    bool bypassed = false;
    DSP::CProcessSetup preparedSetup;
    double preparedRate = 0.0;
    int prepareCount = 0;
    int startCount = 0;
    int resetCount = 0;
    int stopCount = 0;
    // -1 until the first parameter is handed over.
    std::int32_t lastParameterIndex = -1;
    double lastParameterValue = 0.0;
    // The block of the last Process; its collections may be gone after the call.
    DSP::CProcessData lastData;
    std::int32_t lastInputCount = -1;
    std::int32_t lastOutputCount = -1;
    std::vector<std::int32_t> blockLengths;
    std::vector<double> midiInputTimes;
    // Sent to the block's MIDI output (at these times) by the next Process.
    std::vector<double> midiOutputTimes;

private:
    DSP::CProcessInfo m_Configurations;
    CEmptyVector<Parameter> m_Parameters;
};

// A plug-in around an identity processor; tells through a flag when it is deleted.
class CTestAudioPlugin : public virtual Plugin::IAudioPlugin
{
public:
    // The flag must outlive the plug-in, since the destructor writes to it. Null means that nobody
    // is told.
    explicit CTestAudioPlugin(bool* deleted = nullptr, std::int32_t inputs = 2, std::int32_t outputs = 2)
        : processor(inputs, outputs)
        , m_pDeleted(deleted)
    {
    }
    ~CTestAudioPlugin() override
    {
        if (m_pDeleted != nullptr)
            *m_pDeleted = true;
    }

    // Writes nothing and reports success, as does DeSerialize, so saving and loading the state
    // cannot fail here.
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
    const DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_Info; }
    // Refers to a member, so it is valid only as long as the plug-in lives.
    Plugin::IAudioProcessor& GetAudioProcessor() override { return processor; }
    Plugin::IPluginEditor* GetEditor() override { return nullptr; }
    Containers::IVector<Plugin::IPreset>* GetPresets() override { return nullptr; }
    DataModel::IFileLoader* GetPresetFileLoader() override { return nullptr; }
    DataModel::IFileSaver* GetPresetFileSaver() override { return nullptr; }
    Plugin::IPresetsManager* GetPresetsManager() override { return nullptr; }

    // Public so that a test can set it up and read its records without going through the
    // interface.
    CIdentityTestProcessor processor;

private:
    bool* m_pDeleted;
    DSP::CFilterProductInfo m_Info{"Ferrand Audio", "Identity"};
};

} // namespace Corvel::Audio::PluginHost::TestSupport
