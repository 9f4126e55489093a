/*
 * Builds one slot's MIDI input and output from the route list before that slot runs. Route resets
 * the merge buffer and the destination list, walks the connections once, and points the slot's
 * input at the host's list, a node buffer, the merge buffer or nothing. As output it names the
 * router itself, so what the slot sends arrives in ReceiveEvent or ReceiveEvents and is passed on
 * to the listed node buffers. Both results live in members shared by the slots, so a slot has to
 * run before Route is called for the next one.
 */
#include "Audio/PluginHost/CPluginsChainMIDIRouter.h"

#include <algorithm>
#include <new>

namespace Corvel::Audio::DSP::Filters {

bool CPluginsChainMIDIRouter::Prepare(std::int32_t nodeCount, std::int32_t eventCapacity,
                                      std::int32_t destinationCapacity)
{
    // Negative sizes count as zero, so the casts to size_t below cannot turn them into huge
    // requests.
    nodeCount = std::max(nodeCount, 0);
    eventCapacity = std::max(eventCapacity, 0);
    destinationCapacity = std::max(destinationCapacity, 0);
    // The old destinations point into node buffers that are about to be freed, so the list is
    // emptied before them.
    m_DestinationCount = 0;
    bool prepared = true;
    try
    {
        m_Nodes.clear();
        m_Nodes.reserve(static_cast<std::size_t>(nodeCount));
        for (std::int32_t node = 0; node < nodeCount && prepared; ++node)
        {
            m_Nodes.push_back(std::make_unique<MIDI::CBufferMIDITarget>(eventCapacity));
            // A buffer that ends up with another capacity counts as a failure and ends the loop,
            // just as an exception does.
            prepared = m_Nodes.back()->GetCapacity() == eventCapacity;
        }
    }
    catch (const std::bad_alloc&)
    {
        prepared = false;
    }
    prepared = prepared && m_Merge.SetCapacity(eventCapacity);
    if (!prepared)
    {
        // No half-built set stays behind: without nodes IsNode rejects each index, so Route
        // connects nothing.
        m_Nodes.clear();
        destinationCapacity = 0;
    }
    m_Merge.Clear();
    m_Destinations.SetSize(destinationCapacity, true);
    for (std::int32_t i = 0; i < destinationCapacity; ++i)
        m_Destinations[i] = nullptr;
    return prepared;
}

// audio thread
const Containers::IConstVector<MIDI::IConstMIDIEvent>*
CPluginsChainMIDIRouter::PassThroughEvents(std::int32_t node,
                                           const Containers::IConstVector<MIDI::IConstMIDIEvent>* blockInput,
                                           std::int32_t sampleCount)
{
    // Node 0 is read from the host's list, which may be null, and not from m_Nodes[0], which
    // collects slot output.
    if (node == 0)
        return blockInput;
    MIDI::CBufferMIDITarget& buffer = *m_Nodes[node];
    buffer.SeekTime(sampleCount);
    return &buffer.GetEvents();
}

// audio thread
void CPluginsChainMIDIRouter::Merge(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events,
                                    std::int32_t channel)
{
    // Channel 0 stands for all channels; any other number has to equal the event's channel.
    if (channel == 0)
    {
        m_Merge.ReceiveEvents(events);
        return;
    }
    for (std::int32_t i = 0; i < events.GetCount(); ++i)
        if (events.GetAt(i).GetChannel() == channel)
            m_Merge.ReceiveEvent(events.GetAt(i));
}

// audio thread
void CPluginsChainMIDIRouter::MergeNode(std::int32_t node, std::int32_t channel,
                                        const Containers::IConstVector<MIDI::IConstMIDIEvent>* blockInput)
{
    if (node == 0)
    {
        if (blockInput != nullptr)
            Merge(*blockInput, channel);
        return;
    }
    MIDI::CBufferMIDITarget& buffer = *m_Nodes[node];
    // Every event of the node, also those the time offset brings into the block.
    buffer.SeekTime(-1.0);
    Merge(buffer.GetEvents(), channel);
}

// audio thread
void CPluginsChainMIDIRouter::Route(std::int32_t routerIndex,
                                    const Containers::IConstVector<MIDI::IConstMIDIEvent>* blockInput,
                                    CProcessData& slotBlock)
{
    m_DestinationCount = 0;
    m_Merge.Clear();
    slotBlock.midiInput = nullptr;
    slotBlock.midiOutput = nullptr;
    if (m_pRoutes == nullptr)
        return;

    const std::int32_t sampleCount = slotBlock.sampleCount;
    const Containers::IConstVector<MIDI::IConstMIDIEvent>* passThrough = nullptr;
    bool pendingPassThrough = false;
    bool anyInput = false;
    bool readsMerge = false;
    for (const MIDI::CMIDIRoutingTable::MIDIConnection& route : m_pRoutes->GetConnections())
    {
        if (route.sourceType == kNodeEnd && IsNode(route.sourceIndex) && route.destinationType == kSlotEnd &&
            route.destinationIndex == routerIndex)
        {
            // A first input that needs no filter, offset or merge is only remembered. With routes
            // from node 0 and then node 2, node 0 waits in passThrough; the second route merges
            // it, then adds node 2, and the slot reads the merge buffer.
            if (!anyInput && route.channel == 0 && m_TimeOffset == 0 && !m_MergeAlways)
            {
                passThrough = PassThroughEvents(route.sourceIndex, blockInput, sampleCount);
                pendingPassThrough = true;
            }
            else
            {
                if (pendingPassThrough && passThrough != nullptr)
                    Merge(*passThrough, 0);
                // Cleared so that a third input does not merge the first one again.
                pendingPassThrough = false;
                MergeNode(route.sourceIndex, route.channel, blockInput);
                readsMerge = true;
            }
            anyInput = true;
        }
        else if (route.sourceType == kSlotEnd && route.sourceIndex == routerIndex &&
                 route.destinationType == kNodeEnd && IsNode(route.destinationIndex))
        {
            slotBlock.midiOutput = this;
            if (m_DestinationCount < m_Destinations.GetCount())
                m_Destinations[m_DestinationCount++] = m_Nodes[route.destinationIndex].get();
        }
    }

    if (readsMerge)
    {
        // The offset is applied once to the merged events, so MergeNode leaves their times alone.
        m_Merge.DropEventsBefore(m_TimeOffset);
        m_Merge.SeekTime(sampleCount);
        slotBlock.midiInput = &m_Merge.GetEvents();
    }
    else if (pendingPassThrough)
    {
        slotBlock.midiInput = passThrough;
    }
}

// audio thread
bool CPluginsChainMIDIRouter::ReceiveEvent(const MIDI::IConstMIDIEvent& event)
{
    // The call stands left of && so that one refusal does not keep the event from later
    // destinations. Without destinations the result is true.
    bool all = true;
    for (std::int32_t i = 0; i < m_DestinationCount; ++i)
        all = m_Destinations[i]->ReceiveEvent(event) && all;
    return all;
}

// audio thread
bool CPluginsChainMIDIRouter::ReceiveEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events)
{
    bool all = true;
    for (std::int32_t i = 0; i < m_DestinationCount; ++i)
        all = m_Destinations[i]->ReceiveEvents(events) && all;
    return all;
}

} // namespace Corvel::Audio::DSP::Filters
