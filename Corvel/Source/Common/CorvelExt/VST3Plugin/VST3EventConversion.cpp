/*
 * Translates single events between the host's VST3 records and framework MIDI messages, keeping no
 * state between calls. Toward MIDI, time and size are set first, Begin clears the data bytes and
 * writes kind and channel, and then the bytes of that kind are filled in. Toward the host, the
 * record is zeroed, and notes and poly pressure become events of their own with values of 0..1,
 * while controllers, program changes, channel pressure and pitch bend travel as legacy controller
 * events. Both directions may have written part of the output before they return false, so callers
 * must go by the result.
 */
#include "CorvelExt/VST3Plugin/VST3EventConversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace CorvelExt::VST3Plugin
{

namespace MIDI = Corvel::Audio::MIDI;

namespace
{

// A host value of 0..1 as a 7-bit MIDI value, rounded; out-of-range values are limited
// first so that they never wrap around, and NaN (which no limit catches) counts as 0.
std::int32_t UnitTo7Bit(float value)
{
    // Written as a negated test because NaN fails every comparison: it leaves here as 0, together
    // with zero and negative values.
    if (!(value > 0.0f))
        return 0;
    // Limited while still a double: a large or infinite value becomes 127 before the cast, which
    // is undefined for numbers the integer cannot hold.
    const double limited = std::clamp(static_cast<double>(value) * 127.0, 0.0, 127.0);
    // The cast truncates, so adding a half rounds: 0.5 gives 63.5, then 64.0 and 64. The upper
    // limit gives 127.5 and stays 127.
    return static_cast<std::int32_t>(limited + 0.5);
}

// Keeps a host pitch inside the 7 bits of a MIDI note: 130 becomes 127 and -3 becomes 0.
std::int32_t LimitNote(std::int32_t pitch)
{
    return std::clamp(pitch, 0, 127);
}

// Host channels 0..15 are MIDI channels 1..16; anything else lands on channel 1.
std::int32_t ChannelOf(std::int32_t hostChannel)
{
    return hostChannel >= 0 && hostChannel <= 15 ? hostChannel + 1 : 1;
}

// Starts an event of the given kind with cleared data bytes, so that bytes a kind does
// not use do not keep a former event's values.
void Begin(MIDI::IMIDIEvent& midiEvent, MIDI::EMIDIEventType type, std::int32_t hostChannel)
{
    // Only the bytes the event says it holds: another implementation may keep fewer.
    if (std::uint8_t* data = midiEvent.GetData())
        std::fill(data, data + std::clamp(midiEvent.GetSize(), 0, 3), std::uint8_t{0});
    // Kind and channel come after the fill, so that clearing cannot undo them.
    midiEvent.SetType(type);
    midiEvent.SetChannel(ChannelOf(hostChannel));
}

// Tells by the controller number what the record carries: up to 127 it is a plain controller,
// above that a few numbers stand for other channel messages. Begin runs only in the accepted
// branches, so a refused number leaves the kind, channel and data of the event as they were.
bool LegacyToMIDIEvent(const VST3::LegacyMIDICCOutEvent& cc, MIDI::IMIDIEvent& midiEvent)
{
    const std::int32_t number = cc.controlNumber;
    if (number <= 127)
    {
        Begin(midiEvent, MIDI::kControlChange, cc.channel);
        midiEvent.SetCCNumber(number);
        midiEvent.SetCCValue(cc.value);
        return true;
    }
    switch (number)
    {
    case VST3::kAfterTouch:
        Begin(midiEvent, MIDI::kChannelPressure, cc.channel);
        midiEvent.SetDataByte1(cc.value);
        return true;
    // The two 7-bit halves are passed on in MIDI order, low half first. A centred wheel is 0 and
    // 64, as 64 * 128 + 0 = 8192.
    case VST3::kPitchBend:
        Begin(midiEvent, MIDI::kPitchBend, cc.channel);
        midiEvent.SetDataByte1(cc.value);
        midiEvent.SetCCValue(cc.value2); // data byte 2
        return true;
    case VST3::kCtrlProgramChange:
        Begin(midiEvent, MIDI::kProgramChange, cc.channel);
        midiEvent.SetProgram(cc.value);
        return true;
    // Here value is the note and value2 its pressure.
    case VST3::kCtrlPolyPressure:
        Begin(midiEvent, MIDI::kPolyPressure, cc.channel);
        midiEvent.SetDataByte1(cc.value);
        midiEvent.SetCCValue(cc.value2); // data byte 2
        return true;
    default:
        return false;
    }
}

} // namespace

// audio thread
bool VST3EventToMIDIEvent(const VST3::Event& vst3Event, MIDI::IMIDIEvent& midiEvent)
{
    midiEvent.SetTime(vst3Event.sampleOffset);
    // Must precede Begin, which clears only as many bytes as the event says it holds. Kinds with a
    // single data byte keep size 3 too, with a zero in the last byte.
    midiEvent.SetSize(3);
    switch (vst3Event.type)
    {
    case VST3::Event::kNoteOnEvent:
        Begin(midiEvent, MIDI::kNoteOn, vst3Event.noteOn.channel);
        midiEvent.SetNoteNumber(LimitNote(vst3Event.noteOn.pitch));
        midiEvent.SetVelocity(UnitTo7Bit(vst3Event.noteOn.velocity));
        return true;
    case VST3::Event::kNoteOffEvent:
        Begin(midiEvent, MIDI::kNoteOff, vst3Event.noteOff.channel);
        midiEvent.SetNoteNumber(LimitNote(vst3Event.noteOff.pitch));
        midiEvent.SetVelocity(UnitTo7Bit(vst3Event.noteOff.velocity));
        return true;
    case VST3::Event::kPolyPressureEvent:
        Begin(midiEvent, MIDI::kPolyPressure, vst3Event.polyPressure.channel);
        midiEvent.SetNoteNumber(LimitNote(vst3Event.polyPressure.pitch));
        midiEvent.SetVelocity(UnitTo7Bit(vst3Event.polyPressure.pressure)); // data byte 2
        return true;
    case VST3::Event::kLegacyMIDICCOutEvent:
        return LegacyToMIDIEvent(vst3Event.midiCCOut, midiEvent);
    default:
        return false;
    }
}

// audio thread
bool MIDIEventToVST3Event(const MIDI::IConstMIDIEvent& midiEvent, VST3::Event& vst3Event)
{
    // Fields that a branch below does not write reach the host as zero, not as leftovers of a
    // reused record.
    std::memset(&vst3Event, 0, sizeof(vst3Event));
    vst3Event.sampleOffset = static_cast<VST3::int32>(midiEvent.GetTime());
    // The inverse of ChannelOf: MIDI channel 1 is host channel 0, and 16 is 15.
    const std::int32_t channel = midiEvent.GetChannel() - 1;
    const auto shortChannel = static_cast<VST3::int16>(channel);
    const auto byteChannel = static_cast<VST3::int8>(channel);

    // Fills the legacy form shared by four kinds of message. It returns true only so that each
    // case can end in one statement; value2 matters for pitch bend alone and is 0 for the others.
    auto legacy = [&](std::int32_t number, std::int32_t value, std::int32_t value2)
    {
        vst3Event.type = VST3::Event::kLegacyMIDICCOutEvent;
        vst3Event.midiCCOut.controlNumber = static_cast<VST3::uint8>(number);
        vst3Event.midiCCOut.channel = byteChannel;
        vst3Event.midiCCOut.value = static_cast<VST3::int8>(value);
        vst3Event.midiCCOut.value2 = static_cast<VST3::int8>(value2);
        return true;
    };

    const MIDI::EMIDIEventType type = midiEvent.GetType();
    // A message cut short would send the accessors' -1 as a note or controller number.
    const std::int32_t needed = type == MIDI::kProgramChange || type == MIDI::kChannelPressure ? 2 : 3;
    // Program change and channel pressure are a status byte and one data byte, hence 2. Every
    // other kind, unknown ones included, has to hold 3.
    if (midiEvent.GetSize() < needed)
        return false;

    switch (type)
    {
    case MIDI::kNoteOn:
        if (midiEvent.GetVelocity() > 0)
        {
            vst3Event.type = VST3::Event::kNoteOnEvent;
            vst3Event.noteOn.channel = shortChannel;
            vst3Event.noteOn.pitch = static_cast<VST3::int16>(midiEvent.GetNoteNumber());
            vst3Event.noteOn.velocity = static_cast<float>(midiEvent.GetVelocity()) / 127.0f;
            // -1 says that the note has no ID, so the host matches note-on and note-off by channel
            // and pitch.
            vst3Event.noteOn.noteId = -1;
            return true;
        }
        // A note-on of velocity 0 is a note-off.
        vst3Event.type = VST3::Event::kNoteOffEvent;
        vst3Event.noteOff.channel = shortChannel;
        vst3Event.noteOff.pitch = static_cast<VST3::int16>(midiEvent.GetNoteNumber());
        vst3Event.noteOff.velocity = 0.0f;
        vst3Event.noteOff.noteId = -1;
        return true;
    case MIDI::kNoteOff:
        vst3Event.type = VST3::Event::kNoteOffEvent;
        vst3Event.noteOff.channel = shortChannel;
        vst3Event.noteOff.pitch = static_cast<VST3::int16>(midiEvent.GetNoteNumber());
        // Dividing by 127 is undone by UnitTo7Bit: 64 becomes about 0.504 and returns as 64.
        vst3Event.noteOff.velocity = static_cast<float>(midiEvent.GetVelocity()) / 127.0f;
        vst3Event.noteOff.noteId = -1;
        return true;
    // Always sent as the dedicated event, so poly pressure that arrived as a legacy controller
    // does not go back in that form.
    case MIDI::kPolyPressure:
        vst3Event.type = VST3::Event::kPolyPressureEvent;
        vst3Event.polyPressure.channel = shortChannel;
        vst3Event.polyPressure.pitch = static_cast<VST3::int16>(midiEvent.GetNoteNumber());
        // The velocity accessor reads data byte 2, which is the pressure in this kind of message.
        vst3Event.polyPressure.pressure = static_cast<float>(midiEvent.GetVelocity()) / 127.0f;
        vst3Event.polyPressure.noteId = -1;
        return true;
    case MIDI::kControlChange:
        return legacy(midiEvent.GetCCNumber(), midiEvent.GetCCValue(), 0);
    case MIDI::kProgramChange:
        return legacy(VST3::kCtrlProgramChange, midiEvent.GetProgram(), 0);
    case MIDI::kChannelPressure:
        return legacy(VST3::kAfterTouch, midiEvent.GetDataByte1(), 0);
    case MIDI::kPitchBend:
        // The velocity accessor again stands for data byte 2, here the high half of the bend.
        return legacy(VST3::kPitchBend, midiEvent.GetDataByte1(), midiEvent.GetVelocity());
    default:
        return false;
    }
}

} // namespace CorvelExt::VST3Plugin
