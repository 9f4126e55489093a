#include "Math/CSweptCurvesFunction.h"

#include "Containers/CExpGrowthStrategy.h"
#include "Containers/TMemoryCopier.h"
#include "Math/CConstantFunction.h"
#include "Math/SweptRing.h"
#include "Runtime/TStaticFactory.h"
#include "Serialization/CItemNameBuilder.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/ISerialize.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TDynamicVectorDeSerializer.h"
#include "Serialization/TRuntimeDeSerializer.h"
#include "Serialization/TVectorSerializer.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace Corvel::Runtime {
template struct TStaticFactory<Math::CSweptCurvesFunction, Math::IBinaryFunction>;
}

namespace Corvel::Math {

namespace {

// Allocation failure ends the process, as for the ring's own storage.
IFunction* NewZeroCurve()
{
    IFunction* curve = new (std::nothrow) CConstantFunction(0.0);
    if (curve == nullptr)
        std::abort();
    return curve;
}

IFunction* CloneOrAbort(const IFunction& curve)
{
    IFunction* copy = curve.Clone();
    if (copy == nullptr)
        std::abort();
    return copy;
}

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

// Reads one runtime-typed curve. A partial stream applies its values to a clone
// of the current curve (preset), never to the curve itself, so that a rejected
// document leaves the history untouched. Gives the new curve, or null when
// nothing usable was read; the preset is destroyed unless it is the result.
IFunction* ReadCurve(const Serialization::IReadDataStream& stream, const char* name, const IFunction* current,
                     bool& read)
{
    IFunction* preset = nullptr;
    if (stream.IsPartial() && current != nullptr)
        preset = current->Clone();
    IFunction* slot = preset;
    Serialization::TRuntimeDeSerializer<IFunction> reader(&slot);
    read = stream.ReadObject(name, reader);
    if (slot != preset)
        delete preset;
    if (!read && slot != nullptr)
    {
        delete slot;
        slot = nullptr;
    }
    return slot;
}

} // namespace

// Writes the slots as the collection "value": valueCount, then one typed curve
// per slot ("isNull" for an empty one).
class CSweptCurvesFunction::CCurvesSerializer : public virtual Serialization::ISerialize
{
public:
    explicit CCurvesSerializer(const CurveVector& curves)
        : m_Curves(curves)
    {
    }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        Serialization::CItemNameBuilder names("value");
        const std::int32_t count = m_Curves.GetCount();
        bool result = stream.WriteInt32(names.GetCountName(), count);
        for (std::int32_t i = 0; i < count; ++i)
            result = stream.WriteObject(names.GetItemName(i), Serialization::CTypeSerializer(m_Curves[i])) && result;
        return result;
    }

private:
    const CurveVector& m_Curves;
};

// Reads the collection "value" into curves of its own. It succeeds only when the
// count and every item up to it were read; it stops at the first item that is
// missing, so a forged count costs nothing. An item stored as null reads as
// "no new curve": the slot keeps what it holds.
class CSweptCurvesFunction::CCurvesReader : public virtual Serialization::IDeSerialize
{
public:
    explicit CCurvesReader(const CurveVector& current)
        : m_Current(current)
    {
    }

    CCurvesReader(const CCurvesReader&) = delete;
    CCurvesReader& operator=(const CCurvesReader&) = delete;

    ~CCurvesReader() override { Discard(); }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        Discard();
        Serialization::CItemNameBuilder names("value");
        std::int32_t count = 0;
        if (!stream.ReadInt32(names.GetCountName(), count) || count < 0)
            return false;
        for (std::int32_t i = 0; i < count; ++i)
        {
            const IFunction* current = i < m_Current.GetCount() ? m_Current[i] : nullptr;
            bool read = false;
            IFunction* curve = ReadCurve(stream, names.GetItemName(i), current, read);
            if (!read)
            {
                Discard();
                return false;
            }
            const std::int32_t size = m_Read.GetCount();
            m_Read.SetSize(size + 1);
            m_Read[size] = curve;
        }
        return true;
    }

    // Curves read per index; null where the slot keeps its curve.
    std::int32_t GetCount() const { return m_Read.GetCount(); }
    IFunction* Get(std::int32_t index) const { return m_Read[index]; }

    // Hands the curves over: the reader no longer destroys them.
    void Release() { m_Read.SetSize(0, true); }

    void Discard()
    {
        for (std::int32_t i = 0; i < m_Read.GetCount(); ++i)
            delete m_Read[i];
        m_Read.SetSize(0, true);
    }

private:
    const CurveVector& m_Current;
    Core::TDynamicVector<IFunction*, Core::CExpGrowthStrategy, Core::TMemoryCopier> m_Read;
};

