#pragma once

#include "Audio/DSP/Filters/CBiquadGain.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TEqualOperatorCopier.h"
#include "Math/CMonoQuadGain.h"
#include "Math/FunctionTypeInfo.h"
#include "Math/IFunction.h"

namespace Corvel::Audio::DSP::Functions
{

// The linear magnitude of a cascade of second-order sections, optionally preceded
// by one first-order section. Empty, it is 1 everywhere.
class CFilterCascadeGainResponse : public virtual Math::IFunction
{
public:
    static constexpr const char* kClassID = "{72AD14F5-FAB4-49ca-ADF7-1D4E49DA19FF}";

    using CSections = Core::TDynamicVector<CBiquadGain, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    CFilterCascadeGainResponse() = default;
    // Throws std::bad_alloc when the sections cannot be copied; Clone catches it.
    CFilterCascadeGainResponse(const CFilterCascadeGainResponse& source);
    CFilterCascadeGainResponse& operator=(const CFilterCascadeGainResponse&) = delete;

    // "biquads" (filterCount, filter0, filter1, ...), "useOddStage", "oddFilter".
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CFilterCascadeGainResponse() override = default;
    const char* GetTypeID() const override;
    double Evaluate(double frequency) const override;
    // Null when memory runs out.
    Math::IFunction* Clone() const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // 1 / sample rate (0 for a rate of 0) into the first-order and every section response.
    void SetSampleRate(double sampleRate);

    CSections biquads;
    bool useOddStage = false;
    CMonoQuadGain oddFilter;
};

} // namespace Corvel::Audio::DSP::Functions
