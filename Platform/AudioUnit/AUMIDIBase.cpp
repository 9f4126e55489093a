#include "Platform/AudioUnit/AUMIDIBase.h"

#include <algorithm>
#include <cmath>

AUMIDIBase::AUMIDIBase(AUBase& base) : m_Base(base)
{
}

AUMIDIBase::~AUMIDIBase() = default;

OSStatus AUMIDIBase::MIDIEvent(UInt32 inStatus, UInt32 inData1, UInt32 inData2, UInt32 inOffsetSampleFrame)
{
    return HandleMidiEvent(static_cast<UInt8>(inStatus & 0xF0), static_cast<UInt8>(inStatus & 0x0F),
                           static_cast<UInt8>(inData1), static_cast<UInt8>(inData2), inOffsetSampleFrame);
}

OSStatus AUMIDIBase::SysEx(const UInt8* inData, UInt32 inLength)
{
    if (inData == nullptr && inLength != 0)
        return kAudio_ParamError;
    return HandleSysEx(inData, inLength);
}

OSStatus AUMIDIBase::HandleMidiEvent(UInt8 status, UInt8 channel, UInt8 data1, UInt8 data2, UInt32 inStartFrame)
{
    switch (status & 0xF0)
    {
    case 0x80:
        return HandleNoteOff(channel, data1, data2, inStartFrame);
    case 0x90:
        // A note-on of velocity 0 ends the note.
        return data2 == 0 ? HandleNoteOff(channel, data1, 0, inStartFrame)
                          : HandleNoteOn(channel, data1, data2, inStartFrame);
    case 0xA0:
        return HandlePolyPressure(channel, data1, data2, inStartFrame);
    case 0xB0:
        return HandleControlChange(channel, data1, data2, inStartFrame);
    case 0xC0:
        return HandleProgramChange(channel, data1);
    case 0xD0:
        return HandleChannelPressure(channel, data1, inStartFrame);
    case 0xE0:
        return HandlePitchWheel(channel, data1, data2, inStartFrame);
    default:
        return noErr;
    }
}

OSStatus AUMIDIBase::HandleNoteOn(UInt8, UInt8, UInt8, UInt32)
{
    return noErr;
}

OSStatus AUMIDIBase::HandleNoteOff(UInt8, UInt8, UInt8, UInt32)
{
    return noErr;
}

OSStatus AUMIDIBase::HandleControlChange(UInt8, UInt8, UInt8, UInt32)
{
    return noErr;
}

OSStatus AUMIDIBase::HandlePitchWheel(UInt8, UInt8, UInt8, UInt32)
{
    return noErr;
}

OSStatus AUMIDIBase::HandleChannelPressure(UInt8, UInt8, UInt32)
{
    return noErr;
}

OSStatus AUMIDIBase::HandleProgramChange(UInt8, UInt8)
{
    return noErr;
}

OSStatus AUMIDIBase::HandlePolyPressure(UInt8, UInt8, UInt8, UInt32)
{
    return noErr;
}

OSStatus AUMIDIBase::HandleSysEx(const UInt8*, UInt32)
{
    return noErr;
}

OSStatus AUMIDIBase::PrepareInstrument(MusicDeviceInstrumentID)
{
    return noErr;
}

OSStatus AUMIDIBase::ReleaseInstrument(MusicDeviceInstrumentID)
{
    return noErr;
}

namespace
{

UInt8 ToMIDIByte(Float32 value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<UInt8>(std::clamp(std::lround(value), 0L, 127L));
}

} // namespace

OSStatus AUMIDIBase::StartNote(MusicDeviceInstrumentID /*inInstrument*/, MusicDeviceGroupID inGroupID,
                               NoteInstanceID* outNoteInstanceID, UInt32 inOffsetSampleFrame,
                               const MusicDeviceNoteParams& inParams)
{
    const UInt8 note = ToMIDIByte(inParams.mPitch);
    const UInt8 velocity = ToMIDIByte(inParams.mVelocity);
    if (outNoteInstanceID != nullptr)
        *outNoteInstanceID = note;
    return HandleMidiEvent(0x90, static_cast<UInt8>(inGroupID & 0x0F), note, velocity, inOffsetSampleFrame);
}

OSStatus AUMIDIBase::StopNote(MusicDeviceGroupID inGroupID, NoteInstanceID inNoteInstanceID,
                              UInt32 inOffsetSampleFrame)
{
    return HandleMidiEvent(0x80, static_cast<UInt8>(inGroupID & 0x0F), static_cast<UInt8>(inNoteInstanceID & 0x7F),
                           0, inOffsetSampleFrame);
}
