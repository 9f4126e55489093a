/*
 * Sends the filter's outgoing MIDI to the host's output callback. ReceiveEvents passes events one
 * by one to ReceiveEvent, which places each in time relative to m_RenderTimeStamp, and Send wraps
 * the bytes in a packet list on the stack. That time stamp must therefore belong to the current
 * block.
 */
#include "CorvelExt/AUPlugin/CAUMIDITarget.h"

#include <cstdint>

#include "Platform/AudioUnit/MIDIServices.h"

namespace CorvelExt::AUPlugin
{

// audio thread
bool CAUMIDITarget::Send(const AUMIDIOutputCallbackStruct& callback, const AudioTimeStamp& timeStamp,
                         const Corvel::Audio::MIDI::IConstMIDIEvent& event)
{
    if (callback.midiOutputCallback == nullptr)
        return false;
    std::int32_t size = event.GetSize();
    // A channel message is at most 3 bytes; the event holds 4.
    if (size < 0)
        size = 0;
    if (size > 4)
        size = 4;
    // Room for the list header and one short packet, on the stack.
    alignas(MIDIPacketList) Byte storage[sizeof(MIDIPacketList) + 16];
    auto* list = reinterpret_cast<MIDIPacketList*>(storage);
    MIDIPacket* packet = MIDIPacketListInit(list);
    // The packet's own time is 0, since the event's position travels in timeStamp. Null means the
    // bytes did not fit.
    packet =
        MIDIPacketListAdd(list, sizeof(storage), packet, 0, static_cast<std::size_t>(size), event.GetData());
    if (packet == nullptr)
        return false;
    return callback.midiOutputCallback(callback.userData, &timeStamp, 0, list) == noErr;
}

// audio thread
bool CAUMIDITarget::ReceiveEvent(const Corvel::Audio::MIDI::IConstMIDIEvent& event)
{
    AudioTimeStamp stamp{};
    // The event's time is an offset from the block's start: 48000 plus 64 gives 48064. Only the
    // sample time is flagged valid.
    stamp.mSampleTime = m_RenderTimeStamp.mSampleTime + event.GetTime();
    stamp.mFlags = kAudioTimeStampSampleTimeValid;
    return Send(m_Callback, stamp, event);
}

// audio thread
bool CAUMIDITarget::ReceiveEvents(
    const Corvel::Containers::IConstVector<Corvel::Audio::MIDI::IConstMIDIEvent>& events)
{
    bool result = true;
    // Stops at the first event that fails and drops the rest; an empty list counts as success.
    for (std::int32_t i = 0; i < events.GetCount() && result; ++i)
        result = ReceiveEvent(events.GetAt(i));
    return result;
}

} // namespace CorvelExt::AUPlugin
