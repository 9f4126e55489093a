#pragma once

#include <cstdint>
#include <vector>

#include "Audio/MIDI/CMIDIEvent.h"
#include "Containers/IConstVector.h"

namespace CorvelExt::AUPlugin
{

// The instance's buffer of MIDI events for the next block.
using CAUMIDIEvents = std::vector<Corvel::Audio::MIDI::CMIDIEvent>;

// The block's incoming events as the filter reads them: a view over the whole buffer.
class CAUMIDIEventsView : public Corvel::Containers::IConstVector<Corvel::Audio::MIDI::IConstMIDIEvent>
{
public:
    explicit CAUMIDIEventsView(const CAUMIDIEvents& events) : m_Events(events) {}

    std::int32_t GetCount() const override
    {
        return static_cast<std::int32_t>(m_Events.size());
    }                                                                                    // audio thread
    const Corvel::Audio::MIDI::IConstMIDIEvent& GetAt(std::int32_t index) const override // audio thread
    {
        return m_Events[static_cast<std::size_t>(index)];
    }

private:
    const CAUMIDIEvents& m_Events;
};

} // namespace CorvelExt::AUPlugin
