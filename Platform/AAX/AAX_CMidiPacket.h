#pragma once

// One MIDI message as MIDI nodes carry it: 16 bytes.

#include <cstddef>
#include <cstdint>

struct AAX_CMidiPacket
{
    std::uint32_t mTimestamp = 0;   // samples from the start of the block
    std::uint32_t mLength = 0;      // data bytes used, at most 4
    std::uint8_t mData[4] = {0, 0, 0, 0};
    std::uint8_t mIsImmediate = 0;
    std::uint8_t mReserved[3] = {0, 0, 0};
};

static_assert(sizeof(AAX_CMidiPacket) == 16, "a MIDI packet is 16 bytes");
static_assert(offsetof(AAX_CMidiPacket, mData) == 8 && offsetof(AAX_CMidiPacket, mIsImmediate) == 12,
              "MIDI packet layout");

// The packets a MIDI input node holds for the current block.
struct AAX_CMidiStream
{
    std::uint32_t mBufferSize = 0;   // number of packets
    AAX_CMidiPacket* mBuffer = nullptr;
};
