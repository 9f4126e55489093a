#pragma once

#include "Containers/IConstVector.h"

#include <cstdint>

namespace Corvel::Containers {

template <class I>
class IVector : public virtual IConstVector<I>
{
public:
    using IConstVector<I>::GetAt;
    virtual I& GetAt(std::int32_t index) = 0;
};

} // namespace Corvel::Containers
