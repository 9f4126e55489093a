/*
 * Exercises a MIDI event buffer that stores events in arrival order, sorts them stably by time on
 * demand and shows them through a view. SeekTime sorts and limits the view to the events before a
 * time, DropEventsBefore removes the events before a time and shifts the rest to the new origin,
 * and Clear empties the buffer for the next round. Fill uses the arrival index as note number, so
 * a test can tell which event ended up where even when times are equal. Times reads the view back
 * for comparison.
 */
#include "Audio/MIDI/CBufferMIDITarget.h"

#include "Audio/MIDI/SortMIDIEventsByTime.h"
#include "System/CCriticalSection.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <thread>
#include <vector>

using namespace Corvel::Audio::MIDI;
using Corvel::Containers::IConstVector;

namespace {

// The note number tells events apart; the velocity carries a second tag.
CMIDIEvent MakeEvent(double time, std::int32_t tag, std::int32_t secondTag = 0)
{
    CMIDIEvent event;
    event.SetType(kNoteOn);
    event.SetNoteNumber(tag);
    event.SetVelocity(secondTag);
    event.SetTime(time);
    return event;
}

// A source for ReceiveEvents other than the buffer's own view. It holds its events by value, so a
// temporary list stays valid until the call that takes it returns.
class CEventList : public IConstVector<IConstMIDIEvent>
{
public:
    explicit CEventList(std::vector<CMIDIEvent> events) : m_Events(std::move(events)) {}
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_Events.size()); }
    const IConstMIDIEvent& GetAt(std::int32_t index) const override { return m_Events[static_cast<std::size_t>(index)]; }

private:
    std::vector<CMIDIEvent> m_Events;
};

std::vector<double> Times(const IConstVector<IConstMIDIEvent>& events)
{
    std::vector<double> times;
    for (std::int32_t index = 0; index < events.GetCount(); ++index)
        times.push_back(events.GetAt(index).GetTime());
    return times;
}

// A failed ASSERT_TRUE leaves this helper but not the calling test, which goes on with what was
// stored.
void Fill(CBufferMIDITarget& buffer, const std::vector<double>& times)
{
    for (std::size_t index = 0; index < times.size(); ++index)
        ASSERT_TRUE(buffer.ReceiveEvent(MakeEvent(times[index], static_cast<std::int32_t>(index))));
}

} // namespace

TEST(CBufferMIDITarget, SortsStablyByTimeOnce)
{
    CBufferMIDITarget buffer(8);
    Fill(buffer, {5, 2, 5, 1});
    EXPECT_FALSE(buffer.IsSorted());
    // GetEvents alone shows arrival order.
    EXPECT_EQ(Times(buffer.GetEvents()), (std::vector<double>{5, 2, 5, 1}));

    buffer.SortIfNeeded();
    EXPECT_TRUE(buffer.IsSorted());
    const IConstVector<IConstMIDIEvent>& events = buffer.GetEvents();
    ASSERT_EQ(events.GetCount(), 4);
    // Tags 0 to 3 arrived with times 5, 2, 5 and 1. Sorted by time that is 3, 1, 0, 2, with tag 0
    // still ahead of tag 2 at the shared time 5.
    const std::int32_t expectedTags[] = {3, 1, 0, 2};
    const double expectedTimes[] = {1, 2, 5, 5};
    for (std::int32_t index = 0; index < 4; ++index) {
        EXPECT_EQ(events.GetAt(index).GetTime(), expectedTimes[index]);
        EXPECT_EQ(events.GetAt(index).GetNoteNumber(), expectedTags[index]);
    }
}

// Compares the free sort function with std::stable_sort over lengths on both sides of 16 and 512
// and some larger ones.
TEST(CBufferMIDITarget, SortMatchesAStableSortAcrossRunAndCacheSizes)
{
    std::mt19937 random(7);
    for (const std::int32_t count : {2, 15, 17, 100, 511, 513, 1100, 5000}) {
        SCOPED_TRACE(count);
        // Layout 0 draws from ten random times, layout 1 falls strictly and has no ties, and
        // layout 2 cycles through 64 values: 7919 is odd, so its multiples visit every residue of
        // 64 before repeating.
        for (const int layout : {0, 1, 2}) {
            std::vector<CMIDIEvent> events;
            for (std::int32_t index = 0; index < count; ++index) {
                // Few distinct times so that many ties must keep their order.
                const double time = layout == 0 ? static_cast<double>(random() % 10)
                                  : layout == 1 ? static_cast<double>(count - index) / 3.0
                                                : static_cast<double>((index * 7919) % 64) + 0.5;
                // Splitting the index keeps the note within the 0 to 127 of a MIDI data byte.
                // Index 300 becomes 44 and 2, which together still identify the event.
                events.push_back(MakeEvent(time, index % 128, index / 128));
            }
            std::vector<CMIDIEvent> expected = events;
            std::stable_sort(expected.begin(), expected.end(),
                             [](const CMIDIEvent& a, const CMIDIEvent& b) { return a.GetTime() < b.GetTime(); });
            SortMIDIEventsByTime(events.data(), count);
            for (std::int32_t index = 0; index < count; ++index) {
                ASSERT_EQ(events[index].GetTime(), expected[index].GetTime()) << "layout " << layout << " at " << index;
                ASSERT_EQ(events[index].GetNoteNumber(), expected[index].GetNoteNumber());
                ASSERT_EQ(events[index].GetVelocity(), expected[index].GetVelocity());
            }
        }
    }
}

