/*
 * Keeps the times of a power-of-two ring and finds the pair of recorded points around a requested
 * time. An owner sizes its values with Reset, asks Accepts before Advance, and stores its value in
 * the slot Advance returns. Advance also maintains the average point rate, from which FindSegment
 * takes its first guess. After loading times and scalars, IsConsistent tells whether the indexing
 * can be relied on.
 */
#include "Math/CSweptRing.h"

#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TDynamicVectorDeSerializer.h"
#include "Serialization/TVectorSerializer.h"

#include <cmath>

namespace Corvel::Math {

std::int32_t CSweptRing::RingSizeFor(std::uint32_t count)
{
    if (count < 2)
        return static_cast<std::int32_t>(count);
    // A count of 5 passes 1, 2, 4 and gives 8. Counts above 2^31 need 2^32 to end the loop, which
    // 32 bits would wrap to 0.
    std::uint64_t size = 1;
    while (size < count)
        size <<= 1;
    return size > static_cast<std::uint64_t>(INT32_MAX) ? 0 : static_cast<std::int32_t>(size);
}

bool CSweptRing::ReadOrReset(const Serialization::IReadDataStream& stream, const char* name, double& value)
{
    const bool read = stream.ReadDouble(name, value);
    if (!read && !stream.IsPartial())
        value = 0.0;
    return read;
}

bool CSweptRing::ReadOrReset(const Serialization::IReadDataStream& stream, const char* name, std::int32_t& value)
{
    const bool read = stream.ReadInt32(name, value);
    if (!read && !stream.IsPartial())
        value = 0;
    return read;
}

std::int32_t CSweptRing::Reset(std::uint32_t count)
{
    const std::int32_t size = RingSizeFor(count);
    m_Times.SetSize(size, true);
    // Unwritten times are stored too, so they hold 0 rather than leftovers.
    for (std::int32_t slot = 0; slot < size; ++slot)
        m_Times[slot] = 0.0;
    // Size 8 gives mask 7. Size 0 gives -1, which does no harm because Accepts refuses a ring
    // without slots.
    m_Mask = size - 1;
    // The rate may keep its old value: FindSegment needs two points, and by then Advance has set
    // it anew.
    m_CurrentIndex = -1;
    m_PointsCount = 0;
    return size;
}

void CSweptRing::Clear()
{
    // Without slots Accepts refuses any time until Reset or a load supplies them again.
    m_Times.SetSize(0, true);
}

bool CSweptRing::Accepts(double time) const
{
    // A non-finite time would break the strict order that reading relies on.
    if (m_Times.GetCount() == 0 || !std::isfinite(time))
        return false;
    return m_CurrentIndex == -1 || time > m_Times[m_CurrentIndex & m_Mask];
}

std::int32_t CSweptRing::Advance(double time)
{
    // With mask 7, index -1 moves to 0 and index 7 wraps to 0; in a full ring this takes the
    // oldest point's slot.
    m_CurrentIndex = (m_CurrentIndex + 1) & m_Mask;
    if (m_PointsCount < m_Times.GetCount())
        ++m_PointsCount;
    m_Times[m_CurrentIndex] = time;
    if (m_PointsCount >= 2)
    {
        // Full ring of 8 with the newest in slot 1: (1 - 8 + 1) & 7 = 2, the slot after the
        // newest. A time that passed Accepts is later than the oldest, so the divisor is positive.
        const double oldest = m_Times[(m_CurrentIndex - m_PointsCount + 1) & m_Mask];
        m_PointsPerSecond = static_cast<double>(static_cast<float>(m_PointsCount - 1)) / (time - oldest);
    }
    return m_CurrentIndex;
}

bool CSweptRing::FindSegment(double offset, std::int32_t& older, double& time) const
{
    const std::int32_t newest = m_CurrentIndex;
    // Positions here are unmasked and may be negative; this one is just before the oldest point.
    const std::int32_t beforeOldest = newest - m_PointsCount;
    time = m_Times[newest & m_Mask] + offset;

    // The guess stays within the pairs of recorded points whatever the offset,
    // so the conversion below is always defined and the newest pair is never
    // passed on to the following (oldest or unwritten) slot.
    const double steps = m_PointsPerSecond * offset + 0.5;
    std::int32_t i = newest - 1;
    // The negated comparison also catches NaN, which then starts at the oldest point instead of
    // reaching the integer conversion.
    if (!(steps > static_cast<double>(beforeOldest + 1 - newest)))
        i = beforeOldest + 1;
    else if (steps < -1.0)
        i = newest + static_cast<std::int32_t>(std::trunc(steps));

    // Stopping at newest - 1 keeps i + 1 a recorded point. This walk can end one position too far,
    // so the downward walk has to follow it.
    while (i < newest - 1 && time > m_Times[i & m_Mask])
        ++i;
    while (time < m_Times[i & m_Mask])
    {
        --i;
        // Checked before the next read, since in a full ring this position masks to the newest
        // slot.
        if (i == beforeOldest)
            return false;
    }
    older = i;
    return true;
}

bool CSweptRing::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteObject("times", Serialization::TVectorSerializer<TimeVector>(&m_Times, "time"));
    // The call stands before && so that an earlier failure cannot skip it.
    result = stream.WriteInt32("currentIndex", m_CurrentIndex) && result;
    result = stream.WriteInt32("mask", m_Mask) && result;
    result = stream.WriteInt32("pointsCount", m_PointsCount) && result;
    result = stream.WriteDouble("duration", m_Duration) && result;
    result = stream.WriteDouble("pointsPerSecond", m_PointsPerSecond) && result;
    return result;
}

