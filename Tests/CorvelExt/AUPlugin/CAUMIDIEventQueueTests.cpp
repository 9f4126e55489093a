/*
 * Runs a bounded first-in, first-out queue of MIDI events through its limits, using events that
 * carry a sequence number. Numbered writes the number into the time and the data bytes, NumberOf
 * reads it back from the time, and DrainNumbers empties the queue into a list to compare. The
 * tests fill the queue past its end, wrap it repeatedly, count allocations, and drain on one
 * thread while another pushes.
 */
#include "CorvelExt/AUPlugin/CAUMIDIEventQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "Tests/Support/CountingAllocator.h"

namespace CorvelExt::AUPlugin
{
namespace
{

using Corvel::Audio::MIDI::CMIDIEvent;

// An event that carries its sequence number in its data bytes and its time.
CMIDIEvent Numbered(std::int32_t n)
{
    CMIDIEvent event;
    // The bytes hold only the low 14 bits of n, with the lowest four repeated in the status: n =
    // 300 gives 0x9C, 44, 2. They repeat after 16384 events, so the time is what identifies an
    // event.
    event.GetData()[0] = static_cast<std::uint8_t>(0x90 | (n & 0x0F));
    event.GetData()[1] = static_cast<std::uint8_t>(n & 0x7F);
    event.GetData()[2] = static_cast<std::uint8_t>((n >> 7) & 0x7F);
    event.SetTime(static_cast<double>(n));
    return event;
}

std::int32_t NumberOf(const CMIDIEvent& event)
{
    return static_cast<std::int32_t>(event.GetTime());
}

std::vector<std::int32_t> DrainNumbers(CAUMIDIEventQueue& queue)
{
    std::vector<std::int32_t> numbers;
    queue.Drain([&numbers](const CMIDIEvent& event) { numbers.push_back(NumberOf(event)); });
    return numbers;
}

TEST(CAUMIDIEventQueue, KeepsOrderAndRefusesWhatExceedsTheCapacity)
{
    auto queue = std::make_unique<CAUMIDIEventQueue>();
    std::int32_t accepted = 0;
    // One push more than fits: n = 2048 must be refused without disturbing 0 to 2047.
    for (std::int32_t n = 0; n < CAUMIDIEventQueue::kCapacity + 1; ++n)
        accepted += queue->Push(Numbered(n)) ? 1 : 0;
    EXPECT_EQ(accepted, 2048);
    EXPECT_EQ(queue->GetCount(), 2048);

    const std::vector<std::int32_t> numbers = DrainNumbers(*queue);
    ASSERT_EQ(numbers.size(), 2048u);
    for (std::int32_t n = 0; n < 2048; ++n)
        ASSERT_EQ(numbers[static_cast<std::size_t>(n)], n);
    EXPECT_EQ(queue->GetCount(), 0);
    EXPECT_TRUE(queue->Push(Numbered(5))) << "a drained queue takes events again";
}

TEST(CAUMIDIEventQueue, WrapsAroundItsSlotsWithoutLosingOrMixingEvents)
{
    auto queue = std::make_unique<CAUMIDIEventQueue>();
    std::int32_t next = 0;
    std::int32_t expected = 0;
    // Rounds of uneven sizes push the counters several times round the slots.
    for (std::int32_t round = 0; round < 12; ++round)
    {
        // Rounds grow from 700 to 1943 events, below the capacity of 2048, so no push may fail
        // after a full drain. Together they push 15858 events, more than seven times round.
        const std::int32_t count = 700 + round * 113;
        for (std::int32_t k = 0; k < count; ++k)
            ASSERT_TRUE(queue->Push(Numbered(next++)));
        for (std::int32_t number : DrainNumbers(*queue))
            ASSERT_EQ(number, expected++);
    }
    EXPECT_EQ(expected, next);
}

TEST(CAUMIDIEventQueue, PushAndDrainAllocateNothing)
{
    auto queue = std::make_unique<CAUMIDIEventQueue>();
    std::int32_t drained = 0;
    Corvel::Test::CAllocationCounter counter;
    for (std::int32_t block = 0; block < 100; ++block)
    {
        for (std::int32_t k = 0; k < 64; ++k)
            queue->Push(Numbered(k));
        drained += queue->Drain([](const CMIDIEvent&) {});
    }
    EXPECT_EQ(counter.GetCount(), 0u);
    EXPECT_EQ(drained, 6400);
}

// One thread delivers MIDI while another renders and drains: every event arrives once,
// in order, whole (its bytes agree with its number).
TEST(CAUMIDIEventQueue, DeliversEventsFromAnotherThreadInOrder)
{
    auto queue = std::make_unique<CAUMIDIEventQueue>();
    constexpr std::int32_t kEvents = 50000;
    std::atomic<bool> done{false};
    std::thread producer(
        [&]
        {
            // n advances only when the push is accepted, so a full queue delays an event but never
            // skips it.
            for (std::int32_t n = 0; n < kEvents;)
                if (queue->Push(Numbered(n)))
                    ++n;
                else
                    std::this_thread::yield();
            done.store(true);
        });

    std::int32_t expected = 0;
    bool intact = true;
    auto take = [&](const CMIDIEvent& event)
    {
        const std::int32_t n = NumberOf(event);
        const CMIDIEvent reference = Numbered(n);
        for (std::int32_t b = 0; b < 3; ++b)
            intact = intact && event.GetData()[b] == reference.GetData()[b];
        intact = intact && n == expected;
        ++expected;
    };
    // done must be read before the count: once it is true no push can follow, so an empty queue is
    // final. The other way round, events pushed between the two reads could be left behind.
    while (!done.load() || queue->GetCount() > 0)
        queue->Drain(take);
    producer.join();
    EXPECT_EQ(expected, kEvents);
    EXPECT_TRUE(intact);
}

} // namespace
} // namespace CorvelExt::AUPlugin
