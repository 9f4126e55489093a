/*
 * Runs a plug-in on the host's streams through one channel map per direction. For a mapped
 * direction Process refills a mapper in each block, so the plug-in sees host streams in its own
 * channel order, with silence or a discard stream for unmapped channels; afterwards it completes
 * the host outputs. The inverse lists m_InputReaders and m_OutputSources are derived from the maps
 * and tell which plug-in channel uses a host channel, so a change to a map or count must be
 * followed by a rebuild. Read fills a copy from a document and then assigns it.
 */
#include "Audio/PluginHost/CProcessorIOMap.h"

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CEmptyStreams.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "Containers/TVectorRange.h"
#include "Serialization/CItemNameBuilder.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TVectorSerializer.h"

#include <algorithm>
#include <new>

namespace Corvel::Audio::DSP {

namespace {

using ChannelMap = std::vector<std::int32_t>;

constexpr const char* kInputsCountName = "inputsCount";
constexpr const char* kOutputsCountName = "outputsCount";
constexpr const char* kInputsMapName = "inputsMap";
constexpr const char* kOutputsMapName = "outputsMap";
constexpr const char* kMuteName = "muteUnusedChannels";

// -1 is valid for both, as "no mapping" for a count and "unmapped" for a channel. The upper bounds
// differ by one: a count may be 1024, while channel numbers end at 1023.
bool IsValidCount(std::int32_t count) { return count >= -1 && count <= CProcessorIOMap::kMaxChannels; }
bool IsValidChannel(std::int32_t channel) { return channel >= -1 && channel < CProcessorIOMap::kMaxChannels; }

std::int32_t SizeOf(const ChannelMap& map) { return static_cast<std::int32_t>(map.size()); }

// Reads one direction's map: "<item>Count", then the entries "<item>0"... into it. A
// count or channel number out of bounds marks the document hostile.
class CChannelMapReader : public virtual Serialization::IDeSerialize
{
public:
    CChannelMapReader(ChannelMap& map, const char* itemName)
        : m_Map(map)
        , m_ItemName(itemName)
    {
    }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        Serialization::CItemNameBuilder names(m_ItemName);
        std::int32_t count = 0;
        const bool counted = stream.ReadInt32(names.GetCountName(), count);
        if (counted)
        {
            if (count < 0 || count > CProcessorIOMap::kMaxChannels)
            {
                hostile = true;
                return false;
            }
            // The bound is checked before this resize, so a document can ask for 1024 entries at
            // most. Existing entries stay as fallbacks for numbers missing below; added ones start
            // unmapped.
            m_Map.resize(static_cast<std::size_t>(count), -1);
        }
        else if (!stream.IsPartial())
        {
            // A partial stream without a count goes on with the map's present size, so single
            // entries can still be updated.
            return false;
        }
        bool everyEntry = true;
        for (std::int32_t i = 0; i < SizeOf(m_Map); ++i)
        {
            std::int32_t channel = -1;
            if (!stream.ReadInt32(names.GetItemName(i), channel))
            {
                // The entry keeps its current value and reading goes on, so one gap does not lose
                // the entries after it.
                everyEntry = false;
                continue;
            }
            if (!IsValidChannel(channel))
            {
                hostile = true;
                return false;
            }
            m_Map[static_cast<std::size_t>(i)] = channel;
        }
        // A missing count gives false even for a partial stream; Read accepts that case in its own
        // return value.
        return counted && (everyEntry || stream.IsPartial());
    }

    // DeSerialize also returns false for a merely incomplete map, so the caller needs this flag to
    // tell a document it must reject from one with gaps.
    bool hostile = false;

private:
    ChannelMap& m_Map;
    const char* m_ItemName;
};

} // namespace

CProcessorIOMap::CProcessorIOMap() = default;
// The default copy also takes over the mappers' items from the last block. Process sets the items
// of a mapped direction again before it uses them, so the old ones play no part.
CProcessorIOMap::CProcessorIOMap(const CProcessorIOMap& other) = default;
CProcessorIOMap& CProcessorIOMap::operator=(const CProcessorIOMap& other) = default;
CProcessorIOMap::~CProcessorIOMap() = default;

