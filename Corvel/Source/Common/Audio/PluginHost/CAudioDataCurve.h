#pragma once

#include "Audio/PluginHost/IAudioData.h"
#include "Core/IRefCountItem.h"
#include "DataModel/IDynamicPropertyValue.h"
#include "Math/IFunction.h"

#include <cstdint>

namespace Corvel::Audio {

// Audio data as a function of a position from 0 to 1 across its length: the sample
// there, averaged over the channels. Bound to a property value, it shows the data the
// value had when it was bound; otherwise it owns its data.
class CAudioDataCurve : public virtual Math::IFunction
{
public:
    static constexpr const char* kClassID = "{8FECD0D5-90DB-4EC8-96CF-646ED45B42AC}";
    using SourceHolder = Core::IRefCountItem<DataModel::Objects::IDynamicPropertyValue*>;

    CAudioDataCurve() = default;
    CAudioDataCurve(const CAudioDataCurve&) = delete;
    CAudioDataCurve& operator=(const CAudioDataCurve&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CAudioDataCurve() override;
    const char* GetTypeID() const override { return kClassID; }
    double Evaluate(double x) const override; // audio thread
    // A curve without a source holder clones into a curve without data.
    IFunction* Clone() const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    void SetSource(SourceHolder* holder);
    void SetData(DSP::IAudioData* data, bool owned);
    // A negative count removes the limit.
    void SetMaxSamples(std::int64_t count) { m_MaxSamples = count < 0 ? -1 : count; }

    const DSP::IAudioData* GetData() const { return m_pData; }

private:
    void ReleaseData();

    DSP::IAudioData* m_pData = nullptr;
    SourceHolder* m_pSource = nullptr;
    bool m_OwnsData = false;
    std::int64_t m_MaxSamples = -1;
};

} // namespace Corvel::Audio
