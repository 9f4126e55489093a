#pragma once

// One processing component of an effect: the fields of its algorithm context, its
// properties and its process procedure.
//
// An algorithm context is, for the process procedure, an array of pointers, one per field
// in field order: a data port points at the last packet posted to it, audio inputs and
// outputs point at an array of float channel pointers, the buffer length and the side-chain
// input point at a 32-bit integer, a MIDI node field is the AAX_IMIDINode itself.

#include "Platform/AAX/AAX.h"

#include <cstdint>

class AAX_IPropertyMap;

// Runs the blocks of the instances whose contexts lie from instancesBegin up to, not
// including, instancesEnd.
using AAX_CProcessProc = void (*)(void* const instancesBegin[], const void* instancesEnd);
using AAX_CInstanceInitProc = std::int32_t (*)(const void* context, std::int32_t action);
using AAX_CBackgroundProc = std::int32_t (*)();

class AAX_IComponentDescriptor
{
public:
    virtual ~AAX_IComponentDescriptor() = default;

    virtual AAX_Result Clear() = 0;
    virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddSideChainIn(AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, AAX_EStemFormat format, const char* name) = 0;
    virtual AAX_Result AddDataInPort(AAX_CFieldIndex field, std::uint32_t packetSize,
                                     AAX_EDataInPortType type) = 0;
    virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name,
                                   std::uint32_t channelMask) = 0;
    // A new map owned by this descriptor; null when none can be made.
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result AddProcessProc_Native(AAX_CProcessProc processProc, AAX_IPropertyMap* properties,
                                             AAX_CInstanceInitProc instanceInitProc,
                                             AAX_CBackgroundProc backgroundProc) = 0;
};
