/*
 * Carries controller assignments from one vector to another, field by field; elements beyond the
 * shorter count stay untouched.
 */
#include "Audio/MIDI/CopyMIDICCSettings.h"

#include <algorithm>

namespace Corvel::Audio::Plugin
{

void CopyMIDICCSettings(const CMIDICCSettings& source, CMIDICCSettings& destination)
{
    if (&source == &destination)
        return;
    const std::int32_t count = std::min(source.GetCount(), destination.GetCount());
    for (std::int32_t i = 0; i < count; ++i)
    {
        const CMIDICCSetting& from = source[i];
        CMIDICCSetting& to = destination[i];
        // Each setter may notify on its own, so a listener can see a half-copied setting, such as
        // the new channel with the old number.
        to.SetChannel(from.GetChannel());
        to.SetNumber(from.GetNumber());
        to.SetMIDIEnabled(from.IsMIDIEnabled());
        to.SetAutomationEnabled(from.IsAutomationEnabled());
        to.SetCurve(from.GetCurve());
        to.SetType(from.GetType());
        to.SetMin(from.GetMin());
        to.SetMax(from.GetMax());
    }
}

} // namespace Corvel::Audio::Plugin