CSweptCurvesFunction::CSweptCurvesFunction()
    : m_pDefaultCurve(NewZeroCurve())
{
}

CSweptCurvesFunction::CSweptCurvesFunction(const CSweptCurvesFunction& source)
    : m_pDefaultCurve(CloneOrAbort(*source.m_pDefaultCurve))
    , m_Curves(source.m_Curves.GetCount())
    , m_Times(source.m_Times)
    , m_CurrentIndex(source.m_CurrentIndex)
    , m_Mask(source.m_Mask)
    , m_PointsCount(source.m_PointsCount)
    , m_Duration(source.m_Duration)
    , m_PointsPerSecond(source.m_PointsPerSecond)
{
    for (std::int32_t i = 0; i < m_Curves.GetCount(); ++i)
        m_Curves[i] = source.m_Curves[i] != nullptr ? CloneOrAbort(*source.m_Curves[i]) : nullptr;
}

bool CSweptCurvesFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt32("version", 1);
    result = stream.WriteObject("values", CCurvesSerializer(m_Curves)) && result;
    result = stream.WriteObject("times", Serialization::TVectorSerializer<TimeVector>(&m_Times, "time")) && result;
    result = stream.WriteInt32("currentIndex", m_CurrentIndex) && result;
    result = stream.WriteInt32("mask", m_Mask) && result;
    result = stream.WriteInt32("pointsCount", m_PointsCount) && result;
    result = stream.WriteDouble("duration", m_Duration) && result;
    result = stream.WriteDouble("pointsPerSecond", m_PointsPerSecond) && result;
    result = stream.WriteObject("defaultValue", Serialization::CTypeSerializer(m_pDefaultCurve)) && result;
    return result;
}

CSweptCurvesFunction::~CSweptCurvesFunction()
{
    Clear();
    delete m_pDefaultCurve;
}

const char* CSweptCurvesFunction::GetTypeID() const
{
    return kClassID;
}

double CSweptCurvesFunction::Evaluate(double t, double x) const
{
    if (m_PointsCount == 0 || m_Curves.GetCount() == 0)
        return m_pDefaultCurve->Evaluate(x);
    if (t >= 0.0)
        return m_Curves[m_CurrentIndex]->Evaluate(x);
    if (m_PointsCount == 1)
        return m_pDefaultCurve->Evaluate(x);

    std::int32_t older = 0;
    double time = 0.0;
    if (!SweptRing::FindSegment(m_Times.GetData(), m_Mask, m_CurrentIndex, m_PointsCount, m_PointsPerSecond, t,
                                older, time))
        return m_pDefaultCurve->Evaluate(x);
    const double t0 = m_Times[older & m_Mask];
    const double t1 = m_Times[(older + 1) & m_Mask];
    const double a = m_Curves[older & m_Mask]->Evaluate(x);
    const double b = m_Curves[(older + 1) & m_Mask]->Evaluate(x);
    return a + (b - a) * (time - t0) / (t1 - t0);
}

IBinaryFunction* CSweptCurvesFunction::Clone() const
{
    return new (std::nothrow) CSweptCurvesFunction(*this);
}

