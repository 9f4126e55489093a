#pragma once

// The MIDI side of a unit that takes MIDI (a mix-in next to AUBase): the MIDI event and
// system-exclusive selectors, split into handlers that do nothing unless overridden, and
// the note selectors of instruments, turned into note-on and note-off events.

#include "Platform/AudioUnit/AudioUnitTypes.h"

class AUBase;

class AUMIDIBase
{
public:
    explicit AUMIDIBase(AUBase& base);
    AUMIDIBase(const AUMIDIBase&) = delete;
    AUMIDIBase& operator=(const AUMIDIBase&) = delete;
    virtual ~AUMIDIBase();

    // Selector entries: the status byte is split into its kind (high nibble) and channel.
    OSStatus MIDIEvent(UInt32 inStatus, UInt32 inData1, UInt32 inData2, UInt32 inOffsetSampleFrame);
    OSStatus SysEx(const UInt8* inData, UInt32 inLength);

    // The event's dispatch to the handlers below (status: kind in the high nibble).
    virtual OSStatus HandleMidiEvent(UInt8 status, UInt8 channel, UInt8 data1, UInt8 data2, UInt32 inStartFrame);
    virtual OSStatus HandleNoteOn(UInt8 channel, UInt8 noteNumber, UInt8 velocity, UInt32 inStartFrame);
    virtual OSStatus HandleNoteOff(UInt8 channel, UInt8 noteNumber, UInt8 velocity, UInt32 inStartFrame);
    virtual OSStatus HandleControlChange(UInt8 channel, UInt8 controller, UInt8 value, UInt32 inStartFrame);
    virtual OSStatus HandlePitchWheel(UInt8 channel, UInt8 pitch1, UInt8 pitch2, UInt32 inStartFrame);
    virtual OSStatus HandleChannelPressure(UInt8 channel, UInt8 value, UInt32 inStartFrame);
    virtual OSStatus HandleProgramChange(UInt8 channel, UInt8 value);
    virtual OSStatus HandlePolyPressure(UInt8 channel, UInt8 key, UInt8 value, UInt32 inStartFrame);
    virtual OSStatus HandleSysEx(const UInt8* inData, UInt32 inLength);

    // Instruments and notes (music devices): note numbers are the pitch rounded, the
    // group the channel (low 4 bits); the note instance id is the note number.
    virtual OSStatus PrepareInstrument(MusicDeviceInstrumentID inInstrument);
    virtual OSStatus ReleaseInstrument(MusicDeviceInstrumentID inInstrument);
    virtual OSStatus StartNote(MusicDeviceInstrumentID inInstrument, MusicDeviceGroupID inGroupID,
                               NoteInstanceID* outNoteInstanceID, UInt32 inOffsetSampleFrame,
                               const MusicDeviceNoteParams& inParams);
    virtual OSStatus StopNote(MusicDeviceGroupID inGroupID, NoteInstanceID inNoteInstanceID,
                              UInt32 inOffsetSampleFrame);

    AUBase& GetAUBase() const { return m_Base; }

private:
    AUBase& m_Base;
};
