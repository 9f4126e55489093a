#include "Math/CSweptCurvesFunction.h"

#include "Containers/CExpGrowthStrategy.h"
#include "Containers/TMemoryCopier.h"
#include "Math/CConstantFunction.h"
#include "Runtime/TStaticFactory.h"
#include "Serialization/CItemNameBuilder.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/ISerialize.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TRuntimeDeSerializer.h"

#include <cstdlib>
#include <new>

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
    , m_Ring(source.m_Ring)
{
    for (std::int32_t i = 0; i < m_Curves.GetCount(); ++i)
        m_Curves[i] = source.m_Curves[i] != nullptr ? CloneOrAbort(*source.m_Curves[i]) : nullptr;
}

bool CSweptCurvesFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt32("version", 1);
    result = stream.WriteObject("values", CCurvesSerializer(m_Curves)) && result;
    result = m_Ring.Serialize(stream) && result;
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
    return m_Ring.Read(
        m_Curves.GetCount(), t, [&](std::int32_t slot) { return m_Curves[slot]->Evaluate(x); },
        [&] { return m_pDefaultCurve->Evaluate(x); });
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

    CSweptRing ring(m_Ring);
    const bool timesRead = ring.ReadTimes(stream);
    if (!timesRead && !partial)
        ring.Clear();
    result = timesRead && result;
    result = ring.ReadScalars(stream) && result;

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

    bool usable = ring.IsConsistent(newCount);
    // Every recorded point needs a curve, and one the document stores as null
    // is no curve even where the slot held one before.
    const std::int32_t mask = ring.GetMask();
    const std::int32_t newest = ring.GetCurrentIndex();
    for (std::int32_t k = newest - ring.GetPointsCount() + 1; usable && k <= newest; ++k)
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

    m_Ring = ring;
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
    const std::int32_t size = m_Ring.Reset(count);
    m_Curves.SetSize(size, true);
    for (std::int32_t slot = 0; slot < size; ++slot)
        m_Curves[slot] = nullptr;
}

void CSweptCurvesFunction::SetDuration(double seconds)
{
    m_Ring.SetDuration(seconds);
}

double CSweptCurvesFunction::GetDuration() const
{
    return m_Ring.GetDuration();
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
    if (!m_Ring.Accepts(time))
        return false;
    IFunction* copy = curve.Clone();
    if (copy == nullptr)
        return false;
    const std::int32_t slot = m_Ring.Advance(time);
    delete m_Curves[slot];
    m_Curves[slot] = copy;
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
    m_Ring.Clear();
}

std::int32_t CSweptCurvesFunction::GetRingSize() const
{
    return m_Ring.GetRingSize();
}

std::int32_t CSweptCurvesFunction::GetPointsCount() const
{
    return m_Ring.GetPointsCount();
}

std::int32_t CSweptCurvesFunction::GetCurrentIndex() const
{
    return m_Ring.GetCurrentIndex();
}

double CSweptCurvesFunction::GetPointsPerSecond() const
{
    return m_Ring.GetPointsPerSecond();
}

} // namespace Corvel::Math
