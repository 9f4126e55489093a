#pragma once

#include "Containers/CStepGrowthStrategy.h"
#include "Containers/IValueVector.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TMemoryCopier.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// A growable array of double parameter values. Indexes are not checked: callers stay
// below the count. Values that growth adds read as 0 until written.
class CDynamicParamsValues final : public Containers::IValueVector<double>
{
public:
    // Copies count values from the source when one is given.
    explicit CDynamicParamsValues(std::int32_t count = 0, const double* values = nullptr);
    CDynamicParamsValues(const CDynamicParamsValues& other);
    // Takes the other's count and values; storage follows the count both ways.
    CDynamicParamsValues& operator=(const CDynamicParamsValues& other);
    ~CDynamicParamsValues() override;

    // Inline, so that code holding the concrete vector reads and writes without a call.
    std::int32_t GetCount() const override { return m_Values.GetCount(); }            // audio thread
    double GetValue(std::int32_t index) const override { return m_Values[index]; }     // audio thread
    void SetValue(std::int32_t index, double value) override { m_Values[index] = value; } // audio thread
    // The values in index order, GetCount() of them.
    const double* GetData() const { return m_Values.GetData(); } // audio thread
    double* GetData() { return m_Values.GetData(); }             // audio thread

    // Keeps the existing values; storage only grows, so a count within the storage
    // reached once never allocates.
    void SetCount(std::int32_t count) // audio thread once sized
    {
        // Scratch sets are resized for every item they serve; mostly to the count they have.
        if (count != m_Values.GetCount())
            Resize(count);
    }

private:
    void Resize(std::int32_t count); // audio thread once sized

    Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Values;
};

} // namespace Corvel::Audio::DSP