bool CSweptCurvesFunction::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool partial = stream.IsPartial();
    std::int32_t version = 0;
    stream.ReadInt32("version", version);

    CCurvesReader curvesReader(m_Curves);
    const bool valuesRead = stream.ReadObject("values", curvesReader);
    if (!valuesRead)
        curvesReader.Discard();
    bool result = valuesRead;

    TimeVector times(m_Times);
    Serialization::TDynamicVectorDeSerializer<TimeVector> timesReader(&times, "time");
    const bool timesRead = stream.ReadObject("times", timesReader);
    if (!timesRead && !partial)
        times.SetSize(0, true);
    result = timesRead && result;

    std::int32_t currentIndex = m_CurrentIndex;
    std::int32_t mask = m_Mask;
    std::int32_t pointsCount = m_PointsCount;
    double duration = m_Duration;
    double pointsPerSecond = m_PointsPerSecond;
    result = ReadOrReset(stream, "currentIndex", currentIndex) && result;
    result = ReadOrReset(stream, "mask", mask) && result;
    result = ReadOrReset(stream, "pointsCount", pointsCount) && result;
    result = ReadOrReset(stream, "duration", duration) && result;
    result = ReadOrReset(stream, "pointsPerSecond", pointsPerSecond) && result;

    bool defaultRead = false;
    IFunction* defaultCurve = ReadCurve(stream, "defaultValue", m_pDefaultCurve, defaultRead);
    if (defaultCurve == nullptr)
    {
        // Null counts as a failed read: the history is never left without a default.
        defaultRead = false;
        if (!partial)
            defaultCurve = NewZeroCurve();
    }
    result = defaultRead && result;

    // The slots as they would be: a curve read for an index replaces the slot,
    // an index read as null keeps it, and the count follows the document.
    const std::int32_t oldCount = m_Curves.GetCount();
    const std::int32_t newCount = valuesRead ? curvesReader.GetCount() : oldCount;
    auto slotAfter = [&](std::int32_t i) -> IFunction* {
        IFunction* curve = valuesRead ? curvesReader.Get(i) : nullptr;
        if (curve != nullptr)
            return curve;
        return i < oldCount ? m_Curves[i] : nullptr;
    };

    bool usable = SweptRing::IsConsistent(newCount, times.GetData(), times.GetCount(), mask, currentIndex,
                                          pointsCount);
    // Every recorded point needs a curve, and one the document stores as null
    // is no curve even where the slot held one before.
    for (std::int32_t k = currentIndex - pointsCount + 1; usable && k <= currentIndex; ++k)
        usable = (valuesRead ? curvesReader.Get(k & mask) : m_Curves[k & mask]) != nullptr;
    if (!usable)
    {
        delete defaultCurve;
        return false;
    }

    for (std::int32_t i = 0; i < oldCount; ++i)
    {
        if (i >= newCount || (valuesRead && curvesReader.Get(i) != nullptr))
        {
            delete m_Curves[i];
            m_Curves[i] = nullptr;
        }
    }
    CurveVector curves(newCount);
    for (std::int32_t i = 0; i < newCount; ++i)
        curves[i] = slotAfter(i);
    m_Curves = curves;
    curvesReader.Release();

    m_Times = times;
    m_CurrentIndex = currentIndex;
    m_Mask = mask;
    m_PointsCount = pointsCount;
    m_Duration = duration;
    m_PointsPerSecond = pointsPerSecond;
    if (defaultCurve != nullptr)
    {
        delete m_pDefaultCurve;
        m_pDefaultCurve = defaultCurve;
    }
    return result || partial;
}

void CSweptCurvesFunction::SetPointsCount(std::uint32_t count)
{
    Clear();
    const std::int32_t size = SweptRing::GetRingSize(count);
    m_Curves.SetSize(size, true);
    m_Times.SetSize(size, true);
    for (std::int32_t slot = 0; slot < size; ++slot)
    {
        m_Curves[slot] = nullptr;
        m_Times[slot] = 0.0;
    }
    m_Mask = size - 1;
    m_CurrentIndex = -1;
    m_PointsCount = 0;
}

void CSweptCurvesFunction::SetDuration(double seconds)
{
    m_Duration = seconds;
}

double CSweptCurvesFunction::GetDuration() const
{
    return m_Duration;
}

void CSweptCurvesFunction::SetDefaultCurve(const IFunction& curve)
{
    IFunction* copy = curve.Clone();
    if (copy == nullptr)
        return;
    delete m_pDefaultCurve;
    m_pDefaultCurve = copy;
}

const IFunction& CSweptCurvesFunction::GetDefaultCurve() const
{
    return *m_pDefaultCurve;
}

bool CSweptCurvesFunction::AddCurve(const IFunction& curve, double time)
{
    const std::int32_t size = m_Times.GetCount();
    if (size == 0 || !std::isfinite(time))
        return false;
    if (m_CurrentIndex != -1 && !(time > m_Times[m_CurrentIndex & m_Mask]))
        return false;
    IFunction* copy = curve.Clone();
    if (copy == nullptr)
        return false;
    m_CurrentIndex = (m_CurrentIndex + 1) & m_Mask;
    if (m_PointsCount < size)
        ++m_PointsCount;
    delete m_Curves[m_CurrentIndex];
    m_Curves[m_CurrentIndex] = copy;
    m_Times[m_CurrentIndex] = time;
    if (m_PointsCount >= 2)
        m_PointsPerSecond = SweptRing::GetPointsPerSecond(m_Times.GetData(), m_Mask, m_CurrentIndex, m_PointsCount);
    return true;
}

void CSweptCurvesFunction::Clear()
{
    for (std::int32_t i = 0; i < m_Curves.GetCount(); ++i)
    {
        delete m_Curves[i];
        m_Curves[i] = nullptr;
    }
    m_Curves.SetSize(0, true);
    m_Times.SetSize(0, true);
}

std::int32_t CSweptCurvesFunction::GetRingSize() const
{
    return m_Times.GetCount();
}

std::int32_t CSweptCurvesFunction::GetPointsCount() const
{
    return m_PointsCount;
}

std::int32_t CSweptCurvesFunction::GetCurrentIndex() const
{
    return m_CurrentIndex;
}

double CSweptCurvesFunction::GetPointsPerSecond() const
{
    return m_PointsPerSecond;
}

} // namespace Corvel::Math
