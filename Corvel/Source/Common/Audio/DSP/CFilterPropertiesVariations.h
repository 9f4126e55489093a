#pragma once

#include "Audio/DSP/CDynamicParamsValues.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Containers/IConstValueVector.h"
#include "Containers/TDynamicCollection.h"

#include <cstdint>
#include <typeinfo>

namespace Corvel::Audio::DSP {

using CVariationList = CoreUtilities::TDynamicCollection<CDynamicParamsValues, Containers::IConstValueVector<double>>;

// The entries of a variation list: those of the framework's own list are reached without
// virtual calls, those of any other list through the interface.
inline std::int32_t VariationCount(const CVariationList& list) { return list.GetVector().GetCount(); } // audio thread
inline const CDynamicParamsValues& VariationAt(const CVariationList& list, std::int32_t entry) // audio thread
{
    return list.GetVector()[entry];
}
inline std::int32_t VariationCount(const Containers::IConstVector<Containers::IConstValueVector<double>>& list) // audio thread
{
    return list.GetCount();
}
inline const Containers::IConstValueVector<double>&
VariationAt(const Containers::IConstVector<Containers::IConstValueVector<double>>& list, std::int32_t entry) // audio thread
{
    return list.GetAt(entry);
}

// Carries a filter's input values across one block: changed values are written into
// the end set, PrepareVariations ramps them from the start set over the block, and
// CopyDirtyValues commits the block by swapping the two sets' roles. No lock: its owner
// uses it on one thread at a time. Operations that take a filter accept any type with
// the five input-description getters of the filter interface.
class CFilterPropertiesVariations final : public IConstFilterPropertiesVariations
{
public:
    CFilterPropertiesVariations();
    // The start and end roles point into the object itself.
    CFilterPropertiesVariations(const CFilterPropertiesVariations&) = delete;
    CFilterPropertiesVariations& operator=(const CFilterPropertiesVariations&) = delete;
    ~CFilterPropertiesVariations() override;

    // Sizes both sets for the filter and reserves the variation lists, so that the block
    // operations allocate nothing for it. At least one entry per list is reserved.
    template <class TFilter>
    void Setup(const TFilter& filter, std::int32_t maxVariationCount);
    // Both sets take the filter's defaults; the start set's flags are set, the end set is
    // clean. False when memory ran out (see CFilterProperties::InitFromFilter).
    template <class TFilter>
    bool Init(const TFilter& filter, std::int32_t maxVariationCount);

    // Ramps the end set's flagged values over a block of blockLength samples. The limits
    // are per-sample magnitudes indexed like the parameters, 0 meaning none; a limited
    // ramp moves the end value towards the start. Either vector may be null.
    void PrepareVariations(std::int32_t blockLength, const Containers::IConstValueVector<double>* riseLimits,
                           const Containers::IConstValueVector<double>* fallLimits); // audio thread
    // Commits the block: the flagged end values reach the other set, the roles swap, the
    // flags are cleared (the new start set's only when asked) and the lists emptied.
    void CopyDirtyValues(bool clearStartFlags); // audio thread
    void ReleaseObjects(); // audio thread
    // Drops the trailing entries that hold only zeros (a NaN counting as zero).
    static void TrimTrailingZeroVariations(CVariationList& list); // audio thread
    // These very variations behind the interface, or null for any other implementation, so
    // that per-block code can read the sets without virtual calls.
    static const CFilterPropertiesVariations* AsConcrete(const IConstFilterPropertiesVariations& variations) // audio thread
    {
        return typeid(variations) == typeid(CFilterPropertiesVariations)
                   ? static_cast<const CFilterPropertiesVariations*>(&variations)
                   : nullptr;
    }

    // Inline, so that code holding the concrete variations reaches them without a call.
    const IConstFilterProperties& GetStartValues() const override { return *m_pStart; }                // audio thread
    const IConstFilterProperties& GetEndValues() const override { return *m_pEnd; }                    // audio thread
    const CVariationList& GetVariations(std::int32_t kind) const override { return m_Variations[kind]; } // audio thread
    // The sets themselves, read-only.
    const CFilterProperties& GetStartSet() const { return *m_pStart; } // audio thread
    const CFilterProperties& GetEndSet() const { return *m_pEnd; }     // audio thread
    CFilterProperties& GetStartValues() { return *m_pStart; }                // audio thread
    CFilterProperties& GetEndValues() { return *m_pEnd; }                    // audio thread
    CVariationList& GetVariations(std::int32_t kind) { return m_Variations[kind]; } // audio thread

private:
    void ReserveVariations(std::int32_t maxVariationCount);

    CFilterProperties m_FirstSet;
    CFilterProperties m_SecondSet;
    CFilterProperties* m_pStart;
    CFilterProperties* m_pEnd;
    CVariationList m_Variations[kPropertyKindCount];
};

template <class TFilter>
void CFilterPropertiesVariations::Setup(const TFilter& filter, std::int32_t maxVariationCount)
{
    m_pStart->SetSizeFromFilter(filter);
    m_pEnd->SetSizeFromFilter(filter);
    ReserveVariations(maxVariationCount);
}

template <class TFilter>
bool CFilterPropertiesVariations::Init(const TFilter& filter, std::int32_t maxVariationCount)
{
    bool complete = m_pStart->InitFromFilter(filter);
    complete &= m_pEnd->InitFromFilter(filter);
    m_pEnd->ClearDirty();
    ReserveVariations(maxVariationCount);
    return complete;
}

} // namespace Corvel::Audio::DSP