TEST(CBufferMIDITarget, SeekTimeShowsTheEventsBeforeTheTime)
{
    struct Case
    {
        double time;
        std::int32_t visible;
    };
    // The sorted times are 1, 2, 5 and the limit is exclusive: 2.0 shows one event and 5.0 shows
    // two. A negative time and one that is not a number show all three.
    const Case cases[] = {
        {4.0, 2}, {10.0, 3}, {0.5, 0}, {-1.0, 3}, {2.0, 1}, {5.0, 2}, {std::nan(""), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        CBufferMIDITarget buffer(4);
        Fill(buffer, {5, 1, 2});
        buffer.SeekTime(c.time);
        EXPECT_TRUE(buffer.IsSorted());
        const std::vector<double> shown = Times(buffer.GetEvents());
        EXPECT_EQ(static_cast<std::int32_t>(shown.size()), c.visible);
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    }
}

TEST(CBufferMIDITarget, DropEventsBeforeRebasesTheRest)
{
    CBufferMIDITarget buffer(4);
    Fill(buffer, {7, 1, 5, 2});
    // Times 1 and 2 fall before 4 and go; 5 and 7 become 1 and 3. The first of these is tag 2, the
    // third to arrive.
    buffer.DropEventsBefore(4);
    // A negative time sorts and opens the view over all that is left.
    buffer.SeekTime(-1);
    EXPECT_EQ(Times(buffer.GetEvents()), (std::vector<double>{1, 3}));
    EXPECT_EQ(buffer.GetEvents().GetAt(0).GetNoteNumber(), 2);

    // Nothing earlier: nothing goes, every time still shifts; an event at the time lands on 0.
    buffer.DropEventsBefore(1);
    EXPECT_EQ(Times(buffer.GetEvents()), (std::vector<double>{0, 2}));

    // The room freed by the drop takes new events.
    EXPECT_TRUE(buffer.ReceiveEvent(MakeEvent(0.5, 9)));
    EXPECT_TRUE(buffer.ReceiveEvent(MakeEvent(0.25, 10)));
    // Two events remained in a buffer of four, so the third arrival finds it full.
    EXPECT_FALSE(buffer.ReceiveEvent(MakeEvent(0.75, 11)));

    CBufferMIDITarget empty(2);
    empty.ReceiveEvent(MakeEvent(1, 0));
    empty.Clear();
    empty.DropEventsBefore(0);
    EXPECT_TRUE(empty.IsSorted());
    EXPECT_EQ(empty.GetEvents().GetCount(), 0);

    // A time that is not a number keeps every event as it was.
    CBufferMIDITarget kept(2);
    Fill(kept, {3});
    kept.DropEventsBefore(std::nan(""));
    EXPECT_EQ(Times(kept.GetEvents()), (std::vector<double>{3}));
}

TEST(CBufferMIDITarget, AFixedBufferRefusesWhatDoesNotFit)
{
    CBufferMIDITarget buffer(2);
    EXPECT_TRUE(buffer.ReceiveEvent(MakeEvent(0, 0)));
    EXPECT_TRUE(buffer.ReceiveEvent(MakeEvent(1, 1)));
    EXPECT_FALSE(buffer.ReceiveEvent(MakeEvent(2, 2)));
    EXPECT_EQ(Times(buffer.GetEvents()), (std::vector<double>{0, 1}));

    CBufferMIDITarget batch(2);
    const CEventList five({MakeEvent(4, 0), MakeEvent(3, 1), MakeEvent(2, 2), MakeEvent(1, 3), MakeEvent(0, 4)});
    // A batch is taken as far as there is room and still reports false: the first two of five
    // stay, in arrival order.
    EXPECT_FALSE(batch.ReceiveEvents(five));
    EXPECT_EQ(Times(batch.GetEvents()), (std::vector<double>{4, 3}));
    EXPECT_FALSE(batch.IsSorted());

    CBufferMIDITarget exact(2);
    EXPECT_TRUE(exact.ReceiveEvents(CEventList({MakeEvent(4, 0), MakeEvent(3, 1)})));
    // The buffer is full, but an empty batch has nothing to refuse and so succeeds.
    EXPECT_TRUE(exact.ReceiveEvents(CEventList({})));

    CBufferMIDITarget none(0);
    EXPECT_FALSE(none.ReceiveEvent(MakeEvent(0, 0)));
    EXPECT_EQ(none.GetEvents().GetCount(), 0);
}

TEST(CBufferMIDITarget, AGrowableBufferTakesEverything)
{
    CBufferMIDITarget buffer(0);
    buffer.SetGrowable(true);
    for (std::int32_t index = 0; index < 5; ++index)
        EXPECT_TRUE(buffer.ReceiveEvent(MakeEvent(5 - index, index)));
    // Capacity matches the count here, 5 after five single events and 8 after a batch of three
    // more.
    EXPECT_EQ(buffer.GetCapacity(), 5);
    EXPECT_TRUE(buffer.ReceiveEvents(CEventList({MakeEvent(9, 5), MakeEvent(8, 6), MakeEvent(7, 7)})));
    EXPECT_EQ(buffer.GetCapacity(), 8);
    // Its own view as the source: the events stay readable across the reallocation.
    EXPECT_TRUE(buffer.ReceiveEvents(buffer.GetEvents()));
    // The eight events 5, 4, 3, 2, 1, 9, 8, 7 are now stored twice, so each time appears as a pair
    // after the sort.
    buffer.SeekTime(-1);
    EXPECT_EQ(buffer.GetEvents().GetCount(), 16);
    EXPECT_EQ(Times(buffer.GetEvents()), (std::vector<double>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 7, 7, 8, 8, 9, 9}));
    EXPECT_TRUE(buffer.IsGrowable());
}

