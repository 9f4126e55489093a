/*
 * Checks how MIDI events are passed on to a host's output callback, with CHostMIDIOut recording
 * the calls in the host's place. Each event is expected to arrive as one call with one packet,
 * stamped with the block's sample time plus the event's own time. A list of events goes out in
 * order and ends at the first call that returns an error. Event and BlockStamp build the input,
 * and the last test swaps the recorder for a callback that does not allocate.
 */
#include "CorvelExt/AUPlugin/CAUMIDITarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Audio/MIDI/CMIDIEvent.h"
#include "CorvelExt/AUPlugin/CAUMIDIEventsView.h"
#include "Platform/AudioUnit/MIDIServices.h"
#include "Tests/Support/CountingAllocator.h"

namespace CorvelExt::AUPlugin
{
namespace
{

using Corvel::Audio::MIDI::CMIDIEvent;

// What the host's MIDI output callback received.
struct CHostMIDIOut
{
    struct CCall
    {
        void* userData;
        AudioTimeStamp stamp;
        UInt32 output;
        std::vector<std::vector<Byte>> packets;
        std::vector<MIDITimeStamp> packetTimes;
    };

    // Static because the callback struct takes a plain function pointer; the recorder comes back
    // through userData. Stamp and bytes are copied, since the packet list belongs to the caller
    // and is only good during the call.
    static OSStatus Callback(void* userData, const AudioTimeStamp* stamp, UInt32 output,
                             const MIDIPacketList* list)
    {
        auto& host = *static_cast<CHostMIDIOut*>(userData);
        CCall call{userData, *stamp, output, {}, {}};
        const MIDIPacket* packet = &list->packet[0];
        for (UInt32 p = 0; p < list->numPackets; ++p)
        {
            call.packets.emplace_back(packet->data, packet->data + packet->length);
            // Packed packets: the time is copied out, not bound by reference.
            const MIDITimeStamp time = packet->timeStamp;
            call.packetTimes.push_back(time);
            // Packets vary in length, so the next one is found from the current one's length and
            // not by indexing the array.
            packet = MIDIPacketNext(packet);
        }
        host.calls.push_back(call);
        // Compared after the call is recorded, so the failing call is counted too: with failAtCall
        // 2 the second call returns the error and calls holds two entries.
        return host.calls.size() == host.failAtCall ? OSStatus{-1} : noErr;
    }

    // Hands out this object's address, so the recorder must outlive the target and must not move
    // while the target is in use.
    AUMIDIOutputCallbackStruct Struct() { return AUMIDIOutputCallbackStruct{&Callback, this}; }

