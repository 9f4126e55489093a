#pragma once

#include "Containers/CStepGrowthStrategy.h"
#include "Containers/IValueVector.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TEqualOperatorCopier.h"
#include "Core/IRefCountItem.h"
#include "Core/RefCountItemPtr.h"

#include <cstdint>

namespace Corvel::Core {

// A value vector of shared reference-counted items: each element holds one reference
// to its item, or is empty. Reading an empty element through GetValue is not allowed;
// GetItem tells. Storing into an element references the new item before releasing the
// old one, so storing the item already held never destroys it.
template <class T>
class TRefCountItemValueVector final : public virtual Containers::IValueVector<IRefCountItem<T>&>
{
public:
    using Item = IRefCountItem<T>;

    TRefCountItemValueVector() = default;
    // Takes one more reference per item.
    TRefCountItemValueVector(const TRefCountItemValueVector& other)
        : m_Items(other.m_Items)
    {
    }
    TRefCountItemValueVector& operator=(const TRefCountItemValueVector& other)
    {
        if (this != &other)
        {
            Resize(other.GetCount(), false);
            for (std::int32_t i = 0; i < other.GetCount(); ++i)
                m_Items[i].Set(other.m_Items[i].Get());
        }
        return *this;
    }
    ~TRefCountItemValueVector() override = default;

    std::int32_t GetCount() const override { return m_Items.GetCount(); } // audio thread
    Item& GetValue(std::int32_t index) const override { return *m_Items[index].Get(); } // audio thread
    void SetValue(std::int32_t index, Item& item) override { m_Items[index].Set(&item); } // audio thread

    // Keeps the first elements; new elements are empty; storage may shrink.
    virtual void SetCount(std::int32_t count) { Resize(count, true); }

    // The item at index, or null when the element is empty.
    Item* GetItem(std::int32_t index) const { return m_Items[index].Get(); } // audio thread
    // A null item empties the element.
    void SetItem(std::int32_t index, Item* item) { m_Items[index].Set(item); } // audio thread

    // Elements dropped by a smaller count release their items at once, so an element
    // that comes back within the kept storage starts empty.
    void Resize(std::int32_t count, bool allowShrink)
    {
        if (count < 0)
            count = 0;
        for (std::int32_t i = count; i < m_Items.GetCount(); ++i)
            m_Items[i].Set(nullptr);
        m_Items.SetSize(count, allowShrink);
    }

    // Empties every element; count and storage stay.
    void ReleaseAll() // audio thread
    {
        for (std::int32_t i = 0; i < m_Items.GetCount(); ++i)
            m_Items[i].Set(nullptr);
    }

private:
    TDynamicVector<RefCountItemPtr<T>, CStepGrowthStrategy, TEqualOperatorCopier> m_Items;
};

} // namespace Corvel::Core
