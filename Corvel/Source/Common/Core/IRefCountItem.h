#pragma once

#include <cstdint>

namespace Corvel::Core {

// A reference-counted holder of one value T (a pointer or a reference). A new
// holder starts with one reference, its creator's; the release that takes the
// count to 0 destroys the holder and what it owns.
template <class T>
class IRefCountItem
{
public:
    virtual std::int32_t AddRef() = 0;
    virtual std::int32_t Release() = 0;
    virtual std::int32_t GetRefCount() const = 0;
    virtual T Get() const = 0;
    virtual ~IRefCountItem() = default;
};

} // namespace Corvel::Core
