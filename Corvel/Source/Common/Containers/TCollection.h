#pragma once

#include "Containers/IConstVector.h"
#include "Containers/TDynamicVector.h"

#include <cstdint>

namespace Corvel::CoreUtilities {

// Owned element pointers shown as a vector of the elements' interface I; destroying the
// collection deletes the elements. An empty collection holds no array.
template <class T, class I, class Interface = Containers::IConstVector<I>>
class TCollection : public virtual Interface
{
public:
    TCollection() = default;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    ~TCollection() override { Clear(); }

    std::int32_t GetCount() const override { return m_Items.GetCount(); } // audio thread

    const I& GetAt(std::int32_t index) const override { return *m_Items[index]; } // audio thread

    // Writable access; overrides that of IVector<I> when the collection is writable.
    I& GetAt(std::int32_t index) { return *m_Items[index]; } // audio thread

    // Appends an item and takes it over; a null item is not stored.
    void Add(T* item)
    {
        if (!item)
            return;
        const std::int32_t count = m_Items.GetCount();
        m_Items.SetSize(count + 1);
        m_Items[count] = item;
    }

private:
    void Clear()
    {
        for (std::int32_t i = m_Items.GetCount() - 1; i >= 0; --i)
            delete m_Items[i];
        m_Items.SetSize(0, true);
    }

    Core::TDynamicVector<T*, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Items;
};

} // namespace Corvel::CoreUtilities
