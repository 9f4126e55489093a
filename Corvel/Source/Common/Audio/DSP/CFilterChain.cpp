#include "Audio/DSP/CFilterChain.h"

#include "Audio/DSP/AudioStreamHelpers.h"

#include <algorithm>
#include <limits>
#include <new>

namespace Corvel::Audio::DSP {

namespace {

// Scratch length when the set-up record cannot tell the block size.
constexpr std::int32_t kDefaultScratchLength = 256;

std::int32_t InputCountOf(const IFilter& filter)
{
    return filter.GetCurrentIOConfiguration().GetInputs().GetCount();
}

std::int32_t OutputCountOf(const IFilter& filter)
{
    return filter.GetCurrentIOConfiguration().GetOutputs().GetCount();
}

std::int32_t SaturateToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

CFilterChain::CFilterChain(std::int32_t expectedItemCount)
    : CAggregateFilter(expectedItemCount)
{
}

CFilterChain::CFilterChain(const CFilterChain& other)
    : IFilter()
    , CAggregateFilter(other)
    , m_ScratchStreams(other.m_ScratchStreams)
    , m_ItemChannels(other.m_ItemChannels)
    , m_ChainInputs(other.m_ChainInputs)
    , m_ChainOutputs(other.m_ChainOutputs)
    , m_MaxChannelCount(other.m_MaxChannelCount)
{
    // Entries are rebuilt per block; sized now, a block before the clone's own set-up
    // stays within them.
    m_InputView.SetCount(m_MaxChannelCount);
    m_OutputView.SetCount(m_MaxChannelCount);
}

CFilterChain::~CFilterChain() = default;

IFilter* CFilterChain::Clone() const
{
    try
    {
        return new CFilterChain(*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void CFilterChain::Setup(const CProcessSetup& setup, double sampleRate)
{
    CAggregateFilter::Setup(setup, sampleRate);

    // Configurations only change with a new set-up: blocks read the counts kept here.
    const IIOConfiguration& own = GetCurrentIOConfiguration();
    m_ChainInputs = own.GetInputs().GetCount();
    m_ChainOutputs = own.GetOutputs().GetCount();
    m_LastBlockActive = false;
    try
    {
        std::int32_t widest = std::max(m_ChainInputs, m_ChainOutputs);
        m_ItemChannels.SetSize(GetItemCount());
        for (std::int32_t k = 0; k < GetItemCount(); ++k)
        {
            const IFilter* filter = GetItem(k).GetFilter();
            m_ItemChannels[k] =
                filter ? CItemChannels{InputCountOf(*filter), OutputCountOf(*filter)} : CItemChannels{0, 0};
            widest = std::max({widest, m_ItemChannels[k].inputs, m_ItemChannels[k].outputs});
        }
        m_MaxChannelCount = widest;
        m_InputView.SetCount(m_MaxChannelCount);
        m_OutputView.SetCount(m_MaxChannelCount);

        m_MovedParams.SetSize(GetInputParamsInfo().GetCount());
        m_ItemsMapObjects = false;
        for (std::int32_t k = 0; k < GetItemCount(); ++k)
            m_ItemsMapObjects |= GetItem(k).MapsObjects();

        // Enough streams for a record that lacks every channel: each view then draws all of
        // its channels from scratch. A full record uses only the channels the chain lacks.
        const std::int32_t length = setup.maxBlockSize > 0 ? setup.maxBlockSize : kDefaultScratchLength;
        auto& streams = m_ScratchStreams.GetVector();
        streams.SetSize(2 * m_MaxChannelCount);
        for (std::int32_t k = 0; k < streams.GetCount(); ++k)
            streams[k].SetLength(length);
    }
    catch (const std::bad_alloc&)
    {
        // Without room for the routing every item works on the record's outputs.
        m_MaxChannelCount = 0;
        m_ItemsMapObjects = true;
    }
}

std::int32_t CFilterChain::GetTailLength() const // audio thread
{
    std::int64_t carried = 0;
    std::int64_t result = 0;
    for (std::int32_t k = 0; k < GetItemCount(); ++k)
    {
        const IFilter* filter = GetItem(k).GetFilter();
        if (!filter)
            continue;
        const std::int32_t tail = filter->GetTailLength();
        if (tail < 0)
            return -1;
        const std::int64_t sum = carried + tail;
        result = std::max(result, sum);
        // An item without outputs does not pass its tail on.
        if (GetItemChannels(k).outputs > 0)
            carried = sum;
    }
    return SaturateToInt32(result);
}

std::int32_t CFilterChain::GetLatency() const // audio thread
{
    std::int64_t sum = 0;
    for (std::int32_t k = 0; k < GetItemCount(); ++k)
        if (const IFilter* filter = GetItem(k).GetFilter())
            sum += filter->GetLatency();
    return SaturateToInt32(std::max<std::int64_t>(sum, 0));
}

std::int32_t CFilterChain::GetItemOutputChannelCount(std::int32_t item) const
{
    if (item < 0 || item >= GetItemCount())
        return 0;
    return std::max(std::min(GetItemChannels(item).outputs, m_MaxOutputChannels), 0);
}

CFilterChain::CItemChannels CFilterChain::AskItemChannels(std::int32_t item) const // audio thread
{
    const IFilter* filter = GetItem(item).GetFilter();
    return filter ? CItemChannels{InputCountOf(*filter), OutputCountOf(*filter)} : CItemChannels{0, 0};
}

bool CFilterChain::PrepareScratch(const CProcessData& data) // audio thread
{
    if (m_MaxChannelCount == 0)
        return false;
    const std::int32_t inputs = std::min(m_ChainInputs, m_MaxChannelCount);
    const std::int32_t outputs = std::min(m_ChainOutputs, m_MaxChannelCount);
    m_RecordInputs = data.inputs ? std::max(data.inputs->GetCount(), 0) : 0;
    m_RecordOutputs = data.outputs ? std::max(data.outputs->GetCount(), 0) : 0;
    m_BlockInputs = std::min(m_RecordInputs, inputs);
    m_BlockOutputs = std::min(m_RecordOutputs, outputs);
    // An item with exactly the record's channel count, all of them the chain's, takes the
    // record's streams themselves; -1 where no item can.
    m_DirectInputs = data.inputs && m_RecordInputs <= m_BlockInputs ? m_RecordInputs : -1;
    m_DirectOutputs = data.outputs && m_RecordOutputs <= m_BlockOutputs ? m_RecordOutputs : -1;

    auto& streams = m_ScratchStreams.GetVector();
    const std::int32_t lacking = (m_MaxChannelCount - m_BlockInputs) + (m_MaxChannelCount - m_BlockOutputs);
    const std::int32_t needed = std::min(lacking, streams.GetCount());
    const std::int32_t length = std::max(data.sampleCount, 0);
    for (std::int32_t k = 0; k < needed; ++k)
    {
        streams[k].SetLength(length);
        streams[k].SetSilent(true);
    }
    return true;
}

void CFilterChain::BuildInputView(const CProcessData& data) // audio thread
{
    m_InputFromOutputs = false;
    for (std::int32_t i = 0; i < m_MaxChannelCount; ++i)
    {
        if (i < m_BlockInputs)
            m_InputView.SetItem(i, data.inputs, i);
        else
            m_InputView.SetItem(i, &m_ScratchStreams, i - m_BlockInputs);
    }
}

void CFilterChain::BuildOutputView(const CProcessData& data) // audio thread
{
    const std::int32_t firstOutputScratch = m_MaxChannelCount - m_BlockInputs;
    for (std::int32_t i = 0; i < m_MaxChannelCount; ++i)
    {
        if (i < m_BlockOutputs)
            m_OutputView.SetItem(i, data.outputs, i);
        else
            m_OutputView.SetItem(i, &m_ScratchStreams, firstOutputScratch + i - m_BlockOutputs);
    }
}

void CFilterChain::ChainInputToOutput() // audio thread
{
    m_InputFromOutputs = true;
    for (std::int32_t i = 0; i < m_MaxChannelCount; ++i)
    {
        const auto& entry = m_OutputView.GetItem(i);
        m_InputView.SetItem(i, entry.source, entry.index);
    }
}

void CFilterChain::RestoreViews() // audio thread
{
    m_ViewsCut = false;
    if (m_InputView.GetCount() != m_MaxChannelCount)
        m_InputView.SetCount(m_MaxChannelCount);
    if (m_OutputView.GetCount() != m_MaxChannelCount)
        m_OutputView.SetCount(m_MaxChannelCount);
}

void CFilterChain::GatherBlockMoves(const IConstFilterPropertiesVariations& variations) // audio thread
{
    // The framework's own variations are read through their concrete sets, without a
    // virtual call per parameter.
    if (const CFilterPropertiesVariations* concrete = CFilterPropertiesVariations::AsConcrete(variations))
        GatherBlockMovesOf(concrete->GetStartSet(), concrete->GetEndSet(), concrete->GetVariations(kParamsKind));
    else
        GatherBlockMovesOf(variations.GetStartValues(), variations.GetEndValues(),
                           variations.GetVariations(kParamsKind));
}

namespace {

// As CFilterProperties::AnyDirty for one kind, over the concrete flags where there are.
template <class TFlags>
bool AnyFlagSet(const TFlags& flags) // audio thread
{
    for (std::int32_t i = 0; i < flags.GetCount(); ++i)
        if (flags.GetAt(i).IsDirty())
            return true;
    return false;
}

} // namespace

template <class TProperties, class TList>
void CFilterChain::GatherBlockMovesOf(const TProperties& start, const TProperties& end, const TList& list) // audio thread
{
    const auto& startFlags = start.GetDirtyFlags(kParamsKind);
    const auto& endFlags = end.GetDirtyFlags(kParamsKind);
    const std::int32_t count = m_MovedParams.GetCount();
    const std::int32_t startCount = std::min(startFlags.GetCount(), count);
    const std::int32_t endCount = std::min(endFlags.GetCount(), count);
    for (std::int32_t k = 0; k < count; ++k)
        m_MovedParams[k] =
            (k < startCount && startFlags.GetAt(k).IsDirty()) || (k < endCount && endFlags.GetAt(k).IsDirty());
    // Any increment that is not 0 counts as a move; the items' own mapping decides the rest.
    for (std::int32_t e = 0; e < VariationCount(list); ++e)
    {
        const auto& entry = VariationAt(list, e);
        const std::int32_t entryCount = std::min(entry.GetCount(), count);
        for (std::int32_t k = 0; k < entryCount; ++k)
            if (entry.GetValue(k) != 0.0)
                m_MovedParams[k] = 1;
    }
    // Object changes matter only to items that follow aggregate objects; an item added after
    // the set-up may be one.
    bool objects = false;
    const bool askObjects = m_ItemsMapObjects || GetItemCount() != m_ItemChannels.GetCount();
    for (std::int32_t kind = kStringsKind; askObjects && kind < kPropertyKindCount && !objects; ++kind)
        objects = AnyFlagSet(start.GetDirtyFlags(kind)) || AnyFlagSet(end.GetDirtyFlags(kind));
    m_BlockMoves = CBlockMoves{m_MovedParams.GetData(), count, objects};
}

const IConstFilterPropertiesVariations* CFilterChain::MapItemVariations(const CProcessData& data,
                                                                        std::int32_t item) // audio thread
{
    if (!data.variations)
        return nullptr;
    CFilterItem& entry = GetItem(item);
    if (entry.SkipUnmovedBlock(*data.variations, m_ItemVariations, m_BlockMoves))
        return nullptr;
    m_ItemVariationsHeld = true;
    return entry.MapVariations(*data.variations, m_ItemVariations, false) ? &m_ItemVariations : nullptr;
}

const Containers::IConstVector<IAudioStream>* CFilterChain::CutInputView(const CProcessData& data,
                                                                       std::int32_t count) // audio thread
{
    // Where the view would name the record's own streams one to one, the item gets the
    // record itself and skips a level of indirection per stream.
    if (count == (m_InputFromOutputs ? m_DirectOutputs : m_DirectInputs))
        return m_InputFromOutputs ? data.outputs : data.inputs;
    if (count != m_MaxChannelCount)
    {
        m_InputView.SetCount(count);
        m_ViewsCut = true;
    }
    return &m_InputView;
}

CFilterChain::CAudioStreamsVector* CFilterChain::CutOutputView(const CProcessData& data,
                                                              std::int32_t count) // audio thread
{
    if (count == m_DirectOutputs)
        return data.outputs;
    if (count != m_MaxChannelCount)
    {
        m_OutputView.SetCount(count);
        m_ViewsCut = true;
    }
    return &m_OutputView;
}

// audio thread
void CFilterChain::RunItemWithSignal(const CProcessData& data, std::int32_t item, bool hasViews)
{
    CFilterItem& entry = GetItem(item);
    IFilter* filter = entry.GetFilter();
    if (!filter)
        return;

    CProcessData itemData = data;
    itemData.variations = data.variations ? MapItemVariations(data, item) : nullptr;
    if (hasViews)
    {
        const CItemChannels channels = GetItemChannels(item);
        const std::int32_t inputs = std::clamp(channels.inputs, 0, m_MaxChannelCount);
        const std::int32_t outputs = std::clamp(channels.outputs, 0, m_MaxChannelCount);
        itemData.outputs = CutOutputView(data, outputs);
        // In place the input view names the output view's streams: an item with as many
        // inputs as outputs reads the very collection it writes.
        itemData.inputs =
            m_InputFromOutputs && inputs == outputs ? itemData.outputs : CutInputView(data, inputs);
    }
    else
    {
        itemData.inputs = data.outputs;
        itemData.outputs = data.outputs;
    }
    entry.ProcessNoSilenceCheck(itemData);
    if (m_ViewsCut)
        RestoreViews();
    ReleaseItemVariations();

    // Without views every item reads and writes the record's outputs, and in place both
    // views name the same streams: nothing to pass on.
    if (!hasViews || m_InputFromOutputs)
        return;
    const std::int32_t n = std::max(data.sampleCount, 0);
    for (std::int32_t c = GetItemOutputChannelCount(item); c < m_OutputView.GetCount(); ++c)
        CopyAudioStream(m_InputView.GetAt(c), m_OutputView.GetAt(c), n);
}

void CFilterChain::ReleaseItemVariations() // audio thread
{
    if (!m_ItemVariationsHeld)
        return;
    m_ItemVariations.ReleaseObjects();
    m_ItemVariationsHeld = false;
}

void CFilterChain::ProcessNoSilenceCheck(const CProcessData& data) // audio thread
{
    if (data.variations)
        GatherBlockMoves(*data.variations);
    const bool hasViews = PrepareScratch(data);
    if (hasViews)
    {
        BuildInputView(data);
        BuildOutputView(data);
    }
    for (std::int32_t k = 0; k < GetItemCount(); ++k)
    {
        if (k == 1 && hasViews)
            ChainInputToOutput();
        RunItemWithSignal(data, k, hasViews);
    }
    m_LastBlockActive = true;
}

bool CFilterChain::Process(const CProcessData& data) // audio thread
{
    const std::int32_t n = std::max(data.sampleCount, 0);
    if (!NeedsProcessing(data))
    {
        // Nothing runs, but parameter changes must still reach the items.
        if (data.variations)
        {
            SetInputParams(data.variations->GetStartValues());
            SetInputParams(data.variations->GetEndValues());
        }
        if (data.outputs)
            for (std::int32_t c = 0; c < data.outputs->GetCount(); ++c)
                ClearAudioStreamSamples(data.outputs->GetAt(c), n);
        return false;
    }

    if (data.variations)
        GatherBlockMoves(*data.variations);
    const bool hasViews = PrepareScratch(data);
    if (hasViews)
    {
        BuildOutputView(data);
        ChainInputToOutput();
    }
    m_LastBlockActive = false;

    // Items run on their silent path until one with outputs produces sound; the rest then
    // have a signal at their input.
    std::int32_t k = 0;
    while (k < GetItemCount())
    {
        CFilterItem& entry = GetItem(k);
        IFilter* filter = entry.GetFilter();
        if (!filter)
        {
            ++k;
            continue;
        }
        const std::int32_t outputs = GetItemChannels(k).outputs;
        CProcessData itemData = data;
        itemData.variations = MapItemVariations(data, k);
        if (hasViews)
            itemData.outputs = CutOutputView(data, std::clamp(outputs, 0, m_MaxChannelCount));
        const bool produced = entry.Process(itemData);
        if (produced)
            m_LastBlockActive = true;
        ReleaseItemVariations();
        if (m_ViewsCut)
            RestoreViews();
        if (k == 0)
        {
            // Chain channels the first item does not produce carry the (silent) input.
            Containers::IVector<IAudioStream>* chainOutputs = hasViews ? &m_OutputView : data.outputs;
            if (chainOutputs)
                for (std::int32_t c = GetItemOutputChannelCount(0); c < chainOutputs->GetCount(); ++c)
                    ClearAudioStreamSamples(chainOutputs->GetAt(c), n);
        }
        ++k;
        if (produced && outputs > 0)
            break;
    }
    for (; k < GetItemCount(); ++k)
        RunItemWithSignal(data, k, hasViews);
    return m_LastBlockActive;
}

} // namespace Corvel::Audio::DSP