void CProcessorIOMap::RebuildInverse(ChannelMap& inverse, const ChannelMap& map, std::int32_t count)
{
    // Everything is cleared first, because a remapped channel would otherwise leave its old host
    // entry behind.
    std::fill(inverse.begin(), inverse.end(), -1);
    // The count can be -1, and after a read it can differ from the map's size, so the smaller of
    // the two limits the loop.
    const std::int32_t covered = std::min(count, SizeOf(map));
    for (std::int32_t i = 0; i < covered; ++i)
    {
        const std::int32_t host = map[static_cast<std::size_t>(i)];
        // Later channels overwrite earlier ones, so the map {0, 0} gives inverse[0] = 1. Unmapped
        // entries and hosts past the end of the inverse are skipped; callers size it beforehand.
        if (host >= 0 && host < SizeOf(inverse))
            inverse[static_cast<std::size_t>(host)] = i;
    }
}

// Sizes the inverse by the largest host number in use. The map {3, -1, 0} with count 3 gives four
// entries, {2, -1, -1, 0}; a map without any host gives an empty inverse.
void CProcessorIOMap::ResizeInverseToMap(ChannelMap& inverse, const ChannelMap& map, std::int32_t count)
{
    std::int32_t largest = -1;
    const std::int32_t covered = std::min(count, SizeOf(map));
    for (std::int32_t i = 0; i < covered; ++i)
        largest = std::max(largest, map[static_cast<std::size_t>(i)]);
    inverse.assign(static_cast<std::size_t>(largest + 1), -1);
    RebuildInverse(inverse, map, count);
}

void CProcessorIOMap::ResizeInputs(std::int32_t count)
{
    // A count of -1 becomes size 0, which empties the map and the mapper.
    const std::int32_t size = std::max(count, 0);
    m_InputsMap.resize(static_cast<std::size_t>(size), -1);
    m_InputMapper.SetCount(size);
}

void CProcessorIOMap::ResizeOutputs(std::int32_t count)
{
    const std::int32_t size = std::max(count, 0);
    m_OutputsMap.resize(static_cast<std::size_t>(size), -1);
    m_OutputMapper.SetCount(size);
    // One discard stream per plug-in output, so unmapped outputs do not write into the same one.
    m_DiscardStreams.GetVector().SetSize(size, true);
}

void CProcessorIOMap::SetInputsCount(std::int32_t count)
{
    if (count == m_InputsCount || !IsValidCount(count))
        return;
    const bool wasMapped = m_InputsCount >= 0;
    m_InputsCount = count;
    ResizeInputs(count);
    if (wasMapped)
    {
        // The inverse needs no growth here: added entries are -1, and a smaller count only takes
        // hosts away. Going from 2 to 4 inputs keeps channels 0 and 1 and leaves 2 and 3 unmapped.
        RebuildInverse(m_InputReaders, m_InputsMap, m_InputsCount);
        return;
    }
    // Coming from no mapping, map and inverse are the same identity list, so both are filled in
    // one pass without a rebuild.
    m_InputReaders.resize(m_InputsMap.size());
    for (std::int32_t i = 0; i < SizeOf(m_InputsMap); ++i)
        m_InputsMap[static_cast<std::size_t>(i)] = m_InputReaders[static_cast<std::size_t>(i)] = i;
}

void CProcessorIOMap::SetOutputsCount(std::int32_t count)
{
    if (count == m_OutputsCount || !IsValidCount(count))
        return;
    const bool wasMapped = m_OutputsCount >= 0;
    m_OutputsCount = count;
    ResizeOutputs(count);
    if (wasMapped)
    {
        RebuildInverse(m_OutputSources, m_OutputsMap, m_OutputsCount);
        return;
    }
    m_OutputSources.resize(m_OutputsMap.size());
    for (std::int32_t i = 0; i < SizeOf(m_OutputsMap); ++i)
        m_OutputsMap[static_cast<std::size_t>(i)] = m_OutputSources[static_cast<std::size_t>(i)] = i;
}

std::int32_t CProcessorIOMap::GetInputChannel(std::int32_t pluginInput) const
{
    // Tests the map's size and not the count, since a map read from a document may be shorter than
    // its count.
    if (m_InputsCount < 0 || pluginInput < 0 || pluginInput >= SizeOf(m_InputsMap))
        return -1;
    return m_InputsMap[static_cast<std::size_t>(pluginInput)];
}

