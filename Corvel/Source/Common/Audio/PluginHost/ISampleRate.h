#pragma once

namespace Corvel::Audio::DSP {

// An object that follows a processing sample rate.
class ISampleRate
{
public:
    static constexpr const char* kInterfaceID = "{574C8AD2-6323-4f69-8F26-2E156B5F914C}";
    virtual void SetSampleRate(double sampleRate) = 0;
    virtual double GetSampleRate() const = 0;
    virtual ~ISampleRate() = default;
};

} // namespace Corvel::Audio::DSP
