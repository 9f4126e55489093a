#pragma once

#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Audio/DSP/Filters/CConvolver.h"
#include "DataModel/IDynamicPropertyValue.h"
#include "Tests/Audio/DSP/Filters/ConvolutionTestSupport.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace Corvel::Audio::DSP::TestSupport {

using IRChannels = std::vector<std::vector<float>>;

// Samples of an impulse response, shared by a value and its clones.
struct CIRData
{
    CIRData(IRChannels samples, double sampleRate) : channels(std::move(samples)), rate(sampleRate)
    {
        for (auto& channel : channels)
            streams.emplace_back(channel.data(), static_cast<std::int32_t>(channel.size()), 0, 1);
        collection = std::make_unique<CAudioStreams>(static_cast<std::int32_t>(streams.size()), streams.data(), false);
    }
    IRChannels channels;
    double rate;
    std::vector<CAudioStream> streams;
    std::unique_ptr<CAudioStreams> collection;
};

// An impulse-response property value that test audio-data services recognise; clones share
// the samples, and only values over the same samples are equal.
class CIRValue : public DataModel::Objects::IDynamicPropertyValue
{
public:
    explicit CIRValue(std::shared_ptr<CIRData> data) : m_Data(std::move(data)) {}
    const void* GetInterface(const char*) const override { return nullptr; }
    void* GetInterface(const char*) override { return nullptr; }
    IDynamicPropertyValue* Clone() const override { return new CIRValue(m_Data); }
    bool Equals(const IDynamicPropertyValue& other) const override
    {
        const auto* value = dynamic_cast<const CIRValue*>(&other);
        return value != nullptr && value->m_Data == m_Data;
    }
    const char* GetTypeID() const override { return "{convolver-test-ir}"; }
    bool Serialize(Serialization::IWriteDataStream&) const override { return false; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return false; }
    const std::shared_ptr<CIRData>& GetData() const { return m_Data; }

private:
    std::shared_ptr<CIRData> m_Data;
};

inline std::shared_ptr<CIRData> MakeIR(IRChannels channels, double rate = 48000.0)
{
    return std::make_shared<CIRData>(std::move(channels), rate);
}

inline std::vector<float> Noise(std::size_t n, unsigned seed, float level = 1.0f)
{
    return Test::Convolution::RandomSignal(n, seed, level);
}

// Polls filter's outputs until a preparation has published its curves, then clears their
// flags; false if none came within patience. Only polls: no timing is asserted.
inline bool WaitForPreparation(Filters::CConvolver& filter,
                               std::chrono::steady_clock::duration patience = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline)
    {
        filter.RefreshOutputObjects();
        auto& flags = filter.GetOutputCurvesChanges();
        if (flags.GetAt(0).IsDirty())
        {
            flags.GetAt(0).ClearDirty();
            flags.GetAt(1).ClearDirty();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace Corvel::Audio::DSP::TestSupport
