#pragma once

#include "Containers/IConstValueVector.h"

#include <cstdint>

namespace Corvel::Containers {

template <class T>
class IValueVector : public virtual IConstValueVector<T>
{
public:
    virtual void SetValue(std::int32_t index, T value) = 0;
};

} // namespace Corvel::Containers
