#pragma once

#include "Containers/IConstCount.h"

#include <cstdint>

namespace Corvel::Containers {

// A vector of values handed out by value (T may be a reference type). Indices are not
// range-checked.
template <class T>
class IConstValueVector : public virtual IConstCount
{
public:
    virtual T GetValue(std::int32_t index) const = 0;
};

} // namespace Corvel::Containers
