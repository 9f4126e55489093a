#include "Audio/DSP/CFilterPropertiesVariations.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Corvel::Audio::DSP {

namespace {

std::int32_t KindCount(const CFilterProperties& properties, std::int32_t kind)
{
    return properties.GetDirtyFlags(kind).GetCount();
}

// The one entry of a block's list, sized to the kind's count (already so after Setup).
CDynamicParamsValues& OpenSingleEntry(CVariationList& list, std::int32_t count) // audio thread
{
    list.GetVector().SetSize(1);
    CDynamicParamsValues& entry = list.GetVector()[0];
    entry.SetCount(count);
    return entry;
}

// A limit is a magnitude; a limit stored with a sign still only slows the ramp down.
double LimitAt(const Containers::IConstValueVector<double>* limits, std::int32_t index) // audio thread
{
    if (limits == nullptr || index >= limits->GetCount())
        return 0.0;
    return std::fabs(limits->GetValue(index));
}

template <class Items>
void CopyFlaggedItems(Items& target, const Items& source, const CDirtyFlags& flags) // audio thread
{
    const std::int32_t count = std::min({target.GetCount(), source.GetCount(), flags.GetCount()});
    for (std::int32_t i = 0; i < count; ++i)
        if (flags.GetVector()[i].IsDirty())
            target.SetItem(i, source.GetItem(i));
}

} // namespace

CFilterPropertiesVariations::CFilterPropertiesVariations()
    : m_pStart(&m_FirstSet)
    , m_pEnd(&m_SecondSet)
{
}

CFilterPropertiesVariations::~CFilterPropertiesVariations() = default;

void CFilterPropertiesVariations::ReserveVariations(std::int32_t maxVariationCount)
{
    // The block operations open entry 0 of every list; it must exist even when the
    // caller asks for no entries.
    const std::int32_t reserved = std::max(maxVariationCount, 1);
    for (std::int32_t kind = 0; kind < kPropertyKindCount; ++kind)
    {
        CVariationList& list = m_Variations[kind];
        const std::int32_t valueCount = KindCount(*m_pStart, kind);
        list.GetVector().SetSize(reserved);
        for (std::int32_t entry = 0; entry < reserved; ++entry)
            list.GetVector()[entry].SetCount(valueCount);
        list.GetVector().SetSize(0);
    }
}

void CFilterPropertiesVariations::PrepareVariations(std::int32_t blockLength,
                                                    const Containers::IConstValueVector<double>* riseLimits,
                                                    const Containers::IConstValueVector<double>* fallLimits) // audio thread
{
    // A negative length is no block at all.
    const std::int32_t n = std::max(blockLength, 0);
    const double rate = n != 0 ? 1.0 / n : 0.0;

    const CDirtyFlags& paramFlags = m_pEnd->GetDirtyFlags(kParamsKind);
    const CDynamicParamsValues& start = m_pStart->GetParamsValues();
    CDynamicParamsValues& end = m_pEnd->GetParamsValues();
    const std::int32_t valueCount = std::min(start.GetCount(), end.GetCount());
    const std::int32_t paramCount = paramFlags.GetCount();
    CDynamicParamsValues& increments = OpenSingleEntry(m_Variations[kParamsKind], paramCount);
    const Core::CDirty* const flags = paramFlags.GetVector().GetData();
    const double* const startValues = start.GetData();
    double* const endValues = end.GetData();
    double* const steps = increments.GetData();
    bool anyParam = false;
    for (std::int32_t i = 0; i < paramCount; ++i)
    {
        if (i >= valueCount || !flags[i].IsDirty())
        {
            steps[i] = 0.0;
            continue;
        }
        anyParam = true;
        double increment = (endValues[i] - startValues[i]) * rate;
        if (increment > 0.0)
        {
            const double limit = LimitAt(riseLimits, i);
            if (limit != 0.0 && limit < increment)
            {
                increment = limit;
                endValues[i] = startValues[i] + limit * n;
            }
        }
        else if (increment < 0.0)
        {
            const double limit = LimitAt(fallLimits, i);
            if (limit != 0.0 && limit < -increment)
            {
                increment = -limit;
                endValues[i] = startValues[i] - limit * n;
            }
        }
        steps[i] = increment;
    }
    if (!anyParam)
        m_Variations[kParamsKind].GetVector().SetSize(0);

    for (std::int32_t kind = kStringsKind; kind < kPropertyKindCount; ++kind)
    {
        const CDirtyFlags& kindFlags = m_pEnd->GetDirtyFlags(kind);
        const std::int32_t count = kindFlags.GetCount();
        auto& list = m_Variations[kind].GetVector();
        // A kind without values changes nothing; its entry is sized when next opened.
        if (count == 0)
        {
            if (list.GetCount() != 0)
                list.SetSize(0);
            continue;
        }
        double* const rates = OpenSingleEntry(m_Variations[kind], count).GetData();
        const Core::CDirty* const objectFlags = kindFlags.GetVector().GetData();
        bool anyObject = false;
        for (std::int32_t i = 0; i < count; ++i)
        {
            const bool changed = objectFlags[i].IsDirty();
            rates[i] = changed ? rate : 0.0;
            anyObject |= changed;
        }
        if (!anyObject)
            list.SetSize(0);
    }
}

void CFilterPropertiesVariations::CopyDirtyValues(bool clearStartFlags) // audio thread
{
    CFilterProperties& start = *m_pStart;
    const CFilterProperties& end = *m_pEnd;

    const CDirtyFlags& paramFlags = end.GetDirtyFlags(kParamsKind);
    const std::int32_t paramCount =
        std::min({start.GetParamsValues().GetCount(), end.GetParamsValues().GetCount(), paramFlags.GetCount()});
    for (std::int32_t i = 0; i < paramCount; ++i)
        if (paramFlags.GetVector()[i].IsDirty())
            start.GetParamsValues().SetValue(i, end.GetParamsValues().GetValue(i));
    CopyFlaggedItems(start.GetStrings(), end.GetStrings(), end.GetDirtyFlags(kStringsKind));
    CopyFlaggedItems(start.GetCurves(), end.GetCurves(), end.GetDirtyFlags(kCurvesKind));
    CopyFlaggedItems(start.GetSurfaces(), end.GetSurfaces(), end.GetDirtyFlags(kSurfacesKind));
    CopyFlaggedItems(start.GetCustomProperties(), end.GetCustomProperties(), end.GetDirtyFlags(kCustomPropertiesKind));

    std::swap(m_pStart, m_pEnd);
    if (clearStartFlags)
        m_pStart->ClearDirty();
    m_pEnd->ClearDirty();
    for (CVariationList& list : m_Variations)
        list.GetVector().SetSize(0);
}

void CFilterPropertiesVariations::ReleaseObjects() // audio thread
{
    m_FirstSet.ReleaseObjects();
    m_SecondSet.ReleaseObjects();
}

void CFilterPropertiesVariations::TrimTrailingZeroVariations(CVariationList& list) // audio thread
{
    for (std::int32_t k = list.GetCount(); k >= 1; --k)
    {
        const CDynamicParamsValues& entry = list.GetVector()[k - 1];
        for (std::int32_t i = 0; i < entry.GetCount(); ++i)
        {
            const double value = entry.GetValue(i);
            if (value != 0.0 && !std::isnan(value))
            {
                list.GetVector().SetSize(k);
                return;
            }
        }
    }
    list.GetVector().SetSize(0);
}

} // namespace Corvel::Audio::DSP