std::int32_t CProcessorIOMap::GetOutputChannel(std::int32_t pluginOutput) const
{
    if (m_OutputsCount < 0 || pluginOutput < 0 || pluginOutput >= SizeOf(m_OutputsMap))
        return -1;
    return m_OutputsMap[static_cast<std::size_t>(pluginOutput)];
}

void CProcessorIOMap::SetInputChannel(std::int32_t pluginInput, std::int32_t hostInput)
{
    if (pluginInput < 0 || pluginInput >= SizeOf(m_InputsMap) || !IsValidChannel(hostInput))
        return;
    m_InputsMap[static_cast<std::size_t>(pluginInput)] = hostInput;
    // Growth has to come before the rebuild, which skips hosts past the end. With -1 the condition
    // is false, so unmapping never resizes.
    if (hostInput >= SizeOf(m_InputReaders))
        m_InputReaders.resize(static_cast<std::size_t>(hostInput) + 1, -1);
    // Setting one entry would not be enough. If inputs 0 and 1 both read host 2 and input 1 moves
    // away, host 2 must fall back to input 0, which only a pass over the whole map finds.
    RebuildInverse(m_InputReaders, m_InputsMap, m_InputsCount);
}

void CProcessorIOMap::SetOutputChannel(std::int32_t pluginOutput, std::int32_t hostOutput)
{
    if (pluginOutput < 0 || pluginOutput >= SizeOf(m_OutputsMap) || !IsValidChannel(hostOutput))
        return;
    m_OutputsMap[static_cast<std::size_t>(pluginOutput)] = hostOutput;
    if (hostOutput >= SizeOf(m_OutputSources))
        m_OutputSources.resize(static_cast<std::size_t>(hostOutput) + 1, -1);
    RebuildInverse(m_OutputSources, m_OutputsMap, m_OutputsCount);
}

std::int32_t CProcessorIOMap::GetOutputSource(std::int32_t hostOutput) const
{
    if (hostOutput < 0 || hostOutput >= SizeOf(m_OutputSources))
        return -1;
    return m_OutputSources[static_cast<std::size_t>(hostOutput)];
}

std::int32_t CProcessorIOMap::GetInputReader(std::int32_t hostInput) const
{
    if (hostInput < 0 || hostInput >= SizeOf(m_InputReaders))
        return -1;
    return m_InputReaders[static_cast<std::size_t>(hostInput)];
}

bool CProcessorIOMap::operator==(const CProcessorIOMap& other) const
{
    // The inverse lists are left out because they follow from the maps, and their lengths may
    // differ between equal maps: setting a channel can grow them, unmapping does not shrink them.
    return m_InputsCount == other.m_InputsCount && m_OutputsCount == other.m_OutputsCount &&
           m_InputsMap == other.m_InputsMap && m_OutputsMap == other.m_OutputsMap &&
           m_MuteUnusedChannels == other.m_MuteUnusedChannels;
}

