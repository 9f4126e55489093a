#pragma once

#include "Audio/DSP/IOutputDataSync.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// No lock of its own: its users hold the plug-in core's processing lock.
class COutputDataSync : public IOutputDataSync
{
public:
    COutputDataSync();
    ~COutputDataSync() override;

    bool IsSyncDue() const override;  // audio thread
    void ResetCounter() override;     // audio thread
    void SetRefreshRate(double rate) override;
    double GetRefreshRate() const override;

    // Makes the next check due at once.
    void SetSampleRate(double rate);
    void AddSamples(std::int32_t count); // audio thread

private:
    std::int32_t m_Counter = 0;
    std::int32_t m_Period = 0;
    double m_RefreshRate = 0.0;
    double m_SampleRate = 0.0;
};

} // namespace Corvel::Audio::DSP
