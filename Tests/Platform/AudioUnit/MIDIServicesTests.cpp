/*
 * Checks how MIDI events are packed into a buffer the caller provides and how they are read back.
 * A list is opened with MIDIPacketListInit; each MIDIPacketListAdd takes the packet the call
 * before returned and gives back the one to continue with, or null when the event is refused.
 * Packets then walks the finished list with MIDIPacketNext.
 */
#include "Platform/AudioUnit/MIDIServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Copies each packet's bytes and, if asked, its time. Packets vary in length, so the next one is
// found with MIDIPacketNext and not by indexing the array.
std::vector<std::vector<Byte>> Packets(const MIDIPacketList* list, std::vector<MIDITimeStamp>* times = nullptr)
{
    std::vector<std::vector<Byte>> packets;
    const MIDIPacket* packet = &list->packet[0];
    for (UInt32 i = 0; i < list->numPackets; ++i)
    {
        packets.emplace_back(packet->data, packet->data + packet->length);
        // Packets are 4-byte aligned: the time is read by value.
        const MIDITimeStamp time = packet->timeStamp;
        if (times != nullptr)
            times->push_back(time);
        packet = MIDIPacketNext(packet);
    }
    return packets;
}

} // namespace

TEST(MIDIServices, EventsOfOneTimeShareAPacketOthersStartTheirOwn)
{
    alignas(8) Byte storage[1024];
    auto* list = reinterpret_cast<MIDIPacketList*>(storage);
    MIDIPacket* packet = MIDIPacketListInit(list);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(list->numPackets, 0u);
    const Byte noteOn[3] = {0x90, 60, 100};
    const Byte noteOff[3] = {0x80, 60, 0};
    const Byte sysex[5] = {0xF0, 0x7D, 0x01, 0x02, 0xF7};
    const Byte clock[1] = {0xF8};
    // Four events become three packets. The two notes at time 0 join into one of 6 bytes, the
    // sysex stands alone although its time is also 0, and the clock at time 7 opens a new one.
    packet = MIDIPacketListAdd(list, sizeof(storage), packet, 0, 3, noteOn);
    packet = MIDIPacketListAdd(list, sizeof(storage), packet, 0, 3, noteOff);
    packet = MIDIPacketListAdd(list, sizeof(storage), packet, 0, 5, sysex);
    packet = MIDIPacketListAdd(list, sizeof(storage), packet, 7, 1, clock);
    ASSERT_NE(packet, nullptr);
    std::vector<MIDITimeStamp> times;
    const auto packets = Packets(list, &times);
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0], (std::vector<Byte>{0x90, 60, 100, 0x80, 60, 0}));
    EXPECT_EQ(packets[1], (std::vector<Byte>(sysex, sysex + 5)));
    EXPECT_EQ(packets[2], (std::vector<Byte>{0xF8}));
    EXPECT_EQ(times, (std::vector<MIDITimeStamp>{0, 0, 7}));
    // Packets start on 4-byte boundaries.
    const MIDIPacket* second = MIDIPacketNext(&list->packet[0]);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % 4, 0u);
}

TEST(MIDIServices, AListWithoutRoomTakesNothingMore)
{
    const Byte noteOn[3] = {0x90, 60, 100};
    struct SCase
    {
        const char* what;
        std::size_t listSize;
        std::size_t dataSize;
        bool accepted;
    };
    // The bytes in front of the first packet's data. A list size of header + 3 therefore just
    // holds one event of 3 bytes.
    const std::size_t header = offsetof(MIDIPacketList, packet) + offsetof(MIDIPacket, data);
    const SCase cases[] = {
        {"exactly enough", header + 3, 3, true},
        {"one byte short", header + 2, 3, false},
        {"no room at all", 4, 3, false},
    };
    for (const SCase& c : cases)
    {
        // The storage is larger than any size passed in, so a refusal can only come from the
        // stated list size.
        alignas(8) Byte storage[512] = {};
        auto* list = reinterpret_cast<MIDIPacketList*>(storage);
        MIDIPacket* packet = MIDIPacketListInit(list);
        EXPECT_EQ(MIDIPacketListAdd(list, c.listSize, packet, 0, c.dataSize, noteOn) != nullptr, c.accepted) << c.what;
        // A refused event must leave the packet count as it was.
        EXPECT_EQ(list->numPackets, c.accepted ? 1u : 0u) << c.what;
    }
    alignas(8) Byte storage[1024];
    auto* list = reinterpret_cast<MIDIPacketList*>(storage);
    // One byte more than the 256 a MIDIPacket declares for its data. The storage has 1024, so lack
    // of room is not the cause.
    std::vector<Byte> tooLong(257, 0xF0);
    EXPECT_EQ(MIDIPacketListAdd(list, sizeof(storage), MIDIPacketListInit(list), 0, tooLong.size(), tooLong.data()),
              nullptr);
    EXPECT_EQ(MIDIPacketListAdd(nullptr, sizeof(storage), &list->packet[0], 0, 3, noteOn), nullptr);
}
