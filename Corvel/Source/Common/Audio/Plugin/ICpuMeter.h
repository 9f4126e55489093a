#pragma once

namespace Corvel::Audio::Plugin {

// The plug-in core's measure of the audio thread's load.
class ICpuMeter
{
public:
    virtual double GetLoad() const = 0;
    virtual double GetMaxLoad() const = 0;
    virtual ~ICpuMeter() = default;
};

} // namespace Corvel::Audio::Plugin
