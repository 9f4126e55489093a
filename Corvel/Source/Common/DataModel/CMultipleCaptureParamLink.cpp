/*
 * Reduces the values of several source parameters to one number with a mux function, shapes it
 * with a response function and writes it to the targets. In normalized mode the work is done on
 * positions obtained from each parameter's own mapper; otherwise raw values are used. Two
 * iterators give the mux function the same view of both. Most setters store a setting and then ask
 * the base class for an update, while the trigger bounds are only stored.
 */
#include "DataModel/CMultipleCaptureParamLink.h"

#include "DataModel/ResponseCurves.h"
#include "Math/DefaultFunctions.h"

namespace Corvel::DataModel::Objects {

namespace {

// Below the bound, a NaN included: such a value can never be inside the window.
bool IsBelow(double value, double bound)
{
    return !(value >= bound);
}

// The current value of a mux iterator: one object reused for every position.
class CPositionValue : public Core::TIConstValue<double>
{
public:
    double GetValue() const override { return m_Value; }
    Core::IEventProvider& GetValueChangedEvent() const override { return m_Changed; }

    double m_Value = 0.0;

private:
    mutable Core::CEventProvider m_Changed;
};

// Keeps a reference to the positions, so the vector must outlive it. Call First before Get, since
// the constructor does not load the first position.
class CPositionIterator : public MuxValueIterator
{
public:
    explicit CPositionIterator(const std::vector<double>& positions) : m_Positions(positions) {}

    bool IsEnd() const override { return m_Index >= m_Positions.size(); }
    void SetEnd() override { m_Index = m_Positions.size(); }
    void First() override { Move(0); }
    void Next() override
    {
        if (!IsEnd())
            Move(m_Index + 1);
    }
    const Core::TIConstValue<double>& Get() const override { return m_Current; }

private:
    void Move(std::size_t index)
    {
        m_Index = index;
        // At the end there is no element to read, so the current value is left as it was.
        if (!IsEnd())
            m_Current.m_Value = m_Positions[index];
    }

    const std::vector<double>& m_Positions;
    std::size_t m_Index = 0;
    CPositionValue m_Current;
};

class CSourceIterator : public MuxValueIterator
{
public:
    explicit CSourceIterator(const CMultipleCaptureParamLink& link) : m_Link(link) {}