void CProcessorIOMap::Process(Plugin::IAudioProcessor& processor, const CProcessData& data,
                              Containers::IVector<IAudioStream>* spareOutputs, std::int32_t maxInputs,
                              std::int32_t maxOutputs) // audio thread
{
    const std::int32_t length = data.sampleCount;
    // One silent stream serves all unmapped inputs. It lives only for this call, so the input
    // mapper's items must be set anew in the next block.
    CEmptyStreams silence(1, length);
    for (std::int32_t i = 0; i < m_DiscardStreams.GetCount(); ++i)
    {
        CEmptyStream& sink = m_DiscardStreams.GetVector()[i];
        // The sinks outlive the block, so their silent flag and length are set again for each one.
        sink.SetSilent(true);
        sink.SetLength(length);
    }

    const IIOConfiguration& configuration = processor.GetCurrentIOConfiguration();
    const std::int32_t pluginInputs = configuration.GetInputs().GetCount();
    const std::int32_t pluginOutputs = configuration.GetOutputs().GetCount();
    const std::int32_t hostInputs = data.inputs != nullptr ? data.inputs->GetCount() : 0;
    const std::int32_t hostOutputs = data.outputs != nullptr ? data.outputs->GetCount() : 0;
    // A negative limit means the plug-in's own channel count. Where the host supplies streams, the
    // limit is then cut to their number, so the views below do not reach past them.
    if (maxInputs < 0)
        maxInputs = pluginInputs;
    if (data.inputs != nullptr)
        maxInputs = std::min(maxInputs, hostInputs);
    if (maxOutputs < 0)
        maxOutputs = pluginOutputs;
    if (data.outputs != nullptr)
        maxOutputs = std::min(maxOutputs, hostOutputs);
    // With 2 plug-in outputs, 6 host outputs and no limit this is 2; the loop at the end then
    // treats host outputs 2 to 5 as not written.
    const std::int32_t passedOutputs = std::min(pluginOutputs, maxOutputs);
    Containers::TConstVectorRange<IAudioStream> inputView(data.inputs, 0, std::min(pluginInputs, maxInputs));
    Containers::TVectorRange<IAudioStream> outputView(data.outputs, 0, passedOutputs);

    // The caller's block stays untouched; only the stream pointers of the copy are redirected. A
    // direction that is null stays null for the plug-in.
    CProcessData copy = data;
    if (data.inputs != nullptr)
    {
        // Each direction is decided by its own count, so a mapped output side can go with inputs
        // passed in order. The limits apply only to an unmapped direction.
        if (m_InputsCount < 0)
        {
            copy.inputs = &inputView;
        }
        else
        {
            for (std::int32_t i = 0; i < m_InputMapper.GetCount(); ++i)
            {
                // The mapper follows the count, the map may be shorter: with a count of 4 and 2
                // entries, inputs 2 and 3 get silence. So does an input mapped to a host channel
                // this block does not have.
                const std::int32_t host = i < SizeOf(m_InputsMap) ? m_InputsMap[static_cast<std::size_t>(i)] : -1;
                if (host >= 0 && host < hostInputs)
                    m_InputMapper.SetItem(i, data.inputs, host);
                else
                    m_InputMapper.SetItem(i, &silence, 0);
            }
            copy.inputs = &m_InputMapper;
        }
    }
    if (data.outputs != nullptr)
    {
        if (m_OutputsCount < 0)
        {
            copy.outputs = &outputView;
        }
        else
        {
            for (std::int32_t i = 0; i < m_OutputMapper.GetCount(); ++i)
            {
                const std::int32_t host = i < SizeOf(m_OutputsMap) ? m_OutputsMap[static_cast<std::size_t>(i)] : -1;
                if (host < 0 || host >= hostOutputs)
                {
                    m_OutputMapper.SetItem(i, &m_DiscardStreams, i);
                    continue;
                }
                // Writing in place would overwrite a host input that another plug-in
                // input has still to read: write aside and copy back afterwards.
                const std::int32_t reader = host < SizeOf(m_InputReaders) ? m_InputReaders[static_cast<std::size_t>(host)] : -1;
                // The spare stream is used only if the host's input and output of this number
                // share memory and the recorded reader is another channel. If output 0 writes host
                // 1 while input 1 reads host 1, the reader is 1, not 0, and output 0 goes to spare
                // stream 1. Without a spare stream of that number the output is written in place.
                const bool guarded = data.inputs != nullptr && host < hostInputs && reader != -1 && reader != i &&
                                     spareOutputs != nullptr && spareOutputs->GetCount() > host &&
                                     DoAudioStreamsOverlap(data.inputs->GetAt(host), data.outputs->GetAt(host));
                if (guarded)
                    m_OutputMapper.SetItem(i, spareOutputs, host);
                else
                    m_OutputMapper.SetItem(i, data.outputs, host);
            }
            copy.outputs = &m_OutputMapper;
        }
    }

    processor.Process(copy);

    if (data.outputs == nullptr)
        return;
    // The host outputs below this bound can have a plug-in source: the channels handed over when
    // unmapped, the mapped count otherwise.
    const std::int32_t bound = m_OutputsCount < 0 ? passedOutputs : m_OutputsCount;
    for (std::int32_t j = 0; j < hostOutputs; ++j)
    {
        IAudioStream& output = data.outputs->GetAt(j);
        // Unmapped outputs pair up by number. Those the plug-in received are already in place, and
        // with the output mapper empty neither branch below touches them.
        const std::int32_t source = m_OutputsCount < 0 ? j : GetOutputSource(j);
        if (source < 0 || source >= bound)
        {
            // No plug-in output writes this channel, so it carries the host input of the same
            // number. It is cleared if muting is on or there is no such input.
            if (data.inputs != nullptr && j < hostInputs && !m_MuteUnusedChannels)
                CopyAudioStream(data.inputs->GetAt(j), output, length);
            else
                ClearAudioStream(output);
        }
        else if (source < m_OutputMapper.GetCount())
        {
            // Moves what went to a spare stream into place; a no-op for the host stream.
            CopyAudioStream(m_OutputMapper.GetAt(source), output, length);
        }
    }
}

