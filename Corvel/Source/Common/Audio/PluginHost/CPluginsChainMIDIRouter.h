#pragma once

#include "Audio/MIDI/CBufferMIDITarget.h"
#include "Audio/MIDI/CMIDIRoutingTable.h"
#include "Audio/MIDI/IMIDITarget.h"
#include "Audio/PluginHost/CPluginsChainFilter.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TMemoryCopier.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Corvel::Audio::DSP::Filters {

// Routes MIDI between nodes and the slots of a plugins chain by the connections of a
// routing table: an end of kind 0 is a node, of kind 1 a slot (its routing index).
// Node 0 stands for the host's MIDI input of the block; every node, node 0 included,
// has a buffer that collects the output of the slots routed to it. The owner reads
// and empties the node buffers between blocks.
//
// A slot's only input, taken from a node on all channels, reaches it without a copy;
// anything else (several inputs, a channel filter, a time offset, or merge-always) is
// merged into one buffer, sorted, advanced by the time offset and cut at the block's
// end. The slot's output goes to every node routed from it, up to the capacity of the
// destination list.
//
// Buffers are sized by Prepare and never grow, so routing allocates nothing; events
// beyond a buffer's capacity are refused. Set-up calls happen while no block is routed.
class CPluginsChainMIDIRouter : public IPluginsChainMIDIRouter, public MIDI::IMIDITarget
{
public:
    static constexpr std::int32_t kNodeEnd = 0;
    static constexpr std::int32_t kSlotEnd = 1;

    CPluginsChainMIDIRouter() = default;
    CPluginsChainMIDIRouter(const CPluginsChainMIDIRouter&) = delete;
    CPluginsChainMIDIRouter& operator=(const CPluginsChainMIDIRouter&) = delete;
    ~CPluginsChainMIDIRouter() override = default;

    // nodeCount node buffers and the merge buffer of eventCapacity events each, and room
    // for destinationCapacity output destinations. False, leaving a router without nodes
    // or destinations, when memory runs out.
    bool Prepare(std::int32_t nodeCount, std::int32_t eventCapacity, std::int32_t destinationCapacity);

    // Borrowed; null (no route list) leaves every slot without MIDI input and output.
    void SetRoutes(const MIDI::CMIDIRoutingTable* routes) { m_pRoutes = routes; }
    // In sample frames: merged events earlier than it are dropped, the others moved
    // earlier by it.
    void SetTimeOffset(std::int32_t offset) { m_TimeOffset = offset; }
    std::int32_t GetTimeOffset() const { return m_TimeOffset; }
    // Every routed input goes through the merge buffer, even a lone one.
    void SetMergeAlways(bool mergeAlways) { m_MergeAlways = mergeAlways; }
    bool GetMergeAlways() const { return m_MergeAlways; }

    std::int32_t GetNodeCount() const { return static_cast<std::int32_t>(m_Nodes.size()); }
    // 0 <= node < GetNodeCount().
    MIDI::CBufferMIDITarget& GetNodeBuffer(std::int32_t node) { return *m_Nodes[node]; }
    std::int32_t GetDestinationCapacity() const { return m_Destinations.GetCount(); }

    // Sets the slot's MIDI input and output for the slot of routing index routerIndex.
    void Route(std::int32_t routerIndex, const Containers::IConstVector<MIDI::IConstMIDIEvent>* blockInput,
               CProcessData& slotBlock) override; // audio thread

    // The routed slot's output: handed to every destination; true when each took it.
    bool ReceiveEvent(const MIDI::IConstMIDIEvent& event) override;                             // audio thread
    bool ReceiveEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events) override; // audio thread

private:
    bool IsNode(std::int32_t index) const { return index >= 0 && index < GetNodeCount(); }
    // A node's events as a lone input sees them: the host's for node 0, else the node's
    // buffer sorted and cut at the block's end.
    const Containers::IConstVector<MIDI::IConstMIDIEvent>*
    PassThroughEvents(std::int32_t node, const Containers::IConstVector<MIDI::IConstMIDIEvent>* blockInput,
                      std::int32_t sampleCount); // audio thread
    // Adds the node's events, all of them or those of channel, to the merge buffer.
    void MergeNode(std::int32_t node, std::int32_t channel,
                   const Containers::IConstVector<MIDI::IConstMIDIEvent>* blockInput); // audio thread
    void Merge(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events, std::int32_t channel); // audio thread

    const MIDI::CMIDIRoutingTable* m_pRoutes = nullptr;
    std::vector<std::unique_ptr<MIDI::CBufferMIDITarget>> m_Nodes;
    MIDI::CBufferMIDITarget m_Merge{0};
    // Fixed-size list of the current slot's destinations; the first m_DestinationCount
    // entries are in use.
    Core::TDynamicVector<MIDI::CBufferMIDITarget*, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Destinations;
    std::int32_t m_DestinationCount = 0;
    std::int32_t m_TimeOffset = 0;
    bool m_MergeAlways = false;
};

} // namespace Corvel::Audio::DSP::Filters
