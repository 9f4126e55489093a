#pragma once

#include "Audio/DSP/CAggregateFilter.h"
#include "Audio/DSP/CDynamicAudioStream.h"
#include "Containers/IVector.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TConstVectorMapper.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TMemoryCopier.h"
#include "Containers/TVectorMapper.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// An aggregate whose items run in series: each item reads what the items before it
// wrote. The first item reads the chain's inputs; from the second on items work in place
// on the chain's outputs. Channels an item does not produce pass through unchanged;
// channels the chain lacks but an item has live in scratch streams sized at set-up.
// No lock: the owner serialises set-up and processing.
class CFilterChain : public CAggregateFilter
{
public:
    explicit CFilterChain(std::int32_t expectedItemCount);
    // Items are cloned; the scratch streams are copied with their samples.
    CFilterChain(const CFilterChain& other);
    CFilterChain& operator=(const CFilterChain&) = delete;
    ~CFilterChain() override;

    IFilter* Clone() const override;
    void Setup(const CProcessSetup& setup, double sampleRate) override;
    std::int32_t GetTailLength() const override; // audio thread
    std::int32_t GetLatency() const override;    // audio thread
    void ProcessNoSilenceCheck(const CProcessData& data) override; // audio thread
    bool Process(const CProcessData& data) override;              // audio thread

    // The first chain channel that passes through unchanged after item `item`.
    virtual std::int32_t GetItemOutputChannelCount(std::int32_t item) const;

private:
    using CAudioStreamsVector = Containers::IVector<IAudioStream>;
    using CScratchStreams = CoreUtilities::TDynamicCollection<CDynamicAudioStream, IAudioStream, CAudioStreamsVector>;
    using CInputView = Containers::TConstVectorMapper<IAudioStream>;
    using COutputView = Containers::TVectorMapper<IAudioStream>;
    // An item's channel counts in its current configuration, read at set-up.
    struct CItemChannels
    {
        std::int32_t inputs;
        std::int32_t outputs;
    };

    // Gives the scratch streams this block needs length n, silent; false without views.
    bool PrepareScratch(const CProcessData& data); // audio thread
    // Channels the record lacks come from scratch streams: inputs first, then outputs, so
    // an item never writes a stream it reads as another channel.
    void BuildInputView(const CProcessData& data);  // audio thread
    void BuildOutputView(const CProcessData& data); // audio thread
    // The input view takes the output view's mapping: items from then on run in place.
    void ChainInputToOutput(); // audio thread
    // Steps of one item on the signal path, input and output views already built.
    void RunItemWithSignal(const CProcessData& data, std::int32_t item, bool hasViews); // audio thread
    // Marks what the block's variations move, once for all items.
    void GatherBlockMoves(const IConstFilterPropertiesVariations& variations); // audio thread
    template <class TProperties, class TList>
    void GatherBlockMovesOf(const TProperties& start, const TProperties& end, const TList& list); // audio thread
    // The item's share of the block's variations, or null when it needs none.
    const IConstFilterPropertiesVariations* MapItemVariations(const CProcessData& data,
                                                              std::int32_t item); // audio thread
    // The item's inputs (outputs): the view cut to count entries, or the record's streams
    // themselves where the view would name exactly those.
    const Containers::IConstVector<IAudioStream>* CutInputView(const CProcessData& data,
                                                               std::int32_t count); // audio thread
    CAudioStreamsVector* CutOutputView(const CProcessData& data, std::int32_t count); // audio thread
    void RestoreViews(); // audio thread
    // Releases what the scratch item variations hold, when they may hold anything.
    void ReleaseItemVariations(); // audio thread
    CItemChannels GetItemChannels(std::int32_t item) const // audio thread
    {
        return item < m_ItemChannels.GetCount() ? m_ItemChannels[item] : AskItemChannels(item);
    }
    // An item added after the last set-up is asked for its configuration.
    CItemChannels AskItemChannels(std::int32_t item) const; // audio thread

    CScratchStreams m_ScratchStreams;
    CInputView m_InputView;
    COutputView m_OutputView;
    Core::TDynamicVector<CItemChannels, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_ItemChannels;
    std::int32_t m_ChainInputs = 0;
    std::int32_t m_ChainOutputs = 0;
    std::int32_t m_MaxChannelCount = 0;
    // Channel counts of the current block's record, all of them and those the chain uses.
    std::int32_t m_RecordInputs = 0;
    std::int32_t m_RecordOutputs = 0;
    std::int32_t m_BlockInputs = 0;
    std::int32_t m_BlockOutputs = 0;
    std::int32_t m_DirectInputs = -1;
    std::int32_t m_DirectOutputs = -1;
    // The input view names the output view's streams (every item after the first).
    bool m_InputFromOutputs = false;
    // A view was cut below maxChannelCount entries for the current item.
    bool m_ViewsCut = false;
    // One mark per aggregate parameter of the last set-up, refilled on blocks with variations.
    Core::TDynamicVector<std::uint8_t, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_MovedParams;
    CBlockMoves m_BlockMoves;
    // Some item of the last set-up follows aggregate strings or custom properties.
    bool m_ItemsMapObjects = true;
    // The scratch item variations may hold shared objects since their last release.
    bool m_ItemVariationsHeld = true;
};

} // namespace Corvel::Audio::DSP