    std::vector<CCall> calls;
    std::size_t failAtCall = 0; // 1-based; 0 never fails
};

CMIDIEvent Event(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, double time)
{
    CMIDIEvent event;
    event.GetData()[0] = status;
    event.GetData()[1] = data1;
    event.GetData()[2] = data2;
    event.SetSize(3);
    event.SetTime(time);
    return event;
}

// Host time, rate, word clock and SMPTE get nonzero values on purpose: a target that copied the
// whole block stamp would then fail the zero checks.
AudioTimeStamp BlockStamp(Float64 sampleTime)
{
    AudioTimeStamp stamp{};
    stamp.mSampleTime = sampleTime;
    stamp.mHostTime = 123456789;
    stamp.mRateScalar = 1.0;
    stamp.mWordClockTime = 42;
    stamp.mSMPTETime.mSubframes = 7;
    stamp.mFlags =
        kAudioTimeStampSampleTimeValid | kAudioTimeStampHostTimeValid | kAudioTimeStampSMPTETimeValid;
    return stamp;
}

TEST(CAUMIDITarget, WithoutCallbackEveryEventIsRefused)
{
    const AUMIDIOutputCallbackStruct none{nullptr, nullptr};
    CAUMIDITarget target(none, BlockStamp(0.0));
    EXPECT_FALSE(target.ReceiveEvent(Event(0x90, 60, 100, 0.0)));
}

TEST(CAUMIDITarget, SendsOnePacketStampedWithTheBlockTimePlusTheEventTime)
{
    CHostMIDIOut host;
    CAUMIDITarget target(host.Struct(), BlockStamp(48000.0));
    ASSERT_TRUE(target.ReceiveEvent(Event(0xB3, 7, 99, 12.0)));
    ASSERT_EQ(host.calls.size(), 1u);
    const CHostMIDIOut::CCall& call = host.calls[0];
    EXPECT_EQ(call.userData, &host);
    EXPECT_EQ(call.output, 0u);
    EXPECT_EQ(call.stamp.mSampleTime, 48012.0);
    // Only the sample time is given: everything else is zero.
    EXPECT_EQ(call.stamp.mFlags, kAudioTimeStampSampleTimeValid);
    EXPECT_EQ(call.stamp.mHostTime, 0u);
    EXPECT_EQ(call.stamp.mRateScalar, 0.0);
    EXPECT_EQ(call.stamp.mWordClockTime, 0u);
    EXPECT_EQ(call.stamp.mSMPTETime.mSubframes, 0);
    ASSERT_EQ(call.packets.size(), 1u);
    EXPECT_EQ(call.packets[0], (std::vector<Byte>{0xB3, 7, 99}));
    // The event's offset travels in the stamp's sample time, 48000 + 12; the packet's own time
    // stays zero, so the offset is not given twice.
    EXPECT_EQ(call.packetTimes[0], 0u);
}

// The event always holds three bytes and only SetSize differs, so the packet length has to come
// from the event's size and not from its status byte.
TEST(CAUMIDITarget, PacketCarriesTheEventsOwnLength)
{
    struct CCase
    {
        std::int32_t size;
        std::size_t bytes;
    };
    const CCase cases[] = {{1, 1}, {2, 2}, {3, 3}};
    for (const CCase& c : cases)
    {
        CHostMIDIOut host;
        CAUMIDITarget target(host.Struct(), BlockStamp(0.0));
        CMIDIEvent event = Event(0xC0, 5, 0, 0.0);
        event.SetSize(c.size);
        ASSERT_TRUE(target.ReceiveEvent(event));
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_EQ(host.calls[0].packets[0].size(), c.bytes) << "size " << c.size;
    }
}

TEST(CAUMIDITarget, CallbackFailureIsReported)
{
    CHostMIDIOut host;
    host.failAtCall = 1;
    CAUMIDITarget target(host.Struct(), BlockStamp(0.0));
    EXPECT_FALSE(target.ReceiveEvent(Event(0x80, 60, 0, 0.0)));
}

TEST(CAUMIDITarget, VectorStopsAtTheFirstFailure)
{
    struct CCase
    {
        std::size_t failAt;
        std::int32_t count;
        bool result;
        std::size_t calls;
    };
    // An empty list succeeds without a call. A failure at the second of four events keeps the last
    // two from being sent, and one at the fourth must still turn the result false although every
    // event went out.
    const CCase cases[] = {{0, 0, true, 0}, {0, 4, true, 4}, {2, 4, false, 2}, {4, 4, false, 4}};
    for (const CCase& c : cases)
    {
        CHostMIDIOut host;
        host.failAtCall = c.failAt;
        CAUMIDITarget target(host.Struct(), BlockStamp(100.0));
        CAUMIDIEvents events;
        for (std::int32_t k = 0; k < c.count; ++k)
            events.push_back(Event(0x90, static_cast<std::uint8_t>(60 + k), 100, static_cast<double>(k)));
        const CAUMIDIEventsView view(events);
        EXPECT_EQ(target.ReceiveEvents(view), c.result) << "fail at " << c.failAt;
        ASSERT_EQ(host.calls.size(), c.calls) << "fail at " << c.failAt;
        // In order, each at its own time within the block.
        for (std::size_t k = 0; k < host.calls.size(); ++k)
        {
            // The note number 60 + k tells which event a call carried, so a swapped or repeated
            // event shows up here.
            EXPECT_EQ(host.calls[k].packets[0][1], 60 + k);
            EXPECT_EQ(host.calls[k].stamp.mSampleTime, 100.0 + static_cast<double>(k));
        }
    }
}

TEST(CAUMIDITarget, SendingAllocatesNothing)
{
    std::int32_t calls = 0;
    struct CCounter
    {
        // Only adds up packets: the recording host grows vectors, and its allocations would be
        // counted along with the target's.
        static OSStatus Callback(void* user, const AudioTimeStamp*, UInt32, const MIDIPacketList* list)
        {
            *static_cast<std::int32_t*>(user) += static_cast<std::int32_t>(list->numPackets);
            return noErr;
        }
    };
    CAUMIDITarget target(AUMIDIOutputCallbackStruct{&CCounter::Callback, &calls}, BlockStamp(0.0));
    const CMIDIEvent event = Event(0xE0, 0, 64, 3.0);
    // Starts after the target and the event exist, so that only the sending itself is measured.
    Corvel::Test::CAllocationCounter counter;
    for (int k = 0; k < 1000; ++k)
        target.ReceiveEvent(event);
    EXPECT_EQ(counter.GetCount(), 0u);
    EXPECT_EQ(calls, 1000);
}

} // namespace
} // namespace CorvelExt::AUPlugin
