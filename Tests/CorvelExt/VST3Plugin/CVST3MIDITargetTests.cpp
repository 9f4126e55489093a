/*
 * Hands MIDI events to a CVST3MIDITarget and compares its answers with what lands in a fake host
 * list. The target gets its list pointer at construction and takes events one at a time or as an
 * indexed collection. CFakeEventList keeps copies up to a limit, so a test chooses the point at
 * which the host refuses. CEventVector puts a std::vector behind the interface that ReceiveEvents
 * reads.
 */
#include "CorvelExt/VST3Plugin/CVST3MIDITarget.h"

#include "Audio/MIDI/CMIDIEvent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace CorvelExt::VST3Plugin;
using namespace Corvel::Audio::MIDI;

namespace
{

// A host's output list that takes up to a limit of events.
class CFakeEventList : public VST3::IEventList
{
public:
    explicit CFakeEventList(std::size_t limit = 100) : m_Limit(limit) {}

    VST3::tresult queryInterface(const char*, void** obj) override
    {
        *obj = nullptr;
        return VST3::kNoInterface;
    }
    // The counts are constant because the tests keep the list on the stack: a release must not
    // delete it.
    VST3::uint32 addRef() override { return 1; }
    VST3::uint32 release() override { return 1; }
    VST3::int32 getEventCount() override { return static_cast<VST3::int32>(events.size()); }
    VST3::tresult getEvent(VST3::int32 index, VST3::Event& e) override
    {
        // at() throws for a bad index; a negative one becomes a huge unsigned value and throws as
        // well.
        e = events.at(static_cast<std::size_t>(index));
        return VST3::kResultOk;
    }
    VST3::tresult addEvent(VST3::Event& e) override
    {
        // Checked before storing, so a refused event leaves the list unchanged: with a limit of 2
        // the third call gives kResultFalse and two events remain.
        if (events.size() >= m_Limit)
            return VST3::kResultFalse;
        events.push_back(e);
        return VST3::kResultOk;
    }

    std::vector<VST3::Event> events;

private:
    std::size_t m_Limit;
};

class CEventVector : public Corvel::Containers::IConstVector<IConstMIDIEvent>
{
public:
    explicit CEventVector(std::vector<CMIDIEvent> events) : m_Events(std::move(events)) {}
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_Events.size()); }
    const IConstMIDIEvent& GetAt(std::int32_t index) const override
    {
        return m_Events[static_cast<std::size_t>(index)];
    }

private:
    std::vector<CMIDIEvent> m_Events;
};

// Status 0xB0 is a control change on the first MIDI channel; number and value are the two data
// bytes.
CMIDIEvent ControlChange(std::uint8_t number, std::uint8_t value, double time)
{
    CMIDIEvent event;
    event.GetData()[0] = 0xB0;
    event.GetData()[1] = number;
    event.GetData()[2] = value;
    event.SetTime(time);
    return event;
}

// 0xF8 is a system real-time status, which the target is expected to refuse as unconvertible.
CMIDIEvent SystemMessage()
{
    CMIDIEvent event;
    event.GetData()[0] = 0xF8;
    return event;
}

} // namespace

TEST(CVST3MIDITarget, SendsConvertedEventsToTheHostList)
{
    CFakeEventList list;
    CVST3MIDITarget target(&list);
    EXPECT_TRUE(target.ReceiveEvent(ControlChange(7, 100, 5.0)));
    ASSERT_EQ(list.events.size(), 1u);
    EXPECT_EQ(list.events[0].type, VST3::Event::kLegacyMIDICCOutEvent);
    // The event's time of 5.0 arrives as the whole sample offset 5.
    EXPECT_EQ(list.events[0].sampleOffset, 5);
    EXPECT_EQ(list.events[0].midiCCOut.controlNumber, 7);
    EXPECT_EQ(list.events[0].midiCCOut.value, 100);
}

TEST(CVST3MIDITarget, FailsWithoutListForUnconvertibleEventsAndWhenTheListRefuses)
{
    CVST3MIDITarget noList(nullptr);
    EXPECT_FALSE(noList.ReceiveEvent(ControlChange(7, 100, 0.0)));
    EXPECT_FALSE(noList.ReceiveEvents(CEventVector({ControlChange(7, 100, 0.0)})));

    CFakeEventList list;
    CVST3MIDITarget target(&list);
    EXPECT_FALSE(target.ReceiveEvent(SystemMessage()));
    EXPECT_TRUE(list.events.empty());

    CFakeEventList full(0);
    CVST3MIDITarget refused(&full);
    EXPECT_FALSE(refused.ReceiveEvent(ControlChange(7, 100, 0.0)));
}

TEST(CVST3MIDITarget, ReceiveEventsStopsAtTheFirstFailure)
{
    struct Case
    {
        const char* what;
        std::vector<CMIDIEvent> events;
        std::size_t listLimit;
        bool result;
        std::size_t delivered;
    };
    // Events before the failure stay delivered and those after it are not tried: in the third case
    // the last control change is convertible, yet one event arrives.
    const std::vector<Case> cases = {
        {"no events", {}, 100, true, 0},
        {"all taken", {ControlChange(1, 1, 0), ControlChange(2, 2, 1), ControlChange(3, 3, 2)}, 100, true, 3},
        {"stops at an unconvertible event",
         {ControlChange(1, 1, 0), SystemMessage(), ControlChange(3, 3, 2)},
         100,
         false,
         1},
        {"stops when the list is full",
         {ControlChange(1, 1, 0), ControlChange(2, 2, 1), ControlChange(3, 3, 2)},
         2,
         false,
         2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CFakeEventList list(c.listLimit);
        CVST3MIDITarget target(&list);
        EXPECT_EQ(target.ReceiveEvents(CEventVector(c.events)), c.result);
        ASSERT_EQ(list.events.size(), c.delivered);
        // Delivered events form a prefix of the input, so the same index fits both lists.
        for (std::size_t i = 0; i < c.delivered; ++i)
            EXPECT_EQ(list.events[i].midiCCOut.controlNumber, c.events[i].GetCCNumber()) << "in order";
    }
}