TEST(CBufferMIDITarget, ClearKeepsTheCapacity)
{
    CBufferMIDITarget buffer(2048);
    // The second round fits another 2048 events, which proves that Clear gave back every place.
    for (int round = 0; round < 2; ++round) {
        for (std::int32_t index = 0; index < 2048; ++index)
            ASSERT_TRUE(buffer.ReceiveEvent(MakeEvent(index, index % 128)));
        EXPECT_FALSE(buffer.ReceiveEvent(MakeEvent(0, 0)));
        buffer.Clear();
        EXPECT_TRUE(buffer.IsSorted());
        EXPECT_EQ(buffer.GetCapacity(), 2048);
    }
}

TEST(CBufferMIDITarget, AViewNarrowedBeforeAClearShowsNoStaleEvents)
{
    CBufferMIDITarget buffer(4);
    Fill(buffer, {1, 2, 5});
    // Narrows the view to times 1 and 2. If that width of 2 outlived Clear, the single event added
    // later would be shown together with an old one.
    buffer.SeekTime(4);
    ASSERT_EQ(buffer.GetEvents().GetCount(), 2);
    buffer.Clear();
    EXPECT_EQ(buffer.GetEvents().GetCount(), 0);
    Fill(buffer, {3});
    EXPECT_EQ(Times(buffer.GetEvents()), (std::vector<double>{3}));

    CBufferMIDITarget other(4);
    Fill(other, {1, 2, 3});
    other.SeekTime(2.5);
    // Both visible events are dropped, and the one outside the view moves to 3 - 2.5 = 0.5 and
    // must become visible.
    other.DropEventsBefore(2.5);
    EXPECT_EQ(Times(other.GetEvents()), (std::vector<double>{0.5}));
}

