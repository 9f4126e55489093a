#pragma once

#include <atomic>
#include <cstdint>

#include "Audio/Plugin/ICpuMeter.h"
#include "System/CPreciseCPUWatch.h"

namespace Corvel::System
{
class IMonotonicClock;
}

namespace Corvel::Audio::Plugin
{

// The plug-in core's measure of how much of each audio block's real time the block
// took: a smoothed load that falls by ten in 1.5 s and a peak held for 2 s that then
// falls by ten in 6 s (1.0 = the block took as long as it lasts). The measuring side
// runs on the audio thread, or under the processing mutex that stands in for it;
// the loads are read from any thread. No lock.
class CAudioPluginCpuMeter : public ICpuMeter
{
public:
    // enabled: the option that asks for a meter; off, nothing is measured and both
    // loads stay 0. clock (not owned): replaces the system tick counter in tests.
    explicit CAudioPluginCpuMeter(bool enabled = false, System::IMonotonicClock* clock = nullptr);

    bool IsEnabled() const { return m_Enabled; }
    // Whether a viewer of the load exists; without one nothing is measured. Any thread.
    void SetConnected(bool connected);
    bool IsConnected() const;

    // Takes the start time, when enabled and a viewer is connected.
    void StartMeasurement(); // audio thread
    // Takes the end time, when measuring.
    void StopMeasurement(); // audio thread
    // Ends the measurement of a block of n samples at sampleRate Hz and updates both
    // loads; blocks of no samples, a rate of 0 or no viewer leave the loads as they are.
    void EndAudioBlock(std::int32_t n, double sampleRate); // audio thread

    double GetLoad() const override;
    double GetMaxLoad() const override;

private:
    System::CPreciseCPUWatch m_Watch;
    const bool m_Enabled;
    std::atomic<bool> m_Connected{false};
    // Blocks the peak has been held for.
    std::int64_t m_PeakHoldBlocks = 0;
    // Worked out from the last block length (seconds).
    double m_BlockSeconds = 0.0;
    double m_AverageFactor = 1.0;
    double m_HoldBlocks = 0.0;
    double m_ReleaseFactor = 1.0;
    // Written by the audio thread only, read anywhere.
    std::atomic<double> m_Peak{0.0};
    std::atomic<double> m_Average{0.0};
};

} // namespace Corvel::Audio::Plugin
