#pragma once

#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TEqualOperatorCopier.h"
#include "Math/CSweptRing.h"
#include "Math/FunctionTypeInfo.h"
#include "Math/IFunction.h"

#include <cstdint>

namespace Corvel::Math {

// A time history of values in a power-of-two ring, read back by a time offset
// in seconds relative to the newest point (0 and above: the newest value),
// linearly interpolated between the recorded points.
class CSweptValues : public virtual IFunction
{
public:
    static constexpr const char* kClassID = "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}";

    using Vector = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    CSweptValues();
    CSweptValues(const CSweptValues& source);
    CSweptValues& operator=(const CSweptValues&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CSweptValues() override;
    const char* GetTypeID() const override;
    double Evaluate(double x) const override;
    IFunction* Clone() const override;
    // The document is checked before anything changes (ring sizes and mask, the
    // newest slot and the point count inside the ring, strictly increasing
    // finite times of the recorded points, a finite rate); a rejected document
    // leaves the history as it was and reads as false.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Empties the history and sizes the ring: n, or the next power of two above
    // it (0 and 1 stay). A size beyond the 32-bit ring indices gives the empty ring.
    void SetPointsCount(std::uint32_t count);
    void SetDuration(double seconds);
    double GetDuration() const;
    void SetDefaultValue(double value);
    double GetDefaultValue() const;
    // False, recording nothing, when time is not later than the newest point or
    // when the ring has no slot.
    bool AddPoint(double time, double value);
    // Releases the ring; the history is usable again after SetPointsCount.
    void Clear();

    std::int32_t GetRingSize() const;
    std::int32_t GetPointsCount() const;
    std::int32_t GetCurrentIndex() const;
    double GetPointsPerSecond() const;

private:
    double m_DefaultValue = 0.0;
    Vector m_Values;
    // times, currentIndex, mask, pointsCount, duration and pointsPerSecond, in this order.
    CSweptRing m_Ring;
};

} // namespace Corvel::Math
