#pragma once

#include "Containers/IConstCount.h"

#include <cstdint>

namespace Corvel::Containers {

class ICount : public virtual IConstCount
{
public:
    virtual void SetCount(std::int32_t count) = 0;
};

} // namespace Corvel::Containers
