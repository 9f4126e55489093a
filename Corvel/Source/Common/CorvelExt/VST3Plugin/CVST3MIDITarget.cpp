/*
 * Converts MIDI events to VST3 events and appends them to the output event list, reporting an
 * absent list, a failed conversion or a refused event as false.
 */
#include "CorvelExt/VST3Plugin/CVST3MIDITarget.h"

#include "CorvelExt/VST3Plugin/VST3EventConversion.h"

namespace CorvelExt::VST3Plugin
{

// audio thread
bool CVST3MIDITarget::ReceiveEvent(const Corvel::Audio::MIDI::IConstMIDIEvent& event)
{
    if (m_pEvents == nullptr)
        return false;
    VST3::Event vst3Event;
    if (!MIDIEventToVST3Event(event, vst3Event))
        return false;
    return m_pEvents->addEvent(vst3Event) == VST3::kResultOk;
}

// audio thread
bool CVST3MIDITarget::ReceiveEvents(
    const Corvel::Containers::IConstVector<Corvel::Audio::MIDI::IConstMIDIEvent>& events)
{
    bool result = true;
    // Events added before a failure stay in the list.
    for (std::int32_t i = 0; i < events.GetCount() && result; ++i)
        result = ReceiveEvent(events.GetAt(i));
    return result;
}

} // namespace CorvelExt::VST3Plugin
