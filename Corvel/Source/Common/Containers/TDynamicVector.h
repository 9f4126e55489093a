#pragma once

#include "Containers/CExpGrowthStrategy.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TEqualOperatorCopier.h"
#include "Containers/TMemoryCopier.h"
#include "Containers/TNCDynamicVector.h"

#include <cstdint>

namespace Corvel::Core {

// Growable array that keeps its leading elements across reallocation, copying them
// with `Copier` (TMemoryCopier for plain types, TEqualOperatorCopier otherwise).
template <class T, class Growth, class Copier>
class TDynamicVector : public TNCDynamicVector<T, Growth>
{
    using Base = TNCDynamicVector<T, Growth>;

public:
    using CopierType = Copier;

    TDynamicVector() = default;

    explicit TDynamicVector(std::int32_t count)
        : Base(count)
    {
    }

    // The copy is exactly as large as the source's size, with a fresh growth strategy.
    TDynamicVector(const TDynamicVector& other)
        : Base(other.m_Size)
    {
        if (other.m_pData && other.m_Size > 0)
            Copier::Copy(this->m_pData, other.m_pData, other.m_Size);
    }

    // Makes this vector hold the source's elements; the capacity follows this vector's
    // strategy, never shrinking.
    TDynamicVector& operator=(const TDynamicVector& other)
    {
        if (this != &other)
        {
            Base::SetSize(other.m_Size, false);
            if (other.m_pData && other.m_Size > 0)
                Copier::Copy(this->m_pData, other.m_pData, other.m_Size);
        }
        return *this;
    }

    void SetSize(std::int32_t newSize, bool allowShrink = false) override
    {
        this->Resize(newSize, allowShrink,
                     [](T* destination, const T* source, std::int32_t count) { Copier::Copy(destination, source, count); });
    }
};

} // namespace Corvel::Core
