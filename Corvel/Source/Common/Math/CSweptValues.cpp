/*
 * Keeps the values of a timed history and leaves the times, the write position and the lookup to
 * the ring member. A value and its time share a slot number, so both containers must keep the same
 * size and are resized, cleared and loaded together. AddPoint gets a slot from the ring and writes
 * there; Evaluate lends the ring a callback that reads slots back. SetPointsCount or a successful
 * load has to come before recording.
 */
#include "Math/CSweptValues.h"

#include "Runtime/TStaticFactory.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TDynamicVectorDeSerializer.h"
#include "Serialization/TVectorSerializer.h"

#include <new>

namespace Corvel::Runtime {
template struct TStaticFactory<Math::CSweptValues, Math::IFunction>;
}

namespace Corvel::Math {

CSweptValues::CSweptValues() = default;

CSweptValues::CSweptValues(const CSweptValues& source)
    : m_DefaultValue(source.m_DefaultValue)
    , m_Values(source.m_Values)
    , m_Ring(source.m_Ring)
{
}

bool CSweptValues::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt32("version", 1);
    // The call stands left of && so that later fields are still written after an earlier one
    // fails, while result remembers the failure.
    result = stream.WriteObject("values", Serialization::TVectorSerializer<Vector>(&m_Values, "value")) && result;
    result = m_Ring.Serialize(stream) && result;
    result = stream.WriteDouble("defaultValue", m_DefaultValue) && result;
    return result;
}

CSweptValues::~CSweptValues() = default;

const char* CSweptValues::GetTypeID() const
{
    return kClassID;
}

double CSweptValues::Evaluate(double x) const
{
    return m_Ring.Read(
        m_Values.GetCount(), x, [this](std::int32_t slot) { return m_Values[slot]; },
        [this] { return m_DefaultValue; });
}

IFunction* CSweptValues::Clone() const
{
    return new (std::nothrow) CSweptValues(*this);
}

bool CSweptValues::DeSerialize(const Serialization::IReadDataStream& stream)
{
    std::int32_t version = 0;
    bool result = stream.ReadInt32("version", version);

    // Reading goes into copies of the current state, so the early return below leaves the members
    // untouched.
    Vector values(m_Values);
    CSweptRing ring(m_Ring);
    Serialization::TDynamicVectorDeSerializer<Vector> valuesReader(&values, "value");
    result = stream.ReadObject("values", valuesReader) && result;
    result = ring.ReadTimes(stream) && result;

    double defaultValue = m_DefaultValue;
    result = ring.ReadScalars(stream) && result;
    result = CSweptRing::ReadOrReset(stream, "defaultValue", defaultValue) && result;

    if (!ring.IsConsistent(values.GetCount()))
        return false;

    m_Values = values;
    m_Ring = ring;
    m_DefaultValue = defaultValue;
    // A failed read does not prevent the commit above; it only makes the result false, unless the
    // stream is partial.
    return result || stream.IsPartial();
}

void CSweptValues::SetPointsCount(std::uint32_t count)
{
    Clear();
    // The ring may round count up, so the values take the size it returns: 5 gives 8 slots.
    const std::int32_t size = m_Ring.Reset(count);
    m_Values.SetSize(size, true);
    for (std::int32_t slot = 0; slot < size; ++slot)
        m_Values[slot] = 0.0;
}

void CSweptValues::SetDuration(double seconds)
{
    m_Ring.SetDuration(seconds);
}

double CSweptValues::GetDuration() const
{
    return m_Ring.GetDuration();
}

void CSweptValues::SetDefaultValue(double value)
{
    m_DefaultValue = value;
}

double CSweptValues::GetDefaultValue() const
{
    return m_DefaultValue;
}

bool CSweptValues::AddPoint(double time, double value)
{
    if (!m_Ring.Accepts(time))
        return false;
    // Advance moves the ring on and names the slot to write, so it must run only after Accepts has
    // agreed.
    m_Values[m_Ring.Advance(time)] = value;
    return true;
}

void CSweptValues::Clear()
{
    m_Values.SetSize(0, true);
    m_Ring.Clear();
}

std::int32_t CSweptValues::GetRingSize() const
{
    return m_Ring.GetRingSize();
}

std::int32_t CSweptValues::GetPointsCount() const
{
    return m_Ring.GetPointsCount();
}

std::int32_t CSweptValues::GetCurrentIndex() const
{
    return m_Ring.GetCurrentIndex();
}

double CSweptValues::GetPointsPerSecond() const
{
    return m_Ring.GetPointsPerSecond();
}

} // namespace Corvel::Math
