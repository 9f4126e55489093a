#pragma once

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CChannelDelayLines.h"
#include "Audio/DSP/CDynamicAudioStream.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IAudioProcessingOptions.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Audio/PluginHost/CAutoAudioIOMapper.h"
#include "Audio/PluginHost/CProcessorIOMap.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/TVectorMapper.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/IDynamicPropertyValue.h"

#include <cstdint>
#include <memory>

namespace Corvel::Core {
class CDeferredReleaseQueue;
}

namespace Corvel::Audio::DSP::Filters {

// How a plugins chain is built.
struct CPluginsChainSettings
{
    std::int32_t slotCount = 1;
    // Each slot's metadata (and each bypass parameter) gets the "locked" parameter, off.
    bool lockedMetadata = false;
    // Each slot's metadata gets "read_only", on.
    bool readOnlyMetadata = false;
    // Each slot's metadata gets "is_reference", on.
    bool isReferenceMetadata = false;
    // One "Bypass" input parameter per slot.
    bool bypassParams = false;
    // When given, each slot's property starts with a clone of it.
    const DataModel::Objects::IDynamicPropertyValue* fixedValue = nullptr;
    // When given, copied into the chain's automatic I/O mapper.
    const CAutoAudioIOMapper* ioMappingConfig = nullptr;
    // When given, a clone joins the slots' metadata.
    const Runtime::IClonableNamedObjectsFactory* extraFactory = nullptr;
};

// Sets, for one slot, the MIDI input events and the MIDI output target of the block
// record the slot is about to process.
class IPluginsChainMIDIRouter
{
public:
    virtual void Route(std::int32_t routerIndex, const Containers::IConstVector<MIDI::IConstMIDIEvent>* blockInput,
                       CProcessData& slotBlock) = 0; // audio thread
    virtual ~IPluginsChainMIDIRouter() = default;
};

// One slot of the chain: the slot value it was handed, and what it needs of it on the
// audio thread (the plug-in, the I/O map and the processing options).
class CPluginsChainSlot
{
public:
    CPluginsChainSlot() = default;
    CPluginsChainSlot(const CPluginsChainSlot&) = delete;
    CPluginsChainSlot& operator=(const CPluginsChainSlot&) = delete;
    // Releases the value on the calling thread (never the audio thread).
    ~CPluginsChainSlot();

    // Where SetValue hands the replaced value; null releases it in place.
    void SetReleaseQueue(Core::CDeferredReleaseQueue* queue) { m_pReleaseQueue = queue; }

    // Takes a reference to the item (null empties the slot) and reads the plug-in, the
    // map and the options from its value; the previous item goes to the release queue,
    // so that the last copy of a plug-in is never deleted on the audio thread.
    void SetValue(ICustomPropertyItem* item); // audio thread
    // Releases the value on the calling thread.
    void Clear();
    bool HasPlugin() const { return m_pPlugin != nullptr; } // audio thread
    void SetChannelLimits(std::int32_t maxInputs, std::int32_t maxOutputs); // audio thread
    void SetSpreadCount(std::int32_t count) { m_SpreadCount = count; }      // audio thread
    // The plug-in's processor; null without plug-in.
    Plugin::IAudioProcessor* GetAudioProcessor() const;
    Plugin::IAudioPlugin* GetPlugin() const { return m_pPlugin; }
    DSP::CProcessorIOMap* GetIOMap() const { return m_pIOMap; }
    std::int32_t GetMaxInputs() const { return m_MaxInputs; }
    std::int32_t GetMaxOutputs() const { return m_MaxOutputs; }
    std::int32_t GetSpreadCount() const { return m_SpreadCount; }

    // The options' latency when set, else the plug-in's, else 0.
    void UpdateLatency() const; // audio thread
    std::int32_t GetLatency() const { return m_Latency; } // audio thread
    // The latency the plug-in adds to one output channel: 0 for a channel it does not
    // write.
    std::int32_t GetChannelLatency(std::int32_t channel) const; // audio thread
    // -1 with an endless tail (also from the options without plug-in).
    std::int32_t GetTailLength() const; // audio thread
    // An instrument, MIDI processor or generator.
    bool IsSoundSource() const; // audio thread

    // Runs the plug-in on the block, through the I/O map when it is active.
    void Process(const CProcessData& data, Containers::IVector<IAudioStream>* spareOutputs); // audio thread

private:
    void ReleaseItem(ICustomPropertyItem* item); // audio thread

