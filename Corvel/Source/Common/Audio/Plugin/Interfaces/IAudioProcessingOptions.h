#pragma once

#include <cstdint>

namespace Corvel::Audio::Plugin {

// How a host runs the plug-in of a slot: whether it reports an endless tail, and a
// latency that overrides the plug-in's own.
class IAudioProcessingOptions
{
public:
    static constexpr const char* kInterfaceID = "{CCD5643C-6A94-401C-97AB-8FDC61E96F56}";

    virtual void SetInfiniteTail(bool infinite) = 0;
    virtual bool GetInfiniteTail() const = 0;
    // Samples; -1 uses the plug-in's own latency.
    virtual void SetLatency(std::int32_t latency) = 0;
    virtual std::int32_t GetLatency() const = 0;
    virtual ~IAudioProcessingOptions() = default;
};

} // namespace Corvel::Audio::Plugin
