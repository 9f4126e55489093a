#pragma once

namespace Corvel::Audio::DSP {

// Decides when a filter's output values are copied from the audio thread: samples are
// counted against a period derived from a refresh rate and the sample rate.
class IOutputDataSync
{
public:
    virtual bool IsSyncDue() const = 0;
    virtual void ResetCounter() = 0;
    // Updates per second; 0 makes every check due.
    virtual void SetRefreshRate(double rate) = 0;
    virtual double GetRefreshRate() const = 0;
    virtual ~IOutputDataSync() = default;
};

} // namespace Corvel::Audio::DSP
