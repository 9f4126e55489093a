#include "Math/CSweptValues.h"

#include "Math/SweptRing.h"
#include "Runtime/TStaticFactory.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TDynamicVectorDeSerializer.h"
#include "Serialization/TVectorSerializer.h"

#include <cmath>
#include <new>
#include <type_traits>

namespace Corvel::Runtime {
template struct TStaticFactory<Math::CSweptValues, Math::IFunction>;
}

namespace Corvel::Math {

namespace {

// An absent value resets to 0 in a full stream and keeps its setting in a
// partial one; either way the read counts as missed.
template <class T>
bool ReadOrReset(const Serialization::IReadDataStream& stream, const char* name, T& value)
{
    bool read = false;
    if constexpr (std::is_same_v<T, double>)
        read = stream.ReadDouble(name, value);
    else
        read = stream.ReadInt32(name, value);
    if (!read && !stream.IsPartial())
        value = T(0);
    return read;
}

} // namespace

CSweptValues::CSweptValues() = default;

CSweptValues::CSweptValues(const CSweptValues& source)
    : m_DefaultValue(source.m_DefaultValue)
    , m_Values(source.m_Values)
    , m_Times(source.m_Times)
    , m_CurrentIndex(source.m_CurrentIndex)
    , m_Mask(source.m_Mask)
    , m_PointsCount(source.m_PointsCount)
    , m_Duration(source.m_Duration)
    , m_PointsPerSecond(source.m_PointsPerSecond)
{
}

bool CSweptValues::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt32("version", 1);
    result = stream.WriteObject("values", Serialization::TVectorSerializer<Vector>(&m_Values, "value")) && result;
    result = stream.WriteObject("times", Serialization::TVectorSerializer<Vector>(&m_Times, "time")) && result;
    result = stream.WriteInt32("currentIndex", m_CurrentIndex) && result;
    result = stream.WriteInt32("mask", m_Mask) && result;
    result = stream.WriteInt32("pointsCount", m_PointsCount) && result;
    result = stream.WriteDouble("duration", m_Duration) && result;
    result = stream.WriteDouble("pointsPerSecond", m_PointsPerSecond) && result;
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
    if (m_PointsCount == 0 || m_Values.GetCount() == 0)
        return m_DefaultValue;
    if (x >= 0.0)
        return m_Values[m_CurrentIndex];
    if (m_PointsCount == 1)
        return m_DefaultValue;

    std::int32_t older = 0;
    double time = 0.0;
    if (!SweptRing::FindSegment(m_Times.GetData(), m_Mask, m_CurrentIndex, m_PointsCount, m_PointsPerSecond, x,
                                older, time))
        return m_DefaultValue;
    const double t0 = m_Times[older & m_Mask];
    const double t1 = m_Times[(older + 1) & m_Mask];
    const double a = m_Values[older & m_Mask];
    const double b = m_Values[(older + 1) & m_Mask];
    return a + (b - a) * (time - t0) / (t1 - t0);
}

IFunction* CSweptValues::Clone() const
{
    return new (std::nothrow) CSweptValues(*this);
}

bool CSweptValues::DeSerialize(const Serialization::IReadDataStream& stream)
{
    std::int32_t version = 0;
    bool result = stream.ReadInt32("version", version);

    Vector values(m_Values);
    Vector times(m_Times);
    Serialization::TDynamicVectorDeSerializer<Vector> valuesReader(&values, "value");
    Serialization::TDynamicVectorDeSerializer<Vector> timesReader(&times, "time");
    result = stream.ReadObject("values", valuesReader) && result;
    result = stream.ReadObject("times", timesReader) && result;

    std::int32_t currentIndex = m_CurrentIndex;
    std::int32_t mask = m_Mask;
    std::int32_t pointsCount = m_PointsCount;
    double duration = m_Duration;
    double pointsPerSecond = m_PointsPerSecond;
    double defaultValue = m_DefaultValue;
    result = ReadOrReset(stream, "currentIndex", currentIndex) && result;
    result = ReadOrReset(stream, "mask", mask) && result;
    result = ReadOrReset(stream, "pointsCount", pointsCount) && result;
    result = ReadOrReset(stream, "duration", duration) && result;
    result = ReadOrReset(stream, "pointsPerSecond", pointsPerSecond) && result;
    result = ReadOrReset(stream, "defaultValue", defaultValue) && result;

    if (!SweptRing::IsConsistent(values.GetCount(), times.GetData(), times.GetCount(), mask, currentIndex,
                                 pointsCount))
        return false;

    m_Values = values;
    m_Times = times;
    m_CurrentIndex = currentIndex;
    m_Mask = mask;
    m_PointsCount = pointsCount;
    m_Duration = duration;
    m_PointsPerSecond = pointsPerSecond;
    m_DefaultValue = defaultValue;
    return result || stream.IsPartial();
}

void CSweptValues::SetPointsCount(std::uint32_t count)
{
    Clear();
    const std::int32_t size = SweptRing::GetRingSize(count);
    m_Values.SetSize(size, true);
    m_Times.SetSize(size, true);
    // Unwritten times are stored too, so they hold 0 rather than leftovers.
    for (std::int32_t slot = 0; slot < size; ++slot)
    {
        m_Values[slot] = 0.0;
        m_Times[slot] = 0.0;
    }
    m_Mask = size - 1;
    m_CurrentIndex = -1;
    m_PointsCount = 0;
}

void CSweptValues::SetDuration(double seconds)
{
    m_Duration = seconds;
}

double CSweptValues::GetDuration() const
{
    return m_Duration;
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
    const std::int32_t size = m_Times.GetCount();
    // A non-finite time would break the strict order that reading relies on.
    if (size == 0 || !std::isfinite(time))
        return false;
    if (m_CurrentIndex != -1 && !(time > m_Times[m_CurrentIndex & m_Mask]))
        return false;
    m_CurrentIndex = (m_CurrentIndex + 1) & m_Mask;
    if (m_PointsCount < size)
        ++m_PointsCount;
    m_Values[m_CurrentIndex] = value;
    m_Times[m_CurrentIndex] = time;
    if (m_PointsCount >= 2)
        m_PointsPerSecond = SweptRing::GetPointsPerSecond(m_Times.GetData(), m_Mask, m_CurrentIndex, m_PointsCount);
    return true;
}

void CSweptValues::Clear()
{
    m_Values.SetSize(0, true);
    m_Times.SetSize(0, true);
}

std::int32_t CSweptValues::GetRingSize() const
{
    return m_Times.GetCount();
}

std::int32_t CSweptValues::GetPointsCount() const
{
    return m_PointsCount;
}

std::int32_t CSweptValues::GetCurrentIndex() const
{
    return m_CurrentIndex;
}

double CSweptValues::GetPointsPerSecond() const
{
    return m_PointsPerSecond;
}

} // namespace Corvel::Math
