#pragma once

// A MIDI node of a component (a field of its algorithm context): an input node holds the
// block's packets, an output node takes the packets the plug-in posts during the block.

#include "Platform/AAX/AAX.h"
#include "Platform/AAX/AAX_CMidiPacket.h"

class AAX_IMIDINode
{
public:
    virtual ~AAX_IMIDINode() = default;

    // The packets of the current block (input nodes); never null.
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;
    // Sends one packet (output nodes); AAX_SUCCESS when the node took it.
    virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) = 0;
};
