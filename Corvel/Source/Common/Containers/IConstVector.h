#pragma once

#include "Containers/IConstCount.h"

#include <cstdint>

namespace Corvel::Containers {

// Indices are not range-checked by implementations: callers stay within 0..GetCount()-1.
template <class I>
class IConstVector : public virtual IConstCount
{
public:
    virtual const I& GetAt(std::int32_t index) const = 0;
};

} // namespace Corvel::Containers
