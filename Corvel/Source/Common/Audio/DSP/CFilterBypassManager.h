#pragma once

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CDynamicAudioStream.h"
#include "Audio/DSP/CEmptyStreams.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/MIDI/IMIDITarget.h"
#include "Containers/IVector.h"
#include "Containers/TConstVectorMapper.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/THolder.h"

#include <cstdint>

// The MIDI target of a bypassed item whose MIDI goes around it: whatever the item
// sends is dropped.
class CDummyMidiTarget : public Corvel::Audio::MIDI::IMIDITarget
{
public:
    bool ReceiveEvent(const Corvel::Audio::MIDI::IConstMIDIEvent& event) override; // audio thread
    bool ReceiveEvents(
        const Corvel::Containers::IConstVector<Corvel::Audio::MIDI::IConstMIDIEvent>& events) override; // audio thread
};

namespace Corvel::Audio::DSP {

class IFilter;

using CAudioStreamCollection =
    CoreUtilities::TDynamicCollection<CDynamicAudioStream, IAudioStream, Containers::IVector<IAudioStream>>;

// Switches one filter (the item) between processing and bypass without clicks: on a
// change it crossfades between the item's output and its input delayed by the item's
// latency. The item is borrowed. No lock: the owner serialises every call.
class CFilterBypassManagerBase
{
public:
    explicit CFilterBypassManagerBase(CAudioStreamCollection& wetBuffers);
    // Copies the whole state, delay history included, but works in other scratch buffers.
    CFilterBypassManagerBase(const CFilterBypassManagerBase& other, CAudioStreamCollection& wetBuffers);
    CFilterBypassManagerBase& operator=(const CFilterBypassManagerBase&) = delete;
    virtual ~CFilterBypassManagerBase();

    // Sizes the scratch and delay buffers for blocks up to maxBlockSize; a null item is
    // ignored.
    void Setup(IFilter* item, std::int32_t maxBlockSize, double sampleRate);
    // Names another item without touching the buffers: a copied manager works on its own
    // owner's filter, never on the source's, even before its first Setup.
    void SetItem(IFilter* item);
    // A running transition goes on at the new speed; 0 or less ends it.
    void SetTransitionTime(double milliseconds);
    // Ends a transition in the state of its current direction; buffers keep their content.
    void Reset(); // audio thread
    void SetBypass(bool bypassed); // audio thread

    void ProcessBlockNoSilenceCheck(const CProcessData& data); // audio thread
    // True when the item produced output, or when the delayed dry signal that reaches
    // the outputs still carries sound.
    bool ProcessBlock(const CProcessData& data); // audio thread

    bool KeepsTailWhenBypassed() const; // audio thread
    std::int32_t GetLatency() const;    // audio thread

private:
    struct CBlockContext;
    // The item's channel layout, read when the item is named: its configuration only
    // changes with a set-up, which its owner follows with ours.
    struct CItemLayout
    {
        std::int32_t inputs = 0;
        std::int32_t outputs = 0;
        // Channel counts of the first bus of each direction, where there is one.
        bool hasInputBus = false;
        bool hasOutputBus = false;
        std::int32_t firstInputBus = 0;
        std::int32_t firstOutputBus = 0;
    };

    void ReadItemLayout();
    void UpdateStep(); // audio thread
    // Notices a latency change on the block it happens in.
    void RefreshLatency(); // audio thread
    void BeginBlock(const CProcessData& data, CBlockContext& context); // audio thread
    // Silent streams, one per item input, of the block's length.
    const ConstAudioStreams& GetEmptyInputs(std::int32_t sampleCount); // audio thread
    // Pushes the block's source into the delay lines; a null source is silence.
    void DelaySource(const ConstAudioStreams* source, std::int32_t sampleCount); // audio thread
    const ConstAudioStreams* MakeDrySignal(const ConstAudioStreams& source, std::int32_t sampleCount); // audio thread
    const ConstAudioStreams* LayOutDrySignal(const ConstAudioStreams* dry); // audio thread
    // Adds the wet buffers to the outputs when the item keeps its tail; silent wet buffers
    // add nothing, so the item is not asked then.
    void AddKeptTail(AudioStreams& outputs, std::int32_t sampleCount) const; // audio thread
    void SetWetBuffers(std::int32_t count, std::int32_t sampleCount, bool clear); // audio thread
    void FadeInputs(const ConstAudioStreams* inputs, std::int32_t sampleCount) const; // audio thread
    // Mixes dry and wet into the outputs and advances the mix; false once it reached 0 or 1.
    bool MixOutputs(const ConstAudioStreams& dry, AudioStreams* outputs, std::int32_t sampleCount,
                    bool keepTail); // audio thread
    bool IsDryAudible(const ConstAudioStreams& dry, std::int32_t sampleCount) const; // audio thread

    bool m_BlockSeen = false;
    CAudioStreamCollection* m_pWetBuffers;
    double m_SampleRate = 0.0;
    std::int32_t m_Steady = 1;
    float m_Mix = 0.0f;
    float m_Step = 0.0f;
    double m_TransitionTimeMs = 0.0;
    bool m_Active = true;
    IFilter* m_pItem = nullptr;
    CEmptyStreams m_EmptyInputs{1, 1};
    CAudioStreamCollection m_DelayLines;
    // The dry channels laid out for the item's main buses; a view never written through.
    Containers::TConstVectorMapper<IAudioStream> m_DryView;
    std::int32_t m_Latency = 0;
    bool m_LastResult = false;
    CItemLayout m_Layout;
};

// The manager with its own scratch buffers. Owners create it with new and own it.
class CFilterBypassManager : public Core::THolder<CAudioStreamCollection>, public CFilterBypassManagerBase
{
public:
    CFilterBypassManager();
    // The copy names the source's item until its owner calls SetItem or Setup.
    CFilterBypassManager(const CFilterBypassManager& other);
    CFilterBypassManager& operator=(const CFilterBypassManager&) = delete;
    ~CFilterBypassManager() override;
};

} // namespace Corvel::Audio::DSP