    bool IsEnd() const override { return m_Index >= m_Link.GetSourceCount(); }
    void SetEnd() override { m_Index = m_Link.GetSourceCount(); }
    void First() override { m_Index = 0; }
    void Next() override
    {
        if (!IsEnd())
            ++m_Index;
    }
    // Valid only while IsEnd is false, as the index is passed on unchecked.
    const Core::TIConstValue<double>& Get() const override { return *m_Link.GetSourceAt(m_Index); }

private:
    const CMultipleCaptureParamLink& m_Link;
    std::size_t m_Index = 0;
};

} // namespace

CMultipleCaptureParamLink::CMultipleCaptureParamLink()
    : m_ResponseFunction(&Math::GetIdentityFunction(), 0)
{
}

CMultipleCaptureParamLink::~CMultipleCaptureParamLink()
{
    // Detaching comes first, while the response function and the positions still exist.
    SetEnabled(false);
    Disconnect();
}

void CMultipleCaptureParamLink::SetReverse(bool reverse)
{
    if (reverse == m_Reverse)
        return;
    m_Reverse = reverse;
    UpdateAfterSettingChange();
    // Notified after the update has been requested, with the new flag already in place.
    m_ReverseChangedEvent.Notify();
}

bool CMultipleCaptureParamLink::IsReverse() const
{
    return m_Reverse;
}

Core::IEventProvider& CMultipleCaptureParamLink::GetReverseChangedEvent() const
{
    return m_ReverseChangedEvent;
}

void CMultipleCaptureParamLink::SetMuxFunction(MuxFunction function)
{
    if (function == m_MuxFunction)
        return;
    m_MuxFunction = function;
    UpdateAfterSettingChange();
}

void CMultipleCaptureParamLink::SetResponseCurve(std::int32_t index)
{
    const Math::IFunction* curve = GetResponseCurve(index).curve;
    if (curve == m_ResponseFunction.Get())
        return;
    // The 0 marks the curve as not owned by the link.
    m_ResponseFunction.Set(curve, 0);
    UpdateAfterSettingChange();
}

void CMultipleCaptureParamLink::SetResponseFunction(const Math::IFunction* function, std::int32_t owned)
{
    if (function == nullptr)
    {
        function = &Math::GetIdentityFunction();
        // The identity function is shared, so the caller's flag must not apply to it.
        owned = 0;
    }
    m_ResponseFunction.Set(function, owned);
    if (!IsOnModificationOnly())
        RunUpdate(nullptr);
}

const Math::IFunction& CMultipleCaptureParamLink::GetResponseFunction() const
{
    return *m_ResponseFunction.Get();
}

void CMultipleCaptureParamLink::SetNormalized(bool normalized)
{
    if (normalized == m_Normalized)
        return;
    m_Normalized = normalized;
    UpdateAfterSettingChange();
}

bool CMultipleCaptureParamLink::IsNormalized() const
{
    return m_Normalized;
}

void CMultipleCaptureParamLink::SetTriggerMin(double minimum)
{
    // Takes effect at the next update; none is started here.
    m_TriggerMin = minimum;
}

void CMultipleCaptureParamLink::SetTriggerMax(double maximum)
{
    m_TriggerMax = maximum;
}

void CMultipleCaptureParamLink::EnableTriggerMin(bool enable)
{
    m_TriggerMinOn = enable;
}

void CMultipleCaptureParamLink::EnableTriggerMax(bool enable)
{
    m_TriggerMaxOn = enable;
}

bool CMultipleCaptureParamLink::IsOutsideTrigger(double value) const
{
    // Both bounds belong to the window and a disabled one is ignored. With 0.2 and 0.8 enabled,
    // 0.8 is inside and 0.9 outside.
    return (m_TriggerMinOn && IsBelow(value, m_TriggerMin)) || (m_TriggerMaxOn && value > m_TriggerMax);
}

double CMultipleCaptureParamLink::ReduceSources()
{
    if (!m_Normalized)
    {
        CSourceIterator values(*this);
        return m_MuxFunction(values);
    }
    // The vector is a member, so its storage is reused from one update to the next.
    m_Positions.clear();
    for (std::size_t i = 0; i < GetSourceCount(); ++i)
    {
        const ISourceParam* source = GetSourceAt(i);
        m_Positions.push_back(source->GetInfo().GetPositionMapper()->ValueToPosition(source->GetValue()));
    }
    CPositionIterator values(m_Positions);
    return m_MuxFunction(values);
}

void CMultipleCaptureParamLink::Update(const ISourceParam* origin)
{
    if (origin != nullptr)
    {
        double value = origin->GetValue();
        if (m_Normalized)
            value = origin->GetInfo().GetPositionMapper()->ValueToPosition(value);
        // The bounds are compared in the mode's own units: positions when normalized, raw values
        // otherwise.
        if (IsOutsideTrigger(value))
            return;
    }
    if (GetSourceCount() == 0 || m_MuxFunction == nullptr)
        return;

    double combined = 0.0;
    try
    {
        // Reduced completely before the first target is written, so a target that is also a source
        // cannot alter the result.
        combined = ReduceSources();
    }
    catch (...)
    {
        return; // no memory for the positions: the targets keep their values
    }

    double shaped = m_ResponseFunction.Get()->Evaluate(combined);
    if (m_Normalized)
    {
        // Clamping comes before the reversal, so a normalized 1.3 becomes 1.0 and, reversed, 0.0.
        if (shaped < 0.0)
            shaped = 0.0;
        else if (shaped > 1.0)
            shaped = 1.0;
    }
    if (m_Reverse)
        shaped = 1.0 - shaped;

    // Matters only for updates without an origin, as an origin's value was tested above.
    const bool bounded = m_TriggerMinOn || m_TriggerMaxOn;
    for (std::size_t i = 0; i < GetTargetCount(); ++i)
    {
        ITargetParam* target = GetTargetAt(i);
        const IParamPositionMapper& mapper = *target->GetInfo().GetPositionMapper();
        if (origin != nullptr)
        {
            if (IsSameObject(target, origin))
                continue;
        }
        else if (bounded)
        {
            double current = target->GetValue();
            if (m_Normalized)
                current = mapper.ValueToPosition(current);
            if (!IsOutsideTrigger(current))
                continue;
        }
        // Each target uses its own mapper, so one position can give different values.
        target->SetValue(m_Normalized ? mapper.PositionToValue(shaped) : shaped);
    }
}

} // namespace Corvel::DataModel::Objects
