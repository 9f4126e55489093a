#pragma once

#include "Containers/IValueVector.h"
#include "Containers/TDynamicVector.h"

#include <cstdint>

namespace Corvel::Containers {

// Reads and writes a stored element as the vector's value type: by plain conversion and
// assignment. Element holders that need more (text copies, reference counts) provide
// their own access type.
template <class T, class Storage>
struct TValueVectorAccess
{
    static T Get(const Storage& element) { return element; }
    static void Set(Storage& element, T value) { element = value; }
};

// A value vector over a copying vector of element holders (Storage). An empty holder is
// Storage's default value; SetCount empties every element it adds or drops, so that no
// holder keeps a value beyond the count.
template <class T, class Storage = T, class Access = TValueVectorAccess<T, Storage>>
class ValueVector : public virtual IValueVector<T>
{
public:
    std::int32_t GetCount() const override { return m_Elements.GetCount(); } // audio thread
    T GetValue(std::int32_t index) const override { return Access::Get(m_Elements[index]); } // audio thread
    void SetValue(std::int32_t index, T value) override { Access::Set(m_Elements[index], value); }

    // Keeps the first elements; storage may shrink.
    virtual void SetCount(std::int32_t count)
    {
        if (count < 0)
            count = 0;
        const std::int32_t oldCount = m_Elements.GetCount();
        for (std::int32_t i = count; i < oldCount; ++i)
            m_Elements[i] = Storage();
        m_Elements.SetSize(count, true);
        for (std::int32_t i = oldCount; i < count; ++i)
            m_Elements[i] = Storage();
    }

private:
    Core::TDynamicVector<Storage, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier> m_Elements;
};

} // namespace Corvel::Containers
