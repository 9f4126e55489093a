#pragma once

#include "Containers/TOwnership.h"

#include <cstdint>

namespace Corvel::Core {

// An ownership holder whose copy owns a Clone of the pointee (a null pointee copies
// as null). Composite function objects keep their children in these.
template <class I>
class TOwnershipWithClone : public TOwnership<I>
{
public:
    explicit TOwnershipWithClone(I* pointer = nullptr, std::int32_t owned = 1)
        : TOwnership<I>(pointer, owned)
    {
    }

    TOwnershipWithClone(const TOwnershipWithClone& source)
        : TOwnership<I>(source.m_pPointer != nullptr ? source.m_pPointer->Clone() : nullptr, 1)
    {
    }

    TOwnershipWithClone& operator=(const TOwnershipWithClone&) = delete;
};

} // namespace Corvel::Core
