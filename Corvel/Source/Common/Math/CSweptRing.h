#pragma once

#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TEqualOperatorCopier.h"

#include <cstdint>

namespace Corvel::Serialization {
class IReadDataStream;
class IWriteDataStream;
} // namespace Corvel::Serialization

namespace Corvel::Math {

// The times and indexing that the swept values and the swept curves share; each
// keeps its own values in slots of the same ring. Point k lives in slot k & mask,
// the newest in slot currentIndex, the pointsCount newest points are valid, and
// their times increase strictly.
class CSweptRing
{
public:
    using TimeVector = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    // An absent value resets to 0 in a full stream and keeps its setting in a
    // partial one; either way the read counts as missed.
    static bool ReadOrReset(const Serialization::IReadDataStream& stream, const char* name, double& value);
    static bool ReadOrReset(const Serialization::IReadDataStream& stream, const char* name, std::int32_t& value);

    // Empties the history and sizes the times for count points; gives the ring
    // size, which the owner's values take too.
    std::int32_t Reset(std::uint32_t count);
    // Releases the times; indexing stays as it was.
    void Clear();

    // Whether a point at time may be recorded: the ring has a slot and the time
    // is finite and later than the newest point.
    bool Accepts(double time) const;
    // Records the time of a new point and gives the slot for its value.
    std::int32_t Advance(double time);

    // Reads the history at offset seconds from the newest point: the value of the
    // newest slot from offset 0 on, a linear interpolation in time between two
    // slots before it, and the fallback where nothing is recorded or the time
    // lies before the oldest point.
    template <class TValueAt, class TFallback>
    double Read(std::int32_t valuesCount, double offset, TValueAt valueAt, TFallback fallback) const
    {
        if (m_PointsCount == 0 || valuesCount == 0)
            return fallback();
        if (offset >= 0.0)
            return valueAt(m_CurrentIndex);
        if (m_PointsCount == 1)
            return fallback();

        std::int32_t older = 0;
        double time = 0.0;
        if (!FindSegment(offset, older, time))
            return fallback();
        const double t0 = m_Times[older & m_Mask];
        const double t1 = m_Times[(older + 1) & m_Mask];
        const double a = valueAt(older & m_Mask);
        const double b = valueAt((older + 1) & m_Mask);
        return a + (b - a) * (time - t0) / (t1 - t0);
    }

    // Writes "times", "currentIndex", "mask", "pointsCount", "duration" and
    // "pointsPerSecond"; every write is attempted.
    bool Serialize(Serialization::IWriteDataStream& stream) const;
    // Reads "times" as the collection reader leaves it.
    bool ReadTimes(const Serialization::IReadDataStream& stream);
    // Reads the scalars that Serialize writes after the times, each absent one
    // reset by ReadOrReset; every read is attempted.
    bool ReadScalars(const Serialization::IReadDataStream& stream);
    // Whether the ring can be read without reaching outside its slots, with
    // valuesCount slots of values: equal slot counts that match a mask of a power
    // of two of at least 2, the newest slot and the point count inside the ring,
    // and finite, strictly increasing times over the recorded points. Any rate is
    // safe: it only seeds the search.
    bool IsConsistent(std::int32_t valuesCount) const;

    void SetDuration(double seconds);
    double GetDuration() const;
    std::int32_t GetRingSize() const;
    std::int32_t GetPointsCount() const;
    std::int32_t GetCurrentIndex() const;
    std::int32_t GetMask() const;
    double GetPointsPerSecond() const;

private:
    // The ring size for a requested point count: the count itself when below 2
    // or a power of two, else the next power of two above it; 0 when that
    // exceeds the signed 32-bit slot indices.
    static std::int32_t RingSizeFor(std::uint32_t count);
    // Locates the absolute time newest + offset (offset < 0, at least 2 points):
    // true with the older point of the bracketing pair in `older` (unmasked),
    // false when the time lies before the oldest point. The rate only picks the
    // first guess; the walks make the answer exact.
    bool FindSegment(double offset, std::int32_t& older, double& time) const;

    TimeVector m_Times;
    std::int32_t m_CurrentIndex = -1;
    std::int32_t m_Mask = 0;
    std::int32_t m_PointsCount = 0;
    double m_Duration = 0.0;
    double m_PointsPerSecond = 0.0;
};

} // namespace Corvel::Math
