#include "Platform/AudioUnit/MIDIServices.h"

#include <cstring>

namespace
{

constexpr std::size_t kPacketHeader = offsetof(MIDIPacket, data);

Byte* PacketEnd(const MIDIPacket* packet)
{
    return const_cast<Byte*>(packet->data) + packet->length;
}

} // namespace

MIDIPacket* MIDIPacketListInit(MIDIPacketList* pktlist)
{
    if (pktlist == nullptr)
        return nullptr;
    pktlist->numPackets = 0;
    return &pktlist->packet[0];
}

MIDIPacket* MIDIPacketNext(const MIDIPacket* pkt)
{
    // Packets start on 4-byte boundaries.
    const auto end = reinterpret_cast<std::uintptr_t>(PacketEnd(pkt));
    return reinterpret_cast<MIDIPacket*>((end + 3) & ~static_cast<std::uintptr_t>(3));
}

MIDIPacket* MIDIPacketListAdd(MIDIPacketList* pktlist, std::size_t listSize, MIDIPacket* curPacket,
                              MIDITimeStamp time, std::size_t nData, const Byte* data)
{
    if (pktlist == nullptr || curPacket == nullptr || (nData != 0 && data == nullptr) ||
        nData > sizeof(curPacket->data))
        return nullptr;
    const auto* listStart = reinterpret_cast<const Byte*>(pktlist);
    const Byte* listEnd = listStart + listSize;
    if (pktlist->numPackets > 0 && curPacket->timeStamp == time && curPacket->length > 0 &&
        curPacket->data[0] != 0xF0 && (nData == 0 || data[0] != 0xF0) &&
        curPacket->length + nData <= sizeof(curPacket->data))
    {
        if (PacketEnd(curPacket) + nData > listEnd)
            return nullptr;
        std::memcpy(PacketEnd(curPacket), data, nData);
        curPacket->length = static_cast<UInt16>(curPacket->length + nData);
        return curPacket;
    }
    MIDIPacket* next = pktlist->numPackets == 0 ? &pktlist->packet[0] : MIDIPacketNext(curPacket);
    if (reinterpret_cast<const Byte*>(next) + kPacketHeader + nData > listEnd)
        return nullptr;
    next->timeStamp = time;
    next->length = static_cast<UInt16>(nData);
    if (nData != 0)
        std::memcpy(next->data, data, nData);
    ++pktlist->numPackets;
    return next;
}