bool CSweptRing::ReadTimes(const Serialization::IReadDataStream& stream)
{
    Serialization::TDynamicVectorDeSerializer<TimeVector> reader(&m_Times, "time");
    return stream.ReadObject("times", reader);
}

bool CSweptRing::ReadScalars(const Serialization::IReadDataStream& stream)
{
    bool result = ReadOrReset(stream, "currentIndex", m_CurrentIndex);
    result = ReadOrReset(stream, "mask", m_Mask) && result;
    result = ReadOrReset(stream, "pointsCount", m_PointsCount) && result;
    result = ReadOrReset(stream, "duration", m_Duration) && result;
    result = ReadOrReset(stream, "pointsPerSecond", m_PointsPerSecond) && result;
    return result;
}

bool CSweptRing::IsConsistent(std::int32_t valuesCount) const
{
    const std::int32_t timesCount = m_Times.GetCount();
    // Widened first, because the largest 32-bit mask plus 1 would overflow. A size of 6 fails the
    // test below, as 6 & 5 is 4.
    const std::int64_t size = static_cast<std::int64_t>(m_Mask) + 1;
    if (valuesCount != timesCount || timesCount != size || size < 2 || (size & (size - 1)) != 0)
        return false;
    if (m_CurrentIndex < -1 || m_CurrentIndex > m_Mask || m_PointsCount < 0 || m_PointsCount > size)
        return false;
    if (m_PointsCount > 0 && m_CurrentIndex < 0)
        return false;
    // Index 1 with 4 points and mask 7 runs k from -2 to 1, visiting slots 6, 7, 0, 1.
    for (std::int32_t k = m_CurrentIndex - m_PointsCount + 1; k <= m_CurrentIndex; ++k)
    {
        const double t = m_Times[k & m_Mask];
        if (!std::isfinite(t))
            return false;
        // The oldest point has no predecessor to compare with. Equal times are refused too, as
        // Read divides by their difference.
        if (k > m_CurrentIndex - m_PointsCount + 1 && !(t > m_Times[(k - 1) & m_Mask]))
            return false;
    }
    return true;
}

void CSweptRing::SetDuration(double seconds)
{
    // Neither Advance nor FindSegment uses the duration; it is only kept, saved and loaded with
    // the ring.
    m_Duration = seconds;
}

double CSweptRing::GetDuration() const
{
    return m_Duration;
}

std::int32_t CSweptRing::GetRingSize() const
{
    return m_Times.GetCount();
}

std::int32_t CSweptRing::GetPointsCount() const
{
    return m_PointsCount;
}

std::int32_t CSweptRing::GetCurrentIndex() const
{
    return m_CurrentIndex;
}

std::int32_t CSweptRing::GetMask() const
{
    return m_Mask;
}

double CSweptRing::GetPointsPerSecond() const
{
    return m_PointsPerSecond;
}

} // namespace Corvel::Math
