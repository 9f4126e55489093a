/*
 * Runs a row of plug-ins over each audio block and keeps the output channels aligned in time.
 * ProcessBlock applies the block's start values through SetInputParams, lets the slots work in
 * turn on one shared output list, sends the result through delay lines and then applies the end
 * values. ApplySlotValue hands a new item to its slot and fits the plug-in's channel counts to the
 * chain's. The delays rest on latencies that GetLatency stores in the slots, so that query has to
 * come before they are read. OnSetup sizes the streams and lines the blocks use.
 */
#include "Audio/PluginHost/CPluginsChainFilter.h"

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"
#include "Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Audio/PluginHost/PluginFileLoaders.h"
#include "Containers/TVectorRange.h"
#include "Core/CCharString.h"
#include "Core/CDeferredReleaseQueue.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CParamInfo.h"
#include "System/SharedReleaseQueue.h"

#include <algorithm>
#include <limits>
#include <new>

namespace Corvel::Audio::DSP::Filters {

namespace {

using DataModel::Objects::CMTSharedMetadata;

// Delay the latency lines hold from set-up on; they grow when the chain's total does.
constexpr std::int32_t kLatencyLinesCapacity = 512;
// Stream length when the set-up cannot tell the block size.
constexpr std::int32_t kDefaultBlockSize = 256;

// Product categories of plug-ins that sound without input.
constexpr std::int32_t kCategoryInstrument = 1;
constexpr std::int32_t kCategoryMIDIProcessor = 2;
constexpr std::int32_t kCategoryGenerator = 12;

// A missing stream list counts as 0 channels, so the channel loops bounded by this count never
// touch a null list.
std::int32_t CountOf(const Containers::IConstVector<IAudioStream>* streams) // audio thread
{
    return streams != nullptr ? streams->GetCount() : 0;
}

// A limit of 0 or more lowers a channel count.
std::int32_t Limit(std::int32_t count, std::int32_t limit) // audio thread
{
    // Limit(6, 2) gives 2, Limit(2, 6) stays 2, and Limit(6, -1) stays 6 because a negative limit
    // means none.
    return limit >= 0 && limit < count ? limit : count;
}

// Sums over the slots are built in 64 bits and clipped here, so a large total ends at the int32
// limit instead of wrapping to a negative number.
std::int32_t SaturateToInt32(std::int64_t value) // audio thread
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// ---- CPluginsChainSlot ----

CPluginsChainSlot::~CPluginsChainSlot()
{
    Clear();
}

// Drops one reference, through the queue when there is one. A null item, as when an empty slot
// gets its first value, is ignored.
void CPluginsChainSlot::ReleaseItem(ICustomPropertyItem* item) // audio thread
{
    if (item == nullptr)
        return;
    // Releasing in place is the last resort of a full queue.
    if (m_pReleaseQueue == nullptr || !m_pReleaseQueue->PushRelease(item))
        item->Release();
}

void CPluginsChainSlot::SetValue(ICustomPropertyItem* item) // audio thread
{
    // The new item is referenced before the previous one is released, so setting the item the slot
    // already holds cannot drop its last reference in between.
    ICustomPropertyItem* previous = m_pValue;
    if (item != nullptr)
        item->AddRef();
    m_pValue = item;
    m_pPlugin = nullptr;
    m_pIOMap = nullptr;
    m_pOptions = nullptr;
    if (item != nullptr)
    {
        // The DSP side's copy of a value is its own: the map keeps its routing scratch
        // and the plug-in is driven through it, so both are reached without const.
        auto& value = const_cast<DataModel::Objects::IDynamicPropertyValue&>(item->Get());
        // These three pointers belong to the value and hold no reference of their own: they are
        // valid only while m_pValue keeps the item. Each may be null and is tested before use.
        m_pPlugin = static_cast<Plugin::IAudioPlugin*>(value.GetInterface(Plugin::IAudioPlugin::kInterfaceID));
        m_pIOMap = static_cast<DSP::CProcessorIOMap*>(value.GetInterface(DSP::CProcessorIOMap::kInterfaceID));
        m_pOptions = static_cast<Plugin::IAudioProcessingOptions*>(
            value.GetInterface(Plugin::IAudioProcessingOptions::kInterfaceID));
    }
    // The latency of the new value is not known until UpdateLatency runs; until then the slot
    // reports 0.
    m_Latency = 0;
    ReleaseItem(previous);
}

// Does not use the queue, so the value may be destroyed inside this call. The fields are emptied
// before the release, and a second call, as from the destructor after the chain has cleared its
// slots, finds null and does nothing.
void CPluginsChainSlot::Clear()
{
    ICustomPropertyItem* previous = m_pValue;
    m_pValue = nullptr;
    m_pPlugin = nullptr;
    m_pIOMap = nullptr;
    m_pOptions = nullptr;
    m_Latency = 0;
    if (previous != nullptr)
        previous->Release();
}

void CPluginsChainSlot::SetChannelLimits(std::int32_t maxInputs, std::int32_t maxOutputs) // audio thread
{
    m_MaxInputs = maxInputs;
    m_MaxOutputs = maxOutputs;
}

Plugin::IAudioProcessor* CPluginsChainSlot::GetAudioProcessor() const
{
    return m_pPlugin != nullptr ? &m_pPlugin->GetAudioProcessor() : nullptr;
}

void CPluginsChainSlot::UpdateLatency() const // audio thread
{
    // A negative latency from the options means they set none. An explicit 0 counts as set and
    // overrides the plug-in's own figure.
    const std::int32_t optionsLatency = m_pOptions != nullptr ? m_pOptions->GetLatency() : -1;
    if (optionsLatency >= 0)
        m_Latency = optionsLatency;
    else if (m_pPlugin != nullptr)
        m_Latency = m_pPlugin->GetAudioProcessor().GetLatency();
    else
        m_Latency = 0;
}

// Works on the latency stored by the last UpdateLatency. ProcessBlock subtracts these figures from
// the chain's total to find how long each channel must still be delayed.
std::int32_t CPluginsChainSlot::GetChannelLatency(std::int32_t channel) const // audio thread
{
    if (m_Latency == 0)
        return 0;
    if (m_pPlugin == nullptr)
        return m_Latency;
    // A map with its own output routing decides alone: a channel with a source carries the slot's
    // latency, one without (negative source) does not.
    if (m_pIOMap != nullptr && m_pIOMap->GetOutputsCount() >= 0)
        return m_pIOMap->GetOutputSource(channel) >= 0 ? m_Latency : 0;
    // With 2 plug-in outputs, channels 0 and 1 are late and channel 2 is not. With 1 output and a
    // spread count of 2, channels 0 and 1 are both late, as Process copies the first onto the
    // second.
    const std::int32_t outputs =
        Limit(m_pPlugin->GetAudioProcessor().GetCurrentIOConfiguration().GetOutputs().GetCount(), m_MaxOutputs);
    // A mono output reaches the channels it is spread to.
    if ((channel >= outputs && outputs != 1) || (outputs == 1 && channel >= m_SpreadCount))
        return 0;
    return m_Latency;
}

std::int32_t CPluginsChainSlot::GetTailLength() const // audio thread
{
    // The options are asked before the plug-in, so they can declare an endless tail even for a
    // slot that holds none.
    if (m_pOptions != nullptr && m_pOptions->GetInfiniteTail())
        return -1;
    if (m_pPlugin != nullptr)
        return m_pPlugin->GetAudioProcessor().GetTailLength();
    return 0;
}

bool CPluginsChainSlot::IsSoundSource() const // audio thread
{
    if (m_pPlugin == nullptr)
        return false;
    const std::int32_t category = m_pPlugin->GetProductInfo().GetCategory();
    return category == kCategoryInstrument || category == kCategoryMIDIProcessor || category == kCategoryGenerator;
}

void CPluginsChainSlot::Process(const CProcessData& data,
                                Containers::IVector<IAudioStream>* spareOutputs) // audio thread
{
    if (m_pPlugin == nullptr)
        return;
    Plugin::IAudioProcessor& processor = m_pPlugin->GetAudioProcessor();
    // With muting on, host outputs the plug-in does not write are cleared instead of passed
    // through, and a mono output is not spread.
    const bool mute = m_pIOMap != nullptr && m_pIOMap->GetMuteUnusedChannels();
    const std::int32_t length = std::max(data.sampleCount, 0);
    const std::int32_t hostInputs = CountOf(data.inputs);
    const std::int32_t hostOutputs = CountOf(data.outputs);

    if (m_pIOMap != nullptr && m_pIOMap->IsActive())
    {
        m_pIOMap->Process(processor, data, spareOutputs, m_MaxInputs, m_MaxOutputs);
    }
    else
    {
        const IIOConfiguration& configuration = processor.GetCurrentIOConfiguration();
        // Three bounds apply: the plug-in's own channel count, the limit set by ApplySlotValue and
        // what the host brings. A plug-in with 6 inputs, a limit of 2 and 1 host input sees 1.
        const std::int32_t inputs = std::min(Limit(configuration.GetInputs().GetCount(), m_MaxInputs), hostInputs);
        const std::int32_t outputs = std::min(Limit(configuration.GetOutputs().GetCount(), m_MaxOutputs), hostOutputs);
        Containers::TConstVectorRange<IAudioStream> inputView(data.inputs, 0, inputs);
        Containers::TVectorRange<IAudioStream> outputView(data.outputs, 0, outputs);
        // The plug-in gets a copy of the block record whose lists are narrowed to those counts,
        // while the caller's record stays as it was. The views live on the stack, so they are
        // valid only during this call. A missing list stays null rather than becoming an empty
        // view.
        CProcessData block = data;
        block.inputs = data.inputs != nullptr ? &inputView : nullptr;
        block.outputs = data.outputs != nullptr ? &outputView : nullptr;
        processor.Process(block);
        // Host outputs the plug-in does not write carry the host input of that number.
        for (std::int32_t c = outputs; c < hostOutputs; ++c)
        {
            // From the second plug-in of the chain on, inputs and outputs are the same list, so
            // source and target here are one stream and the channel keeps what the earlier slots
            // left in it.
            IAudioStream& output = data.outputs->GetAt(c);
            if (!mute && c < hostInputs)
                CopyAudioStream(data.inputs->GetAt(c), output, length);
            else
                ClearAudioStreamSamples(output, length);
        }
    }

    // Spreading applies only to a plug-in with exactly one output, and not when the map routes the
    // outputs itself or mutes unused ones.
    if ((m_pIOMap != nullptr && m_pIOMap->GetOutputsCount() >= 0) || mute ||
        processor.GetCurrentIOConfiguration().GetOutputs().GetCount() != 1)
        return;
    // With 4 host outputs and a spread count of 2, channel 1 becomes a copy of channel 0, while
    // channels 2 and 3 keep what they had.
    const std::int32_t spread = std::min(hostOutputs, m_SpreadCount);
    for (std::int32_t c = 1; c < spread; ++c)
        CopyAudioStream(data.outputs->GetAt(0), data.outputs->GetAt(c), length);
}

// ---- CPluginsChainFilter ----

CPluginsChainFilter::CPluginsChainFilter(const IProcessInfo& configurations, const CPluginsChainSettings& settings)
    : m_SlotCount(std::max(settings.slotCount, 0))
    , m_Slots(new CPluginsChainSlot[static_cast<std::size_t>(std::max(settings.slotCount, 0))])
    , m_IOConfigurations(configurations)
    , m_IOMapper(settings.ioMappingConfig != nullptr ? *settings.ioMappingConfig : CAutoAudioIOMapper())
    , m_pReleaseQueue(&System::GetSharedReleaseQueue())
{
    // Runs after all members are initialised, as it hands out the release queue and the address of
    // the mapper.
    BuildSlots(settings);
}

CPluginsChainFilter::CPluginsChainFilter(const CPluginsChainFilter& other)
    : IFilter(other)
    , CBaseCoreDSPFilter(other)
    , m_SlotCount(other.m_SlotCount)
    , m_Slots(new CPluginsChainSlot[static_cast<std::size_t>(other.m_SlotCount)])
    , m_IOConfigurations(other.m_IOConfigurations)
    , m_SpareStreams(other.m_SpareStreams)
    , m_ExtraOutputs(other.m_ExtraOutputs)
    , m_LatencyLines(other.m_LatencyLines)
    , m_pMIDIRouter(other.m_pMIDIRouter)
    , m_RouterBase(other.m_RouterBase)
    , m_IOMapper(other.m_IOMapper)
    , m_pReleaseQueue(other.m_pReleaseQueue)
    , m_Inputs(other.m_Inputs)
    , m_ChainOutputs(other.m_ChainOutputs)
{
    // The new slots hold no values; they fill when SetInputParams hands this copy its own items.
    for (std::int32_t i = 0; i < m_SlotCount; ++i)
        m_Slots[i].SetReleaseQueue(m_pReleaseQueue);
    m_LatencyLines.Setup(other.m_LatencyLines.GetMaxDelay());
    // Sized alike; each block names its own streams.
    m_Outputs.SetCount(other.m_Outputs.GetCount());
    // The descriptors were copied naming the source's metadata: they take their own.
    if (other.m_pMetadata != nullptr)
    {
        // Clone returns the base interface. If the result is not of the expected type it is
        // deleted here, and the descriptors below are attached to null rather than left on the
        // source's metadata.
        Runtime::IClonableNamedObjectsFactory* clone = other.m_pMetadata->Clone();
        m_pMetadata.reset(dynamic_cast<CMTSharedMetadata*>(clone));
        if (m_pMetadata == nullptr)
            delete clone;
    }
    auto& infos = m_InputCustomPropertiesInfo.GetVector();
    for (std::int32_t i = 0; i < infos.GetCount(); ++i)
        infos[i].AttachMetadata(m_pMetadata.get(), false);
}

CPluginsChainFilter::~CPluginsChainFilter()
{
    // The slots are declared before the mapper and the metadata and would be destroyed after them.
    // Clearing here releases the values while both still exist.
    for (std::int32_t i = 0; i < m_SlotCount; ++i)
        m_Slots[i].Clear();
}

void CPluginsChainFilter::BuildSlots(const CPluginsChainSettings& settings)
{
    for (std::int32_t i = 0; i < m_SlotCount; ++i)
        m_Slots[i].SetReleaseQueue(m_pReleaseQueue);

    // One metadata object serves the descriptors of all slots. The chain owns it, and the
    // descriptors receive its plain pointer.
    m_pMetadata = std::make_unique<CMTSharedMetadata>();
    if (settings.lockedMetadata)
        m_pMetadata->AddLockedParam(false);
    if (settings.readOnlyMetadata)
        m_pMetadata->AddReadOnlyParam();
    if (settings.isReferenceMetadata)
        m_pMetadata->AddIsReferenceParam();
    PluginHost::RegisterPluginFileLoaders(*m_pMetadata);
    if (settings.extraFactory != nullptr)
        m_pMetadata->AddObjectsFactory(*settings.extraFactory);
    m_pMetadata->AddObjectsFactory(CAutoAudioIOMappingFactory(&m_IOMapper));

    auto& infos = m_InputCustomPropertiesInfo.GetVector();
    infos.SetSize(m_SlotCount);
    for (std::int32_t i = 0; i < m_SlotCount; ++i)
    {
        infos[i].AttachMetadata(m_pMetadata.get(), false);
        if (settings.fixedValue != nullptr)
            infos[i].SetDefaultValue(*settings.fixedValue);
    }

    if (!settings.bypassParams)
        return;
    CMTSharedMetadata bypassMetadata;
    if (settings.lockedMetadata)
        bypassMetadata.AddLockedParam(false);
    DataModel::Objects::CParamInfo bypass(DataModel::Objects::kParamBoolean, "Bypass", nullptr, nullptr,
                                          new DataModel::Objects::CEnumToText("Active;Bypassed"), 0.0, 1.0, 0.0,
                                          nullptr, settings.lockedMetadata ? &bypassMetadata : nullptr);
    auto& params = m_InputParamsInfo.GetVector();
    params.SetSize(m_SlotCount);
    for (std::int32_t i = 0; i < m_SlotCount; ++i)
    {
        params[i] = bypass;
        // A single slot keeps the plain name "Bypass"; two slots get "Bypass 1" and "Bypass 2",
        // counted from 1.
        if (m_SlotCount >= 2)
        {
            Core::CCharString name;
            name.Format("Bypass %d", i + 1);
            params[i].SetName(name.GetString());
        }
    }
}

// Running out of memory gives null, which the caller has to expect; other exceptions pass through.
IFilter* CPluginsChainFilter::Clone() const
{
    try
    {
        return new CPluginsChainFilter(*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

const IConstFilterProductInfo& CPluginsChainFilter::GetProductInfo() const
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "Revozev Areraze", "2", kBuiltInFilterCopyright, "",
                                         kBuiltInFilterCategory, "");
    return info;
}

// The slots keep their values, so a later set-up can start the same plug-ins again and size the
// streams anew.
void CPluginsChainFilter::Release()
{
    for (std::int32_t i = 0; i < m_SlotCount; ++i)
        if (Plugin::IAudioProcessor* processor = m_Slots[i].GetAudioProcessor())
            processor->Stop();
    m_SpareStreams.GetVector().SetSize(0, true);
    m_ExtraOutputs.GetVector().SetSize(0, true);
    m_Outputs.SetCount(0);
}

void CPluginsChainFilter::SetInputParams(const IConstFilterProperties& properties) // audio thread
{
    // Without a sample rate there is nothing to fit a plug-in to, so changes that come this early
    // are dropped, not stored.
    if (m_SampleRate <= 0.0)
        return;
    const auto& values = properties.GetCustomProperties();
    const auto& changed = properties.GetDirtyFlags(kCustomPropertiesKind);
    // A scratch set may hold empty entries; the framework's sets tell them apart.
    const auto* items = dynamic_cast<const CCustomPropertyItems*>(&values);
    // The set may describe fewer properties than there are slots, or carry fewer flags; the
    // smallest count keeps the three lists within range.
    const std::int32_t slots = std::min({m_SlotCount, values.GetCount(), changed.GetCount()});
    bool applied = false;
    for (std::int32_t i = 0; i < slots; ++i)
    {
        if (!changed.GetAt(i).IsDirty())
            continue;
        ApplySlotValue(i, items != nullptr ? items->GetItem(i) : &values.GetValue(i), properties);
        applied = true;
    }
    if (applied)
    {
        // Looks at every slot again, not just the changed ones, because emptying one slot does not
        // mean that the others are empty.
        m_AnyPlugin = false;
        for (std::int32_t i = 0; i < m_SlotCount; ++i)
            m_AnyPlugin = m_AnyPlugin || m_Slots[i].HasPlugin();
    }

    // Bypass changes come after the slot values, so they reach the plug-ins that are in the slots
    // now, not those just replaced.
    const auto& params = properties.GetParamsValues();
    const auto& paramChanged = properties.GetDirtyFlags(kParamsKind);
    const std::int32_t bypasses = std::min({m_SlotCount, params.GetCount(), paramChanged.GetCount()});
    for (std::int32_t i = 0; i < bypasses; ++i)
    {
        if (!paramChanged.GetAt(i).IsDirty())
            continue;
        // The parameter is a number used as a switch: 0.5 still means active, anything above it
        // bypassed.
        if (Plugin::IAudioProcessor* processor = m_Slots[i].GetAudioProcessor())
            processor->SetBypass(params.GetValue(i) > 0.5);
    }
}

void CPluginsChainFilter::ApplySlotValue(std::int32_t index, ICustomPropertyItem* item,
                                         const IConstFilterProperties& properties) // audio thread
{
    CPluginsChainSlot& slot = m_Slots[index];
    // Has to come first: the processor asked for below is the one of the new value.
    slot.SetValue(item);
    const IIOConfiguration& configuration = GetCurrentIOConfiguration();
    const std::int32_t inputs = configuration.GetInputs().GetCount();
    const std::int32_t outputs = configuration.GetOutputs().GetCount();
    if (Plugin::IAudioProcessor* processor = slot.GetAudioProcessor())
    {
        CAudioInitInfo requested;
        requested.sampleRate = m_SampleRate;
        requested.maxBlockSize = m_MaxBlockSize;
        requested.inputChannels = inputs;
        requested.outputChannels = outputs;
        // The mapper matches the chain's channel counts to the configurations the plug-in offers.
        // Its answer becomes the slot's limits, which both Process and GetChannelLatency apply.
        const CAudioInitInfo adapted = m_IOMapper.Adjust(processor->GetIOConfigurations(), requested);
        slot.SetChannelLimits(adapted.inputChannels, adapted.outputChannels);
        const auto& params = properties.GetParamsValues();
        // A plug-in that has just arrived knows nothing of the current bypass, so it is told here
        // even when the parameter itself is not marked as changed.
        if (params.GetCount() > index)
            processor->SetBypass(params.GetValue(index) > 0.5);
    }
    // A mono plug-in is spread over the channels that exist on both sides: 2 inputs and 2 outputs
    // give 2, while 1 input and 2 outputs give 1, so nothing is copied.
    slot.SetSpreadCount(std::min(inputs, outputs));
}

const IProcessInfo& CPluginsChainFilter::GetIOConfigurations() const
{
    return m_IOConfigurations;
}

std::int32_t CPluginsChainFilter::GetTailLength() const // audio thread
{
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < m_SlotCount; ++i)
    {
        const std::int32_t tail = m_Slots[i].GetTailLength();
        // One endless tail makes the whole chain endless, whatever the other slots report.
        if (tail < 0)
            return -1;
        total += tail;
    }
    return SaturateToInt32(total);
}

// Differs from asking whether the total is 0 only when latencies of opposite sign cancel out, such
// as 64 and -64; single channels may then still need a delay.
bool CPluginsChainFilter::AnySlotLatency() const // audio thread
{
    for (std::int32_t i = 0; i < m_SlotCount; ++i)
        if (m_Slots[i].HasPlugin() && m_Slots[i].GetLatency() != 0)
            return true;
    return false;
}

// Not a pure query: it refreshes the latency stored in each slot, which AnySlotLatency and
// GetChannelLatency read afterwards. Slots without a plug-in are refreshed too but add nothing to
// the sum.
std::int32_t CPluginsChainFilter::GetLatency() const // audio thread
{
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < m_SlotCount; ++i)
    {
        const CPluginsChainSlot& slot = m_Slots[i];
        slot.UpdateLatency();
        if (slot.HasPlugin())
            total += slot.GetLatency();
    }
    return SaturateToInt32(total);
}

void CPluginsChainFilter::SetMIDIRouter(IPluginsChainMIDIRouter* router, std::int32_t routerBase)
{
    m_pMIDIRouter = router;
    m_RouterBase = routerBase;
}

void CPluginsChainFilter::SetReleaseQueue(Core::CDeferredReleaseQueue& queue)
{
    m_pReleaseQueue = &queue;
    for (std::int32_t i = 0; i < m_SlotCount; ++i)
        m_Slots[i].SetReleaseQueue(&queue);
}

// Used at set-up, where the vectors may allocate. Blocks afterwards only adjust the length of the
// streams made here.
void CPluginsChainFilter::SizeStreams(CStreams& streams, std::int32_t count, std::int32_t length)
{
    auto& vector = streams.GetVector();
    vector.SetSize(count, true);
    for (std::int32_t i = 0; i < count; ++i)
    {
        vector[i].SetLength(length, true);
        vector[i].SetSilent(true);
    }
}

void CPluginsChainFilter::OnSetup(const CProcessSetup& setup, bool)
{
    for (std::int32_t i = 0; i < m_SlotCount; ++i)
        if (Plugin::IAudioProcessor* processor = m_Slots[i].GetAudioProcessor())
            processor->Start();

    const IIOConfiguration& configuration = GetCurrentIOConfiguration();
    m_Inputs = configuration.GetInputs().GetCount();
    m_ChainOutputs = configuration.GetOutputs().GetCount();
    const std::int32_t block = setup.maxBlockSize > 0 ? setup.maxBlockSize : kDefaultBlockSize;
    // Plug-ins after the first read the chain's outputs as their inputs, so that list must be as
    // wide as the wider side. With 6 inputs and 2 outputs it is 6 wide and 4 extra streams stand
    // in for the missing outputs; with 2 inputs and 6 outputs there are no extras.
    const std::int32_t widest = std::max(m_Inputs, m_ChainOutputs);
    const std::int32_t extras = std::max(m_Inputs - m_ChainOutputs, 0);
    try
    {
        // Room for the latency the slots report now, so that blocks need not grow it.
        m_LatencyLines.Setup(std::max(kLatencyLinesCapacity, GetLatency()), m_ChainOutputs);
        m_LinesIdle = true;
        m_LinesClear = true;
        SizeStreams(m_SpareStreams, widest, block);
        SizeStreams(m_ExtraOutputs, extras, block);
        m_Outputs.SetCount(widest);
        // Entries below m_ChainOutputs are left open, as they name streams that only a block
        // brings. In the case of 6 inputs and 2 outputs, entries 2 to 5 point at extra streams 0
        // to 3.
        for (std::int32_t k = m_ChainOutputs; k < widest; ++k)
            m_Outputs.SetItem(k, &m_ExtraOutputs, k - m_ChainOutputs);
    }
    catch (const std::bad_alloc&)
    {
        // Without its streams the chain runs only the outputs the block brings.
        m_SpareStreams.GetVector().SetSize(0, true);
        m_ExtraOutputs.GetVector().SetSize(0, true);
        m_Outputs.SetCount(0);
    }
}

void CPluginsChainFilter::ProcessBlock(const CProcessData& data) // audio thread
{
    if (data.variations != nullptr)
        SetInputParams(data.variations->GetStartValues());
    const std::int32_t length = std::max(data.sampleCount, 0);
    // Without plug-ins and with silent delay lines the chain is a plain copy.
    if (!m_AnyPlugin && m_LinesIdle)
    {
        if (data.inputs != nullptr && data.outputs != nullptr)
            CopyAudioStreams(*data.inputs, *data.outputs, length);
        // This early way out must apply the end values as well, or a plug-in arriving with them
        // would be missed.
        if (data.variations != nullptr)
            SetInputParams(data.variations->GetEndValues());
        return;
    }
    // Must precede the delay line step, which relies on the slot latencies this call refreshes.
    const std::int32_t total = GetLatency();

    auto& spares = m_SpareStreams.GetVector();
    for (std::int32_t i = 0; i < spares.GetCount(); ++i)
        spares[i].SetLength(length);
    auto& extras = m_ExtraOutputs.GetVector();
    for (std::int32_t i = 0; i < extras.GetCount(); ++i)
        extras[i].SetLength(length);
    // The outputs mapper names the block's outputs first, then the extra channels; a
    // block with fewer outputs than the configuration hands over only what it has.
    const std::int32_t blockOutputs = std::min(CountOf(data.outputs), m_ChainOutputs);
    // With 2 chain outputs, 4 extras and a block that brings 1 output, the list has 5 entries:
    // entry 0 is the block's stream and entries 1 to 4 are extras 0 to 3. It is rebuilt for each
    // block because the streams and their number may change.
    const std::int32_t mapped = blockOutputs + extras.GetCount();
    m_Outputs.SetCount(mapped);
    for (std::int32_t k = 0; k < blockOutputs; ++k)
        m_Outputs.SetItem(k, data.outputs, k);
    for (std::int32_t k = blockOutputs; k < mapped; ++k)
        m_Outputs.SetItem(k, &m_ExtraOutputs, k - blockOutputs);

    // The slots get a changed copy of the block. The MIDI output is cleared, so a slot has one
    // only if the router sets it, and the variations are removed because they describe the chain's
    // own properties, not a plug-in's.
    CProcessData chain = data;
    chain.outputs = &m_Outputs;
    chain.midiOutput = nullptr;
    chain.variations = nullptr;
    bool processed = false;
    for (std::int32_t i = 0; i < m_SlotCount; ++i)
    {
        CPluginsChainSlot& slot = m_Slots[i];
        if (!slot.HasPlugin())
            continue;
        // The router is handed the block's original MIDI input, since the record may still carry
        // what it set for the slot before.
        if (m_pMIDIRouter != nullptr)
            m_pMIDIRouter->Route(m_RouterBase + i, data.midiInput, chain);
        slot.Process(chain, &m_SpareStreams);
        // Set after the first plug-in has run: from then on the slots read what the previous one
        // wrote.
        chain.inputs = &m_Outputs;
        processed = true;
    }
    // Reached without a plug-in while the delay lines are not yet idle: the input is copied
    // through and the lines below still pass the block.
    if (!processed && data.inputs != nullptr && data.outputs != nullptr)
        CopyAudioStreams(*data.inputs, *data.outputs, length);

    // Channels that skip a slot's latency are delayed by it, so that all stay aligned.
    // Clear lines held at 0 would pass the block in place unchanged: they are skipped
    // while no slot has latency.
    if (data.outputs != nullptr && m_LatencyLines.GetChannelCount() > 0 &&
        !(m_LinesClear && total == 0 && !AnySlotLatency()))
    {
        m_LatencyLines.SetAllDelays(total);
        // Only the lines that reach an output pass the block and clear themselves.
        bool allZero = m_LatencyLines.GetChannelCount() <= data.outputs->GetCount();
        // Example: slot 0 adds 64 samples to channels 0 and 1, slot 1 adds 32 to channel 0 only.
        // The total is 96, so channel 0 needs no delay and channel 1 gets 96 - 64 = 32.
        for (std::int32_t c = 0; c < m_LatencyLines.GetChannelCount(); ++c)
        {
            std::int32_t skipped = total;
            for (std::int32_t i = 0; i < m_SlotCount; ++i)
                if (m_Slots[i].HasPlugin())
                    skipped -= m_Slots[i].GetChannelLatency(c);
            m_LatencyLines.SetDelay(c, skipped);
            allZero = allZero && m_LatencyLines.GetDelay(c) == 0;
        }
        CProcessData lines;
        // The lines work in place on the block's own outputs, so they have to run after the last
        // slot has written.
        lines.inputs = data.outputs;
        lines.outputs = data.outputs;
        lines.sampleCount = length;
        m_LatencyLines.Process(lines);
        // Lines with no delay clear themselves as they pass the block.
        m_LinesIdle = total == 0;
        m_LinesClear = allZero;
    }
    else if (m_LatencyLines.GetChannelCount() == 0)
    {
        // With no lines there is nothing left to drain, so the plain copy path is open as soon as
        // no slot holds a plug-in.
        m_LinesIdle = true;
    }

    if (data.variations != nullptr)
        SetInputParams(data.variations->GetEndValues());
}

bool CPluginsChainFilter::GeneratesSound() const // audio thread
{
    for (std::int32_t i = 0; i < m_SlotCount; ++i)
        if (m_Slots[i].IsSoundSource())
            return true;
    return false;
}

// Every kind of plug-in counts here, not just instruments, unlike GeneratesSound, which asks for
// the category.
bool CPluginsChainFilter::ConsumesMIDI() const // audio thread
{
    return m_AnyPlugin;
}

} // namespace Corvel::Audio::DSP::Filters
