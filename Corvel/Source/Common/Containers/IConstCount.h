#pragma once

#include <cstdint>

namespace Corvel::Containers {

class IConstCount
{
public:
    virtual std::int32_t GetCount() const = 0;
    virtual ~IConstCount() = default;
};

} // namespace Corvel::Containers
