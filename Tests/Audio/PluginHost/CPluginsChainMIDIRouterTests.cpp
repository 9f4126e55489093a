/*
 * Tests how the MIDI router picks a slot's input and output for one audio block. Most tests fill
 * node buffers and a route table, call Route for a slot, and then check which objects the block's
 * midiInput and midiOutput point to and which events can be read there. Node 0 stands for the
 * host's input, while the other nodes are buffers that carry one slot's output to a later slot, so
 * slots have to be routed in processing order. Further tests cover the sizes set by Prepare,
 * allocation while routing, and the router used from a plugin chain.
 */
#include "Audio/PluginHost/CPluginsChainMIDIRouter.h"

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Core/CDeferredReleaseQueue.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/PluginHost/TestSlotSupport.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace Corvel::Audio::DSP::Filters {
namespace {

using Connection = MIDI::CMIDIRoutingTable::MIDIConnection;

// Samples per block. The inputs below hold events at 70 and 90, past this end, so that the cut at
// the block's end shows in the results.
constexpr std::int32_t kRouterBlock = 64;
constexpr std::int32_t kRouterNodes = 3;
constexpr std::int32_t kRoutedSlot = 3;

// An event as the tests compare it: status byte and time.
struct CRouterEvent
{
    // The low four bits hold the channel counted from zero, so 0xB1 is a controller event on
    // channel 2.
    std::int32_t status;
    double time;
    bool operator==(const CRouterEvent&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CRouterEvent. A failed comparison then prints 0x90@5 instead of raw bytes. The stream goes back
// to decimal before the time is written.
void PrintTo(const CRouterEvent& event, std::ostream* os)
{
    *os << std::hex << "0x" << event.status << std::dec << "@" << event.time;
}

// Both data bytes are fixed because the comparisons look at status and time alone.
MIDI::CMIDIEvent MakeRouterEvent(const CRouterEvent& event)
{
    MIDI::CMIDIEvent made;
    made.GetData()[0] = static_cast<std::uint8_t>(event.status);
    made.GetData()[1] = 60;
    made.GetData()[2] = 100;
    made.SetTime(event.time);
    return made;
}

// The host's MIDI input of a block.
class CRouterHostEvents : public Containers::IConstVector<MIDI::IConstMIDIEvent>
{
public:
    explicit CRouterHostEvents(const std::vector<CRouterEvent>& events)
    {
        for (const CRouterEvent& event : events)
            m_Events.push_back(MakeRouterEvent(event));
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_Events.size()); }
    // The reference points into m_Events, which is filled in the constructor and not changed
    // afterwards, so it stays valid as long as this object lives.
    const MIDI::IConstMIDIEvent& GetAt(std::int32_t index) const override { return m_Events[index]; }

private:
    std::vector<MIDI::CMIDIEvent> m_Events;
};

// Copies the events out in the order the list gives them, so comparing the result also checks
// sorting. A null list reads as empty, which lets a slot without input be compared with an empty
// expectation; tests that care about the difference check the pointer too.
std::vector<CRouterEvent> RouterEventsOf(const Containers::IConstVector<MIDI::IConstMIDIEvent>* events)
{
    std::vector<CRouterEvent> read;
    if (events != nullptr)
        for (std::int32_t i = 0; i < events->GetCount(); ++i)
            read.push_back({events->GetAt(i).GetData()[0], events->GetAt(i).GetTime()});
    return read;
}

// Builds a table from connections written as source kind, source index, destination kind,
// destination index and channel. Kind 0 is a node and kind 1 a slot, and channel 0 lets all
// channels through: {0, 1, 1, 3, 2} takes channel 2 from node 1 into slot 3. The check is an
// EXPECT because ASSERT needs a function returning void.
MIDI::CMIDIRoutingTable RouterTable(const std::vector<Connection>& connections)
{
    MIDI::CMIDIRoutingTable table;
    for (const Connection& connection : connections)
        EXPECT_TRUE(table.AddConnection(connection));
    return table;
}

// Host input: channel 1 at 5, channel 2 at 20 and 40, channel 1 after the block.
const std::vector<CRouterEvent> kRouterHostInput = {{0x90, 5}, {0xB1, 20}, {0x91, 40}, {0x90, 70}};
// Node 1's buffer, unsorted: channel 3 at 30, channel 1 at 10, channel 4 after the block.
const std::vector<CRouterEvent> kRouterNodeInput = {{0x92, 30}, {0x90, 10}, {0x93, 90}};

// A prepared router with filled node buffers, a host input and one block. Tests that look at what
// a slot sends clear the node buffers first, since nodes 0 and 1 start with events.
struct CRouterFixture
{
    // The default capacity of 4 is above the three nodes, so the destination limit is met only
    // where a test passes a smaller number.
    explicit CRouterFixture(std::int32_t destinationCapacity = 4)
        : host(kRouterHostInput)
    {
        EXPECT_TRUE(router.Prepare(kRouterNodes, 16, destinationCapacity));
        for (const CRouterEvent& event : kRouterNodeInput)
            router.GetNodeBuffer(1).ReceiveEvent(MakeRouterEvent(event));
        // Node 0 stands for the host's input: what its buffer collects is never read
        // as input.
        router.GetNodeBuffer(0).ReceiveEvent(MakeRouterEvent({0x9F, 1}));
        block.sampleCount = kRouterBlock;
    }
    // Both pointers are set to non-null values first, so a null found afterwards must have been
    // written by the router. The same block is returned each time: a second call changes what an
    // earlier reference shows, so use the result before routing the next slot.
    CProcessData& Route(std::int32_t slot = kRoutedSlot)
    {
        // Whatever the block held before, the router sets both.
        block.midiInput = &host;
        block.midiOutput = &router;
        router.Route(slot, &host, block);
        return block;
    }

    CRouterHostEvents host;
    CPluginsChainMIDIRouter router;
    CProcessData block;
};

// Which object midiInput should point to after routing. Pointing straight at the host's list or a
// node's buffer means that no event was copied.
enum class ERouterInputSource
{
    kNone,
    kHost,
    kNodeBuffer,
    kMerge
};

// One set of routes into a slot, with the expected source and events. The source is checked apart
// from the events because a needless copy would deliver the same events.
struct CRouterInputCase
{
    const char* name;
    std::vector<Connection> routes;
    std::int32_t timeOffset;
    bool mergeAlways;
    ERouterInputSource source;
    std::vector<CRouterEvent> expected;
};

TEST(CPluginsChainMIDIRouter, SlotInputFollowsTheRoutesIntoIt)
{
    // Times are shifted before the cut to the block, which spans 0 up to 64. With an offset of 10
    // the host's 5 becomes -5 and is dropped, while 70 becomes 60 and now fits. With an offset of
    // 30 node 1's 10 is dropped, 30 lands on 0 and 90 on 60. An uncopied host input keeps its
    // event at 70, since nothing cuts it.
    const std::vector<CRouterInputCase> cases = {
        {"lone host input passes through uncopied", {{0, 0, 1, kRoutedSlot, 0}}, 0, false, ERouterInputSource::kHost,
         kRouterHostInput},
        {"lone node input passes through sorted and cut at the block's end", {{0, 1, 1, kRoutedSlot, 0}}, 0, false,
         ERouterInputSource::kNodeBuffer, {{0x90, 10}, {0x92, 30}}},
        {"two inputs merge in time order", {{0, 0, 1, kRoutedSlot, 0}, {0, 1, 1, kRoutedSlot, 0}}, 0, false,
         ERouterInputSource::kMerge, {{0x90, 5}, {0x90, 10}, {0xB1, 20}, {0x92, 30}, {0x91, 40}}},
        {"a channel filter merges only that channel", {{0, 0, 1, kRoutedSlot, 2}}, 0, false,
         ERouterInputSource::kMerge, {{0xB1, 20}, {0x91, 40}}},
        {"a pass-through is copied before a filtered route", {{0, 0, 1, kRoutedSlot, 0}, {0, 1, 1, kRoutedSlot, 3}},
         0, false, ERouterInputSource::kMerge, {{0x90, 5}, {0xB1, 20}, {0x92, 30}, {0x91, 40}}},
        {"a time offset drops earlier events and moves the others earlier", {{0, 0, 1, kRoutedSlot, 0}}, 10, false,
         ERouterInputSource::kMerge, {{0xB1, 10}, {0x91, 30}, {0x90, 60}}},
        {"a time offset brings later node events into the block", {{0, 1, 1, kRoutedSlot, 0}}, 30, false,
         ERouterInputSource::kMerge, {{0x92, 0}, {0x93, 60}}},
        {"merge-always copies a lone input and cuts it at the block's end", {{0, 0, 1, kRoutedSlot, 0}}, 0, true,
         ERouterInputSource::kMerge, {{0x90, 5}, {0xB1, 20}, {0x91, 40}}},
        {"routes into other slots, from unknown nodes or from slots give nothing",
         {{0, 0, 1, kRoutedSlot + 1, 0}, {0, kRouterNodes, 1, kRoutedSlot, 0}, {1, 0, 1, kRoutedSlot, 0}}, 0, false,
         ERouterInputSource::kNone, {}},
    };
    for (const CRouterInputCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRouterFixture fixture;
        // A named local, because SetRoutes takes the table's address and Route is called
        // afterwards.
        const MIDI::CMIDIRoutingTable table = RouterTable(c.routes);
        fixture.router.SetRoutes(&table);
        fixture.router.SetTimeOffset(c.timeOffset);
        fixture.router.SetMergeAlways(c.mergeAlways);
        // Twice: the merge buffer starts empty for every slot.
        for (int pass = 0; pass < 2; ++pass)
        {
            const CProcessData& block = fixture.Route();
            switch (c.source)
            {
            case ERouterInputSource::kNone: EXPECT_EQ(block.midiInput, nullptr); break;
            case ERouterInputSource::kHost: EXPECT_EQ(block.midiInput, &fixture.host); break;
            case ERouterInputSource::kNodeBuffer:
                EXPECT_EQ(block.midiInput, &fixture.router.GetNodeBuffer(1).GetEvents());
                break;
            case ERouterInputSource::kMerge:
                // The merge buffer is recognised by exclusion: there is an input, and it is
                // neither the host's list nor node 1's buffer.
                EXPECT_NE(block.midiInput, nullptr);
                EXPECT_NE(block.midiInput, &fixture.host);
                EXPECT_NE(block.midiInput, &fixture.router.GetNodeBuffer(1).GetEvents());
                break;
            }
            EXPECT_EQ(RouterEventsOf(block.midiInput), c.expected);
            // No route in these cases starts at the routed slot, so the router has to clear the
            // output that the fixture put in.
            EXPECT_EQ(block.midiOutput, nullptr);
        }
    }
}

// One set of routes out of a slot, with the nodes that should receive its output.
struct CRouterOutputCase
{
    const char* name;
    std::vector<Connection> routes;
    std::int32_t destinationCapacity;
    // Whether the router stays in place as the block's output. This can be true with no node
    // reached: with a capacity of 0 the slot still gets an output, and its events are discarded.
    bool routed;
    std::vector<bool> nodesReached;
};

TEST(CPluginsChainMIDIRouter, SlotOutputReachesTheRoutedNodesUpToTheCapacity)
{
    // Destinations are taken in table order until the capacity is used up. With routes to nodes 0,
    // 1 and 2 and a capacity of 2, nodes 0 and 1 receive events and node 2 stays empty.
    const std::vector<CRouterOutputCase> cases = {
        {"one routed node", {{1, kRoutedSlot, 0, 1, 0}}, 4, true, {false, true, false}},
        {"every routed node", {{1, kRoutedSlot, 0, 0, 0}, {1, kRoutedSlot, 0, 2, 0}}, 4, true, {true, false, true}},
        {"destinations beyond the capacity get nothing",
         {{1, kRoutedSlot, 0, 0, 0}, {1, kRoutedSlot, 0, 1, 0}, {1, kRoutedSlot, 0, 2, 0}}, 2, true,
         {true, true, false}},
        {"no room: the output is taken and goes nowhere", {{1, kRoutedSlot, 0, 1, 0}}, 0, true,
         {false, false, false}},
        {"routes from other slots or to unknown nodes give no output",
         {{1, kRoutedSlot + 1, 0, 1, 0}, {1, kRoutedSlot, 0, kRouterNodes, 0}, {1, kRoutedSlot, 1, 0, 0}}, 4, false,
         {false, false, false}},
    };
    const CRouterHostEvents sent({{0x95, 2}, {0x96, 3}});
    for (const CRouterOutputCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRouterFixture fixture(c.destinationCapacity);
        // Removes the events the fixture put in, so that each buffer holds only what the slot
        // sends.
        for (std::int32_t node = 0; node < kRouterNodes; ++node)
            fixture.router.GetNodeBuffer(node).Clear();
        const MIDI::CMIDIRoutingTable table = RouterTable(c.routes);
        fixture.router.SetRoutes(&table);
        const CProcessData& block = fixture.Route();
        EXPECT_EQ(block.midiInput, nullptr);
        if (!c.routed)
        {
            EXPECT_EQ(block.midiOutput, nullptr);
            continue;
        }
        // Has to be fatal, as the next statements call through this pointer.
        ASSERT_EQ(block.midiOutput, &fixture.router);
        // One event goes through the single call and two through the list call, so both ways in
        // must reach the same destinations.
        block.midiOutput->ReceiveEvent(MakeRouterEvent({0x94, 1}));
        block.midiOutput->ReceiveEvents(sent);
        for (std::int32_t node = 0; node < kRouterNodes; ++node)
        {
            SCOPED_TRACE(node);
            const std::vector<CRouterEvent> expected = c.nodesReached[node]
                ? std::vector<CRouterEvent>{{0x94, 1}, {0x95, 2}, {0x96, 3}}
                : std::vector<CRouterEvent>{};
            // A time before the earliest event sent, which is at 1, so the comparison covers
            // everything the node received.
            fixture.router.GetNodeBuffer(node).SeekTime(-1.0);
            EXPECT_EQ(RouterEventsOf(&fixture.router.GetNodeBuffer(node).GetEvents()), expected);
        }
    }
}

// One slot's output, routed to a node, is the next slot's input; the next slot's routing
// drops the first one's destinations.
TEST(CPluginsChainMIDIRouter, EachSlotStartsWithItsOwnDestinations)
{
    CRouterFixture fixture;
    fixture.router.GetNodeBuffer(1).Clear();
    const MIDI::CMIDIRoutingTable table = RouterTable({{1, kRoutedSlot, 0, 1, 0}, {0, 1, 1, kRoutedSlot + 1, 0}});
    fixture.router.SetRoutes(&table);
    // The event is sent before the next Route call, because that call replaces the destinations.
    // It lands in node 1, where slot 4 finds it in the same block.
    fixture.Route(kRoutedSlot).midiOutput->ReceiveEvent(MakeRouterEvent({0x94, 12}));

    const CProcessData& next = fixture.Route(kRoutedSlot + 1);
    EXPECT_EQ(next.midiOutput, nullptr);
    EXPECT_EQ(RouterEventsOf(next.midiInput), (std::vector<CRouterEvent>{{0x94, 12}}));
    // Output handed to the router now has no destination.
    fixture.router.ReceiveEvent(MakeRouterEvent({0x95, 13}));
    fixture.router.GetNodeBuffer(1).SeekTime(-1.0);
    EXPECT_EQ(RouterEventsOf(&fixture.router.GetNodeBuffer(1).GetEvents()), (std::vector<CRouterEvent>{{0x94, 12}}));
}

TEST(CPluginsChainMIDIRouter, WithoutARouteListASlotHasNoMIDI)
{
    for (bool emptyList : {false, true})
    {
        SCOPED_TRACE(emptyList ? "empty route list" : "no route list");
        CRouterFixture fixture;
        const MIDI::CMIDIRoutingTable routed = RouterTable({{0, 0, 1, kRoutedSlot, 0}, {1, kRoutedSlot, 0, 1, 0}});
        const MIDI::CMIDIRoutingTable empty;
        // Routing once with real routes gives the router an input and a destination to forget.
        // Without this step the checks below would pass on a fresh router as well.
        fixture.router.SetRoutes(&routed);
        fixture.Route();
        fixture.router.SetRoutes(emptyList ? &empty : nullptr);
        const CProcessData& block = fixture.Route();
        EXPECT_EQ(block.midiInput, nullptr);
        EXPECT_EQ(block.midiOutput, nullptr);
        // The previous slot's destination is gone.
        fixture.router.GetNodeBuffer(1).Clear();
        fixture.router.ReceiveEvent(MakeRouterEvent({0x94, 1}));
        EXPECT_EQ(fixture.router.GetNodeBuffer(1).GetEvents().GetCount(), 0);
    }
}

TEST(CPluginsChainMIDIRouter, PrepareSizesFixedBuffers)
{
    CPluginsChainMIDIRouter router;
    // Two nodes, three events per buffer and five destinations.
    ASSERT_TRUE(router.Prepare(2, 3, 5));
    EXPECT_EQ(router.GetNodeCount(), 2);
    EXPECT_EQ(router.GetDestinationCapacity(), 5);
    MIDI::CBufferMIDITarget& node = router.GetNodeBuffer(1);
    EXPECT_EQ(node.GetCapacity(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(node.ReceiveEvent(MakeRouterEvent({0x90, 1.0 * i})));
    EXPECT_FALSE(node.ReceiveEvent(MakeRouterEvent({0x90, 4})));

    // Merged events beyond the capacity are refused, never grown into.
    CProcessData block;
    block.sampleCount = kRouterBlock;
    // Four host events and the three already in node 1 make seven candidates for a merge buffer
    // that holds three.
    const CRouterHostEvents host({{0x90, 0}, {0x90, 1}, {0x90, 2}, {0x90, 3}});
    const MIDI::CMIDIRoutingTable both = RouterTable({{0, 0, 1, 0, 0}, {0, 1, 1, 0, 0}});
    router.SetRoutes(&both);
    router.Route(0, &host, block);
    EXPECT_EQ(RouterEventsOf(block.midiInput).size(), 3u);

    // Prepare may be called again with other sizes, and zero is accepted for all of them.
    ASSERT_TRUE(router.Prepare(0, 0, 0));
    EXPECT_EQ(router.GetNodeCount(), 0);
    EXPECT_EQ(router.GetDestinationCapacity(), 0);
}

TEST(CPluginsChainMIDIRouter, RoutingAllocatesNothing)
{
    // Everything that may allocate, such as the fixture and the table, is built before the counter
    // starts. The routes make the first slot merge two inputs and send to two nodes.
    CRouterFixture fixture;
    const MIDI::CMIDIRoutingTable table = RouterTable(
        {{0, 0, 1, kRoutedSlot, 0}, {0, 1, 1, kRoutedSlot, 3}, {1, kRoutedSlot, 0, 1, 0}, {1, kRoutedSlot, 0, 2, 0},
         {0, 2, 1, kRoutedSlot + 1, 0}});
    fixture.router.SetRoutes(&table);
    // A non-zero offset sends lone inputs through the merge buffer too, so the second slot's
    // single route also takes the copying path.
    fixture.router.SetTimeOffset(4);
    Corvel::Test::CAllocationCounter counter;
    for (int block = 0; block < 4; ++block)
    {
        CProcessData& routed = fixture.Route();
        routed.midiOutput->ReceiveEvent(MakeRouterEvent({0x94, 1}));
        fixture.Route(kRoutedSlot + 1);
        // Clearing out the block's events happens inside the counted part, so it must not allocate
        // either.
        for (std::int32_t node = 0; node < kRouterNodes; ++node)
            fixture.router.GetNodeBuffer(node).DropEventsBefore(kRouterBlock);
    }
    EXPECT_EQ(counter.GetCount(), 0u);
}

// Through the chain: the host's input reaches slot 0, whose output reaches slot 1 over
// node 1; without a router both slots get the host's input and no output.
TEST(CPluginsChainMIDIRouter, ChainSlotsGetTheirRoutedMIDI)
{
    using PluginHost::TestSupport::CIdentityTestProcessor;
    using PluginHost::TestSupport::CTestAudioPlugin;
    using PluginHost::TestSupport::MakeSlotItem;
    // Declared before the chain so that it is destroyed after it, as the chain is given a
    // reference to it.
    Core::CDeferredReleaseQueue queue{16};
    CProcessInfo configurations(2, 2);
    CPluginsChainSettings settings;
    settings.slotCount = 2;
    CPluginsChainFilter chain(configurations, settings);
    chain.SetReleaseQueue(queue);
    CProcessSetup setup;
    setup.maxBlockSize = kRouterBlock;
    chain.Setup(setup, 48000.0);
    CFilterProperties values;
    values.InitFromFilter(chain);
    // Starts from clean flags, so that the two slot items marked below are the changes the chain
    // is handed.
    values.ClearDirty();
    CIdentityTestProcessor* processors[2] = {};
    for (std::int32_t slot = 0; slot < 2; ++slot)
    {
        auto* plugin = new CTestAudioPlugin;
        // A borrowed pointer into the plugin, used to set up and read the processor while the
        // chain runs it.
        processors[slot] = &plugin->processor;
        ICustomPropertyItem* item = MakeSlotItem(plugin);
        values.GetCustomProperties().SetItem(slot, item);
        // Gives up the test's own reference once the property list has the item.
        item->Release();
        values.GetDirtyFlags(kCustomPropertiesKind).GetAt(slot).SetDirty();
    }
    chain.SetInputParams(values);

    CPluginsChainMIDIRouter router;
    ASSERT_TRUE(router.Prepare(2, 16, 2));
    // The chain is given 5 as its first slot number, so its slots 0 and 1 appear here as 5 and 6.
    // The host's input goes to 5, the output of 5 goes to node 1, and node 1 feeds 6.
    const MIDI::CMIDIRoutingTable table = RouterTable({{0, 0, 1, 5, 0}, {1, 5, 0, 1, 0}, {0, 1, 1, 6, 0}});
    router.SetRoutes(&table);

    TestSupport::CTestAudioBuffers in(2, kRouterBlock), out(2, kRouterBlock);
    const CRouterHostEvents host({{0x90, 3}});
    CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = kRouterBlock;
    data.midiInput = &host;
    for (bool routed : {true, false})
    {
        SCOPED_TRACE(routed ? "router" : "no router");
        chain.SetMIDIRouter(routed ? &router : nullptr, 5);
        for (CIdentityTestProcessor* processor : processors)
        {
            processor->midiInputTimes.clear();
            // Both processors send an event at 7, a time the host's input does not have, so the
            // time seen by slot 1 tells which source it got.
            processor->midiOutputTimes = {7.0};
        }
        router.GetNodeBuffer(1).Clear();
        chain.ProcessNoSilenceCheck(data);
        EXPECT_EQ(processors[0]->midiInputTimes, std::vector<double>{3.0});
        // With the router slot 1 sees the 7 sent by slot 0; without it, the host's event at 3.
        EXPECT_EQ(processors[1]->midiInputTimes, std::vector<double>{routed ? 7.0 : 3.0});
        EXPECT_EQ(processors[0]->lastData.midiOutput, routed ? &router : nullptr);
        // Null in both passes: no route leaves slot 6, and without a router no slot gets an
        // output.
        EXPECT_EQ(processors[1]->lastData.midiOutput, nullptr);
    }
}

} // namespace
} // namespace Corvel::Audio::DSP::Filters
