#pragma once

#include "Core/IRefCountItem.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace Corvel::Core {

// Reads the held value out of a holder: a pointer holder (OwnedPtr) yields its pointer
// or the object it points at; any other holder converts (CCharString to const char*).
template <class T, class Holder>
T GetHeldValue(const Holder& holder)
{
    if constexpr (requires { holder.GetPointer(); })
    {
        if constexpr (std::is_reference_v<T>)
            return *holder.GetPointer();
        else
            return holder.GetPointer();
    }
    else
    {
        return static_cast<T>(holder);
    }
}

// Reference-counted holder with a plain count: shared by copies that live on one
// thread at a time. Allocate it with new; the last Release deletes it.
template <class T, class Holder>
class RefCountItem : public virtual IRefCountItem<T>
{
public:
    template <class... Args>
    explicit RefCountItem(Args&&... args)
        : m_Value(std::forward<Args>(args)...)
    {
    }
    RefCountItem(const RefCountItem&) = delete;
    RefCountItem& operator=(const RefCountItem&) = delete;

    std::int32_t AddRef() override { return ++m_Count; }
    std::int32_t Release() override
    {
        const std::int32_t count = --m_Count;
        if (count == 0)
            delete this;
        return count;
    }
    std::int32_t GetRefCount() const override { return m_Count; }
    T Get() const override { return GetHeldValue<T>(m_Value); }

    Holder& GetHolder() { return m_Value; }

private:
    Holder m_Value;
    std::int32_t m_Count = 1;
};

} // namespace Corvel::Core
