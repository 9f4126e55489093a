#pragma once

#include "Containers/IConstVector.h"
#include "Containers/IVector.h"
#include "Containers/TDynamicVector.h"

#include <cstdint>

namespace Corvel::CoreUtilities {

// A vector of concrete items T shown as a vector of their interface I. Interface is
// IConstVector<I> or IVector<I>; the owner fills the collection through GetVector().
template <class T, class I, class Interface = Containers::IConstVector<I>,
          class Vector = Core::TDynamicVector<T, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>
class TDynamicCollection : public virtual Interface
{
public:
    std::int32_t GetCount() const override { return m_Vector.GetCount(); } // audio thread

    const I& GetAt(std::int32_t index) const override { return m_Vector[index]; } // audio thread

    // Overrides the writable access of IVector<I>; plain access for read-only collections.
    I& GetAt(std::int32_t index) { return m_Vector[index]; } // audio thread

    Vector& GetVector() { return m_Vector; }
    const Vector& GetVector() const { return m_Vector; }

private:
    Vector m_Vector;
};

} // namespace Corvel::CoreUtilities
