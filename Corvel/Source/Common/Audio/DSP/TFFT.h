#pragma once

#include "Audio/DSP/RealFFTDouble.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/ICount.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TMemoryCopier.h"

#include <cmath>
#include <cstdint>

namespace Corvel::Audio::DSP::Algorithm {

// A real FFT of a fixed size with its own tables, built on the first transform after
// a size change and kept afterwards. Only T = double is transformable. One thread at
// a time; copies carry the built tables along.
template <class T>
class TFFT : public virtual Containers::ICount
{
public:
    TFFT() = default;
    TFFT(const TFFT& other) = default;
    TFFT& operator=(const TFFT& other) = default;

    std::int32_t GetCount() const override { return m_Size; }
    ~TFFT() override = default;

    // Same size: the built tables stay. A new size makes the next transform rebuild.
    virtual void SetSize(std::int32_t size)
    {
        if (size == m_Size)
            return;
        m_Size = size;
        const auto workCount = static_cast<std::int32_t>(std::sqrt(static_cast<float>(size < 0 ? 0 : size))) + 2;
        m_WorkArea.SetSize(workCount);
        m_Table.SetSize(size);
        m_WorkArea[0] = 0;
    }

    void SetCount(std::int32_t count) override { SetSize(count); }

    // buffer holds GetCount() values; see RealFFTDouble for the output layout.
    void Forward(T* buffer) // audio thread
    {
        RealFFTDouble(m_Size, 1, buffer, m_WorkArea.GetData(), m_Table.GetData());
    }

private:
    std::int32_t m_Size = 0;
    Core::TDynamicVector<T, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Table;
    Core::TDynamicVector<std::int32_t, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_WorkArea;
};

} // namespace Corvel::Audio::DSP::Algorithm
