#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

namespace Corvel::Core {

// A base that embeds one object by value, so that it is built before the bases listed
// after it and destroyed after them. Tag tells apart several holders of one type.
template <class T, int Tag = 0>
class THolder
{
public:
    THolder() = default;

    template <class... Args>
        requires(sizeof...(Args) > 0 && std::is_constructible_v<T, Args...> &&
                 !(sizeof...(Args) == 1 && (std::derived_from<std::remove_cvref_t<Args>, THolder> && ...)))
    explicit THolder(Args&&... args)
        : m_Held(std::forward<Args>(args)...)
    {
    }

    virtual ~THolder() = default;

    T& GetHeld() { return m_Held; }
    const T& GetHeld() const { return m_Held; }

protected:
    T m_Held;
};

} // namespace Corvel::Core
