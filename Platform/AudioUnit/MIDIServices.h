#pragma once

// Building packet lists for MIDI output: packets laid back to back in the caller's
// buffer, each as long as its data (4-byte aligned), as a unit hands them to the host.

#include "Platform/AudioUnit/AudioUnitTypes.h"

// Empties the list; returns its first packet.
MIDIPacket* MIDIPacketListInit(MIDIPacketList* pktlist);

// Appends a packet after curPacket (the one MIDIPacketListInit or the last add returned)
// with the time and data given, or extends curPacket when the time is the same and
// neither holds system-exclusive data. Returns the packet written, or null when the list
// (listSize bytes in all) has no room or the data is longer than a packet holds.
MIDIPacket* MIDIPacketListAdd(MIDIPacketList* pktlist, std::size_t listSize, MIDIPacket* curPacket,
                              MIDITimeStamp time, std::size_t nData, const Byte* data);

// The packet after pkt in a list.
MIDIPacket* MIDIPacketNext(const MIDIPacket* pkt);
