#pragma once

namespace Corvel::Audio::DSP::Filters {

// The value as one scalar load. A ramp stores its current value every sample and reads it
// back the next; where the optimiser would read it together with its neighbour in one
// wider load, that load cannot take the value from the pending store and waits for the
// store to reach the cache, on every ramped sample.
inline double ScalarLoad(const double& value) // audio thread
{
    double loaded = value;
    asm("" : "+x"(loaded));
    return loaded;
}

} // namespace Corvel::Audio::DSP::Filters