    ICustomPropertyItem* m_pValue = nullptr;
    Plugin::IAudioPlugin* m_pPlugin = nullptr;
    DSP::CProcessorIOMap* m_pIOMap = nullptr;
    Plugin::IAudioProcessingOptions* m_pOptions = nullptr;
    // Refreshed by the chain's latency query, which is const.
    mutable std::int32_t m_Latency = 0;
    std::int32_t m_SpreadCount = 1;
    std::int32_t m_MaxInputs = -1;
    std::int32_t m_MaxOutputs = -1;
    Core::CDeferredReleaseQueue* m_pReleaseQueue = nullptr;
};

// Runs the plug-ins of a fixed number of slots one after another on each block: the
// first slot reads the chain's inputs and writes its outputs, later slots work on the
// outputs in place. Each slot is an input custom property whose value is a plug-in slot
// value; optionally each has a bypass parameter. The chain reports the sum of its
// slots' latencies and tails and delays the channels that skip a slot's latency, so
// that every output stays aligned.
//
// Slot values arrive on the audio thread through SetInputParams; a replaced value is
// handed to the shared release queue, whose thread releases it (and, with the last
// copy, the plug-in).
class CPluginsChainFilter : public CBaseCoreDSPFilter
{
public:
    // configurations: the embedding filter's, answered by GetIOConfigurations.
    CPluginsChainFilter(const IProcessInfo& configurations, const CPluginsChainSettings& settings);
    // Same slots, configurations, streams, router and mapper; the slots start empty.
    CPluginsChainFilter(const CPluginsChainFilter& other);
    CPluginsChainFilter& operator=(const CPluginsChainFilter&) = delete;
    // Clears every slot, releasing the values (and through them, when last, the plug-ins).
    ~CPluginsChainFilter() override;

    IFilter* Clone() const override;
    const IConstFilterProductInfo& GetProductInfo() const override;
    // Stops every plug-in and frees the scratch streams.
    void Release() override;
    // Takes new slot values and bypass changes; nothing before the first set-up.
    void SetInputParams(const IConstFilterProperties& properties) override; // audio thread
    const IProcessInfo& GetIOConfigurations() const override;
    std::int32_t GetTailLength() const override; // audio thread
    std::int32_t GetLatency() const override;    // audio thread

    // The router is borrowed; slot i routes under routerBase + i. Copies share it.
    void SetMIDIRouter(IPluginsChainMIDIRouter* router, std::int32_t routerBase);
    // Where replaced slot values go; the shared release queue unless set. For tests
    // and hosts that drain their own.
    void SetReleaseQueue(Core::CDeferredReleaseQueue& queue);

    std::int32_t GetSlotCount() const { return m_SlotCount; }
    const CPluginsChainSlot& GetSlot(std::int32_t index) const { return m_Slots[index]; }

protected:
    // Starts every plug-in and sizes the streams and delay lines.
    void OnSetup(const CProcessSetup& setup, bool changed) override;
    void ProcessBlock(const CProcessData& data) override; // audio thread
    // The slot values' silence logic: a sound source in a slot makes every block run,
    // a held plug-in makes MIDI alone a reason to run.
    bool GeneratesSound() const override; // audio thread
    bool ConsumesMIDI() const override;   // audio thread

private:
    using CStreams = CoreUtilities::TDynamicCollection<CDynamicAudioStream, IAudioStream, Containers::IVector<IAudioStream>>;

    void BuildSlots(const CPluginsChainSettings& settings);
    // A null item empties the slot.
    void ApplySlotValue(std::int32_t slot, ICustomPropertyItem* item,
                        const IConstFilterProperties& properties); // audio thread
    static void SizeStreams(CStreams& streams, std::int32_t count, std::int32_t length);
    // Some slot holding a plug-in reports latency (as the last GetLatency updated it).
    bool AnySlotLatency() const; // audio thread

    std::int32_t m_SlotCount;
    std::unique_ptr<CPluginsChainSlot[]> m_Slots;
    CProcessInfo m_IOConfigurations;
    CStreams m_SpareStreams;
    CStreams m_ExtraOutputs;
    Containers::TVectorMapper<IAudioStream> m_Outputs;
    CLatencyDelayLines m_LatencyLines;
    IPluginsChainMIDIRouter* m_pMIDIRouter = nullptr;
    std::int32_t m_RouterBase = 0;
    CAutoAudioIOMapper m_IOMapper;
    std::unique_ptr<DataModel::Objects::CMTSharedMetadata> m_pMetadata;
    Core::CDeferredReleaseQueue* m_pReleaseQueue;
    // Every delay line is clear and set to 0: a block without plug-ins needs none of them.
    bool m_LinesIdle = false;
    // Every delay line is clear and set to 0, whatever the slots' latencies.
    bool m_LinesClear = false;
    // Some slot holds a plug-in; follows the slot values.
    bool m_AnyPlugin = false;
    // Channel counts of the configuration of the last set-up.
    std::int32_t m_Inputs = 0;
    std::int32_t m_ChainOutputs = 0;
};

} // namespace Corvel::Audio::DSP::Filters
