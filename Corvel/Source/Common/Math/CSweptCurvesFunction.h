#pragma once

#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TEqualOperatorCopier.h"
#include "Math/CSweptRing.h"
#include "Math/FunctionTypeInfo.h"
#include "Math/IBinaryFunction.h"
#include "Math/IFunction.h"

#include <cstdint>

namespace Corvel::Math {

// A time history of curves in a power-of-two ring: Evaluate (t, x) reads the
// recorded curves at x, t being a time offset in seconds relative to the newest
// curve, interpolated linearly in time between two recorded curves.
class CSweptCurvesFunction : public virtual IBinaryFunction
{
public:
    static constexpr const char* kClassID = "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}";

    using CurveVector = Core::TDynamicVector<IFunction*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    CSweptCurvesFunction();
    // Clones the default curve and every recorded curve.
    CSweptCurvesFunction(const CSweptCurvesFunction& source);
    CSweptCurvesFunction& operator=(const CSweptCurvesFunction&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CSweptCurvesFunction() override;
    const char* GetTypeID() const override;
    double Evaluate(double t, double x) const override;
    IBinaryFunction* Clone() const override;
    // The document is checked before anything changes, as for the swept values,
    // and every recorded point must hold a curve; a rejected document leaves the
    // history as it was and reads as false. A stored null default curve is a
    // failed read: a full stream then gets the constant 0, a partial one keeps
    // the current default.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Destroys the recorded curves and sizes the ring as CSweptValues does.
    void SetPointsCount(std::uint32_t count);
    void SetDuration(double seconds);
    double GetDuration() const;
    // Stores a clone of curve; the current default stays when no clone can be made.
    void SetDefaultCurve(const IFunction& curve);
    const IFunction& GetDefaultCurve() const;
    // Records a clone of curve. False, recording nothing, when time is not later
    // than the newest point, when the ring has no slot or when no clone can be made.
    bool AddCurve(const IFunction& curve, double time);
    // Destroys the recorded curves and releases the ring.
    void Clear();

    std::int32_t GetRingSize() const;
    std::int32_t GetPointsCount() const;
    std::int32_t GetCurrentIndex() const;
    double GetPointsPerSecond() const;

private:
    class CCurvesSerializer;
    class CCurvesReader;

    IFunction* m_pDefaultCurve;
    CurveVector m_Curves;
    // times, currentIndex, mask, pointsCount, duration and pointsPerSecond, in this order.
    CSweptRing m_Ring;
};

} // namespace Corvel::Math