bool CProcessorIOMap::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteInt32(kInputsCountName, m_InputsCount);
    // The write stands left of &&, here and below, so a failed item does not stop the later ones
    // from being written.
    written = stream.WriteInt32(kOutputsCountName, m_OutputsCount) && written;
    // An unmapped direction is stored as its count of -1 alone; Read clears the map when it meets
    // that count.
    if (m_InputsCount >= 0)
        written = stream.WriteObject(kInputsMapName, Serialization::TVectorSerializer<ChannelMap>(&m_InputsMap, "in")) &&
                  written;
    if (m_OutputsCount >= 0)
        written = stream.WriteObject(kOutputsMapName, Serialization::TVectorSerializer<ChannelMap>(&m_OutputsMap, "out")) &&
                  written;
    return stream.WriteBool(kMuteName, m_MuteUnusedChannels) && written;
}

bool CProcessorIOMap::DeSerialize(const Serialization::IReadDataStream& stream)
{
    try
    {
        // Sizes from the document lead to allocations, so running out of memory is reported as a
        // failed read and does not leave as an exception.
        return Read(stream);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool CProcessorIOMap::Read(const Serialization::IReadDataStream& stream)
{
    // Read into a copy, so that a hostile document changes nothing; absent values keep
    // the current ones where a partial stream allows it.
    CProcessorIOMap read(*this);
    bool complete = true;
    std::int32_t count = 0;
    if (stream.ReadInt32(kInputsCountName, count))
    {
        if (!IsValidCount(count))
            return false;
        read.m_InputsCount = count;
    }
    else
    {
        // A missing count is no reason to stop: the current count stays and the rest is still
        // read. Only a count out of bounds ends the read at once.
        complete = false;
    }
    if (stream.ReadInt32(kOutputsCountName, count))
    {
        if (!IsValidCount(count))
            return false;
        read.m_OutputsCount = count;
    }
    else
    {
        complete = false;
    }

    if (read.m_InputsCount < 0)
    {
        read.m_InputsMap.clear();
    }
    else
    {
        CChannelMapReader reader(read.m_InputsMap, "in");
        const bool mapRead = stream.ReadObject(kInputsMapName, reader);
        // Checked apart from mapRead, which is also false for a map with gaps. Returning here
        // drops the copy and leaves this object unchanged.
        if (reader.hostile)
            return false;
        complete = mapRead && complete;
    }
    if (read.m_OutputsCount < 0)
    {
        read.m_OutputsMap.clear();
    }
    else
    {
        CChannelMapReader reader(read.m_OutputsMap, "out");
        const bool mapRead = stream.ReadObject(kOutputsMapName, reader);
        if (reader.hostile)
            return false;
        complete = mapRead && complete;
    }

    // The mappers and sinks follow the counts; the maps keep the entries that were read.
    read.m_InputMapper.SetCount(std::max(read.m_InputsCount, 0));
    read.m_OutputMapper.SetCount(std::max(read.m_OutputsCount, 0));
    // These sizes come from the counts, as in ResizeInputs and ResizeOutputs. Calling those here
    // would also resize the maps and so cut or pad the entries just read.
    read.m_DiscardStreams.GetVector().SetSize(std::max(read.m_OutputsCount, 0), true);
    // The lists are rebuilt from nothing, because the copy still holds the inverses of the old
    // maps.
    ResizeInverseToMap(read.m_InputReaders, read.m_InputsMap, read.m_InputsCount);
    ResizeInverseToMap(read.m_OutputSources, read.m_OutputsMap, read.m_OutputsCount);

    bool mute = false;
    // A missing flag does not make the document incomplete: a partial stream keeps the current
    // setting, a full one falls back to false.
    if (stream.ReadBool(kMuteName, mute))
        read.m_MuteUnusedChannels = mute;
    else if (!stream.IsPartial())
        read.m_MuteUnusedChannels = false;

    *this = read;
    return complete || stream.IsPartial();
}

} // namespace Corvel::Audio::DSP