TEST(CBufferMIDITarget, ABlockCycleOf2048EventsAllocatesNothing)
{
    CBufferMIDITarget buffer(2048);
    std::vector<CMIDIEvent> incoming;
    std::mt19937 random(3);
    for (std::int32_t index = 0; index < 2048; ++index)
        incoming.push_back(MakeEvent(static_cast<double>(random() % 1024), index % 128, index / 128));
    // Built before the counter starts, so that its own storage is not counted.
    const CEventList asList(incoming);

    std::int32_t seen = 0;
    bool ordered = true;
    {
        Corvel::Test::CAllocationCounter counter;
        for (int block = 0; block < 2; ++block) {
            if (block == 0) {
                for (const CMIDIEvent& event : incoming)
                    buffer.ReceiveEvent(event);
            } else {
                buffer.ReceiveEvents(asList);
            }
            buffer.SeekTime(512);
            const IConstVector<IConstMIDIEvent>& events = buffer.GetEvents();
            seen = events.GetCount();
            for (std::int32_t index = 1; index < seen; ++index)
                ordered = ordered && events.GetAt(index - 1).GetTime() <= events.GetAt(index).GetTime();
            buffer.DropEventsBefore(512);
            // Events at 512 or later are still held after the drop. Without clearing them the
            // fixed buffer would lack room for the next 2048.
            buffer.Clear();
        }
        EXPECT_EQ(counter.GetCount(), 0u);
    }
    EXPECT_TRUE(ordered);
    const auto before = std::count_if(incoming.begin(), incoming.end(), [](const CMIDIEvent& e) { return e.GetTime() < 512; });
    EXPECT_EQ(seen, before);
}

TEST(CBufferMIDITarget, AssignmentCopiesFlagsAndEventsButKeepsItsOwnView)
{
    CBufferMIDITarget source(4);
    source.SetGrowable(true);
    Fill(source, {3, 1});

    CBufferMIDITarget roomy(8);
    roomy = source;
    EXPECT_TRUE(roomy.IsGrowable());
    EXPECT_FALSE(roomy.IsSorted());
    // The target keeps its larger capacity, while the narrow one below grows from 0 to the 2
    // events it has to hold.
    EXPECT_EQ(roomy.GetCapacity(), 8);
    roomy.SeekTime(-1);
    EXPECT_EQ(Times(roomy.GetEvents()), (std::vector<double>{1, 3}));
    // The source is untouched by the copy's sort.
    EXPECT_EQ(Times(source.GetEvents()), (std::vector<double>{3, 1}));

    CBufferMIDITarget narrow(0);
    narrow.SeekTime(-1);
    narrow = source;
    EXPECT_EQ(narrow.GetCapacity(), 2);
    EXPECT_EQ(Times(narrow.GetEvents()), (std::vector<double>{3, 1}));
}

TEST(CBufferMIDITarget, SetCapacityKeepsTheFirstEvents)
{
    CBufferMIDITarget buffer(0);
    EXPECT_TRUE(buffer.SetCapacity(std::max(2048, 4 * 1024)));
    EXPECT_EQ(buffer.GetCapacity(), 4096);
    Fill(buffer, {1, 2, 3});
    // Shrinking cuts from the end in arrival order, so 3 goes and the buffer is full again.
    EXPECT_TRUE(buffer.SetCapacity(2));
    EXPECT_EQ(Times(buffer.GetEvents()), (std::vector<double>{1, 2}));
    EXPECT_FALSE(buffer.ReceiveEvent(MakeEvent(0, 0)));
}

TEST(CBufferMIDITarget, AnAttachedLockSerialisesConcurrentReceivers)
{
    constexpr std::int32_t kPerThread = 500;
    // Room for exactly what both threads send, 500 single events and 100 batches of 5, so a lost
    // event shows in the count.
    CBufferMIDITarget buffer(2 * kPerThread);
    Corvel::System::CCriticalSection lock;
    // The buffer is given a pointer, so the lock has to outlive its use by the threads; both are
    // joined before it goes out of scope.
    buffer.SetLock(&lock);
    auto send = [&buffer](std::int32_t tag) {
        for (std::int32_t index = 0; index < kPerThread; ++index)
            buffer.ReceiveEvent(MakeEvent(index, tag));
    };
    std::thread first(send, 1);
    std::thread second([&buffer] {
        for (std::int32_t index = 0; index < kPerThread; index += 5) {
            std::vector<CMIDIEvent> events;
            for (std::int32_t offset = 0; offset < 5; ++offset)
                events.push_back(MakeEvent(index + offset, 2));
            buffer.ReceiveEvents(CEventList(events));
        }
    });
    first.join();
    second.join();

    // Reading starts after both joins, since the view refers to the buffer itself and walking it
    // while events arrive would race.
    buffer.SortIfNeeded();
    const IConstVector<IConstMIDIEvent>& events = buffer.GetEvents();
    ASSERT_EQ(events.GetCount(), 2 * kPerThread);
    std::int32_t fromFirst = 0;
    for (std::int32_t index = 0; index < events.GetCount(); ++index)
        fromFirst += events.GetAt(index).GetNoteNumber() == 1 ? 1 : 0;
    EXPECT_EQ(fromFirst, kPerThread);
}
