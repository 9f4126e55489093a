#pragma once

#include "Containers/IConstVector.h"
#include "Containers/TDynamicVector.h"

#include <cstdint>

namespace Corvel::Containers {

// A read-only vector whose element k is element `index` of entry k's source vector. The
// entry list grows to exactly the count asked for and never shrinks; new entries are
// empty (no source) until set.
template <class I, class V = IConstVector<I>>
class TConstVectorMapper : public virtual IConstVector<I>
{
public:
    struct CDataMapItem
    {
        const V* source;
        std::int32_t index;
    };

    std::int32_t GetCount() const override { return m_Items.GetCount(); } // audio thread
    const I& GetAt(std::int32_t k) const override { return m_Items[k].source->GetAt(m_Items[k].index); } // audio thread

    void SetCount(std::int32_t count)
    {
        const std::int32_t oldCount = m_Items.GetCount();
        const std::int32_t oldCapacity = m_Items.GetCapacity();
        m_Items.SetSize(count < 0 ? 0 : count);
        const std::int32_t capacity = m_Items.GetCapacity();
        if (capacity == oldCapacity)
            return;
        for (std::int32_t i = oldCount < capacity ? oldCount : capacity; i < capacity; ++i)
            m_Items[i] = CDataMapItem{nullptr, 0};
    }

    void SetItem(std::int32_t k, const V* source, std::int32_t index) { m_Items[k] = CDataMapItem{source, index}; }
    const CDataMapItem& GetItem(std::int32_t k) const { return m_Items[k]; }

private:
    Core::TDynamicVector<CDataMapItem, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Items;
};

} // namespace Corvel::Containers
